#pragma once
// The two report templates of the association reports: their names and the
// cells that both the template design and the screens that fill them rely on.

#include <QString>

namespace kr::budget {

// Prt/会務報告.xlsx: title A1, period A2:A3, member movement A5:D10, headings
// in row 11 (repeated on every printed page), meetings from row 12 down.
inline QString AffairsReportName() { return QStringLiteral("会務報告"); }
constexpr int kAffairsHeadingRow = 11;
constexpr int kAffairsFirstLine = 12;
constexpr int kAffairsTemplateLast = 49;     // the detail area cleared for a new report
constexpr int kAffairsFormattedLast = 600;   // the rows the template gives the meetings' font
// Widths of columns A to D in characters of the sheet's default font, the
// meetings' font size and the height of one of their text lines.
constexpr double kAffairsColumnWidths[4] = {9, 17, 12, 31};
constexpr double kAffairsDetailPoints = 10;
constexpr double kAffairsLinePoints = 13.5;

// Prt/会議開催報告.xlsx: heading A1, two text columns A and B in rows 2 to 49.
inline QString HeldReportName() { return QStringLiteral("会議開催報告"); }
inline QString HeldDetailArea() { return QStringLiteral("A2:B49"); }
constexpr double kHeldDetailPoints = 10;   // the detail area's font size
constexpr double kHeldLargePoints = 14;    // a meeting's heading line

} // namespace kr::budget
