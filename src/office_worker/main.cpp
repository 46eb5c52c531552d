// The office kept warm for the program: LibreOffice loaded once through
// LibreOfficeKit, converting one workbook after another to PDF on request.
// It runs as a process of its own, so that a crash of the office never takes
// the program with it: the program starts a new one for its next report.
//
//   kr_office_worker <LibreOffice program folder> <profile folder URL> [warm-up]
//
// Requests come one per line on standard input:
//   convert <workbook URL> <PDF URL>
// and each is answered by one line, "ok" or "failed <reason>". The first line
// out is "ready" once the office is loaded ("failed <reason>" when it cannot
// be, and the worker ends); with "warm-up" it first loads what the first
// report would wait for (a worker started ahead of the reports). URLs are
// percent-encoded, so a line holds no blank of their own. While the office
// loads or converts, a line "busy" goes out every half second before the
// answer: the program gives up a worker that falls silent, however long a
// live one takes. The worker ends when its input closes or when the program
// that started it ends.
//
// Plain C++ on purpose: the office brings its own toolkit, and no Qt is
// loaded beside it.

#include <LibreOfficeKit/LibreOfficeKit.h>
#include <LibreOfficeKit/LibreOfficeKitInit.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// The answers go to a copy of standard output made before the office loads:
// whatever the office itself prints then lands on standard error instead of
// in the middle of an answer.
int answerFd = -1;

void writeLine(const std::string &line)
{
    std::string out = line + "\n";
    const char *p = out.data();
    size_t left = out.size();
    while (left > 0) {
        ssize_t n = ::write(answerFd, p, left);
        if (n <= 0)
            std::_Exit(0);   // the program is gone
        p += n;
        left -= size_t(n);
    }
}

// Says "busy" every half second while the office is at work, from a thread
// of its own: the office's own thread is inside its call meanwhile. A worker
// that hangs or is stopped as a whole falls silent.
class Heartbeat {
public:
    Heartbeat() : thread_([this] { run(); }) {}
    ~Heartbeat()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    Heartbeat(const Heartbeat &) = delete;
    Heartbeat &operator=(const Heartbeat &) = delete;

    // Starts the beats.
    void work()
    {
        {
            std::lock_guard<std::mutex> lock(m_);
            working_ = true;
        }
        cv_.notify_all();
    }
    // Stops them and gives the answer: no beat follows it.
    void answer(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(m_);
        working_ = false;
        writeLine(line);
        cv_.notify_all();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_);
        while (!quit_) {
            if (!working_) {
                cv_.wait(lock);
                continue;
            }
            if (!cv_.wait_for(lock, std::chrono::milliseconds(500), [this] { return quit_ || !working_; }))
                writeLine("busy");
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    bool working_ = false;
    bool quit_ = false;
    std::thread thread_;
};

// One line of the reason, without line breaks of its own.
std::string oneLine(const char *text)
{
    std::string s = text ? text : "";
    for (char &c : s)
        if (c == '\n' || c == '\r')
            c = ' ';
    return s;
}

std::string lastError(LibreOfficeKit *office)
{
    char *e = office->pClass->getError(office);
    std::string s = oneLine(e);
    if (e && LIBREOFFICEKIT_HAS(office, freeError))
        office->pClass->freeError(e);
    else
        std::free(e);
    return s.empty() ? std::string("unknown error") : s;
}

// The answer to a conversion.
std::string convert(LibreOfficeKit *office, const std::string &in, const std::string &out)
{
    // Batch: nothing asks a question that nobody could answer.
    LibreOfficeKitDocument *doc = office->pClass->documentLoadWithOptions(office, in.c_str(), "Batch=true");
    if (!doc)
        return "failed load: " + lastError(office);
    const int saved = doc->pClass->saveAs(doc, out.c_str(), "pdf", nullptr);
    doc->pClass->destroy(doc);
    if (!saved)
        return "failed save: " + lastError(office);
    return "ok";
}

// Calc, its workbook filter and its PDF export are loaded with the first
// document that needs them, which takes the better part of a second: a blank
// workbook goes the whole way here (kept in the profile folder, replaced at
// each start), so that the first report does not wait for them. Only for a
// worker started ahead of the reports: a report that starts the worker would
// load them all the same.
void warmUp(LibreOfficeKit *office, const std::string &profileUrl)
{
    const std::string book = profileUrl + "/warm-up.xlsx";
    LibreOfficeKitDocument *blank = office->pClass->documentLoad(office, "private:factory/scalc");
    if (!blank)
        return;
    const int saved = blank->pClass->saveAs(blank, book.c_str(), "xlsx", nullptr);
    blank->pClass->destroy(blank);
    if (!saved)
        return;
    if (LibreOfficeKitDocument *doc = office->pClass->documentLoadWithOptions(office, book.c_str(), "Batch=true")) {
        doc->pClass->saveAs(doc, (profileUrl + "/warm-up.pdf").c_str(), "pdf", nullptr);
        doc->pClass->destroy(doc);
    }
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __linux__
    // Never outlive the program, however it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    std::signal(SIGPIPE, SIG_IGN);
    answerFd = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    const bool ahead = argc == 4 && std::strcmp(argv[3], "warm-up") == 0;
    if (argc != 3 && !ahead) {
        writeLine("failed usage: kr_office_worker <program folder> <profile URL> [warm-up]");
        return 2;
    }

    Heartbeat heartbeat;
    heartbeat.work();
    LibreOfficeKit *office = lok_init_2(argv[1], argv[2]);
    if (!office) {
        heartbeat.answer("failed the office could not be loaded from " + oneLine(argv[1]));
        return 1;
    }
    if (ahead)
        warmUp(office, argv[2]);
    heartbeat.answer("ready");

    char *line = nullptr;
    size_t size = 0;
    ssize_t n;
    while ((n = ::getline(&line, &size, stdin)) > 0) {
        std::string request(line, size_t(n));
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r'))
            request.pop_back();
        const size_t a = request.find(' ');
        const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
        if (request.compare(0, a, "convert") != 0 || b == std::string::npos) {
            writeLine("failed unknown request");
            continue;
        }
        heartbeat.work();
        heartbeat.answer(convert(office, request.substr(a + 1, b - a - 1), request.substr(b + 1)));
    }
    std::free(line);
    // A clean end keeps the profile's settings for the next start.
    office->pClass->destroy(office);
    return 0;
}
