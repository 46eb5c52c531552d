// The dues file import screen offscreen: the password, the file choice and
// unpacking, the preview, F1, F2 and F3.
#include "exchange/kaihi_read_frm.h"
#include "support/program_state.h"
#include "support/progress_helpers.h"
#include "support/qstring.h"
#include "exchange/queries/branch_exchange.h"
#include "exchange/queries/dues_import.h"
#include "exchange/queries/exchange_fixture.h"
#include "exchange/lzh_craft.h"
#include "exchange/rules/lzh_archive.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/progress_window.h"
#include "shared/ui/xlsx_read.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "support/window_manager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace kr::test {
namespace {

class ImportScreen : public ::testing::Test {
protected:
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};
    // The import's second connection finds KR.MDB's key as the program does.
    ScopedEnv password{"KR_DB_PASSWORD", TempDb::key()};
    std::unique_ptr<KaihiRead_frm> f;
    QString archive;

    void SetUp() override
    {
        SeedTwoBranches(tdb.db());
        QDir(tdb.dir()).mkpath(QStringLiteral("BackUp"));
        const QString recv = exchange::ReceiveFolder(tdb.dir());
        QDir().mkpath(recv);
        // The branch's file as it comes back: two new payments, one held, a deposit.
        archive = branchArchive(QStringLiteral("kr3"), QStringLiteral("42"),
                                "INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', 42);"
                                "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                                " (1, 101, 3, 202607, '2026-07-01', 5000), (2, 101, 3, 202608, '2026-07-01', 5000),"
                                " (3, 101, 3, 202604, '2026-07-01', 5000);"
                                "INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                                " (1, 101, 3, 202604, '2026-07-02', 1000);");
        f = std::make_unique<KaihiRead_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    // A branch's dues file under its password, packed into 受信 as name.lzh.
    QString branchArchive(const QString &name, const QString &password, const char *rows)
    {
        const QString work = QDir(tdb.dir()).filePath(name + QStringLiteral(".mdb"));
        exchange::CreateExchangeFile(work, password);
        Database::open(work, password.toLatin1())->execScript(QString::fromUtf8(rows));
        const QString packed = QDir(exchange::ReceiveFolder(tdb.dir())).filePath(name + QStringLiteral(".lzh"));
        lzh::WriteArchive(packed, work);
        QFile::remove(work);
        return packed;
    }
    void choose(const QString &name) { f->cbox(0)->setCurrentIndex(f->cbox(0)->findText(name)); }
    void key(int k)
    {
        showActive(*f);
        pressKey(k);
    }
    static Step pick(const QString &path)
    {
        return [path](QWidget &w) {
            auto &d = static_cast<QFileDialog &>(w);
            if (path.isEmpty()) {
                d.reject();
                return;
            }
            d.selectFile(path);
            if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(path);
            static_cast<QDialog &>(d).done(QDialog::Accepted);
        };
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < f->List->rows(); ++r)
            out << f->List->textMatrix(r, col);
        return out;
    }
    int count(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p).toInt(); }
    // The preview as shown: every cell, then 件数, 合計 and the status line.
    QStringList preview() const
    {
        QStringList shown;
        for (int r = 0; r < f->List->rows(); ++r)
            for (int c = 0; c < f->List->cols(); ++c)
                shown << f->List->textMatrix(r, c);
        return shown << f->sNinsuu->text() << f->sGokei->text() << f->message->text();
    }
    // 表示 with the password and the file the dialog returns.
    void show(const QString &password, const QString &path)
    {
        ScriptedInteraction script;
        script.then(answer::type(password)).then(pick(path));
        key(Qt::Key_F10);
    }
};

TEST_F(ImportScreen, TheRightPasswordUnpacksAndPreviews)
{
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    EXPECT_EQ(f->provenBranch(), 3);
    EXPECT_EQ(f->DuesFilePath, QDir(exchange::ReceiveFolder(tdb.dir())).filePath(QStringLiteral("kr3.mdb")));
    EXPECT_EQ(column(0), QStringList({u("済"), u("済"), u("既存"), "", "", "", u("済"), ""}));
    EXPECT_EQ(column(1), QStringList({"2006/07", "2006/08", "2006/04", u("会費合計"), u("連盟会費合計"),
                                      u("連盟預り金合計"), "2006/04", u("会費預り金合計")}).replaceInStrings("2006", "2026"));
    EXPECT_EQ(column(6).value(3), QStringLiteral("10000"));
    EXPECT_EQ(column(5).value(0), u("青木一郎"));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("2"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("10,000"));

    // A second 表示 replaces the list.
    show(QStringLiteral("42"), archive);
    EXPECT_EQ(f->List->rows(), 9);

    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    key(Qt::Key_F3);
    EXPECT_EQ(script.messageBoxes().value(0).text, u("終了"));
    EXPECT_EQ(script.messageBoxes().value(0).title, QStringLiteral("Merovan"));
    EXPECT_EQ(count("SELECT count(*) FROM Nyukin WHERE JusinBi = ?", {Value::text(QDate::currentDate().toString(Qt::ISODate))}), 2);
    EXPECT_EQ(count("SELECT count(*) FROM KaihiAzukari WHERE JusinBi IS NOT NULL"), 1);
    EXPECT_EQ(f->message->text(), u("データ取り込み終了"));
    EXPECT_TRUE(f->Command(3)->isEnabled());
    EXPECT_EQ(QDir(QDir(tdb.dir()).filePath("BackUp")).entryList(QDir::Files).size(), 1);
}

// The import shows its progress window; キャンセル there imports nothing and
// leaves no backup.
TEST_F(ImportScreen, CancelInTheProgressWindowImportsNothing)
{
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    const int nyukin = count("SELECT count(*) FROM Nyukin");
    const int azukari = count("SELECT count(*) FROM KaihiAzukari");
    showActive(*f);
    CancelWhenProgressShows cancel;
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    pressKey(Qt::Key_F3);
    EXPECT_EQ(cancel.heading, u("会費データ読込"));
    EXPECT_EQ(script.messageBoxes().value(0).text, u("会費データの取り込みを中止しました。何も取り込んでいません。"));
    EXPECT_EQ(count("SELECT count(*) FROM Nyukin"), nyukin);
    EXPECT_EQ(count("SELECT count(*) FROM KaihiAzukari"), azukari);
    EXPECT_TRUE(QDir(QDir(tdb.dir()).filePath("BackUp")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(f->Command(3)->isEnabled());
}

// The password is asked in an empty masked box; anything but the branch's
// password chooses, unpacks and lists nothing, and a password typed wrong
// is said to be so (nothing typed, the office going back, is not).
TEST_F(ImportScreen, AWrongPasswordDoesNothingAndSaysWhy)
{
    choose(u("港支部"));
    for (const char *typed : {"0042", "******", ""}) {
        SCOPED_TRACE(typed);
        ScriptedInteraction script;
        script.then([typed](QWidget &w) {
            auto &prompt = static_cast<Request_frm &>(w);
            EXPECT_EQ(prompt.ebox->text(), QString());
            EXPECT_EQ(prompt.ebox->echoMode(), QLineEdit::Password);
            answer::type(QString::fromUtf8(typed))(w);
        });
        if (*typed)
            script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_EQ(script.pending(), 0);   // no file dialog followed
        EXPECT_EQ(script.messageBoxes().size(), *typed ? 1 : 0);
        if (*typed)
            EXPECT_EQ(script.messageBoxes().value(0).text, u("パスワードが異なります。"));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_TRUE(f->DuesFilePath.isEmpty());
        EXPECT_EQ(f->provenBranch(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(exchange::ReceiveFolder(tdb.dir())).filePath("kr3.mdb")));
}

// 表示 with no branch chosen asks for no password and says what is missing,
// by its key and by its button.
TEST_F(ImportScreen, DisplayWithoutABranchSaysSo)
{
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F10" : "表示(F10)");
        f->cbox(0)->setCurrentIndex(-1);
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        if (byKey)
            key(Qt::Key_F10);
        else
            f->Command(10)->click();
        EXPECT_EQ(script.pending(), 0);
        ASSERT_EQ(script.messageBoxes().size(), 1);   // no password asked
        EXPECT_EQ(script.messageBoxes().value(0).text, u("支部を選んで下さい。"));
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_EQ(focusedWidget(), f->cbox(0));
    }
}

// The preview belongs to the branch and the kind of file it was made under:
// another of either empties the rows, 件数 and 合計, F3 refuses, and 表示
// then previews what is chosen now.
TEST_F(ImportScreen, ThePreviewGoesWithTheBranchOrTheKindItWasMadeUnder)
{
    const QString yamate = branchArchive(QStringLiteral("kr5"), QStringLiteral("0"),
                                         "INSERT INTO Sibu (Code, Namae, Log) VALUES (5, '山手支部', 0);"
                                         "INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                                         " (1, 202, 5, 202605, '2026-07-01', 7000);");
    choose(u("港支部"));
    const QStringList empty = preview();
    const struct {
        const char *change;
        std::function<void()> act;
        QString password, file;   // 表示 after it
        int branch;
        QString member;   // the first row's name
    } cases[] = {
        {"another branch chosen", [&] { choose(u("山手支部")); }, QStringLiteral("0"), yamate, 5, u("大野五郎")},
        {"back to the first branch", [&] { choose(u("港支部")); }, QStringLiteral("42"), archive, 3, u("青木一郎")},
        {"the other kind of file", [&] { f->optKaitou->setChecked(true); }, QString(), QString(), 0, QString()},
    };
    show(QStringLiteral("42"), archive);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_GT(f->List->rows(), 1);
        ASSERT_FALSE(f->sGokei->text().isEmpty());
        c.act();
        EXPECT_EQ(preview(), empty);
        EXPECT_EQ(f->provenBranch(), 0);
        {
            ScriptedInteraction script;
            script.thenMsgBox(ui::MsgOk);
            key(Qt::Key_F3);
            EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)で内容を確認して下さい。"));
        }
        if (c.file.isEmpty())
            break;
        show(c.password, c.file);
        EXPECT_EQ(f->provenBranch(), c.branch);
        EXPECT_EQ(column(5).value(0), c.member);
    }
    EXPECT_EQ(count("SELECT count(*) FROM Nyukin WHERE JusinBi IS NOT NULL"), 1);   // the fixture's own
}

TEST_F(ImportScreen, AnotherBranchAfterThePreviewImportsNothing)
{
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    ASSERT_EQ(f->provenBranch(), 3);
    choose(u("山手支部"));
    EXPECT_EQ(f->provenBranch(), 0);
    for (int k : {Qt::Key_F3}) {
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(k);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)で内容を確認して下さい。"));
    }
    // Branch 5's password ("0") and branch 3's file: refused, nothing shown.
    {
        ScriptedInteraction script;
        script.then(answer::type(QStringLiteral("0"))).then(pick(archive)).thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_TRUE(script.messageBoxes().value(0).text.startsWith(u("会費ファイルを開けません。")));
    }
    EXPECT_EQ(f->provenBranch(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Nyukin WHERE JusinBi IS NOT NULL"), 1);   // the fixture's own
}

TEST_F(ImportScreen, F3WithoutAPreviewAndACancelledChoice)
{
    choose(u("港支部"));
    {
        ScriptedInteraction script;
        script.thenMsgBox(ui::MsgOk);
        key(Qt::Key_F3);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)で内容を確認して下さい。"));
    }
    {
        ScriptedInteraction script;
        script.then(answer::type(QStringLiteral("42"))).then(pick(QString())).thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_EQ(script.messageBoxes().value(0).text, u("中止？？"));
    }
    EXPECT_TRUE(f->DuesFilePath.isEmpty());
    EXPECT_EQ(f->provenBranch(), 0);
    // A damaged archive: the earlier copy stays, the cause is named.
    QFile a(archive);
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    a.resize(a.size() / 2);
    a.close();
    {
        ScriptedInteraction script;
        script.then(answer::type(QStringLiteral("42"))).then(pick(archive)).thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_TRUE(script.messageBoxes().value(0).text.startsWith(u("解凍に失敗しました。\n")));
    }
    EXPECT_TRUE(f->DuesFilePath.isEmpty());
    EXPECT_EQ(count("SELECT count(*) FROM Nyukin WHERE JusinBi IS NOT NULL"), 1);
}

// Archives a sender could make: the notice names the archive and the cause,
// 受信 gets nothing and the preview stays empty.
TEST_F(ImportScreen, ArchivesThatAreRefusedNameTheirCause)
{
    namespace craft = kr::test::craft;
    craft::Member dots;
    dots.name = "kr3.mdb";
    dots.folder = "..\xff";
    dots.data = "SQLite data";
    craft::Member longer = dots;
    longer.folder.clear();
    longer.packedLength = 4096;
    const struct {
        const char *label;
        QByteArray bytes;
        QString cause;
    } cases[] = {
        {".. as the folder", craft::Archive({dots}), u("フォルダ付きの名前は受け付けません: ../kr3.mdb")},
        {"a size beyond the archive", craft::Archive({longer}),
         u("kr3.mdb の大きさ (4096 バイト) が書庫の残り (12 バイト) を超えています。書庫が壊れているか途中で切れています。")},
        {"3 GiB from a few kilobytes", craft::Archive({craft::Spaces("kr3.mdb", 3072ull << 20, false)}),
         u("書庫を展開すると 3221225472 バイトになり、上限の 1073741824 バイトを超えます。")},
        {"an empty archive", craft::Archive({}), u("書庫が空です。ファイルが1つも入っていません。")},
        {"no .mdb member", craft::Archive({craft::Spaces("readme.txt", 16, false)}), u("書庫に .mdb ファイルが入っていません。")},
    };
    choose(u("港支部"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile a(archive);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(c.bytes);
        a.close();
        ScriptedInteraction script;
        script.then(answer::type(QStringLiteral("42"))).then(pick(archive)).thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_EQ(script.messageBoxes().value(0).text,
                  u("解凍に失敗しました。\n") + QDir::toNativeSeparators(archive) + QStringLiteral(": ") + c.cause);
        EXPECT_TRUE(f->DuesFilePath.isEmpty());
        EXPECT_EQ(f->provenBranch(), 0);
        EXPECT_EQ(f->List->rows(), 1);
        EXPECT_EQ(QDir(exchange::ReceiveFolder(tdb.dir())).entryList(QDir::Files), QStringList{"kr3.lzh"});
    }
}

// What 受信 holds, and the bytes of each file but the archive chosen.
QMap<QString, QByteArray> receiveFolderOf(const QString &workDir)
{
    QMap<QString, QByteArray> out;
    const QDir recv(exchange::ReceiveFolder(workDir));
    for (const QString &name : recv.entryList(QDir::Files | QDir::Hidden)) {
        EXPECT_FALSE(Database::isOpenInThisProcess(recv.filePath(name))) << "read beside a connection: " << name.toStdString();
        QFile f(recv.filePath(name));
        out[name] = name.endsWith(QLatin1String(".lzh")) || !f.open(QIODevice::ReadOnly) ? QByteArray() : f.readAll();
    }
    return out;
}

// A file that is not the branch's dues file, as an archive unpacked into
// 受信 or as a file read where it lies, is read and refused: 受信 holds what
// it held before (the copy of an earlier 表示 included), the notice names the
// file, and the preview listed before stays, its 件数 and 合計 with it, as
// the file 更新 takes. The refusal leaves nothing behind: the branch's good
// archive, chosen next on the same screen, previews and imports.
TEST_F(ImportScreen, ARefusedFileLeavesTheReceiveFolderAsBeforeAndTheGoodFileFollows)
{
    auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray good = bytesOf(archive);
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    ASSERT_EQ(f->provenBranch(), 3);
    const QMap<QString, QByteArray> before = receiveFolderOf(tdb.dir());
    ASSERT_EQ(before.keys(), QStringList({"kr3.lzh", "kr3.mdb"}));

    // A copy of the branch's file with one change made to it.
    const QString goodFile = QDir(exchange::ReceiveFolder(tdb.dir())).filePath(QStringLiteral("kr3.mdb"));
    auto changed = [&](const QString &name, const QString &sql) {
        const QString path = QDir(tdb.dir()).filePath(name);
        QFile::remove(path);
        QFile::copy(goodFile, path);
        Database::open(path, "42")->execScript(sql);
        return bytesOf(path);
    };
    const QString otherKey = QDir(tdb.dir()).filePath(QStringLiteral("other.mdb"));
    exchange::CreateExchangeFile(otherKey, QStringLiteral("7"));
    // The .mdb is named, inside the archive too, not the archive.
    const QString notOurs = u("'kr3.mdb' はパスワードが違うか、データベースではありません。");
    const struct {
        const char *label;
        QByteArray mdb;
        QString cause;   // empty: not the branch's file
    } cases[] = {
        {"not a database at all", QByteArray(1 << 20, 'x'), notOurs},
        // Named as the office knows it: the member of the archive, never the work file it was read from.
        {"a database not encrypted", QByteArray("SQLite format 3\0", 16) + QByteArray(4096 - 16, '\0'),
         u("'kr3.mdb' は暗号化されていないデータベースです。このプログラムのデータベースではありません。")},
        {"a database under another password", bytesOf(otherKey), notOurs},
        {"a database without a dues table", changed("table.mdb", "DROP TABLE Renmei;"), u("テーブル 'Renmei' がありません。")},
        {"a dues table without a column", changed("column.mdb", "DROP INDEX Renmei_Member; ALTER TABLE Renmei DROP COLUMN HHizuke;"),
         u("テーブル 'Renmei' に列 'HHizuke' がありません。")},
        {"another branch's file", changed("branch.mdb", "UPDATE Sibu SET Code = 5;"), QString()},
    };
    const QString unpackedDir = QDir(tdb.dir()).filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpackedDir));
    int imports = 0;
    for (const auto &c : cases) {
        for (const bool unpackedFile : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (unpackedFile ? ", read where it lies" : ", unpacked"));
            ASSERT_FALSE(c.mdb.isEmpty());
            const QString chosen = unpackedFile ? QDir(unpackedDir).filePath(QStringLiteral("kr3.mdb")) : archive;
            QFile a(chosen);
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
            a.write(unpackedFile ? c.mdb : lzh::BuildArchive(c.mdb, QStringLiteral("kr3.mdb"), QDateTime::currentDateTime()));
            a.close();
            f->optKaitou->setChecked(unpackedFile);
            const QStringList listed = preview();
            {
                ScriptedInteraction script;
                script.then(answer::type(QStringLiteral("42"))).then(pick(chosen)).thenMsgBox(ui::MsgOk);
                key(Qt::Key_F10);
                // The archive chosen, or the file read where it lies: never the work file.
                const QString target = QDir::toNativeSeparators(chosen);
                EXPECT_EQ(script.messageBoxes().value(0).text,
                          c.cause.isEmpty() ? u("選択した支部の会費ファイルではありません。")
                                            : u("会費ファイルを開けません。\n") + target + QStringLiteral(": ") + c.cause);
                EXPECT_EQ(receiveFolderOf(tdb.dir()), before);
                EXPECT_EQ(preview(), listed);
                // Choosing the other kind of file dropped the preview before
                // this 表示; otherwise it stands, 更新 taking it still.
                EXPECT_EQ(f->DuesFilePath, unpackedFile ? QString() : goodFile);
                EXPECT_EQ(f->provenBranch(), unpackedFile ? 0 : 3);
            }

            // The good archive next, on the same screen.
            QFile g(archive);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(good);
            g.close();
            f->optKaitou->setChecked(false);
            {
                ScriptedInteraction script;
                script.then(answer::type(QStringLiteral("42"))).then(pick(archive));
                key(Qt::Key_F10);
                EXPECT_TRUE(script.messageBoxes().isEmpty()) << script.messageBoxes().value(0).text.toStdString();
            }
            EXPECT_EQ(f->provenBranch(), 3);
            EXPECT_EQ(f->List->rows(), 9);
            EXPECT_EQ(column(0).value(0), imports == 0 ? u("済") : u("既存"));
            ScriptedInteraction script;
            script.thenMsgBox(ui::MsgOk);
            key(Qt::Key_F3);
            EXPECT_EQ(script.messageBoxes().value(0).text, u("終了"));
            ++imports;
            EXPECT_EQ(count("SELECT count(*) FROM Nyukin WHERE JusinBi = ?", {Value::text(QDate::currentDate().toString(Qt::ISODate))}), 2);
        }
    }
}

// Unpacking and reading show the progress window; キャンセル there, while
// the archive is unpacked or while an unpacked file is read, leaves 受信
// as it was and proves nothing.
TEST_F(ImportScreen, UnpackingAndReadingShowTheirProgressAndCancelLeavesTheReceiveFolderAsBefore)
{
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    ASSERT_EQ(f->provenBranch(), 3);
    const QMap<QString, QByteArray> before = receiveFolderOf(tdb.dir());
    for (const bool unpackedFile : {false, true}) {
        SCOPED_TRACE(unpackedFile ? "reading kr3.mdb" : "unpacking kr3.lzh");
        f->optKaitou->setChecked(unpackedFile);
        CancelWhenProgressShows cancel;
        ScriptedInteraction script;
        script.then(answer::type(QStringLiteral("42")))
            .then(pick(unpackedFile ? QDir(exchange::ReceiveFolder(tdb.dir())).filePath("kr3.mdb") : archive))
            .thenMsgBox(ui::MsgOk);
        key(Qt::Key_F10);
        EXPECT_EQ(cancel.heading, u("会費データ読込"));
        EXPECT_EQ(script.messageBoxes().value(0).text, u("表示を中止しました。受信フォルダーには何も書き込んでいません。"));
        EXPECT_EQ(receiveFolderOf(tdb.dir()), before);
        EXPECT_TRUE(f->DuesFilePath.isEmpty());
        EXPECT_EQ(f->provenBranch(), 0);
        EXPECT_EQ(f->List->rows(), 1);
    }
}

TEST_F(ImportScreen, F1EndsTheProofAndF2MakesAWorkbook)
{
    choose(u("港支部"));
    show(QStringLiteral("42"), archive);
    {
        ScriptedInteraction script;
        key(Qt::Key_F2);
        ASSERT_EQ(script.opened().size(), 1);
        XlsxSheet sheet(ItemAt(script.opened(), 0));
        ASSERT_TRUE(sheet.ok());
        QString all;
        for (const QString &ref : {"A6", "B6", "A7", "B7", "F7"})
            all += ref + QLatin1Char('=') + sheet.text(ref) + QLatin1Char(' ');
        EXPECT_TRUE(all.contains(u("A6=ﾁｪｯｸ"))) << all.toStdString();
        EXPECT_TRUE(all.contains(u("A7=済"))) << all.toStdString();
        QFile::remove(ItemAt(script.opened(), 0));
    }
    key(Qt::Key_F1);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->cbox(0)->currentIndex(), -1);
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk);
    choose(u("港支部"));
    key(Qt::Key_F3);
    EXPECT_EQ(script.messageBoxes().value(0).text, u("表示(F10)で内容を確認して下さい。"));
}

// Every notice, question and dialog of the screen opens over the middle of
// the screen, its title bar on the screen, at both scales the offices use:
// those after a progress window closed and after the file dialog closed too.
// A notice that names a file of a long name (or in a deep folder) is as wide
// as the screen at 1.5: it stands against the screen's edges, as near the
// middle as they let it.
TEST_F(ImportScreen, EveryNoticeOpensOverTheScreen)
{
    tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = 'abc' WHERE Code = 5"));
    const QString broken = QDir(exchange::ReceiveFolder(tdb.dir()))
                               .filePath(u("港支部から届いた会費ファイル").repeated(4) + QStringLiteral(".lzh"));
    {
        QFile b(broken);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly));
        b.write("not an archive at all");
    }
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        f = std::make_unique<KaihiRead_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        // Each way to a notice: what it needs, then the notice.
        const struct {
            const char *label;
            std::function<void(ScriptedInteraction &)> go;
            const char *notice;
        } cases[] = {
            {"a branch without a usable password",
             [&](ScriptedInteraction &s) {
                 choose(u("山手支部"));
                 s.thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F10);
             },
             "支部のパスワードが正しく設定されていません。"},
            {"no file chosen",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 s.then(answer::type(QStringLiteral("42"))).then(pick(QString())).thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F10);
             },
             "中止？？"},
            {"an archive that does not unpack",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 s.then(answer::type(QStringLiteral("42"))).then(pick(broken)).thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F10);
             },
             "解凍に失敗しました。"},
            {"another branch's archive",
             [&](ScriptedInteraction &s) {
                 tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = NULL WHERE Code = 5"));
                 choose(u("山手支部"));
                 s.then(answer::type(QStringLiteral("0"))).then(pick(archive)).thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F10);
                 tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = 'abc' WHERE Code = 5"));
             },
             ""},
            {"キャンセル in the preview's progress window",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 CancelWhenProgressShows cancel;
                 s.then(answer::type(QStringLiteral("42"))).then(pick(archive)).thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F10);
             },
             "表示を中止しました。"},
            {"更新 before a preview",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 s.thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F3);
             },
             "表示(F10)で内容を確認して下さい。"},
            {"キャンセル in the import's progress window",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 show(QStringLiteral("42"), archive);
                 CancelWhenProgressShows cancel;
                 s.thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F3);
             },
             "会費データの取り込みを中止しました。"},
            {"the import done, its progress window shown",
             [&](ScriptedInteraction &s) {
                 choose(u("港支部"));
                 show(QStringLiteral("42"), archive);
                 ProgressShownAfter shown(0);
                 s.thenMsgBox(ui::MsgOk);
                 key(Qt::Key_F3);
             },
             "終了"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.label);
            ScriptedInteraction script;
            script.showMessageBoxes();
            c.go(script);
            ASSERT_FALSE(script.messageBoxes().isEmpty());
            EXPECT_TRUE(LastItem(script.messageBoxes()).text.startsWith(u(c.notice))) << LastItem(script.messageBoxes()).text.toStdString();
            ExpectOpenedOver(script.shown(), *f);
            // The screen is still the active window, ready for the next key.
            EXPECT_TRUE(f->isVisible());
        }
        f->close();
    }
    ScreenScale = savedScale;
}

// Whether the frame stands over the window as a notice opens over it
// (WhyNotOpenedOver): over its middle, whole on its screen.
bool CentredOver(const QRect &frame, const QWidget &over)
{
    return WhyNotOpenedOver(frame, over.windowHandle()->frameGeometry(), over.screen()->availableGeometry()).isEmpty();
}

// The system message boxes as the desktop shows them (exec), each closed
// with its safe answer once the window manager has framed it and placed it
// centred over the screen, or when the bound has passed; where it stood is
// noted. Other windows go as scripted.
class NoticesAsShown : public ScriptedInteraction {
public:
    explicit NoticesAsShown(const QWidget &over) : over_(over) {}
    struct Seen {
        QString text;
        QRect frame;
    };
    QList<Seen> seen;

    int messageBox(const ui::MessageBoxRequest &request) override
    {
        ui::SystemMessageBox box(request);
        QTimer poll;
        QElapsedTimer framedFor;
        QObject::connect(&poll, &QTimer::timeout, &box, [&] {
            QWindow *window = box.windowHandle();
            if (!box.isVisible() || !window || window->frameMargins().top() <= 0)
                return;
            if (!framedFor.isValid())
                framedFor.start();
            // A window manager may move a window once more after framing it:
            // the place is read once it is right, or at the bound, wrong.
            if (!CentredOver(window->frameGeometry(), over_) && framedFor.elapsed() < 5000)
                return;
            poll.stop();
            seen.append({request.text, window->frameGeometry()});
            if (QAbstractButton *safe = box.defaultButton())
                safe->click();
            else
                box.reject();
        });
        poll.start(5);
        return box.answerOf(box.exec());
    }

private:
    const QWidget &over_;
};

// Under a window manager, which frames and places the windows as the
// offices' desktops do, every notice of the screen opens centred over it with
// its title bar on the screen, each of them 20 times at both scales: before
// any other window, after the password prompt and the file dialog closed,
// after the progress window closed (an archive whose .mdb has another
// password, a preview stopped). Offscreen it skips (window_manager.h says how
// it runs).
TEST_F(ImportScreen, NoticesOpenCentredOverTheScreenUnderAWindowManager)
{
    WindowManagerForTest wm;
    if (!wm.ready())
        GTEST_SKIP() << wm.whyNot().toStdString();
    tdb.db().exec(QStringLiteral("UPDATE Sibu SET Log = 'abc' WHERE Code = 5"));   // no usable password
    const QString otherKey = QDir(tdb.dir()).filePath(QStringLiteral("other.mdb"));
    exchange::CreateExchangeFile(otherKey, QStringLiteral("7"));
    const QString otherArchive = QDir(tdb.dir()).filePath(QStringLiteral("other.lzh"));
    {
        QFile mdb(otherKey);
        ASSERT_TRUE(mdb.open(QIODevice::ReadOnly));
        QFile a(otherArchive);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(lzh::BuildArchive(mdb.readAll(), QStringLiteral("kr3.mdb"), QDateTime::currentDateTime()));
    }
    const auto typeAndPick = [](NoticesAsShown &s, const QString &path) {
        s.then(answer::type(QStringLiteral("42"))).then(pick(path));
    };
    struct Notice {
        const char *what;
        std::function<void(NoticesAsShown &)> go;
        QString text;   // how the notice begins
    };
    const Notice notices[] = {
        {"a branch without a usable password",
         [&](NoticesAsShown &) {
             choose(u("山手支部"));
             key(Qt::Key_F10);
             choose(u("港支部"));
         },
         u("支部のパスワードが正しく設定されていません。")},
        {"F3 before a preview", [&](NoticesAsShown &) { key(Qt::Key_F3); }, u("表示(F10)で内容を確認して下さい。")},
        {"the file dialog cancelled",
         [&](NoticesAsShown &s) {
             typeAndPick(s, QString());
             key(Qt::Key_F10);
         },
         u("中止？？")},
        {"an archive whose .mdb has another password",
         [&](NoticesAsShown &s) {
             ProgressShownAfter shown(0);
             typeAndPick(s, otherArchive);
             key(Qt::Key_F10);
         },
         u("会費ファイルを開けません。")},
        {"the preview stopped in its progress window",
         [&](NoticesAsShown &s) {
             CancelWhenProgressShows cancel;
             typeAndPick(s, archive);
             key(Qt::Key_F10);
         },
         u("表示を中止しました。")},
    };
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(std::string("scale ") + scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        f = std::make_unique<KaihiRead_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        choose(u("港支部"));
        for (const Notice &n : notices) {
            SCOPED_TRACE(n.what);
            for (int time = 1; time <= 20; ++time) {
                SCOPED_TRACE(time);
                NoticesAsShown s(*f);
                n.go(s);
                ASSERT_EQ(s.seen.size(), 1);
                EXPECT_TRUE(s.seen[0].text.startsWith(n.text)) << s.seen[0].text.toStdString();
                EXPECT_EQ(s.pending(), 0);
                EXPECT_EQ(WhyNotOpenedOver(s.seen[0].frame, f->windowHandle()->frameGeometry(),
                                           f->screen()->availableGeometry()),
                          QString());
            }
        }
        f->close();
    }
    ScreenScale = savedScale;
}

} // namespace
} // namespace kr::test
