/*
 * Lists members or assistants by search conditions in a grid and prints or exports the rows marked
 * in its first column. The constructor lays out the controls and binds the keys and buttons, and
 * init fills the code lists. DispJoken reads the boxes through searchInput and checks them with
 * BuildSelection. It then selects into the work table on Db and shows the rows under a Layout; the
 * officer and committee lists take the place of the search while ticked. The outputs read the grid
 * through rows(), and SearchStopped makes them refuse an empty grid left by a stopped search.
 */
#include "kaiinjoken_frm.h"

#include "members/output/member_exports.h"
#include "members/output/queries/member_search.h"
#include "members/output/queries/member_workbook.h"
#include "shared/ui/boundary.h"
#include "shared/ui/number_box.h"
#include "shared/ui/wait_cursor.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/listing_progress.h"
#include "shared/ui/twips.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kr {

using namespace output;

// The F8 and Excel保存 handlers call these only when they are set and show a notice when they are
// empty, so either can be replaced or cleared for the whole class.
std::function<void(KaiinJoken_frm &)> KaiinJoken_frm::CsvOut = output::MemberCsvOut;
std::function<void(KaiinJoken_frm &)> KaiinJoken_frm::ExcelOut = output::MemberExcelOut;

namespace {

// Condition rows start at kTop and lie kStep apart, e.g. row(3) is 660 + 3 × 405 = 1875; kH is the
// height of each box and list.
constexpr int kTop = 660, kStep = 405, kH = 315;

} // namespace

KaiinJoken_frm::KaiinJoken_frm()
{
    setDesign(QStringLiteral("条件別一覧表"), 15000, 9900);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};

    // Which of these is checked decides whether the search shows the member layout or the
    // assistant layout, and what the card outputs accept.
    Kaiin = addOptionButton(QStringLiteral("会員"), {300, 150, 900, 315});
    Hojo = addOptionButton(QStringLiteral("補助者"), {1250, 150, 1100, 315});
    chkUra = addCheckBox(QStringLiteral("裏面も同時印刷"), {2450, 150, 1900, 315});
    Title = addLabel(QStringLiteral("会員条件別一覧表"), {5600, 90, 4000, 450}, {.points = 14, .caption = true});

    auto row = [](int i) { return kTop + kStep * i; };
    const char *left[] = {"支部", "地区", "性別", "年齢", "年数"};
    for (int i = 0; i < 5; ++i)
        addLabel(QString::fromUtf8(left[i]), {300, row(i) + 15, 850, 285}, cap);
    // The code reads the lists by these indices: 0 branch, 1 district, 2 sex, 3 officer post, 4
    // committee.
    cbox.set(0, addComboBox({1200, row(0), 2100, kH}, 0));
    cbox.set(1, addComboBox({1200, row(1), 2100, kH}, 1));
    cbox.set(2, addComboBox({1200, row(2), 900, kH}, 2));
    addLabel(QStringLiteral("役員"), {3500, row(0) + 15, 1050, 285}, cap);
    addLabel(QStringLiteral("専門部会"), {3500, row(1) + 15, 1050, 285}, cap);
    cbox.set(3, addComboBox({4600, row(0), 2400, kH}, 3));
    cbox.set(4, addComboBox({4600, row(1), 2400, kH}, 4));

    addLabel(QStringLiteral("入会年月日"), {3500, row(2) + 15, 1050, 285}, cap);
    // Boxes 2 to 4 are the entry date's year, month and day, read as text by searchInput and
    // PrintList.
    ebox.set(2, addTextBox({4600, row(2), 600, kH}, 7, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignHCenter}));
    addLabel(QStringLiteral("年"), {5220, row(2) + 15, 250, 285});
    ebox.set(3, addTextBox({5480, row(2), 400, kH}, 8, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignHCenter}));
    addLabel(QStringLiteral("月"), {5900, row(2) + 15, 250, 285});
    ebox.set(4, addTextBox({6160, row(2), 400, kH}, 9, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignHCenter}));
    addLabel(QStringLiteral("日"), {6580, row(2) + 15, 250, 285});

    // Age and years, each with its base date.
    for (int line = 0; line < 2; ++line) {
        const int y = row(3 + line), first = line == 0 ? 5 : 9;
        ebox.set(first, addTextBox({1200, y, 500, kH}, 10 + 4 * line, {.maxLength = 3, .ime = Ime::Off, .align = Qt::AlignRight}));
        addLabel(line == 0 ? QStringLiteral("才") : QStringLiteral("年"), {1720, y + 15, 250, 285});
        ebox.set(first + 1, addTextBox({2100, y, 600, kH}, 11 + 4 * line, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignHCenter}));
        addLabel(QStringLiteral("年"), {2720, y + 15, 250, 285});
        ebox.set(first + 2, addTextBox({2980, y, 400, kH}, 12 + 4 * line, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignHCenter}));
        addLabel(QStringLiteral("月"), {3400, y + 15, 250, 285});
        ebox.set(first + 3, addTextBox({3660, y, 400, kH}, 13 + 4 * line, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignHCenter}));
        addLabel(line == 0 ? QStringLiteral("日現在") : QStringLiteral("日(基準年月日)"), {4080, y + 15, line == 0 ? 700 : 1600, 285});
    }
    Label9 = addLabel(QStringLiteral("古稀(70歳)　喜寿(77歳) 米寿(88歳)　表彰の対象者とは別です。"),
                      {4800, row(3) + 15, 4850, 285}, {.points = 8});

    // Member numbers: the range and eight single numbers, each with its look-up.
    addLabel(QStringLiteral("会員番号"), {9700, row(0) + 15, 1000, 285}, cap);
    ebox.set(0, addTextBox({10750, row(0), 1000, kH}, 5, {.maxLength = 8, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("～"), {12100, row(0) + 15, 250, 285});
    ebox.set(1, addTextBox({12400, row(0), 1000, kH}, 6, {.maxLength = 8, .ime = Ime::Off, .align = Qt::AlignRight}));
    auto lookupButton = [&](int k, int x, int y) { F6.set(k, addButton(QStringLiteral("…"), {x, y, 300, kH})); };
    lookupButton(0, 11770, row(0));
    lookupButton(1, 13420, row(0));
    // Rows 1 to 4 hold single numbers 13, 15, 17, 19 on the left and 14, 16, 18, 20 on the right.
    // Their look-up buttons 2, 3, 4, 8 and 5, 6, 7, 9 match lookup's boxOf table; e.g. button 8
    // fills box 19.
    const int leftBoxes[] = {13, 15, 17, 19}, rightBoxes[] = {14, 16, 18, 20};
    const int leftButtons[] = {2, 3, 4, 8}, rightButtons[] = {5, 6, 7, 9};
    for (int i = 0; i < 4; ++i) {
        const int y = row(1 + i);
        ebox.set(leftBoxes[i], addTextBox({10750, y, 1000, kH}, 18 + i, {.maxLength = 8, .ime = Ime::Off, .align = Qt::AlignRight}));
        ebox.set(rightBoxes[i], addTextBox({12400, y, 1000, kH}, 22 + i, {.maxLength = 8, .ime = Ime::Off, .align = Qt::AlignRight}));
        lookupButton(leftButtons[i], 11770, y);
        lookupButton(rightButtons[i], 13420, y);
    }

    // The conditions that are numbers; an empty box sets none.
    for (int i : {0, 1, 13, 14, 15, 16, 17, 18, 19, 20})
        DeclareNumberBox(ebox(i), NumberBoxSpec{.caption = QStringLiteral("会員番号"),
                                                .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                                .blank = BlankNumber::Nothing,
                                                .notice = MemberNumberFaultNotice,
                                                .useKey = Qt::Key_F10});
    // Age and years take whole numbers from 0 to 999, and a blank box gives no condition.
    DeclareNumberBox(ebox(5), NumberBoxSpec{.caption = QStringLiteral("年齢"),
                                            .rule = NumberRule{NumberShape::Whole, 0, 999},
                                            .blank = BlankNumber::Nothing,
                                            .useKey = Qt::Key_F10});
    DeclareNumberBox(ebox(9), NumberBoxSpec{.caption = QStringLiteral("年数"),
                                            .rule = NumberRule{NumberShape::Whole, 0, 999},
                                            .blank = BlankNumber::Nothing,
                                            .useKey = Qt::Key_F10});
    // A condition refused goes back to the one listed.
    const QList<QList<int>> conditions{{0}, {1}, {13}, {14}, {15}, {16}, {17}, {18}, {19}, {20}, {5}, {9},
                                       {2, 3, 4}, {6, 7, 8}, {10, 11, 12}};
    // Entry i of listedConditions_ watches the boxes of conditions[i]. DispJoken takes their held
    // values before a search and keeps them only after a completed listing.
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        QList<QLineEdit *> boxes;
        for (int b : conditions[i])
            boxes << ebox(b);
        listedConditions_[size_t(i)].declare(boxes);
    }

    // The line above the grid.
    const int bar = row(5) + 60;
    // Buttons 0 to 8 form the bottom bar, and 9 to 12 sit above the grid; bindCommands refers to
    // all of them by these indices.
    Command.set(9, addButton(QStringLiteral("ﾁｪｯｸ消"), {300, bar, 1000, 360}));
    Command.set(11, addButton(QStringLiteral("全ﾁｪｯｸ"), {1350, bar, 1000, 360}));
    chkYakuin = addCheckBox(QStringLiteral("役員"), {2550, bar + 30, 850, 300});
    chkBukai = addCheckBox(QStringLiteral("専門部会"), {3450, bar + 30, 1250, 300});
    chkKana = addCheckBox(QStringLiteral("ﾌﾘｶﾞﾅで並べ替え"), {4750, bar + 30, 2000, 300});
    // Run once here so that the date boxes start out checked by F10, since neither list box is
    // ticked yet. The toggles below run it again.
    declareSelectionDates();
    // The officer and committee lists read none of the conditions: while
    // one of them is ticked, F10 refuses none of the condition dates.
    for (QCheckBox *list : {chkYakuin, chkBukai})
        connect(list, &QCheckBox::toggled, this, [this] { declareSelectionDates(); });
    Command.set(12, addButton(QStringLiteral("Excel保存"), {6900, bar, 1300, 360}));
    addLabel(QStringLiteral("該当"), {8700, bar + 45, 500, 285});
    sNinsuu = addLabel(QString(), {9200, bar + 45, 900, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    addLabel(QStringLiteral("人"), {10150, bar + 45, 300, 285});
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {13000, bar, 1700, 360}));

    // There are no fixed columns, so column 0, where gridClicked toggles the mark, takes clicks
    // like any other cell.
    List = addGrid({300, bar + 450, 14400, 5500});
    List->setFixedCols(0);

    // bar is row(5) + 60 = 2745, so the bottom bar starts at 2745 + 450 + 5500 + 120 = 8815.
    const int bottom = bar + 450 + 5500 + 120;
    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "宛名大(F2)", "宛名小(F3)", "会員証表(F4)",
                              "補助者証(F5)", "補助者裏(F6)", "一覧表(F7)", "csv保存(F8)"};
    // The buttons are 1280 apart, so button 8 starts at 300 + 8 × 1280 = 10540.
    for (int i = 0; i < 9; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + i * 1280, bottom, 1230, 420}));
    ChkKenNo = addCheckBox(QStringLiteral("県名なし"), {11950, bottom + 60, 1300, 300});
    chkKenYes = addCheckBox(QStringLiteral("県名有り"), {13300, bottom + 60, 1300, 300});
    cmdDM = addButton(QStringLiteral("ＤＭ"), {300, bottom + 510, 800, 360});
    dmNo = addTextBox({1150, bottom + 525, 450, kH}, 26, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignHCenter});
    // PrintDM and Enter in this box both read the starting label position through TypedLabelStart.
    report::DeclareLabelStartBox(dmNo);
    addLabel(QStringLiteral("番目のラベルから"), {1650, bottom + 540, 1500, 285});
    AllAdd = addCheckBox(QStringLiteral("住所一括"), {3300, bottom + 540, 1300, 300});

    // The single numbers and the label position are reached by the mouse only.
    for (int i = 13; i <= 20; ++i)
        setTabStop(ebox(i), false);
    setTabStop(dmNo, false);

    // A cleared screen starts on the member layout, and the cards print without the prefecture
    // name; the outputs read only ChkKenNo.
    Kaiin->setChecked(true);
    ChkKenNo->setChecked(true);

    // F1 also puts the cursor back on the first condition, and F5 prints the
    // assistant cards of persons and of corporations where the button prints
    // those of persons only.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, 0, [this] { ClrScreen(); }, Typing::Discarded},
        {-1, Qt::Key_F1, [this] {
            ClrScreen();
            cbox(0)->setFocus();
        }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintEnvelopeL(); }},
        {3, Qt::Key_F3, [this] { PrintEnvelopeS(); }},
        {4, Qt::Key_F4, [this] { PrintKaiinCard(); }},
        {5, 0, [this] { PrintKojinHojoCard(); }},
        {-1, Qt::Key_F5, [this] { PrintHojoCards(); }},
        {6, Qt::Key_F6, [this] { PrintHojoCardBack(); }},
        {7, Qt::Key_F7, [this] { PrintList(); }},
        {8, Qt::Key_F8, [this] {
            // The function object may have been emptied, so calling it unchecked would throw
            // std::bad_function_call.
            if (CsvOut)
                CsvOut(*this);
            else
                AlertBox(QStringLiteral("CSV保存は、まだ使えません。"));
        }},
        {9, 0, [this] { ClearMarks(); }},
        {10, Qt::Key_F10, [this] { DispJoken(); }},
        {11, 0, [this] { MarkAll(); }},
        {12, 0, [this] {
            if (ExcelOut)
                ExcelOut(*this);
            else
                AlertBox(QStringLiteral("Excel保存は、まだ使えません。"));
        }},
    });
    ui::DeclareListingLabels({{sNinsuu}, {Qt::Key_F10}, {Command(10)}});
    // The index of the clicked look-up button goes to lookup, which maps it to its box.
    F6.onClicked(this, [this](int k) { lookup(k); });
    connectCommand(cmdDM, &QPushButton::clicked, [this] { PrintDM(); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
    bindOneOfTwo(ChkKenNo, chkKenYes);
}

void KaiinJoken_frm::declareSelectionDates()
{
    // The entry date, and the base dates of the age and of the years: Enter
    // refuses what is no date with the listing's notice. A base date is read
    // only with its age or years, so the listing keeps its own order there.
    struct SelectionDate {
        int first;
        const char *caption;
        const QString &noDate;
        bool readWithItsNumber;
    };
    const SelectionDate selectionDates[] = {{2, "入会年月日", kBadAdmissionDate, false},
                                            {6, "年齢の基準日", kBadAgeDate, true},
                                            {10, "年数の基準年月日", kBadYearsDate, true}};
    // The search runs only when neither list is ticked, so only then do the dates need to be
    // refused on F10.
    const bool searched = !chkYakuin->isChecked() && !chkBukai->isChecked();
    for (const SelectionDate &s : selectionDates)
        DeclareDateBoxes({.kind = DateKind::Happening, .caption = QString::fromUtf8(s.caption),
                          .useKeys = searched ? QList<int>{Qt::Key_F10} : QList<int>{},
                          .noDate = s.noDate, .noDateLeftToSave = s.readWithItsNumber},
                         ebox(s.first), ebox(s.first + 1), ebox(s.first + 2));
}

// The blank first entry stands for no condition; searchInput turns it into sexItem 0.
void KaiinJoken_frm::SetSex(QComboBox *cb)
{
    ComboClear(cb);
    cb->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    cb->setCurrentIndex(0);
    NumberComboItems(cb);
}

// OpenDate is set once, when the form opens, and becomes the date on the printed list. ClrScreen
// runs after the lists are filled so that it can reset them and fill in the base dates.
void KaiinJoken_frm::init()
{
    setKeyPreview(true);
    // A code table without rows leaves its list empty, without the blank entry.
    const auto fill = [](const QString &sql, QComboBox *cb) { FillComboWithBlank(sql, cb); };
    fill(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    fill(QStringLiteral("SELECT Code, Namae FROM Yakuin ORDER BY Code"), cbox(3));
    fill(QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code"), cbox(4));
    SetSex(cbox(2));
    OpenDate = QDate::currentDate();
    ClrScreen();
}

void KaiinJoken_frm::ClrScreen()
{
    ClearForm(*this);
    const QDate today = QDate::currentDate();
    // Both base dates are set to today without padding; month 3, for instance, shows as "3".
    for (int first : {6, 10}) {
        ebox(first)->setText(QString::number(today.year()));
        ebox(first + 1)->setText(QString::number(today.month()));
        ebox(first + 2)->setText(QString::number(today.day()));
    }
    chkYakuin->setChecked(false);
    chkBukai->setChecked(false);
    chkKana->setChecked(false);
    // This leaves only the heading row, and with it no marks.
    List->setRows(1);
    for (ListedBoxes &listed : listedConditions_)
        listed.forget();
    setLayout(Layout::Member);
    sNinsuu->clear();
    cbox(0)->setFocus();
}

// The grid takes its column count, headings, widths and alignment from LayoutColumns, and layout_
// records which layout rows() must read by.
void KaiinJoken_frm::setLayout(Layout layout)
{
    layout_ = layout;
    const auto cols = LayoutColumns(layout);
    List->setCols(int(cols.size()));
    for (int c = 0; c < int(cols.size()); ++c) {
        List->setTextMatrix(0, c, QString::fromUtf8(cols[c].name));
        // Hidden columns stay one twip whatever the screen scale.
        if (cols[c].width <= 1) {
            List->setColWidth(c, 1);
        } else {
            List->setColWidth(c, ScaledTwips(cols[c].width));
            List->setColAlignment(c, cols[c].align);
        }
    }
}

// Redraw stays off while the grid is refilled. The listed conditions are forgotten because the
// rows they described are gone, and DispJoken keeps them again after a completed search.
void KaiinJoken_frm::showRows(Layout layout, const QList<QStringList> &rows, ui::ListingProgress *listing)
{
    List->setRedraw(false);
    List->setRows(1);
    for (ListedBoxes &listed : listedConditions_)
        listed.forget();
    setLayout(layout);
    // A null listing fills without reporting progress.
    FillGridRows(*List, rows, listing ? listing->filling() : Progress());
    List->setRedraw(true);
    sNinsuu->setText(FormatYen(rows.size()));   // "##,##0": "0" for none
}

// The outputs read the grid as it is shown, marks included, under the layout it was filled with.
LayoutRows KaiinJoken_frm::rows() const { return LayoutRows(*List, layout_); }

namespace {
// A number condition as the search reads it: nothing, or the number typed
// (refused, naming its box, when the text is none).
QString conditionNumber(QLineEdit *box)
{
    const std::optional<int64_t> n = ReadNumberBox(box);
    return n ? QString::number(*n) : QString();
}
} // namespace

// The district is passed as the name shown, since fillDistricts fills names, not codes. The
// branch, post and committee codes are read even when their lists are blank, and the matching
// Given flag tells whether they count.
SearchInput KaiinJoken_frm::searchInput() const
{
    SearchInput in;
    auto chosen = [](QComboBox *cb) { return !cb->currentText().isEmpty(); };
    in.branchGiven = chosen(cbox(0));
    in.branch = ComboItemData(cbox(0));
    in.district = cbox(1)->currentText();
    in.sexItem = chosen(cbox(2)) ? ComboItemData(cbox(2)) : 0;
    in.postGiven = chosen(cbox(3));
    in.post = ComboItemData(cbox(3));
    in.committeeGiven = chosen(cbox(4));
    in.committee = ComboItemData(cbox(4));
    in.numberFrom = conditionNumber(ebox(0));
    in.numberTo = conditionNumber(ebox(1));
    // Always eight entries in box order 13 to 20, with an empty string for each blank box.
    for (int i = 13; i <= 20; ++i)
        in.singleNumbers.append(conditionNumber(ebox(i)));
    in.admYear = ebox(2)->text();
    in.admMonth = ebox(3)->text();
    in.admDay = ebox(4)->text();
    in.age = conditionNumber(ebox(5));
    in.ageYear = ebox(6)->text();
    in.ageMonth = ebox(7)->text();
    in.ageDay = ebox(8)->text();
    in.years = conditionNumber(ebox(9));
    in.yearsYear = ebox(10)->text();
    in.yearsMonth = ebox(11)->text();
    in.yearsDay = ebox(12)->text();
    in.byKana = chkKana->isChecked();
    return in;
}

void KaiinJoken_frm::DispJoken()
{
    // The officer list wins when both boxes are ticked, and neither list reads the conditions.
    if (chkYakuin->isChecked()) {
        DispYakuinList();
        return;
    }
    if (chkBukai->isChecked()) {
        DispBukaiList();
        return;
    }
    // The held values are taken before anything can be refused or the grid replaced. A refused or
    // failed search thus leaves them as they were, and a completed one gets them back after
    // showRows has forgotten them.
    std::array<QStringList, std::tuple_size_v<decltype(listedConditions_)>> held;
    for (size_t i = 0; i < held.size(); ++i)
        held[i] = listedConditions_[i].held();
    const SearchInput in = searchInput();
    const SelectionResult r = BuildSelection(in, QDate::currentDate());
    if (!r.selection) {
        // The previous result stays on the screen, and so do the conditions
        // it was listed by.
        QLineEdit *date = r.refusal == kBadAgeDate ? ebox(6) : r.refusal == kBadYearsDate ? ebox(10) : ebox(2);
        throw RefusedInput(r.refusal, date);
    }
    WaitCursor wait;
    // Stopped or failed midway (a lock given up), the search leaves nobody
    // selected and nothing shown: the work table would otherwise hold a part
    // of it, which the workbook would export under the earlier list.
    auto forget = [&](std::optional<QList<int32_t>> searched) {
        ClearSelection(*Db);
        SearchedMembers = searched;
        SearchStopped = searched.has_value();
        showRows(Kaiin->isChecked() ? Layout::Member : Layout::Assistant, {});
        sNinsuu->clear();
    };
    bool listed = false;
    // A search that has begun clears the stopped flag left by an earlier one.
    SearchStopped = false;
    try {
        // Every member when no condition narrows the search: it shows how far
        // it has come and can be stopped.
        listed = ui::RunListing(*Db, windowTitle(), [this] { sNinsuu->clear(); }, [&](ui::ListingProgress &listing) {
            SelectMembers(*Db, in, *r.selection);
            // The selected numbers are taken before the rows are shown, so they describe the work
            // table whichever layout is used.
            SearchedMembers = SelectedMemberNumbers(*Db);
            if (Kaiin->isChecked())
                showRows(Layout::Member, MemberRows(*Db, in), &listing);
            else
                showRows(Layout::Assistant, AssistantRows(*Db, in), &listing);
        });
    } catch (...) {
        // The workbook asks for a search, as before any.
        forget(std::nullopt);
        // The exception goes on to the caller once the screen and selection are emptied.
        throw;
    }
    // RunListing returned false, so the search was stopped; the empty list marks it for
    // refusedAfterStoppedSearch.
    if (!listed) {
        forget(QList<int32_t>());
        AlertBox(ui::ListingStoppedText());
        return;
    }
    for (size_t i = 0; i < held.size(); ++i)
        listedConditions_[i].keep(held[i]);
}

// SearchedMembers is left as the last search set it. Only the grid and the stopped flag change.
void KaiinJoken_frm::DispYakuinList()
{
    // The outputs follow the list shown now, no longer the stopped search.
    SearchStopped = false;
    sNinsuu->clear();
    WaitCursor wait;
    showRows(Layout::Officer, OfficerRows(*Db));
}

void KaiinJoken_frm::DispBukaiList()
{
    SearchStopped = false;
    sNinsuu->clear();
    WaitCursor wait;
    showRows(Layout::Committee, CommitteeRows(*Db));
}

void KaiinJoken_frm::ClearMarks()
{
    // Row 0 is the heading, so marks start at row 1.
    for (int r = 1; r < List->rows(); ++r)
        List->setTextMatrix(r, 0, QString());
}

void KaiinJoken_frm::MarkAll()
{
    for (int r = 1; r < List->rows(); ++r)
        List->setTextMatrix(r, 0, kMark);
}

void KaiinJoken_frm::gridClicked()
{
    // An empty grid, clicks outside column 0, and clicks on the heading do nothing.
    if (List->rows() <= 1 || List->mouseCol() != 0 || List->mouseRow() < 1)
        return;
    const int r = List->row();
    List->setTextMatrix(r, 0, List->textMatrix(r, 0) == kMark ? QString() : kMark);
}

// Each district name of the chosen branch is listed once. The list is read again every time it
// gets the focus, so it follows the branch chosen at that moment.
void KaiinJoken_frm::fillDistricts()
{
    QStringList names;
    Statement st(*Db, QStringLiteral("SELECT KuSiGun FROM Chiku WHERE SibuCode = ? GROUP BY SibuCode, KuSiGun"),
                 {Value::lng(ComboItemData(cbox(0)))});
    while (st.next())
        names.append(NullToStr(st.value(0)));
    FillNamesWithBlank(cbox(1), names);
}

void KaiinJoken_frm::fieldGotFocus(QWidget *field)
{
    if (field == cbox(1))
        fillDistricts();
    Form::fieldGotFocus(field);
}

void KaiinJoken_frm::fieldLostFocus(QWidget *field)
{
    // Leaving the branch list empties the districts and their choice, whether or not the branch
    // changed; they are filled again on the next focus.
    if (field == cbox(0))
        ComboClear(cbox(1));
    Form::fieldLostFocus(field);
}

bool KaiinJoken_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P copies the whole grid and consumes the key, so the form's own handling never sees it.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool KaiinJoken_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // The lists take no Enter of their own.
    if (qobject_cast<QComboBox *>(field) && (key == Qt::Key_Return || key == Qt::Key_Up))
        return true;
    // The label position is checked on Enter, and the key then goes on to the form as usual.
    if (field == dmNo && key == Qt::Key_Return)
        report::TypedLabelStart(dmNo);
    // A number condition (member numbers, age, years) the listing refuses is
    // refused by Enter alike, with the listing's notice.
    if (key == Qt::Key_Return && field != dmNo && NumberBoxSpecOf(field))
        conditionNumber(static_cast<QLineEdit *>(field));
    return Form::fieldKeyDown(field, key, mods);
}

void KaiinJoken_frm::lookup(int k)
{
    // The look-up buttons map to boxes by index; e.g. button 5 fills box 14, the right-hand number
    // of row 1.
    static const int boxOf[] = {0, 1, 13, 15, 17, 14, 16, 18, 19, 20};
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    // A cancelled pick leaves the box untouched.
    if (!picked)
        return;
    ebox(boxOf[k])->setText(*picked);
    if (k <= 1) {
        TruncateToMaxBytes(ebox(0));
        focusNextField(tabIndex(ebox(0)));
    }
}

void KaiinJoken_frm::closeEvent(QCloseEvent *e)
{
    // The shared look-up window is unloaded with this form.
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---- outputs

bool KaiinJoken_frm::askPrinter()
{
    // Returns true only when the printer dialog ended with PrintOK set.
    Prt_frm dialog;
    ui::ExecModal(dialog);
    return dialog.PrintOK;
}

bool KaiinJoken_frm::refusedAfterStoppedSearch(const QString &action)
{
    // The grid is empty because the search was stopped, not because nobody
    // met the conditions: said as Excel保存 and CSV保存 say it.
    if (!SearchStopped || rows().count() > 0)
        return false;
    AlertBox(ui::NoRowsNotice(action, true));
    return true;
}

bool KaiinJoken_frm::startOutput(Output output)
{
    if (refusedAfterStoppedSearch(QStringLiteral("印刷")))
        return false;
    // An empty refusal text means the output may go ahead.
    const QString refusal = OutputRefusal(output, rows(), Kaiin->isChecked());
    if (!refusal.isEmpty()) {
        AlertBox(refusal);
        return false;
    }
    return true;
}

void KaiinJoken_frm::printMailing(const std::function<void(const QList<report::Addressee> &)> &print)
{
    if (refusedAfterStoppedSearch(QStringLiteral("印刷")))
        return;
    QList<report::Addressee> list;
    {
        WaitCursor wait;
        // The list is built from the marked rows before the printer dialog, so an empty mailing is
        // refused without asking for a printer.
        list = MailingList(rows());
    }
    // Nothing marked, or every marked member suppressed: no blank sheet.
    if (report::RefuseEmptyMailing(list) || !askPrinter())
        return;
    WaitCursor wait;
    print(list);
}

void KaiinJoken_frm::PrintEnvelopeL()
{
    printMailing([](const auto &list) { report::PrintEnvelopes(report::kLargeEnvelope, list); });
}

void KaiinJoken_frm::PrintEnvelopeS()
{
    printMailing([](const auto &list) { report::PrintEnvelopes(report::kSmallEnvelope, list); });
}

void KaiinJoken_frm::PrintDM()
{
    // The start position is read before the mailing is built and is captured for the print call.
    const int start = report::TypedLabelStart(dmNo);
    printMailing([start](const auto &list) { report::PrintAddressLabels(list, start); });
}

void KaiinJoken_frm::PrintKaiinCard()
{
    if (!startOutput(Output::MemberCard))
        return;
    // Cards come out in member-number order; the grid keeps that order.
    QList<QStringList> all;
    for (int r = 1; r < List->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < List->cols(); ++c)
            cells.append(List->textMatrix(r, c));
        all.append(cells);
    }
    const int number = ColumnOf(Layout::Member, col::KaiinNo);
    // The sort is stable, so rows with equal ValDigits values keep their order on the grid. The
    // grid stays re-sorted even when the printer dialog is cancelled.
    std::stable_sort(all.begin(), all.end(),
                     [number](const QStringList &a, const QStringList &b) { return ValDigits(a[number]) < ValDigits(b[number]); });
    List->setRows(1);
    FillGridRows(*List, all);
    if (!askPrinter())
        return;
    WaitCursor wait;
    PrintKaiinCards(rows(), ChkKenNo->isChecked());
}

void KaiinJoken_frm::PrintKojinHojoCard()
{
    if (!startOutput(Output::KojinHojoCard) || !askPrinter())
        return;
    WaitCursor wait;
    // The back sides print with the fronts when 裏面も同時印刷 is ticked.
    PrintKojinHojoCards(rows(), ChkKenNo->isChecked(), chkUra->isChecked());
}

void KaiinJoken_frm::PrintHojinHojoCard()
{
    if (!startOutput(Output::HojinHojoCard) || !askPrinter())
        return;
    WaitCursor wait;
    PrintHojinHojoCards(rows(), ChkKenNo->isChecked());
}

void KaiinJoken_frm::PrintHojoCards()
{
    // A refusal that holds for both kinds (a search stopped, the members'
    // list shown, nothing marked) is said once.
    if (refusedAfterStoppedSearch(QStringLiteral("印刷")))
        return;
    const QString refusal = OutputRefusal(Output::KojinHojoCard, rows(), Kaiin->isChecked());
    // When only one kind is refused, or the two refusals differ, each print below runs its own
    // checks and printer dialog. One kind can therefore print while the other shows its refusal.
    if (!refusal.isEmpty() && refusal == OutputRefusal(Output::HojinHojoCard, rows(), Kaiin->isChecked())) {
        AlertBox(refusal);
        return;
    }
    PrintKojinHojoCard();
    PrintHojinHojoCard();
}

void KaiinJoken_frm::PrintHojoCardBack()
{
    if (!startOutput(Output::HojoCardBack) || !askPrinter())
        return;
    WaitCursor wait;
    PrintHojoCardBacks(rows());
}

void KaiinJoken_frm::PrintList()
{
    if (!startOutput(Output::List) || !askPrinter())
        return;
    WaitCursor wait;
    // The heading takes the conditions as they stand in the boxes and lists when printing, not
    // necessarily those the rows were listed by.
    ListHeading h;
    h.openDate = OpenDate;
    h.branch = cbox(0)->currentText();
    h.district = cbox(1)->currentText();
    h.sex = cbox(2)->currentText();
    h.post = cbox(3)->currentText();
    h.committee = cbox(4)->currentText();
    h.numberFrom = ebox(0)->text();
    h.numberTo = ebox(1)->text();
    h.admYear = ebox(2)->text();
    h.admMonth = ebox(3)->text();
    h.admDay = ebox(4)->text();
    h.age = ebox(5)->text();
    h.years = ebox(9)->text();
    PrintConditionList(rows(), Kaiin->isChecked(), h);
}

} // namespace kr
