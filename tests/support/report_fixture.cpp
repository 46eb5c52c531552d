/*
 * Builds the folder and template that report tests run in, and turns produced workbooks into text
 * for checking. The ReportFolder fixture makes Prt/ and Excel/ in a temporary folder and writes
 * the test template into Prt/. It then switches the working folder there and clears the report
 * settings, restoring them at its end. CopiesPdfText converts the saved copies to PDF with
 * report::ConvertToPdf and reads them through PdfText, which runs pdftotext.
 */
#include "support/report_fixture.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/ui/fonts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QProcess>
#include <QStandardPaths>

#include <pugixml.hpp>

namespace kr::test {

void MakeTestTemplate(const QString &path)
{
    report::TemplateBuilder b;
    b.columnWidth("A", 10).columnWidth("B:F", 12);
    b.page({.paper = 9, .centerHorizontally = true});
    b.text("A1", QStringLiteral("試験帳票")).font("A1", ui::kMincho, 16, true).align("A1", "center").merge("A1:F1");
    b.text("A3", QStringLiteral("氏名"));
    b.text("A5", QStringLiteral("日付")).numberFormat("B5", report::kEraDateFormat);
    b.numberFormat("D3", "@");
    b.text("A7", QStringLiteral("金額"));
    b.formula("C10", "SUM(C7:C9)").numberFormat("C7:C10", "#,##0");
    b.text("A20:F20", QStringLiteral("残り"));
    b.font("B4", ui::kGothic, 10);
    b.font("C4", ui::kGothic, 10);
    b.printArea("A1:F25");
    b.shape(QStringLiteral("印影"), "ellipse", "E3:F4", QStringLiteral("INKAN"));
    b.shape(QStringLiteral("注意書き"), "textbox", "E6:F7", QStringLiteral("CHUUI"), true);
    // A total as an office suite leaves it: with its last result cached.
    b.workbook().cellNode(10, 3, false).append_child("v").text().set("999");
    b.save(path);
}

ReportFolder::ReportFolder()
{
    QDir d(dir_.path());
    d.mkpath(QStringLiteral("Prt"));
    d.mkpath(QStringLiteral("Excel"));
    // Saved as Prt/ followed by kTestReport and .xlsx, inside the temporary folder.
    MakeTestTemplate(d.filePath(QStringLiteral("Prt/") + kTestReport + QStringLiteral(".xlsx")));
    // Members are destroyed in reverse order, so cd_, declared after dir_, goes before the
    // temporary folder is removed.
    cd_ = std::make_unique<ScopedCurrentDir>(dir_.path());
    oldPreview_ = PreviewBeforePrint;
    oldExcelSave_ = ExcelSave;
    // Preview and saved copies are both switched off; the destructor puts back the values kept
    // just above.
    PreviewBeforePrint = 0;
    ExcelSave = 0;
    report::SetOfficeProgram(QString());
    report::SetPrintToFile(QString());
}

ReportFolder::~ReportFolder()
{
    CloseExcel();
    report::SetOfficeProgram(QString());
    report::SetPrintToFile(QString());
    PreviewBeforePrint = oldPreview_;
    ExcelSave = oldExcelSave_;
}

QString CopiesPdfText(const QString &folder)
{
    QDir dir(folder);
    QStringList books;
    for (const QString &f : dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
        books.append(dir.filePath(f));
    if (books.isEmpty())
        return QString();
    // LibreOffice is given ASCII names.
    QTemporaryDir tmp;
    QStringList plain;
    for (int i = 0; i < books.size(); ++i) {
        // Zero-padded numbers keep the books in name order, so the fourth book becomes p0003.xlsx.
        plain.append(QDir(tmp.path()).filePath(QStringLiteral("p%1.xlsx").arg(i, 4, 10, QChar('0'))));
        QFile::copy(books[i], plain.back());
    }
    QString text;
    for (const QString &pdf : report::ConvertToPdf(plain, tmp.path()))
        text += PdfText(pdf);
    return text;
}

QString ReportFolder::excelDir() const { return QDir(dir_.path()).filePath(QStringLiteral("Excel")); }

QStringList ReportFolder::copies() const
{
    QStringList files = QDir(excelDir()).entryList(QDir::Files, QDir::Name);
    return files;
}

QString PdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Returns empty when pdftotext cannot be started, or has not ended after 60 seconds.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool OfficeInstalled() { return !report::OfficeProgram().isEmpty(); }

} // namespace kr::test
