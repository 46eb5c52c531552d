#pragma once
// The member typed on a money screen, looked up among his live dues
// registrations: the branch combo then shows the registration the office
// works under.

#include <QtGlobal>

#include <optional>

class QComboBox;
class QLineEdit;

namespace kr {
class Database;
}

namespace kr::dues {

// Reads the member number in the (declared) box and finds his live
// registrations (only federation members when federationOnly). A text that is
// no member number: "会員番号は不正です。"; an empty box or a number without a
// registration: "会員では有りません。"; the box's text selected, nothing. Several: the roster pick
// dialog asks which. The chosen branch is shown in the combo.
std::optional<qint32> LookUpRegisteredMember(Database &db, QLineEdit *box, QComboBox *branches, bool federationOnly);

} // namespace kr::dues
