/*
 * Checks the CSV helpers. CsvLine wraps each field in quotes, doubles any inner quote and ends the
 * line with CR LF. It puts an apostrophe before a field a spreadsheet would evaluate.
 * NonCp932Characters lists the characters CP932 cannot hold. WriteCp932File returns an empty
 * string on success and a message on failure, and a failed write leaves the existing file as it
 * was.
 */
#include "shared/text/csv.h"
#include "shared/text/sjis.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kr;

TEST(Csv, LineQuotesEveryFieldAndDoublesInnerQuotes)
{
    // The empty last field still gets its own pair of quotes, so four fields give four quoted
    // slots.
    EXPECT_EQ(CsvLine({"1", "a,b", "say \"hi\"", ""}), QStringLiteral("\"1\",\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n"));
    // An empty field list gives just the line ending, with no quotes at all.
    EXPECT_EQ(CsvLine({}), QStringLiteral("\r\n"));
}

TEST(Csv, FieldsASpreadsheetWouldRunAreWrittenAsText)
{
    // written is the text between the enclosing quotes; the loop adds those quotes and the CR LF
    // itself.
    const struct {
        QString field, written;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"), QStringLiteral("'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")")},
        {QStringLiteral("+1+1"), QStringLiteral("'+1+1")},
        {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("\t=1"), QStringLiteral("'\t=1")},
        {QStringLiteral("\r=1"), QStringLiteral("'\r=1")},
        {QStringLiteral("+81-3-1234-5678"), QStringLiteral("'+81-3-1234-5678")},
        // Numbers, dates and text that only holds such a character stay.
        {QStringLiteral("-5"), QStringLiteral("-5")},
        {QStringLiteral("+12.5"), QStringLiteral("+12.5")},
        {QStringLiteral("2024/04/01"), QStringLiteral("2024/04/01")},
        {QStringLiteral("03-1234-5678"), QStringLiteral("03-1234-5678")},
        {QStringLiteral("山田=太郎"), QStringLiteral("山田=太郎")},
        {QString(), QString()},
    };
    // The pairs "+81-3-1234-5678" against "+12.5" and "-2+3" against "-5" show that a leading sign
    // is left alone only when the whole field reads as a number.
    for (const auto &c : cases)
        EXPECT_EQ(CsvLine({c.field}), QLatin1Char('"') + c.written + QStringLiteral("\"\r\n")) << c.field.toStdString();
}

TEST(Csv, FindsCharactersOutsideCp932)
{
    EXPECT_EQ(NonCp932Characters(QStringLiteral("髙﨑 〜−?")), QString());
    // Each character outside CP932 is reported once, in order of first appearance: the second euro
    // sign adds nothing.
    EXPECT_EQ(NonCp932Characters(QStringLiteral("a€b😀€")), QStringLiteral("€😀"));
}

TEST(Csv, WritesCp932AndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("会員外名簿.csv"));
    const QString text = CsvLine({QStringLiteral("髙﨑"), QStringLiteral("x")});
    // The non-ASCII file name also checks that such paths are written.
    ASSERT_EQ(WriteCp932File(path, text), QString());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromCp932(f.readAll()), text);
    f.close();

    // A character outside CP932: nothing replaces the file.
    EXPECT_FALSE(WriteCp932File(path, QStringLiteral("€")).isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromCp932(f.readAll()), text);
    f.close();

    // A folder that is not there.
    EXPECT_FALSE(WriteCp932File(QDir(dir.path()).filePath(QStringLiteral("none/x.csv")), text).isEmpty());
    // The failed write into a missing folder leaves no stray file behind; only the first CSV
    // exists.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("会員外名簿.csv")});
}
