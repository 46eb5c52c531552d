// The yearly totals on a small generated association reconcile with the
// calendars counted member by member, for the newest year and one before.

#include "association.h"
#include "support/test_association.h"

#include "dues/lists/queries/totals_oracle.h"
#include "dues/lists/queries/yearly_totals.h"

#include "shared/db/workfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kr;

namespace {

TEST(GeneratedYearlyTotals, CellsReconcileWithTheCalendars)
{
    QTemporaryDir dir;
    test::GenerateTestAssociation(dir.path(), 300, 7, 11, QDate(2026, 12, 12));
    auto db = OpenWorkDatabase(QDir(dir.path()).filePath(QStringLiteral("KR.MDB")), DatabaseKey(dir.path()));
    for (int year : {2026, 2025}) {
        SCOPED_TRACE(year);
        int64_t paid = 0, cells = 0, arrears = 0;
        for (const auto &r : dues::ComputeYearlyTotals(*db, year)) {
            paid += r.nyukinSuu;
            cells += r.nyukinSuu + r.tyutoSuu;
            arrears += r.kurikosi;
        }
        const test::DirectCounts want = test::CountDirectly(*db, year);
        EXPECT_GT(want.cells, 0);
        EXPECT_GT(want.arrears, 0);
        EXPECT_EQ(paid, want.paid);
        EXPECT_EQ(cells, want.cells);
        EXPECT_EQ(arrears, want.arrears);
    }
}

} // namespace
