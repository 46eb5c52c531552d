// The delivered schema: the tables the screens rely on, the declared types and
// sizes the save conversion reads back, and the keys that refuse duplicates.

#include "support/testdb.h"

#include "shared/db/database.h"

#include <gtest/gtest.h>

using namespace kr;
using kr::test::TempDb;

namespace {

// Each test gets its own TempDb. t is declared before db so it is built first, since db is bound
// to t's connection when the fixture is created.
class SchemaTest : public ::testing::Test {
protected:
    TempDb t;
    Database &db = t.db();

    // Runs the statement and reports whether the engine refused it as a duplicate key.
    bool refusedAsDuplicate(const char *sql)
    {
        // True only when the statement throws a DbError marked as a duplicate. Success returns
        // false. Any other DbError is recorded as a failure and returns false. Exceptions of other
        // types propagate to the test.
        try {
            db.exec(QString::fromUtf8(sql));
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isDuplicate()) << sql << ": " << e.what();
            return e.isDuplicate();
        }
        return false;
    }
};

} // namespace

// Checks by name on the connection the fixture opens. Work tables count too, so a missing table
// fails here rather than in a screen.
TEST_F(SchemaTest, EveryTableExistsOnAFreshConnection)
{
    // Work tables included: the fixture opens the file the way the program does.
    const char *tables[] = {
        "UserOP", "zSysFunc", "LogIn", "com", "Zip",
        "Yakuin", "Bukai", "Sibu", "Sikaku", "EtcSikaku", "HaigyouRiyu", "Bunrui", "Katagaki", "Kubun",
        "Kaigi", "Bu", "Iin", "Chiku",
        "Kaiin", "Bikou", "KaiinHonsekiData", "EtcSikakuData", "BukaiData", "YakuinData",
        "KaiinHenkouData", "KaiinTorikesiData", "KaiinHaigyouData", "KaiinSyobunData", "KaiinSaihakouData",
        "KaiinKosinData", "Hojo", "HojoSechiData", "HojoHenkouData", "HojoHaisiData", "HojoKosinData",
        "TempJoken", "TempKaiin",
        "Kaihi", "KaiinKaihi", "KaiinRenmeiData", "NyukinData", "RenmeiData", "Nyukin", "Renmei",
        "TempNyukin", "TempNendoMinyu", "TempMinyu", "TempSyukei",
        "KaihiAzukari", "Azukari", "TempAzukari",
        "Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki", "GijirokuYosan", "GKotuhi", "GKeihi",
        "YakuinKaiin", "BukaiKaiin", "Yosan", "TempYosan", "Keihi",
        "HyosyouJoken", "HyosyouYakuinData", "TempHyosyou", "HyosyouData", "KaiinGai", "SeikyuNo",
    };
    // Pins the list at 69 names, so removing or duplicating an entry shows up here instead of
    // quietly shrinking the check.
    EXPECT_EQ(std::size(tables), 69u);
    for (const char *name : tables)
        EXPECT_TRUE(db.tableExists(QString::fromUtf8(name))) << name;

    // Nothing is delivered: the first-run setup writes the period and the passwords.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM UserOP")).toInt(), 0);
    // com is empty like UserOP: the delivered file carries no settings rows.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM com")).toInt(), 0);
}

// In the expected order, KaiinNo, Nendo and SibuCode take positions 0 to 2. The month columns "4"
// to "12" then "1" to "3" fill positions 3 to 14, so "4" is at 3 and "3" is at 14.
TEST_F(SchemaTest, PositionalLayoutsKeepTheirOrder)
{
    // The calendar procedures address the month cells by position 3 to 14.
    const QStringList months = {QStringLiteral("KaiinNo"), QStringLiteral("Nendo"), QStringLiteral("SibuCode"),
                                "4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2", "3",
                                QStringLiteral("SousinBi"), QStringLiteral("JusinBi")};
    // RenmeiData must match NyukinData column for column, since both are read by position.
    EXPECT_EQ(db.columnNames(QStringLiteral("NyukinData")), months);
    EXPECT_EQ(db.columnNames(QStringLiteral("RenmeiData")), months);
    // A column whose name is a number keeps a numeric type: "12" is Integer.
    EXPECT_EQ(db.columnType(QStringLiteral("NyukinData"), QStringLiteral("12")).type, ftype::Integer);

    // The member workbook selects TempKaiin's 74 columns by their Japanese names.
    const QStringList cols = db.columnNames(QStringLiteral("TempKaiin"));
    // ASSERT rather than EXPECT, so the at() calls below never read past a shorter list.
    ASSERT_EQ(cols.size(), 74);
    EXPECT_EQ(cols.at(0), QStringLiteral("管理番号"));
    EXPECT_EQ(cols.at(1), QStringLiteral("会員番号"));
    EXPECT_EQ(cols.at(57), QStringLiteral("法１４条－処分年月日１"));
    EXPECT_EQ(cols.at(73), QStringLiteral("専門部会3"));
}

TEST_F(SchemaTest, DeclaredTypesAndSizes)
{
    // size is the value columnType reports. In these cases it is 4 for Long, 2 for Integer, 8 for
    // Currency and Date, and the declared length for Text.
    struct Case { const char *table, *column; int type, size; };
    const Case cases[] = {
        {"Kaiin", "KaiinNo", ftype::Long, 4},
        {"Kaiin", "KanriNo", ftype::Text, 20},
        {"Kaiin", "Namae", ftype::Text, 44},
        {"Kaiin", "oAddr2", ftype::Text, 64},
        {"Kaiin", "NyukaiBi", ftype::Date, 8},
        {"Kaiin", "DelFlag", ftype::Integer, 2},
        {"Sibu", "Namae", ftype::Text, 20},
        {"Yakuin", "Namae", ftype::Text, 50},
        {"HaigyouRiyu", "Namae", ftype::Text, 100},
        {"KaiinHenkouData", "Riyuu", ftype::Text, 255},
        {"Kaihi", "Kaihi", ftype::Currency, 8},
        {"Nyukin", "Gaku", ftype::Currency, 8},
        {"Nyukin", "NenGetu", ftype::Long, 4},
        {"Azukari", "orgGaku", ftype::Currency, 8},
        {"Gijiroku", "Tekiyo", ftype::Text, 120},
        {"Gijiroku", "Gidai1", ftype::Text, 60},
        {"TempNendoMinyu", "Gaku", ftype::Long, 4},
        {"TempSyukei", "Kurikosi", ftype::Currency, 8},
        {"KaiinGai", "Namae", ftype::Text, 50},
        {"SeikyuNo", "SeikyuNo", ftype::Text, 20},
        {"com", "Zeiritu1", ftype::Currency, 8},
        {"LogIn", "In", ftype::Date, 8},
    };
    for (const auto &c : cases) {
        const ColumnType ct = db.columnType(QString::fromUtf8(c.table), QString::fromUtf8(c.column));
        // Each message names table.column, so a failing row can be found without counting cases.
        EXPECT_EQ(ct.type, c.type) << c.table << "." << c.column;
        EXPECT_EQ(ct.size, c.size) << c.table << "." << c.column;
    }
    // A password hash (up to 128 characters) fits the settings row that holds it.
    EXPECT_GE(db.columnType(QStringLiteral("UserOP"), QStringLiteral("contents")).size, 128);
}

// Each case inserts a row, repeats its key, then changes one key column. This shows which columns
// form the key. Kaiin refuses (1,'B') but takes (2,'A'), so KaiinNo is the key and KanriNo alone
// is not. Hojo refuses (1801,2), so Code alone is its key. RenmeiData takes Nendo 2007 beside
// 2006.
TEST_F(SchemaTest, KeysRefuseDuplicates)
{
    struct Case { const char *first, *duplicate, *otherKey; };
    const Case cases[] = {
        {"INSERT INTO Kaiin (KaiinNo, KanriNo) VALUES (1, 'A')",
         "INSERT INTO Kaiin (KaiinNo, KanriNo) VALUES (1, 'B')",
         "INSERT INTO Kaiin (KaiinNo, KanriNo) VALUES (2, 'A')"},
        {"INSERT INTO Sibu (Code, Namae) VALUES (1, 'x')", "INSERT INTO Sibu (Code, Namae) VALUES (1, 'y')",
         "INSERT INTO Sibu (Code, Namae) VALUES (2, 'x')"},
        {"INSERT INTO KaiinKaihi (KaiinNo, SibuCode) VALUES (1, 1)",
         "INSERT INTO KaiinKaihi (KaiinNo, SibuCode) VALUES (1, 1)",
         "INSERT INTO KaiinKaihi (KaiinNo, SibuCode) VALUES (1, 2)"},
        {"INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2006, 1)",
         "INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2006, 1)",
         "INSERT INTO NyukinData (KaiinNo, Nendo, SibuCode) VALUES (1, 2006, 2)"},
        {"INSERT INTO RenmeiData (KaiinNo, Nendo, SibuCode) VALUES (1, 2006, 1)",
         "INSERT INTO RenmeiData (KaiinNo, Nendo, SibuCode) VALUES (1, 2006, 1)",
         "INSERT INTO RenmeiData (KaiinNo, Nendo, SibuCode) VALUES (1, 2007, 1)"},
        {"INSERT INTO KaiinRenmeiData (KaiinNo, Nendo) VALUES (1, 2006)",
         "INSERT INTO KaiinRenmeiData (KaiinNo, Nendo) VALUES (1, 2006)",
         "INSERT INTO KaiinRenmeiData (KaiinNo, Nendo) VALUES (2, 2006)"},
        {"INSERT INTO KaiinHaigyouData (KaiinNo, Eda) VALUES (1, 1)",
         "INSERT INTO KaiinHaigyouData (KaiinNo, Eda) VALUES (1, 1)",
         "INSERT INTO KaiinHaigyouData (KaiinNo, Eda) VALUES (1, 2)"},
        {"INSERT INTO Hojo (Code, KaiinNo) VALUES (1801, 1)", "INSERT INTO Hojo (Code, KaiinNo) VALUES (1801, 2)",
         "INSERT INTO Hojo (Code, KaiinNo) VALUES (1802, 1)"},
        {"INSERT INTO HojoKosinData (Code, Eda) VALUES (1801, 1)",
         "INSERT INTO HojoKosinData (Code, Eda) VALUES (1801, 1)",
         "INSERT INTO HojoKosinData (Code, Eda) VALUES (1802, 1)"},
        {"INSERT INTO Nyukin (Code, KaiinNo) VALUES (1, 1)", "INSERT INTO Nyukin (Code, KaiinNo) VALUES (1, 2)",
         "INSERT INTO Nyukin (Code, KaiinNo) VALUES (2, 1)"},
        {"INSERT INTO GijirokuKaiin (Code, Eda) VALUES (1, 1)", "INSERT INTO GijirokuKaiin (Code, Eda) VALUES (1, 1)",
         "INSERT INTO GijirokuKaiin (Code, Eda) VALUES (2, 1)"},
        {"INSERT INTO Yosan (Nendo, Eda) VALUES (2006, 1)", "INSERT INTO Yosan (Nendo, Eda) VALUES (2006, 1)",
         "INSERT INTO Yosan (Nendo, Eda) VALUES (2006, 2)"},
        {"INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1)",
         "INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1)",
         "INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 2)"},
        {"INSERT INTO SeikyuNo (Code, Eda) VALUES (1, 0)", "INSERT INTO SeikyuNo (Code, Eda) VALUES (1, 0)",
         "INSERT INTO SeikyuNo (Code, Eda) VALUES (1, 1)"},
        {"INSERT INTO KaiinGai (Code) VALUES (5)", "INSERT INTO KaiinGai (Code) VALUES (5)",
         "INSERT INTO KaiinGai (Code) VALUES (6)"},
    };
    for (const auto &c : cases) {
        // The first insert must succeed; if it throws, the error ends the test before the
        // duplicate is tried.
        db.exec(QString::fromUtf8(c.first));
        EXPECT_TRUE(refusedAsDuplicate(c.duplicate)) << c.duplicate;
        // A differing key must be accepted, which rules out a uniqueness rule wider than the one
        // checked.
        EXPECT_NO_THROW(db.exec(QString::fromUtf8(c.otherKey))) << c.otherKey;
    }

    // The dues import offers every calendar row of a branch file and keeps the
    // working row where the key is already there.
    db.exec(QStringLiteral("UPDATE NyukinData SET \"4\" = 1 WHERE KaiinNo = 1 AND Nendo = 2006 AND SibuCode = 1"));
    // OR IGNORE drops the new row on the key conflict: "4" stays 1 and the offered -1 is
    // discarded.
    db.exec(QStringLiteral("INSERT OR IGNORE INTO NyukinData (KaiinNo, Nendo, SibuCode, \"4\") VALUES (1, 2006, 1, -1)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"4\" FROM NyukinData WHERE KaiinNo = 1 AND Nendo = 2006 AND SibuCode = 1"))
                  .toInt(), 1);
}

// Each statement runs twice; a second insert that throws means a key or unique rule has appeared
// on that table.
TEST_F(SchemaTest, TablesWithoutKeysTakeRepeatedRows)
{
    // Rosters, vouchers and member lists have no uniqueness rule of their own.
    const char *twice[] = {
        "INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (NULL, 1, 1)",
        "INSERT INTO Keihi (Code, KaiinNo, Eda) VALUES (1, 1, 1)",
        "INSERT INTO EtcSikakuData (KaiinNo, EtcSikakuCode) VALUES (1, 1)",
        "INSERT INTO YakuinData (KaiinNo, YakuinCode) VALUES (1, 1)",
        "INSERT INTO LogIn (Code, UserName) VALUES (1, 'A')",
        "INSERT INTO Zip (Yubin, Machi) VALUES ('1000001', 'x')",
        "INSERT INTO TempJoken (KaiinNo) VALUES (1)",
    };
    for (const char *sql : twice) {
        db.exec(QString::fromUtf8(sql));
        EXPECT_NO_THROW(db.exec(QString::fromUtf8(sql))) << sql;
    }
}

// The parameter is bound in upper case against a stored lower-case value, and the row is still
// found.
TEST_F(SchemaTest, TextComparesWithoutLetterCase)
{
    db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo) VALUES (1, 'ab-1')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE KanriNo = ?"), {QStringLiteral("AB-1")}).toInt(), 1);
    db.exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo) VALUES (1, 1, 'ab-1')"));
    // The join compares KanriNo across the two tables, so case-insensitive comparison must hold
    // for column-to-column matches as well as for literals.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Kaiin INNER JOIN Hojo ON Kaiin.KanriNo = Hojo.KanriNo"
                                       " WHERE Hojo.KanriNo = 'AB-1'"))
                  .toInt(),
              1);
}

// Inserting only 会員番号 shows each column's default.
TEST_F(SchemaTest, ExportFlagsStartAtZero)
{
    // The workbook shows the qualification flags a member has none of as 0, other
    // unset columns as empty.
    db.exec(QStringLiteral("INSERT INTO TempKaiin (\"会員番号\") VALUES (1)"));
    // The flag columns come back as 0 without being set, so they hold a default rather than NULL.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"弁護士\" FROM TempKaiin")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT \"その他\" FROM TempKaiin")).toInt(), 0);
    // Date and officer columns stay NULL, so the workbook shows them empty and not as 0.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT \"変更年月日\" FROM TempKaiin")).isNull());
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT \"役員1\" FROM TempKaiin")).isNull());
}
