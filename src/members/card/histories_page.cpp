/*
 * Runs the member's histories tab: five dated entries (change, cancellation, closure, disposition,
 * reissue), each showing the member's latest row of its kind, and a grid listing one kind at a
 * time. Loading shows each entry and records what its boxes showed in shown_, indexed like
 * memberEntries(). The tab's save hands every entry to storeEntries inside the card's transaction;
 * rollback_ and gridSaveBegun let saveEnded restore what was taken as shown when that transaction
 * is rolled back. A grid save or delete runs in its own transaction, refuses records changed
 * elsewhere, then reshows the entry of that kind and the basic tab's line.
 */
#include "histories_page.h"

#include "card_layout.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QLineEdit>

namespace kr::members {

namespace {

// The entries in the order storeEntries writes them; shown_ and entryOf index them by this order.
const QList<DatedEntry> &memberEntries()
{
    // Built once, on the first call. The closure's reason is the editable list cbox(3) instead of
    // a text box; disposition and reissue have no reason, and every Eda comes from its label.
    static const QList<DatedEntry> entries = {
        {HistoryKind::KaiinHenkou, {42}, 48, &Kaiin_frm::sKaiinHenkouNo, EdaRule::Label, 0, {"変更年月日"}},
        {HistoryKind::KaiinTorikesi, {49}, 52, &Kaiin_frm::sKaiinTorikesiNo, EdaRule::Label, 0, {"取消年月日"}},
        {HistoryKind::KaiinHaigyou, {53}, DatedEntry::kClosureList, &Kaiin_frm::sKaiinHaigyouNo, EdaRule::Label, 0,
         {"廃業年月日"}},
        {HistoryKind::KaiinSyobun, {57, 60}, DatedEntry::kNoReason, &Kaiin_frm::sKaiinSyobunNo, EdaRule::Label, 0,
         {"処分年月日1", "処分年月日2"}},
        {HistoryKind::KaiinSaihakou, {63, 66, 69}, DatedEntry::kNoReason, &Kaiin_frm::sKaiinSaihakouNo, EdaRule::Label,
         0, {"再発行年月日", "業務停止期間", "業務停止期間の終わり"}},
    };
    return entries;
}

} // namespace

void HistoriesPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    lay.dateBoxes("変更年月日", 42, 150, CardRow(0), DateKind::Happening, NotDateNotice);
    lay.caption(QStringLiteral("変更事由"), 150, CardRow(1));
    lay.box(48, {1500, CardRow(1), 3300, 700});
    lay.dateBoxes("取消年月日", 49, 150, CardRow(3), DateKind::Happening, NotDateNotice);
    lay.caption(QStringLiteral("取消事由"), 150, CardRow(4));
    lay.box(52, {1500, CardRow(4), 3300, 700});
    lay.dateBoxes("廃業年月日", 53, 150, CardRow(6), DateKind::Happening, NotDateNotice);
    lay.caption(QStringLiteral("廃業事由"), 150, CardRow(7));
    lay.list(3, {1500, CardRow(7), 3000, 315});
    // Editable, so that a reason not in the list can be typed; the declaration below holds it to
    // 255 characters, and F10 or 保存 stores it with the closure date of year box 53.
    c.cbox(3)->setEditable(true);
    c.sKaiinHenkouNo = lay.edaLabel(3950, CardRow(0));
    c.sKaiinTorikesiNo = lay.edaLabel(3950, CardRow(3));
    c.sKaiinHaigyouNo = lay.edaLabel(3950, CardRow(6));
    c.sKaiinSyobunNo = lay.edaLabel(3950, CardRow(8));
    c.sKaiinSaihakouNo = lay.edaLabel(3950, CardRow(10));
    lay.lookup(7, 4400, CardRow(0));
    lay.lookup(8, 4400, CardRow(3));
    lay.lookup(9, 4400, CardRow(6));
    lay.lookup(20, 4400, CardRow(8));
    lay.lookup(21, 4400, CardRow(10));
    c.sTitleKaiin = lay.caption(QString(), 4950, CardRow(0), 3000);
    c.ListHenkou = lay.grid({4950, CardRow(0) + 330, 6950, 4500});
    c.tBoxKaiin = c.addTextBox({0, 0, 600, 300}, -1, {.in = page});
    lay.dateBoxes("処分年月日1", 57, 150, CardRow(8), DateKind::Happening, NotDateNotice);
    lay.dateBoxes("処分年月日2", 60, 150, CardRow(9), DateKind::Happening, NotDateNotice);
    lay.dateBoxes("再発行年月日", 63, 150, CardRow(10), DateKind::Happening, NotDateNotice);
    lay.dateBoxes("業務停止期間", 66, 150, CardRow(11), DateKind::Happening, NotDateNotice);
    // The end of the suspension looks ahead, and is named by its own caption in notices, since its
    // visible caption is only "～".
    lay.dateBoxes("～", 69, 150, CardRow(12), DateKind::Ahead, NotDateNotice, "業務停止期間の終わり");
    c.cmdHTHSave = lay.saveButton("保存");
    // A reason typed is stored with the closure's date.
    DeclareTextSave(HoldComboToColumnSize(c.cbox(3), 255, QStringLiteral("廃業事由")),
                    {.column = QStringLiteral("KaiinHaigyouData.Riyuu"), .keys = {Qt::Key_F10}, .buttons = {c.cmdHTHSave},
                     .storedWith = {c.ebox(53)}});

    // The five grid kinds match the five entries one to one, so entryOf finds an entry for every
    // kind the grid saves or deletes.
    HistoryGridDesign design{
        .kinds = {{"Henkou", "変更履歴", HistoryKind::KaiinHenkou, {"変更日", "変更事由"}},
                  {"Torikesi", "取消履歴", HistoryKind::KaiinTorikesi, {"取消日", "取消事由"}},
                  {"Haigyou", "廃業履歴", HistoryKind::KaiinHaigyou, {"廃業日", "廃業事由"}},
                  {"Syobun", "処分履歴", HistoryKind::KaiinSyobun, {"処分日１", "処分日２"}},
                  {"Saihakou", "再発行履歴", HistoryKind::KaiinSaihakou, {"再発行日", "停止開始", "停止終了"}}},
        .emptyArg = QStringLiteral("Henkou"),
        .loadNeedsOwner = true,
    };
    // The owner is asked of memberNo() each time, so it follows the member the card holds now.
    makeGrid(c.ListHenkou, c.tBoxKaiin, c.sTitleKaiin, std::move(design), [this] { return memberNo(); });
}

void HistoriesPage::clear()
{
    // sHenkouNen and sHaigyouNen are the basic tab's lines that showLatestLine writes; they empty
    // with the Eda labels.
    for (QLabel *l : {card_.sHenkouNen, card_.sHaigyouNen, card_.sKaiinHenkouNo, card_.sKaiinTorikesiNo,
                      card_.sKaiinHaigyouNo, card_.sKaiinSyobunNo, card_.sKaiinSaihakouNo})
        l->clear();
    card_.cbox(3)->setEditText(QString());
    grid().empty();
    // One empty ShownList per entry: nothing is taken as shown until load runs.
    shown_ = QList<ShownList>(memberEntries().size());
}

// The member's recordset goes unused; each kind is read by its own query.
void HistoriesPage::load(const Recordset &, int32_t kaiinNo)
{
    for (HistoryKind kind : {HistoryKind::KaiinHenkou, HistoryKind::KaiinTorikesi, HistoryKind::KaiinHaigyou,
                             HistoryKind::KaiinSyobun, HistoryKind::KaiinSaihakou})
        showLatest(kind, kaiinNo);
}

int HistoriesPage::entryOf(HistoryKind kind)
{
    // Keeps shown_ sized like memberEntries(), so the index returned is valid in shown_ as well.
    if (shown_.size() != memberEntries().size())
        shown_ = QList<ShownList>(memberEntries().size());
    for (int i = 0; i < memberEntries().size(); ++i)
        if (memberEntries()[i].kind == kind)
            return i;
    // No entry of that kind; showLatest and entryBeside return early on it.
    return -1;
}

void HistoriesPage::showLatest(HistoryKind kind, int32_t kaiinNo)
{
    const int i = entryOf(kind);
    if (i < 0)
        return;
    const DatedEntry &e = memberEntries()[i];
    const std::optional<HistoryEntry> latest = LatestHistory(db(), kind, kaiinNo);
    // Shown first, then taken as shown, so the snapshot matches the boxes; the basic line is drawn
    // from the stored row, not the boxes.
    ShowEntry(card_, e, latest);
    TakeEntry(card_, e, kaiinNo, shown_[i]);
    showLatestLine(kind, latest);
}

void HistoriesPage::showLatestLine(HistoryKind kind, const std::optional<HistoryEntry> &latest)
{
    // The basic tab's read-only lines of the latest change and closure, as
    // stored: an entry with typing not yet stored does not show there.
    QLabel *line = kind == HistoryKind::KaiinHenkou ? card_.sHenkouNen
                 : kind == HistoryKind::KaiinHaigyou ? card_.sHaigyouNen : nullptr;
    if (!line)
        return;
    const std::optional<QDate> d = latest ? latest->dates.value(0) : std::nullopt;
    line->setText(!d ? QString()
                     : QStringLiteral("%1年%2月%3日　%4").arg(d->year()).arg(d->month()).arg(d->day()).arg(latest->reason));
}

CardPage::SaveResult HistoriesPage::save(SaveMode)
{
    // A refusal for the member shown returns before any snapshot is taken or anything written.
    if (auto r = shownMemberRefusal())
        return *r;
    const int32_t no = memberNo();
    SaveResult out;
    // Snapshots taken before storeEntries changes shown_ or the grid's stored rows, so
    // saveEnded(false) can bring them back.
    rollback_.begin(shown_);
    gridSaveBegun();
    // Each kind written shows its latest entry again, and the grid's row of
    // the record written shows it as stored: the tab's own write.
    storeEntries(memberEntries(), &shown_, no, out, [&](int i, int16_t eda) {
        // For each entry written: its kind's latest row shows and is retaken as shown, then the
        // grid's row with that Eda counts as the tab's own write.
        showLatest(memberEntries()[i].kind, no);
        recordWrittenBesideGrid(memberEntries()[i].kind, no, eda);
    });
    return out;
}

void HistoriesPage::saveEnded(bool committed)
{
    rollback_.end(committed, shown_);
    gridSaveEnded(committed);
}

std::optional<HistoryGridPage::BesideEntry> HistoriesPage::entryBeside(HistoryKind kind)
{
    const int i = entryOf(kind);
    if (i < 0)
        return std::nullopt;
    return BesideEntry{memberEntries()[i], shown_[i], memberNo()};
}

void HistoriesPage::shown()
{
    SelectAllText(card_.ebox(42));
}

std::optional<int16_t> HistoriesPage::saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r)
{
    // refuseGridRow does not return; the grid keeps the row and its typing.
    if (auto refusal = shownMemberRefusal())
        refuseGridRow(refusal->notice);
    const int32_t owner = memberNo();
    const HistoryWrite w = GridRowWrite(k, r);
    return InTransaction(db(), [&] {
        // Both the grid's row and the entry's view of the same record are checked against the
        // database before anything is written.
        grid().refuseChangedElsewhere(db(), r.eda, r.row);
        refuseEntryRecordChangedElsewhere(*k.kind, r.eda);
        const int16_t written = SaveHistory(db(), *k.kind, owner, w);
        // Given the Eda SaveHistory actually wrote, which for a new row is the one it assigned.
        grid().rowWritten(db(), written);
        // The entry of the kind shows the latest row, unless the office typed
        // into it for another record: its typing stays for the tab's save.
        const int i = entryOf(*k.kind);
        const std::optional<HistoryEntry> latest = LatestHistory(db(), *k.kind, owner);
        // An entry typed into for another record keeps its typing; one typed for this record shows
        // the stored row.
        ShowEntryAfterGridWrite(card_, memberEntries()[i], latest, owner, shown_[i], written);
        showLatestLine(*k.kind, latest);
        return written;
    });
}

bool HistoriesPage::deleteGridRow(const HistoryGridKind &k, int16_t eda, int row)
{
    // Unlike a refused save, a refused delete is only told, and false keeps the row in the grid.
    if (auto refusal = shownMemberRefusal()) {
        AlertBox(refusal->notice);
        return false;
    }
    const int32_t owner = memberNo();
    InTransaction(db(), [&] {
        grid().refuseChangedElsewhere(db(), eda, row);
        DeleteHistory(db(), *k.kind, owner, eda);
        const int i = entryOf(*k.kind);
        const std::optional<HistoryEntry> latest = LatestHistory(db(), *k.kind, owner);
        // An entry whose save wrote into the deleted row loses its typing and shows the latest row
        // left, or empties.
        ShowEntryAfterGridDelete(card_, memberEntries()[i], latest, owner, shown_[i], eda);
        showLatestLine(*k.kind, latest);
    });
    return true;
}

} // namespace kr::members
