/*
 * Fills a combo from a query, then puts a selected blank entry, item data 0, first.
 */
#include "code_combo.h"

#include "shared/ui/combo.h"

#include <QComboBox>

namespace kr::nonmembers {

void FillCodeCombo(const QString &sql, QComboBox *box)
{
    FillComboFromSql(sql, box);
    if (box->count() == 0)
        return;
    box->insertItem(0, QString(), 0);
    box->setCurrentIndex(0);
}

} // namespace kr::nonmembers
