/*
 * Builds the printed outputs of the selection screen from its two grids, read only through
 * GridLike. The marked rows of the name grid feed the envelope and label lists that the shared
 * address writer prints, while the count grid and the marked name rows are written into report
 * templates. printPages is the common pager for both templates: it opens the template through
 * RunReport, calls a head lambda at the top of each page, calls a write lambda for each row with
 * its line on the page, and puts a page out with OutputExcelReport when it is full and at the end.
 */
#include "printouts.h"

#include "nonmembers/rules/nonmember_rules.h"
#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/report/report.h"
#include "shared/text/convert.h"

#include <cmath>

namespace kr::nonmembers {

namespace {

// The cell address of a column letter and a sheet row; at('C', 6) gives "C6".
QString at(QChar column, int row) { return QString(column) + QString::number(row); }

int32_t codeOf(const GridLike &meibo, int row)
{
    // The number column is truncated and held between 0 and 2147483647, so a value beyond the
    // int32 range gives 2147483647 instead of wrapping, and a negative one gives 0.
    const double n = std::trunc(ValDigits(meibo.textMatrix(row, meibo::Code)));
    return int32_t(std::clamp(n, 0.0, 2147483647.0));
}

} // namespace

QList<int> MarkedRows(const GridLike &meibo)
{
    QList<int> rows;
    // Row 0 is the heading row, so data rows start at 1.
    for (int r = 1; r < meibo.rows(); ++r)
        if (!meibo.textMatrix(r, meibo::Mark).isEmpty())
            rows.append(r);
    return rows;
}

QList<report::Addressee> EnvelopeList(const GridLike &meibo, report::LeftOutAddressees &leftOut)
{
    QList<report::Addressee> list;
    for (int r : MarkedRows(meibo)) {
        // Only the name is taken from the grid; the postcode, the address and the title come from
        // the register as stored now.
        const MailAddress a = GetKaiinGaiAddress(codeOf(meibo, r));
        if (leftOut.leftOut(a))
            continue;
        list.append({a.yubin, a.addr1, a.addr2, a.addr3, meibo.textMatrix(r, meibo::Namae), a.katagaki});
    }
    return list;
}

QList<report::Addressee> LabelList(const GridLike &meibo)
{
    QList<report::Addressee> list;
    for (int r : MarkedRows(meibo)) {
        // Only the values shown in the grid are used here, with no register read; a number that
        // clamps to 0 is skipped.
        if (codeOf(meibo, r) == 0)
            continue;
        list.append({meibo.textMatrix(r, meibo::Yubin), meibo.textMatrix(r, meibo::Addr1),
                     meibo.textMatrix(r, meibo::Addr2), meibo.textMatrix(r, meibo::Addr3),
                     meibo.textMatrix(r, meibo::Namae)});
    }
    return list;
}

// Pages of rows: a heading for every page, a page put out when full and at
// the end; nothing when there are no rows.
template <class Head, class Write>
static int printPages(const QString &templateName, const QList<int> &rows, int perPage, Head head, Write write)
{
    // Returning before RunReport means no template is opened for an empty selection.
    if (rows.isEmpty())
        return 0;
    return RunReport(templateName, [&] {
        int page = 1, line = 0;
        head(page);
        for (int r : rows) {
            if (line == perPage) {
                OutputExcelReport();
                head(++page);
                line = 0;
            }
            write(r, line++);
        }
        // The last page goes out full or not, and the lambda returns the number of pages.
        OutputExcelReport();
        return page;
    });
}

int PrintNinsuu(const GridLike &counts, const QDate &printDate)
{
    QList<int> rows;
    // Every data row is printed, the total included, unlike the list, which takes only the marked
    // rows.
    for (int r = 1; r < counts.rows(); ++r)
        rows.append(r);
    auto head = [&](int page) {   // PrintNinsuuHead
        SetCell(QStringLiteral("I1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
        SetCell(QStringLiteral("I2"), FormatDateJp(printDate, 0));
        // Clearing the detail area at every heading keeps a short last page from showing the rows
        // of the page before it.
        SetCell(QStringLiteral("C6:G55"), QString());
    };
    auto write = [&](int r, int line) {
        // Grid columns 0, 1 and 2 hold the class name, the division name and the count (as
        // CountGridRow lays them out), and they go to sheet columns C, F and G.
        SetCell(at('C', 6 + line), counts.textMatrix(r, 0));
        SetCell(at('F', 6 + line), counts.textMatrix(r, 1));
        SetCell(at('G', 6 + line), counts.textMatrix(r, 2));
    };
    return printPages(kCountTemplate, rows, kCountRowsPerPage, head, write);
}

int PrintMeibo(const GridLike &meibo, const QDate &printDate, const ListHeading &h)
{
    auto head = [&](int page) {   // PrintOutHead, ClrDetail
        SetCell(QStringLiteral("F1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
        SetCell(QStringLiteral("F2"), FormatDateJp(printDate, 0));
        SetCell(QStringLiteral("B5"), h.bunrui);
        SetCell(QStringLiteral("B6"), h.kubun);
        SetCell(QStringLiteral("D5"), h.name);
        SetCell(QStringLiteral("D6"), h.address);
        SetCell(QStringLiteral("A9:F45"), QString());
    };
    auto write = [&](int r, int line) {
        // These are the six grid columns from Code on (Code, Namae, Yubin, Address, Tel, Fax),
        // written to A to F; neither the mark nor the split address columns are printed.
        for (int c = 0; c < 6; ++c)
            SetCell(at(QChar('A' + c), 9 + line), meibo.textMatrix(r, meibo::Code + c));
    };
    return printPages(kListTemplate, MarkedRows(meibo), kListRowsPerPage, head, write);
}

} // namespace kr::nonmembers
