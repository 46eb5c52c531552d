#pragma once
// What the tests of the dues register's screens share: a fresh database with
// two branches, a fiscal period from April 2006, and typing into boxes.

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/settings.h"
#include "shared/ui/form.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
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
        return OpenShownForm<F>();
    }
    // A member card and his live registration under the branch, on both calendars.
    void registeredMember(int32_t kaiinNo, const QString &name, int sibuCode, QDate start, const Value &end)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (?, ?, ?)"),
             {Value(kaiinNo), Value(name), Value(sibuCode)});
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, TaikaiBi, Renmei, DelFlag)"
                            " VALUES (?, ?, ?, ?, 1, 0)"),
             {Value(kaiinNo), Value(sibuCode), Value(start), end});
    }
    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    int64_t count(const QString &sql, const Params &p = {}) { return scalar(sql, p).toInt64(); }

    TempDb tdb;
};

// A listing refused puts the boxes back to what is listed, so that they never
// name another period than the rows shown: each set of texts typed into
// `boxes` and listed with F10 from `key` gives one notice, the boxes show
// `listed` again, and `rowsStay` checks the rows listed before.
inline void expectRefusedListingsGoBack(QWidget *key, const QList<QLineEdit *> &boxes, const QStringList &listed,
                                        std::initializer_list<QStringList> refused,
                                        const std::function<void()> &rowsStay)
{
    for (const QStringList &texts : refused) {
        SCOPED_TRACE(texts.join(QLatin1Char('/')).toStdString());
        for (int i = 0; i < boxes.size(); ++i)
            typeOver(boxes[i], texts[i]);
        ScriptedInteraction s;
        s.then(answer::ok());
        press(key, Qt::Key_F10);
        EXPECT_EQ(s.texts().size(), 1);
        QStringList shown;
        for (QLineEdit *box : boxes)
            shown << box->text();
        EXPECT_EQ(shown, listed);
        rowsStay();
    }
}

// A member number the listing refuses goes back to the member listed, the
// name beside him shown again as it was looked up for him, and `rowsStay`
// checks the rows listed before.
inline void expectRefusedMemberGoesBack(QLineEdit *member, QLabel *name, const QString &listed,
                                        const std::function<void()> &rowsStay)
{
    const QString shownName = name->text();
    typeOver(member, QStringLiteral("12a"));
    EXPECT_EQ(name->text(), QString());
    {
        ScriptedInteraction s;
        s.then(answer::ok());
        press(member, Qt::Key_F10);
        EXPECT_EQ(s.texts(), QStringList{QStringLiteral("会員番号は不正です。")});
    }
    EXPECT_EQ(member->text(), listed);
    EXPECT_EQ(name->text(), shownName);
    rowsStay();
}

} // namespace kr::test
