#pragma once
// What the checks that type into the boxes of every registered screen
// share: the screens' names as parameters, a fixture that opens each as the
// menu opens it over the company and one member, and full-width digits.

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

// Full-width digits, the count given.
inline QString FullWidthDigits(int count)
{
    QString digits;
    for (int i = 0; i < count; ++i)
        digits += QChar(char16_t(0xFF11 + (i % 9)));   // １ to ９
    return digits;
}

// The company and member 1, for the lookups and the saves the boxes of a
// walk reach.
inline void SeedCompanyAndMember(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Com (Kaisya) VALUES ('キヴォラ事務所')"));
    db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) "
                           "VALUES (1, 'K1', '一郎', 'ｲﾁﾛｳ', 1, 0)"));
}

// One registered screen (the test's parameter) at a time, over the company
// and member 1.
class BoxWalkTest : public ScreenWalkTest<::testing::TestWithParam<std::string>> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        SeedCompanyAndMember(tdb.db());
    }

    // The screen opened as the menu opens it.
    static std::unique_ptr<Form> openScreen(const QString &name) { return OpenScreenAsMenu(name); }
};

} // namespace kr::test
