#pragma once
// The association-affairs report (会務報告): the settled meetings of a fiscal
// year, or one of them by its minutes number, with their dates, titles,
// place, summary, attendees and agenda items; printed with the year's member
// movement.
//
// Keys: Esc closes, F1 clears, F2 prints, F10 shows the list; F6 in the code
// box searches the minutes. The printout covers what the last display
// listed: its meetings and its year, whatever the boxes hold at F2.

#include "minutes/budget/queries/association_reports.h"
#include "shared/ui/edge_distances.h"
#include "shared/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class Kaiho_frm : public Form {
    Q_OBJECT
public:
    Kaiho_frm();

    void init() override;
    // Rows 1 to 11 of the printout: title, period, member movement, headings.
    void PrintOutHead(int16_t &page);
    // Empties the template's detail area.
    void ClrDetail(int16_t page);

    // The fiscal year and meetings of the last display (year 0: none).
    int shownYear() const { return shownYear_; }
    const QList<budget::MeetingRecord> &shownMeetings() const { return shown_; }

    QLabel *Title = nullptr;
    ControlArray<QLineEdit> ebox;          // 0 year, 1 minutes code
    ControlArray<QPushButton> F6;          // 0 minutes search
    QLabel *sGidai = nullptr;
    FlexGrid *List = nullptr;
    ControlArray<QPushButton> Command;     // 0 Esc, 1 F1, 2 F2, 10 F10
    QLabel *message = nullptr;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    int shownYear_ = 0;
    QList<budget::MeetingRecord> shown_;
    EdgeDistances edges_;

    void ClearScreen();
    void SetupGrid();
    void ShowList();
    void PrintReport();
    void WriteColumnHeadings(int row);
    void lookUpMinutes();
    void searchMinutes();
    QList<QWidget *> bottomRow() const;
};

} // namespace kr
