// The twelve code-table screens: what each shows and does differently.

#include "codes_fixture.h"

#include "codes/code_tables.h"
#include "codes/register_screens.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"
#include "shell/screen_registry.h"

#include <QLabel>

#include <ostream>

namespace kr::test {
namespace {

// One row of expectations per screen, each field compared against the form that the registry
// builds. nameMaxLength and codeMaxChars are matched against ColumnByteLimit of the name and code
// boxes. priority decides both whether ebox holds index 2 and whether the priority label is shown.
// keepsTypedCode says whether an unknown code stays in the box after Enter. use is run after codes
// 1 and 5 are stored, and refusedWhenUsed picks which message deleting code 1 must bring.
struct Expected {
    const char *screen;
    const char *table;
    const char *caption;
    const char *heading;
    const char *nameCaption;
    int nameMaxLength;
    int codeMaxChars;        // 0: no limit
    bool priority;
    const char *searchKey;
    bool keepsTypedCode;
    const char *use;         // a row that uses code 1 (? stands for the code)
    bool refusedWhenUsed;
};

// The test listing names each case by its screen rather than dumping its bytes.
void PrintTo(const Expected &e, std::ostream *os)
{
    *os << e.screen;
}

// Exactly twelve rows; the registry test below requires CodeTableDefs() to hold the same number,
// so a new table definition needs a row here too. Rows whose use has no '?' name the code by its
// text and are run with no parameters.
const Expected kScreens[] = {
    {"Yakuin_frm", "Yakuin", "役職", "役員マスター", "名称", 50, 3, true, "Yakuin", false,
     "INSERT INTO YakuinData (KaiinNo, YakuinCode) VALUES (10, ?)", true},
    {"Bukai_frm", "Bukai", "部会", "専門部会マスター", "名称", 30, 0, false, "Bukai", true,
     "INSERT INTO BukaiData (KaiinNo, BukaiCode) VALUES (10, ?)", true},
    {"Sibu_frm", "Sibu", "支部", "支部マスター", "名称", 20, 0, false, "Sibu", false,
     "INSERT INTO Kaiin (KaiinNo, SibuCode) VALUES (10, ?)", true},
    {"Sikaku_frm", "Sikaku", "資格", "資格マスター", "名称", 20, 0, false, "Sikaku", false,
     "INSERT INTO Kaiin (KaiinNo, SikakuCode) VALUES (10, ?)", true},
    {"etcSikaku_frm", "EtcSikaku", "その他資格", "その他資格マスター", "名称", 20, 0, false, "etcSikaku", true,
     "INSERT INTO EtcSikakuData (KaiinNo, EtcSikakuCode) VALUES (10, ?)", true},
    {"HaigyouRiyu_frm", "HaigyouRiyu", "廃業事由", "廃業事由", "事由", 100, 0, false, "HaigyouRiyu", true,
     "INSERT INTO KaiinHaigyouData (KaiinNo, Eda, Riyuu) VALUES (10, ?, 'コード1')", false},
    {"Bunrui_frm", "Bunrui", "分類", "分類マスター", "名称", 30, 0, false, "Bunrui", true,
     "INSERT INTO KaiinGai (Code, BunruiCode) VALUES (10, ?)", true},
    // Non-members carry a title as its text.
    {"Katagaki_frm", "Katagaki", "肩書", "肩書マスター", "名称", 30, 0, false, "Katagaki", false,
     "INSERT INTO KaiinGai (Code, Katagaki) VALUES (10, 'コード1')", true},
    {"Kubun_frm", "Kubun", "区分", "区分マスター", "名称", 30, 0, false, "Kubun", true,
     "INSERT INTO KaiinGai (Code, KubunCode) VALUES (10, ?)", true},
    {"Kaigi_frm", "Kaigi", "会議", "会議マスター", "名称", 30, 0, false, "Kaigi", true,
     "INSERT INTO Gijiroku (Code, KaigiCode) VALUES (10, ?)", false},
    {"Bu_frm", "Bu", "部", "部マスター", "名称", 30, 0, false, "Bu", true,
     "INSERT INTO Yosan (Nendo, Eda, BuCode) VALUES (2024, 1, ?)", false},
    {"Iin_frm", "Iin", "委員会", "委員会マスター", "名称", 30, 0, false, "Iin", true,
     "INSERT INTO Gijiroku (Code, IinCode) VALUES (10, ?)", false},
};

class TwelveScreens : public CodesTest, public ::testing::WithParamInterface<Expected> {};

// Compares the whole text of every QLabel found under the widget, nested ones included; a label
// that only contains the text does not count.
bool hasLabel(const QWidget &w, const QString &text)
{
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    return false;
}

TEST_P(TwelveScreens, DiffersOnlyAsItsTableSays)
{
    const Expected &e = GetParam();
    const QString table = QString::fromUtf8(e.table);
    RegisterCodeScreens();
    // The screen is built by name through the registry, as the menu builds it; a form that is not
    // a CodeTableForm makes the cast null, and the ASSERT ends the case there.
    std::unique_ptr<QWidget> w(CreateScreen(QString::fromUtf8(e.screen)));
    auto *f = qobject_cast<CodeTableForm *>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->objectName(), QString::fromUtf8(e.screen));
    EXPECT_EQ(f->def().table, table);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(e.caption));
    EXPECT_EQ(f->Title->text(), QString::fromUtf8(e.heading));
    EXPECT_TRUE(hasLabel(*f, QString::fromUtf8(e.nameCaption)));
    EXPECT_EQ(ColumnByteLimit(f->ebox(1)), e.nameMaxLength);
    EXPECT_EQ(ColumnByteLimit(f->ebox(0)), e.codeMaxChars);
    EXPECT_EQ(f->ebox.contains(2), e.priority);
    EXPECT_EQ(hasLabel(*f, QStringLiteral("表彰の年数計算の順番")), e.priority);

    // Codes 1 and 5 give one row for the delete case and a gap (2 to 4) below the highest code.
    exec(QStringLiteral("INSERT INTO %1 (Code, Namae) VALUES (1, 'コード1'), (5, 'コード5')").arg(table));
    const QString use = QString::fromUtf8(e.use);
    // Code 1 is bound in place of '?'; the Katagaki row carries 'コード1' as text and gets an empty
    // parameter list.
    exec(use, use.contains(QLatin1Char('?')) ? Params{Value(1)} : Params{});

    ScriptedInteraction script;
    ScaleForm(*f);
    showActive(*f);
    f->init();
    // With 1 and 5 stored, the expected opening code is 6, one past the highest, not the gap at 2.
    EXPECT_EQ(f->ebox(0)->text(), "6");

    // Enter on a code without a row.
    enterCode(*f, "3");
    EXPECT_EQ(f->ebox(0)->text(), e.keepsTypedCode ? "3" : "6");

    // The search dialog lists this table.
    script.then([&](QWidget &dlg) {
        auto &help = static_cast<HelpKanji_frm &>(dlg);
        EXPECT_EQ(help.key(), QString::fromUtf8(e.searchKey));
        EXPECT_EQ(help.List->rows(), 2);
        press(&dlg, Qt::Key_Escape);
    });
    click(f->F6(0));

    // Deleting code 1, which a register row names.
    enterCode(*f, "1");
    ASSERT_EQ(f->ebox(1)->text(), QStringLiteral("コード1"));
    // F2 on the name box asks to delete; whichever way it ends, exactly one message box must
    // appear, answered with OK.
    script.thenMsgBox(ui::MsgOk);
    press(f->ebox(1), Qt::Key_F2);
    ASSERT_EQ(script.messageBoxes().size(), 1);
    // A refused delete keeps both rows (count 2); an accepted one shows the 削除 title and leaves 1.
    if (e.refusedWhenUsed) {
        EXPECT_EQ(ItemAt(script.messageBoxes(), 0).text, QStringLiteral("このコードは使用されています。"));
        EXPECT_EQ(count(table), 2);
    } else {
        EXPECT_EQ(ItemAt(script.messageBoxes(), 0).title, QStringLiteral("削除"));
        EXPECT_EQ(count(table), 1);
    }
}

// Each case is named after its table, so a failure reads as Codes/TwelveScreens.Yakuin and the
// like; the table names are plain ASCII, which test names need.
INSTANTIATE_TEST_SUITE_P(Codes, TwelveScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Expected> &i) { return std::string(i.param.table); });

TEST(CodeScreenRegistry, EveryScreenOfTheMenuIsRegistered)
{
    RegisterCodeScreens();
    for (const Expected &e : kScreens)
        EXPECT_TRUE(IsScreenRegistered(QString::fromUtf8(e.screen))) << e.screen;
    // The district screen is registered too, although it has no row in kScreens and is not counted
    // among the code-table definitions.
    EXPECT_TRUE(IsScreenRegistered(QStringLiteral("Chiku_frm")));
    EXPECT_EQ(CodeTableDefs().size(), int(std::size(kScreens)));
}

} // namespace
} // namespace kr::test
