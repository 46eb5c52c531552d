/*
 * Lays addressee blocks onto envelope templates and 21-position label sheets. AddressBlockLines
 * gives the six lines of a block and writeBlock puts them into six named cells. PrintEnvelopes
 * puts out one page per addressee. PrintAddressLabels moves through label positions with LabelCell
 * and puts out a sheet whenever position 21 is filled or the list ends. LeftOutAddressees counts
 * the addresses a mailing skipped, by reason, and turns the counts into a notice.
 */
#include "address_labels.h"

#include "report.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/number_box.h"

#include <cmath>

namespace kr::report {

const EnvelopeLayout kLargeEnvelope{QStringLiteral("封筒大"),
                                    {"D14", "D17", "D20", "D23", "D26", "D29"}};
const EnvelopeLayout kSmallEnvelope{QStringLiteral("封筒小"), {"B8", "B9", "B10", "B11", "B12", "B13"}};

QStringList AddressBlockLines(const Addressee &a)
{
    return {QStringLiteral("〒 ") + a.yubin, a.addr1, a.addr2, a.addr3, a.title,
            TrimBlanks(a.name) + QStringLiteral("  様")};
}

QString LabelCell(int position, int line)
{
    static const char *const columns[] = {"B", "F", "J"};
    const int p = position - 1;
    const int top = 3 + 9 * (p / 3);
    return QString::fromLatin1(columns[p % 3]) + QString::number(top + line);
}

int LabelStartPosition(const QString &typed)
{
    // The value is truncated before the range test, so typing 22 or 0 both start at position 1.
    const double n = std::trunc(ValDigits(typed));
    return n >= 1 && n <= kLabelsPerSheet ? int(n) : 1;
}

void DeclareLabelStartBox(QLineEdit *box)
{
    // The box accepts 0 to 99, wider than a sheet; LabelStartPosition maps anything outside 1 to
    // 21 back to 1.
    DeclareNumberBox(box, {.caption = QStringLiteral("ＤＭ開始位置"), .rule = {NumberShape::Whole, 0, 99},
                           .blank = BlankNumber::Nothing});
}

int TypedLabelStart(QLineEdit *box)
{
    // An empty box gives no number and so an empty text, which means position 1.
    const std::optional<int64_t> typed = ReadNumberBox(box);
    return LabelStartPosition(typed ? QString::number(*typed) : QString());
}

bool LeftOutAddressees::leftOut(const MailAddress &address)
{
    // Only a lacking address is counted, and only under its own reason.
    switch (address.lack) {
    case AddressLack::None: return false;
    case AddressLack::NotRegistered: ++notRegistered_; break;
    case AddressLack::NoRosterBranch: ++noRosterBranch_; break;
    }
    return true;
}

QString LeftOutAddressees::notice() const
{
    QStringList lines;
    if (notRegistered_ > 0)
        lines << (from_ == Register::Members ? QStringLiteral("%1件の宛先は会員の登録がないため、印刷しませんでした。")
                                             : QStringLiteral("%1件の宛先は会員外の登録がないため、印刷しませんでした。"))
                     .arg(notRegistered_);
    if (noRosterBranch_ > 0)
        lines << QStringLiteral("%1件の宛先は会費名簿にその支部の登録がないため、印刷しませんでした。").arg(noRosterBranch_);
    return lines.join(QLatin1Char('\n'));
}

void LeftOutAddressees::say() const
{
    const QString text = notice();
    if (!text.isEmpty())
        AlertBox(text);
}

bool RefuseEmptyMailing(const QList<Addressee> &list)
{
    if (!list.isEmpty())
        return false;
    AlertBox(kNothingToPrint);
    return true;
}

namespace {

void writeBlock(const QStringList &cells, const Addressee &a)
{
    // Exactly six cells are written, so every layout must name at least six cells.
    const QStringList lines = AddressBlockLines(a);
    for (int i = 0; i < 6; ++i)
        SetCell(cells[i], lines[i]);
}


} // namespace

int PrintEnvelopes(const EnvelopeLayout &layout, const QList<Addressee> &list)
{
    if (RefuseEmptyMailing(list))
        return 0;
    return RunReport(layout.templateName, [&] {
        for (const Addressee &a : list) {
            if (ReportStopped())
                break;   // its notice is shown: no further page is filled
            writeBlock(layout.cells, a);
            OutputExcelReport();
        }
        // This is the length of the list even when the loop stopped early.
        return int(list.size());
    });
}

int PrintAddressLabels(const QList<Addressee> &list, int startPosition, const QString &templateName)
{
    if (RefuseEmptyMailing(list))
        return 0;
    if (startPosition < 1 || startPosition > kLabelsPerSheet)
        startPosition = 1;
    return RunReport(templateName, [&] {
        int sheets = 0;
        int position = startPosition;
        // The area is cleared first, so positions before the start position and any template text
        // stay blank.
        SetCell(kLabelArea, QString());
        for (const Addressee &a : list) {
            if (ReportStopped())
                break;
            QStringList cells;
            for (int line = 0; line < 6; ++line)
                cells.append(LabelCell(position, line));
            // Labels never print the title, so a copy with the title cleared is written.
            Addressee untitled = a;
            untitled.title.clear();
            writeBlock(cells, untitled);
            // Filling position 21 puts the sheet out, clears it and wraps to 1. For example, start
            // 20 with three addressees gives positions 20 and 21 (one sheet out), then 1.
            if (++position > kLabelsPerSheet) {
                OutputExcelReport();
                ++sheets;
                SetCell(kLabelArea, QString());
                position = 1;
            }
        }
        // A partly filled last sheet still goes out; in the example above that makes two sheets.
        if (position != 1) {
            OutputExcelReport();
            ++sheets;
        }
        return sheets;
    });
}

} // namespace kr::report
