#pragma once
// The printers of the system: their list, the default printer and changing
// it for good (it stays the default after the program ends), each printer's
// port, paper and orientation, and its properties. On Linux and macOS this
// is CUPS through its commands (lpstat, lpoptions); on Windows the spooler.
// A test installs its own PrinterSystem.

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace kr {

struct PrinterInfo {
    QString name;
    QString port;
    int paperSize = 0;     // paper code of the printer settings (9 = A4); 0 unknown
    int orientation = 1;   // 1 portrait, 2 landscape
};

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // Installed printers in the system's order.
    virtual QStringList printers() = 0;
    // The default printer; empty when there is none.
    virtual QString defaultPrinter() = 0;
    // Makes the printer the default, for this and later runs; false (with a
    // reason in *error) when the system refused.
    virtual bool setDefaultPrinter(const QString &name, QString *error) = 0;
    virtual PrinterInfo info(const QString &name) = 0;
    // Lets the user change the printer's paper and orientation; returns when
    // the properties window is closed.
    virtual void showProperties(QWidget *owner, const QString &name) = 0;
};

// The printer system in force; SetPrinterSystem(nullptr) restores the real one.
PrinterSystem &CurrentPrinterSystem();
void SetPrinterSystem(std::unique_ptr<PrinterSystem> system);

// Makes the printer the system default at once. When the system refuses,
// the notice "通常のプリンターに設定できませんでした。" is shown.
void SetDefaultPrinter(const QString &name);

// The name of a paper code as the print dialog shows it: codes 1 to 118 by
// their names, 256 and above "ユーザ定義", anything else "".
QString PaperSizeName(int code);

} // namespace kr
