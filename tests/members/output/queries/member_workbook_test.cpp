/*
 * Tests FillTempKaiin, which builds the TempKaiin table from the members listed in TempJoken, and
 * the workbook sheets read from that table. SetUp adds other qualifications, cancellations, a card
 * reissue, extra officer terms and sections to the shared fixture. It also puts members 1, 2, 3
 * and the deleted member 5 into TempJoken. value reads one column of one member through a bound
 * parameter.
 */
#include "members/output/queries/member_workbook.h"

#include "../fixture.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::output;

namespace {

class MemberWorkbook : public test::DbTest {
protected:
    void SetUp() override
    {
        test::SeedOutputFixture(tdb.db());
        // The edge rows are: member 1 with the impossible date 2003-02-30 and no sex, 測量士 with
        // trailing blanks, a half-width reading under code 4, and a qualification with no name.
        // Member 1 also gets four sections whose codes are inserted out of order.
        tdb.db().execScript(QStringLiteral(R"SQL(
INSERT INTO Sikaku (Code, Namae) VALUES (1, '正会員');
UPDATE Kaiin SET SikakuCode = 1, ID = 'yamada', Pass = 'secret', Sex = NULL, TorokuBi = '2003-02-30' WHERE KaiinNo = 1;
INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '公認会計士'), (2, '測量士  '), (3, '税理士'), (4, 'ｿﾞｸﾘｮｳｼ'), (5, NULL);
INSERT INTO EtcSikakuData (KaiinNo, EtcSikakuCode) VALUES (1, 1), (1, 2), (2, 4), (3, 5), (3, 3);
INSERT INTO KaiinTorikesiData (KaiinNo, Eda, TorikesiBi, Riyuu) VALUES (2, 1, '2001-01-01', '古い'), (2, 2, '2002-02-02', '新しい');
INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) VALUES (1, 1, '2010-04-01', '2010-05-01', '2010-06-30');
INSERT INTO YakuinData (KanriNo, KaiinNo, YakuinCode, stKikan, edKikan, Namae) VALUES
  ('K1', 1, 3, '2008-04-01', '2010-03-31', '監事'), ('K1', 1, 4, '1998-04-01', NULL, '幹事');
UPDATE YakuinData SET Namae = YakusyokuNamae WHERE Namae IS NULL;
INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1', 1, 4), ('K1', 1, 1), ('K1', 1, 2), ('K1', 1, 5);
INSERT INTO Bukai (Code, Namae) VALUES (1, '総務部会'), (2, '財務部会'), (5, '業務部会');
INSERT INTO TempJoken (KaiinNo) VALUES (1), (2), (3), (5);
)SQL"));
    }
    // The column name is quoted so the Japanese names pass as they are. <no row> tells a missing
    // member apart from an empty or NULL cell.
    QString value(int kaiinNo, const QString &column)
    {
        Statement st(tdb.db(), QStringLiteral("SELECT \"%1\" FROM TempKaiin WHERE 会員番号 = ?").arg(column),
                     {Value::lng(kaiinNo)});
        return st.next() ? NullToStr(st.value(0)) : QStringLiteral("<no row>");
    }
};

} // namespace

TEST_F(MemberWorkbook, TempKaiinHoldsTheLiveMembersOfTheSelection)
{
    // The return value is the number of rows written: 3 of the 4 in TempJoken.
    EXPECT_EQ(FillTempKaiin(tdb.db()), 3) << "the deleted member is left out";
    EXPECT_EQ(value(5, "氏名"), "<no row>");

    struct Case { int no; const char *column; QString expected; };
    const QList<Case> cases = {
        {1, "支部", "中央支部"}, {1, "資格", "正会員"}, {2, "資格", ""},
        {1, "性別", ""}, {2, "性別", "女"}, {3, "性別", "男"},
        {1, "登録年月日", ""}, {1, "入会年月日", "1995/04/01"}, {2, "登録年月日", "2003/04/01"},
        {1, "事務所個人開業", "個人"}, {2, "事務所個人開業", "法人"}, {3, "事務所個人開業", "個人"},
        {1, "ID", "yamada"}, {1, "Pass", ""},
        // Other qualifications: exact names after trimming; others set その他.
        {1, "会計士", "1"}, {1, "測量士", "1"}, {1, "その他", "0"}, {1, "税理士", "0"},
        {2, "測量士", "0"}, {2, "その他", "1"}, {3, "税理士", "1"}, {3, "その他", "1"},
        // Latest records and terms, latest first; sections by code.
        {1, "変更年月日", "2005/10/01"}, {2, "取消年月日", "2002/02/02"}, {2, "取消理由", "新しい"},
        {1, "取消年月日", ""}, {1, "カルメド証再発行日", "2010-04-01"}, {1, "カルメド証業務停止期間２", "2010/06/30"},
        {1, "役員1", "監事"}, {1, "開始年月日1", "2008/04/01"}, {1, "役員2", "会長"}, {1, "役員3", "理事"},
        {2, "役員1", "会長"}, {2, "役員2", ""},
        {1, "専門部会1", "総務部会"}, {1, "専門部会2", "財務部会"}, {1, "専門部会3", "広報部会"},
    };
    // Both sides turn - into / and the value is cut to 10 characters, so a date stored in either
    // form, or with a time part, matches the expected day.
    for (const Case &c : cases)
        EXPECT_EQ(value(c.no, QString::fromUtf8(c.column)).replace('-', '/').left(10),
                  QString(c.expected).replace('-', '/'))
            << c.no << " " << c.column;

    // Rebuilt from scratch each time.
    exec(QStringLiteral("DELETE FROM TempJoken WHERE KaiinNo <> 2"));
    EXPECT_EQ(FillTempKaiin(tdb.db()), 1);
}

TEST_F(MemberWorkbook, SheetRowsInBranchNameOrderWithoutPasswords)
{
    // No Sibu row has code 9, so member 2 has no branch name.
    exec(QStringLiteral("UPDATE Kaiin SET SibuCode = 9 WHERE KaiinNo = 2"));   // no such branch
    FillTempKaiin(tdb.db());
    const auto sheet1 = WorkbookRows(tdb.db(), 1);
    const auto cols1 = WorkbookColumns(1);
    ASSERT_EQ(cols1.size(), 51);
    ASSERT_EQ(sheet1.size(), 3);
    // Rows sort by branch name, where the empty name comes first; cell 2 is the member number.
    EXPECT_EQ(NullToStr(sheet1[0][2]), "2") << "no branch name sorts first";
    EXPECT_EQ(NullToStr(sheet1[1][2]), "1");
    EXPECT_EQ(NullToStr(sheet1[2][0]), "東部支部");
    // Row 1 is member 1. Cell 3 is the registration date, NULL for 2003-02-30, and cell 4 is the
    // admission date as a QDate.
    EXPECT_TRUE(sheet1[1][3].isNull()) << "an impossible date gives an empty cell";
    EXPECT_EQ(sheet1[1][4].toDate(), QDate(1995, 4, 1));

    const auto cols2 = WorkbookColumns(2);
    ASSERT_EQ(cols2.size(), 26);
    // Sheet 2 keeps a Pass heading in column 4, but every cell under it is NULL.
    EXPECT_STREQ(cols2[4].heading, "Pass");
    const auto sheet2 = WorkbookRows(tdb.db(), 2);
    EXPECT_EQ(NullToStr(sheet2[1][3]), "yamada");
    EXPECT_TRUE(sheet2[1][4].isNull()) << "the password stays out";
    EXPECT_EQ(sheet2[1][11].toDate(), QDate(2010, 4, 1));
}
