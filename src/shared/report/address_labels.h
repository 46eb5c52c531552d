#pragma once
// Envelopes and address labels: the six-line address block of one addressee
// and the writers that put a list of addressees onto envelope templates (one
// envelope per page) or onto sheets of 21 labels. Shared by every screen that
// mails: the member output, the non-member register and the dunning letters.
//
// Who is an addressee (print suppression, home or office address) is the
// caller's business; these writers only lay the blocks out. The caller shows
// the print dialog first; a writer opens the template, puts the pages out and
// closes the report. It refuses an empty list with a notice and puts out no
// blank page.
//
//   QList<report::Addressee> list = ...;
//   if (!report::RefuseEmptyMailing(list)) { Prt_frm ...; report::PrintEnvelopes(report::kLargeEnvelope, list); }

#include "shared/lookups/members.h"

#include <QList>
#include <QString>
#include <QStringList>

class QLineEdit;

namespace kr::report {

struct Addressee {
    QString yubin, addr1, addr2, addr3, name;
    QString title{};   // envelopes only (a non-member's 肩書); labels never print it
};

// From top to bottom: "〒 " + postal code, the three address lines, the
// title (empty for most), the name trimmed + two blanks + "様".
QStringList AddressBlockLines(const Addressee &a);

// An envelope template and the six cells its block goes into.
struct EnvelopeLayout {
    QString templateName;
    QStringList cells;
};
extern const EnvelopeLayout kLargeEnvelope;   // "封筒大": D14, D17 ... D29
extern const EnvelopeLayout kSmallEnvelope;   // "封筒小": B8 ... B13

// Label sheets: 21 positions, three across and seven down, numbered left to
// right, then downwards; position p's block is in column B, F or J from row
// 3 + 9 × ((p - 1) div 3) down.
constexpr int kLabelsPerSheet = 21;
inline const QString kLabelTemplate = QStringLiteral("DM");
inline const QString kLabelArea = QStringLiteral("B3:J62");
QString LabelCell(int position, int line);   // line 0..5
// The first position of the first sheet from the typed text: 1 to 21 as
// typed, anything else (empty, 0, negative, above 21, no digits) 1.
int LabelStartPosition(const QString &typed);
// The box where the office types that position: a whole number, refused
// naming the box ("ＤＭ開始位置は数値で入力してください。") when it is none.
void DeclareLabelStartBox(QLineEdit *box);
// The first position from the declared box; its text refused as above.
int TypedLabelStart(QLineEdit *box);

inline const QString kNothingToPrint = QStringLiteral("印刷するデータがありません。");

// The addressees a mailing leaves out because their address could not be
// had, counted by the reason, which the notice after the mailing gives:
//   "4件の宛先は会費名簿にその支部の登録がないため、印刷しませんでした。"
// one line per reason, nothing when none was left out.
class LeftOutAddressees {
public:
    // Whose register the addresses come from: members (the register or the
    // dues roster) or non-members.
    enum class Register { Members, NonMembers };
    explicit LeftOutAddressees(Register from) : from_(from) {}
    // True (and counted) when the address was not found.
    bool leftOut(const MailAddress &address);
    QString notice() const;
    void say() const;

private:
    Register from_;
    int notRegistered_ = 0;
    int noRosterBranch_ = 0;
};
// True (after the notice kNothingToPrint) when the list is empty.
bool RefuseEmptyMailing(const QList<Addressee> &list);

// Put out one envelope per addressee; the number of pages put out.
int PrintEnvelopes(const EnvelopeLayout &layout, const QList<Addressee> &list);
// Put out label sheets, the first label at the start position of the first
// sheet; the number of sheets put out.
int PrintAddressLabels(const QList<Addressee> &list, int startPosition,
                       const QString &templateName = kLabelTemplate);

} // namespace kr::report
