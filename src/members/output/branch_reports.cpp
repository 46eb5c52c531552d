/*
 * Writes prepared text rows into a paged report sheet and prints it, one function for per-branch
 * counts and one for a branch roster. Neither starts a report when it is given no rows, and each
 * then returns 0. Otherwise RunReport runs a lambda that writes the heading, clears the body and
 * fills rows. When a page is full, OutputExcelReport puts it out and the heading is written again.
 * The lambda returns its page counter.
 */
#include "branch_reports.h"

#include "shared/dates/dates.h"
#include "shared/lookups/codes.h"
#include "shared/report/report.h"
#include "shared/text/convert.h"

namespace kr::output {

namespace {
// Builds a cell address from a column letter and a row number, e.g. at("C", 6) gives "C6".
QString at(const char *column, int row) { return QLatin1String(column) + QString::number(row); }
} // namespace

int PrintBranchCounts(const QList<QStringList> &rows, const QDate &openDate)
{
    if (rows.isEmpty())
        return 0;
    return RunReport(QStringLiteral("支部別会員人数"), [&] {
        int page = 0, line = 0;
        auto head = [&] {
            ++page;
            SetCell("I1", QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
            SetCell("I2", FormatDateJp(openDate, 0));
            SetCell("C6:F55", QString());
            line = 0;
        };
        head();
        for (const QStringList &r : rows) {
            // A page holds sheet rows 6 to 55. With 120 rows the pages carry 50, 50 and 20 rows,
            // and 3 is returned; the last page is put out after the loop.
            if (line == 50) {
                OutputExcelReport();
                head();
            }
            SetCell(at("C", line + 6), r.value(0));
            SetCell(at("F", line + 6), r.value(1));
            ++line;
        }
        OutputExcelReport();
        return page;
    });
}

int PrintBranchRoster(const QList<QStringList> &rows, const RosterHeading &h)
{
    if (rows.isEmpty())
        return 0;
    return RunReport(QStringLiteral("支部別会員一覧"), [&] {
        int page = 0, line = 0;
        auto head = [&] {
            ++page;
            SetCell("H1", QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
            SetCell("H2", FormatDateJp(h.openDate, 0));
            SetCell("B5", h.branch);
            SetCell("D5", h.district);
            SetCell("A8:H44", QString());
            line = 0;
        };
        head();
        for (const QStringList &r : rows) {
            // Each page fills sheet rows 8 to 40, 33 members.
            if (line == 33) {
                OutputExcelReport();
                head();
            }
            const int sheetRow = line + 8;
            QString first = h.rowText;
            // On a total row, column A names each member's own branch, looked up from the code in
            // field 8. Fields 1 to 7 go to columns B to H.
            if (h.total)
                first = GetNamaeByCode(QStringLiteral("Sibu"), int32_t(ValDigits(r.value(8))));
            SetCell(at("A", sheetRow), first);
            const char *cols[] = {"B", "C", "D", "E", "F", "G", "H"};
            for (int c = 0; c < 7; ++c)
                SetCell(at(cols[c], sheetRow), r.value(c + 1));
            ++line;
        }
        OutputExcelReport();
        return page;
    });
}

} // namespace kr::output
