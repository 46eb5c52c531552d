#pragma once
// A working folder for report tests: Prt/ with a test template made here,
// Excel/, the current directory set to it, and the report settings reset.

#include "shared/report/printers.h"
#include "shared/report/template_builder.h"
#include "support/testdb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kr::test {

inline const QString kTestReport = QStringLiteral("試験帳票");

// The test template: a title, fill-in cells, an era date cell, a cell formatted
// as text, a total with a stale cached result, texts to be cleared, and two
// drawing objects ("印影" shown, "注意書き" hidden).
void MakeTestTemplate(const QString &path);

class ReportFolder : public ::testing::Test {
protected:
    ReportFolder();
    ~ReportFolder() override;
    QString dir() const { return dir_.path(); }
    QString excelDir() const;
    QStringList copies() const;   // files in Excel/, sorted

private:
    QTemporaryDir dir_;
    std::unique_ptr<ScopedCurrentDir> cd_;
    int16_t oldPreview_;
    int16_t oldExcelSave_;
};

// One A4 printer, the default, printing to nowhere; portrait unless told.
struct OnePrinter : PrinterSystem {
    explicit OnePrinter(int orientation = 1) : orientation_(orientation) {}
    QStringList printers() override { return {QStringLiteral("テスト用プリンタ")}; }
    QString defaultPrinter() override { return QStringLiteral("テスト用プリンタ"); }
    bool setDefaultPrinter(const QString &, QString *) override { return true; }
    PrinterInfo info(const QString &name) override { return {name, QStringLiteral("file:/dev/null"), 9, orientation_}; }
    void showProperties(QWidget *, const QString &) override {}

private:
    int orientation_;
};

// The text of a PDF by pdftotext (empty when pdftotext is missing).
QString PdfText(const QString &pdf);
// The text of the saved copies in the folder (ExcelSave), converted to PDF
// in one run, pages separated by form feeds, in the order of the file names.
QString CopiesPdfText(const QString &folder);
// Whether LibreOffice is installed; tests of the PDF path skip without it.
bool OfficeInstalled();

} // namespace kr::test
