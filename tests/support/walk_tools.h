#pragma once
// What the checks that type into the boxes of every registered screen
// share: the screens' names as parameters, a fixture that opens each as the
// menu opens it over the company and one member, every table's rows as text,
// the page of a tab control brought to the front and full-width digits.

#include "support/screen_walk.h"
#include "support/ui_helpers.h"

#include "app/every_screen.h"
#include "shared/db/database.h"
#include "shared/ui/form.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace kr::test {

// Every screen the program registers, by class name, for a test's parameters.
inline std::vector<std::string> WalkedScreenNames()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterShellScreens();
        RegisterEveryScreen();
    }
    std::vector<std::string> names;
    for (const QString &name : RegisteredScreens())
        names.push_back(name.toStdString());
    return names;
}

// Every row of every table, as text: what a refusal must leave as it was.
inline QString DumpTables(Database &db)
{
    QStringList tables;
    {
        Statement names(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names.next())
            tables << names.value(0).toString();
    }
    QString dump;
    for (const QString &table : tables) {
        dump += table + u'\n';
        Statement rows(db, QStringLiteral("SELECT * FROM %1").arg(QuoteIdentifier(table)));
        while (rows.next()) {
            for (int i = 0; i < rows.columnCount(); ++i)
                dump += rows.value(i).toString() + u'\t';
            dump += u'\n';
        }
    }
    return dump;
}

// Brings the page holding the widget to the front, as a click on its tab does.
inline void ShowPageOf(QWidget *box)
{
    for (QWidget *w = box; w; w = w->parentWidget()) {
        auto *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *tabs = qobject_cast<QTabWidget *>(parent->parentWidget())) {
            const int index = tabs->indexOf(w);
            if (index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
}

// Full-width digits, the count given.
inline QString FullWidthDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(char16_t(0xFF11 + (i % 9)));   // １ to ９
    return digits;
}

// One registered screen (the test's parameter) at a time, over the company
// and member 1, for the lookups and the saves the boxes reach.
class BoxWalkTest : public ScreenWalkTest<::testing::TestWithParam<std::string>> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        tdb.db().exec(QStringLiteral("INSERT INTO Com (Kaisya) VALUES ('キヴォラ事務所')"));
        tdb.db().exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) "
                                     "VALUES (1, 'K1', '一郎', 'ｲﾁﾛｳ', 1, 0)"));
    }

    // The screen opened as the menu opens it.
    static std::unique_ptr<Form> openScreen(const QString &name)
    {
        std::unique_ptr<QWidget> w(CreateScreen(name));
        auto *form = qobject_cast<Form *>(w.get());
        if (!form)
            return nullptr;
        w.release();
        std::unique_ptr<Form> f(form);
        ScaleForm(*f);
        showActive(*f);
        f->runInit();
        return f;
    }
};

} // namespace kr::test
