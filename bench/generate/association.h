#pragma once
// A plausible prefectural association in a new working folder, for benchmarks,
// screenshots and trials: code tables, members with their details and
// histories, the dues roster, rates, both month calendars and the payment rows
// behind every paid month. The same seed and reference date give the same data.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>

namespace kr::bench {

struct AssociationOptions {
    QString folder;               // made when missing; must not hold KR.MDB yet
    int members = 10000;
    int years = 10;               // fiscal years of dues, the last one holding `today`
    uint64_t seed = 1;
    QDate today = QDate::currentDate();   // payments never lie after it
    QString loginPassword;        // the folder's two passwords (UserOP rows 10 and 12)
    QString duesPassword;
    // Every branch's exchange password (Sibu.Log, a whole number as the
    // exchange reads it); empty: each branch gets eight random digits.
    QString branchPassword;
    // A postal directory in KEN_ALL layout, loaded as a new working folder
    // loads it (ImportZipCsv); the generated towns are added where missing.
    QString zipCsvPath;
};

struct AssociationReport {
    QList<QPair<QString, int64_t>> counts;   // rows per table, in schema order
    QString integrity;                       // PRAGMA integrity_check
    double seconds = 0;                      // writing the rows, folder set-up excluded
    QList<QPair<QString, QString>> branchPasswords;   // branch name, its exchange password
};

// Makes the folder (PrepareWorkFolder) and fills KR.MDB in transactions
// through record sets. Progress texts go to `progress` when given.
// Throws DbError or std::runtime_error.
AssociationReport GenerateAssociation(const AssociationOptions &options,
                                      const std::function<void(const QString &)> &progress = {});

// Tables the generator fills, in the order it reports them.
QStringList GeneratedTables();

} // namespace kr::bench
