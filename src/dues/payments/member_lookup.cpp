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

std::optional<qint32> LookUpRegisteredMember(Database &db, QLineEdit *box, QComboBox *branches, bool federationOnly)
{
    // A text that is no member number is told as such, not as a member
    // who is not registered.
    const TypedNumber typed = CheckNumberBox(box);
    if (!typed.ok()) {
        AlertBox(BadMemberNumberNotice());
        SelectAllText(box);
        return std::nullopt;
    }
    const auto no = MemberNumberOfBox(box);
    const QList<int16_t> regs = no ? LivePaymentRegistrations(db, *no, federationOnly) : QList<int16_t>{};
    if (regs.isEmpty()) {
        AlertBox(NotRegisteredNotice());
        SelectAllText(box);
        return std::nullopt;
    }
    ShowPickedBranch(branches, PickRegistration(*no, regs));
    return *no;
}

QString NotRegisteredNotice()
{
    return QStringLiteral("会員では有りません。");
}

std::optional<qint32> ListedRegisteredMember(Database &db, QLineEdit *box, bool federationOnly)
{
    // 0 narrows nothing, as an empty box.
    const auto no = ReadMemberNumberBox(box);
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
    if (no && !MemberNumberHeld(db, *no))
        throw RefusedInput(NotRegisteredNotice(), box);
    return no;
}

} // namespace kr::dues
