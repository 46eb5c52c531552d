/*
 * Shared helpers of the dues register and payment screens: they turn a save's database errors into
 * notices, name branches, registrations and members in those notices, and ask before deletions,
 * naming the dues a deletion would forgive. They also declare and read the typed boxes for member
 * numbers, years, months and days. Saves pass through saveFailure, whose notice SaveWithNotice
 * shows as an alert and SaveOrRefuse raises as a RefusedInput on the given field.
 */
#include "dues_screen_common.h"

#include "codes/code_common.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/queries/roster.h"
#include "dues/register/rules/calendar_rules.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"

#include <QLineEdit>


namespace kr::dues {

QString BusyNotice()
{
    return QStringLiteral("他の端末が使用中のため保存できませんでした。");
}

namespace {

// The notice of a save the engine refused; nothing when it was stored.
std::optional<QString> saveFailure(const std::function<void()> &save)
{
    try {
        save();
        return std::nullopt;
    } catch (const DbError &e) {
        // A lock gives the busy notice and a duplicate key gives 既に存在します; only DbError is caught,
        // so any other exception passes on to the caller.
        if (e.isLock())
            return BusyNotice();
        if (e.isDuplicate())
            return QStringLiteral("既に存在します。");
        // Any other refusal of the engine: nothing was stored, and the
        // notice says what failed instead of ending the program.
        return QStringLiteral("保存できませんでした。") + e.description();
    }
}

} // namespace

bool SaveWithNotice(const std::function<void()> &save)
{
    const std::optional<QString> failure = saveFailure(save);
    if (failure)
        AlertBox(*failure);
    // True only when the save went through without a DbError.
    return !failure;
}

void SaveOrRefuse(const std::function<void()> &save, QWidget *field)
{
    // On success it returns normally; on failure the refusal carries the notice together with
    // field.
    if (const std::optional<QString> failure = saveFailure(save))
        throw RefusedInput(*failure, field);
}

QString BranchNameOf(int16_t sibuCode)
{
    // Left out, the branch would leave a notice without its subject, or
    // a sentence that reads as another one.
    const QString name = TrimBlanks(GetNamaeByCode(QStringLiteral("Sibu"), sibuCode));
    // A code whose looked-up name is blank, e.g. 12, is named "支部コード12".
    return name.isEmpty() ? QStringLiteral("支部コード%1").arg(sibuCode) : name;
}

HeldRegistration NameHeldRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    HeldRegistration held;
    QString facts;
    // When no registration facts are found, facts stays empty and held keeps its defaults, so the
    // text reads with empty brackets.
    if (const auto r = ReadRegistrationFacts(db, kaiinNo, sibuCode)) {
        held.deleted = r->deleted;
        // A deletion outranks a leave date; otherwise a blank leave date means still enrolled.
        const QString state = r->deleted             ? QStringLiteral("削除済み")
                              : r->taikaiBi.isEmpty() ? QStringLiteral("在籍中")
                                                      : QStringLiteral("退会済み");
        // Join date only gives "在籍中、入会 2001/04/01～"; both dates give "退会済み、入会 …～退会 …"; neither
        // gives the state alone.
        QString dates = r->nyukaiBi.isEmpty() ? QString() : QStringLiteral("入会 ") + r->nyukaiBi;
        if (!r->taikaiBi.isEmpty())
            dates += QStringLiteral("～退会 ") + r->taikaiBi;
        else if (!dates.isEmpty())
            dates += QStringLiteral("～");
        facts = dates.isEmpty() ? state : state + QStringLiteral("、") + dates;
    }
    held.text = QStringLiteral("%1の登録（%2）").arg(BranchNameOf(sibuCode), facts);
    return held;
}

QString DeletedNotWrittenNotice()
{
    return QStringLiteral("削除された登録には保存できません。");
}

QString DeletedElsewhereNotice(Database &db, int32_t kaiinNo, int16_t sibuCode, const QString &notDone)
{
    const QString deleted =
        QStringLiteral("%1は他の端末で削除されています。").arg(NameHeldRegistration(db, kaiinNo, sibuCode).text);
    // An empty notDone gives the deleted sentence alone; otherwise notDone follows it, then a new
    // line and the not-written notice.
    return notDone.isEmpty() ? deleted : deleted + notDone + u'\n' + DeletedNotWrittenNotice();
}

namespace {

// The question before a deletion (OK, Cancel, the stop icon, title "削除"); true for OK.
bool askDeletion(const QString &question)
{
    return ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) == ui::MsgOk;
}

} // namespace

bool AskDelete(const QString &codeText)
{
    return askDeletion(QStringLiteral("コード : ") + codeText + QStringLiteral("を削除してよろしいですか？"));
}

namespace {

// "会員番号1015　山田太郎"; the number alone for a member without a name.
QString namedMember(int32_t kaiinNo)
{
    const QString name = GetKaiinName(kaiinNo).trimmed();
    // The name is separated by an ideographic space; a blank name leaves the number alone.
    return name.isEmpty() ? QStringLiteral("会員番号%1").arg(kaiinNo)
                          : QStringLiteral("会員番号%1\u3000%2").arg(kaiinNo).arg(name);
}

// What the arrears lists bill the member (under the branch; 0: every
// branch), by branch as the questions name it.
QList<ForgivenDues> forgivenDues(Database &db, int32_t kaiinNo, int16_t sibuCode)
{
    QList<ForgivenDues> out;
    int16_t branch = 0;
    // An entry starts whenever the branch differs from the previous row's, so billed rows of one
    // branch are merged only when they arrive together; association amounts go to dues, all others
    // to federation.
    for (const BilledDues &b : ListBilledDues(db, kaiinNo, sibuCode)) {
        // The isEmpty test makes the first row open an entry even when its branch equals the
        // starting 0.
        if (out.isEmpty() || b.sibuCode != branch) {
            branch = b.sibuCode;
            out.append({.branch = BranchNameOf(branch)});
        }
        if (b.calendar == Calendar::Association) {
            out.last().duesMonths = b.months;
            out.last().dues = b.amount;
        } else {
            out.last().federationMonths = b.months;
            out.last().federation = b.amount;
        }
    }
    return out;
}

} // namespace

QString NamedRegistration(int32_t kaiinNo, int16_t sibuCode)
{
    return namedMember(kaiinNo) + QStringLiteral("（%1）").arg(BranchNameOf(sibuCode));
}

bool AskDeleteRegistration(Database &db, int32_t kaiinNo, int16_t sibuCode, const QString &codeText)
{
    const QList<ForgivenDues> dues = forgivenDues(db, kaiinNo, sibuCode);
    // A registration that owes nothing loses nothing: the plain question.
    if (dues.isEmpty())
        return AskDelete(codeText);
    // Asked for one branch, the question uses the first entry of the list.
    return askDeletion(RegistrationDeletionQuestion(NamedRegistration(kaiinNo, sibuCode), dues.first()));
}

QString MemberDeletionQuestionFor(Database &db, int32_t kaiinNo)
{
    const QList<ForgivenDues> dues = forgivenDues(db, kaiinNo, 0);
    // Empty text when the member owes nothing; the caller then needs no special question.
    return dues.isEmpty() ? QString() : MemberDeletionQuestion(namedMember(kaiinNo), dues);
}

QString MonthsWriteRefusal(const MonthsWrite &written, int nendo)
{
    switch (written.outcome) {
    case MonthsWrite::Outcome::HoldsPayment:
        return MonthHoldsPaymentNotice(nendo, written.month);
    case MonthsWrite::Outcome::PaidElsewhere:
        return MonthHoldsPaymentNotice(nendo, written.month, BranchNameOf(written.paidUnder));
    case MonthsWrite::Outcome::OwesNothing:
        return DeletedOwesNothingNotice(nendo, written.month, written.memberDeleted);
    // Every other outcome gives empty text, which means no refusal.
    default:
        return {};
    }
}

// ---------------------------------------------------------------- typed numbers


NumberCellSpec MonthCodeCell(const QString &caption)
{
    return {.caption = caption, .rule = CellCodeRule(), .blank = BlankNumber::Refused};
}

QString MonthCodeCellText(const QString &typed, const QString &caption, int dataRow, QWidget *box)
{
    // The typed text is refused before it is read; a text that passes becomes the number of the
    // code read.
    if (const QString refusal = NumberCellRefusal(MonthCodeCell(caption), typed, dataRow); !refusal.isEmpty())
        throw RefusedInput(refusal, box);
    return MonthCodeText(typed);
}

QString MonthCodeText(const QString &typed)
{
    // Text that reads as no cell code becomes kNotDue.
    return QString::number(ReadCellCode(typed).value_or(kNotDue));
}

void DeclareMemberNumberBox(QLineEdit *box, BlankNumber blank, int useKey)
{
    DeclareNumberBox(box, {.caption = QStringLiteral("会員番号"),
                           .rule = CodeRule(),
                           .blank = blank,
                           .notice = [](NumberFault) { return BadMemberNumberNotice(); },
                           .useKey = useKey});
}

std::optional<int32_t> ReadMemberNumberBox(QLineEdit *box)
{
    const auto no = ReadNumberBox(box);
    if (!no)
        return std::nullopt;
    return int32_t(*no);
}

std::optional<int32_t> MemberNumberOfBox(const QLineEdit *box)
{
    const TypedNumber n = CheckNumberBox(box);
    // A number that fails to read, or 0, gives nothing, so 0 never counts as a member number here.
    if (!n.ok() || n.whole == 0)
        return std::nullopt;
    return int32_t(n.whole);
}

QString YearNotice()
{
    return QStringLiteral("年度は西暦4桁で入力してください。");
}

void DeclareYearBox(QLineEdit *box, const QString &caption, std::function<QString(NumberFault)> notice,
                    BlankNumber blank, int useKey, std::optional<MakesRows> makesRows,
                    std::optional<YearUse> onlyLists)
{
    DeclareNumberBox(box, {.caption = caption,
                           .rule = {NumberShape::Code, 1000, 9999},
                           .blank = blank,
                           .notice = std::move(notice),
                           .useKey = useKey,
                           .makesRows = makesRows,
                           .onlyLists = onlyLists});
}

void DeclareMonthBox(QLineEdit *box, const QString &caption, int useKey)
{
    // Blank is allowed; days run 1 to 31 whatever the month.
    DeclareNumberBox(box, {.caption = caption, .rule = {NumberShape::Code, 1, 12}, .blank = BlankNumber::Nothing,
                           .useKey = useKey});
}

void DeclareDayBox(QLineEdit *box, const QString &caption, int useKey)
{
    DeclareNumberBox(box, {.caption = caption, .rule = {NumberShape::Code, 1, 31}, .blank = BlankNumber::Nothing,
                           .useKey = useKey});
}

std::optional<int> ReadTypedYear(const QString &text)
{
    return ReadFourDigitYear(NarrowNumberText(text));
}

QString EnteredYearText(const QString &typed)
{
    const QString narrowed = NarrowNumberText(typed);
    QString number = TrimAroundNumber(narrowed);
    // A leading "h" is dropped for the check only; "h" followed by nothing but blanks returns the
    // typed text unchanged.
    if (number.startsWith(u'h', Qt::CaseInsensitive)) {
        number = number.mid(1);
        if (TrimBlanks(number).isEmpty())
            return typed;
    }
    const TypedNumber n = ReadTypedNumber(number, {NumberShape::Whole, -32768, 32767});
    // A value outside the 16-bit whole range returns the text as typed, so the box keeps what was
    // written; a blank or in-range value goes on to ParseYearInput with the narrowed text.
    if (!n.ok() && n.fault != NumberFault::Blank)
        return typed;
    return ParseYearInput(narrowed);
}

} // namespace kr::dues
