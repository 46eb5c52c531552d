// The travel-cost sheet (領収証) of the expense screen: 16 lines a page with
// each page's own sums, the heading of column G by fees and 懇談会, the first
// day in its era, and nothing made when no line is printable.

#include "minutes_fixture.h"
#include "support/report_fixture.h"

#include "minutes/attendee_grid.h"
#include "minutes/keihi_giji_frm.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>

#include <memory>

namespace kr::test {
namespace {

// A step for the print dialog that unticks its Excel box and presses OK.
Step okWithoutCopy()
{
    return [](QWidget &w) {
        auto &f = static_cast<Prt_frm &>(w);
        f.chkExcel->setChecked(false);
        f.cmsOK->click();
    };
}

// Queues n steps, one per preview window, each adding the text of the window's PDF to pages and
// then closing the window; pages is captured by reference, so it must outlive the script.
void previewPages(ScriptedInteraction &script, int n, QStringList &pages)
{
    for (int i = 0; i < n; ++i)
        script.then([&pages](QWidget &w) {
            auto &preview = static_cast<report::PreviewWindow &>(w);
            pages << PdfText(preview.pdfPath());
            preview.closeButton()->click();
        });
}

// An attendee row: name, travel cost, allowance, lecture fee, honorarium, 懇談会.
QStringList person(const QString &name, int kotuhi, int nitou, int koen, int rei, const QString &kondan,
                   const QString &mark = QStringLiteral("○"))
{
    // Columns: 0 mark, 1 "0", 2 name, 3 attendance, 4 travel cost, 5 allowance, 6 lecture fee, 8
    // honorarium, 10 the sum of the four amounts, 11 懇談会. A fee of 0 is left blank, and an empty
    // mark makes the row unmarked.
    QStringList r(14);
    r[0] = mark;
    r[1] = QStringLiteral("0");
    r[2] = name;
    r[3] = QStringLiteral("出席");
    r[4] = QString::number(kotuhi);
    r[5] = QString::number(nitou);
    r[6] = koen ? QString::number(koen) : QString();
    r[8] = rei ? QString::number(rei) : QString();
    r[10] = QString::number(kotuhi + nitou + koen + rei);
    r[11] = kondan;
    return r;
}

class ReceiptPrint : public MinutesScreens {
protected:
    ReceiptPrint()
    {
        // Report templates go into the test directory, and it becomes the current directory for
        // the whole test.
        InstallReportTemplates(tdb.dir());
        cwd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        // The preview setting is kept for the destructor and set to -1, Excel saving is turned
        // off, and a OnePrinter is installed as the printer system.
        savedPreview_ = PreviewBeforePrint;
        PreviewBeforePrint = -1;
        ExcelSave = 0;
        SetPrinterSystem(std::make_unique<OnePrinter>());
    }
    ~ReceiptPrint() override
    {
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = savedPreview_;
    }
    std::unique_ptr<KeihiGiji_frm> screen(const QList<QStringList> &rows, const QString &first = "2019/05/01")
    {
        // Builds and shows the expense screen with a fixed title, the given first day and a start
        // time, then fills the attendee grid with the rows.
        auto f = std::make_unique<KeihiGiji_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        f->sGidai1->setText(QStringLiteral("第3回理事会"));
        f->sSHizuke->setText(first);
        f->sTime->setText(QStringLiteral("13:30～"));
        f->meibo->fillRows(rows);
        return f;
    }
    QStringList print(KeihiGiji_frm &f, int pages)
    {
        // F3 opens the print dialog, which okWithoutCopy answers, and then each expected preview
        // is read; pending 0 means every scripted step was used.
        ScriptedInteraction script;
        script.then(okWithoutCopy());
        QStringList out;
        previewPages(script, pages, out);
        pressKey(Qt::Key_F3, Qt::NoModifier, &f);
        EXPECT_EQ(script.pending(), 0);
        return out;
    }

private:
    std::unique_ptr<ScopedCurrentDir> cwd_;
    int16_t savedPreview_ = 0;
};

TEST_F(ReceiptPrint, SeventeenLinesMakeTwoPagesWithTheirOwnSums)
{
    // The PDFs are made with LibreOffice, so without it the test is skipped.
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    QList<QStringList> rows;
    for (int i = 1; i <= 17; ++i)
        rows << person(QStringLiteral("出席者%1").arg(i), 1000 * i, 100, 0, 0, QString());
    // An unmarked row and a row totalling 0 are placed among the others; neither is printed, so
    // 出席者16 still ends page 1.
    rows.insert(3, person(QStringLiteral("未印"), 500, 0, 0, 0, QString(), QString()));   // unmarked
    rows.insert(5, person(QStringLiteral("零円"), 0, 0, 0, 0, QString()));                  // total 0
    auto f = screen(rows);
    const QStringList pages = print(*f, 2);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第3回理事会")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("令和1年05月01日")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("13:30～")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("出席者16")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("出席者17")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("未印")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("零円")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("136,000")));   // 1000 × (1 + ... + 16)
    EXPECT_TRUE(pages[1].contains(QStringLiteral("出席者17")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("\\b17\\s+出席者17"))));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("17,100")));    // the second page's own total
    EXPECT_FALSE(pages[1].contains(QStringLiteral("136,000")));
}

TEST_F(ReceiptPrint, TheFeeColumnHeading)
{
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    {
        SCOPED_TRACE("fees and the social gathering");
        // 甲's fees of 5000 and 2000 appear as 7,000, and 2019/04/30 is printed in the Heisei era.
        auto f = screen({person(QStringLiteral("甲"), 1000, 0, 5000, 2000, QStringLiteral("出席")),
                         person(QStringLiteral("乙"), 1000, 0, 0, 0, QStringLiteral("出席"))},
                        "2019/04/30");
        const QStringList p = print(*f, 1);
        ASSERT_EQ(p.size(), 1);
        // pdftotext widens the full-width space of "謝　礼".
        EXPECT_TRUE(p[0].contains(QRegularExpression(QStringLiteral("講演料謝\\s+礼")))) << p[0].toStdString();
        EXPECT_TRUE(p[0].contains(QStringLiteral("7,000")));
        EXPECT_TRUE(p[0].contains(QStringLiteral("平成31年04月30日")));
    }
    {
        SCOPED_TRACE("the social gathering only");
        auto f = screen({person(QStringLiteral("甲"), 1000, 0, 0, 0, QStringLiteral("出席"))});
        const QStringList p = print(*f, 1);
        ASSERT_EQ(p.size(), 1);
        EXPECT_TRUE(p[0].contains(QStringLiteral("懇談会")));
        EXPECT_TRUE(p[0].contains(QStringLiteral("出席")));
    }
    {
        SCOPED_TRACE("neither");
        // With no fees and no 懇談会, the heading shows neither word.
        auto f = screen({person(QStringLiteral("甲"), 1000, 0, 0, 0, QString())});
        const QStringList p = print(*f, 1);
        ASSERT_EQ(p.size(), 1);
        EXPECT_FALSE(p[0].contains(QStringLiteral("懇談会")));
        EXPECT_FALSE(p[0].contains(QStringLiteral("講演料")));
    }
}

TEST_F(ReceiptPrint, NoPrintableLineMakesNoSheet)
{
    // Both rows are skipped, one for totalling 0 and one for being unmarked.
    auto f = screen({person(QStringLiteral("零円"), 0, 0, 0, 0, QString()),
                     person(QStringLiteral("未印"), 500, 0, 0, 0, QString(), QString())});
    // Said before any print dialog.
    ScriptedInteraction script;
    // Only the notice is answered, and texts confirms it was the one window shown.
    script.then(answer::ok());
    pressKey(Qt::Key_F3, Qt::NoModifier, f.get());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷するデータがありません。")});
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(ReceiptPrint, AFailedOutputStopsWithOneNotice)
{
    // The office program is set to a path in the test directory where nothing is installed, so
    // making the sheet fails.
    report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office/soffice")));
    QList<QStringList> rows;
    // Twenty lines would make two pages, but the failure stops the print after a single notice.
    for (int i = 1; i <= 20; ++i)
        rows << person(QStringLiteral("出席者%1").arg(i), 1000, 0, 0, 0, QString());
    auto f = screen(rows);
    ScriptedInteraction script;
    script.then(okWithoutCopy()).then(answer::ok());
    pressKey(Qt::Key_F3, Qt::NoModifier, f.get());
    // The office program setting is cleared before the checks.
    report::SetOfficeProgram(QString());
    EXPECT_EQ(script.shown().size(), 2);   // the dialog and one notice, no page
    EXPECT_EQ(script.pending(), 0);
    // The expense screen stays open after the failure.
    EXPECT_TRUE(f->isVisible());
}

} // namespace
} // namespace kr::test
