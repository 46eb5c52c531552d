// Speed of the year-data creation and of the due-month listing.
//
// 1. Year-data creation for the fiscal year after the newest one (no rows
//    yet): the association and the federation passes, summed, against one
//    bare prepared INSERT per created row, bound straight from the values,
//    in one transaction on the same encrypted file. Each run removes its rows
//    afterwards (not timed). Median of 5.
// 2. The F10 listing of the payment screen for the branch with the most
//    registrations over the newest fiscal year: from the key to the grid
//    filled, warm runs (one run first, untimed), median of 5; against its
//    floor, one bare statement reading the calendar rows of the branch's
//    registrations of the year with their cells (bench/support/bare_sql.h).

#include "../support/bare_sql.h"

#include "dues/payments/payment_entry_form.h"
#include "dues/payments/queries/year_data.h"

#include "shared/dbaccess.h"
#include "shared/db/workfolder.h"
#include "shared/settings.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"

#include <sqlite3.h>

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
using namespace kr::dues;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Row {
    int kaiinNo, nendo, sibu;
    MonthCells cells;
};

std::vector<Row> readRows(Database &db, Calendar c, int nendo)
{
    std::vector<Row> rows;
    Statement st(db, QStringLiteral("SELECT * FROM ") + CalendarTable(c) + QStringLiteral(" WHERE Nendo = ?"),
                 {Value(nendo)});
    while (st.next()) {
        Row r{int(st.value(0).toInt64()), int(st.value(1).toInt64()), int(st.value(2).toInt64()), {}};
        for (int i = 0; i < kCellCount; ++i)
            r.cells[size_t(i)] = int16_t(st.value(kFirstCellField + i).toInt64());
        rows.push_back(r);
    }
    return rows;
}

void removeYear(Database &db, int nendo)
{
    InTransaction(db, [&] {
        db.exec(QStringLiteral("DELETE FROM NyukinData WHERE Nendo = ?"), {Value(nendo)});
        db.exec(QStringLiteral("DELETE FROM RenmeiData WHERE Nendo = ?"), {Value(nendo)});
    });
}

void bareInsert(Database &db, Calendar c, const std::vector<Row> &rows)
{
    QString cols, marks;
    for (int i = 0; i < kCellCount; ++i) {
        cols += QStringLiteral(", \"") + CellColumn(i) + QLatin1Char('"');
        marks += QStringLiteral(", ?");
    }
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + CalendarTable(c) + QStringLiteral(" (KaiinNo, Nendo, SibuCode")
                            + cols + QStringLiteral(") VALUES (?, ?, ?") + marks + QLatin1Char(')'))
                               .toUtf8();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &st, nullptr);
    for (const Row &r : rows) {
        sqlite3_bind_int(st, 1, r.kaiinNo);
        sqlite3_bind_int(st, 2, r.nendo);
        sqlite3_bind_int(st, 3, r.sibu);
        for (int i = 0; i < kCellCount; ++i)
            sqlite3_bind_int(st, 4 + i, r.cells[size_t(i)]);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kr_bench_dues_speed <generated folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SetDb(OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder)));
    Database &d = db();
    const int newest = int(d.scalar(QStringLiteral("SELECT MAX(Nendo) FROM NyukinData")).toInt64());
    const int year = newest + 1;
    removeYear(d, year);

    // 1. Year-data creation against bare INSERTs.
    std::vector<double> creation, bare;
    int created = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        const auto a = CreateYearData(d, {.calendar = Calendar::Association, .years = {year, year}}, kDue, false);
        const auto f = CreateYearData(d, {.calendar = Calendar::Federation, .years = {year, year}}, kDue, false);
        creation.push_back(t.nsecsElapsed() / 1e6);
        created = a.created + f.created;
        const auto assoc = readRows(d, Calendar::Association, year);
        const auto fed = readRows(d, Calendar::Federation, year);
        removeYear(d, year);
        t.restart();
        d.begin();
        bareInsert(d, Calendar::Association, assoc);
        bareInsert(d, Calendar::Federation, fed);
        d.commit();
        bare.push_back(t.nsecsElapsed() / 1e6);
        removeYear(d, year);
    }
    const double c = median(creation), b = median(bare);
    std::printf("year-data creation, fiscal %d: %d rows; median of 5: %.1f ms; bare INSERT: %.1f ms; ratio %.2f\n",
                year, created, c, b, c / b);

    // 2. The F10 listing of the largest branch over the newest fiscal year.
    int sibu = 0, registrations = 0;
    {
        Statement big(d, QStringLiteral("SELECT SibuCode, COUNT(*) FROM KaiinKaihi GROUP BY SibuCode ORDER BY 2 DESC LIMIT 1"));
        big.next();
        sibu = int(big.value(0).toInt64());
        registrations = int(big.value(1).toInt64());
    }
    Nyukin_frm form;
    ScaleForm(form);
    form.show();
    form.setOpenDate(QDate(newest + 1, 3, 31));
    form.init();
    SelectComboByItemData(form.cbox(0), Value(sibu));
    form.ebox(4)->setText(QString::number(newest));
    form.ebox(5)->setText(QStringLiteral("4"));
    form.ebox(6)->setText(QString::number(newest + 1));
    form.ebox(7)->setText(QStringLiteral("3"));
    QWidget *target = form.ebox(3);
    target->setFocus();
    auto pressF10 = [&] {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier);
        QApplication::sendEvent(target, &up);
    };
    pressF10();   // warm
    std::vector<double> listing;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        pressF10();
        listing.push_back(t.nsecsElapsed() / 1e6);
    }
    QString cells;
    for (int i = 0; i < kCellCount; ++i)
        cells += QStringLiteral(", C.\"") + CellColumn(i) + QLatin1Char('"');
    const bench::BareRun floor = bench::BareSqlFloor(
        d,
        QStringLiteral("SELECT R.KaiinNo, R.SibuCode, K.Namae, C.Nendo") + cells
            + QStringLiteral(" FROM KaiinKaihi R JOIN Kaiin K ON K.KaiinNo = R.KaiinNo JOIN NyukinData C"
                             " ON C.KaiinNo = R.KaiinNo AND C.SibuCode = R.SibuCode WHERE C.Nendo = ?1 AND R.SibuCode = ?2"),
        {newest, sibu});
    const double f10 = median(listing);
    std::printf("F10 due-month listing, branch %d (%d registrations), fiscal %d: %d grid rows; median of 5 warm: %.1f ms;"
                " bare SQL (%lld calendar rows): %.1f ms; ratio %.2f\n",
                sibu, registrations, newest, form.List->rows() - 1, f10, floor.rows, floor.ms, f10 / floor.ms);
    form.close();
    CloseDb();
    return 0;
}
