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

// Reads the member number in the box and finds his live registrations (only
// federation members when federationOnly). None, or no whole number: "会員では
// 有りません。", the box's text selected, nothing. Several: the roster pick
// dialog asks which. The chosen branch is shown in the combo.
std::optional<qint32> LookUpRegisteredMember(Database &db, QLineEdit *box, QComboBox *branches, bool federationOnly);

} // namespace kr::dues
