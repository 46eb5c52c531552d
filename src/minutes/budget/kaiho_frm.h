#pragma once
// The association-affairs report (会務報告): the settled meetings of a fiscal
// year, or one of them by its minutes number, with their dates, titles,
// place, summary, attendees and agenda items; printed with the year's member
// movement.
//
// Keys: Esc closes, F1 clears, F2 prints, F10 shows the list; F6 in the code
// box searches the minutes. The printout covers what the last display
// listed: its meetings and its year, whatever the boxes hold at F2.

#include "report_screen.h"

namespace kr {

class Kaiho_frm : public ReportScreen {
    Q_OBJECT
public:
    Kaiho_frm();

    // Rows 1 to 11 of the printout: title, period, member movement, headings.
    void PrintOutHead(int16_t &page);
    // Empties the template's detail area.
    void ClrDetail(int16_t page);

    // The fiscal year of the last display (0: none).
    int shownYear() const { return shownPeriod().nendo; }

    // ebox(1) minutes code
    ControlArray<QPushButton> F6;          // 0 minutes search
    QLabel *sGidai = nullptr;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void ClearScreen() override;
    void ShowList() override;
    void PrintReport() override;

private:
    void WriteColumnHeadings(int row);
    void lookUpMinutes();
    void searchMinutes();

    QString listedCode_;   // what the code box held for the meetings listed
};

} // namespace kr
