#pragma once
// Calculations of the commendations without a screen: the reference date
// read from three boxes, the cut-off N years before it, the officer years of
// a member, which kind of list a display asks for, and the count text.

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kr::commendations {

// Kinds of a condition (HyosyouJoken.Kubun), also HyosyouData.Kubun.
constexpr int16_t kKubunOfficer = 0;
constexpr int16_t kKubunBusiness = 1;   // member lists: business careers and ages
constexpr int16_t kKubunAssistant = 2;

inline const QString kMarkChosen = QStringLiteral("○");
inline const QString kMarkAwarded = QStringLiteral("済");

// ---- cut-off

// The same month and day `years` calendar years before the reference date;
// 29 February becomes 28 February in a year without it.
QDate CutOffDate(QDate reference, int years);

// A date qualifies when its day is on or before the cut-off (a stored time
// of day does not count); an invalid date never does. The candidate lists'
// SQL calls this very function as QualifiesBy(day, cutOff) (queries/).
bool QualifiesBy(QDate day, QDate cutOff);

// ---- officer years

// One term of office in a counted post.
struct OfficerTerm {
    QDate start;   // invalid when the term has none
    QDate end;
};

// The calendar years a term covers: Year(start)+1 ... Year(end), so alone it
// counts Year(end) - Year(start). A term without a start or an end date, or
// ending before it starts, covers none.
QList<int> CoveredYears(const OfficerTerm &term);

// A member's officer years: the number of distinct calendar years his terms
// cover. Overlaps count once and years in no term never count; the order of
// the terms does not change the count. The officer list's SQL calls it as the
// aggregate OfficerYears(stKikan, edKikan) over each member's terms (queries/).
int OfficerYears(const QList<OfficerTerm> &terms);

// ---- what a display lists

// The five fixed boxes of the commendation screen; at most one is ticked.
enum class FixedKind { None, Koki, Kiju, Beiju, Gyomu, Hojo };

// Caption of the box ("古稀(70歳)") and the award name it records ("古稀").
QString FixedKindCaption(FixedKind kind);
QString FixedKindAwardName(FixedKind kind);

// A stored condition as the display reads it.
struct Condition {
    int16_t code = 0;
    QString name;
    int16_t nenSuu = 0;
    int16_t kaisuu = 0;
    int16_t kubun = 0;
};

enum class Selection {
    None,        // nothing chosen: the grid stays empty
    Officer,     // officer years under a condition
    Business,    // members admitted at least N years ago
    Assistant,   // assistants installed at least N years ago
    Age,         // members of an age, admitted at least 10 years ago
};

// What a display lists and the values the screen keeps of it for the save
// and the print.
struct DisplayPlan {
    Selection selection = Selection::None;
    int16_t awardKubun = 0;
    QString awardName;
    int16_t awardKaisuu = 0;
    int years = 0;              // N
    int age = 0;                // the age lists
    int16_t conditionCode = 0;  // 0 for a fixed kind
    QString heading;            // the award named on the print: the condition's name or the box's caption
};

// A business or assistant condition wins over a ticked box; a ticked box
// wins over an officer condition (and over a condition of an unknown kind).
DisplayPlan PlanDisplay(const std::optional<Condition> &condition, FixedKind ticked);

} // namespace kr::commendations
