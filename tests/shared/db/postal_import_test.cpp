// The postal directory (KEN_ALL layout) loaded into Zip: rows that had to be
// mended are counted and reported, a file that is no postal directory is
// refused with nothing stored, and a new working folder is not made with it.
#include "shared/db/workfolder.h"
#include "shared/text/sjis.h"
#include "support/qstring.h"
#include "support/program_state.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kr;
using kr::test::TempDb;

namespace {

// One row of the layout with the given prefecture, city and town bytes.
QByteArray kenAllRow(const char *yubin, const QByteArray &ken, const QByteArray &city, const QByteArray &town)
{
    // Builds one CRLF-terminated row of fifteen fields: nine quoted, then six zeros. Only the
    // code, prefecture, city and town change between cases, so each case differs from a clean row
    // exactly where it says. The refusal cases depend on this shape: cutting a row at 60 bytes, or
    // removing the trailing CRLF and adding ",0", gives a row with the wrong number of fields.
    return "13101,\"100  \",\"" + QByteArray(yubin) + "\",\"\xc4\xb3\xb7\xae\xb3\xc4\",\"\xc1\xd6\xc0\xde\xb8\",\"\xc1\xd6\xc0\xde\","
           "\"" + ken + "\",\"" + city + "\",\"" + town + "\",0,0,0,0,0,0\r\n";
}

// Converts UTF-8 source text with ToCp932, so the test file holds the encoding the import reads
// and not the UTF-8 of this source.
QByteArray cp(const char *utf8)
{
    return ToCp932(QString::fromUtf8(utf8));
}

// Writes the bytes as KEN_ALL.CSV in the given directory and returns its path. The file is closed
// when f goes out of scope, so it is flushed before the import reads it. WriteOnly truncates, so a
// second call on the same directory replaces the file. EXPECT_TRUE stands in for ASSERT_TRUE,
// which a function that returns a value cannot use.
QString writePostalFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("KEN_ALL.CSV"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(PostalImport, RowsThatHadToBeMendedAreCounted)
{
    const QByteArray tokyo = cp("東京都"), chiyoda = cp("千代田区");
    const QString longTown = QString(10000, QChar(0x3042));   // あ x 10,000
    // rows, mended and cut are the ZipImport counters. One row can count as both mended and cut:
    // in the last case, row 1000001 has a bad byte in its prefecture and a 10,000-character town,
    // giving rows 2, mended 1, cut 1. Its trailing blank line is not counted.
    struct Case {
        const char *label;
        QByteArray bytes;
        int rows, mended, cut;
        QString machi;   // Machi of 1000001 as stored
        QString report;
    } cases[] = {
        {"clean", kenAllRow("1000001", tokyo, chiyoda, cp("千代田")), 1, 0, 0, u("千代田"),
         u("\n郵便番号 1 件を登録しました。")},
        {"a byte that is no CP932 character", kenAllRow("1000001", tokyo, chiyoda, cp("千代") + "\xff" + cp("田")), 1, 1, 0,
         u("千代?田"),
         u("\n郵便番号 1 件を登録しました。\nそのうち 1 件は、読めない文字や使えない文字を「?」に置き換えました。")},
        {"a NUL inside the town", kenAllRow("1000001", tokyo, chiyoda, cp("千代") + QByteArray(1, '\0') + cp("田")), 1, 1, 0,
         u("千代?田"),
         u("\n郵便番号 1 件を登録しました。\nそのうち 1 件は、読めない文字や使えない文字を「?」に置き換えました。")},
        {"a town of 10,000 characters", kenAllRow("1000001", tokyo, chiyoda, ToCp932(longTown)), 1, 0, 1,
         longTown.left(127),   // 254 bytes: the 128th character would need 256
         u("\n郵便番号 1 件を登録しました。\nそのうち 1 件は、欄に入りきらない文字を切り捨てました。")},
        {"mended and cut, beside a clean row",
         kenAllRow("1000002", tokyo, chiyoda, cp("丸の内")) + kenAllRow("1000001", cp("東") + "\xff" + cp("京都"), chiyoda, ToCp932(longTown)) + "\r\n",
         2, 1, 1, longTown.left(127),
         u("\n郵便番号 2 件を登録しました。\nそのうち 1 件は、読めない文字や使えない文字を「?」に置き換えました。"
           "\nそのうち 1 件は、欄に入りきらない文字を切り捨てました。")},
    };
    // Each case gets a fresh database and directory, so the Zip count starts at zero.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempDb tdb;
        QTemporaryDir dir;
        const ZipImport got = ImportZipCsv(tdb.db(), writePostalFile(dir, c.bytes));
        EXPECT_EQ(got.rows, c.rows);
        EXPECT_EQ(got.mended, c.mended);
        EXPECT_EQ(got.cut, c.cut);
        EXPECT_EQ(ZipImportReport(got), c.report);
        // The stored row count must equal the reported count, so a row is never counted without
        // being stored.
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt(), c.rows);
        // Reads back the town of 1000001: with "?" in place of a bad byte or NUL, or cut to 127
        // characters.
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Machi FROM Zip WHERE Yubin = '1000001'")).toString(), c.machi);
    }
}

TEST(PostalImport, AFileThatIsNoPostalDirectoryIsRefused)
{
    const QByteArray tokyo = cp("東京都"), chiyoda = cp("千代田区");
    const QByteArray good = kenAllRow("1000001", tokyo, chiyoda, cp("千代田"));
    // A well-formed CSV row of thirteen fields in another layout, so it is refused for its shape
    // and not its encoding.
    QByteArray jigyosyo = cp("13101,\"ﾆｯﾎﾟﾝ\",\"日本株式会社\",\"東京都\",\"千代田区\",\"丸の内\",\"１－１\",\"1008799\",\"100  \",\"銀座\",0,0,0\r\n");
    // line is the row the refusal names. With good rows first, it points past them: good, good,
    // cut row gives 3; good, then a good row with ",0" added before its CRLF gives 2.
    struct Case {
        const char *label;
        QByteArray bytes;
        int line;   // 0: the file has no row at all
    } cases[] = {
        {"empty", QByteArray(), 0},
        {"blank lines only", "\r\n\r\n", 0},
        {"a member list", cp("会員番号,氏名,郵便番号\r\n101,青木一郎,100-0001\r\n"), 1},
        {"a picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1},
        {"the business layout", jigyosyo, 1},
        {"a postal code of six digits", kenAllRow("100001", tokyo, chiyoda, cp("千代田")), 1},
        {"a row cut short after good ones", good + good + good.left(60) + "\r\n", 3},
        {"a row with a field more", good + good.left(good.size() - 2) + ",0\r\n", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempDb tdb;
        QTemporaryDir dir;
        const QString path = writePostalFile(dir, c.bytes);
        const QString shown = QDir::toNativeSeparators(path);
        // The message depends on whether any row was seen. The path is shown with native
        // separators, as the import reports it.
        const QString expected = c.line == 0
                                     ? u("郵便番号ファイル '%1' に郵便番号データがありません。").arg(shown)
                                     : u("郵便番号ファイル '%1' は郵便番号データ (KEN_ALL.CSV の形) ではありません (%2 行目)。")
                                           .arg(shown)
                                           .arg(c.line);
        // The refusal must derive from std::runtime_error. Any other exception type escapes this
        // catch and fails the test.
        try {
            ImportZipCsv(tdb.db(), path);
            ADD_FAILURE() << "imported";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), expected);
        }
        // Even when good rows come before the bad one, nothing is left in Zip.
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt(), 0);
    }
}

TEST(PostalImport, ANewWorkingFolderTellsTheMendsAndIsNotMadeWithABadFile)
{
    // ScopedEnv with std::nullopt keeps KR_DB_PASSWORD from taking part while this test runs.
    const kr::test::ScopedEnv noPassword("KR_DB_PASSWORD", std::nullopt);
    QTemporaryDir dir;
    FirstRunInput in;
    in.loginPassword = QStringLiteral("login");
    in.duesPassword = QStringLiteral("dues");
    // A member list given as the postal file must stop the setup before any database file is left
    // behind.
    in.zipCsvPath = writePostalFile(dir, cp("会員番号,氏名\r\n"));
    EXPECT_THROW(PrepareWorkFolder(dir.path(), in), std::runtime_error);
    // Neither the final file nor its .new working name may remain after the refusal.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("KR.MDB"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("KR.MDB.new"))));

    // Overwrites the same KEN_ALL.CSV with one row that has a byte needing repair.
    in.zipCsvPath = writePostalFile(dir, kenAllRow("1000001", cp("東京都"), cp("千代田区"), cp("千代") + "\xff" + cp("田")));
    const QString report = PrepareWorkFolder(dir.path(), in);
    // The import report is added at the end of the setup report, after whatever text comes before
    // it.
    EXPECT_TRUE(report.endsWith(u("\n郵便番号 1 件を登録しました。\nそのうち 1 件は、読めない文字や使えない文字を「?」に置き換えました。")))
        << report.toStdString();
}
