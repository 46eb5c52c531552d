#pragma once
// Number boxes: a screen declares once what a box holds (its caption, the
// shape and range of its number, what an empty box stands for and, where the
// screen has its own, the messages of a refusal), and every read of the box
// goes through the one reading of typed numbers (typed_number.h). A refused
// text gives a notice naming the box and puts the focus there, with the
// typing kept.
//
// Boxes of dates are declared here too (a time of day is typed as hour and
// minute number boxes). Every box declared as holding a number or a date
// (and a cell editor over such a column)
// keeps what is typed narrowed (KeepNarrowed, typing_limit.h): full-width digits
// each count two bytes, and cut to the box's byte length they would be read
// as a shorter number without a word. For the same reason a number box
// refuses a number that comes in one piece longer than the box (an input
// method's commit, a paste: RefuseLongerThanBox, typing_limit.h) with its
// notice of a number too large.
//
// The declaration stays with the box, so the boxes of a window can be listed
// whatever page or frame holds them.

#include "shared/dates/dates.h"
#include "shared/text/typed_number.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

namespace kr { class Database; class FlexGrid; }

namespace kr {

// The key (or, where no key does it, the button; neither: Enter in the box)
// by which a box's fiscal year is used. Every box that takes a fiscal year
// says with its declaration which of two it is:
// - its year makes rows (MakesRows): it refuses a fiscal year outside those
//   for which rows are made (YearsForRows, RefuseYearsForRows), naming the
//   box, before anything is made;
// - its year only lists or reports what is stored (NumberBoxSpec::onlyLists):
//   a fiscal year outside YearsForLists is refused naming the box where the
//   screen reads it for its list (RefuseListedYear), before anything is
//   listed, and on Enter in the box.
// Both refuse with "年度は%1年度までにして下さい。" or "年度は%1年度からにして下さい。".
struct YearUse {
    int key = 0;
    QAbstractButton *button = nullptr;
};
using MakesRows = YearUse;

enum class BlankNumber {
    Zero,      // an empty box stands for 0
    Nothing,   // an empty box holds no number (the reader's nothing)
    Refused,   // an empty box is refused
};

struct NumberBoxSpec {
    QString caption{};
    NumberRule rule{};
    BlankNumber blank = BlankNumber::Zero;
    // The screen's own notice for a fault; an empty text (or no function)
    // takes the common one naming the caption.
    std::function<QString(NumberFault)> notice = {};
    // The key that stores or uses what the box holds (Qt::Key_F10...); 0:
    // Enter in the box. Lets a check walk every box of every screen.
    int useKey = 0;
    // A year box whose year is a fiscal year for which the program makes rows.
    std::optional<MakesRows> makesRows{};
    // A year box whose fiscal year only lists or reports what is stored.
    std::optional<YearUse> onlyLists{};
};

void DeclareNumberBox(QLineEdit *box, NumberBoxSpec spec);
// A box that holds text, though it is typed half-width or shown on the right
// (a code of letters, a telephone number, a text printed as typed): said
// once, so that a check of every screen's number boxes can tell it from a box
// forgotten. It keeps what was typed.
void DeclareNotANumberBox(QLineEdit *box);
bool IsDeclaredNotANumber(const QWidget *box);
// A box of text that holds digits in practice (a telephone or fax number, a
// number on a network): declared as no number, it keeps its full-width
// digits and dashes narrowed (KeepDigitsNarrowed, typing_limit.h), so a number
// typed full-width is stored whole; letters and kana stay as typed.
void DeclareDigitsBox(QLineEdit *box);
// The declaration of a box; null for a box declared as none.
const NumberBoxSpec *NumberBoxSpecOf(const QWidget *box);
// Every declared box of a window, in the order of declaration.
QList<QLineEdit *> DeclaredNumberBoxes(const QWidget *window);

// A box whose value decides what the screen lists beside it (a year whose
// rows a grid shows, a voucher's code): `listed` gives the value listed now
// as the box writes it, nothing while nothing is listed. A refusal naming
// the box (RefusedInput) puts that value back, so that the box never names
// another value than the one the grid shows and a save writes into.
void DeclareListingBox(QLineEdit *box, std::function<std::optional<QString>()> listed);
// Boxes that decide together what is listed (a period's years and months):
// `listed` gives what each holds for the listing shown, in their order. A
// refusal naming any of them puts them all back, so that the boxes name the
// period listed, not a mix of it and the refused one.
void DeclareListingBoxes(QList<QLineEdit *> boxes, std::function<std::optional<QStringList>()> listed);
// What the boxes of a listing held for the rows it shows, declared as
// listing boxes together (DeclareListingBoxes): the screen takes what they
// hold before its listing reads them, keeps it once the rows are shown, and
// forgets it while nothing is listed. Lives as long as its screen.
class ListedBoxes {
public:
    void declare(QList<QLineEdit *> boxes);
    QStringList held() const;
    void keep(QStringList texts) { listed_ = std::move(texts); }
    void forget() { listed_.reset(); }

private:
    QList<QPointer<QLineEdit>> boxes_;
    std::optional<QStringList> listed_;
};
// The value listed beside a declared listing box; nothing for another box or
// while nothing is listed.
std::optional<QString> ListedValueOf(const QWidget *box);
// Puts the listed value back into a declared listing box, its text selected,
// and beside it what was looked up for it (ui::ShowLookedUpAgain).
void ShowListedValue(QWidget *box);

// The notice of a fault in the box (its own, else the common one).
QString NumberBoxNotice(const NumberBoxSpec &spec, NumberFault fault);

// What the declared box holds: the number, or the refusal.
TypedNumber CheckNumberBox(const QLineEdit *box);
// The number in a declared box; a blank box per its spec (0, or nothing).
// Refused: throws RefusedInput with the notice and the box.
std::optional<int64_t> ReadNumberBox(QLineEdit *box);
// The same for a box whose blank is not Nothing: always a number.
int64_t ReadWholeBox(QLineEdit *box);

// ---------------------------------------------------------------- code boxes

// The largest code the code box shows whole (its size in characters), its
// declared rule takes and the table's Code column holds.
int64_t LargestCodeFor(const QLineEdit *codeBox, const QString &table);
// The code a screen offers a new record of the table in its code box:
// FreeCode within LargestCodeFor; 0 when no code is left. The screen then
// shows the box empty, and a save that needs a code refuses with
// NoFreeCodeNotice.
int32_t FreeCodeFor(const QLineEdit *codeBox, const QString &table);
// Puts FreeCodeFor into the box (nothing when no code is left) and gives it.
int32_t OfferFreeCode(QLineEdit *codeBox, const QString &table);
// Whether the box is empty because no code is left: a new record's save
// then says NoFreeCodeNotice rather than asking for a code.
bool NoCodeLeftFor(const QLineEdit *codeBox, const QString &table);
QString NoFreeCodeNotice();

// A column of a grid whose cell editor takes numbers: the caption is the
// column's heading; a refusal names the row ("3行目の金額は数値で入力してください。").
struct NumberCellSpec {
    QString caption{};
    NumberRule rule{};
    BlankNumber blank = BlankNumber::Zero;
    std::function<QString(NumberFault)> notice = {};
};
// The refusal of a typed cell text, empty when the text is accepted. The row
// is counted from the first row of data (1).
QString NumberCellRefusal(const NumberCellSpec &spec, const QString &text, int dataRow);

// The number columns of a grid's cell editor, kept with the editor's box (the
// cell editor declares the columns of its steps), so that a window's number
// cells can be listed like its boxes.
struct NumberCell {
    FlexGrid *grid = nullptr;
    QLineEdit *box = nullptr;   // the editor's box
    int col = 0;
    NumberCellSpec spec{};
};
void DeclareNumberCells(QLineEdit *editorBox, FlexGrid *grid, QList<QPair<int, NumberCellSpec>> columns);
QList<NumberCell> DeclaredNumberCells(const QWidget *window);

// ---------------------------------------------------------------- dates and times

// What a date box records and who uses it, said with its declaration.
struct DateBoxSpec {
    DateKind kind = DateKind::Unstated;
    QString caption{};
    // The keys (Qt::Key_F10...), the first the one that stores it, or the
    // button that store or use the date: before their command runs, a date
    // out of the bounds of its kind is refused naming the box. Neither: the
    // screen's Enter work uses it.
    QList<int> useKeys{};
    QAbstractButton *useButton = nullptr;
    // Its year is a fiscal year for which the program makes rows.
    std::optional<MakesRows> makesRows{};
    // The first date the save behind the box takes, where it is later than
    // the first era's first day: the box refuses the dates before it, with
    // the notice of its bound.
    QDate earliest{};
    // How the save reads the boxes' "year/month/day" (a year in the office's
    // date-input mode); none: the year read as a western year ("h18" as Heisei).
    std::function<std::optional<QDate>(const QString &)> reader{};
    // The save's notice for boxes that hold what is no date (letters in its
    // year, a day the month does not have): Enter in its last box refuses it
    // with that notice, as the save does. Empty: left to the screen's own
    // reading. A period's month that is none has its own (YearAndMonthNotice).
    QString noDate{};
    // The save refuses other boxes before it reads the date: its keys, its
    // button and its own check of the date leave what is no date to the
    // save's order, and only Enter in the box refuses it with noDate ahead.
    bool noDateLeftToSave = false;
};

// What a box of a date says of a date longer than itself given at once (an
// input method's commit, a paste), which it refuses rather than cut, and a
// save of what is no date: "…は正しい日付ではありません。".
QString DateTooLongNotice(const QString &caption);
// A date typed in one box ("2006/4/1", "H18/4/1", "2006年4月1日").
void DeclareDateBox(QLineEdit *box, DateBoxSpec spec);
// A date typed in a year, a month and a day box; a year and month without a
// day (a period's end), or a year alone, leave the others null. A year box
// read on its own (a fiscal year) may be declared a number box instead.
void DeclareDateBoxes(DateBoxSpec spec, QLineEdit *year, QLineEdit *month = nullptr, QLineEdit *day = nullptr);
// How the save behind a date column reads the column's text, and what it
// says of a text it reads as no date (letters, 2023/2/29, 2006/13/40): the
// editor refuses such a text as it is left (Enter, a click, a command) with
// the save's notice, naming the row and the column, the typing kept.
struct DateCellReading {
    // Whether the save reads the text as its date (a month, in a column of
    // years and months); none: a day as TextToDate reads it.
    std::function<bool(const QString &)> reads = {};
    // The save's notice for the row counted from the first row of data;
    // none: "<n>行目の<heading>は正しい日付ではありません。".
    std::function<QString(int dataRow)> notice = {};
    // Whether the save reads a blank cell as no date too (a row it stores
    // must have one), so that a blank is refused as such a text is.
    bool blankIsNoDate = false;
};
// The columns of a grid whose cell editor takes dates, each with what it
// records; a refusal names the row and the column's heading. A grid whose
// save counts days before `earliest` as no date refuses them by that bound.
// A column's text that is no date is refused as its save reads it
// (`readings`, by column; the default reading for a column without one).
void DeclareDateCells(QLineEdit *editorBox, FlexGrid *grid, QList<QPair<int, DateKind>> columns,
                      QDate earliest = QDate(), QHash<int, DateCellReading> readings = {});

// A declared date of a window, with its boxes.
struct DeclaredDate {
    enum class Kind { OneBox, Parts };
    Kind kind = Kind::OneBox;
    QLineEdit *year = nullptr;    // the one box of a date in one box
    QLineEdit *month = nullptr;
    QLineEdit *day = nullptr;
    DateBoxSpec spec{};
};
QList<DeclaredDate> DeclaredDates(const QWidget *window);
// A grid's columns of dates under a cell editor.
struct DateCells {
    FlexGrid *grid = nullptr;
    QLineEdit *box = nullptr;
    QList<QPair<int, DateKind>> columns;
    QDate earliest{};   // none: the first era's first day
    QHash<int, DateCellReading> readings{};
};
QList<DateCells> DeclaredDateCells(const QWidget *window);
// Whether a cell editor stands over one of its columns of numbers or dates.
bool OverNumberOrDateCells(const QLineEdit *editorBox);
// Whether the box was declared as holding a date or a part of one.
bool IsDeclaredDateBox(const QWidget *box);

// The refusal of what the declared date's boxes hold, when it is a date out
// of the bounds of its kind, a year and month whose month box holds no
// month of 1 to 12 (YearAndMonthNotice), or another text that is no date
// where the declaration gives its save's notice (DateBoxSpec::noDate); empty
// for blank boxes, a date inside its bounds, and a text that is no date left
// to the screen's own reading.
QString DeclaredDateNotice(const DeclaredDate &date);
// "徴収期間は西暦4桁の年と1～12の月で入れて下さい。"
QString YearAndMonthNotice(const QString &caption);
// What a listing says of a period given end before beginning, as the
// collection period of the payment screens says it:
// "<caption>は始めの年月日を終わりの年月日以前に入れて下さい。" (年月 for a
// period of months).
QString ReversedPeriodNotice(const QString &caption, bool months);
// Refuses (RefusedInput naming `first`, the period's first box) a period
// whose two ends are both given and the last before the first: it would list
// nothing.
void RefuseReversedPeriod(std::optional<QDate> from, std::optional<QDate> to, const QString &caption,
                          QLineEdit *first, bool months = false);
// Refuses, naming its box, the first date of the window declared as used by
// the key or the button (a null button and a key of 0 match none) that lies
// out of its bounds. Run before every command a key or a button runs.
void RefuseDeclaredDates(const QWidget *window, int key, const QObject *button);
// Refuses the first declared date inside the widget out of its bounds,
// whoever uses it (a page saved by its own button).
void RefuseDatesWithin(const QWidget *scope);
// The same for the one date whose first box is given.
void RefuseDeclaredDate(QLineEdit *firstBox);
// The same for the date whose last box (its day, else its month, else its
// one box) is given, as Enter leaves it; and for a year box left holding no
// year, where the date's save has a notice for that (DateBoxSpec::noDate);
// nothing for any other box.
void RefuseDateEndingIn(const QLineEdit *box);
// The refusal of a date typed in a cell of a declared date column, naming
// the row and the column's heading: a text its save reads as no date
// (DateCellReading), or a date out of the bounds of the column's kind; empty
// for a date inside the bounds, and for a blank cell unless its save reads a
// blank as no date.
QString DateCellNotice(const DateCells &cells, int col, const QString &text, int dataRow);
// The same for the date columns declared with the editor's box.
QString DateCellNotice(const QLineEdit *editorBox, int col, const QString &text, int dataRow);

// Refuses, naming the box, a year outside YearsForLists in a box whose year
// only lists ("年度は…", a box of another caption by its caption), and in
// such a box that holds no year ("h18" is one) what the box's own reading
// refuses (letters, a blank where a year is wanted); nothing for a box whose
// year makes rows.
// Run by the screen where its list reads the year, and on Enter in the box.
void RefuseListedYear(QLineEdit *box);
// The fiscal year a declared year box holds, read as Enter reads it (a
// four-digit year, "h18" for 2006, else the box's number): nothing for a
// blank box or a 0 where the box takes them; what its reading refuses
// (letters) is refused with its notice, naming the box.
std::optional<int> ReadYearOfBox(QLineEdit *box);
// On Enter in a box whose year makes rows (a year box, or the last box of a
// date declared with makesRows: the fiscal year of its month), refuses a
// year outside YearsForRows of the program's database as the save will,
// naming the year box; nothing for any other box and for a box that holds
// no year yet.
void RefuseYearForRowsIn(QLineEdit *box);

// Refuses, on the box, fiscal years outside those for which rows are made
// (YearsForRows) before anything is made: "年度は%1年度までにして下さい。" or
// "年度は%1年度からにして下さい。".
// A refusal of the last year goes to lastBox where one is given.
void RefuseYearsForRows(Database &db, int firstYear, int lastYear, QWidget *box, QWidget *lastBox = nullptr);

namespace ui {
// The weekday ("金曜") of the date declared in the three boxes, beside them
// (a label derived from them, listing_labels.h): blank unless they hold a
// whole date that the date's kind accepts.
void ShowWeekdayOfDate(QLabel *label, QLineEdit *year, QLineEdit *month, QLineEdit *day);
} // namespace ui

} // namespace kr
