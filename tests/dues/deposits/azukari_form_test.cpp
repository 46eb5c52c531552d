// The deposit entry screens: adding, editing, storing, deleting and listing
// deposits, refused input and rows changed by another workstation.

#include "dues/register/dues_fixture.h"
#include "support/cell_ways_out.h"
#include "support/figure_check.h"
#include "support/layout_check.h"
#include "support/typed_over_walk.h"

#include "dues/deposits/azukari_form.h"
#include "dues/register/help_kaiin_kaihi_frm.h"

#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>

#include <functional>

namespace kr::test {
namespace {

class DepositScreen : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3000, 500), (2007, 3500, 600)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (123, '山田太郎', 3), (200, '鈴木', 1)"));
        // Member 123 is registered under branches 3 and 1 (the branch 1 one deleted).
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) VALUES "
                            "(123, 3, '2000-01-01', 1, 0), (123, 1, '2000-01-01', 1, 1), (200, 1, '2000-01-01', 0, 0)"));
    }
    void TearDown() override
    {
        HelpKaiinKaihi_frm::unload();
        HelpKanji_frm::unload();
    }
    template <class F>
    std::unique_ptr<F> openOn(QDate today)
    {
        auto f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->setOpenDate(today);
        f->init();
        return f;
    }
    static QStringList row(FlexGrid *g, int r, int cols = 8)
    {
        QStringList out;
        for (int c = 0; c < cols; ++c)
            out << g->textMatrix(r, c);
        return out;
    }
    static QStringList column(FlexGrid *g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, col);
        return out;
    }
    // Types into the cell editor of the row's column and presses Enter.
    static void edit(AzukariForm &f, int r, int c, const QString &text)
    {
        f.ClickCell(r, c);
        ASSERT_TRUE(f.tBox->isVisible());
        typeOver(f.tBox, text);
        press(f.tBox, Qt::Key_Return);
    }
    void lookUp(AzukariForm &f, const QString &no)
    {
        typeOver(f.ebox(3), no);
        press(f.ebox(3), Qt::Key_Return);
    }
};

} // namespace

TEST_F(DepositScreen, AddStoreAndDeleteADeposit)
{
    auto f = openOn<Azukari_frm>(QDate(2007, 1, 5));
    EXPECT_EQ(f->windowTitle().trimmed(), QStringLiteral("会費預かり金"));
    EXPECT_EQ(f->Title->text(), QStringLiteral("会費預かり金処理"));
    EXPECT_EQ(focusedWidget(), f->ebox(3));
    // F9 without a member number adds nothing.
    press(f->ebox(3), Qt::Key_F9);
    EXPECT_EQ(f->List->rows(), 1);
    lookUp(*f, QStringLiteral("123"));
    EXPECT_EQ(ComboItemData(f->cbox(0)), 3);
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
    press(f->cbox(0), Qt::Key_F9);
    ASSERT_EQ(f->List->rows(), 2);
    EXPECT_EQ(row(f->List, 1), (QStringList{"○", "2007/01", "2007/1/5", "123", "山田太郎", "0", "0", "3"}));
    edit(*f, 1, 5, QStringLiteral("5000"));
    EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("5000"));
    EXPECT_TRUE(f->tBox->isVisible());   // the last row's editor stays open
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("1"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("5,000"));

    press(f->ebox(3), Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE Code = 1 AND KaiinNo = 123 AND SibuCode = 3"
                                   " AND NenGetu = 200601 AND Hizuke = '2007-01-05' AND Gaku = 5000")),
              1);
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("済"));
    EXPECT_EQ(f->List->textMatrix(1, 6), QStringLiteral("1"));
    EXPECT_EQ(f->sNinsuu->text(), QString());   // the association screen counts "○" only
    // Ctrl+P copies the grid without its key columns.
    press(f->ebox(3), Qt::Key_P, Qt::ControlModifier);
    // (The shared copy ends a row with a Tab when hidden columns close it.)
    EXPECT_EQ(QGuiApplication::clipboard()->text().replace(QStringLiteral("\t\r\n"), QStringLiteral("\r\n")),
              QStringLiteral("ﾁｪｯｸ\t年月\t預り日\t会員番号\t名\u3000前\t預金額\r\n済\t2007/01\t2007/1/5\t123\t山田太郎\t5000\r\n"));
    // F2 then F5 adds nothing twice; a click on a stored row changes nothing.
    press(f->ebox(3), Qt::Key_F2);
    f->ClickCell(1, 0);
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("済"));
    press(f->ebox(3), Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari")), 1);

    // F4 then deletes it.
    f->List->setRow(1);
    ScriptedInteraction s;
    s.then(answer::choose(0));
    press(f->ebox(3), Qt::Key_F4);
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("削除しますか。")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari")), 0);
    EXPECT_EQ(f->List->rows(), 1);
}

// A stored deposit holding Null in every column but its code, member and
// branch is listed 済 and left untouched: a new deposit saved beside it is
// stored, on both screens, and the untouched row is neither refused for what
// it holds nor written.
TEST_F(DepositScreen, ANewDepositIsStoredBesideAnUntouchedRowOfNulls)
{
    struct Screen {
        const char *name;
        const char *table;
        std::function<std::unique_ptr<AzukariForm>()> open;
    };
    const Screen screens[] = {
        {"association", "KaihiAzukari", [this] { return std::unique_ptr<AzukariForm>(openOn<Azukari_frm>(QDate(2007, 1, 5))); }},
        {"federation", "Azukari", [this] { return std::unique_ptr<AzukariForm>(openOn<RenmeiAzukari_frm>(QDate(2007, 1, 5))); }},
    };
    for (const Screen &sc : screens) {
        SCOPED_TRACE(sc.name);
        const QString t = QString::fromLatin1(sc.table);
        exec(QStringLiteral("DELETE FROM %1").arg(t));
        exec(QStringLiteral("INSERT INTO %1 (Code, KaiinNo, SibuCode) VALUES (1, 123, 3)").arg(t));
        const QString nulls = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = 1 AND NenGetu IS NULL AND Hizuke IS NULL"
                                             " AND Gaku IS NULL AND HHizuke IS NULL AND FHizuke IS NULL AND orgGaku IS NULL")
                                  .arg(t);
        auto f = sc.open();
        lookUp(*f, QStringLiteral("123"));
        press(f->ebox(3), Qt::Key_F10);
        ASSERT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("済"));
        press(f->ebox(3), Qt::Key_F9);
        ASSERT_EQ(f->List->rows(), 3);
        edit(*f, 2, 5, QStringLiteral("5000"));
        ScriptedInteraction s;
        press(f->ebox(3), Qt::Key_F5);
        EXPECT_TRUE(s.texts().isEmpty()) << s.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = 2 AND Hizuke = '2007-01-05' AND Gaku = 5000")
                            .arg(t)),
                  1);
        EXPECT_EQ(count(nulls), 1) << "the untouched row is not written";
        EXPECT_EQ(f->List->textMatrix(2, 0), QStringLiteral("済"));
        // Saved again with nothing changed: nothing refused, nothing written.
        press(f->ebox(3), Qt::Key_F5);
        EXPECT_TRUE(s.texts().isEmpty());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)), 2);
    }
}

TEST_F(DepositScreen, RefusedInputWritesNothing)
{
    auto f = openOn<Azukari_frm>(QDate(2007, 1, 5));
    ScriptedInteraction s;
    // A member number that is no whole number is refused as such, by Enter and by F9.
    s.then(answer::ok());
    lookUp(*f, QStringLiteral("12-3"));
    EXPECT_EQ(s.texts().value(0), QStringLiteral("会員番号は不正です。"));
    s.then(answer::ok());
    press(f->ebox(3), Qt::Key_F9);
    EXPECT_EQ(s.texts().value(1), QStringLiteral("会員番号は不正です。"));
    EXPECT_EQ(f->List->rows(), 1);

    // Deposit date boxes that form no date: a message and no row.
    lookUp(*f, QStringLiteral("200"));
    f->ebox(2)->setText(QStringLiteral("32"));
    s.then(answer::ok());
    press(f->ebox(3), Qt::Key_F9);
    EXPECT_EQ(s.texts().value(2), QStringLiteral("預り日を正しく入れて下さい。"));
    EXPECT_EQ(f->List->rows(), 1);

    // A 預り日 that is no date, a blank included, is refused where it is
    // typed, as the save refuses it, naming the row, the typing kept; mended,
    // the rows are stored.
    f->ebox(2)->setText(QStringLiteral("5"));
    press(f->ebox(3), Qt::Key_F9);
    press(f->ebox(3), Qt::Key_F9);
    edit(*f, 1, 5, QStringLiteral("100"));
    edit(*f, 2, 5, QStringLiteral("100"));
    const QString shownDate = f->List->textMatrix(2, 2);
    s.then(answer::ok());
    edit(*f, 2, 2, QStringLiteral("2007/2/30"));
    s.then(answer::ok());
    typeOver(f->tBox, QString());
    press(f->tBox, Qt::Key_Return);
    for (const int i : {3, 4})
        EXPECT_EQ(s.texts().value(i), QStringLiteral("2行目の預り日が日付ではありません。"));
    EXPECT_EQ(f->tBox->text(), QString());
    EXPECT_TRUE(f->tBox->isVisible());
    EXPECT_EQ(f->List->textMatrix(2, 2), shownDate);
    EXPECT_EQ(f->List->col(), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari")), 0);
    typeOver(f->tBox, QStringLiteral("2007/1/6"));
    press(f->tBox, Qt::Key_Return);
    press(f->ebox(3), Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE Hizuke = '2007-01-06'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari")), 2);
    EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("済"));
}

// 300000 typed over a deposit's amount and the editor left without Enter, by
// a click on another cell, on a box or on 預かり金(F5), by F5, or by a key that
// leaves the cell (Left to 預り日, Tab as Enter): written as Enter writes it
// and stored by the save, never the 0 it showed; a text that is no amount is
// refused naming the row and the column, the typing kept and nothing stored,
// and mended the same way out stores it. A key that leaves no cell keeps the
// typing in the editor, and the save stores it.
TEST_F(DepositScreen, AnAmountLeftWithoutEnterIsWrittenOrRefusedNeverDropped)
{
    const QString stored = QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari WHERE KaiinNo = 123 AND Gaku = 300000");
    const QList<QKeyCombination> leaving = {Qt::Key_Left, Qt::Key_Tab};
    for (int i = 0;; ++i) {
        exec(QStringLiteral("DELETE FROM KaihiAzukari"));
        auto f = openOn<Azukari_frm>(QDate(2007, 1, 5));
        lookUp(*f, QStringLiteral("123"));
        press(f->cbox(0), Qt::Key_F9);
        ASSERT_EQ(f->List->rows(), 2);
        clickCell(f->List, 1, 5);
        ASSERT_TRUE(f->tBox->isVisible());
        const CellScene scene{.grid = f->List, .editor = f->tBox, .otherRow = 1, .otherCol = 2,
                              .box = f->ebox(4), .button = f->Command(5), .commandKey = Qt::Key_F5,
                              .keys = KeysLeavingACell()};
        const QList<WayOut> ways = WaysOutOf(scene);
        if (i >= ways.size())
            break;
        const WayOut &way = ways[i];
        SCOPED_TRACE(way.how.toStdString());
        const qsizetype firstKey = ways.size() - scene.keys.size();
        const bool leaves = i < firstKey || leaving.contains(scene.keys[i - firstKey]);
        const auto kept = [&](const QString &typed) {
            EXPECT_EQ(f->tBox->text(), typed);
            EXPECT_TRUE(f->tBox->isVisible());
            EXPECT_EQ(f->focusWidget(), f->tBox);
            EXPECT_EQ(f->List->row(), 1);
            EXPECT_EQ(f->List->col(), 5);
        };

        ScriptedInteraction s;
        if (leaves)
            s.then(answer::ok());
        typeOver(f->tBox, QStringLiteral("12x"));
        way.leave();
        EXPECT_EQ(s.texts(), leaves ? QStringList{QStringLiteral("1行目の預金額は数値で入力してください。")}
                                    : QStringList());
        kept(QStringLiteral("12x"));
        EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("0"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KaihiAzukari")), 0);

        // The notice gave the activation back, as it does on a desktop.
        showActive(*f);
        typeOver(f->tBox, QStringLiteral("300000"));
        way.leave();
        EXPECT_EQ(s.texts().size(), leaves ? 1 : 0);
        if (leaves)
            EXPECT_EQ(ValDigits(f->List->textMatrix(1, 5)), 300000);
        else
            kept(QStringLiteral("300000"));
        if (!way.command)
            press(f->ebox(3), Qt::Key_F5);
        EXPECT_EQ(count(stored), 1);
    }
}

// The amount typed into the grid on both deposit screens: a number as it
// shows, or a refusal naming the row with the typing kept; a new deposit of
// 0 yen is not saved.
TEST_F(DepositScreen, TypedAmountsAndDepositsOfZeroYen)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "federation" : "association");
        exec(QStringLiteral("DELETE FROM KaihiAzukari"));
        exec(QStringLiteral("DELETE FROM Azukari"));
        std::unique_ptr<AzukariForm> f;
        if (federation)
            f = openOn<RenmeiAzukari_frm>(QDate(2007, 1, 5));
        else
            f = openOn<Azukari_frm>(QDate(2007, 1, 5));
        const QString table = federation ? QStringLiteral("Azukari") : QStringLiteral("KaihiAzukari");
        lookUp(*f, QStringLiteral("１２３"));   // full-width: member 123
        EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
        press(f->cbox(0), Qt::Key_F9);
        press(f->cbox(0), Qt::Key_F9);
        ASSERT_EQ(f->List->rows(), 3);

        struct Case { QString typed, notice, cell; };
        const Case cases[] = {
            {"abc", "1行目の預金額は数値で入力してください。", "0"},
            {"12x00", "1行目の預金額は数値で入力してください。", "0"},
            {"-5", "1行目の預金額にマイナスの数は入力できません。", "0"},
            {"2.5", "1行目の預金額は整数で入力してください。", "0"},
            {QStringLiteral("9").repeated(400), "1行目の預金額の値が大きすぎます。", "0"},
            {"１２３", "", "123"},
            {"¥1,000", "", "1000"},
            {"￥２，５００", "", "2500"},
            {" 3 000 ", "", "3000"},
        };
        for (const Case &c : cases) {
            ScriptedInteraction s;
            if (!c.notice.isEmpty())
                s.then(answer::ok());
            f->ClickCell(1, 5);
            typeOver(f->tBox, c.typed);
            press(f->tBox, Qt::Key_Return);
            EXPECT_EQ(s.texts(), c.notice.isEmpty() ? QStringList{} : QStringList{c.notice}) << c.typed.left(8).toStdString();
            EXPECT_EQ(f->List->textMatrix(1, 5), c.cell) << c.typed.left(8).toStdString();
            if (!c.notice.isEmpty()) {
                EXPECT_EQ(f->tBox->text(), c.typed);
                EXPECT_EQ(f->focusWidget(), f->tBox);
            }
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);

        // Row 2 keeps its 0 yen: the save names it and writes nothing, row 1 included.
        f->List->setTextMatrix(2, 5, QStringLiteral("0"));
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            press(f->ebox(3), Qt::Key_F5);
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("2行目の預金額が0円です。0円の預かり金は保存できません。")});
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
        EXPECT_EQ(f->List->textMatrix(1, 0), QStringLiteral("○"));
        EXPECT_EQ(f->List->row(), 2);
        // With an amount it is saved with row 1.
        edit(*f, 2, 5, QStringLiteral("７００"));
        press(f->ebox(3), Qt::Key_F5);
        EXPECT_EQ(count(QStringLiteral("SELECT SUM(Gaku) FROM %1").arg(table)), 3700);
    }
}

TEST_F(DepositScreen, ANumberTypedWithoutEnterIsLookedUpByF9)
{
    // The key and the button alike; the screen added to by the button goes on.
    std::unique_ptr<Azukari_frm> f;
    for (const AskedBy by : kKeyAndButton) {
        f = openOn<Azukari_frm>(QDate(2007, 1, 5));
        const BoxCommand add{Qt::Key_F9, f->Command(9)};
        SCOPED_TRACE(AskedByName(by, add));
        ScriptedInteraction quiet;
        ASSERT_NO_FATAL_FAILURE(ListATypedOverMemberWithoutEnter({f->ebox(3), f->sNamae, nullptr}, {QStringLiteral("200")},
                                                                 QStringLiteral("123"), add, by, quiet));
        EXPECT_EQ(quiet.texts(), QStringList{});
        ASSERT_EQ(f->List->rows(), 2);
        EXPECT_EQ(f->List->textMatrix(1, 3), QStringLiteral("123"));
        EXPECT_EQ(f->List->textMatrix(1, 4), QStringLiteral("山田太郎"));
        EXPECT_EQ(f->List->textMatrix(1, 7), QStringLiteral("3"));
    }
    // With two live registrations F9 asks which; the row takes the branch picked.
    exec(QStringLiteral("UPDATE KaiinKaihi SET DelFlag = 0 WHERE KaiinNo = 123"));
    typeOver(f->ebox(3), QStringLiteral("200"));
    press(f->ebox(3), Qt::Key_F9);
    typeOver(f->ebox(3), QStringLiteral("123"));
    ScriptedInteraction s;
    s.then([](QWidget &w) {
        auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
        for (int r = 0; r < d.List->rows(); ++r)
            if (d.List->textMatrix(r, 3) == QStringLiteral("1"))
                d.List->setRow(r);
        pressKey(Qt::Key_Return, {}, d.tBox);
    });
    press(f->ebox(3), Qt::Key_F9);
    ASSERT_EQ(f->List->rows(), 4);
    EXPECT_EQ(f->List->textMatrix(3, 3), QStringLiteral("123"));
    EXPECT_EQ(f->List->textMatrix(3, 7), QStringLiteral("1"));
}

// A member or period refused by the listing goes back to the one listed: the
// boxes never name another member or period than the deposits shown. The
// name beside the member goes blank until it is looked up again; a good
// period then lists.
TEST_F(DepositScreen, ARefusedMemberOrPeriodGoesBackToTheOneListed)
{
    for (const bool federation : {false, true}) {
        SCOPED_TRACE(federation ? "RenmeiAzukari_frm" : "Azukari_frm");
        const QString table = federation ? QStringLiteral("Azukari") : QStringLiteral("KaihiAzukari");
        exec(QStringLiteral("DELETE FROM ") + table);
        exec(QStringLiteral("INSERT INTO ") + table
             + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                              " (1, 123, 3, 200609, '2007-01-05', 5000), (2, 123, 3, 200609, '2006-12-10', 4000)"));
        std::unique_ptr<AzukariForm> f;
        if (federation)
            f = openOn<RenmeiAzukari_frm>(QDate(2007, 1, 5));
        else
            f = openOn<Azukari_frm>(QDate(2007, 1, 5));
        const auto period = [&](const QStringList &texts) {
            for (int i = 0; i < 6; ++i)
                typeOver(f->ebox(4 + i), texts[i]);
        };
        const QStringList january{"2007", "1", "1", "2007", "1", "31"};
        lookUp(*f, QStringLiteral("123"));
        period(january);
        press(f->ebox(3), Qt::Key_F10);
        ASSERT_EQ(column(f->List, 6), QStringList{"1"});
        const auto depositsListed = [&] { EXPECT_EQ(column(f->List, 6), QStringList{"1"}); };
        expectRefusedListingsGoBack(f->ebox(3), {f->ebox(4), f->ebox(5), f->ebox(6), f->ebox(7), f->ebox(8), f->ebox(9)},
                                    january,
                                    {
                                        {"2999", "1", "1", "2007", "1", "31"},
                                        {"2007", "1", "1", "2999", "12", "31"},
                                    },
                                    depositsListed);
        // A member refused goes back to the one listed, his name beside him.
        expectRefusedMemberGoesBack(f->ebox(3), f->sNamae, QStringLiteral("123"), depositsListed);
        // A good period then lists.
        period({"2006", "12", "1", "2007", "1", "31"});
        press(f->ebox(3), Qt::Key_F10);
        QStringList codes = column(f->List, 6);
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"1", "2"}));
        // An end that is no date is no open bound: 表示 refuses it naming the box.
        period({"2006", "12", "1", "2007", "2", "30"});
        {
            ScriptedInteraction s;
            s.then(answer::ok());
            f->Command(10)->click();
            EXPECT_EQ(s.texts(), QStringList{QStringLiteral("表示する預り日を正しく入れて下さい。")});
        }
        codes = column(f->List, 6);
        codes.sort();
        EXPECT_EQ(codes, (QStringList{"1", "2"}));
    }
}

// F9 adds for the member typed: a number it refuses stays in the box to be
// mended, never put back to the member listed, and adds nothing; a member
// put back by a refused listing is looked up again by F9, so that his row
// takes his name.
TEST_F(DepositScreen, F9AddsOnlyForTheMemberTyped)
{
    exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES"
                        " (1, 123, 3, 200609, '2007-01-05', 5000)"));
    auto f = openOn<Azukari_frm>(QDate(2007, 1, 5));
    lookUp(*f, QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_F10);
    ASSERT_EQ(f->List->rows(), 2);
    const struct {
        const char *typed;
        const char *notice;
    } cases[] = {{"12a", "会員番号は不正です。"}, {"999", "会員では有りません。"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeOver(f->ebox(3), QString::fromUtf8(c.typed));
        ScriptedInteraction s;
        s.then(answer::ok());
        press(f->ebox(3), Qt::Key_F9);
        EXPECT_EQ(s.texts(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(f->ebox(3)->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(f->sNamae->text(), QString());
        EXPECT_EQ(f->List->rows(), 2);
    }
    // Refused by the listing, the box goes back to the member listed, his
    // name beside it again; F9 then adds for him under his name.
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        typeOver(f->ebox(3), QStringLiteral("12a"));
        press(f->ebox(3), Qt::Key_F10);
    }
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("123"));
    EXPECT_EQ(f->sNamae->text(), QStringLiteral("山田太郎"));
    press(f->ebox(3), Qt::Key_F9);
    ASSERT_EQ(f->List->rows(), 3);
    EXPECT_EQ(row(f->List, 2), (QStringList{"○", "2007/01", "2007/1/5", "123", "山田太郎", "0", "0", "3"}));
}

// Federation deposits stored past what can be typed, three listed, adding up
// to the longest sum there can be: the sum of the stored rows reads back
// whole in its box at both scales, never cut from the left, and the screen's
// layout stays sound.
TEST_F(DepositScreen, TheLargestSumIsShownWholeInItsBox)
{
    for (int code = 1; code <= 3; ++code)
        exec(QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                            " VALUES (?, 123, 3, 200609, '2007-01-05', ?)"),
             {Value(code), Value(Currency::fromInt(-307'445'734'561'825))});
    const Currency savedScale = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        auto f = openOn<RenmeiAzukari_frm>(QDate(2007, 1, 5));
        lookUp(*f, QStringLiteral("123"));
        press(f->ebox(3), Qt::Key_F10);
        EXPECT_EQ(f->List->rows() - 1, 3);
        EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("3"));
        ExpectFigureShown(*f->sGokei, QStringLiteral("-922,337,203,685,475"), true);
        LayoutCheck check(QStringLiteral("RenmeiAzukari_frm ") + QString::fromLatin1(scale));
        check.window(*f);
        EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
        f->close();
    }
    ScreenScale = savedScale;
}

TEST_F(DepositScreen, FederationScreenDefaultsCountsAndRefusesChangedRows)
{
    auto f = openOn<RenmeiAzukari_frm>(QDate(2007, 1, 5));
    EXPECT_EQ(f->Title->text(), QStringLiteral("連盟費預かり金処理"));
    // Member 200 has no federation registration.
    ScriptedInteraction s;
    s.then(answer::ok());
    lookUp(*f, QStringLiteral("200"));
    EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員では有りません。")});
    // Enter in the day box with a date that does not exist refuses it with
    // the save's notice, the typing kept.
    f->ebox(1)->setText(QStringLiteral("2"));
    typeOver(f->ebox(2), QStringLiteral("30"));
    s.then(answer::ok());
    press(f->ebox(2), Qt::Key_Return);
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("預り日を正しく入れて下さい。"));
    EXPECT_EQ(f->ebox(0)->text() + f->ebox(1)->text() + f->ebox(2)->text(), QStringLiteral("2007230"));
    f->ebox(0)->setText(QStringLiteral("2007"));
    f->ebox(1)->setText(QStringLiteral("1"));
    f->ebox(2)->setText(QStringLiteral("5"));
    // Full-width digits are narrowed.
    lookUp(*f, QStringLiteral("１２３"));
    EXPECT_EQ(f->ebox(3)->text(), QStringLiteral("123"));
    press(f->ebox(3), Qt::Key_F9);
    // Unmarked and marked again: the monthly federation rate of 2007/01's fiscal year 2006.
    f->ClickCell(1, 0);
    EXPECT_EQ(f->sNinsuu->text(), QString());
    f->ClickCell(1, 0);
    EXPECT_EQ(f->List->textMatrix(1, 5), QStringLiteral("500"));
    // The editor keeps only a valid date: another is refused naming the row.
    {
        ScriptedInteraction refused;
        refused.then(answer::ok());
        edit(*f, 1, 2, QStringLiteral("2007/2/30"));
        EXPECT_EQ(refused.texts(), QStringList{QStringLiteral("1行目の預り日が日付ではありません。")});
        EXPECT_EQ(f->tBox->text(), QStringLiteral("2007/2/30"));
    }
    typeOver(f->tBox, QStringLiteral("2007/1/6"));
    press(f->tBox, Qt::Key_Return);
    EXPECT_EQ(f->List->textMatrix(1, 2), QStringLiteral("2007/1/6"));
    press(f->ebox(3), Qt::Key_F5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Hizuke = '2007-01-06' AND Gaku = 500")), 1);

    // Listed under branch 1 (a deleted registration) and without a branch: once, counted once.
    f->ClearAzukari();
    SelectComboByItemData(f->cbox(0), Value(1));
    press(f->ebox(3), Qt::Key_F10);
    ASSERT_EQ(f->List->rows(), 2);
    f->cbox(0)->setCurrentIndex(0);
    press(f->ebox(3), Qt::Key_F10);
    ASSERT_EQ(f->List->rows(), 2);
    EXPECT_EQ(row(f->List, 1), (QStringList{"済", "2007/01", "2007/01/06", "123", "山田太郎", "500", "1", ""}));
    EXPECT_EQ(f->sNinsuu->text(), QStringLiteral("1"));
    EXPECT_EQ(f->sGokei->text(), QStringLiteral("500"));
    EXPECT_EQ(f->message->text(), QStringLiteral("検索終了・・・・・・・・"));

    // Another workstation changes the deposit: rewrite and delete are refused.
    exec(QStringLiteral("UPDATE Azukari SET Gaku = 400 WHERE Code = 1"));
    f->ClickCell(1, 5);   // a stored row takes no click
    EXPECT_FALSE(f->tBox->isVisible());
    f->List->setTextMatrix(1, 5, QStringLiteral("700"));
    s.then(answer::ok());
    press(f->ebox(3), Qt::Key_F5);
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("1行目の預かり金は他の端末で変更・削除されています。保存しませんでした。"));
    f->List->setRow(1);
    s.then(answer::choose(0)).then(answer::ok());
    press(f->ebox(3), Qt::Key_F4);
    EXPECT_EQ(LastItem(s.texts()), QStringLiteral("1行目の預かり金は他の端末で変更・削除されています。削除しませんでした。"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Azukari WHERE Gaku = 400")), 1);
    EXPECT_EQ(f->List->rows(), 2);
}

} // namespace kr::test
