#pragma once
// Pictures of windows to look at by eye, taken under a virtual X server with
// the X platform, and checked for drawn text.
//
// A screenshot test takes its pictures only in a run under a virtual X server
// (KR_VIRTUAL_X set). Run otherwise (offscreen, as ctest runs it), it runs
// that one test of the same program again under `xvfb-run -a` and checks the
// pictures that run saved. The scripts scripts/screenshot-* start the run
// under the virtual X server themselves.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QWidget;

namespace kr::test {

class VirtualXScreenshots {
public:
    // The pictures go to KR_SCREENSHOT_DIR when it is set (the scripts keep
    // them there), else to a temporary folder that lives as long as this.
    VirtualXScreenshots();

    // Runs shoot(dir()) here under the virtual X server, or the current test
    // again under xvfb-run; skips the test when xvfb-run is not installed.
    // True when the pictures were taken without a failure.
    bool take(const std::function<void(const QString &dir)> &shoot);

    const QString &dir() const { return dir_; }
    QString picture(const QString &name) const;   // dir()/name.png
    const QByteArray &log() const { return log_; } // output of the run under xvfb-run

    // Each named picture is there and shows text: some dark pixels, but far
    // from a black picture.
    void expectTextDrawn(const QStringList &names) const;

private:
    QTemporaryDir tmp_;
    QString dir_;
    QByteArray log_;
};

// Lets the windows finish drawing, then saves that part of the X screen
// (the whole screen for an empty area) as a picture.
bool SaveScreen(const QString &path, const QRect &area = QRect());
// The window w with its frame.
bool SaveWindow(QWidget *w, const QString &path);
// Runs shoot at each screen scale the offices use, 1 and 1.5, handing it the
// scale as a picture names it ("1", "1.5"); the scale is restored after.
void AtBothScales(const std::function<void(const QString &scale)> &shoot);

} // namespace kr::test
