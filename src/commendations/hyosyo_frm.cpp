/*
 * Runs the commendation screen: F10 reads a base date and either the combo's condition or one
 * ticked fixed kind, plans the display with PlanDisplay and lists the candidates into the grid,
 * whose column 0 holds each row's mark. Clicking that column toggles a row's choice. F3 records
 * the chosen rows through commendations::SaveAwards, checking them against the awards read at
 * listing time, then lists again keeping the marks and scroll place. F2 fills an Excel template
 * with the chosen rows, 37 a page. RefDate, the Award fields, listedPlan_ and listedCondition_ are
 * set only by a display, and the save, print and relisting all read them, so they act on what the
 * last display showed.
 */
#include "hyosyo_frm.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/number_box.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QResizeEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace kr {

using namespace commendations;

namespace {

// The list as the notices of a refused save name it.
const QString kAwardListCaption = QStringLiteral("表彰");
// Both the date boxes' own check and ShowCandidates refuse a bad base date with this one text.
const QString kBadBaseDate = QStringLiteral("基準日を正しく入れて下さい。");

// Column 0 is the mark and column 2 the member number, while the last column of width 1 holds the
// branch out of sight.
const GridColumn kMemberColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1200, flexAlignLeftCenter, "支　部"},
    {1000, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名　　前"},
    {1200, flexAlignCenterCenter, "入会日"},
    {1200, flexAlignCenterCenter, "誕生日"},
    {1000, flexAlignLeftCenter, "個人･法人"},
    {4000, flexAlignLeftCenter, "住所"},
    {1500, flexAlignLeftCenter, "Tel"},
    {1500, flexAlignLeftCenter, "Fax"},
    {1, flexAlignGeneral, "sibu"},
};

// Assistant rows add a code in column 3, which with the member number in column 2 identifies the
// person to save.
const GridColumn kHojoColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1200, flexAlignLeftCenter, "支　部"},
    {1000, flexAlignRightCenter, "会員番号"},
    {1000, flexAlignRightCenter, "ｺｰﾄﾞ"},
    {2000, flexAlignLeftCenter, "名　　前"},
    {1200, flexAlignCenterCenter, "設置日"},
    {4000, flexAlignLeftCenter, "住所"},
    {1500, flexAlignLeftCenter, "Tel"},
    {1500, flexAlignLeftCenter, "Fax"},
    {1, flexAlignGeneral, "sibu"},
};

// Rows of a printed page and the first sheet row of the details.
constexpr int kLinesPerPage = 37;
// With 37 lines a page, details run from sheet row 8 to row 44, the range ClrDetail empties.
constexpr int kFirstDetailRow = 8;

// The hidden branch column keeps its design width of 1 twip whatever the
// screen scale, so that it stays hidden and out of the grid copy.
void HideLastColumn(FlexGrid &grid)
{
    grid.setColWidth(grid.cols() - 1, 1);
}

} // namespace

Hyosyo_frm::Hyosyo_frm()
{
    setObjectName(QStringLiteral("Hyosyo_frm"));
    constexpr int W = 13200, H = 8700;

    // The title is drawn larger and bold, centred over the full design width.
    Title = addLabel(QStringLiteral("表彰"), {0, 120, W, 480}, {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);

    iCaption = addLabel(QStringLiteral("表彰名"), {360, 780, 900, 300}, {.caption = true});
    // The five tick boxes act as a single choice through boxClicked, apart from the combo.
    cbox = addComboBox({1260, 750, 3900, 360}, 0);
    chkKoki = addCheckBox(QStringLiteral("古稀(70歳)"), {1260, 1230, 1500, 330});
    chkKiju = addCheckBox(QStringLiteral("喜寿(77歳)"), {2880, 1230, 1500, 330});
    chkBeiju = addCheckBox(QStringLiteral("米寿(88歳)"), {4500, 1230, 1500, 330});
    chkGyomu = addCheckBox(QStringLiteral("業務歴(20年)"), {2880, 1650, 1560, 330});
    chkHojo = addCheckBox(QStringLiteral("補助歴(10年)"), {4500, 1650, 1560, 330});

    // Year, month and day boxes take 4, 2 and 2 digits.
    ebox.set(0, addTextBox({7560, 750, 720, 360}, 1, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("年"), {8310, 780, 300, 300})->setObjectName(QStringLiteral("Label1"));
    ebox.set(1, addTextBox({8640, 750, 480, 360}, 2, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("月"), {9150, 780, 300, 300});
    ebox.set(2, addTextBox({9480, 750, 480, 360}, 3, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("日　:現在"), {9990, 780, 1200, 300});
    // The date the lists are drawn up for, read as a date.
    DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("基準日"), .useKeys = {Qt::Key_F10},
                      .noDate = kBadBaseDate},
                     ebox(0), ebox(1), ebox(2));
    // A date refused goes back to the one listed.
    listedDate_.declare({ebox(0), ebox(1), ebox(2)});

    addLabel(QStringLiteral("該当"), {7560, 1290, 600, 300});
    // The count label gets a grey filled background so that it reads as an output field.
    sNinsuu = addLabel(QString(), {8160, 1260, 1080, 330}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    sNinsuu->setAutoFillBackground(true);
    QPalette p = sNinsuu->palette();
    p.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    sNinsuu->setPalette(p);
    addLabel(QStringLiteral("人"), {9300, 1290, 300, 300});
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {9990, 1200, 1500, 450}));

    // The grid spans the width less 240 twips each side and has no fixed columns.
    List = addGrid({240, 2160, W - 480, 5520});
    List->setFixedCols(0);

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {240, 7980, 4500, 300}, {.caption = true});
    const QStringList commands = {QStringLiteral("ESC:戻る"), QStringLiteral("画面ｸﾘｱ(F1)"),
                                  QStringLiteral("表彰一覧(F2)"), QStringLiteral("保存(F3)")};
    // The four buttons are 1620 twips apart and end near the right margin, the last one starting
    // at 11340.
    for (int i = 0; i < commands.size(); ++i)
        Command.set(i, addButton(commands[i], {W - 240 - (4 - i) * 1620, 7860, 1560, 480}));
    setDesign(QStringLiteral("表彰"), W, H);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintAwardList(); }},
        {3, Qt::Key_F3, [this] { SaveAwards(); }},
        {10, Qt::Key_F10, [this] { ShowCandidates(); }},
    });
    ui::DeclareListingLabels({{sNinsuu}, {Qt::Key_F10}, {Command(10)}});
    // Every tick box's user click goes through boxClicked.
    for (QCheckBox *b : boxes())
        connectCommand(b, &QCheckBox::clicked, [this, b] { boxClicked(b); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
    SetKaiinGridHead();
}

void Hyosyo_frm::init()
{
    // The combo lists the stored conditions, and today becomes the date ClearScreen puts in the
    // boxes.
    setKeyPreview(true);
    FillCodeCombo(QStringLiteral("SELECT Code, Namae FROM HyosyouJoken ORDER BY Code"), cbox);
    RefDate = QDate::currentDate();
    ClearScreen();
}

void Hyosyo_frm::FillCodeCombo(const QString &sql, QComboBox *box)
{
    FillComboWithBlank(sql, box);
}

void Hyosyo_frm::SetKaiinGridHead()
{
    SetGridColumns(*List, kMemberColumns);
    HideLastColumn(*List);
}

void Hyosyo_frm::SetHojoGridHead()
{
    SetGridColumns(*List, kHojoColumns);
    HideLastColumn(*List);
}

void Hyosyo_frm::ClearScreen()
{
    // The date boxes get RefDate, which after a display is that display's base date, not today.
    ClearForm(*this);
    List->setRows(1);
    listedDate_.forget();
    SetKaiinGridHead();
    ebox(0)->setText(QString::number(RefDate.year()));
    ebox(1)->setText(QString::number(RefDate.month()));
    ebox(2)->setText(QString::number(RefDate.day()));
    sNinsuu->clear();
    // guard_ is held while the ticks are reset, so a boxClicked reached meanwhile returns at once.
    guard_ = true;
    for (QCheckBox *b : boxes())
        b->setChecked(false);
    guard_ = false;
    cbox->setFocus();
}

// ---------------------------------------------------------------- the five boxes

QList<QCheckBox *> Hyosyo_frm::boxes() const
{
    return {chkKoki, chkKiju, chkBeiju, chkGyomu, chkHojo};
}

// boxClicked leaves one box ticked at most, and this order only matters if several are.
FixedKind Hyosyo_frm::tickedKind() const
{
    // The order the display asks in: assistants, business, then the ages.
    if (chkHojo->isChecked())
        return FixedKind::Hojo;
    if (chkGyomu->isChecked())
        return FixedKind::Gyomu;
    if (chkKoki->isChecked())
        return FixedKind::Koki;
    if (chkKiju->isChecked())
        return FixedKind::Kiju;
    if (chkBeiju->isChecked())
        return FixedKind::Beiju;
    return FixedKind::None;
}

// The clicked box stays ticked even when clicked to untick, so a tick goes only when another box
// is ticked or the screen is cleared.
void Hyosyo_frm::boxClicked(QCheckBox *box)
{
    if (guard_)
        return;
    guard_ = true;
    box->setChecked(true);
    for (QCheckBox *b : boxes())
        if (b != box)
            b->setChecked(false);
    guard_ = false;
}

void Hyosyo_frm::gridClicked()
{
    // Clicks on the header, on an empty grid or outside column 0 do nothing, and a blank mark
    // becomes "○" while any other mark becomes blank.
    const int r = List->mouseRow();
    if (List->rows() <= 1 || r < 1 || r >= List->rows() || List->mouseCol() != 0)
        return;
    List->setTextMatrix(r, 0, List->textMatrix(r, 0).isEmpty() ? kMarkChosen : QString());
}

// ---------------------------------------------------------------- display

void Hyosyo_frm::fill(const QList<CandidateRow> &rows, bool chosenPartOnly)
{
    // Each row's mark is placed before its cells as column 0, and only "○" marks are counted.
    QList<QStringList> cells;
    int chosen = 0;
    for (const CandidateRow &r : rows) {
        cells.append(QStringList{r.mark} + r.cells);
        if (r.mark == kMarkChosen)
            ++chosen;
    }
    FillGridRows(*List, cells);
    // A list whose selection gave no row says "0"; one whose rows are all
    // already awarded shows no count.
    const bool none = chosenPartOnly ? chosen == 0 : rows.isEmpty();
    sNinsuu->setText(none ? QStringLiteral("0") : CountText(chosen));
}

void Hyosyo_frm::ShowCandidates()
{
    // The year box read as every year box ("h31" is 2019), then four digits.
    const auto date = DateOfBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text(),
                                  DateBoxReading::FourDigitYearAsEntered);
    // A bad date leaves the list untouched and puts the boxes back to the listed date.
    if (!date) {
        AlertBox(kBadBaseDate);
        ShowListedValue(ebox(0));
        return;
    }
    // What to list by is read before the list goes: refused, the candidates
    // listed stay with their count.
    std::optional<Condition> condition;
    // The blank first entry means no condition, whereas a chosen entry whose condition cannot be
    // read is refused at the combo.
    if (!cbox->currentText().isEmpty()) {
        condition = ReadCondition(db(), ComboItemData(cbox));
        if (!condition)
            throw RefusedInput(QStringLiteral("表彰条件が読めません。"), cbox);
    }
    const DisplayPlan plan = PlanDisplay(condition, tickedKind());
    // PlanDisplay returns Selection::None when there is neither a condition nor a ticked kind.
    if (plan.selection == Selection::None)
        throw RefusedInput(QStringLiteral("表彰名を選ぶか、表彰の種類にチェックを付けて下さい。"), cbox);
    // The boxes' date is captured before the list goes and kept again only after listing returns,
    // so a throw while listing leaves no listed date.
    const QStringList listedDate = listedDate_.held();
    // RefDate changes only after every refusal, so a refused display keeps the earlier base date.
    RefDate = *date;
    List->setRows(1);
    listedDate_.forget();
    SetKaiinGridHead();
    sNinsuu->clear();   // the last listing's count goes with its rows

    // The plan's values become those the save and the print use until the next display.
    AwardKubun = plan.awardKubun;
    AwardName = plan.awardName;
    AwardKaisuu = plan.awardKaisuu;
    listedCondition_ = condition;
    listedPlan_ = plan;
    listCandidates(nullptr);
    listedDate_.keep(listedDate);
}

namespace {

// Keys a person as member number and assistant code, e.g. "123/0" for a member, "123/4" for
// assistant 4 of member 123.
QString CandidateKey(int32_t kaiinNo, int32_t hojoCode)
{
    return QString::number(kaiinNo) + QLatin1Char('/') + QString::number(hojoCode);
}

} // namespace

// The candidates of the last display as stored now. keptMarks, by person,
// stands for the marks the listing would give the people not yet awarded:
// the choice the user made stays, and a person not listed before is not
// chosen unseen.
void Hyosyo_frm::listCandidates(const QHash<QString, QString> *keptMarks)
{
    const DisplayPlan &plan = listedPlan_;
    // Read before the list, so that an award made elsewhere while the list
    // is read counts as made since.
    TakeShownAwards(db(), shownAwards_, AwardKubun, AwardName);

    QList<CandidateRow> rows;
    bool chosenPartOnly = true;
    switch (plan.selection) {
    case Selection::Officer: {
        Condition c = *listedCondition_;
        rows = SelectOfficers(db(), c);
        break;
    }
    case Selection::Business:
        // Business and assistant listings count years back from RefDate and show a count even when
        // every row is already awarded.
        rows = SelectKaiinByYears(db(), CutOffDate(RefDate, plan.years), AwardKubun, AwardName, AwardKaisuu);
        chosenPartOnly = false;
        break;
    case Selection::Assistant:
        // Assistant rows need the head with the code column before they are filled.
        SetHojoGridHead();
        rows = SelectHojoByYears(db(), CutOffDate(RefDate, plan.years), AwardKubun, AwardName, AwardKaisuu);
        chosenPartOnly = false;
        break;
    case Selection::Age:
        rows = SelectByAge(db(), RefDate, plan.age, AwardName);
        break;
    case Selection::None:
        // The grid stays as the caller emptied it.
        return;
    }
    // On relisting, a row not awarded takes its earlier mark, and a person absent from keptMarks
    // gets an empty mark and is not chosen.
    if (keptMarks)
        for (CandidateRow &r : rows)
            if (r.mark != kMarkAwarded)
                r.mark = keptMarks->value(CandidateKey(r.kaiinNo, r.hojoCode));
    fill(rows, chosenPartOnly);
}

// After a save, the list as stored: the awards recorded here and those
// recorded elsewhere meanwhile show as "済" and count as shown at the next
// save, at the place in the list the user was.
void Hyosyo_frm::showStoredRows()
{
    // Marks are keyed from columns 2 and 3 for assistants, and 2 with code 0 otherwise, matching
    // the keys listCandidates builds.
    const bool assistant = AwardKubun == kKubunAssistant;
    QHash<QString, QString> marks;
    for (int r = 1; r < List->rows(); ++r)
        marks.insert(CandidateKey(int32_t(ValDigits(List->textMatrix(r, 2))),
                                  assistant ? int32_t(ValDigits(List->textMatrix(r, 3))) : 0),
                     List->textMatrix(r, 0));
    const int top = List->topRow();
    listCandidates(&marks);
    // The earlier scroll place is restored only if the new list still reaches it.
    if (top < List->rows())
        List->setTopRow(top);
}

// ---------------------------------------------------------------- save

// What 保存 and 表彰一覧 say when no row is marked "○" (an empty list, or
// every row "済").
namespace {
QString NothingChosenNotice(const QString &action)
{
    return QStringLiteral("○の付いた行がないため、%1するものがありません。").arg(action);
}
} // namespace

QList<int> Hyosyo_frm::chosenRows() const
{
    QList<int> rows;
    // Row 0 is the header and is never chosen.
    for (int r = 1; r < List->rows(); ++r)
        if (List->textMatrix(r, 0) == kMarkChosen)
            rows.append(r);
    return rows;
}

void Hyosyo_frm::SaveAwards()
{
    QList<AwardPerson> people;
    const QList<int> rows = chosenRows();
    const bool assistant = AwardKubun == kKubunAssistant;
    // people[k] is built from rows[k], so the index of a refused person maps back to its grid row.
    for (int r : rows)
        people.append({int32_t(ValDigits(List->textMatrix(r, 2))),
                       assistant ? int32_t(ValDigits(List->textMatrix(r, 3))) : 0});
    if (people.isEmpty()) {
        AlertBox(NothingChosenNotice(QStringLiteral("保存")));
        return;
    }
    SaveResult result;
    try {
        // The kind, condition code, award name and date passed are those of the last display, not
        // the boxes' current state.
        result = commendations::SaveAwards(db(), {AwardKubun, listedPlan_.conditionCode, AwardName, RefDate}, people, &shownAwards_);
    } catch (const DbError &e) {
        // Only a lock error is turned into a notice, and every other database error propagates.
        if (!e.isLock())
            throw;
        AlertBox(QStringLiteral("他の端末が使用中のため保存できませんでした。"));
        return;
    }
    // When one person is refused, the notice names that grid row and nothing is relisted.
    if (result.refused >= 0) {
        const int row = rows.at(result.refused);
        AlertBox(result.refusedGone ? RowDeletedElsewhereNotice(kAwardListCaption, row)
                                    : RowChangedElsewhereNotice(kAwardListCaption, row));
        return;
    }
    showStoredRows();
    QStringList lines;
    if (result.stored > 0)
        lines << QStringLiteral("表彰書込み終了");
    if (result.skipped > 0)
        lines << QString::number(result.skipped) + QStringLiteral("件は登録済みのため書き込みませんでした。");
    AlertBox(lines.join(u'\n'));
}

// ---------------------------------------------------------------- print

void Hyosyo_frm::PrintOutHead(int page)
{
    const bool assistant = AwardKubun == kKubunAssistant;
    // The assistant template has 8 columns, so its page number and date go in column H instead of
    // I.
    SetCell(assistant ? QStringLiteral("H1") : QStringLiteral("I1"), QStringLiteral("ﾍﾟｰｼﾞ ") + QString::number(page));
    SetCell(assistant ? QStringLiteral("H2") : QStringLiteral("I2"), FormatDateJp(RefDate, 0));
    SetCell(QStringLiteral("B5"), listedPlan_.heading);
    ClrDetail();
}

void Hyosyo_frm::ClrDetail()
{
    // Rows 8 to 44 are the 37 detail lines of one page.
    SetCell(AwardKubun == kKubunAssistant ? QStringLiteral("A8:H44") : QStringLiteral("A8:I44"), QString());
}

void Hyosyo_frm::PrintAwardList()
{
    // The rows marked "○" are printed: without one, no printer is asked for.
    if (chosenRows().isEmpty()) {
        AlertBox(NothingChosenNotice(QStringLiteral("印刷")));
        return;
    }
    if (!AskPrinter())
        return;
    const bool assistant = AwardKubun == kKubunAssistant;
    if (!OpenExcelTemplate(assistant ? QStringLiteral("表彰補助者一覧") : QStringLiteral("表彰会員一覧")))
        return;
    // Sheet column A + c takes grid column c + 1, so the mark is skipped and the hidden branch
    // column, the grid's last, is never printed.
    const int columns = assistant ? 8 : 9;
    int page = 0, line = 0;
    for (int i = 1; i < List->rows(); ++i) {
        // The first page's header is written once, before the first grid row is looked at.
        if (i == 1) {
            PrintOutHead(++page);
            line = 0;
        }
        const QString mark = List->textMatrix(i, 0);
        // Rows marked "済" or unmarked are not printed.
        if (mark == kMarkAwarded || mark.isEmpty())
            continue;
        // A full page is output before the next line, e.g. the 38th chosen row opens page 2 at
        // sheet row 8.
        if (line == kLinesPerPage) {
            OutputExcelReport();
            PrintOutHead(++page);
            line = 0;
        }
        for (int c = 0; c < columns; ++c)
            SetCell(QString(QChar(u'A' + c)) + QString::number(line + kFirstDetailRow), List->textMatrix(i, c + 1));
        ++line;
    }
    // The last, partly filled page is output, and the template is closed after it.
    if (line > 0)
        OutputExcelReport();
    CloseExcel();
}

// ---------------------------------------------------------------- size

bool Hyosyo_frm::event(QEvent *e)
{
    // Recorded once the window is scaled and shown (its first activation).
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !layoutRecorded_ && width() > 0) {
        layoutRecorded_ = true;
        // The grid keeps its share of the width and its designed difference in height, and the
        // buttons keep their distance from the bottom.
        gridWidthRatio_ = double(List->width()) / width();
        gridHeightDiff_ = height() - List->height();
        buttonDistance_ = height() - Command(0)->y();
        // The list may be made larger than designed, never smaller.
        setMinimumSize(size());
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return Form::event(e);
}

void Hyosyo_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    if (!layoutRecorded_)
        return;
    // Sizes never drop below 1 pixel, and only Command 0 to 3 and the message follow the bottom,
    // while the F10 button stays put.
    List->resize(std::max(1, int(width() * gridWidthRatio_)), std::max(1, height() - gridHeightDiff_));
    const int top = height() - buttonDistance_;
    for (int i = 0; i <= 3; ++i)
        Command(i)->move(Command(i)->x(), top);
    message->move(message->x(), top);
}

// ---------------------------------------------------------------- keys

bool Hyosyo_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P selects the whole grid and copies it.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool Hyosyo_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Return in the day box moves to the display button.
    if (key == Qt::Key_Return && field == ebox(2)) {
        Command(10)->setFocus();
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
