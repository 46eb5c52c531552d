#pragma once
// 補助者: one assistant of the member at a time, found by its code (a fresh
// code offered for a new one, the member's assistants browsed with the
// arrows), its dated entries (installation, issue, renewal, change,
// abolition) and the grid of one kind of its histories. An assistant chosen
// under another member is taken over: the old one leaves its member only
// when the new one is saved.

#include "dated_entries.h"

#include "members/history_grid.h"

#include "shared/ui/fields.h"

#include <optional>
#include <utility>

namespace kr::members {

class HojoPage : public HistoryGridPage {
public:
    explicit HojoPage(Kaiin_frm &card) : HistoryGridPage(card, CardTab::Assistant) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    void shown() override;
    void enterWork(const CardField &f) override;

    // The assistant of the code box.
    void HojoDisp();
    void browseAssistant(bool next);
    // Marks the member's assistant of the code box deleted after the question.
    void HojoDel();
    // F6 in the code box: the member's assistants in the name/code dialog;
    // true when one was chosen (its code is then in the box).
    bool searchAssistant();
    // The same from the lookup button, which also remembers the member the
    // assistant was chosen under (a takeover when it is another).
    bool pickAssistant();

    std::optional<int32_t> curHojoCode() const { return CurHojoCode; }
    std::optional<std::pair<int32_t, int32_t>> pendingTakeover() const { return pendingTakeover_; }
    void forgetTakeover() { pendingTakeover_.reset(); }

private:
    std::optional<int32_t> CurHojoCode;
    // The takeover waiting for the next save: the old code and member.
    std::optional<std::pair<int32_t, int32_t>> pendingTakeover_;
    // The member's own assistant as HojoDisp showed it, and the boxes then:
    // a save into that row writes what the user changed since, never over a
    // change made elsewhere meanwhile. What a save takes as shown holds once
    // the card's transaction is committed; beforeSave_ is what comes back
    // when it is rolled back.
    ShownRecord shownAssistant_;
    std::optional<ShownRecord> beforeSave_;
    QList<QWidget *> assistantBoxes() const;
    // What each entry's boxes showed, in the order of the entries, and the
    // assistant code they were shown for.
    QList<ShownList> entriesShown_;
    int32_t entriesOwner_ = 0;
    // The assistant code the history grid was last listed for.
    int32_t gridOwner_ = 0;
    SaveRollback<std::pair<QList<ShownList>, int32_t>> entriesRollback_;

    // Once a save of the tab is committed: a box of the assistant's row the
    // user left alone shows what another workstation stored in it meanwhile
    // (the save kept it), taken as shown for the next save.
    void showStoredAssistant();
    void showEntries(int32_t code);
    void proposeValidUntil();
    // The renewal entry set from a change stored for the code (by the grid,
    // or by the tab's save): written while it is still the one shown; never
    // over typing the renewal entry holds.
    void recalcValidUntil(QDate change, int32_t code, bool byGrid);
    // The entries of the assistant's save, after its row is stored.
    void saveEntries(SaveResult &out, int32_t code, bool fresh);
    // The code of the box may be written: the member's own or not stored.
    bool assistantIsOwn(int32_t code);
    std::optional<int16_t> saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r) override;
    bool deleteGridRow(const HistoryGridKind &k, int16_t eda, int row) override;
    std::optional<BesideEntry> entryBeside(HistoryKind kind) override;
};

} // namespace kr::members
