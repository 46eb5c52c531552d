#pragma once
// The meeting-held report (会議開催報告): the settled meetings of a fiscal year
// or a span of its months that name a meeting kind, department, specialist
// section or committee, narrowed by the four combos, grouped by those codes;
// one grid row per agenda item. Printed in two text columns a sheet.
//
// Keys: Esc closes, F1 clears, F2 prints, F10 shows the list. The printout
// covers what the last display listed: its meetings and its period.

#include "report_screen.h"

class QComboBox;

namespace kr {

class KaihoList_frm : public ReportScreen {
    Q_OBJECT
public:
    KaihoList_frm();

    void init() override;
    // The heading of a sheet in A1, then the detail area emptied.
    void PrintOutHead(int page);
    // Empties the detail area and gives it the template's font size and
    // alignment again.
    void ClrDetail();

    // ebox(1) first month, ebox(2) last month
    ControlArray<QComboBox> cbox;        // 0 会議, 1 部会, 2 専門部会, 3 委員会

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void ShowList() override;
    void PrintReport() override;

private:
    void FillCombo(const QString &sql, QComboBox *box);

    QStringList listedPeriod_;   // the year and months typed for the meetings listed
};

} // namespace kr
