/*
 * Builds the roster CSV in three steps that callers run in order. MemberCsvRows turns the marked
 * grid rows into a header plus field lists, UnwritableFields scans those lists for characters
 * CP932 lacks, and CsvText joins them into the file text. The one column table from csvColumns
 * drives the header and every data line, so their field counts and order always agree.
 */
#include "member_csv.h"

#include "shared/text/convert.h"
#include "shared/text/csv.h"

namespace kr::output {

namespace {

// Header texts and where each field comes from; the address fields depend on
// the "住所一括" box.
struct CsvColumn {
    const char *header;
    const QString *column;   // null: the reading looked up by member number
    bool trimmed;
};

const QString kAd1 = col::Ad1, kAd2 = col::Ad2, kAd3 = col::Ad3;
const QString kAdmitted = QStringLiteral("入会日");
const QString kTel = QStringLiteral("Tel");
const QString kFax = QStringLiteral("Fax");
const QString kMail = QStringLiteral("E-Mail");
const QString kUrl = QStringLiteral("URL");

// Ten fixed fields, then one joined or three split office address fields, then four contact
// fields: 15 fields with allAddress, 17 without.
QList<CsvColumn> csvColumns(bool allAddress)
{
    QList<CsvColumn> c = {
        {"管理番号", &col::KanriNo, true},   {"会員番号", &col::KaiinNo, true},
        {"支部", &col::Branch, true},        {"入会日", &kAdmitted, false},
        {"発行日", &col::IssueDate, false},  {"有効期限", &col::ValidUntil, false},
        {"カナ", nullptr, true},             {"名　　前", &col::Name, true},
        {"生年月日", &col::Birthday, false}, {"事務所郵便番号", &col::Yubin, true},
    };
    if (allAddress)
        c.append({"事務所住所", &col::Address, true});
    else
        c.append({{"事務所住所1", &kAd1, true}, {"事務所住所2", &kAd2, true}, {"事務所住所3", &kAd3, true}});
    c.append({{"電話番号", &kTel, true}, {"ＦＡＸ", &kFax, true}, {"E-Mail", &kMail, true}, {"URL", &kUrl, true}});
    return c;
}

} // namespace

QList<QStringList> MemberCsvRows(const LayoutRows &rows, bool allAddress,
                                 const std::function<QString(const QString &)> &kana)
{
    const QList<CsvColumn> cols = csvColumns(allAddress);
    QList<QStringList> out;
    QStringList header;
    for (const CsvColumn &c : cols)
        header.append(QString::fromUtf8(c.header));
    out.append(header);
    for (int r = 1; r <= rows.count(); ++r) {
        // Only a mark cell exactly equal to kMark selects the row; any other non-empty mark text
        // is skipped.
        if (rows.cell(r, col::Mark) != kMark)
            continue;
        QStringList line;
        for (const CsvColumn &c : cols) {
            // The kana field passes the member number cell as it stands, untrimmed, to the
            // caller's lookup.
            if (!c.column) {
                line.append(kana(rows.cell(r, col::KaiinNo)));
                continue;
            }
            // A column the grid's layout lacks gives an empty field, not an error.
            const QString v = rows.cell(r, *c.column);
            line.append(c.trimmed ? TrimBlanks(v) : v);
        }
        out.append(line);
    }
    return out;
}

QList<CsvUnwritable> UnwritableFields(const QList<QStringList> &rows)
{
    QList<CsvUnwritable> found;
    if (rows.isEmpty())
        return found;
    const QStringList &header = rows.first();
    // Row 0 is the header and is not checked; field 1 of each line is the member number, and
    // value() yields empty text for a line too short to have it.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &line = rows[r];
        for (qsizetype f = 0; f < line.size(); ++f) {
            const QString missing = NonCp932Characters(line[f]);
            if (!missing.isEmpty())
                found.append({line.value(1), header.value(f), missing});
        }
    }
    return found;
}

QString CsvText(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &line : rows)
        text += CsvLine(line);
    return text;
}

} // namespace kr::output
