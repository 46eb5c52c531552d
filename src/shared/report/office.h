#pragma once
// Turning filled workbooks into PDF pages with LibreOffice Calc, run headless
// with a profile of its own (so that an office suite the user has open is
// neither disturbed nor asked to do the work) and with the Windows font
// names of the templates mapped to the IPA fonts.
//
// The office is kept running for the reports: the first conversion starts it
// in a process of its own (warm_office.h) and every later one reuses it, so
// that a page costs a fraction of a second instead of an office start. When
// it cannot be started or fails on a report, that report is converted by an
// office started for it alone, as before, and the next report tries the
// kept office again. Its profile is kept in the user's cache folder.

#include "xlsx.h"

#include <QString>
#include <QStringList>

namespace kr::report {

// The LibreOffice program: the one set by SetOfficeProgram, else soffice
// found on the search path or in its usual install folders. Empty when none.
QString OfficeProgram();
// Overrides the search (a test points it at a missing file); empty restores it.
// A change ends the office kept running for the old program.
void SetOfficeProgram(const QString &path);

// Converts the workbooks to PDF files in outDir and returns their paths in
// the same order. File names are best kept ASCII:
// LibreOffice reads its arguments in the locale of the session. Throws
// xlsx::Error with a message naming what went wrong (LibreOffice not
// installed or not answering, a file not converted).
// A workbook that LibreOffice ran on but put out no PDF for throws
// NotConverted: the workbook itself (a damaged template) is then the likely
// cause, and the caller names it.
QStringList ConvertToPdf(const QStringList &workbooks, const QString &outDir);
class NotConverted : public xlsx::Error {
public:
    using xlsx::Error::Error;
};

// The fontconfig file given to LibreOffice: the system's configuration plus
// the aliases of "ＭＳ ゴシック", "ＭＳ Ｐゴシック" and "ＭＳ 明朝".
QByteArray FontAliasConfig();

// Which office made the last conversion: the one kept running (Warm) or one
// started for it alone (Cold).
enum class OfficeRun { None, Warm, Cold };
OfficeRun LastOfficeRun();
// The process of the office kept running; 0 when none runs.
qint64 WarmOfficeProcessId();
// Starts the office kept running in the background (after log-in, say), so
// that the first report need not wait for it to load. Nothing when it runs
// already or cannot be had.
void StartOffice();
// Ends the office kept running (the next report starts a new one).
void StopWarmOffice();
// Runs the office kept running through another worker program speaking its
// protocol (a test's stand-in); empty restores kr_office_worker.
void SetOfficeWorkerProgram(const QString &path);
// The office's profile folder; empty when none could be made.
QString OfficeProfileFolder();

} // namespace kr::report
