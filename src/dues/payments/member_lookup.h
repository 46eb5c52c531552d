#pragma once
// The member typed on a money screen, looked up among his live dues
// registrations: the branch combo then shows the registration the office
// works under.

#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace kr {
class Database;
}

namespace kr::dues {

// A money screen's member box and the branch combo Enter puts on his
// registration. The combo stands for the member whose registration it was
// put on; a listing reads the box as Enter reads it, so that a member typed
// over another and listed without Enter is looked for under his own
// registration's branch, never under the other member's.
class MemberBranch {
public:
    MemberBranch() = default;
    MemberBranch(QLineEdit *member, QComboBox *branches, bool federationOnly)
        : member_(member), branches_(branches), federationOnly_(federationOnly)
    {
    }

    // Enter: reads the member number in the (declared) box and finds his
    // live registrations (only federation members when federationOnly). A
    // text that is no member number: "会員番号は不正です。"; an empty box or a
    // number without a registration: "会員では有りません。"; the box's text
    // selected, nothing. Found: taken (take).
    std::optional<qint32> lookUp(Database &db);
    // Puts the combo on the member's registration: his only live one, else
    // the one picked in the roster pick dialog; none, or none picked, the
    // combo's first entry (every branch). The combo then stands for him.
    void take(Database &db, qint32 member);
    // The member a listing is narrowed to (ListedRegisteredMember, or with
    // anyMember ListedMember). One the combo does not stand for is taken
    // first as Enter takes him, and shown(member) shows him as Enter does.
    std::optional<qint32> listed(Database &db, const std::function<void(qint32)> &shown, bool anyMember = false);
    // A cleared screen: the combo stands for nobody.
    void forget() { branchFor_.reset(); }
    // The member the combo stands for: the last one taken, nobody after forget.
    std::optional<qint32> taken() const { return branchFor_; }

private:
    void takeAmong(qint32 member, const QList<int16_t> &live);

    QLineEdit *member_ = nullptr;
    QComboBox *branches_ = nullptr;
    bool federationOnly_ = false;
    std::optional<qint32> branchFor_;
};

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
