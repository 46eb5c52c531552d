/*
 * Reads member numbers from boxes, checks them against member records or live payment
 * registrations, and shows the branch registration picked for a member. MemberBranch ties a member
 * box to a branch combo: lookUp and listed read the box, while take and takeAmong put the picked
 * branch in the combo and record in branchFor_ the member it belongs to.
 */
#include "member_lookup.h"

#include "shared/text/convert.h"
#include "shared/text/typed_number.h"
#include "queries/payments.h"

#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/form.h"

#include <QLineEdit>

namespace kr::dues {

std::optional<qint32> MemberBranch::lookUp(Database &db)
{
    // A text that is no member number is told as such, not as a member
    // who is not registered.
    const TypedNumber typed = CheckNumberBox(member_);
    if (!typed.ok()) {
        AlertBox(BadMemberNumberNotice());
        SelectAllText(member_);
        return std::nullopt;
    }
    // A number that cannot be read leaves regs empty, so it is reported as not registered.
    const auto no = MemberNumberOfBox(member_);
    const QList<int16_t> regs = no ? LivePaymentRegistrations(db, *no, federationOnly_) : QList<int16_t>{};
    if (regs.isEmpty()) {
        AlertBox(NotRegisteredNotice());
        SelectAllText(member_);
        return std::nullopt;
    }
    takeAmong(*no, regs);
    return *no;
}

void MemberBranch::take(Database &db, qint32 member)
{
    takeAmong(member, LivePaymentRegistrations(db, member, federationOnly_));
}

void MemberBranch::takeAmong(qint32 member, const QList<int16_t> &live)
{
    // A member with no live registration shows branch 0.
    ShowPickedBranch(branches_, live.isEmpty() ? int16_t(0) : PickRegistration(member, live));
    branchFor_ = member;
}

std::optional<qint32> MemberBranch::listed(Database &db, const std::function<void(qint32)> &shown, bool anyMember)
{
    const auto no = anyMember ? ListedMember(db, member_) : ListedRegisteredMember(db, member_, federationOnly_);
    // The branch is taken again only when the member differs from the one already shown, so
    // listing the same member twice leaves the combo alone and skips shown.
    if (no && *no != 0 && branchFor_ != no) {
        take(db, *no);
        shown(*no);
    }
    return no;
}

QString NotRegisteredNotice()
{
    return QStringLiteral("会員では有りません。");
}

std::optional<qint32> ListedRegisteredMember(Database &db, QLineEdit *box, bool federationOnly)
{
    // 0 narrows nothing, as an empty box.
    const auto no = ReadMemberNumberBox(box);
    // A member with no registration of the kind asked is refused; an empty box and 0 pass through.
    if (no && *no != 0 && LivePaymentRegistrations(db, *no, federationOnly).isEmpty())
        throw RefusedInput(NotRegisteredNotice(), box);
    return no;
}

std::optional<qint32> ListedMember(Database &db, QLineEdit *box)
{
    // 0 narrows nothing, as an empty box; the box's own rule starts at 1.
    if (TrimBlanks(NarrowNumberText(box->text())) == QLatin1String("0"))
        return std::nullopt;
    const auto no = ReadMemberNumberBox(box);
    // Any other number must be held by a member, whatever its registrations.
    if (no && !MemberNumberHeld(db, *no))
        throw RefusedInput(NotRegisteredNotice(), box);
    return no;
}

} // namespace kr::dues
