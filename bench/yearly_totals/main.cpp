// Speed of the yearly totals and of the yearly payment status list.
//
// 1. The yearly totals of the newest fiscal year: F10 on the totals screen,
//    from the key to the grid filled; one run first (untimed), then the
//    median of 5.
// 2. The status list of the association dues of the branch with the most
//    registrations over the same year, timed the same way.
// Each against its floor, one bare statement reading the calendar rows the
// figure covers with their cells (bench/support/bare_sql.h): the totals, the
// rows of the year and of the five before; the status list, the rows of the
// branch's live registrations of the year.

#include "../support/bare_sql.h"

#include "dues/lists/nyukin_list_frm.h"
#include "dues/lists/syukei_frm.h"
#include "dues/register/rules/calendar_rules.h"

#include "shared/dbaccess.h"
#include "shared/db/workfolder.h"
#include "shared/settings.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kr;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Warm run, then the median of 5 timed F10 presses on the target.
double timeF10(QWidget *target)
{
    const auto press = [&] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    };
    press();
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        press();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    return median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kr_bench_yearly_totals <generated folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SetDb(OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder)));
    Database &d = db();
    const int newest = int(d.scalar(QStringLiteral("SELECT MAX(Nendo) FROM NyukinData")).toInt64());
    const int64_t calendarRows = d.scalar(QStringLiteral("SELECT COUNT(*) FROM NyukinData")).toInt64();
    QString cells;
    for (int i = 0; i < dues::kCellCount; ++i)
        cells += QStringLiteral(", d.\"") + dues::CellColumn(i) + QLatin1Char('"');

    {
        Syukei_frm form;
        ScaleForm(form);
        form.show();
        form.init();
        form.ebox(0)->setText(QString::number(newest));
        form.ebox(0)->setFocus();
        const double ms = timeF10(form.ebox(0));
        const bench::BareRun floor = bench::BareSqlFloor(
            d, QStringLiteral("SELECT d.KaiinNo, d.SibuCode, d.Nendo") + cells + QStringLiteral(" FROM NyukinData d")
                   + QStringLiteral(" NOT INDEXED WHERE d.Nendo BETWEEN ?1 - 5 AND ?1"),
            {newest});
        std::printf("yearly totals, fiscal %d (%lld calendar rows in all): %d grid rows; median of 5 warm: %.1f ms;"
                    " bare SQL (%lld calendar rows): %.1f ms; ratio %.2f\n",
                    newest, static_cast<long long>(calendarRows), form.List->rows() - 1, ms, floor.rows, floor.ms,
                    ms / floor.ms);
        form.close();
    }

    int sibu = 0, registrations = 0;
    {
        Statement big(d, QStringLiteral("SELECT SibuCode, COUNT(*) FROM KaiinKaihi GROUP BY SibuCode ORDER BY 2 DESC LIMIT 1"));
        big.next();
        sibu = int(big.value(0).toInt64());
        registrations = int(big.value(1).toInt64());
    }
    {
        NyukinList_frm form;
        ScaleForm(form);
        form.show();
        form.init();
        form.ebox(0)->setText(QString::number(newest));
        SelectComboByItemData(form.cbox(0), Value(sibu));
        form.ebox(0)->setFocus();
        const double ms = timeF10(form.ebox(0));
        const bench::BareRun floor = bench::BareSqlFloor(
            d,
            QStringLiteral("SELECT d.KaiinNo, d.SibuCode, k.Namae") + cells
                + QStringLiteral(", r.NyukaiBi, r.TaikaiBi FROM NyukinData d JOIN Kaiin k ON k.KaiinNo = d.KaiinNo"
                                 " JOIN KaiinKaihi r ON r.KaiinNo = d.KaiinNo AND r.SibuCode = d.SibuCode"
                                 " WHERE (r.DelFlag = 0 OR r.DelFlag IS NULL) AND d.Nendo = ?1 AND d.SibuCode = ?2"),
            {newest, sibu});
        std::printf("payment status list, branch %d (%d registrations), fiscal %d: %d grid rows; median of 5 warm: %.1f ms;"
                    " bare SQL (%lld calendar rows): %.1f ms; ratio %.2f\n",
                    sibu, registrations, newest, form.List->rows() - 1, ms, floor.rows, floor.ms, ms / floor.ms);
        form.close();
    }
    CloseDb();
    return 0;
}
