/*
 * Fills the spreadsheet templates behind the screen's printed outputs. Each function first takes
 * its rows, either CardRows or the marked rows. It then runs its filling inside RunReport on a
 * named template, setting cells with SetCell and putting out each sheet with OutputExcelReport.
 * The card outputs share printCards, which clears every card position, writes rows into positions
 * 1 to N and puts out a sheet when full and at the end. OutputRefusal holds the layout and
 * empty-selection checks that the screen runs before the print dialog.
 */
#include "printouts.h"

#include "members/output/queries/member_search.h"
#include "members/output/rules/output_rules.h"
#include "shared/dates/dates.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

namespace kr::output {

namespace {

// Joins a column letter and a row number: at("K", 6) is "K6".
QString at(const QString &column, int row) { return column + QString::number(row); }


// Cards N to a sheet: each taken row written at the next position, a sheet
// put out when full and at the end.
template <class Clear, class Write>
int printCards(const QString &templateName, const QList<int> &taken, int perSheet, Clear clear, Write write)
{
    // With 7 rows and perSheet 6, positions 1 to 6 are filled, the sheet is put out when row 7
    // arrives, and row 7 takes position 1 of a cleared sheet. That gives 2 sheets.
    return RunReport(templateName, [&] {
        int sheets = 0, count = 0;
        clear();
        for (int row : taken) {
            // The sheet is put out only when another row needs a place, so exactly 6 rows give one
            // sheet, not one followed by an empty one.
            if (count == perSheet) {
                OutputExcelReport();
                ++sheets;
                clear();
                count = 0;
            }
            write(row, count + 1);
            ++count;
        }
        // With no rows taken, no sheet is put out and 0 is returned.
        if (count > 0) {
            OutputExcelReport();
            ++sheets;
        }
        return sheets;
    });
}

// The column letters and top row of one card position; every cell of the card is an offset from t.
struct KaiinPos { const char *a, *b, *c; int t; };
// Six positions indexed by position - 1: two columns of cards (K/L/I and Z/AA/X) in three bands
// starting at rows 6, 27 and 48.
constexpr KaiinPos kKaiinPos[] = {{"K", "L", "I", 6},  {"Z", "AA", "X", 6},  {"K", "L", "I", 27},
                                  {"Z", "AA", "X", 27}, {"K", "L", "I", 48}, {"Z", "AA", "X", 48}};

struct HojoPos { const char *a, *b, *c, *d; int t; int firstLine; };
constexpr HojoPos kHojoPos[] = {{"K", "L", "I", "D", 3, 2}, {"AD", "AE", "AB", "W", 3, 5},
                                {"K", "L", "I", "D", 32, 8}, {"AD", "AE", "AB", "W", 32, 11}};

QString lineName(int n) { return QStringLiteral("Line %1").arg(n); }

QString cardAddress(const LayoutRows &rows, int row, bool withoutPrefecture)
{
    return CardAddress(rows.cell(row, col::Address), rows.cell(row, col::Ad1), withoutPrefecture);
}

} // namespace

// Every marked row is taken, except that the corporate card takes only rows whose KojinHojin cell
// contains "法人".
QList<int> CardRows(Output output, const LayoutRows &rows)
{
    QList<int> taken;
    for (int r : rows.markedRows())
        if (output != Output::HojinHojoCard || rows.cell(r, col::KojinHojin).contains(QStringLiteral("法人")))
            taken.append(r);
    return taken;
}

// The member card needs the 会員 option and the Member layout. The three assistant outputs need the
// 補助者 option and the Assistant layout. The other outputs check only that something is left to
// print.
QString OutputRefusal(Output output, const LayoutRows &rows, bool members)
{
    switch (output) {
    case Output::MemberCard:
        if (!members || !rows.is(Layout::Member))
            return kNeedsMemberLayout;
        break;
    case Output::KojinHojoCard:
    case Output::HojinHojoCard:
    case Output::HojoCardBack:
        if (members || !rows.is(Layout::Assistant))
            return kNeedsAssistantLayout;
        break;
    default:
        break;
    }
    // For the corporate card this counts corporate rows only, so a selection of personal rows
    // alone is refused here.
    if (CardRows(output, rows).isEmpty())
        return report::kNothingToPrint;
    return QString();
}

int PrintKaiinCards(const LayoutRows &rows, bool withoutPrefecture)
{
    const QList<int> taken = CardRows(Output::MemberCard, rows);
    // Every cell of all six positions, including the merged date and address ranges, is blanked. A
    // partly filled last sheet therefore carries nothing over from the sheet before it.
    auto clear = [] {
        for (const KaiinPos &p : kKaiinPos) {
            const QString a = QString::fromLatin1(p.a), b = QString::fromLatin1(p.b), c = QString::fromLatin1(p.c);
            SetCell(at(a, p.t), QString());
            SetCell(at(b, p.t + 2), QString());
            SetCell(at(b, p.t + 4) + ":" + at(b, p.t + 5), QString());
            SetCell(at(c, p.t + 7) + ":" + at(c, p.t + 11), QString());
        }
    };
    // Position 3 (K, L, I, 27) writes the number to K27, the name to L29, the birthday to L31, the
    // issue date to L32, the address to I34, Jimusyo to I36 and MainAdd to I37.
    auto write = [&](int row, int position) {
        const KaiinPos &p = kKaiinPos[position - 1];
        const QString a = QString::fromLatin1(p.a), b = QString::fromLatin1(p.b), c = QString::fromLatin1(p.c);
        SetCell(at(a, p.t), QStringLiteral("会員番号 第 ") + rows.cell(row, col::KaiinNo) + QStringLiteral("号"));
        SetCell(at(b, p.t + 2), QStringLiteral(" ") + rows.cell(row, col::Name));
        SetCell(at(b, p.t + 4), MemberCardDateLine(rows.cell(row, col::Birthday), QStringLiteral(" 日生")));
        SetCell(at(b, p.t + 5), MemberCardDateLine(rows.cell(row, col::IssueDate), QStringLiteral(" 日交付")));
        SetCell(at(c, p.t + 7), cardAddress(rows, row, withoutPrefecture));
        SetCell(at(c, p.t + 9), rows.cell(row, col::Jimusyo));
        SetCell(at(c, p.t + 10), rows.cell(row, col::MainAdd));
    };
    return printCards(QStringLiteral("会員証"), taken, 6, clear, write);
}

int PrintKojinHojoCards(const LayoutRows &rows, bool withoutPrefecture, bool withBacks)
{
    const QList<int> taken = CardRows(Output::KojinHojoCard, rows);
    auto clear = [] {
        for (const HojoPos &p : kHojoPos) {
            const QString a = QString::fromLatin1(p.a), b = QString::fromLatin1(p.b), c = QString::fromLatin1(p.c),
                          d = QString::fromLatin1(p.d);
            SetCell(at(a, p.t), QString());
            SetCell(at(b, p.t + 4), QString());
            SetCell(at(a, p.t + 8), QString());
            SetCell(at(c, p.t + 10), QString());
            SetCell(at(d, p.t + 14) + ":" + at(d, p.t + 15), QString());
            SetCell(at(d, p.t + 18) + ":" + at(d, p.t + 19), QString());
            SetCell(at(b, p.t + 21), QString());
            SetCell(at(d, p.t + 23), QString());
        }
        for (int n = 2; n <= 13; ++n)
            SetShapeVisible(lineName(n), false);
    };
    auto write = [&](int row, int position) {
        const HojoPos &p = kHojoPos[position - 1];
        const QString a = QString::fromLatin1(p.a), b = QString::fromLatin1(p.b), c = QString::fromLatin1(p.c),
                      d = QString::fromLatin1(p.d);
        const QString birthday = rows.cell(row, col::Birthday);
        SetCell(at(a, p.t), QStringLiteral("補第 ") + rows.cell(row, col::HojoNo) + QStringLiteral(" 号"));
        SetCell(at(b, p.t + 4), rows.cell(row, col::Name));
        SetCell(at(a, p.t + 8), BirthLineText(birthday));
        SetCell(at(c, p.t + 10), rows.cell(row, col::Jimu));
        SetCell(at(d, p.t + 14), cardAddress(rows, row, withoutPrefecture));
        SetCell(at(d, p.t + 18), rows.cell(row, col::MainAdd));
        SetCell(at(b, p.t + 21), rows.cell(row, col::OName));
        SetCell(at(d, p.t + 23), EraFormText(rows.cell(row, col::IssueDate)));
        // The era that applies stays clear; the other two are struck out.
        static const QStringList eras = {QStringLiteral("大正"), QStringLiteral("昭和"), QStringLiteral("平成")};
        const int era = eras.indexOf(EraNameOf(birthday));
        if (era >= 0)
            for (int i = 0; i < 3; ++i)
                SetShapeVisible(lineName(p.firstLine + i), i != era);
    };
    // withBacks selects the double-sided template; both templates take four cards to a sheet.
    return printCards(withBacks ? QStringLiteral("両面個人補助者証") : QStringLiteral("個人補助者証"), taken, 4, clear,
                      write);
}

int PrintHojinHojoCards(const LayoutRows &rows, bool withoutPrefecture)
{
    const QList<int> taken = CardRows(Output::HojinHojoCard, rows);
    auto clear = [] {
        for (const char *r : {"C2:C5", "C7:C7", "B8:B8", "B11:B11", "F2:F5", "F7:F7", "E8:E8", "E11:E11"})
            SetCell(QString::fromLatin1(r), QString());
    };
    // The position is ignored because each sheet holds one corporate card. The same values go into
    // the C/B columns and the F/E columns.
    auto write = [&](int row, int) {
        const QString member = rows.cell(row, col::KaiinNo);
        for (const auto &[v, n] : {std::pair{"C", "B"}, std::pair{"F", "E"}}) {
            const QString value = QString::fromLatin1(v), number = QString::fromLatin1(n);
            SetCell(value + "2", rows.cell(row, col::Name));
            SetCell(value + "3", EraFormText(rows.cell(row, col::Birthday)));
            SetCell(value + "4", cardAddress(rows, row, withoutPrefecture));
            SetCell(value + "5", EraFormText(rows.cell(row, col::IssueDate)));
            // The member number is split in two: MemberNumberPart goes to the number column's row
            // 8 and MemberNamePart to the value column's row 7.
            SetCell(number + "8", MemberNumberPart(member));
            SetCell(value + "7", MemberNamePart(member));
            SetCell(number + "11", EraFormText(rows.cell(row, col::ValidUntil)));
        }
    };
    return printCards(QStringLiteral("法人補助者証"), taken, 1, clear, write);
}

// The backs carry no row data; only the count of cards matters. With four to a page, 5 cards give
// (5 + 3) / 4 = 2 pages.
int PrintHojoCardBacks(const LayoutRows &rows)
{
    const int count = int(CardRows(Output::HojoCardBack, rows).size());
    const int pages = (count + 3) / 4;
    return RunReport(QStringLiteral("個人補助者証裏"), [&] {
        for (int i = 0; i < pages; ++i)
            OutputExcelReport();
        return pages;
    });
}

// Rows for which MailRowOf yields nothing are left out, so the list can be shorter than the marked
// rows.
QList<report::Addressee> MailingList(const LayoutRows &rows)
{
    QList<report::Addressee> list;
    for (int r : rows.markedRows())
        if (const auto m = MailRowOf(rows, r))
            list.append({m->yubin, m->addr1, m->addr2, m->addr3, m->name});
    return list;
}

// Each page takes 35 rows in columns A to L from row 10. The heading, with its page number and the
// screen's conditions, is written again on every page.
int PrintConditionList(const LayoutRows &rows, bool members, const ListHeading &h)
{
    const QList<int> taken = rows.markedRows();
    return RunReport(members ? QStringLiteral("会員条件別一覧") : QStringLiteral("補助者条件別一覧"), [&] {
        int page = 0, count = 0;
        auto head = [&] {
            ++page;
            SetCell("L1", QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
            SetCell("L2", FormatDateJp(h.openDate, 0));
            SetCell("B5", h.branch);
            SetCell("B6", h.district);
            SetCell("B7", h.sex);
            SetCell("D5", h.post);
            SetCell("D6", h.committee);
            SetCell("F5", NumberRangeText(h.numberFrom, h.numberTo));
            SetCell("F6", AdmissionText(h.admYear, h.admMonth, h.admDay));
            SetCell("D7", h.age);
            SetCell("F7", h.years);
            // A10:L44 is exactly the 35 data rows; clearing them keeps the rows of a previous page
            // off a shorter last page.
            SetCell("A10:L44", QString());
            count = 0;
        };
        head();
        for (int row : taken) {
            // As with the cards, a full page is put out only when another row arrives. 70 rows
            // give 2 pages and 71 give 3.
            if (count == 35) {
                OutputExcelReport();
                head();
            }
            const QStringList texts = rows.listColumns(row);
            for (int c = 0; c < 12; ++c)
                SetCell(at(QString(QChar('A' + c)), 10 + count), texts[c]);
            ++count;
        }
        if (count > 0)
            OutputExcelReport();
        return page;
    });
}

} // namespace kr::output
