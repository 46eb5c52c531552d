// The program's entry: prepares a new working folder on first use, then
// starts with the password screen, which leads to the main menu.

#include "every_screen.h"
#include "shared/db/workfolder.h"
#include "templates/install.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/fonts.h"
#include "shared/ui/interaction.h"
#include "shell/first_run.h"
#include "shell/program.h"
#include "shell/qt_texts.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Reads a line from the terminal without echoing it; nullopt at the end of
// the input.
std::optional<QString> askHidden(const QString &prompt)
{
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
#ifdef Q_OS_UNIX
    termios old{};
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
#endif
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
#ifdef Q_OS_UNIX
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    std::fprintf(stderr, "\n");
    if (!got)
        return std::nullopt;
    return QString::fromLocal8Bit(line.c_str());
}

void tellLine(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// A password of a new working folder: from the environment as given, else
// typed twice on the terminal. Empty when the input ended.
QString passwordSetting(const char *env, const QString &prompt)
{
    const QString v = qEnvironmentVariable(env).trimmed();
    if (!v.isEmpty())
        return v;
    return kr::AskNewPassword(prompt, askHidden, tellLine).value_or(QString());
}

} // namespace

int main(int argc, char **argv)
{
    // A new working folder is prepared on the terminal before any window:
    // it needs no display.
    const QString dir = QDir::currentPath();

    if (!QFile::exists(QDir(dir).filePath(QStringLiteral("KR.MDB")))) {
        kr::FirstRunInput in;
        std::fprintf(stderr, "%s\n", QStringLiteral("新しい作業フォルダーを準備します: %1").arg(dir).toLocal8Bit().constData());
        in.loginPassword = passwordSetting("KR_LOGIN_PASSWORD", QStringLiteral("ログインのパスワード: "));
        in.duesPassword = passwordSetting("KR_DUES_PASSWORD", QStringLiteral("会費管理のパスワード: "));
        in.zipCsvPath = qEnvironmentVariable("KR_ZIP_CSV");
        try {
            const QString report = kr::PrepareWorkFolder(dir, in);
            std::fprintf(stderr, "%s\n", report.toLocal8Bit().constData());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    } else {
        try {
            kr::PrepareWorkFolder(dir, {});
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }

    // Templates the program brings go into Prt/; ones the office edited stay.
    const auto installed = kr::InstallReportTemplates(dir);
    for (const QString &name : installed.failed)
        std::fprintf(stderr, "%s\n", QStringLiteral("帳票のひな形を書き込めません: %1").arg(name).toLocal8Bit().constData());

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a desktop the toolkit would abort; say plainly what is missing.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("画面（デスクトップ）がありません。作業フォルダーは準備できています。デスクトップから起動してください。")
                         .toLocal8Bit().constData());
        return 1;
    }
#endif
    // Its event delivery catches what escapes a screen's own handling.
    kr::ui::Application app(argc, argv);
    // The program's name titles message boxes that give no title of their
    // own; a display name would also be appended to every window caption.
    QCoreApplication::setApplicationName(kr::ui::ProgramTitle());
    kr::ui::InstallFontSubstitutions();
    // The toolkit's own texts (message-box buttons, the entry boxes' menu)
    // in Japanese like the rest of the screens.
    if (!kr::InstallQtJapanese())
        std::fprintf(stderr, "%s\n",
                     QStringLiteral("Qt の日本語訳が見つかりません: %1").arg(kr::QtJapaneseTranslationFile())
                         .toLocal8Bit().constData());
    // The program ends only when asked to (a wrong password, the menu's
    // closing work, the full backup), never because a window went away.
    app.setQuitOnLastWindowClosed(false);

    // Later subsystems make their screens known to the main menu.
    kr::RegisterEveryScreen();

    if (!kr::StartProgram())
        return kr::ProgramExitCode();
    const int rc = app.exec();
    kr::CloseDb();
    return rc;
}
