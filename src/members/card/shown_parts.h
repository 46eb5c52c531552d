#pragma once
// What the member card showed of the member's rows outside his Kaiin row: the
// remark and the secondary offices (a row per member in a table of their
// own), the lists of codes and posts, the latest dated entries. A save writes
// only what the user changed there, and only while the stored rows are still
// the ones shown, so that a change another workstation made meanwhile is
// never put back or overwritten without a word. The saves run inside the
// card's transaction; a page keeps its state as the save began and gives it
// back when the transaction is rolled back (SaveRollback).

#include "shared/db/shown_rows.h"
#include "shared/ui/fields.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QWidget;

namespace kr::members {

// A list of stored rows and the card's view of it (the codes of a grid, the
// texts of an entry's boxes).
class ShownList {
public:
    // The stored rows of sql read now, shown on the card as `view`.
    void take(Database &db, const QString &sql, const Params &params, const QStringList &view);
    // The same rows read again after the card itself changed them, the view kept.
    void retake(Database &db);
    // The same, the card's view now `view`.
    void retake(Database &db, const QStringList &view);
    // Nothing stored shown (the card emptied for a new member).
    void clear();
    bool taken() const { return rows_.taken(); }
    // Whether the card's view changed since it was shown.
    bool changed(const QStringList &view) const { return view != view_; }
    // The card's view as it was shown.
    const QStringList &view() const { return view_; }
    // Whether its stored rows are still the ones shown.
    bool stillStored(Database &db) const { return rows_.stillStored(db); }
    // Before the list is written, inside the save's transaction: refused
    // (RefusedInput naming the list, the focus to box, nothing of the save
    // written) when its stored rows are no longer the ones shown.
    void refuseChangedElsewhere(Database &db, const QString &caption, QWidget *box) const;

private:
    QString sql_;
    Params params_;
    ShownRows rows_;
    QStringList view_;
};

// The row a member has in a table of its own, keyed by his number (the remark
// Bikou, the secondary offices KaiinHonsekiData), its columns held by boxes of
// the card.
class MemberSideRow {
public:
    explicit MemberSideRow(const char *table) : table_(QString::fromLatin1(table)) {}

    void setFields(const FieldBindings &fields) { fields_ = fields; }
    // Fills the boxes from the member's row, or empties them when he has
    // none, and takes them as shown. A row he has not shows every column as
    // Null: one that another workstation adds meanwhile is seen.
    void show(Database &db, int32_t kaiinNo);
    // Nothing stored shown (the card emptied for a new member).
    void clear();
    // Inside the card's transaction, once the member's row is stored: a box
    // holding a text longer than its column refused naming it (RefusedInput),
    // typed into or not; then writes the boxes the user changed since they
    // were shown, refused (RefusedInput)
    // where the stored value was changed elsewhere meanwhile or the row is
    // gone. With nothing shown (a new member) the row is written whole, as
    // its first save. True when anything was written.
    bool save(Database &db, int32_t kaiinNo);
    // Once the card's save is committed: a box the user left alone shows
    // what another workstation stored in it meanwhile, taken as shown.
    void showStored(Database &db, int32_t kaiinNo);

private:
    QString table_;
    FieldBindings fields_;
    ShownRecord shown_;
    bool stored_ = false;   // the member had the row when it was shown

    QList<QWidget *> boxes() const;
    void takeStored(Database &db, int32_t kaiinNo);
};

// A page's shown state as its save began, given back when the card's
// transaction is rolled back.
template <class T>
class SaveRollback {
public:
    void begin(const T &state) { before_ = state; }
    bool begun() const { return before_.has_value(); }
    void end(bool committed, T &state)
    {
        if (!committed && before_)
            state = *before_;
        before_.reset();
    }

private:
    std::optional<T> before_;
};

} // namespace kr::members
