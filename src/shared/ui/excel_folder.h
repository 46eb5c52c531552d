#pragma once
// The working folder's "Excel" folder: every "Excel保存" copy of a report and
// every workbook the program makes for the desktop's spreadsheet program goes
// there, named by what it holds and the time of day it was made, so that the
// office finds it again. No earlier file is ever replaced.

#include <QString>
#include <QTime>

#include <functional>

namespace kr {

// <current folder>/Excel.
QString ExcelFolderPath();

// The name of a workbook made at the time: 会員名簿9-5-7.xlsx at 9:05:07,
// the three numbers without leading zeros.
QString TimedWorkbookName(const QString &stem, const QTime &time);

// A path in the folder that no file has yet: the timed name, else the same
// with "(2)", "(3)", ... before ".xlsx".
QString FreeWorkbookPath(const QString &folder, const QString &stem, const QTime &time);

// A new workbook for the desktop's spreadsheet program: written by write
// (which returns "" when done, else what failed) into the Excel folder under
// the timed name of the stem, then opened. Every failure is said (no Excel
// folder, the file not written: then none is left) and so is a workbook that
// no program opens, naming the file. Returns its path, "" when none was written.
QString SaveWorkbookForDesktop(const QString &stem, const std::function<QString(const QString &path)> &write);

} // namespace kr
