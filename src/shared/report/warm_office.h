#pragma once
// The office kept running for the reports: the worker program
// kr_office_worker (src/office_worker), which holds LibreOffice loaded through
// LibreOfficeKit in a process of its own. It is started by the first report,
// reused by every conversion after it and ended with the program; when it
// dies, the next report starts a new one. Used by office.cpp only.

#include <QString>
#include <QStringList>

class QProcessEnvironment;

namespace kr::ui {
class ProgressWindow;
}

namespace kr::report::warm {

enum class Outcome {
    Converted,      // every PDF is there
    NotConverted,   // the warm office cannot be had or failed: it is ended, convert cold
    Cancelled,      // キャンセル was pressed: it is ended
};

// Converts workbooks[i] into pdfs[i] with the office of programFolder (the
// folder of LibreOffice's soffice), running in the profile folder with the
// fontconfig file fontsConf. *done counts the PDFs made (also when it fails
// part way, so that only the rest need converting cold).
Outcome Convert(const QString &programFolder, const QString &profile, const QString &fontsConf,
                const QStringList &workbooks, const QStringList &pdfs, ui::ProgressWindow &window, int *done);

// Whether LibreOfficeKit can be loaded from the folder and the worker program is there.
bool Available(const QString &programFolder);

// Starts the worker without waiting for the office to load; nothing when it
// runs already or cannot be had.
void Start(const QString &programFolder, const QString &profile, const QString &fontsConf);

// Ends the worker (the profile is then free for another office).
void Stop();

// The worker's process id, 0 when none runs.
qint64 ProcessId();

// Points an office's temporary files into the folder (the system's ones
// otherwise: an office killed part way would leave its folder there), which
// whoever starts the office removes when it has ended.
void UseTempFolder(QProcessEnvironment &env, const QString &folder);

// Another worker program instead of kr_office_worker (tests); empty restores it.
void SetWorkerProgram(const QString &path);

} // namespace kr::report::warm
