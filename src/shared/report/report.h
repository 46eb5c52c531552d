#pragma once
// Reports through spreadsheet templates: the procedures every report screen
// goes through, over one current report.
//
// Calling protocol of a report screen:
//   bool ok;
//   { Prt_frm dialog; ui::ExecModal(dialog); ok = dialog.PrintOK; }
//   if (!ok) return;                             // Cancel: nothing is opened
//   OpenExcelTemplate("会員名簿");               // Prt/会員名簿.xlsx
//   ... SetCell("B3", name); ...                 // fill a page
//   OutputExcelReport();                         // put the page out; repeat per page
//   CloseExcel();                                // always, once
//
// Filling works on the workbook in memory; nothing is shown before a page is
// put out. In preview mode (PreviewBeforePrint) each page is shown in the
// preview window; in direct mode the pages are printed together on the
// default printer when the report is closed. With ExcelSave = 1 a copy of the
// workbook is saved in Excel/ after each page.
//
// A failure never passes as success and never stops the calling screen: it
// shows one notice naming what is missing (the template, the Excel folder,
// LibreOffice, the printer), the report puts out nothing more, and the
// remaining calls of the protocol do nothing until CloseExcel.

#include <QString>
#include <QTime>

namespace kr {

namespace xlsx {
class Workbook;
}

// Stem of the saved copies: <current folder>/Excel/<report name>.
extern QString ExcelSavePath;

// Starts a report from Prt/<name>.xlsx of the current folder. False (after a
// notice) when the template cannot be opened. A report still open is closed
// first, so its pages are not lost.
bool OpenExcelTemplate(const QString &reportName);

// Setters of worksheet "Sheet1"; an address is a cell or range in A1 notation.
void SetCell(const QString &address, const QString &text);          // every cell of the range
void SetCellFontSize(const QString &address, const QString &size);  // points, "14"
void SetCellHAlign(const QString &address, int code);               // 1 general, 3 centre, 4 right
void SetCellWrapText(const QString &address);
void SetCellVAlignTop(const QString &address);
void MergeCells(const QString &address);                            // other cells' texts are dropped
void SetCellBorderAround(const QString &address, int lineStyle, int weight);   // 1, 2: thin line
void SetCellBorders(const QString &address, const QString &lineStyle);         // every edge and inside line
void SetCellBottomBorder(const QString &address, const QString &lineStyle);
void SetCellLeftBorder(const QString &address, const QString &lineStyle);
void SetShapeVisible(const QString &shapeName, bool visible);
// Height of sheet rows first to last in points (the spreadsheet's RowHeight):
// the converter keeps a row's stored height, so a wrapped text needs one.
void SetRowHeight(int first, int last, double points);

// Puts the filled workbook out once (one page of the report).
void OutputExcelReport();
// Puts the workbook out and saves a copy in Excel/; called by OutputExcelReport.
void SaveExcelCopy();
// Ends the report: pages waiting for direct printing are printed.
void CloseExcel();
// Drops the report after an error: nothing waiting is printed or converted.
void AbandonExcel();
// True when no report is open or the open one can put nothing more out (its
// notice shown): a screen that fills page after page stops there.
bool ReportStopped();

// Runs one report: opens the template, calls fill (which writes and puts out
// the pages and gives their number) and closes the report. An error on the
// way drops the report, so that nothing half made is printed, and passes on
// to the screen's error boundary. 0 when the template cannot be opened.
template <class F> int RunReport(const QString &reportName, F &&fill)
{
    if (!OpenExcelTemplate(reportName)) {
        CloseExcel();
        return 0;
    }
    int pages = 0;
    try {
        pages = fill();
    } catch (...) {
        AbandonExcel();
        throw;
    }
    CloseExcel();
    return pages;
}

// Local date and time as fourteen digits, yyyyMMddHHmmss.
QString TimeStampText();

// File name of a saved copy: 会員名簿9-5-7.xlsx at 9:05:07 (no leading zeros).
QString SavedCopyName(const QString &reportName, const QTime &time);

// Line style of a cell edge for the spreadsheet's line style and weight
// codes (1 continuous, -4115 dash, -4118 dot, 4 dash-dot, 5 dash-dot-dot,
// -4119 double, 13 slanted dash-dot, -4142 none; weights 1 hairline, 2 thin,
// -4138 medium, 4 thick). "" for no line; throws xlsx::Error on other codes.
QString BorderStyleName(int lineStyle, int weight);

namespace report {
// The workbook of the current report, or null; for reading back.
const xlsx::Workbook *CurrentWorkbook();
} // namespace report

} // namespace kr
