// The exports of the member output screen: the CSV file of the marked rows
// read back in CP932, its refusals, and the member information workbook of
// the last search read back cell by cell.

#include "fixture.h"

#include "support/progress_helpers.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/output/kaiinjoken_frm.h"
#include "shared/report/prt_frm.h"
#include "shared/report/xlsx.h"
#include "shared/text/sjis.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/listing_progress.h"
#include "shell/help_kanji_frm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace kr::test {
namespace {

using namespace output;

// Fields of CSV text as a reader gives them back: quoted fields with ""
// inside, lines ended by CR LF outside quotes.
QList<QStringList> readCsv(const QString &text)
{
    QList<QStringList> lines;
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields.append(cur);
            cur.clear();
        } else if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            fields.append(cur);
            cur.clear();
            lines.append(fields);
            fields.clear();
            ++i;
        } else {
            cur += ch;
        }
    }
    return lines;
}

class MemberExports : public ::testing::Test {
protected:
    void SetUp() override
    {
        SeedOutputFixture(tdb.db());
        cd_ = std::make_unique<ScopedCurrentDir>(tdb.dir());
        f = std::make_unique<KaiinJoken_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
    }
    void TearDown() override
    {
        f.reset();
        HelpKanji_frm::unload();
    }
    QString csvPath() const { return QDir(tdb.dir()).filePath(QStringLiteral("Csv/会員名簿.csv")); }
    QByteArray csvBytes() const
    {
        QFile file(csvPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // F8 with the notices it shows answered.
    QStringList csvOut()
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        showActive(*f);
        f->ebox(0)->setFocus();
        pressKey(Qt::Key_F8, Qt::NoModifier, f->ebox(0));
        return script.texts();
    }

    TempDb tdb;
    std::unique_ptr<ScopedCurrentDir> cd_;
    std::unique_ptr<KaiinJoken_frm> f;
};

} // namespace

TEST_F(MemberExports, CsvOfTheMarkedMembersReadsBackInCp932)
{
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET Namae = '髙﨑 ①郎', oAddr2 = '1-2, \"本館\"' WHERE KaiinNo = 1"));
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET Namae = '中\"村,' WHERE KaiinNo = 2"));
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("3");
    f->Command(10)->click();
    ASSERT_EQ(f->List->rows(), 4);
    f->List->setTextMatrix(3, 0, QString());   // member 3 unmarked

    EXPECT_EQ(csvOut(), QStringList{QStringLiteral("保存しました。")});
    const QByteArray bytes = csvBytes();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const auto lines = readCsv(FromCp932(bytes));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 17);
    EXPECT_EQ(lines[1], (QStringList{"K1", "1", "中央支部", "1995/04/01", "2006/04/01", "", "ﾔﾏﾀﾞ ﾀﾛｳ", "髙﨑 ①郎",
                                     "1966/05/10", "460-0001", "愛知県名古屋市中区", "1-2, \"本館\"", "山田ビル2F",
                                     "052-111-1111", "052-111-1112", "yamada@example.jp", "http://yamada.example.jp"}));
    EXPECT_EQ(lines[2][7], "中\"村,");

    // The joined address: 15 fields; a second run replaces the file.
    f->AllAdd->setChecked(true);
    EXPECT_EQ(csvOut(), QStringList{QStringLiteral("保存しました。")});
    const auto joined = readCsv(FromCp932(csvBytes()));
    ASSERT_EQ(joined.size(), 3);
    EXPECT_EQ(joined[0][10], "事務所住所");
    EXPECT_EQ(joined[1].size(), 15);
    EXPECT_EQ(joined[1][10], "愛知県名古屋市中区1-2, \"本館\"山田ビル2F");
}

TEST_F(MemberExports, CsvRefusalsLeaveThePreviousFileWhole)
{
    QFile old(csvPath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous\r\n");
    old.close();

    // An empty grid: says so, and no file written.
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(8)->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("CSV保存する行がありません。")});
    }

    // A character Shift-JIS lacks: named, and no file written.
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET oAddr3 = '🏢ビル' WHERE KaiinNo = 2"));
    f->Command(10)->click();
    const QStringList texts = csvOut();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("会員番号 2 事務所住所3 : 🏢"))) << texts[0].toStdString();

    // The assistant list holds other data at the file's positions.
    f->Hojo->setChecked(true);
    f->Command(10)->click();
    EXPECT_EQ(csvOut(), QStringList{QStringLiteral("CSV保存は会員の一覧で行ってください。")});

    // No Csv folder.
    f->Kaiin->setChecked(true);
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET oAddr3 = NULL WHERE KaiinNo = 2"));
    f->Command(10)->click();
    const QString moved = QDir(tdb.dir()).filePath(QStringLiteral("Csv2"));
    ASSERT_TRUE(QDir(tdb.dir()).rename(QStringLiteral("Csv"), QStringLiteral("Csv2")));
    EXPECT_EQ(csvOut(), QStringList{QStringLiteral("Csvフォルダがありません。")});
    ASSERT_TRUE(QDir(tdb.dir()).rename(QStringLiteral("Csv2"), QStringLiteral("Csv")));
    EXPECT_EQ(csvBytes(), "previous\r\n");
}

TEST_F(MemberExports, WorkbookOfTheLastSearchReadsBackOnBothSheets)
{
    tdb.db().exec(QStringLiteral("UPDATE Kaiin SET ID = 'yamada', Pass = 'secret', Sex = NULL WHERE KaiinNo = 1"));
    tdb.db().exec(QStringLiteral("UPDATE YakuinData SET Namae = YakusyokuNamae"));
    // Nothing searched yet: TempJoken may hold anything.
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(12)->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("表示(F10)で会員を検索してから、Excel保存を行ってください。")});
    }
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("4");
    f->Command(10)->click();
    f->List->setTextMatrix(1, 0, QString());   // marks do not narrow the workbook
    QString path;
    {
        // Kept in the Excel folder under the time it was made, as every copy is.
        ScriptedInteraction script;
        f->Command(12)->click();
        ASSERT_EQ(script.opened().size(), 1);
        path = ItemAt(script.opened(), 0);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
        static const QRegularExpression timed(QStringLiteral("^会員情報([1-9]?[0-9])-([1-5]?[0-9])-([1-5]?[0-9])\\.xlsx$"));
        EXPECT_TRUE(timed.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    }
    const QDate today = QDate::currentDate();
    const auto sheet1 = xlsx::Workbook::open(path, QStringLiteral("Sheet1"));
    EXPECT_EQ(sheet1->cell("A1").text, QStringLiteral("%1年%2月%3日現在").arg(today.year()).arg(today.month()).arg(today.day()));
    EXPECT_EQ(sheet1->cell("D1").text, "会員情報");
    EXPECT_EQ(sheet1->cell("AY2").text, "Fネット番号");
    EXPECT_EQ(sheet1->cell("AF2").text, "海事代理");
    struct Case { const char *cell; QString text; };
    const QList<Case> cases1 = {
        {"A3", "中央支部"}, {"B3", "K1"}, {"C3", "1"}, {"G3", "山田太郎"}, {"H3", ""}, {"H4", "女"},
        {"M3", "自宅2"}, {"N3", ""}, {"R3", "栄1-1"}, {"AS3", "個人"}, {"AS4", "法人"},
        {"C5", "3"}, {"A5", "東部支部"}, {"C6", "4"}, {"A7", ""},
    };
    for (const Case &c : cases1)
        EXPECT_EQ(sheet1->cell(QString::fromUtf8(c.cell)).text, c.text) << c.cell;
    EXPECT_EQ(sheet1->cell("E3").number.value_or(0), QDate(1899, 12, 30).daysTo(QDate(1995, 4, 1)));

    const auto sheet2 = xlsx::Workbook::open(path, QStringLiteral("Sheet2"));
    EXPECT_EQ(sheet2->cell("E2").text, "Pass");
    EXPECT_EQ(sheet2->cell("R2").text, "役員２");
    EXPECT_EQ(sheet2->cell("D3").text, "yamada");
    EXPECT_FALSE(sheet2->cell("E3").exists && !sheet2->cell("E3").text.isEmpty()) << "no password in the file";
    EXPECT_EQ(sheet2->cell("O3").text, "会長");
    EXPECT_EQ(sheet2->cell("X3").text, "広報部会");
    EXPECT_EQ(sheet2->cell("F3").number.value_or(0), QDate(1899, 12, 30).daysTo(QDate(2005, 10, 1)));

    // Another screen refilled TempJoken since: refused.
    tdb.db().exec(QStringLiteral("DELETE FROM TempJoken"));
    tdb.db().exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo) VALUES (900001), (900002)"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(12)->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("検索結果が他の画面で書き換えられました。表示(F10)で検索し直してください。")});
        EXPECT_TRUE(script.opened().isEmpty());
    }
}

// A search that fails midway (here on another workstation's lock, given up)
// leaves nobody selected and nothing listed, whatever the earlier search
// listed: the workbook asks for a search instead of exporting a part of the
// failed one, and the next search lists and exports as if none had failed.
TEST_F(MemberExports, ASearchThatFailsLeavesNobodySelectedForTheWorkbook)
{
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("4");
    f->Command(10)->click();
    const int listed = f->List->rows();
    ASSERT_GT(listed, 1);
    tdb.db().setBusyTimeout(50);
    auto other = tdb.openAnother();
    other->execScript(QStringLiteral("BEGIN EXCLUSIVE"));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(10)->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("他の端末がデータを使用中です。しばらくしてからやり直してください。")});
    }
    other->execScript(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(f->List->rows(), 1);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT count(*) FROM TempJoken")).toInt(), 0);
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(12)->click();
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("表示(F10)で会員を検索してから、Excel保存を行ってください。")});
        EXPECT_TRUE(script.opened().isEmpty());
    }
    f->Command(10)->click();
    EXPECT_EQ(f->List->rows(), listed);
    ScriptedInteraction script;
    f->Command(12)->click();
    EXPECT_EQ(script.opened().size(), 1);
    for (const QString &path : script.opened())
        QFile::remove(path);
}

// After a search stopped in its progress window, the grid is empty because
// of the stop, and the three outputs of the list say so alike: 一覧表(F7),
// Excel保存 and CSV保存. The officer list shown next is the list they follow:
// F7 prints it (its print dialog opens), CSV保存 and Excel保存 say they take
// the members' list, none of them that the search was stopped.
TEST_F(MemberExports, TheListsOutputsAgreeAfterAStoppedSearchAndFollowTheListShown)
{
    const auto run = [&](const std::function<void()> &output, const Step &answer) {
        ScriptedInteraction script;
        script.then(answer);
        showActive(*f);
        f->ebox(0)->setFocus();
        output();
        EXPECT_EQ(script.pending(), 0);
        return script.shown().isEmpty() ? Shown{} : ItemAt(script.shown(), 0);
    };
    const auto f7 = [&] { pressKey(Qt::Key_F7, Qt::NoModifier, f->ebox(0)); };
    const auto excel = [&] { f->Command(12)->click(); };
    const auto csv = [&] { pressKey(Qt::Key_F8, Qt::NoModifier, f->ebox(0)); };
    const Step cancelPrinting = [](QWidget &w) { static_cast<Prt_frm &>(w).cmdCancel->click(); };
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        CancelWhenProgressShows cancel;
        f->Command(10)->click();
        EXPECT_EQ(script.texts(), QStringList{ui::ListingStoppedText()});
    }
    ASSERT_EQ(f->List->rows(), 1);
    const struct {
        const char *what;
        std::function<void()> output;
        QString notice;
    } stopped[] = {
        {"一覧表(F7)", f7, QStringLiteral("検索を中止したため、印刷する一覧がありません。表示し直して下さい。")},
        {"Excel保存", excel, QStringLiteral("検索を中止したため、Excel保存する一覧がありません。表示し直して下さい。")},
        {"CSV保存", csv, QStringLiteral("検索を中止したため、CSV保存する一覧がありません。表示し直して下さい。")},
    };
    for (const auto &o : stopped) {
        SCOPED_TRACE(o.what);
        EXPECT_EQ(run(o.output, answer::ok()).text, o.notice);
    }

    f->chkYakuin->setChecked(true);
    f->Command(10)->click();
    ASSERT_EQ(f->layout(), Layout::Officer);
    ASSERT_GT(f->List->rows(), 1);
    EXPECT_EQ(run(f7, cancelPrinting).kind, QStringLiteral("Prt_frm"));
    EXPECT_EQ(run(excel, answer::ok()).text,
              QStringLiteral("Excel保存は検索した会員の一覧で行ってください。役員・専門部会を外して表示(F10)して下さい。"));
    EXPECT_EQ(run(csv, answer::ok()).text, QStringLiteral("CSV保存は会員の一覧で行ってください。"));
    const QDir excelFolder(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
    EXPECT_TRUE(excelFolder.entryList(QDir::Files).isEmpty());
}

// With no program to open it the workbook stays in the Excel folder, which
// the notice names; without the folder nothing is written, and that is said.
TEST_F(MemberExports, WorkbookStaysInTheExcelFolderAndIsNamed)
{
    f->ebox(0)->setText("1");
    f->ebox(1)->setText("4");
    f->Command(10)->click();
    const QDir excel(QDir(tdb.dir()).filePath(QStringLiteral("Excel")));
    {
        ScriptedInteraction script;
        script.setOpensDocuments(false);
        script.then(answer::ok());
        f->Command(12)->click();
        const QStringList kept = excel.entryList(QDir::Files);
        ASSERT_EQ(kept.size(), 1);
        // The message window while it is written, then the notice.
        EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("エクセルファイルを作成しています。"),
                                               QStringLiteral("Excelファイルを保存しましたが、開くプログラムがありません。\n")
                                                   + QDir::toNativeSeparators(excel.filePath(kept.first()))}));
    }
    ASSERT_TRUE(QDir(tdb.dir()).rename(QStringLiteral("Excel"), QStringLiteral("Excel2")));
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        f->Command(12)->click();
        EXPECT_EQ(script.texts(),
                  QStringList{QStringLiteral("Excel保存のフォルダ「Excel」がありません。Excelファイルは作れませんでした。")});
        EXPECT_TRUE(script.opened().isEmpty());
        EXPECT_FALSE(excel.exists());
    }
}

} // namespace kr::test
