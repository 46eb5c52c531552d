/*
 * Fills a district combo from the branch's districts in the database; with no branch (0) it passes
 * an empty list and reads nothing.
 */
#include "district_combo.h"

#include "queries/payments.h"

#include "shared/settings.h"
#include "shared/ui/combo.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kr::dues {

void FillDistrictCombo(QComboBox *districts, int sibuCode)
{
    FillNamesWithBlank(districts, sibuCode == 0 ? QStringList() : BranchDistricts(db(), int16_t(sibuCode)));
}

} // namespace kr::dues
