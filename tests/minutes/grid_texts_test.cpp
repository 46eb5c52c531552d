// Every grid whose lines a save writes anew, with a text stored one
// character longer than its column (full-width, then half-width): shown
// whole; another line changed and saved, the long one is stored exactly as
// before; the long line changed (another of its cells) and saved, the save
// is refused naming the row and the column, nothing written; its last
// character deleted in the cell's editor, the next save stores it (where
// the editor writes the cell back).

#include "minutes_fixture.h"
#include "support/long_texts.h"

#include "minutes/agenda_tab.h"
#include "minutes/attendee_grid.h"
#include "minutes/budget/keihi_frm.h"
#include "minutes/budget_grid.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/queries/attendee_lines.h"
#include "minutes/queries/minutes_queries.h"
#include "shared/ui/typing_limit.h"

#include <functional>
#include <memory>

namespace kr::test {
namespace {

using namespace minutes;

// One grid on its screen: where it is, which cells the walk edits, how the
// screen shows the record and saves it.
struct GridOnScreen {
    FlexGrid *grid = nullptr;
    QLineEdit *editor = nullptr;
    std::function<void()> load;
    std::function<void()> save;
    // The page's own save, after which the screen shows the lines on (the
    // minutes screen's pages; F10 and the other screens clear).
    std::function<void()> savePage;
};

struct GridCase {
    const char *what;
    const char *table;
    const char *column;
    int textCol;
    int otherCol;        // another cell of the line, typed in the editor; -1: the agenda's 否 clicked
    const char *heading;
    // The record of code 1 with two lines; the first holds ?.
    const char *seed;
    std::function<GridOnScreen(std::unique_ptr<QWidget> &screen)> open;
    bool mendable = true;
};

class GridTexts : public MinutesScreens {
protected:
    static void enterCell(const GridOnScreen &s, int row, int col, const std::function<void(QLineEdit *)> &edit)
    {
        clickGridCell(s.grid, row, col);
        ASSERT_TRUE(s.editor->isVisible()) << row << "/" << col;
        edit(s.editor);
        pressKey(Qt::Key_Return, Qt::NoModifier, s.editor);
    }
    static void typeCell(const GridOnScreen &s, int row, int col, const QString &text)
    {
        enterCell(s, row, col, [&](QLineEdit *e) {
            e->selectAll();
            typeText(text, e);
        });
    }
    static void changeOther(const GridOnScreen &s, const GridCase &c, int row)
    {
        if (c.otherCol < 0)
            clickGridCell(s.grid, row, gian::Hi);
        else
            typeCell(s, row, c.otherCol, QStringLiteral("7"));
    }
    QStringList stored(const GridCase &c)
    {
        QStringList out;
        Statement st(tdb.db(), QStringLiteral("SELECT %1 FROM %2 WHERE Code = 1 ORDER BY Eda").arg(c.column, c.table));
        while (st.next())
            out << st.value(0).toString();
        return out;
    }
};

template <typename Form>
Form &made(std::unique_ptr<QWidget> &screen)
{
    auto f = std::make_unique<Form>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    Form &form = *f;
    screen = std::move(f);
    return form;
}

void loadByCode(QLineEdit *box)
{
    typeOver(box, QStringLiteral("1"));
    pressKey(Qt::Key_Return, Qt::NoModifier, box);
}

GridOnScreen onMinutes(std::unique_ptr<QWidget> &screen, int page)
{
    Gijiroku_frm &f = made<Gijiroku_frm>(screen);
    GridOnScreen s;
    switch (page) {
    case 0: s.grid = f.agenda->List, s.editor = f.agenda->tBox; break;
    case 1: s.grid = f.attendees->ListMeibo, s.editor = f.attendees->tBoxMeibo; break;
    default: s.grid = f.budget->ListYosan, s.editor = f.budget->tBoxYosan; break;
    }
    s.load = [&f, page] {
        loadByCode(static_cast<QLineEdit *>(f.ebox(0)));
        f.SSTab1->setCurrentIndex(page);
    };
    s.save = [&f] { pressKey(Qt::Key_F10, Qt::NoModifier, &f); };
    QPushButton *pageSave = page == 0 ? f.agenda->cmdGianSave : page == 1 ? f.attendees->cmdSyusekiSave : f.budget->cmdYosanave;
    s.savePage = [pageSave] { QTest::mouseClick(pageSave, Qt::LeftButton); };
    return s;
}

GridOnScreen onExpenses(std::unique_ptr<QWidget> &screen, bool attendees)
{
    KeihiGiji_frm &f = made<KeihiGiji_frm>(screen);
    GridOnScreen s;
    if (attendees)
        s.grid = f.meibo->ListMeibo, s.editor = f.meibo->tBoxMeibo;
    else
        s.grid = f.yosan->ListYosan, s.editor = f.yosan->tBoxYosan;
    s.load = [&f] { loadByCode(static_cast<QLineEdit *>(f.ebox(0))); };
    s.save = [&f] { pressKey(Qt::Key_F10, Qt::NoModifier, &f); };
    return s;
}

GridOnScreen onVouchers(std::unique_ptr<QWidget> &screen)
{
    Keihi_frm &f = made<Keihi_frm>(screen);
    return {f.List, f.tBox, [&f] { loadByCode(static_cast<QLineEdit *>(f.ebox(0))); },
            [&f] { pressKey(Qt::Key_F10, Qt::NoModifier, &f); }};
}

#define MINUTES "INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag)" \
                " VALUES (1, '理事会', '2024-05-10', '2024-05-10', '2024-06-01', 13, 0, 0);"

const GridCase kCases[] = {
    {"議案", "GijirokuGian", "Gian", gian::Text, -1, "議案",
     MINUTES "INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, 1, ?, 1), (1, 2, '二', 1)",
     [](auto &screen) { return onMinutes(screen, 0); }},
    {"出席者", "GijirokuSyuseki", "Namae", meibo::Namae, meibo::Kotuhi, "名前",
     MINUTES "INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Yaku) VALUES"
             " (1, 1, 0, ?, 1, 0), (1, 2, 0, '二', 1, 0)",
     [](auto &screen) { return onMinutes(screen, 1); }},
    {"予算", "GijirokuYosan", "Tekiyo", yosan::Tekiyo, yosan::Gaku, "摘要",
     MINUTES "INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, 1, ?, 100), (1, 2, '二', 200)",
     [](auto &screen) { return onMinutes(screen, 2); }},
    {"議事録経費の経費", "GKeihi", "Tekiyo", yosan::Tekiyo, yosan::Gaku, "摘要",
     MINUTES "INSERT INTO GKeihi (Code, Eda, Tekiyo, Gaku) VALUES (1, 1, ?, 100), (1, 2, '二', 200)",
     [](auto &screen) { return onExpenses(screen, false); }},
    {"議事録経費の交通費日当", "GKotuhi", "Namae", meibo::Namae, meibo::Kotuhi, "名前",
     MINUTES "INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun) VALUES (1, 1, 0, ?, 1), (1, 2, 0, '二', 1)",
     // A guest's row shows its number 0 there: its name takes typing.
     [](auto &screen) { return onExpenses(screen, true); }},
    {"経費入力", "Keihi", "Tekiyo", 1, 2, "摘要",
     "INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (1, 101, 1, 2, ?, 100), (1, 101, 2, 2, '二', 200)",
     [](auto &screen) { return onVouchers(screen); }},
};

TEST_F(GridTexts, ALongStoredTextIsKeptWholeOrRefusedNamingTheCell)
{
    for (const GridCase &c : kCases) {
        const int bytes = tdb.db().columnType(QString::fromUtf8(c.table), QString::fromUtf8(c.column)).size;
        for (const QString &longText : OneCharacterPast(bytes)) {
            const std::string what = std::string(c.what) + (longText.size() > bytes ? " half-width" : " full-width");
            exec(QStringLiteral("DELETE FROM Gijiroku"));
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(c.table)));
            for (const QString &sql : QString::fromUtf8(c.seed).split(QLatin1Char(';')))
                exec(sql, sql.contains(QLatin1Char('?')) ? Params{Value(longText)} : Params{});
            std::unique_ptr<QWidget> screen;
            const GridOnScreen s = c.open(screen);
            s.load();
            ASSERT_EQ(s.grid->textMatrix(1, c.textCol), longText) << what << ": shown whole";

            // Another line changed: the long one stays as stored.
            changeOther(s, c, 2);
            {
                ScriptedInteraction script;
                s.save();
                EXPECT_EQ(script.texts(), QStringList()) << what;
            }
            EXPECT_EQ(stored(c), (QStringList{longText, QStringLiteral("二")})) << what;

            // The long line changed: refused naming its row and column.
            s.load();
            changeOther(s, c, 1);
            {
                ScriptedInteraction script;
                script.then(answer::ok());
                s.save();
                EXPECT_EQ(script.texts(),
                          QStringList{TextTooLongNotice(QStringLiteral("1行目の") + QString::fromUtf8(c.heading), bytes)})
                    << what;
            }
            EXPECT_EQ(stored(c), (QStringList{longText, QStringLiteral("二")})) << what << ": nothing written";

            if (!c.mendable)
                continue;
            // Mended where the office mends it, the next save stores it.
            enterCell(s, 1, c.textCol, [](QLineEdit *e) {
                pressKey(Qt::Key_End, Qt::NoModifier, e);
                pressKey(Qt::Key_Backspace, Qt::NoModifier, e);
            });
            {
                ScriptedInteraction script;
                s.save();
                EXPECT_EQ(script.texts(), QStringList()) << what;
            }
            EXPECT_EQ(stored(c), (QStringList{longText.chopped(1), QStringLiteral("二")})) << what;
        }
    }
}

// The six grids with lines stored as the office's data holds them: blanks
// around a text (half- and full-width), an empty text, Null. Another line
// changed and saved, each is written back byte for byte (its storage class
// and value), on the minutes screen again at a second save of the grid it
// keeps showing; the same lines changed themselves, they take the save's
// conversion: trimmed, and one blank for an empty or Null text.
TEST_F(GridTexts, LinesLeftAloneAreWrittenBackAsStored)
{
    // Four lines of code 1: the text of each, then one more line, the one changed.
    const QList<Value> texts{Value::text(QStringLiteral(" 前後　")), Value::text(QString()), Value::null(),
                             Value::text(QStringLiteral("四"))};
    struct Seed {
        const char *what;
        const char *sql;   // one line, its text ?, its Eda ?
    };
    const Seed seeds[] = {
        {"議案", "INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (1, ?2, ?1, 1)"},
        {"出席者", "INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Yaku) VALUES (1, ?2, 0, ?1, 1, 0)"},
        {"予算", "INSERT INTO GijirokuYosan (Code, Eda, Tekiyo, Gaku) VALUES (1, ?2, ?1, 100)"},
        {"議事録経費の経費", "INSERT INTO GKeihi (Code, Eda, Tekiyo, Gaku) VALUES (1, ?2, ?1, 100)"},
        {"議事録経費の交通費日当", "INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun) VALUES (1, ?2, 0, ?1, 1)"},
        {"経費入力", "INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Tekiyo, Gaku) VALUES (1, 101, ?2, 2, ?1, 100)"},
    };
    for (const GridCase &c : kCases) {
        const auto seed = std::find_if(std::begin(seeds), std::end(seeds),
                                       [&](const Seed &s) { return qstrcmp(s.what, c.what) == 0; });
        ASSERT_NE(seed, std::end(seeds)) << c.what;
        const QString table = QString::fromUtf8(c.table);
        auto reset = [&] {
            exec(QStringLiteral("DELETE FROM Gijiroku"));
            exec(QStringLiteral("DELETE FROM %1").arg(table));
            if (table != QStringLiteral("Keihi"))
                exec(QStringLiteral(MINUTES));
            for (int i = 0; i < texts.size(); ++i)
                exec(QString::fromUtf8(seed->sql), {texts[i], Value(i + 1)});
        };
        // typeof and value of the text of each stored line, in Eda order.
        auto storedTexts = [&] {
            QStringList out;
            Statement st(tdb.db(), QStringLiteral("SELECT typeof(%1), quote(%1) FROM %2 WHERE Code = 1 ORDER BY Eda")
                                       .arg(QString::fromUtf8(c.column), table));
            while (st.next())
                out << st.value(0).toString() + QLatin1Char(':') + st.value(1).toString();
            return out;
        };
        const QStringList asSeeded{"text:' 前後　'", "text:''", "null:NULL", "text:'四'"};
        reset();
        ASSERT_EQ(storedTexts(), asSeeded) << c.what;
        std::unique_ptr<QWidget> screen;
        const GridOnScreen s = c.open(screen);
        s.load();
        ASSERT_EQ(s.grid->textMatrix(1, c.textCol), QStringLiteral("前後")) << c.what << ": shown trimmed";

        // The last line changed: the three others stay as stored.
        changeOther(s, c, 4);
        auto saveQuietly = [&](const std::function<void()> &save) {
            ScriptedInteraction script;
            save();
            EXPECT_EQ(script.texts(), QStringList()) << c.what;
        };
        saveQuietly(s.save);
        EXPECT_EQ(storedTexts(), asSeeded) << c.what;
        if (s.savePage) {
            // Saved by the page, which shows its lines on: the next save
            // keeps them as well.
            s.load();
            for (const char *text : {"五", "六"}) {
                typeCell(s, 4, c.textCol, QString::fromUtf8(text));
                saveQuietly(s.savePage);
                EXPECT_EQ(storedTexts(), (QStringList{"text:' 前後　'", "text:''", "null:NULL",
                                                      QStringLiteral("text:'%1'").arg(QString::fromUtf8(text))}))
                    << c.what << ": by the page, " << text;
            }
        }

        // The same lines changed themselves: the save's conversion.
        reset();
        s.load();
        for (int row : {1, 2, 3})
            changeOther(s, c, row);
        saveQuietly(s.save);
        EXPECT_EQ(storedTexts(), (QStringList{"text:'前後'", "text:' '", "text:' '", "text:'四'"})) << c.what;
    }
}

} // namespace
} // namespace kr::test
