#pragma once
// The association report screens with fixture meetings, printed to a PDF
// file with a saved copy of every sheet.

#include "minutes/budget/reports_seed.h"
#include "support/qstring.h"

#include "support/report_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/saved_copies.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "templates/install.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kr::test {

class ReportScreens : public ::testing::Test {
protected:
    TempDb tdb;
    ScopedCurrentDir cwd{tdb.dir()};

    void SetUp() override
    {
        SeedCodeTables(tdb.db());
        InstallReportTemplates(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;   // printed together at the end, into printed()
        ExcelSave = 0;
        report::SetPrintToFile(printed());
        report::RecordSavedCopies(&saved_);
    }
    void TearDown() override
    {
        CloseExcel();
        report::RecordSavedCopies(nullptr);
        report::SetPrintToFile(QString());
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
        HelpKanji_frm::unload();
    }
    void meeting(const Meeting &m) { SeedMeeting(tdb.db(), m); }

    template <class F>
    std::unique_ptr<F> open()
    {
        return OpenShownForm<F>();
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        if (text.isEmpty())
            box->clear();
        else
            typeText(text, box);
    }
    // F2 with the print dialog answered OK and a copy of every sheet saved.
    void print(QWidget *focus)
    {
        saved_.clear();
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &p = static_cast<Prt_frm &>(w);
            p.chkExcel->setChecked(true);
            p.cmsOK->click();
        });
        pressKey(Qt::Key_F2, Qt::NoModifier, focus);
        EXPECT_EQ(script.pending(), 0);
    }
    QString printed() const { return QDir(tdb.dir()).filePath(QStringLiteral("printed.pdf")); }
    // The copies the last print saved, in the order the report put its
    // pages out: neither the files' times (two pages may be saved within a
    // millisecond) nor their names (a second copy of one second is named
    // 「…(2).xlsx」, which sorts before the first) tell that order.
    QFileInfoList copyFiles() const
    {
        QFileInfoList files;
        for (const QString &path : saved_)
            files << QFileInfo(path);
        return files;
    }
    std::vector<std::unique_ptr<xlsx::Workbook>> copies() const
    {
        std::vector<std::unique_ptr<xlsx::Workbook>> out;
        for (const QFileInfo &f : copyFiles())
            out.push_back(xlsx::Workbook::open(f.filePath()));
        return out;
    }
    // The saved copies as LibreOffice prints them, page by page as text
    // (empty without LibreOffice).
    QStringList pdfPages() const
    {
        const QString out = QDir(tdb.dir()).filePath(QStringLiteral("pdf"));
        QDir().mkpath(out);
        QStringList books;
        const QFileInfoList files = copyFiles();
        for (int i = 0; i < files.size(); ++i) {
            books << QDir(out).filePath(QStringLiteral("sheet%1.xlsx").arg(i + 1, 2, 10, QChar('0')));
            QFile::copy(files[i].filePath(), books.last());
        }
        QStringList pages;
        for (const QString &pdf : report::ConvertToPdf(books, out)) {
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            if (!p.waitForFinished(60000))
                continue;
            QStringList split = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
            while (!split.isEmpty() && split.last().trimmed().isEmpty())
                split.removeLast();
            pages << split;
        }
        return pages;
    }
    static bool officeMissing() { return report::OfficeProgram().isEmpty(); }
    static QStringList column(const FlexGrid &g, int col)
    {
        QStringList out;
        for (int r = 1; r < g.rows(); ++r)
            out << g.textMatrix(r, col);
        return out;
    }

private:
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
    QStringList saved_;   // the copies of the last print, as the report saved them
};

} // namespace kr::test
