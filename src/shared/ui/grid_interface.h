#pragma once
// What code outside the widgets needs of a grid: its size and its cell texts.
// Kept free of widgets so that lookups and their tests can read a grid, or a
// plain table standing in for one, without a window.

#include <QList>
#include <QString>
#include <QStringList>

namespace kr {

struct GridLike {
    virtual ~GridLike() = default;
    virtual int rows() const = 0;
    virtual int cols() const = 0;
    // Text of a cell; the empty text outside the grid.
    virtual QString textMatrix(int row, int col) const = 0;
};

// A table of texts that reads like a grid (tests, work done away from a screen).
struct TextGrid : GridLike {
    QList<QStringList> cells;   // cells[row][col]

    TextGrid() = default;
    explicit TextGrid(QList<QStringList> c) : cells(std::move(c)) {}
    int rows() const override { return int(cells.size()); }
    int cols() const override
    {
        qsizetype n = 0;
        for (const auto &r : cells)
            n = std::max(n, r.size());
        return int(n);
    }
    QString textMatrix(int row, int col) const override
    {
        if (row < 0 || row >= cells.size() || col < 0 || col >= cells[row].size())
            return QString();
        return cells[row][col];
    }
};

// Short names of the three centred column alignments, for tables of grid
// columns ({800, R, "コード"} after `using namespace colalign;`); they are the
// grid's flexAlignLeftCenter, flexAlignCenterCenter and flexAlignRightCenter.
namespace colalign {
inline constexpr int L = 1, C = 4, R = 7;
} // namespace colalign

} // namespace kr
