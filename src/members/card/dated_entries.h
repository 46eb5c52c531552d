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
// The row of the entry's kind the tab's grid stored or deleted, and whether
// the row the entry shows was, just before, still stored as it showed it.
struct GridRowTouched {
    int16_t eda = 0;
    bool entryRowAsShown = false;
};
// After the tab's grid stored or deleted a row, inside its transaction: an
// entry the office has not typed into shows `h` and is taken as shown (as
// ShowEntry and TakeEntry). One typed into is never redrawn nor taken over:
// its typing stays for the tab's save; where it shows the very row the grid
// wrote, the boxes left alone show that row as stored now, and the grid's
// write counts as the card's own, not as a change made elsewhere.
void ShowEntryBesideGrid(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h, int32_t owner,
                         ShownList &shown, const GridRowTouched &touched);

// Before an entry typed into is written, inside the save's transaction:
// refused (RefusedInput naming the entry) when the row it writes into is no
// longer the one shown.
void RefuseEntryChangedElsewhere(Kaiin_frm &card, const DatedEntry &e, const ShownList &shown);
// A tab's entries saved for the owner inside the card's transaction. An
// entry whose boxes are as shown is not written, nor one whose dates are
// empty: the stored entries stay as they are; a reason of an entry with a
// date that is longer than its column is refused all the same. Every entry is read, and each
// one typed into checked against the row it writes into, before any is
// written: a refusal stores nothing and leaves the boxes as typed (a date
// that is no date into `out`, a change made elsewhere thrown). Without
// `shown` (an owner whose entries the tab did not show) every entry with a
// date is written as typed. Each entry is read again when its turn comes,
// after those before it were written and `written` ran for them; the labels
// show the Eda written.
void SaveEntries(Kaiin_frm &card, const QList<DatedEntry> &entries, const QList<ShownList> *shown, int32_t owner,
                 Kaiin_frm::SaveResult &out, const std::function<void(int)> &written);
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
    bool editorKey(QWidget *field, int key) override;
    // The grid on one kind of the histories, its box on the first row.
    void showGrid(const char *kind);
    HistoryGrid &grid() { return *grid_; }

protected:
    // Makes the grid of the tab and connects its clicks and scrolling.
    void makeGrid(FlexGrid *grid, QLineEdit *box, QLabel *title, HistoryGridDesign design,
                  std::function<int32_t()> owner);
    // A row confirmed in the grid: the Eda written; a row the card cannot
    // store now is refused (refuseGridRow).
    virtual std::optional<int16_t> saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r) = 0;
    // Refuses the grid's row with the card's notice, the office kept on the
    // row with its typing.
    [[noreturn]] void refuseGridRow(const QString &notice) const;
    // A row deleted after the grid's question.
    virtual void deleteGridRow(const HistoryGridKind &k, int16_t eda, int row) = 0;

private:
    std::unique_ptr<HistoryGrid> grid_;
    QLineEdit *box_ = nullptr;
};

} // namespace kr::members
