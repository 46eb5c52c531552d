// The calling protocol of a report screen, end to end: the print dialog,
// filling, putting pages out (preview or direct printing), the saved copies,
// and the PDF that LibreOffice makes of a filled workbook.

#include "report_fixture.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "shared/ui/interaction.h"
#include "shared/ui/progress_window.h"
#include "support/stand_in.h"
#include "support/progress_helpers.h"
#include "support/report_fixture.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPushButton>
#include <QTimer>

using namespace kr;
using kr::test::ScriptedInteraction;

namespace {

struct Member {
    QString name;
    QString amount;
    bool stamped;
};

// What every report screen does.
bool PrintMembers(const QList<Member> &members)
{
    bool ok = false;
    {
        Prt_frm dialog;
        ui::ExecModal(dialog);
        ok = dialog.PrintOK;
    }
    if (!ok)
        return false;
    OpenExcelTemplate(kr::test::kTestReport);
    for (const Member &m : members) {
        SetCell("B3", m.name);
        SetCell("B5", "2024/4/1");
        SetCell("C7", m.amount);
        SetCell("C8", "300");
        SetShapeVisible(QStringLiteral("印影"), m.stamped);
        OutputExcelReport();
    }
    CloseExcel();
    return true;
}

kr::test::Step okWithExcelSave(bool tick)
{
    return [tick](QWidget &w) {
        auto &f = static_cast<Prt_frm &>(w);
        f.chkExcel->setChecked(tick);
        f.cmsOK->click();
    };
}

const QList<Member> kThree = {{QStringLiteral("山田太郎"), "1,200", true},
                              {QStringLiteral("鈴木花子"), "2,000", false},
                              {QStringLiteral("佐藤一郎"), "700", true}};

class ProtocolTest : public kr::test::ReportFolder {
protected:
    void SetUp() override { SetPrinterSystem(std::make_unique<test::OnePrinter>()); }
    void TearDown() override { SetPrinterSystem(nullptr); }
    QString printed() const { return QDir(dir()).filePath(QStringLiteral("printed.pdf")); }
    int printedPages() const
    {
        QPdfDocument doc;
        return doc.load(printed()) == QPdfDocument::Error::None ? doc.pageCount() : 0;
    }
    QStringList copiedNames() const
    {
        QStringList names;
        for (const QString &f : copies())
            names.append(xlsx::Workbook::open(QDir(excelDir()).filePath(f))->cell("B3").text);
        names.sort();
        return names;
    }
};

const QString kNoOffice = QStringLiteral("LibreOffice がインストールされていないため、帳票を出力できません。");

} // namespace

TEST_F(ProtocolTest, CancelOpensNothing)
{
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmdCancel->click(); });
    report::SetPrintToFile(printed());
    EXPECT_FALSE(PrintMembers(kThree));
    EXPECT_EQ(report::CurrentWorkbook(), nullptr);
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_FALSE(QFile::exists(printed()));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("Prt_frm"));
}

TEST_F(ProtocolTest, ClosingWithoutAnyPagePutsNothingOut)
{
    ScriptedInteraction script;   // nothing may be shown
    report::SetPrintToFile(printed());
    ExcelSave = 1;
    ASSERT_TRUE(OpenExcelTemplate(kr::test::kTestReport));
    SetCell("B3", QStringLiteral("誰か"));
    CloseExcel();
    EXPECT_FALSE(QFile::exists(printed()));
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_EQ(report::CurrentWorkbook(), nullptr);
}

// One copy per page, under the time of its output; a name already taken (an
// earlier copy of the same second, or of the same time on another day) is
// kept and the new copy gets a number.
TEST_F(ProtocolTest, ExcelSaveKeepsOneCopyPerPageAndReplacesNone)
{
    // Every name of the next two minutes is taken: the pages are put out
    // within them however slow the machine.
    const QTime now = QTime::currentTime();
    QStringList earlier;
    for (int s = 0; s < 120; ++s) {
        const QString name = SavedCopyName(kr::test::kTestReport, now.addSecs(s));
        QFile f(QDir(excelDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier copy");
        earlier.append(name);
    }
    report::SetOfficeProgram(QDir(dir()).filePath(QStringLiteral("no-office/soffice")));
    report::SetPrintToFile(printed());   // the printer is not what is missing
    ScriptedInteraction script;
    script.then(okWithExcelSave(true)).then(kr::test::answer::ok());
    ASSERT_TRUE(PrintMembers(kThree));
    EXPECT_EQ(ExcelSave, 1);

    for (const QString &name : earlier) {
        QFile f(QDir(excelDir()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "earlier copy") << name.toStdString();
    }
    QStringList made = copies();
    for (const QString &name : earlier)
        made.removeAll(name);
    ASSERT_EQ(made.size(), 3);
    for (const QString &name : made)
        EXPECT_TRUE(name.startsWith(kr::test::kTestReport) && name.endsWith(QStringLiteral(").xlsx"))) << name.toStdString();
    QStringList names;
    for (const QString &name : made)
        names.append(xlsx::Workbook::open(QDir(excelDir()).filePath(name))->cell("B3").text);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("佐藤一郎"), QStringLiteral("山田太郎"), QStringLiteral("鈴木花子")}));
    // The pages could not be printed: said once, at the end, not as success,
    // with where the copies are.
    EXPECT_EQ(script.texts().mid(1),
              QStringList{kNoOffice + QStringLiteral("\nExcel保存のコピー（3件）はフォルダ「%1」に保存しました。")
                                          .arg(QDir::toNativeSeparators(QFileInfo(excelDir()).absoluteFilePath()))});
}

TEST_F(ProtocolTest, MissingExcelFolderAndMissingOfficeAreEachToldOnce)
{
    QDir(excelDir()).removeRecursively();
    report::SetOfficeProgram(QDir(dir()).filePath(QStringLiteral("no-office/soffice")));
    report::SetPrintToFile(printed());   // the printer is not what is missing
    ScriptedInteraction script;
    script.then(okWithExcelSave(true)).then(kr::test::answer::ok()).then(kr::test::answer::ok());
    ASSERT_TRUE(PrintMembers(kThree));
    EXPECT_EQ(script.texts().mid(1),
              (QStringList{QStringLiteral("Excel保存のフォルダ「Excel」がありません。コピーは保存されませんでした。"), kNoOffice}));

    // In preview mode the missing program is told at the first page.
    PreviewBeforePrint = -1;
    ScriptedInteraction again;
    again.then(okWithExcelSave(false)).then(kr::test::answer::ok());
    ASSERT_TRUE(PrintMembers(kThree));
    EXPECT_EQ(again.texts().mid(1), QStringList{kNoOffice});
}

// Printers, none of them the default (none at all when the list is empty).
struct NoDefaultPrinter : PrinterSystem {
    explicit NoDefaultPrinter(QStringList names) : names_(std::move(names)) {}
    QStringList printers() override { return names_; }
    QString defaultPrinter() override { return QString(); }
    bool setDefaultPrinter(const QString &, QString *) override { return false; }
    PrinterInfo info(const QString &name) override { return {name, QString(), 9, 1}; }
    void showProperties(QWidget *, const QString &) override {}

private:
    QStringList names_;
};

// Direct printing with nothing to print on says so before any page is
// converted; the copies of "Excel保存" are saved all the same.
TEST_F(ProtocolTest, DirectPrintingWithoutAPrinterSaysSoBeforeConvertingAnything)
{
    // An office program that leaves a mark whenever it is asked to convert.
    const QString mark = QDir(dir()).filePath(QStringLiteral("converted"));
    const QString fake = QDir(dir()).filePath(QStringLiteral("marking-office"));
    ASSERT_TRUE(test::WriteStandIn(fake, QStringLiteral("#!/bin/sh\ntouch '%1'\nexit 1\n").arg(mark)));
    report::SetOfficeProgram(fake);
    report::SetPrintToFile(QString());

    const struct {
        const char *printers;
        QStringList names;
        QString notice;
    } cases[] = {
        {"none installed", {}, QStringLiteral("プリンタがインストールされていないため、印刷できません。")},
        {"none the default", {QStringLiteral("事務所のプリンタ")},
         QStringLiteral("通常使うプリンタが決まっていないため、印刷できません。印刷ダイアログでプリンタを選んでください。")},
    };
    // The notice says where the copies are, as the office then looks for them there.
    const QString excel = QDir::toNativeSeparators(QFileInfo(excelDir()).absoluteFilePath());
    const struct {
        const char *what;
        QList<Member> members;
        bool excelSave;
    } runs[] = {{"three copies", kThree, true}, {"one copy", kThree.mid(0, 1), true}, {"no copy", kThree, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printers);
        SetPrinterSystem(std::make_unique<NoDefaultPrinter>(c.names));
        for (const auto &run : runs) {
            SCOPED_TRACE(run.what);
            const QStringList before = copies();
            ScriptedInteraction script;
            script.then(okWithExcelSave(run.excelSave)).then(kr::test::answer::ok());
            ASSERT_TRUE(PrintMembers(run.members));
            QStringList made = copies();
            for (const QString &name : before)
                made.removeAll(name);
            ASSERT_EQ(made.size(), run.excelSave ? run.members.size() : 0);
            QString notice = c.notice;
            if (made.size() == 1)
                notice += QStringLiteral("\nExcel保存のコピーは保存しました。\n") + excel + QDir::separator() + made.front();
            else if (!made.isEmpty())
                notice += QStringLiteral("\nExcel保存のコピー（3件）はフォルダ「%1」に保存しました。").arg(excel);
            EXPECT_EQ(script.texts().mid(1), QStringList{notice});
            EXPECT_EQ(script.pending(), 0);
            EXPECT_FALSE(QFile::exists(mark)) << "a page was converted";
        }
    }
    report::SetOfficeProgram(QString());
}

// An office started for a report keeps its temporary files in a folder of
// the program's own, which goes with the conversion.
TEST_F(ProtocolTest, TheOfficesTemporaryFolderGoesWithTheConversion)
{
    const QString recorded = QDir(dir()).filePath(QStringLiteral("office-tmp"));
    const QString fake = QDir(dir()).filePath(QStringLiteral("tidy-office"));
    ASSERT_TRUE(test::WriteStandIn(fake, QStringLiteral("#!/bin/sh\n"
                               "echo \"$TMPDIR\" > '%1'\n"
                               "mkdir \"$TMPDIR/lu-office.tmp\"\n"
                               "while [ $# -gt 0 ]; do [ \"$1\" = --outdir ] && out=\"$2\"; last=\"$1\"; shift; done\n"
                               "echo pdf > \"$out/$(basename \"$last\" .xlsx).pdf\"\n")
                    .arg(recorded)));
    report::SetOfficeProgram(fake);
    const QStringList pdfs = report::ConvertToPdf({QDir(dir()).filePath(QStringLiteral("Prt/試験帳票.xlsx"))}, dir());
    report::SetOfficeProgram(QString());
    EXPECT_EQ(report::LastOfficeRun(), report::OfficeRun::Cold);
    EXPECT_TRUE(QFileInfo::exists(pdfs.front()));
    QFile f(recorded);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString officeTemp = QString::fromLocal8Bit(f.readAll()).trimmed();
    EXPECT_FALSE(officeTemp.isEmpty());
    EXPECT_NE(QDir(officeTemp), QDir(QDir::tempPath())) << "the system's temporary folder";
    EXPECT_FALSE(QFileInfo::exists(officeTemp)) << officeTemp.toStdString();
}

// The conversion shows its progress window; キャンセル there ends the office
// program and says the report was stopped.
TEST_F(ProtocolTest, AConversionStopsFromItsProgressWindow)
{
    // An office program that never finishes.
    const QString fake = QDir(dir()).filePath(QStringLiteral("slow-office"));
    ASSERT_TRUE(test::WriteStandIn(fake, QStringLiteral("#!/bin/sh\nexec sleep 600\n")));
    report::SetOfficeProgram(fake);
    test::CancelWhenProgressShows cancel;
    QString message;
    try {
        report::ConvertToPdf({QDir(dir()).filePath(QStringLiteral("Prt/試験帳票.xlsx"))}, dir());
    } catch (const xlsx::Error &e) {
        message = e.message();
    }
    report::SetOfficeProgram(QString());
    EXPECT_EQ(cancel.heading, QStringLiteral("帳票の作成"));
    EXPECT_EQ(message, QStringLiteral("帳票の出力を中止しました。"));
}

// The PDF of a filled workbook: Japanese text, the era date of the template's
// format, totals recalculated, hidden drawing objects left out; gathered
// pages come out in order, each as it was filled.
TEST_F(ProtocolTest, GatheredPagesConvertToPdfWithTheirText)
{
    if (!kr::test::OfficeInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    auto wb = xlsx::Workbook::open(QDir(dir()).filePath(QStringLiteral("Prt/試験帳票.xlsx")));
    QList<xlsx::PageSnapshot> pages;
    for (const Member &m : kThree) {
        wb->setText(xlsx::Range::parse("B3"), m.name);
        wb->setText(xlsx::Range::parse("B5"), "2024/4/1");
        wb->setText(xlsx::Range::parse("C7"), m.amount);
        wb->setText(xlsx::Range::parse("C8"), "300");
        wb->setShapeVisible(QStringLiteral("印影"), m.stamped);
        pages.append(wb->snapshot());
    }
    const QString book = QDir(dir()).filePath(QStringLiteral("gathered.xlsx"));
    wb->saveGathered(pages, book);
    const QStringList pdfs = report::ConvertToPdf({book}, dir());
    ASSERT_EQ(pdfs.size(), 1);
    const QStringList text = kr::test::PdfText(pdfs[0]).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(text.size(), 3) << kr::test::PdfText(pdfs[0]).toStdString();
    const QStringList totals = {QStringLiteral("1,500"), QStringLiteral("2,300"), QStringLiteral("1,000")};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QString &t = text[p];
        EXPECT_TRUE(t.contains(QStringLiteral("試験帳票"))) << t.toStdString();
        EXPECT_TRUE(t.contains(kThree[p].name)) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("令和6年4月1日"))) << t.toStdString();
        EXPECT_TRUE(t.contains(totals[p])) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("999")));
        EXPECT_EQ(t.contains(QStringLiteral("INKAN")), kThree[p].stamped) << t.toStdString();
        EXPECT_FALSE(t.contains(QStringLiteral("CHUUI")));
    }
}

TEST_F(ProtocolTest, DirectPrintingPrintsEveryPageInOneJobAtClose)
{
    if (!kr::test::OfficeInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    report::SetPrintToFile(printed());
    ScriptedInteraction script;   // no preview, no notice
    script.then(okWithExcelSave(true));
    ASSERT_TRUE(PrintMembers(kThree));
    EXPECT_EQ(printedPages(), 3);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(printed()), QPdfDocument::Error::None);
    const QSizeF a4 = doc.pagePointSize(0);
    EXPECT_NEAR(a4.width(), 595, 3);
    EXPECT_NEAR(a4.height(), 842, 3);
    EXPECT_EQ(copiedNames(), (QStringList{QStringLiteral("佐藤一郎"), QStringLiteral("山田太郎"), QStringLiteral("鈴木花子")}));
    EXPECT_EQ(script.shown().size(), 1);
}

// In preview mode each page is shown in the preview window; closing it
// prints nothing, its print button prints the page. With "Excel保存" the
// copy of a page is saved once its preview is closed.
TEST_F(ProtocolTest, PreviewModeShowsEachPageInThePreviewWindow)
{
    if (!kr::test::OfficeInstalled())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF path is not tested here";
    PreviewBeforePrint = -1;
    report::SetPrintToFile(printed());
    QList<int> pagesShown;
    QString firstText;
    ScriptedInteraction script;
    script.then(okWithExcelSave(true))
        .then([&](QWidget &w) {
            auto &preview = static_cast<report::PreviewWindow &>(w);
            pagesShown.append(preview.pageCount());
            firstText = kr::test::PdfText(preview.pdfPath());
            EXPECT_TRUE(copies().isEmpty()) << "the copy follows the preview";
            preview.closeButton()->click();
        })
        .then([&](QWidget &w) {
            auto &preview = static_cast<report::PreviewWindow &>(w);
            pagesShown.append(preview.pageCount());
            EXPECT_FALSE(QFile::exists(printed())) << "closing the first preview printed nothing";
            EXPECT_EQ(copies().size(), 1);
            preview.printButton()->click();   // prints and closes
        });
    ASSERT_TRUE(PrintMembers({kThree[0], kThree[1]}));
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(test::ItemAt(script.shown(), 1).kind, QStringLiteral("PreviewWindow"));
    EXPECT_EQ(test::ItemAt(script.shown(), 1).caption, QStringLiteral("印刷プレビュー - 試験帳票"));
    EXPECT_EQ(pagesShown, (QList<int>{1, 1}));
    EXPECT_TRUE(firstText.contains(QStringLiteral("山田太郎"))) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains(QStringLiteral("令和6年4月1日"))) << firstText.toStdString();
    EXPECT_EQ(printedPages(), 1);
    EXPECT_EQ(copiedNames(), (QStringList{QStringLiteral("山田太郎"), QStringLiteral("鈴木花子")}));
}
