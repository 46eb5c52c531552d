/*
 * Holds one detail grid's list as the screen last showed it (shown_) and, during a save, a pending
 * copy (pending_). load() reads the stored lines before the caller fills the grid, save() turns
 * the outcome of SaveDetailList into the screen's SaveResult, and takeShown() builds the pending
 * copy inside the transaction. saveEnded() keeps that copy only on commit, so the calls must come
 * in the order save, takeShown, saveEnded.
 */
#include "detail_page.h"

#include "shared/db/shown_row.h"
#include "shared/db/shown_rows.h"
#include "shared/settings.h"
#include "shared/ui/fields.h"
#include "shared/ui/grid_interface.h"

namespace kr {

using namespace minutes;

ShownDetailPage::ShownDetailPage(const DetailList &list, QString caption, const GridLike &grid, QWidget *box)
    : list_(list), caption_(std::move(caption)), grid_(grid), box_(box)
{
}

void ShownDetailPage::clear()
{
    shown_.clear();
    hasPending_ = false;
}

void ShownDetailPage::load(int32_t code, const std::function<bool(QList<StoredLine> &stored)> &fill)
{
    hasPending_ = false;
    shown_.clear();
    // The stored lines are read even when fill() returns false, so the list stays the baseline for
    // comparison even though no grid row is paired with a stored row.
    shown_.takeStored(db(), list_, code);
    QList<StoredLine> stored;
    if (fill(stored))
        shown_.takeLines(list_, grid_, stored);
}

MinutesTab::SaveResult ShownDetailPage::save(Database &db, int32_t code)
{
    using Outcome = MinutesTab::SaveOutcome;
    const DetailSaveResult r = SaveDetailList(db, list_, code, grid_, shown_);
    switch (r.outcome) {
    case DetailSave::Unchanged:
        return {Outcome::Nothing, {}, nullptr};
    case DetailSave::ChangedElsewhere:
        return {Outcome::Refused,
                r.row > 0 ? RowChangedElsewhereNotice(caption_, r.row) : ChangedElsewhereNotice(caption_), box_};
    case DetailSave::TooLong:
        return {Outcome::Refused, CellTextTooLongNotice(r.cell.row, grid_.textMatrix(0, r.cell.col), r.cell.bytes), box_};
    case DetailSave::Written:
        break;
    }
    return {Outcome::Stored, {}, nullptr};
}

void ShownDetailPage::takeShown(Database &db, int32_t code, bool wrote)
{
    // Starting from a copy leaves shown_ untouched until saveEnded, so a rolled-back save keeps
    // the old baseline.
    pending_ = shown_;
    pending_.takeStored(db, list_, code);
    if (wrote)
        pending_.takeWritten(db, list_, code, grid_);
    hasPending_ = true;
}

void ShownDetailPage::saveEnded(bool committed)
{
    if (committed && hasPending_)
        shown_ = pending_;
    hasPending_ = false;
}

} // namespace kr
