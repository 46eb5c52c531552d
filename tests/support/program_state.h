#pragma once
// What a test may change of the program it runs in and must put back: the
// settings (the fiscal period, the screen scale, the report switches, the
// date-input mode, who is logged in), the working folder and the
// environment. The test programs run their tests one after another in one
// process, in any order: a value left behind by one test decides what the
// next one sees.
//
// SavedSettings puts the settings back at the end of a fixture. The checker
// installed by every test entry (StateLeftChecker) compares what a test left
// with what it found, fails the test that left a change, naming it, and puts
// it back, so that the tests after it start as they would alone.

#include "shared/settings.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace kr::test {

// The settings of shared/settings.h (all but the open database), as a test found them.
class SavedSettings {
public:
    SavedSettings() = default;
    ~SavedSettings() { restore(); }
    SavedSettings(const SavedSettings &) = delete;
    SavedSettings &operator=(const SavedSettings &) = delete;

    void restore() const
    {
        OsKind = osKind_;
        UserName = userName_;
        KaikeiStart = kaikeiStart_;
        KaikeiEnd = kaikeiEnd_;
        KaikeiYear = kaikeiYear_;
        KaikeiHeiseiYear = kaikeiHeiseiYear_;
        LoginPassword = loginPassword_;
        KaihiPassword = kaihiPassword_;
        PreviewBeforePrint = previewBeforePrint_;
        ExcelSave = excelSave_;
        ScreenScale = screenScale_;
        DateInputMode = dateInputMode_;
    }
    // The settings that differ now from what was saved, by name.
    QStringList changed() const
    {
        QStringList out;
        const auto check = [&](bool same, const char *name) {
            if (!same)
                out << QString::fromLatin1(name);
        };
        check(OsKind == osKind_, "OsKind");
        check(UserName == userName_, "UserName");
        check(KaikeiStart == kaikeiStart_, "KaikeiStart");
        check(KaikeiEnd == kaikeiEnd_, "KaikeiEnd");
        check(KaikeiYear == kaikeiYear_, "KaikeiYear");
        check(KaikeiHeiseiYear == kaikeiHeiseiYear_, "KaikeiHeiseiYear");
        check(LoginPassword == loginPassword_, "LoginPassword");
        check(KaihiPassword == kaihiPassword_, "KaihiPassword");
        check(PreviewBeforePrint == previewBeforePrint_, "PreviewBeforePrint");
        check(ExcelSave == excelSave_, "ExcelSave");
        check(ScreenScale == screenScale_, "ScreenScale");
        check(DateInputMode == dateInputMode_, "DateInputMode");
        return out;
    }

private:
    QString osKind_ = OsKind;
    QString userName_ = UserName;
    QDate kaikeiStart_ = KaikeiStart;
    QDate kaikeiEnd_ = KaikeiEnd;
    int16_t kaikeiYear_ = KaikeiYear;
    int16_t kaikeiHeiseiYear_ = KaikeiHeiseiYear;
    QString loginPassword_ = LoginPassword;
    QString kaihiPassword_ = KaihiPassword;
    int16_t previewBeforePrint_ = PreviewBeforePrint;
    int16_t excelSave_ = ExcelSave;
    Currency screenScale_ = ScreenScale;
    int16_t dateInputMode_ = DateInputMode;
};

// The environment of a child that runs one test of this program again
// (--gtest_filter): the program's own, without what would make the child run
// another share of the tests, run them again or in another order, so that
// the child runs exactly the one test it is given.
inline QProcessEnvironment OneTestEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_REPEAT",
                             "GTEST_SHUFFLE", "GTEST_RANDOM_SEED", "GTEST_FILTER"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// An environment variable set (or, without a value, removed) for a scope,
// then put back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char *name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    void set(const std::optional<QByteArray> &value) const
    {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    std::optional<QByteArray> old_;
};

// Fails the test that leaves the settings, the working folder or the
// environment changed, or more (what `extra` finds: each a name for the
// failure and a check that puts it back and tells whether it had to), and
// puts them back. Installed once by each test entry.
class StateLeftChecker : public ::testing::EmptyTestEventListener {
public:
    // Returns what the test left (empty: nothing) after putting it back.
    using Extra = std::function<QStringList()>;
    explicit StateLeftChecker(std::vector<Extra> extra = {}) : extra_(std::move(extra)) {}

    void OnTestStart(const ::testing::TestInfo &) override
    {
        settings_.emplace();
        folder_ = QDir::currentPath();
        env_ = QProcessEnvironment::systemEnvironment();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        QStringList left;
        for (const QString &name : settings_->changed())
            left << name;
        settings_->restore();
        if (QDir::currentPath() != folder_) {
            left << QStringLiteral("the working folder");
            QDir::setCurrent(folder_);
        }
        const QProcessEnvironment now = QProcessEnvironment::systemEnvironment();
        for (const QString &name : now.keys() + env_.keys()) {
            const bool same = now.contains(name) == env_.contains(name) && now.value(name) == env_.value(name);
            if (same || left.contains(name))
                continue;
            left << name;
            if (env_.contains(name))
                qputenv(name.toLocal8Bit().constData(), env_.value(name).toLocal8Bit());
            else
                qunsetenv(name.toLocal8Bit().constData());
        }
        for (const Extra &check : extra_)
            left << check();
        settings_.reset();
        if (!left.isEmpty())
            ADD_FAILURE() << "the test left changed what the tests after it find: "
                          << left.join(QStringLiteral(", ")).toStdString();
    }

private:
    std::vector<Extra> extra_;
    std::optional<SavedSettings> settings_;
    QString folder_;
    QProcessEnvironment env_;
};

} // namespace kr::test
