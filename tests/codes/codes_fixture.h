#pragma once
// A fresh database, the scripted modal seam and a few ways of driving the
// code-table and district screens.

#include "support/testdb.h"
#include "support/ui_helpers.h"
#include "support/wait_bound.h"

#include "codes/code_common.h"
#include "codes/code_tables.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kr::test {

class CodesTest : public ::testing::Test {
protected:
    TempDb tdb;

    // Loads a screen as the menu does: scaled, shown, then its opening work.
    template <class F, class... Args>
    std::unique_ptr<F> open(Args &&...args)
    {
        auto f = std::make_unique<F>(std::forward<Args>(args)...);
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }

    // Loads the code-table screen of that name ("Bukai_frm") as the menu does.
    std::unique_ptr<CodeTableForm> openTable(const QString &screen)
    {
        const CodeTableDef *def = CodeTableDefByScreen(screen);
        if (!def) {
            ADD_FAILURE() << "no code-table screen " << screen.toStdString();
            return nullptr;
        }
        return open<CodeTableForm>(*def);
    }

    void exec(const QString &sql, const Params &params = {}) { tdb.db().exec(sql, params); }
    // Every code of the table from 1 to `last` stored, named "x" + code.
    void fillCodes(const QString &table, int last)
    {
        exec(QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < ?) "
                            "INSERT INTO %1 (Code, Namae) SELECT c, 'x' || c FROM n").arg(table),
             {Value(last)});
    }
    // Runs what must end (a save): should it still run past the bound, the
    // screen's statements are interrupted from outside until it gives up,
    // and the test fails there naming it instead of hanging the run.
    void mustEnd(const std::string &what, const std::function<void()> &act)
    {
        std::atomic<bool> ended{false};
        sqlite3 *handle = tdb.db().handle();
        WaitBound bound(what, std::chrono::seconds(30), [&] {
            for (int i = 0; i < 2000 && !ended; ++i) {
                sqlite3_interrupt(handle);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        act();
        ended = true;
        bound.disarm();
    }
    Value scalar(const QString &sql, const Params &params = {}) { return tdb.db().scalar(sql, params); }
    int count(const QString &table)
    {
        return int(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt64());
    }
    QString nameOf(const QString &table, int code)
    {
        return scalar(QStringLiteral("SELECT Namae FROM %1 WHERE Code=?").arg(table), {Value(code)}).toString();
    }
};

inline void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// Types a code over the code box and presses Enter: the row of that code is
// loaded as the user loads it.
inline void enterCode(CodeEntryForm &f, const QString &code)
{
    typeOver(f.ebox(0), code);
    press(f.ebox(0), Qt::Key_Return);
}

} // namespace kr::test
