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
// report would wait for (a worker started ahead of the reports). URLs are percent-encoded, so a line holds no
// blank of their own. The worker ends when its input closes or when the
// program that started it ends.
//
// Plain C++ on purpose: the office brings its own toolkit, and no Qt is
// loaded beside it.

#include <LibreOfficeKit/LibreOfficeKit.h>
#include <LibreOfficeKit/LibreOfficeKitInit.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {

// The answers go to a copy of standard output made before the office loads:
// whatever the office itself prints then lands on standard error instead of
// in the middle of an answer.
int answerFd = -1;

void answer(const std::string &line)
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

void convert(LibreOfficeKit *office, const std::string &in, const std::string &out)
{
    // Batch: nothing asks a question that nobody could answer.
    LibreOfficeKitDocument *doc = office->pClass->documentLoadWithOptions(office, in.c_str(), "Batch=true");
    if (!doc) {
        answer("failed load: " + lastError(office));
        return;
    }
    const int saved = doc->pClass->saveAs(doc, out.c_str(), "pdf", nullptr);
    doc->pClass->destroy(doc);
    if (!saved) {
        answer("failed save: " + lastError(office));
        return;
    }
    answer("ok");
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
        answer("failed usage: kr_office_worker <program folder> <profile URL> [warm-up]");
        return 2;
    }

    LibreOfficeKit *office = lok_init_2(argv[1], argv[2]);
    if (!office) {
        answer("failed the office could not be loaded from " + oneLine(argv[1]));
        return 1;
    }
    if (ahead)
        warmUp(office, argv[2]);
    answer("ready");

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
            answer("failed unknown request");
            continue;
        }
        convert(office, request.substr(a + 1, b - a - 1), request.substr(b + 1));
    }
    std::free(line);
    // A clean end keeps the profile's settings for the next start.
    office->pClass->destroy(office);
    return 0;
}
