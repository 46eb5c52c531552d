// The program's entry: prepares a new working folder, then opens KR.MDB.

#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

namespace {

// Reads a line from the terminal without echoing it.
QString askHidden(const QString &prompt)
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
    std::getline(std::cin, line);
#ifdef Q_OS_UNIX
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
#endif
    std::fprintf(stderr, "\n");
    return QString::fromLocal8Bit(line.c_str()).trimmed();
}

QString passwordSetting(const char *env, const QString &prompt)
{
    const QString v = qEnvironmentVariable(env).trimmed();
    if (!v.isEmpty())
        return v;
    QString first = askHidden(prompt);
    while (first.isEmpty()) {
        std::fprintf(stderr, "%s\n", QStringLiteral("パスワードを入力してください。").toLocal8Bit().constData());
        if (std::cin.eof())
            return QString();
        first = askHidden(prompt);
    }
    return first;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
        kr::PrepareWorkFolder(dir, {});
    }

    if (!kr::OpenDb())
        return 1;
    auto &db = kr::db();
    const auto tables = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")).toInt();
    const auto zip = db.scalar(QStringLiteral("SELECT count(*) FROM Zip")).toInt();
    const auto members = db.scalar(QStringLiteral("SELECT count(*) FROM Kaiin")).toInt();
    kr::Recordset com(db, QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
    QString period = QStringLiteral("会計期間が入っていません。");
    if (!com.eof())
        period = QStringLiteral("会計期間 %1 〜 %2").arg(com["stKaikei"].toString(), com["edKaikei"].toString());
    std::fprintf(stderr, "%s\n",
                 QStringLiteral("KR.MDB を開きました: テーブル %1, 会員 %2 名, 郵便番号 %3 件, %4")
                     .arg(tables).arg(members).arg(zip).arg(period).toLocal8Bit().constData());
    kr::CloseDb();
    return 0;
}
