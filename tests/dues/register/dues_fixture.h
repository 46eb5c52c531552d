#pragma once
// What the tests of the dues register's screens share: a fresh database with
// two branches, a fiscal period from April 2006, and typing into boxes.

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/settings.h"
#include "shared/ui/form.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace kr::test {

class DuesScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("DELETE FROM com"));
        exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31')"));
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        KaikeiHeiseiYear = 18;
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '名古屋支部'), (2, '豊橋支部'), (3, '岡崎支部')"));
    }
    template <class F>
    std::unique_ptr<F> open()
    {
        auto f = std::make_unique<F>();
        ScaleForm(*f);
        showActive(*f);
        f->init();
        return f;
    }
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    int64_t count(const QString &sql, const Params &p = {}) { return scalar(sql, p).toInt64(); }

    TempDb tdb;
};

} // namespace kr::test
