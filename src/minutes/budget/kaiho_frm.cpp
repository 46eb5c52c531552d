/*
 * Implements the association-affairs report screen on ReportScreen: kAffairsScreen supplies the
 * captions, the list columns and the first key column, and the constructor adds the minutes code
 * box, its lookup button and the title label. Enter in the code box, or a pick from the minutes
 * search, goes through lookUpMinutes, which puts the minutes' year in the year box and shows the
 * title. ShowList checks the year, then lists that fiscal year's meetings narrowed by the code and
 * records the code text. PrintReport writes the head through PrintOutHead, then one spreadsheet
 * row per affairs line, then the borders.
 */
#include "kaiho_frm.h"

#include "minutes/budget/rules/association_report_rules.h"
#include "minutes/budget/rules/report_templates.h"
#include "minutes/rules/minutes_rules.h"

#include "shared/ui/listing_labels.h"
#include "shared/text/typed_number.h"
#include "shared/ui/number_box.h"
#include "shared/dates/dates.h"
#include "shared/lookups/rates_minutes_budget.h"
#include "shared/report/report.h"
#include "shared/text/convert.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kr {

using namespace budget;

namespace {

using namespace colalign;
// Ten columns; the last one, width 1, keeps a second code column out of sight.
const GridColumn kReportCols[] = {
    {800, R, "ｺｰﾄﾞ"},  {1500, L, "年月日"}, {1500, L, "年月日"}, {2000, L, "議題１"}, {2000, L, "議題２"},
    {2000, L, "場所"}, {2000, L, "摘要"},   {2000, L, "出席者"}, {2000, L, "議案"},   {1, L, "ｺｰﾄﾞ"},
};

// Turns a spreadsheet row into text for building cell addresses, e.g. "A" + row(12) gives "A12".
QString row(int r)
{
    return QString::number(r);
}

const ReportScreenDesign kAffairsScreen{
    .caption = "会務報告",
    .printCaption = "報告書(F2)",
    .show = {11800, 750, 1650, 435},
    .showTabIndex = 2,
    .columns = kReportCols,
    .firstKeyColumn = affairs::Key,
};

} // namespace

Kaiho_frm::Kaiho_frm() : ReportScreen(kAffairsScreen)
{
    addLabel(QStringLiteral("コード"), {2200, 815, 800, 285}, {.caption = true});
    ebox.set(1, addTextBox({3050, 800, 1300, 315}, 1, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    // The code is a whole number from 0 to 2147483647, the largest int32_t, so the int32_t casts
    // taken from this box fit.
    DeclareNumberBox(ebox(1), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                            .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                            .useKey = 0});
    F6.set(0, addLookupButton({4430, 770, 420, 375}));
    sGidai = addLabel(QString(), {4950, 800, 5000, 315});
    sGidai->setAutoFillBackground(true);
    sGidai->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    ui::DeclareLookedUpLabel(sGidai, {ebox(1)});
    // The year and the code of the meetings listed: a refused one goes back to it.
    DeclareListingBox(ebox(0), [this] {
        // Until a list has been shown, shownYear() is 0 and there is nothing to put back. After
        // that, the year listed and the code text ShowList recorded are returned.
        return shownYear() ? std::optional<QString>(QString::number(shownYear())) : std::nullopt;
    });
    DeclareListingBox(ebox(1), [this] { return shownYear() ? std::optional<QString>(listedCode_) : std::nullopt; });
    addReportFrame();
    F6.onClicked(this, [this](int) { searchMinutes(); });
}

void Kaiho_frm::ClearScreen()
{
    ReportScreen::ClearScreen();
    sGidai->clear();
}

// ---------------------------------------------------------------- keys

bool Kaiho_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int box = ebox.indexOf(field);
    if (box == 1 && key == Qt::Key_F6) {
        searchMinutes();
        return true;
    }
    // F6 in the year box is consumed so that it does nothing there.
    if (box == 0 && key == Qt::Key_F6)
        return true;
    // Enter in the code box looks up the minutes, then still goes on to the base handler.
    if (key == Qt::Key_Return && box == 1)
        lookUpMinutes();
    return ReportScreen::fieldKeyDown(field, key, mods);
}

void Kaiho_frm::lookUpMinutes()
{
    QString nendo;
    // nendo is filled by the call. When it comes back empty, the code box is emptied instead of
    // the year being set.
    const QString title = GetGijirokuTitle(int32_t(ReadWholeBox(ebox(1))), nendo);
    if (!nendo.isEmpty())
        ebox(0)->setText(nendo);
    else
        ebox(1)->clear();
    // Minutes not yet settled keep their title beside the emptied code box,
    // so the office sees which minutes the code named and why none lists;
    // typing another code then takes it away.
    ui::ShowLookedUp(sGidai, title);
}

void Kaiho_frm::searchMinutes()
{
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Gijiroku"), QString());
    ui::ExecModal(help);
    // A dialog closed without a pick leaves the code box as it was.
    if (!help.Selected)
        return;
    ebox(1)->setText(help.SelCode);
    lookUpMinutes();
    // The cut to the box's byte limit comes after lookUpMinutes has read the full picked code.
    TruncateToMaxBytes(ebox(1));
    FocusNextField(*this, tabIndex(ebox(1)));
}

// ---------------------------------------------------------------- the list

void Kaiho_frm::ShowList()
{
    // A refused year or code leaves the meetings listed, and its box names
    // theirs again.
    const YearBox year = ReadYearBox(NarrowNumberText(ebox(0)->text()));
    // An empty year and an invalid year get different notices; both point at the year box.
    if (year.state == YearBox::State::Empty)
        throw RefusedInput(EmptyYearBoxNotice(), ebox(0));
    if (year.state == YearBox::State::Invalid)
        throw RefusedInput(YearRefusal(), ebox(0));
    RefuseListedYear(ebox(0));
    // The raw text is kept apart from the number so that a later refusal can restore exactly what
    // was typed.
    const QString codeText = ebox(1)->text();
    const auto code = double(ReadWholeBox(ebox(1)));
    clearList();
    const ReportPeriod period = FiscalYearPeriod(year.year);

    // The code is clamped into the int32_t range before the query.
    listMeetings(
        period, [&] { return AffairsMeetings(period.from, period.to, int32_t(std::clamp(code, 0.0, 2147483647.0))); },
        AffairsGridRows);
    // This is set only after listMeetings returns, so a throw leaves the previous code in place.
    listedCode_ = codeText;
}

// ---------------------------------------------------------------- the printout

void Kaiho_frm::PrintReport()
{
    if (!startPrintout(AffairsReportName()))
        return;
    // Only page 1 is printed, so ClrDetail always empties the template's detail area.
    int16_t page = 1;
    PrintOutHead(page);
    int r = kAffairsFirstLine;
    for (const AffairsLine &line : AffairsLines(shownMeetings())) {
        const QString a = QStringLiteral("A") + row(r);
        // Heading lines put only their date in column A, with alignment code 1. Other lines use
        // code 4 and also fill B, C and D with the title, place and outline.
        if (line.heading) {
            SetCellHAlign(a, 1);
            SetCell(a, line.date);
        } else {
            SetCellHAlign(a, 4);
            SetCell(a, line.date);
            SetCell(QStringLiteral("B") + row(r), line.title);
            SetCell(QStringLiteral("C") + row(r), line.place);
            SetCell(QStringLiteral("D") + row(r), line.outline);
        }
        SetRowHeight(r, r, AffairsLineHeight(line));
        ++r;
    }
    const QString last = row(r - 1);
    // Wrapping and top alignment cover the detail rows from 12 down to the last row written. Row
    // 11 holds the headings and gets borders.
    SetCellWrapText(QStringLiteral("A12:D") + last);
    SetCellVAlignTop(QStringLiteral("A12:D") + last);
    SetCellBorders(QStringLiteral("A11:D11"), QStringLiteral("1"));
    // Each of B, C and D gets a left border from row 11 to the last row, which separates the four
    // columns. The outer border follows.
    for (const char *col : {"B", "C", "D"})
        SetCellLeftBorder(QLatin1String(col) + QStringLiteral("11:") + QLatin1String(col) + last, QStringLiteral("1"));
    SetCellBorderAround(QStringLiteral("A11:D") + last, 1, 2);
    OutputExcelReport();
    CloseExcel();
}

void Kaiho_frm::PrintOutHead(int16_t &page)
{
    // Every head cell uses shownYear, the year of the last display, not the year box.
    SetCell(QStringLiteral("A1"), AffairsTitle(shownYear()));
    SetCell(QStringLiteral("A2"), AffairsFromText(shownYear()));
    SetCell(QStringLiteral("A3"), AffairsToText(shownYear()));
    const MovementCells cells = AffairsMovementCells(shownYear(), CountMemberMovement(shownYear()));
    // Rows 5 to 10 are emptied, and A:B and C:D are merged, each half aligned with code 1. Each of
    // these rows then holds two texts.
    for (int r = 5; r <= 10; ++r) {
        SetCell(QStringLiteral("A%1:D%1").arg(r), QString());
        MergeCells(QStringLiteral("A%1:B%1").arg(r));
        SetCellHAlign(QStringLiteral("A%1").arg(r), 1);
        MergeCells(QStringLiteral("C%1:D%1").arg(r));
        SetCellHAlign(QStringLiteral("C%1").arg(r), 1);
    }
    SetCell(QStringLiteral("A5"), QStringLiteral("１．会　員　移　動"));
    SetCell(QStringLiteral("A6"), cells.a6);
    SetCell(QStringLiteral("C6"), cells.c6);
    SetCell(QStringLiteral("A7"), cells.a7);
    SetCell(QStringLiteral("C7"), cells.c7);
    SetCell(QStringLiteral("A8"), cells.a8);
    SetCell(QStringLiteral("C8"), cells.c8);
    SetCell(QStringLiteral("C9"), cells.c9);
    SetCell(QStringLiteral("A10"), QStringLiteral("２．会務報告"));
    WriteColumnHeadings(kAffairsHeadingRow);
    ClrDetail(page);
}

void Kaiho_frm::ClrDetail(int16_t page)
{
    // Only the first page empties the area from A12 to the template's last line.
    if (page == 1)
        SetCell(QStringLiteral("A12:D") + row(kAffairsTemplateLast), QString());
}

void Kaiho_frm::WriteColumnHeadings(int r)
{
    const QStringList headings = {QStringLiteral("年 月 日"), QStringLiteral("項          目"),
                                  QStringLiteral("場      所"), QStringLiteral("概          要")};
    for (int c = 0; c < 4; ++c) {
        // 'A' + c gives A, B, C and D for the four headings.
        const QString cell = QString(QChar(u'A' + c)) + row(r);
        SetCellHAlign(cell, 3);
        SetCell(cell, headings[c]);
    }
}

} // namespace kr
