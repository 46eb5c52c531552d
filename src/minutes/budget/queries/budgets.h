#pragma once
// The yearly budgets (Yosan): one row per fiscal year and department (BuCode)
// or specialist section (BukaiCode); (Nendo, Eda) identifies a row.

#include "shared/db/database.h"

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
};

// Every department (Bu) or section (Bukai) in code order with its budget of
// the year: the amount of its first row of the year, 0 when none.
QList<BudgetLine> DepartmentBudgets(Database &db, int16_t nendo);
QList<BudgetLine> SectionBudgets(Database &db, int16_t nendo);

// Largest Eda of the year's rows + 1; 1 for a year without rows.
int16_t NextYosanEda(Database &db, int16_t nendo);

// One amount per listed code, in list order.
struct BudgetAmount {
    int16_t code = 0;
    Currency amount;
};
// Replaces the year's rows of each kind whose list is not empty (sections
// first, then departments), each new row numbered by NextYosanEda inside the
// same transaction; the code field a row does not use is written as 0. Rows
// of other years, and the kind whose list is empty, stay as they are.
void SaveBudgets(Database &db, int16_t nendo, const QList<BudgetAmount> &departments,
                 const QList<BudgetAmount> &sections);

// Sum of every budget row of the year, departments and sections together.
Currency TotalBudget(Database &db, int16_t nendo);

// Rows of the budget pick list: Nendo, department name, section name, the
// amount "###,###,##0", BuCode, BukaiCode. One year (nendo given) in the
// order Nendo, BuCode, BukaiCode; all years newest first. A missing name is
// one blank.
QList<QStringList> YosanPickRows(Database &db, std::optional<int16_t> nendo);

} // namespace kr::budget
