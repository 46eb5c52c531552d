// Member, roster, assistant and non-member lookups.

#include "shared/lookups/members.h"
#include "support/qstring.h"
#include "shared/settings.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

using MembersTest = test::DbTest;

} // namespace

// GetKaiinName reads the register name whatever the row's DelFlag. GetRosterKaiinName gives that
// name only when the member also has at least one registration not marked deleted (DelFlag 0 or
// Null). When either lookup finds no row it gives one blank.
TEST_F(MembersTest, NamesFromTheRegisterAndFromLiveRosterRegistrations)
{
    // Member 1 is marked deleted but keeps its name in the register lookup. Member 6 has a Null
    // name, which both lookups return as the empty text, not as a blank.
    exec("INSERT INTO Kaiin (KaiinNo, Namae, DelFlag) VALUES"
         " (1, '山田　太郎', 1), (2, '鈴木', 0), (3, '佐藤', 0), (4, '田中', 0), (5, '高橋', 0), (6, NULL, 0)");
    // Member 4 shows that one live registration among deleted ones is enough. Number 98 has a live
    // registration but no register row, so both lookups still give one blank.
    exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES"
         " (2, 1, 1),"              // only a deleted registration
         " (3, 1, NULL),"           // Null counts as live
         " (4, 1, 1), (4, 2, 0),"   // one deleted, one live
         " (6, 1, 0),"
         " (98, 1, 0)");            // a registration without a register row
    // One blank means no row was found; QString() means a row was found whose name is Null.
    // Callers can tell the two apart only because these expectations keep them distinct.
    struct Case { int no; QString name; QString roster; } cases[] = {
        {1, u("山田　太郎"), u(" ")},   // marked deleted in the register: still named
        {2, u("鈴木"), u(" ")},
        {3, u("佐藤"), u("佐藤")},
        {4, u("田中"), u("田中")},
        {5, u("高橋"), u(" ")},         // no registration at all
        {6, QString(), QString()},      // Null name
        {98, u(" "), u(" ")},
        {99, u(" "), u(" ")},
    };
    // Both lookups are checked for each number, so a roster-side difference shows against the same
    // register row.
    for (const auto &c : cases) {
        EXPECT_EQ(GetKaiinName(c.no), c.name) << c.no;
        EXPECT_EQ(GetRosterKaiinName(c.no), c.roster) << c.no;
    }
}

// GetKaiinKana takes the member number as text. It keeps only digits, "." and "-", reads the rest
// as a number and returns the kana trimmed of blanks. Unlike GetKaiinName, a member not found
// gives the empty text, not a blank.
TEST_F(MembersTest, KanaOfANumberGivenAsText)
{
    // The kana is stored with a blank at both ends, so the expected values prove it comes back
    // trimmed.
    exec("INSERT INTO Kaiin (KaiinNo, Kana) VALUES (123, ' ヤマダ タロウ '), (124, NULL)");
    // "番号123" keeps "123" and finds the member. "No.123" keeps ".123", which is read as 0.123, so
    // it names member 0 and no row. "99999999999" names no stored member and gives the empty text.
    struct Case { const char *text; QString kana; } cases[] = {
        {"123", u("ヤマダ タロウ")}, {"00123", u("ヤマダ タロウ")}, {" 123 ", u("ヤマダ タロウ")},
        {"番号123", u("ヤマダ タロウ")},  // only digits, "." and "-" survive the filter
        {"No.123", QString()},          // ".123" reads as 0.123: member 0
        {"", QString()},                // reads member 0
        {"abc", QString()},
        {"124", QString()},             // Null kana
        {"99999999999", QString()},     // beyond any member number
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetKaiinKana(u(c.text)), c.kana) << c.text;
}

// GetKaiinMailAddress picks the home lines (yubin, Addr1 to Addr3) only when SendFlag is 1. A
// Null, 0 or 2 flag gives the office lines (oYubin, oAddr1 to oAddr3). A missing member gives a
// default MailAddress.
TEST_F(MembersTest, MailAddressFollowsTheSendFlag)
{
    const char *cols = "(KaiinNo, Namae, SendFlag, yubin, Addr1, Addr2, Addr3, oYubin, oAddr1, oAddr2, oAddr3)";
    // All four members share these values; only SendFlag is bound through the single '?'. ' 自宅3 '
    // comes back trimmed, and the Null oAddr3 comes back as the empty text.
    const char *vals = "'名前', ?, '111-1111', '自宅1', '自宅2', ' 自宅3 ', '222-2222', '事務所1', '事務所2', NULL";
    // Each pair is a member number and the SendFlag bound for it; Value() binds Null.
    for (auto [no, flag] : {std::pair{10, Value()}, {11, Value::integer(0)}, {12, Value::integer(1)}, {13, Value::integer(2)}})
        exec(QStringLiteral("INSERT INTO Kaiin %1 VALUES (%2, %3)").arg(u(cols)).arg(no).arg(u(vals)), {flag});

    const MailAddress office{u("名前"), u("222-2222"), u("事務所1"), u("事務所2"), QString(), QString()};
    const MailAddress home{u("名前"), u("111-1111"), u("自宅1"), u("自宅2"), u("自宅3"), QString()};
    struct Case { int no; MailAddress expected; } cases[] = {
        {10, office}, {11, office}, {12, home}, {13, office}, {14, MailAddress{}},
    };
    // Only the name, the postal code and the three address lines are compared here; other
    // MailAddress fields go unchecked in this test.
    for (const auto &c : cases) {
        const MailAddress a = GetKaiinMailAddress(c.no);
        EXPECT_EQ(a.name, c.expected.name) << c.no;
        EXPECT_EQ(a.yubin, c.expected.yubin) << c.no;
        EXPECT_EQ(a.addr1, c.expected.addr1) << c.no;
        EXPECT_EQ(a.addr2, c.expected.addr2) << c.no;
        EXPECT_EQ(a.addr3, c.expected.addr3) << c.no;
    }
}

// GetRosterMailAddress reads the registration of one member under one branch, a deleted one
// included. It takes the name from the register row and the address lines from the registration.
// When nothing is found, its lack field says why.
TEST_F(MembersTest, RosterAndNonMemberAddresses)
{
    // The register row's own address ('000-0000', '会員住所') must not appear in a roster result; only
    // its name does.
    exec("INSERT INTO Kaiin (KaiinNo, Namae, yubin, Addr1) VALUES (20, '会員', '000-0000', '会員住所')");
    // Member 21 has a live registration but no register row, which the missing cases below treat
    // as not registered.
    exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Yubin, Addr1, Addr2, Addr3, DelFlag) VALUES"
         " (20, 1, '460-0001', '旧住所1', '旧2', NULL, 1),"
         " (20, 2, '460-0002', '新住所1', '新2', '新3', 0),"
         " (21, 1, '460-0003', '登録のみ', '', '', 0)");
    const MailAddress deleted = GetRosterMailAddress(20, 1);   // a deleted registration is found too
    EXPECT_EQ(deleted.name, u("会員"));
    EXPECT_EQ(deleted.yubin, u("460-0001"));
    EXPECT_EQ(deleted.addr1, u("旧住所1"));
    EXPECT_EQ(deleted.addr2, u("旧2"));
    EXPECT_EQ(deleted.addr3, QString());
    const MailAddress live = GetRosterMailAddress(20, 2);
    EXPECT_EQ(live.yubin, u("460-0002"));
    EXPECT_EQ(live.addr3, u("新3"));
    EXPECT_TRUE(deleted.found() && live.found());
    // Member 20 exists in the register but has no branch 3, hence NoRosterBranch. Members 21 and
    // 22 both give NotRegistered, so a registration without a register row counts the same as
    // nothing at all.
    const struct {
        int no, sibu;
        AddressLack lack;
    } missing[] = {
        {20, 3, AddressLack::NoRosterBranch},   // no registration under that branch
        {21, 1, AddressLack::NotRegistered},    // a registration without a register row
        {22, 1, AddressLack::NotRegistered},    // nothing at all
    };
    for (const auto &m : missing) {
        const MailAddress none = GetRosterMailAddress(m.no, int16_t(m.sibu));
        EXPECT_TRUE(none.name.isEmpty() && none.yubin.isEmpty() && none.addr1.isEmpty() && none.addr2.isEmpty()
                    && none.addr3.isEmpty()) << m.no << "/" << m.sibu;
        EXPECT_EQ(none.lack, m.lack) << m.no << "/" << m.sibu;
    }

    // The non-member row is marked deleted, has a Null Addr3 and a katagaki padded with blanks.
    // The lookup still finds it, returns the empty text for Addr3 and trims the katagaki.
    exec("INSERT INTO KaiinGai (Code, Namae, yubin, Addr1, Addr2, Addr3, Katagaki, DelFlag) VALUES"
         " (1, '外部 一郎', '100-0001', '東京都', '千代田区', NULL, ' 御中 ', 1)");
    const MailAddress gai = GetKaiinGaiAddress(1);                 // marked deleted: found as well
    EXPECT_EQ(gai.name, u("外部 一郎"));
    EXPECT_EQ(gai.yubin, u("100-0001"));
    EXPECT_EQ(gai.addr1, u("東京都"));
    EXPECT_EQ(gai.addr2, u("千代田区"));
    EXPECT_EQ(gai.addr3, QString());
    EXPECT_EQ(gai.katagaki, u("御中"));
    EXPECT_TRUE(gai.found());
    // Code 2 has no row: every text field is empty and lack is NotRegistered.
    const MailAddress noGai = GetKaiinGaiAddress(2);
    EXPECT_TRUE(noGai.name.isEmpty() && noGai.yubin.isEmpty() && noGai.addr1.isEmpty() && noGai.katagaki.isEmpty());
    EXPECT_EQ(noGai.lack, AddressLack::NotRegistered);
}

// GetRosterCityPart cuts Addr1 of the member's registration. Text up to 県 is dropped. A 郡 gives
// the county, a ward after 市 gives the ward, and otherwise the cut is up to and including 市 or 区.
// For example, 愛知県名古屋市中区栄 gives 中区 and 愛知県豊橋市駅前大通 gives 豊橋市. An address with none of 県, 市, 区 or 郡
// is kept whole.
TEST_F(MembersTest, CityPartOfTheRosterAddress)
{
    struct Case { const char *addr; const char *expected; } cases[] = {
        {"愛知県名古屋市中区栄", "中区"},
        {"愛知県豊橋市駅前大通", "豊橋市"},
        {"三重県桑名郡木曽岬町", "桑名郡"},
        {"北海道札幌市中央区", "中央区"},
        {"東京都千代田区丸の内", "東京都千代田区"},     // only 県 is a prefecture mark
        {"沖縄県", ""},
        {"大阪府大阪市北区梅田", "北区"},
        {"名古屋市中村区", "中村区"},                   // no prefecture written
        {"豊橋市", "豊橋市"},
        {"愛知県海部郡蟹江町", "海部郡"},
        {"愛知県丹羽郡扶桑町市場", "丹羽郡"},           // 市 after the county mark is no city
        {"市川県", "市"},                               // 市 before 県: the prefecture stays, the city ends at 市
        {"栄一丁目", "栄一丁目"},                       // none of the four marks: whole
        {"", ""},
    };
    // Each case gets its own member number, counting from 1 in case order. The second loop
    // restarts at 1 to read them back in that same order.
    int no = 1;
    for (const auto &c : cases)
        exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Addr1) VALUES (?, 1, ?)", {no++, u(c.addr)});
    // Member 500 has a Null address line and gives the empty text; member 501 has no registration
    // and gives one blank.
    exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Addr1) VALUES (500, 1, NULL)");
    no = 1;
    for (const auto &c : cases)
        EXPECT_EQ(GetRosterCityPart(no++), u(c.expected)) << c.addr;
    EXPECT_EQ(GetRosterCityPart(500), QString());      // Null address line
    EXPECT_EQ(GetRosterCityPart(501), u(" "));         // no registration
}

// Names come in code order, trimmed of both widths of blank and joined by "・". For member 30,
// codes 3 and 1 give 社労士・宅建. A code with no name row is skipped. A blank-only first name leaves no
// separator, but a Null name after a first one still adds its "・".
TEST_F(MembersTest, NamesOfQualificationsAndSectionsInCodeOrder)
{
    exec("INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '社労士'), (2, '　'), (3, ' 宅建 ')");
    exec("INSERT INTO EtcSikakuData (KaiinNo, EtcSikakuCode) VALUES (30, 3), (30, 1), (31, 2), (31, 3), (33, 9), (33, 1)");
    exec("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務'), (2, '研修'), (5, NULL)");
    exec("INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (30, 2), (30, 1), (34, 5), (34, 2)");
    struct Case { const char *what; QString got; QString expected; } cases[] = {
        {"codes 3 and 1", GetEtcSikakuNames(30), u("社労士・宅建")},
        {"first name blank", GetEtcSikakuNames(31), u("宅建")},
        {"no rows", GetEtcSikakuNames(32), QString()},
        {"code without a name row", GetEtcSikakuNames(33), u("社労士")},
        {"sections 2 and 1", GetBukaiNames(30), u("総務・研修")},
        {"Null name after a name", GetBukaiNames(34), u("研修・")},   // an empty name after the first still takes its separator
        {"no sections", GetBukaiNames(35), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Codes and flags come back as stored Integer values. A Null value, a missing member or a missing
// registration gives Value::integer(0). GetSendFlag and GetPrtFlag take the number as text, so
// "0040" names member 40 and "" names none.
TEST_F(MembersTest, CodesAndFlagsAsStoredOrIntegerZero)
{
    exec("INSERT INTO Kaiin (KaiinNo, SibuCode, SendFlag, Kojin, Hojin, PrtFlag) VALUES (40, 5, 1, 1, 0, NULL)");
    exec("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES (40, 7, 1), (42, 3, NULL)");
    struct Case { const char *what; Value got; Value expected; } cases[] = {
        {"SibuCode", GetKaiinSibuCode(40), Value::integer(5)},
        {"SendFlag", GetSendFlag(u("40")), Value::integer(1)},
        {"Kojin", GetKojinFlag(40), Value::integer(1)},
        {"Hojin", GetHojinFlag(40), Value::integer(0)},
        {"PrtFlag Null", GetPrtFlag(u("0040")), Value::integer(0)},
        {"roster branch, deleted", GetRosterSibuCode(40), Value::integer(7)},
        {"roster DelFlag", GetRosterDelFlag(40), Value::integer(1)},
        {"roster DelFlag Null", GetRosterDelFlag(42), Value::integer(0)},
        {"no member: SibuCode", GetKaiinSibuCode(41), Value::integer(0)},
        {"no member: SendFlag", GetSendFlag(u("41")), Value::integer(0)},
        {"no member: Kojin", GetKojinFlag(41), Value::integer(0)},
        {"no member: Hojin", GetHojinFlag(41), Value::integer(0)},
        {"no member: PrtFlag", GetPrtFlag(u("")), Value::integer(0)},
        {"no registration: branch", GetRosterSibuCode(41), Value::integer(0)},
        {"no registration: DelFlag", GetRosterDelFlag(41), Value::integer(0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// Dates come back as yyyy/MM/dd; a Null or missing date gives the empty text. For code 500 the
// latest change is taken by date, not by Eda. Eda 3 (2005-06-07) wins over Eda 4 (2002-01-01) and
// Eda 1 (2004-01-01), and the undated Eda 2 is passed over.
TEST_F(MembersTest, DatesOfAssistantAndMemberHistories)
{
    exec("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (500, 1, '2001-04-01'), (500, 2, '2003-05-06'), (501, 1, NULL)");
    exec("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi) VALUES"
         " (500, 1, '2004-01-01'), (500, 2, NULL), (500, 3, '2005-06-07'), (500, 4, '2002-01-01'), (501, 1, NULL)");
    exec("INSERT INTO HojoKosinData (Code, Eda, KosinBi) VALUES (500, 2, '2008-01-01'), (500, 1, '2006-01-01')");
    // Member 50's highest Eda, 3, holds 2005-12-31, yet 2006/02/03 from Eda 1 is expected. So the
    // latest date wins here too.
    exec("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi) VALUES (50, 1, '2006-02-03'), (50, 2, NULL), (50, 3, '2005-12-31')");
    struct Case { const char *what; QString got; QString expected; } cases[] = {
        {"installation 1", GetHojoSechiBi1(500), u("2001/04/01")},
        {"installation 2", GetHojoSechiBi2(500), u("2003/05/06")},
        {"installation 1 undated", GetHojoSechiBi1(501), QString()},
        {"installation 2 missing", GetHojoSechiBi2(501), QString()},
        {"latest change beside an undated one", GetLastHojoHenkouBi(500), u("2005/06/07")},
        {"only an undated change", GetLastHojoHenkouBi(501), QString()},
        {"no change", GetLastHojoHenkouBi(502), QString()},
        {"first renewal", GetHojoKosinBi(500), u("2006/01/01")},
        {"no renewal", GetHojoKosinBi(501), QString()},
        {"member's latest change", GetLastKaiinHenkou(u("50")), u("2006/02/03")},
        {"member number with zeros", GetLastKaiinHenkou(u("0050")), u("2006/02/03")},
        {"member without changes", GetLastKaiinHenkou(u("51")), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

// HasKaiinHaigyou is true only when a closure row carries a date. Member 60 has only an undated
// row and gives false. Member 63 has an undated row and a dated one and gives true. "062" names
// member 62, which has no rows.
TEST_F(MembersTest, ClosedBusinessNeedsADatedRow)
{
    exec("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES"
         " (60, 1, NULL), (61, 1, '2007-01-01'), (63, 1, NULL), (63, 2, '2008-01-01')");
    struct Case { const char *no; bool expected; } cases[] = {
        {"60", false}, {"61", true}, {"062", false}, {"63", true}, {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HasKaiinHaigyou(u(c.no)), c.expected) << c.no;
}

// For "Yakuin", a term holds from its start to its end, both days included; a Null end leaves the
// term open. Members 72 and 73 have no usable start, and their terms hold even in 2030, past their
// stated ends. For "Bukai", a section row is enough, whatever the date, even an invalid QDate. Any
// other kind text gives false.
TEST_F(MembersTest, InOfficeOnADateOrInASection)
{
    exec("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan, edKikan) VALUES"
         " (70, 1, '2005-04-01', '2007-03-31'),"
         " (71, 1, '2006-01-01', NULL),"
         " (72, 1, NULL, '2001-01-01'),"
         " (73, 1, '1900-06-01', '2000-01-01'),"          // a start in 1900 is no usable date
         " (74, 1, '2001-04-01', '2002-03-31'), (74, 1, '2005-04-01', '2006-03-31'), (74, 1, '2010-01-01', NULL)");
    exec("INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (70, 3)");
    // d2004 is a date that does not decide the cases that use it.
    const QDate d2004(2004, 1, 1);
    struct Case { const char *kind; int no; int code; QDate on; bool expected; } cases[] = {
        {"Yakuin", 70, 1, QDate(2005, 4, 1), true},       // first day of the term
        {"Yakuin", 70, 1, QDate(2007, 3, 31), true},      // last day
        {"Yakuin", 70, 1, QDate(2007, 4, 1), false},      // the day after
        {"Yakuin", 70, 1, QDate(2005, 3, 31), false},     // the day before
        {"Yakuin", 70, 2, QDate(2006, 1, 1), false},      // another post
        {"Yakuin", 71, 1, QDate(2005, 12, 31), false},    // open term, before its start
        {"Yakuin", 71, 1, QDate(2006, 1, 1), true},
        {"Yakuin", 71, 1, QDate(2030, 1, 1), true},
        {"Yakuin", 72, 1, QDate(1990, 1, 1), true},       // no start: any date
        {"Yakuin", 72, 1, QDate(2030, 1, 1), true},
        {"Yakuin", 73, 1, QDate(2030, 1, 1), true},
        {"Yakuin", 74, 1, QDate(2001, 10, 1), true},      // several terms: any one holds
        {"Yakuin", 74, 1, QDate(2005, 10, 1), true},
        {"Yakuin", 74, 1, QDate(2003, 1, 1), false},
        {"Yakuin", 74, 1, QDate(2011, 1, 1), true},
        {"Yakuin", 75, 1, d2004, false},                  // no rows
        {"Bukai", 70, 3, QDate(1950, 1, 1), true},        // a section whatever the date
        {"Bukai", 70, 3, QDate(), true},
        {"Bukai", 70, 4, d2004, false},
        {"Bukai", 71, 3, d2004, false},
        {"yakuin", 70, 1, QDate(2006, 1, 1), false},      // the kind is compared exactly
        {"BUKAI", 70, 3, d2004, false},
        {"Iin", 70, 1, QDate(2006, 1, 1), false},
        {"", 70, 1, QDate(2006, 1, 1), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsInOffice(u(c.kind), c.no, int16_t(c.code), c.on), c.expected)
            << c.kind << " " << c.no << " " << c.code << " " << c.on.toString(Qt::ISODate).toStdString();
}

// Text arguments are read as numbers or compared as whole values, never put
// into SQL: quotes, wildcards and comment marks find nothing they should not.
TEST_F(MembersTest, HostileTextFindsOnlyWhatItsNumberOrValueNames)
{
    // Member 11 exists so that hostile text whose digits read 11 finds a real row. "' OR 1=1 --"
    // keeps "11--" and, as checked below, returns member 11's kana.
    exec("INSERT INTO Kaiin (KaiinNo, Kana, SendFlag, PrtFlag) VALUES (1, 'イチ', 1, 2), (11, 'ジュウイチ', 0, 0)");
    exec("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi) VALUES (1, 1, '2006-01-01')");
    exec("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (1, 1, '2007-01-01')");
    exec("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan) VALUES (1, 1, '2000-01-01')");
    exec("INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (1, 1)");
    // Member 1 is named only where the digit filter reads 1.
    struct Case { const char *text; bool member1; } cases[] = {
        {"'", false}, {"%", false}, {"_", false}, {"*", false}, {"--", false},
        {"1' OR '1'='1", false},     // digits 111: no such member
        {"' OR 1=1 --", false},      // digits 11--: member 11
        {"1%", true}, {"1_", true}, {"1*", true}, {"1--", true}, {"'1'", true},
    };
    // For each text, all five text-taking lookups must agree: either every one finds member 1 or
    // none does.
    for (const auto &c : cases) {
        const QString t = u(c.text);
        EXPECT_EQ(GetKaiinKana(t) == u("イチ"), c.member1) << c.text;
        EXPECT_EQ(GetSendFlag(t).toInt() == 1, c.member1) << c.text;
        EXPECT_EQ(GetPrtFlag(t).toInt() == 2, c.member1) << c.text;
        EXPECT_EQ(GetLastKaiinHenkou(t) == u("2006/01/01"), c.member1) << c.text;
        EXPECT_EQ(HasKaiinHaigyou(t), c.member1) << c.text;
    }
    EXPECT_EQ(GetKaiinKana(u("' OR 1=1 --")), u("ジュウイチ"));
    // Kind texts with quotes, wildcards or comment marks give false. The exact "Yakuin" and
    // "Bukai" checks that follow show the same member and date would otherwise match.
    for (const char *kind : {"Yakuin'", "Yakuin --", "Yakuin%", "%", "_akuin", "*", "Bukai' OR '1'='1", "Bukai--"})
        EXPECT_FALSE(IsInOffice(u(kind), 1, 1, QDate(2006, 1, 1))) << kind;
    EXPECT_TRUE(IsInOffice(u("Yakuin"), 1, 1, QDate(2006, 1, 1)));
    EXPECT_TRUE(IsInOffice(u("Bukai"), 1, 1, QDate(2006, 1, 1)));
}
