/*
 * Gives each booklet-screen test a fresh TempDb, screen scale 1, two branches and three members.
 * It also provides helpers to run SQL, to count and read back SeikyuNo rows, and to insert members
 * and booklets. The destructor puts the scale back and unloads both lookup dialogs, whose single
 * instances would otherwise carry state into the next test.
 */
#pragma once
// What the tests of the booklet screens share: a fresh database at screen
// scale 1 with a few members, typing into boxes, reading booklet rows.

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "requests/help_seikyu_frm.h"
#include "shared/settings.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kr::test {

inline QString u8(const char *s) { return QString::fromUtf8(s); }

class RequestsTest : public ::testing::Test {
protected:
    // Initialised before the constructor body overwrites ScreenScale.
    Currency savedScale = ScreenScale;

    RequestsTest()
    {
        ScreenScale = Currency::fromInt(1);
        exec(QStringLiteral("INSERT INTO Sibu (Code, Namae) VALUES (1, '中央支部'), (2, '北支部')"));
        member(10, "山田太郎", 2);
        member(11, "鈴木花子", 1);
        member(12, "佐藤一郎", 1);
    }
    ~RequestsTest() override
    {
        ScreenScale = savedScale;
        HelpKanji_frm::unload();
        HelpSeikyu_frm::unload();
    }

    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    // The condition is pasted into the SQL as it stands; the default counts every row.
    int64_t count(const QString &where = QStringLiteral("1=1"))
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM SeikyuNo WHERE ") + where).toInt64();
    }
    // A delFlag of 1 makes a deleted member.
    void member(int no, const char *name, int sibu, int delFlag = 0)
    {
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, DelFlag) VALUES (?, ?, ?, ?)"),
             {Value(no), Value(u8(name)), Value(sibu), Value(delFlag)});
    }
    // A null date or checked pointer stores SQL NULL; a flag of 0 leaves the booklet unticked.
    void booklet(int code, int eda, int kaiin, const char *date, int dno, const char *first, const char *last,
                 int flag = 0, const char *checked = nullptr)
    {
        exec(QStringLiteral("INSERT INTO SeikyuNo (Code, Eda, KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke, Flag, CHizuke)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value(code), Value(eda), Value(kaiin), Value(dno), Value(u8(first)), Value(u8(last)),
              date ? Value(u8(date)) : Value::null(), Value(flag), checked ? Value(u8(checked)) : Value::null()});
    }
    // A row as text: "KaiinNo Dno SeikyuNo EdSeikyuNo Hizuke", or "" when absent.
    QString row(int code, int eda)
    {
        Statement st(tdb.db(),
                     QStringLiteral("SELECT KaiinNo, Dno, SeikyuNo, EdSeikyuNo, Hizuke FROM SeikyuNo WHERE Code=? AND Eda=?"),
                     {Value(code), Value(eda)});
        // An absent row gives an empty string, while NULL fields of a present row read back as
        // empty fields between spaces, as in "11  Z-0001  ".
        if (!st.next())
            return QString();
        QStringList parts;
        for (int i = 0; i < 5; ++i)
            parts << st.value(i).toString();
        return parts.join(QLatin1Char(' '));
    }

    TempDb tdb;
};

// Types, then presses Return so the box's Enter handling runs; typeOver alone leaves the text
// unconfirmed.
inline void enter(QLineEdit *box, const QString &text)
{
    typeOver(box, text);
    press(box, Qt::Key_Return);
}

} // namespace kr::test
