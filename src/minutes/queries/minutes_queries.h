#pragma once
// Facts of the minutes records the minutes screens share: stepping through
// live records and the agenda lines.

#include "detail_replace.h"

#include "shared/db/database.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr {
struct GridLike;
}

namespace kr::minutes {

// The live record (DelFlag 0 or Null) with the highest number below n, or
// with the lowest number above n; nullopt when there is none.
std::optional<int32_t> PreviousLiveMinutes(int32_t n);
std::optional<int32_t> NextLiveMinutes(int32_t n);
// Whether a live record of that number exists.
bool IsLiveMinutes(int32_t code);

// Columns of the agenda grid.
namespace gian {
enum Col { Mark = 0, Text = 1, Ka = 2, Hi = 3, Keizoku = 4, Sonota = 5, Eda = 6, Count = 7 };
} // namespace gian

// The agenda lines of a record in Eda order as grid rows: marked, the text,
// the resolution marked in its column, the stored Eda. stored, when given,
// receives the stored row of each, in the same order.
QList<QStringList> AgendaRows(int32_t code, QList<StoredLine> *stored = nullptr);

// The agenda of a record (GijirokuGian): the marked lines of the grid with
// their text and resolution.
const DetailList &AgendaList();

} // namespace kr::minutes
