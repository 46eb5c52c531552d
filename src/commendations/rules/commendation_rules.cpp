/*
 * Implements the commendation rules that need no screen: cut-off dates, officer years counted as
 * distinct calendar years over a member's terms, the captions and award names of the fixed boxes,
 * and the choice of what a display lists. PlanDisplay weighs a stored condition against a ticked
 * box. For a fixed box it hands over to FixedPlan, which takes its award name and heading from the
 * two name functions, so those functions and the plan always agree.
 */
#include "commendation_rules.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <set>

namespace kr::commendations {

// E.g. a reference of 2024-04-01 with 20 years gives 2004-04-01; a negative count would move the
// date forward instead.
QDate CutOffDate(QDate reference, int years)
{
    // QDate moves 29 February to the 28th in a year without it.
    return reference.addYears(-years);
}

// Equal days qualify: with a cut-off of 2014-04-01, a day of 2014-04-01 passes and 2014-04-02 does
// not.
bool QualifiesBy(QDate day, QDate cutOff)
{
    return day.isValid() && cutOff.isValid() && day <= cutOff;
}

QList<int> CoveredYears(const OfficerTerm &term)
{
    QList<int> years;
    if (!term.start.isValid() || !term.end.isValid() || term.end < term.start)
        return years;
    // The start year itself is never counted: a term from 2018-04-01 to 2020-03-31 covers 2019 and
    // 2020, and a term inside one calendar year covers nothing.
    for (int y = term.start.year() + 1; y <= term.end.year(); ++y)
        years.append(y);
    return years;
}

int OfficerYears(const QList<OfficerTerm> &terms)
{
    // The set merges years shared by overlapping terms: terms covering {2019, 2020} and {2020,
    // 2021} give 3, not 4.
    std::set<int> years;
    for (const OfficerTerm &t : terms)
        for (int y : CoveredYears(t))
            years.insert(y);
    return int(years.size());
}

QString FixedKindCaption(FixedKind kind)
{
    switch (kind) {
    case FixedKind::Koki: return QStringLiteral("古稀(70歳)");
    case FixedKind::Kiju: return QStringLiteral("喜寿(77歳)");
    case FixedKind::Beiju: return QStringLiteral("米寿(88歳)");
    case FixedKind::Gyomu: return QStringLiteral("業務歴(20年)");
    case FixedKind::Hojo: return QStringLiteral("補助歴(10年)");
    // None gets an empty caption, which FixedPlan then copies into the heading.
    case FixedKind::None: break;
    }
    return QString();
}

QString FixedKindAwardName(FixedKind kind)
{
    switch (kind) {
    case FixedKind::Koki: return QStringLiteral("古稀");
    case FixedKind::Kiju: return QStringLiteral("喜寿");
    case FixedKind::Beiju: return QStringLiteral("米寿");
    case FixedKind::Gyomu: return QStringLiteral("業務");
    case FixedKind::Hojo: return QStringLiteral("補助");
    case FixedKind::None: break;
    }
    return QString();
}

namespace {

// Every fixed kind records a once-only award (kaisuu 1) with condition code 0, and the kind
// chooses the selection, award kubun, N and age. None keeps the default Selection::None, so it
// lists nothing.
DisplayPlan FixedPlan(FixedKind kind)
{
    DisplayPlan p;
    p.awardName = FixedKindAwardName(kind);
    p.heading = FixedKindCaption(kind);
    p.awardKaisuu = 1;
    p.conditionCode = 0;
    switch (kind) {
    case FixedKind::Hojo:
        p.selection = Selection::Assistant;
        p.awardKubun = kKubunAssistant;
        p.years = 10;
        break;
    case FixedKind::Gyomu:
        p.selection = Selection::Business;
        p.awardKubun = kKubunBusiness;
        p.years = 20;
        break;
    case FixedKind::Koki:
    case FixedKind::Kiju:
    case FixedKind::Beiju:
        p.selection = Selection::Age;
        // The age lists record their awards under the business kind, the same kind as the 20-year
        // business list.
        p.awardKubun = kKubunBusiness;
        p.years = 10;
        // E.g. Kiju gives age 77 together with 10 years since admission.
        p.age = kind == FixedKind::Koki ? 70 : kind == FixedKind::Kiju ? 77 : 88;
        break;
    case FixedKind::None:
        break;
    }
    return p;
}

} // namespace

DisplayPlan PlanDisplay(const std::optional<Condition> &condition, FixedKind ticked)
{
    // A business or assistant condition is used exactly as stored, and its name serves as both
    // award name and heading.
    if (condition && (condition->kubun == kKubunBusiness || condition->kubun == kKubunAssistant)) {
        DisplayPlan p;
        p.selection = condition->kubun == kKubunBusiness ? Selection::Business : Selection::Assistant;
        p.awardKubun = condition->kubun;
        p.awardName = condition->name;
        p.awardKaisuu = condition->kaisuu;
        p.years = condition->nenSuu;
        p.conditionCode = condition->code;
        p.heading = condition->name;
        return p;
    }
    if (ticked != FixedKind::None)
        return FixedPlan(ticked);
    // Any kubun other than 0, 1 or 2 matches neither branch and falls through to the empty plan.
    if (condition && condition->kubun == kKubunOfficer) {
        DisplayPlan p;
        p.selection = Selection::Officer;
        p.awardKubun = kKubunOfficer;
        p.awardName = condition->name;
        p.awardKaisuu = condition->kaisuu;
        p.years = condition->nenSuu;
        p.conditionCode = condition->code;
        p.heading = condition->name;
        return p;
    }
    // The empty plan has Selection::None, empty award values and kubun 0.
    return {};
}

} // namespace kr::commendations
