/*
 * Builds, fills and saves the card's 基本情報 tab. build places the date groups, lists, member-type
 * boxes and flags, binds sex and branch to fields_ and the remark to box 83. load fills them from
 * the member's record; save writes changed dates and flags through saveMemberRow, then saves the
 * remark in its own table; saveEnded closes the remark's rollback with the transaction's outcome.
 * The four member-type boxes are never set one by one: a click reads all four into a MemberType,
 * runs its rule and writes all four back.
 */
#include "basic_page.h"

#include "card_layout.h"

#include "shared/ui/listing_labels.h"
#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/number_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace kr::members {

namespace {

// The three flags of the tab stored as ticked (1) or not (0).
struct BasicFlagBox {
    // The column holding the flag and the card's checkbox for it, so one table serves clear, load
    // and save.
    const char *column;
    QCheckBox *Kaiin_frm::*box;
};
constexpr BasicFlagBox kBasicFlags[] = {
    {"SendFlag", &Kaiin_frm::chkjitaku},
    {"PrtFlag", &Kaiin_frm::chkprt},
    {"EditFlag", &Kaiin_frm::chkSinki},
};

// The dates of the tab: column, year box, caption.
struct BasicDate {
    const char *column;
    // The number of the year box; the month and day boxes are year + 1 and year + 2.
    int year;
    const char *caption;
};
// Only save walks this table, and its order decides which bad date is refused first: with a bad
// birthday and a bad issue date, the birthday is named.
constexpr BasicDate kBasicDates[] = {
    {"NyukaiBi", 4, "入会年月日"},
    {"TorokuBi", 7, "登録年月日"},
    {"BirthDay", 10, "生年月日"},
    {"KosinBi", 84, "有効年月日"},
    {"SyokiToroku", 77, "発行年月日"},
};

} // namespace

void BasicPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    // Each caption becomes the name the following boxes go by in notices, so it is laid out before
    // its boxes.
    lay.dateBoxes("入会年月日", 4, 150, CardRow(0), DateKind::Happening, DateTooLongNotice);
    lay.dateBoxes("登録年月日", 7, 150, CardRow(1), DateKind::Happening, DateTooLongNotice);
    lay.dateBoxes("発行年月日", 77, 150, CardRow(2), DateKind::Happening, DateTooLongNotice);
    lay.dateBoxes("有効年月日", 84, 150, CardRow(3), DateKind::Ahead, DateTooLongNotice);
    lay.dateBoxes("生年月日", 10, 150, CardRow(4), DateKind::Happening, DateTooLongNotice);
    // The age sits right of the birth date, declared as looked up from boxes 10 to 12, the birth
    // date's three boxes.
    c.sNenrei = lay.valueLabel({4150, CardRow(4) + 30, 500, 285});
    ui::DeclareLookedUpLabel(c.sNenrei, {qobject_cast<QLineEdit *>(c.boxWidget(10)), qobject_cast<QLineEdit *>(c.boxWidget(11)),
                                         qobject_cast<QLineEdit *>(c.boxWidget(12))});
    lay.label(QStringLiteral("歳"), {4700, CardRow(4) + 30, 300, 285});
    lay.caption(QStringLiteral("性別"), 150, CardRow(5));
    // Laid out after the 性別 caption, so the list takes that caption as its accessible name; the
    // same holds for the branch list.
    lay.list(0, {1500, CardRow(5), 1200, 315});
    lay.caption(QStringLiteral("支部"), 150, CardRow(6));
    lay.list(1, {1500, CardRow(6), 2800, 315});
    lay.caption(QStringLiteral("備考"), 150, CardRow(7));
    lay.box(83, {1500, CardRow(7), 5000, 1500});
    c.chkkojin = c.addOptionButton(QStringLiteral("個人"), {7000, CardRow(0), 1000, 315}, -1, {.in = page});
    c.chkhojin = c.addOptionButton(QStringLiteral("法人"), {8100, CardRow(0), 1000, 315}, -1, {.in = page});
    c.chksyain = c.addCheckBox(QStringLiteral("社員"), {8300, CardRow(1), 1000, 315}, -1, {.in = page});
    c.chksiyonin = c.addCheckBox(QStringLiteral("使用人"), {9400, CardRow(1), 1200, 315}, -1, {.in = page});
    // The pair excludes itself by its rules, which can also leave both unselected.
    c.chkkojin->setAutoExclusive(false);
    // Qt does not let setChecked(false) clear the checked button of an auto-exclusive group, which
    // applyMemberType and clear need.
    c.chkhojin->setAutoExclusive(false);
    c.chkjitaku = c.addCheckBox(QStringLiteral("自宅送付"), {7000, CardRow(2), 2000, 315}, -1, {.in = page});
    c.chkprt = c.addCheckBox(QStringLiteral("印刷抑止"), {7000, CardRow(3), 2000, 315}, -1, {.in = page});
    c.chkSinki = c.addCheckBox(QStringLiteral("転入"), {7000, CardRow(4), 2000, 315}, -1, {.in = page});
    lay.caption(QStringLiteral("最終変更"), 7000, CardRow(6), 1200);
    c.sHenkouNen = lay.label(QString(), {8250, CardRow(6) + 30, 3000, 285});
    lay.lookup(2, 11300, CardRow(6));
    lay.caption(QStringLiteral("廃業"), 7000, CardRow(7), 1200);
    c.sHaigyouNen = lay.label(QString(), {8250, CardRow(7) + 30, 3000, 285});
    lay.lookup(19, 11300, CardRow(7));
    c.cmdKihonSave = lay.saveButton("基本情報保存");

    // Read by ShowFields in load and written by saveMemberRow in save.
    fields_ = {
        {.column = QStringLiteral("Sex"), .kind = FieldKind::Combo, .box = c.cbox(0)},
        {.column = QStringLiteral("SibuCode"), .kind = FieldKind::Combo, .box = c.cbox(1)},
    };
    remark_.setFields(textFields({{"Bikou", 83}}));
    // Must follow the creation of the four type boxes, whose pointers it connects to.
    connectMemberType();
}

void BasicPage::connectMemberType()
{
    // Each click runs its rule.
    auto onClick = [this](auto *button, void (MemberType::*rule)()) {
        card_.connectCommand(button, &QAbstractButton::clicked, [this, rule] {
            // clicked is emitted after the box has toggled, so the state read here already holds
            // the click; the rule then corrects the other boxes.
            MemberType t = typeOnCard();
            (t.*rule)();
            applyMemberType(t);
        });
    };
    onClick(card_.chkkojin, &MemberType::selectKojin);
    onClick(card_.chkhojin, &MemberType::selectHojin);
    onClick(card_.chksyain, &MemberType::clickSyain);
    onClick(card_.chksiyonin, &MemberType::clickSiyonin);
}

MemberType BasicPage::typeOnCard() const
{
    MemberType t;
    t.kojin = card_.chkkojin->isChecked();
    t.hojin = card_.chkhojin->isChecked();
    t.syain = card_.chksyain->isChecked();
    t.siyonin = card_.chksiyonin->isChecked();
    // Only the 社員 box is read, since applyMemberType always enables or disables both staff boxes
    // together.
    t.staffEnabled = card_.chksyain->isEnabled();
    return t;
}

void BasicPage::applyMemberType(const MemberType &t)
{
    card_.chkkojin->setChecked(t.kojin);
    card_.chkhojin->setChecked(t.hojin);
    card_.chksyain->setChecked(t.syain);
    card_.chksiyonin->setChecked(t.siyonin);
    card_.chksyain->setEnabled(t.staffEnabled);
    card_.chksiyonin->setEnabled(t.staffEnabled);
}

void BasicPage::clear()
{
    // The age and the registration date copied to the sections tab, which load fills again.
    for (QLabel *l : {card_.sNenrei, card_.sTorokuNen, card_.sTorokuTuki, card_.sTorokuHi})
        l->clear();
    applyMemberType(MemberType{});
    for (const BasicFlagBox &b : kBasicFlags)
        (card_.*b.box)->setChecked(false);
    // The sex list goes back to the item whose data is 1.
    SelectComboByItemData(card_.cbox(0), Value(1));
    remark_.clear();
}

void BasicPage::showDate(const Recordset &rs, const QString &column, int year)
{
    const Value v = rs[column];
    if (IsUsableDate(v)) {
        // A stored value may be a date or text; text goes through TextToDate.
        const QDate d = v.isDate() ? v.toDate() : TextToDate(NullToStr(v)).value_or(QDate());
        fillDates(year, d);
    } else {
        // Emptied so the previous member's date does not stay on the card.
        clearDates(year);
    }
}

void BasicPage::showRegistrationLabels()
{
    // Boxes 7, 8 and 9 are the registration date's year, month and day, so this runs after
    // TorokuBi is shown.
    card_.sTorokuNen->setText(text(7));
    card_.sTorokuTuki->setText(text(8));
    card_.sTorokuHi->setText(text(9));
}

void BasicPage::load(const Recordset &rs, int32_t kaiinNo)
{
    // A flag counts as set only when the column holds exactly 1; null reads as 0.
    auto flag = [&rs](const char *column) { return NullToZero(rs[QString::fromLatin1(column)]).toInt64() == 1; };
    showDate(rs, QStringLiteral("NyukaiBi"), 4);
    showDate(rs, QStringLiteral("TorokuBi"), 7);
    showRegistrationLabels();
    showDate(rs, QStringLiteral("KosinBi"), 84);
    showDate(rs, QStringLiteral("BirthDay"), 10);
    // The age is worked out from the birth boxes just filled, so it follows showDate for BirthDay.
    if (IsUsableDate(rs[QStringLiteral("BirthDay")]))
        ui::ShowLookedUp(card_.sNenrei, ageOfGroup(10));
    else
        card_.sNenrei->clear();
    ShowFields(rs, fields_);
    remark_.show(db(), kaiinNo);
    applyMemberType(MemberType::fromFlags({flag("Kojin") ? 1 : 0, flag("Hojin") ? 1 : 0, flag("Syain") ? 1 : 0,
                                           flag("Siyonin") ? 1 : 0}));
    for (const BasicFlagBox &b : kBasicFlags)
        (card_.*b.box)->setChecked(flag(b.column));
    showDate(rs, QStringLiteral("SyokiToroku"), 77);
}

CardPage::SaveResult BasicPage::save(SaveMode)
{
    // The callback adds the dates and flags to the member row; returning a SaveResult refuses the
    // whole tab, nullopt lets the row be written.
    SaveResult r = saveMemberRow(fields_, true, [this](Recordset &rs) -> std::optional<SaveResult> {
        // A date left with an empty box keeps the stored one; one that is no
        // date refuses this tab's entry.
        for (const BasicDate &d : kBasicDates) {
            const QString y = text(d.year), m = text(d.year + 1), day = text(d.year + 2);
            // Year 2020 with an empty month, for instance, skips this date entirely.
            if (y.isEmpty() || m.isEmpty() || day.isEmpty())
                continue;
            const auto date = DateOfBoxes(y, m, day);
            if (!date)
                return SaveResult::refused(DateTooLongNotice(QString::fromUtf8(d.caption)), card_.ebox(d.year));
            SetChangedField(rs, shownRow(), QString::fromLatin1(d.column),
                            {card_.ebox(d.year), card_.ebox(d.year + 1), card_.ebox(d.year + 2)}, Value(*date),
                            QString::fromUtf8(d.caption));
        }
        // The member type is one choice over four boxes: written whole when
        // any of them changed.
        const MemberType::Flags t = typeOnCard().flags();
        const QList<QWidget *> typeBoxes{card_.chkkojin, card_.chkhojin, card_.chksyain, card_.chksiyonin};
        const QString typeCaption = QStringLiteral("個人・法人");
        SetChangedFlag(rs, shownRow(), QStringLiteral("Kojin"), typeBoxes, t.kojin, typeCaption);
        SetChangedFlag(rs, shownRow(), QStringLiteral("Hojin"), typeBoxes, t.hojin, typeCaption);
        SetChangedFlag(rs, shownRow(), QStringLiteral("Syain"), typeBoxes, t.syain, typeCaption);
        SetChangedFlag(rs, shownRow(), QStringLiteral("Siyonin"), typeBoxes, t.siyonin, typeCaption);
        for (const BasicFlagBox &b : kBasicFlags)
            SetChangedFlag(rs, shownRow(), QString::fromLatin1(b.column), {card_.*b.box},
                           (card_.*b.box)->isChecked() ? 1 : 0, (card_.*b.box)->text());
        return std::nullopt;
    });
    // A refused or unchanged member row leaves the remark unsaved.
    if (r.outcome != SaveOutcome::Stored)
        return r;
    // The remark only when typed into, and never over one stored elsewhere meanwhile.
    rollback_.begin(remark_);
    remark_.save(db(), memberNo());
    return r;
}

void BasicPage::saveEnded(bool committed)
{
    // Read before end runs: the stored remark is shown again only when this save began a rollback
    // and the transaction committed.
    const bool saved = committed && rollback_.begun();
    rollback_.end(committed, remark_);
    if (saved)
        remark_.showStored(db(), memberNo());
}

void BasicPage::shown()
{
    // Selects the text of the 入会 year box when the tab comes up.
    SelectAllText(card_.ebox(4));
}

void BasicPage::enterWork(const CardField &f)
{
    switch (f.enter) {
    case OnEnter::RegistrationDate:
        // Enter on the registration date recomputes the valid-until date from groups 7 and 42, and
        // refreshes the labels on the sections tab.
        fillDates(84, MemberValidUntil(dateOfGroup(7), dateOfGroup(42)));
        showRegistrationLabels();
        break;
    case OnEnter::IssueDate:
        if (const auto d = dateOfGroup(77))
            fillDates(84, YearsLater(*d, kMemberValidYears));
        break;
    case OnEnter::Age:
        // The age is updated only when the target group holds a date.
        if (dateOfGroup(f.target))
            ui::ShowLookedUp(card_.sNenrei, ageOfGroup(f.target));
        break;
    default:
        break;
    }
}

} // namespace kr::members
