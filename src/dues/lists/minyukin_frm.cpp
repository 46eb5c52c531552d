/*
 * Builds the screen that lists one of seven lists for a member, branch and collection period. It
 * shows the chosen list in a grid and lets the rows of the two arrears lists be marked and
 * re-sorted. The marked rows feed the output functions registered with SetMinyukinOutput, the
 * arrears sheet and the export. ShowList checks the conditions, then fills shown_ through a
 * stoppable listing, and showArrears or showOther turn shown_ into grid rows. shown_.marks runs
 * parallel to the grid's data rows. For the dues list it is read back through duesLines, because
 * that grid can hold label lines that stand for no arrears row. The form's margins are recorded on
 * its first show and reapplied on every resize.
 */
#include "minyukin_frm.h"

#include "dues/register/dues_screen_common.h"

#include "dues/lists/queries/arrears_lists.h"
#include "dues/lists/minyukin_letters.h"
#include "dues/payments/member_lookup.h"
#include "dues/payments/money_entry.h"
#include "dues/payments/queries/payments.h"
#include "dues/payments/rules/payment_rules.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/ui/listing_labels.h"
#include "shared/ui/number_box.h"
#include "shared/ui/boundary.h"
#include "shared/ui/file_dialog.h"
#include "shared/ui/wait_cursor.h"
#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/report/address_labels.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_progress.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <map>

namespace kr {

using namespace dues;

namespace {

// Only the cell text of a marked row. The mark itself lives in shown_.marks, which is what the
// outputs read.
const QString kMark = QStringLiteral("○");
// Shared by the period boxes' own refusal and by ShowList's alert, so both refusals read alike.
const QString kBadPeriod = QStringLiteral("徴収期間が正しくありません。");

// Built on first use, so a registration made during any file's static initialization already finds
// the map. runOutput treats a missing entry and an empty function alike.
std::map<MinyukinOutput, MinyukinOutputFn> &outputs()
{
    static std::map<MinyukinOutput, MinyukinOutputFn> fns;
    return fns;
}

// Columns of the lists.
const GridColumn kDuesArrearsCols[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},      {1000, flexAlignLeftCenter, "支部名"},
    {1000, flexAlignLeftCenter, "地区"},       {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "年度"},
    {1000, flexAlignCenterCenter, "月数"},     {1000, flexAlignRightCenter, "未入金額"},
    {1200, flexAlignCenterCenter, "未入開始"}, {1200, flexAlignCenterCenter, "未入終了"},
    {1, flexAlignLeftCenter, "sibu"},
};
// This list has no 年度 column, so 月数 and 未入金額 sit one column further left than in the dues list,
// and sortOfColumn follows that. In both lists the width of 1 keeps the branch code in each row
// while showing almost nothing.
const GridColumn kFederationArrearsCols[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},      {1000, flexAlignLeftCenter, "支部名"},
    {1000, flexAlignLeftCenter, "地区"},       {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "月数"},
    {1000, flexAlignRightCenter, "未入金額"},  {1200, flexAlignCenterCenter, "未入開始"},
    {1200, flexAlignCenterCenter, "未入終了"}, {1, flexAlignLeftCenter, "sibu"},
};
const GridColumn kNyukinCols[] = {
    {1000, flexAlignLeftCenter, "支部名"},   {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "年月"},
    {1000, flexAlignCenterCenter, "日\u3000付"}, {1000, flexAlignRightCenter, "入金額"},
    {1, flexAlignLeftCenter, "Sibu"},
};
const GridColumn kAzukariCols[] = {
    {1000, flexAlignLeftCenter, "支部名"},     {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "日\u3000付"},
    {1000, flexAlignRightCenter, "預り金額"},  {1000, flexAlignCenterCenter, "振替日"},
    {1000, flexAlignCenterCenter, "返金日"},   {1, flexAlignLeftCenter, "Sibu"},
};
const GridColumn kHenkinCols[] = {
    {1000, flexAlignLeftCenter, "支部名"},     {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "入金日"},
    {1000, flexAlignRightCenter, "入金額"},    {1000, flexAlignCenterCenter, "返金日"},
    {1000, flexAlignCenterCenter, "預り日"},   {1000, flexAlignRightCenter, "預り金額"},
    {1000, flexAlignCenterCenter, "返金日"},   {1, flexAlignLeftCenter, "Sibu"},
};
const GridColumn kRenmeiCols[] = {
    {1000, flexAlignLeftCenter, "支部名"},     {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1000, flexAlignCenterCenter, "年月"},
    {1000, flexAlignCenterCenter, "日\u3000付"}, {1000, flexAlignRightCenter, "連盟会費"},
    {1, flexAlignLeftCenter, "Sibu"},
};
const GridColumn kMenjoCols[] = {
    {1000, flexAlignLeftCenter, "支部名"},
    {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"},
    {1, flexAlignLeftCenter, "sibu"},
};

// Replaces the grid's whole column set with the one belonging to the list kind.
void setHeader(FlexGrid &grid, ListKind kind)
{
    switch (kind) {
    case ListKind::Minyu: SetGridColumns(grid, kDuesArrearsCols); break;
    case ListKind::RenmeiMinyu: SetGridColumns(grid, kFederationArrearsCols); break;
    case ListKind::Nyukin: SetGridColumns(grid, kNyukinCols); break;
    case ListKind::Azukari: SetGridColumns(grid, kAzukariCols); break;
    case ListKind::Henkin: SetGridColumns(grid, kHenkinCols); break;
    case ListKind::Renmei: SetGridColumns(grid, kRenmeiCols); break;
    case ListKind::Menjo: SetGridColumns(grid, kMenjoCols); break;
    }
}

// The re-sort key of a clicked column of an arrears list; nothing for other columns.
std::optional<ArrearsOrder> sortOfColumn(ListKind kind, int col)
{
    // Branch name and district both sort by branch. For example, 未入金額 is column 7 in the dues list
    // but column 6 in the federation list.
    const bool dues = kind == ListKind::Minyu;
    if (col == 1 || col == 2)
        return ArrearsOrder::Branch;
    if (col == 3)
        return ArrearsOrder::Member;
    if (col == (dues ? 6 : 5))
        return ArrearsOrder::Months;
    if (col == (dues ? 7 : 6))
        return ArrearsOrder::Amount;
    return std::nullopt;
}

} // namespace

void SetMinyukinOutput(MinyukinOutput which, MinyukinOutputFn fn)
{
    // A later registration for the same output replaces the earlier one.
    outputs()[which] = std::move(fn);
}

Minyukin_frm::Minyukin_frm()
{
    setDesign(QStringLiteral("条件別一覧表"), 12300, 9300);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};
    const BoxOpts yearBox{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter};
    const BoxOpts twoBox{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignCenter};
    // Each unit label sits 15 below its box's top, so it lines up with the text box beside it.
    auto unit = [&](const QString &t, int x, int y, int w = 270) { return addLabel(t, {x, y + 15, w, 285}); };

    Title = addLabel(QStringLiteral("条件別一覧表"), {300, 120, 4000, 450}, {.points = 15.75, .caption = true});

    // Conditions.
    addLabel(QStringLiteral("会員番号"), {300, 705, 1100, 285}, cap);
    // The ebox indexes are fixed, and fieldKeyDown, ShowList and runOutput rely on them. Index 0
    // is the member, 1–4 are the period, 5 is the workbook and 6 the letter number. Indexes 7–9
    // hold the issue date and 10–12 the due date.
    ebox.set(0, addTextBox({1500, 690, 1300, 315}, 0, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({2850, 660, 420, 375}));
    sNamae = addLabel(QString(), {3400, 690, 2800, 315});
    sNamae->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    ui::DeclareLookedUpLabel(sNamae, {ebox(0)});
    addLabel(QStringLiteral("支部"), {6500, 705, 700, 285}, cap);
    cbox.set(0, addComboBox({7250, 690, 2400, 330}, 1));
    // Couples the member box to the branch combo. memberLookup and ShowList both go through it to
    // pick the branch.
    member_ = MemberBranch(ebox(0), cbox(0), false);

    addLabel(QStringLiteral("徴収期間"), {300, 1140, 1100, 285}, cap);
    ebox.set(1, addTextBox({1500, 1125, 720, 315}, 2, yearBox));
    unit(QStringLiteral("年"), 2250, 1125);
    ebox.set(2, addTextBox({2550, 1125, 450, 315}, 3, twoBox));
    unit(QStringLiteral("月\u3000～"), 3030, 1125, 700);
    ebox.set(3, addTextBox({3750, 1125, 720, 315}, 4, yearBox));
    unit(QStringLiteral("年"), 4500, 1125);
    ebox.set(4, addTextBox({4800, 1125, 450, 315}, 5, twoBox));
    unit(QStringLiteral("月\u3000まで"), 5280, 1125, 900);

    // The seven lists, left to right.
    const char *opts[] = {"未入金", "入金", "預り金", "返金", "連盟会費", "連盟未入", "永年免除会員"};
    QRadioButton *o[7];
    int x = 300;
    // Each button starts 60 after the previous one ends, and the last one is wider. The order of
    // opts must match the assignments below.
    for (int i = 0; i < 7; ++i) {
        const int w = i == 6 ? 1700 : 1250;
        o[i] = addOptionButton(QString::fromUtf8(opts[i]), {x, 1560, w, 315});
        x += w + 60;
    }
    OptMinyu = o[0];
    OptNyukin = o[1];
    OptAzukari = o[2];
    OptHenkin = o[3];
    OptRenmei = o[4];
    OptRenmeiMinyu = o[5];
    OptMenjo = o[6];
    // Matches the dues header that ClearScreen puts on the grid.
    OptMinyu->setChecked(true);

    // Dunning workbook and the letters' heading data.
    addLabel(QStringLiteral("未納会費"), {300, 2010, 1100, 285}, cap);
    ebox.set(5, addTextBox({1500, 1995, 3300, 315}, 6, {.maxLength = 30, .ime = Ime::Off}));
    cmdSansyou = addButton(QStringLiteral("参照"), {4850, 1965, 800, 375});
    addLabel(QStringLiteral("×カ発第"), {6000, 2010, 900, 285}, cap);
    // Named in a notice as the letter number it is, not by the prefix printed before it.
    ebox.set(6, addTextBox({6950, 1995, 1300, 315}, 7,
                           {.maxLength = 9, .caption = QStringLiteral("文書番号"), .ime = Ime::Off, .align = Qt::AlignRight,
                            .narrow = true}));
    unit(QStringLiteral("号"), 8280, 1995);

    addLabel(QStringLiteral("発行日"), {300, 2445, 1100, 285}, cap);
    ebox.set(7, addTextBox({1500, 2430, 720, 315}, 8, yearBox));
    unit(QStringLiteral("年"), 2250, 2430);
    ebox.set(8, addTextBox({2550, 2430, 450, 315}, 9, twoBox));
    unit(QStringLiteral("月"), 3030, 2430);
    ebox.set(9, addTextBox({3330, 2430, 450, 315}, 10, twoBox));
    unit(QStringLiteral("日"), 3810, 2430);
    addLabel(QStringLiteral("納入期日"), {4300, 2445, 1000, 285}, cap);
    ebox.set(10, addTextBox({5350, 2430, 720, 315}, 11, yearBox));
    unit(QStringLiteral("年"), 6100, 2430);
    ebox.set(11, addTextBox({6400, 2430, 450, 315}, 12, twoBox));
    unit(QStringLiteral("月"), 6880, 2430);
    ebox.set(12, addTextBox({7180, 2430, 450, 315}, 13, twoBox));
    unit(QStringLiteral("日"), 7660, 2430);
    sWeekDay = addLabel(QString(), {8000, 2430, 700, 315});
    // The 表示 command sits up with the conditions. For that reason resizeEvent leaves index 10
    // where it is.
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {10300, 2340, 1650, 450}));

    List = addGrid({300, 2900, 11650, 4700});
    List->setFixedCols(0);

    message = addLabel(QString(), {300, 7700, 3300, 285});
    lNinsuu = addLabel(QStringLiteral("人数計"), {3700, 7700, 800, 285}, cap);
    sNinsuu = addLabel(QString(), {4500, 7685, 900, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    // Wide enough for any sum the amounts can come to ("-922,337,203,685,477").
    lGokei = addLabel(QStringLiteral("合計金額"), {5700, 7700, 1000, 285}, cap);
    sGokei = addLabel(QString(), {6700, 7685, 2150, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    cmdChk = addButton(QStringLiteral("ﾁｪｯｸ"), {8900, 7640, 900, 375});
    cmdChkDel = addButton(QStringLiteral("ﾁｪｯｸ消"), {9850, 7640, 900, 375});
    cmdDM = addButton(QStringLiteral("ＤＭ"), {10800, 7640, 700, 375});
    dmNo = addTextBox({11530, 7670, 420, 315}, 14, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    DeclareMemberNumberBox(ebox(0), BlankNumber::Nothing);
    // The letter number is printed as typed (narrowed, as every number typed
    // as text), and the workbook's name as typed.
    DeclareNotANumberBox(ebox(6));
    DeclareNotANumberBox(ebox(5));
    // The workbook's file and the letters' number are printed, never stored.
    DeclareStoresNothing(ebox(5));
    DeclareStoresNothing(ebox(6));
    // The collection period's two ends, and the letters' two dates.
    // A period end that is no month (letters in its year) is refused on Enter
    // with the notice 表示 gives it.
    const DateBoxSpec period{.kind = DateKind::Ahead, .caption = QStringLiteral("徴収期間"), .useKeys = {Qt::Key_F10},
                             .noDate = kBadPeriod};
    // Both period ends answer to F10, so a period end that is no date stops 表示 with kBadPeriod.
    DeclareDateBoxes(period, ebox(1), ebox(2));
    DeclareDateBoxes(period, ebox(3), ebox(4));
    // A member or period refused goes back to the one listed.
    listedMember_.declare({ebox(0)});
    listedPeriod_.declare({ebox(1), ebox(2), ebox(3), ebox(4)});
    // Only the letters print the two dates: the envelopes and labels do not.
    const QList<int> letterKeys{Qt::Key_F4, Qt::Key_F5, Qt::Key_F6};
    DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("発行日"), .useKeys = letterKeys,
                      .noDate = QStringLiteral("発行日を正しく入れて下さい。")},
                     ebox(7), ebox(8), ebox(9));
    DeclareDateBoxes({.kind = DateKind::Ahead, .caption = QStringLiteral("納入期日"), .useKeys = letterKeys,
                      .noDate = QStringLiteral("納入期日を正しく入れて下さい。")},
                     ebox(10), ebox(11), ebox(12));
    ui::ShowWeekdayOfDate(sWeekDay, ebox(10), ebox(11), ebox(12));
    // The label position the direct mail starts at; a number out of 1 to 21
    // starts at the first.
    report::DeclareLabelStartBox(dmNo);

    struct Btn {
        int index;
        const char *caption;
    };
    const Btn buttons[] = {{0, "ESC:戻る"},      {1, "画面ｸﾘｱ(F1)"}, {2, "宛名.大(F2)"}, {3, "宛名.小(F3)"},
                           {4, "督促書.(F4)"},   {5, "催告A4(F5)"},  {6, "催告A4(F6)"},  {7, "一覧表(F7)"},
                           {9, "Excel(F9)"}};
    // slot counts only the visible buttons, so the hidden F4 and F5 buttons leave no gap. For
    // example, button 6 lands at slot 4, x = 7100, and button 9 at slot 6, x = 10500.
    int slot = 0;
    for (const Btn &b : buttons) {
        auto *btn = addButton(QString::fromUtf8(b.caption), {300 + 1700 * slot, 8200, 1600, 450});
        Command.set(b.index, btn);
        if (b.index == 4 || b.index == 5)
            btn->hide();   // their keys F4 and F5 still work
        else
            ++slot;
    }

    // Each button and the key its caption names run one command.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { runOutput(MinyukinOutput::LargeEnvelopes); }},
        {3, Qt::Key_F3, [this] { runOutput(MinyukinOutput::SmallEnvelopes); }},
        {4, Qt::Key_F4, [this] { runOutput(MinyukinOutput::ReminderLetters); }},
        {5, Qt::Key_F5, [this] { runOutput(MinyukinOutput::DemandLetters); }},
        {6, Qt::Key_F6, [this] { runOutput(MinyukinOutput::DuesDemandLetters); }},
        {7, Qt::Key_F7, [this] { PrintArrearsSheet(); }},
        {9, Qt::Key_F9, [this] { ExportList(); }},
        {10, Qt::Key_F10, [this] { ShowList(); }},
    });
    F6.onClicked(this, [this](int) { memberSearch(); });
    connectCommand(cmdChk, &QPushButton::clicked, [this] { CheckAll(true); });
    connectCommand(cmdChkDel, &QPushButton::clicked, [this] { CheckAll(false); });
    connectCommand(cmdDM, &QPushButton::clicked, [this] { runOutput(MinyukinOutput::DmLabels); });
    connectCommand(cmdSansyou, &QPushButton::clicked, [this] { OpenDunningFile(); });
    connectCommand(List, &FlexGrid::clicked, [this] {
        // A click outside any cell gives a negative row or column and is ignored.
        if (List->mouseRow() >= 0 && List->mouseCol() >= 0)
            ClickCell(List->mouseRow(), List->mouseCol());
    });

    ui::DeclareListingLabels({{sNinsuu, sGokei, message}, {Qt::Key_F10}, {Command(10)}});
}

void Minyukin_frm::init()
{
    // Set only on the first init, so every later clear still fills the period with the month the
    // screen first opened.
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    setKeyPreview(true);
    FillBranchCombo();
    ClearScreen();
}

void Minyukin_frm::FillBranchCombo()
{
    // The blank entry stands for all branches.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
}

void Minyukin_frm::ClearScreen()
{
    // The selected list option is left as it is, but the grid header goes back to the dues list,
    // and shown_ is emptied so no marks or outputs survive.
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    dmNo->clear();
    cbox(0)->setCurrentIndex(-1);
    member_.forget();
    List->setRows(1);
    setHeader(*List, ListKind::Minyu);
    shown_ = ShownList{};
    listedMember_.forget();
    listedPeriod_.forget();
    ebox(1)->setText(QString::number(openDate_.year()));
    ebox(3)->setText(QString::number(openDate_.year()));
    ebox(2)->setText(QString::number(openDate_.month()));
    ebox(4)->setText(QString::number(openDate_.month()));
    sNamae->clear();
    ui::EmptyListingLabels(this);
    SelectAllText(ebox(0));
}

ListKind Minyukin_frm::selectedKind() const
{
    // When none of the other options is checked, the dues arrears list is the answer.
    if (OptNyukin->isChecked())
        return ListKind::Nyukin;
    if (OptAzukari->isChecked())
        return ListKind::Azukari;
    if (OptHenkin->isChecked())
        return ListKind::Henkin;
    if (OptRenmei->isChecked())
        return ListKind::Renmei;
    if (OptRenmeiMinyu->isChecked())
        return ListKind::RenmeiMinyu;
    if (OptMenjo->isChecked())
        return ListKind::Menjo;
    return ListKind::Minyu;
}

// ---------------------------------------------------------------- keys

bool Minyukin_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Row 0 is the header, so copying happens only when at least one data row exists. The key is
    // consumed either way.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        if (List->rows() > 1) {
            SelectWholeGrid(*List);
            CopyGridSelection(*List);
        }
        return true;
    }
    return Form::keyDown(key, mods);
}

bool Minyukin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Enter in the branch combo moves on to the period's start year.
    if (field == cbox(0) && key == Qt::Key_Return) {
        SelectAllText(ebox(1));
        return true;
    }
    // Enter here tidies the label start but does not return. The box is no ebox, so Form's own
    // Enter handling still runs.
    if (field == dmNo && key == Qt::Key_Return)
        report::TypedLabelStart(dmNo);
    const int i = ebox.indexOf(field);
    if (i < 0)
        return Form::fieldKeyDown(field, key, mods);
    QLineEdit *box = ebox(i);
    // Up moves back only from the date boxes of the letters. From the issue year it reaches the
    // letter number.
    if (key == Qt::Key_Up && i >= 7) {
        SelectAllText(ebox(i - 1));
        return true;
    }
    if (key != Qt::Key_Return)
        return Form::fieldKeyDown(field, key, mods);
    switch (i) {
    case 0:
        memberLookup();
        return true;
    case 1:
    case 3:
    case 7:
    case 10:
        // The four year boxes have their typed year expanded before Form's usual Enter handling
        // moves on.
        box->setText(EnteredYearText(box->text()));
        break;
    case 12:
        // The weekday beside follows the boxes; a day that makes no date stays to be typed again.
        if (!DateOfBoxes(ebox(10)->text(), ebox(11)->text(), ebox(12)->text()))
            SelectAllText(box);
        return true;
    default:
        break;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Minyukin_frm::memberLookup()
{
    // Enter takes the member the lists take (ListedMember): on the roster
    // or off it; what the lists refuse it refuses with their notice. An
    // empty box, or 0, names no member.
    const auto no = ListedMember(db(), ebox(0));
    if (!no)
        throw RefusedInput(NotRegisteredNotice(), ebox(0));
    // His live registration gives the branch; none, or none picked, all branches.
    member_.take(db(), *no);
    showMember(*no);
    // Focus goes to the combo so the branch the lookup picked can still be changed.
    cbox(0)->setFocus(Qt::OtherFocusReason);
}

void Minyukin_frm::showMember(qint32 kaiinNo)
{
    ui::ShowLookedUp(sNamae, GetKaiinName(kaiinNo));
}

void Minyukin_frm::memberSearch()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    // A cancelled search leaves the box untouched. A pick goes through the same lookup as typing,
    // so it can be refused the same way.
    if (!picked)
        return;
    ebox(0)->setText(*picked);
    memberLookup();
}

void Minyukin_frm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- lists

void Minyukin_frm::ShowList()
{
    const ListKind kind = selectedKind();
    // Captured before any refusal. They are given back after the listing completes; a stopped
    // listing leaves both forgotten.
    const QStringList member = listedMember_.held();
    const QStringList period = listedPeriod_.held();
    // The period first: a refused period leaves the list shown as it is,
    // and goes back to the one it lists.
    RefuseDeclaredDate(ebox(1));
    RefuseDeclaredDate(ebox(3));
    const auto start = ReadPeriodEnd(ebox(1)->text(), ebox(2)->text());
    const auto end = ReadPeriodEnd(ebox(3)->text(), ebox(4)->text());
    if (!start || !end) {
        // The part that does not read: the month when its year does.
        QLineEdit *year = start ? ebox(3) : ebox(1);
        QLineEdit *month = start ? ebox(4) : ebox(2);
        AlertBox(kBadPeriod);
        ShowListedValue(year);
        SelectAllText(ReadPeriodEnd(year->text(), QStringLiteral("1")) ? month : year);
        return;
    }
    ListConditions c;
    c.start = *start;
    c.end = *end;
    c.bounds = BoundsFor(kind, c.start, c.end, KaikeiStart, KaikeiEnd);
    // Months that end before they begin would list nothing.
    if (c.bounds.startYm != 0 && c.bounds.endYm != 0 && c.bounds.startYm > c.bounds.endYm)
        throw RefusedInput(ReversedPeriodNotice(QStringLiteral("徴収期間"), true), ebox(1));
    // A member number of 0 stands for no member, as an empty box does; a
    // text that is no member number, or a number no member holds, is
    // refused with the list shown left as it is. A member off the dues
    // roster is listed: the lists show his months and payments.
    // One typed over the member whose branch the combo shows is taken as
    // Enter takes him, under his own registration's branch.
    if (const auto no = member_.listed(db(), [this](qint32 n) { showMember(n); }, true)) {
        c.kaiinNo = *no;
        c.namae = GetKaiinName(*no);
    }
    // A blank combo leaves sibuCode at its default, which lists every branch.
    if (!cbox(0)->currentText().isEmpty()) {
        c.sibuCode = int16_t(ComboItemData(cbox(0)));
        c.sibuName = cbox(0)->currentText();
    }

    WaitCursor busy;
    message->setText(QStringLiteral("検索中･････"));
    message->repaint();
    // The new kind and conditions replace shown_ before anything is listed, so the old list's
    // marks are gone even if this listing stops.
    shown_ = ShownList{};
    shown_.shown = true;
    shown_.kind = kind;
    shown_.conditions = c;
    List->setRows(1);
    listedMember_.forget();
    listedPeriod_.forget();
    setHeader(*List, kind);

    // Every payment of ten years when nothing narrows the list: the
    // listing shows how far it has come and can be stopped.
    const auto emptyTotals = [this] {
        sNinsuu->clear();
        sGokei->clear();
    };
    // RunListing returns false when the listing is stopped. The lambda only fills shown_ and the
    // grid.
    const bool listed = ui::RunListing(db(), windowTitle(), emptyTotals, [&](ui::ListingProgress &listing) {
        if (IsArrearsList(kind)) {
            const ArrearsFilter f{c.kaiinNo, c.sibuCode, c.bounds};
            ArrearsList l = kind == ListKind::Minyu ? ListDuesArrears(db(), f) : ListFederationArrears(db(), f);
            shown_.arrears = std::move(l.rows);
            shown_.memberCount = l.memberCount;
            shown_.total = l.total;
            // An empty arrears list leaves only the header row and no marks, so marking and
            // printing are refused.
            if (!shown_.arrears.empty())
                showArrears(&listing);
            return;
        }
        const ListFilter f{c.kaiinNo, c.sibuCode, c.bounds};
        switch (kind) {
        case ListKind::Nyukin: shown_.other = ListPaymentsByMonth(db(), f); break;
        case ListKind::Azukari: shown_.other = ListDeposits(db(), f); break;
        case ListKind::Henkin: shown_.other = ListRefunds(db(), f); break;
        case ListKind::Renmei: shown_.other = ListFederationPayments(db(), f); break;
        default: shown_.other = ListExemptMembers(db(), f); break;
        }
        shown_.memberCount = shown_.other.memberCount;
        shown_.total = shown_.other.total;
        showOther(listing);
    });
    if (!listed) {
        // Nothing of it is shown, and nothing is there to mark or print.
        shown_ = ShownList{};
        shown_.stopped = true;
        List->setRows(1);
        sNinsuu->clear();
        sGokei->clear();
        message->setText(ui::ListingStoppedText());
        return;
    }
    listedMember_.keep(member);
    listedPeriod_.keep(period);
    endSearch();
    // For a non-empty arrears list, this message replaces the one endSearch just set.
    if (IsArrearsList(kind) && !shown_.arrears.empty())
        message->setText(QStringLiteral("ソート終了"));
}

void Minyukin_frm::endSearch()
{
    dues::ShowTotals(sNinsuu, sGokei, shown_.memberCount, shown_.total);
    message->setText(QStringLiteral("検索終了･････"));
}

// listing is null when ClickCell re-sorts, and then no progress is shown.
void Minyukin_frm::showArrears(ui::ListingProgress *listing)
{
    List->setRows(1);
    setHeader(*List, shown_.kind);
    QList<QStringList> texts;
    const auto &rows = shown_.arrears;
    const auto making = [&](size_t i, size_t n) {
        if (listing)
            listing->making(qint64(i), qint64(n));
    };
    if (shown_.kind == ListKind::Minyu) {
        // DuesGridLines can add label lines (rowIndex below 0). These carry a label in column 2
        // and a month count in column 6, and stand for no arrears row.
        shown_.duesLines = DuesGridLines(rows);
        texts.reserve(qsizetype(shown_.duesLines.size()));
        for (const DuesGridLine &l : shown_.duesLines) {
            making(size_t(texts.size()), shown_.duesLines.size());
            if (l.rowIndex < 0) {
                QStringList t(11);
                t[2] = l.label;
                t[6] = FormatYen(int64_t(l.months));
                texts << t;
                continue;
            }
            const ArrearsRow &r = rows[size_t(l.rowIndex)];
            texts << QStringList{QString(), r.sibuName, r.siKuGun, QString::number(r.kaiinNo), r.namae,
                                 QString::number(r.nendo), QString::number(r.tukiSuu), FormatYen(r.gaku, HalfYen::ToEven),
                                 DuesMonthText(r.firstYm), DuesMonthText(r.lastYm), QString::number(r.sibuCode)};
        }
    } else {
        // Each grid line of the federation list is one arrears row, so markedArrearsRows indexes
        // arrears directly once duesLines is empty.
        shown_.duesLines.clear();
        texts.reserve(qsizetype(rows.size()));
        for (const ArrearsRow &r : rows) {
            making(size_t(texts.size()), rows.size());
            texts << QStringList{QString(), r.sibuName, r.siKuGun, QString::number(r.kaiinNo), r.namae,
                                 QString::number(r.tukiSuu), FormatYen(r.gaku, HalfYen::ToEven), FederationMonthText(r.firstYm),
                                 FederationMonthText(r.lastYm), QString::number(r.sibuCode)};
        }
    }
    FillGridRows(*List, texts, listing ? listing->filling() : Progress());
    // One mark per grid data line, label lines included, all off. Mark i belongs to grid row i +
    // 1, and every re-sort clears the marks again.
    shown_.marks.assign(size_t(texts.size()), false);
}

// These lists get no marks, so shown_.marks stays empty from ShowList's reset, and CheckAll and
// ClickCell refuse them.
void Minyukin_frm::showOther(ui::ListingProgress &listing)
{
    QList<QStringList> texts;
    const auto &rows = shown_.other.rows;
    texts.reserve(qsizetype(rows.size()));
    for (const ListRow &r : rows) {
        listing.making(texts.size(), qint64(rows.size()));
        const QString no = QString::number(r.kaiinNo), sibu = QString::number(r.sibuCode);
        switch (shown_.kind) {
        case ListKind::Nyukin:
            texts << QStringList{r.sibuName,
                                 no,
                                 r.namae,
                                 QStringLiteral("%1/%2").arg(r.month / 100).arg(r.month % 100, 2, 10, QLatin1Char('0')),
                                 r.date,
                                 FormatYen(r.amount, HalfYen::ToEven),
                                 sibu};
            break;
        case ListKind::Azukari:
            texts << QStringList{r.sibuName, no, r.namae, r.date, PlainYen(r.amount), r.transferDate, r.refundDate, sibu};
            break;
        case ListKind::Henkin:
            texts << QStringList{r.sibuName,    no,          r.namae,
                                 r.date,        PlainYen(r.amount), r.refundDate,
                                 r.depositDate, PlainYen(r.depositAmount), r.depositRefundDate,
                                 sibu};
            break;
        case ListKind::Renmei:
            texts << QStringList{r.sibuName, no, r.namae, QString::number(r.month), r.date, PlainYen(r.amount), sibu};
            break;
        default:
            texts << QStringList{r.sibuName, no, r.namae, sibu};
            break;
        }
    }
    FillGridRows(*List, texts, listing.filling());
}

// ---------------------------------------------------------------- marks and re-sorts

void Minyukin_frm::setMark(int row, bool on)
{
    // row is a grid row, and row 0 is the header, so the caller must keep row between 1 and
    // marks.size().
    shown_.marks[size_t(row - 1)] = on;
    List->setTextMatrix(row, 0, on ? kMark : QString());
}

void Minyukin_frm::CheckAll(bool on)
{
    const QString action = on ? QStringLiteral("ﾁｪｯｸ") : QStringLiteral("ﾁｪｯｸ消");
    // The notice says whether the listing was stopped or simply found nothing.
    if (!shown_.shown || List->rows() <= 1) {
        AlertBox(ui::NoRowsNotice(action, shown_.stopped));
        return;
    }
    // Only the rows of the arrears lists are marked (for the letters and the sheet).
    if (!IsArrearsList(shown_.kind) || shown_.marks.empty()) {
        AlertBox(QStringLiteral("この一覧には印を付けられません。"));
        return;
    }
    // The dues list's label lines are marked too, but markedArrearsRows skips them.
    for (int r = 1; r <= int(shown_.marks.size()); ++r)
        setMark(r, on);
}

void Minyukin_frm::ClickCell(int row, int col)
{
    if (!shown_.shown || !IsArrearsList(shown_.kind) || shown_.marks.empty())
        return;
    // Column 0 toggles the mark of any data row.
    if (col == 0 && row >= 1 && row <= int(shown_.marks.size())) {
        setMark(row, !shown_.marks[size_t(row - 1)]);
        return;
    }
    // Clicks in other columns re-sort only on row 0 or row 1.
    if (row > 1)
        return;
    const auto order = sortOfColumn(shown_.kind, col);
    if (!order)
        return;
    WaitCursor busy;
    message->setText(QStringLiteral("ソート中・・・・"));
    shown_.order = *order;
    // The rows are reordered and the grid is rebuilt, so every mark is cleared.
    SortArrears(shown_.arrears, *order);
    showArrears();
    message->setText(QStringLiteral("ソート終了"));
}

std::vector<ArrearsRow> Minyukin_frm::markedArrearsRows() const
{
    std::vector<ArrearsRow> out;
    if (!IsArrearsList(shown_.kind))
        return out;
    // For the dues list, marked label lines have rowIndex below 0 and add nothing.
    for (size_t i = 0; i < shown_.marks.size(); ++i) {
        if (!shown_.marks[i])
            continue;
        if (shown_.kind == ListKind::Minyu) {
            const int idx = shown_.duesLines[i].rowIndex;
            if (idx >= 0)
                out.push_back(shown_.arrears[size_t(idx)]);
        } else {
            out.push_back(shown_.arrears[i]);
        }
    }
    return out;
}

// ---------------------------------------------------------------- outputs

void Minyukin_frm::ExportList()
{
    // The check reads the grid rows, so a stopped listing, which empties the grid, is refused here
    // too.
    if (List->rows() <= 1) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("Excel保存"), shown_.stopped));
        return;
    }
    ExportGridToExcel(QStringLiteral("条件別一覧表"), QStringLiteral("条件 : "), ConditionLine(shown_.conditions), *List);
}

void Minyukin_frm::runOutput(MinyukinOutput which)
{
    const auto it = outputs().find(which);
    // An output never registered, or registered empty, only gets a notice.
    if (it == outputs().end() || !it->second) {
        AlertBox(QStringLiteral("この出力は準備中です。"));
        return;
    }
    // The letters carry their dates: one the office cannot mean goes on no
    // letter. Envelopes and labels print neither and are not held up by them.
    if (which == MinyukinOutput::ReminderLetters || which == MinyukinOutput::DemandLetters
        || which == MinyukinOutput::DuesDemandLetters) {
        // These are checked before the output function receives the form.
        RefuseDeclaredDate(ebox(7));
        RefuseDeclaredDate(ebox(10));
    }
    it->second(*this);
}

void Minyukin_frm::PrintArrearsSheet()
{
    // The refusals come in order: no rows, wrong list, nothing marked. All of them come before a
    // printer is asked for.
    if (List->rows() <= 1) {
        AlertBox(ui::NoRowsNotice(QStringLiteral("印刷"), shown_.stopped));
        return;
    }
    // Only the arrears lists have a sheet: said before a printer is asked for.
    if (!IsArrearsList(shown_.kind)) {
        AlertBox(WrongListNotice());
        return;
    }
    // No row marked: said before a printer is asked for.
    const bool federation = shown_.kind == ListKind::RenmeiMinyu;
    // Pages are built from the marked rows only. When no row is marked, no page comes back.
    const std::vector<SheetPage> pages = ArrearsSheetPages(markedArrearsRows(), federation);
    if (pages.empty()) {
        AlertBox(report::kNothingToPrint);
        return;
    }
    if (!AskPrinter())
        return;
    const QString period = SheetPeriodText(shown_.conditions.bounds);
    const QString first = QString::number(kSheetFirstRow), last = QString::number(kSheetLastRow);
    // The lambda's result is the number of pages written, one report output per page.
    RunReport(federation ? QStringLiteral("連盟会費滞納一覧") : QStringLiteral("会費滞納一覧"), [&] {
        for (const SheetPage &p : pages) {
            SetCell(QStringLiteral("H1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(p.number));
            SetCell(QStringLiteral("A5"), period);
            SetCell(QStringLiteral("B6"), p.sibuName);
            // Every page starts clean: texts and the line borders an earlier page set.
            SetCell(QStringLiteral("A%1:H%2").arg(first, last), QString());
            SetCellBorders(QStringLiteral("A%1:H%2").arg(first, last), QStringLiteral("-4142"));
            for (const SheetLine &l : p.lines) {
                const QString r = QString::number(l.sheetRow);
                // Each listed line gets a bottom border across A to H, while its text fills A to
                // E.
                SetCellBottomBorder(QStringLiteral("A%1:H%1").arg(r), QStringLiteral("1"));
                SetCell(QStringLiteral("A") + r, l.a);
                SetCell(QStringLiteral("B") + r, l.b);
                SetCell(QStringLiteral("C") + r, l.c);
                SetCell(QStringLiteral("D") + r, l.d);
                SetCell(QStringLiteral("E") + r, l.e);
            }
            OutputExcelReport();
        }
        return int(pages.size());
    });
}

void Minyukin_frm::OpenDunningFile()
{
    // The dialog may change the current directory, so it is put back afterwards. The dialog opens
    // in the Excel folder under it.
    const QString kept = QDir::currentPath();
    ui::FileDialog dialog(this, QStringLiteral("ファイルを開く"), QDir(kept).filePath(QStringLiteral("Excel")),
                          QStringLiteral("督促ファイル (*.xlsx *.xls);;すべてのファイル (*)"));
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    ui::ExecModal(dialog);
    QDir::setCurrent(kept);
    // A cancelled dialog clears the workbook box.
    if (dialog.result() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        ebox(5)->clear();
        return;
    }
    const QString path = dialog.selectedFiles().first();
    // The chosen path is kept in the box even when the document cannot be opened.
    ebox(5)->setText(path);
    if (!ui::OpenDocument(path))
        AlertBox(QStringLiteral("このファイルは開けません。"));
}

// ---------------------------------------------------------------- layout

bool Minyukin_frm::event(QEvent *e)
{
    // This runs only once, on the first activation or show that has a real width. It records the
    // grid's margins, the bottom buttons' and message's distances from the bottom, and each
    // bottom-row widget's offset from the message.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !layoutRecorded_ && width() > 0) {
        layoutRecorded_ = true;
        gridWidthDiff_ = width() - List->width();
        gridHeightDiff_ = height() - List->height();
        buttonDistance_ = height() - Command(0)->y();
        messageDistance_ = height() - message->y();
        // Lifted only after the distances are recorded, so the form can grow beyond its design
        // size.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // The totals row keeps its places relative to the status text.
        for (QWidget *w : std::initializer_list<QWidget *>{message, lNinsuu, lGokei, sNinsuu, sGokei, cmdChk,
                                                            cmdChkDel, cmdDM, dmNo})
            bottomRow_.push_back({w, w->y() - message->y()});
    }
    return Form::event(e);
}

void Minyukin_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    // Nothing moves before the layout is recorded, because the distances are not known yet.
    if (!layoutRecorded_)
        return;
    // The grid keeps its recorded margins and never shrinks below 1.
    List->resize(std::max(1, width() - gridWidthDiff_), std::max(1, height() - gridHeightDiff_));
    for (int i : Command.indexes())
        if (i != 10)
            Command(i)->move(Command(i)->x(), height() - buttonDistance_);
    const int top = height() - messageDistance_;
    for (const auto &[w, dy] : bottomRow_)
        w->move(w->x(), top + dy);
}

} // namespace kr
