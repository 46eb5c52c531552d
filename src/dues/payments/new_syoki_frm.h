#pragma once
// The year-data screen: the stored month calendars (association or
// federation) of a range of fiscal years, one grid row per year row, whose
// codes the office corrects in place, and the creation of the year rows of
// those years for every member the conditions select.
//
// A row is written back when Enter commits March (or April on the
// federation calendar), and whenever a changed row is left: to the calendar
// it was shown from, and only while the stored row still holds the codes
// shown. 実行 creates the missing rows
// and, when the range already holds rows, asks once whether to reset them.

#include "dues/payments/queries/year_data.h"

#include "shared/ui/entry_cycle.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

class NewSyoki_frm : public Form {
    Q_OBJECT
public:
    NewSyoki_frm();
    void init() override;

    void ClearYearDataScreen();
    void Display();            // 表示
    void CreateYearData();     // 実行
    void ExportToExcel();      // Excel
    void ClickCell(int row, int col);
    // Writes grid row r to its year row; false when it was refused (its
    // notice shown).
    bool SaveYearDataRow(int row);

    QLabel *Title, *sNamae, *message;
    ControlArray<QLineEdit> ebox;      // 0 first year, 1 last year, 2 member number
    ControlArray<QComboBox> cbox;      // 0 branch
    ControlArray<QPushButton> F6;
    QRadioButton *Kaihi, *Renmei;
    QCheckBox *minyukin, *nyukin;
    QPushButton *cmdDisp, *cmdExcel, *Command;
    FlexGrid *List;
    QLineEdit *tBox;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void WriteGridHeader();
    // The screen with nothing listed: an empty grid under its headings, no
    // editor over it, no years or member kept as listed.
    void showNothingListed();
    // Enter, Left and Up over the month codes of the calendar shown.
    QList<CellStep> monthCellSteps();
    void showMemberName();
    // What 表示 and 実行 read: the years, branch, member and calendar; years
    // outside those 実行 makes rows of are refused for both.
    dues::YearDataSelection readSelection();
    dues::MonthCells gridCells(int row) const;
    // Writes grid row r to its year row and shows it as stored; refused
    // (RefusedInput naming the row), the row keeps what the office typed.
    // Enter in the last month and every way out of a changed row run it.
    void storeYearDataRow(int row);

    dues::Calendar shownCalendar_ = dues::Calendar::Association;   // the calendar the grid holds
    // The years and the member of the rows listed.
    ListedBoxes listedYears_, listedMember_;
    std::vector<dues::MonthCells> shown_;                           // per data row: the codes as stored
    bool listingStopped_ = false;                                   // the last listing was stopped
    CellEditor cells_;                                              // tBox over a month code
    // Distances to the window's edges, recorded at the first activation:
    // the grid and the bottom row follow the window when it is resized.
    bool layoutRecorded_ = false;
    int gridWidthDiff_ = 0, gridHeightDiff_ = 0, buttonDistance_ = 0, messageDistance_ = 0;
};

} // namespace kr
