#include "nendkosin_frm.h"

#include "help_kanji_frm.h"
#include "program.h"

#include "shared/ui/number_box.h"
#include "shared/dates/dates.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/progress_window.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace kr {

namespace {

QString NoPeriodDateNotice(const QString &caption)
{
    return QStringLiteral("%1の日付が正しくありません。").arg(caption);
}

// A period's date as the save reads it: full-width digits narrowed, and the
// separators the other date boxes take ("/", "-" and ".").
std::optional<QDate> ReadPeriodDate(const QString &text)
{
    return TextToDate(DotToSlash(NarrowNumberText(text)));
}

} // namespace

NendKosin_frm::NendKosin_frm()
{
    setDesign(QStringLiteral("年度更新"), 5700, 4650);
    Title = addLabel(QStringLiteral("年度更新"), {300, 150, 3000, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    addLabel(QStringLiteral("年度"), {450, 885, 1000, 285}, cap);
    addLabel(QStringLiteral("期間"), {450, 1335, 1000, 285}, cap);
    addLabel(QStringLiteral("新年度"), {450, 2385, 1000, 285}, cap);
    addLabel(QStringLiteral("期間"), {450, 2835, 1000, 285}, cap);
    addLabel(QStringLiteral("～"), {3090, 1335, 330, 285}, {.align = Qt::AlignCenter});
    addLabel(QStringLiteral("～"), {3090, 2835, 330, 285}, {.align = Qt::AlignCenter});
    addLabel(QStringLiteral("↓"), {2310, 1770, 600, 480}, {.points = 18, .align = Qt::AlignCenter});
    ebox.set(0, addTextBox({1530, 870, 780, 315}, 0, {.maxLength = 4, .ime = Ime::Off}));
    ebox.set(1, addTextBox({1530, 1320, 1530, 315}, 1, {.maxLength = 10, .ime = Ime::Off}));
    ebox.set(2, addTextBox({3450, 1320, 1530, 315}, 2, {.maxLength = 10, .ime = Ime::Off}));
    ebox.set(3, addTextBox({1530, 2370, 780, 315}, 3, {.maxLength = 4, .ime = Ime::Off}));
    ebox.set(4, addTextBox({1530, 2820, 1530, 315}, 4, {.maxLength = 10, .ime = Ime::Off}));
    ebox.set(5, addTextBox({3450, 2820, 1530, 315}, 5, {.maxLength = 10, .ime = Ime::Off}));
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {450, 3375, 4800, 285});
    Command.set(0, addButton(QStringLiteral("メニューに戻る(Esc)"), {300, 3900, 1920, 435}, 11));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {2310, 3900, 1500, 435}, 10));
    Command.set(3, addButton(QStringLiteral("保存(F10)"), {3900, 3900, 1500, 435}, 9));
    // The current and the new fiscal year, shown and typed over as years
    // (neither makes rows: the new period follows from its dates; a new year
    // of 0 turns nothing, while the current year is always one, and one the
    // screen showed is not emptied), and the two periods, shown and typed
    // over as dates: the periods the office works in, read when the year is
    // turned.
    const YearUse save{.key = Qt::Key_F10, .button = Command(3)};
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("年度"),
                                            .rule = NumberRule{NumberShape::Whole, 1, 9999},
                                            .useKey = Qt::Key_F10,
                                            .onlyLists = save});
    DeclareNumberBox(ebox(3), NumberBoxSpec{.caption = QStringLiteral("新年度"),
                                            .rule = NumberRule{NumberShape::Whole, 0, 9999},
                                            .useKey = Qt::Key_F10,
                                            .onlyLists = save});
    // Enter refuses what is no date; the save names the years first.
    const auto period = [save = Command(3)](const char *caption) {
        const QString c = QString::fromUtf8(caption);
        return DateBoxSpec{.kind = DateKind::Happening, .caption = c, .useKeys = {Qt::Key_F10},
                           .useButton = save, .noDate = NoPeriodDateNotice(c), .noDateLeftToSave = true};
    };
    DeclareDateBox(ebox(1), period("期間の始め"));
    DeclareDateBox(ebox(2), period("期間の終わり"));
    DeclareDateBox(ebox(4), period("新年度の期間の始め"));
    DeclareDateBox(ebox(5), period("新年度の期間の終わり"));
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { onCommand(0); }},
        {1, Qt::Key_F1, [this] { onCommand(1); }, Typing::Discarded},
        {3, Qt::Key_F10, [this] { onCommand(3); }},
    });
}

void NendKosin_frm::onCommand(int index)
{
    switch (index) {
    case 0: back(); break;
    case 1: clearAndPropose(); break;
    case 3:
        if (Register()) {
            // The period a rollover stored was read inside its transaction:
            // the proposal after it meets no lock taken since, and the office
            // is never told of one after a save that went through.
            if (moved_)
                showPeriod(*std::exchange(moved_, std::nullopt));
            else
                clearAndPropose();
        }
        break;
    default: break;
    }
}

void NendKosin_frm::init()
{
    setKeyPreview(true);
    clearAndPropose();
}

bool NendKosin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return)
        refuseEmptiedYear();
    if (field == ebox(4) && key == Qt::Key_Return) {
        if (const auto start = ReadPeriodDate(ebox(4)->text()))
            refuseStartYear(*start);
    }
    return Form::fieldKeyDown(field, key, mods);
}

void NendKosin_frm::refuseEmptiedYear()
{
    if (yearShown_ && TrimAroundNumber(NarrowNumberText(ebox(0)->text())).isEmpty())
        throw RefusedInput(NumberFaultNotice(NumberFault::NotANumber, QStringLiteral("年度")), ebox(0));
}

void NendKosin_frm::refuseStartYear(QDate start)
{
    // The program would work in the fiscal year of the start, making rows
    // for it: one the office holds no year before ("39/4/1" read as 1939),
    // or beyond the one after the latest it holds, is no year it can mean.
    const QString notice = YearForRowsNotice(YearsForNewPeriod(db()), FiscalYearOf(start), QStringLiteral("新年度の期間の始め"));
    if (!notice.isEmpty())
        throw RefusedInput(notice, ebox(4));
}

void NendKosin_frm::clearAndPropose()
{
    Display();
}

// "2007/4/1": the date one year on, month and day without leading zeros.
static QString nextYearText(const QString &dateText)
{
    const auto d = TextToDate(dateText);
    if (!d)
        return QString();
    return QStringLiteral("%1/%2/%3").arg(d->year() + 1).arg(d->month()).arg(d->day());
}

NendKosin_frm::Period NendKosin_frm::readPeriod()
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
    Period p;
    p.row.take(rs);
    if (!rs.eof()) {
        p.start = NullToStr(rs[QStringLiteral("stKaikei")]);
        p.end = NullToStr(rs[QStringLiteral("edKaikei")]);
    }
    return p;
}

void NendKosin_frm::Display()
{
    // Read before any box changes: a read that meets another workstation's
    // lock ends in the lock notice with the boxes as they showed, still
    // taken as shown.
    showPeriod(readPeriod());
}

void NendKosin_frm::showPeriod(const Period &p)
{
    ClearForm(*this);
    shownPeriod_ = p.row;
    yearShown_ = false;
    if (p.row.empty())
        return;
    ebox(1)->setText(p.start);
    ebox(2)->setText(p.end);
    // The year the running program works in, which another workstation's
    // rollover does not move.
    ebox(0)->setText(KaikeiStart.isValid() ? QString::number(KaikeiStart.year()) : QString());
    yearShown_ = KaikeiStart.isValid();
    ebox(4)->setText(nextYearText(ebox(1)->text()));
    ebox(5)->setText(nextYearText(ebox(2)->text()));
    const auto next = TextToDate(ebox(4)->text());
    ebox(3)->setText(next ? QString::number(next->year()) : QString());
}

bool NendKosin_frm::Register()
{
    moved_.reset();
    // No new year: nothing is moved on, and the office is told so before
    // the proposal comes back.
    // The current year is not read back, but a save does not pass over a
    // year box that holds no year (the year shown, emptied), or a year out
    // of those the office can mean.
    refuseEmptiedYear();
    RefuseListedYear(ebox(0));
    // The new year read as Enter reads it ("h19" is 2007).
    if (!ReadYearOfBox(ebox(3))) {
        AlertBox(QStringLiteral("新年度が入力されていません。年度更新はしませんでした。"));
        return true;
    }
    RefuseListedYear(ebox(3));
    const auto start = ReadPeriodDate(ebox(4)->text());
    const auto end = ReadPeriodDate(ebox(5)->text());
    if (!start || !end) {
        // A period without its dates would leave the program without one.
        AlertBox(NoPeriodDateNotice(start ? QStringLiteral("新年度の期間の終わり") : QStringLiteral("新年度の期間の始め")));
        SelectAllText(ebox(start ? 5 : 4));
        return false;
    }
    // A period that ends before it starts would move the working year to
    // wherever the start was typed, and every dues screen with it.
    if (*end <= *start) {
        AlertBox(QStringLiteral("新年度の期間の終わりの日付は、始まりの日付より後にしてください。"));
        SelectAllText(ebox(5));
        return false;
    }
    refuseStartYear(*start);
    Database &d = db();
    // Two short steps: nothing to stop, but the screen stays drawn while
    // every member's row is visited.
    ui::ProgressWindow window(QStringLiteral("年度更新"));
    StatementTicks ticks(d, [&window] { window.keepAlive(); });
    enum class Moved { Yes, NoPeriod, MovedElsewhere };
    std::optional<Period> moved;
    const Moved outcome = InTransaction(d, [&] {
        window.report(QStringLiteral("会計期間を更新しています･････"), 1, 2);
        Recordset rs(d, QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
        // The period moves on from the one shown only: another
        // workstation's rollover meanwhile is not done a second time.
        if (rs.eof() != shownPeriod_.empty()
            || (!rs.eof()
                && ColumnChangedElsewhere(rs, shownPeriod_,
                                          {QStringLiteral("Ki"), QStringLiteral("stKaikei"), QStringLiteral("edKaikei")})))
            return Moved::MovedElsewhere;
        if (rs.eof())
            return Moved::NoPeriod;
        rs.edit();
        rs.setField(QStringLiteral("stKaikei"), Value(*start));
        rs.setField(QStringLiteral("edKaikei"), Value(*end));
        rs.update();
        window.report(QStringLiteral("会員の転入の印を消しています･････"), 2, 2);
        d.exec(QStringLiteral("UPDATE Kaiin SET EditFlag = 0 WHERE EditFlag = 1"));
        moved = readPeriod();
        return Moved::Yes;
    });
    window.close();
    if (outcome == Moved::MovedElsewhere) {
        AlertBox(ChangedElsewhereNotice(QStringLiteral("期間")));
        SelectAllText(ebox(4));
        return false;
    }
    if (outcome == Moved::NoPeriod)
        return true;   // no period to move: nothing changes, the marks included
    moved_ = std::move(moved);
    KaikeiStart = *start;
    KaikeiEnd = *end;
    KaikeiYear = int16_t(KaikeiStart.year());
    KaikeiHeiseiYear = int16_t(KaikeiYear - 1988);
    return true;
}

void NendKosin_frm::back()
{
    close();
    // The name and code search dialog goes with the screen.
    HelpKanji_frm::unload();
}

} // namespace kr
