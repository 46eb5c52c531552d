// The minutes subsystem's saves against a second workstation that writes
// between the showing and the save, one table of per-screen adapters over one
// case loop: another item changed elsewhere stays beside the screen's own; the
// same item changed, an item deleted and a value shown empty (Null or blank)
// and filled elsewhere are refused with the notice (nothing written, the
// typing kept); a row added elsewhere stays; a stale save with nothing changed
// writes nothing. Rosters and budgets are saved row by row (an item is a row),
// the vouchers as whole lists (an item is a list: a row added to the list the
// screen changed refuses the save), the minutes' detail tables as lists whose
// lines are told apart by their places (an item is a line: the same line
// changed on both is refused naming it, another line's change stays; a line
// added or taken away elsewhere refuses the list).

#include "minutes_fixture.h"
#include "support/changed_elsewhere.h"
#include "support/layout_check.h"
#include "support/other_workstation.h"

#include "minutes/agenda_tab.h"
#include "minutes/attendee_grid.h"
#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/yosan_frm.h"
#include "minutes/budget_grid.h"
#include "minutes/bukai_kaiin_frm.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/queries/attendee_lines.h"
#include "minutes/queries/minutes_queries.h"
#include "minutes/queries/officer_roster.h"
#include "minutes/queries/section_roster.h"
#include "minutes/rules/minutes_rules.h"
#include "minutes/yakuin_kaiin_frm.h"

#include "shared/db/shown_rows.h"

#include "shared/settings.h"

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <memory>

namespace kr::test {
namespace {

// One screen of a family: how it shows the seeded item, how the user changes
// that item, what it shows of the typing, and its save key.
struct Adapter {
    // Label that SCOPED_TRACE prints with the case kind, so a failure names the screen and item it
    // came from.
    const char *name;
    QStringList tables;   // compared before and after
    const char *seed;     // script run on emptied tables
    // Called after the seed and before the other workstation writes, so the screen shows the state
    // that the save is later checked against.
    std::function<std::shared_ptr<Form>()> open;
    // The user's change to the seeded item; the loop skips it in the stale case.
    std::function<void(Form &)> type;
    // Reads back what the screen shows of the typing, so a refused save can be shown to keep it.
    std::function<QString(Form &)> typed;
    // Key pressed on the form to save: F9 for the section and officer rosters, F10 for every other
    // entry in the table.
    int saveKey;
    const char *ours;       // the typed change once stored: SQL and value
    const char *oursValue;
    // Elsewhere: another item changed (with the probe that it stayed), the
    // same item changed, the item deleted, a row added (probe), a value the
    // item showed empty filled, and what a stale save meets.
    const char *other, *otherProbe, *otherValue;
    // Changes the same item the screen types over, so the save must be refused with sameNotice.
    const char *same;
    const char *deleted;
    const char *added, *addedProbe, *addedValue;
    // Fills a value the screen showed as Null or blank. The save is refused where that value
    // belongs to the typed item, and goes through where it belongs to another line.
    const char *filled;
    // Changes made elsewhere before a save with nothing typed. Whatever they touch, the save must
    // raise no notice and write nothing.
    const char *stale;
    QString sameNotice, deletedNotice, addedNotice, filledNotice;   // addedNotice empty: saved
    // Where the value filled elsewhere is another item's, and stays: its probe.
    const char *filledProbe = nullptr, *filledValue = nullptr;
};

// Builds the form, scales it, shows it active and runs init, in that order, then runs the screen's
// own step that brings the seeded item up: a key press or an entered code.
template <class F>
std::shared_ptr<Form> openScreen(const std::function<void(F &)> &show)
{
    auto f = std::make_shared<F>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    show(*f);
    return f;
}

void enterTyped(QLineEdit *box, const QString &text)
{
    // Replaces the box's text rather than appending to it, then confirms with Return. The
    // president entry shows that a number typed without Return is not taken by the save.
    typeOver(box, text);
    pressKey(Qt::Key_Return, Qt::NoModifier, box);
}

// Fixture that adds a whole-table dump and a one-value probe, used to compare the database before
// and after each save.
class MinutesTwoWorkstations : public MinutesScreensOf2006 {
protected:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    // Every row of the tables, sorted, as text.
    QStringList dump(const QStringList &tables)
    {
        QStringList out;
        for (const QString &t : tables) {
            QStringList rows;
            Statement st(tdb.db(), QStringLiteral("SELECT * FROM %1").arg(t));
            while (st.next()) {
                QStringList cells;
                for (int i = 0; i < st.columnCount(); ++i)
                    cells << (st.value(i).isNull() ? QStringLiteral("<null>") : st.value(i).toString());
                rows << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
            // Rows are sorted within each table, so the before/after comparison does not depend on
            // the order SELECT returns them in.
            std::sort(rows.begin(), rows.end());
            out += rows;
        }
        return out;
    }
    // Text of the first value the query returns, compared against the adapters' expected strings.
    QString probe(const char *sql) { return scalar(QString::fromUtf8(sql)).toString(); }
};

// Notice for a numbered section-roster row: the deleted wording when the row is gone, the changed
// wording otherwise.
QString sectionRow(int row, bool deleted = false)
{
    const QString caption = minutes::SectionRosterCaption();
    return deleted ? RowDeletedElsewhereNotice(caption, row) : RowChangedElsewhereNotice(caption, row);
}

// Same choice as sectionRow, with the officer roster's caption.
QString officerRow(int row, bool deleted = false)
{
    const QString caption = minutes::OfficerRosterCaption();
    return deleted ? RowDeletedElsewhereNotice(caption, row) : RowChangedElsewhereNotice(caption, row);
}

// One record with code 1 plus two GijirokuGian lines, one GijirokuKaiin line, one GijirokuSyuseki
// line and two GijirokuYosan lines. The Null Kahi, the Null Kondan and the Null Hizuke are the
// values the filled cases fill.
const char *const kMinutesSeed =
    "INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, DelFlag) VALUES (1, '理事会', '2006-05-10', '2006-06-01', 0);"
    "INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, 1, '議案一', 1), (1, 2, '議案二', NULL);"
    "INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Kondan, Yaku)"
    " VALUES (1, 1, 101, 1, 1000, 0, 0, 0, 0, 0, 1, 9);"
    "INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Kondan, Yaku)"
    " VALUES (1, 2, 0, '来賓', 1, 500, 0, 0, 0, 0, 0, NULL, 9);"
    "INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (1, 1, '2006-05-10', '会場費', 5000),"
    " (1, 2, NULL, ' ', 300);";

const char *const kExpenseSeed =
    "INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, DelFlag) VALUES (1, '理事会', '2006-05-10', '2006-06-01', 0);"
    "INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Nitou, Koen, Tomari, Rei, Kosi, Kondan, Yaku)"
    " VALUES (1, 1, 101, '会員101', 1, 1000, 0, 0, 0, 0, 0, 1, 9), (1, 2, 0, '来賓', 1, 500, 0, 0, 0, 0, 0, NULL, 9);"
    "INSERT INTO GKeihi (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES (1, 1, '2006-05-10', '会場', 8000),"
    " (1, 2, NULL, '茶菓', 500);";

std::shared_ptr<Form> openMinutes()
{
    // Entering code 1 with Return brings the seeded record onto the screen.
    return openScreen<Gijiroku_frm>([](Gijiroku_frm &f) { enterTyped(static_cast<QLineEdit *>(f.ebox(0)), "1"); });
}

std::shared_ptr<Form> openExpenses()
{
    // Same as openMinutes, on the expense screen, whose first box is already a QLineEdit.
    return openScreen<KeihiGiji_frm>([](KeihiGiji_frm &f) { enterTyped(f.ebox(0), "1"); });
}

// Each entry runs through all six cases in the loop below. An empty addedNotice means the added
// row must be kept and the save must go through.
const Adapter kAdapters[] = {
    {"専門部会会員設定: member 101's section",
     {"BukaiKaiin"},
     "INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 101, NULL), (2, 102, 1), (3, 103, 1);",
     [] { return openScreen<BukaiKaiin_frm>([](BukaiKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }); },
     [](Form &form) {
         // Row 1 is seeded with member 101 and a Null BukaiCode; after the save, ours expects that
         // row's BukaiCode to be 2.
         auto &f = static_cast<BukaiKaiin_frm &>(form);
         clickGridCell(f.List, 1, minutes::section::SectionName);
         // The section is chosen by its shown text, not by its index, so the order of the combo's
         // entries does not matter.
         f.Bukaicbox->setCurrentIndex(f.Bukaicbox->findText(QStringLiteral("登記部会")));
         // Return confirms the choice into the grid cell that typed reads back.
         pressKey(Qt::Key_Return, Qt::NoModifier, f.Bukaicbox);
     },
     [](Form &form) { return static_cast<BukaiKaiin_frm &>(form).List->textMatrix(1, minutes::section::SectionName); },
     Qt::Key_F9,
     "SELECT BukaiCode FROM BukaiKaiin WHERE Code = 1", "2",
     "UPDATE BukaiKaiin SET BukaiCode = 2 WHERE Code = 3", "SELECT BukaiCode FROM BukaiKaiin WHERE Code = 3", "2",
     "UPDATE BukaiKaiin SET KaiinNo = 104 WHERE Code = 1",
     "DELETE FROM BukaiKaiin WHERE Code = 1",
     "INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (9, 105, 2)",
     "SELECT COUNT(*) FROM BukaiKaiin WHERE Code = 9", "1",
     "UPDATE BukaiKaiin SET BukaiCode = 1 WHERE Code = 1",
     // Another copy moves member 103 to the other section and 101's row to member 104.
     "UPDATE BukaiKaiin SET BukaiCode = 2 WHERE Code = 3; UPDATE BukaiKaiin SET KaiinNo = 104 WHERE Code = 1",
     sectionRow(1), sectionRow(1, true), {}, sectionRow(1)},
    {"役員会員設定: the head of 総務部",
     {"YakuinKaiin"},
     "INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES"
     " (1, 0, 101, 0, 0, '会長'), (2, 1, 102, 0, 1, '副会長'), (3, 2, 103, 102, 1, NULL), (4, 3, 104, 103, 1, '次長'),"
     " (5, 1, 106, 0, 2, '副会長'), (6, 2, 107, 106, 2, '部長'), (7, 3, 108, 107, 2, '次長');",
     [] { return openScreen<YakuinKaiin_frm>([](YakuinKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }); },
     [](Form &form) {
         auto &f = static_cast<YakuinKaiin_frm &>(form);
         // Clicks row 1's HeadNo cell. The ours probe shows that the save writes 105 into two
         // rows: Code 3's KaiinNo and Code 4's OyaKaiinNo, joined as "105/105".
         clickGridCell(f.List, 1, minutes::officer::HeadNo);
         // Return is needed here too, or the box's number is not taken into the grid.
         enterTyped(f.YakuinBox, "105");
     },
     [](Form &form) { return static_cast<YakuinKaiin_frm &>(form).List->textMatrix(1, minutes::officer::HeadNo); },
     Qt::Key_F9,
     "SELECT KaiinNo || '/' || (SELECT OyaKaiinNo FROM YakuinKaiin WHERE Code = 4) FROM YakuinKaiin WHERE Code = 3",
     "105/105",
     "UPDATE YakuinKaiin SET KaiinNo = 109 WHERE Code = 7", "SELECT KaiinNo FROM YakuinKaiin WHERE Code = 7", "109",
     "UPDATE YakuinKaiin SET OyaKaiinNo = 106 WHERE Code = 3",
     "DELETE FROM YakuinKaiin WHERE Code = 3",
     "INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES (9, 3, 110, 107, 2, '次長')",
     "SELECT COUNT(*) FROM YakuinKaiin WHERE Code = 9", "1",
     "UPDATE YakuinKaiin SET Yakusyoku = '部長' WHERE Code = 3",
     // Another copy changes the president and a deputy.
     "UPDATE YakuinKaiin SET KaiinNo = 110 WHERE Code = 1; UPDATE YakuinKaiin SET KaiinNo = 109 WHERE Code = 7",
     officerRow(1), officerRow(1, true), {}, officerRow(1)},
    {"役員会員設定: the president",
     {"YakuinKaiin"},
     "INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES"
     " (1, 0, 101, 0, 0, NULL), (2, 1, 102, 0, 1, '副会長'), (3, 2, 103, 102, 1, '部長'), (4, 3, 104, 103, 1, '次長');",
     [] { return openScreen<YakuinKaiin_frm>([](YakuinKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }); },
     // Entered: a number typed without Enter is no president the save takes.
     [](Form &form) { enterTyped(static_cast<YakuinKaiin_frm &>(form).ebox(0), "105"); },
     [](Form &form) { return static_cast<YakuinKaiin_frm &>(form).ebox(0)->text(); },
     Qt::Key_F9,
     "SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = 0", "105",
     "UPDATE YakuinKaiin SET KaiinNo = 109 WHERE Code = 4", "SELECT KaiinNo FROM YakuinKaiin WHERE Code = 4", "109",
     "UPDATE YakuinKaiin SET KaiinNo = 110 WHERE Code = 1",
     "DELETE FROM YakuinKaiin WHERE Code = 1",
     "INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode, Yakusyoku) VALUES (9, 3, 110, 103, 1, '次長')",
     "SELECT COUNT(*) FROM YakuinKaiin WHERE Code = 9", "1",
     "UPDATE YakuinKaiin SET Yakusyoku = '会長' WHERE Code = 1",
     "UPDATE YakuinKaiin SET KaiinNo = 110 WHERE Code = 1; UPDATE YakuinKaiin SET KaiinNo = 109 WHERE Code = 4",
     ChangedElsewhereText("会長"), ChangedElsewhereText("会長"), {}, ChangedElsewhereText("会長")},
    {"議事録: the agenda",
     {"Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki", "GijirokuYosan"},
     kMinutesSeed,
     openMinutes,
     [](Form &form) { clickGridCell(static_cast<Gijiroku_frm &>(form).agenda->List, 1, minutes::gian::Hi); },
     [](Form &form) { return static_cast<Gijiroku_frm &>(form).agenda->List->textMatrix(1, minutes::gian::Hi); },
     Qt::Key_F10,
     "SELECT Kahi FROM GijirokuGian WHERE Code = 1 AND Eda = 1", "2",
     "UPDATE GijirokuYosan SET Gaku = 6000 WHERE Code = 1 AND Eda = 1",
     "SELECT Gaku FROM GijirokuYosan WHERE Code = 1 AND Eda = 1", "6000",
     "UPDATE GijirokuGian SET Gian = '他' WHERE Code = 1 AND Eda = 1",
     "DELETE FROM GijirokuGian WHERE Code = 1 AND Eda = 2",
     "INSERT INTO GijirokuGian (Code, Eda, Gian) VALUES (1, 3, '追加')",
     "SELECT COUNT(*) FROM GijirokuGian WHERE Code = 1", "3",
     "UPDATE GijirokuGian SET Kahi = 3 WHERE Code = 1 AND Eda = 2",
     "UPDATE GijirokuGian SET Gian = '他' WHERE Code = 1 AND Eda = 1; UPDATE GijirokuKaiin SET Kotuhi = 2000",
     RowChangedElsewhereNotice(QStringLiteral("議案"), 1), ChangedElsewhereText("議案"), ChangedElsewhereText("議案"),
     {}, "SELECT Kahi FROM GijirokuGian WHERE Code = 1 AND Eda = 2", "3"},
    {"議事録: the attendees",
     {"Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki", "GijirokuYosan"},
     kMinutesSeed,
     openMinutes,
     [](Form &form) { static_cast<Gijiroku_frm &>(form).attendees->ListMeibo->setTextMatrix(1, minutes::meibo::Kotuhi, "1500"); },
     [](Form &form) {
         return static_cast<Gijiroku_frm &>(form).attendees->ListMeibo->textMatrix(1, minutes::meibo::Kotuhi);
     },
     Qt::Key_F10,
     "SELECT Kotuhi FROM GijirokuKaiin WHERE Code = 1", "1500",
     "UPDATE GijirokuGian SET Gian = '他' WHERE Code = 1 AND Eda = 1",
     "SELECT Gian FROM GijirokuGian WHERE Code = 1 AND Eda = 1", "他",
     "UPDATE GijirokuKaiin SET Kotuhi = 2000 WHERE Code = 1",
     "DELETE FROM GijirokuSyuseki WHERE Code = 1",
     "INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Yaku) VALUES (1, 3, 102, 1, 9)",
     "SELECT COUNT(*) FROM GijirokuKaiin WHERE Code = 1", "2",
     "UPDATE GijirokuSyuseki SET Kondan = 1 WHERE Code = 1",
     "UPDATE GijirokuKaiin SET Kotuhi = 2000 WHERE Code = 1; UPDATE GijirokuGian SET Gian = '他'",
     RowChangedElsewhereNotice(QStringLiteral("出席者"), 1), ChangedElsewhereText("出席者"),
     ChangedElsewhereText("出席者"), {}, "SELECT Kondan FROM GijirokuSyuseki WHERE Code = 1", "1"},
    {"議事録: the planned cost lines",
     {"Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki", "GijirokuYosan"},
     kMinutesSeed,
     openMinutes,
     [](Form &form) { static_cast<Gijiroku_frm &>(form).budget->ListYosan->setTextMatrix(1, minutes::yosan::Gaku, "7000"); },
     [](Form &form) {
         return static_cast<Gijiroku_frm &>(form).budget->ListYosan->textMatrix(1, minutes::yosan::Gaku);
     },
     Qt::Key_F10,
     "SELECT Gaku FROM GijirokuYosan WHERE Code = 1 AND Eda = 1", "7000",
     "UPDATE GijirokuKaiin SET Kotuhi = 2000 WHERE Code = 1", "SELECT Kotuhi FROM GijirokuKaiin WHERE Code = 1", "2000",
     "UPDATE GijirokuYosan SET Tekiyo = '他' WHERE Code = 1 AND Eda = 1",
     "DELETE FROM GijirokuYosan WHERE Code = 1 AND Eda = 2",
     "INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, 3, '追加', 1)",
     "SELECT COUNT(*) FROM GijirokuYosan WHERE Code = 1", "3",
     "UPDATE GijirokuYosan SET Hizuke = '2006-05-11' WHERE Code = 1 AND Eda = 2",
     "UPDATE GijirokuYosan SET Tekiyo = '他' WHERE Code = 1 AND Eda = 1; UPDATE GijirokuKaiin SET Kotuhi = 2000",
     RowChangedElsewhereNotice(QStringLiteral("予算"), 1), ChangedElsewhereText("予算"), ChangedElsewhereText("予算"),
     {}, "SELECT Hizuke FROM GijirokuYosan WHERE Code = 1 AND Eda = 2", "2006/05/11"},
    {"議事録経費入力: the attendees' costs",
     {"Gijiroku", "GKotuhi", "GKeihi"},
     kExpenseSeed,
     openExpenses,
     [](Form &form) { static_cast<KeihiGiji_frm &>(form).meibo->ListMeibo->setTextMatrix(1, minutes::meibo::Kotuhi, "1500"); },
     [](Form &form) {
         return static_cast<KeihiGiji_frm &>(form).meibo->ListMeibo->textMatrix(1, minutes::meibo::Kotuhi);
     },
     Qt::Key_F10,
     "SELECT Kotuhi FROM GKotuhi WHERE Code = 1 AND KaiinNo = 101", "1500",
     "UPDATE GKeihi SET Gaku = 9000 WHERE Code = 1 AND Eda = 1", "SELECT Gaku FROM GKeihi WHERE Code = 1 AND Eda = 1",
     "9000",
     "UPDATE GKotuhi SET Kotuhi = 2000 WHERE Code = 1 AND Eda = 1",
     "DELETE FROM GKotuhi WHERE Code = 1 AND Eda = 2",
     "INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun) VALUES (1, 3, 102, '会員102', 1)",
     "SELECT COUNT(*) FROM GKotuhi WHERE Code = 1", "3",
     "UPDATE GKotuhi SET Kondan = 2 WHERE Code = 1 AND Eda = 2",
     "UPDATE GKotuhi SET Kotuhi = 2000 WHERE Code = 1 AND Eda = 1; UPDATE GKeihi SET Gaku = 9000",
     RowChangedElsewhereNotice(QStringLiteral("交通費日当"), 1), ChangedElsewhereText("交通費日当"),
     ChangedElsewhereText("交通費日当"), {}, "SELECT Kondan FROM GKotuhi WHERE Code = 1 AND Eda = 2", "2"},
    {"議事録経費入力: the other expenses",
     {"Gijiroku", "GKotuhi", "GKeihi"},
     kExpenseSeed,
     openExpenses,
     [](Form &form) { static_cast<KeihiGiji_frm &>(form).yosan->ListYosan->setTextMatrix(1, minutes::yosan::Gaku, "8500"); },
     [](Form &form) {
         return static_cast<KeihiGiji_frm &>(form).yosan->ListYosan->textMatrix(1, minutes::yosan::Gaku);
     },
     Qt::Key_F10,
     "SELECT Gaku FROM GKeihi WHERE Code = 1 AND Eda = 1", "8500",
     "UPDATE GKotuhi SET Kotuhi = 2000 WHERE Code = 1 AND Eda = 1",
     "SELECT Kotuhi FROM GKotuhi WHERE Code = 1 AND Eda = 1", "2000",
     "UPDATE GKeihi SET Tekiyo = '他' WHERE Code = 1 AND Eda = 1",
     "DELETE FROM GKeihi WHERE Code = 1 AND Eda = 2",
     "INSERT INTO GKeihi (Code, Eda, Tekiyo, Gaku) VALUES (1, 3, '追加', 1)",
     "SELECT COUNT(*) FROM GKeihi WHERE Code = 1", "3",
     "UPDATE GKeihi SET Hizuke = '2006-05-11' WHERE Code = 1 AND Eda = 2",
     "UPDATE GKeihi SET Tekiyo = '他' WHERE Code = 1 AND Eda = 1; UPDATE GKotuhi SET Kotuhi = 2000",
     RowChangedElsewhereNotice(QStringLiteral("その他経費"), 1), ChangedElsewhereText("その他経費"),
     ChangedElsewhereText("その他経費"), {}, "SELECT Hizuke FROM GKeihi WHERE Code = 1 AND Eda = 2", "2006/05/11"},
    {"経費入力: a voucher's lines",
     {"Keihi"},
     "INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
     " (5, 101, 1, 2, '2006-05-01', '交通費', 1000), (5, 101, 2, 2, NULL, '茶菓', 500), (6, 102, 1, 2, NULL, '他', 1);",
     [] { return openScreen<Keihi_frm>([](Keihi_frm &f) { enterTyped(f.ebox(0), "5"); }); },
     [](Form &form) { static_cast<Keihi_frm &>(form).List->setTextMatrix(1, 2, "1200"); },
     [](Form &form) { return static_cast<Keihi_frm &>(form).List->textMatrix(1, 2); },
     Qt::Key_F10,
     "SELECT Gaku FROM Keihi WHERE Code = 5 AND Eda = 1", "1200",
     "UPDATE Keihi SET Gaku = 2 WHERE Code = 6", "SELECT Gaku FROM Keihi WHERE Code = 6", "2",
     "UPDATE Keihi SET Tekiyo = '他' WHERE Code = 5 AND Eda = 1",
     "DELETE FROM Keihi WHERE Code = 5 AND Eda = 2",
     "INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (5, 101, 3, 2, '追加', 9)",
     "SELECT COUNT(*) FROM Keihi WHERE Code = 5", "3",
     "UPDATE Keihi SET Hizuke = '2006-06-01' WHERE Code = 5 AND Eda = 2",
     "UPDATE Keihi SET Tekiyo = '他' WHERE Code = 5 AND Eda = 1; UPDATE Keihi SET Gaku = 2 WHERE Code = 6",
     ChangedElsewhereText("経費"), ChangedElsewhereText("経費"), ChangedElsewhereText("経費"), ChangedElsewhereText("経費")},
    {"予算登録: 研修部's budget",
     {"Yosan"},
     "INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 100000), (2006, 2, 2, 0, NULL),"
     " (2006, 3, 0, 1, 3000), (2006, 4, 0, 2, 4000), (2005, 1, 2, 0, 9);",
     [] {
         // Entering year 2006 with Return brings the year's lines onto the screen.
         return openScreen<Yosan_frm>([](Yosan_frm &f) { enterTyped(f.ebox(0), "2006"); });
     },
     [](Form &form) {
         auto &f = static_cast<Yosan_frm &>(form);
         // Grid row 2 maps to the stored row with BuCode 2, which is seeded with a Null Yosan.
         // That is why the filled and stale scripts, which set that row to 7000, hit the typed
         // item.
         clickGridCell(f.List, 2, 2);
         typeText("5000", f.tBox);
         // Return takes the typed amount into the grid, where typed reads it back.
         pressKey(Qt::Key_Return, Qt::NoModifier, f.tBox);
     },
     [](Form &form) { return static_cast<Yosan_frm &>(form).List->textMatrix(2, 2); },
     Qt::Key_F10,
     "SELECT Yosan FROM Yosan WHERE Nendo = 2006 AND BuCode = 2", "5000",
     "UPDATE Yosan SET Yosan = 3500 WHERE Nendo = 2006 AND BukaiCode = 1",
     "SELECT Yosan FROM Yosan WHERE Nendo = 2006 AND BukaiCode = 1", "3500",
     "UPDATE Yosan SET Yosan = 0 WHERE Nendo = 2006 AND BuCode = 2",
     "DELETE FROM Yosan WHERE Nendo = 2006 AND BuCode = 2",
     "INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 9, 3, 0, 900)",
     "SELECT COUNT(*) FROM Yosan WHERE Nendo = 2006 AND BuCode = 3", "1",
     "UPDATE Yosan SET Yosan = 7000 WHERE Nendo = 2006 AND BuCode = 2",
     "UPDATE Yosan SET Yosan = 3500 WHERE Nendo = 2006 AND BukaiCode = 1;"
     " UPDATE Yosan SET Yosan = 7000 WHERE Nendo = 2006 AND BuCode = 2",
     ChangedElsewhereText("研修部"), QStringLiteral("データが異常です。"), {}, ChangedElsewhereText("研修部")},
};

TEST_F(MinutesTwoWorkstations, ChangesElsewhereStayAndTheSameItemIsNeverOverwritten)
{
    // Indexes kinds[] and the per-adapter elsewhere[] and notices[] arrays, so all three must keep
    // this order.
    enum Kind { Other, Same, Deleted, Added, Filled, Stale };
    const char *const kinds[] = {"another item changed elsewhere", "the same item changed elsewhere",
                                 "the item deleted elsewhere",     "a row added elsewhere",
                                 "a value shown empty filled elsewhere", "a stale save with nothing changed"};
    // Each adapter runs all six cases from freshly emptied and reseeded tables, with a new screen
    // every time.
    for (const Adapter &a : kAdapters) {
        for (int k = Other; k <= Stale; ++k) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(a.name), QString::fromUtf8(kinds[k])).toStdString());
            // Every compared table is emptied first, so rows from the previous case or adapter
            // cannot leak into the dump.
            for (const QString &t : a.tables)
                exec(QStringLiteral("DELETE FROM %1").arg(t));
            tdb.db().execScript(QString::fromUtf8(a.seed));
            // Opened before the other workstation writes, so the screen holds the view from before
            // the change elsewhere.
            std::shared_ptr<Form> f = a.open();
            const char *elsewhere[] = {a.other, a.same, a.deleted, a.added, a.filled, a.stale};
            // A second connection stands in for the other workstation. Its script runs after the
            // screen has shown the record and before anything is typed.
            tdb.openAnother()->execScript(QString::fromUtf8(elsewhere[k]));
            // Taken after the change elsewhere, so a refused or stale save must leave the tables
            // exactly like this.
            const QStringList before = dump(a.tables);
            if (k != Stale)
                a.type(*f);
            // Captured before the save, so a refusal can be checked to leave the screen's typing
            // as it was.
            const QString typed = a.typed(*f);
            // The Other and Stale cases never expect a notice. An adapter leaves addedNotice or
            // filledNotice empty where its save goes through.
            const QString notices[] = {{}, a.sameNotice, a.deletedNotice, a.addedNotice, a.filledNotice, {}};
            const QString &notice = notices[k];
            ScriptedInteraction script;
            // Exactly one OK is queued per expected notice, and none when the save must pass
            // silently, so any unexpected dialog shows up in the texts compared below.
            if (!notice.isEmpty())
                script.then(answer::ok());
            pressKey(a.saveKey, Qt::NoModifier, f.get());
            EXPECT_EQ(script.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
            // Refused saves and the stale save are only checked for writing nothing. The stored
            // values are checked only in cases that save.
            if (!notice.isEmpty() || k == Stale) {
                EXPECT_EQ(dump(a.tables), before) << "nothing of the save is written";
                if (!notice.isEmpty())
                    EXPECT_EQ(a.typed(*f), typed) << "the typing stays";
                continue;
            }
            // Every save that goes through must have stored the screen's own change, whatever else
            // the case checks.
            EXPECT_EQ(probe(a.ours), QString::fromUtf8(a.oursValue)) << "the screen's own change";
            if (k == Other)
                EXPECT_EQ(probe(a.otherProbe), QString::fromUtf8(a.otherValue)) << "the other change stays";
            if (k == Added)
                EXPECT_EQ(probe(a.addedProbe), QString::fromUtf8(a.addedValue)) << "the added row stays";
            // Only the adapters whose filled value lies on another line carry filledProbe; the
            // rest refuse that case and leave the loop earlier.
            if (k == Filled && a.filledProbe)
                EXPECT_EQ(probe(a.filledProbe), QString::fromUtf8(a.filledValue)) << "the other line's change stays";
        }
    }
}

// The minutes' lists against another workstation's process: its change of
// another line stays beside the screen's; its change of the line the screen
// changed is refused naming the list and the line, nothing written and the
// typing kept; shown again, the office's change is stored over it.
TEST_F(MinutesTwoWorkstations, AMinutesListNamesTheLineChangedOnBothAndKeepsAnotherLinesChange)
{
    struct Case {
        const char *name;
        std::function<std::shared_ptr<Form>()> open;
        // The list that holds the amount being typed.
        std::function<FlexGrid *(Form &)> grid;
        int column;
        // The in-place edit box the amount is typed through after its cell is clicked.
        QLineEdit *(*editor)(Form &);
        const char *caption;
        const char *line2Elsewhere, *line1Elsewhere;
        const char *stored;   // line 1's amount / line 2's changed column
    };
    const Case cases[] = {
        {"議事録: 予算",
         [] {
             auto f = openMinutes();
             // Switches to tab 2 before typing, so the budget list is the one on show.
             static_cast<Gijiroku_frm &>(*f).SSTab1->setCurrentIndex(2);
             return f;
         },
         [](Form &f) { return static_cast<Gijiroku_frm &>(f).budget->ListYosan; },
         minutes::yosan::Gaku, [](Form &f) { return static_cast<Gijiroku_frm &>(f).budget->tBoxYosan; }, "予算",
         "UPDATE GijirokuYosan SET Tekiyo = '茶菓B' WHERE Code = 1 AND Eda = 2",
         "UPDATE GijirokuYosan SET Gaku = 5500 WHERE Code = 1 AND Eda = 1",
         "SELECT group_concat(Gaku || '/' || Tekiyo, ',') FROM (SELECT * FROM GijirokuYosan WHERE Code = 1 ORDER BY Eda)"},
        {"経費(議事録): その他経費", openExpenses, [](Form &f) { return static_cast<KeihiGiji_frm &>(f).yosan->ListYosan; },
         minutes::yosan::Gaku, [](Form &f) { return static_cast<KeihiGiji_frm &>(f).yosan->tBoxYosan; }, "その他経費",
         "UPDATE GKeihi SET Tekiyo = '茶菓B' WHERE Code = 1 AND Eda = 2",
         "UPDATE GKeihi SET Gaku = 5500 WHERE Code = 1 AND Eda = 1",
         "SELECT group_concat(Gaku || '/' || Tekiyo, ',') FROM (SELECT * FROM GKeihi WHERE Code = 1 ORDER BY Eda)"},
        {"経費(議事録): 交通費日当", openExpenses, [](Form &f) { return static_cast<KeihiGiji_frm &>(f).meibo->ListMeibo; },
         minutes::meibo::Kotuhi, [](Form &f) { return static_cast<KeihiGiji_frm &>(f).meibo->tBoxMeibo; }, "交通費日当",
         "UPDATE GKotuhi SET Namae = '来賓B' WHERE Code = 1 AND Eda = 2",
         "UPDATE GKotuhi SET Kotuhi = 5500 WHERE Code = 1 AND Eda = 1",
         "SELECT group_concat(Kotuhi || '/' || Namae, ',') FROM (SELECT * FROM GKotuhi WHERE Code = 1 ORDER BY Eda)"},
    };
    const auto typeAmount = [](const Case &c, Form &f, const char *amount) {
        clickGridCell(c.grid(f), 1, c.column);
        typeOver(c.editor(f), QString::fromUtf8(amount));
        pressKey(Qt::Key_Return, Qt::NoModifier, c.editor(f));
    };
    const auto save = [](Form &f, const QStringList &refusals) {
        ScriptedInteraction script;
        // One OK is queued per expected refusal, so the texts must match the list exactly and in
        // order.
        for (qsizetype i = 0; i < refusals.size(); ++i)
            script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, &f);
        EXPECT_EQ(script.texts(), refusals);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both the minutes tables and the expense tables are emptied, since a case may open either
        // screen.
        for (const char *t : {"Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki", "GijirokuYosan", "GKotuhi",
                              "GKeihi"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        tdb.db().execScript(QString::fromUtf8(kMinutesSeed));
        // kExpenseSeed starts with the same Gijiroku insert as kMinutesSeed; section(';', 1) drops
        // that first statement so the header is not inserted twice.
        tdb.db().execScript(QString::fromUtf8(kExpenseSeed).section(u';', 1));
        std::shared_ptr<Form> f = c.open();
        // Another process on the same database file, driven by text commands. It answers "stored"
        // once a write is done, so the screen's save always comes after it.
        OtherWorkstation other(tdb.path());
        ASSERT_EQ(other.ask(QStringLiteral("write ") + QString::fromUtf8(c.line2Elsewhere)), QStringLiteral("stored"));
        typeAmount(c, *f, "7000");
        save(*f, {});
        const QString both = probe(c.stored);
        EXPECT_TRUE(both.startsWith(QStringLiteral("7000/"))) << both.toStdString();
        EXPECT_TRUE(both.contains(QStringLiteral("B"))) << "the other line's change stays: " << both.toStdString();

        // The same line changed on both (the screen, cleared by its save, shows the record again).
        f = c.open();
        ASSERT_EQ(other.ask(QStringLiteral("write ") + QString::fromUtf8(c.line1Elsewhere)), QStringLiteral("stored"));
        typeAmount(c, *f, "8000");
        // Read after the other write and before the save, so it starts with 5500 and is what must
        // remain.
        const QString stored = probe(c.stored);
        save(*f, {RowChangedElsewhereNotice(QString::fromUtf8(c.caption), 1)});
        EXPECT_EQ(probe(c.stored), stored) << "nothing written";
        EXPECT_TRUE(stored.startsWith(QStringLiteral("5500/"))) << stored.toStdString();
        EXPECT_EQ(c.grid(*f)->textMatrix(1, c.column), QStringLiteral("8000")) << "the typing stays";
        // Shown again, the office's amount is stored over what it now shows.
        f = c.open();
        // The reopened screen already shows 5500, so typing 8000 over it is this screen's own
        // change and saves without a notice.
        typeAmount(c, *f, "8000");
        save(*f, {});
        const QString after = probe(c.stored);
        EXPECT_TRUE(after.startsWith(QStringLiteral("8000/"))) << after.toStdString();
        EXPECT_EQ(after.section(u',', 1), both.section(u',', 1));
    }
}

// A year with no budget rows, shown on two copies. What copy B's save stores
// (its typed line and a 0 row for every other listed line) holds, line by
// line, what copy A was shown: 0 where nothing was typed. So A's own line is
// stored beside it; only the same line typed with another amount on both is
// refused, and A stores it once shown again.
TEST_F(MinutesTwoWorkstations, ABudgetYearShownWithoutRowsTakesA0StoredSinceAsShown)
{
    struct Case {
        const char *name;
        int bRow;             // the department line B types (0: none)
        const char *stored;   // 総務部/研修部/税務部会/登記部会 after A's save
        // Whether A's save meets a notice; when it does, A stores its line once the year is shown
        // again.
        bool refused;
    };
    const Case cases[] = {
        {"B types another line", 1, "100000/7000/0/0", false},
        {"B saves with nothing typed", 0, "0/7000/0/0", false},
        {"B types the same line", 2, "0/100000/0/0", true},
    };
    const auto typeLine = [](Yosan_frm &f, int row, const char *amount) {
        // Column 2 holds a line's amount; typeText fills the tBox editor, and Return takes the
        // amount into the grid.
        clickGridCell(f.List, row, 2);
        typeText(QString::fromUtf8(amount), f.tBox);
        pressKey(Qt::Key_Return, Qt::NoModifier, f.tBox);
    };
    const auto stored = [this] {
        // COALESCE turns a missing amount into '-', so a Null differs from a stored 0. Lines with
        // BukaiCode 0 come first, in BuCode order.
        return probe("SELECT group_concat(a, '/') FROM (SELECT COALESCE(Yosan, '-') AS a FROM Yosan WHERE Nendo = 2006"
                     " ORDER BY BukaiCode, BuCode)");
    };
    const auto open2006 = [] { return openScreen<Yosan_frm>([](Yosan_frm &f) { enterTyped(f.ebox(0), "2006"); }); };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Yosan"));
        auto a = open2006();
        // Both copies show the year before either saves, so neither has seen the other's rows.
        auto b = open2006();
        auto &fa = static_cast<Yosan_frm &>(*a);
        auto &fb = static_cast<Yosan_frm &>(*b);
        // A bRow of 0 leaves B untyped, so its save stores only 0 rows.
        if (c.bRow)
            typeLine(fb, c.bRow, "100000");
        {
            ScriptedInteraction script;
            pressKey(Qt::Key_F10, Qt::NoModifier, &fb);
            // B saves first, into a year with no rows, so it must meet no notice.
            ASSERT_TRUE(script.texts().isEmpty());
        }
        // A types without being shown the year again, so it still holds the view from before B's
        // rows existed.
        typeLine(fa, 2, "7000");
        ScriptedInteraction script;
        if (c.refused)
            script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, &fa);
        EXPECT_EQ(script.texts(), c.refused ? QStringList{ChangedElsewhereText("研修部")} : QStringList());
        EXPECT_EQ(stored(), QString::fromUtf8(c.stored));
        if (!c.refused)
            continue;
        // Shown again, A's amount is stored over what it now shows.
        enterTyped(fa.ebox(0), "2006");
        EXPECT_EQ(fa.List->textMatrix(2, 2), QStringLiteral("100000"));
        typeLine(fa, 2, "7000");
        ScriptedInteraction again;
        pressKey(Qt::Key_F10, Qt::NoModifier, &fa);
        // A was shown B's 100000, so overwriting it is A's own change and raises no notice.
        EXPECT_TRUE(again.texts().isEmpty());
        EXPECT_EQ(stored(), QStringLiteral("0/7000/0/0"));
    }
}

// A header save keeps what another workstation changed meanwhile in a box
// the user left alone; the minutes then show it as stored, and a second save
// of that box from the same screen is no change made elsewhere.
TEST_F(MinutesTwoWorkstations, AfterAHeaderSaveTheMinutesShowWhatWasKeptFromElsewhere)
{
    tdb.db().execScript(QString::fromUtf8(kMinutesSeed));
    auto form = openMinutes();
    auto &f = static_cast<Gijiroku_frm &>(*form);
    // Another connection changes Basyo and KaigiCode, boxes this screen leaves alone, after the
    // record was shown.
    tdb.openAnother()->exec(QStringLiteral("UPDATE Gijiroku SET Basyo = 'B会場', KaigiCode = 2 WHERE Code = 1"));
    // Only box 2 is typed before the first header save.
    f.setBoxText(2, QStringLiteral("A議題"));
    ScriptedInteraction script;
    f.SaveHeader();
    EXPECT_TRUE(script.texts().isEmpty());
    // After the save, box 9 shows the Basyo written elsewhere, and combo 0 shows the entry for the
    // KaigiCode written elsewhere.
    EXPECT_EQ(f.boxText(9), QStringLiteral("B会場"));
    EXPECT_EQ(f.cbox(0)->currentText(), QStringLiteral("総会"));
    // The second save starts from the refreshed view, so changing box 9 again is this screen's own
    // change and must raise no notice.
    f.setBoxText(9, QStringLiteral("A会場"));
    f.SaveHeader();
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
    // Gidai2 holds box 2's typing from the first save, Basyo holds the second save's typing, and
    // KaigiCode keeps the 2 written elsewhere.
    EXPECT_EQ(probe("SELECT Gidai2 || '/' || Basyo || '/' || KaigiCode FROM Gijiroku WHERE Code = 1"),
              QStringLiteral("A議題/A会場/2"));
}

// What a page's own save stored is what it shows from then on: saved again
// it is no change made elsewhere, while another page of a record stored anew
// shows the record's empty list, so that a list written elsewhere meanwhile
// refuses that page's save.
TEST_F(MinutesTwoWorkstations, APagesOwnSaveIsShownAndANewRecordsOtherPagesShowItEmpty)
{
    // No code is entered, so the screen starts a new record; its first box already holds the code
    // the record is stored under.
    auto form = openScreen<Gijiroku_frm>([](Gijiroku_frm &) {});
    auto &f = static_cast<Gijiroku_frm &>(*form);
    const QString number = static_cast<QLineEdit *>(f.ebox(0))->text();
    // The first agenda line is added and its text typed before anything is stored.
    f.agenda->AddGianRow();
    clickGridCell(f.agenda->List, 1, minutes::gian::Text);
    typeText(QStringLiteral("議案一"), f.agenda->tBox);
    pressKey(Qt::Key_Return, Qt::NoModifier, f.agenda->tBox);
    f.agenda->cmdGianSave->click();   // the record and its agenda stored
    // The first save leaves new-record mode, so the next save updates the stored record.
    ASSERT_FALSE(f.NewRecordMode);
    // Clicking the Ka column marks that line; the probe below shows that this stores Kahi as 1.
    clickGridCell(f.agenda->List, 1, minutes::gian::Ka);
    {
        ScriptedInteraction script;
        // The page now shows what its own save stored, so saving again must meet no notice.
        f.agenda->cmdGianSave->click();
        EXPECT_TRUE(script.texts().isEmpty()) << "its own save is no change elsewhere";
    }
    EXPECT_EQ(probe("SELECT Kahi FROM GijirokuGian WHERE Code = (SELECT MAX(Code) FROM Gijiroku)"), "1");

    // The other workstation adds a budget line to the new record, whose budget page was shown
    // empty when the record was stored.
    tdb.openAnother()->exec(QStringLiteral("INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (?, 1, '他', 1)"),
                            {Value(number.toInt())});
    f.budget->ListYosan->setTextMatrix(1, minutes::yosan::Mark, minutes::CheckMark());
    f.budget->ListYosan->setTextMatrix(1, minutes::yosan::Gaku, "500");
    ScriptedInteraction script;
    script.then(answer::ok());
    // The save finds the list no longer empty and refuses, so only the row written elsewhere
    // remains.
    f.budget->cmdYosanave->click();
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("予算")});
    EXPECT_EQ(probe("SELECT group_concat(Tekiyo) FROM GijirokuYosan"), "他");
}

} // namespace
} // namespace kr::test
