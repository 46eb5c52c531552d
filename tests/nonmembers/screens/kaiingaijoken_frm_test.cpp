// The non-member selection screen: counts by class and division and the
// lists of their rows on a fixture with every odd class and division, the
// filters, F9, marks and the count of listed rows; the five printed outputs
// read back from their pages; the CSV file in both layouts.

#include "nonmembers_fixture.h"

#include "support/report_fixture.h"

#include "nonmembers/kaiingaijoken_frm.h"
#include "shared/report/office.h"
#include "shared/report/printers.h"
#include "shared/report/prt_frm.h"
#include "shared/report/xlsx.h"
#include "shared/text/sjis.h"
#include "shared/ui/flexgrid.h"
#include "templates/install.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace kr::test {
namespace {

// Each test runs in the database folder with the report templates installed and a Csv folder made.
// One printer is set up, previews are off and Excel copies are on. The office program points at a
// missing file, so printing saves its pages and reports the failure. The saved globals are put
// back in TearDown.
class KaiinGaiSelection : public NonMembersTest {
protected:
    void SetUp() override
    {
        InstallReportTemplates(tdb.dir());
        QDir(tdb.dir()).mkpath(QStringLiteral("Csv"));
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        SetPrinterSystem(std::make_unique<OnePrinter>());
        // Both globals are saved so that TearDown can restore them for later tests.
        oldPreview_ = PreviewBeforePrint;
        oldExcelSave_ = ExcelSave;
        PreviewBeforePrint = 0;
        // Every page leaves its copy in Excel/; printing itself points at a
        // missing LibreOffice, which the report tells once per output.
        ExcelSave = 1;
        // Whether LibreOffice is really installed is recorded before the program path is pointed
        // at a missing file. printed() reads the pages back only when it is.
        office = OfficeInstalled();
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
    }
    void TearDown() override
    {
        f.reset();
        SetPrinterSystem(nullptr);
        report::SetOfficeProgram(QString());
        PreviewBeforePrint = oldPreview_;
        ExcelSave = oldExcelSave_;
    }
    void open()
    {
        f = std::make_unique<KaiinGaiJoken_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    // The odd fixture: classes 0, Null, without a Bunrui row, named "特別合計";
    // divisions 0 and Null; deleted rows and number 0.
    void seedOdd()
    {
        exec(QStringLiteral("INSERT INTO Bunrui (Code, Namae) VALUES (3, '特別合計')"));
        nonMember(1, u8("田中"), 1, 1);
        nonMember(2, u8("鈴木"), 1, 2);
        nonMember(3, u8("佐藤"), 3, 1);
        nonMember(4, u8("無分類"), 0, 1);
        nonMember(5, u8("行なし分類"), 9, 1);
        nonMember(6, u8("区分ゼロ"), 1, 0);
        nonMember(7, u8("O'Brien 100%_x"), 2, 1, 0, u8("港区1_2"));
        nonMember(8, u8("OBrien 100x"), 2, 1, 0, u8("港区102"));
        nonMember(9, u8("削除"), 1, 1, 1);
        nonMember(0, u8("番号ゼロ"), 1, 1);
        exec(QStringLiteral("INSERT INTO KaiinGai (Code, Namae, BunruiCode, KubunCode, DelFlag)"
                            " VALUES (10, 'ヌル分類', NULL, NULL, NULL)"));
    }
    // Row 0 is the heading row and is skipped, so item i of the result is grid row i+1. That is
    // why the expectations below index with r - 1.
    QStringList column(FlexGrid *g, int c) const
    {
        QStringList texts;
        for (int r = 1; r < g->rows(); ++r)
            texts.append(g->textMatrix(r, c));
        return texts;
    }
    // Clicks the centre of column 1 of the row. In List this lists the members counted by that
    // row; in ListMeibo it toggles the row's mark, as the tests below show.
    void clickRow(FlexGrid *g, int row)
    {
        QTableView *t = g->table();
        const QRect rect = t->visualRect(t->model()->index(row, 1));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The form is shown and activated again before every key, so the key reaches the first box
    // even after a dialog or a grid click.
    void key(int k)
    {
        showActive(*f);
        press(f->ebox(0), k);
    }
    // Runs an output with the print dialog answered OK; the text of the pages
    // it saved, blanks removed ("" without LibreOffice).
    QString printed(const std::function<void()> &run)
    {
        // The Excel folder is emptied first, so pagesSaved and the returned text cover only this
        // one output.
        const QString folder = QDir(tdb.dir()).filePath(QStringLiteral("Excel"));
        for (const QString &old : QDir(folder).entryList(QDir::Files))
            QFile::remove(QDir(folder).filePath(old));
        {
            ScriptedInteraction script;
            // Two answers are queued: OK in the print dialog, then OK on the following message,
            // the missing-office message that each output shows once.
            script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); }).then(answer::ok());
            run();
        }
        // Without LibreOffice the saved pages cannot be read, so callers check office before
        // looking at the text.
        if (!office)
            return QString();
        // The office path is cleared only while the copies are read back, then pointed at the
        // missing file again so the next output still fails to print.
        report::SetOfficeProgram(QString());
        const QString text = CopiesPdfText(folder).remove(QChar(' '));
        report::SetOfficeProgram(QDir(tdb.dir()).filePath(QStringLiteral("no-office")));
        return text;
    }
    int pagesSaved() const
    {
        return int(QDir(QDir(tdb.dir()).filePath(QStringLiteral("Excel"))).entryList(QDir::Files).size());
    }
    QString csv() const
    {
        QFile file(KaiinGaiSelection::csvPath());
        // The file is decoded from CP932, and a file that cannot be opened reads as "", so a
        // missing file compares as empty.
        return file.open(QIODevice::ReadOnly) ? FromCp932(file.readAll()) : QString();
    }
    QString csvPath() const { return QDir(tdb.dir()).filePath(QStringLiteral("Csv/会員外名簿.csv")); }

    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<KaiinGaiJoken_frm> f;
    int16_t oldPreview_ = 0, oldExcelSave_ = 0;
    bool office = false;
};

} // namespace

TEST_F(KaiinGaiSelection, EveryCountRowListsExactlyWhatItCounted)
{
    // The rows are: codes 1 to 8, number 0, code 9 deleted, and code 10 with a null class, a null
    // division and a null DelFlag.
    seedOdd();
    ScriptedInteraction script;
    open();
    key(Qt::Key_F10);
    // Count rows come out as: the null class and division; classes 0 and 9 together under a blank
    // name; 官公署 with divisions 0, 一般 and 特別; 関係団体; class 3, whose name 特別合計 still gives an
    // ordinary row; and then the real total.
    EXPECT_EQ(column(f->List, 0), (QStringList{"", "", u8("官公署"), u8("官公署"), u8("官公署"), u8("関係団体"),
                                                 u8("特別合計"), u8("総合計")}));
    EXPECT_EQ(column(f->List, 1), (QStringList{" ", u8("一般"), " ", u8("一般"), u8("特別"), u8("一般"), u8("一般"), ""}));
    EXPECT_EQ(column(f->List, 2), (QStringList{"1", "2", "1", "1", "1", "2", "1", "9"}));
    // Code 0 and the deleted code 9 appear in no list. The total lists the other nine codes, and
    // every list is in code order.
    const QList<QStringList> expected = {{"10"}, {"4", "5"}, {"6"}, {"1"}, {"2"}, {"7", "8"}, {"3"},
                                         {"1", "2", "3", "4", "5", "6", "7", "8", "10"}};
    for (int r = 1; r < f->List->rows(); ++r) {
        clickRow(f->List, r);
        EXPECT_EQ(column(f->ListMeibo, 1), expected[r - 1]) << r;
        EXPECT_EQ(f->sNinsuu->text(), f->List->textMatrix(r, 2)) << r;
        // Each click leaves the count label equal to the row's count, with every listed row marked
        // ○.
        EXPECT_EQ(column(f->ListMeibo, 0), QStringList(expected[r - 1].size(), QStringLiteral("○")));
    }

    // Marks toggle; the count shows the rows listed.
    clickRow(f->ListMeibo, 2);
    EXPECT_EQ(f->ListMeibo->textMatrix(2, 0), QString());
    clickRow(f->ListMeibo, 2);
    EXPECT_EQ(f->ListMeibo->textMatrix(2, 0), QStringLiteral("○"));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("9"));

    // F10 empties the list; a count with nothing shows an empty count.
    key(Qt::Key_F10);
    EXPECT_EQ(f->ListMeibo->rows(), 1);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    // A name that matches nothing leaves only the total row, with an empty count rather than 0.
    f->ebox(0)->setText(u8("該当者なし"));
    key(Qt::Key_F10);
    EXPECT_EQ(column(f->List, 0), QStringList{u8("総合計")});
    EXPECT_EQ(column(f->List, 2), QStringList{QString()});
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(KaiinGaiSelection, FiltersAreTheOnesOfTheCountsAndSearchAsThemselves)
{
    seedOdd();
    ScriptedInteraction script;
    open();
    struct Case { QString name; QString address; QStringList total; };
    // Quote, % and _ are matched as themselves. "100%" and "_" find only code 7, not "OBrien
    // 100x", and address "1_2" does not find 港区102. "Brien" with 港区 finds both codes 7 and 8.
    const Case cases[] = {
        {"O'Brien", "", {"7"}}, {"100%", "", {"7"}}, {"_", "", {"7"}}, {"", "1_2", {"7"}}, {"Brien", u8("港区"), {"7", "8"}},
    };
    for (const Case &c : cases) {
        f->ebox(0)->setText(c.name);
        f->ebox(1)->setText(c.address);
        key(Qt::Key_F10);
        // Boxes changed after F10 do not change what a count row lists.
        f->ebox(0)->setText(QStringLiteral("zzz"));
        clickRow(f->List, f->List->rows() - 1);
        EXPECT_EQ(column(f->ListMeibo, 1), c.total) << c.name.toStdString();
    }
    // A class chosen: counted and listed in that class only.
    f->ebox(0)->clear();
    f->ebox(1)->clear();
    // With 官公署 chosen, the counts are division 0 (code 6), 一般 (code 1), 特別 (code 2) and a total of
    // 3. Code 0 is still left out.
    f->cbox(0)->setCurrentIndex(f->cbox(0)->findText(u8("官公署")));
    key(Qt::Key_F10);
    EXPECT_EQ(column(f->List, 2), (QStringList{"1", "1", "1", "3"}));
    clickRow(f->List, 4);
    EXPECT_EQ(column(f->ListMeibo, 1), (QStringList{"1", "2", "6"}));

    // F9 over every class, narrowed by the boxes and the division last clicked.
    clickRow(f->List, 3);   // 官公署 / 特別
    f->ebox(0)->clear();
    key(Qt::Key_F9);
    EXPECT_EQ(column(f->ListMeibo, 1), QStringList{"2"});
    // With the class set back to the first entry, F9 after the first count row lists nine rows:
    // every undeleted row except number 0.
    f->cbox(0)->setCurrentIndex(0);
    key(Qt::Key_F10);
    clickRow(f->List, 1);   // division 0: every division
    key(Qt::Key_F9);
    EXPECT_EQ(f->ListMeibo->rows() - 1, 9);
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("9"));
}

TEST_F(KaiinGaiSelection, NothingMarkedPutsNothingOut)
{
    nonMember(1, u8("田中"));
    ScriptedInteraction script;
    open();
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    clickRow(f->ListMeibo, 1);   // unmarked
    f->dmNo->setText(QStringLiteral("5"));
    // Four OKs are queued, one for the message each of the four outputs shows when no row is
    // marked.
    script.then(answer::ok()).then(answer::ok()).then(answer::ok()).then(answer::ok());
    key(Qt::Key_F2);
    key(Qt::Key_F3);
    key(Qt::Key_F5);
    f->cmdDM->click();
    EXPECT_EQ(script.texts(), QStringList(4, report::kNothingToPrint));
    EXPECT_EQ(pagesSaved(), 0);
}

TEST_F(KaiinGaiSelection, AMissingTemplateIsNamedAndNothingIsPutOut)
{
    nonMember(1, u8("田中"));
    // F5 uses 会員外条件別一覧.xlsx and F2 uses 封筒大.xlsx, so each output below meets its own missing
    // template.
    QFile::remove(QDir(tdb.dir()).filePath(u8("Prt/会員外条件別一覧.xlsx")));
    QFile::remove(QDir(tdb.dir()).filePath(u8("Prt/封筒大.xlsx")));
    ScriptedInteraction script;
    open();
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    for (int k : {Qt::Key_F5, Qt::Key_F2}) {
        script.then([](QWidget &w) { static_cast<Prt_frm &>(w).cmsOK->click(); }).then(answer::ok());
        key(k);
    }
    const QStringList texts = script.texts();
    // Each output shows two texts, the print dialog and then its message, so the messages naming
    // the templates sit at positions 1 and 3.
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[1].contains(u8("会員外条件別一覧"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[3].contains(u8("封筒大"))) << texts[3].toStdString();
    EXPECT_EQ(pagesSaved(), 0);
    EXPECT_TRUE(f->isVisible());
}

TEST_F(KaiinGaiSelection, LabelsAndEnvelopesToPdf)
{
    for (int i = 1; i <= 22; ++i)
        nonMember(i, u8("宛名%1").arg(i), 1, 1, 0, u8("名古屋市中区%1番").arg(i),
                  i == 1 ? u8("理事長") : QString());
    open();
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    // Unmarking rows 3 to 22 leaves two labels, codes 1 and 2.
    for (int r = 3; r <= 22; ++r)
        clickRow(f->ListMeibo, r);   // rows 1 and 2 stay marked
    // Starting at label 21, the two labels fill label 21 and then label 1 of a second sheet, so a
    // sheet holds 21 labels.
    f->dmNo->setText(QStringLiteral("21"));
    QString text = printed([&] { f->cmdDM->click(); });
    EXPECT_EQ(pagesSaved(), 2) << "label 21, then label 1 of a second sheet";
    if (office) {
        EXPECT_TRUE(text.contains(u8("宛名1様"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u8("宛名2様")));
        EXPECT_FALSE(text.contains(u8("理事長"))) << "labels never carry the title";
    }

    // The envelopes for the same two marked rows also make two pages, and only code 1's envelope
    // carries 理事長.
    text = printed([&] { key(Qt::Key_F2); });
    EXPECT_EQ(pagesSaved(), 2);
    if (office) {
        EXPECT_TRUE(text.contains(u8("〒460-0001"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u8("理事長"))) << "an envelope's title line";
        EXPECT_EQ(text.count(u8("理事長")), 1) << "the untitled envelope has an empty title line";
        EXPECT_TRUE(text.contains(u8("名古屋市中区2番")));
    }
    text = printed([&] { key(Qt::Key_F3); });
    EXPECT_EQ(pagesSaved(), 2);
    if (office) {
        EXPECT_TRUE(text.contains(u8("宛名1様"))) << text.toStdString();
    }

    for (int r = 3; r <= 22; ++r)
        clickRow(f->ListMeibo, r);   // 22 marked
    // All 22 are marked again and the start is label 2. Labels 2 to 21 take 20 of them and a
    // second sheet takes the last 2.
    f->dmNo->setText(QStringLiteral("2"));
    printed([&] { f->cmdDM->click(); });
    EXPECT_EQ(pagesSaved(), 2);
    // With 21 marked and no start given, the labels begin at label 1 and fill exactly the 21
    // places of one sheet.
    clickRow(f->ListMeibo, 22);   // 21 from label 1: one sheet exactly
    f->dmNo->clear();
    printed([&] { f->cmdDM->click(); });
    EXPECT_EQ(pagesSaved(), 1);
}

TEST_F(KaiinGaiSelection, ListPagesAndTheirHeadings)
{
    for (int i = 1; i <= 38; ++i)
        nonMember(i, u8("名簿%1").arg(i), i == 38 ? 2 : 1, 1);
    open();
    key(Qt::Key_F10);
    // Class 1 has 37 rows, which fit on one page, and the heading names 官公署 and 一般.
    clickRow(f->List, 1);   // 官公署 / 一般: 37 rows
    QString text = printed([&] { key(Qt::Key_F5); });
    EXPECT_EQ(pagesSaved(), 1);
    if (office) {
        for (const char *want : {"会員外条件別一覧表", "ﾍﾟｰｼﾞ1", "官公署", "一般", "名簿37", "052-1"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }
    // The heading describes the list: the total row lists across classes,
    // whatever the class box says at print time.
    clickRow(f->List, 3);
    f->cbox(0)->setCurrentIndex(f->cbox(0)->findText(u8("官公署")));
    text = printed([&] { key(Qt::Key_F5); });
    EXPECT_EQ(pagesSaved(), 2) << "38 rows: 37, then one";
    if (office) {
        EXPECT_TRUE(text.contains(u8("ﾍﾟｰｼﾞ2"))) << text.toStdString();
        EXPECT_TRUE(text.contains(u8("名簿38")));
        EXPECT_FALSE(text.contains(u8("官公署"))) << text.toStdString();
    }
}

TEST_F(KaiinGaiSelection, CountPagesOfFiftyRows)
{
    // Classes 11 to 60 are created, and members 1 to 49 each sit alone in classes 11 to 59. Class
    // 60 has no member, so no row is made for it.
    for (int i = 1; i <= 50; ++i) {
        exec(QStringLiteral("INSERT OR IGNORE INTO Bunrui (Code, Namae) VALUES (?, ?)"),
             {Value::integer(int16_t(i + 10)), Value::text(u8("分類%1").arg(i))});
        if (i < 50)
            nonMember(i, u8("人%1").arg(i), i + 10, 1);
    }
    open();
    key(Qt::Key_F10);
    // The 49 class rows plus the total make 50 count rows, which fit on one page.
    EXPECT_EQ(f->List->rows() - 1, 50);
    QString text = printed([&] { key(Qt::Key_F4); });
    EXPECT_EQ(pagesSaved(), 1);
    if (office) {
        for (const char *want : {"会員外分類別人数表", "ﾍﾟｰｼﾞ1", "分類49", "総合計", "49"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
    }
    // A member in class 60 adds a 51st count row, which needs a second page, so a count page holds
    // 50 rows.
    nonMember(50, u8("人50"), 60, 1);
    key(Qt::Key_F10);
    text = printed([&] { key(Qt::Key_F4); });
    EXPECT_EQ(pagesSaved(), 2);
    if (office) {
        EXPECT_TRUE(text.contains(u8("ﾍﾟｰｼﾞ2"))) << text.toStdString();
    }
}

TEST_F(KaiinGaiSelection, CsvInBothLayouts)
{
    nonMember(1, u8("髙橋, \"株\""));
    nonMember(2, u8("山﨑"));
    nonMember(3, u8("外す"));
    ScriptedInteraction script;
    open();
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    // Row 3 is unmarked, so the file holds only codes 1 and 2.
    clickRow(f->ListMeibo, 3);
    script.then(answer::ok());
    f->Command(6)->click();
    // The default layout has nine fields: code, kana, name, postcode, the three address lines,
    // phone and fax. Every field is quoted, inner quotes are doubled, lines end in CRLF, and the
    // stored single-space lines come out as "".
    const QString nine = u8("\"1\",\"ｶﾅ\",\"髙橋, \"\"株\"\"\",\"460-0001\",\"名古屋市中区\",\"\",\"\",\"052-1\",\"052-2\"\r\n"
                            "\"2\",\"ｶﾅ\",\"山﨑\",\"460-0001\",\"名古屋市中区\",\"\",\"\",\"052-1\",\"052-2\"\r\n");
    EXPECT_EQ(csv(), nine);
    f->AllAdd->setChecked(true);
    script.then(answer::ok());
    f->Command(6)->click();
    // The AllAdd layout has seven fields and no separate second and third address lines.
    EXPECT_EQ(csv(), u8("\"1\",\"ｶﾅ\",\"髙橋, \"\"株\"\"\",\"460-0001\",\"名古屋市中区\",\"052-1\",\"052-2\"\r\n"
                        "\"2\",\"ｶﾅ\",\"山﨑\",\"460-0001\",\"名古屋市中区\",\"052-1\",\"052-2\"\r\n"));
    EXPECT_EQ(script.texts(), QStringList(2, u8("保存しました。")));

    // A character outside CP932: named, nothing replaces the file.
    exec(u8("UPDATE KaiinGai SET Namae = '絵文字😀' WHERE Code = 2"));
    f->KobetuAdd->setChecked(true);
    const QString before = csv();
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    script.then(answer::ok());
    f->Command(6)->click();
    EXPECT_TRUE(LastItem(script.texts()).contains(u8("コード2"))) << LastItem(script.texts()).toStdString();
    EXPECT_TRUE(LastItem(script.texts()).contains(u8("名前")));
    EXPECT_EQ(csv(), before);

    // A file that cannot be written: the folder is gone.
    QDir(tdb.dir()).rename(QStringLiteral("Csv"), QStringLiteral("Csv.old"));
    exec(u8("UPDATE KaiinGai SET Namae = '山崎' WHERE Code = 2"));
    key(Qt::Key_F10);
    clickRow(f->List, 1);
    script.then(answer::ok());
    f->Command(6)->click();
    EXPECT_TRUE(LastItem(script.texts()).startsWith(u8("会員外名簿.csvを保存できませんでした。")));
    QFile old(QDir(tdb.dir()).filePath(QStringLiteral("Csv.old/会員外名簿.csv")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(FromCp932(old.readAll()), before);
}

} // namespace kr::test
