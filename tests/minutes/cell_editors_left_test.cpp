// The editors laid over the cells of the minutes, expense, budget and roster
// grids, left without Enter: a click on every other cell, box, tab and
// button of the screen writes what the editor holds as Enter writes it, or
// refuses it with Enter's notice naming the row and the column, the typing
// kept in the editor and nothing else done; mended, the save stores it.

#include "minutes_fixture.h"
#include "support/cell_ways_out.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/window_manager.h"

#include "minutes/agenda_tab.h"
#include "minutes/attendee_grid.h"
#include "minutes/budget/help_yosan_frm.h"
#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/yosan_frm.h"
#include "minutes/budget_grid.h"
#include "minutes/bukai_kaiin_frm.h"
#include "minutes/gijiroku_frm.h"
#include "minutes/keihi_giji_frm.h"
#include "minutes/queries/attendee_lines.h"
#include "minutes/queries/minutes_queries.h"
#include "minutes/queries/officer_roster.h"
#include "minutes/queries/section_roster.h"
#include "minutes/yakuin_kaiin_frm.h"

#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

// What is typed into a cell, what the cell then shows and what the save
// stores.
struct Typed {
    QString good;      // typed (a combo chooses another entry instead)
    QString shown;     // the cell then; empty: what a combo shows
    QString stored;    // what the save stores for it
};

// A column of a grid whose editor takes typing.
struct EditedColumn {
    const char *caption;
    int col;
    std::function<Typed(int k)> typed;   // for the way out of index k: a different value for each
    QString refused;   // empty: nothing typed there is refused
    QString notice;    // how the refusal begins: the row and the column
};

QString wideDigits(const QString &digits)
{
    QString out;
    for (const QChar c : digits)
        out += c.isDigit() ? QChar(c.unicode() - u'0' + 0xFF10) : c;
    return out;
}
// An amount typed in full-width digits, shown plain or with its thousands
// separated.
std::function<Typed(int)> amountTyped(bool separated)
{
    return [separated](int k) {
        const int n = 2600 + 100 * k;
        const QString plain = QString::number(n);
        return Typed{wideDigits(plain), separated ? QLocale(QLocale::English).toString(n) : plain, plain};
    };
}
Typed dateTyped(int k)
{
    const QDate d(2024, 5, 12 + k);
    return {d.toString(QStringLiteral("yyyy/MM/dd")), d.toString(QStringLiteral("yyyy/MM/dd")), d.toString(Qt::ISODate)};
}
std::function<Typed(int)> textTyped(const char *base)
{
    return [base](int k) {
        const QString t = QString::fromUtf8(base) + QString::number(k);
        return Typed{t, t, t};
    };
}
// A member of the register no roster holds, typed in full-width digits.
Typed memberTyped(int k)
{
    const QString no = QString::number(111 + k);
    return {wideDigits(no), no, no};
}
// 懇談会: 2 (欠席) and 1 (出席) by turns, half-width and full-width.
Typed kondanTyped(int k)
{
    return k % 2 == 0 ? Typed{QStringLiteral("2"), QStringLiteral("欠席"), QStringLiteral("2")}
                      : Typed{QStringLiteral("１"), QStringLiteral("出席"), QStringLiteral("1")};
}
// A combo's column: the entry after the one shown, stored as its code.
std::function<Typed(int)> comboTyped(const char *stored)
{
    return [stored](int) { return Typed{{}, {}, QString::fromUtf8(stored)}; };
}

// One grid of a screen and the columns its editors write.
struct EditedGrid {
    const char *screen;
    std::function<std::unique_ptr<Form>()> open;   // the screen with the grid listed
    std::function<FlexGrid *(Form &)> grid;
    std::function<QWidget *(Form &, int col)> editor;
    std::function<int(const FlexGrid &)> row;       // the row edited
    std::function<QAbstractButton *(Form &)> save;
    std::function<QString(int col)> stored;          // what the database holds for the cell
    QList<EditedColumn> columns;
};

// Somewhere a click can leave the editor for.
struct Target {
    QString name;
    QPointer<QWidget> widget;
    QPoint at;
};

QString nameOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return QStringLiteral("button ") + b->text();
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->accessibleName()
        + QString::number(w->geometry().x()) + u',' + QString::number(w->geometry().y());
}

bool insideCombo(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QTabBar *>(p))
            return true;
    return false;
}

// Every other cell in view of every grid shown (the edited row and the next
// of the edited grid, the first row of the others), every box, tab and
// button of the screen in view.
QList<Target> targetsOf(Form &f, const FlexGrid *edited, int row, int col)
{
    QList<Target> out;
    for (FlexGrid *g : f.findChildren<FlexGrid *>()) {
        if (!g->isVisible() || g->rows() <= g->fixedRows())
            continue;
        QTableView *t = g->table();
        const QList<int> rows = g == edited ? QList<int>{row, row + 1} : QList<int>{g->fixedRows()};
        for (int r : rows) {
            if (r >= g->rows())
                continue;
            for (int c = 0; c < g->cols(); ++c) {
                const QRect cell = t->visualRect(t->model()->index(r, c));
                if ((g == edited && r == row && c == col) || cell.width() < 4
                    || !t->viewport()->rect().contains(cell))
                    continue;
                out.append({QStringLiteral("cell %1,%2 of %3").arg(r).arg(c).arg(nameOf(g)), t->viewport(),
                            cell.center()});
            }
        }
    }
    for (QWidget *w : f.findChildren<QWidget *>()) {
        // 画面ｸﾘｱ throws what the editor holds away unread (clearing_keys_test).
        if (!w->isVisible() || !w->isEnabled() || IsCellEditor(w) || insideCombo(w) || DiscardsTyping(w))
            continue;
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) {
            out.append({nameOf(w), w, w->rect().center()});
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            out.append({nameOf(w), memo->viewport(), memo->viewport()->rect().center()});
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            out.append({nameOf(w), button, button->rect().center()});
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (i != tabs->currentIndex())
                    out.append({QStringLiteral("tab ") + tabs->tabText(i), tabs, tabs->tabRect(i).center()});
        }
    }
    return out;
}

// Types over what the editor holds; a combo takes another of its entries.
void typeInto(QWidget *editor, const QString &text)
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        pressKey(combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, combo);
        return;
    }
    typeOver(editor, text);
}

QString editorText(const QWidget *editor)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    return static_cast<const QLineEdit *>(editor)->text();
}

void closePopups(Form &f)
{
    for (QComboBox *c : f.findChildren<QComboBox *>())
        c->hidePopup();
}

class CellEditorsLeft : public MinutesScreensOf2006 {
protected:
    void SetUp() override
    {
        MinutesScreensOf2006::SetUp();
        for (int no = 111; no <= 120; ++no)
            exec("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES (?, ?, ?, ?, 1, 0)",
                 {Value(no), Value(QString::number(no)), Value(QStringLiteral("会員%1").arg(no)), Value("ｶｲｲﾝ")});
        storeRows();
    }
    // The rows the grids list, put anew: what a walk before stored goes.
    void storeRows()
    {
        for (const char *table : {"Keihi", "Yosan", "Gijiroku", "GijirokuGian", "GijirokuKaiin", "GijirokuSyuseki",
                                  "GijirokuYosan", "GKotuhi", "GKeihi", "YakuinKaiin", "BukaiKaiin"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        // A voucher, the 2006 budgets, a settled meeting (2) with an agenda,
        // a member and a guest attending and a cost line, and the rosters.
        exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
             " (5, 101, 1, 2, '2006-05-01', '交通費', 1000), (5, 101, 2, 2, NULL, '会議費', 2500)");
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2006, 1, 1, 0, 1700), (2006, 2, 0, 2, 300)");
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, Jikan, Fun, DelFlag)"
             " VALUES (2, '理事会', '2024-05-10', '2024-05-10', '2024-06-01', 13, 0, 0)");
        exec("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (2, 1, '決算', 0), (2, 2, '予算', 0)");
        exec("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun, Kotuhi, Kondan, Yaku) VALUES (2, 1, 101, 1, 1000, 1, 1)");
        exec("INSERT INTO GijirokuSyuseki (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Yaku) VALUES (2, 2, 0, '来賓', 1, 500, 9)");
        exec("INSERT INTO GijirokuYosan (Code, Eda, Hizuke, Tekiyo, Gaku) VALUES"
             " (2, 1, '2024-05-10', '会場', 1700), (2, 2, '2024-05-10', '茶菓', 300)");
        exec("INSERT INTO YakuinKaiin (Code, Kubun, KaiinNo, OyaKaiinNo, BuCode) VALUES"
             " (1, 0, 101, 0, 0), (2, 1, 102, 0, 1), (3, 2, 103, 102, 1), (4, 3, 104, 103, 1)");
        exec("INSERT INTO BukaiKaiin (Code, KaiinNo, BukaiCode) VALUES (1, 105, 1), (2, 107, 1)");
    }
    void TearDown() override
    {
        HelpYosan_frm::unload();
        MinutesScreensOf2006::TearDown();
    }

    QString value(const QString &sql) { return scalar(sql).toString(); }

    template <class F>
    static std::unique_ptr<Form> shown(const std::function<void(F &)> &list)
    {
        std::unique_ptr<F> f = OpenShownForm<F>();
        list(*f);
        return f;
    }
    static void enter(QLineEdit *box, const QString &text)
    {
        typeOver(box, text);
        pressKey(Qt::Key_Return, Qt::NoModifier, box);
    }
    // The guest's row: the one without a member number (0 once stored).
    static int guestRow(const FlexGrid &g)
    {
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            if (g.textMatrix(r, minutes::meibo::KaiinNo).toInt() == 0)
                return r;
        return -1;
    }
    static QList<EditedColumn> attendeeColumns()
    {
        QList<EditedColumn> cols = {{"名前", minutes::meibo::Namae, textTyped("講師"), {}, {}}};
        const QList<QPair<int, const char *>> amounts = {{minutes::meibo::Kotuhi, "交通費"}, {minutes::meibo::Nitou, "日当"},
                                                         {minutes::meibo::Koen, "講演料"}, {minutes::meibo::Tomari, "宿泊料"},
                                                         {minutes::meibo::Rei, "謝礼"}, {minutes::meibo::Kosi, "講師料"}};
        for (const auto &[col, caption] : amounts)
            cols.append({caption, col, amountTyped(false), "26x", QStringLiteral("2行目の%1は").arg(QString::fromUtf8(caption))});
        cols.append({"懇談会", minutes::meibo::Kondan, kondanTyped, "3", "2行目の懇談会は"});
        return cols;
    }
    static QList<EditedColumn> costLineColumns()
    {
        return {{"日付", minutes::yosan::Hizuke, dateTyped, "1800/01/01", "1行目の日付は"},
                {"摘要", minutes::yosan::Tekiyo, textTyped("会場費"), {}, {}},
                {"予算額", minutes::yosan::Gaku, amountTyped(false), "26x", "1行目の予算額は"}};
    }
    static const char *attendeeColumn(int col)
    {
        using namespace minutes::meibo;
        switch (col) {
        case Namae: return "Namae";
        case Kotuhi: return "Kotuhi";
        case Nitou: return "Nitou";
        case Koen: return "Koen";
        case Tomari: return "Tomari";
        case Rei: return "Rei";
        case Kosi: return "Kosi";
        default: return "Kondan";
        }
    }
    static QString costLineColumn(int col)
    {
        return col == minutes::yosan::Hizuke ? QStringLiteral("substr(Hizuke, 1, 10)")
                                             : col == minutes::yosan::Tekiyo ? QStringLiteral("Tekiyo")
                                                                             : QStringLiteral("Gaku");
    }

    QList<EditedGrid> grids()
    {
        const auto voucher = [] {
            return shown<Keihi_frm>([](Keihi_frm &f) { enter(f.ebox(0), "5"); });
        };
        const auto budgets = [] {
            return shown<Yosan_frm>([](Yosan_frm &f) { pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0)); });
        };
        const auto expenses = [] {
            return shown<KeihiGiji_frm>([](KeihiGiji_frm &f) { enter(f.ebox(0), "2"); });
        };
        const auto minutesOf = [](int page) {
            return [page] {
                return shown<Gijiroku_frm>([page](Gijiroku_frm &f) {
                    enter(static_cast<QLineEdit *>(f.ebox(0)), "2");
                    f.SSTab1->setCurrentIndex(page);
                });
            };
        };
        const auto officers = [] {
            return shown<YakuinKaiin_frm>([](YakuinKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); });
        };
        const auto sections = [] {
            return shown<BukaiKaiin_frm>([](BukaiKaiin_frm &f) { pressKey(Qt::Key_F10, Qt::NoModifier, &f); });
        };
        const auto first = [](const FlexGrid &g) { return g.fixedRows(); };
        return {
            {"経費入力", voucher, [](Form &f) { return as<Keihi_frm>(f).List; },
             [](Form &f, int) -> QWidget * { return as<Keihi_frm>(f).tBox; }, first,
             [](Form &f) -> QAbstractButton * { return as<Keihi_frm>(f).Command(10); },
             [this](int col) {
                 const char *column[] = {"substr(Hizuke, 1, 10)", "Tekiyo", "Gaku"};
                 return value(QStringLiteral("SELECT %1 FROM Keihi WHERE Code = 5 AND Eda = 1").arg(QString::fromLatin1(column[col])));
             },
             {{"日付", 0, dateTyped, "1800/01/01", "1行目の日付は"},
              {"摘要", 1, textTyped("タクシー代"), {}, {}},
              {"金額", 2, amountTyped(false), "26x", "1行目の金額は"}}},
            {"予算登録 部", budgets, [](Form &f) { return as<Yosan_frm>(f).List; },
             [](Form &f, int) -> QWidget * { return as<Yosan_frm>(f).tBox; }, first,
             [](Form &f) -> QAbstractButton * { return as<Yosan_frm>(f).Command(3); },
             [this](int) { return value("SELECT Yosan FROM Yosan WHERE Nendo = 2006 AND BuCode = 1"); },
             {{"予算", 2, amountTyped(true), "26x", "1行目の予算は"}}},
            {"予算登録 専門部会", budgets, [](Form &f) { return as<Yosan_frm>(f).List1; },
             [](Form &f, int) -> QWidget * { return as<Yosan_frm>(f).tBox1; }, first,
             [](Form &f) -> QAbstractButton * { return as<Yosan_frm>(f).Command(3); },
             [this](int) { return value("SELECT Yosan FROM Yosan WHERE Nendo = 2006 AND BukaiCode = 1"); },
             {{"予算", 2, amountTyped(true), "26x", "1行目の予算は"}}},
            {"議事録経費入力 交通費日当", expenses, [](Form &f) { return as<KeihiGiji_frm>(f).meibo->ListMeibo; },
             [](Form &f, int) -> QWidget * { return as<KeihiGiji_frm>(f).meibo->tBoxMeibo; }, guestRow,
             [](Form &f) -> QAbstractButton * { return as<KeihiGiji_frm>(f).Command(10); },
             [this](int col) {
                 return value(QStringLiteral("SELECT %1 FROM GKotuhi WHERE Code = 2 AND KaiinNo = 0").arg(QString::fromLatin1(attendeeColumn(col))));
             },
             attendeeColumns()},
            {"議事録経費入力 その他経費", expenses, [](Form &f) { return as<KeihiGiji_frm>(f).yosan->ListYosan; },
             [](Form &f, int) -> QWidget * { return as<KeihiGiji_frm>(f).yosan->tBoxYosan; }, first,
             [](Form &f) -> QAbstractButton * { return as<KeihiGiji_frm>(f).Command(10); },
             [this](int col) { return value(QStringLiteral("SELECT %1 FROM GKeihi WHERE Code = 2 AND Eda = 1").arg(costLineColumn(col))); },
             costLineColumns()},
            {"議事録 議案", minutesOf(0), [](Form &f) { return as<Gijiroku_frm>(f).agenda->List; },
             [](Form &f, int) -> QWidget * { return as<Gijiroku_frm>(f).agenda->tBox; }, first,
             [](Form &f) -> QAbstractButton * { return as<Gijiroku_frm>(f).Command(10); },
             [this](int) { return value("SELECT Gian FROM GijirokuGian WHERE Code = 2 AND Eda = 1"); },
             {{"議案", minutes::gian::Text, textTyped("予算案"), {}, {}}}},
            {"議事録 出席者", minutesOf(1), [](Form &f) { return as<Gijiroku_frm>(f).attendees->ListMeibo; },
             [](Form &f, int) -> QWidget * { return as<Gijiroku_frm>(f).attendees->tBoxMeibo; }, guestRow,
             [](Form &f) -> QAbstractButton * { return as<Gijiroku_frm>(f).Command(10); },
             [this](int col) {
                 return value(QStringLiteral("SELECT %1 FROM GijirokuSyuseki WHERE Code = 2 AND KaiinNo = 0").arg(QString::fromLatin1(attendeeColumn(col))));
             },
             attendeeColumns()},
            {"議事録 予算", minutesOf(2), [](Form &f) { return as<Gijiroku_frm>(f).budget->ListYosan; },
             [](Form &f, int) -> QWidget * { return as<Gijiroku_frm>(f).budget->tBoxYosan; }, first,
             [](Form &f) -> QAbstractButton * { return as<Gijiroku_frm>(f).Command(10); },
             [this](int col) { return value(QStringLiteral("SELECT %1 FROM GijirokuYosan WHERE Code = 2 AND Eda = 1").arg(costLineColumn(col))); },
             costLineColumns()},
            {"役員会員設定", officers, [](Form &f) { return as<YakuinKaiin_frm>(f).List; },
             [](Form &f, int col) -> QWidget * {
                 auto &s = as<YakuinKaiin_frm>(f);
                 return col == minutes::officer::Dept ? static_cast<QWidget *>(s.Bucbox) : s.YakuinBox;
             },
             first, [](Form &f) -> QAbstractButton * { return as<YakuinKaiin_frm>(f).Command(9); },
             [this](int col) {
                 using namespace minutes::officer;
                 if (col == Dept)
                     return value("SELECT BuCode FROM YakuinKaiin WHERE Kubun = 1");
                 return value(QStringLiteral("SELECT KaiinNo FROM YakuinKaiin WHERE Kubun = %1")
                                      .arg(col == VpNo ? 1 : col == HeadNo ? 2 : 3));
             },
             {{"副会長の会員番号", minutes::officer::VpNo, memberTyped, "1x", "1行目の会員番号は"},
              {"部長の会員番号", minutes::officer::HeadNo, memberTyped, "1x", "1行目の会員番号は"},
              {"次長の会員番号", minutes::officer::DeputyNo, memberTyped, "1x", "1行目の会員番号は"},
              {"部", minutes::officer::Dept, comboTyped("2"), {}, {}}}},
            {"専門部会会員設定", sections, [](Form &f) { return as<BukaiKaiin_frm>(f).List; },
             [](Form &f, int col) -> QWidget * {
                 auto &s = as<BukaiKaiin_frm>(f);
                 return col == minutes::section::SectionName ? static_cast<QWidget *>(s.Bukaicbox) : s.YakuinBox;
             },
             first, [](Form &f) -> QAbstractButton * { return as<BukaiKaiin_frm>(f).Command(9); },
             [this](int col) {
                 return value(col == minutes::section::SectionName ? "SELECT BukaiCode FROM BukaiKaiin WHERE Code = 1"
                                                                   : "SELECT KaiinNo FROM BukaiKaiin WHERE Code = 1");
             },
             {{"会員番号", minutes::section::KaiinNo, memberTyped, "1x", "1行目の会員番号は"},
              {"専門部会", minutes::section::SectionName, comboTyped("2"), {}, {}}}},
        };
    }
};

// The editor over the edited cell, as a click on the cell lays it.
QWidget *openEditor(Form &f, const EditedGrid &g, FlexGrid *grid, int row, int col)
{
    showActive(f);
    BringPageForward(grid);
    clickGridCell(grid, row, col);
    return g.editor(f, col);
}

TEST_F(CellEditorsLeft, WhatTheEditorHoldsIsWrittenOrRefusedHoweverItIsLeft)
{
    for (const EditedGrid &g : grids()) {
        for (const EditedColumn &c : g.columns) {
            SCOPED_TRACE(QStringLiteral("%1 / %2").arg(QString::fromUtf8(g.screen), QString::fromUtf8(c.caption)).toStdString());
            storeRows();
            const Typed v = c.typed(0);
            std::unique_ptr<Form> f;
            FlexGrid *grid = nullptr;
            QWidget *editor = nullptr;
            int row = -1;
            QList<Target> targets;
            // A click may list other rows (a vice president's name lists his
            // chains) or end the screen: the walk goes on over it shown anew.
            const auto reopen = [&] {
                f = g.open();
                grid = g.grid(*f);
                row = g.row(*grid);
                editor = openEditor(*f, g, grid, row, c.col);
                targets = targetsOf(*f, grid, row, c.col);
            };
            reopen();
            ASSERT_GE(row, grid->fixedRows());
            ASSERT_TRUE(editor->isVisible());
            const qsizetype count = targets.size();
            ASSERT_GT(count, 0);
            for (qsizetype i = 0; i < count; ++i) {
                if (!f->isVisible() || grid->rows() <= row)
                    reopen();
                ASSERT_EQ(targets.size(), count);
                const Target &t = targets[i];
                SCOPED_TRACE(t.name.toStdString());
                if (!c.refused.isEmpty()) {
                    editor = openEditor(*f, g, grid, row, c.col);
                    const QString before = grid->textMatrix(row, c.col);
                    ScriptedInteraction ui;
                    ui.then(answer::ok());
                    typeInto(editor, c.refused);
                    QTest::mouseClick(t.widget, Qt::LeftButton, Qt::NoModifier, t.at);
                    ASSERT_EQ(ui.texts().size(), 1);
                    EXPECT_TRUE(ui.texts().front().startsWith(c.notice)) << ui.texts().front().toStdString();
                    EXPECT_EQ(grid->textMatrix(row, c.col), before);
                    EXPECT_TRUE(editor->isVisible());
                    EXPECT_EQ(editorText(editor), c.refused);
                    EXPECT_EQ(f->focusWidget(), editor);
                    ASSERT_TRUE(f->isVisible()) << "the click closed the screen";
                }
                // Mended: the press writes it before anything else happens.
                ScriptedInteraction quiet;
                if (!editor->isVisible() || grid->row() != row || grid->col() != c.col)
                    editor = openEditor(*f, g, grid, row, c.col);
                showActive(*f);
                typeInto(editor, v.good);
                const QString shown = v.shown.isEmpty() ? editorText(editor) : v.shown;
                QTest::mousePress(t.widget, Qt::LeftButton, Qt::NoModifier, t.at);
                EXPECT_EQ(grid->textMatrix(row, c.col), shown);
                // Released off it: what the click then starts (a command, a
                // listing of other rows) is no part of leaving the editor.
                QTest::mouseRelease(t.widget, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
                closePopups(*f);
                EXPECT_TRUE(quiet.texts().isEmpty()) << quiet.texts().join(u'/').toStdString();
            }

            // The save, refused over what the editor holds, then storing it mended.
            f = g.open();
            grid = g.grid(*f);
            const QString storedBefore = g.stored(c.col);
            if (!c.refused.isEmpty()) {
                editor = openEditor(*f, g, grid, row, c.col);
                ScriptedInteraction ui;
                ui.then(answer::ok());
                typeInto(editor, c.refused);
                QTest::mouseClick(g.save(*f), Qt::LeftButton);
                ASSERT_EQ(ui.texts().size(), 1);
                EXPECT_TRUE(ui.texts().front().startsWith(c.notice)) << ui.texts().front().toStdString();
                EXPECT_EQ(g.stored(c.col), storedBefore);
                EXPECT_EQ(editorText(editor), c.refused);
                showActive(*f);
            } else {
                editor = openEditor(*f, g, grid, row, c.col);
            }
            ScriptedInteraction quiet;
            typeInto(editor, v.good);
            QTest::mouseClick(g.save(*f), Qt::LeftButton);
            EXPECT_TRUE(quiet.texts().isEmpty()) << quiet.texts().join(u'/').toStdString();
            EXPECT_EQ(g.stored(c.col), v.stored);
        }
    }
}

// Each key the office may press in an editor is a way out where it leaves
// the cell (Up and Left to the cell before, Shift+Tab as Up, Tab as Enter):
// what the editor holds is written, or refused with Enter's notice naming the
// row and the column, the typing and the focus kept. A key that leaves no
// cell (Right, Down, PageUp, PageDown, Home, End in a box) keeps the typing
// in the editor. Either way the save then stores it.
TEST_F(CellEditorsLeft, WhatTheEditorHoldsIsWrittenOrRefusedWhenAKeyLeavesItsCell)
{
    const QList<QKeyCombination> &keys = KeysLeavingACell();
    for (const EditedGrid &g : grids()) {
        for (const EditedColumn &c : g.columns) {
            if (c.typed(0).good.isEmpty())
                continue;   // a combo: its arrows choose in it
            for (int k = 0; k < keys.size(); ++k) {
                // Each key from the stored rows, with its own value: one a
                // key dropped cannot pass for one stored before.
                storeRows();
                const Typed v = c.typed(k);
                std::unique_ptr<Form> f = g.open();
                FlexGrid *grid = g.grid(*f);
                const int row = g.row(*grid);
                QWidget *editor = openEditor(*f, g, grid, row, c.col);
                const WayOut way = WaysOutOf({.grid = grid, .editor = editor, .keys = {keys[k]}}).front();
                SCOPED_TRACE(QStringLiteral("%1 / %2 / %3 / %4")
                                 .arg(QString::fromUtf8(g.screen), QString::fromUtf8(c.caption), way.how, v.good)
                                 .toStdString());
                ASSERT_TRUE(editor->isVisible());
                const auto stays = [&] {
                    return editor->isVisible() && grid->row() == row && grid->col() == c.col;
                };
                const QString before = grid->textMatrix(row, c.col);
                if (!c.refused.isEmpty()) {
                    // A key that leaves no cell shows no notice.
                    GoAheadInteraction ui;
                    typeInto(editor, c.refused);
                    way.leave();
                    EXPECT_LE(ui.texts.size(), 1);
                    if (!ui.texts.isEmpty())
                        EXPECT_TRUE(ui.texts.front().startsWith(c.notice)) << ui.texts.front().toStdString();
                    EXPECT_TRUE(stays()) << "the refused typing was dropped";
                    EXPECT_EQ(editorText(editor), c.refused);
                    EXPECT_EQ(f->focusWidget(), editor);
                    EXPECT_EQ(grid->textMatrix(row, c.col), before);
                    showActive(*f);
                }
                ScriptedInteraction quiet;
                typeInto(editor, v.good);
                way.leave();
                if (stays())
                    // A number's editor narrows full-width digits as they are typed.
                    EXPECT_EQ(editorText(editor).normalized(QString::NormalizationForm_KC),
                              v.good.normalized(QString::NormalizationForm_KC))
                        << "the typing was dropped";
                else
                    EXPECT_EQ(grid->textMatrix(row, c.col), v.shown);
                QTest::mouseClick(g.save(*f), Qt::LeftButton);
                EXPECT_TRUE(quiet.texts().isEmpty()) << quiet.texts().join(u'/').toStdString();
                EXPECT_EQ(g.stored(c.col), v.stored);
            }
        }
    }
}

// Over a cell it writes nothing back to, the attendee editor takes no
// typing: a member's name, the presence and the row's total.
TEST_F(CellEditorsLeft, TheAttendeeEditorTakesNoTypingWhereItWritesNothing)
{
    auto f = shown<KeihiGiji_frm>([](KeihiGiji_frm &s) { enter(s.ebox(0), "2"); });
    AttendeeGrid &a = *as<KeihiGiji_frm>(*f).meibo;
    int memberRow = -1;
    for (int r = 1; r < a.ListMeibo->rows(); ++r)
        if (a.ListMeibo->textMatrix(r, minutes::meibo::KaiinNo).toInt() != 0)
            memberRow = r;
    ASSERT_GT(memberRow, 0);
    for (int col : {int(minutes::meibo::Namae), int(minutes::meibo::Total)}) {
        clickGridCell(a.ListMeibo, memberRow, col);
        const QString cell = a.ListMeibo->textMatrix(memberRow, col);
        ASSERT_TRUE(a.tBoxMeibo->isVisible());
        EXPECT_TRUE(a.tBoxMeibo->isReadOnly()) << col;
        typeText(QStringLiteral("9"), a.tBoxMeibo);
        EXPECT_EQ(a.tBoxMeibo->text(), cell) << col;
    }
    clickGridCell(a.ListMeibo, guestRow(*a.ListMeibo), minutes::meibo::Namae);
    EXPECT_FALSE(a.tBoxMeibo->isReadOnly());
}

// A settled guest's row shows its number 0: its name takes typing, leaves
// by a click into the next cell and is stored by the save, the member's
// name as the register holds it.
TEST_F(CellEditorsLeft, ASettledGuestsNameTakesTypingAndIsStored)
{
    exec("INSERT INTO GKotuhi (Code, Eda, KaiinNo, Namae, Kubun, Kotuhi, Yaku) VALUES"
         " (2, 1, 101, NULL, 1, 1000, 1), (2, 2, 0, '来賓', 1, 500, 9)");
    auto f = shown<KeihiGiji_frm>([](KeihiGiji_frm &s) { enter(s.ebox(0), "2"); });
    AttendeeGrid &a = *as<KeihiGiji_frm>(*f).meibo;
    const int guest = guestRow(*a.ListMeibo);
    ASSERT_GT(guest, 0);
    ASSERT_EQ(a.ListMeibo->textMatrix(guest, minutes::meibo::KaiinNo), QStringLiteral("0"));
    clickGridCell(a.ListMeibo, guest, minutes::meibo::Namae);
    ASSERT_EQ(QApplication::focusWidget(), a.tBoxMeibo);
    typeOver(a.tBoxMeibo, QStringLiteral("講師　太郎"));
    clickGridCell(a.ListMeibo, guest, minutes::meibo::Kotuhi);
    EXPECT_EQ(a.ListMeibo->textMatrix(guest, minutes::meibo::Namae), QStringLiteral("講師　太郎"));
    {
        ScriptedInteraction quiet;
        QTest::mouseClick(as<KeihiGiji_frm>(*f).Command(10), Qt::LeftButton);
        EXPECT_TRUE(quiet.texts().isEmpty()) << quiet.texts().join(u'/').toStdString();
    }
    EXPECT_EQ(value("SELECT Namae FROM GKotuhi WHERE Code = 2 AND KaiinNo = 0"), QStringLiteral("講師　太郎"));
}

// Under a window manager the view scrolls a clicked cell into view a moment
// after the click: with a 議案 of 128 characters stored, a click on another
// line's 議案 opens the editor over that cell, as wide as the grid's view at
// most (never over 追加 and 全ﾁｪｯｸ beside it), and what is typed lands in it.
TEST_F(CellEditorsLeft, AClickOnALongAgendaOpensItsEditorWithinTheGridUnderAWindowManager)
{
    WindowManagerForTest wm;
    if (!wm.ready())
        GTEST_SKIP() << wm.whyNot().toStdString();
    exec(QStringLiteral("UPDATE GijirokuGian SET Gian = ? WHERE Code = 2 AND Eda = 1"),
         {Value(QString(128, QChar(u'議')))});
    auto f = shown<Gijiroku_frm>([](Gijiroku_frm &s) {
        enter(static_cast<QLineEdit *>(s.ebox(0)), "2");
        s.SSTab1->setCurrentIndex(0);
    });
    AgendaTab &a = *as<Gijiroku_frm>(*f).agenda;
    ASSERT_GE(a.List->rows(), 3);
    ExpectClickOpensEditorOverCell(a.List, 2, minutes::gian::Text, a.tBox, QStringLiteral("予算案"));
}

// An editor open over a 議案 and the grid scrolled as the office scrolls it
// (the wheel, the scroll bar): what it typed is written into its cell as
// leaving the cell writes it, and the editor follows its cell with the
// typing, or hides once the cell leaves the view; what the office types next
// goes into that line, and 議案保存 stores what the grid shows. Under a
// window manager too.
TEST_F(CellEditorsLeft, TheAgendaEditorKeepsToItsCellAsTheGridScrolls)
{
    ASSERT_EQ(WhyNoWindowManagerUnderX(), QString());
    // Enough lines for the grid to scroll by more than two views.
    for (int eda = 3; eda <= 40; ++eda)
        exec("INSERT INTO GijirokuGian (Code, Eda, Gian, Kahi) VALUES (2, ?, ?, 0)",
             {Value(eda), Value(QStringLiteral("議案%1").arg(eda))});
    for (int k = 0; k < WaysToScroll().size(); ++k) {
        const ScrollWay &way = WaysToScroll()[k];
        SCOPED_TRACE(way.how.toStdString());
        ScriptedInteraction script;
        auto f = shown<Gijiroku_frm>([](Gijiroku_frm &s) {
            enter(static_cast<QLineEdit *>(s.ebox(0)), "2");
            s.SSTab1->setCurrentIndex(0);
        });
        AgendaTab &a = *as<Gijiroku_frm>(*f).agenda;
        const int col = minutes::gian::Text;
        const int row = LastRowShownWhole(a.List, col);
        ASSERT_GT(row, 0);
        ClickShownPartOf(a.List, row, col);
        ASSERT_TRUE(a.tBox->isVisible());
        const QString typed = QStringLiteral("予算案%1").arg(k);
        typeText(typed);
        way.scroll(a.List, a.tBox);
        ExpectEditorKeepsToItsCell(a.List, row, col, a.tBox, typed, way.cellStaysInView);
        const QString next = GoOnTypingAfterScroll(a.List, row, col, a.tBox, typed, way.cellStaysInView);
        EXPECT_EQ(a.List->textMatrix(row, col), next);
        QStringList shownLines;
        for (int r = 1; r < a.List->rows(); ++r)
            if (!a.List->textMatrix(r, col).isEmpty())
                shownLines << a.List->textMatrix(r, col);
        QTest::mouseClick(a.cmdGianSave, Qt::LeftButton);
        EXPECT_EQ(value("SELECT group_concat(Gian, '/') FROM (SELECT Gian FROM GijirokuGian WHERE Code = 2 ORDER BY Eda)"),
                  shownLines.join(u'/'));
        EXPECT_EQ(value(QStringLiteral("SELECT Gian FROM GijirokuGian WHERE Code = 2 ORDER BY Eda LIMIT 1 OFFSET %1")
                            .arg(row - 1)),
                  next);
        EXPECT_EQ(script.texts(), QStringList());
    }
}

} // namespace
} // namespace kr::test
