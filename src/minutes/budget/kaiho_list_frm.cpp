#include "kaiho_list_frm.h"

#include "minutes/budget/rules/report_templates.h"

#include "shared/ui/wait_cursor.h"
#include "shared/dates/dates.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/ui/combo.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

namespace {

using namespace colalign;
const GridColumn kMeetingCols[] = {
    {1500, L, "会議"},  {1500, L, "年月日"}, {1500, L, "年月日"}, {1500, L, "時間"},  {2000, L, "議題１"},
    {2000, L, "議題２"}, {2000, L, "場所"},  {2000, L, "摘要"},   {2000, L, "出席者"}, {2000, L, "議案"},
    {1, L, "kaigi"},    {1, L, "bu1"},      {1, L, "bu2"},       {1, L, "bukai1"},  {1, L, "bukai2"},
    {1, L, "code"},     {1, L, "iin"},
};

} // namespace

KaihoList_frm::KaihoList_frm()
{
    setDesign(QStringLiteral("会議開催報告"), 13620, 8790);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会議開催報告"), {300, 150, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    const BoxOpts twoDigits{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight};
    addLabel(QStringLiteral("年度"), {300, 815, 700, 285}, cap);
    ebox.set(0, addTextBox({1050, 800, 800, 315}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("年"), {1900, 815, 300, 285});
    ebox.set(1, addTextBox({2250, 800, 500, 315}, 1, twoDigits));
    addLabel(QStringLiteral("月"), {2800, 815, 300, 285});
    addLabel(QStringLiteral("～"), {3150, 815, 300, 285});
    ebox.set(2, addTextBox({3500, 800, 500, 315}, 2, twoDigits));
    addLabel(QStringLiteral("月"), {4050, 815, 300, 285});

    const char *captions[] = {"会議", "部会", "専門部会", "委員会"};
    for (int i = 0; i < 4; ++i) {
        const int x = 4500 + (i % 2) * 3550;
        const int y = 400 + (i / 2) * 450;
        addLabel(QString::fromUtf8(captions[i]), {x, y + 15, 950, 285}, cap);
        cbox.set(i, addComboBox({x + 1000, y, 2350, 315}, 3 + i));
    }
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {11800, 600, 1650, 435}, 7));
    List = addGrid({150, 1350, 13305, 6390});
    List->setFixedCols(0);
    message = addLabel(QString(), {300, 8100, 5000, 285});
    Command.set(2, addButton(QStringLiteral("印刷(F2)"), {6200, 8000, 1650, 435}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {8000, 8000, 1650, 435}));
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {11800, 8000, 1650, 435}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }},
        {2, Qt::Key_F2, [this] { PrintReport(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
}

void KaihoList_frm::init()
{
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Kaigi ORDER BY Code"), cbox(0));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Bu ORDER BY Code"), cbox(1));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code"), cbox(2));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Iin ORDER BY Code"), cbox(3));
    setKeyPreview(true);
    ClearScreen();
}

void KaihoList_frm::FillCombo(const QString &sql, QComboBox *box)
{
    FillComboWithBlank(sql, box);
}

void KaihoList_frm::ClearScreen()
{
    ClearForm(*this);
    List->setRows(1);
    SetupGrid();
    shown_.clear();
    period_ = {};
    message->clear();
    SelectAllText(ebox(0));
}

void KaihoList_frm::SetupGrid()
{
    SetGridColumns(*List, kMeetingCols);
    for (int c = held::Kaigi; c < held::Count; ++c)
        List->setColWidth(c, 1);
}

// ---------------------------------------------------------------- keys

bool KaihoList_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int box = ebox.indexOf(field);
    const int combo = cbox.indexOf(field);
    if (key == Qt::Key_Return) {
        if (box == 0) {
            const YearBox y = ReadYearBox(ebox(0)->text());
            if (y.state == YearBox::State::Valid)
                ebox(0)->setText(QString::number(y.year));
        } else if (combo == 3) {
            Command(10)->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (key == Qt::Key_Up) {
        if (box == 0) {
            TruncateToMaxBytes(ebox(0));
            return true;   // nothing before the year box
        }
        if (combo == 0) {
            SelectAllText(ebox(2));
            return true;
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

// ---------------------------------------------------------------- the list

void KaihoList_frm::ShowList()
{
    const YearBox year = ReadYearBox(ebox(0)->text());
    if (year.state == YearBox::State::Empty)
        return;
    const auto first = ReadReportMonth(ebox(1)->text());
    const auto last = ReadReportMonth(ebox(2)->text());
    if (year.state == YearBox::State::Invalid || !first || !last) {
        // Nothing is listed for a period that cannot be read.
        List->setRows(1);
        SetupGrid();
        shown_.clear();
        period_ = {};
        if (year.state == YearBox::State::Invalid)
            throw RefusedInput(YearRefusal(), ebox(0));
        throw RefusedInput(MonthRefusal(), first ? ebox(2) : ebox(1));
    }
    List->setRows(1);
    SetupGrid();
    const MeetingFilter filter{ComboItemData(cbox(0)), ComboItemData(cbox(1)), ComboItemData(cbox(2)),
                               ComboItemData(cbox(3))};
    FillMeetingList(MonthSpanPeriod(year.year, *first, *last), filter);
}

void KaihoList_frm::FillMeetingList(const ReportPeriod &period, const MeetingFilter &filter)
{
    message->setText(QStringLiteral("検索中･････"));
    message->repaint();
    {
        WaitCursor wait;
        shown_ = HeldMeetings(period.from, period.to, filter);
        period_ = period;
        FillGridRows(*List, HeldGridRows(shown_));
    }
    message->setText(QStringLiteral("検索終了･････"));
    message->repaint();
}

// ---------------------------------------------------------------- the printout

void KaihoList_frm::PrintReport()
{
    if (List->rows() <= 1 || shown_.isEmpty())
        return;
    bool ok = false;
    {
        Prt_frm dialog;
        ui::ExecModal(dialog);
        ok = dialog.PrintOK;
    }
    if (!ok || !OpenExcelTemplate(HeldReportName()))
        return;
    const QList<HeldSheet> sheets = HeldSheets(shown_);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        PrintOutHead(int(i) + 1);
        for (const SheetLine &line : sheets[i]) {
            SetCellHAlign(line.cell, 1);
            if (line.large)
                SetCellFontSize(line.cell, QString::number(kHeldLargePoints));
            SetCell(line.cell, line.text);
        }
        OutputExcelReport();
    }
    CloseExcel();
}

void KaihoList_frm::PrintOutHead(int)
{
    SetCell(QStringLiteral("A1"), HeldHeading(period_));
    ClrDetail();
}

void KaihoList_frm::ClrDetail()
{
    SetCell(HeldDetailArea(), QString());
    SetCellFontSize(HeldDetailArea(), QString::number(kHeldDetailPoints));
    SetCellHAlign(HeldDetailArea(), 1);
}

// ---------------------------------------------------------------- window

QList<QWidget *> KaihoList_frm::bottomRow() const
{
    return {Command(0), Command(1), Command(2), message};
}

bool KaihoList_frm::event(QEvent *e)
{
    edges_.recordOnShow(*e, *this, *List, bottomRow());
    return Form::event(e);
}

void KaihoList_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    edges_.apply(*this, *List, bottomRow());
}

void KaihoList_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

} // namespace kr
