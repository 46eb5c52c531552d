// What the member card shows outside the member's row (the remark, the
// secondary offices, the sections, the posts, the other qualifications, the
// latest dated entries and their grid) and the assistant's dated entries,
// against a second workstation that writes the same member between the
// card's showing and its save. A part the card did not change is not
// written; one it changed is written only while its stored rows are still the
// ones shown, else refused naming it with nothing of the save written. The
// other workstation is a second connection on the same file.

#include "support/changed_elsewhere.h"
#include "support/layout_check.h"
#include "members/card_fixture.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"

#include "shared/db/database.h"
#include "shared/db/shown_rows.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace kr::test {
namespace {

const char *const kTables[] = {"Kaiin",           "Bikou",           "KaiinHonsekiData",  "BukaiData",
                               "EtcSikakuData",   "YakuinData",      "KaiinHenkouData",   "KaiinTorikesiData",
                               "KaiinHaigyouData", "KaiinSyobunData", "KaiinSaihakouData", "Hojo",
                               "HojoSechiData",   "HojoHenkouData",  "HojoHaisiData",     "HojoKosinData"};

// Every row of every table of the member and his assistant, as text.
QStringList Everything(Database &db)
{
    QStringList out;
    for (const char *t : kTables) {
        Statement st(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
        while (st.next()) {
            QStringList row{QLatin1String(t)};
            for (int i = 0; i < st.columnCount(); ++i)
                row << (st.value(i).isNull() ? QStringLiteral("(Null)") : QLatin1Char('[') + st.value(i).toString() + u']');
            out << row.join(u'|');
        }
    }
    return out;
}

class CardParts : public ::testing::Test {
public:
    // Every refusal this table shows is laid out and checked at scales 1 and 1.5.
    NoticesReadWhole notices;
    void SetUp() override
    {
        KaikeiYear = 2024;
        tdb.db().execScript(QStringLiteral(
            "INSERT INTO Bukai (Code, Namae) VALUES (1, '財務部会'), (2, '研修部会'), (3, '広報部会');"
            "INSERT INTO EtcSikaku (Code, Namae) VALUES (1, '宅建'), (2, '社労士'), (3, '税理士');"
            "INSERT INTO Yakuin (Code, Namae) VALUES (1, '会長'), (2, '副会長'), (3, '理事');"));
    }
    void TearDown() override { HelpKanji_frm::unload(); }

    // Member 1230 with a row in every table of the card and an assistant 3601.
    void seed()
    {
        Database &db = tdb.db();
        for (const char *t : kTables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db.execScript(QStringLiteral(
            "INSERT INTO Kaiin (KaiinNo, KanriNo, Kana, Namae, Tel, Fax, Kojin, Hojin, DelFlag) "
            "  VALUES (1230, 'K1230', 'ﾔﾏﾀﾞ', '山田太郎', '03-1111-1111', '03-2222-2222', 1, 0, 0);"
            "INSERT INTO Bikou (KaiinNo, Bikou) VALUES (1230, '元の備考');"
            "INSERT INTO KaiinHonsekiData (KaiinNo, Yubin1, Addr1, Tel1, Fax1, Yubin2, Addr2, Tel2, Fax2) "
            "  VALUES (1230, '100-0001', '千代田区1', '03-1', '03-2', '530-0001', '大阪市北区', NULL, ' ');"
            "INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1230', 1230, 1);"
            "INSERT INTO EtcSikakuData (KanriNo, KaiinNo, EtcSikakuCode) VALUES ('K1230', 1230, 1);"
            "INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, edKikan, Namae, YakusyokuNamae, YakuinCode) "
            "  VALUES ('K1230', 1230, '2020-04-01', '2022-03-31', '山田太郎', '元の役職', 3);"
            "INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) "
            "  VALUES (1230, 1, '2021-05-01', '住所変更'), (1230, 2, '2019-01-10', '旧');"
            "INSERT INTO Hojo (Code, KaiinNo, KanriNo, Kana, Namae, Tel, DelFlag) "
            "  VALUES (3601, 1230, 'K1230', 'ﾊﾅｺ', '補助花子', '03-5', 0);"
            "INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (3601, 1, '2021-04-01');"
            "INSERT INTO HojoKosinData (Code, Eda, KosinBi, Riyuu) VALUES (3601, 1, '2027-03-31', '更新');"
            "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) "
            "  VALUES (3601, 1, '2022-01-10', '変更A'), (3601, 2, '2021-06-01', '変更前');"));
    }
    QString stored(const char *sql) { return tdb.db().scalar(QString::fromUtf8(sql)).toString(); }
    void elsewhere(const char *sql) { tdb.openAnother()->execScript(QString::fromUtf8(sql)); }

    TempDb tdb;
};

std::unique_ptr<Kaiin_frm> OpenMember() { return OpenCardOn(1230); }

// The card with the member's assistant 3601 shown on its tab.
std::unique_ptr<Kaiin_frm> OpenAssistant()
{
    return OpenCardOnAssistant(1230, 3601, QStringLiteral("補助花子"));
}

// The row of a code ticked in the code table and taken into the member's
// list; a code the table does not list fails the test, nothing taken.
void TakeCode(FlexGrid *master, QPushButton *take, int code,
              std::source_location where = std::source_location::current())
{
    bool listed = false;
    for (int r = 1; r < master->rows(); ++r)
        if (master->textMatrix(r, 2) == QString::number(code)) {
            master->setTextMatrix(r, 0, QStringLiteral("○"));
            listed = true;
        }
    if (!listed) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "TakeCode: the code table lists no code " << code;
        return;
    }
    take->click();
}

// One part of a family: how the card opens on it, what it types into it and
// which button saves it, and SQL for the part as stored and as the other
// workstation changes, removes and adds to it.
struct Part {
    const char *name;   // as a refusal names it
    std::function<std::unique_ptr<Kaiin_frm>()> open;
    std::function<void(Kaiin_frm &)> type;
    std::function<void(Kaiin_frm &)> save;
    const char *stored;           // the part as one text
    const char *typed;            // stored after this card's save
    const char *changed;          // the other workstation changes the part
    const char *changedStored;    // stored after that
    const char *removed;          // the other workstation removes the row the part shows
    // The refusal after that says the row was deleted (a dated entry's
    // record), not changed.
    bool removedSaid = false;
    const char *added = nullptr;  // a row added to the part's list elsewhere
    // The added row kept beside the card's save, or (a list written whole)
    // the card's save refused with the row kept.
    bool addedRefused = false;
    const char *addedStored = nullptr;
};

std::function<void(Kaiin_frm &)> ClickButton(QPushButton *Kaiin_frm::*button)
{
    return [button](Kaiin_frm &f) { (f.*button)->click(); };
}

std::function<void(Kaiin_frm &)> TypeBox(int box, const char *text)
{
    return [box, text](Kaiin_frm &f) { f.setBoxText(box, QString::fromUtf8(text)); };
}

const QList<Part> &MemberCardParts()
{
    static const QList<Part> parts = {
        {"備考", OpenMember, TypeBox(83, "A端末の備考"), ClickButton(&Kaiin_frm::cmdKihonSave),
         "SELECT Bikou FROM Bikou WHERE KaiinNo=1230", "A端末の備考",
         "UPDATE Bikou SET Bikou='B端末の備考' WHERE KaiinNo=1230", "B端末の備考",
         "DELETE FROM Bikou WHERE KaiinNo=1230"},
        {"従たる事務所1の所在地", OpenMember, TypeBox(107, "A端末の住所"), ClickButton(&Kaiin_frm::cmdHonsekiSave),
         "SELECT Addr1 FROM KaiinHonsekiData WHERE KaiinNo=1230", "A端末の住所",
         "UPDATE KaiinHonsekiData SET Addr1='B端末の住所', Tel3='06-3' WHERE KaiinNo=1230", "B端末の住所",
         "DELETE FROM KaiinHonsekiData WHERE KaiinNo=1230"},
        {"専門部会", OpenMember,
         [](Kaiin_frm &f) { TakeCode(f.ListBukaiMoto, f.cmdBukaiIns, 2); }, ClickButton(&Kaiin_frm::cmdBukaiSave),
         "SELECT group_concat(BukaiCode) FROM (SELECT BukaiCode FROM BukaiData WHERE KaiinNo=1230 ORDER BY rowid)",
         "1,2", "UPDATE BukaiData SET BukaiCode=3 WHERE KaiinNo=1230", "3",
         "DELETE FROM BukaiData WHERE KaiinNo=1230", false,
         "INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1230', 1230, 3)", true, "1,3"},
        {"役員", OpenMember,
         [](Kaiin_frm &f) { f.ListYakuin->setTextMatrix(1, 4, QStringLiteral("A端末の役職")); },
         ClickButton(&Kaiin_frm::cmdBukaiSave),
         "SELECT group_concat(YakuinCode || ':' || YakusyokuNamae) FROM (SELECT * FROM YakuinData WHERE KaiinNo=1230 "
         "ORDER BY rowid)",
         "3:A端末の役職", "UPDATE YakuinData SET YakusyokuNamae='B端末の役職' WHERE KaiinNo=1230", "3:B端末の役職",
         "DELETE FROM YakuinData WHERE KaiinNo=1230", false,
         "INSERT INTO YakuinData (KanriNo, KaiinNo, YakusyokuNamae, YakuinCode) VALUES ('K1230', 1230, '追加', 1)", true,
         "3:元の役職,1:追加"},
        {"その他資格", OpenMember,
         [](Kaiin_frm &f) { TakeCode(f.ListetcSikakuMoto, f.cmdetcSikakuIns, 3); }, ClickButton(&Kaiin_frm::cmdSikakuSave),
         "SELECT group_concat(EtcSikakuCode) FROM (SELECT EtcSikakuCode FROM EtcSikakuData WHERE KaiinNo=1230 "
         "ORDER BY rowid)",
         "1,3", "UPDATE EtcSikakuData SET EtcSikakuCode=2 WHERE KaiinNo=1230", "2",
         "DELETE FROM EtcSikakuData WHERE KaiinNo=1230", false,
         "INSERT INTO EtcSikakuData (KanriNo, KaiinNo, EtcSikakuCode) VALUES ('K1230', 1230, 2)", true, "1,2"},
        {"変更年月日", OpenMember, TypeBox(48, "A端末の事由"), ClickButton(&Kaiin_frm::cmdHTHSave),
         "SELECT group_concat(Eda || ':' || Riyuu) FROM (SELECT * FROM KaiinHenkouData WHERE KaiinNo=1230 ORDER BY Eda)",
         "1:A端末の事由,2:旧", "UPDATE KaiinHenkouData SET Riyuu='B端末の事由' WHERE KaiinNo=1230 AND Eda=1",
         "1:B端末の事由,2:旧", "DELETE FROM KaiinHenkouData WHERE KaiinNo=1230 AND Eda=1", true,
         "INSERT INTO KaiinHenkouData (KaiinNo, Eda, HenkouBi, Riyuu) VALUES (1230, 3, '2018-01-01', '追加');"
         "UPDATE KaiinHenkouData SET Riyuu='別の行' WHERE KaiinNo=1230 AND Eda=2",
         false, "1:A端末の事由,2:別の行,3:追加"},
    };
    return parts;
}

const QList<Part> &AssistantParts()
{
    static const QList<Part> parts = {
        {"設置年月日", OpenAssistant, TypeBox(89, "2"), ClickButton(&Kaiin_frm::cmdHojoSave),
         "SELECT SechiBi FROM HojoSechiData WHERE Code=3601 AND Eda=1", "2021/04/02",
         "UPDATE HojoSechiData SET SechiBi='2021-04-05' WHERE Code=3601 AND Eda=1", "2021/04/05",
         "DELETE FROM HojoSechiData WHERE Code=3601 AND Eda=1", true},
        {"有効年月日", OpenAssistant, TypeBox(93, "A端末の更新"), ClickButton(&Kaiin_frm::cmdHojoSave),
         "SELECT Riyuu FROM HojoKosinData WHERE Code=3601 AND Eda=1", "A端末の更新",
         "UPDATE HojoKosinData SET Riyuu='B端末の更新' WHERE Code=3601 AND Eda=1", "B端末の更新",
         "DELETE FROM HojoKosinData WHERE Code=3601 AND Eda=1", true},
        {"変更年月日", OpenAssistant, TypeBox(97, "A端末の変更"), ClickButton(&Kaiin_frm::cmdHojoSave),
         "SELECT group_concat(Eda || ':' || Riyuu) FROM (SELECT * FROM HojoHenkouData WHERE Code=3601 ORDER BY Eda)",
         "1:A端末の変更,2:変更前", "UPDATE HojoHenkouData SET Riyuu='B端末の変更' WHERE Code=3601 AND Eda=1",
         "1:B端末の変更,2:変更前", "DELETE FROM HojoHenkouData WHERE Code=3601 AND Eda=1", true,
         "INSERT INTO HojoHenkouData (Code, Eda, HenkouBi, Riyuu) VALUES (3601, 3, '2020-01-01', '追加');"
         "UPDATE HojoHenkouData SET Riyuu='別の行' WHERE Code=3601 AND Eda=2",
         false, "1:A端末の変更,2:別の行,3:追加"},
    };
    return parts;
}

// The cases every part of a family goes through, the next part of the table
// standing for another part of the same family.
void RunFamily(CardParts &t, const QList<Part> &parts)
{
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const Part &p = parts[i];
        const Part &next = parts[(i + 1) % parts.size()];
        SCOPED_TRACE(p.name);
        {
            SCOPED_TRACE("nothing typed: the part changed elsewhere stays, nothing is written");
            t.seed();
            ScriptedInteraction script;
            auto f = p.open();
            t.elsewhere(p.changed);
            const QStringList before = Everything(t.tdb.db());
            p.save(*f);
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_EQ(Everything(t.tdb.db()), before);
        }
        {
            SCOPED_TRACE("another part changed elsewhere: both are kept");
            t.seed();
            ScriptedInteraction script;
            auto f = p.open();
            t.elsewhere(next.changed);
            p.type(*f);
            p.save(*f);
            EXPECT_TRUE(script.texts().isEmpty());
            EXPECT_EQ(t.stored(p.stored), QString::fromUtf8(p.typed));
            if (next.stored != p.stored)
                EXPECT_EQ(t.stored(next.stored), QString::fromUtf8(next.changedStored));
        }
        const struct {
            const char *what;
            const char *sql;
            bool deleted;
        } refusals[] = {{"the same part changed elsewhere", p.changed, false},
                        {"its row removed elsewhere", p.removed, p.removedSaid}};
        for (const auto &r : refusals) {
            SCOPED_TRACE(r.what);
            t.seed();
            ScriptedInteraction script;
            script.then(answer::ok());
            auto f = p.open();
            t.elsewhere(r.sql);
            const QStringList before = Everything(t.tdb.db());
            p.type(*f);
            p.save(*f);
            EXPECT_EQ(script.texts(), QStringList{r.deleted ? DeletedElsewhereText(p.name) : ChangedElsewhereText(p.name)});
            EXPECT_EQ(Everything(t.tdb.db()), before) << "nothing of the refused save is written";
        }
        if (p.added) {
            SCOPED_TRACE("a row added elsewhere (and another row changed)");
            t.seed();
            ScriptedInteraction script;
            if (p.addedRefused)
                script.then(answer::ok());
            auto f = p.open();
            t.elsewhere(p.added);
            p.type(*f);
            p.save(*f);
            EXPECT_EQ(script.texts(), p.addedRefused ? QStringList{ChangedElsewhereText(p.name)} : QStringList{});
            EXPECT_EQ(t.stored(p.stored), QString::fromUtf8(p.addedStored));
        }
    }
}

TEST_F(CardParts, TheCardsPartsOutsideTheMemberRowKeepEveryChangeMadeElsewhere)
{
    RunFamily(*this, MemberCardParts());
}

TEST_F(CardParts, TheAssistantsEntriesKeepEveryChangeMadeElsewhere)
{
    RunFamily(*this, AssistantParts());
}

// A refusal naming a box on a tab behind the one shown brings that tab
// forward with the focus in the box, by F10 from another tab and again by the
// part's own save after the user went back to that other tab.
TEST_F(CardParts, ARefusalShowsTheTabAndTheBoxItNames)
{
    const struct {
        const char *part;
        std::function<QWidget *(Kaiin_frm &)> box;
    } cases[] = {
        {"備考", [](Kaiin_frm &f) { return f.boxWidget(83); }},
        {"役員", [](Kaiin_frm &f) -> QWidget * { return f.ListYakuin; }},
        {"その他資格", [](Kaiin_frm &f) -> QWidget * { return f.ListetcSikaku; }},
        {"従たる事務所1の所在地", [](Kaiin_frm &f) { return f.boxWidget(107); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        const auto part = std::find_if(MemberCardParts().begin(), MemberCardParts().end(),
                                       [&](const Part &p) { return qstrcmp(p.name, c.part) == 0; });
        ASSERT_NE(part, MemberCardParts().end());
        seed();
        ScriptedInteraction script;
        script.then(answer::ok()).then(answer::ok());
        auto f = part->open();
        showActive(*f);
        elsewhere(part->changed);
        part->type(*f);
        QWidget *box = c.box(*f);
        const std::function<void()> saves[] = {[&] { press(f->boxWidget(17), Qt::Key_F10); },
                                               [&] { part->save(*f); }};
        for (const auto &save : saves) {
            f->SSTab1->setCurrentIndex(1);   // 連絡先
            save();
            EXPECT_TRUE(f->SSTab1->currentWidget()->isAncestorOf(box)) << f->SSTab1->tabText(f->SSTab1->currentIndex()).toStdString();
            // The card's own focus: the one it has once active again after the notice.
            QWidget *focus = f->focusWidget();
            EXPECT_TRUE(focus && (focus == box || box->isAncestorOf(focus)));
        }
        EXPECT_EQ(script.texts(), QStringList(2, ChangedElsewhereText(c.part)));
    }
}

TEST_F(CardParts, APartShownEmptyAndFilledElsewhereIsChangedElsewhere)
{
    struct Case {
        const char *what;
        const char *before;      // makes the part show empty
        const char *fill;        // the other workstation fills it
        std::function<std::unique_ptr<Kaiin_frm>()> open;
        std::function<void(Kaiin_frm &)> type, save;
        const char *notice;
    };
    const Case cases[] = {
        {"no remark row", "DELETE FROM Bikou", "INSERT INTO Bikou (KaiinNo, Bikou) VALUES (1230, 'B端末の備考')",
         OpenMember, TypeBox(83, "A端末の備考"), ClickButton(&Kaiin_frm::cmdKihonSave), "備考"},
        {"a blank remark", "UPDATE Bikou SET Bikou=' '", "UPDATE Bikou SET Bikou='B端末の備考'", OpenMember,
         TypeBox(83, "A端末の備考"), ClickButton(&Kaiin_frm::cmdKihonSave), "備考"},
        {"no offices row", "DELETE FROM KaiinHonsekiData",
         "INSERT INTO KaiinHonsekiData (KaiinNo, Addr1) VALUES (1230, 'B端末の住所')", OpenMember,
         TypeBox(107, "A端末の住所"), ClickButton(&Kaiin_frm::cmdHonsekiSave), "従たる事務所1の所在地"},
        {"a Null telephone", nullptr, "UPDATE KaiinHonsekiData SET Tel2='06-2'", OpenMember, TypeBox(46, "06-9"),
         ClickButton(&Kaiin_frm::cmdHonsekiSave), "従たる事務所2の電話"},
        {"a blank fax", nullptr, "UPDATE KaiinHonsekiData SET Fax2='06-2'", OpenMember, TypeBox(45, "06-9"),
         ClickButton(&Kaiin_frm::cmdHonsekiSave), "従たる事務所2のフックス"},
        {"no sections", "DELETE FROM BukaiData", "INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1230', 1230, 3)",
         OpenMember, [](Kaiin_frm &f) { TakeCode(f.ListBukaiMoto, f.cmdBukaiIns, 2); },
         ClickButton(&Kaiin_frm::cmdBukaiSave), "専門部会"},
        {"a Null post title", "UPDATE YakuinData SET YakusyokuNamae=NULL", "UPDATE YakuinData SET YakusyokuNamae='B'",
         OpenMember, [](Kaiin_frm &f) { f.ListYakuin->setTextMatrix(1, 4, QStringLiteral("A")); },
         ClickButton(&Kaiin_frm::cmdBukaiSave), "役員"},
        {"a Null change reason", "UPDATE KaiinHenkouData SET Riyuu=NULL WHERE Eda=1",
         "UPDATE KaiinHenkouData SET Riyuu='B端末の事由' WHERE Eda=1", OpenMember, TypeBox(44, "2"),
         ClickButton(&Kaiin_frm::cmdHTHSave), "変更年月日"},
        {"a Null renewal reason", "UPDATE HojoKosinData SET Riyuu=NULL", "UPDATE HojoKosinData SET Riyuu='B'",
         OpenAssistant, TypeBox(92, "30"), ClickButton(&Kaiin_frm::cmdHojoSave), "有効年月日"},
        {"no issue date row", nullptr, "INSERT INTO HojoSechiData (Code, Eda, SechiBi) VALUES (3601, 2, '2021-05-01')",
         OpenAssistant,
         [](Kaiin_frm &f) {
             f.setBoxText(80, QStringLiteral("2021"));
             f.setBoxText(81, QStringLiteral("6"));
             f.setBoxText(82, QStringLiteral("1"));
         },
         ClickButton(&Kaiin_frm::cmdHojoSave), "発行年月日"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        if (c.before)
            tdb.db().exec(QString::fromUtf8(c.before));
        ScriptedInteraction script;
        script.then(answer::ok());
        auto f = c.open();
        elsewhere(c.fill);
        const QStringList before = Everything(tdb.db());
        c.type(*f);
        c.save(*f);
        EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText(c.notice)});
        EXPECT_EQ(Everything(tdb.db()), before);
    }
}

// The secondary offices of a member who has no row for them, shown blank on
// two cards. What card B's first save stores holds blanks wherever B typed
// nothing, as card A was shown: A's own box is stored beside it. Only the
// same box typed on both is refused, and A stores it once shown again.
TEST_F(CardParts, OfficesShownWithoutARowTakeABlankStoredSinceAsShown)
{
    struct Case {
        const char *name;
        int bBox;             // the box card B types into (0: B saves with nothing typed)
        const char *stored;   // Addr1/Tel2 after A's save
        bool refused;
    };
    const Case cases[] = {
        {"B types another box", 46, "A端末の住所/06-2", false},
        {"B saves with nothing typed", 0, "A端末の住所/-", false},
        {"B types the same box", 107, "B端末の住所/-", true},
    };
    const char *probe = "SELECT COALESCE(Addr1, '-') || '/' || COALESCE(NULLIF(TRIM(Tel2), ''), '-')"
                        " FROM KaiinHonsekiData WHERE KaiinNo=1230";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        tdb.db().exec(QStringLiteral("DELETE FROM KaiinHonsekiData"));
        auto a = OpenMember();
        auto b = OpenMember();
        if (c.bBox)
            b->setBoxText(c.bBox, c.bBox == 46 ? QStringLiteral("06-2") : QStringLiteral("B端末の住所"));
        {
            ScriptedInteraction script;
            b->cmdHonsekiSave->click();
            ASSERT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
        }
        a->setBoxText(107, QStringLiteral("A端末の住所"));
        ScriptedInteraction script;
        if (c.refused)
            script.then(answer::ok());
        a->cmdHonsekiSave->click();
        EXPECT_EQ(script.texts(),
                  c.refused ? QStringList{ChangedElsewhereText("従たる事務所1の所在地")} : QStringList());
        EXPECT_EQ(stored(probe), QString::fromUtf8(c.stored));
        if (!c.refused)
            continue;
        a = OpenMember();
        a->setBoxText(107, QStringLiteral("A端末の住所"));
        ScriptedInteraction again;
        a->cmdHonsekiSave->click();
        EXPECT_TRUE(again.texts().isEmpty());
        EXPECT_EQ(stored(probe), QStringLiteral("A端末の住所/-"));
    }
}

// A save of the card keeps what another workstation changed meanwhile in a
// box the user left alone; the card then shows it as stored, and a second
// save of that box from the same card is no change made elsewhere.
TEST_F(CardParts, AfterASaveTheCardShowsWhatWasKeptFromElsewhere)
{
    struct Case {
        const char *part;
        std::function<std::unique_ptr<Kaiin_frm>()> open;
        const char *elsewhere;   // changes the column of box `kept`
        int typed, kept;         // the box typed before the first save, the box kept from elsewhere
        const char *keptText;    // as the card shows it after the save
        std::function<void(Kaiin_frm &)> save;
        const char *probe;       // typed/kept as stored after the second save
    };
    const Case cases[] = {
        {"the member row", OpenMember, "UPDATE Kaiin SET Fax='03-9999' WHERE KaiinNo=1230", 17, 18, "03-9999",
         ClickButton(&Kaiin_frm::cmdRenrakuSave), "SELECT Tel || '/' || Fax FROM Kaiin WHERE KaiinNo=1230"},
        {"the secondary offices", OpenMember, "UPDATE KaiinHonsekiData SET Tel2='06-7' WHERE KaiinNo=1230", 107, 46,
         "06-7", ClickButton(&Kaiin_frm::cmdHonsekiSave), "SELECT Addr1 || '/' || Tel2 FROM KaiinHonsekiData WHERE KaiinNo=1230"},
        // The assistant's text kept is shown as its tab shows texts, trimmed.
        {"the assistant", OpenAssistant, "UPDATE Hojo SET Tel='06-8  ' WHERE Code=3601", 37, 36, "06-8",
         ClickButton(&Kaiin_frm::cmdHojoSave), "SELECT Fax || '/' || Tel FROM Hojo WHERE Code=3601"},
        {"the assistant's kana", OpenAssistant, "UPDATE Hojo SET Kana='ﾋﾞｰ' WHERE Code=3601", 33, 30, "ﾋﾞｰ",
         ClickButton(&Kaiin_frm::cmdHojoSave), "SELECT Addr1 || '/' || Kana FROM Hojo WHERE Code=3601"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        seed();
        auto f = c.open();
        elsewhere(c.elsewhere);
        f->setBoxText(c.typed, QStringLiteral("A1"));
        ScriptedInteraction script;
        c.save(*f);
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(f->boxText(c.kept), QString::fromUtf8(c.keptText));
        f->setBoxText(c.kept, QStringLiteral("A2"));
        c.save(*f);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u'|').toStdString();
        EXPECT_EQ(stored(c.probe), QStringLiteral("A1/A2"));
    }
}

TEST_F(CardParts, AnEntryAddedWhereNoneWasShownIsKeptBesideTheOneAddedElsewhere)
{
    seed();
    ScriptedInteraction script;
    auto f = OpenAssistant();
    elsewhere("INSERT INTO HojoHaisiData (Code, Eda, HaisiBi, Riyuu) VALUES (3601, 1, '2024-01-01', 'B')");
    f->setBoxText(98, QStringLiteral("2024"));
    f->setBoxText(99, QStringLiteral("2"));
    f->setBoxText(100, QStringLiteral("1"));
    f->setBoxText(101, QStringLiteral("A"));
    f->cmdHojoSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored("SELECT group_concat(Eda || ':' || Riyuu) FROM (SELECT * FROM HojoHaisiData ORDER BY Eda)"),
              QStringLiteral("1:B,2:A"));
}

TEST_F(CardParts, AnAssistantTakenOverIsMarkedOnlyWhileItIsStillLiveAsShown)
{
    seed();
    tdb.db().exec(QStringLiteral("INSERT INTO Hojo (Code, KaiinNo, KanriNo, Namae, DelFlag) "
                                 "VALUES (3605, 1231, 'K1231', '移籍一郎', 0)"));
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = OpenMember();
    f->SSTab1->setCurrentIndex(4);
    // Chosen under member 1231, loaded under 1230.
    f->eHojo->setText(QStringLiteral("1231"));
    typeOver(f->boxWidget(29), QStringLiteral("3605"));
    press(f->boxWidget(29), Qt::Key_Return);
    ASSERT_TRUE(f->pendingTakeover());
    elsewhere("UPDATE Hojo SET DelFlag=1 WHERE Code=3605");
    const QStringList before = Everything(tdb.db());
    f->cmdHojoSave->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("データが異常です。")});
    EXPECT_EQ(Everything(tdb.db()), before);
}

TEST_F(CardParts, AStaleF10AfterEveryTableWasChangedElsewhereLeavesEveryChangeInPlace)
{
    const char *everyTable =
        "UPDATE Kaiin SET Fax='03-9999-9999', TorokuBi='2001-02-03' WHERE KaiinNo=1230;"
        "UPDATE Bikou SET Bikou='B端末の備考' WHERE KaiinNo=1230;"
        "UPDATE KaiinHonsekiData SET Addr1='B端末の住所', Tel2='06-2' WHERE KaiinNo=1230;"
        "INSERT INTO BukaiData (KanriNo, KaiinNo, BukaiCode) VALUES ('K1230', 1230, 3);"
        "INSERT INTO EtcSikakuData (KanriNo, KaiinNo, EtcSikakuCode) VALUES ('K1230', 1230, 2);"
        "UPDATE YakuinData SET YakusyokuNamae='B端末の役職' WHERE KaiinNo=1230;"
        "INSERT INTO YakuinData (KanriNo, KaiinNo, Namae, YakusyokuNamae, YakuinCode) "
        "  VALUES ('K1230', 1230, '山田太郎', '追加', 1);"
        "UPDATE KaiinHenkouData SET Riyuu='B端末の事由' WHERE KaiinNo=1230 AND Eda=1;"
        "INSERT INTO KaiinTorikesiData (KaiinNo, Eda, TorikesiBi, Riyuu) VALUES (1230, 1, '2023-01-01', '取消');"
        "INSERT INTO KaiinHaigyouData (KaiinNo, Eda, HaigyouBi, Riyuu) VALUES (1230, 1, '2023-02-01', '廃業');"
        "INSERT INTO KaiinSyobunData (KaiinNo, Eda, Syobun1Bi) VALUES (1230, 1, '2023-03-01');"
        "INSERT INTO KaiinSaihakouData (KaiinNo, Eda, HakouBi) VALUES (1230, 1, '2023-04-01');"
        "UPDATE Hojo SET Tel='03-6' WHERE Code=3601;"
        "UPDATE HojoSechiData SET SechiBi='2021-04-05' WHERE Code=3601;"
        "UPDATE HojoKosinData SET Riyuu='B端末の更新' WHERE Code=3601;"
        "UPDATE HojoHenkouData SET Riyuu='B端末の変更' WHERE Code=3601 AND Eda=1;"
        "INSERT INTO HojoHaisiData (Code, Eda, HaisiBi, Riyuu) VALUES (3601, 1, '2024-01-01', '廃止');";
    const struct {
        const char *what;
        std::function<std::unique_ptr<Kaiin_frm>()> open;
    } cards[] = {{"the member shown", OpenMember}, {"his assistant shown too", OpenAssistant}};
    for (const auto &c : cards) {
        SCOPED_TRACE(c.what);
        seed();
        ScriptedInteraction script;
        auto f = c.open();
        elsewhere(everyTable);
        const QStringList before = Everything(tdb.db());
        press(f->boxWidget(3), Qt::Key_F10);
        EXPECT_TRUE(script.texts().isEmpty());
        EXPECT_EQ(Everything(tdb.db()), before);
        EXPECT_TRUE(f->newFlag()) << "saved: the card is cleared";
    }
}

TEST_F(CardParts, TheRemarkStoredElsewhereStaysWhenTheCardSavesOnlyItsFax)
{
    seed();
    ScriptedInteraction script;
    auto f = OpenMember();
    // The other workstation types its remark and saves it; this one changes the fax alone.
    elsewhere("UPDATE Bikou SET Bikou='B端末の備考' WHERE KaiinNo=1230");
    typeOver(f->boxWidget(18), QStringLiteral("03-7777-7777"));
    press(f->boxWidget(18), Qt::Key_F10);
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored("SELECT Bikou FROM Bikou WHERE KaiinNo=1230"), QStringLiteral("B端末の備考"));
    EXPECT_EQ(stored("SELECT Fax FROM Kaiin WHERE KaiinNo=1230"), QStringLiteral("03-7777-7777"));
}

TEST_F(CardParts, WhatTheCardStoredOfAPartCountsAsShownForItsNextSave)
{
    seed();
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = OpenMember();
    for (const char *remark : {"一度目", "二度目"}) {
        f->setBoxText(83, QString::fromUtf8(remark));
        f->cmdKihonSave->click();
    }
    TakeCode(f->ListBukaiMoto, f->cmdBukaiIns, 2);
    f->cmdBukaiSave->click();
    TakeCode(f->ListBukaiMoto, f->cmdBukaiIns, 3);
    f->cmdBukaiSave->click();
    f->setBoxText(48, QStringLiteral("一度目"));
    f->cmdHTHSave->click();
    f->setBoxText(48, QStringLiteral("二度目"));
    f->cmdHTHSave->click();
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(stored("SELECT Bikou FROM Bikou"), QStringLiteral("二度目"));
    EXPECT_EQ(stored("SELECT group_concat(BukaiCode) FROM BukaiData"), QStringLiteral("1,2,3"));
    EXPECT_EQ(stored("SELECT Riyuu FROM KaiinHenkouData WHERE Eda=1"), QStringLiteral("二度目"));
    // A change elsewhere after those saves is one.
    elsewhere("UPDATE Bikou SET Bikou='B端末の備考'");
    f->setBoxText(83, QStringLiteral("三度目"));
    f->cmdKihonSave->click();
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("備考")});
    EXPECT_EQ(stored("SELECT Bikou FROM Bikou"), QStringLiteral("B端末の備考"));
}

TEST_F(CardParts, ARefusedF10GivesBackWhatItsEarlierPagesTookAsShown)
{
    seed();
    ScriptedInteraction script;
    script.then(answer::ok());
    auto f = OpenMember();
    // The remark is stored and then rolled back with the refused change entry.
    elsewhere("UPDATE KaiinHenkouData SET Riyuu='B端末の事由' WHERE Eda=1");
    f->setBoxText(83, QStringLiteral("A端末の備考"));
    f->setBoxText(48, QStringLiteral("A端末の事由"));
    press(f->boxWidget(3), Qt::Key_F10);
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("変更年月日")});
    EXPECT_EQ(stored("SELECT Bikou FROM Bikou"), QStringLiteral("元の備考"));
    // The remark still counts as typed: the tab's own save stores it.
    f->cmdKihonSave->click();
    EXPECT_EQ(stored("SELECT Bikou FROM Bikou"), QStringLiteral("A端末の備考"));
}

// ---------------------------------------------------------------- the history grids

struct GridCase {
    const char *what;
    const char *elsewhere;
    int row;                 // of the grid, typed into
    const char *date, *reason;
    QStringList notices;
    const char *stored;
};

TEST_F(CardParts, AHistoryGridRowIsWrittenOnlyWhileItsRecordIsTheOneShown)
{
    struct Grid {
        const char *what;
        std::function<std::unique_ptr<Kaiin_frm>()> open;
        std::function<void(Kaiin_frm &)> show;
        QLineEdit *Kaiin_frm::*box;
        FlexGrid *Kaiin_frm::*grid;
        const char *title, *table, *owner;
    };
    const Grid grids[] = {
        {"member", OpenMember,
         [](Kaiin_frm &f) {
             f.SSTab1->setCurrentIndex(6);
             f.F6(7)->click();
         },
         &Kaiin_frm::tBoxKaiin, &Kaiin_frm::ListHenkou, "変更履歴", "KaiinHenkouData", "KaiinNo=1230"},
        {"assistant", OpenAssistant, [](Kaiin_frm &f) { f.F6(5)->click(); }, &Kaiin_frm::tBox, &Kaiin_frm::ListHojo,
         "補助者変更履歴", "HojoHenkouData", "Code=3601"},
    };
    // Row 1 shows Eda 2 (the older), row 2 Eda 1.
    const GridCase cases[] = {
        {"another row changed elsewhere", "UPDATE %1 SET Riyuu='B' WHERE %2 AND Eda=1", 1, "2018/12/01", "A", {},
         "1:B,2:A"},
        {"a row added elsewhere", "INSERT INTO %1 (%3, Eda, HenkouBi, Riyuu) VALUES (%4, 3, '2017-01-01', 'B')", 1,
         "2018/12/01", "A", {}, "1:%5,2:A,3:B"},
        {"the same row changed elsewhere", "UPDATE %1 SET Riyuu='B' WHERE %2 AND Eda=2", 1, "2018/12/01", "A",
         {QStringLiteral("「%1」の1行目は他の端末で変更されています。表示し直してから入力してください。")}, "1:%5,2:B"},
        {"the row deleted elsewhere", "DELETE FROM %1 WHERE %2 AND Eda=2", 1, "2018/12/01", "A",
         {QStringLiteral("「%1」の1行目は他の端末で削除されています。表示し直してから入力してください。")}, "1:%5"},
        {"a row passed over unchanged", "UPDATE %1 SET Riyuu='B' WHERE %2 AND Eda=2", 1, nullptr, nullptr, {},
         "1:%5,2:B"},
    };
    for (const Grid &g : grids) {
        SCOPED_TRACE(g.what);
        const QString table = QLatin1String(g.table), owner = QLatin1String(g.owner);
        const QString ownerColumn = owner.section(u'=', 0, 0), ownerValue = owner.section(u'=', 1);
        const QString firstReason = QLatin1String(g.table) == QLatin1String("KaiinHenkouData") ? QStringLiteral("住所変更")
                                                                                            : QStringLiteral("変更A");
        for (const GridCase &c : cases) {
            SCOPED_TRACE(c.what);
            seed();
            ScriptedInteraction script;
            for (qsizetype i = 0; i < c.notices.size(); ++i)
                script.then(answer::ok());
            auto f = g.open();
            g.show(*f);
            QLineEdit *box = (*f).*g.box;
            ASSERT_TRUE(box->isVisible());
            QString sql = QString::fromUtf8(c.elsewhere);
            sql.replace(QStringLiteral("%1"), table).replace(QStringLiteral("%2"), owner);
            sql.replace(QStringLiteral("%3"), ownerColumn).replace(QStringLiteral("%4"), ownerValue);
            elsewhere(sql.toUtf8().constData());
            // The box stands on row 1, the date; Enter twice confirms the row.
            for (const char *typed : {c.date, c.reason}) {
                if (typed) {
                    box->selectAll();
                    typeText(QString::fromUtf8(typed), box);
                }
                press(box, Qt::Key_Return);
            }
            QStringList notices;
            for (const QString &n : c.notices)
                notices << n.arg(QString::fromUtf8(g.title));
            EXPECT_EQ(script.texts(), notices);
            EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(Eda || ':' || Riyuu) FROM (SELECT * FROM %1 WHERE %2 "
                                            "ORDER BY Eda)")
                                 .arg(table, owner)
                                 .toUtf8()
                                 .constData()),
                      QString::fromUtf8(c.stored).replace(QStringLiteral("%5"), firstReason));
        }
    }
}

TEST_F(CardParts, AHistoryGridRowChangedElsewhereIsNotDeletedWithoutAWord)
{
    seed();
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk).then(answer::ok());
    auto f = OpenMember();
    f->SSTab1->setCurrentIndex(6);
    f->F6(7)->click();
    elsewhere("UPDATE KaiinHenkouData SET Riyuu='B' WHERE KaiinNo=1230 AND Eda=2");
    press(f->tBoxKaiin, Qt::Key_Delete);   // on row 1, Eda 2
    // The question, then the refusal.
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(LastItem(script.texts()),
              QStringLiteral("「変更履歴」の1行目は他の端末で変更されています。表示し直してから入力してください。"));
    EXPECT_EQ(stored("SELECT group_concat(Eda || ':' || Riyuu) FROM (SELECT * FROM KaiinHenkouData ORDER BY Eda)"),
              QStringLiteral("1:住所変更,2:B"));
}

// The member's posts carry his name as his row stores it after every save of
// the card that stores his row: a rename reaches every post of his, the posts
// another workstation changed (or added) meanwhile keep that change, and a
// save refused stores no name anywhere.
TEST_F(CardParts, APostCarriesTheMembersNameAsHisRowStoresItAfterTheSave)
{
    const auto f10 = [](Kaiin_frm &f) { press(f.boxWidget(3), Qt::Key_F10); };
    const auto typeTitle = [](Kaiin_frm &f) { f.ListYakuin->setTextMatrix(1, 4, QStringLiteral("A端末の役職")); };
    struct Case {
        const char *what;
        const char *before;      // stored before the card shows him
        const char *elsewhere;   // another workstation, once the card shows him
        const char *name;        // typed over the name box; nullptr: left alone
        std::function<void(Kaiin_frm &)> type, save;
        QStringList notices;
        const char *name_;       // Kaiin.Namae after the save
        const char *posts;       // code:title:end:name of each post after it
    };
    const Case cases[] = {
        {"renamed, F10", nullptr, nullptr, "改名 次郎", {}, f10, {}, "改名 次郎",
         "1:会長職:2028-06-30:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed with blanks about the name", nullptr, nullptr, "　改名 次郎 ", {}, f10, {}, "改名 次郎",
         "1:会長職:2028-06-30:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed, the basic tab's own save", nullptr, nullptr, "改名 次郎", {},
         ClickButton(&Kaiin_frm::cmdKihonSave), {}, "改名 次郎",
         "1:会長職:2028-06-30:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed, the posts tab's own save", nullptr, nullptr, "改名 次郎", {},
         ClickButton(&Kaiin_frm::cmdBukaiSave), {}, "改名 次郎",
         "1:会長職:2028-06-30:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed and a post typed here", nullptr, nullptr, "改名 次郎", typeTitle, f10, {}, "改名 次郎",
         "1:A端末の役職:2028-06-30:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed, a post's title and end changed elsewhere", nullptr,
         "UPDATE YakuinData SET YakusyokuNamae='B端末の役職', edKikan='2029-03-31' WHERE KaiinNo=1230 AND YakuinCode=1",
         "改名 次郎", {}, f10, {}, "改名 次郎",
         "1:B端末の役職:2029-03-31:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        {"renamed, a post added elsewhere", nullptr,
         "INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, Namae, YakusyokuNamae, YakuinCode) "
         "VALUES ('K1230', 1230, '2028-07-01', '山田太郎', '追加', 2)",
         "改名 次郎", {}, f10, {}, "改名 次郎",
         "1:会長職:2028-06-30:改名 次郎,2:追加:-:改名 次郎,3:元の役職:2022-03-31:改名 次郎"},
        // The other card stored his new name in both tables; this one, its
        // name box left alone, rewrites his posts with it, not with its own.
        {"renamed elsewhere, a post typed here", nullptr,
         "UPDATE Kaiin SET Namae='別名 三郎' WHERE KaiinNo=1230; UPDATE YakuinData SET Namae='別名 三郎' WHERE KaiinNo=1230",
         nullptr, typeTitle, ClickButton(&Kaiin_frm::cmdBukaiSave), {}, "別名 三郎",
         "1:A端末の役職:2028-06-30:別名 三郎,3:元の役職:2022-03-31:別名 三郎"},
        {"a post stored under another name, nothing typed", "UPDATE YakuinData SET Namae=NULL WHERE YakuinCode=3",
         nullptr, nullptr, {}, f10, {}, "山田太郎",
         "1:会長職:2028-06-30:山田太郎,3:元の役職:2022-03-31:山田太郎"},
        {"renamed, a post typed here and changed elsewhere: refused", nullptr,
         "UPDATE YakuinData SET YakusyokuNamae='B端末の役職' WHERE KaiinNo=1230 AND YakuinCode=1", "改名 次郎",
         typeTitle, f10, {ChangedElsewhereText("役員")}, "山田太郎",
         "1:B端末の役職:2028-06-30:山田太郎,3:元の役職:2022-03-31:山田太郎"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        tdb.db().exec(QStringLiteral(
            "INSERT INTO YakuinData (KanriNo, KaiinNo, stKikan, edKikan, Namae, YakusyokuNamae, YakuinCode) "
            "VALUES ('K1230', 1230, '2026-10-01', '2028-06-30', '山田太郎', '会長職', 1)"));
        if (c.before)
            tdb.db().execScript(QString::fromUtf8(c.before));
        ScriptedInteraction script;
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = OpenMember();
        showActive(*f);
        if (c.elsewhere)
            elsewhere(c.elsewhere);
        if (c.name)
            typeOver(f->boxWidget(3), QString::fromUtf8(c.name));
        if (c.type)
            c.type(*f);
        c.save(*f);
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(stored("SELECT Namae FROM Kaiin WHERE KaiinNo=1230"), QString::fromUtf8(c.name_));
        EXPECT_EQ(stored("SELECT group_concat(p, ',') FROM (SELECT YakuinCode || ':' || YakusyokuNamae || ':' "
                         "|| COALESCE(date(edKikan), '-') || ':' || COALESCE(Namae, '(Null)') AS p "
                         "FROM YakuinData WHERE KaiinNo=1230 ORDER BY YakuinCode)"),
                  QString::fromUtf8(c.posts));
    }
}

} // namespace
} // namespace kr::test
