#pragma once
// The first column of a money grid (payments, deposits) says what each row
// is: ticked for the next save, already stored, or blank. Ticking stamps the
// entry date beside the mark; the screens differ only in what else a tick
// fills in (an amount where none is typed) and in how they keep their totals.

#include <QString>

#include <functional>
#include <vector>

namespace kr {
class FlexGrid;
}

namespace kr::dues {

struct TickedRows {
    FlexGrid *grid = nullptr;
    int markCol = 0;
    int dateCol = 0;
    QString ticked;
    QString stored;

    bool isTicked(int row) const;
    bool isStored(int row) const;
    // Clears the mark and the date the tick stamped.
    void untick(int row) const;

    enum class Toggled { Stored, Ticked, Unticked };
    // A click on the mark: a stored row stays as it is, a ticked one is
    // unticked, any other is ticked by tick.
    Toggled toggle(int row, const std::function<void(int)> &tick) const;
    // Every row not yet stored, ticked by tick or unticked; false when the
    // grid has no rows (the totals then stay as they are).
    bool tickAllOpen(const std::function<void(int)> &tick) const;
    bool untickAllOpen() const;

    // The current row when it is stored and the user answered はい to
    // "削除しますか。"; 0 otherwise (the question's colour then already gone;
    // for a row not stored, or none, "登録されていません。" said and nothing
    // asked).
    int storedRowToDelete() const;
    // The rows a save writes, ticked and stored, top to bottom.
    std::vector<int> rowsToSave() const;
    // Puts a row the save refused before the user's eyes.
    void showRow(int row) const;
};

} // namespace kr::dues
