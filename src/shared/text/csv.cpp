#include "shared/text/csv.h"

#include "shared/text/sjis.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace kr {

QString NonCp932Characters(const QString &text)
{
    QString found;
    for (const char32_t cp : text.toUcs4()) {
        if (cp == U'?')
            continue;
        const QString ch = QString::fromUcs4(&cp, 1);
        if (ToCp932(ch) == "?" && !found.contains(ch))
            found += ch;
    }
    return found;
}

namespace {

// A spreadsheet opening the file reads a field that begins with one of these
// as a formula, even inside quotes, and runs it (=HYPERLINK, +1+1, @SUM...).
bool readAsFormula(const QString &f)
{
    if (f.isEmpty())
        return false;
    const QChar c = f.front();
    if (c != u'=' && c != u'+' && c != u'-' && c != u'@' && c != u'\t' && c != u'\r')
        return false;
    // A signed number is a number to the spreadsheet too, and stays as it is.
    static const QRegularExpression number(QStringLiteral("^[+-][0-9]+(\\.[0-9]+)?$"));
    return !number.match(f).hasMatch();
}

} // namespace

QString CsvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (QString f : fields) {
        // The apostrophe makes the spreadsheet take the field as text; it
        // shows the text without it.
        if (readAsFormula(f))
            f.prepend(u'\'');
        quoted.append(QLatin1Char('"') + f.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
    }
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString WriteCp932File(const QString &path, const QString &text)
{
    const QString bad = NonCp932Characters(text);
    if (!bad.isEmpty())
        return QStringLiteral("Shift-JISにない文字があります: ") + bad;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = ToCp932(text);
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace kr
