#pragma once
// The booklet list (請求一覧表 / 職務請求一覧表): the booklets chosen by
// hand-out dates, member, booklet number, a covered form number and tick
// state, ticked off row by row with a check date, and printed (請求一覧).
//
// Keys: Esc closes, F1 clears, F2 prints, F10 shows the list, Ctrl+P copies
// the grid. A "済" in the grid is always a stored tick: a click on the tick
// column of an unmarked row opens the date box and Enter there stores the
// mark; a click on a marked one removes the mark at once.

#include "requests/queries/booklet_queries.h"
#include "shared/db/shown_row.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QDate>
#include <QHash>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kr {

class SeikyuList_frm : public Form {
    Q_OBJECT
public:
    SeikyuList_frm();

    void init() override;

    // Grid columns.
    enum Col { ColDate, ColSibu, ColKaiinNo, ColName, ColDno, ColFirst, ColLast, ColTick, ColCheckDate,
               ColSibuCode, ColCode, ColEda, ColCount };
    static constexpr int kRowsPerPage = 57;

    // The system date when the screen was opened.
    QDate openingDate() const { return opened_; }
    void setOpeningDate(const QDate &d) { opened_ = d; }

    void ShowList();
    void PrintList();
    void PrintOutHead(int page);
    void ClrDetail();

    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 2 F2, 10 F10
    ControlArray<QPushButton> F6;        // 0 member lookup
    QRadioButton *michk;
    QRadioButton *sumichk;
    QRadioButton *allchk;
    FlexGrid *List;
    QLineEdit *tBox;
    QLabel *Title;
    QLabel *sNamae;
    QLabel *message;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QDate opened_;
    int editRow_ = -1;   // the row whose check date the date box edits
    // The mark and check date of each listed booklet as shown (by code and
    // Eda, as the grid is sorted), taken again after each tick stored here.
    QHash<QPair<int32_t, int16_t>, ShownRow> shownTicks_;
    // What the list was last chosen by, to read its rows again after a tick.
    requests::BookletListFilter listed_;
    // The member and the range of entry dates of the rows listed.
    ListedBoxes listedMember_, listedRange_;

    void ClearScreen();
    void SetGridHeader();
    void EditCheckDate(int row);
    void SaveCheck(int row, bool marked, const std::optional<QDate> &date);
    void showStoredRows();
    void gridClicked();
    void sortSelectedRows(int col, bool numeric);
    void lookUpMember();
    void showMemberName();
    // Enter in the date box: the tick is stored with the date typed (today's
    // check date when it is empty) and the box goes.
    void confirmCheckDate();
    // The same store when the box is left otherwise, the box left to its leaving.
    void writeCheckDate();
    // The date the box holds; throws the refusal of one out of bounds or no date.
    QDate typedCheckDate();
    // The bound of the entry dates listed, from the three boxes from first.
    std::optional<QDate> entryDateBound(int first);
    void tabMove(QWidget *from, bool forward);
};

} // namespace kr
