#pragma once
// CSV files as the offices' spreadsheets read them: CP932, every field in
// double quotes with inner double quotes doubled, commas between fields, CR LF
// after every line. A character CP932 has no code for is never written as
// "?": the caller finds it first (NonCp932Characters) and says where it is.

#include <QString>
#include <QStringList>

namespace kr {

// The characters of the text that CP932 cannot hold, each once, in order.
QString NonCp932Characters(const QString &text);

// One line: "a","b""c","" and CR LF. A field a spreadsheet would run as a
// formula (one beginning with =, +, -, @, a tab or a CR that is no signed
// number) gets an apostrophe in front, which makes the spreadsheet read it
// as text.
QString CsvLine(const QStringList &fields);

// Writes the text as CP932 into a temporary file beside path and renames it
// over path, so that a failure leaves an earlier file whole. "" when written,
// else what failed (a character outside CP932 is a failure too).
QString WriteCp932File(const QString &path, const QString &text);

} // namespace kr
