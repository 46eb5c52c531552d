#include "kaiho_frm.h"

#include "minutes/budget/rules/association_report_rules.h"
#include "minutes/budget/rules/report_templates.h"
#include "minutes/rules/minutes_rules.h"

#include "shared/ui/wait_cursor.h"
#include "shared/dates/dates.h"
#include "shared/lookups/rates_minutes_budget.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/text/convert.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kr {

using namespace budget;

namespace {

using namespace colalign;
const GridColumn kReportCols[] = {
    {800, R, "ｺｰﾄﾞ"},  {1500, L, "年月日"}, {1500, L, "年月日"}, {2000, L, "議題１"}, {2000, L, "議題２"},
    {2000, L, "場所"}, {2000, L, "摘要"},   {2000, L, "出席者"}, {2000, L, "議案"},   {1, L, "ｺｰﾄﾞ"},
};

QString row(int r)
{
    return QString::number(r);
}

} // namespace

Kaiho_frm::Kaiho_frm()
{
    setDesign(QStringLiteral("会務報告"), 13620, 8790);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会務報告"), {300, 150, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    addLabel(QStringLiteral("年度"), {300, 815, 700, 285}, cap);
    ebox.set(0, addTextBox({1050, 800, 800, 315}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("コード"), {2200, 815, 800, 285}, cap);
    ebox.set(1, addTextBox({3050, 800, 1300, 315}, 1, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({4430, 770, 420, 375}));
    sGidai = addLabel(QString(), {4950, 800, 5000, 315});
    sGidai->setAutoFillBackground(true);
    sGidai->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {11800, 750, 1650, 435}, 2));
    List = addGrid({150, 1350, 13305, 6390});
    List->setFixedCols(0);
    message = addLabel(QString(), {300, 8100, 5000, 285});
    Command.set(2, addButton(QStringLiteral("報告書(F2)"), {6200, 8000, 1650, 435}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {8000, 8000, 1650, 435}));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {11800, 8000, 1650, 435}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }},
        {2, Qt::Key_F2, [this] { PrintReport(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    F6.onClicked(this, [this](int) { searchMinutes(); });
}

void Kaiho_frm::init()
{
    setKeyPreview(true);
    ClearScreen();
}

void Kaiho_frm::ClearScreen()
{
    ClearForm(*this);
    List->setRows(1);
    SetupGrid();
    shown_.clear();
    shownYear_ = 0;
    sGidai->clear();
    message->clear();
    SelectAllText(ebox(0));
}

void Kaiho_frm::SetupGrid()
{
    SetGridColumns(*List, kReportCols);
    // The key column stays hidden whatever the scale.
    List->setColWidth(affairs::Key, 1);
}

// ---------------------------------------------------------------- keys

bool Kaiho_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int box = ebox.indexOf(field);
    if (box == 1 && key == Qt::Key_F6) {
        searchMinutes();
        return true;
    }
    if (box == 0 && key == Qt::Key_F6)
        return true;
    if (key == Qt::Key_Return && box == 0) {
        // "h18" becomes 2006; a text that is no year stays for the display to refuse.
        const YearBox y = ReadYearBox(ebox(0)->text());
        if (y.state == YearBox::State::Valid)
            ebox(0)->setText(QString::number(y.year));
    } else if (key == Qt::Key_Return && box == 1) {
        lookUpMinutes();
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Kaiho_frm::lookUpMinutes()
{
    QString nendo;
    sGidai->setText(GetGijirokuTitle(minutes::ReadMinutesCode(ebox(1)->text()), nendo));
    if (!nendo.isEmpty())
        ebox(0)->setText(nendo);
    else
        ebox(1)->clear();
}

void Kaiho_frm::searchMinutes()
{
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Gijiroku"), QString());
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(1)->setText(help.SelCode);
    lookUpMinutes();
    TruncateToMaxBytes(ebox(1));
    FocusNextField(*this, tabIndex(ebox(1)));
}

// ---------------------------------------------------------------- the list

void Kaiho_frm::ShowList()
{
    List->setRows(1);
    SetupGrid();
    shown_.clear();
    shownYear_ = 0;
    const YearBox year = ReadYearBox(ebox(0)->text());
    if (year.state == YearBox::State::Empty)
        return;
    if (year.state == YearBox::State::Invalid)
        throw RefusedInput(YearRefusal(), ebox(0));
    const double code = std::nearbyint(ValDigits(ebox(1)->text()));
    const ReportPeriod period = FiscalYearPeriod(year.year);

    message->setText(QStringLiteral("検索中･････"));
    message->repaint();
    {
        WaitCursor wait;
        shown_ = AffairsMeetings(period.from, period.to, int32_t(std::clamp(code, 0.0, 2147483647.0)));
        shownYear_ = year.year;
        FillGridRows(*List, AffairsGridRows(shown_));
    }
    message->setText(QStringLiteral("検索終了･････"));
}

// ---------------------------------------------------------------- the printout

void Kaiho_frm::PrintReport()
{
    if (List->rows() <= 1 || shown_.isEmpty())
        return;
    bool ok = false;
    {
        Prt_frm dialog;
        ui::ExecModal(dialog);
        ok = dialog.PrintOK;
    }
    if (!ok || !OpenExcelTemplate(AffairsReportName()))
        return;
    int16_t page = 1;
    PrintOutHead(page);
    int r = kAffairsFirstLine;
    for (const AffairsLine &line : AffairsLines(shown_)) {
        const QString a = QStringLiteral("A") + row(r);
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
    SetCellWrapText(QStringLiteral("A12:D") + last);
    SetCellVAlignTop(QStringLiteral("A12:D") + last);
    SetCellBorders(QStringLiteral("A11:D11"), QStringLiteral("1"));
    for (const char *col : {"B", "C", "D"})
        SetCellLeftBorder(QLatin1String(col) + QStringLiteral("11:") + QLatin1String(col) + last, QStringLiteral("1"));
    SetCellBorderAround(QStringLiteral("A11:D") + last, 1, 2);
    OutputExcelReport();
    CloseExcel();
}

void Kaiho_frm::PrintOutHead(int16_t &page)
{
    SetCell(QStringLiteral("A1"), AffairsTitle(shownYear_));
    SetCell(QStringLiteral("A2"), AffairsFromText(shownYear_));
    SetCell(QStringLiteral("A3"), AffairsToText(shownYear_));
    const MovementCells cells = AffairsMovementCells(shownYear_, CountMemberMovement(shownYear_));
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
    if (page == 1)
        SetCell(QStringLiteral("A12:D") + row(kAffairsTemplateLast), QString());
}

void Kaiho_frm::WriteColumnHeadings(int r)
{
    const QStringList headings = {QStringLiteral("年 月 日"), QStringLiteral("項          目"),
                                  QStringLiteral("場      所"), QStringLiteral("概          要")};
    for (int c = 0; c < 4; ++c) {
        const QString cell = QString(QChar(u'A' + c)) + row(r);
        SetCellHAlign(cell, 3);
        SetCell(cell, headings[c]);
    }
}

// ---------------------------------------------------------------- window

QList<QWidget *> Kaiho_frm::bottomRow() const
{
    return {Command(0), Command(1), Command(2), message};
}

bool Kaiho_frm::event(QEvent *e)
{
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void Kaiho_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    edges_.apply(*this, *List, bottomRow());
}

void Kaiho_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

} // namespace kr
