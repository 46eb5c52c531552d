#pragma once
// The two exports of the member output screen: the roster CSV file of the
// marked rows (F8) and the member information workbook of the last search
// ("Excel保存").

namespace kr {

class KaiinJoken_frm;

namespace output {
void MemberCsvOut(KaiinJoken_frm &form);
void MemberExcelOut(KaiinJoken_frm &form);
} // namespace output

} // namespace kr
