#pragma once
// The budget register "予算登録": the budget of every department (left grid)
// and specialist section (right grid) for one fiscal year. Amounts are typed
// into editor boxes laid over the amount cells and written into them by
// Enter or by leaving the box; F10 stores both grids under the year they
// were shown for.

#include "minutes/budget/queries/budgets.h"

#include "shared/ui/form.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class Yosan_frm : public Form {
    Q_OBJECT
public:
    Yosan_frm();

    void init() override;
    // Present in the screen's interface; the register has nothing to do in them.
    void Register() {}
    void Display() {}
    void Delete() {}

    void ClearScreen();
    // Both grids for the year in the box; a box without a four-digit year
    // gives "年度が正しくありません。", a year outside those whose budgets a
    // save stores the year rule's notice, and neither changes what is listed.
    void ShowBudgets();
    // The year box read; refused with the screen's message.
    int typedYear();
    // F10: the amounts changed since the grids were shown, under the year
    // they were shown for, then a clear screen; true when it stored. An
    // amount whose budget was changed elsewhere meanwhile refuses the save,
    // naming its line, and nothing is written.
    bool SaveBudget();
    // The year shown in the grids; nothing before the first display.
    std::optional<int16_t> shownYear() const { return shownYear_; }

    // ---- controls as designed
    ControlArray<QLineEdit> ebox;        // 0 年度
    ControlArray<QPushButton> Command;   // 0 Esc, 1 F1, 3 F10
    QPushButton *cmdLeft;
    QPushButton *cmdRight;
    FlexGrid *List;    // departments
    FlexGrid *List1;   // specialist sections
    QLineEdit *tBox;   // amount editor over List
    QLineEdit *tBox1;  // amount editor over List1
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;

private:
    std::optional<int16_t> shownYear_;
    // Each grid's lines as shown, with the rows their amounts are of.
    QList<budget::BudgetLine> shownDepartments_;
    QList<budget::BudgetLine> shownSections_;

    void stepYear(int delta);
    void showYear(int16_t year);
    void layoutGrid(FlexGrid *grid, const char *nameHeading);
    void placeEditBox(FlexGrid *grid, QLineEdit *box);
    void gridClicked(FlexGrid *grid, QLineEdit *box);
    // The box's amount into the cell under it, as Enter writes it; throws
    // Enter's refusal naming the row.
    void writeAmount(FlexGrid *grid, QLineEdit *box);
    void editorEnter(FlexGrid *grid, QLineEdit *box);
    void editorUp(FlexGrid *grid, QLineEdit *box);
};

} // namespace kr
