/*
 * A screen that lists the yearly totals per branch and member kind for one fiscal year typed in
 * its box, and prints them as a paged report. ShowTotalsList checks the box, reads
 * ComputeYearlyTotals, fills the grid through TotalsGridRows and records the year in shownYear_.
 * PrintTotalsReport reads the grid texts back, three sheet rows per grid row, calling PrintOutHead
 * for each page and OutputExcelReport to emit it. shownYear_ is the shared state: ClearScreen and
 * every new listing reset it to 0 first, and printing refuses while it is 0.
 */
#include "syukei_frm.h"

#include "dues/register/dues_screen_common.h"

#include "dues/lists/queries/yearly_totals.h"
#include "dues/lists/rules/yearly_lists_rules.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/report/prt_frm.h"
#include "shared/ui/dialogs.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kr {

using namespace dues;

namespace {

// Ten columns in the order TotalsGridRows builds its cells; printing reads columns 1 to 9 by
// position.
const GridColumn kStatusColumns[] = {
    {600, flexAlignCenterCenter, "区分"},       {1000, flexAlignLeftCenter, "支部名"},
    {800, flexAlignRightCenter, "会員数"},      {800, flexAlignRightCenter, "永年会員"},
    {1500, flexAlignRightCenter, "納入決済額"}, {1500, flexAlignRightCenter, "収入済額"},
    {1500, flexAlignRightCenter, "未収入額"},   {1000, flexAlignRightCenter, "収納率"},
    {1500, flexAlignRightCenter, "過年度会費"}, {1500, flexAlignRightCenter, "未収合計"},
};

// Fourteen blocks of three rows from row 9 end at 9 + 3 × 13 + 2 = 50, the last row that ClrDetail
// empties.
constexpr int kBlocksPerPage = 14;
const QString kStatusReport = QStringLiteral("納入状況");

} // namespace

Syukei_frm::Syukei_frm()
{
    setDesign(QStringLiteral("納入状況"), 13080, 9090);
    setReturnsToMenu(true);
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");

    Title = addLabel(QStringLiteral("会費納入状況"), {4350, 225, 3615, 390},
                     {.font = gothic, .points = 15.75, .align = Qt::AlignCenter, .caption = true});
    iCaption.set(0, addLabel(QStringLiteral("年度"), {5010, 765, 1095, 285},
                             {.font = gothic, .points = 9, .align = Qt::AlignRight | Qt::AlignVCenter, .caption = true}));
    ebox.set(0, addTextBox({6225, 750, 675, 330}, 0,
                           {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter, .font = gothic, .points = 9}));
    Label5 = addLabel(QStringLiteral("年まで"), {7050, 825, 705, 180});
    // The year lists what is stored of it.
    DeclareYearBox(ebox(0), QStringLiteral("年度"), [](NumberFault) { return kBadYearNotice; }, BlankNumber::Nothing,
                   Qt::Key_F10, std::nullopt, YearUse{.key = Qt::Key_F10});
    // The year of the totals shown (their report prints it).
    DeclareListingBox(ebox(0), [this] {
        // Nothing while no totals are shown, otherwise the listed year as digits.
        return shownYear_ == 0 ? std::nullopt : std::optional<QString>(QString::number(shownYear_));
    });
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {11565, 615, 1125, 375}));
    List = addGrid({210, 1320, 12750, 7170}, -1, {.font = gothic, .points = 9});
    List->setBackColorFixed(QColor(0xE0, 0xE0, 0xE0));
    message = addLabel(QString(), {660, 8580, 2955, 285}, {.font = gothic, .points = 9, .caption = true});
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {3735, 8580, 1290, 375}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {5115, 8580, 1290, 375}));
    Command.set(2, addButton(QStringLiteral("一覧表(F2)"), {6510, 8580, 1290, 375}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintTotalsReport(); }},
        {10, Qt::Key_F10, [this] { ShowTotalsList(); }},
    });
    ui::DeclareListingLabels({{message}, {Qt::Key_F10}, {Command(10)}});
}

void Syukei_frm::init()
{
    setKeyPreview(true);
    // ClearScreen empties the box, so the fiscal year has to be written after it.
    ClearScreen();
    ebox(0)->setText(QString::number(KaikeiYear));
}

void Syukei_frm::SetTotalsListHeader()
{
    List->setFixedCols(0);
    SetGridColumns(*List, kStatusColumns);
}

void Syukei_frm::ClearScreen()
{
    ebox(0)->clear();
    // One row leaves only the heading.
    List->setRows(1);
    SetTotalsListHeader();
    shownYear_ = 0;
    message->clear();
    SelectAllText(ebox(0));
}

bool Syukei_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P selects and copies the whole grid and is consumed here.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool Syukei_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Only a non-blank year is rewritten by EnteredYearText, before the form's own Enter
        // handling.
        const QString t = TrimBlanks(ebox(0)->text());
        if (!t.isEmpty())
            ebox(0)->setText(EnteredYearText(ebox(0)->text()));
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Syukei_frm::ShowTotalsList()
{
    const YearBox year = ReadYearBox(NarrowNumberText(ebox(0)->text()));
    // Empty and invalid years are refused with different notices, each pointing at the box.
    if (year.state == YearBox::State::Empty)
        throw RefusedInput(EmptyYearBoxNotice(), ebox(0));
    if (year.state == YearBox::State::Invalid)
        throw RefusedInput(kBadYearNotice, ebox(0));
    RefuseListedYear(ebox(0));
    // The grid is cut back to its heading and shownYear_ cleared before the query, so a failing
    // query leaves no earlier year printable.
    SetTotalsListHeader();
    List->setRows(1);
    shownYear_ = 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    message->setText(QStringLiteral("検索中･････"));
    message->repaint();
    QList<QStringList> rows;
    // On failure only the cursor and the message are undone; the exception passes on.
    try {
        rows = TotalsGridRows(ComputeYearlyTotals(db(), year.year));
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        message->clear();
        throw;
    }
    FillGridRows(*List, rows);
    shownYear_ = year.year;
    // The box shows the year listed, as Enter writes it ("h30" as 2018).
    ebox(0)->setText(QString::number(year.year));
    message->setText(QStringLiteral("検索終了･････"));
    QGuiApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- print

void Syukei_frm::PrintTotalsReport()
{
    // Nothing listed is said before a printer is asked for.
    if (List->rows() <= 1 || shownYear_ == 0) {
        // At most one row means only the heading is present.
        AlertBox(NothingToPrintNotice());
        return;
    }
    if (!AskPrinter())
        return;
    RunReport(kStatusReport, [&] {
        int k = 0, pages = 0;
        // Row 0 is the heading; the first data row opens the first page.
        for (int i = 1; i < List->rows(); ++i) {
            if (i == 1) {
                PrintOutHead();
                k = 0;
            }
            // A full page is emitted and counted, then a fresh head clears the detail area.
            if (k >= kBlocksPerPage) {
                OutputExcelReport();
                ++pages;
                PrintOutHead();
                k = 0;
            }
            // Block k uses rows r to r + 2: k 0 writes rows 9 and 11, k 13 writes rows 48 and 50.
            const int r = 9 + 3 * k;
            const auto at = [](char col, int row) { return QString(QLatin1Char(col)) + QString::number(row); };
            const QString einen = List->textMatrix(i, 3);
            SetCell(at('A', r + 2), List->textMatrix(i, 1));
            SetCell(at('B', r + 2), List->textMatrix(i, 2));
            // The exempt count goes above the line, marked with △, only when it is nonzero.
            SetCell(at('B', r), ValDigits(einen) != 0 ? QStringLiteral("△") + einen : QString());
            SetCell(at('C', r + 2), ThousandsText(List->textMatrix(i, 4)));
            SetCell(at('D', r + 2), ThousandsText(List->textMatrix(i, 5)));
            SetCell(at('E', r + 2), ThousandsText(List->textMatrix(i, 6)));
            // The rate is copied as shown; the money columns are divided by 1000.
            SetCell(at('F', r + 2), List->textMatrix(i, 7));
            SetCell(at('G', r + 2), ThousandsText(List->textMatrix(i, 8)));
            SetCell(at('H', r + 2), ThousandsText(List->textMatrix(i, 9)));
            // After 個人小計, k jumps to the page limit, so the corporate rows start on a new page.
            k = List->textMatrix(i, 1) == QStringLiteral("個人小計") ? kBlocksPerPage : k + 1;
        }
        // The last page is always emitted; pages counts only the earlier ones, hence pages + 1.
        OutputExcelReport();
        return pages + 1;
    });
}

void Syukei_frm::PrintOutHead()
{
    // Uses shownYear_, not the box's current text.
    const TotalsReportHeading h = MakeTotalsReportHeading(shownYear_, today());
    SetCell(QStringLiteral("A1"), h.a1);
    SetCell(QStringLiteral("A3"), h.a3);
    SetCell(QStringLiteral("C52"), h.c52);
    SetCell(QStringLiteral("C54"), h.c54);
    SetCell(QStringLiteral("C56"), h.c56);
    // Clearing on each head keeps a short last page from showing the previous page's lines.
    ClrDetail();
}

void Syukei_frm::ClrDetail()
{
    SetCell(QStringLiteral("A9:H50"), QString());
}

// ---------------------------------------------------------------- window

QList<QWidget *> Syukei_frm::bottomRow() const
{
    // Widgets kept at their distance from the window's bottom edge.
    return {Command(0), Command(1), Command(2), message};
}

bool Syukei_frm::event(QEvent *e)
{
    // The distances are recorded when the window is shown and reapplied after each resize.
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void Syukei_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    edges_.apply(*this, *List, bottomRow());
}

} // namespace kr
