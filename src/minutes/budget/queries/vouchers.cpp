/*
 * Reads, saves and deletes Keihi voucher rows, checking them against the rows a screen showed.
 * LoadVoucher gives both the grid lines and each row as stored, keyed by Eda. TakeShownVoucherRows
 * takes the snapshot that SaveVoucher and DeleteVoucherLine compare with, inside their
 * transaction, before writing. asShown ties a grid line to a shown line by Eda and values. A save
 * deletes every row of the code and reinserts it, either as a kept row or from the typed values.
 */
#include "vouchers.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"

#include <algorithm>

namespace kr::budget {

std::optional<StoredVoucher> LoadVoucher(Database &db, int32_t code)
{
    Statement st(db, QStringLiteral("SELECT * FROM Keihi WHERE Code = ? ORDER BY Eda"), {Value::lng(code)});
    std::optional<StoredVoucher> v;
    auto field = [&](const char *name) { return st.value(QString::fromLatin1(name)); };
    while (st.next()) {
        // The member comes from the first row in Eda order; the KaiinNo of later rows is ignored.
        if (!v) {
            v.emplace();
            v->kaiinNo = int32_t(NullToZero(field("KaiinNo")).toInt64());
        }
        const Value day = field("Hizuke");
        const Value eda = NullToZero(field("Eda"));
        // A Null Eda becomes 0 here and in the hash key.
        v->lines.append({IsUsableDate(day) ? day.toDate().toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                         NullToStr(field("Tekiyo")), NullToStr(NullToZero(field("Gaku"))), NullToStr(eda)});
        // A multi-hash is used because Eda can repeat within a code. Code and Eda are left out
        // because a save sets them anew.
        v->stored.insert(int(eda.toInt64()), ReadKeptRow(st, {QStringLiteral("Code"), QStringLiteral("Eda")}));
    }
    return v;
}

void TakeShownVoucherRows(ShownRows &rows, Database &db, int32_t code)
{
    // Sorting by rowid after Eda fixes the order of rows that share an Eda.
    rows.take(db,
              QStringLiteral("SELECT Eda, KaiinNo, Kubun, Hizuke, Tekiyo, Gaku FROM Keihi WHERE Code = ? ORDER BY Eda, rowid"),
              {Value::lng(code)});
}

namespace {

// Whether the line is one the screen showed, as it showed it: a shown line
// of the same stored Eda, unchanged.
bool asShown(const VoucherLine &line, const ShownVoucher *shown)
{
    // A line without a stored Eda, or a save without a shown voucher, never counts as shown.
    if (!shown || !line.eda)
        return false;
    // Equality ignores the grid row, so a shown line moved to another grid row still matches.
    return std::any_of(shown->lines.cbegin(), shown->lines.cend(),
                       [&](const VoucherLine &s) { return s.eda == line.eda && s == line; });
}

} // namespace

VoucherSaveResult SaveVoucher(Database &db, int32_t code, int32_t kaiinNo, const QList<VoucherLine> &lines,
                              const ShownVoucher *shown)
{
    if (shown && shown->kaiinNo == kaiinNo && shown->lines.size() == lines.size()
        && std::all_of(lines.cbegin(), lines.cend(), [&](const VoucherLine &l) { return asShown(l, shown); }))
        return {VoucherSave::Unchanged};
    const ColumnType tekiyo = db.columnType(QStringLiteral("Keihi"), QStringLiteral("Tekiyo"));
    for (const VoucherLine &l : lines) {
        // A line kept as shown is written back from its stored row, so its typed text is not
        // checked.
        if (asShown(l, shown))
            continue;
        if (const auto cell = LongerCellText(tekiyo, l.tekiyo, l.row, 0))
            return {VoucherSave::TooLong, *cell};
    }
    return InTransaction(db, [&]() -> VoucherSaveResult {
        // The check runs inside the transaction, so no row with the code can appear between it and
        // the writes.
        if (!shown && !db.scalar(QStringLiteral("SELECT 1 FROM Keihi WHERE Code = ? LIMIT 1"), {Value::lng(code)}).isNull())
            return {VoucherSave::CodeTaken};
        // Any change to the code's rows since the snapshot refuses the whole save.
        if (shown && !shown->rows.stillStored(db))
            return {VoucherSave::ChangedElsewhere};
        // Every row is replaced, so the lines are renumbered 1, 2, … in list order and gaps left
        // by removed lines close.
        db.exec(QStringLiteral("DELETE FROM Keihi WHERE Code = ?"), {Value::lng(code)});
        // Never cut: a line left as shown is put back as it was stored, and
        // a changed one too long was refused above.
        int16_t eda = 0;
        for (const VoucherLine &l : lines) {
            ++eda;
            // Eda alone names a stored row; two rows under one Eda tell
            // neither apart, and the line is written as the grid shows it.
            if (asShown(l, shown) && shown->stored.count(*l.eda) == 1) {
                // Code and Eda override the kept row's values. KaiinNo is overridden only when the
                // member changed; otherwise the stored value stays as it was.
                QList<QPair<QString, Value>> set{{QStringLiteral("Code"), Value::lng(code)},
                                                 {QStringLiteral("Eda"), Value::integer(eda)}};
                if (kaiinNo != shown->kaiinNo)
                    set.append({QStringLiteral("KaiinNo"), Value::lng(kaiinNo)});
                InsertKeptRow(db, QStringLiteral("Keihi"), set, shown->stored.value(*l.eda));
                continue;
            }
            // A missing date is stored as Null. The description goes through BlankToSpace.
            db.exec(QStringLiteral("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku)"
                                   " VALUES (?, ?, ?, 2, ?, ?, ?)"),
                    {Value::lng(code), Value::lng(kaiinNo), Value::integer(eda),
                     l.date ? Value(*l.date) : Value(), Value(BlankToSpace(l.tekiyo)), Value::currency(l.gaku)});
        }
        return {VoucherSave::Saved};
    });
}

LineDelete DeleteVoucherLine(Database &db, int32_t code, int16_t eda, ShownRows &shown)
{
    // Only the Eda column of matching shown rows forms the key, so every shown row under that Eda
    // is checked and the other lines are not.
    QList<ShownRows::Row> key;
    for (const ShownRows::Row &r : shown.rows())
        if (!r.isEmpty() && NullToZero(r.first()).toInt64() == eda)
            key.append(r.mid(0, 1));
    return InTransaction(db, [&] {
        // A line not among the shown rows is one stored meanwhile.
        if (key.isEmpty())
            return LineDelete::ChangedElsewhere;
        if (const auto elsewhere = shown.firstChangedElsewhere(db, key))
            return elsewhere->what == ShownRows::Elsewhere::Deleted ? LineDelete::DeletedElsewhere
                                                                    : LineDelete::ChangedElsewhere;
        // Removes every row under this Eda, duplicates included.
        db.exec(QStringLiteral("DELETE FROM Keihi WHERE Code = ? AND Eda = ?"), {Value::lng(code), Value::integer(eda)});
        // Taking the snapshot again makes a later save or delete on this screen compare against
        // the state after its own deletion.
        TakeShownVoucherRows(shown, db, code);
        return LineDelete::Deleted;
    });
}

} // namespace kr::budget
