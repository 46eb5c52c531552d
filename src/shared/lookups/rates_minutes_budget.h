#pragma once
// One figure or one text for the dues, minutes, budget and list screens:
// monthly dues rates, a minutes record's title and attendees, budgets, and
// the count of marked month rows of a member in a grid. Plain reads of the
// open database kr::Db; engine and conversion errors pass to the caller.
// Numeric results are NullToZero of the field (the amount as stored, a
// Currency), Integer 0 when no row matches.

#include "shared/db/value.h"

#include <QString>

#include <cstdint>

namespace kr {

struct GridLike;

// ---- monthly dues rates (Kaihi) ----
// Rate of the fiscal year a calendar month belongs to. The text's first four
// characters are the year and its last two the month ("2007/01" and "200701"
// alike); January to March belong to the fiscal year before. Throws
// TypeMismatch (13) when either part is no whole number.
Value GetKaihiOfMonth(const QString &yearMonth);    // association dues
Value GetRenmeiOfMonth(const QString &yearMonth);   // federation dues
Value GetKaihiOfNendo(int16_t nendo);
Value GetRenmeiOfNendo(int16_t nendo);

// ---- minutes ----
// Gidai1 of the live minutes record (DelFlag 0) and, in nendoText, the fiscal
// year of its settlement date Hizuke ("" when not settled). Both "" when the
// record is missing or deleted.
QString GetGijirokuTitle(int32_t code, QString &nendoText);
// Who attended a meeting: attending members (family name in full-width
// characters followed by their post on the officer roster) joined with "・",
// then attending others as typed, in Yaku order, each added with "、":
// "山田会長・鈴木、佐藤花子". Empty when nobody attended.
QString GetAttendeeText(int32_t code);
// Yakusyoku of the member's first row on the officer roster; "" when none.
QString GetYakuinKaiinRole(int32_t kaiinNo);

// ---- budgets (Yosan) ----
Value GetYosanByBu(int16_t nendo, int16_t buCode);
Value GetYosanByBukai(int16_t nendo, int16_t bukaiCode);

// ---- grid count ----
// Counts the rows from fromRow to toRow whose column 0 is not empty, stopping
// at the first row whose column 3 (the member number) is another member.
// Throws TypeMismatch when column 3 of a row it reads holds no number.
int CountMarkedGridRows(const GridLike &grid, int32_t kaiinNo, int fromRow, int toRow);

} // namespace kr
