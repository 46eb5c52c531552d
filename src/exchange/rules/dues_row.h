#pragma once
// What becomes of one row of a branch's dues file (its payments Nyukin,
// Renmei and its deposits Azukari, KaihiAzukari) when the office takes the
// file in. The preview shows this fate in its first column and the import
// acts on it, so the two always agree.

#include <QString>

#include <cstdint>

namespace kr::exchange {

enum class DuesRowFate {
    Added,         // "済": taken in
    Refunded,      // "返金": taken in with its refund date; no month marked
    Held,          // "既存": the working database (or an earlier row of the file) has it
    OtherBranch,   // "他支部": not the selected branch's row; not taken
    Invalid,       // "不正": member number not above 0 or no valid year and month; not taken
};

struct DuesFileRow {
    int64_t kaiinNo = 0;
    int64_t sibuCode = 0;
    int64_t nenGetu = 0;     // fiscal year × 100 + month
    bool refunded = false;   // HHizuke set
};

// A four-digit year and a month 01-12 (month 00 would mark a whole year).
bool ValidDuesNenGetu(int64_t nenGetu);

// held: a matching row is already in the working database or was taken from
// an earlier row of the same file.
DuesRowFate DuesRowFateOf(const DuesFileRow &row, int selectedSibu, bool held);

// The mark shown in the preview's first column.
QString DuesRowMark(DuesRowFate fate);

// Whether the row is written by the import.
inline bool DuesRowTaken(DuesRowFate fate)
{
    return fate == DuesRowFate::Added || fate == DuesRowFate::Refunded;
}

} // namespace kr::exchange
