/*
 * Installs every built-in template into the Prt subfolder of the working folder.
 */
#include "install.h"

#include <QDir>

namespace kr {

report::InstallResult InstallReportTemplates(const QString &workDir)
{
    return report::InstallTemplates(QDir(workDir).filePath(QStringLiteral("Prt")), ReportTemplates());
}

} // namespace kr
