// The minutes screen: new records and their numbers, loads and steps over
// deleted records, F10 and the agenda save in one transaction, refusals that
// keep the typing, delete, dates, agenda entry and the document link.

#include "minutes_fixture.h"
#include "support/changed_elsewhere.h"
#include "support/typed_over_walk.h"

#include "minutes/agenda_tab.h"
#include "minutes/gijiroku_frm.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTabWidget>

#include <limits>
#include <memory>

namespace kr::test {
namespace {

class MinutesScreen : public MinutesScreens {
protected:
    std::unique_ptr<Gijiroku_frm> open()
    {
        auto f = std::make_unique<Gijiroku_frm>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    void record(int code, const char *title, const Value &delFlag = Value(0))
    {
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, KaigiCode, DelFlag)"
             " VALUES (?, ?, '2024-05-10', '2024-05-11', '2024-06-01', 13, 30, 1, ?)",
             {Value(code), Value(QString::fromUtf8(title)), delFlag});
    }
    // Casts each ebox to a QLineEdit unchecked, so the index must name a line edit; the tests use
    // 0 for the code, 1 for the title, 3 to 5 and 12 to 14 for the two dates as year, month and
    // day, and 15 for the hour.
    static QLineEdit *box(Gijiroku_frm &f, int i) { return static_cast<QLineEdit *>(f.ebox(i)); }
    // Types agenda lines through the edit box, each confirmed with Enter.
    static void typeAgenda(Gijiroku_frm &f, const QStringList &lines)
    {
        // A row is added before the click so that row 1 exists. Clicking column 1 opens the edit
        // box on the first line, and each Enter writes the line and moves down; on the last line
        // it appends a row.
        f.agenda->AddGianRow();
        clickGridCell(f.agenda->List, 1, 1);
        for (const QString &l : lines) {
            typeText(l, f.agenda->tBox);
            pressKey(Qt::Key_Return, Qt::NoModifier, f.agenda->tBox);
        }
    }
};

// Record 1 exists, so the screen offers 2, and after the save it offers 3.
TEST_F(MinutesScreen, NewRecordWithAgendaStoredByF10)
{
    record(1, "既存");
    auto f = open();
    EXPECT_EQ(box(*f, 0)->text(), "2");
    EXPECT_EQ(box(*f, 3)->text(), QString::number(QDate::currentDate().year()));
    f->cbox(1)->setCurrentIndex(2);   // 研修部
    f->cbox(3)->setCurrentIndex(1);   // 税務部会
    box(*f, 1)->setFocus();
    // The proposal is built from the two chosen combo texts joined by a full-width space, and it
    // appears when the title box gets focus.
    EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("研修部　税務部会"));   // the title proposal
    typeOver(box(*f, 15), "10");
    typeAgenda(*f, {QStringLiteral("予算案"), QStringLiteral("事業計画")});
    // Column 0 marks each line that has text. The line appended by the last Enter stays unmarked.
    EXPECT_EQ(gridColumn(*f->agenda->List, 0), (QStringList{"○", "○", ""}));
    clickGridCell(f->agenda->List, 1, 2);   // 可
    clickGridCell(f->agenda->List, 1, 4);   // and 継続: the rightmost wins
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_TRUE(script.texts().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Gijiroku WHERE Code = 2 AND DelFlag = 0 AND BuCode1 = 2 AND BukaiCode1 = 1"
                    " AND Jikan = 10"), 1);
    // Kahi is the marked column minus one, so column 4 gives 3. The second line, with no mark, is
    // stored as NULL and shown as '-'.
    EXPECT_EQ(scalar("SELECT group_concat(Eda || Gian || COALESCE(Kahi, '-'), ',') FROM"
                     " (SELECT * FROM GijirokuGian WHERE Code = 2 ORDER BY Eda)").toString(),
              QStringLiteral("1予算案3,2事業計画-"));
    EXPECT_TRUE(f->NewRecordMode);   // F10 ends in a new record
    EXPECT_EQ(box(*f, 0)->text(), "3");
}

// The number is taken by another connection after the screen offered it, so the agenda's own save
// has to find the next free number.
TEST_F(MinutesScreen, NumberTakenMeanwhileMovesOnAndTheAgendaFollows)
{
    auto f = open();
    EXPECT_EQ(box(*f, 0)->text(), "1");
    typeOver(box(*f, 1), QStringLiteral("部会"));
    typeAgenda(*f, {QStringLiteral("議案一")});
    record(1, "他の端末");   // another workstation takes number 1
    ScriptedInteraction script;
    script.then(answer::ok());
    f->agenda->cmdGianSave->click();
    // A single notice names the number actually used, and the screen then shows that stored record
    // rather than a new one.
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.2で登録しました。")});
    EXPECT_EQ(box(*f, 0)->text(), "2");
    EXPECT_FALSE(f->NewRecordMode);
    EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 2").toString(), QStringLiteral("部会"));
    // The agenda lines follow the header to number 2, and nothing is written under the number that
    // was taken.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GijirokuGian WHERE Code = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GijirokuGian WHERE Code = 1"), 0);
}

// Minutes once stored under the largest number the column holds: the screen
// opens on the lowest free number, and a number taken meanwhile moves on to
// the next free one.
TEST_F(MinutesScreen, PastTheLargestNumberTheLowestFreeOneIsOffered)
{
    record(1, "一");
    // A row at the column's maximum means "largest plus one" would overflow, so the offer must
    // come from the lowest gap instead.
    record(std::numeric_limits<int32_t>::max(), "最後");
    auto f = open();
    EXPECT_EQ(box(*f, 0)->text(), "2");
    typeOver(box(*f, 1), QStringLiteral("二"));
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 2").toString(), QStringLiteral("二"));
    EXPECT_EQ(box(*f, 0)->text(), "3");

    // Number 3 is taken after the screen offered it, so the save moves to 4 and the next offer is
    // 5.
    record(3, "他の端末");
    typeOver(box(*f, 1), QStringLiteral("四"));
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("マスターは、No.4で登録しました。")});
    EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 4").toString(), QStringLiteral("四"));
    EXPECT_EQ(box(*f, 0)->text(), "5");
}

TEST_F(MinutesScreen, StepsOverDeletedRecords)
{
    record(1, "一");
    // Record 2 has DelFlag 1 and is skipped. Record 4 has a NULL DelFlag and is still loaded, so
    // only a flag of 1 counts as deleted.
    record(2, "二", Value(1));
    record(4, "四", Value());
    auto f = open();
    box(*f, 0)->clear();
    // With the code box empty, the right button loads the lowest live record.
    f->cmdRight->click();
    EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("一"));
    f->cmdRight->click();
    // Moves from 1 to 4, skipping deleted 2 and absent 3.
    EXPECT_EQ(box(*f, 0)->text(), "4");
    EXPECT_EQ(box(*f, 15)->text(), "13");
    // Box 12 shows the year of Hizuke, which the fixture stores as 2024-06-01.
    EXPECT_EQ(box(*f, 12)->text(), "2024");
    // The fixture's KaigiCode 1 is shown by its name in combo 0.
    EXPECT_EQ(f->cbox(0)->currentText(), QStringLiteral("理事会"));
    f->cmdRight->click();
    // Stepping right past the last live record ends in a new record numbered one above it.
    EXPECT_TRUE(f->NewRecordMode);
    EXPECT_EQ(box(*f, 0)->text(), "5");
    typeOver(box(*f, 0), "4");
    // From the typed 4, the left button skips 3 and deleted 2 and lands on 1.
    f->cmdLeft->click();
    EXPECT_EQ(box(*f, 0)->text(), "1");
    f->cmdLeft->click();   // nothing below 1
    EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("一"));
    typeOver(box(*f, 0), "2");
    pressKey(Qt::Key_Return, Qt::NoModifier, box(*f, 0));   // a deleted record does not load
    EXPECT_TRUE(f->NewRecordMode);
    EXPECT_EQ(box(*f, 0)->text(), "5");
}

TEST_F(MinutesScreen, RefusalsWriteNothingAndKeepTheTyping)
{
    record(1, "一");
    auto f = open();
    typeOver(box(*f, 1), QStringLiteral("新しい会議"));
    typeOver(box(*f, 5), "30");
    typeOver(box(*f, 4), "2");
    typeOver(box(*f, 3), "2007");
    typeAgenda(*f, {QStringLiteral("議案")});
    // The first two codes are malformed and are refused before the date is checked. The third code
    // is valid but the date is 2007/2/30, so the date notice comes next.
    const struct { int box; const char *text; const char *notice; } cases[] = {
        {0, "12-1", "コード番号は不正です。"},
        {0, "5-", "コード番号は不正です。"},
        {0, "2", "開催年月日を正しく入れて下さい。"},
    };
    for (const auto &c : cases) {
        typeOver(box(*f, c.box), QString::fromUtf8(c.text));
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(c.notice)}) << c.text;
        // The count stays at the fixture's single row, proving that no refused save wrote
        // anything.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Gijiroku"), 1) << c.text;
        EXPECT_TRUE(f->NewRecordMode);
        EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("新しい会議"));
        EXPECT_EQ(f->agenda->List->textMatrix(1, 1), QStringLiteral("議案"));
    }
    // Enter in the date's day box refuses the day that does not exist with
    // the save's notice, the typing kept; the save above named the code first.
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        press(box(*f, 5), Qt::Key_Return);
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("開催年月日を正しく入れて下さい。")});
        EXPECT_EQ(box(*f, 5)->text(), "30");
        // After the refusal, focus goes to the year box of the opening date rather than staying on
        // the day box.
        EXPECT_EQ(f->focusWidget(), box(*f, 3));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Gijiroku"), 1);
    }
    typeOver(box(*f, 5), "28");
    // The decision date 2024/13/1 has month 13, so it gets its own notice once the opening date is
    // valid.
    typeOver(box(*f, 12), "2024");
    typeOver(box(*f, 13), "13");
    typeOver(box(*f, 14), "1");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("決済年月日を正しく入れて下さい。")});
    }
    // With the decision date emptied, the save goes through. It stores under code 2, which the
    // last case left in the box.
    box(*f, 12)->clear();
    box(*f, 13)->clear();
    box(*f, 14)->clear();
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    // The screen stores dates with slashes, unlike the fixture's dashes, and an empty decision
    // date is stored as NULL.
    EXPECT_EQ(scalar("SELECT sHizuke FROM Gijiroku WHERE Code = 2").toString(), "2007/02/28");
    EXPECT_TRUE(scalar("SELECT Hizuke FROM Gijiroku WHERE Code = 2").isNull());
}

TEST_F(MinutesScreen, StoredRecordSavesOnlyUnderItsNumberAndKeepsEmptiedDates)
{
    record(1, "一");
    record(2, "二");
    auto f = open();
    typeOver(box(*f, 0), "1");
    // Enter on the code box loads record 1, which becomes the record shown.
    pressKey(Qt::Key_Return, Qt::NoModifier, box(*f, 0));
    // Every date box is emptied; the final check shows that the stored dates survive this.
    for (int i : {3, 4, 5, 12, 13, 14})
        box(*f, i)->clear();
    typeOver(box(*f, 1), QStringLiteral("一改"));
    // The code box now names record 2, which exists but was never loaded by Enter.
    typeOver(box(*f, 0), "2");
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("表示されているのはコード1の議事録ですが、コードには「2」が入力されています。\n"
                                                             "保存しませんでした。コードを1に戻すか、Enterで表示し直して下さい。")});
        EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 2").toString(), QStringLiteral("二"));
    }
    typeOver(box(*f, 0), "1");
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    // The new title is stored, while both dates keep their stored values because emptied boxes do
    // not clear them.
    EXPECT_EQ(scalar("SELECT Gidai1 || sHizuke || Hizuke FROM Gijiroku WHERE Code = 1").toString(),
              QStringLiteral("一改2024-05-102024-06-01"));
}

// Another code typed over the minutes shown and not taken by Enter (one of
// other minutes, one of none, an emptied box): F10, the 議案 tab's own save
// and the deletion store and delete nothing, naming the minutes shown and
// what the box holds, the typing kept; typed back to his code, the save is
// stored.
TEST_F(MinutesScreen, ASaveWhileTheCodeBoxNamesOtherMinutesIsRefusedNamingBoth)
{
    record(1, "一");
    record(2, "二");
    exec("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, 1, '予算案', 0)");
    // The three ways are F10, the agenda tab's save button and F2 for delete. Each is checked with
    // both a code of other minutes (2) and a code of none (3).
    enum Way { F10, AgendaSave, F2 };
    const struct {
        const char *typed;
        const char *holds;
    } cases[] = {{"2", "コードには「2」が入力されています。"}, {"3", "コードには「3」が入力されています。"}};
    // This snapshot joins both tables so that one comparison catches any write, including a delete
    // flag or an agenda change.
    const auto stored = [&] {
        return scalar("SELECT group_concat(Code || Gidai1 || DelFlag, ',') FROM (SELECT * FROM Gijiroku ORDER BY Code)")
                   .toString()
               + scalar("SELECT group_concat(Code || Eda || Gian, ',') FROM GijirokuGian").toString();
    };
    const QString before = stored();
    for (const auto &c : cases) {
        for (const Way way : {F10, AgendaSave, F2}) {
            SCOPED_TRACE(std::string(c.typed) + " way " + std::to_string(int(way)));
            auto f = open();
            // The callback runs while record 1 is shown and puts typing into its title. The code
            // box is then typed over with the case's code without pressing Enter.
            ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({box(*f, 0), nullptr, nullptr}, {QStringLiteral("1")},
                                                         QString::fromUtf8(c.typed), [&] {
                                                             ASSERT_EQ(box(*f, 1)->text(), QStringLiteral("一"));
                                                             typeOver(box(*f, 1), QStringLiteral("一改"));
                                                         }));
            const auto act = [&] {
                switch (way) {
                case F10: pressKey(Qt::Key_F10, Qt::NoModifier, f.get()); break;
                case AgendaSave: clickInto(f->agenda->cmdGianSave); break;
                case F2: pressKey(Qt::Key_F2, Qt::NoModifier, f.get()); break;
                }
            };
            ScriptedInteraction script;
            script.then(answer::ok());
            act();
            EXPECT_EQ(script.texts(), QStringList{QStringLiteral("表示されているのはコード1の議事録ですが、%1\n"
                                                                 "%2しませんでした。コードを1に戻すか、Enterで表示し直して下さい。")
                                                      .arg(QString::fromUtf8(c.holds),
                                                           way == F2 ? QStringLiteral("削除") : QStringLiteral("保存"))});
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(box(*f, 0)->text(), QString::fromUtf8(c.typed));
            EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("一改"));
            // F2 gets no retry, so no record is deleted by this test.
            if (way == F2)
                continue;
            // Typed back to his code, the minutes shown are stored (the
            // agenda's own save stores the agenda alone).
            typeOver(box(*f, 0), QStringLiteral("1"));
            act();
            // The successful save adds no second notice to the one refusal.
            EXPECT_EQ(script.texts().size(), 1);
            EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 1").toString(),
                      way == F10 ? QStringLiteral("一改") : QStringLiteral("一"));
            // The title is reset so that the snapshot can prove nothing else changed: the agenda's
            // own save wrote the same single agenda line back.
            exec("UPDATE Gijiroku SET Gidai1 = '一' WHERE Code = 1");
            EXPECT_EQ(stored(), before);
        }
    }
}

TEST_F(MinutesScreen, DeleteAsksAndClearsOnlyAfterADelete)
{
    record(1, "一");
    auto f = open();
    typeOver(box(*f, 0), "1");
    pressKey(Qt::Key_Return, Qt::NoModifier, box(*f, 0));
    {
        ScriptedInteraction script;
        // Cancelling the confirmation leaves record 1 on the screen and leaves the database
        // untouched.
        script.thenMsgBox(ui::MsgCancel);
        pressKey(Qt::Key_F2, Qt::NoModifier, f.get());
        EXPECT_EQ(script.messageBoxes().value(0).text, QStringLiteral("コード : 1を削除してよろしいですか？"));
        EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("一"));   // cancelled: the screen stays
    }
    // The row is renumbered on another path, so delete finds no record 1. It reports this before
    // any confirmation box appears.
    exec("UPDATE Gijiroku SET Code = 9 WHERE Code = 1");   // gone meanwhile: said before any question
    {
        ScriptedInteraction script;
        script.then(answer::ok());
        pressKey(Qt::Key_F2, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), QStringList{QStringLiteral("登録されていません。")});
        EXPECT_TRUE(script.messageBoxes().isEmpty());
        EXPECT_EQ(box(*f, 1)->text(), QStringLiteral("一"));
    }
    exec("UPDATE Gijiroku SET Code = 1 WHERE Code = 9");
    ScriptedInteraction script;
    // The confirmation is answered OK first, and the notice that follows is answered next.
    script.thenMsgBox(ui::MsgOk).then(answer::ok());
    pressKey(Qt::Key_F2, Qt::NoModifier, f.get());
    EXPECT_EQ(LastItem(script.texts()), QStringLiteral("削除されました。"));
    // The row is kept, and the check reads its DelFlag, which is expected to be 1.
    EXPECT_EQ(count("SELECT DelFlag FROM Gijiroku WHERE Code = 1"), 1);
    EXPECT_TRUE(f->NewRecordMode);
    EXPECT_EQ(box(*f, 0)->text(), "2");   // a deleted number is not offered again
}

TEST_F(MinutesScreen, AgendaEditing)
{
    auto f = open();
    FlexGrid *g = f->agenda->List;
    typeAgenda(*f, {QStringLiteral("一"), QStringLiteral("二")});
    // There is one header row, two typed lines and the row appended by the last Enter.
    EXPECT_EQ(g->rows(), 4);   // Enter on the last line appended one
    typeText(QStringLiteral("捨てる"), f->agenda->tBox);
    pressKey(Qt::Key_Up, Qt::NoModifier, f->agenda->tBox);   // leaving the line writes it, as Enter does
    EXPECT_EQ(g->textMatrix(3, 1), QStringLiteral("捨てる"));
    // The Up key wrote row 3 and moved the edit box to row 2, where it stays open.
    EXPECT_EQ(g->row(), 2);
    EXPECT_TRUE(f->agenda->tBox->isVisible());
    typeText(QStringLiteral("三"), f->agenda->tBox);
    box(*f, 9)->setFocus();   // leaving the box writes it, as Enter does
    EXPECT_FALSE(f->agenda->tBox->isVisible());
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("三"));
    clickGridCell(g, 1, 0);
    // Clicking column 0 toggles row 1 off. Row 3 is marked because it now holds 捨てる.
    EXPECT_EQ(gridColumn(*g, 0), (QStringList{"", "○", "○"}));
    pressKey(Qt::Key_F3, Qt::NoModifier, f.get());
    EXPECT_EQ(gridColumn(*g, 0), (QStringList{"○", "○", "○"}));
    pressKey(Qt::Key_F4, Qt::NoModifier, f.get());
    EXPECT_EQ(gridColumn(*g, 0), (QStringList{"", "", ""}));
    // Row 2 gets columns 2, 3 and 5, and only the rightmost (5) counts. Row 2 is then the only
    // marked line and is expected under Eda 1.
    for (int c : {2, 3, 5})
        clickGridCell(g, 2, c);
    clickGridCell(g, 2, 0);
    ScriptedInteraction script;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    // Column 5 gives Kahi 4.
    EXPECT_EQ(scalar("SELECT Kahi FROM GijirokuGian WHERE Code = 1 AND Eda = 1").toInt(), 4);

    // The agenda page alone with no lines stores nothing, not even the header.
    script.then(answer::ok());
    // F10 left a new, empty record, so the agenda tab has no lines to save.
    f->agenda->cmdGianSave->click();
    EXPECT_EQ(script.texts(), QStringList{QStringLiteral("保存する議案がありません。")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Gijiroku"), 1);
}

TEST_F(MinutesScreen, DocumentLinkRefusesPrograms)
{
    auto f = open();
    const QString program = QDir(tdb.dir()).filePath("run.exe");
    const QString doc = QDir(tdb.dir()).filePath("minutes.doc");
    for (const QString &p : {program, doc}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // The program file is both named .exe and made executable for its owner. The document gets
    // neither.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString before = QDir::currentPath();
    for (const QString &p : {program, doc}) {
        ScriptedInteraction script;
        // The scripted step answers the file dialog, which is the first window F9 opens.
        script.then([p](QWidget &w) {
            auto &d = static_cast<QFileDialog &>(w);
            // The name typed into the dialog's name box, as a user would.
            if (auto *name = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(p);
            static_cast<QDialog &>(d).done(QDialog::Accepted);
        });
        // Only the refused program produces a notice that needs an answer.
        if (p == program)
            script.then(answer::ok());
        pressKey(Qt::Key_F9, Qt::NoModifier, f.get());
        if (p == program) {
            EXPECT_EQ(LastItem(script.texts()), QStringLiteral("このファイルは開けません。"));
            EXPECT_TRUE(script.opened().isEmpty());
        } else {
            EXPECT_EQ(script.opened(), QStringList{QFileInfo(doc).absoluteFilePath()});
        }
        // Neither the dialog nor the open may leave the process in another working directory.
        EXPECT_EQ(QDir::currentPath(), before);
    }
}

// A second workstation writes the shown header between its showing and its
// save: a change to another box stays beside the screen's own, the same box
// changed on both is refused naming it (nothing written, the typing kept),
// and a record deleted meanwhile is refused as a record gone.
TEST_F(MinutesScreen, HeaderChangesElsewhereStayAndTheSameBoxIsNeverOverwritten)
{
    const struct {
        const char *name;
        const char *elsewhere;
        int box;
        const char *typed;
        QStringList notices;
        // This is the expected row after the save, with Basyo read as empty when it is NULL.
        const char *stored;   // Gidai1|Basyo|KaigiCode|sHizuke afterwards
    } cases[] = {
        {"another box", "UPDATE Gijiroku SET Basyo = '会議室B', KaigiCode = 2 WHERE Code = 1", 1, "一改", {},
         "一改|会議室B|2|2024-05-10"},
        {"the same box", "UPDATE Gijiroku SET Gidai1 = '他' WHERE Code = 1", 1, "一改", {ChangedElsewhereText("議題")},
         "他||1|2024-05-10"},
        {"the same date", "UPDATE Gijiroku SET sHizuke = '2024-05-12' WHERE Code = 1", 5, "20",
         {ChangedElsewhereText("開催年月日")}, "一||1|2024-05-12"},
        {"deleted", "UPDATE Gijiroku SET DelFlag = 1 WHERE Code = 1", 1, "一改", {QStringLiteral("データが異常です。")},
         "一||1|2024-05-10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a single fresh record 1 so the cases cannot affect one another.
        exec("DELETE FROM Gijiroku");
        record(1, "一");
        ScriptedInteraction script;
        // One OK answer is queued for each notice the case expects. The first case expects none,
        // since its save succeeds.
        for (qsizetype i = 0; i < c.notices.size(); ++i)
            script.then(answer::ok());
        auto f = open();
        typeOver(box(*f, 0), "1");
        pressKey(Qt::Key_Return, Qt::NoModifier, box(*f, 0));
        // The change goes through a second connection after record 1 is loaded, so it lands
        // between the showing and the save.
        tdb.openAnother()->exec(QString::fromUtf8(c.elsewhere));
        // Box 5 is the opening date's day. Typing 20 there conflicts with the other connection's
        // new day 12 in the same date.
        typeOver(box(*f, c.box), QString::fromUtf8(c.typed));
        pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
        EXPECT_EQ(script.texts(), c.notices);
        EXPECT_EQ(scalar("SELECT Gidai1 || '|' || COALESCE(Basyo, '') || '|' || KaigiCode || '|' || sHizuke"
                         " FROM Gijiroku WHERE Code = 1").toString(),
                  QString::fromUtf8(c.stored));
        if (!c.notices.isEmpty())
            EXPECT_EQ(box(*f, c.box)->text(), QString::fromUtf8(c.typed));   // the typing stays
    }
}

TEST_F(MinutesScreen, TheHeadersOwnSaveIsNoChangeElsewhere)
{
    auto f = open();
    typeOver(box(*f, 1), QStringLiteral("一"));
    typeAgenda(*f, {QStringLiteral("議案")});
    ScriptedInteraction script;
    // This save stores the new header and leaves it shown as record 1, which the later header
    // saves then update.
    f->agenda->cmdGianSave->click();   // the new header is stored and stays shown
    ASSERT_FALSE(f->NewRecordMode);
    // Two saves in a row must each count as the screen's own last write, not as a change made
    // elsewhere.
    for (const char *title : {"二", "三"}) {
        typeOver(box(*f, 1), QString::fromUtf8(title));
        f->SaveHeader();
        EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 1").toString(), QString::fromUtf8(title));
    }
    EXPECT_TRUE(script.texts().isEmpty());
    // A change elsewhere after those saves is one.
    tdb.openAnother()->exec("UPDATE Gijiroku SET Gidai1 = '他' WHERE Code = 1");
    typeOver(box(*f, 1), QStringLiteral("四"));
    script.then(answer::ok());
    pressKey(Qt::Key_F10, Qt::NoModifier, f.get());
    EXPECT_EQ(script.texts(), QStringList{ChangedElsewhereText("議題")});
    // The refused save leaves the other connection's title in place.
    EXPECT_EQ(scalar("SELECT Gidai1 FROM Gijiroku WHERE Code = 1").toString(), QStringLiteral("他"));
}

} // namespace
} // namespace kr::test
