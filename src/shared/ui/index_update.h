#pragma once
// The sign of an opening that builds or drops the file's indexes: a small
// window saying that the data is being prepared, and the busy cursor, from
// the moment the work starts until it ends; every window keeps painting
// meanwhile. The work cannot be given up (it is one statement of the
// engine), and no input is taken while it runs.

#include "shared/db/workfolder.h"

#include <QElapsedTimer>

#include <memory>

class QDialog;

namespace kr::ui {

class IndexUpdateWindow final : public IndexUpdateSign {
public:
    IndexUpdateWindow();
    ~IndexUpdateWindow() override;

    void begin() override;
    void tick() override;
    void end() override;

    // The window while it is shown (null otherwise), for tests and screenshots.
    static QDialog *shownWindow();

private:
    std::unique_ptr<QDialog> window_;
    QElapsedTimer sincePaint_;
    bool cursor_ = false;
};

} // namespace kr::ui
