#pragma once
// Combo boxes that show names and carry codes as item data, and the fixed
// lists of a few screens. Item data are 32-bit integers (Qt::UserRole).

#include "shared/db/value.h"

#include <QString>
#include <QStringList>

class QComboBox;

namespace kr {

// Empties the box and fills it from a query on the open database: one entry
// per row in the query's order, text NullToStr(Namae), item data
// NullToZero(Code); nothing selected afterwards. The query must give fields
// named Code and Namae; values go in as bound parameters only. Engine errors
// pass to the caller, the box then being empty.
void FillComboFromSql(const QString &sql, QComboBox *box, const Params &params = {});
// As FillComboFromSql, then, when the query gave rows, a blank entry with
// item data 0 ("all", "none") put first and selected.
void FillComboWithBlank(const QString &sql, QComboBox *box, const Params &params = {});
// Empties the box and, when there are names, fills it with a blank entry
// (item data 0, selected) and the names numbered from 1, without signals.
void FillNamesWithBlank(QComboBox *box, const QStringList &names);
// Item data of the selected entry; 0 when nothing is selected.
int ComboItemData(const QComboBox *box);
// Selects the first entry whose item data equals the value (a number by
// value, a text that reads as a number as that number, Empty as 0); selects
// nothing when none does or the value is Null.
void SelectComboByItemData(QComboBox *box, const Value &value);
// Item data of the first entry whose text equals the text exactly; -1 when none.
int ItemDataOfText(const QComboBox *box, const QString &text);
// Text of the first entry whose item data equals the value; "" when none
// does. An empty box gives Empty and is left with nothing selected.
Value TextOfItemData(QComboBox *box, const Value &value);
// Removes every entry.
void ComboClear(QComboBox *box);
// Item data 1, 2, 3, ... in entry order.
void NumberComboItems(QComboBox *box);
// "男" (1) and "女" (2), "男" selected.
void FillSexCombo(QComboBox *box);
// The fixed lists of the company settings, entry 0 selected, numbered from 1.
void FillClosingUnitCombo(QComboBox *box);     // 締日毎, 納品書毎, 明細行毎
void FillRoundingUnitCombo(QComboBox *box);    // 円未満, 10円未満, 百円未満, 千円未満
void FillRoundingModeCombo(QComboBox *box);    // 切り捨て, 四捨五入, 切り上げ

} // namespace kr
