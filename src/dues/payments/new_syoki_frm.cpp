#include "new_syoki_frm.h"

#include "shared/db/shown_rows.h"

#include "money_entry.h"

#include "dues/register/dues_screen_common.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_progress.h"
#include "shared/ui/progress_window.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace kr {

using namespace dues;

namespace {

constexpr int kFirstMonthCol = 5, kLastMonthCol = 16;

const GridColumn kYearColumns[] = {
    {600, flexAlignLeftCenter, "現支部"},    {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {600, flexAlignLeftCenter, "年度"},
    {600, flexAlignLeftCenter, "入金支部"},  {600, flexAlignRightCenter, "４月"},
    {600, flexAlignRightCenter, "５月"},     {600, flexAlignRightCenter, "６月"},
    {600, flexAlignRightCenter, "７月"},     {600, flexAlignRightCenter, "８月"},
    {600, flexAlignRightCenter, "９月"},     {600, flexAlignRightCenter, "１０月"},
    {600, flexAlignRightCenter, "１１月"},   {600, flexAlignRightCenter, "１２月"},
    {600, flexAlignRightCenter, "１月"},     {600, flexAlignRightCenter, "２月"},
    {600, flexAlignRightCenter, "３月"},     {1100, flexAlignRightCenter, "入会日"},
    {1100, flexAlignRightCenter, "退会日"},
};

const QString kLegend = QStringLiteral("-1=未納 0=対象外 1=入金");
const QString kBadYears = QStringLiteral("年度は西暦4桁で、始めの年度を終わりの年度以前に入れて下さい。");

} // namespace

NewSyoki_frm::NewSyoki_frm()
{
    setDesign(QStringLiteral("初期データ"), 12990, 10770);
    setReturnsToMenu(true);
    const QString gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const LabelOpts cap{.font = gothic, .points = 9, .caption = true};
    const BoxOpts year{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight, .font = gothic, .points = 11.25};

    Title = addLabel(QStringLiteral("年度データ"), {300, 150, 12390, 450},
                     {.font = gothic, .points = 15.75, .align = Qt::AlignCenter, .caption = true});
    addLabel(QStringLiteral("年度"), {300, 795, 900, 285}, cap);
    ebox.set(0, addTextBox({1300, 750, 800, 360}, 0, year));
    addLabel(QStringLiteral("～"), {2160, 795, 300, 285});
    ebox.set(1, addTextBox({2460, 750, 800, 360}, 1, year));
    addLabel(QStringLiteral("年"), {3300, 795, 300, 285});
    addLabel(QStringLiteral("支部"), {300, 1245, 900, 285}, cap);
    cbox.set(0, addComboBox({1300, 1200, 2700, 360}, 2, {.font = gothic, .points = 11.25}));
    addLabel(QStringLiteral("会員番号"), {300, 1695, 900, 285}, cap);
    ebox.set(2, addTextBox({1300, 1650, 1400, 360}, 3,
                           {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight, .font = gothic, .points = 11.25}));
    F6.set(0, addLookupButton({2760, 1635, 420, 390}));
    DeclareMemberNumberBox(ebox(2), BlankNumber::Nothing);
    sNamae = addLabel(QString(), {3300, 1680, 4500, 315}, {.font = gothic, .points = 11.25});
    ui::DeclareLookedUpLabel(sNamae, {ebox(2)});
    // Years or a member refused go back to the ones listed.
    listedYears_.declare({ebox(0), ebox(1)});
    listedMember_.declare({ebox(2)});

    Kaihi = addOptionButton(QStringLiteral("会費"), {300, 2130, 1000, 315});
    Renmei = addOptionButton(QStringLiteral("連盟会費"), {1400, 2130, 1400, 315});
    minyukin = addCheckBox(QStringLiteral("未入金"), {3000, 2130, 1100, 315});
    nyukin = addCheckBox(QStringLiteral("入金済"), {4200, 2130, 1200, 315});
    addLabel(QStringLiteral("←\u3000(\u3000\u3000実行ボタンを押すとき\u3000\u3000)"), {5500, 2145, 4500, 285});
    cmdDisp = addButton(QStringLiteral("表示"), {11400, 2070, 1290, 420});

    List = addGrid({300, 2640, 12390, 7000}, -1, {.font = gothic, .points = 9});
    List->setFixedCols(3);
    tBox = AddCellBox(*this, {.ime = Ime::Off, .align = Qt::AlignRight, .font = gothic, .points = 11});
    // Left and Up walk the months and rows; Left never moves the caret.
    cells_ = CellEditor(List, tBox,
                        {.steps = monthCellSteps(), .leftStaysInBox = true, .upGoesToRowAbove = true});
    // A row's codes are written when the row is left, however, as Enter
    // in its last month writes them.
    DeclareRowStore(List, {.changed = [this](int row) {
                               return row >= 1 && size_t(row) <= shown_.size() && gridCells(row) != shown_[size_t(row - 1)];
                           },
                           .store = [this](int row) { storeYearDataRow(row); }});
    message = addLabel(QString(), {300, 9870, 7000, 285}, cap);
    cmdExcel = addButton(QStringLiteral("Excel"), {9900, 9780, 1300, 450});
    Command = addButton(QStringLiteral("実行"), {11390, 9780, 1300, 450});
    // 表示 lists the rows anew, 実行 makes them anew.
    DeclareRowsRelistedBy(List, {cmdDisp, Command});
    // 実行 makes the rows of every year from the first box to the second;
    // an emptied box is no range for Enter as for 表示 and 実行.
    for (int i : {0, 1})
        DeclareYearBox(ebox(i), QStringLiteral("年度"), [](NumberFault) { return kBadYears; }, BlankNumber::Refused, 0,
                       MakesRows{.button = Command});

    Kaihi->setChecked(true);
    minyukin->setChecked(true);

    // The status line tells the last 表示 or 実行; one refused leaves it as it
    // was. The legend of the codes listed stands while 実行 asks its question.
    ui::DeclareListingLabels({{message}, {}, {cmdDisp, Command}, {kLegend}});
    connectCommand(cmdDisp, &QPushButton::clicked, [this] { Display(); });
    connectCommand(Command, &QPushButton::clicked, [this] { CreateYearData(); });
    connectCommand(cmdExcel, &QPushButton::clicked, [this] { ExportToExcel(); });
    bindOneOfTwo(minyukin, nyukin);
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
    bindKey(Qt::Key_Escape, [this] { close(); });
    // F6 searches from the first year box; the member box shows the name and moves on.
    setEntryCycle(DuesEntryCycle({
        .steps = QList<EntryStep>{YearEntryStep(ebox(0)), YearEntryStep(ebox(1))} + MemberEntrySteps({.member = ebox(2)}),
        .searchBox = ebox(0),
        .searchButton = F6(0),
        .search = MemberSearch(QStringLiteral("Kaiin")),
        .lookUp = [this] {
            showMemberName();
            return true;
        },
        .cells = &cells_,
    }));
}

void NewSyoki_frm::init()
{
    setKeyPreview(true);
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    cbox(0)->insertItem(0, QString(), 0);
    cbox(0)->setCurrentIndex(0);
    ClearYearDataScreen();
    showNothingListed();
}

void NewSyoki_frm::showNothingListed()
{
    tBox->hide();
    List->setRows(1);
    listedYears_.forget();
    listedMember_.forget();
    WriteGridHeader();
    shown_.clear();
}

void NewSyoki_frm::ClearYearDataScreen()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    tBox->clear();
    cbox(0)->setCurrentIndex(-1);
    ebox(1)->setText(QString::number(KaikeiYear));
    SelectAllText(ebox(0));
}

void NewSyoki_frm::WriteGridHeader()
{
    SetGridColumns(*List, kYearColumns);
}

bool NewSyoki_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

void NewSyoki_frm::showMemberName()
{
    const auto no = ReadMemberNumberBox(ebox(2));
    ui::ShowLookedUp(sNamae, no ? GetKaiinName(*no) : QStringLiteral(" "));
}

QList<CellStep> NewSyoki_frm::monthCellSteps()
{
    const auto save = [this] {
        storeYearDataRow(List->row());
        return true;
    };
    QList<CellStep> steps;
    for (int col = kFirstMonthCol; col <= kLastMonthCol; ++col) {
        // Every month cell reads a code as the calendar windows read it.
        CellStep s{.col = col, .leftCol = col > kFirstMonthCol ? col - 1 : -1,
                   .written = MonthCodeText,
                   .number = MonthCodeCell(QString::fromUtf8(kYearColumns[col].heading))};
        // The federation rows are saved from April on, the association rows at March.
        if (col == kLastMonthCol || (col == kFirstMonthCol && shownCalendar_ == Calendar::Federation)) {
            s.nextRowCol = kFirstMonthCol;
            s.commit = save;
        } else {
            s.enterCol = col + 1;
        }
        steps << s;
    }
    return steps;
}

void NewSyoki_frm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

bool NewSyoki_frm::event(QEvent *e)
{
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !layoutRecorded_ && width() > 0) {
        layoutRecorded_ = true;
        gridWidthDiff_ = width() - List->width();
        gridHeightDiff_ = height() - List->height();
        buttonDistance_ = height() - Command->y();
        messageDistance_ = height() - message->y();
        setMinimumSize(size());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return Form::event(e);
}

void NewSyoki_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    if (!layoutRecorded_)
        return;
    List->resize(std::max(1, width() - gridWidthDiff_), std::max(1, height() - gridHeightDiff_));
    cmdExcel->move(cmdExcel->x(), height() - buttonDistance_);
    Command->move(Command->x(), height() - buttonDistance_);
    message->move(message->x(), height() - messageDistance_);
}

YearDataSelection NewSyoki_frm::readSelection()
{
    YearDataSelection sel;
    const auto years = ReadYearRange(NarrowNumberText(ebox(0)->text()), NarrowNumberText(ebox(1)->text()));
    if (!years)
        throw RefusedInput(kBadYears, ebox(0));
    // 表示 lists only the years 実行 makes rows of: a year listed beside
    // them would be refused by 実行 alone.
    RefuseYearsForRows(db(), years->first, years->last, ebox(0), ebox(1));
    sel.years = *years;
    if (const auto n = ReadMemberNumberBox(ebox(2)))
        sel.kaiinNo = *n;
    sel.sibuCode = int16_t(ComboItemData(cbox(0)));
    sel.calendar = Renmei->isChecked() ? Calendar::Federation : Calendar::Association;
    return sel;
}

void NewSyoki_frm::Display()
{
    const QStringList years = listedYears_.held();
    const QStringList member = listedMember_.held();
    const YearDataSelection sel = readSelection();
    showNothingListed();
    // Every calendar row of every year when nothing narrows the list: the
    // listing shows how far it has come and can be stopped.
    std::vector<MonthCells> shown;
    // The status of the last listing (stopped, or the legend of its codes) goes with it.
    if (!ui::RunListing(db(), windowTitle(), [this] { message->clear(); }, [&](ui::ListingProgress &listing) {
            const auto rows = ListYearData(db(), sel);
            QList<QStringList> texts;
            texts.reserve(qsizetype(rows.size()));
            shown.reserve(rows.size());
            for (const auto &r : rows) {
                listing.making(texts.size(), qint64(rows.size()));
                QStringList t{QString::number(r.currentSibu), QString::number(r.kaiinNo), r.namae,
                              QString::number(r.nendo), QString::number(r.sibuCode)};
                for (int16_t c : r.cells)
                    t << QString::number(c);
                t << r.nyukaiBi << r.taikaiBi;
                texts << t;
                shown.push_back(r.cells);
            }
            FillGridRows(*List, texts, listing.filling());
        })) {
        listingStopped_ = true;
        message->setText(ui::ListingStoppedText());
        return;
    }
    listingStopped_ = false;
    listedYears_.keep(years);
    listedMember_.keep(member);
    shown_ = std::move(shown);
    shownCalendar_ = sel.calendar;
    cells_.setSteps(monthCellSteps());
    message->setText(kLegend);
}

MonthCells NewSyoki_frm::gridCells(int row) const
{
    MonthCells cells{};
    for (int i = 0; i < kCellCount; ++i)
        cells[size_t(i)] = int16_t(ValDigits(List->textMatrix(row, kFirstMonthCol + i)));
    return cells;
}

bool NewSyoki_frm::SaveYearDataRow(int row)
{
    return ui::Guarded([&] { storeYearDataRow(row); });
}

void NewSyoki_frm::storeYearDataRow(int row)
{
    if (row < 1 || size_t(row) > shown_.size())
        return;
    // Refused, the office stays on the row with its codes.
    QWidget *field = tBox->isVisible() ? static_cast<QWidget *>(tBox) : static_cast<QWidget *>(List);
    const int32_t kaiinNo = int32_t(ValDigits(List->textMatrix(row, 1)));
    const int nendo = int(ValDigits(List->textMatrix(row, 3)));
    const int16_t sibu = int16_t(ValDigits(List->textMatrix(row, 4)));
    const MonthCells cells = gridCells(row);
    // Month by month: a month changed here is written while it still holds
    // what was shown; another month changed elsewhere keeps that change.
    MonthsWrite written;
    SaveOrRefuse([&] {
        WriteRowRefusingLocks(Title->text(), row, field, [&] {
            written = WriteChangedMonths(db(), shownCalendar_, kaiinNo, nendo, sibu, shown_[size_t(row - 1)], cells);
        });
    }, field);
    switch (written.outcome) {
    case MonthsWrite::Outcome::Gone:
        RefuseRowChangedElsewhere(*List, Title->text(), row, true, field);
    case MonthsWrite::Outcome::ChangedElsewhere:
        RefuseRowChangedElsewhere(*List, Title->text(), row, false, field);
    case MonthsWrite::Outcome::HoldsPayment:
    case MonthsWrite::Outcome::PaidElsewhere:
    case MonthsWrite::Outcome::OwesNothing:
        // Nothing of the row stored; its codes stay typed for the office to mend.
        throw RefusedInput(MonthsWriteRefusal(written, nendo), field);
    case MonthsWrite::Outcome::Written:
    case MonthsWrite::Outcome::Unchanged:
        break;
    }
    // What is stored now, a month another workstation set meanwhile with it.
    shown_[size_t(row - 1)] = written.stored;
    for (int i = 0; i < kCellCount; ++i)
        List->setTextMatrix(row, kFirstMonthCol + i, QString::number(written.stored[size_t(i)]));
}

void NewSyoki_frm::ClickCell(int row, int col)
{
    if (List->rows() <= 1 || row < 1 || row >= List->rows())
        return;
    List->setRow(row);
    List->setCol(col);
    cells_.open();
}

void NewSyoki_frm::ExportToExcel()
{
    if (List->rows() <= 1) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("Excel保存"), listingStopped_));
        return;
    }
    QString cond = QStringLiteral(" ") + ebox(0)->text() + QStringLiteral(" ～ ") + ebox(1)->text();
    if (!cbox(0)->currentText().isEmpty())
        cond += QStringLiteral(" ") + cbox(0)->currentText() + QStringLiteral("   ");
    if (!ebox(2)->text().isEmpty())
        cond += QStringLiteral(" ") + ebox(2)->text() + sNamae->text();
    ExportGridToExcel(QStringLiteral("年間データ"), QStringLiteral("条件 : "), cond, *List);
}

void NewSyoki_frm::CreateYearData()
{
    const YearDataSelection sel = readSelection();
    const int16_t mark = nyukin->isChecked() ? kPaid : kDue;
    const ExistingYearRows existing = CountExistingYearRows(db(), sel);
    bool reset = false;
    if (existing.rows > 0) {
        // It opens on the answer that resets nothing; 中止 and the close box
        // leave everything, the grid shown included, as it was.
        const auto answer = ChooseBox(
            QStringLiteral("既存の%1件（入金済%2か月）を作り直しますか。").arg(existing.rows).arg(existing.paidMonths),
            {QStringLiteral("はい：作り直し、ない分も作成"), QStringLiteral("いいえ：ない分だけ作成"), QStringLiteral("中止")},
            1);
        if (!answer || *answer == 2)
            return;   // nothing made: the rows listed stay, and their legend with them
        reset = *answer == 0;
    }
    showNothingListed();
    YearDataResult res;
    int total = 0;
    bool saved = false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Stopping is offered until the last member: the rows are written in
        // one transaction, and a stop rolls it back.
        ui::ProgressWindow window(QStringLiteral("年間データ作成"), ui::ProgressWindow::Cancel::Yes);
        window.setUnit(QStringLiteral("件"));
        window.step(QStringLiteral("年間データを作成しています･････"));
        const auto progress = [&](int i, int n) {
            total = n;
            message->setText(QStringLiteral("%1/%2処理中･････").arg(i).arg(n));
            message->repaint();
            if (!window.report(i, n))
                throw WorkCancelled();
        };
        StatementTicks ticks(db(), [&window] { window.keepAlive(); });
        saved = SaveWithNotice([&] { res = dues::CreateYearData(db(), sel, mark, reset, progress); });
    } catch (const WorkCancelled &) {
        QGuiApplication::restoreOverrideCursor();
        message->setText(QStringLiteral("中止しました。年間データは作成していません。"));
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    if (!saved) {
        message->setText(QStringLiteral("作成できませんでした。"));
        return;
    }
    if (res.registrations == 0) {
        message->setText(sel.calendar == Calendar::Association ? QStringLiteral("会員がいません。")
                                                               : QStringLiteral("連盟会員がいません。"));
        return;
    }
    message->setText(QStringLiteral("%1/%1処理終了･････ 作成 %2件 再作成 %3件").arg(total).arg(res.created).arg(res.reset));
}

} // namespace kr
