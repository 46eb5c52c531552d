#pragma once
// The consumption-rate list "経費消化率一覧表": for each budget row of a
// fiscal year, department and specialist section apart, the budget, the
// expenses of the settled minutes, what is left and the rate used, with a
// total line per list; a click on a row lists the minutes behind it; F2
// prints both lists.

#include "shared/db/value.h"
#include "shared/text/number_text.h"
#include "shared/ui/form.h"

#include <QDate>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class KeihiList_frm : public Form {
    Q_OBJECT
public:
    KeihiList_frm();

    void init() override;

    void ClearScreen();
    void ShowTotalBudget();
    // F10: both lists for the year in the box; a box without a four-digit
    // year gives "年度が正しくありません。" and leaves the lists as they were.
    void ShowList();
    // F2: the lists as shown, through the print dialog.
    void PrintList();
    void PrintOutHead(int page);
    void ClrDetail();

    // The year the lists show; nothing before the first display.
    std::optional<int16_t> listedYear() const { return listedYear_; }

    // ---- state
    QDate PrintDate;           // the day the screen was opened; printed on every page
    YenSum BuYosanTotal;     // budgets of the department list
    YenSum BukaiYosanTotal;  // budgets of the section list

    // ---- controls as designed
    ControlArray<QLineEdit> ebox;        // 0 年度
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 2 F2, 10 F10
    QLabel *sYosan;
    FlexGrid *List;
    QLabel *sKeihi, *sRitu, *sZan;
    FlexGrid *ListBukai;
    QLabel *sBukaiKeihi, *sBukaiRitu, *sBukaiZan;
    FlexGrid *ListGijiroku;
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldGotFocus(QWidget *field) override;
    void fieldLostFocus(QWidget *field) override;

private:
    std::optional<int16_t> listedYear_;

    // Empties the lists, the minutes behind a row and their figures.
    void forgetLists();
    void SetupBuGrid();
    void SetupBukaiGrid();
    void SetupGijirokuGrid();
    void drillDown(FlexGrid *grid, bool sections);
};

} // namespace kr
