/*
 * Builds the print dialog: a printer combo box, labels showing the system default printer's name,
 * port, paper and orientation, the Excel-save check box and OK/Cancel. Choosing a printer sets it
 * as the system default at once, and the labels are always refilled from what the system then
 * reports as default. OK stores the check box into the global ExcelSave and sets PrintOK; Cancel
 * and Esc only clear PrintOK. AskPrinter runs the whole dialog modally and returns PrintOK.
 */
#include "prt_frm.h"

#include "printers.h"
#include "shared/settings.h"
#include "shared/ui/interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace kr {

Prt_frm::Prt_frm(QWidget *parent) : Form(parent)
{
    setDesign(QStringLiteral("印刷"), 6600, 3780);
    // Keys do only what the focused control does with them.
    setFieldMovement(false);

    Frame1 = addFrame(QStringLiteral("プリンタ"), {120, 60, 6360, 1800});
    Label1 = addLabel(QStringLiteral("ﾌﾟﾘﾝﾀ名"), {240, 375, 900, 255}, {.in = Frame1});
    cbox = addComboBox({1200, 330, 3720, 315}, 0, {.in = Frame1});
    cmdPropaty = addButton(QStringLiteral("ﾌﾟﾛﾊﾟﾃｨ"), {5040, 315, 1140, 345}, 1, {.in = Frame1});
    Label2 = addLabel(QStringLiteral("種  類"), {240, 840, 900, 255}, {.in = Frame1});
    sPrtName = addLabel(QString(), {1200, 840, 4980, 255}, {.in = Frame1});
    Label3 = addLabel(QStringLiteral("場  所"), {240, 1260, 900, 255}, {.in = Frame1});
    sPort = addLabel(QString(), {1200, 1260, 4980, 255}, {.in = Frame1});

    Frame2 = addFrame(QStringLiteral("用紙"), {120, 1980, 6360, 1080});
    Label4 = addLabel(QStringLiteral("サイズ"), {240, 330, 900, 255}, {.in = Frame2});
    sPaperSize = addLabel(QString(), {1200, 330, 4980, 255}, {.in = Frame2});
    Label5 = addLabel(QStringLiteral("向  き"), {240, 690, 900, 255}, {.in = Frame2});
    sOrientation = addLabel(QString(), {1200, 690, 4980, 255}, {.in = Frame2});

    chkExcel = addCheckBox(QStringLiteral("Excel保存"), {120, 3270, 1800, 315}, 2);
    cmsOK = addButton(QStringLiteral("OK"), {3840, 3240, 1200, 375}, 3);
    cmdCancel = addButton(QStringLiteral("ｷｬﾝｾﾙ"), {5160, 3240, 1200, 375}, 4);

    // Opening: every printer, the default one selected and shown.
    PrinterSystem &printers = CurrentPrinterSystem();
    const QStringList names = printers.printers();
    cbox->addItems(names);
    // When there is no default, or it is not in the list, indexOf gives -1 and the combo box
    // starts with nothing selected.
    cbox->setCurrentIndex(int(names.indexOf(printers.defaultPrinter())));
    // With no printers there is nothing to show properties for; cmdPropatyClick also guards
    // against an empty selection.
    cmdPropaty->setEnabled(!names.isEmpty());
    ShowPrinterInfo();
    PrintOK = false;
    // The check box starts from the global setting, which only cmsOKClick writes back.
    chkExcel->setChecked(ExcelSave == 1);

    connectCommand(cbox, &QComboBox::activated, [this] { cboxChosen(); });
    connectCommand(cmdPropaty, &QPushButton::clicked, [this] { cmdPropatyClick(); });
    connectCommand(cmsOK, &QPushButton::clicked, [this] { cmsOKClick(); });
    connectCommand(cmdCancel, &QPushButton::clicked, [this] { cmdCancelClick(); });
    // Esc is ｷｬﾝｾﾙ, as in every dialog of the desktop.
    bindKey(Qt::Key_Escape, [this] { cmdCancelClick(); });
}

QString Prt_frm::shownText() const { return sPrtName->text(); }

// Reads the default printer rather than the combo box. After a refused change the labels still
// describe the old default, so they show what is really in force.
void Prt_frm::ShowPrinterInfo()
{
    PrinterSystem &printers = CurrentPrinterSystem();
    const QString name = printers.defaultPrinter();
    if (name.isEmpty()) {
        // Without a printer a report can still be previewed.
        sPrtName->setText(printers.printers().isEmpty() ? QStringLiteral("プリンタがインストールされていません。")
                                                        : QStringLiteral("通常使うプリンタがありません。"));
        sPort->clear();
        sPaperSize->clear();
        sOrientation->clear();
        return;
    }
    const PrinterInfo info = printers.info(name);
    sPrtName->setText(name);
    sPort->setText(info.port);
    sPaperSize->setText(PaperSizeName(info.paperSize));
    sOrientation->setText(info.orientation == 1 ? QStringLiteral("縦") : QStringLiteral("横"));
}

// The combo box is left on the chosen entry even when the system refuses; the notice comes from
// SetDefaultPrinter.
void Prt_frm::cboxChosen()
{
    SetDefaultPrinter(cbox->currentText());
    ShowPrinterInfo();
}

void Prt_frm::cmdPropatyClick()
{
    // Empty when no printer is listed or none is selected.
    if (cbox->currentText().isEmpty())
        return;
    CurrentPrinterSystem().showProperties(this, cbox->currentText());
    // The properties window may have changed paper or orientation, so the labels are read again.
    ShowPrinterInfo();
}

// ExcelSave changes only on OK, so a cancelled dialog keeps the earlier choice. The form is
// hidden, not destroyed, so its owner can still read PrintOK.
void Prt_frm::cmsOKClick()
{
    ExcelSave = chkExcel->isChecked() ? 1 : 0;
    PrintOK = true;
    hide();
}

void Prt_frm::cmdCancelClick()
{
    PrintOK = false;
    hide();
}

// A parentless stack object; its result is read after the modal run, before it goes out of scope.
bool AskPrinter()
{
    Prt_frm dialog;
    ui::ExecModal(dialog);
    return dialog.PrintOK;
}

QString NothingToPrintNotice()
{
    return QStringLiteral("印刷する一覧がありません。");
}

} // namespace kr
