#pragma once
// The cells of a FlexGrid, private to the grid's own files.

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QStringList>

#include <vector>

namespace kr {

// The cells: texts in one flat array, row by row, and the rarer side data
// (colours, marks kept by the screens) in a map keyed by cell. Only writes
// made while the grid draws are announced cell by cell; a batch written with
// Redraw off is announced once when drawing resumes.
class FlexModel : public QAbstractTableModel {
public:
    explicit FlexModel(QObject *parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : cols_;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
            return QVariant();
        if (isText(role))
            return text(index.row(), index.column());
        return side(index.row(), index.column(), role);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings.size())
            return headings[section];
        return QAbstractTableModel::headerData(section, o, role);
    }
    QStringList headings;
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // The text of a cell answers for both roles, as the cells of a table widget do.
    static bool isText(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }
    const QString &text(int row, int col) const { return cells_[size_t(row) * cols_ + col]; }
    void setText(int row, int col, const QString &t, bool announce)
    {
        QString &cell = cells_[size_t(row) * cols_ + col];
        if (cell == t)
            return;
        cell = t;
        ++changes_;
        announceCell(row, col, announce);
    }

    QVariant side(int row, int col, int role) const
    {
        const auto it = side_.constFind(key(row, col));
        return it == side_.cend() ? QVariant() : it->value(role);
    }
    void setSide(int row, int col, int role, const QVariant &v, bool announce)
    {
        const quint64 k = key(row, col);
        if (v.isValid()) {
            side_[k].insert(role, v);
        } else {
            auto it = side_.find(k);
            if (it == side_.end())
                return;
            it->remove(role);
            if (it->isEmpty())
                side_.erase(it);
        }
        announceCell(row, col, announce);
    }

    void setRowCount(int n)
    {
        if (n == rows_)
            return;
        ++changes_;
        if (n > rows_) {
            beginInsertRows(QModelIndex(), rows_, n - 1);
            cells_.resize(size_t(n) * cols_);
            rows_ = n;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), n, rows_ - 1);
            cells_.resize(size_t(n) * cols_);
            release();
            rows_ = n;
            dropSide([n](int r, int) { return r >= n; });
            endRemoveRows();
        }
    }
    void setColumnCount(int n)
    {
        if (n == cols_)
            return;
        ++changes_;
        if (n > cols_)
            beginInsertColumns(QModelIndex(), cols_, n - 1);
        else
            beginRemoveColumns(QModelIndex(), n, cols_ - 1);
        std::vector<QString> next(size_t(rows_) * n);
        const int keep = std::min(n, cols_);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < keep; ++c)
                next[size_t(r) * n + c] = std::move(cells_[size_t(r) * cols_ + c]);
        cells_.swap(next);
        const bool shrinking = n < cols_;
        cols_ = n;
        if (shrinking) {
            dropSide([n](int, int c) { return c >= n; });
            endRemoveColumns();
        } else {
            endInsertColumns();
        }
    }
    void insertRow(int at, const QStringList &texts)
    {
        ++changes_;
        beginInsertRows(QModelIndex(), at, at);
        cells_.insert(cells_.begin() + ptrdiff_t(size_t(at) * cols_), size_t(cols_), QString());
        ++rows_;
        for (int c = 0; c < texts.size() && c < cols_; ++c)
            cells_[size_t(at) * cols_ + c] = texts[c];
        shiftSide(at, +1);
        endInsertRows();
    }
    void removeRow(int at)
    {
        ++changes_;
        beginRemoveRows(QModelIndex(), at, at);
        const auto first = cells_.begin() + ptrdiff_t(size_t(at) * cols_);
        cells_.erase(first, first + cols_);
        --rows_;
        dropSide([at](int r, int) { return r == at; });
        shiftSide(at + 1, -1);
        endRemoveRows();
    }
    // The grid's rows become the cells built aside (rows x columns), the
    // side data from row `first` on going: one change for the views.
    void replaceCells(std::vector<QString> &&cells, int rows, int first)
    {
        ++changes_;
        beginResetModel();
        cells_.swap(cells);
        rows_ = rows;
        release();
        dropSide([first](int r, int) { return r >= first; });
        endResetModel();
    }
    void clearTexts(bool announce)
    {
        for (QString &t : cells_)
            t = QString();
        ++changes_;
        dirty_ = true;
        if (announce)
            announceAll();
    }
    // Grows with every change of the rows, the columns or a text.
    quint64 changes() const { return changes_; }
    // Tells the views of the cells written while nothing was announced.
    void announceAll()
    {
        if (!dirty_)
            return;
        dirty_ = false;
        if (rows_ > 0 && cols_ > 0)
            Q_EMIT dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
    }

private:
    int rows_ = 0, cols_ = 0;
    std::vector<QString> cells_;
    QHash<quint64, QMap<int, QVariant>> side_;
    bool dirty_ = false;
    quint64 changes_ = 0;

    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }
    static int rowOf(quint64 k) { return int(k >> 32); }
    static int colOf(quint64 k) { return int(k & 0xffffffffu); }

    void announceCell(int row, int col, bool announce)
    {
        if (!announce) {
            dirty_ = true;
            return;
        }
        const QModelIndex i = index(row, col);
        Q_EMIT dataChanged(i, i);
    }
    // A list emptied from many rows to a few gives its memory back.
    void release()
    {
        if (cells_.capacity() > 2 * cells_.size() + 1024)
            cells_.shrink_to_fit();
    }
    template <class Pred>
    void dropSide(Pred gone)
    {
        for (auto it = side_.begin(); it != side_.end();)
            it = gone(rowOf(it.key()), colOf(it.key())) ? side_.erase(it) : std::next(it);
    }
    // Rows from `from` on move by delta (a row inserted or removed before them).
    void shiftSide(int from, int delta)
    {
        if (side_.isEmpty())
            return;
        QHash<quint64, QMap<int, QVariant>> moved;
        moved.reserve(side_.size());
        for (auto it = side_.cbegin(); it != side_.cend(); ++it) {
            const int r = rowOf(it.key());
            moved.insert(key(r >= from ? r + delta : r, colOf(it.key())), it.value());
        }
        side_.swap(moved);
    }
};

} // namespace kr
