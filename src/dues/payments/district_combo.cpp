#include "district_combo.h"

#include "queries/payments.h"

#include "shared/settings.h"
#include "shared/ui/combo.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kr::dues {

void FillDistrictCombo(QComboBox *districts, int sibuCode)
{
    ComboClear(districts);
    if (sibuCode == 0)
        return;
    const QStringList names = BranchDistricts(db(), int16_t(sibuCode));
    if (names.isEmpty())
        return;
    QSignalBlocker block(districts);
    districts->addItem(QString(), 0);
    for (int k = 0; k < names.size(); ++k)
        districts->addItem(names[k], k + 1);
    districts->setCurrentIndex(0);
}

} // namespace kr::dues
