#include "minyukin_letters.h"

#include "shared/ui/number_box.h"

#include "minyukin_frm.h"

#include "dues/lists/rules/letter_rules.h"

#include "shared/ui/wait_cursor.h"
#include "shared/lookups/members.h"
#include "shared/report/address_labels.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/listing_progress.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"

#include <QApplication>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace kr {

using namespace dues;

namespace {



// Nothing to print (no row marked) is said before a printer is asked for.
bool askPrinterFor(bool nothing)
{
    if (nothing) {
        AlertBox(report::kNothingToPrint);
        return false;
    }
    return AskPrinter();
}

// Whether the list shown has rows to print; says why not when it has none.
bool hasRows(const Minyukin_frm &f)
{
    if (f.shownList().shown && f.List->rows() > 1)
        return true;
    AlertBox(ui::NoRowsNotice(QStringLiteral("印刷"), f.shownList().stopped));
    return false;
}

// A row of the list shown that mail can go to: the member, the branch whose
// roster address an envelope takes and the name the list shows.
struct MailRow {
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
    QString namae;
};

// The arrears lists give their marked rows, the others every row; the
// exempt list the branch of the exempt registration. Rows without a member
// (subtotals) are left out.
std::vector<MailRow> mailRows(const Minyukin_frm &f)
{
    std::vector<MailRow> out;
    const ShownList &s = f.shownList();
    if (IsArrearsList(s.kind)) {
        for (const ArrearsRow &r : f.markedArrearsRows())
            if (r.kaiinNo != 0)
                out.push_back({r.kaiinNo, r.sibuCode, r.namae});
    } else {
        for (const ListRow &r : s.other.rows)
            if (r.kaiinNo != 0)
                out.push_back({r.kaiinNo, s.kind == ListKind::Menjo ? r.rosterSibuCode : r.sibuCode, r.namae});
    }
    return out;
}

report::Addressee addressee(const MailAddress &a, const QString &name)
{
    return {TrimBlanks(a.yubin), TrimBlanks(a.addr1), TrimBlanks(a.addr2), TrimBlanks(a.addr3), TrimBlanks(name)};
}

// One mailing per addressee, as one letter per member: a member listed on
// several rows (one per fiscal year in arrears) is one addressee, whose key
// the caller gives (the member, or the member and the roster branch whose
// address the envelope takes). The marked rows are read as they print
// (print suppression, an address that cannot be had) before any dialog:
// with nothing left to print it says so and asks for no printer.
void printMailing(const std::vector<MailRow> &rows, const std::function<int64_t(const MailRow &)> &key,
                  const std::function<std::optional<report::Addressee>(const MailRow &, report::LeftOutAddressees &)> &of,
                  const std::function<void(const QList<report::Addressee> &)> &print)
{
    QList<report::Addressee> list;
    report::LeftOutAddressees leftOut(report::LeftOutAddressees::Register::Members);
    {
        WaitCursor busy;
        for (const auto &group : GroupedByKey(rows, key))
            if (const auto a = of(*group.front(), leftOut))
                list.append(*a);
    }
    if (!report::RefuseEmptyMailing(list) && AskPrinter())
        print(list);
    leftOut.say();
}

void printEnvelopes(Minyukin_frm &f, const report::EnvelopeLayout &layout)
{
    if (!hasRows(f))
        return;
    // An envelope goes to the roster address of the row's branch: a member
    // on two branches' rosters is an addressee at each.
    printMailing(
        mailRows(f), [](const MailRow &r) { return int64_t(r.kaiinNo) * 65536 + uint16_t(r.sibuCode); },
        [](const MailRow &r, report::LeftOutAddressees &leftOut) -> std::optional<report::Addressee> {
            const MailAddress a = GetRosterMailAddress(r.kaiinNo, r.sibuCode);
            if (leftOut.leftOut(a))
                return std::nullopt;
            return addressee(a, a.name);
        },
        [&layout](const QList<report::Addressee> &list) { report::PrintEnvelopes(layout, list); });
}

LetterHeader readHeader(const Minyukin_frm &f)
{
    return ReadLetterHeader(f.ebox(6)->text(), f.ebox(7)->text(), f.ebox(8)->text(), f.ebox(9)->text(),
                            f.ebox(10)->text(), f.ebox(11)->text(), f.ebox(12)->text());
}

// The frame of the letters: a list with rows, the list the letter is made
// for; the caller then makes its letters of the rows marked, and asks for
// the printer only when there is one to print (askPrinterFor).
bool startLetters(const Minyukin_frm &f, ListKind madeFor)
{
    if (!hasRows(f))
        return false;
    if (f.shownList().kind != madeFor) {
        AlertBox(WrongListNotice());
        return false;
    }
    return true;
}


void set(const char *cell, const QString &text)
{
    SetCell(QString::fromLatin1(cell), text);
}

void setDate(const char *era, const char *year, const char *month, const char *day, const LetterDate &d)
{
    set(era, d.era);
    set(year, d.year);
    set(month, d.month);
    set(day, d.day);
}

void setFiscalMonth(const char *era, const char *year, const char *month, const FiscalMonthCells &m)
{
    set(era, m.era);
    set(year, m.year);
    set(month, m.month);
}

// The reminder and the demand: one letter per member marked on the
// federation list, his years owed summed, as his dues demand is one letter
// and he is one addressee of the labels.
void printFederationLetters(Minyukin_frm &f, bool demand)
{
    const LetterHeader h = readHeader(f);
    if (!startLetters(f, ListKind::RenmeiMinyu))
        return;
    const std::vector<FederationLetter> letters = FederationLetters(f.markedArrearsRows());
    if (!askPrinterFor(letters.empty()))
        return;
    WaitCursor busy;
    report::LeftOutAddressees leftOut(report::LeftOutAddressees::Register::Members);
    RunReport(demand ? QStringLiteral("催告書") : QStringLiteral("催促書"), [&] {
        int put = 0;
        for (const FederationLetter &l : letters) {
            if (ReportStopped())
                break;
            if (demand) {
                // A demand goes to an address: none without the roster row of its branch.
                const MailAddress a = GetRosterMailAddress(l.kaiinNo, l.sibuCode);
                if (leftOut.leftOut(a))
                    continue;
                set("R1", h.number);
                setDate("N2", "O2", "Q2", "S2", h.issue);
                set("B4", TrimBlanks(a.yubin));
                set("B5", TrimBlanks(a.addr1));
                set("B6", TrimBlanks(a.addr2));
                set("B7", TrimBlanks(a.addr3));
                set("B8", l.name);
                setDate("J20", "L20", "N20", "P20", h.deadline);
                set("R20", h.weekday);
                setFiscalMonth("Y13", "Z13", "AB13", l.first);
                setFiscalMonth("AG13", "AH13", "AJ13", l.last);
                set("Z14", l.months);
                set("AD14", l.amount);
                set("AG16", l.amount);
            } else {
                set("Q1", h.number);
                setDate("M2", "N2", "P2", "R2", h.issue);
                set("B5", l.name);
                setDate("F14", "G14", "I14", "K14", h.deadline);
                set("N14", h.weekday);
                setFiscalMonth("X4", "Y4", "AA4", l.first);
                setFiscalMonth("AF4", "AG4", "AI4", l.last);
                set("Y5", l.months);
                set("AC5", l.amount);
                set("AF7", l.amount);
            }
            OutputExcelReport();
            ++put;
        }
        return put;
    });
    leftOut.say();
}

// Every sheet of the dues payment demand starts clean: header, lines and totals.
void ClearDuesDemandCells()
{
    for (const char *c : {"V3", "T4", "U4", "W4", "Y4", "D7", "R21", "T21", "V21", "X21", "I45", "R45"})
        set(c, QString());
    set("E32:W44", QString());
}

} // namespace

void PrintLargeEnvelopes(Minyukin_frm &f)
{
    printEnvelopes(f, report::kLargeEnvelope);
}

void PrintSmallEnvelopes(Minyukin_frm &f)
{
    printEnvelopes(f, report::kSmallEnvelope);
}

QString WrongListNotice()
{
    return QStringLiteral("この一覧からは印刷できません。");
}

void PrintDmLabels(Minyukin_frm &f)
{
    if (!hasRows(f))
        return;
    // The exempt list has no labels.
    if (f.shownList().kind == ListKind::Menjo) {
        AlertBox(WrongListNotice());
        return;
    }
    const int start = report::TypedLabelStart(f.dmNo);
    // A label goes to the member's register address.
    printMailing(
        mailRows(f), [](const MailRow &r) { return int64_t(r.kaiinNo); },
        [](const MailRow &r, report::LeftOutAddressees &leftOut) -> std::optional<report::Addressee> {
            if (GetPrtFlag(QString::number(r.kaiinNo)).toInt() == 1)
                return std::nullopt;
            const MailAddress a = GetKaiinMailAddress(r.kaiinNo);
            if (leftOut.leftOut(a))
                return std::nullopt;
            return addressee(a, r.namae);
        },
        // ClearDmLabels: the writer empties the label area before each sheet.
        [start](const QList<report::Addressee> &list) { report::PrintAddressLabels(list, start); });
}

void PrintReminderLetters(Minyukin_frm &f)
{
    printFederationLetters(f, false);
}

void PrintDemandLetters(Minyukin_frm &f)
{
    printFederationLetters(f, true);
}

void PrintDuesDemandLetters(Minyukin_frm &f)
{
    const LetterHeader h = readHeader(f);
    if (!startLetters(f, ListKind::Minyu))
        return;
    const std::vector<DuesDemandSheet> sheets = DuesDemandSheets(f.markedArrearsRows());
    if (!askPrinterFor(sheets.empty()))
        return;
    WaitCursor busy;
    RunReport(QStringLiteral("会費納入催告書"), [&] {
        int put = 0;
        for (const DuesDemandSheet &s : sheets) {
            if (ReportStopped())
                break;
            ClearDuesDemandCells();
            set("V3", h.number);
            setDate("T4", "U4", "W4", "Y4", h.issue);
            set("D7", s.name);
            setDate("R21", "T21", "V21", "X21", h.deadline);
            for (const DuesDemandLine &l : s.lines) {
                const QString r = QString::number(l.sheetRow);
                SetCell(QStringLiteral("E") + r, l.era);
                SetCell(QStringLiteral("G") + r, l.year);
                SetCell(QStringLiteral("H") + r, QStringLiteral("年度"));
                SetCell(QStringLiteral("K") + r, l.firstMonth);
                SetCell(QStringLiteral("L") + r, QStringLiteral("月～"));
                SetCell(QStringLiteral("N") + r, l.lastMonth);
                SetCell(QStringLiteral("O") + r, QStringLiteral("月分"));
                SetCell(QStringLiteral("R") + r, l.amount);
                SetCell(QStringLiteral("W") + r, QStringLiteral("円"));
            }
            set("I45", s.monthTotal);
            set("R45", s.amountTotal);
            OutputExcelReport();
            ++put;
        }
        return put;
    });
}

void InstallMinyukinMailings()
{
    SetMinyukinOutput(MinyukinOutput::LargeEnvelopes, PrintLargeEnvelopes);
    SetMinyukinOutput(MinyukinOutput::SmallEnvelopes, PrintSmallEnvelopes);
    SetMinyukinOutput(MinyukinOutput::DmLabels, PrintDmLabels);
    SetMinyukinOutput(MinyukinOutput::ReminderLetters, PrintReminderLetters);
    SetMinyukinOutput(MinyukinOutput::DemandLetters, PrintDemandLetters);
    SetMinyukinOutput(MinyukinOutput::DuesDemandLetters, PrintDuesDemandLetters);
}

} // namespace kr
