#include "shared/text/csv.h"
#include "shared/text/sjis.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kr;

TEST(Csv, LineQuotesEveryFieldAndDoublesInnerQuotes)
{
    EXPECT_EQ(CsvLine({"1", "a,b", "say \"hi\"", ""}), QStringLiteral("\"1\",\"a,b\",\"say \"\"hi\"\"\",\"\"\r\n"));
    EXPECT_EQ(CsvLine({}), QStringLiteral("\r\n"));
}

TEST(Csv, FindsCharactersOutsideCp932)
{
    EXPECT_EQ(NonCp932Characters(QStringLiteral("髙﨑 〜−?")), QString());
    EXPECT_EQ(NonCp932Characters(QStringLiteral("a€b😀€")), QStringLiteral("€😀"));
}

TEST(Csv, WritesCp932AndKeepsTheOldFileOnFailure)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("会員外名簿.csv"));
    const QString text = CsvLine({QStringLiteral("髙﨑"), QStringLiteral("x")});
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("会員外名簿.csv")});
}
