#pragma once
// The office the tests of typed boxes open their screens on: its 2024 fiscal
// period stored and working, branch 1 中央支部, the screens at scale 1; the
// lookup dialogs a test leaves open go with it, and the settings are put
// back as they were.

#include "support/program_state.h"
#include "support/staying_windows.h"
#include "support/testdb.h"

#include "shared/settings.h"

#include <QDate>

namespace kr::test {

class Office2024Test : public DbTest {
protected:
    Office2024Test()
    {
        ScreenScale = Currency::fromInt(1);
        KaikeiStart = QDate(2024, 4, 1);
        KaikeiEnd = QDate(2025, 3, 31);
        KaikeiYear = 2024;
        exec(QStringLiteral("DELETE FROM com"));
        exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2024-04-01', '2025-03-31')"));
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部')"));
    }
    ~Office2024Test() override { UnloadStayingWindows(); }

private:
    SavedSettings settings_;   // put back once the windows are gone
};

} // namespace kr::test
