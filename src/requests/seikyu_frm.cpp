/*
 * Registers one or two booklets of duty-request forms to a member under a registration code. Box
 * indices fix the layout: 0 is the code, 1 the member, 2 to 4 year, month and day, 5 and 6 the
 * first booklet's Dno and start number, and 7 and 8 the second booklet's. Display loads the code's
 * rows into the boxes, then keeps shownRows_ and a snapshot of boxes 1 to 8 in shown_. Register
 * checks the boxes, works out the end numbers and saves only the columns shownEdit finds changed
 * since that snapshot. ClearScreen resets the screen to an unsaved new registration.
 */
#include "seikyu_frm.h"

#include "box_number.h"
#include "help_seikyu_frm.h"
#include "requests/queries/booklet_queries.h"
#include "requests/rules/form_numbers.h"

#include "shared/dates/dates.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/number_box.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace kr {

using namespace requests;

namespace {

const QString kInconsistent = QStringLiteral("データが異常です。");
const QString kBusy = QStringLiteral("他の端末が使用中のため保存できませんでした。");
const QString kDuplicate = QStringLiteral("既に存在します。");
const QString kNoMemberNumber = QStringLiteral("会員番号を入れて下さい。");
const QString kNotMember = QStringLiteral("会員では有りません。");
const QString kNoFormNumber = QStringLiteral("統一用紙Noを入れて下さい。");
const QString kBadDate = QStringLiteral("年月日を正しく入れて下さい。");
const QString kTooLong = QStringLiteral("統一用紙Noの番号は9桁までにして下さい。");
const QString kEndTooLong = QStringLiteral("統一用紙Noが長すぎて、終わりの番号が入りません。");

// Which boxes hold which column of a booklet's row (Eda 0 or 1), with the
// caption they stand under. The member and the date are shared by both rows.
struct BookletBoxes {
    // Column name as the save reports it back in SaveResult::column.
    const char *column;
    int boxes[2][3];   // by Eda: the boxes, 0 after the last
    const char *caption;
};
// Used both ways: shownEdit turns changed boxes into column names, and Register turns a column
// changed elsewhere back into its caption and first box. EdSeikyuNo shares the start box, so
// retyping a start marks both number columns of that row changed.
const BookletBoxes kBookletBoxes[] = {
    {"KaiinNo", {{1}, {1}}, "会員番号"},
    {"Hizuke", {{2, 3, 4}, {2, 3, 4}}, "年月日"},
    {"Dno", {{5}, {7}}, "綴りNo"},
    {"SeikyuNo", {{6}, {8}}, "統一用紙No"},
    {"EdSeikyuNo", {{6}, {8}}, "統一用紙No"},   // worked out from the start
};

} // namespace

Seikyu_frm::Seikyu_frm()
{
    setDesign(QStringLiteral("請求"), 8300, 6300);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("職務請求用紙登録"), {300, 150, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    auto caption = [&](const char *text, int top) { addLabel(QString::fromUtf8(text), {300, top + 15, 1250, 285}, cap); };
    auto lookupButton = [&](int top) {
        return addLookupButton({3000, top - 30, 420, 375});
    };
    // Shared by the code, member and Dno boxes: up to 9 characters, IME off, right-aligned.
    const BoxOpts number{.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight};

    caption("コード", 900);
    ebox.set(0, addTextBox({1600, 900, 1300, 315}, 0, number));
    F6.set(0, lookupButton(900));
    cmdLeft = addButton(QStringLiteral("←　前へ"), {3700, 870, 1350, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {5150, 870, 1350, 375});

    caption("会員番号", 1350);
    ebox.set(1, addTextBox({1600, 1350, 1300, 315}, 1, number));
    F6.set(1, lookupButton(1350));
    caption("名前", 1800);
    sNamae = addLabel(QString(), {1600, 1800, 4500, 315});
    sNamae->setFrameShape(QFrame::Panel);
    sNamae->setFrameShadow(QFrame::Sunken);
    ui::DeclareLookedUpLabel(sNamae, {ebox(1)});

    caption("年月日", 2250);
    ebox.set(2, addTextBox({1600, 2250, 700, 315}, 2, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("年"), {2330, 2265, 300, 285});
    ebox.set(3, addTextBox({2650, 2250, 450, 315}, 3, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("月"), {3130, 2265, 300, 285});
    ebox.set(4, addTextBox({3450, 2250, 450, 315}, 4, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("日"), {3930, 2265, 300, 285});

    // Lays out one booklet: box first is its Dno, box first + 1 its start number, and end is the
    // label the end number is shown in.
    auto booklet = [&](int first, int top, QLabel *&end) {
        caption("綴りNo", top);
        ebox.set(first, addTextBox({1600, top, 1300, 315}, first, number));
        caption("統一用紙No", top + 450);
        // A form number of its whole 20 characters in view, the first and the last.
        ebox.set(first + 1, addTextBox({1600, top + 450, 3000, 315}, first + 1, {.maxLength = 20, .ime = Ime::Off}));
        addLabel(QStringLiteral("～"), {4700, top + 465, 300, 285});
        end = addLabel(QString(), {5050, top + 450, 3000, 315});
        end->setFrameShape(QFrame::Panel);
        end->setFrameShadow(QFrame::Sunken);
    };
    booklet(5, 2850, sEdSeikyuNo);
    booklet(7, 3900, sEdSeikyuNo2);
    DeclareRequestNumberBox(ebox(0), QStringLiteral("コード"), 0);
    DeclareRequestNumberBox(ebox(1), QStringLiteral("会員番号"), 0);
    DeclareRequestNumberBox(ebox(5), QStringLiteral("綴りNo"), Qt::Key_F10);
    DeclareTextSave(ebox(6), {.column = QStringLiteral("SeikyuNo.SeikyuNo"), .keys = {Qt::Key_F10}});
    DeclareTextSave(ebox(8), {.column = QStringLiteral("SeikyuNo.SeikyuNo"), .keys = {Qt::Key_F10}});
    DeclareRequestNumberBox(ebox(7), QStringLiteral("綴りNo"), Qt::Key_F10);
    // A day of 1900 or before is no date to the save: the boxes refuse it.
    DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("年月日"), .useKeys = {Qt::Key_F10},
                      .earliest = FirstUsableDate(), .noDate = kBadDate},
                     ebox(2), ebox(3), ebox(4));
    // The form numbers are codes: typed full-width, kept half-width whole.
    KeepNarrowed(ebox(6));
    KeepNarrowed(ebox(8));

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, 5000, 6000, 285});
    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)"};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + 1850 * i, 5550, 1650, 435}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { if (Delete()) ClearScreen(); }},
        {3, Qt::Key_F10, [this] { if (Register()) ClearScreen(); }},
    });
    // Button 0 beside the code box opens the booklet lookup; button 1 beside the member box opens
    // the member lookup.
    F6.onClicked(this, [this](int i) { i == 0 ? lookUpBooklet() : lookUpMember(); });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { previous(); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { next(); });
    // The F6 key acts by focus; in any box other than 0 or 1 it does nothing.
    bindKey(Qt::Key_F6, [this] {
        if (focusWidget() == ebox(0))
            lookUpBooklet();
        else if (focusWidget() == ebox(1))
            lookUpMember();
    });
}

void Seikyu_frm::init()
{
    // The screen starts cleared, so a fresh register is a new registration with the code box
    // selected.
    setKeyPreview(true);
    ClearScreen();
}

// ---------------------------------------------------------------- showing

void Seikyu_frm::ClearScreen()
{
    ClearForm(*this);
    // Nothing loaded: a save then stores a new registration, and shownEdit has no rows to compare
    // against.
    NewRecord = true;
    loadedCode_ = 0;
    shownRows_ = {};
    shown_.clear();
    sNamae->clear();
    sEdSeikyuNo->clear();
    sEdSeikyuNo2->clear();
    // Offers a code for the code box against the SeikyuNo table, then selects it for typing over.
    OfferFreeCode(ebox(0), QStringLiteral("SeikyuNo"));
    SelectAllText(ebox(0));
}

void Seikyu_frm::Display()
{
    // Loading also fills shownRows_ with the rows as read, which a later save checks against.
    const int32_t code = RequestBoxNumber(ebox(0));
    const QList<Booklet> rows = RegistrationBooklets(db(), code, &shownRows_);
    shown_.clear();
    // Box 0 is left alone so that an unknown code stays typed.
    for (int i = 1; i <= 8; ++i)
        ebox(i)->clear();
    sNamae->clear();
    sEdSeikyuNo->clear();
    sEdSeikyuNo2->clear();
    if (rows.isEmpty()) {
        // The typed code stays: a save stores a new registration under it.
        NewRecord = true;
        loadedCode_ = 0;
        return;
    }
    // loadedCode_ pins the save to this code; Register refuses one typed over it.
    NewRecord = false;
    loadedCode_ = code;
    // Each row goes to the boxes of its Eda: 0 to boxes 5 and 6 and sEdSeikyuNo, any other to 7
    // and 8 and sEdSeikyuNo2. Member and date are shared, so the last row's values are what show.
    for (const Booklet &b : rows) {
        ebox(0)->setText(QString::number(b.code));
        ebox(1)->setText(QString::number(b.kaiinNo));
        const int first = b.eda == 0 ? 5 : 7;
        ebox(first)->setText(NullToStr(NullToZero(b.dno)));
        ebox(first + 1)->setText(b.seikyuNo);
        (b.eda == 0 ? sEdSeikyuNo : sEdSeikyuNo2)->setText(b.edSeikyuNo);
        const bool dated = b.hizuke.isDate();
        ebox(2)->setText(dated ? QString::number(b.hizuke.toDate().year()) : QString());
        ebox(3)->setText(dated ? QString::number(b.hizuke.toDate().month()) : QString());
        ebox(4)->setText(dated ? QString::number(b.hizuke.toDate().day()) : QString());
    }
    ui::ShowLookedUp(sNamae, GetKaiinName(RequestBoxNumber(ebox(1))));
    // Snapshot of boxes 1 to 8 as filled; shownEdit compares against it, so it must be taken after
    // every box is set.
    shown_.take(shownRows_[0], watchedBoxes());
}

QList<QWidget *> Seikyu_frm::watchedBoxes() const
{
    QList<QWidget *> boxes;
    for (int i = 1; i <= 8; ++i)
        boxes.append(ebox(i));
    return boxes;
}

ShownRegistration Seikyu_frm::shownEdit() const
{
    ShownRegistration edit;
    edit.rows = shownRows_;
    for (const BookletBoxes &b : kBookletBoxes)
        for (int eda = 0; eda < 2; ++eda) {
            QList<QWidget *> boxes;
            for (int i : b.boxes[eda])
                if (i > 0)
                    boxes.append(ebox(i));
            if (shown_.changed(boxes))
                edit.changed[eda].append(QString::fromLatin1(b.column));
        }
    return edit;
}

void Seikyu_frm::NamaeDisp()
{
    // An empty member box clears the name without a lookup; a number with no member is refused at
    // box 1.
    if (!HasText(ebox(1)->text())) {
        sNamae->clear();
        return;
    }
    const auto name = FindMemberName(db(), RequestBoxNumber(ebox(1)));
    if (!name)
        throw RefusedInput(kNotMember, ebox(1));
    ui::ShowLookedUp(sNamae, *name);
}

void Seikyu_frm::showEndNumber(int startBox)
{
    // Only boxes 6 and 8 come here: 6 fills sEdSeikyuNo, and 8 fills sEdSeikyuNo2.
    QLabel *end = startBox == 6 ? sEdSeikyuNo : sEdSeikyuNo2;
    // Start plus 49 with the prefix and width kept, e.g. A-0001 gives A-0050; nullopt past nine
    // digits is refused as too long.
    const auto text = EndFormNumber(ebox(startBox)->text());
    if (!text)
        throw RefusedInput(kTooLong, ebox(startBox));
    // The end is stored beside the start; cut to its column it would name
    // another booklet than the one shown.
    if (!FitsFormNumberColumn(*text))
        throw RefusedInput(kEndTooLong, ebox(startBox));
    end->setText(*text);
}

void Seikyu_frm::showCode(int32_t code)
{
    ebox(0)->setText(QString::number(code));
    Display();
}

void Seikyu_frm::previous()
{
    const int32_t n = RequestBoxNumber(ebox(0));
    // Codes start at 1, so from 1 or below there is nothing earlier to look for.
    if (n <= 1)
        return;
    if (const auto code = PreviousRegistrationCode(db(), n))
        showCode(*code);
    else
        ClearScreen();
}

void Seikyu_frm::next()
{
    if (const auto code = NextRegistrationCode(db(), RequestBoxNumber(ebox(0))))
        showCode(*code);
    else
        ClearScreen();
}

// ---------------------------------------------------------------- lookups

void Seikyu_frm::lookUpBooklet()
{
    HelpSeikyu_frm &help = HelpSeikyu_frm::instance();
    // The lookup is given the member number typed in box 1.
    help.init(RequestBoxNumber(ebox(1)));
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    // Acts as Enter in the code box: the picked registration is displayed and focus moves on.
    enterIn(0);
}

void Seikyu_frm::lookUpMember()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    ebox(1)->setText(*picked);
    enterIn(1);
}

// ---------------------------------------------------------------- keys

void Seikyu_frm::enterIn(int box)
{
    // A refusal thrown here skips the truncation and focus move below, so focus stays in the
    // refused box.
    switch (box) {
    case 0: Display(); break;
    case 1: NamaeDisp(); break;
    case 6:
    case 8: showEndNumber(box); break;
    default: break;
    }
    // Cuts the box's text to its byte limit before focus leaves it.
    TruncateToMaxBytes(ebox(box));
    FocusNextField(*this, box);
}

bool Seikyu_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int box = ebox.indexOf(field);
    // Only Return in one of the ebox boxes is handled here; all other keys and fields go to the
    // base form.
    if (box < 0 || key != Qt::Key_Return)
        return Form::fieldKeyDown(field, key, mods);
    // An empty year keeps the caret in the year box.
    if (box == 2 && !HasText(ebox(2)->text())) {
        SelectAllText(ebox(2));
        return true;
    }
    // A month outside 1 to 12 sends the caret back to the year box.
    if (box == 3 && (ValDigits(ebox(3)->text()) < 1 || ValDigits(ebox(3)->text()) > 12)) {
        SelectAllText(ebox(2));
        return true;
    }
    // An impossible day, such as 2/30, sends the caret back to the year box.
    if (box == 4 && !DateOfBoxes(ebox(2)->text(), ebox(3)->text(), ebox(4)->text())) {
        SelectAllText(ebox(2));
        return true;
    }
    enterIn(box);
    return true;
}

void Seikyu_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    // The lookup dialogs are unloaded only when the close is accepted; a refused close keeps them.
    if (e->isAccepted()) {
        HelpKanji_frm::unload();
        HelpSeikyu_frm::unload();
    }
}

// ---------------------------------------------------------------- saving and deleting

bool Seikyu_frm::Register()
{
    // Every typed number first: one that is none is named before anything else.
    for (int b : {0, 1, 5, 7})
        RequestBoxNumber(ebox(b));
    // Zero is read as no member number.
    const int32_t kaiinNo = RequestBoxNumber(ebox(1));
    if (kaiinNo == 0)
        throw RefusedInput(kNoMemberNumber, ebox(1));
    if (!FindMemberName(db(), kaiinNo))
        throw RefusedInput(kNotMember, ebox(1));
    // The first booklet's start number is required; the second booklet is optional.
    if (!HasText(ebox(6)->text()))
        throw RefusedInput(kNoFormNumber, ebox(6));
    // Stored whole or refused: a number stored before, longer than its box,
    // would name another booklet once cut.
    RefuseTextLongerThanColumn(db(), QStringLiteral("SeikyuNo"),
                               {{QStringLiteral("SeikyuNo"), ebox(6)}, {QStringLiteral("SeikyuNo"), ebox(8)}});

    Registration reg;
    reg.code = RequestBoxNumber(ebox(0));
    reg.kaiinNo = kaiinNo;
    // Empty date boxes store no date; anything typed must be one.
    if (HasText(ebox(2)->text()) || HasText(ebox(3)->text()) || HasText(ebox(4)->text())) {
        // Out of its bounds, refused as the boxes refuse it.
        RefuseDeclaredDate(ebox(2));
        reg.hizuke = DateOfBoxes(ebox(2)->text(), ebox(3)->text(), ebox(4)->text());
        if (!reg.hizuke || !IsUsableDate(Value::date(*reg.hizuke)))
            throw RefusedInput(kBadDate, ebox(2));
    }
    // The end is worked out from the start as stored, Enter pressed or not.
    showEndNumber(6);
    reg.first = {RequestBoxNumber(ebox(5)), ebox(6)->text(), sEdSeikyuNo->text()};
    // The second booklet is saved only when its start number is typed; a Dno in box 7 on its own
    // is not saved.
    if (HasText(ebox(8)->text())) {
        showEndNumber(8);
        reg.second = BookletEntry{RequestBoxNumber(ebox(7)), ebox(8)->text(), sEdSeikyuNo2->text()};
    }
    // A shown registration is stored under the code it was loaded with only.
    if (!NewRecord && reg.code != loadedCode_) {
        AlertBox(kInconsistent);
        return false;
    }

    try {
        // Column-by-column saving applies only to a loaded registration with a snapshot; otherwise
        // no snapshot is passed.
        const std::optional<ShownRegistration> shown =
            !NewRecord && !shown_.empty() ? std::optional(shownEdit()) : std::nullopt;
        const SaveResult r = SaveRegistration(db(), reg, NewRecord, shown ? &*shown : nullptr,
                                              LargestCodeFor(ebox(0), QStringLiteral("SeikyuNo")));
        if (r.status == SaveStatus::NoFreeCode)
            throw RefusedInput(NoFreeCodeNotice(), ebox(0));
        if (r.status == SaveStatus::RowsMissing) {
            AlertBox(kInconsistent);
            return false;
        }
        if (r.status == SaveStatus::ChangedElsewhere) {
            // Matches the column case-insensitively. Example: column Dno with Eda 1 gives caption
            // 綴りNo and box 7. A column not in the table is named as reported, with no box.
            for (const BookletBoxes &b : kBookletBoxes)
                if (r.column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
                    throw RefusedInput(ChangedElsewhereNotice(QString::fromUtf8(b.caption)),
                                       ebox(b.boxes[r.eda == 0 ? 0 : 1][0]));
            throw RefusedInput(ChangedElsewhereNotice(r.column));
        }
        return true;
    } catch (const DbError &e) {
        // Rolled back: nothing of the registration is stored.
        if (e.isLock()) {
            AlertBox(kBusy);
            return false;
        }
        if (e.isDuplicate()) {
            AlertBox(kDuplicate);
            return false;
        }
        // Any database error other than a lock or a duplicate goes on to the caller.
        throw;
    }
}

bool Seikyu_frm::Delete()
{
    const int32_t code = RequestBoxNumber(ebox(0));
    // Said before any question, and after it where another workstation
    // deleted the registration meanwhile: there is nothing to delete.
    const auto notRegistered = [] {
        ui::MsgBox(QStringLiteral("登録されていません。"));
        return false;
    };
    // A code with no rows is reported before the question is asked.
    if (RegistrationBooklets(db(), code).isEmpty())
        return notRegistered();
    const QString question =
        QStringLiteral("コード : ") + ebox(0)->text() + QStringLiteral("を削除してよろしいですか？");
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return false;
    // True only when rows were deleted; a count of 0 shows the not-registered message and returns
    // false.
    return DeleteRegistration(db(), code) > 0 || notRegistered();
}

} // namespace kr
