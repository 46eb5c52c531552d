#pragma once
// Readings of the report screens' boxes, the periods they give, the grid rows
// of both lists and the printed lines of both reports, without widgets.

#include "minutes/budget/queries/association_reports.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kr::budget {

// ---- the boxes -------------------------------------------------------------

inline QString YearRefusal() { return QStringLiteral("年度が正しくありません。"); }
inline QString MonthRefusal() { return QStringLiteral("月が正しくありません。"); }

// The year box is read by ReadYearBox (shared/dates/dates.h): "2006" or
// "h18"/"H18", blanks around allowed.

// A month box: 0 for an empty box, 1 to 12, nullopt for anything else.
std::optional<int> ReadReportMonth(const QString &text);

// ---- periods ---------------------------------------------------------------

// A fiscal year, or a span of its months (0 = not given): January to March
// lie in the calendar year after nendo.
struct ReportPeriod {
    int nendo = 0;
    int firstMonth = 0, lastMonth = 0;
    QDate from, to;
};
ReportPeriod FiscalYearPeriod(int nendo);
ReportPeriod MonthSpanPeriod(int nendo, int firstMonth, int lastMonth);

// ---- grid rows -------------------------------------------------------------

// Columns of the affairs list.
namespace affairs {
enum Col { Code = 0, Start = 1, End = 2, Gidai1 = 3, Gidai2 = 4, Basyo = 5, Tekiyo = 6, Attendees = 7, Agenda = 8,
           Key = 9, Count = 10 };
} // namespace affairs

// Columns of the meeting-held list.
namespace held {
enum Col { Names = 0, Start = 1, End = 2, Time = 3, Gidai1 = 4, Gidai2 = 5, Basyo = 6, Tekiyo = 7, Attendees = 8,
           Agenda = 9, Kaigi = 10, Bu1 = 11, Bu2 = 12, Bukai1 = 13, Bukai2 = 14, Code = 15, Iin = 16, Count = 17 };
} // namespace held

// One row per meeting and one more per agenda item after the first. A
// meeting's value cells stay empty where they repeat the meeting above.
QList<QStringList> AffairsGridRows(const QList<MeetingRecord> &meetings);
QList<QStringList> HeldGridRows(const QList<MeetingRecord> &meetings);

// ---- 会務報告 ----------------------------------------------------------------

// "平成18年度　会務報告": the fiscal year named by the era of its April 1.
QString AffairsTitle(int nendo);
// "自  平成18年  ４月　１日" and "至  平成19年  ３月３１日".
QString AffairsFromText(int nendo);
QString AffairsToText(int nendo);

// The texts of the member-movement block, by cell (A6, C6, A7, C7, A8, C8, C9).
struct MovementCells {
    QString a6, c6, a7, c7, a8, c8, c9;
};
MovementCells AffairsMovementCells(int nendo, const MemberMovement &m);

// Cell D of a meeting: the summary, one blank, the attendees; either alone
// when the other is empty.
QString AffairsOutline(const MeetingRecord &m);

// One printed line of the affairs report: an era-year heading (only date
// set, general alignment) or a meeting.
struct AffairsLine {
    bool heading = false;
    QString date, title, place, outline;
};
// A line for every meeting, its date cell empty when it is on the same day as
// the meeting above; a heading with the era year before the first meeting of
// each era year ("平成31年", then "令和1年" before May 2019).
QList<AffairsLine> AffairsLines(const QList<MeetingRecord> &meetings);

// How many lines a text takes when wrapped in a cell that holds wideChars
// full-width characters (a half-width character takes half a place); at
// least 1.
int WrappedLineCount(const QString &text, double wideChars);
// The height in points a printed line needs for its wrapped texts: a
// spreadsheet converter keeps the stored height of a row, so the printout
// sets it.
double AffairsLineHeight(const AffairsLine &line);

// ---- 会議開催報告 --------------------------------------------------------------

// "平成18年度", "平成18年4月～9月", "平成31年4月～令和1年9月", "平成19年1月～",
// "～平成19年2月".
QString HeldPeriodText(const ReportPeriod &p);
QString HeldHeading(const ReportPeriod &p);   // "●会議開催報告 (…)"

// The text cut into lines of width characters, the last padded with
// full-width blanks; a character outside the BMP counts as one and is never
// split. An empty text gives no line.
QStringList WrapColumnText(const QString &text, int width = 21);

struct SheetLine {
    QString cell;       // "A3", "B12"
    QString text;
    bool large = false; // the meeting's heading line (14 points)
};
using HeldSheet = QList<SheetLine>;
constexpr int kHeldLinesPerColumn = 42;
// The sheets of the meeting-held report: two columns of lines a sheet, each
// meeting a heading line, its date line with its start time, its attendees
// and its agenda items under "協議事項".
QList<HeldSheet> HeldSheets(const QList<MeetingRecord> &meetings);

} // namespace kr::budget
