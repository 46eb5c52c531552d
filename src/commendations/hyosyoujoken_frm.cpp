/*
 * Edits the commendation conditions kept in HyosyouJoken, each with a code, name, years, a
 * once-only answer, a kind and, for the officer kind, a set of counted posts kept in
 * HyosyouYakuinData. Typing a code and pressing Enter, the lookup, and the previous and next
 * buttons all load a stored condition through showCondition. showCondition snapshots the row into
 * shown_ and the posts into shownPosts_. Register later writes only what changed since that
 * snapshot and refuses a save when another workstation changed the same data. The right grid,
 * ListMoto, lists every post. Posts marked "○" there are copied to the left grid, List, and posts
 * marked "×" in List are dropped from it. clearScreen always leaves a new condition under a free
 * code.
 */
#include "hyosyoujoken_frm.h"

#include "commendations/queries/commendation_queries.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/number_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <cmath>

namespace kr {

using namespace commendations;

namespace {

// Table name handed to the free-code helpers OfferFreeCode, NoCodeLeftFor and FreeCodeFor.
const QString kTable = QStringLiteral("HyosyouJoken");
// Refusal text for a code that differs from the condition shown, or for a shown condition whose
// row is gone by the time it is saved.
const QString kNoRow = QStringLiteral("データが異常です。");
// Caption named in the refusal when the counted posts were changed elsewhere.
const QString kPostsCaption = QStringLiteral("役員ﾃｰﾌﾞﾙ");
// Mark in column 0 of ListMoto: the post is counted, or is picked to be taken.
const QString kPostMark = QStringLiteral("○");
// Mark in column 0 of List: the post is picked to be removed.
const QString kRemoveMark = QStringLiteral("×");

// Both grids share this layout: column 0 holds the mark, column 1 the post name, and column 2, one
// unit wide, the post code. markListMoto, removeMarked and keptPosts read the post code back from
// column 2.
const GridColumn kPostColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
    {1200, flexAlignLeftCenter, "役員名"},
    {1, flexAlignLeftCenter, ""},
};

} // namespace

// Builds the layout, puts the form's default kind and answer in place, and wires every button, key
// and click to the handlers below.
HyosyouJoken_frm::HyosyouJoken_frm()
{
    setObjectName(QStringLiteral("HyosyouJoken_frm"));

    Title = addLabel(QStringLiteral("表彰条件マスター"), {360, 180, 6600, 480},
                     {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);

    const int labelLeft = 480, boxLeft = 1560;
    iCaption.set(0, addLabel(QStringLiteral("コード"), {labelLeft, 900, 1000, 300}, {.caption = true}));
    // Three digits is the widest code the 0 to 999 rule in the number box below accepts.
    ebox.set(0, addTextBox({boxLeft, 870, 720, 360}, 0, {.maxLength = 3, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({boxLeft + 780, 870, 360, 360}));

    iCaption.set(1, addLabel(QStringLiteral("名称"), {labelLeft, 1380, 1000, 300}, {.caption = true}));
    ebox.set(1, addTextBox({boxLeft, 1350, 4200, 360}, 1, {.maxLength = 30, .ime = Ime::Hiragana}));
    DeclareTextSave(ebox(1), {.column = QStringLiteral("HyosyouJoken.Namae"), .keys = {Qt::Key_F10}});

    iCaption.set(2, addLabel(QStringLiteral("年数"), {labelLeft, 1860, 1000, 300}, {.caption = true}));
    ebox.set(2, addTextBox({boxLeft, 1830, 480, 360}, 2, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    // The code and years boxes take digits only within the given ranges. codeNumber and Register
    // read them back through ReadWholeBox.
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                            .rule = NumberRule{NumberShape::Code, 0, 999},
                                            .notice = [](NumberFault) { return QStringLiteral("コードが正しくありません。"); },
                                            .useKey = 0});
    DeclareNumberBox(ebox(2), NumberBoxSpec{.caption = QStringLiteral("年数"),
                                            .rule = NumberRule{NumberShape::Whole, 0, 99},
                                            .notice = [](NumberFault) { return QStringLiteral("年数が正しくありません。"); },
                                            .useKey = 0});
    Label1 = addLabel(QStringLiteral("年以上　（重複した年数は計算しない）"), {boxLeft + 600, 1860, 4400, 300});

    chkYakuin = addCheckBox(QStringLiteral("役員"), {boxLeft, 2310, 1000, 330});
    chkGyomu = addCheckBox(QStringLiteral("業務"), {boxLeft + 1100, 2310, 1000, 330});
    chkHojo = addCheckBox(QStringLiteral("補助"), {boxLeft + 2200, 2310, 1000, 330});

    iCaption.set(3, addLabel(QStringLiteral("回数"), {labelLeft, 2790, 1000, 300}, {.caption = true}));
    Label2 = addLabel(QStringLiteral("１回"), {boxLeft, 2790, 600, 300});
    chkyes = addCheckBox(QStringLiteral("はい"), {boxLeft + 700, 2760, 900, 330});
    chkno = addCheckBox(QStringLiteral("いいえ"), {boxLeft + 1700, 2760, 1100, 330});

    Frame1 = addFrame(QStringLiteral("役員ﾃｰﾌﾞﾙ"), {labelLeft, 3240, 6360, 3480});
    // List, on the left, holds the counted posts, and ListMoto, on the right, holds every post. So
    // "←" takes marked posts into List and "→" removes them.
    List = addGrid({180, 300, 2520, 3000}, -1, {.in = Frame1});
    cmdIns = addButton(QStringLiteral("←"), {2820, 1140, 720, 420}, -1, {.in = Frame1});
    cmdDel = addButton(QStringLiteral("→"), {2820, 1800, 720, 420}, -1, {.in = Frame1});
    ListMoto = addGrid({3660, 300, 2520, 3000}, -1, {.in = Frame1});
    // Neither grid has a fixed column. Row 0 is the header, so every loop over grid rows starts at
    // 1.
    for (FlexGrid *g : {List, ListMoto}) {
        g->setFixedCols(0);
        resetGrid(*g);
    }

    cmdLeft = addButton(QStringLiteral("←　前へ"), {labelLeft, 6900, 1500, 420});
    cmdRight = addButton(QStringLiteral("次へ →"), {labelLeft + 1620, 6900, 1500, 420});

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {360, 7500, 6600, 300}, {.caption = true});
    const QStringList commands = {QStringLiteral("メニューに戻る(Esc)"), QStringLiteral("画面ｸﾘｱ(F1)"),
                                  QStringLiteral("削除(F2)"), QStringLiteral("保存(F10)")};
    for (int i = 0; i < commands.size(); ++i)
        Command.set(i, addButton(commands[i], {360 + i * 1650, 7920, 1560, 480}));
    setDesign(QStringLiteral("表彰条件"), 7320, 8700);

    // A fresh screen starts as an officer condition answered "yes". The kind and once-only boxes
    // each behave as a group of which exactly one is checked.
    chkYakuin->setChecked(true);
    chkyes->setChecked(true);

    // Each command button and its function key run the same handler: Esc closes, F1 clears, F2
    // deletes and F10 saves.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { clearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { Delete(); }},
        {3, Qt::Key_F10, [this] { Register(); }},
    });

    F6.onClicked(this, [this](int) { openLookup(); });
    connectCommand(cmdIns, &QPushButton::clicked, [this] { takeMarked(); });
    connectCommand(cmdDel, &QPushButton::clicked, [this] { removeMarked(); });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { stepTo(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { stepTo(true); });
    // The checkbox groups go through kindClicked and onceClicked, which keep exactly one box
    // checked in each group.
    for (QCheckBox *b : {chkYakuin, chkGyomu, chkHojo})
        connectCommand(b, &QCheckBox::clicked, [this, b] { kindClicked(b); });
    for (QCheckBox *b : {chkyes, chkno})
        connectCommand(b, &QCheckBox::clicked, [this, b] { onceClicked(b); });
    // A click on a grid row toggles that row's mark: "○" in ListMoto and "×" in List.
    connectCommand(ListMoto, &FlexGrid::clicked, [this] { toggleMark(*ListMoto, kPostMark); });
    connectCommand(List, &FlexGrid::clicked, [this] { toggleMark(*List, kRemoveMark); });
}

// Key preview lets fieldKeyDown see Return and F6 before the focused box does. clearScreen then
// offers a free code.
void HyosyouJoken_frm::init()
{
    setKeyPreview(true);
    clearScreen();
}

// The code as a number, read from the code box. Register treats a result below 1 as no usable
// code.
int HyosyouJoken_frm::codeNumber() const
{
    return int(ReadWholeBox(ebox(0)));
}

// ---------------------------------------------------------------- grids

void HyosyouJoken_frm::resetGrid(FlexGrid &grid)
{
    // Keeps only header row 0 and reapplies the shared column layout, which empties the grid.
    grid.setRows(1);
    SetGridColumns(grid, kPostColumns);
}

// ListMoto lists posts only for an officer condition and stays empty for the other kinds. Every
// refill drops any "○" marks.
void HyosyouJoken_frm::fillListMoto()
{
    resetGrid(*ListMoto);
    if (!chkYakuin->isChecked())
        return;
    QList<QStringList> rows;
    for (const Post &p : AllPosts(db()))
        rows.append({QString(), p.name, QString::number(p.code)});
    FillGridRows(*ListMoto, rows);
}

// Sets the mark on the first ListMoto row whose column 2 holds postCode. A post not listed in
// ListMoto is passed over without effect.
void HyosyouJoken_frm::markListMoto(int postCode, const QString &mark)
{
    for (int r = 1; r < ListMoto->rows(); ++r) {
        if (ValDigits(ListMoto->textMatrix(r, 2)) == postCode) {
            ListMoto->setTextMatrix(r, 0, mark);
            return;
        }
    }
}

// Shows the stored posts of the condition under the current code. A code with no stored posts
// leaves List empty.
void HyosyouJoken_frm::loadPosts()
{
    resetGrid(*List);
    fillListMoto();
    QList<QStringList> rows;
    // The snapshot is taken here, on every load, so that Register compares against exactly the
    // posts the user was shown.
    TakeShownPosts(db(), shownPosts_, codeNumber());
    const QList<Post> posts = ConditionPosts(db(), codeNumber());
    for (const Post &p : posts)
        rows.append({QString(), p.name, QString::number(p.code)});
    FillGridRows(*List, rows);
    // Each counted post is marked "○" in ListMoto, so that a later "←" keeps it in List along with
    // any newly marked posts.
    for (const Post &p : posts)
        markListMoto(p.code, kPostMark);
}

void HyosyouJoken_frm::toggleMark(FlexGrid &grid, const QString &mark)
{
    // mouseRow is the row under the last click. Clicks on header row 0, on an empty grid or below
    // the last row change nothing.
    const int r = grid.mouseRow();
    if (grid.rows() <= 1 || r < 1 || r >= grid.rows())
        return;
    grid.setTextMatrix(r, 0, grid.textMatrix(r, 0).isEmpty() ? mark : QString());
}

// Rebuilds List from every "○" row in ListMoto rather than adding to it. List therefore mirrors
// ListMoto's marks, and any "×" marks in List are lost.
void HyosyouJoken_frm::takeMarked()
{
    QList<QStringList> rows;
    for (int r = 1; r < ListMoto->rows(); ++r)
        if (ListMoto->textMatrix(r, 0) == kPostMark)
            rows.append({QString(), ListMoto->textMatrix(r, 1), ListMoto->textMatrix(r, 2)});
    resetGrid(*List);
    FillGridRows(*List, rows);
}

// Rows without "×" are kept. Each removed post also loses its "○" in ListMoto, so that the next
// "←" does not bring it back.
void HyosyouJoken_frm::removeMarked()
{
    QList<QStringList> kept;
    for (int r = 1; r < List->rows(); ++r) {
        if (List->textMatrix(r, 0).isEmpty())
            kept.append({QString(), List->textMatrix(r, 1), List->textMatrix(r, 2)});
        else
            markListMoto(int(ValDigits(List->textMatrix(r, 2))), QString());
    }
    resetGrid(*List);
    FillGridRows(*List, kept);
}

// The post codes Register saves: rows marked "×" but not yet moved out with "→" are already left
// out.
QList<int> HyosyouJoken_frm::keptPosts() const
{
    QList<int> posts;
    for (int r = 1; r < List->rows(); ++r)
        if (List->textMatrix(r, 0).isEmpty())
            posts.append(int(ValDigits(List->textMatrix(r, 2))));
    return posts;
}

// ---------------------------------------------------------------- clearing and showing

void HyosyouJoken_frm::clearScreen()
{
    // Resets the form to a new condition: the boxes and both grids are cleared, a free code is
    // offered, and both snapshots are emptied.
    ClearForm(*this);
    resetGrid(*List);
    resetGrid(*ListMoto);
    // The free code is set before loadPosts, which reads posts and takes its snapshot under that
    // code.
    OfferFreeCode(ebox(0), kTable);
    newFlag_ = true;
    shownCode_ = 0;
    shown_.clear();
    loadPosts();
    SelectAllText(ebox(0));
}

// Loads the condition under the typed code into every field, along with its posts when it is an
// officer condition.
void HyosyouJoken_frm::showCondition()
{
    // One read fills the boxes and is kept as what was shown.
    Recordset rs(db(), QStringLiteral("SELECT * FROM HyosyouJoken WHERE Code=?"), {Value(codeNumber())});
    // The typed text is saved first because clearScreen overwrites the code box with a free code.
    // After clearScreen, newFlag_ stays true.
    if (rs.eof()) {
        // A code not stored starts a new condition under that code.
        const QString typed = ebox(0)->text();
        clearScreen();
        ebox(0)->setText(typed);
        return;
    }
    // Reads a numeric column with NULL taken as 0. A NULL Kaisuu, read as 0, therefore checks
    // "no".
    const auto number = [&](const char *column) { return int(NullToZero(rs[QString::fromLatin1(column)]).toInt64()); };
    const int code = number("Code");
    const int kaisuu = number("Kaisuu");
    const int kubun = number("Kubun");
    newFlag_ = false;
    shownCode_ = code;
    ebox(0)->setText(QString::number(code));
    ebox(1)->setText(NullToStr(rs[QStringLiteral("Namae")]));
    ebox(2)->setText(QString::number(number("NenSuu")));
    // guard_ keeps kindClicked and onceClicked inactive while the stored values are put into the
    // checkboxes.
    guard_ = true;
    // Only a stored 1 means "yes". Register writes 1 for "yes" and 0 for "no".
    chkyes->setChecked(kaisuu == 1);
    chkno->setChecked(kaisuu != 1);
    // A stored kind outside the three known kinds leaves the kind boxes as they were.
    if (kubun >= kKubunOfficer && kubun <= kKubunAssistant) {
        chkYakuin->setChecked(kubun == kKubunOfficer);
        chkGyomu->setChecked(kubun == kKubunBusiness);
        chkHojo->setChecked(kubun == kKubunAssistant);
    }
    guard_ = false;
    // A business or assistant condition shows no posts. Its stored posts are still snapshotted, so
    // that a save, which clears them, detects a change made elsewhere.
    if (kubun == kKubunOfficer) {
        loadPosts();
    } else {
        resetGrid(*List);
        resetGrid(*ListMoto);
        TakeShownPosts(db(), shownPosts_, code);
    }
    // Snapshots the row together with the fields that show it. SetChangedField in Register
    // compares against this snapshot.
    shown_.take(rs, {ebox(1), ebox(2), chkyes, chkno, chkYakuin, chkGyomu, chkHojo});
}

// Moves to the nearest stored code above or below the current one and shows it. When there is
// none, the screen is cleared.
void HyosyouJoken_frm::stepTo(bool next)
{
    const int code = codeNumber();
    // No code lies below 1, so "previous" from code 1 or less does nothing.
    if (!next && code <= 1)
        return;
    const auto c = NeighbourCondition(db(), code, next);
    // For example, "next" from the highest stored code finds no row and leaves a new, cleared
    // condition.
    if (!c) {
        clearScreen();
        return;
    }
    ebox(0)->setText(QString::number(c->code));
    showCondition();
}

// Shows the modal code picker. The picked code is then loaded, and nothing changes if the picker
// is cancelled.
void HyosyouJoken_frm::openLookup()
{
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("HyosyouJoken"), QString());
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    showCondition();
    // Calls the base handler directly, not this class's fieldKeyDown. Return therefore moves on
    // from the code box without running showCondition a second time.
    Form::fieldKeyDown(ebox(0), Qt::Key_Return, Qt::NoModifier);
}

// ---------------------------------------------------------------- check boxes

void HyosyouJoken_frm::kindClicked(QCheckBox *box)
{
    // Makes the clicked kind box the only one checked, even when the click had just unchecked it.
    // The post grids are then refilled for an officer condition and emptied for the others.
    if (guard_)
        return;
    guard_ = true;
    box->setChecked(true);
    for (QCheckBox *b : {chkYakuin, chkGyomu, chkHojo})
        if (b != box)
            b->setChecked(false);
    guard_ = false;
    if (box == chkYakuin) {
        loadPosts();
    } else {
        resetGrid(*List);
        resetGrid(*ListMoto);
    }
}

// Like kindClicked for the yes and no pair: the clicked box ends up checked and the other
// unchecked.
void HyosyouJoken_frm::onceClicked(QCheckBox *box)
{
    if (guard_)
        return;
    guard_ = true;
    box->setChecked(true);
    (box == chkyes ? chkno : chkyes)->setChecked(false);
    guard_ = false;
}

// ---------------------------------------------------------------- saving and deleting

void HyosyouJoken_frm::Register()
{
    // Every check that needs no database write is done before the transaction, so a refusal leaves
    // the typing on screen. Each RefusedInput names the box to return to.
    int code = codeNumber();
    // With a new condition and no free code left, the refusal gives the no-free-code notice
    // instead of the invalid-code notice.
    if (code < 1)
        throw RefusedInput(newFlag_ && NoCodeLeftFor(ebox(0), kTable) ? NoFreeCodeNotice()
                                                                      : QStringLiteral("コードが正しくありません。"),
                           ebox(0));
    // The years value is read as a 16-bit integer, the size that is written to NenSuu.
    const auto years = int16_t(ReadWholeBox(ebox(2)));
    if (!HasText(ebox(1)->text()))
        throw RefusedInput(QStringLiteral("名称を入れて下さい。"), ebox(1));
    // Only the condition shown may be changed: another code typed over it
    // names a condition the user has not seen.
    if (!newFlag_ && code != shownCode_)
        throw RefusedInput(kNoRow, ebox(0));

    // Stored whole or refused: a name stored before, longer than its box, is
    // no name cut behind the office's back.
    RefuseTextLongerThanColumn(db(), QStringLiteral("HyosyouJoken"),
                               {{QStringLiteral("Namae"), ebox(1), iCaption(1)->text()}});

    // The kind follows the checked box, with business tested first, then assistant, and officer as
    // the fallback.
    const int16_t kubun = chkGyomu->isChecked() ? kKubunBusiness : chkHojo->isChecked() ? kKubunAssistant : kKubunOfficer;
    // Read before the transaction, so a row still marked "×" is not saved.
    const QList<int> posts = keptPosts();
    InTransaction(db(), [&] {
        // Taken meanwhile, or typed without Enter: a new condition never
        // overwrites a stored one. The transaction holds the write lock, so
        // the next free code stays free until the commit.
        if (newFlag_ && ReadCondition(db(), code)) {
            code = FreeCodeFor(ebox(0), kTable);
            if (code == 0)
                throw RefusedInput(NoFreeCodeNotice(), ebox(0));
        }
        Recordset rs(db(), QStringLiteral("SELECT * FROM HyosyouJoken WHERE Code=?"), {Value(code)});
        if (rs.eof() && !newFlag_)
            throw RefusedInput(kNoRow, ebox(0));   // deleted meanwhile
        // A stored condition gets what the user changed since it was shown,
        // a field changed elsewhere meanwhile refusing the whole save.
        const ShownRecord *shown = newFlag_ ? nullptr : &shown_;
        // A new condition's row gets its code here. A stored row is edited in place.
        if (rs.eof()) {
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::integer(int16_t(code)));
        } else {
            rs.edit();
        }
        // With shown null, as for a new condition, every field is written. Otherwise only fields
        // changed since showCondition are written, and the last argument names the field in any
        // refusal.
        SetChangedField(rs, shown, QStringLiteral("Namae"), {ebox(1)},
                        WholeFieldValue(rs, QStringLiteral("Namae"), BlankToSpace(ebox(1)->text())),
                        iCaption(1)->text());
        SetChangedField(rs, shown, QStringLiteral("NenSuu"), {ebox(2)}, Value::integer(years), iCaption(2)->text());
        SetChangedField(rs, shown, QStringLiteral("Kaisuu"), {chkyes, chkno},
                        Value::integer(chkyes->isChecked() ? 1 : 0), iCaption(3)->text());
        SetChangedField(rs, shown, QStringLiteral("Kubun"), {chkYakuin, chkGyomu, chkHojo}, Value::integer(kubun),
                        QStringLiteral("役員・業務・補助"));
        rs.update();
        rs.close();
        // A business or assistant condition saves an empty post list, so any posts stored for it
        // are deleted. A new condition passes no snapshot, so its posts are always written.
        if (ReplaceConditionPosts(db(), code, kubun == kKubunOfficer ? posts : QList<int>(),
                                  newFlag_ ? nullptr : &shownPosts_)
            == PostsWrite::ChangedElsewhere)
            throw RefusedInput(ChangedElsewhereNotice(kPostsCaption), List);
    });
    // A successful save leaves a new, cleared condition on screen.
    clearScreen();
}

void HyosyouJoken_frm::Delete()
{
    // Deletes the condition shown, after the user confirms. The screen is cleared whatever the
    // outcome.
    const int code = codeNumber();
    if (!newFlag_ && code != shownCode_)
        throw RefusedInput(kNoRow, ebox(0));
    if (!ReadCondition(db(), code)) {
        // Said before any question: there is nothing to delete.
        ui::MsgBox(QStringLiteral("登録されていません。"));
        clearScreen();
        return;
    }
    const QString text = QStringLiteral("コード : ") + ebox(0)->text() + QStringLiteral("\r\n") + ebox(1)->text()
                         + QStringLiteral("\r\n") + QStringLiteral("を削除してよろしいですか？");
    // Only OK deletes. DeleteCondition removes the row and its posts in one transaction.
    if (ui::MsgBox(text, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) == ui::MsgOk)
        DeleteCondition(db(), code);
    clearScreen();
}

// ---------------------------------------------------------------- keys

bool HyosyouJoken_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // F6 in the code box opens the picker and swallows the key. Return there loads the typed code
    // and then goes on to the base handler.
    if (field == ebox(0)) {
        if (key == Qt::Key_F6) {
            openLookup();
            return true;
        }
        // showCondition runs before the base handler, so the fields are filled before focus moves
        // on.
        if (key == Qt::Key_Return)
            showCondition();
    } else if (field == ebox(1) && key == Qt::Key_Return) {
        if (!HasText(ebox(1)->text())) {
            SelectAllText(ebox(1));
            return true;
        }
    } else if (field == ebox(2) && key == Qt::Key_Return) {
        // Zero years is not accepted: the box is emptied and keeps the focus.
        if (ReadWholeBox(ebox(2)) == 0) {
            ebox(2)->clear();
            ebox(2)->setFocus();
            return true;
        }
        fillListMoto();   // the marks go; the counted posts stay
    }
    // Every key not handled above goes to Form's default handling.
    return Form::fieldKeyDown(field, key, mods);
}

void HyosyouJoken_frm::closeEvent(QCloseEvent *e)
{
    // The shared picker is unloaded only when the base class let the form close.
    Form::closeEvent(e);
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

} // namespace kr
