#pragma once
// The meeting-held report (会議開催報告): the settled meetings of a fiscal year
// or a span of its months that name a meeting kind, department, specialist
// section or committee, narrowed by the four combos, grouped by those codes;
// one grid row per agenda item. Printed in two text columns a sheet.
//
// Keys: Esc closes, F1 clears, F2 prints, F10 shows the list. The printout
// covers what the last display listed: its meetings and its period.

#include "minutes/budget/queries/association_reports.h"
#include "shared/ui/edge_distances.h"
#include "minutes/budget/rules/association_report_rules.h"
#include "shared/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr {

class KaihoList_frm : public Form {
    Q_OBJECT
public:
    KaihoList_frm();

    void init() override;
    // The heading of a sheet in A1, then the detail area emptied.
    void PrintOutHead(int page);
    // Empties the detail area and gives it the template's font size and
    // alignment again.
    void ClrDetail();

    // The period and meetings of the last display (nendo 0: none).
    const budget::ReportPeriod &shownPeriod() const { return period_; }
    const QList<budget::MeetingRecord> &shownMeetings() const { return shown_; }

    QLabel *Title = nullptr;
    ControlArray<QLineEdit> ebox;        // 0 year, 1 first month, 2 last month
    ControlArray<QComboBox> cbox;        // 0 会議, 1 部会, 2 専門部会, 3 委員会
    FlexGrid *List = nullptr;
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 10 F10
    QLabel *message = nullptr;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    budget::ReportPeriod period_;
    QList<budget::MeetingRecord> shown_;
    EdgeDistances edges_;

    void ClearScreen();
    void SetupGrid();
    void FillCombo(const QString &sql, QComboBox *box);
    void ShowList();
    void FillMeetingList(const budget::ReportPeriod &period, const budget::MeetingFilter &filter);
    void PrintReport();
    QList<QWidget *> bottomRow() const;
};

} // namespace kr
