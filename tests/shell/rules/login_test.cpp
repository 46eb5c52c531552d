// The password and log-in rules of the shell, without any screen.

#include "shell/rules/login.h"

#include "shared/db/passwords.h"
#include "shared/settings.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

class LoginRulesTest : public test::DbTest {
protected:
    // Clearing the shared password and log-in state both before and after each test keeps one
    // test's stored passwords or log-in row from leaking into the next.
    void SetUp() override { ResetPasswordState(); ForgetLogIn(); }
    void TearDown() override { ResetPasswordState(); ForgetLogIn(); }
    void storePassword(int row, const QString &hash)
    {
        exec(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (?, ?)"), {Value::integer(int16_t(row)), Value::text(hash)});
    }
};

} // namespace

TEST_F(LoginRulesTest, StoredPasswordsMatchExactlyAndNothingOnlyTheEmptyText)
{
    const QString hash = HashPassword(QStringLiteral("Sakura-2006"));
    struct Case {
        QString stored;
        QString typed;
        bool matches;
    };
    // Matching is case-sensitive, and an empty stored value matches only empty typing.
    const Case cases[] = {
        {hash, QStringLiteral("Sakura-2006"), true},
        {hash, QStringLiteral("sakura-2006"), false},
        {hash, QString(), false},
        {QString(), QString(), true},
        {QString(), QStringLiteral("x"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PasswordMatches(c.stored, c.typed), c.matches) << c.typed.toStdString();
}

TEST_F(LoginRulesTest, LogInAcceptsEitherStoredPasswordTrimmedButNoMissingRow)
{
    // With no UserOP rows, even empty typing is refused.
    EXPECT_FALSE(IsLogInPassword(QString()));   // no rows: nothing opens the program
    storePassword(kLoginPasswordRow, HashPassword(QStringLiteral("in")));
    storePassword(kDuesPasswordRow, HashPassword(QStringLiteral("dues")));
    // The leading space and the trailing ideographic space are both trimmed before the compare.
    EXPECT_TRUE(IsLogInPassword(QStringLiteral(" in　")));
    EXPECT_TRUE(IsLogInPassword(QStringLiteral("dues")));
    EXPECT_FALSE(IsLogInPassword(QStringLiteral("other")));

    // Logging in with the dues password makes LoadDuesPassword keep it in KaihiPassword; a later
    // change to the log-in password with false clears it again.
    LoginPassword = QStringLiteral("dues");
    LoadDuesPassword();
    EXPECT_TRUE(DuesPasswordGiven());
    EXPECT_EQ(KaihiPassword, QStringLiteral("dues"));
    PasswordChanged(QStringLiteral("in"), false);
    EXPECT_FALSE(DuesPasswordGiven());
    EXPECT_TRUE(KaihiPassword.isEmpty());
}

TEST_F(LoginRulesTest, LogOutFillsTheRowOfThisRunOnly)
{
    exec(QStringLiteral("INSERT INTO LogIn (Code, UserName, \"In\") VALUES (4, 'YAMADA', '2006-11-10 09:00:00')"));
    // Row 4 already exists, so this run's row takes code 5.
    WriteLogIn(QStringLiteral("YAMADA"));
    ASSERT_EQ(CurrentLogInCode(), 5);
    // Another workstation logs the same name in afterwards.
    exec(QStringLiteral("INSERT INTO LogIn (Code, UserName, \"In\") VALUES (6, 'YAMADA', '2006-11-10 10:00:00')"));
    // Row 6 has the same name and a later time, yet only code 5, the row of this run, gets its Out
    // stamped.
    WriteLogOut(QStringLiteral("YAMADA"));
    EXPECT_FALSE(tdb.db().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code = 5")).isNull());
    // The query yields no row, and so a null scalar, only if rows 4 and 6 still have no Out.
    EXPECT_TRUE(tdb.db().scalar(QStringLiteral("SELECT \"Out\" FROM LogIn WHERE Code IN (4, 6) AND \"Out\" IS NOT NULL")).isNull());
}
