#pragma once
// The yearly budgets (Yosan): one row per fiscal year and department (BuCode)
// or specialist section (BukaiCode); (Nendo, Eda) identifies a row.

#include "shared/db/database.h"
#include "shared/db/shown_row.h"
#include "shared/text/number_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr::budget {

// One department or section with its budget of a year.
struct BudgetLine {
    int16_t code = 0;
    QString name;
    Currency amount;   // 0 when the year has no row for it
    ShownRow row;      // the row the amount is of, as stored; the shown 0 as a default when none
};

// Every department (Bu) or section (Bukai) in code order with its budget of
// the year: the amount of its first row of the year (in Eda order), 0 when none.
QList<BudgetLine> DepartmentBudgets(Database &db, int16_t nendo);
QList<BudgetLine> SectionBudgets(Database &db, int16_t nendo);

// Largest Eda of the year's rows + 1; 1 for a year without rows.
int16_t NextYosanEda(Database &db, int16_t nendo);

// A listed department or section with the amount the register shows for
// it, the row it showed for its code (BudgetLine::row) and whether the user
// changed the amount.
struct BudgetAmount {
    int16_t code = 0;
    Currency amount;
    ShownRow shown{};
    bool changed = true;
};
enum class BudgetSaveStatus {
    Saved,
    ChangedElsewhere,   // a code's budget was changed (or first stored with another amount) elsewhere since it was shown
    RowGone,            // the row shown for a code was deleted elsewhere
};
struct BudgetSaveResult {
    BudgetSaveStatus status = BudgetSaveStatus::Saved;
    bool section = false;   // which list the refused amount is of
    qsizetype index = -1;   // and where in it
};
// Stores the listed amounts of the year in one transaction, sections first,
// then departments, each in list order. A changed amount goes into its
// code's first row of the year, the code's other rows of the year removed;
// a code without a row gets one numbered by NextYosanEda, its unused code
// field 0. An amount not changed is not written, but a listed code that has
// no row of the year gets one with the amount shown, so that the year holds
// a row for every department and section listed; a row stored meanwhile is
// never overwritten. Codes not listed, and other years, stay as they are.
// When a changed code's stored budget is no longer the one shown (or its
// shown row is gone) nothing is written and the result names it; a code
// shown without a row was shown 0, so a row stored since with 0 is as shown.
BudgetSaveResult SaveBudgets(Database &db, int16_t nendo, const QList<BudgetAmount> &departments,
                             const QList<BudgetAmount> &sections);

// Sum of every budget row of the year, departments and sections together.
YenSum TotalBudget(Database &db, int16_t nendo);

// Rows of the budget pick list: Nendo, department name, section name, the
// amount "###,###,##0", BuCode, BukaiCode. One year (nendo given) in the
// order Nendo, BuCode, BukaiCode; all years newest first. A missing name is
// one blank.
QList<QStringList> YosanPickRows(Database &db, std::optional<int16_t> nendo);

} // namespace kr::budget
