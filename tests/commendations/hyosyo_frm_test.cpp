// The commendation screen: opening, the date refusal, which of a condition
// and a box decides a display, the marks, saving (twice, after a box was
// ticked, for assistants, under a lock) and both printed lists, read back
// from their workbooks and from the PDF.

#include "commendations_fixture.h"
#include "support/qstring.h"
#include "support/report_fixture.h"

#include "commendations/hyosyo_frm.h"
#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/report/xlsx.h"
#include "shared/settings.h"
#include "templates/install.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace kr::test {
namespace {

// Stores three award conditions, one of each Kubun 0, 1 and 2, and ties condition 1 to officer
// post 1, then opens the screen as the menu does, before each case adds its members.
class CommendationScreen : public CommendationsTest {
protected:
    std::unique_ptr<Hyosyo_frm> f;

    void SetUp() override
    {
        CommendationsTest::SetUp();
        // The doubled quote stores a single quote, so the name reads 役員'表彰 in the choice, which
        // checks that the screen quotes names safely through its own SQL.
        exec(u("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES"
               " (1, '役員''表彰', 4, 1, 0), (2, '永年', 20, 1, 1), (3, '補助永年', 10, 1, 2)"));
        exec(u("INSERT INTO HyosyouYakuinData (Code, YakuinCode) VALUES (1, 1)"));
        f = open<Hyosyo_frm>();
    }
    // Adds a live (DelFlag 0) individual member of branch 1, named 会員 plus the number; without a
    // birth date the column is stored as NULL.
    void member(int no, const char *nyukai, const char *birth = nullptr)
    {
        exec(u("INSERT INTO Kaiin (KaiinNo, SibuCode, Namae, NyukaiBi, BirthDay, DelFlag, Kojin, oAddr1, oTel)"
               " VALUES (?, 1, ?, ?, ?, 0, 1, '東京都千代田区', '03-0000')"),
             {Value(no), u("会員") + QString::number(no), Value(u(nyukai)), birth ? Value(u(birth)) : Value()});
    }
    // An assistant needs both a Hojo row tied to its employer's member number and one
    // HojoSechiData row (branch 1) whose date starts the assistant's years.
    void assistant(int code, int kaiinNo, const char *sechi)
    {
        exec(u("INSERT INTO Hojo (Code, KaiinNo, Namae, Addr1, DelFlag) VALUES (?, ?, ?, '大阪市', 0)"),
             {Value(code), Value(kaiinNo), u("補助者") + QString::number(code)});
        exec(u("INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (?, 1, ?)"), {Value(code), Value(u(sechi))});
    }
    // Sets the three boxes' text with no key events, so nothing is listed until F10.
    void date(const char *y, const char *m, const char *d)
    {
        f->ebox(0)->setText(u(y));
        f->ebox(1)->setText(u(m));
        f->ebox(2)->setText(u(d));
    }
    void choose(const QString &name)
    {
        f->cbox->setCurrentIndex(f->cbox->findText(name));
    }
    // The key is pressed without naming a widget, so the form is made active first to receive it.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        showActive(*f);
        pressKey(k, mods);
    }
    // The seven columns are joined with '/', so a stored date adds its own slashes and an empty
    // HojoCode shows as "//": "2/1/2/永年/1//2006/04/01" is award 2, Kubun 1, condition 2, member 1,
    // no assistant.
    QStringList awards()
    {
        QStringList out;
        Statement q(tdb.db(), u("SELECT Code, Kubun, HyosyouCode, Namae, KaiinNo, HojoCode, Hizuke FROM HyosyouData ORDER BY Code"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 7; ++i)
                cells << q.value(i).toString();
            out << cells.join(u'/');
        }
        return out;
    }
};

} // namespace

TEST_F(CommendationScreen, OpensWithTodayAndAnEmptyChoice)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(f->ebox(0)->text(), QString::number(today.year()));
    EXPECT_EQ(f->ebox(1)->text(), QString::number(today.month()));
    EXPECT_EQ(f->ebox(2)->text(), QString::number(today.day()));
    // A blank entry first, then the three conditions; item data carries the condition code.
    EXPECT_EQ(f->cbox->count(), 4);
    EXPECT_EQ(f->cbox->currentText(), QString());
    EXPECT_EQ(f->cbox->itemText(1), u("役員'表彰"));
    EXPECT_EQ(f->cbox->itemData(3).toInt(), 3);
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->List->cols(), 11);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    for (QCheckBox *b : {f->chkKoki, f->chkKiju, f->chkBeiju, f->chkGyomu, f->chkHojo})
        EXPECT_FALSE(b->isChecked());

    // One choice among the boxes; F1 unticks them all.
    f->chkKoki->click();
    f->chkKoki->click();
    EXPECT_TRUE(f->chkKoki->isChecked());
    f->chkHojo->click();
    EXPECT_FALSE(f->chkKoki->isChecked());
    EXPECT_TRUE(f->chkHojo->isChecked());
    key(Qt::Key_F1);
    EXPECT_FALSE(f->chkHojo->isChecked());

    // Reopening with no conditions stored leaves the choice empty, without even the blank entry.
    exec(u("DELETE FROM HyosyouJoken"));
    f->init();
    EXPECT_EQ(f->cbox->count(), 0);
}

TEST_F(CommendationScreen, RefusesADateThatDoesNotExistAndChangesNothing)
{
    member(1, "1980-04-01");
    // The year is typed as h18 and taken as 2006, as RefDate shows.
    date("h18", "4", "1");
    f->chkGyomu->click();
    key(Qt::Key_F10);
    EXPECT_EQ(f->RefDate, QDate(2006, 4, 1));
    EXPECT_EQ(f->List->rows(), 2);
    EXPECT_EQ(f->sNinsuu->text(), u("1"));
    // A date refused goes back to the one listed, so that the boxes never
    // name another date than the rows', and the count stays beside them.
    const struct {
        const char *y, *m, *d;
        const char *notice;   // null: the notice of a date out of bounds
    } refused[] = {{"2006", "2", "30", "基準日を正しく入れて下さい。"}, {"20x6", "4", "1", "基準日を正しく入れて下さい。"},
                   {"2999", "4", "1", nullptr}};
    for (const auto &r : refused) {
        SCOPED_TRACE(std::string(r.y) + "/" + r.m + "/" + r.d);
        date(r.y, r.m, r.d);
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F10);
        ASSERT_EQ(script.texts().size(), 1);
        if (r.notice)
            EXPECT_EQ(ItemAt(script.texts(), 0), u(r.notice));
        // The boxes go back to the listed date exactly as it was typed, "h18" included, not
        // rewritten as 2006.
        EXPECT_EQ(f->ebox(0)->text() + "/" + f->ebox(1)->text() + "/" + f->ebox(2)->text(), u("h18/4/1"));
        EXPECT_EQ(f->RefDate, QDate(2006, 4, 1));
        EXPECT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->sNinsuu->text(), u("1"));
    }
    // A good date then lists.
    date("1999", "4", "1");
    key(Qt::Key_F10);
    // In 1999 the member who joined in 1980 is not listed, leaving only row 0; at 2006 the member
    // is listed again.
    EXPECT_EQ(f->RefDate, QDate(1999, 4, 1));
    EXPECT_EQ(f->List->rows(), 1);
    date("2006", "4", "1");
    key(Qt::Key_F10);
    EXPECT_EQ(f->List->rows(), 2);
    // F1 brings back the date displayed, not today.
    key(Qt::Key_F1);
    EXPECT_EQ(f->ebox(0)->text(), u("2006"));
    EXPECT_EQ(f->ebox(1)->text(), u("4"));
}

TEST_F(CommendationScreen, BusinessAndAssistantConditionsWinBoxesWinOverOfficers)
{
    // Member 1 is born in 1930 and employs assistant 101 from 1990; member 2 holds post 1 from
    // 1990 to 2000.
    member(1, "1980-04-01", "1930-01-01");
    member(2, "2000-04-01");
    exec(u("INSERT INTO YakuinData (KaiinNo, YakuinCode, stKikan, edKikan) VALUES (2, 1, '1990-04-01', '2000-03-31')"));
    assistant(101, 1, "1990-04-01");
    date("2006", "4", "1");

    // A chosen condition of Kubun 1 wins over the ticked assistant box: the award and heading come
    // from 永年, and member 1 is listed.
    choose(u("永年"));
    f->chkHojo->click();
    key(Qt::Key_F10);
    EXPECT_EQ(f->AwardName, u("永年"));
    EXPECT_EQ(f->AwardKubun, 1);
    EXPECT_EQ(f->shownConditionCode(), 2);
    EXPECT_EQ(f->List->cols(), 11);
    EXPECT_EQ(column(*f->List, 2), QStringList{u("1")});

    choose(u("補助永年"));
    f->chkKoki->click();
    key(Qt::Key_F10);
    EXPECT_EQ(f->AwardKubun, 2);
    // A Kubun 2 condition lists assistants: one column fewer, with the assistant code in column 3.
    EXPECT_EQ(f->List->cols(), 10);
    EXPECT_EQ(column(*f->List, 3), QStringList{u("101")});

    choose(u("役員'表彰"));
    f->chkKoki->click();
    // Unticked by setChecked, since a click would leave the box ticked.
    f->chkKoki->setChecked(false);   // as after F1: no box ticked
    key(Qt::Key_F10);
    EXPECT_EQ(f->AwardKubun, 0);
    EXPECT_EQ(f->AwardName, u("役員'表彰"));
    EXPECT_EQ(column(*f->List, 2), QStringList{u("2")});

    // A box ticked with an officer condition chosen wins: the award becomes 補助, no condition code
    // is shown and the heading gives 10 years.
    f->chkHojo->click();   // the box wins over an officer condition
    key(Qt::Key_F10);
    EXPECT_EQ(f->AwardName, u("補助"));
    EXPECT_EQ(f->shownConditionCode(), 0);
    EXPECT_EQ(f->shownHeading(), u("補助歴(10年)"));
    EXPECT_EQ(f->List->cols(), 10);

    f->chkKoki->click();
    key(Qt::Key_F10);
    EXPECT_EQ(f->AwardName, u("古稀"));
    EXPECT_EQ(column(*f->List, 2), QStringList{u("1")});
    EXPECT_EQ(f->sNinsuu->text(), u("1"));

    // Neither a condition nor a box: refused saying so, the list shown, its
    // count and the award it was listed for left as they are.
    f->chkKoki->setChecked(false);
    f->cbox->setCurrentIndex(-1);
    date("2007", "4", "1");
    ScriptedInteraction script;
    script.then(answer::ok());
    key(Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{u("表彰名を選ぶか、表彰の種類にチェックを付けて下さい。")});
    EXPECT_EQ(column(*f->List, 2), QStringList{u("1")});
    EXPECT_EQ(f->sNinsuu->text(), u("1"));
    EXPECT_EQ(f->RefDate, QDate(2006, 4, 1));
    EXPECT_EQ(f->AwardName, u("古稀"));
    // A box ticked then lists for the date typed.
    f->chkKoki->click();
    // Once a box is ticked, the same typed 2007 is taken.
    key(Qt::Key_F10);
    EXPECT_EQ(f->RefDate, QDate(2007, 4, 1));
    EXPECT_EQ(column(*f->List, 2), QStringList{u("1")});
}

// Member 3 already holds the 永年 award, so the row is shown as 済 and the count of 2 covers only the
// ○ rows.
TEST_F(CommendationScreen, ClicksMarkAndSavesOnceWithTheDisplayedAward)
{
    member(1, "1980-04-01");
    member(2, "1981-04-01");
    member(3, "1982-04-01");
    exec(u("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke) VALUES (1, 1, 2, '永年', 3, '2000-01-01')"));
    date("2006", "4", "1");
    choose(u("永年"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(*f->List, 0), (QStringList{u("○"), u("○"), u("済")}));
    EXPECT_EQ(f->sNinsuu->text(), u("2"));

    // A click in column 0 empties a 済 or ○ mark; a click in column 3 changes nothing; a second
    // click on an empty mark restores ○.
    clickCell(*f->List, 3, 0);   // "済" empties
    EXPECT_EQ(f->List->textMatrix(3, 0), QString());
    clickCell(*f->List, 3, 3);   // another column marks nothing
    EXPECT_EQ(f->List->textMatrix(3, 0), QString());
    clickCell(*f->List, 2, 0);
    EXPECT_EQ(column(*f->List, 0), (QStringList{u("○"), QString(), QString()}));
    clickCell(*f->List, 2, 0);

    // A box ticked after the display changes nothing of the award.
    f->chkGyomu->click();
    choose(QString());
    {
        ScriptedInteraction script;
        // Three OK answers for three messages: end of save, nothing left to save, nothing to
        // print.
        script.then(answer::ok()).then(answer::ok()).then(answer::ok());
        key(Qt::Key_F3);
        // The list then shows what is stored: every row awarded, none chosen,
        // so that a second F3 records nothing twice and says why; 表彰一覧
        // says so too, and asks for no printer.
        key(Qt::Key_F3);
        key(Qt::Key_F2);
        EXPECT_EQ(script.texts(), (QStringList{u("表彰書込み終了"), u("○の付いた行がないため、保存するものがありません。"),
                                               u("○の付いた行がないため、印刷するものがありません。")}));
        // Every queued answer was used and none was left over, so no printer dialog opened on F2.
        EXPECT_EQ(script.pending(), 0);
    }
    // The new award codes continue after the stored 1, in list order (members 1 then 2), dated
    // with the listed 2006/04/01.
    EXPECT_EQ(awards(), (QStringList{u("1/1/2/永年/3//2000/01/01"), u("2/1/2/永年/1//2006/04/01"),
                                     u("3/1/2/永年/2//2006/04/01")}));
    EXPECT_EQ(column(*f->List, 0), (QStringList{u("済"), u("済"), u("済")}));

    // A lock that does not clear stores nothing and says so.
    clickCell(*f->List, 3, 0);
    clickCell(*f->List, 3, 0);
    // A second connection holds an open transaction, and the busy timeout is cut to 20 ms, so the
    // save gives up quickly with its notice.
    auto other = tdb.openAnother();
    other->begin();
    tdb.db().setBusyTimeout(20);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F3);
        EXPECT_EQ(script.texts(), QStringList{u("他の端末が使用中のため保存できませんでした。")});
    }
    other->rollback();
    // After the rollback, the three earlier awards are all that is stored.
    EXPECT_EQ(awards().size(), 3);
}

TEST_F(CommendationScreen, AnAssistantAwardNamesTheEmployerAndTheAssistant)
{
    member(7, "1990-04-01");
    assistant(1801, 7, "1995-04-01");
    date("2006", "4", "1");
    f->chkHojo->click();
    key(Qt::Key_F10);
    EXPECT_EQ(column(*f->List, 4), QStringList{u("補助者1801")});
    EXPECT_EQ(column(*f->List, 5), QStringList{u("1995/04/01")});
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        key(Qt::Key_F3);
    }
    // The assistant award is stored with Kubun 2, no condition, the name 補助, the employer (7) and
    // the assistant (1801).
    EXPECT_EQ(awards(), QStringList{u("1/2/0/補助/7/1801/2006/04/01")});
}

// ---------------------------------------------------------------- printing

class AwardPrint : public CommendationScreen {
protected:
    // Report templates go to the temporary folder, one scripted printer stands in for the
    // system's, and the preview and Excel-save globals are zeroed after being kept, so that
    // TearDown puts them back; printing goes to printed.pdf.
    void SetUp() override
    {
        CommendationScreen::SetUp();
        InstallReportTemplates(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>(2));
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        ExcelSave = 0;
        report::SetPrintToFile(printed());
    }
    void TearDown() override
    {
        CloseExcel();
        report::SetPrintToFile(QString());
        SetPrinterSystem(nullptr);
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }
    QString printed() const { return QDir(tdb.dir()).filePath(QStringLiteral("printed.pdf")); }
    QStringList copies() const
    {
        return QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).entryList(QDir::Files, QDir::Name);
    }
    std::unique_ptr<xlsx::Workbook> copy(const QString &name) const
    {
        return xlsx::Workbook::open(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).filePath(name));
    }
    // Answers the print dialog by ticking chkExcel and OK, so that each page's workbook copy lands
    // in the Excel folder.
    void print()
    {
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &p = static_cast<Prt_frm &>(w);
            p.chkExcel->setChecked(true);
            p.cmsOK->click();
        });
        key(Qt::Key_F2);
    }
    // The pages of the saved copies as LibreOffice makes them, as text.
    QStringList pdfPages() const
    {
        // Copies each workbook into the pdf folder as page1.xlsx, page2.xlsx and so on, converts
        // them all, and reads the text of each PDF produced.
        QStringList books;
        const QStringList files = copies();
        const QString out = QDir(tdb.dir()).filePath(QStringLiteral("pdf"));
        QDir().mkpath(out);
        for (int i = 0; i < files.size(); ++i) {
            const QString ascii = QDir(out).filePath(QStringLiteral("page%1.xlsx").arg(i + 1));
            QFile::copy(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).filePath(files[i]), ascii);
            books << ascii;
        }
        QStringList pages;
        for (const QString &pdf : report::ConvertToPdf(books, out))
            pages << PdfText(pdf);
        return pages;
    }

private:
    // Values of the globals before SetUp, restored in TearDown.
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
};

// 40 members with 5 and 6 already awarded give 38 rows to print. At 37 rows a page, starting at
// row 8, page 1 runs from member 1 to 39 without 5 and 6: B8 holds 1, B12 holds 7, B44 holds 39.
// Page 2 holds only 40.
TEST_F(AwardPrint, MemberListPrints37RowsAPageAndLeavesOutAwardedRows)
{
    for (int no = 1; no <= 40; ++no)
        member(no, "1980-04-01");
    for (int no : {5, 6})
        exec(u("INSERT INTO HyosyouData (Code, Kubun, HyosyouCode, Namae, KaiinNo, Hizuke) VALUES (?, 1, 0, '業務', ?, '2000-01-01')"),
             {Value(no), Value(no)});
    date("2006", "4", "1");
    f->chkGyomu->click();
    key(Qt::Key_F10);
    ASSERT_EQ(f->List->rows(), 41);
    EXPECT_EQ(f->sNinsuu->text(), u("38"));
    // What is ticked later does not change the heading.
    f->chkKoki->click();
    print();

    const QStringList files = copies();
    ASSERT_EQ(files.size(), 2) << files.join(u',').toStdString();
    auto first = copy(files[0]);
    auto second = copy(files[1]);
    // The copies' order is not relied on: the page number in I1 tells which is page 1.
    if (first->cell("I1").text != u("ﾍﾟｰｼﾞ 1"))
        std::swap(first, second);
    EXPECT_EQ(first->cell("I1").text, u("ﾍﾟｰｼﾞ 1"));
    EXPECT_EQ(second->cell("I1").text, u("ﾍﾟｰｼﾞ 2"));
    EXPECT_EQ(first->cell("I2").text, u("2006/04/01"));
    EXPECT_EQ(first->cell("B5").text, u("業務歴(20年)"));
    EXPECT_EQ(first->cell("A5").text, u("表彰名"));
    EXPECT_EQ(first->cell("B7").text, u("会員番号"));
    EXPECT_EQ(first->cell("A8").text, u("中央"));
    EXPECT_EQ(first->cell("B8").text, u("1"));
    EXPECT_EQ(first->cell("B12").text, u("7"));   // 5 and 6 are awarded already
    EXPECT_EQ(first->cell("B44").text, u("39"));
    EXPECT_EQ(first->cell("D8").text, u("1980/04/01"));
    EXPECT_EQ(first->cell("F8").text, u("個人"));
    EXPECT_EQ(second->cell("B8").text, u("40"));
    EXPECT_EQ(second->cell("B9").text, QString());
    EXPECT_EQ(second->cell("C8").text, u("会員40"));

    // Without LibreOffice the workbook cells above are still checked; only the PDF text is
    // skipped.
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF text is not checked here";
    QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 2);
    if (!pages[0].contains(u("ﾍﾟｰｼﾞ 1")))
        std::swap(pages[0], pages[1]);
    EXPECT_TRUE(pages[0].contains(u("表彰会員一覧")));
    EXPECT_TRUE(pages[0].contains(u("業務歴(20年)")));
    EXPECT_TRUE(pages[0].contains(u("会員39")));
    EXPECT_FALSE(pages[0].contains(u("会員5 ")));
    EXPECT_TRUE(pages[1].contains(u("会員40")));
    EXPECT_TRUE(pages[1].contains(u("ﾍﾟｰｼﾞ 2")));
}

TEST_F(AwardPrint, AssistantListUsesItsOwnTemplateAndCells)
{
    member(7, "1990-04-01");
    assistant(1801, 7, "1995-04-01");
    assistant(1802, 7, "1996-04-01");
    date("2006", "4", "1");
    choose(u("補助永年"));
    key(Qt::Key_F10);
    // Row 2 holds assistant 1802; unmarking it leaves only 1801 in the printed list, so C9 is
    // empty.
    clickCell(*f->List, 2, 0);   // unmarked rows are not printed
    print();
    const QStringList files = copies();
    ASSERT_EQ(files.size(), 1);
    // The assistant list is named after its own template and puts the page and date in column H,
    // where the member list uses I.
    EXPECT_TRUE(files[0].startsWith(u("表彰補助者一覧")));
    auto book = copy(files[0]);
    EXPECT_EQ(book->cell("H1").text, u("ﾍﾟｰｼﾞ 1"));
    EXPECT_EQ(book->cell("H2").text, u("2006/04/01"));
    EXPECT_EQ(book->cell("B5").text, u("補助永年"));
    EXPECT_EQ(book->cell("C8").text, u("1801"));
    EXPECT_EQ(book->cell("E8").text, u("1995/04/01"));
    EXPECT_EQ(book->cell("C9").text, QString());
    if (report::OfficeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the PDF text is not checked here";
    const QStringList pages = pdfPages();
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0];
    EXPECT_TRUE(text.contains(u("表彰補助者一覧")));
    EXPECT_TRUE(text.contains(u("補助者1801")));
    EXPECT_FALSE(text.contains(u("補助者1802")));
}

} // namespace kr::test
