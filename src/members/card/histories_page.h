#pragma once
// 変更･取消･廃業: the latest entry of each of the member's histories (change,
// cancellation, closure, disposition, reissue) in boxes, saved in place or
// added, and the grid of one kind of them. The basic tab's lines of the
// latest change and closure are written here.

#include "dated_entries.h"

#include "members/history_grid.h"
#include "members/queries/histories.h"


namespace kr::members {

class HistoriesPage : public HistoryGridPage {
public:
    explicit HistoriesPage(Kaiin_frm &card) : HistoryGridPage(card, CardTab::Histories) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    void shown() override;

private:
    // What each entry's boxes showed, in the order of the entries.
    QList<ShownList> shown_;
    SaveRollback<QList<ShownList>> rollback_;

    int entryOf(HistoryKind kind);
    // The entry of the kind shows the member's latest row, taken as shown.
    void showLatest(HistoryKind kind, int32_t kaiinNo);
    void showLatestLine(HistoryKind kind, const std::optional<HistoryEntry> &latest);
    std::optional<BesideEntry> entryBeside(HistoryKind kind) override;
    std::optional<int16_t> saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r) override;
    bool deleteGridRow(const HistoryGridKind &k, int16_t eda, int row) override;
};

} // namespace kr::members
