// The member card with what an older file holds: a management number longer
// than its column, texts longer than theirs on every tab, days of 1900; the
// names its notices give the boxes that share a caption.

#include "members/card_fixture.h"
#include "support/go_ahead_interaction.h"
#include "support/testdb.h"
#include "support/text_box_walk.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "members/output/queries/member_search.h"
#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace kr::test {
namespace {

constexpr int kMember = 301;
constexpr int kAssistant = 3601;

class CardStoredTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        KaikeiYear = 2024;
        exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '総務部会'), (2, '研修部会')"));
        exec(QStringLiteral("INSERT INTO HaigyouRiyu (Code, Namae) VALUES (1, '死亡')"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, DelFlag) VALUES (?, 'K301', '山田太郎', 'ﾔﾏﾀﾞ', 0)"),
             {Value(kMember)});
        exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae, DelFlag) VALUES (?, ?, 'K301', '補助花子', 0)"),
             {Value(kAssistant), Value(kMember)});
    }
    void TearDown() override { HelpKanji_frm::unload(); }

    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    QString text(const QString &sql) { return tdb.db().scalar(sql, {Value(kMember)}).toString(); }
    int64_t count(const QString &sql) { return tdb.db().scalar(sql, {Value(kMember)}).toInt64(); }
    // The member loaded by his number, and with his assistant on its tab.
    std::unique_ptr<Kaiin_frm> openMember(bool assistant = false)
    {
        return assistant ? OpenCardOnAssistant(kMember, kAssistant, QStringLiteral("補助花子")) : OpenCardOn(kMember);
    }

    TempDb tdb;
};

// Gives the box the focus on its tab, as the office clicks into it.
void focusOn(QWidget *box, std::source_location where = std::source_location::current())
{
    if (!box) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "focusOn: no box to give the focus";
        return;
    }
    BringPageForward(box);
    box->setFocus(Qt::OtherFocusReason);
}

// Types over a box (a line, several lines, or the line of a list).
void typeInto(QWidget *box, const QString &t, std::source_location where = std::source_location::current())
{
    focusOn(box, where);
    if (box)
        typeOver(box, t, where);
}

// ---------------------------------------------------------------- 管理番号

// A management number stored longer than its 20 bytes, half-width and
// full-width: Enter through it leaves it whole; the card saves the member's
// other boxes by F10 and by the tab saves, his lists and his assistant carry
// the number as stored, and the number itself stays as stored.
TEST_F(CardStoredTexts, AManagementNumberStoredPastItsColumnStaysAsStoredWhileTheOtherBoxesAreSaved)
{
    for (const QString &kanri : {repeated(QStringLiteral("K"), 21), repeated(QStringLiteral("管"), 11)}) {
        SCOPED_TRACE(kanri.toStdString());
        exec(QStringLiteral("UPDATE Kaiin SET KanriNo=?, Namae='山田太郎' WHERE KaiinNo=?"), {Value(kanri), Value(kMember)});
        exec(QStringLiteral("DELETE FROM BukaiData"));
        GoAheadInteraction seam;
        auto f = openMember();
        EXPECT_EQ(f->ebox(0)->text(), kanri);
        // Enter through the header leaves it as stored.
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_EQ(f->ebox(0)->text(), kanri);

        typeInto(f->ebox(3), QStringLiteral("山田一郎"));
        typeInto(f->ebox(14), QStringLiteral("静岡市葵区"));
        press(f->ebox(14), Qt::Key_F10);
        EXPECT_EQ(seam.texts, QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=?")), QStringLiteral("山田一郎"));
        EXPECT_EQ(text(QStringLiteral("SELECT Addr1 FROM Kaiin WHERE KaiinNo=?")), QStringLiteral("静岡市葵区"));

        // The sections' save and the assistant's copy the number as stored.
        f = openMember(true);
        f->ListBukaiMoto->setRow(1);
        f->ListBukaiMoto->setCol(0);
        Q_EMIT f->ListBukaiMoto->clicked();
        f->cmdBukaiIns->click();
        f->cmdBukaiSave->click();
        typeInto(f->ebox(36), QStringLiteral("054-111-2222"));
        f->cmdHojoSave->click();
        EXPECT_EQ(seam.texts, QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT KanriNo FROM BukaiData WHERE KaiinNo=?")), kanri);
        EXPECT_EQ(text(QStringLiteral("SELECT Tel FROM Hojo WHERE KaiinNo=?")), QStringLiteral("054-111-2222"));
        EXPECT_EQ(text(QStringLiteral("SELECT KanriNo FROM Hojo WHERE KaiinNo=?")), kanri);
        EXPECT_EQ(text(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?")), kanri);
    }
}

// A management number stored with a blank before or after it, which the box
// shows trimmed: F10 and every tab's own save find the member by it and
// store his other boxes, and the number stays as stored.
TEST_F(CardStoredTexts, AManagementNumberStoredWithBlanksAroundItIsFoundAndKeptAsStored)
{
    const QList<QPushButton *Kaiin_frm::*> tabSaves = {
        &Kaiin_frm::cmdKihonSave, &Kaiin_frm::cmdRenrakuSave, &Kaiin_frm::cmdSikakuSave, &Kaiin_frm::cmdBukaiSave,
        &Kaiin_frm::cmdHojoSave,  &Kaiin_frm::cmdHonsekiSave, &Kaiin_frm::cmdHTHSave};
    for (const QString &kanri : {QStringLiteral("K301 "), QStringLiteral(" K301"), QStringLiteral("K301　")}) {
        SCOPED_TRACE(QString(kanri).replace(u' ', u'_').toStdString());
        exec(QStringLiteral("UPDATE Kaiin SET KanriNo=?, Namae='山田太郎' WHERE KaiinNo=?"), {Value(kanri), Value(kMember)});
        GoAheadInteraction seam;
        auto f = openMember(true);
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("K301"));
        press(f->ebox(0), Qt::Key_Return);   // Enter through the header
        EXPECT_EQ(f->ebox(0)->text(), QStringLiteral("K301"));

        // Each tab's save on the member as opened: none of them is refused.
        int n = 0;
        for (QPushButton *Kaiin_frm::*save : tabSaves) {
            f = openMember(true);
            typeInto(f->ebox(3), QStringLiteral("山田%1郎").arg(++n));
            ((*f).*save)->click();
            EXPECT_EQ(seam.texts, QStringList()) << n;
            seam.texts.clear();
        }
        EXPECT_NE(text(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=?")), QStringLiteral("山田太郎"));
        f = openMember(true);
        typeInto(f->ebox(3), QStringLiteral("山田一郎"));
        press(f->ebox(3), Qt::Key_F10);
        EXPECT_EQ(seam.texts, QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=?")), QStringLiteral("山田一郎"));
        EXPECT_EQ(text(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?")), kanri);
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin")).toInt64(), 1);
    }
}

// A management number stored with blanks around it is carried as stored by
// the rows joined to him on it: a post changed, a section added, his
// assistant saved and a new one added (read back exactly, blanks and all);
// the officer list, which joins the posts to him on it, lists him before and
// after; and the number typed alone, trimmed, finds him.
TEST_F(CardStoredTexts, AManagementNumberStoredWithBlanksIsCarriedAsStoredAndFoundTypedAlone)
{
    exec(QStringLiteral("INSERT INTO Yakuin (Code, Namae) VALUES (1, '会長'), (2, '理事')"));
    auto exact = [this](const char *table, const QString &kanri) {
        return tdb.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KaiinNo=? AND KanriNo=? COLLATE BINARY")
                        .arg(QLatin1String(table)),
                    {Value(kMember), Value(kanri)})
            .toInt64();
    };
    for (const QString &kanri : {QStringLiteral("K301 "), QStringLiteral("K301　"), QStringLiteral(" K301")}) {
        SCOPED_TRACE(QString(kanri).replace(u' ', u'_').toStdString());
        for (const char *table : {"YakuinData", "BukaiData"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        exec(QStringLiteral("DELETE FROM Hojo WHERE Code<>?"), {Value(kAssistant)});
        exec(QStringLiteral("UPDATE Kaiin SET KanriNo=? WHERE KaiinNo=?"), {Value(kanri), Value(kMember)});
        // His assistant as a trimming save stored it before.
        exec(QStringLiteral("UPDATE Hojo SET KanriNo='K301' WHERE Code=?"), {Value(kAssistant)});
        exec(QStringLiteral("INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, Namae, YakusyokuNamae, YakuinCode) "
                            "VALUES (?, ?, '2021-04-01', '山田太郎', '会長', 1)"),
             {Value(kanri), Value(kMember)});
        ASSERT_EQ(output::OfficerRows(tdb.db()).size(), 1);

        GoAheadInteraction seam;
        auto f = openMember();
        f->SSTab1->setCurrentIndex(3);
        // The post's end, Enter, a new title, left by the tab's save.
        clickCell(f->ListYakuin, 1, 3);
        typeOver(f->YakuinBox, QStringLiteral("2023/3/31"));
        press(f->YakuinBox, Qt::Key_Return);
        ASSERT_EQ(f->ListYakuin->col(), 4);
        typeOver(f->YakuinBox, QStringLiteral("前会長"));
        // A section taken over from the code table.
        f->ListBukaiMoto->setRow(2);
        f->ListBukaiMoto->setCol(0);
        Q_EMIT f->ListBukaiMoto->clicked();
        f->cmdBukaiIns->click();
        QTest::mouseClick(f->cmdBukaiSave, Qt::LeftButton);
        EXPECT_EQ(seam.texts, QStringList());
        EXPECT_EQ(text(QStringLiteral("SELECT YakusyokuNamae FROM YakuinData WHERE KaiinNo=?")), QStringLiteral("前会長"));
        EXPECT_EQ(text(QStringLiteral("SELECT edKikan FROM YakuinData WHERE KaiinNo=?")), QStringLiteral("2023/03/31"));
        EXPECT_EQ(exact("YakuinData", kanri), 1);
        EXPECT_EQ(exact("BukaiData", kanri), 1);
        EXPECT_EQ(output::OfficerRows(tdb.db()).size(), 1);

        // His assistant saved, then a new one added under him.
        f = openMember(true);
        QTest::mouseClick(f->cmdHojoSave, Qt::LeftButton);
        QTest::mouseClick(f->cmdHojoRight, Qt::LeftButton);
        ASSERT_NE(f->ebox(29)->text(), QString::number(kAssistant));
        typeInto(f->ebox(31), QStringLiteral("補助次郎"));
        QTest::mouseClick(f->cmdHojoSave, Qt::LeftButton);
        EXPECT_EQ(seam.texts, QStringList());
        EXPECT_EQ(exact("Hojo", kanri), 2);

        // The number typed alone, Enter: found, as the card shows him.
        f = OpenCard();
        typeInto(f->ebox(0), QStringLiteral("K301"));
        press(f->ebox(0), Qt::Key_Return);
        EXPECT_FALSE(f->newFlag());
        EXPECT_EQ(f->ebox(1)->text(), QString::number(kMember));
        EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("山田太郎"));
        EXPECT_EQ(seam.texts, QStringList());
    }
}

// A management number as older files hold it (full-width, blanks around
// it, one member stored both ways): Enter in 管理番号 shows the member who
// stores it exactly as typed, else the one whose number is the same once
// narrowed and trimmed; where several still match, it says so and shows
// none, and his member number then shows him.
TEST_F(CardStoredTexts, AManagementNumberFindsTheExactMemberFirstAndSaysSoWhereSeveralMatch)
{
    const QString several = QStringLiteral("管理番号「%1」の会員が2人います。会員番号で表示して下さい。");
    const struct {
        const char *what;
        QList<QPair<int, QString>> stored;   // member number, management number as stored
        QString typed;                       // key by key into 管理番号
        int shown;                           // 0: none
    } cases[] = {
        {"stored full-width", {{302, "０２９１６８"}}, "029168", 302},
        {"stored full-width, typed full-width", {{302, "０２９１６８"}}, "０２９１６８", 302},
        {"stored with a blank and without", {{302, "K12 "}, {303, "K12"}}, "K12", 303},
        {"the same typed full-width", {{302, "K12 "}, {303, "K12"}}, "Ｋ１２", 303},
        {"a full-width blank, letters in another case", {{302, "k14　"}}, "K14", 302},
        {"two the same only narrowed and trimmed", {{302, "K13 "}, {303, "Ｋ13"}}, "K13", 0},
        {"two the same only narrowed, neither typed", {{302, "Ｋ１３"}, {303, " K13"}}, "k13", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM Kaiin WHERE KaiinNo<>?"), {Value(kMember)});
        for (const auto &[no, kanri] : c.stored)
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, DelFlag) VALUES (?, ?, ?, 0)"),
                 {Value(no), Value(kanri), Value(QStringLiteral("会員%1").arg(no))});
        GoAheadInteraction seam;
        auto f = OpenCard();
        typeInto(f->ebox(0), c.typed);
        press(f->ebox(0), Qt::Key_Return);
        if (c.shown) {
            EXPECT_EQ(seam.texts, QStringList());
            EXPECT_FALSE(f->newFlag());
            EXPECT_EQ(f->ebox(1)->text(), QString::number(c.shown));
            EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("会員%1").arg(c.shown));
            // His other boxes saved by F10: found as shown, his number kept as stored.
            const QString stored = tdb.db().scalar(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?"),
                                                   {Value(c.shown)}).toString();
            typeInto(f->ebox(3), QStringLiteral("改名"));
            press(f->ebox(3), Qt::Key_F10);
            EXPECT_EQ(seam.texts, QStringList());
            EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT Namae FROM Kaiin WHERE KaiinNo=?"), {Value(c.shown)}).toString(),
                      QStringLiteral("改名"));
            EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT KanriNo FROM Kaiin WHERE KaiinNo=?"), {Value(c.shown)}).toString(),
                      stored);
            continue;
        }
        EXPECT_EQ(seam.texts, QStringList{several.arg(NarrowText(c.typed))});
        EXPECT_TRUE(f->newFlag()) << "a member is shown";
        EXPECT_EQ(f->ebox(3)->text(), QString());
        EXPECT_EQ(QApplication::focusWidget(), f->ebox(0));
        // The office's next try: the member number shows the one meant.
        typeInto(f->ebox(1), QStringLiteral("303"));
        press(f->ebox(1), Qt::Key_Return);
        EXPECT_FALSE(f->newFlag());
        EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("会員303"));
    }
}

// ---------------------------------------------------------------- texts past their columns

// A text stored longer than its column, full-width and half-width, in a box
// of each tab, untouched: the tab's save refuses it once naming the box and
// stores nothing of it cut; shortened to fit, the next save stores what the
// box shows.
TEST_F(CardStoredTexts, AnUntouchedTextStoredPastItsColumnIsRefusedAlikeOnEveryTab)
{
    exec(QStringLiteral("INSERT INTO KaiinHonsekiData (KaiinNo) VALUES (?)"), {Value(kMember)});
    exec(QStringLiteral("INSERT INTO Bikou (KaiinNo) VALUES (?)"), {Value(kMember)});
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi) VALUES (?, 1, '2021-05-01')"), {Value(kMember)});
    exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (?, 1, '2022-05-01')"), {Value(kMember)});
    exec(QStringLiteral("INSERT INTO HojoKosinData (Code, Eda, KosinBi) VALUES (?, 1, '2027-05-01')"), {Value(kAssistant)});
    const struct {
        const char *where;
        QString column;   // "Table.Column" of the member (his assistant by Code)
        std::function<QWidget *(Kaiin_frm &)> box;
        QString caption;
        int bytes;
        QPushButton *Kaiin_frm::*save;
        bool assistant;
    } cases[] = {
        {"名前", "Kaiin.Namae", [](Kaiin_frm &f) { return f.boxWidget(3); }, "名前", 44, &Kaiin_frm::cmdKihonSave,
         false},
        {"資格情報 備考", "Kaiin.Bikou", [](Kaiin_frm &f) { return f.boxWidget(28); }, "備考", 255,
         &Kaiin_frm::cmdSikakuSave, false},
        {"連絡先 自宅住所1", "Kaiin.Addr1", [](Kaiin_frm &f) { return f.boxWidget(14); }, "自宅住所1", 36,
         &Kaiin_frm::cmdRenrakuSave, false},
        {"基本情報 備考", "Bikou.Bikou", [](Kaiin_frm &f) { return f.boxWidget(83); }, "備考", 255,
         &Kaiin_frm::cmdKihonSave, false},
        {"本籍等 従たる事務所1の所在地", "KaiinHonsekiData.Addr1", [](Kaiin_frm &f) { return f.boxWidget(107); },
         "従たる事務所1の所在地", 100, &Kaiin_frm::cmdHonsekiSave, false},
        {"変更･取消･廃業 変更事由", "KaiinHenkouData.Riyuu", [](Kaiin_frm &f) { return f.boxWidget(48); }, "変更事由",
         255, &Kaiin_frm::cmdHTHSave, false},
        {"変更･取消･廃業 廃業事由", "KaiinHaigyouData.Riyuu",
         [](Kaiin_frm &f) { return static_cast<QWidget *>(f.cbox(3)->lineEdit()); }, "廃業事由", 255,
         &Kaiin_frm::cmdHTHSave, false},
        {"補助者 更新事由", "HojoKosinData.Riyuu", [](Kaiin_frm &f) { return f.boxWidget(93); }, "更新事由", 255,
         &Kaiin_frm::cmdHojoSave, true},
    };
    for (const auto &c : cases) {
        for (const bool fullWidth : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QString::fromUtf8(c.where), fullWidth ? u"全角" : u"半角").toStdString());
            const auto [table, column] = tableAndColumn(c.column);
            const QString key = c.assistant ? QStringLiteral("Code") : QStringLiteral("KaiinNo");
            const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(column, table, key);
            const QString over = fullWidth ? repeated(QStringLiteral("漢"), c.bytes / 2 + 1)
                                           : repeated(QStringLiteral("ｶ"), c.bytes + 1);
            const Value owner(c.assistant ? kAssistant : kMember);
            exec(QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?").arg(table, column, key), {Value(over), owner});
            GoAheadInteraction seam;
            auto f = openMember(c.assistant);
            QWidget *box = c.box(*f);
            focusOn(box);
            const auto shown = [box] {
                if (auto *line = qobject_cast<QLineEdit *>(box))
                    return line->text();
                return static_cast<QPlainTextEdit *>(box)->toPlainText();
            };
            EXPECT_EQ(shown(), over) << "the stored text is not shown whole";

            ((*f).*c.save)->click();
            EXPECT_EQ(seam.texts, QStringList{TextTooLongNotice(c.caption, c.bytes)});
            EXPECT_EQ(tdb.db().scalar(select, {owner}).toString(), over) << "a refused save stored something";
            EXPECT_EQ(shown(), over);

            // As much as the box takes typed (a remark's box holds less than its column).
            const int limit = qobject_cast<QLineEdit *>(box) ? ColumnByteLimit(qobject_cast<QLineEdit *>(box))
                                                             : MemoByteLimit(static_cast<QPlainTextEdit *>(box));
            const QString fits = TruncateToMaxBytes(over, limit > 0 ? std::min(limit, c.bytes) : c.bytes);
            typeInto(box, fits);
            seam.texts.clear();
            ((*f).*c.save)->click();
            EXPECT_EQ(seam.texts, QStringList());
            EXPECT_EQ(tdb.db().scalar(select, {owner}).toString(), fits);
        }
    }
}

// ---------------------------------------------------------------- names

// The boxes that share a caption on their tab (the home's address lines and
// the office's, the five secondary offices) are named alike by a piece too
// long pasted into them and by the save of a text stored too long.
TEST_F(CardStoredTexts, BoxesSharingACaptionAreNamedAlikeByThePasteAndBySave)
{
    exec(QStringLiteral("INSERT INTO KaiinHonsekiData (KaiinNo) VALUES (?)"), {Value(kMember)});
    const struct {
        int box;
        const char *column;
        const char *name;
        int bytes;
        QPushButton *Kaiin_frm::*save;
    } cases[] = {
        {14, "Kaiin.Addr1", "自宅住所1", 36, &Kaiin_frm::cmdRenrakuSave},
        {15, "Kaiin.Addr2", "自宅住所2", 64, &Kaiin_frm::cmdRenrakuSave},
        {16, "Kaiin.Addr3", "自宅住所3", 50, &Kaiin_frm::cmdRenrakuSave},
        {21, "Kaiin.oAddr1", "事務所住所1", 36, &Kaiin_frm::cmdRenrakuSave},
        {22, "Kaiin.oAddr2", "事務所住所2", 64, &Kaiin_frm::cmdRenrakuSave},
        {23, "Kaiin.oAddr3", "事務所住所3", 64, &Kaiin_frm::cmdRenrakuSave},
        {107, "KaiinHonsekiData.Addr1", "従たる事務所1の所在地", 100, &Kaiin_frm::cmdHonsekiSave},
        {121, "KaiinHonsekiData.Addr5", "従たる事務所5の所在地", 100, &Kaiin_frm::cmdHonsekiSave},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString notice = TextTooLongNotice(QString::fromUtf8(c.name), c.bytes);
        const QString over = repeated(QStringLiteral("ｶ"), c.bytes + 1);
        GoAheadInteraction seam;
        {
            auto f = OpenCard();
            BringPageForward(f->ebox(c.box));
            giveAtOnce(f->ebox(c.box), over, AtOnce::Paste);
            EXPECT_EQ(seam.texts, QStringList{notice}) << "pasted";
            EXPECT_TRUE(f->ebox(c.box)->text().isEmpty());
        }
        const auto [table, column] = tableAndColumn(QString::fromUtf8(c.column));
        exec(QStringLiteral("UPDATE %1 SET %2=? WHERE KaiinNo=?").arg(table, column), {Value(over), Value(kMember)});
        seam.texts.clear();
        auto f = openMember();
        ((*f).*c.save)->click();
        EXPECT_EQ(seam.texts, QStringList{notice}) << "saved";
        EXPECT_EQ(QApplication::focusWidget(), f->ebox(c.box));
        exec(QStringLiteral("UPDATE %1 SET %2=' ' WHERE KaiinNo=?").arg(table, column), {Value(kMember)});
    }
}

// ---------------------------------------------------------------- days of 1900

// Each date box of each tab and the history grid's date cell: 1900/12/31
// is refused as Enter leaves it, naming the box with the bound, nothing
// stored; 1901/1/1 is then stored by the tab's save into the entry shown.
TEST_F(CardStoredTexts, ADayOf1900IsRefusedOnEnterInEveryDateBoxAndTheFirstDayAfterIsStored)
{
    const Value member(kMember), assistant(kAssistant);
    exec(QStringLiteral("INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi) VALUES (?, 1, '2021-05-01')"), {member});
    exec(QStringLiteral("INSERT INTO KaiinTorikesiData (KaiinNo, Eda, TorikesiBi) VALUES (?, 1, '2021-05-01')"), {member});
    exec(QStringLiteral("INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi) VALUES (?, 1, '2021-05-01')"), {member});
    exec(QStringLiteral("INSERT INTO KaiinSyobunData (KaiinNo, Eda, Syobun1Bi, Syobun2Bi) VALUES (?, 1, '2021-05-01', "
                        "'2021-06-01')"), {member});
    exec(QStringLiteral("INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi, stTeisiBi, edTeisiBi) VALUES "
                        "(?, 1, '2021-05-01', '2021-06-01', '2021-07-01')"), {member});
    exec(QStringLiteral("INSERT INTO HojoHenkouData (Code, Eda, HenkouBi) VALUES (?, 1, '2021-05-01')"), {assistant});
    exec(QStringLiteral("INSERT INTO HojoHaisiData (Code, Eda, HaisiBi) VALUES (?, 1, '2021-05-01')"), {assistant});
    const struct {
        int year;
        const char *name;
        const char *select;   // the date stored, of the member (his assistant by Code)
        QPushButton *Kaiin_frm::*save;
        bool assistant;
    } cases[] = {
        {4, "入会年月日", "SELECT NyukaiBi FROM Kaiin WHERE KaiinNo=?", &Kaiin_frm::cmdKihonSave, false},
        {7, "登録年月日", "SELECT TorokuBi FROM Kaiin WHERE KaiinNo=?", &Kaiin_frm::cmdKihonSave, false},
        {77, "発行年月日", "SELECT SyokiToroku FROM Kaiin WHERE KaiinNo=?", &Kaiin_frm::cmdKihonSave, false},
        {84, "有効年月日", "SELECT KosinBi FROM Kaiin WHERE KaiinNo=?", &Kaiin_frm::cmdKihonSave, false},
        {10, "生年月日", "SELECT BirthDay FROM Kaiin WHERE KaiinNo=?", &Kaiin_frm::cmdKihonSave, false},
        {42, "変更年月日", "SELECT HenkouBi FROM KaiinHenkouData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave, false},
        {49, "取消年月日", "SELECT TorikesiBi FROM KaiinTorikesiData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave,
         false},
        {53, "廃業年月日", "SELECT HaigyouBi FROM KaiinHaigyouData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave,
         false},
        {57, "処分年月日1", "SELECT Syobun1Bi FROM KaiinSyobunData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave,
         false},
        {60, "処分年月日2", "SELECT Syobun2Bi FROM KaiinSyobunData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave,
         false},
        {63, "再発行年月日", "SELECT HakouBi FROM KaiinSaihakouData WHERE KaiinNo=? AND Eda=1", &Kaiin_frm::cmdHTHSave,
         false},
        {66, "業務停止期間", "SELECT stTeisiBi FROM KaiinSaihakouData WHERE KaiinNo=? AND Eda=1",
         &Kaiin_frm::cmdHTHSave, false},
        {69, "業務停止期間の終わり", "SELECT edTeisiBi FROM KaiinSaihakouData WHERE KaiinNo=? AND Eda=1",
         &Kaiin_frm::cmdHTHSave, false},
        {73, "誕生日", "SELECT BirthDay FROM Hojo WHERE Code=?", &Kaiin_frm::cmdHojoSave, true},
        {87, "設置年月日", "SELECT SechiBi FROM HojoSechiData WHERE Code=? AND Eda=1", &Kaiin_frm::cmdHojoSave, true},
        {80, "発行年月日", "SELECT SechiBi FROM HojoSechiData WHERE Code=? AND Eda=2", &Kaiin_frm::cmdHojoSave, true},
        {90, "有効年月日", "SELECT KosinBi FROM HojoKosinData WHERE Code=? AND Eda=1", &Kaiin_frm::cmdHojoSave, true},
        {94, "変更年月日", "SELECT HenkouBi FROM HojoHenkouData WHERE Code=? AND Eda=1", &Kaiin_frm::cmdHojoSave, true},
        {98, "廃止年月日", "SELECT HaisiBi FROM HojoHaisiData WHERE Code=? AND Eda=1", &Kaiin_frm::cmdHojoSave, true},
    };
    const auto storedDay = [this](const char *select, const Value &owner) {
        const Value v = tdb.db().scalar(QString::fromUtf8(select), {owner});
        return v.isNull() ? QDate() : TextToDate(v.toString()).value_or(QDate());
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Value owner = c.assistant ? assistant : member;
        const QDate before = storedDay(c.select, owner);
        GoAheadInteraction seam;
        auto f = openMember(c.assistant);
        const auto typeDay = [&](const QString &y, const QString &m, const QString &d) {
            typeInto(f->ebox(c.year), y);
            typeInto(f->ebox(c.year + 1), m);
            typeInto(f->ebox(c.year + 2), d);
        };
        typeDay(QStringLiteral("1900"), QStringLiteral("12"), QStringLiteral("31"));
        press(f->ebox(c.year + 2), Qt::Key_Return);
        EXPECT_EQ(seam.texts, QStringList{QStringLiteral("%1は1901/01/01からの日付にして下さい。").arg(QString::fromUtf8(c.name))});
        EXPECT_EQ(f->ebox(c.year + 2)->text(), QStringLiteral("31")) << "the refusal did not keep the typing";
        EXPECT_EQ(storedDay(c.select, owner), before);

        typeDay(QStringLiteral("1901"), QStringLiteral("1"), QStringLiteral("1"));
        seam.texts.clear();
        ((*f).*c.save)->click();
        EXPECT_FALSE(seam.texts.join(u'/').contains(QStringLiteral("からの日付"))) << seam.texts.join(u'/').toStdString();
        EXPECT_EQ(storedDay(c.select, owner), QDate(1901, 1, 1));
    }
    // Each history kind still holds its one entry: the entry shown was changed, none added.
    for (const char *table : {"KaiinHenkouData", "KaiinTorikesiData", "KaiinHaigyouData", "KaiinSyobunData",
                              "KaiinSaihakouData"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE KaiinNo=?").arg(QLatin1String(table))), 1) << table;
    for (const char *table : {"HojoHenkouData", "HojoHaisiData"})
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt64(), 1)
                << table;

    // The history grids' date cells, on their first row.
    exec(QStringLiteral("UPDATE KaiinHenkouData SET HenkouBi='2021-05-01' WHERE KaiinNo=?"), {member});
    exec(QStringLiteral("UPDATE HojoHenkouData SET HenkouBi='2021-05-01' WHERE Code=?"), {assistant});
    const struct {
        const char *grid;
        bool assistant;
        int tab, lookup;
        QLineEdit *Kaiin_frm::*editor;
        FlexGrid *Kaiin_frm::*list;
        const char *select;
        const char *table;
    } grids[] = {
        {"変更履歴", false, 6, 7, &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou,
         "SELECT HenkouBi FROM KaiinHenkouData WHERE KaiinNo=? AND Eda=1", "KaiinHenkouData"},
        {"補助者変更履歴", true, 4, 5, &Kaiin_frm::tBox, &Kaiin_frm::ListHojo,
         "SELECT HenkouBi FROM HojoHenkouData WHERE Code=? AND Eda=1", "HojoHenkouData"},
    };
    for (const auto &g : grids) {
        SCOPED_TRACE(g.grid);
        const Value owner = g.assistant ? assistant : member;
        GoAheadInteraction seam;
        auto f = openMember(g.assistant);
        f->SSTab1->setCurrentIndex(g.tab);
        f->F6(g.lookup)->click();
        QLineEdit *editor = (*f).*g.editor;
        ASSERT_TRUE(editor->isVisible());
        typeOver(editor, QStringLiteral("1900/12/31"));
        press(editor, Qt::Key_Return);
        EXPECT_EQ(seam.texts, QStringList{QStringLiteral("1行目の変更日は1901/01/01からの日付にして下さい。")});
        EXPECT_EQ(((*f).*g.list)->col(), 1) << "the editor moved on from a refused date";
        EXPECT_EQ(editor->text(), QStringLiteral("1900/12/31"));
        EXPECT_EQ(storedDay(g.select, owner), QDate(2021, 5, 1));
        typeOver(editor, QStringLiteral("1901/1/1"));
        press(editor, Qt::Key_Return);
        press(editor, Qt::Key_Return);   // the reason as it stands: the row is saved
        EXPECT_EQ(storedDay(g.select, owner), QDate(1901, 1, 1));
        EXPECT_EQ(tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(g.table))).toInt64(), 1);
    }
}

} // namespace
} // namespace kr::test
