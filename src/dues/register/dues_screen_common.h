#pragma once
// What the dues register's screens share: a save that meets another
// workstation's lock, and the deletion question.

#include "shared/db/database.h"
#include "shared/ui/number_box.h"

#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

namespace kr::dues {

struct MonthsWrite;

// "他の端末が使用中のため保存できませんでした。"
QString BusyNotice();

// Runs the save (one transaction), which waits while another workstation
// holds the lock (the shown, bounded wait of the database layer). A lock that
// does not clear or is given up, or a duplicate key, ends with a notice and
// false, and so does any other error of the engine
// ("保存できませんでした。" and what failed); the save's transaction is rolled
// back, so nothing of it is stored. Errors that are no engine error pass on.
bool SaveWithNotice(const std::function<void()> &save);
// The same, its notice thrown as RefusedInput naming the field.
void SaveOrRefuse(const std::function<void()> &save, QWidget *field);

// A branch as the notices and questions name it: its name without the
// padding it is stored with, or "支部コード9" for a code that Sibu has no row
// for or whose name is blank (older or imported data), never nothing.
QString BranchNameOf(int16_t sibuCode);

// The member's registration under a branch as the roster's refusals name
// it: the branch, its state and dates ("清水支部の登録（削除済み、入会 2020/04/01～）").
struct HeldRegistration {
    QString text;
    bool deleted = false;
};
HeldRegistration NameHeldRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode);
// "削除された登録には保存できません。"
QString DeletedNotWrittenNotice();
// Why a save of the roster screen or its calendar windows writes nothing
// onto the registration they show, which another workstation has deleted
// since: it names the registration, what was not done (`notDone`) and why:
// "清水支部の登録（削除済み、入会 2020/04/01～）は他の端末で削除されています。
// 保存しませんでした。\n削除された登録には保存できません。"; with `notDone`
// empty the first sentence alone.
QString DeletedElsewhereNotice(Database &db, int32_t kaiinNo, int16_t sibuCode, const QString &notDone);

// "コード : " + code + "を削除してよろしいですか？" in the system message box
// (OK, Cancel, the stop icon, title "削除"); true for OK.
bool AskDelete(const QString &codeText);

// A registration as the calendar windows and the deletion name it, the
// member by number and name: "会員番号1015　山田太郎（豊橋支部）".
QString NamedRegistration(int32_t kaiinNo, int16_t sibuCode);
// The question of the roster's 削除 (F2) of the registration: where the
// arrears lists bill it something (ListBilledDues), it names the months and
// amounts of each calendar it then no longer bills
// (RegistrationDeletionQuestion); else AskDelete's question of the code
// typed. The same box (opening on Cancel, closing cancels); true for OK.
bool AskDeleteRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode, const QString &codeText);
// The question of the card's deletion of the member where the lists bill
// him something, branch by branch (MemberDeletionQuestion); empty where they
// bill him nothing.
QString MemberDeletionQuestionFor(Database &db, int32_t kaiinNo);

// Why 年度データ or a calendar window stores nothing of a row (the refusals of
// WriteChangedMonths about paid and deleted months: HoldsPayment,
// PaidElsewhere, OwesNothing), the branch of a payment named by its name;
// empty for any other outcome.
QString MonthsWriteRefusal(const MonthsWrite &written, int nendo);

// ---------------------------------------------------------------- typed numbers

// A month code cell of the calendars (the calendar windows of the roster,
// 年度データ): one reading for every month cell (ReadCellCode, from -1 to
// 1), an emptied cell refused; a refusal names the row and the column
// (`caption`).
NumberCellSpec MonthCodeCell(const QString &caption);
// The code of a typed text MonthCodeCell takes, as the cell keeps it
// ("01", "+1" and "１" are "1").
QString MonthCodeText(const QString &typed);
// The same, a text MonthCodeCell refuses refused (RefusedInput naming the
// row and the column, on `box`, the typing kept).
QString MonthCodeCellText(const QString &typed, const QString &caption, int dataRow, QWidget *box);


// The member number box of the dues screens: digits 0-9 only (full-width
// narrowed), from 1 to the largest Long; anything else is "会員番号は不正です。".
// blank says what an empty box means on the screen; useKey is the key that
// uses the box (0: Enter).
void DeclareMemberNumberBox(QLineEdit *box, BlankNumber blank, int useKey = 0);
// The member number in a declared box; nothing for an empty box whose blank
// is Nothing. Refused: RefusedInput with the box's notice.
std::optional<int32_t> ReadMemberNumberBox(QLineEdit *box);
// The same without throwing: the number, or nothing for an empty box or a
// refused text.
std::optional<int32_t> MemberNumberOfBox(const QLineEdit *box);

// "年度は西暦4桁で入力してください。" for every fault of a year box.
QString YearNotice();
// A year box of the dues screens declared as a number box: a four-digit
// western year ("h" and a Heisei year are read as well, by the year reading).
// Its year either makes rows or only lists (number_box.h).
void DeclareYearBox(QLineEdit *box, const QString &caption, std::function<QString(NumberFault)> notice = {},
                    BlankNumber blank = BlankNumber::Nothing, int useKey = 0,
                    std::optional<MakesRows> makesRows = std::nullopt, std::optional<YearUse> onlyLists = std::nullopt);
// A month box (1 to 12) and a day box (1 to 31).
void DeclareMonthBox(QLineEdit *box, const QString &caption, int useKey = 0);
void DeclareDayBox(QLineEdit *box, const QString &caption, int useKey = 0);

// The year a typed text stands for: full-width digits narrowed, then a
// western year of four digits or "h" and a Heisei year.
std::optional<int> ReadTypedYear(const QString &text);
// What Enter leaves in a year box of the lists: the year a number or "h" and
// a Heisei year stands for, as the year boxes always wrote it; a text that is
// no number stays as typed, for the reading that refuses it (never "12x00"
// turned into 1200, nor hundreds of digits into an overflow).
QString EnteredYearText(const QString &typed);

} // namespace kr::dues
