/*
 * Gives each non-member screen test its own TempDb, with ScreenScale forced to 1 for the test and
 * restored afterwards, and the Katagaki, Bunrui and Kubun tables seeded with two codes each.
 * Helpers run SQL against that database, insert KaiinGai rows with a fixed kana, postcode, phone
 * and fax, and read one row back as a joined string. The destructor also unloads the two help
 * forms, so none is left over for the next test.
 */
#pragma once
// What the tests of the non-member screens share: a fresh database at screen
// scale 1 with the code tables, typing into boxes, reading rows.

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "shared/settings.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kr::test {

inline QString u8(const char *s) { return QString::fromUtf8(s); }

class NonMembersTest : public ::testing::Test {
protected:
    // Member initialisers run before the constructor body, so this captures the global's value
    // before the constructor overwrites it.
    Currency savedScale = ScreenScale;

    // tdb is a member, so it is built before this body runs, and the seeding SQL already has a
    // database to write to.
    NonMembersTest()
    {
        ScreenScale = Currency::fromInt(1);
        exec(QStringLiteral("INSERT INTO Katagaki (Code, Namae) VALUES (1, '理事長'), (2, '所長')"));
        exec(QStringLiteral("INSERT INTO Bunrui (Code, Namae) VALUES (1, '官公署'), (2, '関係団体')"));
        exec(QStringLiteral("INSERT INTO Kubun (Code, Namae) VALUES (1, '一般'), (2, '特別')"));
    }
    ~NonMembersTest() override
    {
        ScreenScale = savedScale;
        // Unloading the kanji and postcode help forms here means a later test never finds one left
        // open by this one.
        HelpKanji_frm::unload();
        HelpYubin_frm::unload();
    }

    void exec(const QString &sql, const Params &p = {}) { tdb.db().exec(sql, p); }
    Value scalar(const QString &sql, const Params &p = {}) { return tdb.db().scalar(sql, p); }
    // Defaults put the row in class 1 (官公署) and division 1 (一般), not deleted, with Addr1 名古屋市中区.
    // An empty title is stored as a single space, as Addr2 and Addr3 always are.
    void nonMember(int code, const QString &name, int bunrui = 1, int kubun = 1, int del = 0,
                   const QString &addr1 = QStringLiteral("名古屋市中区"), const QString &katagaki = QString())
    {
        // Kana 'ｶﾅ', postcode 460-0001, phone 052-1 and fax 052-2 are the same on every row, which
        // is why the screen tests can expect exactly those strings in the CSV and on printed
        // pages.
        exec(QStringLiteral("INSERT INTO KaiinGai (Code, Kana, Namae, yubin, Addr1, Addr2, Addr3, Tel, Fax, Katagaki,"
                            " BunruiCode, KubunCode, DelFlag) VALUES (?, 'ｶﾅ', ?, '460-0001', ?, ' ', ' ', '052-1',"
                            " '052-2', ?, ?, ?, ?)"),
             {Value::lng(code), Value::text(name), Value::text(addr1), Value::text(katagaki.isEmpty() ? " " : katagaki),
              Value::integer(int16_t(bunrui)), Value::integer(int16_t(kubun)), Value::integer(int16_t(del))});
    }
    // "Namae|Katagaki|BunruiCode|KubunCode|DelFlag" of a row, "" when absent.
    QString row(int code)
    {
        Statement st(tdb.db(),
                     QStringLiteral("SELECT Namae, Katagaki, BunruiCode, KubunCode, DelFlag FROM KaiinGai WHERE Code = ?"),
                     {Value::lng(code)});
        if (!st.next())
            return QString();
        QStringList parts;
        // Each value is trimmed, so the single-space blanks stored by nonMember read back as "".
        for (int i = 0; i < 5; ++i)
            parts << st.value(i).toString().trimmed();
        return parts.join(QLatin1Char('|'));
    }

    TempDb tdb;
};

inline void enter(QLineEdit *box, const QString &text)
{
    // typeOver replaces the box's text, and Return then lets the form act on it, as a user
    // pressing Enter would.
    typeOver(box, text);
    press(box, Qt::Key_Return);
}

} // namespace kr::test
