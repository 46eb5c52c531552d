#pragma once
// What the two association-report screens (会務報告 and 会議開催報告) share:
// the frame (title, year box, grid, message and the four buttons with their
// keys), the year box's Enter, the search with its messages, the start of a
// printout and the grid that follows the window. A ReportScreenDesign says
// where they differ in data; their boxes, readings and sheets are their own.

#include "minutes/budget/queries/association_reports.h"
#include "minutes/budget/rules/association_report_rules.h"
#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"

#include <functional>
#include <span>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

struct ReportScreenDesign {
    const char *caption;         // the window's and the title's
    const char *printCaption;    // Command(2)
    Twips show;                  // Command(10), 表示(F10)
    int showTabIndex;
    std::span<const GridColumn> columns;
    int firstKeyColumn;          // it and the columns after it stay hidden
};

class ReportScreen : public Form {
    Q_OBJECT
public:
    void init() override;

    // The period and meetings of the last display (nendo 0: none).
    const budget::ReportPeriod &shownPeriod() const { return period_; }
    const QList<budget::MeetingRecord> &shownMeetings() const { return shown_; }

    QLabel *Title = nullptr;
    ControlArray<QLineEdit> ebox;        // 0 year, then the screen's own
    FlexGrid *List = nullptr;
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 10 F10
    QLabel *message = nullptr;

protected:
    // The window, its title and the year box; the screen's own boxes follow,
    // then addReportFrame().
    explicit ReportScreen(const ReportScreenDesign &design);
    // 表示(F10), the grid, the message and the bottom buttons with their keys.
    void addReportFrame();

    virtual void ClearScreen();
    virtual void ShowList() = 0;
    virtual void PrintReport() = 0;

    void SetupGrid();
    // An empty grid and no message; the last display forgotten.
    void clearList();
    // The meetings a search finds, listed with the search's messages; the
    // year box then shows the period's year.
    void listMeetings(const budget::ReportPeriod &period, const std::function<QList<budget::MeetingRecord>()> &find,
                      const std::function<QList<QStringList>(const QList<budget::MeetingRecord> &)> &rows);
    // The print dialog and the template for a listed display; false when
    // nothing is listed, the dialog is cancelled or the template is missing.
    bool startPrintout(const QString &templateName);

    // Enter in the year box rewrites "h18" as 2006; a text that is no year
    // stays for the display to refuse.
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    const ReportScreenDesign &design_;
    budget::ReportPeriod period_;
    QList<budget::MeetingRecord> shown_;
    EdgeDistances edges_;

    QList<QWidget *> bottomRow() const;
};

} // namespace kr
