// 条件別一覧表's mail: the three dunning letters, the envelopes and the DM
// labels, read back page by page from the workbook as it was put out and
// from its PDF text, on the list recorded at 表示 and its marks.

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"
#include "support/report_fixture.h"

#include "dues/lists/minyukin_frm.h"
#include "dues/lists/minyukin_letters.h"
#include "templates/install.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/ui/flexgrid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include <unistd.h>

namespace kr::test {
namespace {

// With KR_LETTER_PDF_DIR set, each page's PDF is kept there to be looked at.
void keepPdf(const QString &pdf)
{
    static int n = 0;
    const QString dir = qEnvironmentVariable("KR_LETTER_PDF_DIR");
    if (!dir.isEmpty())
        QFile::copy(pdf, QDir(dir).filePath(QStringLiteral("page%1.pdf").arg(++n, 3, 10, QLatin1Char('0'))));
}

// One page as it was put out: the cells asked for and the PDF text without
// blanks, as a whole and line by line as the page shows it.
struct Page {
    std::map<QString, QString> cells;
    QString text;
    QStringList lines;
    // Whether the text stands on one line of the page, not broken over two.
    bool onOneLine(const QString &t) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(t); });
    }
    QString operator[](const char *ref) const
    {
        const auto it = cells.find(QString::fromLatin1(ref));
        return it == cells.end() ? QStringLiteral("?") : it->second;
    }
};

class Mailings : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        if (report::OfficeProgram().isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        exec(QStringLiteral("DELETE FROM Sibu WHERE Code = 2"));
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (7, '豊田支部')"));
        for (int y = 1992; y <= 2006; ++y)
            exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (?, 3000, 500)"), {Value(y)});
        exec(QStringLiteral(
            "INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, SendFlag, yubin, Addr1, oYubin, oAddr1, PrtFlag) VALUES"
            " (10, '山田 太郎 ', 1, 1, '460-0001', '自宅名古屋市1', '460-0100', '事務所名古屋市1', 0),"
            " (11, '鈴木', 3, 0, '444-0001', '自宅岡崎市1', '444-0100', '事務所岡崎市1', 0),"
            " (12, '佐藤', 7, 1, '471-0001', '自宅豊田市1', '', '', 0),"
            " (13, '田中', 1, 1, '460-0013', '自宅名古屋市13', '', '', 1)"));
        exec(QStringLiteral(
            "INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag, EinenFlag, Yubin, Addr1, Addr2) VALUES"
            " (10, 1, 0, 0, '460-0010', '名古屋市中区栄10', '栄ビル'),"
            " (11, 7, 1, 0, '471-0011', '豊田市西町旧11', ''),"
            " (11, 3, 0, 0, '444-0011', '岡崎市康生町11', ''),"
            " (12, 7, 0, 0, '471-0012', '豊田市本町12', ''),"
            " (12, 3, 0, 1, '444-0012', '岡崎市免除12', ''),"
            " (13, 1, 0, 0, '460-0013', '名古屋市北区13', ''),"
            " (13, 3, 0, 0, '444-0013', '岡崎市南町13', '')"));
        // Member 10: fifteen unpaid fiscal years of two months each.
        for (int y = 1992; y <= 2006; ++y)
            SeedCalendarRow(tdb.db(), dues::Calendar::Association, 10, y, 1, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 11, 2006, 3, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 13, 2006, 1, {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Association, 13, 2006, 3, {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // Federation: April and June unpaid with May paid between, and January.
        SeedCalendarRow(tdb.db(), dues::Calendar::Federation, 10, 2006, 1, {-1, 0, -1, 0, 0, 0, 0, 0, 0, -1, 0, 0});
        SeedCalendarRow(tdb.db(), dues::Calendar::Federation, 11, 2006, 3, {-1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

        InstallReportTemplates(tdb.dir());
        QDir(tdb.dir()).mkpath(QStringLiteral("Excel"));
        cwd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        savedPreview_ = PreviewBeforePrint;
        PreviewBeforePrint = -1;
        ExcelSave = 0;
        SetPrinterSystem(std::make_unique<OnePrinter>());
        InstallMinyukinMailings();
    }
    void TearDown() override
    {
        for (auto o : {MinyukinOutput::LargeEnvelopes, MinyukinOutput::SmallEnvelopes, MinyukinOutput::DmLabels,
                       MinyukinOutput::ReminderLetters, MinyukinOutput::DemandLetters,
                       MinyukinOutput::DuesDemandLetters})
            SetMinyukinOutput(o, nullptr);
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = savedPreview_;
        cwd_.reset();
    }
    std::unique_ptr<Minyukin_frm> screen()
    {
        auto f = std::make_unique<Minyukin_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(QDate(2006, 11, 5));
        f->init();
        f->ebox(1)->setText(QStringLiteral("1992"));
        f->ebox(2)->setText(QStringLiteral("4"));
        f->ebox(3)->setText(QStringLiteral("2007"));
        f->ebox(4)->setText(QStringLiteral("3"));
        return f;
    }
    static void show(Minyukin_frm &f, QRadioButton *option)
    {
        option->setChecked(true);
        f.Command(10)->click();
    }
    // Marks the data rows whose member number column (3) holds the number.
    static void mark(Minyukin_frm &f, const char *member)
    {
        for (int r = 1; r < f.List->rows(); ++r)
            if (f.List->textMatrix(r, 3) == QString::fromLatin1(member))
                f.ClickCell(r, 0);
    }
    static void letterBoxes(Minyukin_frm &f, const char *issue, const char *deadline)
    {
        const QStringList i = QString::fromLatin1(issue).split(QLatin1Char('/'));
        const QStringList d = QString::fromLatin1(deadline).split(QLatin1Char('/'));
        f.ebox(6)->setText(QStringLiteral("123"));
        for (int k = 0; k < 3; ++k) {
            f.ebox(7 + k)->setText(i.value(k));
            f.ebox(10 + k)->setText(d.value(k));
        }
    }
    // Runs an output with OK in the print dialog; each page put out gives
    // the cells asked for and its PDF text. Notices are answered with OK.
    std::vector<Page> run(Minyukin_frm &f, int key, int pages, const QStringList &refs, QPushButton *button = nullptr)
    {
        std::vector<Page> out;
        ScriptedInteraction script;
        script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); });
        for (int i = 0; i < pages; ++i)
            script.then([&out, refs](QWidget &w) {
                auto &preview = static_cast<report::PreviewWindow &>(w);
                Page p;
                for (const QString &ref : refs)
                    p.cells[ref] = report::CurrentWorkbook()->cell(ref).text;
                keepPdf(preview.pdfPath());
                const QString layout = PdfText(preview.pdfPath());
                for (const QString &line : layout.split(QLatin1Char('\n')))
                    p.lines << QString(line).remove(QRegularExpression(QStringLiteral("\\s")));
                p.text = QString(layout).remove(QRegularExpression(QStringLiteral("\\s")));
                out.push_back(std::move(p));
                preview.closeButton()->click();
            });
        if (button)
            button->click();
        else
            pressKey(key, {}, &f);
        EXPECT_EQ(script.pending(), 0);
        return out;
    }

private:
    std::unique_ptr<ScopedCurrentDir> cwd_;
    int16_t savedPreview_ = 0;
};

TEST_F(Mailings, RemindersAndDemandsOfTheFederationList)
{
    auto f = screen();
    show(*f, f->OptRenmeiMinyu);
    f->cmdChk->click();
    // The deadline's weekday was shown for another date: the letter works it out anew.
    letterBoxes(*f, "2006/11/10", "2025/11/10");
    f->sWeekDay->setText(QStringLiteral("金曜"));
    const QStringList reminderCells{"Q1", "M2", "N2", "P2", "R2", "B5", "F14", "G14", "I14", "K14", "N14",
                                    "X4", "Y4", "AA4", "AF4", "AG4", "AI4", "Y5", "AC5", "AF7"};
    std::vector<Page> pages = run(*f, Qt::Key_F4, 2, reminderCells);
    ASSERT_EQ(pages.size(), 2u);
    const Page &r = pages[0];
    EXPECT_EQ(r["Q1"], QStringLiteral("123"));
    EXPECT_EQ(r["M2"] + r["N2"] + "/" + r["P2"] + "/" + r["R2"], QStringLiteral("平成18/11/10"));
    EXPECT_EQ(r["F14"] + r["G14"] + "/" + r["I14"] + "/" + r["K14"] + r["N14"], QStringLiteral("令和7/11/10月"));
    EXPECT_EQ(r["B5"], QStringLiteral("山田 太郎"));
    // April to January with May paid: three unpaid months; January is month 1 of fiscal 2006.
    EXPECT_EQ(r["X4"] + r["Y4"] + "." + r["AA4"], QStringLiteral("平成18.4"));
    EXPECT_EQ(r["AF4"] + r["AG4"] + "." + r["AI4"], QStringLiteral("平成18.1"));
    EXPECT_EQ(r["Y5"], QStringLiteral("3"));
    EXPECT_EQ(r["AC5"], QStringLiteral("1,500"));
    EXPECT_EQ(r["AF7"], QStringLiteral("1,500"));
    EXPECT_TRUE(r.text.contains(QStringLiteral("平成18年度1月分"))) << r.text.toStdString();
    EXPECT_TRUE(r.onOneLine(QStringLiteral("令和7年11月10日（月）までに"))) << r.lines.join(u'|').toStdString();
    EXPECT_EQ(pages[1]["B5"], QStringLiteral("鈴木"));
    EXPECT_EQ(pages[1]["Y5"], QStringLiteral("2"));

    // The demand of the member on two rosters, one deleted: the live row of the list's branch.
    f->CheckAll(false);
    mark(*f, "11");
    // An issue date that is no date goes on no letter: refused naming its
    // box, the typing kept; without one the letter leaves it blank.
    letterBoxes(*f, "2006/2/30", "h18/12/1");
    {
        ScriptedInteraction refusal;
        refusal.then(answer::ok());
        pressKey(Qt::Key_F5, {}, f.get());
        EXPECT_EQ(refusal.texts(), QStringList{QStringLiteral("発行日を正しく入れて下さい。")});
        EXPECT_EQ(f->ebox(9)->text(), QStringLiteral("30"));
    }
    letterBoxes(*f, "", "h18/12/1");
    pages = run(*f, Qt::Key_F5, 1, {"R1", "N2", "O2", "B4", "B5", "B6", "B8", "J20", "L20", "N20", "P20", "R20",
                                    "Z14", "AD14", "AG16"});
    ASSERT_EQ(pages.size(), 1u);
    const Page &d = pages[0];
    EXPECT_EQ(d["N2"] + d["O2"], QString());
    EXPECT_EQ(d["B4"], QStringLiteral("444-0011"));
    EXPECT_EQ(d["B5"], QStringLiteral("岡崎市康生町11"));
    EXPECT_EQ(d["B8"], QStringLiteral("鈴木"));
    EXPECT_EQ(d["J20"] + d["L20"] + "/" + d["N20"] + "/" + d["P20"] + d["R20"], QStringLiteral("平成18/12/1金"));
    // The deadline is one line of the letter, not broken after its month.
    EXPECT_TRUE(d.onOneLine(QStringLiteral("納入期日平成18年12月1日（金）までに"))) << d.lines.join(u'|').toStdString();
    EXPECT_EQ(d["Z14"], QStringLiteral("2"));
    EXPECT_EQ(d["AG16"], QStringLiteral("1,000"));
    EXPECT_TRUE(d.text.contains(QStringLiteral("岡崎市康生町11"))) << d.text.toStdString();
    EXPECT_FALSE(d.text.contains(QStringLiteral("豊田市西町旧11")));

    // F6 is made for the dues list: refused before the print dialog.
    ScriptedInteraction script;
    script.then(answer::ok());
    pressKey(Qt::Key_F6, {}, f.get());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("この一覧からは印刷できません。")});
    // No marked row: the notice before any print dialog; no sheet.
    f->CheckAll(false);
    script.then(answer::ok());
    pressKey(Qt::Key_F4, {}, f.get());
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("印刷するデータがありません。"));
    EXPECT_EQ(script.shown().size(), 2);   // the refusal of F6 and this notice
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(Mailings, DuesDemandsOfThirteenLinesASheet)
{
    auto f = screen();
    show(*f, f->OptMinyu);
    ScriptedInteraction refused;
    refused.then(answer::ok()).then(answer::ok());
    pressKey(Qt::Key_F4, {}, f.get());
    pressKey(Qt::Key_F5, {}, f.get());
    EXPECT_EQ(refused.texts(), (QStringList{QStringLiteral("この一覧からは印刷できません。"),
                                            QStringLiteral("この一覧からは印刷できません。")}));

    mark(*f, "10");
    mark(*f, "11");
    letterBoxes(*f, "2025/11/10", "2025/12/1");
    QStringList refs{"V3", "T4", "U4", "W4", "Y4", "D7", "R21", "T21", "V21", "X21", "I45", "R45"};
    for (int row = 32; row <= 44; ++row)
        for (const char *c : {"E", "G", "H", "K", "N", "R"})
            refs << QString::fromLatin1(c) + QString::number(row);
    const std::vector<Page> pages = run(*f, Qt::Key_F6, 3, refs);
    ASSERT_EQ(pages.size(), 3u);
    const Page &first = pages[0], &second = pages[1], &other = pages[2];
    EXPECT_EQ(first["T4"] + first["U4"] + "/" + first["W4"] + "/" + first["Y4"], QStringLiteral("令和7/11/10"));
    EXPECT_EQ(first["D7"], QStringLiteral("山田 太郎    様"));
    EXPECT_EQ(first["R21"] + first["T21"] + "/" + first["V21"] + "/" + first["X21"], QStringLiteral("令和7/12/1"));
    // The deadline is one line of the letter, not broken after its year.
    for (const Page *p : {&first, &second, &other})
        EXPECT_TRUE(p->onOneLine(QStringLiteral("納入期日令和7年12月1日までに"))) << p->lines.join(u'|').toStdString();
    // Thirteen lines on every row; fiscal 1992 first (平成4), 2004 last.
    EXPECT_EQ(first["E32"] + first["G32"] + first["H32"], QStringLiteral("平成4年度"));
    EXPECT_EQ(first["K32"] + "-" + first["N32"] + " " + first["R32"], QStringLiteral("4-5 6,000"));
    EXPECT_EQ(first["G44"], QStringLiteral("16"));
    EXPECT_EQ(first["I45"] + first["R45"], QString());
    // The second sheet: the same header, two lines every other row, the member's totals.
    EXPECT_EQ(second["D7"], first["D7"]);
    EXPECT_EQ(second["V3"], QStringLiteral("123"));
    EXPECT_EQ(second["G32"] + "," + second["G33"] + "," + second["G34"], QStringLiteral("17,,18"));
    EXPECT_EQ(second["E36"] + second["G44"], QString());
    EXPECT_EQ(second["I45"], QStringLiteral("30"));
    EXPECT_EQ(second["R45"], QStringLiteral("90,000"));
    // The next member: only its own line and its totals.
    EXPECT_EQ(other["D7"], QStringLiteral("鈴木    様"));
    EXPECT_EQ(other["G32"] + " " + other["K32"] + "-" + other["N32"], QStringLiteral("18 4-4"));
    for (const char *c : {"E34", "G33", "G36", "G44", "R40"})
        EXPECT_EQ(other[c], QString()) << c;
    EXPECT_EQ(other["I45"] + " " + other["R45"], QStringLiteral("1 3,000"));
    EXPECT_TRUE(second.text.contains(QStringLiteral("90,000"))) << second.text.toStdString();
    EXPECT_TRUE(other.text.contains(QStringLiteral("平成18年度"))) << other.text.toStdString();
    EXPECT_FALSE(other.text.contains(QStringLiteral("平成17年度")));
}

TEST_F(Mailings, EnvelopesAndLabelsOfTheListShown)
{
    auto f = screen();
    show(*f, f->OptMinyu);
    {
        // Nothing marked: a notice before any print dialog, and no envelope.
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F2, {}, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷するデータがありません。")});
        EXPECT_EQ(script.pending(), 0);
    }
    mark(*f, "13");   // on two branches: each row its branch's address
    f->OptNyukin->setChecked(true);   // changed without 表示: the list shown is used
    std::vector<Page> pages = run(*f, Qt::Key_F2, 2, {"D14", "D17", "D29"});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]["D17"], QStringLiteral("名古屋市北区13"));
    EXPECT_EQ(pages[1]["D17"], QStringLiteral("岡崎市南町13"));
    EXPECT_EQ(pages[1]["D29"], QStringLiteral("田中  様"));
    EXPECT_TRUE(pages[1].text.contains(QStringLiteral("〒444-0013"))) << pages[1].text.toStdString();

    // Labels: every row marked, subtotal rows too; member 13 is suppressed.
    // One label per member, however many years he owes: member 10's fifteen
    // rows are one label. From position 20: members 10 and 11 fill the sheet.
    f->cmdChk->click();
    f->dmNo->setText(QStringLiteral("20"));
    QStringList labelRefs{"F57", "F62", "J57", "J62", "B3", "B8", "F3", "F8"};
    pages = run(*f, 0, 1, labelRefs, f->cmdDM);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["F57"], QStringLiteral("〒 460-0001"));
    EXPECT_EQ(pages[0]["F62"], QStringLiteral("山田 太郎  様"));
    EXPECT_EQ(pages[0]["J62"], QStringLiteral("鈴木  様"));
    EXPECT_EQ(pages[0]["B8"], QString());   // positions before the start stay empty
    EXPECT_TRUE(pages[0].text.contains(QStringLiteral("事務所岡崎市1"))) << pages[0].text.toStdString();
    EXPECT_FALSE(pages[0].text.contains(QStringLiteral("田中")));
    EXPECT_FALSE(pages[0].text.contains(QStringLiteral("合計")));
    // With member 13 printed, three labels from position 21: one, then two on the next sheet.
    exec(QStringLiteral("UPDATE Kaiin SET PrtFlag = 0 WHERE KaiinNo = 13"));
    f->dmNo->setText(QStringLiteral("21"));
    pages = run(*f, 0, 2, labelRefs, f->cmdDM);
    ASSERT_EQ(pages.size(), 2u);
    // Listed by branch: 10 and 13 on branch 1, then 11 (and 13 again) on branch 3.
    EXPECT_EQ(pages[0]["J62"], QStringLiteral("山田 太郎  様"));
    EXPECT_EQ(pages[1]["B3"], QStringLiteral("〒 460-0013"));
    EXPECT_EQ(pages[1]["B8"], QStringLiteral("田中  様"));
    EXPECT_EQ(pages[1]["F8"], QStringLiteral("鈴木  様"));

    // The exempt list: the roster branch of the exempt registration, and no labels.
    show(*f, f->OptMenjo);
    pages = run(*f, Qt::Key_F3, 1, {"B8", "B9", "B13"});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["B9"], QStringLiteral("岡崎市免除12"));
    EXPECT_EQ(pages[0]["B13"], QStringLiteral("佐藤  様"));
    ScriptedInteraction none;
    none.then(answer::ok());
    f->cmdDM->click();
    EXPECT_EQ(none.texts(), QStringList{QStringLiteral("この一覧からは印刷できません。")});
}

// The two dates go on the letters only: a 発行日 the office cannot mean
// holds up the letters, naming the box with the focus on its year, and
// neither the envelopes nor the labels; before any list, each output says
// there is nothing to print or save.
TEST_F(Mailings, TheLetterDatesHoldUpOnlyTheLetters)
{
    auto f = screen();
    const QList<std::pair<int, QString>> empty = {
        {Qt::Key_F2, QStringLiteral("印刷する行がありません。")},
        {Qt::Key_F4, QStringLiteral("印刷する行がありません。")},
        {Qt::Key_F7, QStringLiteral("印刷する行がありません。")},
        {Qt::Key_F9, QStringLiteral("Excel保存する行がありません。")},
    };
    for (const auto &[key, text] : empty) {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(key, {}, f.get());
        EXPECT_EQ(script.texts(), QStringList{text}) << key;
    }
    show(*f, f->OptMinyu);
    mark(*f, "13");
    letterBoxes(*f, "9999/1/1", "2006/12/1");
    std::vector<Page> pages = run(*f, Qt::Key_F2, 2, {"D17"});
    EXPECT_EQ(pages.size(), 2u);
    pages = run(*f, Qt::Key_F3, 2, {"D17"});
    EXPECT_EQ(pages.size(), 2u);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F6, {}, f.get());
        ASSERT_EQ(script.texts().size(), 1);
        EXPECT_TRUE(ItemAt(script.texts(), 0).startsWith(QStringLiteral("発行日は"))) << ItemAt(script.texts(), 0).toStdString();
        EXPECT_EQ(f->focusWidget(), f->ebox(7));
    }
    // Mended, the letter goes on to the print dialog.
    f->ebox(7)->setText(QStringLiteral("2006"));
    ScriptedInteraction script;
    script.then(answer::closeBox());
    pressKey(Qt::Key_F6, {}, f.get());
    EXPECT_EQ(script.pending(), 0);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(ItemAt(script.shown(), 0).kind.endsWith(QStringLiteral("Prt_frm"))) << ItemAt(script.shown(), 0).kind.toStdString();
}

TEST_F(Mailings, AddresseesWithoutTheirBranchOnTheRosterAreLeftOutAndNothingMarkedIsSaid)
{
    auto f = screen();
    show(*f, f->OptMinyu);
    {
        // The arrears sheet with nothing marked: said before any print dialog.
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F7, {}, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("印刷するデータがありません。")});
        EXPECT_EQ(script.pending(), 0);
    }
    mark(*f, "13");   // two rows, one for each of its branches
    // The member's registration on one of the two branches is gone.
    exec(QStringLiteral("DELETE FROM KaiinKaihi WHERE KaiinNo = 13 AND SibuCode = 3"));
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); })
        .then([](QWidget &w) { static_cast<report::PreviewWindow &>(w).closeButton()->click(); })
        .then(answer::ok());
    pressKey(Qt::Key_F2, {}, f.get());
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("1件の宛先は会費名簿にその支部の登録がないため、印刷しませんでした。"));
    EXPECT_EQ(script.pending(), 0);
}

// The mail is made from the list, and the lists bill no paid month: a -1
// over a live payment (as older files may hold it) and the months of a
// deleted registration get no letter, envelope or label. Everything is
// marked; only the member who owes gets his one page of each.
TEST_F(Mailings, NoMailAsksForAPaidMonthOrForADeletedRegistration)
{
    exec(QStringLiteral("DELETE FROM NyukinData"));
    exec(QStringLiteral("DELETE FROM RenmeiData"));
    exec(QStringLiteral(
        "INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, SendFlag, yubin, Addr1, oYubin, oAddr1, PrtFlag) VALUES"
        " (14, '石川 一郎', 1, 1, '460-0014', '自宅名古屋市14', '', '', 0),"
        " (15, '森 花子', 1, 1, '460-0015', '自宅名古屋市15', '', '', 0)"));
    exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, DelFlag, EinenFlag, Renmei, Yubin, Addr1) VALUES"
                        " (14, 1, 0, 0, 1, '460-0014', '名古屋市東区14'), (15, 1, 1, 0, 1, '460-0015', '名古屋市西区15')"));
    for (const auto calendar : {dues::Calendar::Association, dues::Calendar::Federation})
        for (const int no : {10, 14, 15})
            SeedCalendarRow(tdb.db(), calendar, no, 2006, 1, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const char *table : {"Nyukin", "Renmei"})
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                            " (1, 14, 1, 200604, '2006-04-10', 3000)")
                 .arg(QLatin1String(table)));

    auto f = screen();
    letterBoxes(*f, "2006/11/10", "2006/12/1");
    f->dmNo->setText(QStringLiteral("1"));
    struct Case {
        const char *what;
        QRadioButton *list;
        int key;
        QPushButton *button;
    };
    const Case cases[] = {
        {"宛名.大", f->OptMinyu, Qt::Key_F2, nullptr},
        {"ＤＭ", f->OptMinyu, 0, f->cmdDM},
        {"会費納入請求書", f->OptMinyu, Qt::Key_F6, nullptr},
        {"督促状", f->OptRenmeiMinyu, Qt::Key_F4, nullptr},
        {"請求書", f->OptRenmeiMinyu, Qt::Key_F5, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(*f, c.list);
        ASSERT_EQ(f->shownList().arrears.size(), 1u);   // member 10's row
        f->cmdChk->click();
        const std::vector<Page> pages = run(*f, c.key, 1, {}, c.button);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(pages[0].text.contains(QStringLiteral("山田"))) << pages[0].text.toStdString();
        EXPECT_FALSE(pages[0].text.contains(QStringLiteral("石川")));
        EXPECT_FALSE(pages[0].text.contains(QStringLiteral("森")));
    }
}

// A member in arrears in several fiscal years is one addressee: one envelope
// of each size and one label, as the dues demand is one letter.
TEST_F(Mailings, OneMailingPerMemberWhateverTheYearsHeOwes)
{
    auto f = screen();
    show(*f, f->OptMinyu);
    mark(*f, "10");   // fifteen rows, one per fiscal year, on one branch
    struct Case {
        const char *what;
        int key;
        QPushButton *button;
        const char *addressCell, *nameCell;
        QString address;
    };
    const Case cases[] = {
        {"宛名.大", Qt::Key_F2, nullptr, "D17", "D29", QStringLiteral("名古屋市中区栄10")},
        {"宛名.小", Qt::Key_F3, nullptr, "B9", "B13", QStringLiteral("名古屋市中区栄10")},
        {"ＤＭ", 0, f->cmdDM, "B4", "B8", QStringLiteral("自宅名古屋市1")},
    };
    f->dmNo->setText(QStringLiteral("1"));
    for (const Case &c : cases) {
        const std::vector<Page> pages = run(*f, c.key, 1, {QString::fromLatin1(c.addressCell),
                                                           QString::fromLatin1(c.nameCell), QStringLiteral("F8")},
                                            c.button);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        EXPECT_EQ(pages[0][c.addressCell], c.address) << c.what;
        EXPECT_EQ(pages[0][c.nameCell], QStringLiteral("山田 太郎  様")) << c.what;
        EXPECT_EQ(pages[0].text.count(QStringLiteral("山田")), 1) << c.what << pages[0].text.toStdString();
    }
}

// The dues payment demand (F6) is one letter per member however the list is
// sorted: sorted by 未入金額, member 14's two years and member 13's two
// branches stand apart, and each still gets one letter with all his years
// (by branch and year) and the whole of what he owes; member 10's fifteen
// years are two sheets of one letter.
TEST_F(Mailings, OneDuesDemandPerMemberWhateverTheListsOrder)
{
    exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (14, '高橋', 1)"));
    SeedCalendarRow(tdb.db(), dues::Calendar::Association, 14, 2005, 1, {-1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0});
    SeedCalendarRow(tdb.db(), dues::Calendar::Association, 14, 2006, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0});
    const QString yamada1 = QStringLiteral("山田 太郎    様:4=6,000,5=6,000,6=6,000,7=6,000,8=6,000,9=6,000,10=6,000,"
                                           "11=6,000,12=6,000,13=6,000,14=6,000,15=6,000,16=6,000||");
    const QString yamada2 = QStringLiteral("山田 太郎    様:17=6,000,18=6,000|30|90,000");
    const QString takahashi = QStringLiteral("高橋    様:17=12,000,18=3,000|5|15,000");
    const QString tanaka = QStringLiteral("田中    様:18=3,000,18=3,000|2|6,000");
    const QString suzuki = QStringLiteral("鈴木    様:18=3,000|1|3,000");
    struct Case {
        const char *what;
        int heading;               // the column heading clicked; 0: as listed
        QStringList letters;
    };
    const Case cases[] = {
        {"as listed", 0, {yamada1, yamada2, tanaka, takahashi, suzuki}},
        {"sorted by 未入金額", 7, {takahashi, yamada1, yamada2, tanaka, suzuki}},
    };
    QStringList refs{"D7", "I45", "R45"};
    for (int row = 32; row <= 44; ++row)
        for (const char *c : {"G", "R"})
            refs << QString::fromLatin1(c) + QString::number(row);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = screen();
        show(*f, f->OptMinyu);
        if (c.heading)
            clickCell(f->List, 0, c.heading);
        // Sorted, the rows of members 13 and 14 are not neighbours.
        QStringList members;
        for (int r = 1; r < f->List->rows(); ++r)
            if (!f->List->textMatrix(r, 3).isEmpty())
                members << f->List->textMatrix(r, 3);
        if (c.heading) {
            EXPECT_EQ(members.mid(0, 2) + members.mid(16), (QStringList{"14", "10", "13", "14", "11", "13"}));
        }
        f->cmdChk->click();
        letterBoxes(*f, "2025/11/10", "2025/12/1");
        const std::vector<Page> pages = run(*f, Qt::Key_F6, int(c.letters.size()), refs);
        QStringList letters;
        for (const Page &p : pages) {
            QStringList lines;
            for (int row = 32; row <= 44; ++row) {
                const QString n = QString::number(row);
                if (!p.cells.at(QStringLiteral("G") + n).isEmpty())
                    lines << p.cells.at(QStringLiteral("G") + n) + QLatin1Char('=') + p.cells.at(QStringLiteral("R") + n);
            }
            letters << p["D7"] + QLatin1Char(':') + lines.join(u',') + QLatin1Char('|') + p["I45"] + QLatin1Char('|')
                           + p["R45"];
        }
        EXPECT_EQ(letters, c.letters);
        // The whole amount stands on the page the office reads.
        if (qsizetype(pages.size()) == c.letters.size() && c.heading) {
            EXPECT_TRUE(pages[0].text.contains(QStringLiteral("15,000"))) << pages[0].text.toStdString();
        }
    }
}

// After the rollover the federation list has a row per member and year: a
// member owing both years gets one reminder and one demand with all his
// months and their sum, however the list is sorted, and 人数計 counts him once.
TEST_F(Mailings, OneFederationLetterPerMemberOverTwoYears)
{
    // Member 10 also owes March of fiscal 2005: alone it is the list's smallest amount.
    SeedCalendarRow(tdb.db(), dues::Calendar::Federation, 10, 2005, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1});
    struct Case {
        const char *what;
        int sortColumn;                 // 0: as listed
        QStringList members;            // column 3 as shown
    };
    const Case cases[] = {
        {"by branch", 0, {"10", "10", "11"}},
        {"by amount, his years apart", 6, {"10", "11", "10"}},
    };
    const QStringList reminder{"B5", "X4", "Y4", "AA4", "AF4", "AG4", "AI4", "Y5", "AC5", "AF7"};
    const QStringList demand{"B8", "Y13", "Z13", "AB13", "AG13", "AH13", "AJ13", "Z14", "AD14", "AG16"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto f = screen();
        show(*f, f->OptRenmeiMinyu);
        if (c.sortColumn)
            f->ClickCell(1, c.sortColumn);
        QStringList shown;
        for (int r = 1; r < f->List->rows(); ++r)
            shown << f->List->textMatrix(r, 3);
        EXPECT_EQ(shown, c.members);
        EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("2"));
        EXPECT_EQ(f->sGokei->text(), QStringLiteral("3,000"));
        f->cmdChk->click();
        letterBoxes(*f, "2006/11/10", "2006/12/1");
        for (const auto &[key, cells] : {std::pair{int(Qt::Key_F4), reminder}, std::pair{int(Qt::Key_F5), demand}}) {
            const std::vector<Page> pages = run(*f, key, 2, cells);
            ASSERT_EQ(pages.size(), 2u) << key;
            QStringList letters;
            for (const Page &p : pages) {
                QStringList l;
                for (const QString &ref : cells)
                    l << p.cells.at(ref);
                letters << l.join(u'|');
            }
            // Fiscal 2005's March to fiscal 2006's January: four unpaid months, 2,000 yen.
            EXPECT_EQ(letters, (QStringList{QStringLiteral("山田 太郎|平成|17|3|平成|18|1|4|2,000|2,000"),
                                            QStringLiteral("鈴木|平成|18|4|平成|18|5|2|1,000|1,000")}))
                << key;
            EXPECT_TRUE(pages[0].text.contains(QStringLiteral("2,000"))) << pages[0].text.toStdString();
        }
    }
}

// Marked rows none of which can be printed (a member whose labels are
// suppressed, a member without the roster row of his branch): said before
// any print dialog, and the office's next try with a printable row prints.
TEST_F(Mailings, NothingPrintableMarkedIsSaidBeforeAnyDialog)
{
    auto f = screen();
    show(*f, f->OptMinyu);
    mark(*f, "13");   // suppressed for labels; no roster row for envelopes
    exec(QStringLiteral("DELETE FROM KaiinKaihi WHERE KaiinNo = 13"));
    const QString noRoster = QStringLiteral("2件の宛先は会費名簿にその支部の登録がないため、印刷しませんでした。");
    struct Case {
        const char *what;
        int key;
        QPushButton *button;
        QStringList said;
    };
    const Case cases[] = {
        {"宛名.大", Qt::Key_F2, nullptr, {QStringLiteral("印刷するデータがありません。"), noRoster}},
        {"宛名.小", Qt::Key_F3, nullptr, {QStringLiteral("印刷するデータがありません。"), noRoster}},
        {"ＤＭ", 0, f->cmdDM, {QStringLiteral("印刷するデータがありません。")}},
    };
    for (const Case &c : cases) {
        ScriptedInteraction script;
        for (int i = 0; i < c.said.size(); ++i)
            script.then(answer::ok());
        if (c.button)
            c.button->click();
        else
            pressKey(c.key, {}, f.get());
        EXPECT_EQ(script.texts(), c.said) << c.what;
        for (const auto &s : script.shown())
            EXPECT_FALSE(s.kind.endsWith(QStringLiteral("Prt_frm"))) << c.what;
        EXPECT_EQ(script.pending(), 0) << c.what;
    }
    // Member 11 marked as well: his label and his envelope print, the notice
    // of member 13's envelopes after them.
    mark(*f, "11");
    f->dmNo->setText(QStringLiteral("1"));
    std::vector<Page> pages = run(*f, 0, 1, {"B8"}, f->cmdDM);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0]["B8"], QStringLiteral("鈴木  様"));
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); })
        .then([](QWidget &w) { static_cast<report::PreviewWindow &>(w).closeButton()->click(); })
        .then(answer::ok());
    pressKey(Qt::Key_F2, {}, f.get());
    EXPECT_EQ(LastItem(script.texts()), noRoster);
    EXPECT_EQ(script.pending(), 0);
}

TEST_F(Mailings, AFailedOutputStopsTheRun)
{
    // The office program converts the first letter and fails on the second.
    const QString wrapper = QDir(tdb.dir()).filePath(QStringLiteral("soffice-once"));
    {
        QFile w(wrapper);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(QStringLiteral("#!/bin/sh\nif [ -e \"%1.used\" ]; then exit 1; fi\ntouch \"%1.used\"\nexec \"%2\" \"$@\"\n")
                    .arg(wrapper, report::OfficeProgram())
                    .toUtf8());
    }
    QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner);
    const QString office = report::OfficeProgram();
    report::SetOfficeProgram(wrapper);
    auto f = screen();
    show(*f, f->OptRenmeiMinyu);
    f->cmdChk->click();
    std::vector<Page> pages;
    ScriptedInteraction script;
    script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); })
        .then([](QWidget &w) { static_cast<report::PreviewWindow &>(w).closeButton()->click(); })
        .then(answer::ok());
    pressKey(Qt::Key_F4, {}, f.get());
    report::SetOfficeProgram(office);
    EXPECT_EQ(script.pending(), 0);
    // The print dialog, the first letter's preview and one notice: no second letter.
    ASSERT_EQ(script.texts().size(), 3);
    // The report and its template named, as the office finds it.
    EXPECT_EQ(LastItem(script.texts()),
              QStringLiteral("帳票「催促書」を PDF に変換できませんでした。テンプレート「%1」が壊れていないか確かめて下さい。")
                  .arg(QDir::toNativeSeparators(QStringLiteral("Prt/催促書.xlsx"))));
    EXPECT_TRUE(ReportStopped());   // the report is closed
    QProcess children;
    children.start(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(::getpid())});
    children.waitForFinished(10000);
    EXPECT_TRUE(children.readAllStandardOutput().trimmed().isEmpty());
}

} // namespace
} // namespace kr::test
