#pragma once
// The printed outputs of the member output screen over its result grid:
// identity cards, envelopes, address labels and the condition list. Each
// output names the layouts it reads (through LayoutRows, by column name) and
// refuses another layout or a selection with nothing to print with a notice
// before the print dialog. The screen shows the print dialog between the
// check and the print.

#include "members/output/rules/grid_layouts.h"
#include "shared/report/address_labels.h"

#include <QDate>
#include <QString>

namespace kr::output {

enum class Output { MemberCard, KojinHojoCard, HojinHojoCard, HojoCardBack, EnvelopeLarge, EnvelopeSmall, Labels, List };

// The notice that refuses the output on these rows, or "" when it can run.
// members: the option 会員 is chosen (else 補助者).
QString OutputRefusal(Output output, const LayoutRows &rows, bool members);

inline const QString kNeedsMemberLayout =
    QStringLiteral("会員証は「会員」で表示した一覧から印刷します。「会員」を選んで表示(F10)して下さい。");
inline const QString kNeedsAssistantLayout =
    QStringLiteral("補助者証は「補助者」で表示した一覧から印刷します。「補助者」を選んで表示(F10)して下さい。");

// Cards; the number of sheets put out.
int PrintKaiinCards(const LayoutRows &rows, bool withoutPrefecture);
int PrintKojinHojoCards(const LayoutRows &rows, bool withoutPrefecture, bool withBacks);
int PrintHojinHojoCards(const LayoutRows &rows, bool withoutPrefecture);
int PrintHojoCardBacks(const LayoutRows &rows);
// Rows whose cards the outputs print: marked rows (corporate cards: of
// corporate members only).
QList<int> CardRows(Output output, const LayoutRows &rows);

// The addressees of the marked rows, print suppression and home addresses
// applied (MailRowOf).
QList<report::Addressee> MailingList(const LayoutRows &rows);

// The heading of the condition list as the screen shows its conditions.
struct ListHeading {
    QDate openDate;
    QString branch, district, sex, post, committee;
    QString numberFrom, numberTo, admYear, admMonth, admDay, age, years;
};
// Pages put out; the member template for members, else the assistant one.
int PrintConditionList(const LayoutRows &rows, bool members, const ListHeading &heading);

} // namespace kr::output
