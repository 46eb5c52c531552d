// How a record set keeps the rows it has read: compact cells in blocks, the
// texts in blocks of bytes, dates as day and time; and how a kept value is
// read back as a field value or bound again.

#include "database_internal.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace kr {

// Adds a block of 2^kCellBlockBits uninitialised cells and makes it the current block. Earlier
// blocks stay in cellBlocks_ and are never moved, so a cell already handed out keeps its address.
void Recordset::addCellBlock()
{
    cellBlocks_.push_back(std::make_unique_for_overwrite<Cell[]>(size_t(1) << kCellBlockBits));
    cellBlock_ = cellBlocks_.back().get();
}

// A text's length goes in front of it: one byte when under 255, else 255
// and four bytes. Most texts are short names and numbers.
void Recordset::storeText(Cell &c, const char *data, int bytes)
{
    const uint32_t length = uint32_t(bytes);
    // The head is 1 byte for lengths 0 to 254, else 5 bytes (the marker 255, then the 32-bit
    // length). A 300-byte text needs 5 + 300 = 305 bytes.
    const qsizetype head = length < 255 ? 1 : 1 + qsizetype(sizeof length);
    const qsizetype need = head + bytes;
    // An entry never straddles two blocks. Without room a new block is started and the old block's
    // tail stays unused; a text larger than kTextBlock gets a block of exactly its own size.
    if (textBlocks_.empty() || textBlocks_.back().size + need > textBlocks_.back().capacity) {
        TextBlock block;
        block.capacity = std::max<qsizetype>(kTextBlock, need);
        block.data.reset(new char[size_t(block.capacity)]);
        textBlocks_.push_back(std::move(block));
    }
    TextBlock &block = textBlocks_.back();
    c.kind = kText;
    // The block index goes in the upper 32 bits and the offset in the lower 32: block 2, offset
    // 100 gives (2 << 32) | 100. cellText splits it the same way.
    c.n = (int64_t(textBlocks_.size() - 1) << 32) | int64_t(block.size);
    char *at = block.data.get() + block.size;
    if (length < 255) {
        *at = char(uint8_t(length));
    } else {
        *at = char(uint8_t(255));
        // memcpy is used because at + 1 need not be aligned. The length is kept in the machine's
        // byte order, which is how cellText reads it back.
        std::memcpy(at + 1, &length, sizeof length);
    }
    if (bytes > 0)
        std::memcpy(at + head, data, size_t(bytes));
    block.size += need;
}

// Returns a pointer into the block and sets bytes to the length. The text has no terminating zero
// and lives as long as its block.
const char *Recordset::cellText(const Cell &c, int &bytes) const
{
    const int64_t n = c.n;
    const char *at = textBlocks_[size_t(n >> 32)].data.get() + (n & 0xffffffff);
    const uint8_t shortLength = uint8_t(*at);
    if (shortLength < 255) {
        bytes = shortLength;
        return at + 1;
    }
    uint32_t length;
    std::memcpy(&length, at + 1, sizeof length);
    bytes = int(length);
    return at + 1 + sizeof length;
}

// A date as a cell keeps it: the day number above, the time of day (0: none,
// else milliseconds + 1) below.
static int64_t packDate(QDate d, QTime t)
{
    // Midnight is stored with time 1, not 0, so it stays apart from a date with no time. 12:00
    // gives 43,200,001.
    return (d.toJulianDay() << 32) | int64_t(uint32_t(t.isValid() ? t.msecsSinceStartOfDay() + 1 : 0));
}

static Value unpackDate(int64_t n)
{
    const uint32_t time = uint32_t(n & 0xffffffff);
    // Reverses packDate: a low half of 0 gives an invalid QTime, else the milliseconds less one.
    return Value::date(QDate::fromJulianDay(n >> 32), time ? QTime::fromMSecsSinceStartOfDay(int(time - 1)) : QTime());
}

// Makes one cell per name in names_, from the statement's column first onward, and returns the
// index of the row's first cell. Column i lands at that index + i, where cellValue looks for it.
qsizetype Recordset::storeRow(sqlite3_stmt *stmt, int first)
{
    const qsizetype at = cellCount_;
    const int n = int(names_.size());
    for (int i = 0; i < n; ++i) {
        Cell &c = newCell();
        // One call into the connection per value; the value's own accessors
        // need no lock, the connection being used from this thread only.
        sqlite3_value *v = sqlite3_column_value(stmt, i + first);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            c.kind = kWhole;
            c.n = sqlite3_value_int64(v);
            break;
        case SQLITE_FLOAT:
            c.kind = kReal;
            // The double's bits are kept unchanged, so cellValue gets back the exact value.
            c.n = std::bit_cast<int64_t>(sqlite3_value_double(v));
            break;
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const char *t = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int bytes = sqlite3_value_bytes(v);
            QDate d;
            QTime tm;
            // Only a text in a column marked in dateColumn_ that parses as an ISO date becomes a
            // date cell; any other text is kept as bytes.
            if (dateColumn_[size_t(i)] && detail::parseIsoDate(t, bytes, d, tm)) {
                c.kind = kDate;
                c.n = packDate(d, tm);
            } else {
                storeText(c, t, bytes);
            }
            break;
        }
        // Blobs are kept like texts, so they read back as text cells.
        default: {
            const char *t = static_cast<const char *>(sqlite3_value_blob(v));
            storeText(c, t, sqlite3_value_bytes(v));
            break;
        }
        }
    }
    return at;
}

qsizetype Recordset::storeRow(const QList<Value> &values)
{
    // The stored form of each value, as Value::toStorage gives it.
    const qsizetype at = cellCount_;
    for (const Value &v : values) {
        Cell &c = newCell();
        switch (v.type()) {
        case Value::Type::Null:
        case Value::Type::Empty:
            break;
        case Value::Type::Integer:
        case Value::Type::Long:
            c.kind = kWhole;
            c.n = v.toInt64();
            break;
        case Value::Type::Boolean:
            c.kind = kWhole;
            c.n = v.toBool() ? 1 : 0;
            break;
        case Value::Type::Currency:
            // A currency amount in whole units is kept as a whole number, so ticks of 3 × kScale
            // give 3. Any other amount falls through to a double.
            if (v.toCurrency().ticks() % Currency::kScale == 0) {
                c.kind = kWhole;
                c.n = v.toCurrency().ticks() / Currency::kScale;
                break;
            }
            [[fallthrough]];
        case Value::Type::Double:
            c.kind = kReal;
            c.n = std::bit_cast<int64_t>(v.toDouble());
            break;
        case Value::Type::Date: {
            const DateTimeValue *dt = v.dateTimeValue();
            const QDate d = dt->date;
            // A date without a year from 1 to 9999 cannot fill the fixed format below, so it is
            // kept as the text of its stored form.
            if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
                const QByteArray u = v.toStorage().toString().toUtf8();
                storeText(c, u.constData(), int(u.size()));
                break;
            }
            char buf[32];
            // The time is written only to the second, so milliseconds are dropped, and the date is
            // kept as text rather than as a date cell.
            const int n = dt->time.isValid()
                              ? std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                                              dt->time.hour(), dt->time.minute(), dt->time.second())
                              : std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            storeText(c, buf, n);
            break;
        }
        case Value::Type::Text: {
            const QByteArray u = v.toString().toUtf8();
            storeText(c, u.constData(), int(u.size()));
            break;
        }
        }
    }
    return at;
}

// Kind 1 binds n as a whole number and 2 as the double whose bits are in n. Kind 3 binds the given
// text, 4 the date packed in n, and any other kind binds Null.
int detail::bindCell(sqlite3_stmt *stmt, int idx, int kind, int64_t n, const char *text, int bytes)
{
    switch (kind) {
    case 1:
        return sqlite3_bind_int64(stmt, idx, n);
    case 2: {
        double d;
        std::memcpy(&d, &n, sizeof d);
        return sqlite3_bind_double(stmt, idx, d);
    }
    case 3:
        // SQLITE_STATIC binds without copying, so the text must stay in place while the statement
        // uses it.
        return sqlite3_bind_text(stmt, idx, text, bytes, SQLITE_STATIC);
    case 4:   // a date as read; added rows keep theirs as text, so this is for safety
        return bindValue(stmt, idx, unpackDate(n));
    default:
        return sqlite3_bind_null(stmt, idx);
    }
}

// row is the index of the row's first cell. Whole, real and text cells are turned into the raw
// form of a value read from SQLite, so valueFromRaw converts them by types_[i] as it would a
// freshly read value. Date cells are turned into a value directly.
Value Recordset::cellValue(qsizetype row, int i) const
{
    const Cell &c = cellAt(row + i);
    detail::RawValue r;
    switch (c.kind) {
    case kWhole:
        r.st = SQLITE_INTEGER;
        r.i = c.n;
        r.d = double(r.i);
        break;
    case kReal:
        r.st = SQLITE_FLOAT;
        r.d = std::bit_cast<double>(int64_t(c.n));
        r.i = detail::truncatedDouble(r.d);
        break;
    case kText:
        r.st = SQLITE_TEXT;
        r.text = cellText(c, r.bytes);
        break;
    case kDate:
        return unpackDate(c.n);
    default:
        break;
    }
    return detail::valueFromRaw(r, types_[i]);
}

QList<Value> Recordset::rowValues(int pos) const
{
    QList<Value> out;
    out.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i)
        out.append(cellValue(rows_[pos], i));
    return out;
}
} // namespace kr
