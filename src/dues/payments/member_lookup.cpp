#include "member_lookup.h"

#include "shared/text/convert.h"
#include "queries/payments.h"

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/form.h"

#include <QLineEdit>

namespace kr::dues {

std::optional<qint32> LookUpRegisteredMember(Database &db, QLineEdit *box, QComboBox *branches, bool federationOnly)
{
    const auto no = ReadWholeNumber(box->text());
    const QList<int16_t> regs = no ? LivePaymentRegistrations(db, *no, federationOnly) : QList<int16_t>{};
    if (regs.isEmpty()) {
        AlertBox(QStringLiteral("会員では有りません。"));
        SelectAllText(box);
        return std::nullopt;
    }
    ShowPickedBranch(branches, PickRegistration(*no, regs));
    return *no;
}

} // namespace kr::dues
