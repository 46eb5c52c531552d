#pragma once
// Putting PDF pages out: printed on a printer, or shown in the modal preview
// window from which the user may print them.

#include <QDialog>
#include <QString>
#include <QStringList>

class QPdfDocument;
class QPdfView;
class QPushButton;

namespace kr::report {

// Prints every page of the PDF files, in order, as one job on the printer
// (empty name: the system default printer). Throws xlsx::Error naming what
// failed: no printer installed, the printer unknown, the job refused.
void PrintPdfFiles(const QStringList &pdfs, const QString &printerName, const QString &jobName);
// Throws the same xlsx::Error as PrintPdfFiles when nothing could be printed
// on the printer, so that a report says so before it makes any page.
void CheckPrinter(const QString &printerName);

// Sends the pages that would be printed into this PDF file instead (tests);
// an empty path restores printing.
void SetPrintToFile(const QString &pdfPath);

// The print preview: the pages of one PDF, a print button and a close button.
// Shown modally through the interaction seam; printing prints on the system
// default printer and then closes the window.
class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(const QString &pdfPath, const QString &title, QWidget *parent = nullptr);
    ~PreviewWindow() override;
    int pageCount() const;
    const QString &pdfPath() const { return pdfPath_; }
    bool printed() const { return printed_; }
    QPushButton *printButton() const { return printButton_; }
    QPushButton *closeButton() const { return closeButton_; }

private:
    void print();
    QString pdfPath_;
    QPdfDocument *doc_ = nullptr;
    QPdfView *view_ = nullptr;
    QPushButton *printButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
    bool printed_ = false;
};

} // namespace kr::report
