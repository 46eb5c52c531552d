/*
 * Keeps one non-member card on screen, read, browsed, saved and deleted by its code number. The
 * code box drives the card: Enter there calls Display, which loads the live row or leaves an empty
 * new card under the typed number, and records the row and its boxes in shown_. Register builds a
 * NonMember from the boxes and refuses over-long text before writing. It passes SaveNonMember only
 * the boxes changed since Display, while NewRecord and loadedCode_ tie the save to the row that
 * was shown. The table kNonMemberBoxes fixes one order of columns, boxes and captions that
 * Display, Register and the change check all walk in step.
 */
#include "kaiingai_frm.h"

#include "dues/register/rules/roster_rules.h"
#include "nonmembers/queries/nonmember_queries.h"
#include "nonmembers/rules/nonmember_rules.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/ui/number_box.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/zip_to_address.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace nonmembers;

namespace {

// The table name given to the free-code helpers for the code box: OfferFreeCode, NoCodeLeftFor and
// LargestCodeFor.
const QString kTable = QStringLiteral("KaiinGai");
const QString kBadCode = QStringLiteral("コード番号は不正です。");
const QString kInconsistent = QStringLiteral("データが異常です。");
// Shown when the save meets a database lock; the card stays on screen with its typing.
const QString kBusy = QStringLiteral("他の端末が使用中のため保存できませんでした。");
const QString kNotRegistered = QStringLiteral("登録されていません。");
const QString kDeleted = QStringLiteral("削除しました。");

// Tab positions of the combos between the boxes.
constexpr int kTitleTab = 7, kClassTab = 8, kDivisionTab = 11;

// Which box holds which stored column, and its caption on the card.
struct NonMemberBox {
    const char *column;
    // True when the box is cbox(index); its typed text is then read through the combo's line edit.
    bool combo;
    int index;   // of ebox or cbox
    const char *caption;
};
// Order matters: Display records the boxes in this order, and Register walks the same list for the
// length check, the change list and the box named when a column was changed elsewhere.
const NonMemberBox kNonMemberBoxes[] = {
    {"Kana", false, 1, "ﾌﾘｶﾞﾅ"},        {"Namae", false, 2, "名前"},   {"yubin", false, 3, "〒"},
    {"Addr1", false, 4, "住所"},        {"Addr2", false, 5, "住所"},   {"Addr3", false, 6, "住所"},
    {"Tel", false, 7, "電話"},          {"Fax", false, 8, "ファックス"}, {"Katagaki", true, 0, "肩書"},
    {"BunruiCode", true, 1, "分類"},    {"KubunCode", true, 2, "区分"},
};

} // namespace

KaiinGai_frm::KaiinGai_frm()
{
    setDesign(QStringLiteral("会員外名簿"), 8400, 7600);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会員外名簿"), {300, 150, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    auto caption = [&](const char *text, int top) { addLabel(QString::fromUtf8(text), {300, top + 15, 1250, 285}, cap); };
    auto lookupButton = [&](int left, int top) {
        return addLookupButton({left, top - 30, 420, 375});
    };
    constexpr int left = 1600, step = 420;
    int top = 800;

    caption("コード", top);
    ebox.set(0, addTextBox({left, top, 1100, 315}, 0, {.maxLength = 5, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, lookupButton(2800, top));
    // Accepts codes up to 2147483647, the int32 ceiling, and gives the one bad-code notice for any
    // fault.
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                            .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                            .notice = [](NumberFault) { return kBadCode; },
                                            .useKey = 0});
    cmdLeft = addButton(QStringLiteral("←　前へ"), {3500, top - 30, 1350, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {4950, top - 30, 1350, 375});
    top += step;
    caption("ﾌﾘｶﾞﾅ", top);
    ebox.set(1, addTextBox({left, top, 4500, 315}, 1, {.maxLength = 30, .ime = Ime::HalfKatakana}));
    top += step;
    caption("名前", top);
    ebox.set(2, addTextBox({left, top, 6300, 315}, 2, {.maxLength = 50, .ime = Ime::Hiragana}));
    top += step;
    caption("〒", top);
    ebox.set(3, addTextBox({left, top, 1300, 315}, 3, {.maxLength = 8, .ime = Ime::Off, .narrow = true}));
    F6.set(1, lookupButton(3000, top));
    top += step;
    caption("住所", top);
    for (int i = 4; i <= 6; ++i) {
        ebox.set(i, addTextBox({left, top, 6300, 315}, i, {.maxLength = 50, .ime = Ime::Hiragana}));
        top += step;
    }
    caption("肩書", top);
    // Editable, so a title outside the Katagaki table can be typed and is stored as its text.
    cbox.set(0, addComboBox({left, top, 4500, 315}, kTitleTab, {.editable = true, .ime = Ime::Hiragana}));
    top += step;
    caption("分類", top);
    cbox.set(1, addComboBox({left, top, 3000, 315}, kClassTab));
    top += step;
    caption("電話", top);
    // Telephone takes tab position 9 and fax 10, so the tab order runs title 7, class 8,
    // telephone, fax, division 11, with the combos interleaved among the boxes.
    ebox.set(7, addTextBox({left, top, 2200, 315}, 9, {.maxLength = 13, .ime = Ime::Off}));
    top += step;
    caption("ファックス", top);
    ebox.set(8, addTextBox({left, top, 2200, 315}, 10, {.maxLength = 13, .ime = Ime::Off}));
    DeclareDigitsBox(ebox(7));   // telephone and fax numbers: text of digits
    DeclareDigitsBox(ebox(8));
    top += step;
    caption("区分", top);
    cbox.set(2, addComboBox({left, top, 3000, 315}, kDivisionTab));
    // The title is typed as often as it is chosen.
    HoldComboToColumnSize(cbox(0), 50, QStringLiteral("肩書"));
    for (const NonMemberBox &b : kNonMemberBoxes) {
        // QComboBox::lineEdit() is null for a combo without its own line edit, so such a combo
        // gets no text-save declaration.
        QLineEdit *box = b.combo ? cbox(b.index)->lineEdit() : ebox(b.index);
        if (box)
            DeclareTextSave(box, {.column = QStringLiteral("KaiinGai.") + QLatin1String(b.column), .keys = {Qt::Key_F10}});
    }
    top += step + 150;

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, top, 6000, 285});
    top += 500;
    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)"};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + 2000 * i, top, 1800, 435}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { if (Delete()) ClearScreen(); }},
        {3, Qt::Key_F10, [this] { if (Register()) ClearScreen(); }},
    });
    // Lookup button 0 searches by name; button 1 searches by postcode.
    F6.onClicked(this, [this](int i) { i == 0 ? searchName() : searchPostcode(); });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { previous(); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { next(); });
    // The F6 key searches only from the code box and does nothing in any other field.
    bindKey(Qt::Key_F6, [this] {
        if (focusWidget() == ebox(0))
            searchName();
    });
}

void KaiinGai_frm::init()
{
    // These calls resolve to the member FillCodeCombo, which hides nonmembers::FillCodeCombo, so
    // each combo gets its blank entry through FillComboWithBlank.
    FillCodeCombo(QStringLiteral("SELECT Code, Namae FROM Katagaki ORDER BY Code"), cbox(0));
    FillCodeCombo(QStringLiteral("SELECT Code, Namae FROM Bunrui ORDER BY Code"), cbox(1));
    FillCodeCombo(QStringLiteral("SELECT Code, Namae FROM Kubun ORDER BY Code"), cbox(2));
    setKeyPreview(true);
    // Cleared after the fills, so the default selections find the entries just added.
    ClearScreen();
}

void KaiinGai_frm::FillCodeCombo(const QString &sql, QComboBox *box)
{
    FillComboWithBlank(sql, box);
}

// ---------------------------------------------------------------- showing

void KaiinGai_frm::ClearScreen()
{
    ClearForm(*this);
    // The title combo's typed text is cleared apart from its selection, since it can hold text
    // matching no entry.
    cbox(0)->setEditText(QString());
    OfferFreeCode(ebox(0), kTable);
    NewRecord = true;
    loadedCode_ = 0;
    shown_.clear();
    SelectComboByItemData(cbox(0), Value::integer(0));
    SelectComboByItemData(cbox(1), Value::integer(0));
    // The division starts on the entry whose item data is 1; class and title start on the blank
    // entry 0.
    SelectComboByItemData(cbox(2), Value::integer(1));
    // Selected so that typing replaces the offered code.
    SelectAllText(ebox(0));
}

std::optional<int32_t> KaiinGai_frm::typedCode()
{
    // Example: "12" gives 12; a reading of 0 or less gives nothing, which Register refuses and
    // previous and next treat as 0.
    const int64_t code = ReadWholeBox(ebox(0));
    return code > 0 ? std::optional<int32_t>(int32_t(code)) : std::nullopt;
}

void KaiinGai_frm::Display()
{
    // Kept before ClearScreen, which puts an offered code into the code box.
    const QString typed = ebox(0)->text();
    const std::optional<int32_t> code = typedCode();
    ShownRow stored;
    // No lookup without a code; stored receives the row as read, which the later change check
    // compares against.
    const std::optional<NonMember> row = code ? LiveNonMember(db(), *code, &stored) : std::nullopt;
    if (!row) {
        // An empty new card under the typed number.
        ClearScreen();
        ebox(0)->setText(typed);
        NewRecord = true;
        return;
    }
    NewRecord = false;
    loadedCode_ = row->code;
    const QString texts[] = {row->kana, row->namae, row->yubin, row->addr1, row->addr2, row->addr3, row->tel, row->fax};
    for (int i = 0; i < 8; ++i)
        ebox(i + 1)->setText(texts[i]);
    // A stored title found among the entries is selected; an empty title, or one typed freely that
    // matches no entry, is shown as edit text.
    const int title = cbox(0)->findText(row->katagaki);
    if (title >= 0 && !row->katagaki.isEmpty())
        cbox(0)->setCurrentIndex(title);
    else
        cbox(0)->setEditText(row->katagaki);
    SelectComboByItemData(cbox(1), Value::integer(row->bunruiCode));
    SelectComboByItemData(cbox(2), Value::integer(row->kubunCode));
    // Same order as Register's change check, so shown_ pairs each box with its own column.
    QList<QWidget *> boxes;
    for (const NonMemberBox &b : kNonMemberBoxes)
        boxes.append(boxOf(b.combo, b.index));
    shown_.take(stored, boxes);
}

QWidget *KaiinGai_frm::boxOf(bool combo, int index) const
{
    // The cast gives both branches of the conditional one pointer type.
    return combo ? static_cast<QWidget *>(cbox(index)) : ebox(index);
}

void KaiinGai_frm::showCode(int32_t code)
{
    ebox(0)->setText(QString::number(code));
    Display();
}

void KaiinGai_frm::previous()
{
    // An empty box counts as 0; nothing comes before 1, so 0 and 1 do nothing.
    const double n = typedCode().value_or(0);
    if (n <= 1)
        return;
    const int32_t from = int32_t(std::min(n, 2147483647.0));
    // With no earlier live code the screen clears to a new card.
    if (const auto code = PreviousLiveCode(db(), from))
        showCode(*code);
    else
        ClearScreen();
}

void KaiinGai_frm::next()
{
    const double n = typedCode().value_or(0);
    // At the int32 ceiling there is no larger code to look for, so the screen clears.
    if (n >= 2147483647.0) {
        ClearScreen();
        return;
    }
    if (const auto code = NextLiveCode(db(), int32_t(n)))
        showCode(*code);
    else
        ClearScreen();
}

// ---------------------------------------------------------------- lookups

void KaiinGai_frm::searchName()
{
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("KaiinGai"), QString());
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    // The chosen code goes through enterIn as if typed and entered, so Display loads it and focus
    // moves on.
    ebox(0)->setText(help.SelCode);
    enterIn(0);
}

void KaiinGai_frm::searchPostcode()
{
    HelpYubin_frm &help = HelpYubin_frm::instance();
    help.init();
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(3)->setText(help.SelYubin);
    // The chosen town fills the address once; the move on asks nothing more.
    fillAddress(TrimBlanks(help.SelKen), TrimBlanks(help.SelKuSiGun), TrimBlanks(help.SelMachi));
    moveOn(ebox(3));
}

void KaiinGai_frm::fillAddress(const QString &ken, const QString &kuSiGun, const QString &machi)
{
    // Nothing is written when SplitAddress gives no lines; the second address box changes only
    // when the address needs a second line, otherwise any typed Addr2 stays.
    const auto lines = dues::SplitAddress(ken, kuSiGun, machi, false);
    if (!lines)
        return;
    ebox(4)->setText(lines->line1);
    if (lines->secondLine)
        ebox(5)->setText(lines->line2);
}

// ---------------------------------------------------------------- keys

void KaiinGai_frm::moveOn(QWidget *field)
{
    // Text boxes are cut to their byte limit before focus leaves; combos are not cut.
    if (auto *box = qobject_cast<QLineEdit *>(field))
        TruncateToMaxBytes(box);
    FocusNextField(*this, tabIndex(field));
}

void KaiinGai_frm::enterIn(int box)
{
    // Each box's own Enter work runs first; moveOn follows in every case, including after the
    // break for an empty postcode.
    switch (box) {
    case 0:
        Display();
        break;
    case 1:
        ebox(1)->setText(ReadingToHalfWidth(ebox(1)->text()));
        break;
    case 3: {
        ebox(3)->setText(ReadingToHalfWidth(ebox(3)->text()));
        // An empty postcode looks nothing up.
        if (!HasText(ebox(3)->text()))
            break;
        QString ken, kuSiGun, machi;
        ZipToAddress(ebox(3)->text(), ken, kuSiGun, machi);
        // The address is filled from the postcode only while the first address box is empty, so a
        // typed address is never overwritten.
        if (ebox(4)->text().isEmpty())
            fillAddress(TrimBlanks(ken), TrimBlanks(kuSiGun), TrimBlanks(machi));
        break;
    }
    default:
        break;
    }
    moveOn(ebox(box));
}

bool KaiinGai_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // indexOf gives -1 for a widget outside ebox, so only the text boxes reach enterIn.
    const int box = ebox.indexOf(field);
    if (box >= 0 && key == Qt::Key_Return) {
        enterIn(box);
        return true;
    }
    // Combos move by tab position: Enter moves forward and Up moves back.
    if (cbox.indexOf(field) >= 0 && key == Qt::Key_Return) {
        FocusNextField(*this, tabIndex(field));
        return true;
    }
    if (cbox.indexOf(field) >= 0 && key == Qt::Key_Up) {
        FocusPrevField(*this, tabIndex(field));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void KaiinGai_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    // The help forms are released only when the close went through; a refused close keeps them.
    if (e->isAccepted()) {
        HelpKanji_frm::unload();
        HelpYubin_frm::unload();
    }
}

// ---------------------------------------------------------------- saving and deleting

bool KaiinGai_frm::Register()
{
    const std::optional<int32_t> code = typedCode();
    // For a new card with no free code left, the no-free-code notice is shown; otherwise the
    // bad-code notice. Both are placed on the code box.
    if (!code)
        throw RefusedInput(NewRecord && NoCodeLeftFor(ebox(0), kTable) ? NoFreeCodeNotice() : kBadCode, ebox(0));
    // A shown card is stored only under the number it was loaded with.
    if (!NewRecord && *code != loadedCode_) {
        // Example: a card loaded as 12 whose code box was changed to 13 is refused rather than
        // saved over 13.
        AlertBox(kInconsistent);
        return false;
    }
    // The reading as Enter stores it, also when the card is saved without it.
    ebox(1)->setText(ReadingToHalfWidth(ebox(1)->text()));
    NonMember rec;
    rec.code = *code;
    QString *texts[] = {&rec.kana, &rec.namae, &rec.yubin, &rec.addr1, &rec.addr2, &rec.addr3, &rec.tel, &rec.fax};
    for (int i = 0; i < 8; ++i)
        *texts[i] = ebox(i + 1)->text();
    rec.katagaki = cbox(0)->currentText();
    // Class and division are stored as the item data of the chosen entries, the blank entry giving
    // 0; the title is stored as its text.
    rec.bunruiCode = int16_t(ComboItemData(cbox(1)));
    rec.kubunCode = int16_t(ComboItemData(cbox(2)));

    // Every text stored whole or refused naming its box, before anything is
    // written: one stored before, longer than its box, is no text cut
    // behind the office's back.
    QList<TextIntoColumn> boxTexts;
    for (const NonMemberBox &b : kNonMemberBoxes)
        boxTexts.append({QString::fromLatin1(b.column), boxOf(b.combo, b.index), QString::fromUtf8(b.caption)});
    RefuseTextLongerThanColumn(db(), QStringLiteral("KaiinGai"), boxTexts);

    // A shown card writes the boxes changed since it was shown.
    const ShownRow *shown = !NewRecord && !shown_.empty() ? &shown_.row() : nullptr;
    QStringList changed;
    for (const NonMemberBox &b : kNonMemberBoxes)
        if (shown && shown_.changed(boxOf(b.combo, b.index)))
            changed.append(QString::fromLatin1(b.column));

    try {
        const SaveResult r = SaveNonMember(db(), rec, NewRecord, shown, changed, LargestCodeFor(ebox(0), kTable));
        // A new card that finds no free code at save time is refused on the code box.
        if (r.status == SaveStatus::NoFreeCode)
            throw RefusedInput(NoFreeCodeNotice(), ebox(0));
        // The shown row no longer exists; an alert is shown and the typing is kept.
        if (r.status == SaveStatus::RowGone) {
            AlertBox(kInconsistent);
            return false;
        }
        if (r.status == SaveStatus::ChangedElsewhere) {
            // The reported column is matched to its caption and box; a column missing from the
            // table is named as it was reported.
            for (const NonMemberBox &b : kNonMemberBoxes)
                if (r.column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
                    throw RefusedInput(ChangedElsewhereNotice(QString::fromUtf8(b.caption)), boxOf(b.combo, b.index));
            throw RefusedInput(ChangedElsewhereNotice(r.column));
        }
        // When the card was stored under another code, the code box shows that code and the office
        // is told the number.
        if (r.renumbered) {
            ebox(0)->setText(QString::number(r.code));
            AlertBox(QStringLiteral("マスターは、No.") + QString::number(r.code) + QStringLiteral("で登録しました。"));
        }
        return true;
    } catch (const DbError &e) {
        // Rolled back: nothing of the card is stored.
        if (!e.isLock())
            throw;
        AlertBox(kBusy);
        return false;
    }
}

bool KaiinGai_frm::Delete()
{
    // A code that names no card is said before any question.
    const std::optional<int32_t> code = typedCode();
    // With a null row pointer LiveNonMember only answers whether the live row exists.
    if (!code || !LiveNonMember(db(), *code, nullptr)) {
        AlertBox(kNotRegistered);
        return false;
    }
    const QString question =
        QStringLiteral("コード : ") + ebox(0)->text() + QStringLiteral("を削除してよろしいですか？");
    // Any answer but OK leaves the card as it is.
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return false;
    // A delete that reports false also gets the not-registered notice.
    if (!DeleteNonMember(db(), *code)) {
        AlertBox(kNotRegistered);
        return false;
    }
    AlertBox(kDeleted);
    return true;
}

} // namespace kr
