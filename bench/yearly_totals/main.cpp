// Speed of the yearly totals and of the yearly payment status list.
//
// 1. The yearly totals of the newest fiscal year: F10 on the totals screen,
//    from the key to the grid filled; one run first (untimed), then the
//    median of 5.
// 2. The status list of the association dues of the branch with the most
//    registrations over the same year, timed the same way.

#include "dues/lists/nyukin_list_frm.h"
#include "dues/lists/syukei_frm.h"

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

    {
        Syukei_frm form;
        ScaleForm(form);
        form.show();
        form.init();
        form.ebox(0)->setText(QString::number(newest));
        form.ebox(0)->setFocus();
        const double ms = timeF10(form.ebox(0));
        std::printf("yearly totals, fiscal %d (%lld calendar rows in all): %d grid rows; median of 5 warm: %.1f ms\n",
                    newest, static_cast<long long>(calendarRows), form.List->rows() - 1, ms);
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
        std::printf("payment status list, branch %d (%d registrations), fiscal %d: %d grid rows; median of 5 warm: %.1f ms\n",
                    sibu, registrations, newest, form.List->rows() - 1, ms);
        form.close();
    }
    CloseDb();
    return 0;
}
