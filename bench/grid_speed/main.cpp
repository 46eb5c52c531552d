// Speed and memory of the list grid at the size of the dues screens.
//
// The texts of a year-data list (member number, names, dates, amounts: 19
// columns) are made for every row three times:
//   baseline  into a plain std::vector<QString>, then the vector is emptied;
//   per cell  into the grid by setTextMatrix with Redraw off, as screens
//             written cell by cell do, then the grid goes back to its heading
//             row (setRows(1));
//   bulk      into rows of texts handed to FillGridRows in one call, then
//             setRows(1) again.
// Making the texts is part of every run, so the ratios show what the grid
// costs on top of the texts themselves. Memory is what malloc holds once the
// texts are in (the rows of the bulk call already let go), and the growth of
// the resident set.

#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

using namespace kr;

namespace {

constexpr int kCols = 19;

const char16_t *const kFamily[] = {u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"山本", u"中村", u"小林", u"加藤"};
const char16_t *const kGiven[] = {u"太郎", u"花子", u"一郎", u"美咲", u"健太", u"由美", u"翔", u"直子", u"大輔", u"恵"};
const char16_t *const kKana[] = {u"サトウ", u"スズキ", u"タカハシ", u"タナカ", u"イトウ", u"ワタナベ", u"ヤマモト", u"ナカムラ", u"コバヤシ", u"カトウ"};

QString amount(int yen)
{
    static const QLocale japan(QLocale::Japanese, QLocale::Japan);
    return japan.toString(yen);
}

// The text of one cell of a year-data list: 10,000 members times 10 years.
QString cellText(int row, int col)
{
    const int member = row / 10, year = 2015 + row % 10;
    switch (col) {
    case 0: return QString::number(row + 1);
    case 1: return QStringLiteral("%1").arg(10001 + member, 5, 10, QLatin1Char('0'));
    case 2: return QString::fromUtf16(kFamily[member % 10]) + QChar(0x3000) + QString::fromUtf16(kGiven[member / 10 % 10]);
    case 3: return QString::fromUtf16(kKana[member % 10]);
    case 4: return QString::number(year);
    case 5: return QStringLiteral("%1/04/01").arg(year);
    case 6: return QStringLiteral("%1/03/31").arg(year + 1);
    case 7: return amount(48000 + (member % 3) * 6000);
    case 8: return amount(12000);
    case 9: return amount(member % 7 == 0 ? 0 : 12000);
    case 10: return amount(member % 5 == 0 ? 12000 : 0);
    case 11: return QStringLiteral("%1/%2/%3").arg(year).arg(row % 12 + 1, 2, 10, QLatin1Char('0')).arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    case 12: return member % 4 == 0 ? QStringLiteral("口座振替") : QStringLiteral("振込");
    case 13: return member % 9 == 0 ? QStringLiteral("未納") : QString();
    case 14: return QString::number(row % 12 + 1);
    case 15: return QStringLiteral("%1支部").arg(QString::fromUtf16(kFamily[member % 7]));
    case 16: return amount((member % 13) * 1000);
    case 17: return member % 11 == 0 ? QStringLiteral("休会") : QString();
    default: return QString::number(member * 10 + year % 10);   // key column
    }
}

struct Mem {
    size_t heap = 0, rss = 0;
    static Mem now()
    {
        malloc_trim(0);
        const struct mallinfo2 mi = mallinfo2();
        Mem m;
        m.heap = mi.uordblks + mi.hblkhd;
        long pages = 0, resident = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        m.rss = size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
        return m;
    }
};

struct Run {
    double fill = 0, clear = 0;   // ms
    double heap = 0, rss = 0;     // MB over the start
    double total() const { return fill + clear; }
};

double mb(size_t after, size_t before)
{
    return (double(after) - double(before)) / (1024.0 * 1024.0);
}

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

Run baseline(int rows)
{
    Run run;
    const Mem start = Mem::now();
    QElapsedTimer t;
    t.start();
    std::vector<QString> cells;
    cells.reserve(size_t(rows) * kCols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c)
            cells.push_back(cellText(r, c));
    run.fill = t.nsecsElapsed() / 1e6;
    const Mem full = Mem::now();
    t.restart();
    std::vector<QString>().swap(cells);
    run.clear = t.nsecsElapsed() / 1e6;
    run.heap = mb(full.heap, start.heap);
    run.rss = mb(full.rss, start.rss);
    return run;
}

void prepare(FlexGrid &grid)
{
    grid.setRows(1);
    grid.setCols(kCols);
    for (int c = 0; c < kCols; ++c) {
        grid.setTextMatrix(0, c, QStringLiteral("項目%1").arg(c));
        grid.setColWidth(c, c == kCols - 1 ? 0 : 900);
    }
    drain();
}

// Ends a run whose fill started at start and t: the fill's time and memory,
// then the time of clearing the grid down to its heading.
Run measureClear(FlexGrid &grid, QElapsedTimer &t, const Mem &start)
{
    Run run;
    drain();
    run.fill = t.nsecsElapsed() / 1e6;
    const Mem full = Mem::now();
    t.restart();
    grid.setRows(1);
    drain();
    run.clear = t.nsecsElapsed() / 1e6;
    run.heap = mb(full.heap, start.heap);
    run.rss = mb(full.rss, start.rss);
    return run;
}

Run perCell(FlexGrid &grid, int rows)
{
    prepare(grid);
    const Mem start = Mem::now();
    QElapsedTimer t;
    t.start();
    grid.setRedraw(false);
    grid.setRows(rows + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < kCols; ++c)
            grid.setTextMatrix(r + 1, c, cellText(r, c));
    grid.setRedraw(true);
    return measureClear(grid, t, start);
}

Run bulk(FlexGrid &grid, int rows)
{
    prepare(grid);
    const Mem start = Mem::now();
    QElapsedTimer t;
    t.start();
    {
        QList<QStringList> texts;
        texts.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            QStringList row;
            row.reserve(kCols);
            for (int c = 0; c < kCols; ++c)
                row.append(cellText(r, c));
            texts.append(std::move(row));
        }
        FillGridRows(grid, texts);
    }
    return measureClear(grid, t, start);
}

void print(const char *name, const Run &r, const Run &base)
{
    std::printf("%-9s fill %8.1f ms  clear %7.1f ms  total %8.1f ms (x%.2f)  heap %+7.1f MB (x%.2f)  rss %+7.1f MB (x%.2f)\n",
                name, r.fill, r.clear, r.total(), r.total() / base.total(), r.heap, r.heap / base.heap, r.rss,
                base.rss > 0 ? r.rss / base.rss : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 100000;

    // A grid on a shown window, as on a screen: the views take part.
    FlexGrid grid;
    grid.resize(1200, 700);
    grid.show();
    drain();

    baseline(rows / 10);   // warm up: code and the allocator's first arenas
    perCell(grid, rows / 10);
    bulk(grid, rows / 10);

    const Run base = baseline(rows);
    const Run cell = perCell(grid, rows);
    const Run one = bulk(grid, rows);

    std::printf("rows: %d x %d columns (%lld cells)\n", rows, kCols, (long long)rows * kCols);
    print("baseline", base, base);
    print("per cell", cell, base);
    print("bulk", one, base);
    std::printf("goal: total within x5.00 of the baseline, heap within x2.00\n");
    return 0;
}
