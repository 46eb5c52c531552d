#pragma once
// The rows the money screens (payments, deposits, transfers, refunds, year
// data) share, laid out and entered alike: a date as year, month and day
// boxes, the member number with its search button and name, the branch and
// its districts, and the bottom row with the message and the totals. The
// Enter work of their boxes comes as steps of an entry cycle
// (shared/ui/entry_cycle.h) that reads years and dates as the dues boxes do.

#include "shared/db/value.h"
#include "shared/ui/entry_cycle.h"
#include "shared/ui/form.h"

#include <QStringList>

#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kr::dues {

// ---------------------------------------------------------------- layout

// Year, month and day boxes with their unit labels; a year and month alone
// have no day.
struct DateEntry {
    QLineEdit *year = nullptr;
    QLineEdit *month = nullptr;
    QLineEdit *day = nullptr;
    QLabel *monthUnit = nullptr;
};
// A date whose year box stands at left; tab indexes tabIndex, +1, +2. The
// boxes are declared as a date of the spec.
DateEntry AddDateEntry(Form &f, int left, int top, int tabIndex, const DateBoxSpec &spec);
DateEntry AddYearMonthEntry(Form &f, int left, int top, int yearTabIndex, int monthTabIndex, const DateBoxSpec &spec);
// Two dates with "～" between them; tab indexes tabIndex to tabIndex + 5.
std::pair<DateEntry, DateEntry> AddDateRange(Form &f, int left, int top, int tabIndex, const DateBoxSpec &spec);
// Declares the date's boxes again, as with a button made after them.
void DeclareDateEntry(const DateEntry &d, const DateBoxSpec &spec);
// The date's boxes as ebox(first), ebox(first + 1) (and ebox(first + 2)).
void SetDateBoxes(ControlArray<QLineEdit> &ebox, int first, const DateEntry &d);

// "会員番号", the number box, its search button and the name shown beside.
// The box is declared a member number box whose blank holds no number.
struct MemberEntry {
    QLineEdit *number = nullptr;
    QPushButton *search = nullptr;
    QLabel *name = nullptr;
};
MemberEntry AddMemberEntry(Form &f, int top, int tabIndex, int nameWidth = 3200);
// "支部" and the branch combo; the caption is given back through caption.
QComboBox *AddBranchCombo(Form &f, int top, int tabIndex, QLabel **caption = nullptr);
// "地区" and the district combo beside the branch, emptied whenever another
// branch is chosen.
QComboBox *AddDistrictCombo(Form &f, int top, int tabIndex, QComboBox *branch);

// The row under the grid: the message, the count and the sum.
struct TotalsRow {
    QLabel *message = nullptr;
    QLabel *countCaption = nullptr;
    QLabel *count = nullptr;
    QLabel *sumCaption = nullptr;
    QLabel *sum = nullptr;
};
struct TotalsRowAt {
    int top = 0;
    int messageWidth = 0;
    int countLeft = 0;   // the count's caption
    int sumLeft = 0;     // the sum's caption
    int sumWidth = 1800; // the sum's box, beside its caption
    QString countCaption = QStringLiteral("人数計");
};
// The message, count and sum labels go into the screen's own. The count
// and the sum are shown with ShowTotals.
TotalsRow AddTotalsRow(Form &f, const TotalsRowAt &at, QLabel *&message, QLabel *&count, QLabel *&sum);
// The count and the sum into the row's boxes, each whole or said to be
// past its box (ui::ShowFigure), never cut from the left; a sum of 0 is blank.
void ShowTotals(QLabel *count, QLabel *sum, qint64 rows, const Currency &total);
// The amount column of a money grid: whole yen from 0 up to kLargestTypedYen, named by the
// column's heading in a refusal.
NumberCellSpec AmountCellSpec(const QString &heading);
// The cell of the grid's current row in col, just taken by its cell editor,
// shows the number it was read as ("１，０００" and "¥1,000" become "1000"), so
// that what is summed and saved is what was typed.
void ShowCellNumber(FlexGrid &grid, int col, const NumberCellSpec &spec);

// Command(0), Command(1), ... left to right from 300 twips, 450 high.
void AddCommandRow(Form &f, ControlArray<QPushButton> &commands, const QStringList &captions, int top, int step,
                   int width);

// ---------------------------------------------------------------- entry

struct DateSteps {
    bool checkDate = false;         // the day refuses a date that does not exist
    bool emptyYearIsZero = false;   // an empty year becomes "0"
};
// A year box's step: Enter writes the western year the text stands for; in a
// declared number box, a text that is no year is refused there with the box's
// notice. Leaving the box narrows full-width text before the box is cut to
// its length, so that "２００６" is not cut to "２０".
EntryStep YearEntryStep(QLineEdit *box, bool emptyYearIsZero = false);
// Year, month (and day) in tab order: the year read as the western year.
QList<EntryStep> DateEntrySteps(const DateEntry &d, DateSteps o = {});

// The member number, looked up before the focus goes to the branch, then
// the district (filled from the branch when entered, emptied when the
// branch is left), then after. Without a branch the member box moves on by
// tab index.
struct MemberSteps {
    QLineEdit *member = nullptr;
    QComboBox *branch = nullptr;
    QComboBox *district = nullptr;
    QWidget *after = nullptr;     // where the last combo goes on to
    bool anyKeyMoves = false;     // the combos go on with every key
};
QList<EntryStep> MemberEntrySteps(const MemberSteps &m);

// The cycle with the dues boxes' readings: a year as four digits or "h" and
// a Heisei year (full-width narrowed), a date as the three boxes give it.
EntryCycle DuesEntryCycle(EntryCycle cycle);
// The member search of the F6 keys: the list of the key ("Kaiin", or
// "Azukari" for the holders of deposits).
std::function<std::optional<QString>()> MemberSearch(const QString &key);

} // namespace kr::dues
