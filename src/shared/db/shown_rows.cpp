/*
 * Keeps a list's rows as a screen showed them, together with the query and parameters that read
 * them, so the same query can be run again inside a save. take reads the rows and indexes them in
 * byKey_ by a text made from the first keyColumns_ values. stillStored and firstChangedElsewhere
 * read the rows again and compare them with the kept ones. takeAgain and retakeRow replace the
 * kept rows after the screen's own write, and until take has run the checks report no change and
 * the refreshes do nothing.
 */
#include "shared/db/shown_rows.h"

namespace kr {

namespace {

// A key as text that keeps values of different types and Null apart, so
// that a Null key and an empty one, or 1 and "1", name different rows.
QString KeyPart(const Value &v)
{
    if (v.isNull())
        return QStringLiteral("N");
    // The type number goes before the text, so Integer 1 and Text "1" give different parts. Null's
    // "N" has no colon, so it matches no other part.
    return QString::number(int(v.type())) + QLatin1Char(':') + v.toString();
}

} // namespace

QList<ShownRows::Row> ShownRows::read(Database &db) const
{
    QList<Row> rows;
    Statement st(db, sql_, params_);
    while (st.next()) {
        Row row;
        row.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            row.append(st.value(i));
        rows.append(std::move(row));
    }
    return rows;
}

QString ShownRows::keyText(const Row &row) const
{
    QString text;
    for (int i = 0; i < keyColumns_ && i < row.size(); ++i) {
        text += KeyPart(row.at(i));
        // A separator after each part keeps the key ("a", "bc") apart from ("ab", "c").
        text += QChar(0x1f);
    }
    return text;
}

void ShownRows::take(Database &db, const QString &sql, const Params &params, int keyColumns)
{
    sql_ = sql;
    params_ = params;
    keyColumns_ = keyColumns;
    rows_ = read(db);
    byKey_.clear();
    // For a duplicate key the later row's index replaces the earlier one, and row() then returns
    // that later row.
    for (int i = 0; i < rows_.size(); ++i)
        byKey_.insert(keyText(rows_.at(i)), i);
    taken_ = true;
}

void ShownRows::takeAgain(Database &db)
{
    if (!taken_)
        return;
    // Copies are passed, so take is not handed references to the very members it assigns.
    const QString sql = sql_;
    const Params params = params_;
    take(db, sql, params, keyColumns_);
}

void ShownRows::clear()
{
    sql_.clear();
    params_.clear();
    rows_.clear();
    byKey_.clear();
    taken_ = false;
}

std::optional<ShownRows::Row> ShownRows::row(const Row &key) const
{
    const auto it = byKey_.constFind(keyText(key));
    if (it == byKey_.constEnd())
        return std::nullopt;
    return rows_.at(*it);
}

bool ShownRows::stillStored(Database &db) const
{
    if (!taken_)
        return true;
    // The whole list is compared in order, so the same rows in another order count as changed.
    return read(db) == rows_;
}

std::optional<ShownRows::RowElsewhere> ShownRows::firstChangedElsewhere(Database &db, const QList<Row> &keys) const
{
    if (!taken_ || keys.isEmpty())
        return std::nullopt;
    QHash<QString, Row> stored;
    for (Row &r : read(db))
        stored.insert(keyText(r), std::move(r));
    for (const Row &key : keys) {
        const QString k = keyText(key);
        const auto shown = byKey_.constFind(k);
        if (shown == byKey_.constEnd())
            continue;
        const auto now = stored.constFind(k);
        // A shown row missing from the new read was deleted; one that differs in any value was
        // changed.
        if (now == stored.constEnd())
            return RowElsewhere{key, Elsewhere::Deleted};
        if (*now != rows_.at(*shown))
            return RowElsewhere{key, Elsewhere::Changed};
    }
    return std::nullopt;
}

void ShownRows::retakeRow(Database &db, const Row &key)
{
    if (!taken_)
        return;
    const QString k = keyText(key);
    std::optional<Row> now;
    for (Row &r : read(db))
        if (keyText(r) == k) {
            now = std::move(r);
            break;
        }
    const auto shown = byKey_.constFind(k);
    if (shown != byKey_.constEnd() && now) {
        rows_[*shown] = *now;
    } else if (now) {
        byKey_.insert(k, int(rows_.size()));
        rows_.append(*now);
    } else if (shown != byKey_.constEnd()) {
        // Removing a row shifts the indices of the rows after it, so byKey_ is rebuilt from
        // scratch.
        rows_.removeAt(*shown);
        byKey_.clear();
        for (int i = 0; i < rows_.size(); ++i)
            byKey_.insert(keyText(rows_.at(i)), i);
    }
}

QString RowChangedElsewhereNotice(const QString &caption, int row)
{
    return QStringLiteral("「%1」の%2行目は他の端末で変更されています。表示し直してから入力してください。")
        .arg(caption)
        .arg(row);
}

QString RowDeletedElsewhereNotice(const QString &caption, int row)
{
    return QStringLiteral("「%1」の%2行目は他の端末で削除されています。表示し直してから入力してください。")
        .arg(caption)
        .arg(row);
}

QString RowLockedNotice(const QString &caption, int row)
{
    return QStringLiteral("「%1」の%2行目は他の端末が使用中のため保存できませんでした。しばらくしてからやり直してください。")
        .arg(caption)
        .arg(row);
}

} // namespace kr
