#pragma once
// The member roster CSV file "Csv/会員名簿.csv": the marked rows of the member
// grid as CP932 lines. Every field is quoted; a double quote inside a value
// is doubled so that any CSV reader gets the value back. A character CP932
// cannot hold is reported with the member and the field instead of turning
// into "?" in the file.

#include "members/output/rules/grid_layouts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kr::output {

// The header and one line of fields per marked row, in grid order; 17 fields,
// or 15 with the joined office address (allAddress). kana gives the reading
// of the member whose number is the cell text.
QList<QStringList> MemberCsvRows(const LayoutRows &rows, bool allAddress,
                                 const std::function<QString(const QString &)> &kana);

// A value the file cannot hold: the member number of its line and the field's header.
struct CsvUnwritable {
    QString kaiinNo;
    QString field;
    QString characters;   // the characters CP932 lacks
};
// Fields of the data lines (rows after the header) holding characters CP932 lacks.
QList<CsvUnwritable> UnwritableFields(const QList<QStringList> &rows);

// The file's text, one CsvLine per row (the shared CSV form); written through
// WriteCp932File.
QString CsvText(const QList<QStringList> &rows);

} // namespace kr::output
