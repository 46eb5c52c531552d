/*
 * Implements the PrinterSystem interface twice and picks one at compile time: on Windows through
 * the spooler API, elsewhere by running the CUPS clients lpstat and lpoptions and parsing their
 * text, falling back to Qt's printer info when a command fails. Both report paper as the numeric
 * paper code that QPageSize::windowsId also yields, and PaperSizeName turns such a code into a
 * shown name through a table. A single process-wide instance, created lazily on the first
 * CurrentPrinterSystem call, serves every caller until SetPrinterSystem replaces it.
 * SetDefaultPrinter goes through that instance and tells the user when the system refuses.
 */
#include "printers.h"

#include "shared/ui/interaction.h"

#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winspool.h>
#ifdef _MSC_VER
#pragma comment(lib, "winspool.lib")
#endif
#endif

namespace kr {

namespace {

// Names of the paper codes 1 to 118 of the printer settings.
const QString kPaperNames[] = {
    QStringLiteral("レター、8 1/2 x 11 in"),
    QStringLiteral("レター スモール、8 1/2 x 11 in"),
    QStringLiteral("タブロイド、11 x 17 in"),
    QStringLiteral("レジャー、17 x 11 in"),
    QStringLiteral("リーガル、8 1/2 x 14 in"),
    QStringLiteral("ステートメント、5 1/2 x 8 1/2 in"),
    QStringLiteral("エグゼクティブ、7 1/2 x 10 1/2 in"),
    QStringLiteral("A3、297 x 420 mm"),
    QStringLiteral("A4、210 x 297 mm"),
    QStringLiteral("A4 Small、210 x 297 mm"),
    QStringLiteral("A5、148 x 210 mm"),
    QStringLiteral("B4、250 x 354 mm"),
    QStringLiteral("B5、182 x 257 mm"),
    QStringLiteral("フォリオ、8 1/2 x 13 in"),
    QStringLiteral("クォート、215 x 275 mm"),
    QStringLiteral("10 x 14 in"),
    QStringLiteral("11 x 17 in"),
    QStringLiteral("ノート、8 1/2 x 11 in"),
    QStringLiteral("封筒 #9、3 7/8 x 8 7/8 in"),
    QStringLiteral("封筒 #10、4 1/8 x 9 1/2 in"),
    QStringLiteral("封筒 #11、4 1/2 x 10 3/8 in"),
    QStringLiteral("封筒 #12、4 1/2 x 11 in"),
    QStringLiteral("封筒 #14、5 x 11 1/2 in"),
    QStringLiteral("C サイズ シート"),
    QStringLiteral("D サイズ シート"),
    QStringLiteral("E サイズ シート"),
    QStringLiteral("封筒 DL、110 x 220 mm"),
    QStringLiteral("封筒 C3、324 x 458 mm"),
    QStringLiteral("封筒 C4、229 x 324 mm"),
    QStringLiteral("封筒 C5、162 x 229 mm"),
    QStringLiteral("封筒 C6、114 x 162 mm"),
    QStringLiteral("封筒 C65、114 x 229 mm"),
    QStringLiteral("封筒 B4、250 x 353 mm"),
    QStringLiteral("封筒 B5、176 x 250 mm"),
    QStringLiteral("封筒 B6、176 x 125 mm"),
    QStringLiteral("封筒、110 x 230 mm"),
    QStringLiteral("封筒 Monarch、3 7/8 x 7 1/2 in"),
    QStringLiteral("封筒、3 5/8 x 6 1/2 in"),
    QStringLiteral("14 7/8 x 11 in"),
    QStringLiteral("8 1/2 x 12 in"),
    QStringLiteral("8 1/2 x 13 in"),
    QStringLiteral("B4(ISO) 250 x 353"),
    QStringLiteral("はがき 100 x 148"),
    QStringLiteral("9 x 11 in"),
    QStringLiteral("10 x 11 in"),
    QStringLiteral("15 x 11 in"),
    QStringLiteral("220 x 220 mm"),
    QStringLiteral("RESERVED--DO NOT USE"),
    QStringLiteral("RESERVED--DO NOT USE"),
    QStringLiteral("9/275 x 12 in"),
    QStringLiteral("9/275 x 15 in"),
    QStringLiteral("11.69 x 18 in"),
    QStringLiteral("A4 9.27 x 12.69 in"),
    QStringLiteral("8/275 x 11 in"),
    QStringLiteral("A4 210 x 297 mm"),
    QStringLiteral("9/275 x 12 in"),
    QStringLiteral("A4 227 x 356 mm"),
    QStringLiteral("A3 305 x 487 mm"),
    QStringLiteral("8.5 x 12.69 in"),
    QStringLiteral("A4 210 x 330 mm"),
    QStringLiteral("A5 148 x 210 mm"),
    QStringLiteral("B5 182 x 257 mm"),
    QStringLiteral("A3 322 x 445 mm"),
    QStringLiteral("A5 174 x 235 mm"),
    QStringLiteral("B5 201 x 276 mm"),
    QStringLiteral("A2 420 x 594 mm"),
    QStringLiteral("A3 297 x 420 mm"),
    QStringLiteral("A3 322 x 445 mm"),
    QStringLiteral("往復はがき　200 x 148 mm"),
    QStringLiteral("A6 105 x 148"),
    QStringLiteral("角形２号 240 x 332"),
    QStringLiteral("角形３号 216 x 277"),
    QStringLiteral("長形３号 120 x 235"),
    QStringLiteral("長形４号　90 x 205"),
    QStringLiteral("11 x 8 1/2 11 in"),
    QStringLiteral("A3 420 x 297 mm"),
    QStringLiteral("A4 297 x 210 mm"),
    QStringLiteral("A5 210 x 148 mm"),
    QStringLiteral("B4 364 x 257 mm"),
    QStringLiteral("B5 257 x 182 mm"),
    QStringLiteral("はがき 148 x 100 mm"),
    QStringLiteral("往復はがき 148 x 200 mm"),
    QStringLiteral("148 x 105 mm"),
    QStringLiteral("角形２号 Rotated"),
    QStringLiteral("角形３号 Rotated"),
    QStringLiteral("長形３号 Rotated"),
    QStringLiteral("長形４号 Rotated"),
    QStringLiteral("B6 128 x 182"),
    QStringLiteral("B6 182 x 128"),
    QStringLiteral("12 x 11 in"),
    QStringLiteral("洋形４号 105 x 235 mm"),
    QStringLiteral("洋形４号 235 x 105 mm"),
    QStringLiteral("146 x 215 mm"),
    QStringLiteral("97 X 151 mm"),
    QStringLiteral("97 x 151 mm"),
    QStringLiteral("102 x 165 mm"),
    QStringLiteral("102 x 176 mm"),
    QStringLiteral("125 x 176 mm"),
    QStringLiteral("110 x 208 mm"),
    QStringLiteral("110 x 220 mm"),
    QStringLiteral("120 x 230 mm"),
    QStringLiteral("160 x 230 mm"),
    QStringLiteral("120 x 309 mm"),
    QStringLiteral("229 x 324 mm"),
    QStringLiteral("324 x 458 mm"),
    QStringLiteral("PRC 16K Rotated"),
    QStringLiteral("PRC 32K Rotated"),
    QStringLiteral("PRC 32K(Big) Rotated"),
    QStringLiteral("165 x 102 mm"),
    QStringLiteral("176 x 102 mm"),
    QStringLiteral("176 x 125 mm"),
    QStringLiteral("208 x 110 mm"),
    QStringLiteral("220 x 110 mm"),
    QStringLiteral("230 x 120 mm"),
    QStringLiteral("230 x 160 mm"),
    QStringLiteral("309 x 120 mm"),
    QStringLiteral("324 x 229 mm"),
    QStringLiteral("458 x 324 mm"),
};

// A function-local static, so the holder exists before its first use from any translation unit. It
// stays empty until CurrentPrinterSystem fills it, and it is emptied again by
// SetPrinterSystem(nullptr).
std::unique_ptr<PrinterSystem> &installed()
{
    static std::unique_ptr<PrinterSystem> system;
    return system;
}

// Paper code of a page size; 0 when it has none.
int paperCodeOf(const QPageSize &size) { return size.isValid() ? size.windowsId() : 0; }

#ifndef Q_OS_WIN

// CUPS through its command-line clients: the same settings every other
// program of the desktop sees, and a default that lasts (lpoptions -d).
class CupsPrinters : public PrinterSystem {
public:
    // "lpstat -e" prints one destination per line. Blank or whitespace-only lines are dropped.
    // When the command cannot run or exits non-zero, Qt's own list is used instead.
    QStringList printers() override
    {
        QString out;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-e")}, &out)) {
            QStringList names;
            for (const QString &line : out.split(QChar('\n'), Qt::SkipEmptyParts))
                if (!line.trimmed().isEmpty())
                    names.append(line.trimmed());
            return names;
        }
        return QPrinterInfo::availablePrinterNames();
    }

    // A successful lpstat without a colon in its output means there is no default, and an empty
    // name is returned. Only a failed run falls back to Qt's default printer.
    QString defaultPrinter() override
    {
        QString out;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-d")}, &out)) {
            // "system default destination: NAME"; "no system default destination"
            int colon = out.indexOf(QChar(':'));
            return colon < 0 ? QString() : out.mid(colon + 1).trimmed();
        }
        return QPrinterInfo::defaultPrinterName();
    }

    // On failure the merged stdout and stderr of lpoptions, or run's own message when it could not
    // start or timed out, become the reason given to the caller.
    bool setDefaultPrinter(const QString &name, QString *error) override
    {
        QString out;
        if (run(QStringLiteral("lpoptions"), {QStringLiteral("-d"), name}, &out))
            return true;
        if (error)
            *error = out.trimmed();
        return false;
    }

    // Every lookup may fail on its own and leaves its field at the PrinterInfo default: an empty
    // port, paper code 0, portrait.
    PrinterInfo info(const QString &name) override
    {
        PrinterInfo info;
        info.name = name;
        QString out;
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-v"), name}, &out)) {
            // "device for NAME: ipp://host/printers/x"
            int colon = out.indexOf(QStringLiteral(": "));
            if (colon >= 0)
                info.port = out.mid(colon + 2).trimmed();
        }
        // out still holds the lpstat text here; run overwrites it, and when lpoptions fails the
        // options stay empty, so paper comes from Qt and orientation is portrait.
        QHash<QString, QString> options;
        if (run(QStringLiteral("lpoptions"), {QStringLiteral("-p"), name}, &out))
            options = parseOptions(out);
        // The CUPS "media" option comes first. Only when it yields no code does the Qt default
        // page size of the printer decide.
        info.paperSize = paperCodeOfMedia(options.value(QStringLiteral("media")));
        if (!info.paperSize)
            info.paperSize = paperCodeOf(QPrinterInfo::printerInfo(name).defaultPageSize());
        const QString orient = options.value(QStringLiteral("orientation-requested"));
        // In IPP, orientation-requested 4 is landscape and 5 reverse landscape; both are shown as
        // landscape (2), every other value or its absence as portrait (1).
        info.orientation = orient == QLatin1String("4") || orient == QLatin1String("5") ? 2 : 1;
        return info;
    }

    // CUPS has no driver properties window, so Qt's page setup dialog stands in for it. It is
    // seeded with the printer's current paper and orientation, and on OK the choice is written
    // back with lpoptions, so info() and other programs read the new setting.
    void showProperties(QWidget *owner, const QString &name) override
    {
        const PrinterInfo now = info(name);
        QPrinter printer(QPrinterInfo::printerInfo(name));
        // Code 0 means unknown paper, so the QPrinter keeps its own page size.
        if (now.paperSize > 0)
            printer.setPageSize(QPageSize(QPageSize::id(now.paperSize)));
        printer.setPageOrientation(now.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageSetupDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("%1 のプロパティ").arg(name));
        ui::ExecModal(dialog);
        if (dialog.result() != QDialog::Accepted)
            return;
        // The QPageSize key (for example "A4") is one of the forms paperCodeOfMedia recognises, so
        // the saved media reads back as the same paper code.
        const QString media = QPageSize::key(printer.pageLayout().pageSize().id());
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        QStringList args = {QStringLiteral("-p"), name, QStringLiteral("-o"),
                            QStringLiteral("orientation-requested=") + (landscape ? QChar('4') : QChar('3'))};
        if (!media.isEmpty())
            args << QStringLiteral("-o") << QStringLiteral("media=") + media;
        QString out;
        // The result is not checked: a refused change simply leaves the old settings, which the
        // caller's refresh shows.
        run(QStringLiteral("lpoptions"), args, &out);
    }

private:
    // Runs a command synchronously: up to 5 s to start and 10 s to finish, after which the process
    // is killed. stderr is merged into stdout, so error text lands in *out as well. True only for
    // a normal exit with code 0. out must not be null.
    static bool run(const QString &program, const QStringList &args, QString *out)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Messages in English (their form is parsed), names in UTF-8.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The C locale keeps lpstat's English phrases, such as "system default destination:" and
        // "device for", which the parsers above rely on.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForStarted(5000)) {
            *out = QStringLiteral("%1 を実行できません。").arg(program);
            return false;
        }
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            *out = QStringLiteral("%1 が応答しません。").arg(program);
            return false;
        }
        *out = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // "copies=1 media=iso_a4_210x297mm printer-info='Office printer'"
    static QHash<QString, QString> parseOptions(const QString &text)
    {
        QHash<QString, QString> out;
        static const QRegularExpression re(QStringLiteral("([^\\s=]+)=('([^']*)'|\"([^\"]*)\"|(\\S*))"));
        for (auto it = re.globalMatch(text); it.hasNext();) {
            QRegularExpressionMatch m = it.next();
            QString v = m.captured(3);
            if (v.isEmpty())
                v = m.captured(4);
            if (v.isEmpty())
                v = m.captured(5);
            out.insert(m.captured(1), v);
        }
        return out;
    }

    // A CUPS media name: a PPD key ("A4") or a PWG name with its size
    // ("iso_a4_210x297mm", "na_letter_8.5x11in").
    static int paperCodeOfMedia(const QString &media)
    {
        const QString first = media.section(QChar(','), 0, 0).section(QChar('.'), 0, 0).trimmed();
        if (first.isEmpty())
            return 0;
        static const QRegularExpression pwg(QStringLiteral("_([0-9.]+)x([0-9.]+)(mm|in)$"));
        QRegularExpressionMatch m = pwg.match(media.section(QChar(','), 0, 0));
        // Example: "iso_a4_210x297mm" gives 210 by 297 mm, converted to points and fuzzily matched
        // to the A4 page size, whose windowsId is 9. "na_letter_8.5x11in" works the same way in
        // inches.
        if (m.hasMatch()) {
            QSizeF size(m.captured(1).toDouble(), m.captured(2).toDouble());
            QPageSize ps(size, m.captured(3) == QLatin1String("mm") ? QPageSize::Millimeter : QPageSize::Inch);
            return paperCodeOf(QPageSize(QPageSize::id(ps.size(QPageSize::Point).toSize(), QPageSize::FuzzyMatch)));
        }
        // Otherwise the name is compared, ignoring case, with every QPageSize key, so "a4" and
        // "A4" both give code 9. No match gives 0.
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
            if (QPageSize::key(QPageSize::PageSizeId(id)).compare(first, Qt::CaseInsensitive) == 0)
                return QPageSize(QPageSize::PageSizeId(id)).windowsId();
        return 0;
    }
};

#else

// The Windows spooler.
class WindowsPrinters : public PrinterSystem {
public:
    // Here the Qt lists are the spooler's own, so no separate query is made.
    QStringList printers() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }

    bool setDefaultPrinter(const QString &name, QString *error) override
    {
        // name.utf16() is a NUL-terminated UTF-16 buffer, the same layout as a wide string on
        // Windows. The change is system-wide and lasts past this run.
        if (SetDefaultPrinterW(reinterpret_cast<LPCWSTR>(name.utf16())))
            return true;
        if (error)
            *error = QStringLiteral("エラー %1").arg(GetLastError());
        return false;
    }

    // A printer that cannot be opened yields only its name, with paper 0 and portrait.
    PrinterInfo info(const QString &name) override
    {
        PrinterInfo info;
        info.name = name;
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16())), &h, nullptr))
            return info;
        DWORD needed = 0;
        // The first call only asks for the needed size of the PRINTER_INFO_2 block; the second
        // fills a buffer of that size. needed 0 means the query failed, and nothing is read.
        GetPrinterW(h, 2, nullptr, 0, &needed);
        QByteArray buf(qsizetype(needed), 0);
        if (needed && GetPrinterW(h, 2, reinterpret_cast<LPBYTE>(buf.data()), needed, &needed)) {
            auto *pi = reinterpret_cast<PRINTER_INFO_2W *>(buf.data());
            if (pi->pPortName)
                info.port = QString::fromWCharArray(pi->pPortName);
            if (pi->pDevMode) {
                // DEVMODE paper codes are the same numbering PaperSizeName and paperCodeOf use.
                info.paperSize = pi->pDevMode->dmPaperSize;
                info.orientation = pi->pDevMode->dmOrientation == DMORIENT_LANDSCAPE ? 2 : 1;
            }
        }
        ClosePrinter(h);
        return info;
    }

    void showProperties(QWidget *owner, const QString &name) override
    {
        HANDLE h = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(name.utf16())), &h, nullptr))
            return;
        // The driver's own properties dialog, owned by the window's native handle when an owner is
        // given. It returns when the user closes it.
        PrinterProperties(owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr, h);
        ClosePrinter(h);
    }
};

#endif

} // namespace

// Builds the platform implementation on demand, so after SetPrinterSystem(nullptr) the next call
// gets a fresh real system.
PrinterSystem &CurrentPrinterSystem()
{
    auto &s = installed();
    if (!s) {
#ifdef Q_OS_WIN
        s = std::make_unique<WindowsPrinters>();
#else
        s = std::make_unique<CupsPrinters>();
#endif
    }
    return *s;
}

// Ownership moves into the holder; the previously installed system is destroyed here.
void SetPrinterSystem(std::unique_ptr<PrinterSystem> system) { installed() = std::move(system); }

// A refusal is logged only when a reason exists, but the notice box is shown on every refusal.
void SetDefaultPrinter(const QString &name)
{
    QString error;
    if (!CurrentPrinterSystem().setDefaultPrinter(name, &error)) {
        if (!error.isEmpty())
            qWarning("default printer: %s", qUtf8Printable(error));
        ui::MsgBox(QStringLiteral("通常のプリンターに設定できませんでした。"));
    }
}

// Example: code 9 gives the ninth table entry, kPaperNames[8], the A4 name. Codes from 256 up
// count as user-defined papers. 0, negatives and codes beyond the table give "".
QString PaperSizeName(int code)
{
    if (code >= 256)
        return QStringLiteral("ユーザ定義");
    if (code >= 1 && code <= int(std::size(kPaperNames)))
        return kPaperNames[code - 1];
    return QString();
}

} // namespace kr
