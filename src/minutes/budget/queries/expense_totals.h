#pragma once
// What the settled minutes of a fiscal year spent per department (部) and per
// specialist section (専門部会), and the lists of the consumption-rate screen.
//
// A record's expense is the attendee costs of its attending lines (GKotuhi,
// Kubun 1: travel, daily allowance, lecture, lodging, honorarium, instructor
// fees) plus its other expense lines (GKeihi). It counts for fiscal year n
// when the record is live and settled on a day from April 1 of n to March 31
// of n + 1, whatever time of day is stored. The expense is divided among the
// distinct codes the record names in its two fields: naming X only (or X
// twice) charges X in full, naming X and Y charges each half, the half yen
// kept exact. Departments and sections are charged independently.

#include "shared/db/database.h"
#include "shared/text/number_text.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kr::budget {

// Summed so that they cannot wrap (YenSum), however many lines a year holds.
YenSum GetBuExpense(Database &db, int16_t nendo, int16_t buCode);
YenSum GetBukaiExpense(Database &db, int16_t nendo, int16_t bukaiCode);

// One listed budget row of the consumption-rate list.
struct ConsumptionLine {
    int16_t code = 0;
    QString name;
    Currency budget;
    YenSum expense;
};
// The year's department (section) budget rows whose code is in Bu (Bukai),
// in code order, each with its expense. Fills the connection's work table
// TempYosan on the way.
QList<ConsumptionLine> DepartmentConsumption(Database &db, int16_t nendo);
QList<ConsumptionLine> SectionConsumption(Database &db, int16_t nendo);

// Settled live minutes of the year naming the department (section) in either
// field, in Code order: Code, Gidai1, sHizuke as yyyy/mm/dd.
QList<QStringList> MinutesOfDepartment(Database &db, int16_t nendo, int16_t buCode);
QList<QStringList> MinutesOfSection(Database &db, int16_t nendo, int16_t bukaiCode);

} // namespace kr::budget
