#pragma once
// The report templates built into the program.

#include "shared/report/template_install.h"

namespace kr {

// Every template of the program, as the generator made it.
const QList<report::TemplateFile> &ReportTemplates();

// Puts the templates into <workDir>/Prt: missing ones are added and ones the
// program put there before are brought up to date; a template the office has
// edited stays as it is. Call at start-up, after the working folder is ready.
report::InstallResult InstallReportTemplates(const QString &workDir);

} // namespace kr
