#pragma once
// A grid of a minutes record's detail lines as the screen showed it, and its
// part of the screen's save: the list is written only when the user changed
// it. What another workstation changed in the stored list since it was
// shown stays where the screen left that line as shown; the same line
// changed on both is refused naming the grid's caption and the row, and a
// list whose lines were added or taken away elsewhere naming the caption. The minutes screen's three
// pages and the expense screen's two grids each keep one.

#include "minutes_tab.h"
#include "queries/detail_replace.h"

#include <QString>

#include <functional>

class QWidget;

namespace kr {

struct GridLike;

class ShownDetailPage {
public:
    ShownDetailPage(const minutes::DetailList &list, QString caption, const GridLike &grid, QWidget *box);

    // A record not stored: nothing shown to compare with.
    void clear();
    // The record's stored lines are read, then fill() fills the grid, gives
    // the stored row each data row was filled from, and says whether it
    // shows them (false: it shows lines copied from elsewhere, which the
    // stored list does not hold).
    void load(int32_t code, const std::function<bool(QList<minutes::StoredLine> &stored)> &fill);
    // Inside the screen's transaction.
    MinutesTab::SaveResult save(Database &db, int32_t code);
    // Inside the transaction, after the screen's writes: the stored list of
    // the record and, when the save wrote it, the grid's lines are the shown
    // ones once the transaction is committed (saveEnded).
    void takeShown(Database &db, int32_t code, bool wrote);
    void saveEnded(bool committed);

private:
    const minutes::DetailList &list_;
    QString caption_;
    const GridLike &grid_;
    QWidget *box_;
    minutes::ShownDetail shown_;
    minutes::ShownDetail pending_;
    bool hasPending_ = false;
};

} // namespace kr
