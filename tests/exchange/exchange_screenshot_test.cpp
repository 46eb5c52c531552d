// Pictures of the branch extraction screen with its password prompt and a
// branch listed, and of the dues import screen, taken under a virtual X
// server to look at by eye (scripts/screenshot-exchange keeps them).

#include "support/program_state.h"
#include "support/screenshot.h"
#include "support/qstring.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "exchange/kaihi_read_frm.h"
#include "shell/qt_texts.h"
#include "exchange/kaiin_nukidasi_frm.h"
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "exchange/rules/lzh_archive.h"
#include "exchange/queries/exchange_fixture.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"
#include "shared/ui/progress_window.h"

#include <QComboBox>
#include <QFileDialog>
#include <QProgressBar>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The screen at the screen scale, shown and initialised, the branch 港支部
// chosen.
template <class F>
void openOnTheBranch(F &f)
{
    // Scaling comes before showing so that the window first appears at the screen scale.
    ScaleForm(f);
    showActive(f);
    f.init();
    // An ASSERT here leaves only this helper, so each caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop its own test as well.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // If 港支部 is missing, findText gives -1 and the combo box ends up with no branch chosen.
    f.cbox(0)->setCurrentIndex(f.cbox(0)->findText(u("港支部")));
}

// Pictures the password prompt as it opens, then the extraction screen once the branch's members
// are listed.
TEST(ExchangeScreenshot, ExtractionScreenWithABranchListed)
{
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    SeedTwoBranches(tdb.db());
    // Eight members, each given as a name and its kana, for the member rows listed in the picture.
    const char *names[][2] = {{"山田太郎", "やまだたろう"}, {"鈴木花子", "すずきはなこ"}, {"佐藤一郎", "さとういちろう"},
                              {"高橋次郎", "たかはしじろう"}, {"田中美咲", "たなかみさき"}, {"伊藤健一", "いとうけんいち"},
                              {"渡辺直子", "わたなべなおこ"}, {"中村浩二", "なかむらこうじ"}};
    // Each member belongs to branch 3 and gets its numbers from i. For example, i = 0 gives
    // KaiinNo 110, KanriNo K110, postal code 2310010, address 1-3, telephone 045-201-0010 and fax
    // 045-201-1010.
    for (int i = 0; i < 8; ++i)
        tdb.db().exec(u("INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Namae, Kana, DelFlag, oYubin, oAddr1, oAddr2, oTel, oFax)"
                        " VALUES (?, ?, 3, ?, ?, 0, ?, '横浜市中区山下町', ?, '045-201-00' || ?, '045-201-10' || ?)"),
                      {Value(110 + i), QStringLiteral("K%1").arg(110 + i), u(names[i][0]), u(names[i][1]),
                       QStringLiteral("23100%1").arg(10 + i), QStringLiteral("%1-%2").arg(i + 1).arg(i + 3),
                       Value(10 + i), Value(10 + i)});
    VirtualXScreenshots shots;
    // The lambda gets the folder the pictures go in, and taken reports whether the pictures were
    // made.
    const bool taken = shots.take([](const QString &folder) {
        ui::InstallFontSubstitutions();
        KaiinNukidasi_frm f;
        ASSERT_NO_FATAL_FAILURE(openOnTheBranch(f));
        {
            // The password prompt as it opens: a question with an empty box.
            ScriptedInteraction script;
            // This step answers the next window that opens, which is the password prompt: it waits
            // until the prompt is drawn, pictures it, then types the password.
            script.then([&folder](QWidget &w) {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
                EXPECT_TRUE(SaveScreen(QDir(folder).filePath(QStringLiteral("kaiin-nukidasi-password.png")),
                                       w.frameGeometry()));
                answer::type(QStringLiteral("42"))(w);
            });
            // 表示 starts the prompt. The scripted steps run while this click is still running, so
            // the list is filled once it returns.
            f.Command(10)->click();
        }
        // The picture is taken only once the list has more than the header and a few rows.
        ASSERT_GT(f.ListMeibo->rows(), 5);
        ASSERT_TRUE(SaveScreen(QDir(folder).filePath(QStringLiteral("kaiin-nukidasi.png")), f.frameGeometry()));
        f.close();
    });
    // Checks that text was drawn in each named picture, and only when the pictures were taken.
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaiin-nukidasi"), QStringLiteral("kaiin-nukidasi-password")});
}


// Pictures the file dialog, the import screen with a preview of more than ten rows, and the
// import's progress window.
TEST(ExchangeScreenshot, ImportScreenWithAPreview)
{
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    SeedTwoBranches(tdb.db());
    const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "田中美咲", "伊藤健一"};
    for (int i = 0; i < 6; ++i) {
        // Members 110 to 115 of branch 3, each with a KaihiAzukari row is not made here; instead
        // each gets one KaiinKaihi row.
        tdb.db().exec(u("INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Namae, DelFlag) VALUES (?, ?, 3, ?, 0)"),
                      {Value(110 + i), QStringLiteral("K%1").arg(110 + i), u(names[i])});
        tdb.db().exec(u("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES (?, 3, 0)"), {Value(110 + i)});
    }
    const QString recv = exchange::ReceiveFolder(tdb.dir());
    QDir().mkpath(recv);
    const QString work = QDir(tdb.dir()).filePath(QStringLiteral("kr3.mdb"));
    // The branch's file is made under the same password, 42, that is later typed at the prompt.
    exchange::CreateExchangeFile(work, QStringLiteral("42"));
    {
        // Inside the block, the handle to the work file ends before the file is packed into the
        // archive.
        auto d = Database::open(work, "42");
        // The payment rows vary in member, branch, month and HHizuke, so the preview has rows of
        // several kinds to show.
        d->execScript(u("INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', 42);"
                        "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES"
                        " (1, 110, 3, 202607, '2026-07-01', 5000, NULL), (2, 111, 3, 202607, '2026-07-01', 5000, NULL),"
                        " (3, 112, 3, 202607, '2026-07-02', 5000, '2026-07-10'), (4, 113, 3, 202607, '2026-07-02', 5000, NULL),"
                        " (5, 101, 3, 202604, '2026-07-03', 5000, NULL), (6, 114, 3, 202600, '2026-07-03', 5000, NULL),"
                        " (7, 202, 5, 202607, '2026-07-03', 5000, NULL), (8, 115, 3, 202701, '2026-07-04', 5000, NULL);"
                        "INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 110, 3, 202607, '2026-07-01', 1000), (2, 111, 3, 202607, '2026-07-01', 1000);"
                        "INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 113, 3, 202608, '2026-07-02', 5000);"));
    }
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    // The archive goes into 受信 as kr3.lzh, and the file dialog is pointed at it there.
    lzh::WriteArchive(archive, work);
    VirtualXScreenshots shots;
    const bool taken = shots.take([&](const QString &folder) {
        ui::InstallFontSubstitutions();
        InstallQtJapanese();   // the file dialog speaks as in the program
        KaihiRead_frm f;
        ASSERT_NO_FATAL_FAILURE(openOnTheBranch(f));
        {
            ScriptedInteraction script;
            // Two steps in order: the password prompt first, then the file dialog.
            script.then(answer::type(QStringLiteral("42"))).then([archive, folder](QWidget &w) {
                auto &d = static_cast<QFileDialog &>(w);
                // The file is both selected and typed into the name box, so that accepting the
                // dialog gives back the archive.
                d.selectFile(archive);
                // The dialog as the office sees it: whole captions, sizes in KB.
                d.show();
                if (QTest::qWaitForWindowExposed(&d)) {
                    // A short wait lets the dialog finish drawing before the picture is taken.
                    QTest::qWait(100);
                    SaveScreen(QDir(folder).filePath(QStringLiteral("kaihi-read-file.png")), d.frameGeometry());
                }
                if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(archive);
                static_cast<QDialog &>(d).done(QDialog::Accepted);
            });
            f.Command(10)->click();
        }
        // More than ten rows: a header plus the previewed rows and totals.
        ASSERT_GT(f.List->rows(), 10);
        ASSERT_TRUE(SaveScreen(QDir(folder).filePath(QStringLiteral("kaihi-read.png")), f.frameGeometry()));
        // The import with its progress window, shown at once here, pictured
        // while the import runs.
        const ScopedEnv password("KR_DB_PASSWORD", TempDb::key());
        const int before = ui::ProgressWindow::showAfterMs();
        // With no delay, the progress window shows as soon as the import starts. The old delay is
        // put back afterwards.
        ui::ProgressWindow::setShowAfterMs(0);
        bool pictured = false;
        // The timer is queued before the click, so its picture is taken while the import started
        // by 更新 is still running.
        QTimer::singleShot(0, [&] {
            pictured = SaveScreen(QDir(folder).filePath(QStringLiteral("kaihi-read-progress.png")), f.frameGeometry());
        });
        {
            ScriptedInteraction script;
            // Answers the notice that ends the import with OK.
            script.thenMsgBox(ui::MsgOk);
            f.Command(3)->click();
        }
        ui::ProgressWindow::setShowAfterMs(before);
        // Shows whether the progress picture was actually saved during the import.
        ASSERT_TRUE(pictured);
        f.close();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaihi-read"), QStringLiteral("kaihi-read-progress"),
                               QStringLiteral("kaihi-read-file")});
}

// The dues import screen at both scales the offices use: the archive file
// dialog in 受信 (with a folder beside the archives), a folder's name typed
// into it and opened, and the screen's notices, each pictured over the screen.
TEST(ExchangeScreenshot, ImportScreenFileDialogAndNoticesAtBothScales)
{
    // The same screen is pictured at each scale, and names collects only the pictures that were
    // saved.
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    SeedTwoBranches(tdb.db());
    const QString recv = exchange::ReceiveFolder(tdb.dir());
    // A folder beside the archives in 受信, whose name is later typed into the dialog.
    QDir(recv).mkpath(u("2026年度"));
    const QString work = QDir(tdb.dir()).filePath(QStringLiteral("kr3.mdb"));
    exchange::CreateExchangeFile(work, QStringLiteral("42"));
    Database::open(work, "42")->execScript(u("INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', 42);"));
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    lzh::WriteArchive(archive, work);
    // A file with an .lzh name that is not an archive, to bring up the screen's unpacking notice.
    const QString broken = QDir(recv).filePath(QStringLiteral("kr3-broken.lzh"));
    {
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("not an archive");
    }
    VirtualXScreenshots shots;
    QStringList names;
    const bool taken = shots.take([&](const QString &folder) {
        ui::InstallFontSubstitutions();
        InstallQtJapanese();   // the file dialog's side bar speaks as in the program
        // The lambda runs once for each scale, and scale becomes part of every picture's file
        // name.
        AtBothScales([&](const QString &scale) {
            KaihiRead_frm f;
            ASSERT_NO_FATAL_FAILURE(openOnTheBranch(f));
            // The screen and the window over it, in one picture.
            const auto picture = [&](const QString &name, const QRect &window) {
                const QString file = name + QStringLiteral("-") + scale;
                if (SaveScreen(QDir(folder).filePath(file + QStringLiteral(".png")), f.frameGeometry().united(window)))
                    names << file;
            };
            const auto notice = [&](const QString &name) {
                // name is copied because the returned step runs later, after the argument would be
                // gone.
                return [&, name](QWidget &box) { picture(name, box.frameGeometry()); };
            };
            {
                // The file dialog as it opens, then with the folder's name
                // typed and Enter pressed: it shows the folder's inside.
                ScriptedInteraction script;
                // Each notice in this block is shown and pictured before its scripted answer.
                script.showMessageBoxes(notice(QStringLiteral("kaihi-read-cancelled")));
                script.then(answer::type(QStringLiteral("42"))).then([&](QWidget &w) {
                    auto &d = static_cast<QFileDialog &>(w);
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
                    QTest::qWait(300);
                    picture(QStringLiteral("kaihi-read-file"), d.frameGeometry());
                    auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    name->setFocus();
                    // Typing the folder's name and pressing Return opens that folder instead of
                    // accepting the dialog, as the next two checks show.
                    typeText(u("2026年度"), name);
                    pressKey(Qt::Key_Return, Qt::NoModifier, name);
                    EXPECT_TRUE(d.isVisible());
                    EXPECT_EQ(QDir(d.directory()).dirName(), u("2026年度"));
                    QTest::qWait(200);
                    picture(QStringLiteral("kaihi-read-file-folder"), d.frameGeometry());
                    // Rejecting the dialog leads to the screen's cancel notice, which the
                    // thenMsgBox step answers.
                    d.reject();
                }).thenMsgBox(ui::MsgOk);
                f.Command(10)->click();
            }
            {
                ScriptedInteraction script;
                script.showMessageBoxes(notice(QStringLiteral("kaihi-read-broken")));
                script.then(answer::type(QStringLiteral("42"))).then([&](QWidget &w) {
                    auto &d = static_cast<QFileDialog &>(w);
                    // Choosing the broken file leads to the unpacking notice, which is pictured as
                    // kaihi-read-broken.
                    d.selectFile(broken);
                    if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                        name->setText(broken);
                    static_cast<QDialog &>(d).done(QDialog::Accepted);
                }).thenMsgBox(ui::MsgOk);
                f.Command(10)->click();
            }
            {
                ScriptedInteraction script;
                script.showMessageBoxes(notice(QStringLiteral("kaihi-read-no-preview")));
                script.thenMsgBox(ui::MsgOk);
                // 更新 with no preview yet gives the notice that asks for 表示 first.
                f.Command(3)->click();
            }
            f.close();
        });
    });
    if (taken)
        shots.expectTextDrawn(names.isEmpty() ? QStringList{QStringLiteral("kaihi-read-file-1")} : names);
}

// The dues import screen while a branch's archive is unpacked and then read:
// the progress window over the screen, the file dialog gone. The file is
// padded to tens of megabytes so that the pictures find the bar midway.
TEST(ExchangeScreenshot, ImportScreenWhileAnArchiveIsUnpacked)
{
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    SeedTwoBranches(tdb.db());
    const QString recv = exchange::ReceiveFolder(tdb.dir());
    const QString archive = QDir(recv).filePath(QStringLiteral("kr3.lzh"));
    VirtualXScreenshots shots;
    const bool taken = shots.take([&](const QString &folder) {
        // Made in the run under the virtual X server alone: it takes seconds.
        QDir().mkpath(recv);
        const QString work = QDir(tdb.dir()).filePath(QStringLiteral("kr3.mdb"));
        exchange::CreateExchangeFile(work, QStringLiteral("42"));
        // Ninety-six blobs of 1 MiB each make about 96 MB. The bytes are random, so the archive
        // cannot shrink them, and unpacking takes long enough to be caught midway.
        Database::open(work, "42")->execScript(
            u("INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', 42);"
              "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (1, 101, 3, 202607, '2026-07-01', 5000);"
              "CREATE TABLE Filler (b BLOB);"
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 96)"
              " INSERT INTO Filler SELECT randomblob(1048576) FROM n;"));
        lzh::WriteArchive(archive, work);
        ui::InstallFontSubstitutions();
        KaihiRead_frm f;
        ASSERT_NO_FATAL_FAILURE(openOnTheBranch(f));
        const int before = ui::ProgressWindow::showAfterMs();
        ui::ProgressWindow::setShowAfterMs(0);
        // Each step pictured once, the unpacking with its bar midway.
        QStringList pictured;
        QTimer poll;
        // On each timeout, every visible progress window is checked and pictured once at each
        // step.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *p = qobject_cast<Progress_frm *>(w);
                if (!p || !p->isVisible())
                    continue;
                // A message containing 解凍 marks the unpacking step, and any other message marks
                // reading.
                const bool unpacking = p->message->text().contains(u("解凍"));
                const QString name = unpacking ? QStringLiteral("kaihi-read-unpack-progress") : QStringLiteral("kaihi-read-reading-progress");
                const int at = p->bar->value();
                const int most = p->bar->maximum();
                // Unpacking is pictured only while its bar is between 10% and 90%. For example,
                // with a maximum of 1000 the value must be from 100 to 900. A maximum of 0 is
                // skipped.
                if (pictured.contains(name) || (unpacking && (most == 0 || at < most / 10 || at > most * 9 / 10)))
                    continue;
                // The timer is stopped while the picture is saved and started again afterwards, so
                // no timeout is handled during the save.
                poll.stop();
                if (SaveScreen(QDir(folder).filePath(name + QStringLiteral(".png")), f.frameGeometry()))
                    pictured << name;
                poll.start(0);
            }
        });
        {
            ScriptedInteraction script;
            script.then(answer::type(QStringLiteral("42"))).then([archive, &poll](QWidget &w) {
                auto &d = static_cast<QFileDialog &>(w);
                d.selectFile(archive);
                if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(archive);
                static_cast<QDialog &>(d).done(QDialog::Accepted);
                // Polling begins only once the archive has been chosen, so the dialog is never in
                // the way.
                poll.start(0);
            });
            f.Command(10)->click();
        }
        // Stopped before poll and pictured go out of scope, since the timeout lambda refers to
        // both.
        poll.stop();
        ui::ProgressWindow::setShowAfterMs(before);
        // The read finished and the file was proven to be branch 3's.
        EXPECT_EQ(f.provenBranch(), 3);
        // On failure, lists the pictures that were taken.
        EXPECT_TRUE(pictured.contains(QStringLiteral("kaihi-read-unpack-progress"))) << pictured.join(QLatin1Char(' ')).toStdString();
        f.close();
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("kaihi-read-unpack-progress")});
}

} // namespace
} // namespace kr::test
