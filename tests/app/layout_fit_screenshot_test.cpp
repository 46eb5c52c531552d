// Pictures of the screens whose text once did not fit, and of the windows
// that once opened past the screen's edges or at another scale than their
// caller, over the generator's small association, taken under a virtual X
// server of 1280 x 1024 with the X platform, to look at by eye
// (scripts/screenshot-layout keeps them).

#include "association.h"
#include "support/test_association.h"
#include "app/roster_picks.h"
#include "app/every_screen.h"
#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "members/hojin_frm.h"
#include "members/kaiin_frm.h"
#include "requests/seikyu_frm.h"
#include "shared/report/prt_frm.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fonts.h"
#include "shared/ui/form.h"
#include "shared/ui/lock_wait.h"
#include "shared/ui/number_box.h"
#include "shared/ui/placement.h"
#include "shared/ui/progress_window.h"
#include "shell/help_kanji_frm.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace kr::test {
namespace {

// Modal windows the screens open on the way (a print dialog, a notice) are
// closed as by their close box; questions get their harmless answer.
class ClosingInteraction : public ui::Interaction {
public:
    // Installs itself as the current interaction and keeps the one it replaced, which the
    // destructor puts back; an instance made while another is installed must therefore be
    // destroyed first.
    ClosingInteraction() : previous_(ui::SetInteraction(this)) {}
    ~ClosingInteraction() override { ui::SetInteraction(previous_); }
    void exec(QWidget &window) override
    {
        // The QPointer tells whether closing deleted the window; the hide runs only on a window
        // that still exists and stayed visible after close.
        QPointer<QWidget> w(&window);
        window.close();
        if (w && w->isVisible())
            w->hide();
    }
    // Windows opened beside their caller are shown and left open.
    void showModeless(QWidget &window) override { window.show(); }
    // The answer is chosen from the request's buttons alone; the message text is never read.
    int messageBox(const ui::MessageBoxRequest &request) override { return ui::SafeAnswer(request.buttons); }
    // No document is ever opened, and false reports the open as not done.
    bool openDocument(const QString &) override { return false; }

private:
    ui::Interaction *previous_;
};

// name is the stem of the saved png and the name the test expects drawn text in; screen is the
// registry name handed to CreateScreen.
struct Picture {
    const char *name;
    const char *screen;
    std::function<void(Form &, const QString &member)> show;   // what brings the data up
    // Also at scale 1.5: the window stays within the virtual screen.
    bool larger = false;
};

// Types into whatever widget holds focus and presses Return on that same widget, so two calls in a
// row reach two boxes only if Return moved the focus between them.
void typeAndEnter(const QString &text)
{
    QWidget *box = focusedWidget();
    typeText(text, box);
    pressKey(Qt::Key_Return, Qt::NoModifier, box);
}

// Replaces the focused box's text instead of adding to it.
void typeOverFocused(const QString &text)
{
    typeOver(focusedWidget(), text);
}

// Clicks every visible button whose caption matches exactly, not just the first; a caption that
// matches none does nothing.
void clickButton(Form &f, const QString &caption)
{
    for (QPushButton *b : f.findChildren<QPushButton *>())
        if (b->text() == caption && b->isVisible())
            b->click();
}

// The key goes to the focused child, or to the form itself when nothing inside has focus.
void key(Form &f, int k)
{
    pressKey(k, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f);
}

// The form is cast to Kaiin_frm without a check, so this is only used by the Kaiin_frm entries:
// the member number goes into ebox(1), Return loads the card, then the tab at that index is
// brought forward (5 and 3 in the list).
void memberCardTab(Form &f, const QString &member, int tab)
{
    auto &card = static_cast<Kaiin_frm &>(f);
    typeOver(card.ebox(1), member);
    pressKey(Qt::Key_Return, Qt::NoModifier, card.ebox(1));
    card.SSTab1->setCurrentIndex(tab);
}

const QList<Picture> &pictures()
{
    // Built once on first call; entries with an empty show function are pictured as they stand
    // right after runInit, and only entries marked larger are taken again at 1.5.
    static const QList<Picture> list = {
        {"kaiinjoken", "KaiinJoken_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }},
        {"kaihi", "Kaihi_frm", {}, true},
        {"kaiin-honseki", "Kaiin_frm", [](Form &f, const QString &m) { memberCardTab(f, m, 5); }, true},
        {"kaiin-yakuin", "Kaiin_frm", [](Form &f, const QString &m) { memberCardTab(f, m, 3); }, true},
        {"newsyoki", "NewSyoki_frm",
         [](Form &f, const QString &) {
             // The two years go in turn into whichever box holds focus at each call, then 表示 is
             // clicked.
             typeAndEnter(QStringLiteral("2025"));
             typeAndEnter(QStringLiteral("2026"));
             clickButton(f, QStringLiteral("表示"));
         }},
        {"syukei", "Syukei_frm",
         [](Form &f, const QString &) {
             typeOverFocused(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"keihilist", "KeihiList_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"kaiho", "Kaiho_frm",
         [](Form &f, const QString &) {
             typeText(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"kaiholist", "KaihoList_frm",
         [](Form &f, const QString &) {
             typeText(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"yakuinkaiin", "YakuinKaiin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"bukaikaiin", "BukaiKaiin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"newhurikae", "NewHurikae_frm", {}},
        {"renmeihurikae", "RenmeiHurikae_frm", {}},
        {"minyukin", "Minyukin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }},
        {"kaiinnukidasi", "KaiinNukidasi_frm", {}, true},
        {"kaihiread", "KaihiRead_frm", {}, true},
    };
    // 16 entries, 8 of them marked larger.
    return list;
}

// A generated association of 200 members opened as the program's database,
// the current folder its own and every screen registered: what the pictures
// are taken over.
struct GeneratedAssociation {
    // Members are set up in declaration order: the folder exists first, open fills it and opens
    // the database, then the current directory moves into it; destruction runs backwards, so the
    // directory is restored before the folder is removed.
    QTemporaryDir data;
    // Holds no information (open returns true on every path); it exists so the generation and
    // opening run during member initialisation.
    bool opened = open(data);
    ScopedCurrentDir cwd{data.path()};
    GeneratedAssociation() { RegisterEveryScreen(); }

    // The same path serves the second connection the lock-wait picture opens on this database.
    static QString file(const QTemporaryDir &data) { return QDir(data.path()).filePath(QStringLiteral("KR.MDB")); }
    static bool open(const QTemporaryDir &data)
    {
        // Font substitutions go in before any screen is created or drawn.
        ui::InstallFontSubstitutions();
        test::GenerateTestAssociation(data.path(), 200, 2, 7, QDate(2026, 12, 12));
        // The key is derived from the folder path, so a second connection to the file must pass
        // the same folder.
        SetDb(OpenWorkDatabase(file(data), DatabaseKey(data.path())));
        return true;
    }
};

// The screen made by name, at the screen scale, shown and initialised.
std::unique_ptr<QWidget> openScaled(const char *name)
{
    // Same order as the picture loop: scaled, shown, waited on until exposed, then initialised.
    std::unique_ptr<QWidget> w(CreateScreen(QString::fromLatin1(name)));
    auto *form = qobject_cast<Form *>(w.get());
    ScaleForm(*form);
    showActive(*form);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    form->runInit();
    return w;
}

// Each picture once, larger ones again with "-1.5", then the search window at both scales: 16 + 8
// + 2 = 26 names, e.g. "kaihi" and "kaihi-1.5" but only "kaiinjoken".
QStringList pictureNames()
{
    QStringList names;
    for (const Picture &p : pictures()) {
        names << QString::fromLatin1(p.name);
        if (p.larger)
            names << QString::fromLatin1(p.name) + QStringLiteral("-1.5");
    }
    // The empty string gives the scale-1 name "search".
    for (const char *scale : {"", "-1.5"})
        names << QStringLiteral("search") + QString::fromLatin1(scale);
    return names;
}

void takeLayoutPictures(const QString &folder)
{
    const QDir dir(folder);
    GeneratedAssociation association;
    // The lowest member number above zero, typed into the member card pictures.
    const QString member = db().scalar(QStringLiteral("SELECT MIN(KaiinNo) FROM Kaiin WHERE KaiinNo > 0")).toString();
    // ScreenScale is global; it is changed for each pass and put back after both.
    const Currency savedScale = ScreenScale;
    // Closes the modal windows the screens open during init or show, so none blocks the loop.
    ClosingInteraction seam;
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        // "1" gives an empty suffix and "1.5" gives "-1.5", e.g. kaihi.png then kaihi-1.5.png.
        const QString suffix = ScreenScale.toDouble() == 1 ? QString() : QStringLiteral("-1.5");
        for (const Picture &p : pictures()) {
            // The pass at 1.5 skips every picture not marked larger.
            if (!suffix.isEmpty() && !p.larger)
                continue;
            std::unique_ptr<QWidget> w(CreateScreen(QString::fromLatin1(p.screen)));
            ASSERT_NE(w, nullptr) << p.screen;
            auto *form = qobject_cast<Form *>(w.get());
            ScaleForm(*form);
            showActive(*form);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->runInit();
            if (p.show)
                p.show(*form, member);
            // File name is name plus suffix plus .png in the given folder.
            EXPECT_TRUE(SaveWindow(form, dir.filePath(QString::fromLatin1(p.name) + suffix + QStringLiteral(".png"))));
            form->close();
        }
        // The search window is a single instance: it is filled with the Kaiin list, prepared as it
        // would be on opening, pictured, then unloaded so the pass at 1.5 does not reuse the one
        // shown at 1.
        auto &help = HelpKanji_frm::instance();
        help.init(QStringLiteral("Kaiin"), QString());
        help.Btn_Click();
        ui::PrepareWindow(help);   // as it opens
        showActive(help);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        EXPECT_TRUE(SaveWindow(&help, dir.filePath(QStringLiteral("search") + suffix + QStringLiteral(".png"))));
        HelpKanji_frm::unload();
    }
    ScreenScale = savedScale;
    CloseDb();
}

// Modal windows and windows beside their caller are pictured as they open,
// under the names given in turn, then closed as by their close box;
// message boxes are shown as the desktop shows them.
class PicturingInteraction : public ui::Interaction {
public:
    // Same install-and-restore pattern as ClosingInteraction; names are taken from the front, one
    // per window pictured.
    explicit PicturingInteraction(QString dir) : dir_(std::move(dir)), previous_(ui::SetInteraction(this)) {}
    ~PicturingInteraction() override { ui::SetInteraction(previous_); }
    QStringList names;    // the pictures to take, in turn
    // Appended to every saved name; the caller sets it at the start of each scale pass.
    QString suffix;
    // Names actually saved, in the order their windows appeared.
    QStringList taken;

    // Pictured first, then closed; the hide covers a window that close left visible.
    void exec(QWidget &window) override
    {
        QPointer<QWidget> w(&window);
        picture(window);
        if (w)
            w->close();
        if (w && w->isVisible())
            w->hide();
    }
    // Pictured and left open beside its caller.
    void showModeless(QWidget &window) override { picture(window); }
    // Builds the desktop-style box, pictures it under the next queued name, closes it and answers
    // from the buttons.
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        ui::SystemMessageBox box(request);
        picture(box);
        box.close();
        return ui::SafeAnswer(request.buttons);
    }
    bool openDocument(const QString &) override { return false; }

    // Every window is shown, but once the queue is empty it is not pictured, so extra windows a
    // call opens neither fail nor take a later name. With {fit-meisai, fit-meisai-renmei} queued,
    // the first window gets fit-meisai, the second fit-meisai-renmei, a third nothing.
    void picture(QWidget &window)
    {
        window.show();
        if (names.isEmpty())
            return;
        const QString name = names.takeFirst();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
        EXPECT_TRUE(SaveWindow(&window, QDir(dir_).filePath(name + suffix + QStringLiteral(".png"))));
        taken << name;
    }

private:
    QString dir_;
    ui::Interaction *previous_;
};

// The screens wider or taller than the screen at 1.5, and the windows that
// once kept their scale-1 size, font or place, at both scales.
const QStringList &fitPictureNames()
{
    // 18 names; these must match the names takeFitPictures saves under, and the test expects each
    // also with "-1.5".
    static const QStringList names = {
        QStringLiteral("fit-kaiingaijoken"), QStringLiteral("fit-seikyulist"), QStringLiteral("fit-hyosyo"),
        QStringLiteral("fit-kaiinjoken"), QStringLiteral("fit-nyukinlist"), QStringLiteral("fit-seikyu"),
        QStringLiteral("fit-kaiinkaihi"), QStringLiteral("fit-meisai"), QStringLiteral("fit-meisai-renmei"),
        QStringLiteral("fit-print"), QStringLiteral("fit-hojin"), QStringLiteral("fit-pick"),
        QStringLiteral("fit-search"), QStringLiteral("fit-choose"), QStringLiteral("fit-alert"),
        QStringLiteral("fit-msgbox"), QStringLiteral("fit-progress"), QStringLiteral("fit-lockwait"),
    };
    return names;
}

void takeFitPictures(const QString &folder)
{
    const QDir dir(folder);
    GeneratedAssociation association;
    // The member's nendo sets the accounting-year start, e.g. nendo 2026 gives 2026-04-01.
    const RosterMember picked = MemberWithBothCalendars();
    const QString member = picked.kaiinNo;
    const int32_t manyBranches = MemberOnMostBranches();
    const Currency savedScale = ScreenScale;
    // Saved so the zero delay used for the progress picture can be undone.
    const int savedShowAfter = ui::ProgressWindow::showAfterMs();
    // The month windows show the months of the accounting year that began then.
    const QDate savedStart = KaikeiStart;
    KaikeiStart = QDate(picked.nendo, 4, 1);
    // Installed for the whole run, so every modal window and message box in the sequence below
    // passes through picture.
    PicturingInteraction seam(folder);
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        seam.suffix = ScreenScale.toDouble() == 1 ? QString() : QStringLiteral("-1.5");
        // Opens the named screen scaled, runs the optional show step, saves under picture plus
        // suffix and closes; the window is destroyed when the lambda returns.
        const auto screen = [&](const char *name, const char *picture, const std::function<void(Form &)> &show) {
            std::unique_ptr<QWidget> w = openScaled(name);
            auto *form = qobject_cast<Form *>(w.get());
            if (show)
                show(*form);
            EXPECT_TRUE(SaveWindow(form, dir.filePath(QString::fromLatin1(picture) + seam.suffix + QStringLiteral(".png"))));
            form->close();
        };
        screen("KaiinGaiJoken_frm", "fit-kaiingaijoken", {});
        screen("SeikyuList_frm", "fit-seikyulist", {});
        screen("Hyosyo_frm", "fit-hyosyo", {});
        screen("KaiinJoken_frm", "fit-kaiinjoken", [](Form &f) { key(f, Qt::Key_F10); });
        screen("NyukinList_frm", "fit-nyukinlist", {});
        screen("Seikyu_frm", "fit-seikyu", [](Form &f) {
            // The same 20-character form number goes into both number boxes.
            for (QLineEdit *box : {static_cast<Seikyu_frm &>(f).ebox(6), static_cast<Seikyu_frm &>(f).ebox(8)})
                box->setText(QStringLiteral("AB-00000000000000001"));
        });

        // The roster, with the windows it opens over itself.
        std::unique_ptr<QWidget> w(CreateScreen(QStringLiteral("KaiinKaihi_frm")));
        auto &roster = static_cast<KaiinKaihi_frm &>(*w);
        ScaleForm(roster);
        showActive(roster);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&roster));
        roster.runInit();
        // The member number goes into ebox(0) before DispKaiin loads that member's roster.
        typeOver(roster.ebox(0), member);
        EXPECT_TRUE(roster.DispKaiin());
        EXPECT_TRUE(SaveWindow(&roster, dir.filePath(QStringLiteral("fit-kaiinkaihi") + seam.suffix + QStringLiteral(".png"))));
        // With chkRenmei checked ShowMeisai opens the second month window too, so two names are
        // queued, taken in the order the windows appear.
        roster.chkRenmei->setChecked(true);
        seam.names = {QStringLiteral("fit-meisai"), QStringLiteral("fit-meisai-renmei")};
        roster.ShowMeisai();
        // Brings the roster back in front after the month windows, so the dialogs that follow open
        // over it.
        showActive(roster);
        seam.names = {QStringLiteral("fit-print")};
        {
            // Each dialog lives in its own block and is destroyed right after its modal run.
            Prt_frm print;
            ui::ExecModal(print);
        }
        seam.names = {QStringLiteral("fit-hojin")};
        {
            Hojin_frm corporate(&roster);
            corporate.init(QStringLiteral("12345"), member, QStringLiteral("山田 太郎"));
            ui::ExecModal(corporate);
        }
        seam.names = {QStringLiteral("fit-pick")};
        // The pick window is a single instance, filled for the member on most branches before it
        // runs.
        HelpKaiinKaihi_frm::instance().init(manyBranches);
        ui::ExecModal(HelpKaiinKaihi_frm::instance());
        seam.names = {QStringLiteral("fit-search")};
        auto &search = HelpKanji_frm::instance();
        search.init(QStringLiteral("Kaiin"), QString());
        // The search runs before the modal run, so the picture shows a filled list.
        search.Btn_Click();
        ui::ExecModal(search);
        seam.names = {QStringLiteral("fit-choose")};
        ChooseBox(QStringLiteral("既存の12,345件（入金済12か月）を作り直しますか。"),
                  {QStringLiteral("はい：作り直し、ない分も作成"), QStringLiteral("いいえ：ない分だけ作成"), QStringLiteral("中止")},
                  1);
        seam.names = {QStringLiteral("fit-alert")};
        AlertBox(QStringLiteral("該当する会員の会費名簿が登録されていないため、明細を表示できるデータがありません。"));
        seam.names = {QStringLiteral("fit-msgbox")};
        ui::MsgBox(QStringLiteral("プリンタがインストールされていないため、印刷できません。"), ui::MsgButtons::Ok,
                   ui::MsgIcon::Exclamation);
        {
            // A zero delay makes the progress window appear at once, showing 5604 of 8481.
            ui::ProgressWindow::setShowAfterMs(0);
            ui::ProgressWindow progress(QStringLiteral("支部データ抽出"), ui::ProgressWindow::Cancel::Yes);
            progress.setUnit(QStringLiteral("件"));
            progress.report(QStringLiteral("会費データを書き出しています･････"), 5604, 8481);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(progress.window()));
            EXPECT_TRUE(SaveWindow(progress.window(),
                                   dir.filePath(QStringLiteral("fit-progress") + seam.suffix + QStringLiteral(".png"))));
            ui::ProgressWindow::setShowAfterMs(savedShowAfter);
        }
        {
            // A second connection to the same file opens a transaction, which the following update
            // then waits on; the 30000 ms busy timeout keeps the wait window up while a 20 ms
            // timer looks for it.
            auto other = OpenWorkDatabase(GeneratedAssociation::file(association.data), DatabaseKey(association.data.path()));
            other->begin();
            db().setBusyTimeout(30000);
            QTimer poll;
            bool saved = false;
            QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
                if (QDialog *wait = ui::LockWaitWindow::shownWindow()) {
                    poll.stop();
                    EXPECT_TRUE(QTest::qWaitForWindowExposed(wait));
                    saved = SaveWindow(wait, dir.filePath(QStringLiteral("fit-lockwait") + seam.suffix + QStringLiteral(".png")));
                    // Rejecting the wait gives it up, and the update is then expected to throw
                    // DbError.
                    wait->reject();
                }
            });
            poll.start(20);
            EXPECT_THROW(InTransaction(db(), [] { db().exec(QStringLiteral("UPDATE Sibu SET Namae = Namae")); }),
                         DbError);
            // True only if the timer found and saved the wait window before the throw.
            EXPECT_TRUE(saved);
            other->rollback();
        }
        // The single-instance windows are unloaded so the pass at 1.5 creates them again at that
        // scale.
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
        delete LoadedRequestForm();
        roster.close();
    }
    ScreenScale = savedScale;
    KaikeiStart = savedStart;
    CloseDb();
}

// The date editors the offices type dates in, each open over a row with a
// whole date (入金日 of the transfer, 預り日 of the deposits, 日付 of the
// other expenses), and the box that ends an extraction and a reading of
// dues (「終了」 under the program's title, over its screen), at both scales.
const QStringList &editorPictureNames()
{
    static const QStringList names = {
        QStringLiteral("editor-newhurikae"), QStringLiteral("editor-azukari"), QStringLiteral("editor-keihigiji"),
        QStringLiteral("end-kaiinnukidasi"), QStringLiteral("end-kaihiread"),
    };
    return names;
}

void takeEditorPictures(const QString &folder)
{
    const QDir dir(folder);
    GeneratedAssociation association;
    const Currency savedScale = ScreenScale;
    PicturingInteraction seam(folder);
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        seam.suffix = ScreenScale.toDouble() == 1 ? QString() : QStringLiteral("-1.5");
        for (const auto &[name, picture] : {std::pair{"NewHurikae_frm", "editor-newhurikae"},
                                            std::pair{"Azukari_frm", "editor-azukari"},
                                            std::pair{"KeihiGiji_frm", "editor-keihigiji"}}) {
            std::unique_ptr<QWidget> w = openScaled(name);
            auto &form = static_cast<Form &>(*w);
            // The last declared date cells and their last declared column are taken as the day
            // column.
            const QList<DateCells> cells = DeclaredDateCells(&form);
            ASSERT_FALSE(cells.isEmpty()) << name;
            // The last date column declared: the day a payment, a deposit or
            // an expense was made.
            const DateCells &c = cells.last();
            const int col = c.columns.last().first;
            // A grid with only fixed rows gets one data row, e.g. 1 fixed row and 1 row becomes 2
            // rows, row 1 then used.
            if (c.grid->rows() <= c.grid->fixedRows())
                c.grid->setRows(c.grid->fixedRows() + 1);
            const int row = c.grid->fixedRows();
            // The date goes into the cell, the cell becomes current, the box is laid over it and
            // takes the current cell's text.
            c.grid->setTextMatrix(row, col, QStringLiteral("2026/12/13"));
            c.grid->setRow(row);
            c.grid->setCol(col);
            c.grid->placeOverCell(c.box);
            c.box->show();
            c.box->setText(c.grid->text());
            c.box->setFocus(Qt::OtherFocusReason);
            c.box->end(false);
            EXPECT_TRUE(SaveWindow(&form, dir.filePath(QString::fromLatin1(picture) + seam.suffix + QStringLiteral(".png"))));
            form.close();
        }
        for (const auto &[name, picture] : {std::pair{"KaiinNukidasi_frm", "end-kaiinnukidasi"},
                                            std::pair{"KaihiRead_frm", "end-kaihiread"}}) {
            std::unique_ptr<QWidget> w = openScaled(name);
            // The queued name is taken by the message box the MsgBox call opens through the seam.
            seam.names = {QString::fromLatin1(picture)};
            ui::MsgBox(QStringLiteral("終了"), ui::MsgButtons::Ok, ui::MsgIcon::None);
            static_cast<Form &>(*w).close();
        }
    }
    ScreenScale = savedScale;
    CloseDb();
}

TEST(LayoutScreenshot, DateEditorsAndTheEndBoxUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // Nothing is checked when take returns false.
    if (!shots.take(takeEditorPictures))
        return;
    QStringList names;
    for (const QString &n : editorPictureNames())
        names << n << n + QStringLiteral("-1.5");
    shots.expectTextDrawn(names);
}

// The pictures taken under a virtual X server (scripts/screenshot-layout keeps them).
TEST(LayoutScreenshot, WindowsAtTheScreenScaleInsideTheScreenUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    if (!shots.take(takeFitPictures))
        return;
    QStringList names;
    // 18 names at both scales: 36 files expected.
    for (const QString &n : fitPictureNames())
        names << n << n + QStringLiteral("-1.5");
    shots.expectTextDrawn(names);
}

// The pictures taken under a virtual X server (scripts/screenshot-layout keeps them).
TEST(LayoutScreenshot, ScreensOverAGeneratedAssociationUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // The expected names come from pictureNames, so they follow the larger marks in the picture
    // list.
    if (shots.take(takeLayoutPictures))
        shots.expectTextDrawn(pictureNames());
}

} // namespace
} // namespace kr::test
