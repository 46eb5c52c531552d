/*
 * Shows member counts per branch or district in the left grid and, for a chosen count row, the
 * members behind it in the right grid, and prints either. F10 fills counts_ through DispCount; a
 * click on a count row, or F9 narrowed by the typed address, fills roster_ and records the row's
 * name and whether it is the total, which PrintMeibo later puts in the heading. Clearing the
 * screen or recounting empties both grids and that record, so a roster never outlives the counts
 * it came from. Grid and button positions follow the window through layoutGrids, which measures
 * once and rescales afterwards.
 */
#include "sibubetu_frm.h"

#include "members/output/branch_reports.h"
#include "shared/ui/wait_cursor.h"
#include "shared/db/database.h"
#include "shared/report/prt_frm.h"
#include "shared/ui/dialogs.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/twips.h"
#include "shared/ui/typing_limit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

namespace kr {

using namespace output;

namespace {

// Alignment codes of the grid: 1 left, 7 right (vertically centred).
constexpr GridColumn kCountColumns[] = {{1200, 1, "支部"}, {1200, 7, "人数"}};
// Columns 支部, sibu and kana are 1 twip wide and so hidden; kana at index 9 is what a click on the
// name column sorts by.
constexpr GridColumn kRosterColumns[] = {
    {1, 0, "支　部"},    {1200, 1, "管理番号"}, {1000, 7, "会員番号"}, {2000, 1, "名　　前"}, {1000, 1, "個人･法人"},
    {4000, 1, "事務所住所"}, {1500, 1, "Tel"}, {1500, 1, "Fax"}, {1, 0, "sibu"}, {1, 0, "kana"},
};

constexpr int kWidth = 15000, kHeight = 9900;
constexpr int kListLeft = 300, kListWidth = 3000, kGap = 150, kGridTop = 1500, kGridHeight = 7100;
// The bottom buttons sit 200 twips below the grids: 1500 + 7100 + 200 = 8800.
constexpr int kBottom = kGridTop + kGridHeight + 200;

} // namespace

Sibubetu_frm::Sibubetu_frm()
{
    setDesign(QStringLiteral("支部別一覧表"), kWidth, kHeight);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};

    Title = addLabel(QStringLiteral("支部別会員一覧表"), {5500, 90, 4000, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("支部"), {300, 675, 600, 285}, cap);
    cbox.set(0, addComboBox({950, 660, 2400, 315}, 0));
    addLabel(QStringLiteral("地区"), {3600, 675, 600, 285}, cap);
    cbox.set(1, addComboBox({4250, 660, 2400, 315}, 1));
    addLabel(QStringLiteral("検索住所"), {6900, 675, 1000, 285}, cap);
    ebox.set(0, addTextBox({7950, 660, 3000, 315}, 2, {.maxLength = 64}));
    DeclareStoresNothing(ebox(0));   // what the list is drawn by
    Command.set(9, addButton(QStringLiteral("絞込み(F9)"), {11100, 630, 1500, 375}));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {12900, 630, 1700, 375}));

    addLabel(QStringLiteral("人数"), {kListLeft, kGridTop - 330, 1000, 285});
    addLabel(QStringLiteral("名簿"), {kListLeft + kListWidth + kGap, kGridTop - 330, 1000, 285});
    sNinsuu = addLabel(QString(), {12900, kGridTop - 360, 1200, 300}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    sNinsuu->setAutoFillBackground(true);
    {
        QPalette p = sNinsuu->palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        sNinsuu->setPalette(p);
    }
    addLabel(QStringLiteral("人"), {14150, kGridTop - 330, 300, 285});

    List = addGrid({kListLeft, kGridTop, kListWidth, kGridHeight});
    List->setFixedCols(0);
    // The roster grid starts 150 twips right of the count grid and ends 300 from the right edge:
    // 15000 - 300 - 3000 - 150 - 300 = 11250 wide.
    ListMeibo = addGrid({kListLeft + kListWidth + kGap, kGridTop, kWidth - kListLeft - kListWidth - kGap - 300, kGridHeight});
    ListMeibo->setFixedCols(0);

    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "人数(F2)", "名簿(F3)"};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + i * 1500, kBottom, 1400, 420}));
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {6500, kBottom + 60, 5000, 300});

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClrScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintCount(); }},
        {3, Qt::Key_F3, [this] { PrintMeibo(); }},
        {9, Qt::Key_F9, [this] { FilterMeibo(); }},
        {10, Qt::Key_F10, [this] { DispCount(); }},
    });
    ui::DeclareListingLabels({{sNinsuu}, {Qt::Key_F10}, {Command(10)}});
    connectCommand(List, &FlexGrid::clicked, [this] { listClicked(); });
    connectCommand(ListMeibo, &FlexGrid::clicked, [this] { meiboClicked(); });
}

void Sibubetu_frm::init()
{
    // Cleared so that layoutGrids takes its measures again after this opening.
    measured_ = false;
    setKeyPreview(true);
    // A blank branch choice makes DispCount count all branches.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    OpenDate = QDate::currentDate();
    ClrScreen();
}

void Sibubetu_frm::SetListHead() { SetGridColumns(*List, kCountColumns); }
void Sibubetu_frm::SetMeiboHead() { SetGridColumns(*ListMeibo, kRosterColumns); }

void Sibubetu_frm::ClrScreen()
{
    ClearForm(*this);
    showCounts({});
    showRoster({});
    ShownRowText.clear();
    shownTotal_ = false;
    cbox(0)->setFocus();
}

void Sibubetu_frm::showCounts(const QList<CountRow> &rows)
{
    // Kept before drawing because currentCountRow maps grid rows back to these entries; setRows(1)
    // leaves only the heading row for the new fill.
    counts_ = rows;
    QList<QStringList> texts;
    for (const CountRow &r : rows)
        texts.append({r.name, CountText(r.count)});
    List->setRedraw(false);
    List->setRows(1);
    SetListHead();
    FillGridRows(*List, texts);
    List->setRedraw(true);
}

void Sibubetu_frm::showRoster(const QList<QStringList> &rows)
{
    // Sorting and printing read roster_, so it is set together with the grid it mirrors.
    roster_ = rows;
    ListMeibo->setRedraw(false);
    ListMeibo->setRows(1);
    SetMeiboHead();
    FillGridRows(*ListMeibo, rows);
    ListMeibo->setRedraw(true);
    // No member: the count goes too, so it never stands beside an empty list.
    sNinsuu->setText(CountText(rows.size()));
}

void Sibubetu_frm::fillDistricts()
{
    QStringList names;
    // District names of the chosen branch, found by its item data; GROUP BY gives each name once.
    Statement st(*Db, QStringLiteral("SELECT KuSiGun FROM Chiku WHERE SibuCode = ? GROUP BY SibuCode, KuSiGun"),
                 {Value::lng(ComboItemData(cbox(0)))});
    while (st.next())
        names.append(NullToStr(st.value(0)));
    FillNamesWithBlank(cbox(1), names);
}

void Sibubetu_frm::DispCount()
{
    // Both grids and the shown-row record are emptied first, so a refused or empty count leaves
    // nothing stale.
    showCounts({});
    showRoster({});
    ShownRowText.clear();
    shownTotal_ = false;
    const QString branch = cbox(0)->currentText();
    const QString district = cbox(1)->currentText();
    // A district without a branch counts nothing: the grids stay empty and no notice is shown.
    if (branch.isEmpty() && !district.isEmpty())
        return;
    WaitCursor wait;
    // Which count is made depends on which combos hold text: none, the branch only, or both.
    if (branch.isEmpty())
        showCounts(CountAllBranches(*Db));
    else if (district.isEmpty())
        showCounts(CountOneBranch(*Db, ComboItemData(cbox(0)), branch));
    else
        showCounts(CountDistrict(*Db, ComboItemData(cbox(0)), district));
}

const CountRow *Sibubetu_frm::currentCountRow() const
{
    // Grid row r shows counts_[r - 1], row 0 being the heading; e.g. row 3 gives counts_[2]. Only
    // the heading left, or a row outside counts_, gives null.
    const int r = List->row();
    if (List->rows() <= 1 || r < 1 || r > counts_.size())
        return nullptr;
    return &counts_[r - 1];
}

void Sibubetu_frm::listClicked()
{
    const CountRow *row = currentCountRow();
    if (!row)
        return;
    // Recorded for the heading that PrintMeibo passes to PrintBranchRoster.
    ShownRowText = row->name;
    shownTotal_ = row->kind == CountKind::Total;
    WaitCursor wait;
    showRoster(RosterOf(*Db, *row, counts_));
}

void Sibubetu_frm::FilterMeibo()
{
    const QString address = TrimBlanks(ebox(0)->text());
    // Nothing counted, or no row of the counts chosen: nothing to narrow.
    const CountRow *row = currentCountRow();
    if (!row) {
        AlertBox(counts_.isEmpty() ? QStringLiteral("人数が表示されていないため、絞り込めません。表示(F10)で人数を表示して下さい。")
                                   : QStringLiteral("絞り込む支部か地区の行を選んで下さい。"));
        return;
    }
    // The total row narrows nothing: the roster on screen stays with its label.
    if (row->kind == CountKind::Total) {
        AlertBox(QStringLiteral("合計の行は絞り込めません。支部か地区の行を選んで下さい。"));
        return;
    }
    ShownRowText = row->name;
    shownTotal_ = false;
    WaitCursor wait;
    showRoster(RosterOf(*Db, *row, counts_, address));
}

void Sibubetu_frm::meiboClicked()
{
    if (roster_.isEmpty())
        return;
    // Only three roster columns sort: the name by its hidden kana (index 9), the member number by
    // numeric value, the office address by text; other clicks do nothing.
    const int clicked = ListMeibo->col();
    int key = -1;
    bool numeric = false;
    switch (clicked) {
    case 3: key = 9; break;
    case 2: key = 2; numeric = true; break;
    case 5: key = 5; break;
    default: return;
    }
    // stable_sort keeps rows with equal keys in their previous order, so an earlier sort stays as
    // the second order. Each row must hold a field at index key.
    std::stable_sort(roster_.begin(), roster_.end(), [&](const QStringList &a, const QStringList &b) {
        if (numeric)
            return ValDigits(a[key]) < ValDigits(b[key]);
        return a[key] < b[key];
    });
    // showRoster gets a copy rather than a reference to the roster_ it reassigns.
    const QList<QStringList> sorted = roster_;
    showRoster(sorted);
    // The current column moves to the sort key, which for the name column is the hidden kana
    // column.
    ListMeibo->setCol(key);
}

void Sibubetu_frm::PrintCount()
{
    // Nothing counted is said before a printer is asked for.
    if (counts_.isEmpty()) {
        AlertBox(NothingToPrintNotice());
        return;
    }
    if (!AskPrinter())
        return;
    QList<QStringList> rows;
    for (const CountRow &r : counts_)
        rows.append({r.name, CountText(r.count)});
    WaitCursor wait;
    PrintBranchCounts(rows, OpenDate);
}

void Sibubetu_frm::PrintMeibo()
{
    // No member listed is said before a printer is asked for.
    if (roster_.isEmpty()) {
        AlertBox(NothingToPrintNotice());
        return;
    }
    if (!AskPrinter())
        return;
    RosterHeading h;
    h.openDate = OpenDate;
    // Branch and district come from the combos as they stand at printing; the row text and total
    // flag come from the last click or narrowing.
    h.branch = cbox(0)->currentText();
    h.district = cbox(1)->currentText();
    h.rowText = ShownRowText;
    h.total = shownTotal_;
    WaitCursor wait;
    PrintBranchRoster(roster_, h);
}

bool Sibubetu_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P copies the whole roster grid and is consumed, so the base form never sees it.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*ListMeibo);
        CopyGridSelection(*ListMeibo);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool Sibubetu_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Enter and the arrows do not move between fields here.
    if (key == Qt::Key_Return || key == Qt::Key_Up || key == Qt::Key_Down)
        return false;
    return Form::fieldKeyDown(field, key, mods);
}

void Sibubetu_frm::fieldGotFocus(QWidget *field)
{
    // The district list is refilled on each entry, so it follows the branch chosen at that moment.
    if (field == cbox(1))
        fillDistricts();
    Form::fieldGotFocus(field);
}

void Sibubetu_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    layoutGrids();
}

void Sibubetu_frm::layoutGrids()
{
    // The grids take the window's growth and the buttons stay on the bottom
    // edge, by the measures taken once the window had its scaled size.
    if (!isScaled() || !List || !ListMeibo)
        return;
    const double formW = width() * double(kTwipsPerPixel), formH = height() * double(kTwipsPerPixel);
    const Control *list = control(List), *meibo = control(ListMeibo), *button = control(Command(0));
    if (!list || !meibo || !button || formW <= 0)
        return;
    // The first call after scaling only records ratios and margins: e.g. a list 3000 twips wide in
    // a 15000-twip window keeps ratio 0.2.
    if (!measured_) {
        measured_ = true;
        listRatio_ = list->width / formW;
        meiboRatio_ = meibo->width / formW;
        gridMargin_ = formH - list->height;
        bottomMargin_ = formH - button->top;
        gap_ = meibo->left - (list->left + list->width);
        return;
    }
    // Later calls apply them: in an 18000-twip window that list is 3600 wide, the roster starts
    // gap_ right of it, and both grids keep the same distance to the bottom edge.
    const double listW = listRatio_ * formW;
    setTwips(List, list->left, list->top, listW, formH - gridMargin_);
    setTwips(ListMeibo, list->left + listW + gap_, meibo->top, meiboRatio_ * formW, formH - gridMargin_);
    // Buttons keep their left and size and move to the same distance from the bottom; the message
    // sits 60 twips times ScaleFactor below their top.
    const double top = formH - bottomMargin_;
    for (int i = 0; i < 4; ++i)
        if (const Control *c = control(Command(i)))
            setTwips(Command(i), c->left, top, c->width, c->height);
    if (const Control *c = control(message))
        setTwips(message, c->left, top + 60 * ScaleFactor(), c->width, c->height);
}

} // namespace kr
