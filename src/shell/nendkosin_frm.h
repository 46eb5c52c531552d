#pragma once
// The fiscal-year rollover: shows the current period (the com row with the
// largest Ki), proposes the same dates one year on, and on saving writes the
// new dates over that row, reloads the period settings of the running
// program and clears every member's transfer-in mark.

#include "shared/db/shown_row.h"
#include "shared/ui/form.h"

#include <optional>

class QLineEdit;
class QPushButton;

namespace kr {

class NendKosin_frm : public Form {
    Q_OBJECT
public:
    NendKosin_frm();

    // Clears and proposes.
    void init() override;
    // The save. False when the new period is no pair of dates, or when the
    // current period was moved or removed elsewhere since it was shown
    // (nothing is written and the boxes stay as typed); true otherwise, also
    // when nothing was to be written.
    bool Register();
    // Fills the six boxes from the current period, read before any box
    // changes (a lock that keeps it from being read leaves them as shown).
    void Display();

    QLabel *Title;
    ControlArray<QLineEdit> ebox;        // 0-2 current year and period, 3-5 the new ones
    ControlArray<QPushButton> Command;   // 3 save, 1 clear, 0 back to the menu
    QLabel *message;

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

private:
    // The current period as the boxes show it.
    struct Period {
        ShownRow row;         // the com row with the largest Ki (empty: none)
        QString start, end;   // its dates as text
    };
    ShownRow shownPeriod_;   // the current period's row as shown (empty: none)
    std::optional<Period> moved_;   // the period the last save stored, read inside its transaction
    bool yearShown_ = false;  // the current year was shown in its box

    // "年度は数値で入力してください。" for the year box emptied of the year shown.
    void refuseEmptiedYear();
    // "年度は%1年度からにして下さい。" (…までに…) naming the new period's start,
    // for a start in a fiscal year the program makes no rows for: on Enter
    // in its box and by the save.
    void refuseStartYear(QDate start);

    // The buttons and their keys: 0 (Esc) back, 1 (F1) clear, 3 (F10) save.
    void onCommand(int index);
    void clearAndPropose();
    Period readPeriod();
    // Empties the boxes, then shows the period and the next year's proposal.
    void showPeriod(const Period &p);
    void back();
};

} // namespace kr
