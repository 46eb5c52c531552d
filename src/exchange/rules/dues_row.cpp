/*
 * Decides each dues row's fate in a fixed order: branch first, then member number and year-month,
 * then whether it is held. It also maps each fate to its preview mark.
 */
#include "dues_row.h"

namespace kr::exchange {

bool ValidDuesNenGetu(int64_t nenGetu)
{
    const int64_t year = nenGetu / 100;
    const int64_t month = nenGetu % 100;
    // For example, 202404 splits into year 2024 and month 4 and passes, while 202400 fails because
    // month 0 is out of range.
    return nenGetu > 0 && year >= 1000 && year <= 9999 && month >= 1 && month <= 12;
}

DuesRowFate DuesRowFateOf(const DuesFileRow &row, int selectedSibu, bool held)
{
    if (selectedSibu <= 0 || row.sibuCode != selectedSibu)
        return DuesRowFate::OtherBranch;
    if (row.kaiinNo <= 0 || !ValidDuesNenGetu(row.nenGetu))
        return DuesRowFate::Invalid;
    if (held)
        return DuesRowFate::Held;
    return row.refunded ? DuesRowFate::Refunded : DuesRowFate::Added;
}

QString DuesRowMark(DuesRowFate fate)
{
    switch (fate) {
    case DuesRowFate::Added: return QStringLiteral("済");
    case DuesRowFate::Refunded: return QStringLiteral("返金");
    case DuesRowFate::Held: return QStringLiteral("既存");
    case DuesRowFate::OtherBranch: return QStringLiteral("他支部");
    case DuesRowFate::Invalid: return QStringLiteral("不正");
    }
    return QString();
}

} // namespace kr::exchange
