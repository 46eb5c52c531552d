// The office kept running for the reports: the same report comes out the
// same through it (started in the background or by the report), through a
// new one after it was killed, and through an office of its own when the
// kept one cannot be had; and it never outlives the program that started it.

#include "report_fixture.h"

#include "shared/report/office.h"
#include "shared/report/pdfprint.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "support/program_state.h"
#include "support/stand_in.h"
#include "support/report_fixture.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

using namespace kr;
using kr::test::ScriptedInteraction;

namespace {

// The fonts a PDF embeds, without their subset tags.
QStringList pdfFonts(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished(60000);
    QStringList fonts;
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray name = lines[i].split(' ').value(0);
        if (!name.isEmpty())
            fonts.append(QString::fromLatin1(name.mid(name.indexOf('+') + 1)));
    }
    fonts.removeDuplicates();
    fonts.sort();
    return fonts;
}

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) S ...": a zombie has ended and only waits to be reaped.
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

bool waitUntilGone(qint64 pid)
{
    QElapsedTimer clock;
    clock.start();
    while (!processGone(pid)) {
        if (clock.elapsed() > 30000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

class WarmOfficeTest : public kr::test::ReportFolder {
protected:
    void SetUp() override
    {
        if (!kr::test::OfficeInstalled())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed: the office is not tested here";
    }
    void TearDown() override
    {
        report::SetOfficeWorkerProgram(QString());
        report::SetOfficeProgram(QString());
    }

    // A plain copy of the test template to convert (an ASCII name, as the
    // conversions want).
    QString plainBook() const
    {
        const QString book = QDir(dir()).filePath(QStringLiteral("Prt/") + kr::test::kTestReport + QStringLiteral(".xlsx"));
        const QString plain = QDir(dir()).filePath(QStringLiteral("t.xlsx"));
        QFile::copy(book, plain);
        return plain;
    }

    struct Shown {
        int pages = 0;
        QString text;
        QStringList fonts;
    };

    // One report of one page in preview mode, as a screen puts it out: the
    // page shown in the preview window, read back.
    Shown previewOnePage()
    {
        PreviewBeforePrint = -1;
        Shown shown;
        ScriptedInteraction script;
        script.then([&](QWidget &w) {
            auto &preview = static_cast<report::PreviewWindow &>(w);
            shown.pages = preview.pageCount();
            shown.text = kr::test::PdfText(preview.pdfPath());
            shown.fonts = pdfFonts(preview.pdfPath());
            preview.closeButton()->click();
        });
        EXPECT_TRUE(OpenExcelTemplate(kr::test::kTestReport));
        SetCell("B3", QStringLiteral("山田太郎"));
        SetCell("B5", "2024/4/1");
        SetCell("C7", "1,200");
        SetCell("C8", "300");
        SetShapeVisible(QStringLiteral("印影"), true);
        OutputExcelReport();
        CloseExcel();
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(script.shown().size(), 1) << "no notice: " << script.texts().join('|').toStdString();
        return shown;
    }

    // An office program from which the kept office cannot be loaded: a
    // script in a folder of its own that starts the real one.
    QString officeWithoutKit() const
    {
        const QString path = QDir(dir()).filePath(QStringLiteral("plain-office"));
        test::WriteStandIn(path, QStringLiteral("#!/bin/sh\nexec \"%1\" \"$@\"\n").arg(report::OfficeProgram()));
        return path;
    }
};

} // namespace

TEST_F(WarmOfficeTest, TheReportComesOutTheSameOnEveryPath)
{
    qint64 firstOffice = 0;
    const struct {
        const char *path;
        std::function<void()> before;
        report::OfficeRun office;
        bool newOffice;   // another process than the first report's
    } paths[] = {
        {"through the office started in the background before it",
         [&] {
             report::StartOffice();
             firstOffice = report::WarmOfficeProcessId();
             ASSERT_NE(firstOffice, 0);
         },
         report::OfficeRun::Warm, false},
        {"through the same office again", [] {}, report::OfficeRun::Warm, false},
        {"after the office was killed between two reports",
         [&] {
             ASSERT_NE(report::WarmOfficeProcessId(), 0);
             ::kill(pid_t(report::WarmOfficeProcessId()), SIGKILL);
             ASSERT_TRUE(waitUntilGone(firstOffice));
         },
         report::OfficeRun::Warm, true},
        {"with the kept office unavailable", [&] { report::SetOfficeProgram(officeWithoutKit()); },
         report::OfficeRun::Cold, false},
    };
    QString firstText;
    for (const auto &p : paths) {
        SCOPED_TRACE(p.path);
        p.before();
        if (HasFatalFailure())
            return;
        const Shown shown = previewOnePage();
        EXPECT_EQ(report::LastOfficeRun(), p.office);
        if (p.office == report::OfficeRun::Cold)
            EXPECT_EQ(report::WarmOfficeProcessId(), 0) << "no office kept for a program it cannot run";
        else
            EXPECT_EQ(report::WarmOfficeProcessId() != firstOffice, p.newOffice);
        if (firstText.isEmpty())
            firstText = shown.text;
        EXPECT_EQ(shown.pages, 1);
        EXPECT_TRUE(shown.text.contains(QStringLiteral("山田太郎"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("令和6年4月1日"))) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("INKAN"))) << shown.text.toStdString();
        EXPECT_EQ(shown.text, firstText);
        // The templates' Windows font names are mapped to the IPA fonts.
        EXPECT_TRUE(shown.fonts.contains(QStringLiteral("IPAMincho"))) << shown.fonts.join(',').toStdString();
    }
}

// This program is run again for each way of ending, as a child that makes
// one report through the kept office, writes down the office's process and
// profile and ends; the office must be gone with it. Two programs running at
// once keep their profiles apart.
TEST_F(WarmOfficeTest, TheOfficeEndsWithTheProgramHoweverItEnds)
{
    const char *kEndVar = "KR_WARM_OFFICE_END";
    const char *kPidFileVar = "KR_WARM_OFFICE_PID_FILE";
    if (qEnvironmentVariableIsSet(kEndVar)) {
        report::ConvertToPdf({plainBook()}, dir());
        ASSERT_EQ(report::LastOfficeRun(), report::OfficeRun::Warm);
        QFile pidFile(qEnvironmentVariable(kPidFileVar));
        ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly));
        pidFile.write(QByteArray::number(report::WarmOfficeProcessId()) + '\n' + report::OfficeProfileFolder().toUtf8());
        pidFile.close();
        if (qEnvironmentVariable(kEndVar) == QStringLiteral("killed"))
            ::raise(SIGKILL);
        return;
    }
    // This program holds its profile while it runs; the child takes another.
    const QString profile = report::OfficeProfileFolder();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    EXPECT_TRUE(profile.startsWith(cache + QChar('/'))) << profile.toStdString();
    for (const char *end : {"normally", "killed"}) {
        SCOPED_TRACE(end);
        const QString pidFile = QDir(dir()).filePath(QStringLiteral("office-%1.pid").arg(QLatin1String(end)));
        QProcess child;
        QProcessEnvironment env = kr::test::OneTestEnvironment();
        env.insert(QLatin1String(kEndVar), QLatin1String(end));
        env.insert(QLatin1String(kPidFileVar), pidFile);
        // What a killed child leaves behind goes with this test's folder.
        const QString childTmp = QDir(dir()).filePath(QStringLiteral("tmp-%1").arg(QLatin1String(end)));
        QDir().mkpath(childTmp);
        env.insert(QStringLiteral("TMPDIR"), childTmp);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start(QApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(t->test_suite_name()), QLatin1String(t->name()))});
        ASSERT_TRUE(child.waitForStarted());
        child.waitForFinished(-1);
        QFile f(pidFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << child.readAll().constData();
        const QList<QByteArray> written = f.readAll().split('\n');
        const qint64 office = written.value(0).toLongLong();
        ASSERT_NE(office, 0) << child.readAll().constData();
        const QString childProfile = QString::fromUtf8(written.value(1));
        EXPECT_TRUE(childProfile.startsWith(cache + QChar('/'))) << childProfile.toStdString();
        EXPECT_NE(childProfile, profile);
        EXPECT_TRUE(waitUntilGone(office)) << "office process " << office << " outlived the program";
    }
}

// A kept office that stops answering (here it is stopped as a whole) is
// given up after a few seconds of silence and the report is converted by an
// office of its own. The test has a bound of its own: an office still held
// after a minute (about half the wait once given to a whole workbook) is
// killed, and the test fails instead of waiting on.
TEST_F(WarmOfficeTest, AnOfficeThatStopsAnsweringIsGivenUp)
{
    const QString book = plainBook();
    QStringList pdfs = report::ConvertToPdf({book}, dir());
    ASSERT_EQ(report::LastOfficeRun(), report::OfficeRun::Warm);
    const qint64 stopped = report::WarmOfficeProcessId();
    ASSERT_NE(stopped, 0);
    QFile::remove(pdfs.front());
    ASSERT_EQ(::kill(pid_t(stopped), SIGSTOP), 0);

    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::atomic<bool> boundReached{false};
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(60), [&] { return done; })) {
            boundReached = true;
            ::kill(pid_t(stopped), SIGKILL);
        }
    });
    pdfs = report::ConvertToPdf({book}, dir());
    {
        std::lock_guard<std::mutex> lock(m);
        done = true;
    }
    cv.notify_all();
    watchdog.join();

    EXPECT_FALSE(boundReached) << "the stopped office held the report past the test's bound";
    EXPECT_EQ(report::LastOfficeRun(), report::OfficeRun::Cold);
    EXPECT_GT(QFileInfo(pdfs.front()).size(), 0);
    EXPECT_TRUE(kr::test::PdfText(pdfs.front()).contains(kr::test::kTestReport));
    EXPECT_TRUE(waitUntilGone(stopped)) << "the stopped office was left behind";
    EXPECT_EQ(report::WarmOfficeProcessId(), 0);
    // Nor are its temporary files.
    EXPECT_FALSE(QFileInfo::exists(QDir(report::OfficeProfileFolder()).filePath(QStringLiteral("tmp"))));
}

// A conversion that takes longer than the silence allowed is not given up
// while the worker says it is at work: a stand-in worker says "busy" for
// eight seconds before it answers.
TEST_F(WarmOfficeTest, ALongConversionOfALiveOfficeIsWaitedFor)
{
    const QString made = QDir(dir()).filePath(QStringLiteral("made.pdf"));
    {
        QFile f(made);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 made by the stand-in\n");
    }
    const QString worker = QDir(dir()).filePath(QStringLiteral("slow-worker"));
    ASSERT_TRUE(test::WriteStandIn(worker, QStringLiteral("#!/bin/sh\n"
                               "echo ready\n"
                               "while read request book pdf; do\n"
                               "  i=0\n"
                               "  while [ $i -lt 16 ]; do echo busy; sleep 0.5; i=$((i+1)); done\n"
                               "  cp '%1' \"${pdf#file://}\"\n"
                               "  echo ok\n"
                               "done\n")
                    .arg(made)));
    report::SetOfficeWorkerProgram(worker);

    const QStringList pdfs = report::ConvertToPdf({plainBook()}, dir());
    EXPECT_EQ(report::LastOfficeRun(), report::OfficeRun::Warm);
    QFile pdf(pdfs.front());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4 made by the stand-in\n")) << "converted again by an office of its own";
}
