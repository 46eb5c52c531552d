#pragma once
// A working folder for the start-up, the menu and the settings screens: a
// fresh KR.MDB with the current period and the two passwords, its key in
// KR.key, the program's end recorded instead of done, and a lock file of
// its own for the one-copy guard.

#include "shell/rules/login.h"
#include "shell/main_menu.h"
#include "shell/pass_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include "shared/db/passwords.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/form.h"
#include "support/program_state.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kr::shelltest {

inline const QString kLoginPw = QStringLiteral("Sakura-2006");
inline const QString kDuesPw = QStringLiteral("Kaihi-77");

// Hashes are slow by design: made once per test program.
inline const QString &loginHash()
{
    static const QString h = HashPassword(kLoginPw);
    return h;
}
inline const QString &duesHash()
{
    static const QString h = HashPassword(kDuesPw);
    return h;
}

// A screen of a later subsystem as the menu sees it: counts its opening work.
class FakeScreen : public Form {
public:
    explicit FakeScreen(const QString &caption)
    {
        setDesign(caption, 3000, 2000);
        ++loads;
    }
    void init() override { ++inits; }
    static inline int loads = 0;
    static inline int inits = 0;
};

template <class T>
T *findTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = dynamic_cast<T *>(w))
            return t;
    return nullptr;
}

inline void processDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() : cwd_(tdb.dir())
    {
        QFile key(QDir(tdb.dir()).filePath(QStringLiteral("KR.key")));
        key.open(QIODevice::WriteOnly);
        key.write(test::TempDb::key() + '\n');
        key.close();

        ResetProgramEnded();
        OnEndProgram = [](int) {};
        SetInstanceLockPath(QDir(lockDir_.path()).filePath(QStringLiteral("kr.lock")));
        ShiftCtrlHeld = [] { return false; };
        InstallShellHooks();
        RegisterShellScreens();
        ResetPasswordState();
        ForgetLogIn();
        ScreenScale = Currency();
        PreviewBeforePrint = 0;
        DateInputMode = 0;
        KaikeiStart = KaikeiEnd = QDate();
        KaikeiYear = KaikeiHeiseiYear = 0;
        FakeScreen::loads = FakeScreen::inits = 0;

        Database &d = tdb.db();
        d.exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, '2006-04-01', '2007-03-31')"));
        d.exec(QStringLiteral("INSERT INTO UserOP (Code, contents) VALUES (10, ?), (12, ?)"), {loginHash(), duesHash()});
    }

    ~ShellTest() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<Form *>(w))
                delete w;
        processDeletes();
        for (const QString &name : fakes_)
            UnregisterScreen(name);
        CloseDb();
        ReleaseInstanceLock();
        SetInstanceLockPath(QString());
        Form::screenClosed = nullptr;
    }

    // The program's database as the start-up left it; a second connection
    // once the program has closed its own.
    Database &data()
    {
        if (Db)
            return *Db;
        if (!other_)
            other_ = tdb.openAnother();
        return *other_;
    }
    int count(const QString &sql) { return data().scalar(sql).toInt(); }

    // Stands in for a screen of a later subsystem until the test ends.
    void registerFake(const QString &name, const QString &caption = QString())
    {
        const QString title = caption.isEmpty() ? name : caption;
        RegisterScreen(name, [title] { return new FakeScreen(title); });
        fakes_ << name;
    }

    // Starts the program and answers the password screen.
    main_menu *logIn(const QString &typed)
    {
        EXPECT_TRUE(StartProgram());
        Pass_frm *pass = findTopLevel<Pass_frm>();
        if (!pass)
            return nullptr;
        test::typeText(typed, pass->ebox);
        test::pressKey(Qt::Key_Return, Qt::NoModifier, pass->ebox);
        return main_menu::instance();
    }

    test::TempDb tdb;

private:
    test::SavedSettings settings_;   // what the start-up and the screens set
    test::ScopedEnv noPassword_{"KR_DB_PASSWORD", std::nullopt};   // the key comes from KR.key
    test::ScopedCurrentDir cwd_;
    QTemporaryDir lockDir_;
    std::unique_ptr<Database> other_;
    QStringList fakes_;
};

} // namespace kr::shelltest
