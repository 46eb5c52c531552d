// The listings that can read the whole association, over a generated one,
// each with nothing narrowing it as the office starts it: it shows the
// progress window under the screen's caption and lists its rows; stopped with
// キャンセル it shows nothing and says so.

#include "association.h"
#include "support/test_association.h"
#include "support/go_ahead_interaction.h"
#include "support/progress_helpers.h"
#include "support/program_state.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/deposits/henkin_frm.h"
#include "dues/lists/minyukin_frm.h"
#include "dues/payments/new_syoki_frm.h"
#include "dues/payments/payment_entry_form.h"
#include "members/output/kaiinjoken_frm.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/listing_progress.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

constexpr int kFirstYear = 2025, kLastYear = 2026;

// The headings of the progress windows shown.
class ProgressHeadings : public QObject {
public:
    ProgressHeadings() { qApp->installEventFilter(this); }
    ~ProgressHeadings() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show)
            if (auto *p = qobject_cast<Progress_frm *>(o))
                seen << p->heading->text();
        return false;
    }
};

struct Listing {
    const char *label;
    std::function<std::unique_ptr<Form>()> open;   // made, shown and init run
    std::function<void(Form &)> run;               // the listing, as the office starts it
    std::function<FlexGrid *(Form &)> grid;
    // The status line after the listing; null: the screen has none and
    // says it in a notice.
    std::function<QString(Form &)> status;
    // The totals and counts beside the grid, and the status line.
    std::function<QList<QLabel *>(Form &)> totals;
    std::function<QLabel *(Form &)> statusLine;
};

template <class F>
std::unique_ptr<Form> opened(const std::function<void(F &)> &setUp = {})
{
    auto f = std::make_unique<F>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    if (setUp)
        setUp(*f);
    return f;
}

void f10(Form &f)
{
    pressKey(Qt::Key_F10, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f);
}

template <class F>
Listing paymentsListing(const char *label)
{
    return {label,
            [] { return opened<F>([](F &f) { f.chknyukin->click(); }); },
            f10,
            [](Form &f) { return as<F>(f).List; },
            [](Form &f) { return as<F>(f).message->text(); },
            [](Form &f) { return QList<QLabel *>{as<F>(f).sNinsuu, as<F>(f).sGokei}; },
            [](Form &f) { return as<F>(f).message; }};
}

const Listing kListings[] = {
    {"返金処理, 会費, every box empty", [] { return opened<Henkin_frm>(); }, f10,
     [](Form &f) { return as<Henkin_frm>(f).List; }, [](Form &f) { return as<Henkin_frm>(f).message->text(); },
     [](Form &f) { return QList<QLabel *>{as<Henkin_frm>(f).sNinsuu, as<Henkin_frm>(f).sGokei}; },
     [](Form &f) { return as<Henkin_frm>(f).message; }},
    paymentsListing<Nyukin_frm>("会費入金, 入金, no dates"),
    paymentsListing<KivoraRenmei_frm>("連盟入金, 入金, no dates"),
    {"条件別一覧表, 入金, every year",
     [] {
         return opened<Minyukin_frm>([](Minyukin_frm &f) {
             f.OptNyukin->setChecked(true);
             f.ebox(1)->setText(QString::number(kFirstYear));
             f.ebox(2)->setText(QStringLiteral("4"));
             f.ebox(3)->setText(QString::number(kLastYear + 1));
             f.ebox(4)->setText(QStringLiteral("3"));
         });
     },
     f10, [](Form &f) { return as<Minyukin_frm>(f).List; }, [](Form &f) { return as<Minyukin_frm>(f).message->text(); },
     [](Form &f) { return QList<QLabel *>{as<Minyukin_frm>(f).sNinsuu, as<Minyukin_frm>(f).sGokei}; },
     [](Form &f) { return as<Minyukin_frm>(f).message; }},
    {"年間データ, 表示, every year and branch",
     [] {
         return opened<NewSyoki_frm>([](NewSyoki_frm &f) {
             f.ebox(0)->setText(QString::number(kFirstYear));
             f.ebox(1)->setText(QString::number(kLastYear));
         });
     },
     [](Form &f) { as<NewSyoki_frm>(f).cmdDisp->click(); }, [](Form &f) { return as<NewSyoki_frm>(f).List; },
     [](Form &f) { return as<NewSyoki_frm>(f).message->text(); }, [](Form &) { return QList<QLabel *>{}; },
     [](Form &f) { return as<NewSyoki_frm>(f).message; }},
    {"会員条件別, no condition", [] { return opened<KaiinJoken_frm>(); }, f10,
     [](Form &f) { return as<KaiinJoken_frm>(f).List; }, nullptr,
     [](Form &f) { return QList<QLabel *>{as<KaiinJoken_frm>(f).sNinsuu}; }, nullptr},
};

class ListingsProgress : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        test::GenerateTestAssociation(folder_->path(), 150, kLastYear - kFirstYear + 1, 11, QDate(kLastYear, 12, 12));
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        const QString folder = folder_->path();
        SetDb(OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder)));
        KaikeiStart = QDate(kLastYear, 4, 1);
        KaikeiEnd = QDate(kLastYear + 1, 3, 31);
        KaikeiYear = int16_t(kLastYear);
    }
    void TearDown() override
    {
        HelpKanji_frm::unload();
        CloseDb();
    }

    static QTemporaryDir *folder_;
    ScopedCurrentDir cwd{folder_->path()};
    SavedSettings settings_;   // the fiscal period of the association
};

QTemporaryDir *ListingsProgress::folder_ = nullptr;

TEST_F(ListingsProgress, EachShowsTheProgressWindowAndStopsOnCancelShowingNothing)
{
    for (const Listing &l : kListings) {
        SCOPED_TRACE(l.label);
        GoAheadInteraction seam;
        std::unique_ptr<Form> f = l.open();
        const QString caption = f->windowTitle().trimmed();
        {
            ProgressShownAfter atOnce(0);
            ProgressHeadings headings;
            l.run(*f);
            EXPECT_EQ(headings.seen, QStringList{caption});
        }
        EXPECT_GT(l.grid(*f)->rows(), 1);
        if (l.status) {
            EXPECT_NE(l.status(*f), ui::ListingStoppedText());
        }
        EXPECT_EQ(seam.texts, QStringList());

        // Stopped, over the list just shown: nothing of either stays.
        {
            CancelWhenProgressShows cancel;
            l.run(*f);
            EXPECT_EQ(cancel.heading, caption);
        }
        EXPECT_EQ(l.grid(*f)->rows(), 1);
        if (l.status) {
            EXPECT_EQ(l.status(*f), ui::ListingStoppedText());
            EXPECT_EQ(seam.texts, QStringList());
        } else {
            EXPECT_EQ(seam.texts, QStringList{ui::ListingStoppedText()});
        }
        f->close();
    }
}

// The listing's screen over the list its listing, stopped, left.
std::unique_ptr<Form> openStopped(const Listing &l)
{
    std::unique_ptr<Form> f = l.open();
    CancelWhenProgressShows cancel;
    l.run(*f);
    return f;
}

// An export over the list a stopped listing left says that the listing
// stopped (it used to do nothing, or export nothing without a word); listed
// again, the export is made.
TEST_F(ListingsProgress, AnExportAfterAStoppedListingSaysItStopped)
{
    const QDir excel(QDir(folder_->path()).filePath(QStringLiteral("Excel")));
    const struct {
        const char *label;
        size_t listing;   // in kListings
        std::function<void(Form &)> save;
    } exports[] = {
        {"条件別一覧表, Excel(F9)", 3, [](Form &f) { pressKey(Qt::Key_F9, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f); }},
        {"年間データ, Excel", 4, [](Form &f) { as<NewSyoki_frm>(f).cmdExcel->click(); }},
        {"会員条件別, Excel保存", 5, [](Form &f) { as<KaiinJoken_frm>(f).Command(12)->click(); }},
    };
    for (const auto &e : exports) {
        SCOPED_TRACE(e.label);
        const Listing &l = kListings[e.listing];
        GoAheadInteraction seam;
        std::unique_ptr<Form> f = openStopped(l);
        ASSERT_EQ(l.grid(*f)->rows(), 1);
        seam.texts.clear();
        const qsizetype before = excel.entryList(QDir::Files).size();
        e.save(*f);
        EXPECT_EQ(seam.texts, QStringList{ui::NoRowsNotice(QStringLiteral("Excel保存"), true)});
        EXPECT_EQ(excel.entryList(QDir::Files).size(), before);

        l.run(*f);
        ASSERT_GT(l.grid(*f)->rows(), 1);
        seam.texts.clear();
        e.save(*f);
        EXPECT_FALSE(seam.texts.contains(ui::NoRowsNotice(QStringLiteral("Excel保存"), true)));
        EXPECT_EQ(excel.entryList(QDir::Files).size(), before + 1) << seam.texts.join(u" / ").toStdString();
        f->close();
    }
}

// 補助者証 (F5) prints the cards of persons, then those of corporations:
// over the list a stopped search left, it says once that the search stopped.
TEST_F(ListingsProgress, TheAssistantCardsAfterAStoppedSearchSayItOnce)
{
    const Listing &l = kListings[5];
    GoAheadInteraction seam;
    std::unique_ptr<Form> f = openStopped(l);
    ASSERT_EQ(l.grid(*f)->rows(), 1);
    seam.texts.clear();
    pressKey(Qt::Key_F5, Qt::NoModifier, f->focusWidget() ? f->focusWidget() : f.get());
    EXPECT_EQ(seam.texts, QStringList{ui::NoRowsNotice(QStringLiteral("印刷"), true)});
    f->close();
}

// What the last listing showed beside its grid (its totals and counts, its
// status) is gone the moment the next listing starts, before its search:
// never the old figures beside the new headings while it runs.
TEST_F(ListingsProgress, EachEmptiesTheLastListingsTotalsAsItStarts)
{
    for (const Listing &l : kListings) {
        SCOPED_TRACE(l.label);
        GoAheadInteraction seam;
        std::unique_ptr<Form> f = l.open();
        l.run(*f);
        const QString last = QStringLiteral("前の一覧の値");
        for (QLabel *total : l.totals(*f))
            total->setText(last);
        if (l.statusLine)
            l.statusLine(*f)->setText(last);
        QStringList totalsAtStart;
        QString statusAtStart;
        int starts = 0;
        ui::WatchListingStarts([&](const QString &) {
            ++starts;
            for (QLabel *total : l.totals(*f))
                totalsAtStart << total->text();
            if (l.statusLine)
                statusAtStart = l.statusLine(*f)->text();
        });
        l.run(*f);
        ui::WatchListingStarts({});
        EXPECT_EQ(starts, 1);
        for (const QString &total : totalsAtStart)
            EXPECT_EQ(total, QString());
        EXPECT_NE(statusAtStart, last);
        f->close();
    }
}

} // namespace
} // namespace kr::test
