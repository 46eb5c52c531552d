// The record set: opening a query with the row ids it can write back by,
// moving through its rows, reading fields, and AddNew / Edit / Update / Delete
// as bound statements on the one table, refused when another workstation
// changed the row meanwhile.

#include "database_internal.h"

#include <QRegularExpression>

namespace kr {

// ---------------------------------------------------------------------------
// How a record set writes into its table

// The statements of one table and field list, made once per connection. The
// INSERT and UPDATE texts depend on which fields were set; each such set is
// made once and then found by its mask.
struct WriteShape {
    QString qualified;          // "schema"."table"
    QStringList quoted;         // the table's column behind each field, quoted
    QList<ColumnType> types;
    QList<bool> hasDefault;     // a column the engine fills when it is not set
    int rowidAlias = -1;        // the field that is the table's INTEGER PRIMARY KEY
    QString selectSql;          // the fields of one row by row id
    QString returning;          // " RETURNING" the fields
    QHash<QByteArray, QString> insertSql;
    QHash<QByteArray, QString> updateSql;

    const QString &insert(const QByteArray &mask)
    {
        auto it = insertSql.find(mask);
        if (it != insertSql.end())
            return *it;
        QStringList cols, marks;
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i]) {
                cols << quoted[i];
                marks << QStringLiteral("?");
            }
        const QString sql = cols.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified)
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(qualified, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        return *insertSql.insert(mask, sql);
    }

    const QString &update(const QByteArray &mask)
    {
        auto it = updateSql.find(mask);
        if (it != updateSql.end())
            return *it;
        QStringList sets;
        for (int i = 0; i < mask.size(); ++i)
            if (mask[i])
                sets << quoted[i] + QStringLiteral("=?");
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                                .arg(qualified, sets.join(QLatin1Char(',')), returning);
        return *updateSql.insert(mask, sql);
    }
};

std::shared_ptr<WriteShape> Database::writeShape(const QString &schema, const QString &table,
                                                 const QStringList &columns, const QList<ColumnType> &types)
{
    const QString key = schema.toLower() + QLatin1Char('.') + table.toLower() + QLatin1Char('|')
                        + columns.join(QLatin1Char('|')).toLower();
    auto it = shapes_.find(key);
    if (it != shapes_.end())
        return *it;
    auto s = std::make_shared<WriteShape>();
    s->qualified = schema.isEmpty() ? QuoteIdentifier(table)
                                    : QuoteIdentifier(schema) + QLatin1Char('.') + QuoteIdentifier(table);
    s->types = types;
    QHash<QString, QPair<bool, bool>> info;   // column -> (has default, is the row id)
    {
        Statement st(*this, QStringLiteral("SELECT name, dflt_value IS NOT NULL, pk, upper(type), "
                                           "(SELECT count(*) FROM pragma_table_info(?1, ?2) WHERE pk > 0) "
                                           "FROM pragma_table_info(?1, ?2)"),
                     {Value::text(table), Value::text(schema.isEmpty() ? QStringLiteral("main") : schema)});
        while (st.next()) {
            const bool rowid = st.value(2).toInt() == 1 && st.value(3).toString() == QLatin1String("INTEGER")
                               && st.value(4).toInt() == 1;
            info.insert(st.value(0).toString().toLower(), {st.value(1).toBool(), rowid});
        }
    }
    QStringList sel;
    for (int i = 0; i < columns.size(); ++i) {
        const auto c = info.value(columns[i].toLower());
        s->quoted << QuoteIdentifier(columns[i]);
        s->hasDefault << c.first;
        if (c.second && s->rowidAlias < 0)
            s->rowidAlias = i;
    }
    s->selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(s->quoted.join(QLatin1Char(',')), s->qualified);
    s->returning = QStringLiteral(" RETURNING ") + s->quoted.join(QLatin1Char(','));
    shapes_.insert(key, s);
    return s;
}

// ---------------------------------------------------------------------------
// Recordset

namespace {
const QString kRowidAlias = QStringLiteral("kr_rowid__");

// A one-table query that can be written back selects the row id too. When the
// query has joins, grouping or a sub-select, the extended form does not prepare
// and the record set is read-only.
std::unique_ptr<Statement> prepareWithRowid(Database &db, const QString &sql, const Params &params, QString &table,
                                            QString &schema)
{
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression multi(QStringLiteral("\\b(GROUP\\s+BY|UNION|JOIN|DISTINCT)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (m.hasMatch() && !sql.contains(multi)) {
        const QString ext = sql.left(m.capturedEnd()) + QStringLiteral("_rowid_ AS ") + kRowidAlias + QStringLiteral(", ")
                            + sql.mid(m.capturedEnd());
        try {
            auto st = std::make_unique<Statement>(db, ext, params);
            // Every column must come from one table for the row to be written back.
            // The table's file (main, temp or an attached one) is kept with it:
            // an attached file may hold a table of the same name as KR.MDB.
            QString t, d;
            bool one = true;
            for (int i = 1; i < st->columnCount(); ++i) {
                const char *tn = sqlite3_column_table_name(st->handle(), i);
                const char *dn = sqlite3_column_database_name(st->handle(), i);
                if (!tn || !dn) { one = false; break; }
                const QString name = QString::fromUtf8(tn), dbName = QString::fromUtf8(dn);
                if (t.isEmpty()) { t = name; d = dbName; }
                else if (t.compare(name, Qt::CaseInsensitive) != 0 || d.compare(dbName, Qt::CaseInsensitive) != 0) { one = false; break; }
            }
            if (one && !t.isEmpty()) {
                table = t;
                schema = d;
                return st;
            }
        } catch (const DbError &) {
        }
    }
    table.clear();
    schema.clear();
    return std::make_unique<Statement>(db, sql, params);
}
} // namespace

Recordset::Recordset(Database &db, const QString &sql, const Params &params) : db_(db)
{
    auto st = prepareWithRowid(db, sql, params, table_, schema_);
    const int first = table_.isEmpty() ? 0 : 1;
    const int n = st->columnCount();
    for (int i = first; i < n; ++i) {
        names_ << st->columnName(i);
        types_ << st->columnType(i);
        // A field under another name ("Code AS c") writes into its own column.
        const char *origin = first ? sqlite3_column_origin_name(st->handle(), i) : nullptr;
        columns_ << (origin ? QString::fromUtf8(origin) : names_.last());
        if (!index_.contains(names_.last()))
            index_.insert(names_.last(), i - first);
        dateColumn_.push_back(types_.last().type == ftype::Date);
    }
    sqlite3_stmt *h = st->handle();
    while (st->next()) {
        rows_.append(storeRow(h, first));
        rowids_.append(first ? sqlite3_column_int64(h, 0) : 0);
        asWritten_.append(false);
    }
    pos_ = rows_.isEmpty() ? -1 : 0;
}


void Recordset::moveFirst()
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = rows_.isEmpty() ? -1 : 0;
}

void Recordset::moveNext()
{
    cancelUpdate();
    // After a delete the row that followed already stands at this position.
    if (deletedCurrent_)
        deletedCurrent_ = false;
    else if (pos_ < rows_.size())
        ++pos_;
}

void Recordset::movePrevious()
{
    cancelUpdate();
    deletedCurrent_ = false;
    if (pos_ >= 0)
        --pos_;
}

void Recordset::moveLast()
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = rows_.isEmpty() ? -1 : int(rows_.size()) - 1;
}

void Recordset::setAbsolutePosition(int pos)
{
    cancelUpdate();
    deletedCurrent_ = false;
    pos_ = pos;
}

bool Recordset::findFirst(const std::function<bool(const Recordset &)> &match)
{
    const int keep = pos_;
    for (int i = 0; i < rows_.size(); ++i) {
        pos_ = i;
        if (match(*this)) {
            noMatch_ = false;
            return true;
        }
    }
    pos_ = keep;
    noMatch_ = true;
    return false;
}

bool Recordset::findFirst(const QString &field, const Value &value)
{
    const int idx = fieldIndex(field);
    if (idx < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(field));
    return findFirst([&](const Recordset &rs) {
        const Value v = rs.cellValue(rs.rows_[rs.pos_], idx);
        if (v.isNull() || value.isNull())
            return false;
        if (v.isNumeric() && value.isNumeric())
            return v.toDouble() == value.toDouble();
        return v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0;
    });
}

int Recordset::fieldIndex(const QString &name) const
{
    const QChar *at = name.constData();
    // An allocated name held here cannot have changed (a change would detach
    // it); characters of any other kind are compared.
    const bool allocated = name.data_ptr().isMutable();
    constexpr int kSlots = kNameSlots, kProbes = 4;
    const int home = int((uint64_t(reinterpret_cast<uintptr_t>(at)) * 0x9E3779B97F4A7C15ull) >> 59) % kSlots;
    NameSlot *free = nullptr;
    for (int k = 0; k < kProbes; ++k) {
        NameSlot &slot = nameCache_[(home + k) % kSlots];
        if (slot.index < 0) {
            if (!free)
                free = &slot;
            continue;
        }
        if (slot.at == at && slot.name.size() == name.size()
            && (allocated ? name.data_ptr().isSharedWith(slot.name.data_ptr())
                          : std::memcmp(at, slot.name.constData(), size_t(name.size()) * sizeof(QChar)) == 0))
            return slot.index;
    }
    // Names are nearly always written as the query has them; the hash finds
    // those, other letter cases are looked for one by one.
    int found = -1;
    const auto it = index_.constFind(name);
    if (it != index_.constEnd()) {
        found = *it;
    } else {
        for (int i = 0; i < names_.size(); ++i)
            if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
    }
    if (found >= 0) {
        NameSlot &slot = free ? *free : nameCache_[home];
        slot.at = at;
        slot.name = allocated ? name : QString(at, name.size());
        slot.index = found;
    }
    return found;
}

ColumnType Recordset::fieldType(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i >= 0 && types_[i].type)
        return types_[i];
    if (!table_.isEmpty())
        return db_.columnType(table_, i >= 0 ? columns_[i] : name);
    return i >= 0 ? types_[i] : ColumnType{};
}

void Recordset::requireCurrent() const
{
    if (eof() || deletedCurrent_)
        throw DbError(dberr::NoCurrentRecord, QStringLiteral("カレント レコードがありません。"));
}

Value Recordset::field(int i) const
{
    if (i < 0 || i >= names_.size())
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目がありません。"));
    if (mode_ != Mode::None)
        return buffer_[i];
    requireCurrent();
    return cellValue(rows_[pos_], i);
}

Value Recordset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    return field(i);
}

void Recordset::addNew()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    // The buffers are used again row after row: adding many rows allocates little.
    buffer_.fill(Value::null(), names_.size());
    dirty_.fill(false, names_.size());
    mode_ = Mode::AddNew;
}

void Recordset::edit()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    buffer_ = rowValues(pos_);
    dirty_.fill(false, names_.size());
    mode_ = Mode::Edit;
}

void Recordset::setField(const QString &name, const Value &value)
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(dberr::FieldNotFound, QStringLiteral("項目 '%1' がありません。").arg(name));
    buffer_[i] = coerceToColumn(value, types_[i].type ? types_[i] : fieldType(name));
    dirty_[i] = true;
}

// Whether the stored row is still the one this record set holds. A row it
// added without reading back holds the values as they were set, which the
// column may keep in another form ("1.50" in a MEMO column comes back "1.5"):
// such a row matches when each value means the same.
static bool sameRow(const QList<Value> &stored, const QList<Value> &held, bool asWritten)
{
    if (stored == held)
        return true;
    if (!asWritten || stored.size() != held.size())
        return false;
    for (int i = 0; i < stored.size(); ++i) {
        const Value &a = stored[i], &b = held[i];
        if (a == b)
            continue;
        if (a.isNull() != b.isNull())
            return false;
        if (a.toString() == b.toString())
            continue;
        bool okA = false, okB = false;
        const double da = a.isNumeric() ? a.toDouble() : a.toString().toDouble(&okA);
        const double db = b.isNumeric() ? b.toDouble() : b.toString().toDouble(&okB);
        if ((a.isNumeric() || okA) && (b.isNumeric() || okB) && da == db)
            continue;
        return false;
    }
    return true;
}

WriteShape &Recordset::shape()
{
    if (!shape_)
        shape_ = db_.writeShape(schema_, table_, columns_, types_);
    return *shape_;
}

void Recordset::update()
{
    if (mode_ == Mode::None)
        throw DbError(dberr::General, QStringLiteral("AddNew または Edit がありません。"));
    WriteShape &s = shape();
    QByteArray mask(names_.size(), 0);
    bool any = false;
    for (int i = 0; i < names_.size(); ++i)
        if (dirty_[i]) {
            mask[i] = 1;
            any = true;
        }
    const int n = int(names_.size());
    if (mode_ == Mode::AddNew) {
        // The row goes into the kept rows in its stored form first and is
        // bound from there: each text is converted once.
        qsizetype at = storeRow(buffer_);
        {
            Statement st(db_, s.insert(mask), Statement::BindLater{});
            int p = 1;
            for (int i = 0; i < n; ++i) {
                if (!mask[i])
                    continue;
                const Cell &c = cellAt(at + i);
                int bytes = 0;
                const char *text = c.kind == kText ? cellText(c, bytes) : nullptr;
                const int rc = detail::bindCell(st.handle(), p++, c.kind, c.n, text, bytes);
                if (rc != SQLITE_OK)
                    db_.raise(rc);
            }
            st.next();
        }
        const int64_t rowid = db_.lastInsertRowid();
        // Only what the engine filled in itself needs reading back.
        bool readBack = readBack_;
        for (int i = 0; i < n && !readBack; ++i)
            if (!mask[i] && s.hasDefault[i])
                readBack = true;
        if (readBack) {
            Statement st(db_, s.selectSql, {Value(rowid)});
            if (st.next())
                at = storeRow(st.handle(), 0);
        } else if (s.rowidAlias >= 0 && !mask[s.rowidAlias]) {
            Cell &c = cellBlocks_[size_t((at + s.rowidAlias) >> kCellBlockBits)][(at + s.rowidAlias) & ((1 << kCellBlockBits) - 1)];
            c.n = rowid;
            c.kind = kWhole;
        }
        rows_.append(at);
        rowids_.append(rowid);
        asWritten_.append(!readBack);
        pos_ = int(rows_.size()) - 1;
        lastModified_ = rowid;
        mode_ = Mode::None;
        return;
    }

    // Edit. Nothing set: nothing to write.
    if (!any) {
        mode_ = Mode::None;
        return;
    }
    const int64_t rowid = rowids_[pos_];
    // The row is compared with what was read under the write lock, so that no
    // other workstation can write between the look and the write.
    Transaction tx(db_);
    {
        Statement cur(db_, s.selectSql, {Value(rowid)});
        if (!cur.next()) {
            mode_ = Mode::None;
            throw DbError(dberr::RecordDeleted, QStringLiteral("レコードは他のユーザーによって削除されています。"));
        }
        // Both sides went through the same conversion, so a stored form that
        // does not read back as written is no false alarm; text is compared
        // exactly, letter case included.
        QList<Value> stored;
        stored.reserve(n);
        for (int i = 0; i < n; ++i)
            stored.append(valueFromColumn(cur.handle(), i, types_[i]));
        if (!sameRow(stored, rowValues(pos_), asWritten_[pos_])) {
            rows_[pos_] = storeRow(cur.handle(), 0);
            asWritten_[pos_] = false;
            mode_ = Mode::None;
            throw DbError(dberr::RecordLocked,
                          QStringLiteral("他のユーザーがこのレコードを変更したため、更新できません。"));
        }
    }
    qsizetype at = -1;
    {
        Statement st(db_, s.update(mask), Statement::BindLater{});
        int p = 1;
        for (int i = 0; i < n; ++i)
            if (mask[i])
                st.bind(p++, buffer_[i]);
        st.bind(p, Value(rowid));
        // The row as stored, for the next comparison.
        if (st.next())
            at = storeRow(st.handle(), 0);
        while (st.next()) {
        }
    }
    tx.commit();
    if (at >= 0)
        rows_[pos_] = at;
    asWritten_[pos_] = false;
    lastModified_ = rowid;
    mode_ = Mode::None;
}

void Recordset::cancelUpdate()
{
    mode_ = Mode::None;
}

void Recordset::close()
{
    cancelUpdate();
    rows_.clear();
    rowids_.clear();
    asWritten_.clear();
    cellBlocks_.clear();
    cellCount_ = 0;
    textBlocks_.clear();
    cellBlock_ = nullptr;
    pos_ = -1;
}

void Recordset::deleteCurrent()
{
    if (!updatable())
        throw DbError(dberr::NotUpdatable, QStringLiteral("更新できないレコードセットです。"));
    requireCurrent();
    db_.exec(QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(shape().qualified), {Value(rowids_[pos_])});
    rows_.removeAt(pos_);
    rowids_.removeAt(pos_);
    asWritten_.removeAt(pos_);
    // The deleted row stays current (with no data) until the next move:
    // screens that delete as they walk a record set call MoveNext after each
    // delete, and so still visit every row.
    deletedCurrent_ = true;
}

} // namespace kr
