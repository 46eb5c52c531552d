#pragma once
// The member typed on a money screen, looked up among his live dues
// registrations: the branch combo then shows the registration the office
// works under.

#include <QString>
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

// "会員では有りません。": what Enter in a member box says of a number without
// a live registration.
QString NotRegisteredNotice();
// The member a listing is narrowed to by the (declared) box: nothing for an
// empty box (0 narrows nothing either); a text that is no member number, or a number without a live
// registration (only federation members when federationOnly), is refused
// naming the box with the notice Enter gives (RefusedInput), so that a
// listing never empties itself for a member it cannot find without a word.
std::optional<qint32> ListedRegisteredMember(Database &db, QLineEdit *box, bool federationOnly);

// The member a list of members (条件別一覧表, 年間入金状況) is narrowed to by
// the (declared) box: nothing for an empty box (0 narrows nothing either). A
// text that is no member number, or a number no member holds
// (MemberNumberHeld), is refused naming the box ("会員番号は不正です。",
// "会員では有りません。"); a member off the dues roster is listed by his
// number, as the list itself shows him. Enter in such a box asks the same,
// so that the key and the list give one answer.
std::optional<qint32> ListedMember(Database &db, QLineEdit *box);

} // namespace kr::dues
