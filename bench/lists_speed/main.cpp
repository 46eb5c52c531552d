// Speed of the arrears lists of 条件別一覧表: 未入金 and 連盟未入 over ten
// fiscal years, every member and branch, from the F10 key to the grid filled;
// one warm run first (untimed), then the median of 5. Each against its
// floor: one bare statement reading the calendar rows of the ten years that
// hold a -1 cell, with their cells (bench/support/bare_sql.h).

#include "../support/bare_sql.h"

#include "dues/lists/minyukin_frm.h"
#include "dues/register/rules/calendar_rules.h"

#include "shared/dbaccess.h"
#include "shared/db/workfolder.h"
#include "shared/settings.h"
#include "shared/ui/flexgrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kr;

namespace {

double median(std::vector<double> v)
{
    // Sorting a copy leaves the caller's runs as they are; for the five runs given here, index 2
    // is the middle value.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

// Takes the generated folder as its only argument; without it, prints usage and exits with code 2.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kr_bench_lists_speed <generated folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Opens KR.MDB in that folder with the key taken from the folder, and makes it the database
    // that db() returns.
    SetDb(OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder)));
    Database &d = db();
    const int newest = int(d.scalar(QStringLiteral("SELECT MAX(Nendo) FROM NyukinData")).toInt64());
    // Ten fiscal years ending at the newest one in NyukinData, e.g. newest 2023 gives 2014 to
    // 2023.
    const int first = newest - 9;

    Minyukin_frm form;
    ScaleForm(form);
    form.show();
    // The open date is the last day of March after the newest year, and it is set before init().
    form.setOpenDate(QDate(newest + 1, 3, 31));
    form.init();
    // The condition boxes get month 4 of the first year through month 3 of the year after the
    // newest, e.g. 2014/4 to 2024/3.
    form.ebox(1)->setText(QString::number(first));
    form.ebox(2)->setText(QStringLiteral("4"));
    form.ebox(3)->setText(QString::number(newest + 1));
    form.ebox(4)->setText(QStringLiteral("3"));
    QWidget *target = form.ebox(0);
    target->setFocus();
    // sendEvent delivers press and release synchronously, so a timed call covers the whole
    // handling of F10.
    auto pressF10 = [&] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    };
    for (QRadioButton *option : {form.OptMinyu, form.OptRenmeiMinyu}) {
        option->setChecked(true);
        // The untimed press keeps first-run costs out of the median.
        pressF10();   // warm
        std::vector<double> runs;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            pressF10();
            // Nanoseconds divided by 1e6 give milliseconds with a fraction.
            runs.push_back(t.nsecsElapsed() / 1e6);
        }
        // 未入金 reads the association calendar, 連盟未入 the federation one.
        const auto calendar = option == form.OptMinyu ? dues::Calendar::Association : dues::Calendar::Federation;
        QString cells, anyDue;
        // Builds the cell column list and an OR of "cell = -1" tests, so a calendar row counts if
        // any one cell holds -1.
        for (int i = 0; i < dues::kCellCount; ++i) {
            cells += QStringLiteral(", d.\"") + dues::CellColumn(i) + QLatin1Char('"');
            anyDue += (i ? QStringLiteral(" OR d.\"") : QStringLiteral("d.\"")) + dues::CellColumn(i)
                + QStringLiteral("\" = -1");
        }
        const bench::BareRun floor = bench::BareSqlFloor(
            d,
            QStringLiteral("SELECT d.KaiinNo, d.SibuCode, d.Nendo") + cells + QStringLiteral(" FROM ")
                + dues::CalendarTable(calendar) + QStringLiteral(" d WHERE +d.Nendo BETWEEN ?1 AND ?2 AND (") + anyDue
                + QLatin1Char(')'),
            {first, newest});
        const double ms = median(runs);
        // The ratio is the median over the bare floor; grid rows are reported as one less than the
        // grid's row count.
        std::printf("%s, fiscal %d-%d, all branches: %zu list rows, %d grid rows; median of 5 warm: %.1f ms;"
                    " bare SQL (%lld calendar rows): %.1f ms; ratio %.2f\n",
                    option->text().toUtf8().constData(), first, newest, form.shownList().arrears.size(),
                    form.List->rows() - 1, ms, floor.rows, floor.ms, ms / floor.ms);
    }
    form.close();
    CloseDb();
    return 0;
}
