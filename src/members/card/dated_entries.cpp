#include "dated_entries.h"

#include "card_page.h"

#include "members/rules/member_rules.h"
#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace kr::members {

namespace {

// The texts the entry's boxes show of a stored entry (or none), in the order
// of entryView: year, month and day of each date, then the reason.
QStringList entryTexts(const DatedEntry &e, const std::optional<HistoryEntry> &h, bool &any)
{
    QStringList texts;
    any = false;
    for (int i = 0; i < e.years.size(); ++i) {
        const std::optional<QDate> d = h ? h->dates.value(i) : std::nullopt;
        // A single-date entry without its date shows nothing of the row.
        if (d && (e.years.size() > 1 || i == 0)) {
            texts << QString::number(d->year()) << QString::number(d->month()) << QString::number(d->day());
            any = true;
        } else {
            texts << QString() << QString() << QString();
        }
    }
    if (e.reason != DatedEntry::kNoReason)
        texts << ((h && any) ? h->reason : QString());
    return texts;
}

// The entry's reason as its box (or the list of closures) shows it; empty
// for a kind without one.
QString entryReason(Kaiin_frm &card, const DatedEntry &e)
{
    if (e.reason >= 0)
        return card.boxText(e.reason);
    if (e.reason == DatedEntry::kClosureList)
        return card.cbox(3)->currentText();
    return {};
}

void setEntryReason(Kaiin_frm &card, const DatedEntry &e, const QString &text)
{
    if (e.reason >= 0)
        card.setBoxText(e.reason, text);
    else if (e.reason == DatedEntry::kClosureList)
        card.cbox(3)->setEditText(text);
}

void setEntryView(Kaiin_frm &card, const DatedEntry &e, const QStringList &texts)
{
    int t = 0;
    for (int y : e.years)
        for (int k = 0; k < 3; ++k)
            card.setBoxText(y + k, texts.value(t++));
    setEntryReason(card, e, texts.value(t));
}

} // namespace

void ShowEntry(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h)
{
    bool any = false;
    setEntryView(card, e, entryTexts(e, h, any));
    if (e.label)
        (card.*e.label)->setText(any ? QString::number(h->eda) : QString());
}

namespace {

QStringList entryView(Kaiin_frm &card, const DatedEntry &e)
{
    QStringList view;
    for (int y : e.years)
        for (int k = 0; k < 3; ++k)
            view.append(card.boxText(y + k));
    if (e.reason != DatedEntry::kNoReason)
        view.append(entryReason(card, e));
    return view;
}

// The Eda a save of the entry writes into: its own, or the one its label
// shows (0: a new row under the next Eda).
int16_t entryEda(Kaiin_frm &card, const DatedEntry &e)
{
    if (e.rule == EdaRule::Fixed)
        return e.fixedEda;
    return int16_t(ValDigits((card.*e.label)->text()));
}

} // namespace

void TakeEntry(Kaiin_frm &card, const DatedEntry &e, int32_t owner, ShownList &shown)
{
    shown.take(db(), HistoryRowsSql(e.kind, true), {Value(owner), Value(int(entryEda(card, e)))}, entryView(card, e));
}

bool EntryTyped(Kaiin_frm &card, const DatedEntry &e, const ShownList &shown)
{
    return shown.changed(entryView(card, e));
}

int16_t EntryRecord(Kaiin_frm &card, const DatedEntry &e)
{
    if (!e.label)
        return 0;
    const QString label = (card.*e.label)->text();
    const int16_t shown = int16_t(ValDigits(label));
    if (e.rule == EdaRule::Label)
        return shown;
    return shown == e.fixedEda || (label == QLatin1String("0")) ? e.fixedEda : int16_t(0);
}

QStringList EntryCells(Kaiin_frm &card, const DatedEntry &e)
{
    HistoryEntry h;
    QStringList typed;   // a date that is no date, as its boxes hold it
    for (int y : e.years) {
        const BoxesDate d = ReadDateBoxes(card.boxText(y), card.boxText(y + 1), card.boxText(y + 2));
        h.dates.append(d.date);
        typed.append(d.state == BoxesState::NotDate ? DateText(card.boxText(y), card.boxText(y + 1), card.boxText(y + 2))
                                                    : QString());
    }
    h.reason = entryReason(card, e);
    QStringList cells = HistoryGridCells(e.kind, h);
    for (int i = 0; i < typed.size() && i < cells.size(); ++i)
        if (!typed[i].isEmpty())
            cells[i] = typed[i];
    return cells;
}

void ShowEntryField(Kaiin_frm &card, const DatedEntry &e, int field, const QString &cell)
{
    if (field < e.years.size()) {
        const int y = e.years[field];
        const std::optional<QDate> d = TextToDate(TrimBlanks(cell));
        for (int k = 0; k < 3; ++k)
            card.setBoxText(y + k, d ? QString::number(k == 0 ? d->year() : k == 1 ? d->month() : d->day()) : QString());
        return;
    }
    setEntryReason(card, e, cell);
}

void ShowEntryAfterGridWrite(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h,
                             int32_t owner, ShownList &shown, int16_t row)
{
    if (EntryTyped(card, e, shown) && (row == 0 || EntryRecord(card, e) != row))
        return;
    ShowEntry(card, e, h);
    TakeEntry(card, e, owner, shown);
}

void ShowEntryAfterGridDelete(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h,
                              int32_t owner, ShownList &shown, int16_t deleted)
{
    // The typing goes with the record its save writes into, even where the
    // entry shows another (the renewal, stored as row 1 whichever row it
    // shows): kept, the save would add the deleted record back.
    if (EntryTyped(card, e, shown) && entryEda(card, e) != deleted)
        return;
    ShowEntry(card, e, h);
    TakeEntry(card, e, owner, shown);
}

bool EntryDateLeftAlone(Kaiin_frm &card, const DatedEntry &e, int date, const ShownList &shown)
{
    const int y = e.years.value(date, -1);
    if (y < 0)
        return false;
    for (int k = 0; k < 3; ++k)
        if (card.boxText(y + k) != shown.view().value(date * 3 + k))
            return false;
    return true;
}

void ShowWrittenBesideTyping(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &stored,
                             ShownList &shown)
{
    bool any = false;
    const QStringList fresh = entryTexts(e, stored, any);
    QStringList base = shown.view();
    QStringList now = entryView(card, e);
    const int dates = int(e.years.size());
    for (int i = 0; i < dates; ++i) {
        if (!EntryDateLeftAlone(card, e, i, shown))
            continue;
        for (int k = 0; k < 3; ++k)
            now[i * 3 + k] = base[i * 3 + k] = fresh.value(i * 3 + k);
    }
    const int reason = dates * 3;
    if (reason < now.size() && reason < base.size() && now[reason] == base[reason])
        now[reason] = base[reason] = fresh.value(reason);
    setEntryView(card, e, now);
    shown.retake(db(), base);
}

namespace {

// What a save does with one entry: nothing (outcome Nothing), a refusal
// naming a date that is no date, or (outcome Stored) the write.
struct EntrySave {
    Kaiin_frm::SaveResult result;
    HistoryWrite write;
};

// Whether the entry showed a stored date (0 the first) in its boxes. Emptied,
// the entry's save stores it empty (Null) as the grid's row stores a date
// cell emptied, while the record keeps another date; an entry emptied of
// every date stores nothing.
bool shownDate(const ShownList *shown, int date)
{
    if (!shown)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!shown->view().value(date * 3 + k).isEmpty())
            return true;
    return false;
}

EntrySave readEntry(Kaiin_frm &card, const DatedEntry &e, const ShownList *shown)
{
    const bool asShown = shown && !shown->changed(entryView(card, e));
    HistoryWrite w;
    bool any = false;
    for (int i = 0; i < e.years.size(); ++i) {
        const int y = e.years[i];
        const BoxesDate d = ReadDateBoxes(card.boxText(y), card.boxText(y + 1), card.boxText(y + 2));
        if (d.state == BoxesState::NotDate)
            return {Kaiin_frm::SaveResult::refused(NotDateNotice(QString::fromUtf8(e.captions[i])), card.ebox(y)), {}};
        w.dates.append(d.date);
        w.emptied.append(d.state == BoxesState::Empty && shownDate(shown, i));
        any = any || d.date.has_value();
    }
    if (!any)
        return {};   // boxes left empty: the stored entries stay
    // The reason is stored whole or refused naming its box, however long it
    // came (a reason stored before, longer than its box), and refused so
    // also where the entry shows as stored: every box of the card holding
    // such a text is met alike, typed into or not.
    if (const char *column = HistoryTableOf(e.kind).reason; column && e.reason != DatedEntry::kNoReason) {
        QComboBox *list = e.reason == DatedEntry::kClosureList ? card.cbox(3) : nullptr;
        QWidget *box = list ? static_cast<QWidget *>(list) : card.boxWidget(e.reason);
        const QString caption = list && list->lineEdit() ? BoxCaption(list->lineEdit()) : QString();
        if (const auto refusal = TextLongerThanColumn(db(), QLatin1String(HistoryTableOf(e.kind).table),
                                                      {{QLatin1String(column), box, caption}}))
            return {Kaiin_frm::SaveResult::refused(refusal->reason, refusal->box), {}};
    }
    if (asShown)
        return {};   // as shown: the stored entry stays as it is
    w.rule = e.rule;
    w.eda = entryEda(card, e);
    if (e.reason >= 0)
        w.reason = card.boxText(e.reason);
    else if (e.reason == DatedEntry::kClosureList)
        w.reason = TrimBlanks(card.cbox(3)->currentText());
    return {Kaiin_frm::SaveResult::stored(), w};
}

} // namespace

void HistoryGridPage::refuseEntryChangedElsewhere(const DatedEntry &e, const ShownList &shown, int32_t owner)
{
    if (shown.stillStored(db()))
        return;
    // Shown again by the grid's next listing, as the notice asks.
    grid_->noteRefused(e.kind, owner, EntryRecord(card_, e));
    const int16_t eda = entryEda(card_, e);
    const QString caption = QString::fromUtf8(e.captions.first());
    throw RefusedInput(eda != 0 && !HistoryByEda(db(), e.kind, owner, eda) ? DeletedElsewhereNotice(caption)
                                                                          : ChangedElsewhereNotice(caption),
                       card_.ebox(e.years.first()));
}

void HistoryGridPage::storeEntries(const QList<DatedEntry> &entries, const QList<ShownList> *shown, int32_t owner,
                                   SaveResult &out, const std::function<void(int entry, int16_t eda)> &written)
{
    auto shownOf = [shown](int i) { return shown ? &(*shown)[i] : nullptr; };
    QList<int> typed;
    for (int i = 0; i < entries.size(); ++i) {
        const EntrySave s = readEntry(card_, entries[i], shownOf(i));
        if (s.result.outcome == Kaiin_frm::SaveOutcome::Refused)
            AddEntryRefusal(out, s.result);
        else if (s.result.outcome == Kaiin_frm::SaveOutcome::Stored)
            typed.append(i);
    }
    if (out.outcome == Kaiin_frm::SaveOutcome::Refused)
        return;
    if (shown)
        for (int i : typed)
            refuseEntryChangedElsewhere(entries[i], (*shown)[i], owner);
    for (int i : typed) {
        const EntrySave s = readEntry(card_, entries[i], shownOf(i));
        if (s.result.outcome != Kaiin_frm::SaveOutcome::Stored)
            continue;   // set meanwhile by an entry written before it, as shown now
        const DatedEntry &e = entries[i];
        const int16_t eda = SaveHistory(db(), e.kind, owner, s.write);
        if (e.label && e.rule == EdaRule::Label)
            (card_.*e.label)->setText(QString::number(eda));
        if (out.outcome == Kaiin_frm::SaveOutcome::Nothing)
            out.outcome = Kaiin_frm::SaveOutcome::Stored;
        written(i, eda);
    }
}

void AddEntryRefusal(Kaiin_frm::SaveResult &tab, const Kaiin_frm::SaveResult &entry)
{
    if (tab.outcome != Kaiin_frm::SaveOutcome::Refused) {
        tab.outcome = Kaiin_frm::SaveOutcome::Refused;
        tab.notice = entry.notice;
        tab.box = entry.box;
    } else {
        tab.notes.append(entry.notice);
    }
}

HistoryWrite GridRowWrite(const HistoryGridKind &k, const HistoryGridRow &r)
{
    return {r.eda, k.kind == HistoryKind::HojoKosin && r.eda != 0 ? EdaRule::Fixed : EdaRule::Label, r.dates,
            r.emptied, HistoryTableOf(*k.kind).reason ? std::optional<QString>(r.reason) : std::nullopt};
}

HistoryGridPage::~HistoryGridPage() = default;

void HistoryGridPage::makeGrid(FlexGrid *grid, QLineEdit *box, QLabel *title, HistoryGridDesign design,
                               std::function<int32_t()> owner)
{
    box_ = box;
    grid_ = std::make_unique<HistoryGrid>(card_, grid, box, title, std::move(design), nextRowFlag());
    HistoryGrid *g = grid_.get();
    g->save = [this](const HistoryGridKind &k, const HistoryGridRow &r) { return saveGridRow(k, r); };
    g->remove = [this](const HistoryGridKind &k, int16_t eda, int row) { return deleteGridRow(k, eda, row); };
    g->owner = std::move(owner);
    g->cellWritten = [this](int16_t eda, int field, const QString &cell) { showCellInEntry(eda, field, cell); };
    g->listed = [this](const QList<HistoryGrid::Refused> &refused) {
        letRefusedThrough(refused);
        showEntryInGrid(true);
    };
    card_.connectCommand(grid, &FlexGrid::clicked, [g] { g->click(); });
    card_.connectCommand(grid, &FlexGrid::scrolled, [g] { g->scrolled(); });
}

void HistoryGridPage::refuseGridRow(const QString &notice) const
{
    throw RefusedInput(notice, grid_->refusalField());
}

std::optional<HistoryGridPage::BesideEntry> HistoryGridPage::linkedEntry()
{
    const HistoryGridKind *k = grid_->current();
    if (!k || !k->kind)
        return std::nullopt;
    auto beside = entryBeside(*k->kind);
    if (!beside || !beside->entry.label || !grid_->shows(*k->kind, beside->owner))
        return std::nullopt;
    return beside;
}

namespace {

// The record as stored, or where it is gone the latest of its kind, as the
// tab shows its entries.
std::optional<HistoryEntry> storedOrLatest(HistoryKind kind, int32_t owner, int16_t eda)
{
    if (auto stored = eda != 0 ? HistoryByEda(db(), kind, owner, eda) : std::nullopt)
        return stored;
    return LatestHistory(db(), kind, owner);
}

} // namespace

void HistoryGridPage::letRefusedThrough(const QList<HistoryGrid::Refused> &refused)
{
    for (const HistoryGrid::Refused &r : refused) {
        const auto beside = entryBeside(r.kind);
        if (!beside || beside->owner != r.owner || EntryRecord(card_, beside->entry) != r.eda)
            continue;
        ShowEntry(card_, beside->entry, storedOrLatest(r.kind, r.owner, r.eda));
        TakeEntry(card_, beside->entry, r.owner, beside->shown);
    }
}

void HistoryGridPage::showEntryInGrid(bool listed)
{
    const auto beside = linkedEntry();
    if (!beside)
        return;
    const DatedEntry &e = beside->entry;
    const int16_t eda = EntryRecord(card_, e);
    if (eda == 0)
        return;
    if (EntryTyped(card_, e, beside->shown)) {
        grid_->showRecord(eda, EntryCells(card_, e));
        return;
    }
    // Nothing pending: the two show the record as stored, read last by the grid.
    if (listed && grid_->recordCells(eda) != EntryCells(card_, e)) {
        ShowEntry(card_, e, storedOrLatest(e.kind, beside->owner, eda));
        TakeEntry(card_, e, beside->owner, beside->shown);
        return;
    }
    grid_->showRecord(eda, std::nullopt);
}

void HistoryGridPage::showCellInEntry(int16_t eda, int field, const QString &cell)
{
    const auto beside = linkedEntry();
    if (beside && EntryRecord(card_, beside->entry) == eda)
        ShowEntryField(card_, beside->entry, field, cell);
}

void HistoryGridPage::fieldLeft(QWidget *field)
{
    if (field != box_)
        showEntryInGrid(false);
}

void HistoryGridPage::refuseEntryRecordChangedElsewhere(HistoryKind kind, int16_t eda)
{
    const auto beside = linkedEntry();
    if (!beside || eda == 0 || beside->entry.kind != kind || EntryRecord(card_, beside->entry) != eda
        || !EntryTyped(card_, beside->entry, beside->shown) || beside->shown.stillStored(db()))
        return;
    grid_->refuseRecordChangedElsewhere(eda, !HistoryByEda(db(), kind, beside->owner, eda));
}

void HistoryGridPage::recordWrittenBesideGrid(HistoryKind kind, int32_t owner, int16_t eda)
{
    // A grid that only lists the kind (the installations) shows it as stored too.
    if (!grid_->lists(kind, owner))
        return;
    grid_->recordWritten(db(), eda);
    showEntryInGrid(false);
}

void HistoryGridPage::gridSaveBegun()
{
    gridRollback_.begin(grid_->shownRows());
}

void HistoryGridPage::gridSaveEnded(bool committed)
{
    if (!gridRollback_.begun())
        return;
    ShownRows rows = grid_->shownRows();
    gridRollback_.end(committed, rows);
    grid_->restoreShownRows(rows);
}

bool HistoryGridPage::isEditor(const QWidget *field) const
{
    return field == box_;
}

bool HistoryGridPage::editorKey(QWidget *, int key)
{
    return grid_->boxKey(key);
}

void HistoryGridPage::showGrid(const char *kind)
{
    grid_->load(QString::fromLatin1(kind));
    grid_->top();
}

} // namespace kr::members
