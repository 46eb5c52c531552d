/*
 * Seeds twelve members and their related rows for the member output tests, as summarised in the
 * table above. One inline function runs a single SQL script, so any test file can include it.
 * Lookup tables come first, then members, then the rows that point to them by KaiinNo, KanriNo or
 * assistant Code. Several rows deliberately fail to match, so the tests can prove what each list
 * leaves out.
 */
#pragma once
// A dozen members for the member output tests: two branches with districts,
// posts, committees, assistants, a deleted member, a closed practice, print
// suppression and mail to the home address.
//
//  no  branch sex admitted    born        notes
//   1  1      男  1995-04-01  1966-05-10  post 1 (2004/4/1-2006/3/31), committee 3, assistants 905 1805
//   2  1      女  1996-04-01  1966-05-11  post 1 from 2006/4/1, district 西'_区
//   3  2      男  2005-06-15  1965-05-10  committee 3
//   4  2      女  2005-06-01  1970-01-01
//   5  1      男  2000-01-01  1960-01-01  deleted
//   6  1      男  2000-01-01  1960-01-01  closed practice
//   7  1      女  2001-02-03  1975-03-07  print suppression
//   8  2      男  2002-03-04  1980-12-24  mail to the home address
//   9  1      男  2010-10-10  1990-02-28  born in 平成, card issued in 令和
//  10  2      女  2019-05-01  2000-02-29
//  11  1      (none)                       corporate, assistant 3101 of a corporation
//  12  2      男  1988-08-08  1926-12-20  大正 birth

#include "shared/db/database.h"

#include <QString>

namespace kr::test {

// Runs everything in one execScript call on the given database. The statements run in script
// order, and the script expects tables with no rows yet under these codes and numbers.
inline void SeedOutputFixture(Database &db)
{
    // District 2 is written '西''_区', a doubled quote that stores 西'_区, and district 4 holds a
    // percent sign, so the district filter meets quote, underscore and percent in names. Several
    // rows are left unmatched on purpose: YakuinData's 'OLD' row does not match member 3's KanriNo
    // 'K3', and BukaiKaiin row 3 names committee 99, which is absent from Bukai. Assistant 1806
    // has DelFlag 2 and 1807 has an abolition date, so neither is a current assistant. Member 6
    // has a closure row with a NULL date.
    db.execScript(QStringLiteral(R"SQL(
INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '東部支部');
INSERT INTO Yakuin (Code, Namae) VALUES (1, '会長'), (2, '理事');
INSERT INTO Bukai (Code, Namae) VALUES (3, '広報部会'), (4, '研修部会');
INSERT INTO Chiku (Code, SibuCode, yubin, KuSiGun) VALUES
  (1, 1, '460-0001', '中区'), (2, 1, '460-0002', '西''_区'), (3, 2, '440-0001', '豊橋市'),
  (4, 1, '460-0009', '西%区');
INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, Sex, SibuCode, NyukaiBi, BirthDay, TorokuBi, SyokiToroku, KosinBi,
                   Kojin, Hojin, oNamae, oYubin, oAddr1, oAddr2, oAddr3, oTel, oFax, yubin, Addr1, Addr2, Addr3,
                   DelFlag, PrtFlag, SendFlag, EMAIL, Url, MainAddr) VALUES
  (1, 'K1', '山田太郎', 'ﾔﾏﾀﾞ ﾀﾛｳ', 1, 1, '1995-04-01', '1966-05-10', '1995-04-01', '2006-04-01', NULL, 1, 0,
   '山田事務所', '460-0001', '愛知県名古屋市中区', '栄1-1', '山田ビル2F', '052-111-1111', '052-111-1112',
   '460-9999', '自宅県1', '自宅2', NULL, 0, 0, 0, 'yamada@example.jp', 'http://yamada.example.jp', '本店住所1'),
  (2, 'K2', '鈴木花子', 'ｽｽﾞｷ ﾊﾅｺ', 2, 1, '1996-04-01', '1966-05-11', '2003-04-01', NULL, NULL, 0, 1,
   '鈴木法人', '460-0002', '愛知県名古屋市西区', '2-2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, '090-1234-5678', NULL),
  (3, 'K3', '佐藤一郎', 'ｻﾄｳ ｲﾁﾛｳ', 1, 2, '2005-06-15', '1965-05-10', '2004-02-29', NULL, NULL, 1, 1,
   NULL, '440-0001', '豊橋市駅前', '3-3', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, '携帯あり', NULL),
  (4, 'K4', '田中', 'ﾀﾅｶ', 2, 2, '2005-06-01', '1970-01-01', NULL, NULL, '2011-03-31', 0, 0,
   NULL, '440-0002', '豊橋市', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL),
  (5, 'K5', '削除済', 'ｻｸｼﾞｮ', 1, 1, '2000-01-01', '1960-01-01', NULL, NULL, NULL, 1, 0,
   NULL, '460-0001', 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 1, 0, 0, NULL, NULL, NULL),
  (6, 'K6', '廃業者', 'ﾊｲｷﾞｮｳ', 1, 1, '2000-01-01', '1960-01-01', NULL, NULL, NULL, 1, 0,
   NULL, '460-0001', 'x', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL),
  (7, 'K7', '抑止者', 'ﾖｸｼ', 2, 1, '2001-02-03', '1975-03-07', NULL, NULL, NULL, 1, 0,
   NULL, '460-0001', '愛知県抑止市', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 1, 0, NULL, NULL, NULL),
  (8, 'K8', '自宅送付', 'ｼﾞﾀｸ', 1, 2, '2002-03-04', '1980-12-24', NULL, NULL, NULL, 1, 0,
   NULL, '440-0001', '事務所市', NULL, NULL, NULL, NULL, '441-8888', '静岡県浜松市', '自宅町8', NULL,
   0, 0, 1, NULL, NULL, NULL),
  (9, 'K9', '平成生', 'ﾍｲｾｲ', 1, 1, '2010-10-10', '1990-02-28', NULL, '2019-05-01', NULL, 1, 0,
   NULL, '460-0001', '名古屋市', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, NULL, NULL, NULL),
  (10, 'K10', '令和入会', 'ﾚｲﾜ', 2, 2, '2019-05-01', '2000-02-29', NULL, NULL, NULL, 1, 0,
   NULL, '440-0001', '豊橋市', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL),
  (11, 'K11', '法人12号', 'ﾎｳｼﾞﾝ', NULL, 1, NULL, NULL, NULL, NULL, NULL, 0, 1,
   '法人事務所', '460-0001', '愛知県名古屋市北区', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, '法人本店'),
  (12, 'K12', '大正生', 'ﾀｲｼｮｳ', 1, 2, '1988-08-08', '1926-12-20', NULL, NULL, NULL, 1, 0,
   NULL, '440-0001', '豊橋市', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, NULL);
INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (6, 1, NULL);
INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi) VALUES (1, 1, '2005-10-01'), (1, 2, '2004-01-01');
INSERT INTO YakuinData (KanriNo, KaiinNo, YakuinCode, stKikan, edKikan, YakusyokuNamae) VALUES
  ('K1', 1, 1, '2004-04-01', '2006-03-31', '会長'),
  ('K2', 2, 1, '2006-04-01', NULL, '会長'),
  ('K1', 1, 2, '2000-04-01', '2002-03-31', '理事'),
  ('OLD', 3, 2, '2000-04-01', NULL, '理事');
INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1', 1, 3), ('K3', 3, 3);
INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 1, 3), (2, 4, 3), (3, 2, 99), (4, 5, 4);
INSERT INTO Hojo (Code, KaiinNo, Namae, yubin, Addr1, Addr2, Addr3, BirthDay, DelFlag) VALUES
  (905, 1, '補助一号', '460-0100', '愛知県名古屋市東区', '補1-1', NULL, '1970-07-07', 0),
  (1805, 1, '補助二号', '460-0200', '岐阜県岐阜市', '補2-2', NULL, '1925-01-01', NULL),
  (1806, 1, '引継済', '460-0300', 'x', NULL, NULL, NULL, 2),
  (1807, 1, '廃止済', '460-0400', 'x', NULL, NULL, NULL, 0),
  (3101, 11, '法人補助', '460-0500', '愛知県名古屋市南区', '南5', NULL, '1995-01-01', 0),
  (3102, 7, '抑止補助', '460-0600', '愛知県瀬戸市', NULL, NULL, NULL, 0);
INSERT INTO HojoHaisiData (Code, Eda, HaisiBi) VALUES (1807, 1, '2010-01-01');
INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (905, 1, '2017-04-01'), (905, 2, '2017-05-01');
INSERT INTO HojoKosinData (Code, Eda, KosinBi) VALUES (905, 1, '2022-04-01');
)SQL"));
}

} // namespace kr::test
