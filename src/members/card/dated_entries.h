#pragma once
// The two tabs with histories: the member's change, cancellation, closure,
// disposition and reissue (変更･取消･廃業) and the assistant's installation,
// issue, change, abolition and renewal (補助者). Each shows the latest
// entries in boxes, a row of a table per entry: its kind, the year box of
// each of its dates, its reason box, the label that keeps the Eda of the row
// shown, how a save finds its row, the captions that name its dates; and one
// kind at a time in a history grid.

#include "card_page.h"
#include "shown_parts.h"

#include "members/history_grid.h"
#include "members/kaiin_frm.h"
#include "members/queries/histories.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;

namespace kr::members {

struct DatedEntry {
    // The reason: a box of the array, none, or the closure list cbox(3).
    static constexpr int kNoReason = -1;
    static constexpr int kClosureList = -3;

    HistoryKind kind;
    QList<int> years;               // the year box of each date
    int reason;
    QLabel *Kaiin_frm::*label;      // the Eda shown; none for a fixed Eda
    EdaRule rule;
    int16_t fixedEda;
    QList<const char *> captions;   // one per date
};

// Shows a stored entry (or empties its boxes); the label keeps the Eda
// whenever a date of it shows, so that a save updates the row instead of
// adding it once more.
void ShowEntry(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h);
// The entry's boxes as they show now, taken as shown for the owner: the row
// a save of them writes into as stored now (none for a new entry), and the
// texts of the boxes.
void TakeEntry(Kaiin_frm &card, const DatedEntry &e, int32_t owner, ShownList &shown);

// Whether the office typed into the entry's boxes since they were shown.
bool EntryTyped(Kaiin_frm &card, const DatedEntry &e, const ShownList &shown);

// The entry and the row of the same record in the tab's grid are two views
// of one record with one pending edit: what is typed in one shows in the
// other as soon as it is written, so that either save stores it once.
//
// The Eda of the stored record the entry shows and its save writes into;
// 0 for a new entry, and for a renewal entry showing another row than the
// one it writes (a renewal set by a change shows "0" and stands for its row).
int16_t EntryRecord(Kaiin_frm &card, const DatedEntry &e);
// The entry's boxes as the grid's cells of its record (HistoryGridCells):
// each date whole, as yyyy/MM/dd, empty, or as typed where it is no date
// (which either save refuses); then the reason where the kind has one.
QStringList EntryCells(Kaiin_frm &card, const DatedEntry &e);
// One field of the entry (0 the first date) set from the grid's cell: a
// date's three boxes together, never one of them alone.
void ShowEntryField(Kaiin_frm &card, const DatedEntry &e, int field, const QString &cell);
// After the tab's grid stored the row of the record `row`, inside its
// transaction: an entry the office has not typed into, and one whose record
// is that row (its typing went into the row), shows `h` and is taken as
// shown; one typed into for another record, or for none (a new entry),
// keeps its typing for the tab's save. A deletion is
// ShowEntryAfterGridDelete's.
void ShowEntryAfterGridWrite(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h,
                             int32_t owner, ShownList &shown, int16_t row);
// The same after the grid deleted the row of the record `deleted`, the
// entry's typing going with it wherever its save writes into that row, also
// while it shows another (a renewal showing a later row).
void ShowEntryAfterGridDelete(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h,
                              int32_t owner, ShownList &shown, int16_t deleted);
// Whether the office left the entry's date (0 the first) as shown: its
// three boxes, which are redrawn together or not at all.
bool EntryDateLeftAlone(Kaiin_frm &card, const DatedEntry &e, int date, const ShownList &shown);
// After the card itself wrote the record of an entry typed into (the
// renewal set by a change), inside the transaction: each date whole and the
// reason the office left alone show `stored`, the typing stays, and the
// write counts as the card's own.
void ShowWrittenBesideTyping(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &stored,
                             ShownList &shown);

// One entry's refusal into its tab's result: the first is the tab's refusal,
// the later ones its notes; the other entries are still written.
void AddEntryRefusal(Kaiin_frm::SaveResult &tab, const Kaiin_frm::SaveResult &entry);
// What a history grid's row writes: the renewal row keeps its own Eda, the
// others add under the next one when the row has none.
HistoryWrite GridRowWrite(const HistoryGridKind &k, const HistoryGridRow &r);

// A tab with a history grid, its editor box and the lookups that switch its
// kind. The tab stores and deletes the grid's rows.
class HistoryGridPage : public CardPage {
public:
    using CardPage::CardPage;
    ~HistoryGridPage() override;

    bool isEditor(const QWidget *field) const override;
    // A field of the card left: the entry beside the grid's kind shows in
    // the row of its record.
    void fieldLeft(QWidget *field) override;
    bool editorKey(QWidget *field, int key) override;
    // The grid on one kind of the histories, its box on the first row.
    void showGrid(const char *kind);
    HistoryGrid &grid() { return *grid_; }

protected:
    // A tab's entries saved for the owner inside the card's transaction. An
    // entry whose boxes are as shown is not written, nor one whose dates are
    // empty: the stored entries stay as they are. A date it showed and the
    // office emptied, while the entry keeps another date, is stored empty
    // (Null), as the grid's row stores it; a reason of an entry with a date
    // that is longer than its column is refused all the same. Every entry is
    // read, and each one typed into checked against the row it writes into
    // (refuseEntryChangedElsewhere), before any is written: a refusal stores
    // nothing and leaves the boxes as typed (a date that is no date into
    // `out`, a change made elsewhere thrown). Without `shown` (an owner whose
    // entries the tab did not show) every entry with a date is written as
    // typed. Each entry is read again when its turn comes, after those before
    // it were written and `written` ran for them (with the Eda written); the
    // labels show the Eda written.
    void storeEntries(const QList<DatedEntry> &entries, const QList<ShownList> *shown, int32_t owner, SaveResult &out,
                      const std::function<void(int entry, int16_t eda)> &written);
    // Before an entry typed into is written, inside the save's transaction:
    // refused (RefusedInput naming the entry, saying whether its record was
    // changed or deleted) when the row it writes into is no longer the one
    // shown. The grid's next listing lets the entry through.
    void refuseEntryChangedElsewhere(const DatedEntry &e, const ShownList &shown, int32_t owner);
    // Makes the grid of the tab and connects its clicks and scrolling.
    void makeGrid(FlexGrid *grid, QLineEdit *box, QLabel *title, HistoryGridDesign design,
                  std::function<int32_t()> owner);
    // A row confirmed in the grid: the Eda written; a row the card cannot
    // store now is refused (refuseGridRow).
    virtual std::optional<int16_t> saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r) = 0;
    // Refuses the grid's row with the card's notice, the office kept on the
    // row with its typing.
    [[noreturn]] void refuseGridRow(const QString &notice) const;
    // A row deleted after the grid's question; false where the card refused
    // it (said why).
    virtual bool deleteGridRow(const HistoryGridKind &k, int16_t eda, int row) = 0;

    // The tab's entry of a kind the grid lists, what its boxes showed, and
    // the owner they stand for; none where the tab has no such entry.
    struct BesideEntry {
        const DatedEntry &entry;
        ShownList &shown;
        int32_t owner;
    };
    virtual std::optional<BesideEntry> entryBeside(HistoryKind kind) = 0;
    // Before the grid writes or deletes a record, inside its transaction:
    // the row is refused as changed elsewhere where the entry of the same
    // record, typed into, no longer finds it stored as it showed it.
    void refuseEntryRecordChangedElsewhere(HistoryKind kind, int16_t eda);
    // The record written by the tab outside the grid, inside the
    // transaction: the grid takes it as stored and its row shows it.
    void recordWrittenBesideGrid(HistoryKind kind, int32_t owner, int16_t eda);
    // Around a tab's save that may write the grid's records: what the grid
    // took as stored comes back where the card's transaction is rolled back.
    void gridSaveBegun();
    void gridSaveEnded(bool committed);

private:
    std::unique_ptr<HistoryGrid> grid_;
    QLineEdit *box_ = nullptr;
    SaveRollback<ShownRows> gridRollback_;

    // The entry beside the grid's kind, where it stands for the owner listed.
    std::optional<BesideEntry> linkedEntry();
    // The entry shows in the row of its record: its pending edit, or with
    // none the record as the grid took it stored. Just listed, an entry not
    // typed into shows the record as the grid read it.
    void showEntryInGrid(bool listed);
    // Listed again as the refusal asked: an entry whose record was refused
    // as changed or deleted elsewhere shows it as stored (the latest where
    // it is gone), its pending edit thrown away.
    void letRefusedThrough(const QList<HistoryGrid::Refused> &refused);
    void showCellInEntry(int16_t eda, int field, const QString &cell);
};

} // namespace kr::members
