#pragma once
// The print dialog every report screen shows before it produces a report:
// the printer (chosen here it becomes the system default printer at once and
// stays so), its port, paper and orientation, the "Excel保存" box, OK and
// Cancel. The screen constructs it (the opening work runs then), shows it
// through ui::ExecModal, reads PrintOK and lets it go.

#include "shared/ui/form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace kr {

class Prt_frm : public Form {
    Q_OBJECT
public:
    explicit Prt_frm(QWidget *parent = nullptr);

    // True when the dialog was closed with OK.
    bool PrintOK = false;

    QGroupBox *Frame1;
    QLabel *Label1;
    QComboBox *cbox;          // installed printers
    QPushButton *cmdPropaty;
    QLabel *Label2;
    QLabel *sPrtName;         // the default printer's name
    QLabel *Label3;
    QLabel *sPort;
    QGroupBox *Frame2;
    QLabel *Label4;
    QLabel *sPaperSize;
    QLabel *Label5;
    QLabel *sOrientation;     // "縦" or "横"
    QCheckBox *chkExcel;
    QPushButton *cmsOK;
    QPushButton *cmdCancel;

    QString shownText() const override;

private:
    void ShowPrinterInfo();
    void cboxChosen();
    void cmdPropatyClick();
    void cmsOKClick();
    void cmdCancelClick();
};

// Shows the print dialog over the active screen; true when it was closed
// with OK. A command asks it only once it knows it has something to print,
// and says so when it has nothing (NothingToPrintNotice), before any dialog.
bool AskPrinter();

// "印刷する一覧がありません。": what a print command says when the list it
// prints has no row.
QString NothingToPrintNotice();

} // namespace kr
