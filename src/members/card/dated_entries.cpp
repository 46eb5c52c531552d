#include "dated_entries.h"

#include "card_page.h"

#include "members/rules/member_rules.h"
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

void setEntryView(Kaiin_frm &card, const DatedEntry &e, const QStringList &texts)
{
    int t = 0;
    for (int y : e.years)
        for (int k = 0; k < 3; ++k)
            card.setBoxText(y + k, texts.value(t++));
    if (e.reason >= 0)
        card.setBoxText(e.reason, texts.value(t));
    else if (e.reason == DatedEntry::kClosureList)
        card.cbox(3)->setEditText(texts.value(t));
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
    if (e.reason >= 0)
        view.append(card.boxText(e.reason));
    else if (e.reason == DatedEntry::kClosureList)
        view.append(card.cbox(3)->currentText());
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

void ShowEntryBesideGrid(Kaiin_frm &card, const DatedEntry &e, const std::optional<HistoryEntry> &h, int32_t owner,
                         ShownList &shown, const GridRowTouched &touched)
{
    if (!EntryTyped(card, e, shown)) {
        ShowEntry(card, e, h);
        TakeEntry(card, e, owner, shown);
        return;
    }
    // Typed into: the entry still stands for its own row, every box typed
    // kept. Only where that row is the one the grid stored or deleted, and
    // it was still stored as the entry showed it, is the grid's write no
    // change made elsewhere; the boxes left alone then show the row as
    // stored now, so that the entry's save keeps what the grid stored.
    const int16_t eda = entryEda(card, e);
    if (eda == 0 || eda != touched.eda || !touched.entryRowAsShown)
        return;
    QStringList base = shown.view();
    if (const auto stored = HistoryByEda(db(), e.kind, owner, eda)) {
        bool any = false;
        const QStringList fresh = entryTexts(e, stored, any);
        QStringList now = entryView(card, e);
        for (int i = 0; i < now.size() && i < base.size() && i < fresh.size(); ++i)
            if (now[i] == base[i])
                now[i] = base[i] = fresh[i];
        setEntryView(card, e, now);
    }
    shown.retake(db(), base);
}

namespace {

// What a save does with one entry: nothing (outcome Nothing), a refusal
// naming a date that is no date, or (outcome Stored) the write.
struct EntrySave {
    Kaiin_frm::SaveResult result;
    HistoryWrite write;
};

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

void RefuseEntryChangedElsewhere(Kaiin_frm &card, const DatedEntry &e, const ShownList &shown)
{
    shown.refuseChangedElsewhere(db(), QString::fromUtf8(e.captions.first()), card.ebox(e.years.first()));
}

void SaveEntries(Kaiin_frm &card, const QList<DatedEntry> &entries, const QList<ShownList> *shown, int32_t owner,
                 Kaiin_frm::SaveResult &out, const std::function<void(int)> &written)
{
    auto shownOf = [shown](int i) { return shown ? &(*shown)[i] : nullptr; };
    QList<int> typed;
    for (int i = 0; i < entries.size(); ++i) {
        const EntrySave s = readEntry(card, entries[i], shownOf(i));
        if (s.result.outcome == Kaiin_frm::SaveOutcome::Refused)
            AddEntryRefusal(out, s.result);
        else if (s.result.outcome == Kaiin_frm::SaveOutcome::Stored)
            typed.append(i);
    }
    if (out.outcome == Kaiin_frm::SaveOutcome::Refused)
        return;
    if (shown)
        for (int i : typed)
            RefuseEntryChangedElsewhere(card, entries[i], (*shown)[i]);
    for (int i : typed) {
        const EntrySave s = readEntry(card, entries[i], shownOf(i));
        if (s.result.outcome != Kaiin_frm::SaveOutcome::Stored)
            continue;   // set meanwhile by an entry written before it, as shown now
        const DatedEntry &e = entries[i];
        const int16_t eda = SaveHistory(db(), e.kind, owner, s.write);
        if (e.label && e.rule == EdaRule::Label)
            (card.*e.label)->setText(QString::number(eda));
        if (out.outcome == Kaiin_frm::SaveOutcome::Nothing)
            out.outcome = Kaiin_frm::SaveOutcome::Stored;
        written(i);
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
    g->remove = [this](const HistoryGridKind &k, int16_t eda, int row) { deleteGridRow(k, eda, row); };
    g->owner = std::move(owner);
    card_.connectCommand(grid, &FlexGrid::clicked, [g] { g->click(); });
    card_.connectCommand(grid, &FlexGrid::scrolled, [g] { g->scrolled(); });
}

void HistoryGridPage::refuseGridRow(const QString &notice) const
{
    throw RefusedInput(notice, box_->isVisible() ? static_cast<QWidget *>(box_) : static_cast<QWidget *>(grid_->grid()));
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
