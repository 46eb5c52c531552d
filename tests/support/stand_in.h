#pragma once
// A stand-in program for a test: a shell script written into the test's own
// folder and made executable, in place of an office, a printer command or a
// worker whose behaviour the test needs to choose.

#include <QFile>
#include <QString>

namespace kr::test {

// Writes text (which starts with its "#!" line) to path; false when the file
// could not be written.
inline bool WriteStandIn(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        return false;
    f.close();
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace kr::test
