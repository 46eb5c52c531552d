#pragma once
// Turning filled workbooks into PDF pages with LibreOffice Calc, run headless
// with a profile of its own (so that an office suite the user has open is
// neither disturbed nor asked to do the work) and with the Windows font
// names of the templates mapped to the IPA fonts.

#include <QString>
#include <QStringList>

namespace kr::report {

// The LibreOffice program: the one set by SetOfficeProgram, else soffice
// found on the search path or in its usual install folders. Empty when none.
QString OfficeProgram();
// Overrides the search (a test points it at a missing file); empty restores it.
void SetOfficeProgram(const QString &path);

// Converts the workbooks to PDF files in outDir, in one LibreOffice run, and
// returns their paths in the same order. File names are best kept ASCII:
// LibreOffice reads its arguments in the locale of the session. Throws
// xlsx::Error with a message naming what went wrong (LibreOffice not
// installed or not answering, a file not converted).
QStringList ConvertToPdf(const QStringList &workbooks, const QString &outDir);

// The fontconfig file given to LibreOffice: the system's configuration plus
// the aliases of "ＭＳ ゴシック", "ＭＳ Ｐゴシック" and "ＭＳ 明朝".
QByteArray FontAliasConfig();

} // namespace kr::report
