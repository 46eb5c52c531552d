#pragma once
// The two exports of the member output screen: the roster CSV file of the
// marked rows (F8) and the member information workbook of the last search
// ("Excel保存"), kept in the Excel folder as 会員情報9-5-7.xlsx and opened
// with the desktop's spreadsheet program.

#include <QDate>
#include <QString>

namespace kr {

class Database;
class KaiinJoken_frm;

namespace output {
// Writes the two sheets of TempKaiin into a new workbook file; "" when
// done, else what failed.
QString WriteMemberWorkbook(Database &db, const QString &path, const QDate &today);
void MemberCsvOut(KaiinJoken_frm &form);
void MemberExcelOut(KaiinJoken_frm &form);
} // namespace output

} // namespace kr
