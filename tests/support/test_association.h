#pragma once
// The generated association the tests that need a plausible office share:
// its size, seed and day are the test's, its passwords the tests' own.

#include "association.h"

#include <QDate>
#include <QString>

namespace kr::test {

inline bench::AssociationOptions TestAssociationOptions(const QString &folder, int members, int years, int seed,
                                                        QDate today)
{
    bench::AssociationOptions o;
    o.folder = folder;
    o.members = members;
    o.years = years;
    o.seed = seed;
    o.today = today;
    o.loginPassword = QStringLiteral("login-for-test");
    o.duesPassword = QStringLiteral("dues-for-test");
    return o;
}

inline void GenerateTestAssociation(const QString &folder, int members, int years, int seed, QDate today)
{
    bench::GenerateAssociation(TestAssociationOptions(folder, members, years, seed, today));
}

} // namespace kr::test
