#include "program.h"

#include "main_menu.h"
#include "pass_frm.h"

#include "shared/dbaccess.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace kr {

// ---------------------------------------------------------------- ending

namespace {
bool g_ended = false;
int g_exitCode = 0;
} // namespace

std::function<void(int)> OnEndProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };

void EndProgram(int exitCode)
{
    if (g_ended)
        return;
    g_ended = true;
    g_exitCode = exitCode;
    if (OnEndProgram)
        OnEndProgram(exitCode);
}

bool ProgramEnded()
{
    return g_ended;
}

int ProgramExitCode()
{
    return g_exitCode;
}

void ResetProgramEnded()
{
    g_ended = false;
    g_exitCode = 0;
}

void EndOnUntrappedError(const std::exception &e)
{
    // Screens left open may still run events until the loop ends; they
    // meet the closed database and must not bring up more messages.
    if (g_ended)
        return;
    ui::MsgBox(ui::RunTimeMessage(e), ui::MsgButtons::Ok, ui::MsgIcon::Stop);
    CloseDb();
    EndProgram(1);
}

// ---------------------------------------------------------------- one running copy

std::function<bool()> ShiftCtrlHeld = [] {
    const auto mods = QGuiApplication::queryKeyboardModifiers();
    return mods.testFlag(Qt::ShiftModifier) && mods.testFlag(Qt::ControlModifier);
};

namespace {
QString g_lockPath;
std::unique_ptr<QLockFile> g_lock;
} // namespace

QString InstanceLockPath()
{
    if (!g_lockPath.isEmpty())
        return g_lockPath;
    // A per-user folder: two users of one machine each run their own copy.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath();
    return QDir(dir).filePath(QStringLiteral("kr.lock"));
}

void SetInstanceLockPath(const QString &path)
{
    g_lockPath = path;
}

// Each running copy holds a lock file of its own (kr.lock, kr.lock.1, ...), so
// a copy started past the guard still counts as running after the copy it
// was started beside has ended.
static constexpr int kInstanceSlots = 16;

static QString instanceSlotPath(int slot)
{
    const QString base = InstanceLockPath();
    return slot == 0 ? base : base + QLatin1Char('.') + QString::number(slot);
}

bool AcquireInstanceLock()
{
    if (g_lock && g_lock->isLocked())
        return true;
    QDir().mkpath(QFileInfo(InstanceLockPath()).absolutePath());
    bool othersRunning = false;
    std::unique_ptr<QLockFile> mine;
    for (int slot = 0; slot < kInstanceSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(instanceSlotPath(slot));
        // Only a lock whose process is gone is stale; a copy running for
        // days keeps its lock.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            othersRunning = true;
        else if (!mine)
            mine = std::move(lock);
        // Any other free slot is let go again when its lock goes out of scope.
    }
    g_lock = std::move(mine);
    return !othersRunning;
}

void ReleaseInstanceLock()
{
    g_lock.reset();
}

// ---------------------------------------------------------------- start-up

void InstallShellHooks()
{
    Form::screenClosed = [](Form &) { RestoreMainMenu(); };
    ui::OnFatalError = [](const std::exception &e) { EndOnUntrappedError(e); };
    ShowFatalMessage = [](const QString &title, const QString &text) {
        ui::MsgBox(text, ui::MsgButtons::Ok, ui::MsgIcon::None, title);
    };
}

bool StartProgram()
{
    InstallShellHooks();
    RegisterShellScreens();
    auto *pass = new Pass_frm;
    if (!pass->load()) {
        delete pass;
        return false;
    }
    pass->centerForm();
    pass->show();
    pass->raise();
    pass->activateWindow();
    pass->ebox->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kr
