// Every date box and every box that takes a fiscal year, on every screen
// the menu can open, typed what the office cannot mean: a date far in the
// future and one before the first era the program reads, a fiscal year past
// the one after the current and one before the first the office holds (a
// year that makes rows) or before the first era (a year that only lists).
// Each is refused by the key or button that uses the box, with a notice
// naming the box, the focus on it and no table changed; then a date or year
// it can mean is taken by the same box.
//
// The boxes are found by their declarations: a date box declared without
// saying what it records, or whose kind differs from the table below (or
// that the table does not know), fails the walk; so does a box of a fiscal
// year that does not say whether its year makes rows or only lists, and a
// fiscal year declared as a date.

#include "app/every_screen.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/dates/dates.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/number_box.h"
#include "shell/screen_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kr::test {
namespace {

constexpr DateKind H = DateKind::Happening;   // what happens in the office
constexpr DateKind A = DateKind::Ahead;       // what looks ahead

// What every date box and date column of the program records, by screen and
// caption (a column by its heading), fixed here rather than read from the
// declarations so that a box declared with the wrong kind is caught.
struct DateRow {
    std::vector<const char *> screens;
    const char *caption;
    DateKind kind;
    bool column = false;   // a column of a grid's cell editor
    // The first day the save behind the box reads as a date, where it is
    // later than the first era's (1868/09/08).
    QDate first = {};
};
// The first days of the saves that count earlier ones as no date: the date
// reader of the company settings, the usable dates of the registers (after
// 1900), the minutes' date boxes (from 1900).
const QDate kDateTextFirst(1950, 1, 1);
const QDate kUsableFirst(1901, 1, 1);
const QDate kMinutesFirst(1900, 1, 1);
const std::vector<DateRow> &dateTable()
{
    static const std::vector<DateRow> table = {
        {{"Kaisya_frm"}, "消費税率の日付", A, false, kDateTextFirst},
        {{"NendKosin_frm"}, "期間の始め", H},
        {{"NendKosin_frm"}, "期間の終わり", H},
        {{"NendKosin_frm"}, "新年度の期間の始め", H},
        {{"NendKosin_frm"}, "新年度の期間の終わり", H},
        // The member card: 基本, 変更･取消･廃業 and 補助者 (発行, 有効 and 変更
        // on two pages, of one kind); the card shows a day of 1900 as none.
        {{"Kaiin_frm"}, "入会年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "登録年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "発行年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "有効年月日", A, false, kUsableFirst},
        {{"Kaiin_frm"}, "生年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "変更年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "取消年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "廃業年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "処分年月日1", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "処分年月日2", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "再発行年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "業務停止期間", H, false, kUsableFirst},   // its start
        {{"Kaiin_frm"}, "業務停止期間の終わり", A, false, kUsableFirst},
        {{"Kaiin_frm"}, "誕生日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "設置年月日", H, false, kUsableFirst},
        {{"Kaiin_frm"}, "廃止年月日", H, false, kUsableFirst},
        // The card's history grids.
        {{"Kaiin_frm"}, "変更日", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "取消日", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "廃業日", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "処分日１", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "処分日２", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "再発行日", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "停止開始", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "停止終了", A, true, kUsableFirst},
        {{"Kaiin_frm"}, "設置", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "変更", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "廃止", H, true, kUsableFirst},
        {{"Kaiin_frm"}, "有効年月日", A, true, kUsableFirst},
        // The officer posts' terms on the 専門部会・役員 page.
        {{"Kaiin_frm"}, "開始年月日", A, true, kUsableFirst},
        {{"Kaiin_frm"}, "終了年月日", A, true, kUsableFirst},
        {{"KaiinJoken_frm"}, "入会年月日", H},
        {{"KaiinJoken_frm"}, "年齢の基準日", H},
        {{"KaiinJoken_frm"}, "年数の基準年月日", H},
        {{"KaiinKaihi_frm"}, "入会年月日", H},
        {{"KaiinKaihi_frm"}, "退会年月日", H},
        {{"KaiinKaihi_frm"}, "連盟入会年月日", H},
        {{"KaiinKaihi_frm"}, "連盟退会年月日", H},
        {{"KaiinKaihi_frm"}, "変更年月日", H},
        // The payment screens.
        {{"Nyukin_frm", "KivoraRenmei_frm"}, "入金日", H},
        {{"Nyukin_frm", "KivoraRenmei_frm"}, "徴収期間", A},
        {{"Nyukin_frm", "KivoraRenmei_frm", "Henkin_frm"}, "入金年月日", H},
        {{"Azukari_frm", "RenmeiAzukari_frm"}, "預り日", H},
        {{"Azukari_frm", "RenmeiAzukari_frm"}, "表示する預り日", H},
        {{"Azukari_frm", "RenmeiAzukari_frm"}, "預り日", H, true},
        {{"NewHurikae_frm", "RenmeiHurikae_frm"}, "振替日", H},
        {{"NewHurikae_frm", "RenmeiHurikae_frm"}, "預り年月", H},
        {{"NewHurikae_frm", "RenmeiHurikae_frm"}, "年月", A, true},
        {{"NewHurikae_frm", "RenmeiHurikae_frm"}, "入金日", H, true},
        {{"Henkin_frm"}, "返金日", H},
        {{"Minyukin_frm"}, "徴収期間", A},
        {{"Minyukin_frm"}, "発行日", H},
        {{"Minyukin_frm"}, "納入期日", A},
        {{"Seikyu_frm"}, "年月日", H, false, kUsableFirst},
        {{"SeikyuList_frm"}, "チェック日", H, false, kUsableFirst},
        {{"SeikyuList_frm"}, "入力年月日", H},
        {{"SeikyuList_frm"}, "ﾁｪｯｸ日付", H, true, kUsableFirst},
        {{"Hyosyo_frm"}, "基準日", H},
        {{"Gijiroku_frm"}, "開催年月日", H, false, kMinutesFirst},
        {{"Gijiroku_frm"}, "決済年月日", H, false, kMinutesFirst},
        // The budget grid of the minutes' 予算 tab, and the same grid on the
        // expense screen: from the minutes' first day, as their header.
        {{"Gijiroku_frm", "KeihiGiji_frm"}, "日付", H, true, kMinutesFirst},
    };
    return table;
}

// The row the table gives a date box (a column) of the screen; nothing for
// one it does not know.
const DateRow *tableRow(const QString &screen, const QString &caption, bool column)
{
    for (const DateRow &row : dateTable()) {
        if (row.column != column || caption != QString::fromUtf8(row.caption))
            continue;
        for (const char *name : row.screens) {
            if (screen == QLatin1String(name))
                return &row;
        }
    }
    return nullptr;
}

std::optional<DateKind> tableKind(const QString &screen, const QString &caption, bool column)
{
    const DateRow *row = tableRow(screen, caption, column);
    return row ? std::optional<DateKind>(row->kind) : std::nullopt;
}

// The first day the box's save reads as a date: the table's, else the
// first era's.
QDate firstDayOf(const QString &screen, const QString &caption, bool column)
{
    const DateRow *row = tableRow(screen, caption, column);
    return row && row->first.isValid() ? row->first : QDate(1868, 9, 8);
}

// The fiscal year (April to March) today lies in.
int fiscalYearOfToday()
{
    const QDate today = QDate::currentDate();
    return today.month() >= 4 ? today.year() : today.year() - 1;
}

// The office of the walks below is in its 2006 period and holds rates from
// 2005: rows are made for 2005 to 2007. A year that only lists runs from the
// first era's (1868) to the year after the working one: the office's 2006
// or the fiscal year of today, whichever is later.
constexpr YearsThatMakeRows kYearsForRows{2005, 2007};
YearsThatMakeRows yearsForLists()
{
    return {1868, std::max(2006, fiscalYearOfToday()) + 1};
}
// The last day a date of what happens can be: the end of the fiscal year
// after the working one.
QDate lastDayOfWhatHappens()
{
    return QDate(std::max(2006, fiscalYearOfToday()) + 2, 3, 31);
}

// The day after the last date of what happens: a date box of what happens
// refuses it, one that looks ahead takes it.
QDate dayAfterWhatHappens()
{
    return lastDayOfWhatHappens().addDays(1);
}

QString happeningBoundNotice(const QString &caption)
{
    return QStringLiteral("%1は%2までの日付にして下さい。")
            .arg(caption, lastDayOfWhatHappens().toString(QStringLiteral("yyyy/MM/dd")));
}

bool typable(const QLineEdit *box)
{
    return box && box->isVisible() && box->isEnabled() && !box->isReadOnly();
}

// The year of the date as the office types it into the date's boxes. In
// the Heisei date-input mode a date read in that mode takes the Heisei year
// in digits (18 for 2006), and an era mark and its year before Heisei ("S24"
// for 1949); every other box, and every box in the western mode, the
// western year.
QString yearTyped(const DeclaredDate &d, QDate date)
{
    if (DateInputMode != 1 || !d.spec.reader)
        return QString::number(date.year());
    if (date.year() >= 1989)
        return QString::number(date.year() - 1988);
    const auto era = EraOf(date);
    return era ? QString(era->era->initial) + QString::number(era->year) : QString::number(date.year());
}

// The boxes of a date typed as the date given (its year and month where the
// date has no day box).
void typeDate(const DeclaredDate &d, QDate date)
{
    if (d.kind == DeclaredDate::Kind::OneBox) {
        typeOver(d.year, QStringLiteral("%1/%2/%3").arg(yearTyped(d, date)).arg(date.month()).arg(date.day()));
        return;
    }
    typeOver(d.year, yearTyped(d, date));
    if (d.month)
        typeOver(d.month, QString::number(date.month()));
    if (d.day)
        typeOver(d.day, QString::number(date.day()));
}

// The same, as the year given, January 1st.
void typeDate(const DeclaredDate &d, int year)
{
    typeDate(d, QDate(year, 1, 1));
}

// The date cell editor of the column opened over the grid's first row, as a
// click on the cell opens it, with the text typed into it.
void typeInFirstRow(const DateCells &c, int col, const QString &text)
{
    // What a case before left refused in an editor is thrown away first, as
    // 画面ｸﾘｱ throws it away: the walk moves the grid as a program does.
    { const DiscardingTyping discard(c.grid->window()); }
    OpenEditorOverFirstRow(c.grid, c.box, col);
    typeOver(c.box, text);
}

QLineEdit *lastBoxOf(const DeclaredDate &d)
{
    return d.day ? d.day : d.month ? d.month : d.year;
}

// Runs what uses the date: its first key, else its button, else Enter in
// its last box, where the typing left the focus.
void useDate(const DeclaredDate &d)
{
    if (!d.spec.useKeys.isEmpty() && d.spec.useKeys.first() != 0)
        pressKey(d.spec.useKeys.first(), Qt::NoModifier, lastBoxOf(d));
    else if (d.spec.useButton)
        d.spec.useButton->click();
    else
        press(lastBoxOf(d), Qt::Key_Return);
}

// Whether any notice shown is a refusal of a date's bounds.
bool anyDateBoundNotice(const QStringList &shown)
{
    for (const QString &t : shown) {
        if (t.endsWith(QStringLiteral("までの日付にして下さい。")) || t.endsWith(QStringLiteral("からの日付にして下さい。")))
            return true;
    }
    return false;
}

bool anyYearBoundNotice(const QStringList &shown)
{
    for (const QString &t : shown) {
        if (t.startsWith(QStringLiteral("年度は"))
            && (t.endsWith(QStringLiteral("年度までにして下さい。")) || t.endsWith(QStringLiteral("年度からにして下さい。"))))
            return true;
    }
    return false;
}

// A box that takes a fiscal year, with the way it is used and whether its
// year makes rows or only lists.
struct FiscalYearBox {
    QLineEdit *box = nullptr;
    YearUse use;
    bool makesRows = true;
};

QList<FiscalYearBox> yearBoxesOf(const QWidget *window)
{
    QList<FiscalYearBox> boxes;
    for (QLineEdit *box : DeclaredNumberBoxes(window)) {
        const NumberBoxSpec *spec = NumberBoxSpecOf(box);
        if (spec->makesRows)
            boxes.append({box, *spec->makesRows, true});
        else if (spec->onlyLists)
            boxes.append({box, *spec->onlyLists, false});
    }
    for (const DeclaredDate &d : DeclaredDates(window)) {
        if (d.spec.makesRows)
            boxes.append({d.year, *d.spec.makesRows, true});
    }
    return boxes;
}

// The boxes of fiscal years that do not say whether their year makes rows or
// only lists (or say both), and the fiscal years declared as dates.
QStringList yearBoxFaultsOf(const QWidget *window)
{
    QStringList faults;
    for (QLineEdit *box : DeclaredNumberBoxes(window)) {
        const NumberBoxSpec *spec = NumberBoxSpecOf(box);
        const bool fiscalYear = spec->caption.contains(QStringLiteral("年度"))
                || (spec->rule.min >= 1000 && spec->rule.max == 9999);
        if (spec->makesRows && spec->onlyLists)
            faults << spec->caption + QStringLiteral(": both makes rows and only lists");
        else if (fiscalYear && !spec->makesRows && !spec->onlyLists)
            faults << spec->caption + QStringLiteral(": a year that neither makes rows nor only lists");
    }
    for (const DeclaredDate &d : DeclaredDates(window)) {
        if (d.kind == DeclaredDate::Kind::Parts && !d.month)
            faults << d.spec.caption + QStringLiteral(": a fiscal year declared as a date");
    }
    return faults;
}

// The shared wording of a year out of the years given, naming the box by
// its caption ("年度", "新年度").
QString yearBoundNotice(const YearsThatMakeRows &years, int year, const QString &caption = QStringLiteral("年度"))
{
    return year > years.last ? QStringLiteral("%1は%2年度までにして下さい。").arg(caption).arg(years.last)
                             : QStringLiteral("%1は%2年度からにして下さい。").arg(caption).arg(years.first);
}

// The caption a year box's refusal names it by: a year that makes rows is
// "年度" whatever its box; one that only lists by its own caption.
QString captionOfYearBox(const QLineEdit *box, bool makesRows)
{
    const NumberBoxSpec *spec = NumberBoxSpecOf(box);
    return makesRows || !spec || spec->caption.isEmpty() ? QStringLiteral("年度") : spec->caption;
}

// A screen walked, in the office's date-input mode: western years (2) or
// Heisei years (1) typed into the dates read in that mode.
struct Walk {
    std::string screen;
    int16_t mode = 2;
};

void PrintTo(const Walk &w, std::ostream *os)
{
    *os << w.screen << (w.mode == 1 ? " in the Heisei mode" : "");
}

std::vector<Walk> walksIn(int16_t mode)
{
    std::vector<Walk> walks;
    for (const std::string &name : WalkedScreenNames())
        walks.push_back({name, mode});
    return walks;
}

// A date column of a screen's cell editors: its grid by its headings, and
// the column. A screen lists its grids and its declarations in an order
// that raising a page or an editor changes, so a column is found again, in
// the screen as it is now or opened anew, by what its grid shows.
struct DateColumnKey {
    QString grid;
    int col = -1;
};

QString HeadingsOf(const FlexGrid *grid)
{
    QStringList headings;
    for (int c = 0; grid && grid->fixedRows() > 0 && c < grid->cols(); ++c)
        headings << grid->textMatrix(0, c);
    return headings.join(u'|');
}

QList<DateColumnKey> DateColumnKeys(const QWidget *form)
{
    QList<DateColumnKey> keys;
    for (const DateCells &c : DeclaredDateCells(form))
        for (const auto &column : c.columns)
            keys.append({HeadingsOf(c.grid), column.first});
    return keys;
}

// The declaration of the key's column in the screen as it is now.
DateCells DateCellsOf(const QWidget *form, const DateColumnKey &key)
{
    for (const DateCells &c : DeclaredDateCells(form))
        if (HeadingsOf(c.grid) == key.grid
            && std::any_of(c.columns.cbegin(), c.columns.cend(), [&](const auto &column) { return column.first == key.col; }))
            return c;
    ADD_FAILURE() << "the screen declares no date column " << key.col << " under " << key.grid.toStdString();
    return {};
}

// The kind the declaration gives the column.
DateKind KindOf(const DateCells &c, int col)
{
    for (const auto &[column, kind] : c.columns)
        if (column == col)
            return kind;
    return DateKind::Unstated;
}

class DateAndYearBoxes : public ScreenWalkTest<::testing::TestWithParam<Walk>> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        savedMode_ = DateInputMode;
        DateInputMode = GetParam().mode;
        savedStart_ = KaikeiStart;
        savedEnd_ = KaikeiEnd;
        savedYear_ = KaikeiYear;
        // An office in its 2006 period whose rates start in 2005: rows are
        // made for 2005 to 2007.
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        Database &db = tdb.db();
        db.exec(QStringLiteral("INSERT INTO Com (Kaisya) VALUES ('キヴォラ事務所')"));
        db.exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, ?, ?)"),
                {Value::date(KaikeiStart), Value::date(KaikeiEnd)});
        db.exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2005, 0, 3000, 500)"));
        db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) "
                               "VALUES (1, 'K1', '一郎', 'ｲﾁﾛｳ', 1, 0)"));
    }
    void TearDown() override
    {
        KaikeiStart = savedStart_;
        KaikeiEnd = savedEnd_;
        KaikeiYear = savedYear_;
        DateInputMode = savedMode_;
        ScreenWalkTest::TearDown();
    }

    std::unique_ptr<Form> open(const QString &name) { return OpenWalkedScreen(name); }
    static QString screen() { return QString::fromStdString(GetParam().screen); }

    QDate savedStart_, savedEnd_;
    int16_t savedYear_ = 0;
    int16_t savedMode_ = 0;
};

TEST_P(DateAndYearBoxes, EveryDateBoxRefusesADateTheOfficeCannotMean)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        for (const int year : {9999, 1800}) {
            form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<DeclaredDate> dates = DeclaredDates(form.get());
            ASSERT_EQ(dates.size(), count);
            const DeclaredDate d = dates[i];
            SCOPED_TRACE(QStringLiteral("%1 / %2 (%3)").arg(name, d.spec.caption).arg(year).toStdString());
            EXPECT_NE(d.spec.kind, DateKind::Unstated) << "a date box that does not say what it records";
            EXPECT_FALSE(d.spec.caption.isEmpty()) << "a date box without a name for its notices";
            BringPageForward(d.year);
            if (!typable(d.year)) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            typeDate(d, year);
            const QString notice = DeclaredDateNotice(d);
            ASSERT_TRUE(notice.startsWith(d.spec.caption + QStringLiteral("は"))) << notice.toStdString();
            const QString before = TableRows(tdb.db());
            QPointer<QLineEdit> box = d.year;
            seam.texts.clear();
            useDate(d);
            EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(box) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), box.data());
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";

            // A date the office can mean, in the same boxes: taken.
            typeDate(d, QDate::currentDate().year());
            seam.texts.clear();
            press(lastBoxOf(d), Qt::Key_Return);
            EXPECT_FALSE(anyDateBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }

    // The date columns of the cell editors, over the grid's first row of data.
    for (const DateColumnKey &key : DateColumnKeys(form.get())) {
        for (const int year : {9999, 1800}) {
            if (!form || !form->isVisible())
                form = open(name);
            const DateCells c = DateCellsOf(form.get(), key);
            const int col = key.col;
            const DateKind kind = KindOf(c, col);
            SCOPED_TRACE(QStringLiteral("%1 / column %2 (%3)").arg(name).arg(col).arg(year).toStdString());
            EXPECT_NE(kind, DateKind::Unstated) << "a date column that does not say what it records";
            if (!c.grid || c.grid->rows() <= c.grid->fixedRows())
                break;   // no row to type into on this screen as opened
            typeInFirstRow(c, col, QStringLiteral("%1/1/1").arg(year));
            const QString notice = DateCellNotice(c, col, c.box->text(), 1);
            ASSERT_FALSE(notice.isEmpty());
            const QString before = TableRows(tdb.db());
            seam.texts.clear();
            press(c.box, Qt::Key_Return);
            EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

TEST_P(DateAndYearBoxes, EveryDateBoxRecordsTheKindOfItsTableRow)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const QDate after = dayAfterWhatHappens();
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        form = open(name);
        ASSERT_NE(form, nullptr);
        const QList<DeclaredDate> dates = DeclaredDates(form.get());
        ASSERT_EQ(dates.size(), count);
        const DeclaredDate d = dates[i];
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(name, d.spec.caption).toStdString());
        const std::optional<DateKind> kind = tableKind(name, d.spec.caption, false);
        if (!kind) {
            ADD_FAILURE() << "a date box the table does not know";
            continue;
        }
        EXPECT_EQ(int(d.spec.kind), int(*kind)) << "declared as recording what it does not";
        BringPageForward(d.year);
        if (!typable(d.year)) {
            ADD_FAILURE() << "the box cannot be typed into";
            continue;
        }
        typeDate(d, after);
        QPointer<QLineEdit> box = d.year;
        const QString before = TableRows(tdb.db());
        seam.texts.clear();
        useDate(d);
        if (*kind == H) {
            EXPECT_TRUE(seam.texts.contains(happeningBoundNotice(d.spec.caption)))
                    << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(box) << "the screen closed on a refusal";
            // The part that passes the bound holds the focus: the month of a
            // date in three boxes where the bound's year still holds days.
            const bool monthWrong = after.year() == lastDayOfWhatHappens().year();
            QLineEdit *wrongPart = d.kind == DeclaredDate::Kind::Parts && d.month && monthWrong ? d.month : box.data();
            EXPECT_EQ(QApplication::focusWidget(), wrongPart);
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";
        } else {
            EXPECT_FALSE(anyDateBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }

    // The date columns of the cell editors, over the grid's first row of data.
    if (!form || !form->isVisible())
        form = open(name);
    for (const DateColumnKey &key : DateColumnKeys(form.get())) {
        if (!form || !form->isVisible())
            form = open(name);
        const DateCells c = DateCellsOf(form.get(), key);
        const int col = key.col;
        const DateKind declared = KindOf(c, col);
        const QString heading = c.grid ? c.grid->textMatrix(0, col).trimmed() : QString();
        SCOPED_TRACE(QStringLiteral("%1 / column %2 %3").arg(name).arg(col).arg(heading).toStdString());
        const std::optional<DateKind> kind = tableKind(name, heading, true);
        if (!kind) {
            ADD_FAILURE() << "a date column the table does not know";
            continue;
        }
        EXPECT_EQ(int(declared), int(*kind)) << "declared as recording what it does not";
        if (!c.grid || c.grid->rows() <= c.grid->fixedRows())
            continue;   // no row to type into on this screen as opened
        typeInFirstRow(c, col, after.toString(QStringLiteral("yyyy/M/d")));
        const QString before = TableRows(tdb.db());
        seam.texts.clear();
        press(c.box, Qt::Key_Return);
        if (*kind == H) {
            EXPECT_TRUE(seam.texts.contains(happeningBoundNotice(QStringLiteral("1行目の") + heading)))
                    << "shown: " << seam.texts.join(u" / ").toStdString();
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";
        } else {
            EXPECT_FALSE(anyDateBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// A date box refuses the days its save counts as no date, with the notice
// of its bound, and its save takes the first day it reads: the day before
// that day is refused by the key or button that uses the box (Enter in a
// cell editor) naming the box, nothing stored; the first day gives no
// notice naming the box, the box's bound or the save's.
TEST_P(DateAndYearBoxes, EveryDateBoxRefusesWhatItsSaveCountsAsNoDate)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    // A notice that names the box and refuses what it holds as a date:
    // its bound, or a date that is not right ("…は正しい日付ではありません。",
    // "…が正しくありません。", "…を正しく入れて下さい。").
    const auto refusedAsADate = [](const QStringList &shown, const QString &caption) {
        for (const QString &t : shown) {
            if (t.startsWith(caption) && (t.contains(QStringLiteral("正し")) || t.contains(QStringLiteral("からの日付"))))
                return true;
        }
        return false;
    };
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        // The box's own bound is walked apart from its save's: Enter in its
        // last box reads the box alone, where the save's own reading of the
        // day would give the same notice and hide a box bound moved a day.
        for (const auto &[before, enter] : {std::pair{true, true}, {true, false}, {false, true}, {false, false}}) {
            form = open(name);
            ASSERT_NE(form, nullptr);
            const DeclaredDate d = DeclaredDates(form.get()).at(i);
            // A year and month without a day: the month before the first day's.
            const QDate first = firstDayOf(name, d.spec.caption, false);
            const bool monthOnly = d.kind == DeclaredDate::Kind::Parts && d.month && !d.day;
            const QDate typed = !before ? first : monthOnly ? first.addMonths(-1) : first.addDays(-1);
            SCOPED_TRACE(QStringLiteral("%1 / %2 %3 (%4)")
                                 .arg(name, d.spec.caption, typed.toString(Qt::ISODate),
                                      enter ? QStringLiteral("Enter") : QStringLiteral("its use"))
                                 .toStdString());
            BringPageForward(d.year);
            if (!typable(d.year) || (d.day && d.day->isHidden()) || (d.month && d.month->isHidden()))
                break;   // the walks above name a box that cannot be typed
            typeDate(d, typed);
            const QString tables = TableRows(tdb.db());
            seam.texts.clear();
            if (enter)
                press(lastBoxOf(d), Qt::Key_Return);
            else
                useDate(d);
            const QString notice = QStringLiteral("%1は%2からの日付にして下さい。")
                                           .arg(d.spec.caption, first.toString(QStringLiteral("yyyy/MM/dd")));
            if (before) {
                EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
                EXPECT_EQ(TableRows(tdb.db()), tables) << "a refused date stored something";
            } else {
                EXPECT_FALSE(refusedAsADate(seam.texts, d.spec.caption))
                        << "shown: " << seam.texts.join(u" / ").toStdString();
            }
        }
    }
    if (!form || !form->isVisible())
        form = open(name);
    for (const DateColumnKey &key : DateColumnKeys(form.get())) {
        for (const bool before : {true, false}) {
            if (!form || !form->isVisible())
                form = open(name);
            const DateCells c = DateCellsOf(form.get(), key);
            const int col = key.col;
            if (!c.grid || c.grid->rows() <= c.grid->fixedRows())
                break;   // no row to type into on this screen as opened
            const QString heading = c.grid->textMatrix(0, col).trimmed();
            const QDate first = firstDayOf(name, heading, true);
            const QDate typed = before ? first.addDays(-1) : first;
            SCOPED_TRACE(QStringLiteral("%1 / column %2 %3").arg(name, heading, typed.toString(Qt::ISODate)).toStdString());
            typeInFirstRow(c, col, typed.toString(QStringLiteral("yyyy/M/d")));
            const QString tables = TableRows(tdb.db());
            seam.texts.clear();
            press(c.box, Qt::Key_Return);
            const QString caption = QStringLiteral("1行目の") + heading;
            if (before) {
                EXPECT_TRUE(seam.texts.contains(QStringLiteral("%1は%2からの日付にして下さい。")
                                                        .arg(caption, first.toString(QStringLiteral("yyyy/MM/dd")))))
                        << "shown: " << seam.texts.join(u" / ").toStdString();
                EXPECT_EQ(TableRows(tdb.db()), tables) << "a refused date stored something";
            } else {
                EXPECT_FALSE(refusedAsADate(seam.texts, caption) || refusedAsADate(seam.texts, heading))
                        << "shown: " << seam.texts.join(u" / ").toStdString();
            }
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// Every date column of a cell editor refuses on Enter what its save reads as
// no date (letters, a day the month does not have, a thirteenth month),
// naming the row and the column, the typing kept and nothing stored; a date
// then typed over it is taken.
TEST_P(DateAndYearBoxes, EveryDateCellRefusesOnEnterWhatIsNoDate)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    for (const DateColumnKey &key : DateColumnKeys(form.get())) {
        for (const char *typed : {"2023/2/29", "abc", "2006/13/40"}) {
            if (!form || !form->isVisible())
                form = open(name);
            const DateCells c = DateCellsOf(form.get(), key);
            const int col = key.col;
            if (!c.grid || c.grid->rows() <= c.grid->fixedRows())
                break;   // no row to type into on this screen as opened
            const QString heading = TrimBlanks(c.grid->textMatrix(0, col));
            SCOPED_TRACE(QStringLiteral("%1 / column %2 %3").arg(name, heading, QString::fromUtf8(typed)).toStdString());
            typeInFirstRow(c, col, QString::fromUtf8(typed));
            const QString notice = DateCellNotice(c, col, c.box->text(), 1);
            EXPECT_TRUE(notice.startsWith(QStringLiteral("1行目の") + heading)) << notice.toStdString();
            const QString tables = TableRows(tdb.db());
            const QString cell = c.grid->textMatrix(c.grid->fixedRows(), col);
            seam.texts.clear();
            press(c.box, Qt::Key_Return);
            EXPECT_EQ(seam.texts, QStringList{notice});
            EXPECT_EQ(c.box->text(), QString::fromUtf8(typed));
            EXPECT_EQ(c.grid->textMatrix(c.grid->fixedRows(), col), cell);
            EXPECT_EQ(TableRows(tdb.db()), tables) << "a refused date stored something";

            // A date over it is taken (a year and month in a column of months).
            QString good = QDate::currentDate().toString(QStringLiteral("yyyy/M/d"));
            if (!DateCellNotice(c, col, good, 1).isEmpty())
                good = QDate::currentDate().toString(QStringLiteral("yyyy/M"));
            typeOver(c.box, good);
            seam.texts.clear();
            press(c.box, Qt::Key_Return);
            EXPECT_FALSE(std::any_of(seam.texts.cbegin(), seam.texts.cend(), [&](const QString &t) {
                return t.startsWith(QStringLiteral("1行目の") + heading);
            })) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

TEST_P(DateAndYearBoxes, EveryBoxOfAFiscalYearRefusesAYearOutsideItsKind)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const QStringList faults = yearBoxFaultsOf(form.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u" / ").toStdString();
    const YearsThatMakeRows rows = kYearsForRows;
    const YearsThatMakeRows lists = yearsForLists();
    const qsizetype count = yearBoxesOf(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        const bool makesRows = yearBoxesOf(form.get()).at(i).makesRows;
        const YearsThatMakeRows years = makesRows ? rows : lists;
        QList<int> typedYears{years.last + 1, years.first - 1};
        if (!makesRows)
            typedYears << 9999 << 1800;
        for (const int year : typedYears) {
            form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<FiscalYearBox> boxes = yearBoxesOf(form.get());
            ASSERT_EQ(boxes.size(), count);
            // The other years of the screen (the ends of a range) are ones
            // their boxes take, as far as the range stays in order: the
            // refusal names the first box whose year is outside.
            const int good = KaikeiYear;
            QPointer<QLineEdit> refused;
            for (qsizetype j = 0; j < boxes.size(); ++j) {
                const int typed = j == i ? year
                        : boxes[j].makesRows != makesRows ? good
                        : j < i ? std::min(year, good) : std::max(year, good);
                typeOver(boxes[j].box, QString::number(typed));
                if (!refused && boxes[j].makesRows == makesRows && (typed < years.first || typed > years.last))
                    refused = boxes[j].box;
            }
            const FiscalYearBox &b = boxes[i];
            QPointer<QLineEdit> box = b.box;
            SCOPED_TRACE(QStringLiteral("%1 / %2 %3 (%4)")
                                 .arg(name, NumberBoxSpecOf(box) ? NumberBoxSpecOf(box)->caption : QString())
                                 .arg(i)
                                 .arg(year)
                                 .toStdString());
            BringPageForward(box);
            if (!typable(box)) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            const auto use = [&b, &box] {
                if (b.use.key)
                    pressKey(b.use.key, Qt::NoModifier, box);
                else if (b.use.button)
                    b.use.button->click();
                else
                    press(box, Qt::Key_Return);
            };
            box->setFocus(Qt::OtherFocusReason);
            const QString before = TableRows(tdb.db());
            seam.texts.clear();
            use();
            const QString caption = captionOfYearBox(refused ? refused.data() : box.data(), makesRows);
            EXPECT_TRUE(seam.texts.contains(yearBoundNotice(years, year, caption)))
                    << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(box && refused) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), refused.data());
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused year made rows";
            // A year that only lists is refused on Enter in its box as well.
            if (!makesRows) {
                seam.texts.clear();
                press(box, Qt::Key_Return);
                EXPECT_TRUE(seam.texts.contains(yearBoundNotice(years, year, captionOfYearBox(box, false))))
                        << "shown on Enter: " << seam.texts.join(u" / ").toStdString();
                ASSERT_TRUE(box) << "the screen closed on a refusal";
                EXPECT_EQ(QApplication::focusWidget(), box.data());
            }

            // The current year in every box: its use goes on.
            for (const FiscalYearBox &each : boxes)
                typeOver(each.box, QString::number(good));
            box->setFocus(Qt::OtherFocusReason);
            seam.texts.clear();
            use();
            EXPECT_FALSE(anyYearBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// Every box of a fiscal year and every period (a year and month without a
// day) typed what the save behind it refuses, then left with Enter: refused
// there with the notice naming the box, the focus on the part that is wrong,
// nothing stored, and nothing listed for the refused value. A box that
// decides what is listed names again the value the walk typed and listed
// with Enter before; any other keeps the typing.
TEST_P(DateAndYearBoxes, EveryYearAndPeriodBoxRefusesOnEnterWhatItsSaveRefuses)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const QString good = QStringLiteral("2006");   // a year every year box of this office takes

    struct Refused {
        QString year, month;   // what is typed (no month for a year box)
        QString notice;
        bool monthWrong = false;   // the month box takes the focus, not the year box
    };
    // Types the good value, Enter; then each refused value, Enter.
    const auto walk = [&](const std::function<QLineEdit *(const QList<FiscalYearBox> &, const QList<DeclaredDate> &)> &yearOf,
                          const std::function<QLineEdit *(const QList<DeclaredDate> &)> &monthOf,
                          const QList<Refused> &refusals, const QString &what) {
        for (const Refused &r : refusals) {
            SCOPED_TRACE(QStringLiteral("%1 / %2 %3/%4").arg(name, what, r.year, r.month).toStdString());
            form = open(name);
            ASSERT_NE(form, nullptr);
            QPointer<QLineEdit> year = yearOf(yearBoxesOf(form.get()), DeclaredDates(form.get()));
            QPointer<QLineEdit> month = monthOf(DeclaredDates(form.get()));
            ASSERT_TRUE(year);
            BringPageForward(year);
            if (!typable(year)) {
                ADD_FAILURE() << "the box cannot be typed into";
                return;
            }
            // Every year box of the screen holds a year it takes.
            for (const FiscalYearBox &b : yearBoxesOf(form.get()))
                typeOver(b.box, good);
            QLineEdit *enterBox = month ? month.data() : year.data();
            typeOver(year, good);
            if (month)
                typeOver(month, QStringLiteral("4"));
            seam.texts.clear();
            press(enterBox, Qt::Key_Return);
            ASSERT_TRUE(year) << "the screen closed on Enter";
            EXPECT_TRUE(seam.texts.isEmpty()) << "a good value refused: " << seam.texts.join(u" / ").toStdString();
            // What the screen lists now: the value typed, where Enter lists.
            const bool listing = ListedValueOf(year).has_value();
            if (listing)
                EXPECT_EQ(ListedValueOf(year).value(), good) << "a listing of another year than the one typed";

            typeOver(year, r.year);
            if (month)
                typeOver(month, r.month);
            const QString before = TableRows(tdb.db());
            seam.texts.clear();
            press(enterBox, Qt::Key_Return);
            EXPECT_TRUE(seam.texts.contains(r.notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(year) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), r.monthWrong ? month.data() : year.data());
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused value stored something";
            EXPECT_EQ(year->text(), listing ? good : r.year);
            if (month)
                EXPECT_EQ(month->text(), listing ? QStringLiteral("4") : r.month);
            EXPECT_NE(ListedValueOf(year), std::optional<QString>(r.year)) << "the refused year is listed";
        }
    };

    // The boxes of a fiscal year: a year after or before those of its kind.
    const qsizetype yearCount = yearBoxesOf(form.get()).size();
    for (qsizetype i = 0; i < yearCount; ++i) {
        const FiscalYearBox b = yearBoxesOf(form.get()).at(i);
        const YearsThatMakeRows years = b.makesRows ? kYearsForRows : yearsForLists();
        const QString caption = captionOfYearBox(b.box, b.makesRows);
        // The year box of a date ends with its month: Enter leaves it there.
        qsizetype dateIndex = -1;
        const QList<DeclaredDate> dates = DeclaredDates(form.get());
        for (qsizetype k = 0; k < dates.size(); ++k) {
            if (dates[k].year == b.box && dates[k].month && !dates[k].month->isHidden())
                dateIndex = k;
        }
        QList<Refused> refusals;
        for (const int year : {years.last + 1, years.first - 1})
            refusals << Refused{QString::number(year), dateIndex >= 0 ? QStringLiteral("4") : QString(),
                                yearBoundNotice(years, year, caption)};
        walk([i](const QList<FiscalYearBox> &boxes, const QList<DeclaredDate> &) { return boxes.at(i).box; },
             [dateIndex](const QList<DeclaredDate> &dates) {
                 return dateIndex >= 0 ? dates.at(dateIndex).month : nullptr;
             },
             refusals, caption);
        if (!form || !form->isVisible())
            form = open(name);
    }

    // The periods: a month that is none, a year out of the bounds of the
    // date's kind (the table's), after and before.
    if (!form || !form->isVisible())
        form = open(name);
    QList<std::pair<qsizetype, QString>> periods;   // index among the dates, caption
    {
        const QList<DeclaredDate> dates = DeclaredDates(form.get());
        for (qsizetype k = 0; k < dates.size(); ++k) {
            const DeclaredDate &d = dates[k];
            if (d.kind == DeclaredDate::Kind::Parts && d.month && !d.day && !d.month->isHidden())
                periods.append({k, d.spec.caption});
        }
    }
    for (const auto &[k, caption] : periods) {
        const std::optional<DateKind> kind = tableKind(name, caption, false);
        if (!kind) {
            ADD_FAILURE() << caption.toStdString() << ": a date box the table does not know";
            continue;
        }
        const QDate latest = *kind == H ? lastDayOfWhatHappens() : QDate(2100, 12, 31);
        const QString noMonth = caption + QStringLiteral("は西暦4桁の年と1～12の月で入れて下さい。");
        const QList<Refused> refusals{
            {good, QStringLiteral("13"), noMonth, true},
            {good, QStringLiteral("0"), noMonth, true},
            {QString::number(latest.year() + 1), QStringLiteral("1"),
             QStringLiteral("%1は%2までの日付にして下さい。").arg(caption, latest.toString(QStringLiteral("yyyy/MM/dd")))},
            {QStringLiteral("1867"), QStringLiteral("12"), caption + QStringLiteral("は1868/09/08からの日付にして下さい。")},
        };
        walk([k](const QList<FiscalYearBox> &, const QList<DeclaredDate> &all) { return all.at(k).year; },
             [k](const QList<DeclaredDate> &all) { return all.at(k).month; }, refusals, caption);
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// What the office can type into a date's boxes that its save does not read
// as the date meant: letters in its year and a day its month does not have
// (both refused), and a period's year typed "h18" (taken, as Enter in the
// year box writes it 2006).
struct NoDateTyped {
    const char *what;
    QString year, month, day;
    bool refused = true;
};

QList<NoDateTyped> noDatesFor(const DeclaredDate &d)
{
    if (d.kind == DeclaredDate::Kind::OneBox)
        return {{"letters", QStringLiteral("abc")},
                {"a lone h for its year", QStringLiteral("h/4/1")},
                {"a day that does not exist", QStringLiteral("2007/2/29")}};
    // Letters and a lone "h" are no year in either date-input mode (never
    // Heisei 0, 1988).
    QList<NoDateTyped> typed{{"letters", QStringLiteral("abc"), QStringLiteral("4"), QStringLiteral("1")},
                             {"a lone h", QStringLiteral("h"), QStringLiteral("4"), QStringLiteral("1")}};
    if (d.day)
        typed.append({"a day that does not exist", QStringLiteral("2007"), QStringLiteral("2"), QStringLiteral("29")});
    else if (d.month)
        typed.append({"an h-prefixed year", QStringLiteral("h18"), QStringLiteral("4"), QString(), false});
    return typed;
}

// Types into the date's boxes shown (a month the screen keeps unseen keeps
// its own).
void typeParts(const DeclaredDate &d, const NoDateTyped &t)
{
    typeOver(d.year, t.year);
    if (d.month && !d.month->isHidden())
        typeOver(d.month, t.month);
    if (d.day && !d.day->isHidden())
        typeOver(d.day, t.day);
}

QLineEdit *lastShownBoxOf(const DeclaredDate &d)
{
    for (QLineEdit *box : {d.day, d.month}) {
        if (box && !box->isHidden())
            return box;
    }
    return d.year;
}

// The notices shown that name the box by its caption.
QStringList naming(const QStringList &shown, const QString &caption)
{
    QStringList named;
    for (const QString &t : shown) {
        if (t.contains(caption))
            named << t;
    }
    return named;
}

// Every date and period box typed what is no date, then left with Enter in
// its last box: refused there with the notice the key or button that uses
// it gives the same typing, the focus on one of its boxes, nothing stored;
// what that key or button takes, Enter takes. A date the office means then
// goes through the same key or button without a word of the box.
TEST_P(DateAndYearBoxes, EveryDateBoxRefusesOnEnterWhatItsUseRefuses)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        const QList<NoDateTyped> typings = noDatesFor(DeclaredDates(form.get()).at(i));
        for (const NoDateTyped &t : typings) {
            // Typed, then Enter; the screen opened again, typed, then its use.
            QStringList shown[2];
            for (const bool enter : {true, false}) {
                form = open(name);
                ASSERT_NE(form, nullptr);
                const DeclaredDate d = DeclaredDates(form.get()).at(i);
                const QString caption = d.spec.caption;
                SCOPED_TRACE(QStringLiteral("%1 / %2: %3 %4/%5/%6 (%7)")
                                     .arg(name, caption, QString::fromUtf8(t.what), t.year, t.month, t.day,
                                          enter ? QStringLiteral("Enter") : QStringLiteral("its use"))
                                     .toStdString());
                BringPageForward(d.year);
                if (!typable(d.year))
                    continue;   // the walks above name a box that cannot be typed
                // The other periods of the screen hold the office's first
                // month, so that the typed one ends no period before it starts.
                for (const DeclaredDate &other : DeclaredDates(form.get())) {
                    if (other.year != d.year && other.kind == DeclaredDate::Kind::Parts && other.month && !other.day)
                        typeParts(other, {"a period", yearTyped(other, KaikeiStart), QStringLiteral("4")});
                }
                // A one-box date the screen proposes (a period's end after
                // its start) is one the office means.
                const QString proposed = d.kind == DeclaredDate::Kind::OneBox ? d.year->text() : QString();
                typeParts(d, t);
                const QString tables = TableRows(tdb.db());
                seam.texts.clear();
                if (enter)
                    press(lastShownBoxOf(d), Qt::Key_Return);
                else
                    useDate(d);
                shown[enter ? 0 : 1] = naming(seam.texts, caption);
                // The use refused another box first: what it says of this one is not known.
                const bool refusedElsewhere = !enter && shown[1].isEmpty() && !seam.texts.isEmpty();
                ASSERT_TRUE(d.year) << "the screen closed";
                if (enter && !shown[0].isEmpty()) {
                    const QWidget *focus = QApplication::focusWidget();
                    EXPECT_TRUE(focus == d.year || focus == d.month || focus == d.day) << "the focus left the date";
                    EXPECT_EQ(TableRows(tdb.db()), tables) << "a refused date stored something";
                }
                if (enter)
                    continue;
                // Enter refuses, naming the box, what is no date, with the
                // notice its use gives where the use reads the date: the use
                // may refuse another box first, or (where the save reads the
                // date after the rest) stop before the date without a word.
                const bool useReadsDate
                        = !refusedElsewhere && !(d.spec.noDateLeftToSave && seam.texts.isEmpty());
                EXPECT_EQ(shown[0].isEmpty(), !t.refused) << "Enter takes what is no date";
                if (!useReadsDate)
                    continue;
                if (!shown[0].isEmpty())
                    EXPECT_EQ(shown[0].first(), shown[1].value(0)) << "Enter refuses what the date's use does not";
                EXPECT_EQ(shown[0].value(0), shown[1].value(0)) << "Enter and the date's use say different things";
                EXPECT_EQ(shown[1].isEmpty(), !t.refused) << "shown: " << seam.texts.join(u" / ").toStdString();
                // The office's date in the same boxes: its use goes on.
                typeParts(d, {"a date", yearTyped(d, KaikeiStart), QStringLiteral("4"), QStringLiteral("1")});
                if (d.kind == DeclaredDate::Kind::OneBox) {
                    const bool proposesDate = QDate::fromString(proposed, QStringLiteral("yyyy/M/d")).isValid();
                    typeOver(d.year, proposesDate ? proposed : KaikeiStart.toString(QStringLiteral("yyyy/M/d")));
                }
                seam.texts.clear();
                useDate(d);
                EXPECT_TRUE(naming(seam.texts, caption).isEmpty()) << "shown: " << seam.texts.join(u" / ").toStdString();
            }
        }
    }

    // The boxes of a fiscal year (the year of a period is walked above with
    // its month): letters refused on Enter with the notice of their use;
    // "h18" read by Enter as by their use, the other years of the screen
    // holding the year it stands for.
    const qsizetype yearCount = yearBoxesOf(form.get()).size();
    for (qsizetype i = 0; i < yearCount; ++i) {
        if (!NumberBoxSpecOf(yearBoxesOf(form.get()).at(i).box))
            continue;
        for (const auto &[typed, refused] : {std::pair{QStringLiteral("abc"), true}, std::pair{QStringLiteral("h18"), false}}) {
            QStringList shown[2];
            for (const bool enter : {true, false}) {
                form = open(name);
                ASSERT_NE(form, nullptr);
                const FiscalYearBox b = yearBoxesOf(form.get()).at(i);
                QPointer<QLineEdit> box = b.box;
                const QString caption = captionOfYearBox(box, false);
                SCOPED_TRACE(QStringLiteral("%1 / %2: %3 (%4)")
                                     .arg(name, caption, typed, enter ? QStringLiteral("Enter") : QStringLiteral("its use"))
                                     .toStdString());
                BringPageForward(box);
                if (!typable(box))
                    continue;
                for (const FiscalYearBox &other : yearBoxesOf(form.get()))
                    typeOver(other.box, QStringLiteral("2006"));
                typeOver(box, typed);
                seam.texts.clear();
                if (enter || (!b.use.key && !b.use.button))
                    press(box, Qt::Key_Return);
                else if (b.use.key)
                    pressKey(b.use.key, Qt::NoModifier, box);
                else
                    b.use.button->click();
                ASSERT_TRUE(box) << "the screen closed";
                shown[enter ? 0 : 1] = naming(seam.texts, caption);
                if (enter)
                    continue;
                EXPECT_EQ(shown[0].value(0), shown[1].value(0)) << "Enter and the year's use say different things";
                if (refused)
                    EXPECT_FALSE(shown[1].isEmpty()) << "letters taken as a year";
            }
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

// The state a command leaves the screen in: every line box's text, the box
// holding the focus, every grid's rows and every label beside a listing.
QStringList screenState(const QWidget *window)
{
    QStringList state;
    const QList<QLineEdit *> boxes = window->findChildren<QLineEdit *>();
    for (const QLineEdit *box : boxes)
        state << box->text();
    state << QString::number(boxes.indexOf(qobject_cast<QLineEdit *>(QApplication::focusWidget())));
    for (const FlexGrid *grid : window->findChildren<FlexGrid *>())
        state << QString::number(grid->rows());
    for (const ui::ListingLabels &l : ui::DeclaredListings(window)) {
        for (const QLabel *label : l.labels)
            state << label->text();
    }
    return state;
}

// A listing key and the button that bears its name ("表示(F10)"), pressed
// over each refused value of each year, period and date box (letters, a
// year past every bound, a day that does not exist): the same notice, and
// the screen left the same.
TEST_P(DateAndYearBoxes, AListingKeyAndItsButtonRefuseAlike)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    // The pairs: the index of the listing, its key, the index of its button.
    struct Pair {
        qsizetype listing;
        int key;
        qsizetype button;
    };
    QList<Pair> pairs;
    const QList<ui::ListingLabels> listings = ui::DeclaredListings(form.get());
    for (qsizetype l = 0; l < listings.size(); ++l) {
        for (const int key : listings[l].keys) {
            const QString keyName = QStringLiteral("(F%1)").arg(key - Qt::Key_F1 + 1);
            for (qsizetype b = 0; b < listings[l].buttons.size(); ++b) {
                if (listings[l].buttons[b] && listings[l].buttons[b]->text().contains(keyName))
                    pairs.append({l, key, b});
            }
        }
    }
    // What is typed: into a year box or into a date's boxes.
    struct Typing {
        qsizetype date = -1, yearBox = -1;
        NoDateTyped typed;
    };
    QList<Typing> typings;
    const QList<DeclaredDate> dates = DeclaredDates(form.get());
    for (qsizetype k = 0; k < dates.size(); ++k) {
        for (const NoDateTyped &t : noDatesFor(dates[k])) {
            if (t.refused)
                typings.append({k, -1, t});
        }
        typings.append({k, -1, {"a year past every bound", QStringLiteral("9999"), QStringLiteral("4"), QStringLiteral("1")}});
        if (dates[k].spec.makesRows)
            typings.append({k, -1, {"a year no row is made for", QString::number(kYearsForRows.last + 1),
                                    QStringLiteral("4"), QStringLiteral("1")}});
    }
    const qsizetype yearCount = yearBoxesOf(form.get()).size();
    for (qsizetype k = 0; k < yearCount; ++k) {
        for (const QString &year : {QStringLiteral("abc"), QStringLiteral("9999"), QString::number(kYearsForRows.last + 1)})
            typings.append({-1, k, {"a year", year}});
    }
    for (const Pair &p : pairs) {
        for (const Typing &t : typings) {
            QStringList shown[2], state[2];
            for (const bool byKey : {true, false}) {
                form = open(name);
                ASSERT_NE(form, nullptr);
                QAbstractButton *button = ui::DeclaredListings(form.get()).at(p.listing).buttons.at(p.button);
                QLineEdit *box = nullptr;
                if (t.date >= 0) {
                    const DeclaredDate d = DeclaredDates(form.get()).at(t.date);
                    BringPageForward(d.year);
                    if (!typable(d.year))
                        break;
                    if (d.kind == DeclaredDate::Kind::OneBox)
                        typeOver(d.year, t.typed.month.isEmpty() ? t.typed.year
                                                                 : QStringList{t.typed.year, t.typed.month, t.typed.day}.join(u'/'));
                    else
                        typeParts(d, t.typed);
                    box = lastShownBoxOf(d);
                } else {
                    box = yearBoxesOf(form.get()).at(t.yearBox).box;
                    BringPageForward(box);
                    if (!typable(box))
                        break;
                    typeOver(box, t.typed.year);
                }
                SCOPED_TRACE(QStringLiteral("%1 / %2 and %3: %4 %5")
                                     .arg(name, QKeySequence(p.key).toString(), button->text(),
                                          QString::fromUtf8(t.typed.what), t.typed.year)
                                     .toStdString());
                seam.texts.clear();
                if (byKey)
                    pressKey(p.key, Qt::NoModifier, box);
                else
                    button->click();
                shown[byKey ? 0 : 1] = seam.texts;
                state[byKey ? 0 : 1] = screenState(form.get());
                if (byKey)
                    continue;
                EXPECT_EQ(shown[0], shown[1]) << "the key and its button say different things";
                if (!shown[0].isEmpty())
                    EXPECT_EQ(state[0], state[1]) << "the key and its button leave different screens";
            }
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, DateAndYearBoxes, ::testing::ValuesIn(walksIn(2)),
                         [](const ::testing::TestParamInfo<Walk> &info) { return info.param.screen; });
INSTANTIATE_TEST_SUITE_P(EveryScreenInHeiseiMode, DateAndYearBoxes, ::testing::ValuesIn(walksIn(1)),
                         [](const ::testing::TestParamInfo<Walk> &info) { return info.param.screen; });

// The yearly lists and the association reports, typed the years the issue
// of their empty answers showed: each refused with the shared wording, the
// screen saying nothing was searched; a good year then lists.
class YearThatOnlyLists : public DateAndYearBoxes {};

// Whether a label of the window says a search ended.
bool saysSearchEnded(const QWidget *window)
{
    for (const QLabel *l : window->findChildren<QLabel *>()) {
        if (l->text().startsWith(QStringLiteral("検索終了")))
            return true;
    }
    return false;
}

TEST_P(YearThatOnlyLists, IsRefusedOutsideItsYearsAndAGoodYearThenLists)
{
    const QString name = screen();
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const QList<FiscalYearBox> boxes = yearBoxesOf(form.get());
    ASSERT_EQ(boxes.size(), 1);
    ASSERT_FALSE(boxes[0].makesRows);
    QLineEdit *box = boxes[0].box;
    const QString last = QString::number(yearsForLists().last);
    for (const auto &[typed, notice] :
         {std::pair{QString::number(yearsForLists().last + 1), QStringLiteral("年度は%1年度までにして下さい。").arg(last)},
          std::pair{QStringLiteral("2101"), QStringLiteral("年度は%1年度までにして下さい。").arg(last)},
          std::pair{QStringLiteral("9999"), QStringLiteral("年度は%1年度までにして下さい。").arg(last)},
          std::pair{QStringLiteral("1867"), QStringLiteral("年度は1868年度からにして下さい。")},
          std::pair{QStringLiteral("1800"), QStringLiteral("年度は1868年度からにして下さい。")}}) {
        SCOPED_TRACE(typed.toStdString());
        typeOver(box, typed);
        seam.texts.clear();
        pressKey(Qt::Key_F10, Qt::NoModifier, box);
        EXPECT_EQ(seam.texts, QStringList{notice});
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->text(), typed);
        EXPECT_FALSE(saysSearchEnded(form.get())) << "a refused year was searched";
    }
    // The office's year, and the last one it can list: listed.
    for (const QString &good : {QString::number(KaikeiYear), last}) {
        typeOver(box, good);
        seam.texts.clear();
        pressKey(Qt::Key_F10, Qt::NoModifier, box);
        EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u" / ").toStdString();
        EXPECT_TRUE(saysSearchEnded(form.get())) << good.toStdString();
        EXPECT_EQ(box->text(), good);
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(ListsAndReports, YearThatOnlyLists,
                         ::testing::Values(Walk{"NyukinList_frm"}, Walk{"Syukei_frm"}, Walk{"Kaiho_frm"},
                                           Walk{"KaihoList_frm"}, Walk{"KeihiList_frm"}),
                         [](const ::testing::TestParamInfo<Walk> &info) { return info.param.screen; });

} // namespace
} // namespace kr::test
