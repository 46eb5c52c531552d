// Typing over a stored row's cell, left by each key that may leave a cell
// and saved by the screen's own save, is what the database then holds: the
// screen listed anew from the database shows in the cell what it showed
// after the key. A key refused with a notice naming the row stores nothing
// and keeps the typing in the editor, which the save then stores; a key that
// leaves no cell keeps the typing in the editor, and the save stores it.

#include "dues/month_cells.h"
#include "support/cell_ways_out.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/deposits/azukari_form.h"
#include "dues/deposits/hurikae_form.h"
#include "dues/payments/payment_entry_form.h"
#include "dues/payments/new_syoki_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "members/kaiin_frm.h"
#include "members/rireki_frm.h"
#include "minutes/agenda_tab.h"
#include "minutes/attendee_grid.h"
#include "minutes/budget/help_yosan_frm.h"
#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/yosan_frm.h"
#include "minutes/budget_grid.h"
#include "minutes/bukai_kaiin_frm.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/help_kanji_yakuin_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/queries/attendee_lines.h"
#include "minutes/queries/minutes_queries.h"
#include "minutes/queries/officer_roster.h"
#include "minutes/queries/section_roster.h"
#include "minutes/rules/minutes_rules.h"
#include "minutes/yakuin_kaiin_frm.h"

#include "requests/seikyu_list_frm.h"
#include "shared/settings.h"
#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kr::test {
namespace {

using dues::Calendar;

// A screen shown; it goes as the program lets it go.
using Shown = std::shared_ptr<Form>;

// Opens the form through OpenShownForm, then runs the optional list step on it, such as entering a
// code and pressing F10, so the grid holds rows before the test looks at it. With no list step the
// form is returned as it opened. The shared_ptr<F> converts to Shown, so F must derive from Form.
template <class F>
Shown shownOwned(const std::function<void(F &)> &list = {})
{
    std::shared_ptr<F> f = OpenShownForm<F>();
    if (list)
        list(*f);
    return f;
}

// A column that takes typing and the text typed for the key of that index:
// a different one for each key, none what the fixture stores.
struct TypedColumn {
    // Used only in the trace line that names the failing case.
    const char *caption;
    // The grid column where the editor is opened and where the cell is read before and after the
    // key.
    int col;
    // Called with the index of the key in KeysLeavingACell, so each key types its own text and a
    // stale value from an earlier key cannot pass.
    std::function<QString(int k)> typed;
    // The cell before, from which Enter reaches the column as the office
    // reaches it; -1: a click on the cell opens its editor.
    int enteredFrom = -1;
    // The column that lists it where the screen listed anew is another
    // screen; -1: the same column.
    int listedCol = -1;
    // What the cell lists for a text the editor still holds (a code typed
    // for a word); none: the text itself.
    std::function<QString(const QString &)> listedAs = {};
};

// One grid of a screen: the rows it lists are put anew before each key.
struct ReadBackGrid {
    // Becomes the generated test's name in INSTANTIATE_TEST_SUITE_P, so it must be a valid gtest
    // name: letters, digits and underscores.
    const char *id;                                // the test's name
    // Shown in the trace line beside the column caption, the key and the text typed.
    const char *name;
    QStringList rows;                              // SQL that puts the stored rows
    // Called once before typing and, when listAnew is empty, again after the save to list the
    // stored rows anew.
    std::function<Shown()> open;                   // shown and listed as the office lists it
    // Picks the grid on a screen. It is applied both to the screen typed into and to the one
    // listed anew, unless listedGrid is set.
    std::function<FlexGrid *(Form &)> grid;
    // Chooses the row typed over (firstRow, lastRow, guestRow or a fixed 1). It is applied again
    // to the grid listed anew, and keyCol can override that second choice.
    std::function<int(const FlexGrid &)> row;      // the stored row typed over
    // Run after the key whether the key wrote the cell, was refused, or left the typing in the
    // editor.
    std::function<void(Form &)> save;              // as the office saves
    // Each column is tested once for every key, with the rows put anew each time.
    QList<TypedColumn> columns;
    // Before typing, the text in this column of the typed row is recorded. After listing anew, the
    // last row holding that same text is the one compared, so a reordered listing still finds the
    // row.
    int keyCol = -1;   // a column naming the stored row, where the listing orders by what is typed
    // Where stored rows take no typing (a deposit stored stays as it is): the
    // row the office adds beside them, typed into and stored as a new row.
    std::function<void(Form &)> add;
    // Where the save leaves the row to another screen (a transfer stores a
    // payment): that screen listed as the office lists it, and its grid.
    std::function<Shown()> listAnew;
    // Used only with listAnew. When it is empty, grid picks the grid of the screen listed anew.
    std::function<FlexGrid *(Form &)> listedGrid;
};

// Digits as full-width digits.
QString wide(const QString &digits)
{
    // Callers pass QString::number output, so only ASCII digits arrive. Each maps to U+FF10 plus
    // its value, for example "3100" to "３１００". Other characters pass through.
    QString out;
    for (const QChar c : digits)
        out += c.isDigit() ? QChar(c.unicode() - u'0' + 0xFF10) : c;
    return out;
}
// Amounts: half-width and full-width by turns.
QString amount(int k, int base = 3100)
{
    // Each key gets a distinct amount. With the default base, k = 0 gives "3100", k = 1 gives
    // "３２００" and k = 2 gives "3300". With base 2000, k = 1 gives "２１００".
    const QString digits = QString::number(base + 100 * k);
    return k % 2 == 0 ? digits : wide(digits);
}
QString dateIn(int y, int m, int firstDay, int k)
{
    // No zero padding. dateIn(2007, 1, 10, 1) gives "2007/1/11", and SameValue reads it as
    // 2007-01-11.
    return QStringLiteral("%1/%2/%3").arg(y).arg(m).arg(firstDay + k);
}
// A month code other than the fixture's 0: 1 and -1 by turns.
QString monthCode(int k)
{
    // An even k gives "1" and an odd k gives "-1", so consecutive keys never store the same code
    // twice in a row.
    return k % 2 == 0 ? QStringLiteral("1") : QStringLiteral("-1");
}

// A cell's text with its formatting set aside, so that what an editor held
// compares with the cell listed from the database: full-width narrowed, a
// date as its day, a number as its value.
QString SameValue(const QString &text)
{
    // NFKC folds full-width digits to ASCII, so "３２００" becomes "3200" before the checks below.
    QString t = text.normalized(QString::NormalizationForm_KC).trimmed();
    // A full date is compared as its ISO form, so "2007/1/11" and a listed "2007/01/11" both give
    // "2007-01-11" as long as both parse with this format.
    if (const QDate d = QDate::fromString(t, QStringLiteral("yyyy/M/d")); d.isValid())
        return d.toString(Qt::ISODate);
    // A year and month such as "2006/5" gets "/1" appended so it parses as a date, then compares
    // as "2006-05".
    static const QRegularExpression yearMonth(QStringLiteral("^\\d{4}/\\d{1,2}$"));
    if (yearMonth.match(t).hasMatch())
        if (const QDate d = QDate::fromString(t + QStringLiteral("/1"), QStringLiteral("yyyy/M/d")); d.isValid())
            return d.toString(QStringLiteral("yyyy-MM"));
    // A yen sign and thousands separators are removed, so "¥3,200" and "3200" both give "3200".
    // Text that is not a whole number, such as "会場費1", is returned normalized but otherwise
    // unchanged.
    QString digits = t;
    digits.remove(u',').remove(u'¥');
    bool number = false;
    const qlonglong n = digits.toLongLong(&number);
    return number ? QString::number(n) : t;
}

// The first row below the fixed header rows, where the single stored fixture row is listed.
int firstRow(const FlexGrid &g)
{
    return g.fixedRows();
}
// The last row: on the deposit screens this is the row that newDeposit added after the stored one.
int lastRow(const FlexGrid &g)
{
    return g.rows() - 1;
}
// An attendee row without a member number: the guest's.
int guestRow(const FlexGrid &g)
{
    // The first row whose member-number cell reads as 0. toInt also gives 0 for an empty cell. The
    // meeting fixture stores its guest with KaiinNo 0.
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        if (g.textMatrix(r, minutes::meibo::KaiinNo).toInt() == 0)
            return r;
    // No such row: -1, which the test's ASSERT_GE on the row then rejects.
    return -1;
}

// The editor that takes typing laid over the cell by a click on it, or by
// Enter from the cell before where the office reaches it so.
QLineEdit *typingEditorOver(Form &f, FlexGrid *grid, int row, int col, int enteredFrom)
{
    // The form is made active first, because the editor is found afterwards through
    // QApplication::focusWidget.
    showActive(f);
    BringPageForward(grid);
    // The target cell is scrolled into view before any click is made on that row.
    grid->table()->scrollTo(grid->table()->model()->index(row, col));
    // Reaching the cell by Enter: the cell before is clicked, and Return is pressed only if a cell
    // editor took focus there, so Return moves on from that editor to the target column. For
    // example, the 役職名(手入力) column 4 is entered from column 3.
    if (enteredFrom >= 0) {
        clickCell(grid, row, enteredFrom);
        if (QWidget *before = QApplication::focusWidget(); before && IsCellEditor(before))
            pressKey(Qt::Key_Return, Qt::NoModifier, before);
    } else {
        clickCell(grid, row, col);
    }
    // Null unless focus ended on a visible, writable cell editor. The test asserts on that, so a
    // read-only cell fails as "no editor takes typing".
    auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (!box || !IsCellEditor(box) || box->isReadOnly() || !box->isVisible())
        return nullptr;
    return box;
}

// Parameterized by an index into grids(); each index is one screen grid run through every column
// and key.
class CellReadBack : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The program-wide period is set to fiscal year 2006, 2006-04-01 to 2007-03-31 (Heisei
        // 18), matching the com row stored below.
        ScreenScale = Currency::fromInt(1);
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        KaikeiHeiseiYear = 18;
        // These shared rows are stored once per test. Each grid's own rows are put anew before
        // every key.
        for (const char *sql : {
                 "DELETE FROM com",
                 "INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31')",
                 "INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北'), (3, '南')",
                 "INSERT INTO Kaigi (Code, Namae) VALUES (1, '理事会'), (2, '総会')",
                 "INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部')",
                 "INSERT INTO Bukai (Code, Namae) VALUES (1, '税務部会'), (2, '登記部会')",
                 "INSERT INTO Iin (Code, Namae) VALUES (1, '綱紀委員会')",
                 "INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500)",
                 "INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3)",
                 "INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) VALUES (123, 3, '2000-01-01', 1, 0)",
             })
            exec(QString::fromUtf8(sql));
        // Members 101 to 110, with KanriNo equal to the number as text and the branch alternating
        // by parity: 101 is in branch 2 and 102 in branch 1. The roster and member lambdas below
        // draw their numbers from this range.
        for (int no = 101; no <= 110; ++no)
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES (?, ?, ?, ?, ?, 0)"),
                 {Value(no), Value(QString::number(no)), Value(QStringLiteral("会員%1").arg(no)), Value("ｶｲｲﾝ"),
                  Value(no % 2 + 1)});
    }
    void TearDown() override
    {
        // The singleton detail and help forms are unloaded, the current Rireki_frm is deleted and
        // the staying windows are unloaded, so no window outlives the test.
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        HelpKanjiYakuin_frm::unload();
        HelpYosan_frm::unload();
        if (Rireki_frm *v = Rireki_frm::current())
            delete v;
        UnloadStayingWindows();
    }
    // Runs one statement, with optional bound parameters, on the test's temporary database.
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }

    // Members are built in declaration order, so tdb exists before cwd switches into its
    // directory. The directory is switched back before tdb is destroyed.
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};

    static Shown monthWindow(Calendar calendar)
    {
        // The association or federation detail form is a singleton instance, not a new form.
        CalendarDetailForm *w = calendar == Calendar::Association
            ? static_cast<CalendarDetailForm *>(&KaiinKaihiMeisai_frm::instance())
            : static_cast<CalendarDetailForm *>(&KaiinRenmeiMeisai_frm::instance());
        ScaleForm(*w);
        showActive(*w);
        // Opened for member 123 and year 2006, the member that SetUp and monthRow store.
        w->init(123, 2006, 3);
        // The deleter unloads the singleton instead of deleting it. Resetting the Shown before
        // listing anew therefore closes this window while the instance stays for the next open.
        return Shown(w, [calendar](Form *) {
            if (calendar == Calendar::Association)
                KaiinKaihiMeisai_frm::unload();
            else
                KaiinRenmeiMeisai_frm::unload();
        });
    }
    static QString monthRow(Calendar calendar)
    {
        // One row for member 123, year 2006 and branch 3, with all twelve month columns set to 0.
        // The month columns are named by numbers, so they are quoted.
        return QStringLiteral("INSERT INTO %1 (KaiinNo, Nendo, SibuCode, %2) VALUES (123, 2006, 3, %3)")
            .arg(dues::CalendarTable(calendar),
                 QStringLiteral("\"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\", \"11\", \"12\", \"1\", \"2\", \"3\""),
                 QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"));
    }

public:
    // Builds the list anew on every call. It is called for the test body, for the range size and
    // once per test name, so all three must see the same order and count.
    static QList<ReadBackGrid> grids()
    {
        using namespace minutes;
        // Each call opens a new deposit form dated 2007-01-05, then lists member 123 by entering
        // the number in ebox(3) and pressing F10.
        const auto deposits = [](bool federation) {
            return [federation]() -> Shown {
                std::shared_ptr<AzukariForm> f;
                if (federation)
                    f = std::make_shared<RenmeiAzukari_frm>();
                else
                    f = std::make_shared<Azukari_frm>();
                ScaleForm(*f);
                showActive(*f);
                f->setOpenDate(QDate(2007, 1, 5));
                f->init();
                enter(f->ebox(3), QStringLiteral("123"));
                press(f->ebox(3), Qt::Key_F10);
                return f;
            };
        };
        // One stored deposit of 6000 on 2007-01-04 for member 123, the day before the form's date.
        const auto depositRow = [](const char *table) {
            return QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, Hizuke, Gaku, orgGaku)"
                                  " VALUES (1, 123, 3, '2007-01-04', 6000, 6000)")
                .arg(QString::fromLatin1(table));
        };
        // A deposit added by F9 and its amount entered, as the office adds one.
        const auto newDeposit = [](Form &f) {
            // F9 adds a row and the new last row's amount is entered as 5000. Because stored
            // deposits take no typing, lastRow then points the test at this added row.
            auto &s = as<AzukariForm>(f);
            press(s.cbox(0), Qt::Key_F9);
            clickCell(s.List, s.List->rows() - 1, 5);
            enter(s.tBox, QStringLiteral("5000"));
        };
        const QList<TypedColumn> depositColumns = {
            {"預り日", 2, [](int k) { return dateIn(2007, 1, 10, k); }},
            {"預金額", 5, [](int k) { return amount(k); }},
        };
        // Enters meeting 2, the one `meeting` stores, then turns to the tab page whose grid is
        // tested: 0 for the agenda, 1 for the attendees, 2 for the budget.
        const auto minutesOf = [](int page) {
            return [page] {
                return shownOwned<Gijiroku_frm>([page](Gijiroku_frm &f) {
                    enter(static_cast<QLineEdit *>(f.ebox(0)), QStringLiteral("2"));
                    f.SSTab1->setCurrentIndex(page);
                });
            };
        };
        // Every minutes table is cleared, then meeting 2 is stored with one agenda item, member
        // 101 as an attendee, a guest with KaiinNo 0 for guestRow, and one budget line of 1700.
        const QStringList meeting = {
            "DELETE FROM Gijiroku", "DELETE FROM GijirokuGian", "DELETE FROM GijirokuKaiin",
            "DELETE FROM GijirokuSyuseki", "DELETE FROM GijirokuYosan", "DELETE FROM GKotuhi", "DELETE FROM GKeihi",
            "INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag)"
            " VALUES (2, '理事会', '2006-05-10', '2006-05-10', '2006-06-01', 13, 0, 0)",
            "INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (2, 1, '決算', 0)",
            "INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Kondan, Yaku) VALUES (2, 1, 101, 1, 1000, 1, 1)",
            "INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Yaku) VALUES (2, 2, 0, '来賓', 1, 500, 9)",
            "INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (2, 1, '2006-05-10', '会場', 1700)",
        };
        // The name cell is typed as 講師0, 講師1 and so on, which differs from the fixture's 来賓.
        QList<TypedColumn> attendees = {{"名前", meibo::Namae, [](int k) { return QStringLiteral("講師%1").arg(k); }}};
        // The six attendee amount columns use base 2000, so k = 1 types "２１００".
        for (const auto &[col, caption] : QList<QPair<int, const char *>>{{meibo::Kotuhi, "交通費"}, {meibo::Nitou, "日当"},
                                                                         {meibo::Koen, "講演料"}, {meibo::Tomari, "宿泊料"},
                                                                         {meibo::Rei, "謝礼"}, {meibo::Kosi, "講師料"}})
            attendees.append({caption, col, [](int k) { return amount(k, 2000); }});
        // 懇談会 takes 1 (出席) and 2 (欠席), half-width or full-width.
        attendees.append({"懇談会", meibo::Kondan, [](int k) { return QStringList{"1", "２", "2", "１"}[k % 4]; }, -1, -1,
                          [](const QString &t) { return KondanCellOfTyped(t).value_or(t); }});
        // The three columns of a budget line, each typed with a value the stored line of
        // 2006-05-10, 会場 and 1700 does not hold.
        const QList<TypedColumn> costLines = {
            {"日付", yosan::Hizuke, [](int k) { return dateIn(2006, 5, 11, k); }},
            {"摘要", yosan::Tekiyo, [](int k) { return QStringLiteral("会場費%1").arg(k); }},
            {"予算額", yosan::Gaku, [](int k) { return amount(k, 2000); }},
        };
        const auto budgets = [] {
            // Return in the first box lists the stored budgets.
            return shownOwned<Yosan_frm>([](Yosan_frm &f) { pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0)); });
        };
        // Two budgets for 2006: Eda 1 belongs to 部 1 and Eda 2 to 部会 1, so the 部 grid and the 部会
        // grid each list one stored row.
        const QStringList budgetRows = {
            "DELETE FROM Yosan",
            "INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 1700), (2006, 2, 0, 1, 300)",
        };
        // Officers are members 101 to 104, each linked to the one before through OyaKaiinNo, and
        // the section members are 105 and 107.
        const QStringList rosters = {
            "DELETE FROM YakuinKaiin", "DELETE FROM BukaiKaiin",
            "INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
            " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 2, 103, 102, 1), (4, 3, 104, 103, 1)",
            "INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 105, 1), (2, 107, 1)",
        };
        // A member number of the register other than those the rosters hold.
        const auto member = [](int k) {
            // Picks from 106, 108, 109 and 110, which the rosters do not hold, with full-width
            // digits on odd k: k = 1 gives "１０８".
            const QString no = QString::number(QList<int>{106, 108, 109, 110}[k % 4]);
            return k % 2 == 0 ? no : wide(no);
        };
        // Turns a widget picker into a save step that left-clicks the picked widget.
        const auto button = [](auto pick) { return [pick](Form &f) { QTest::mouseClick(pick(f), Qt::LeftButton); }; };
        // Member 101's card on one of its tabs, as the office loads a member.
        const auto card = [](int tab) {
            // Loads member 101 by typing the number into box 1 and pressing Return, then switches
            // to the given tab.
            return [tab]() -> Shown {
                std::shared_ptr<Kaiin_frm> f = OpenShownForm<Kaiin_frm>();
                typeOver(f->boxWidget(1), QStringLiteral("101"));
                press(f->boxWidget(1), Qt::Key_Return);
                f->SSTab1->setCurrentIndex(tab);
                return f;
            };
        };
        // One officer term for member 101, from 2020/04/01 to 2022/03/31, with role code 3 and the
        // title 元の役職. The typed dates and title all differ from these.
        const QStringList officerRows = {
            "DELETE FROM Yakuin", "DELETE FROM YakuinData",
            "INSERT INTO Yakuin (Code, Namae) VALUES (1, '役職1'), (2, '役職2'), (3, '役職3')",
            "INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, edKikan, Namae, YakusyokuNamae, YakuinCode)"
            " VALUES ('101', 101, '2020/04/01', '2022/03/31', '会員101', '元の役職', 3)",
        };
        const QStringList changeRows = {
            "DELETE FROM KaiinHenkouData",
            "INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (101, 1, '2021-05-01', '住所変更')",
        };

        // Member 123's open deposit of 20,000 and his months of 2006 all
        // due; the transfer screen lists them with the deposit checked and
        // the first month chosen, as the office chooses it.
        const auto transferRows = [](Calendar calendar) {
            // A federation transfer stores its deposit in Azukari and an association transfer in
            // KaihiAzukari. The month table also follows the calendar through monthRow and
            // CalendarTable.
            const bool federation = calendar == Calendar::Federation;
            // Payments and deposits are cleared on both calendars, then the month row is stored
            // and every month of 2006 is set to -1.
            return QStringList{
                "DELETE FROM NyukinData", "DELETE FROM RenmeiData", "DELETE FROM Nyukin", "DELETE FROM Renmei",
                "DELETE FROM KaihiAzukari", "DELETE FROM Azukari", monthRow(calendar),
                QStringLiteral("UPDATE %1 SET \"4\" = -1, \"5\" = -1, \"6\" = -1, \"7\" = -1, \"8\" = -1, \"9\" = -1,"
                               " \"10\" = -1, \"11\" = -1, \"12\" = -1, \"1\" = -1, \"2\" = -1, \"3\" = -1")
                    .arg(dues::CalendarTable(calendar)),
                QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, orgGaku)"
                               " VALUES (1, 123, 3, 200701, '2007-01-05', 20000, 20000)")
                    .arg(federation ? QStringLiteral("Azukari") : QStringLiteral("KaihiAzukari"))};
        };
        const auto transfer = [](bool federation) {
            return [federation]() -> Shown {
                std::shared_ptr<HurikaeForm> f;
                if (federation)
                    f = std::make_shared<RenmeiHurikae_frm>();
                else
                    f = std::make_shared<NewHurikae_frm>();
                ScaleForm(*f);
                showActive(*f);
                // Opened on 2007-01-20, after the deposit's 2007-01-05.
                f->setOpenDate(QDate(2007, 1, 20));
                f->init();
                enter(f->ebox(7), QStringLiteral("123"));
                press(f->ebox(7), Qt::Key_F10);
                // The first deposit is clicked only when its column 0 is empty, so a deposit
                // already checked is not clicked again. Each list is touched only when it has a
                // row below the header.
                if (f->listAzukari->rows() > 1 && f->listAzukari->textMatrix(1, 0).isEmpty())
                    clickCell(f->listAzukari, 1, 0);
                if (f->List->rows() > 1)
                    clickCell(f->List, 1, 0);
                return f;
            };
        };
        // The payments stored, listed on the payment screen of their dues.
        const auto payments = [](bool federation) {
            // The screen listed anew after a transfer. chknyukin is clicked before member 123 is
            // listed with F10, so the payments the transfer stored are the rows compared.
            return [federation]() -> Shown {
                std::shared_ptr<PaymentEntryForm> f;
                if (federation)
                    f = std::make_shared<KivoraRenmei_frm>();
                else
                    f = std::make_shared<Nyukin_frm>();
                ScaleForm(*f);
                showActive(*f);
                f->setOpenDate(QDate(2007, 1, 20));
                f->init();
                f->chknyukin->click();
                enter(f->ebox(3), QStringLiteral("123"));
                press(f->ebox(3), Qt::Key_F10);
                return f;
            };
        };
        // Month, date and amount of the month chosen, listed as the
        // payment's 年月, 入金日 and 入金額.
        const QList<TypedColumn> transferColumns = {
            {"年月", 1, [](int k) { return QDate(2006, 5, 1).addMonths(k).toString(QStringLiteral("yyyy/M")); }, -1, 1},
            {"入金日", 2, [](int k) { return dateIn(2007, 1, 10, k); }, -1, 2},
            {"金額", 5, [](int k) { return amount(k); }, -1, 6},
        };
        // The transfer is saved by clicking Command(4). The payment it stores is then read on the
        // payment screen.
        const auto transferSave = [](Form &f) { QTest::mouseClick(as<HurikaeForm>(f).Command(4), Qt::LeftButton); };
        const auto paymentList = [](Form &f) { return as<PaymentEntryForm>(f).List; };
        const auto transferList = [](Form &f) { return as<HurikaeForm>(f).List; };
        // Member 101's assistant on the 補助者 tab, one kind of its
        // histories in the grid, as the office loads it.
        const auto assistant = [](int kindButton) {
            // After member 101 loads, tab 4 is shown and Hojo code 3601 from assistantRows is
            // entered. F6(kindButton) then picks the history kind: 4 for renewals and 5 for
            // changes, as the grid list below passes them.
            return [kindButton]() -> Shown {
                std::shared_ptr<Kaiin_frm> f = OpenShownForm<Kaiin_frm>();
                typeOver(f->boxWidget(1), QStringLiteral("101"));
                press(f->boxWidget(1), Qt::Key_Return);
                f->SSTab1->setCurrentIndex(4);
                typeOver(f->boxWidget(29), QStringLiteral("3601"));
                press(f->boxWidget(29), Qt::Key_Return);
                f->F6(kindButton)->click();
                return f;
            };
        };
        // Assistant 3601 of member 101 with one renewal and one change history row. The other
        // history tables are left empty.
        const QStringList assistantRows = {
            "DELETE FROM Hojo", "DELETE FROM HojoSechiData", "DELETE FROM HojoKosinData", "DELETE FROM HojoHenkouData",
            "DELETE FROM HojoHaisiData",
            "INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, DelFlag) VALUES (3601, 101, '101', 'ﾊﾅｺ', '補助花子', 0)",
            "INSERT INTO HojoKosinData (Code, Eda, KosinBi, Riyuu) VALUES (3601, 1, '2016-04-01', '更新')",
            "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, 1, '2016-09-01', '変更')",
        };
        const auto assistantSave = button([](Form &f) { return as<Kaiin_frm>(f).cmdHojoSave; });
        const auto assistantGrid = [](Form &f) { return as<Kaiin_frm>(f).ListHojo; };

        // Each entry fills ReadBackGrid in field order: id, name, rows, open, grid, row, save,
        // columns, then the optional keyCol, add, listAnew and listedGrid.
        return {
            {"NewHurikae", "会費振替", transferRows(Calendar::Association), transfer(false), transferList, firstRow,
             transferSave, transferColumns, -1, {}, payments(false), paymentList},
            {"RenmeiHurikae", "連盟会費振替", transferRows(Calendar::Federation), transfer(true), transferList, firstRow,
             transferSave, transferColumns, -1, {}, payments(true), paymentList},
            {"AssistantRenewals", "補助者更新履歴", assistantRows, assistant(4), assistantGrid, firstRow, assistantSave,
             {{"更新日", 1, [](int k) { return dateIn(2017, 4, 1, k); }},
              {"更新事由", 2, [](int k) { return QStringLiteral("更新%1").arg(k); }}}},
            {"AssistantChanges", "補助者変更履歴", assistantRows, assistant(5), assistantGrid, firstRow, assistantSave,
             {{"変更日", 1, [](int k) { return dateIn(2017, 9, 1, k); }},
              {"変更事由", 2, [](int k) { return QStringLiteral("事務所変更%1").arg(k); }}}},
            {"CardOfficers", "会員 役員", officerRows, card(3), [](Form &f) { return as<Kaiin_frm>(f).ListYakuin; },
             firstRow, button([](Form &f) { return as<Kaiin_frm>(f).cmdBukaiSave; }),
             {{"就任日", 2, [](int k) { return dateIn(2021, 4, 1, k); }},
              {"退任日", 3, [](int k) { return dateIn(2023, 3, 1, k); }},
              {"役職名(手入力)", 4, [](int k) { return QStringLiteral("広報担当%1").arg(k); }, 3}}},
            {"CardChanges", "会員 異動履歴", changeRows,
             [card] {
                 // Member 101's card on tab 6, with F6(7) pressed to bring up the change history
                 // grid.
                 Shown f = card(6)();
                 as<Kaiin_frm>(*f).F6(7)->click();
                 return f;
             },
             [](Form &f) { return as<Kaiin_frm>(f).ListHenkou; }, firstRow,
             button([](Form &f) { return as<Kaiin_frm>(f).cmdHTHSave; }),
             {{"異動日", 1, [](int k) { return dateIn(2021, 6, 1, k); }},
              {"異動理由", 2, [](int k) { return QStringLiteral("事務所移転%1").arg(k); }}}},
            {"SeikyuChecks", "請求書綴り一覧",
             {"DELETE FROM SeikyuNo",
              "INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke, Flag, CHizuke)"
              " VALUES (1, 0, 101, 1, '0001', '0050', '2024-04-01', 1, '2024-05-01')"},
             [] {
                 // Every check is shown (allchk) before F10 lists, so the stored row with Flag 1
                 // is listed.
                 return shownOwned<SeikyuList_frm>([](SeikyuList_frm &f) {
                     f.allchk->setChecked(true);
                     press(f.ebox(0), Qt::Key_F10);
                 });
             },
             [](Form &f) { return as<SeikyuList_frm>(f).List; }, firstRow,
             // The check date is stored as it is left; 表示(F10) lists it anew.
             button([](Form &f) { return as<SeikyuList_frm>(f).Command(10); }),
             {{"ﾁｪｯｸ日付", SeikyuList_frm::ColCheckDate, [](int k) { return dateIn(2024, 6, 1, k); }}}},
            {"KaiinKaihiMonths", "会員会費の月", {"DELETE FROM NyukinData", monthRow(Calendar::Association)},
             [] { return monthWindow(Calendar::Association); }, [](Form &f) { return as<CalendarDetailForm>(f).List; },
             [](const FlexGrid &) { return 1; }, button([](Form &f) { return as<CalendarDetailForm>(f).Command(0); }),
             {{"入金区分", 2, monthCode}}},
            {"RenmeiMonths", "連盟会費の月", {"DELETE FROM RenmeiData", monthRow(Calendar::Federation)},
             [] { return monthWindow(Calendar::Federation); }, [](Form &f) { return as<CalendarDetailForm>(f).List; },
             [](const FlexGrid &) { return 1; }, button([](Form &f) { return as<CalendarDetailForm>(f).Command(0); }),
             {{"入金区分", 2, monthCode}}},
            {"YearData", "年度データ", {"DELETE FROM NyukinData", monthRow(Calendar::Association)},
             [] {
                 // The year range is set to 2006 through 2006 and minyukin is unchecked before 表示
                 // lists the month row that the fixture stored.
                 return shownOwned<NewSyoki_frm>([](NewSyoki_frm &f) {
                     f.ebox(0)->setText(QStringLiteral("2006"));
                     f.ebox(1)->setText(QStringLiteral("2006"));
                     f.minyukin->setChecked(false);
                     f.cmdDisp->click();
                 });
             },
             [](Form &f) { return as<NewSyoki_frm>(f).List; }, firstRow,
             // The row is stored as it is left: by 表示, which lists it anew.
             button([](Form &f) { return as<NewSyoki_frm>(f).cmdDisp; }),
             {{"4月", 5, monthCode}, {"9月", 10, monthCode}, {"3月", 16, monthCode}}},
            {"KaihiAzukari", "会費預かり金", {"DELETE FROM KaihiAzukari", depositRow("KaihiAzukari")}, deposits(false),
             [](Form &f) { return as<AzukariForm>(f).List; }, lastRow,
             [](Form &f) { press(as<AzukariForm>(f).ebox(3), Qt::Key_F5); }, depositColumns, -1, newDeposit},
            {"RenmeiAzukari", "連盟預かり金", {"DELETE FROM Azukari", depositRow("Azukari")}, deposits(true),
             [](Form &f) { return as<AzukariForm>(f).List; }, lastRow,
             [](Form &f) { press(as<AzukariForm>(f).ebox(3), Qt::Key_F5); }, depositColumns, -1, newDeposit},
            {"Keihi", "経費入力",
             {"DELETE FROM Keihi",
              "INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
              " (5, 101, 1, 2, '2006-05-01', '交通費', 1000)"},
             [] { return shownOwned<Keihi_frm>([](Keihi_frm &f) { enter(f.ebox(0), QStringLiteral("5")); }); },
             [](Form &f) { return as<Keihi_frm>(f).List; }, firstRow,
             button([](Form &f) { return as<Keihi_frm>(f).Command(10); }),
             {{"日付", 0, [](int k) { return dateIn(2006, 5, 11, k); }},
              {"摘要", 1, [](int k) { return QStringLiteral("タクシー代%1").arg(k); }},
              {"金額", 2, [](int k) { return amount(k); }}}},
            {"YosanBu", "予算登録 部", budgetRows, budgets, [](Form &f) { return as<Yosan_frm>(f).List; }, firstRow,
             button([](Form &f) { return as<Yosan_frm>(f).Command(3); }), {{"予算", 2, [](int k) { return amount(k); }}}},
            {"YosanBukai", "予算登録 専門部会", budgetRows, budgets, [](Form &f) { return as<Yosan_frm>(f).List1; }, firstRow,
             button([](Form &f) { return as<Yosan_frm>(f).Command(3); }), {{"予算", 2, [](int k) { return amount(k); }}}},
            {"GijirokuAgenda", "議事録 議案", meeting, minutesOf(0), [](Form &f) { return as<Gijiroku_frm>(f).agenda->List; }, firstRow,
             button([](Form &f) { return as<Gijiroku_frm>(f).Command(10); }),
             {{"議案", gian::Text, [](int k) { return QStringLiteral("予算案%1").arg(k); }}}},
            {"GijirokuAttendees", "議事録 出席者", meeting, minutesOf(1), [](Form &f) { return as<Gijiroku_frm>(f).attendees->ListMeibo; },
             guestRow, button([](Form &f) { return as<Gijiroku_frm>(f).Command(10); }), attendees},
            {"GijirokuBudget", "議事録 予算", meeting, minutesOf(2), [](Form &f) { return as<Gijiroku_frm>(f).budget->ListYosan; }, firstRow,
             button([](Form &f) { return as<Gijiroku_frm>(f).Command(10); }), costLines},
            {"KeihiGijiAttendees", "議事録経費入力 交通費日当", meeting,
             [] { return shownOwned<KeihiGiji_frm>([](KeihiGiji_frm &f) { enter(f.ebox(0), QStringLiteral("2")); }); },
             [](Form &f) { return as<KeihiGiji_frm>(f).meibo->ListMeibo; }, guestRow,
             button([](Form &f) { return as<KeihiGiji_frm>(f).Command(10); }), attendees},
            {"KeihiGijiCosts", "議事録経費入力 その他経費", meeting,
             [] { return shownOwned<KeihiGiji_frm>([](KeihiGiji_frm &f) { enter(f.ebox(0), QStringLiteral("2")); }); },
             [](Form &f) { return as<KeihiGiji_frm>(f).yosan->ListYosan; }, firstRow,
             button([](Form &f) { return as<KeihiGiji_frm>(f).Command(10); }), costLines},
            {"YakuinKaiin", "役員会員設定", rosters,
             [] { return shownOwned<YakuinKaiin_frm>([](YakuinKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }); },
             [](Form &f) { return as<YakuinKaiin_frm>(f).List; }, firstRow,
             button([](Form &f) { return as<YakuinKaiin_frm>(f).Command(9); }),
             {{"副会長の会員番号", officer::VpNo, member},
              {"部長の会員番号", officer::HeadNo, member},
              {"次長の会員番号", officer::DeputyNo, member}}},
            {"BukaiKaiin", "専門部会会員設定", rosters,
             [] { return shownOwned<BukaiKaiin_frm>([](BukaiKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }); },
             [](Form &f) { return as<BukaiKaiin_frm>(f).List; }, firstRow,
             button([](Form &f) { return as<BukaiKaiin_frm>(f).Command(9); }), {{"会員番号", section::KaiinNo, member}},
             section::Code},
        };
    }
};

TEST_P(CellReadBack, TypingLeftByEachKeyAndSavedIsWhatTheScreenListsAnew)
{
    // Every grid is run with every key in this list. A key either writes the cell, is refused with
    // a notice, or leaves the typing in the editor.
    const QList<QKeyCombination> &keys = KeysLeavingACell();
    {
        // The grid for this test's index, copied out of a freshly built list.
        const ReadBackGrid g = grids().at(GetParam());
        for (const TypedColumn &c : g.columns) {
            for (int k = 0; k < keys.size(); ++k) {
                // The text for this key. The trace names the grid, the column, the key and the
                // text, so a failure shows which case broke.
                const QString typed = c.typed(k);
                SCOPED_TRACE(QStringLiteral("%1 / %2 / %3 / %4")
                                 .arg(QString::fromUtf8(g.name), QString::fromUtf8(c.caption), KeyName(keys[k]), typed)
                                 .toStdString());
                // The grid's rows are put anew before each key, so the previous key's save does
                // not change the row typed over.
                for (const QString &sql : g.rows)
                    exec(sql);
                // seam.texts collects the texts of notices raised while it lives. No notice is
                // expected before typing or from the save.
                GoAheadInteraction seam;
                Shown f = g.open();
                ASSERT_TRUE(f && f->isVisible());
                QPointer<FlexGrid> grid = g.grid(*f);
                // At least one row must be listed below the header. The notices seen so far are
                // printed to explain an empty grid.
                ASSERT_GT(grid->rows(), grid->fixedRows()) << "no stored row is listed: " << seam.texts.join(u'/').toStdString();
                if (g.add)
                    g.add(*f);
                // Chosen after add, so lastRow reaches the added deposit row.
                const int row = g.row(*grid);
                ASSERT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
                // This also catches guestRow's -1 when no guest row is listed.
                ASSERT_GE(row, grid->fixedRows());
                ASSERT_LT(row, grid->rows()) << "the stored row is not listed";
                // The editor is opened the way the office reaches the cell: Enter from
                // enteredFrom, or a click when that is -1.
                QPointer<QLineEdit> editor = typingEditorOver(*f, grid, row, c.col, c.enteredFrom);
                ASSERT_TRUE(editor) << "no editor takes typing over the cell";
                // The grid's cursor must be on the cell the editor covers, or stays below would be
                // judged against the wrong cell.
                ASSERT_EQ(grid->row(), row);
                ASSERT_EQ(grid->col(), c.col);
                // The text before typing. A key that moves off the cell must leave something other
                // than this.
                const QString before = grid->textMatrix(row, c.col);
                // The key column's text of the typed row, used to find the same row in the listing
                // anew. It is empty when keyCol is -1.
                const QString key = g.keyCol >= 0 ? grid->textMatrix(row, g.keyCol) : QString();
                // A snapshot of every table's rows, compared after a refused key to show that
                // nothing was stored.
                const QString stored = TableRows(tdb.db());
                typeOver(editor, typed);
                pressKey(keys[k].key(), keys[k].keyboardModifiers(), editor);
                // QPointer turns null if an object is destroyed, so this checks that the key
                // destroyed neither the grid nor the editor and that the screen is still shown.
                ASSERT_TRUE(f->isVisible() && grid && editor);
                // What the screen shows for the cell: the cell once the key
                // wrote it, else the editor that still holds the typing.
                QString shown;
                // The typing stays in the editor when the editor is still visible and the cursor
                // has not moved off the cell.
                const bool stays = editor->isVisible() && grid->row() == row && grid->col() == c.col;
                if (!seam.texts.isEmpty()) {
                    // Refused: named, nothing stored, the typing kept.
                    EXPECT_TRUE(seam.texts.front().contains(QStringLiteral("行目"))) << seam.texts.front().toStdString();
                    EXPECT_TRUE(stays) << "refused, the editor went";
                    EXPECT_EQ(editor->text(), typed) << "refused, the typing went";
                    EXPECT_EQ(TableRows(tdb.db()), stored) << "refused, something was stored";
                    // The refusal's notice is cleared so the check after the save sees only the
                    // save's own notices. The form is made active again after the notice.
                    seam.texts.clear();
                    showActive(*f);
                    shown = editor->text();
                } else if (!stays) {
                    // The key wrote the cell and moved off it. Every typed text differs from the
                    // fixture's, so an unchanged cell means the typing was lost.
                    shown = grid->textMatrix(row, c.col);
                    EXPECT_NE(shown, before) << "left without a word, the typing was dropped";
                } else {
                    shown = editor->text();
                    // The key left no cell. The editor must still hold the typing, compared by
                    // SameValue so that formatting applied by the editor does not count as a
                    // change.
                    EXPECT_EQ(SameValue(shown), SameValue(typed)) << "the typing was dropped: " << shown.toStdString();
                }
                // Held by the editor still: listed as the cell lists it once written.
                if (c.listedAs && stays)
                    shown = c.listedAs(shown);
                // The screen's own save runs with the typing either in the cell or still in the
                // editor, and must raise no notice.
                g.save(*f);
                EXPECT_TRUE(seam.texts.isEmpty()) << "the save refused: " << seam.texts.join(u'/').toStdString();
                // The screen is released before listing anew. For the month windows the deleter
                // unloads the singleton, so the next open starts fresh.
                f.reset();
                // Either the other screen that lists what the save stored, or the same screen
                // opened again.
                Shown again = g.listAnew ? g.listAnew() : g.open();
                ASSERT_TRUE(again && again->isVisible());
                FlexGrid *listed = g.listedGrid ? g.listedGrid(*again) : g.grid(*again);
                // The row chooser gives the starting row. Where keyCol is set, the last listed row
                // whose key text matches replaces it.
                int r = g.row(*listed);
                if (g.keyCol >= 0)
                    for (int i = listed->fixedRows(); i < listed->rows(); ++i)
                        if (listed->textMatrix(i, g.keyCol) == key)
                            r = i;
                // A guestRow of -1 or an empty listing fails here.
                ASSERT_TRUE(r >= listed->fixedRows() && r < listed->rows());
                // The stored value read through the listing must equal what the screen showed
                // after the key. listedCol maps a transfer column to its payment column.
                EXPECT_EQ(SameValue(listed->textMatrix(r, c.listedCol >= 0 ? c.listedCol : c.col)), SameValue(shown))
                    << "what the screen showed is not what is stored: " << shown.toStdString();
            }
        }
    }
}

// One test per grid index from 0 to the list's size, each named by its id.
INSTANTIATE_TEST_SUITE_P(EveryGrid, CellReadBack, ::testing::Range(0, int(CellReadBack::grids().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(CellReadBack::grids().at(info.param).id);
                         });

} // namespace
} // namespace kr::test
