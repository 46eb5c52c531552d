#include "kaiin_kaihi_frm.h"

#include "dues_screen_common.h"
#include "help_kaihi_frm.h"
#include "help_kaiin_kaihi_frm.h"
#include "kaiin_kaihi_meisai_frm.h"

#include "dues/register/queries/roster.h"
#include "dues/register/rules/roster_rules.h"
#include "members/queries/member_queries.h"

#include "shared/ui/listing_labels.h"
#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"
#include "shared/ui/placement.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/zip_to_address.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace dues;

namespace {

const QString kBadNumber = BadMemberNumberNotice();

// What Enter says of a number it shows no member for (every registration
// deleted, no member with it); empty where it shows one.
QString notShowableNotice(Database &db, int32_t no)
{
    if (OnlyDeletedRegistrations(db, no))
        return QStringLiteral("削除されています。");
    Recordset rs(db, QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE KaiinNo = ?"), {Value(no)});
    return rs.eof() ? QStringLiteral("会員が登録されていません。") : QString();
}

// The first box of each date in three boxes.
constexpr int kChange = 1, kRenmeiEntry = 10, kEntry = 13, kLeave = 16, kRenmeiLeave = 19;

bool isYearBox(int i) { return i == kChange || i == kRenmeiEntry || i == kEntry || i == kLeave || i == kRenmeiLeave; }
// What the save says of a date filled that is no date, naming its box.
QString badDateNotice(int first)
{
    switch (first) {
    case kLeave: return QStringLiteral("退会年月日が正しくありません。");
    case kChange: return QStringLiteral("変更年月日が正しくありません。");
    case kRenmeiEntry: return QStringLiteral("連盟入会年月日が正しくありません。");
    case kRenmeiLeave: return QStringLiteral("連盟退会年月日が正しくありません。");
    case kEntry: return QStringLiteral("入会年月日を入れて下さい。");   // blank or no date alike
    default: return {};
    }
}

// Why F8 writes nothing where another branch is chosen than the registration
// shown and the member has one there: it names that registration, its state
// and dates, and how the office shows it or gets back to the one shown.
QString otherRegistrationNotice(Database &db, int32_t no, int16_t chosen, int16_t shown)
{
    const QString branch = BranchNameOf(chosen);
    const HeldRegistration held = NameHeldRegistration(db, no, chosen);
    const QString shownBranch = BranchNameOf(shown);
    const QString how = held.deleted
        ? DeletedNotWrittenNotice()
        : QStringLiteral("%1の登録を直すには、会員番号でEnterを押し、一覧から%1を選んで表示して下さい。").arg(branch);
    return QStringLiteral("%1が既にあります。保存しませんでした。\n%2\n"
                          "表示中の%3の登録は、支部を%3に戻して保存して下さい。")
        .arg(held.text, how, shownBranch);
}

// Why 保存 beside the change date moves nothing: the new branch holds a
// deleted registration of the member, which a move would write into.
QString deletedNewBranchNotice(Database &db, int32_t no, int16_t newSibu)
{
    return QStringLiteral("%1が既にあります。支部変更しませんでした。\n%2\n"
                          "別の新支部を選ぶか、変更取消を押して下さい。")
        .arg(NameHeldRegistration(db, no, newSibu).text, DeletedNotWrittenNotice());
}

// Why 保存 beside the change date moves nothing from a deleted registration
// under the old branch that the screen does not show.
QString deletedOldBranchNotice(Database &db, int32_t no, int16_t oldSibu)
{
    return QStringLiteral("旧支部の%1は削除されています。支部変更しませんでした。\n%2\n"
                          "別の旧支部を選ぶか、変更取消を押して下さい。")
        .arg(NameHeldRegistration(db, no, oldSibu).text, DeletedNotWrittenNotice());
}

bool isMonthBox(int i) { return isYearBox(i - 1); }
bool isDayBox(int i) { return isYearBox(i - 2); }

} // namespace

KaiinKaihi_frm::KaiinKaihi_frm()
{
    setDesign(QStringLiteral("会費名簿"), 8400, 10140);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};
    const int labelX = 300, boxX = 1800;
    auto caption = [&](const char *text, int y) { addLabel(QString::fromUtf8(text), {labelX, y + 15, 1440, 285}, cap); };
    auto date = [&](int first, int x, int y) {
        const char *parts[] = {"年", "月", "日"};
        const int widths[] = {720, 450, 450};
        for (int k = 0; k < 3; ++k) {
            ebox.set(first + k, addTextBox({x, y, widths[k], 315}, -1,
                                           {.maxLength = 30, .ime = Ime::Off, .align = Qt::AlignCenter}));
            x += widths[k] + 30;
            addLabel(QString::fromUtf8(parts[k]), {x, y + 15, 270, 285});
            x += 300;
        }
    };
    auto display = [&](int x, int y, int w) { return addLabel(QString(), {x, y + 15, w, 285}); };

    Title = addLabel(QStringLiteral("会員（会費用）名簿登録"), {300, 150, 5400, 450}, {.points = 15.75, .caption = true});
    cmdMitoroku = addButton(QStringLiteral("未登録ﾘｽﾄ"), {6600, 150, 1500, 375});

    caption("会員番号", 750);
    ebox.set(0, addTextBox({boxX, 750, 1500, 315}, 0, {.maxLength = 10, .ime = Ime::Off, .align = Qt::AlignRight}));
    DeclareMemberNumberBox(ebox(0), BlankNumber::Refused);
    F6.set(0, addLookupButton({3360, 720, 420, 375}));
    cmdLeft = addButton(QStringLiteral("←　前へ"), {4200, 720, 1300, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {5600, 720, 1300, 375});
    caption("ﾌﾘｶﾞﾅ", 1170);
    sKana = display(boxX, 1170, 5000);
    caption("名前", 1530);
    sNamae = display(boxX, 1530, 5000);
    caption("入会年月日", 1890);
    sNyukaiNen = display(boxX, 1890, 600);
    addLabel(QStringLiteral("年"), {2430, 1905, 270, 285});
    sNyukaiTuki = display(2730, 1890, 400);
    addLabel(QStringLiteral("月"), {3150, 1905, 270, 285});
    sNyukaiHi = display(3450, 1890, 400);
    addLabel(QStringLiteral("日"), {3870, 1905, 270, 285});
    caption("廃業年月日", 2250);
    sHaigyouNen = display(boxX, 2250, 600);
    addLabel(QStringLiteral("年"), {2430, 2265, 270, 285});
    sHaigyouTuki = display(2730, 2250, 400);
    addLabel(QStringLiteral("月"), {3150, 2265, 270, 285});
    sHaigyouHi = display(3450, 2250, 400);
    addLabel(QStringLiteral("日"), {3870, 2265, 270, 285});
    caption("会員情報", 2610);
    sJoho = display(boxX, 2610, 1500);
    // What the card of the member number says, shown for the number looked up.
    for (QLabel *l : {sKana, sNamae, sNyukaiNen, sNyukaiTuki, sNyukaiHi, sHaigyouNen, sHaigyouTuki, sHaigyouHi, sJoho})
        ui::DeclareLookedUpLabel(l, {ebox(0)});

    caption("支部", 3030);
    cbox.set(0, addComboBox({boxX, 3015, 2700, 330}, -1));
    caption("入会年月日", 3450);
    date(kEntry, boxX, 3450);
    caption("退会年月日", 3870);
    date(kLeave, boxX, 3870);
    cmdSibuHenkou = addButton(QStringLiteral("支部変更"), {labelX, 4260, 1350, 375});
    addLabel(QStringLiteral("旧支部"), {boxX, 4305, 900, 285}, cap);
    chbox.set(0, addComboBox({2760, 4275, 2700, 330}, -1));
    cmdTorikesi = addButton(QStringLiteral("変更取消"), {labelX, 4680, 1350, 375});
    addLabel(QStringLiteral("変更年月日"), {boxX, 4725, 1200, 285}, cap);
    date(kChange, 3060, 4710);
    cmdOldSave = addButton(QStringLiteral("保存"), {6900, 4680, 900, 375});

    caption("〒", 5130);
    ebox.set(4, addTextBox({boxX, 5130, 1200, 315}, 4, {.maxLength = 8, .ime = Ime::Off, .narrow = true}));
    F6.set(1, addLookupButton({3060, 5100, 420, 375}));
    caption("住所", 5550);
    const int addrLen[] = {36, 64, 64};
    for (int k = 0; k < 3; ++k)
        ebox.set(5 + k, addTextBox({boxX, 5550 + 420 * k, 5700, 315}, 5 + k,
                                   {.maxLength = addrLen[k], .ime = Ime::Hiragana}));
    caption("電話", 6810);
    ebox.set(8, addTextBox({boxX, 6810, 2100, 315}, 8, {.maxLength = 13, .ime = Ime::Off}));
    caption("ファックス", 7230);
    ebox.set(9, addTextBox({boxX, 7230, 2100, 315}, 9, {.maxLength = 13, .ime = Ime::Off}));
    DeclareDigitsBox(ebox(8));   // telephone and fax numbers: text of digits
    DeclareDigitsBox(ebox(9));
    for (const auto &[box, column] : {std::pair{4, "Yubin"}, {5, "Addr1"}, {6, "Addr2"}, {7, "Addr3"}, {8, "Tel"}, {9, "Fax"}})
        DeclareTextSave(ebox(box), {.column = QStringLiteral("KaiinKaihi.") + QLatin1String(column), .keys = {Qt::Key_F8}});
    chkEinen = addCheckBox(QStringLiteral("永年免除"), {labelX, 7650, 1500, 315});
    chkRenmei = addCheckBox(QStringLiteral("連盟会員"), {labelX, 8070, 1500, 315});
    addLabel(QStringLiteral("入会年月日"), {boxX, 8085, 1200, 285}, cap);
    date(kRenmeiEntry, 3060, 8070);
    addLabel(QStringLiteral("退会年月日"), {boxX, 8505, 1200, 285}, cap);
    date(kRenmeiLeave, 3060, 8490);
    // The roster's dates, stored by F8; the date of a change of branch by its own button.
    // Enter refuses what is no date with the save's notice; the save asks
    // for the member and the branch first.
    const auto rosterDate = [&](int first, const char *caption, QList<int> keys, QAbstractButton *button) {
        DeclareDateBoxes({.kind = DateKind::Happening, .caption = QString::fromUtf8(caption), .useKeys = std::move(keys),
                          .useButton = button, .noDate = badDateNotice(first), .noDateLeftToSave = true},
                         ebox(first), ebox(first + 1), ebox(first + 2));
    };
    rosterDate(kEntry, "入会年月日", {Qt::Key_F8}, nullptr);
    rosterDate(kLeave, "退会年月日", {Qt::Key_F8}, nullptr);
    rosterDate(kChange, "変更年月日", {}, cmdOldSave);
    rosterDate(kRenmeiEntry, "連盟入会年月日", {Qt::Key_F8}, nullptr);
    rosterDate(kRenmeiLeave, "連盟退会年月日", {Qt::Key_F8}, nullptr);
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {labelX, 8940, 6000, 285});
    const char *buttons[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F8)", "明細表示(F10)"};
    for (int i = 0; i < 5; ++i)
        Command.set(i, addButton(QString::fromUtf8(buttons[i]), {180 + 1620 * i, 9420, 1560, 480}));

    // The field order Enter and Up follow; only the cycle's fields are tab stops.
    fieldOrder_ = {ebox(0), cbox(0), ebox(13), ebox(14), ebox(15), ebox(16), ebox(17), ebox(18), ebox(4),
                   ebox(5), ebox(6), ebox(7), ebox(8), ebox(9), ebox(10), ebox(11), ebox(12), chbox(0),
                   ebox(1), ebox(2), ebox(3), ebox(19), ebox(20), ebox(21)};
    cycle_ = {ebox(0), ebox(13), ebox(14), ebox(15), ebox(4), ebox(5), ebox(6), ebox(7), ebox(8), ebox(9)};
    for (int i = 0; i < cycle_.size(); ++i)
        setTabIndex(cycle_[i], i);

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClrScreen(); }, Typing::Discarded},
        // Asked, the screen is cleared whatever the answer; refused before
        // the question, the number stays to be put right.
        {2, Qt::Key_F2, [this] {
            if (DeleteKaiinKaihi())
                ClrScreen();
        }},
        // A save that stored nothing keeps every entry for correction.
        {3, Qt::Key_F8, [this] {
            if (SaveKaiinKaihi())
                ClrScreen();
        }},
        {4, Qt::Key_F10, [this] { ShowMeisai(); }},
    });
    F6.onClicked(this, [this](int i) { i == 0 ? memberSearch() : postalSearch(); });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { browse(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { browse(true); });
    connectCommand(cmdMitoroku, &QPushButton::clicked, [this] { openMissingList(); });
    connectCommand(cmdSibuHenkou, &QPushButton::clicked, [this] {
        if (ComboItemData(cbox(0)) == 0)
            return;
        chbox(0)->setCurrentIndex(chbox(0)->findText(cbox(0)->currentText()));
        const QDate today = QDate::currentDate();
        ebox(1)->setText(QString::number(today.year()));
        ebox(2)->setText(QString::number(today.month()));
        ebox(3)->setText(QString::number(today.day()));
        goTo(ebox(1));
    });
    // 変更取消 throws the change typed away: nothing of it is read.
    DeclareDiscardsTyping(cmdTorikesi);
    connectCommand(cmdTorikesi, &QPushButton::clicked, [this] {
        chbox(0)->setCurrentIndex(-1);
        for (int i = 1; i <= 3; ++i)
            ebox(i)->clear();
        goTo(ebox(4));
    });
    connectCommand(cmdOldSave, &QPushButton::clicked, [this] {
        RefuseDeclaredDate(ebox(kChange));
        ApplySibuHenkou();
    });
}

void KaiinKaihi_frm::init()
{
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), chbox(0));
    setKeyPreview(true);
    ClrScreen();
}

void KaiinKaihi_frm::closeDetailWindows()
{
    KaiinKaihiMeisai_frm::unload();
    KaiinRenmeiMeisai_frm::unload();
}

std::optional<CalendarDetailForm::Registration> KaiinKaihi_frm::registrationShown() const
{
    // Only a registration read from the roster has calendars.
    if (NotFound || NewEntry || RowSibuCode == 0)
        return std::nullopt;
    return CalendarDetailForm::Registration{CurKaiinNo, RowSibuCode};
}

CalendarDetailForm::ScreenStand KaiinKaihi_frm::standing() const
{
    CalendarDetailForm::ScreenStand stand{registrationShown(), std::nullopt};
    // Another number typed over the member shown, or a text that is no
    // number, is not the member the windows store into: F8 refuses it, and
    // so do they.
    if (stand.shows && MemberNumberOfBox(ebox(0)) != stand.shows->kaiinNo)
        stand.typedOver = ebox(0)->text();
    return stand;
}

void KaiinKaihi_frm::initDetailWindow(CalendarDetailForm &window)
{
    const auto shows = registrationShown();
    // A window outliving the screen stands on a registration no screen shows.
    window.init(shows->kaiinNo, KaikeiStart.year(), shows->sibuCode, [screen = QPointer<KaiinKaihi_frm>(this)] {
        return screen ? screen->standing() : CalendarDetailForm::ScreenStand{};
    });
}

// The calendar windows stand on the registration the screen shows: moved to
// another, each open window shows it anew, and closes where it has nothing to
// show (no registration shown, the federation window for a member who is no
// federation member), so that no window keeps the member shown before.
void KaiinKaihi_frm::followRegistration()
{
    const auto shows = registrationShown();
    const auto follow = [&](CalendarDetailForm *window, bool hasCalendar, void (*unload)()) {
        if (!window)
            return;
        if (!hasCalendar || !window->isVisible()) {
            unload();
            return;
        }
        if (CalendarDetailForm::Registration{window->kaiinNo(), window->sibuCode()} != *shows)
            initDetailWindow(*window);
    };
    follow(KaiinKaihiMeisai_frm::loaded(), shows.has_value(), &KaiinKaihiMeisai_frm::unload);
    follow(KaiinRenmeiMeisai_frm::loaded(), shows && chkRenmei->isChecked(), &KaiinRenmeiMeisai_frm::unload);
}

void KaiinKaihi_frm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (!e->isAccepted())
        return;
    closeDetailWindows();
    HelpKaihi_frm::unload();
    HelpKanji_frm::unload();
    HelpYubin_frm::unload();
}

void KaiinKaihi_frm::ClrScreen()
{
    ClearForm(*this);
    shown_.clear();
    CurKaiinNo = members::NextKaiinNo(db());
    ebox(0)->setText(QString::number(CurKaiinNo));
    NotFound = true;
    NewEntry = true;
    RowSibuCode = 0;
    SendYubin.clear(), SendAddr1.clear(), SendAddr2.clear(), SendAddr3.clear(), SendTel.clear(), SendFax.clear();
    for (QLabel *l : {sKana, sNamae, sNyukaiNen, sNyukaiTuki, sNyukaiHi, sHaigyouNen, sHaigyouTuki, sHaigyouHi, sJoho})
        l->clear();
    chbox(0)->setCurrentIndex(-1);
    SelectComboByItemData(cbox(0), Value::integer(0));
    chkEinen->setChecked(false);
    chkRenmei->setChecked(true);
    closeDetailWindows();
    goTo(ebox(0));
}

// ---------------------------------------------------------------- field movement

void KaiinKaihi_frm::goTo(QLineEdit *box)
{
    SelectAllText(box);
}

void KaiinKaihi_frm::nextField(QWidget *from)
{
    if (auto *b = qobject_cast<QLineEdit *>(from))
        TruncateToMaxBytes(b);
    for (int p = int(fieldOrder_.indexOf(from)) + 1; p < fieldOrder_.size(); ++p)
        if (cycle_.contains(fieldOrder_[p])) {
            goTo(static_cast<QLineEdit *>(fieldOrder_[p]));
            return;
        }
    goTo(ebox(0));
}

void KaiinKaihi_frm::prevField(QWidget *from)
{
    if (auto *b = qobject_cast<QLineEdit *>(from))
        TruncateToMaxBytes(b);
    for (int p = int(fieldOrder_.indexOf(from)) - 1; p >= 0; --p)
        if (cycle_.contains(fieldOrder_[p])) {
            goTo(static_cast<QLineEdit *>(fieldOrder_[p]));
            return;
        }
    goTo(ebox(0));
}

bool KaiinKaihi_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_F6) {
        // Only the member-number box has a search behind F6.
        if (focusWidget() == ebox(0))
            memberSearch();
        return true;
    }
    return Form::keyDown(key, mods);
}

bool KaiinKaihi_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == chbox(0))
        return false;
    if (field == cbox(0)) {
        if (key == Qt::Key_Return)
            goTo(ebox(13));
        else if (key == Qt::Key_Up)
            goTo(ebox(0));
        return key == Qt::Key_Return || key == Qt::Key_Up;
    }
    const int i = ebox.indexOf(field);
    if (i < 0)
        return Form::fieldKeyDown(field, key, mods);
    if (key == Qt::Key_Up) {
        if (i >= 1 && i <= 3)
            goTo(ebox(i - 1));
        else if (i == 10)
            goTo(ebox(9));
        else if (i == 11 || i == 12)
            goTo(ebox(i - 1));
        else
            prevField(field);
        return true;
    }
    if (key != Qt::Key_Return)
        return false;
    if (i == 0) {
        enterMemberNumber();
    } else if (isYearBox(i)) {
        ebox(i)->setText(EnteredYearText(ebox(i)->text()));
        goTo(ebox(i + 1));
    } else if (isMonthBox(i)) {
        goTo(ebox(i + 1));
    } else if (isDayBox(i)) {
        const bool valid = ReadDateBoxes(ebox(i - 2)->text(), ebox(i - 1)->text(), ebox(i)->text()).valid();
        if (!valid)
            goTo(ebox(i - 2));
        else if (i == 3)
            goTo(ebox(4));
        else
            nextField(field);
    } else if (i == 4) {
        postalFill();
        nextField(field);
    } else {
        nextField(field);
    }
    return true;
}

void KaiinKaihi_frm::enterMemberNumber()
{
    if (!DispKaiin())
        return;
    nextField(ebox(0));
}

// ---------------------------------------------------------------- display

void KaiinKaihi_frm::setDateBoxes(int first, const Value &date)
{
    const bool usable = IsUsableDate(date);
    const QDate d = date.toDate();
    ebox(first)->setText(usable ? QString::number(d.year()) : QString());
    ebox(first + 1)->setText(usable ? QString::number(d.month()) : QString());
    ebox(first + 2)->setText(usable ? QString::number(d.day()) : QString());
}

bool KaiinKaihi_frm::DispKaiin()
{
    const QString typed = ebox(0)->text();
    const auto number = MemberNumberOfBox(ebox(0));
    if (!number) {
        AlertBox(kBadNumber);
        goTo(ebox(0));
        return false;
    }
    const int32_t no = *number;
    // A member whose every registration is deleted, or no member, is not
    // shown; the entries of the member shown before do not stay under the
    // new number.
    if (const QString notice = notShowableNotice(db(), no); !notice.isEmpty()) {
        ClrScreen();
        ebox(0)->setText(typed);
        AlertBox(notice);
        goTo(ebox(0));
        return false;
    }
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo = ?"), {Value(no)});
    NotFound = false;
    CurKaiinNo = no;
    RowSibuCode = 0;
    ui::ShowLookedUp(sKana, NullToStr(rs[QStringLiteral("Kana")]));
    ui::ShowLookedUp(sNamae, NullToStr(rs[QStringLiteral("Namae")]));
    const Value admitted = rs[QStringLiteral("NyukaiBi")];
    const bool usable = IsUsableDate(admitted);
    ui::ShowLookedUp(sNyukaiNen, usable ? QString::number(admitted.toDate().year()) : QString());
    ui::ShowLookedUp(sNyukaiTuki, usable ? QString::number(admitted.toDate().month()) : QString());
    ui::ShowLookedUp(sNyukaiHi, usable ? QString::number(admitted.toDate().day()) : QString());
    if (NullToZero(rs[QStringLiteral("Kojin")]).toInt64() == 1)
        ui::ShowLookedUp(sJoho, QStringLiteral("個人"));
    else if (NullToZero(rs[QStringLiteral("Hojin")]).toInt64() == 1)
        ui::ShowLookedUp(sJoho, QStringLiteral("法人"));
    else
        ui::ShowLookedUp(sJoho, QString());
    SelectComboByItemData(cbox(0), NullToZero(rs[QStringLiteral("SibuCode")]));
    const bool home = NullToZero(rs[QStringLiteral("SendFlag")]).toInt64() == 1;
    auto f = [&](const char *homeField, const char *officeField) {
        return NullToStr(rs[QString::fromLatin1(home ? homeField : officeField)]);
    };
    SendYubin = f("yubin", "oYubin");
    SendAddr1 = f("Addr1", "oAddr1");
    SendAddr2 = f("Addr2", "oAddr2");
    SendAddr3 = f("Addr3", "oAddr3");
    SendTel = f("Tel", "oTel");
    SendFax = f("Fax", "oFax");
    rs.close();
    DispHaigyou(no);
    DispKaiinKaihi(no);
    followRegistration();
    return true;
}

void KaiinKaihi_frm::DispHaigyou(int32_t kaiinNo)
{
    const auto d = LatestHaigyouBi(db(), kaiinNo);
    const bool usable = d && IsUsableDate(Value(*d));
    ui::ShowLookedUp(sHaigyouNen, usable ? QString::number(d->year()) : QString());
    ui::ShowLookedUp(sHaigyouTuki, usable ? QString::number(d->month()) : QString());
    ui::ShowLookedUp(sHaigyouHi, usable ? QString::number(d->day()) : QString());
}

void KaiinKaihi_frm::newRegistrationDefaults(bool chosenBranch)
{
    NewEntry = true;
    shown_.clear();
    ebox(4)->setText(SendYubin);
    ebox(5)->setText(SendAddr1);
    ebox(6)->setText(SendAddr2);
    ebox(7)->setText(SendAddr3);
    ebox(8)->setText(SendTel);
    ebox(9)->setText(SendFax);
    chbox(0)->setCurrentIndex(-1);
    ebox(kEntry)->setText(sNyukaiNen->text());
    ebox(kEntry + 1)->setText(sNyukaiTuki->text());
    ebox(kEntry + 2)->setText(sNyukaiHi->text());
    for (int first : {kLeave, kChange, kRenmeiEntry, kRenmeiLeave})
        for (int k = 0; k < 3; ++k)
            ebox(first + k)->clear();
    chkEinen->setChecked(false);
    chkRenmei->setChecked(chosenBranch);
}

void KaiinKaihi_frm::DispKaiinKaihi(int32_t kaiinNo)
{
    const QList<int16_t> live = LiveRegistrations(db(), kaiinNo);
    if (live.isEmpty()) {
        newRegistrationDefaults(false);
        return;
    }
    RowSibuCode = PickRegistration(kaiinNo, live);
    Recordset rs(db(),
                 QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ? "
                                "AND (DelFlag = 0 OR DelFlag IS NULL)"),
                 {Value(kaiinNo), Value(int(RowSibuCode))});
    if (rs.eof()) {
        RowSibuCode = 0;
        newRegistrationDefaults(true);
        return;
    }
    NewEntry = false;
    const char *texts[] = {"Yubin", "Addr1", "Addr2", "Addr3", "Tel", "Fax"};
    for (int k = 0; k < 6; ++k)
        ebox(4 + k)->setText(NullToStr(rs[QString::fromLatin1(texts[k])]));
    chkEinen->setChecked(NullToZero(rs[QStringLiteral("EinenFlag")]).toInt64() == 1);
    chkRenmei->setChecked(NullToZero(rs[QStringLiteral("Renmei")]).toInt64() == 1);
    SelectComboByItemData(cbox(0), NullToZero(rs[QStringLiteral("SibuCode")]));
    const Value old = NullToZero(rs[QStringLiteral("OldSibuCode")]);
    if (old.toInt64() == 0)
        chbox(0)->setCurrentIndex(-1);
    else
        SelectComboByItemData(chbox(0), old);
    setDateBoxes(kEntry, rs[QStringLiteral("NyukaiBi")]);
    setDateBoxes(kLeave, rs[QStringLiteral("TaikaiBi")]);
    setDateBoxes(kChange, rs[QStringLiteral("Hizuke")]);
    setDateBoxes(kRenmeiEntry, rs[QStringLiteral("RenmeiNyukaiBi")]);
    setDateBoxes(kRenmeiLeave, rs[QStringLiteral("RenmeiTaikaiBi")]);
    QList<QWidget *> boxes{cbox(0)};
    for (const ShownColumn &c : shownColumns())
        boxes += c.boxes;
    shown_.take(rs, boxes);
}

QList<KaiinKaihi_frm::ShownColumn> KaiinKaihi_frm::shownColumns() const
{
    auto date = [this](int first) { return QList<QWidget *>{ebox(first), ebox(first + 1), ebox(first + 2)}; };
    auto col = [](const char *column, QList<QWidget *> boxes, const char *caption) {
        return ShownColumn{QString::fromLatin1(column), std::move(boxes), QString::fromUtf8(caption)};
    };
    // The entry date follows the change date when one is typed.
    return {
        col("Yubin", {ebox(4)}, "〒"),
        col("Addr1", {ebox(5)}, "住所"),
        col("Addr2", {ebox(6)}, "住所"),
        col("Addr3", {ebox(7)}, "住所"),
        col("Tel", {ebox(8)}, "電話"),
        col("Fax", {ebox(9)}, "ファックス"),
        col("EinenFlag", {chkEinen}, "永年免除"),
        col("Renmei", {chkRenmei}, "連盟会員"),
        col("NyukaiBi", date(kEntry) + date(kChange), "入会年月日"),
        col("TaikaiBi", date(kLeave), "退会年月日"),
        col("OldSibuCode", {chbox(0)}, "旧支部"),
        col("Hizuke", date(kChange), "変更年月日"),
        col("RenmeiNyukaiBi", date(kRenmeiEntry), "連盟入会年月日"),
        col("RenmeiTaikaiBi", date(kRenmeiLeave), "連盟退会年月日"),
    };
}

void KaiinKaihi_frm::browse(bool next)
{
    const auto no = NeighbourKaiinNo(db(), CurKaiinNo, next);
    if (!no) {
        ClrScreen();
        return;
    }
    NotFound = false;
    ebox(0)->setText(QString::number(*no));
    DispKaiin();
}

void KaiinKaihi_frm::memberSearch()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    ebox(0)->setText(*picked);
    enterMemberNumber();
}

// ---------------------------------------------------------------- addresses

void KaiinKaihi_frm::setAddressLines(const QString &ken, const QString &kuSiGun, const QString &machi, bool bySearch)
{
    const auto lines = SplitAddress(ken, kuSiGun, machi, bySearch);
    if (!lines)
        return;
    ebox(5)->setText(lines->line1);
    if (lines->secondLine)
        ebox(6)->setText(lines->line2);
}

void KaiinKaihi_frm::postalFill()
{
    const QString code = TrimBlanks(ebox(4)->text());
    if (code.isEmpty())
        return;
    QString ken, kuSiGun, machi;
    ZipToAddress(code, ken, kuSiGun, machi);
    if (!ebox(5)->text().isEmpty())
        return;   // a typed address is never overwritten by Enter
    setAddressLines(TrimBlanks(ken), TrimBlanks(kuSiGun), TrimBlanks(machi), false);
}

void KaiinKaihi_frm::postalSearch()
{
    auto &help = HelpYubin_frm::instance();
    help.init();
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(4)->setText(help.SelYubin);
    const QString k = TrimBlanks(help.SelKen), c = TrimBlanks(help.SelKuSiGun), m = TrimBlanks(help.SelMachi);
    ebox(5)->clear();
    ebox(6)->clear();
    setAddressLines(k, c, m, true);
    nextField((k + c + m).size() <= 18 ? ebox(4) : ebox(5));
}

void KaiinKaihi_frm::openMissingList()
{
    auto &list = HelpKaihi_frm::instance();
    list.init(ebox(0));
    ui::ShowModeless(list);
}

// ---------------------------------------------------------------- details

// The association window to the left of the screen, the federation window
// to its right, within the screen's free area; where the screen leaves no
// room beside it, they go where they hide none of its buttons nor each other.
void KaiinKaihi_frm::placeBeside(QWidget &window, bool left)
{
    const QRect frame = frameGeometry();
    const int width = window.size().grownBy(ui::FrameMargins(window)).width();
    QList<const QWidget *> others;
    for (QWidget *w : {static_cast<QWidget *>(KaiinKaihiMeisai_frm::loaded()),
                       static_cast<QWidget *>(KaiinRenmeiMeisai_frm::loaded())})
        others.append(w);
    ui::PlaceBeside(window, *this, {left ? frame.left() - width - 8 : frame.right() + 8, frame.top()}, others);
}

void KaiinKaihi_frm::ShowMeisai()
{
    // The calendars are of the member the box names: a number typed over
    // the member shown, or one not yet looked up, is looked up as Enter does
    // (refused with Enter's notice, the screen left as Enter leaves it).
    const auto number = MemberNumberOfBox(ebox(0));
    if ((!number || NotFound || *number != CurKaiinNo) && !DispKaiin())
        return;
    if (!registrationShown()) {
        AlertBox(QStringLiteral("会費名簿に登録された会員を表示してから明細を表示してください。"));
        return;
    }
    auto &assoc = KaiinKaihiMeisai_frm::instance();
    initDetailWindow(assoc);
    ui::ShowModeless(assoc, [this](QWidget &w) { placeBeside(w, true); });
    if (!chkRenmei->isChecked()) {
        // Not a federation member: a federation window left open would show
        // another registration's calendar.
        KaiinRenmeiMeisai_frm::unload();
        return;
    }
    auto &fed = KaiinRenmeiMeisai_frm::instance();
    initDetailWindow(fed);
    ui::ShowModeless(fed, [this](QWidget &w) { placeBeside(w, false); });
    // Placed first, the association window could not leave room for this
    // one: placed again beside both.
    placeBeside(assoc, true);
}

// ---------------------------------------------------------------- saving

bool KaiinKaihi_frm::namesMemberShown(const QString &verb)
{
    // The entries on screen belong to the member last shown, never to
    // another number typed over it.
    const auto number = MemberNumberOfBox(ebox(0));
    if (!number) {
        AlertBox(kBadNumber);
        goTo(ebox(0));
        return false;
    }
    if (NotFound || *number != CurKaiinNo) {
        // Enter is advised only where it would show the member.
        const QString notice = notShowableNotice(db(), *number);
        AlertBox(notice.isEmpty() ? MemberNotShownNotice(*number, verb) : notice);
        goTo(ebox(0));
        return false;
    }
    return true;
}

bool KaiinKaihi_frm::SaveKaiinKaihi()
{
    const int currentYear = KaikeiStart.year();
    if (!namesMemberShown(QStringLiteral("保存")))
        return false;
    const int32_t number = CurKaiinNo;
    auto dateOf = [&](int first) { return ReadDateBoxes(ebox(first)->text(), ebox(first + 1)->text(), ebox(first + 2)->text()); };
    const DateBoxes change = dateOf(kChange);
    const int16_t oldSibu = int16_t(ComboItemData(chbox(0)));
    if (oldSibu != 0 && !change.valid()) {
        AlertBox(QStringLiteral("支部変更日付を入れて下さい。"));
        return false;
    }
    const DateBoxes entry = dateOf(kEntry);
    if (!entry.valid()) {
        AlertBox(badDateNotice(kEntry));
        return false;
    }
    const int16_t sibu = int16_t(ComboItemData(cbox(0)));
    if (sibu == 0) {
        AlertBox(QStringLiteral("支部が入っていません。"));
        return false;
    }
    // A date that is filled but is no date is refused, never passed over.
    for (const int first : {kLeave, kChange, kRenmeiEntry, kRenmeiLeave})
        if (dateOf(first).state == DateBoxes::State::Invalid)
            throw RefusedInput(badDateNotice(first), ebox(first));

    // The address and numbers stored whole or refused naming their box: one
    // stored before, longer than its box, is no address cut behind the
    // office's back.
    QList<TextIntoColumn> texts;
    for (const ShownColumn &c : shownColumns())
        if (c.boxes.size() == 1 && qobject_cast<QLineEdit *>(c.boxes.first()))
            texts.append({c.column, c.boxes.first(), c.caption});
    RefuseTextLongerThanColumn(db(), QStringLiteral("KaiinKaihi"), texts);

    auto write = [](const DateBoxes &d) { return d.valid() ? DateWrite::set(d.date) : DateWrite::clear(); };
    RosterEntry e;
    e.kaiinNo = number;
    e.sibuCode = sibu;
    e.shownSibuCode = NewEntry ? int16_t(0) : RowSibuCode;
    e.yubin = ebox(4)->text();
    e.addr1 = ebox(5)->text();
    e.addr2 = ebox(6)->text();
    e.addr3 = ebox(7)->text();
    e.tel = ebox(8)->text();
    e.fax = ebox(9)->text();
    e.einen = chkEinen->isChecked();
    e.renmei = chkRenmei->isChecked();
    e.nyukaiBi = entry.date;
    e.taikaiBi = write(dateOf(kLeave));
    e.oldSibuCode = oldSibu;
    if (change.valid())
        e.hizuke = change.date;
    const DateBoxes renmeiEntry = dateOf(kRenmeiEntry);
    e.renmeiNyukaiBi = renmeiEntry.valid() ? DateWrite::set(renmeiEntry.date) : DateWrite::keep();
    e.renmeiTaikaiBi = write(dateOf(kRenmeiLeave));

    // Into the registration shown (the same member and branch) only the
    // columns of the boxes the user changed are written.
    const QList<ShownColumn> columns = shownColumns();
    ShownRegistration shown;
    shown.row = &shown_.row();
    const bool asShown = !NewEntry && !shown_.empty()
                         && NullToZero(shown_.shownValue(QStringLiteral("KaiinNo"))).toInt64() == number
                         && NullToZero(shown_.shownValue(QStringLiteral("SibuCode"))).toInt64() == sibu;
    for (const ShownColumn &c : columns)
        if (shown_.changed(c.boxes))
            shown.changed.append(c.column);
    SaveOutcome outcome = SaveOutcome::Saved;
    const ShownRecord shownBefore = shown_;
    const bool stored = SaveWithNotice([&] {
        InTransaction(db(), [&] {
            outcome = SaveRegistration(db(), e, NewEntry, currentYear, asShown ? &shown : nullptr);
            if (outcome != SaveOutcome::Saved || !asShown)
                return;
            // What was stored counts as shown for a later save, read under
            // the same lock.
            for (const ShownColumn &c : columns)
                if (shown.written.contains(c.column))
                    shown_.noteWrite(c.column, c.boxes);
            shown_.written(Recordset(db(), QStringLiteral("SELECT * FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"),
                                     {Value(number), Value(int(sibu))}));
        });
    });
    if (!stored) {
        shown_ = shownBefore;
        return false;
    }
    if (outcome == SaveOutcome::ChangedElsewhere) {
        for (const ShownColumn &c : columns)
            if (c.column.compare(shown.changedElsewhere, Qt::CaseInsensitive) == 0)
                throw RefusedInput(ChangedElsewhereNotice(c.caption), c.boxes.first());
        throw RefusedInput(ChangedElsewhereNotice(shown.changedElsewhere), nullptr);
    }
    if (outcome == SaveOutcome::OtherRegistration)
        throw RefusedInput(otherRegistrationNotice(db(), number, sibu, RowSibuCode), cbox(0));
    if (outcome == SaveOutcome::Taken) {
        AlertBox(QStringLiteral("削除されているか、他の機械で登録されました。"));
        return false;
    }
    if (outcome == SaveOutcome::Deleted) {
        AlertBox(DeletedElsewhereNotice(db(), number, sibu, QStringLiteral("保存しませんでした。")));
        return false;
    }
    if (outcome == SaveOutcome::Gone) {
        AlertBox(QStringLiteral("データが異常です。"));
        return false;
    }
    return true;
}

void KaiinKaihi_frm::ApplySibuHenkou()
{
    if (!namesMemberShown(QStringLiteral("保存")))
        return;
    const int16_t oldSibu = int16_t(ComboItemData(chbox(0)));
    if (oldSibu == 0)
        return;
    const DateBoxes change = ReadDateBoxes(ebox(1)->text(), ebox(2)->text(), ebox(3)->text());
    if (!change.valid()) {
        AlertBox(QStringLiteral("支部変更日付を入れて下さい。"));
        return;
    }
    const int16_t newSibu = int16_t(ComboItemData(cbox(0)));
    if (newSibu == 0) {
        AlertBox(QStringLiteral("新支部も設定して下さい。"));
        return;
    }
    ChangeOutcome outcome = ChangeOutcome::Applied;
    if (!SaveWithNotice([&] { outcome = ApplyBranchChange(db(), CurKaiinNo, oldSibu, newSibu, change.date); }))
        return;
    if (outcome == ChangeOutcome::SameBranch) {
        AlertBox(QStringLiteral("旧支部と同じ支部には変更できません。"));
        return;
    }
    if (outcome == ChangeOutcome::NoOldRow) {
        AlertBox(QStringLiteral("旧支部に登録されていません。"));
        return;
    }
    if (outcome == ChangeOutcome::DeletedOldRow) {
        // The registration shown is deleted only by another workstation:
        // the screen shows live ones alone.
        const bool shown = !NewEntry && oldSibu == RowSibuCode;
        AlertBox(shown ? DeletedElsewhereNotice(db(), CurKaiinNo, oldSibu, QStringLiteral("支部変更しませんでした。"))
                       : deletedOldBranchNotice(db(), CurKaiinNo, oldSibu));
        return;
    }
    if (outcome == ChangeOutcome::DeletedNewRow) {
        AlertBox(deletedNewBranchNotice(db(), CurKaiinNo, newSibu));
        return;
    }
    // The registration on screen is now the new branch's, written here
    // beyond what the boxes show: a later save writes every box as before.
    NewEntry = false;
    RowSibuCode = newSibu;
    shown_.clear();
    followRegistration();
}

bool KaiinKaihi_frm::DeleteKaiinKaihi()
{
    // The registration deleted is the one shown: a number Enter refuses, or
    // another typed over the member shown, is refused before the question.
    if (!namesMemberShown(QStringLiteral("削除")))
        return false;
    // A member shown without a registration has none to delete: said
    // before any question.
    if (RowSibuCode == 0 || !RegistrationExists(db(), CurKaiinNo, RowSibuCode)) {
        AlertBox(QStringLiteral("登録されていません。"));
        return true;
    }
    // The registration shown, deleted by another workstation since, is
    // said so rather than asked about and written again (before the
    // question, and after it where deleted meanwhile).
    const auto sayDeletedElsewhere = [this] {
        AlertBox(DeletedElsewhereNotice(db(), CurKaiinNo, RowSibuCode, QString()));
    };
    if (RegistrationDeleted(db(), CurKaiinNo, RowSibuCode)) {
        sayDeletedElsewhere();
        return true;
    }
    // A registration with months billed names what its deletion forgives.
    if (!AskDeleteRegistration(db(), CurKaiinNo, RowSibuCode, ebox(0)->text()))
        return true;
    enum class Done { Deleted, NotRegistered, DeletedElsewhere } done = Done::NotRegistered;
    if (!SaveWithNotice([&] {
            if (!WriteUnlessDeleted(db(), CurKaiinNo, RowSibuCode, [&] {
                    if (DeleteRegistration(db(), CurKaiinNo, RowSibuCode))
                        done = Done::Deleted;
                }))
                done = Done::DeletedElsewhere;
        }))
        return true;
    switch (done) {
    case Done::Deleted: AlertBox(QStringLiteral("削除しました。")); break;
    case Done::NotRegistered: AlertBox(QStringLiteral("登録されていません。")); break;
    case Done::DeletedElsewhere: sayDeletedElsewhere(); break;
    }
    return true;
}

} // namespace kr
