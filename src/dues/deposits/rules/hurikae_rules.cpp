/*
 * Pure rules for moving checked deposits onto due months, working on plain copies of the two
 * grids' rows with no database access. Two helpers feed every rule. One keeps the checked
 * deposits, taking only the first row of each Code. The other sums each member's "○" months.
 * DepositRests, AllocateMonths and PlanTransfer all build on these two sums. PlanTransfer reads
 * the inputs in a fixed order: branch, transfer date, each "○" row, then the money per member. It
 * stops at the first refusal, so a plan with outcome Ready has passed every check.
 */
#include "hurikae_rules.h"

#include "dues/payments/rules/payment_rules.h"
#include "dues/register/rules/roster_rules.h"

#include <QStringList>

#include <map>
#include <set>

namespace kr::dues {

// The marks are compared as text everywhere, so a grid cell must hold exactly one of these strings
// to count as that mark.
QString OpenMonthMark() { return QString(); }
QString ChosenMonthMark() { return QStringLiteral("○"); }
QString ExcludedMonthMark() { return QStringLiteral("×"); }
QString PostedMonthMark() { return QStringLiteral("済"); }

namespace {

// The checked deposits that count, each Code once (its first row).
std::vector<int> countedDeposits(const std::vector<TransferDeposit> &deposits)
{
    // Indexes come back in grid order. An unchecked row does not claim its Code. For example, rows
    // (checked, 7), (unchecked, 7), (checked, 7), (checked, 8) give indexes 0 and 3.
    std::vector<int> out;
    std::set<int32_t> seen;
    for (int i = 0; i < int(deposits.size()); ++i) {
        const auto &d = deposits[size_t(i)];
        if (d.checked && seen.insert(d.code).second)
            out.push_back(i);
    }
    return out;
}

std::map<int32_t, Currency> checkedMoney(const std::vector<TransferDeposit> &deposits)
{
    // A member without a counted deposit gets no entry at all. PlanTransfer reads that missing
    // entry as a shortfall.
    std::map<int32_t, Currency> money;
    for (int i : countedDeposits(deposits))
        money[deposits[size_t(i)].kaiinNo] += deposits[size_t(i)].gaku;
    return money;
}

std::map<int32_t, Currency> chosenCost(const std::vector<TransferMonth> &months)
{
    // Every "○" row is summed whatever its amount, branch or date. PlanTransfer refuses amounts of
    // 0 or less before it relies on this sum.
    std::map<int32_t, Currency> cost;
    for (const auto &m : months)
        if (m.mark == ChosenMonthMark())
            cost[m.kaiinNo] += m.gaku;
    return cost;
}


} // namespace

std::vector<std::optional<Currency>> DepositRests(const std::vector<TransferDeposit> &deposits,
                                                  const std::vector<TransferMonth> &months)
{
    // Each member's "○" cost is drawn from that member's counted deposits in grid order. For
    // example, a cost of 5000 against deposits of 3000 and 4000 gives rests 0 and 2000. Once the
    // cost is covered, the later deposits keep nullopt.
    std::vector<std::optional<Currency>> rests(deposits.size());
    std::map<int32_t, Currency> used = chosenCost(months);
    for (int i : countedDeposits(deposits)) {
        const auto &d = deposits[size_t(i)];
        // The lookup inserts 0 for a member with no "○" months, so that member's deposits are
        // skipped and stay nullopt.
        Currency &u = used[d.kaiinNo];
        if (u <= Currency() || d.gaku <= Currency())
            continue;
        if (d.gaku <= u) {
            rests[size_t(i)] = Currency();
            u -= d.gaku;
        } else {
            rests[size_t(i)] = d.gaku - u;
            u = Currency();
        }
    }
    return rests;
}

std::vector<int> AllocateMonths(const std::vector<TransferDeposit> &deposits, std::vector<TransferMonth> &months)
{
    std::vector<int> marked;
    const auto money = checkedMoney(deposits);
    const auto cost = chosenCost(months);
    for (const auto &[member, held] : money) {
        const auto c = cost.find(member);
        // The walk starts from the money not already taken by "○" months. For example, holding
        // 10000 with 3000 chosen leaves 7000. Open months of 5000, 4000 and 2000 then mark the
        // 5000 and the 2000, skip the 4000, and stop at 0.
        Currency rest = held - (c == cost.end() ? Currency() : c->second);
        for (int r = 0; r < int(months.size()); ++r) {
            if (rest <= Currency())
                break;
            auto &m = months[size_t(r)];
            if (m.mark != OpenMonthMark() || m.kaiinNo != member || m.gaku <= Currency() || rest < m.gaku)
                continue;
            m.mark = ChosenMonthMark();
            rest -= m.gaku;
            marked.push_back(r);
        }
    }
    // Rows are gathered member by member in kaiinNo order, so this sort puts them back into grid
    // order.
    std::sort(marked.begin(), marked.end());
    return marked;
}

std::vector<int> ExcludeMonths(std::vector<TransferDeposit> &deposits, std::vector<TransferMonth> &months)
{
    std::vector<int> removed;
    // The returned indexes are positions before the removal. Every deposit row of an excluded
    // member loses its check, not only the counted ones.
    std::vector<TransferMonth> kept;
    for (int r = 0; r < int(months.size()); ++r) {
        const auto &m = months[size_t(r)];
        if (m.mark != ExcludedMonthMark()) {
            kept.push_back(m);
            continue;
        }
        removed.push_back(r);
        for (auto &d : deposits)
            if (d.kaiinNo == m.kaiinNo)
                d.checked = false;
    }
    months = std::move(kept);
    return removed;
}

QString NextMonthMark(const QString &mark, bool withExclusion)
{
    if (mark == PostedMonthMark())
        return mark;
    if (mark == ChosenMonthMark())
        return withExclusion ? ExcludedMonthMark() : OpenMonthMark();
    // Anything that is neither posted nor chosen becomes "○" in both modes. That includes the open
    // mark, "×" and any other text.
    return ChosenMonthMark();
}

TransferPlan PlanTransfer(const TransferInput &input, const std::vector<TransferDeposit> &deposits,
                          const std::vector<TransferMonth> &months)
{
    TransferPlan plan;
    // Returns a copy. The transferDate already set stays in it, while payments and uses are
    // emptied.
    auto refuse = [&](TransferPlan::Outcome o, int row = -1) {
        plan.outcome = o;
        plan.row = row;
        plan.payments.clear();
        plan.uses.clear();
        return plan;
    };
    if (input.needsBranch && input.comboBranch == 0)
        return refuse(TransferPlan::Outcome::NoBranch);
    const DateBoxes t = ReadDateBoxes(input.year, input.month, input.day);
    if (!t.valid())
        return refuse(TransferPlan::Outcome::BadTransferDate);
    plan.transferDate = t.date;

    // One member's month once, whatever the branch: two registrations due
    // the same month would otherwise have it paid twice.
    std::map<std::pair<int32_t, int32_t>, int> seen;
    for (int r = 0; r < int(months.size()); ++r) {
        const auto &m = months[size_t(r)];
        if (m.mark != ChosenMonthMark())
            continue;
        const auto date = ReadDateText(m.date);
        if (!date)
            return refuse(TransferPlan::Outcome::BadDate, r);
        auto nenGetu = NenGetuOfYearMonth(m.yearMonth);
        if (!nenGetu)
            return refuse(TransferPlan::Outcome::BadMonth, r);
        // Every month of the member's year maps to April. For example, "2007/1" gives 200704, so
        // two "○" rows of one member in one year count as duplicates.
        if (input.aprilOnly)
            nenGetu = m.yearMonth.trimmed().left(4).toInt() * 100 + 4;
        if (m.gaku <= Currency())
            return refuse(TransferPlan::Outcome::BadAmount, r);
        // The key ignores sibuCode. The first row seen for a key is kept as otherRow.
        if (const auto [it, added] = seen.insert({{m.kaiinNo, *nenGetu}, r}); !added) {
            refuse(TransferPlan::Outcome::Duplicate, r);
            plan.otherRow = it->second;
            plan.kaiinNo = m.kaiinNo;
            plan.nenGetu = *nenGetu;
            return plan;
        }
        plan.payments.push_back({r, m.kaiinNo, m.sibuCode, *nenGetu, *date, m.gaku});
    }
    if (plan.payments.empty())
        return refuse(TransferPlan::Outcome::NothingChosen);

    const auto money = checkedMoney(deposits);
    for (const auto &[member, cost] : chosenCost(months)) {
        const auto h = money.find(member);
        // Only the first short member in kaiinNo order is reported, and row stays -1.
        if (h == money.end() || h->second < cost) {
            plan.kaiinNo = member;
            return refuse(TransferPlan::Outcome::Shortfall);
        }
    }
    const auto rests = DepositRests(deposits, months);
    for (int i = 0; i < int(deposits.size()); ++i) {
        if (!rests[size_t(i)])
            continue;
        const auto &d = deposits[size_t(i)];
        const Currency used = d.gaku - *rests[size_t(i)];
        if (Currency() < used)
            plan.uses.push_back({i, d.code, d.gaku, used});
    }
    return plan;
}

QString MonthRowText(int year, int month) { return QStringLiteral("%1/%2").arg(year).arg(month); }

QString DepositRowMonthText(int32_t nenGetu) { return YearMonthOfNenGetu(nenGetu); }

} // namespace kr::dues
