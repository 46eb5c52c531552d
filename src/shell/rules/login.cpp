#include "login.h"

#include "shared/db/passwords.h"
#include "shared/lookups/codes.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <QDateTime>

namespace kr {

namespace {

bool g_duesGiven = false;

struct LogInRow {
    int32_t code = 0;
    QString userName;
    Value in;
};
LogInRow g_logIn;

// The stored text of a UserOP row; "" for a missing row or an empty field.
QString storedPassword(int code)
{
    return NullToStr(db().scalar(QStringLiteral("SELECT contents FROM UserOP WHERE Code = ?"), {Value::integer(int16_t(code))}));
}

} // namespace

bool PasswordMatches(const QString &stored, const QString &text)
{
    if (stored.isEmpty())
        return text.isEmpty();
    return VerifyPassword(stored, text);
}

bool PasswordRowMatches(int code, const QString &text)
{
    return PasswordMatches(storedPassword(code), text);
}

bool IsLogInPassword(const QString &typed)
{
    const QString text = TrimBlanks(typed);
    // Only the rows that exist can open the program: a missing row is no
    // empty password here.
    Statement st(db(), QStringLiteral("SELECT contents FROM UserOP WHERE Code IN (?, ?)"),
                 {Value::integer(kLoginPasswordRow), Value::integer(kDuesPasswordRow)});
    while (st.next())
        if (PasswordMatches(NullToStr(st.value(0)), text))
            return true;
    return false;
}

bool DuesPasswordGiven()
{
    return g_duesGiven;
}

void LoadDuesPassword()
{
    g_duesGiven = PasswordRowMatches(kDuesPasswordRow, LoginPassword);
    KaihiPassword = g_duesGiven ? LoginPassword : QString();
}

void PasswordChanged(const QString &newPassword, bool dues)
{
    LoginPassword = newPassword;
    if (dues) {
        KaihiPassword = newPassword;
        g_duesGiven = true;
        return;
    }
    g_duesGiven = PasswordRowMatches(kDuesPasswordRow, newPassword);
    KaihiPassword = g_duesGiven ? newPassword : QString();
}

void ResetPasswordState()
{
    LoginPassword.clear();
    KaihiPassword.clear();
    g_duesGiven = false;
}

void WriteLogIn(const QString &userName)
{
    g_logIn = {};
    try {
        Database &d = db();
        // The number and the row in one write: two workstations starting at
        // once do not take the same Code.
        Transaction tx(d);
        const int32_t code = NextCode(QStringLiteral("LogIn"));
        const Value in = Value::dateTime(QDateTime::currentDateTime().toLocalTime());
        Recordset rs(d, QStringLiteral("SELECT * FROM LogIn WHERE 0"));
        rs.addNew();
        rs.setField(QStringLiteral("Code"), Value::lng(code));
        rs.setField(QStringLiteral("UserName"), Value::text(userName));
        rs.setField(QStringLiteral("In"), in);
        rs.update();
        tx.commit();
        g_logIn = {code, userName, in};
    } catch (const std::exception &) {
        // The program goes on without its log-in row.
        g_logIn = {};
    }
}

void WriteLogOut(const QString &userName)
{
    if (g_logIn.code == 0)
        return;
    try {
        db().exec(QStringLiteral("UPDATE LogIn SET \"Out\" = ? WHERE Code = ? AND UserName = ? AND \"In\" = ?"),
                  {Value::dateTime(QDateTime::currentDateTime().toLocalTime()), Value::lng(g_logIn.code),
                   Value::text(userName), g_logIn.in});
    } catch (const std::exception &) {
        // The row keeps no log-out time.
    }
}

int32_t CurrentLogInCode()
{
    return g_logIn.code;
}

void ForgetLogIn()
{
    g_logIn = {};
}

} // namespace kr
