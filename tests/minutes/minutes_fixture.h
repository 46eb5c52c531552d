#pragma once
// What the minutes and roster screen tests share: a database with code
// tables and fixture members standing in for the register, and typing helpers.

#include "shared/settings.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/ui/flexgrid.h"
#include "shell/help_kanji_frm.h"
#include "minutes/help_kanji_yakuin_frm.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kr::test {

class MinutesScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        exec("INSERT INTO Kaigi (Code, Namae) VALUES (1, '理事会'), (2, '総会')");
        exec("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部')");
        exec("INSERT INTO Bukai (Code, Namae) VALUES (1, '税務部会'), (2, '登記部会')");
        exec("INSERT INTO Iin (Code, Namae) VALUES (1, '綱紀委員会')");
        exec("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央'), (2, '北')");
        for (int no = 101; no <= 110; ++no)
            exec("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) VALUES (?, ?, ?, ?, ?, 0)",
                 {Value(no), Value(QString::number(no)), Value(QStringLiteral("会員%1").arg(no)), Value("ｶｲｲﾝ"),
                  Value(no % 2 + 1)});
    }
    void TearDown() override
    {
        HelpKanji_frm::unload();
        HelpKanjiYakuin_frm::unload();
    }
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    int64_t count(const QString &sql, const Params &p = {}) { return scalar(sql, p).toInt64(); }

    TempDb tdb;
};

// The screens in the fiscal period that begins on 2006-04-01, where the
// budget and expense tests keep their rows; the program's period is given
// back afterwards.
class MinutesScreensOf2006 : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        savedStart_ = KaikeiStart;
        KaikeiStart = QDate(2006, 4, 1);
    }
    void TearDown() override
    {
        KaikeiStart = savedStart_;
        MinutesScreens::TearDown();
    }

private:
    QDate savedStart_;
};

inline void clickGridCell(FlexGrid *grid, int row, int col)
{
    if (!grid->window()->isVisible())
        showActive(*grid->window());
    QTableView *t = grid->table();
    t->scrollTo(t->model()->index(row, col));
    const QRect r = t->visualRect(t->model()->index(row, col));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

inline QStringList gridColumn(const FlexGrid &g, int col)
{
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, col);
    return out;
}

} // namespace kr::test
