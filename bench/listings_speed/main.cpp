// Speed of every listing that can read the whole association: each screen
// action that fills a grid or a list from the database, driven as the office
// drives it (the screen opened and init run, the conditions left empty or at
// their widest, the key or button pressed), from the key to the grid filled.
// One run first (untimed), then one timed run; the table is printed slowest
// first, with the rows listed, the longest time the windows were not
// repainted, and whether the progress window appeared.
//
//   kr_bench_listings_speed <generated folder> [name filter]
//
// The filter (a part of a screen's class name or caption) runs only the
// listings that match. Run from a copy of the folder when the screens could
// write: none of the listings here writes rows of the association, but the
// work tables of the member search are filled as the screen fills them.

#include "../support/generated_folder.h"

#include "app/every_screen.h"
#include "commendations/hyosyo_frm.h"
#include "dues/deposits/azukari_form.h"
#include "dues/deposits/henkin_frm.h"
#include "dues/lists/minyukin_frm.h"
#include "dues/lists/nyukin_list_frm.h"
#include "dues/lists/syukei_frm.h"
#include "dues/payments/new_syoki_frm.h"
#include "dues/payments/payment_entry_form.h"
#include "dues/register/help_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "exchange/kaiin_nukidasi_frm.h"
#include "members/output/kaiinjoken_frm.h"
#include "members/output/sibubetu_frm.h"
#include "minutes/budget/kaiho_frm.h"
#include "minutes/budget/kaiho_list_frm.h"
#include "minutes/budget/keihi_list_frm.h"
#include "minutes/budget/yosan_frm.h"
#include "minutes/bukai_kaiin_frm.h"
#include "minutes/yakuin_kaiin_frm.h"
#include "nonmembers/kaiingaijoken_frm.h"
#include "requests/seikyu_list_frm.h"
#include "shell/help_kanji_frm.h"

#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"
#include "shared/ui/progress_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace kr;

namespace {

// Answers every question with its safe answer and closes every modal
// window; what was said is kept for the table.
class QuietInteraction : public ui::Interaction {
public:
    // Texts of every modal form and message box met during a timed run. They are cleared before
    // each timed run and joined with spaces into that run's note column.
    QStringList said;
    // The answer given to a Request_frm. It stays empty until just before the branch extraction,
    // which sets it to that branch's Log value.
    QString typed;   // what a request for a line of text is answered with
    // A Request_frm gets `typed` in its edit box and is hidden, not closed, and nothing is
    // recorded for it. Any other Form has its shown text added to `said`. Every window is then
    // closed and hidden, so a modal exec returns at once without anyone at the keyboard.
    void exec(QWidget &window) override
    {
        if (auto *r = qobject_cast<Request_frm *>(&window)) {
            r->ebox->setText(typed);
            r->hide();
            return;
        }
        if (auto *f = qobject_cast<Form *>(&window))
            said << f->shownText();
        window.close();
        window.hide();
    }
    // Modeless windows are shown as usual and are not recorded, so only modal windows and message
    // boxes reach the note.
    void showModeless(QWidget &window) override { window.show(); }
    // The message text goes to the note, and the reply is whatever SafeAnswer picks from the
    // offered buttons, so no listing waits for a click.
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        said << request.text;
        return ui::SafeAnswer(request.buttons);
    }
    // Returning false means no document is ever opened during the bench.
    bool openDocument(const QString &) override { return false; }
};

// Notes every progress window that is shown.
class ProgressSeen : public QObject {
public:
    int shown = 0;
    bool cancelOffered = false;

protected:
    // Installed on the application, this filter sees the Show event of every object. `shown`
    // counts the Progress_frm windows shown. `cancelOffered` becomes true once any of them has an
    // enabled Cancel button, and stays true until timePlain resets it. Returning false lets the
    // event still reach the window.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *p = qobject_cast<Progress_frm *>(o)) {
                ++shown;
                cancelOffered = cancelOffered || (p->Cancel && p->Cancel->isEnabled());
            }
        return false;
    }
};

// One row of the result table: what was timed, how long it took, how many rows it listed, what it
// showed or said, and the longest stretch without a chance to repaint.
struct Timing {
    QString screen, action;
    double seconds = 0;
    int rows = 0;
    bool progress = false, cancel = false;
    double still = 0;   // the longest time the windows were not repainted
    QString note;
};

// The key goes to the focused widget, or to the form when nothing has focus. A press and a release
// are sent synchronously through sendEvent, so the screen's key handler has run before press
// returns.
void press(QWidget &form, int key)
{
    QWidget *target = form.focusWidget() ? form.focusWidget() : &form;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// The click lands on column 1 of the given row. The row is scrolled into view first because
// visualRect gives a rectangle inside the viewport only for a visible index.
void clickRow(FlexGrid &grid, int row)
{
    QTableView *t = grid.table();
    t->scrollTo(t->model()->index(row, 1));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(row, 1)).center());
}

class Bench {
public:
    // Only references to `quiet` and `seen` are kept, so both must outlive the Bench. main builds
    // them before it and keeps them to the end.
    Bench(QString filter, QuietInteraction &quiet, ProgressSeen &seen) : filter_(std::move(filter)), quiet_(quiet), seen_(seen) {}

    // Opens the screen, runs `setup` once, then times `act` (one run
    // first, untimed); `rows` counts what the listing showed.
    template <class F>
    void time(const QString &screen, const QString &action, const std::function<void(F &)> &setup,
              const std::function<void(F &)> &act, const std::function<int(F &)> &rows)
    {
        // The filter is checked before the form is built, so listings that do not match never open
        // their screens. timePlain checks the same filter again, which always passes here.
        if (!wanted(screen, action))
            return;
        // One form serves both runs. ScaleForm, show and init run first, then setup runs once; the
        // untimed run and the timed run both act on that same state.
        auto form = std::make_unique<F>();
        ScaleForm(*form);
        form->show();
        form->init();
        if (setup)
            setup(*form);
        timePlain(screen, action, [&] { act(*form); }, [&] { return rows(*form); });
        form->close();
    }

    // The same for work that needs no screen of its own.
    void timePlain(const QString &screen, const QString &action, const std::function<void()> &act,
                   const std::function<int()> &rows)
    {
        if (!wanted(screen, action))
            return;
        // The same action runs twice. This first run is not timed, and whatever it leaves behind
        // (caches, filled grids) is what the timed run starts from.
        act();   // the first run fills the caches
        // These resets make the note, the progress flag and the cancel flag describe the timed run
        // alone.
        quiet_.said.clear();
        seen_.shown = 0;
        seen_.cancelOffered = false;
        // A timer that fires whenever the screen could repaint: the longest
        // time between two firings is the longest the windows stood still.
        QElapsedTimer t, sinceTick;
        qint64 longestStill = 0;
        QTimer ticker;
        // The timer fires every 5 ms, but only while the event loop runs. A listing that never
        // lets events through therefore shows a still time close to its total time.
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStill = std::max(longestStill, sinceTick.restart());
        });
        t.start();
        sinceTick.start();
        ticker.start();
        act();
        ticker.stop();
        // The gap after the last tick is counted too. Without it, work that finished long after
        // the last firing would be missed.
        longestStill = std::max(longestStill, sinceTick.elapsed());
        // The total time is converted from nanoseconds to seconds, the still time from
        // milliseconds to seconds, and the rows are counted after the timed run.
        Timing r{screen, action, t.nsecsElapsed() / 1e9, rows(), seen_.shown > 0, seen_.cancelOffered,
                 longestStill / 1e3, quiet_.said.join(QLatin1Char(' '))};
        std::printf("%-28s %-44s %8.2f s %8d rows, still at most %.2f s%s\n", r.screen.toUtf8().constData(),
                    r.action.toUtf8().constData(), r.seconds, r.rows, r.still, r.progress ? "  progress" : "");
        std::fflush(stdout);
        results_.push_back(r);
    }

    void printTable()
    {
        // The sort puts the slowest first. Because it is stable, runs with equal times keep the
        // order in which they ran.
        std::stable_sort(results_.begin(), results_.end(), [](const Timing &a, const Timing &b) { return a.seconds > b.seconds; });
        std::printf("\n| Screen | Action | Seconds | Rows | Longest still (s) | Progress window | キャンセル | Said |\n"
                    "|---|---|---:|---:|---:|---|---|---|\n");
        for (const Timing &r : results_)
            std::printf("| %s | %s | %.2f | %d | %.2f | %s | %s | %s |\n", r.screen.toUtf8().constData(),
                        r.action.toUtf8().constData(), r.seconds, r.rows, r.still, r.progress ? "shown" : "-",
                        r.cancel ? "yes" : "-", r.note.toUtf8().constData());
    }

private:
    bool wanted(const QString &screen, const QString &action) const
    {
        // An empty filter matches everything. Otherwise the filter must appear, ignoring case, in
        // the screen text or the action text.
        return filter_.isEmpty() || screen.contains(filter_, Qt::CaseInsensitive) || action.contains(filter_, Qt::CaseInsensitive);
    }
    QString filter_;
    QuietInteraction &quiet_;
    ProgressSeen &seen_;
    std::vector<Timing> results_;
};

// Builds the row counter from a pointer to the form's grid member. It subtracts one for the
// heading row, so an empty listing counts 0.
template <class F>
std::function<int(F &)> gridRows(FlexGrid *F::*grid)
{
    return [grid](F &f) { return (f.*grid)->rows() - 1; };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without a usable generated folder the program exits with 2 and runs nothing.
    const auto folder = bench::GeneratedFolderOf(argc, argv);
    if (!folder)
        return 2;
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // The folder becomes the current directory, so screens that use relative paths find their
    // files there.
    QDir::setCurrent(folder->path);
    SetDb(OpenWorkDatabase(QDir(folder->path).filePath(QStringLiteral("KR.MDB")), folder->key));
    Database &d = db();
    {
        // The row with the highest Ki sets the global fiscal period the screens read. With no com
        // rows, the globals keep their earlier values.
        Statement com(d, QStringLiteral("SELECT stKaikei, edKaikei FROM com ORDER BY Ki DESC"));
        if (com.next()) {
            KaikeiStart = com.value(0).toDate();
            KaikeiEnd = com.value(1).toDate();
            KaikeiYear = int16_t(KaikeiStart.year());
            // For example, a fiscal year starting in 2024 gives 2024 - 1988 = 36.
            KaikeiHeiseiYear = int16_t(KaikeiYear - 1988);
        }
    }
    RegisterEveryScreen();
    QuietInteraction quiet;
    // The quiet interaction is installed before any screen opens, so no dialog can block a run. It
    // is removed again after the table is printed.
    ui::SetInteraction(&quiet);
    ProgressSeen seen;
    // The filter is set on the application object rather than on one window, so it sees progress
    // windows from every screen.
    app.installEventFilter(&seen);

    // The earliest and newest fiscal years with payment data. They bound the year ranges typed
    // into the screens below.
    const int newest = int(d.scalar(QStringLiteral("SELECT MAX(Nendo) FROM NyukinData")).toInt64());
    const int first = int(d.scalar(QStringLiteral("SELECT MIN(Nendo) FROM NyukinData")).toInt64());
    int bigBranch = 0;
    {
        // The branch with the most dues-roster rows is the one used by the extraction at the end.
        // bigBranch stays 0 when the query returns no row.
        Statement big(d, QStringLiteral("SELECT SibuCode FROM KaiinKaihi GROUP BY SibuCode ORDER BY COUNT(*) DESC LIMIT 1"));
        if (big.next())
            bigBranch = int(big.value(0).toInt64());
    }
    std::printf("fiscal years %d-%d; %lld members; %lld association and %lld federation payments\n\n", first, newest,
                static_cast<long long>(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt64()),
                static_cast<long long>(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Nyukin")).toInt64()),
                static_cast<long long>(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Renmei")).toInt64()));

    Bench b(filter, quiet, seen);

    // ---- the member output screen (会員出力 条件別一覧表)
    b.time<KaiinJoken_frm>(QStringLiteral("KaiinJoken_frm 会員条件別"), QStringLiteral("F10 会員, no condition"), {},
                           [](KaiinJoken_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KaiinJoken_frm::List));
    b.time<KaiinJoken_frm>(QStringLiteral("KaiinJoken_frm 会員条件別"), QStringLiteral("F10 補助者, no condition"),
                           [](KaiinJoken_frm &f) { f.Hojo->setChecked(true); },
                           [](KaiinJoken_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KaiinJoken_frm::List));
    b.time<KaiinJoken_frm>(QStringLiteral("KaiinJoken_frm 会員条件別"), QStringLiteral("F10 役員一覧"),
                           [](KaiinJoken_frm &f) { f.chkYakuin->setChecked(true); },
                           [](KaiinJoken_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KaiinJoken_frm::List));
    b.time<KaiinJoken_frm>(QStringLiteral("KaiinJoken_frm 会員条件別"), QStringLiteral("F10 委員会一覧"),
                           [](KaiinJoken_frm &f) { f.chkBukai->setChecked(true); },
                           [](KaiinJoken_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KaiinJoken_frm::List));

    // ---- counts by branch and district, and the rosters behind them
    b.time<Sibubetu_frm>(QStringLiteral("Sibubetu_frm 支部別"), QStringLiteral("F10 counts, every branch"), {},
                         [](Sibubetu_frm &f) { press(f, Qt::Key_F10); }, gridRows(&Sibubetu_frm::List));
    // Setup presses F10 so that the counts grid is filled and its last row, the total, exists. The
    // timed action clicks that row, and the rows are counted in ListMeibo, not in List.
    b.time<Sibubetu_frm>(QStringLiteral("Sibubetu_frm 支部別"), QStringLiteral("click on 合計: roster of all"),
                         [](Sibubetu_frm &f) { press(f, Qt::Key_F10); },
                         [](Sibubetu_frm &f) { clickRow(*f.List, f.List->rows() - 1); }, gridRows(&Sibubetu_frm::ListMeibo));

    // ---- the member name search (さがす) with nothing typed
    b.timePlain(QStringLiteral("HelpKanji_frm さがす"), QStringLiteral("さがす, Kaiin, nothing typed"),
                [] {
                    // HelpKanji_frm is one shared instance. It is set to the Kaiin table with no
                    // text, then searched with Btn_Click. Its rows are counted without subtracting
                    // a heading row, unlike gridRows.
                    auto &h = HelpKanji_frm::instance();
                    h.init(QStringLiteral("Kaiin"), QString());
                    h.show();
                    h.Btn_Click();
                    h.hide();
                },
                [] { return HelpKanji_frm::instance().List->rows(); });

    // ---- the dues roster: members missing from it (未登録ﾘｽﾄ)
    {
        // The roster screen is built by hand because its listing appears in the shared
        // HelpKaihi_frm. That window is hidden once the run is over.
        KaiinKaihi_frm roster;
        roster.show();
        roster.init();
        b.timePlain(QStringLiteral("KaiinKaihi_frm 会費名簿"), QStringLiteral("未登録ﾘｽﾄ"),
                    [&] { roster.cmdMitoroku->click(); },
                    [] { return HelpKaihi_frm::instance().List->rows() - 1; });
        HelpKaihi_frm::instance().hide();
        roster.close();
    }

    // ---- year data (年間データ)
    for (const bool federation : {false, true})
        b.time<NewSyoki_frm>(QStringLiteral("NewSyoki_frm 年間データ"),
                             QStringLiteral("表示 %1, every year, every branch").arg(federation ? "連盟" : "会費"),
                             [=](NewSyoki_frm &f) {
                                 // The year range typed covers every year of payment data, from
                                 // the first to the newest.
                                 f.ebox(0)->setText(QString::number(first));
                                 f.ebox(1)->setText(QString::number(newest));
                                 (federation ? f.Renmei : f.Kaihi)->setChecked(true);
                             },
                             [](NewSyoki_frm &f) { f.cmdDisp->click(); }, gridRows(&NewSyoki_frm::List));

    // ---- payment entry: due months and stored payments
    auto paymentListings = [&](auto tag, const QString &screen) {
        using F = typename decltype(tag)::type;
        b.time<F>(screen, QStringLiteral("F10 未入金, this month, every branch"), {},
                  [](F &f) { press(f, Qt::Key_F10); }, gridRows<F>(&F::List));
        // A click toggles chknyukin from however init left it; the listing is then read with F10.
        b.time<F>(screen, QStringLiteral("F10 入金済, no dates, every branch"),
                  [](F &f) { f.chknyukin->click(); }, [](F &f) { press(f, Qt::Key_F10); },
                  gridRows<F>(&F::List));
    };
    paymentListings(std::type_identity<Nyukin_frm>{}, QStringLiteral("Nyukin_frm 会費入金"));
    paymentListings(std::type_identity<KivoraRenmei_frm>{}, QStringLiteral("KivoraRenmei_frm 連盟入金"));

    // ---- 条件別一覧表 of dues: the seven lists over every year and branch
    {
        // Each pair holds a label and a pointer to one radio button. Each timed run checks one of
        // the seven options.
        const std::pair<const char *, QRadioButton *Minyukin_frm::*> kinds[] = {
            {"未入金", &Minyukin_frm::OptMinyu},   {"入金", &Minyukin_frm::OptNyukin},
            {"預り金", &Minyukin_frm::OptAzukari}, {"返金", &Minyukin_frm::OptHenkin},
            {"連盟", &Minyukin_frm::OptRenmei},    {"連盟未入", &Minyukin_frm::OptRenmeiMinyu},
            {"免除", &Minyukin_frm::OptMenjo}};
        for (const auto &[name, option] : kinds)
            b.time<Minyukin_frm>(QStringLiteral("Minyukin_frm 条件別一覧表"),
                                 QStringLiteral("F10 %1, %2/4-%3/3, every branch").arg(QString::fromUtf8(name)).arg(first).arg(newest + 1),
                                 [&, option](Minyukin_frm &f) {
                                     (f.*option)->setChecked(true);
                                     // The period runs from April of the first year to March of
                                     // the year after the newest. For example, first 2015 and
                                     // newest 2024 give 2015/4 to 2025/3.
                                     f.ebox(1)->setText(QString::number(first));
                                     f.ebox(2)->setText(QStringLiteral("4"));
                                     f.ebox(3)->setText(QString::number(newest + 1));
                                     f.ebox(4)->setText(QStringLiteral("3"));
                                 },
                                 [](Minyukin_frm &f) { press(f, Qt::Key_F10); }, gridRows(&Minyukin_frm::List));
    }

    // ---- yearly payment status (年間入金状況) and yearly totals
    for (const bool federation : {false, true})
        b.time<NyukinList_frm>(QStringLiteral("NyukinList_frm 年間入金状況"),
                               QStringLiteral("F10 %1, %2, every branch").arg(federation ? "連盟" : "会費").arg(newest),
                               [=](NyukinList_frm &f) {
                                   // Only the newest fiscal year is typed; the choice between dues
                                   // and federation decides which radio button is checked.
                                   f.ebox(0)->setText(QString::number(newest));
                                   (federation ? f.Renmei : f.Kaihi)->setChecked(true);
                               },
                               [](NyukinList_frm &f) { press(f, Qt::Key_F10); }, gridRows(&NyukinList_frm::List));
    b.time<Syukei_frm>(QStringLiteral("Syukei_frm 会費納入状況"), QStringLiteral("F10 %1").arg(newest),
                       [=](Syukei_frm &f) { f.ebox(0)->setText(QString::number(newest)); },
                       [](Syukei_frm &f) { press(f, Qt::Key_F10); }, gridRows(&Syukei_frm::List));

    // ---- deposits and refunds
    b.time<Azukari_frm>(QStringLiteral("Azukari_frm 会費預り金"), QStringLiteral("F10, every box empty"), {},
                        [](Azukari_frm &f) { press(f, Qt::Key_F10); }, gridRows<Azukari_frm>(&Azukari_frm::List));
    b.time<RenmeiAzukari_frm>(QStringLiteral("RenmeiAzukari_frm 連盟預り金"), QStringLiteral("F10, every box empty"), {},
                              [](RenmeiAzukari_frm &f) { press(f, Qt::Key_F10); },
                              gridRows<RenmeiAzukari_frm>(&RenmeiAzukari_frm::List));
    {
        const std::pair<const char *, QRadioButton *Henkin_frm::*> sources[] = {
            {"会費", &Henkin_frm::Kaihi}, {"連盟", &Henkin_frm::Renmei},
            {"会費預り金", &Henkin_frm::Azukari}, {"連盟預り金", &Henkin_frm::RenmeiAzukari}};
        for (const auto &[name, option] : sources)
            b.time<Henkin_frm>(QStringLiteral("Henkin_frm 返金処理"),
                               QStringLiteral("F10 %1, every box empty").arg(QString::fromUtf8(name)),
                               [option](Henkin_frm &f) { (f.*option)->setChecked(true); },
                               [](Henkin_frm &f) { press(f, Qt::Key_F10); }, gridRows(&Henkin_frm::List));
    }

    // ---- minutes, budgets and the reports of them
    b.time<KeihiList_frm>(QStringLiteral("KeihiList_frm 経費消化率"), QStringLiteral("F10 %1").arg(newest),
                          [=](KeihiList_frm &f) { f.ebox(0)->setText(QString::number(newest)); },
                          [](KeihiList_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KeihiList_frm::List));
    b.time<Kaiho_frm>(QStringLiteral("Kaiho_frm 会議開催報告"), QStringLiteral("F10 %1").arg(newest),
                      [=](Kaiho_frm &f) { f.ebox(0)->setText(QString::number(newest)); },
                      [](Kaiho_frm &f) { press(f, Qt::Key_F10); }, gridRows<Kaiho_frm>(&Kaiho_frm::List));
    b.time<KaihoList_frm>(QStringLiteral("KaihoList_frm 会務報告"), QStringLiteral("F10 %1").arg(newest),
                          [=](KaihoList_frm &f) { f.ebox(0)->setText(QString::number(newest)); },
                          [](KaihoList_frm &f) { press(f, Qt::Key_F10); }, gridRows<KaihoList_frm>(&KaihoList_frm::List));
    b.time<Yosan_frm>(QStringLiteral("Yosan_frm 予算登録"), QStringLiteral("Enter in 年度 %1").arg(newest),
                      [=](Yosan_frm &f) {
                          f.ebox(0)->setText(QString::number(newest));
                          // The focus is put on the year box because press sends its key to the
                          // focused widget. Without it, Return would go elsewhere.
                          f.ebox(0)->setFocus();
                      },
                      [](Yosan_frm &f) { press(f, Qt::Key_Return); }, gridRows(&Yosan_frm::List));
    // Only init is timed here. The Gijiroku search fills its list without Btn_Click being called.
    b.timePlain(QStringLiteral("HelpKanji_frm さがす"), QStringLiteral("議事録 (Gijiroku), the whole table"),
                [] {
                    auto &h = HelpKanji_frm::instance();
                    h.init(QStringLiteral("Gijiroku"), QString());
                },
                [] { return HelpKanji_frm::instance().List->rows(); });
    b.time<YakuinKaiin_frm>(QStringLiteral("YakuinKaiin_frm 役員名簿"), QStringLiteral("F10"), {},
                            [](YakuinKaiin_frm &f) { press(f, Qt::Key_F10); },
                            gridRows<YakuinKaiin_frm>(&YakuinKaiin_frm::List));
    b.time<BukaiKaiin_frm>(QStringLiteral("BukaiKaiin_frm 専門部会名簿"), QStringLiteral("F10"), {},
                           [](BukaiKaiin_frm &f) { press(f, Qt::Key_F10); },
                           gridRows<BukaiKaiin_frm>(&BukaiKaiin_frm::List));

    // ---- commendations, non-members, booklets
    b.time<Hyosyo_frm>(QStringLiteral("Hyosyo_frm 表彰"), QStringLiteral("F10 業務年数, no condition"),
                       [](Hyosyo_frm &f) { f.chkGyomu->click(); },
                       [](Hyosyo_frm &f) { press(f, Qt::Key_F10); }, gridRows(&Hyosyo_frm::List));
    b.time<KaiinGaiJoken_frm>(QStringLiteral("KaiinGaiJoken_frm 会員外"), QStringLiteral("F10 counts"), {},
                              [](KaiinGaiJoken_frm &f) { press(f, Qt::Key_F10); }, gridRows(&KaiinGaiJoken_frm::List));
    b.time<KaiinGaiJoken_frm>(QStringLiteral("KaiinGaiJoken_frm 会員外"), QStringLiteral("F9 名簿, nothing typed"), {},
                              [](KaiinGaiJoken_frm &f) { press(f, Qt::Key_F9); }, gridRows(&KaiinGaiJoken_frm::ListMeibo));
    b.time<SeikyuList_frm>(QStringLiteral("SeikyuList_frm 請求書一覧"), QStringLiteral("F10 全て, every box empty"),
                           [](SeikyuList_frm &f) { f.allchk->setChecked(true); },
                           [](SeikyuList_frm &f) { press(f, Qt::Key_F10); }, gridRows(&SeikyuList_frm::List));

    // ---- the roster of the largest branch before its extraction (支部データ抜き出し)
    quiet.typed = d.scalar(QStringLiteral("SELECT Log FROM Sibu WHERE Code = ?"), {Value(bigBranch)}).toString();
    b.time<KaiinNukidasi_frm>(QStringLiteral("KaiinNukidasi_frm 支部データ抜き出し"),
                              QStringLiteral("F10 the largest branch, its password typed"),
                              [=](KaiinNukidasi_frm &f) { SelectComboByItemData(f.cbox(0), Value(bigBranch)); },
                              [](KaiinNukidasi_frm &f) { press(f, Qt::Key_F10); },
                              gridRows(&KaiinNukidasi_frm::ListMeibo));
    // The table is printed after every run. Then the interaction is removed and the database
    // closed, while the screens' singletons still exist.
    b.printTable();
    ui::SetInteraction(nullptr);
    CloseDb();
    return 0;
}
