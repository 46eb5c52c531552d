#pragma once
// Two branches for the exchange tests: branch 3 (password "42", stored as
// "0042") and branch 5 (Log Null, password "0").
//   Kaiin 101 (live), 102 (deleted), 103 (closed) of branch 3; 201 of branch 5
//   on both rosters; 202 of branch 5.
//   Hojo 1 of 101; Hojo 2 of 101 under another KanriNo; Hojo 3 of 201.
//   Payments of branch 3: one unsent row per table, Nyukin also an unsent row
//   of member 201, one already sent, one received; branch 5: unsent rows.
#include "dues/month_cells.h"
#include "shared/db/database.h"

namespace kr::test {

inline void SeedTwoBranches(Database &db)
{
    db.execScript(QStringLiteral(R"(
INSERT INTO Sibu (Code, Namae, Log) VALUES (3, '港支部', '0042'), (5, '山手支部', NULL);
INSERT INTO Chiku (Code, SibuCode, Machi) VALUES (1, 3, '港'), (2, 5, '山手');
INSERT INTO Kaiin (KaiinNo, KanriNo, SibuCode, Namae, Kana, DelFlag, oYubin, oAddr1) VALUES
  (101, 'K101', 3, '青木一郎', 'あおきいちろう', 0, '2310001', '横浜市中区'),
  (102, 'K102', 3, '井上次郎', 'いのうえじろう', 1, '2310002', '横浜市中区'),
  (103, 'K103', 3, '上田三郎', 'うえださぶろう', NULL, '2310003', '横浜市中区'),
  (201, 'K201', 5, '江藤四郎', 'えとうしろう', 0, '2200001', '横浜市西区'),
  (202, 'K202', 5, '大野五郎', 'おおのごろう', 0, '2200002', '横浜市西区');
INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag) VALUES (101, 3, 0), (102, 3, 1), (201, 3, 0), (201, 5, 0), (202, 5, 0);
INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (103, 1, '2025-03-31'), (201, 1, '2025-03-31');
INSERT INTO KaiinHenkouData (KaiinNo, Eda, SousinBi) VALUES (101, 1, '2025-01-10'), (202, 1, NULL);
INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae) VALUES (1, 101, 'K101', '補助一'), (2, 101, 'OLD', '補助二'), (3, 201, 'K201', '補助三');
INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (1, 1, '2020-04-01'), (2, 1, '2020-04-01'), (3, 1, '2020-04-01');
INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Gaku, SousinBi, JusinBi) VALUES
  (1, 101, 3, 202604, 50000000, NULL, NULL),
  (2, 101, 3, 202605, 50000000, '2026-01-05', NULL),
  (3, 101, 3, 202606, 50000000, NULL, '2026-02-01'),
  (4, 202, 5, 202604, 50000000, NULL, NULL),
  (5, 201, 3, 202604, 50000000, NULL, NULL);
INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, Gaku) VALUES (1, 101, 3, 10000000), (2, 202, 5, 10000000);
INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu) VALUES (1, 101, 3, 202604), (2, 202, 5, 202604);
INSERT INTO Azukari (Code, KaiinNo, SibuCode, Gaku) VALUES (1, 101, 3, 10000000), (2, 202, 5, 10000000);
)"));
    using dues::Calendar;
    SeedCalendarRow(db, Calendar::Association, 101, 2026, 3, {1});
    SeedCalendarRow(db, Calendar::Association, 202, 2026, 5, {1});
    SeedCalendarRow(db, Calendar::Federation, 101, 2026, 3, {});
    SeedCalendarRow(db, Calendar::Federation, 202, 2026, 5, {});
}

} // namespace kr::test
