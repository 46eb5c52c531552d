// Makes a working folder holding a generated association:
//   kr_generate --folder DIR [--members 10000] [--years 10] [--seed 1]
//               [--today YYYY-MM-DD] [--login PASSWORD] [--dues PASSWORD]
//               [--branch-password NUMBER] [--zip KEN_ALL.CSV]
// The two passwords come from KR_LOGIN_PASSWORD and KR_DUES_PASSWORD when
// set, else from --login and --dues; one of the two ways must give them (no
// password is built in). Each branch's exchange password (Sibu.Log) is the
// number given, else eight random digits; all are printed at the end. The
// postal directory comes from KR_ZIP_CSV or --zip, as for a new working
// folder. The folder is for trials, never for an office's data.

#include "association.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>

namespace {

void print(const QString &s)
{
    std::printf("%s\n", s.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Generates a plausible association in a new working folder."));
    p.addHelpOption();
    const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("Working folder to make (no KR.MDB yet)."),
                                    QStringLiteral("dir"));
    const QCommandLineOption members(QStringLiteral("members"), QStringLiteral("Number of members."), QStringLiteral("n"),
                                     QStringLiteral("10000"));
    const QCommandLineOption years(QStringLiteral("years"), QStringLiteral("Fiscal years of dues."), QStringLiteral("n"),
                                   QStringLiteral("10"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed: the same seed gives the same data."),
                                  QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption today(QStringLiteral("today"), QStringLiteral("Reference date (default: today)."),
                                   QStringLiteral("yyyy-mm-dd"));
    const QCommandLineOption login(QStringLiteral("login"), QStringLiteral("Log-in password (KR_LOGIN_PASSWORD first)."),
                                   QStringLiteral("password"));
    const QCommandLineOption dues(QStringLiteral("dues"), QStringLiteral("Dues password (KR_DUES_PASSWORD first)."),
                                  QStringLiteral("password"));
    const QCommandLineOption branch(QStringLiteral("branch-password"),
                                    QStringLiteral("Exchange password of every branch, a whole number (default: random digits)."),
                                    QStringLiteral("number"));
    const QCommandLineOption zip(QStringLiteral("zip"), QStringLiteral("Postal directory, KEN_ALL layout (KR_ZIP_CSV first)."),
                                 QStringLiteral("file"));
    p.addOptions({folder, members, years, seed, today, login, dues, branch, zip});
    p.process(app);

    kr::bench::AssociationOptions o;
    o.folder = p.value(folder);
    bool ok1 = false, ok2 = false, ok3 = false;
    o.members = p.value(members).toInt(&ok1);
    o.years = p.value(years).toInt(&ok2);
    o.seed = p.value(seed).toULongLong(&ok3);
    if (o.folder.isEmpty() || !ok1 || !ok2 || !ok3) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    if (p.isSet(today)) {
        o.today = QDate::fromString(p.value(today), Qt::ISODate);
        if (!o.today.isValid()) {
            std::fprintf(stderr, "--today: yyyy-mm-dd\n");
            return 2;
        }
    }
    const QString envLogin = qEnvironmentVariable("KR_LOGIN_PASSWORD").trimmed();
    const QString envDues = qEnvironmentVariable("KR_DUES_PASSWORD").trimmed();
    o.loginPassword = envLogin.isEmpty() ? p.value(login) : envLogin;
    o.duesPassword = envDues.isEmpty() ? p.value(dues) : envDues;
    if (o.loginPassword.trimmed().isEmpty() || o.duesPassword.trimmed().isEmpty()) {
        std::fprintf(stderr, "%s\n", "both passwords are needed: KR_LOGIN_PASSWORD and KR_DUES_PASSWORD, or --login and --dues");
        return 2;
    }

    if (p.isSet(branch)) {
        // Stored as typed: the exchange reads Log as a whole number, and a
        // password it would read back differently could not be typed.
        static const QRegularExpression number(QStringLiteral("^(0|[1-9][0-9]{0,17})$"));
        o.branchPassword = p.value(branch);
        if (!number.match(o.branchPassword).hasMatch()) {
            std::fprintf(stderr, "--branch-password: a whole number without leading zeros\n");
            return 2;
        }
    }
    const QString envZip = qEnvironmentVariable("KR_ZIP_CSV");
    o.zipCsvPath = envZip.isEmpty() ? p.value(zip) : envZip;

    try {
        const auto report = kr::bench::GenerateAssociation(o, print);
        print(QString());
        for (const auto &[table, n] : report.counts)
            print(QStringLiteral("%1 %2").arg(table, -18).arg(n, 10));
        print(QStringLiteral("integrity_check: %1").arg(report.integrity));
        for (const auto &[name, password] : report.branchPasswords)
            print(QStringLiteral("branch password %1: %2").arg(name, password));
        print(QStringLiteral("%1 members x %2 years in %3 s -> %4")
                  .arg(o.members)
                  .arg(o.years)
                  .arg(report.seconds, 0, 'f', 1)
                  .arg(QDir(o.folder).absoluteFilePath(QStringLiteral("KR.MDB"))));
        return report.integrity == QLatin1String("ok") ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
