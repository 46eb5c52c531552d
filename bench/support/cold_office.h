#pragma once
// The conversion as it was before the office was kept running, for the
// benchmarks to measure against: an office program from which the kept
// office cannot be loaded (a script in a folder of its own that starts the
// real one). With report::SetOfficeProgram set to it, every conversion starts
// an office of its own, with the same arguments, profile and font aliases.

#include "shared/report/office.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace kr::bench {

// The script, made in folder; empty when LibreOffice is not installed.
inline QString ColdOfficeProgram(const QString &folder)
{
    const QString office = report::OfficeProgram();
    if (office.isEmpty())
        return QString();
    const QString path = QDir(folder).filePath(QStringLiteral("cold-office"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(QStringLiteral("#!/bin/sh\nexec \"%1\" \"$@\"\n").arg(office).toUtf8());
    f.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace kr::bench
