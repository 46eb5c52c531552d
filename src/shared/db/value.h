#pragma once
// Field values as the screens see them: a tagged value carrying one of the
// field types of the database, plus the fixed-point Currency type for amounts.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <variant>

namespace kr {

// Raises the engine's overflow error ("オーバーフローしました。") of a number
// made an amount (typed, converted), which the screen's boundary says as a
// value that cannot be stored.
[[noreturn]] void RaiseCurrencyOverflow();
// Raises the overflow of a sum, difference or product of amounts, or of a
// number the program holds (read from the file, summed by the engine) that
// is past what an amount holds: no typing is at fault, and the boundary says
// 「オーバーフローしました。」 (SumOverflow).
[[noreturn]] void RaiseSumOverflow();

// Amount with four decimal places, held as a 64-bit count of ten-thousandths.
// Never a double: yen totals must add up exactly. Past what it holds, a sum,
// a difference or a product raises the sum overflow rather than wrap: no
// screen ever shows a total wrapped into another number.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTicks(int64_t ticks) { Currency c; c.ticks_ = ticks; return c; }
    static constexpr Currency fromInt(int64_t units)
    {
        int64_t t = 0;
        if (__builtin_mul_overflow(units, kScale, &t))
            RaiseCurrencyOverflow();
        return fromTicks(t);
    }
    // Rounds to four decimal places, halves away from zero.
    static Currency fromDouble(double v);
    // The same of a number the program holds, not one typed: read from the
    // file or worked out by the engine (a SUM). Past the range: RaiseSumOverflow.
    static Currency fromHeldInt(int64_t units);
    static Currency fromHeldDouble(double v);
    // Plain form: optional "-", digits, optional "." and digits; blanks around
    // and commas are accepted. Beyond four decimals the value is rounded.
    // Returns nullopt for anything else or on overflow.
    static std::optional<Currency> parse(const QString &text);

    constexpr int64_t ticks() const { return ticks_; }
    double toDouble() const { return double(ticks_) / kScale; }
    // Whole units, halves to the even neighbour: the rounding of a LONG or
    // SHORT field's save and of typed whole numbers, so an amount gives the
    // same whole number wherever it is converted.
    int64_t toInt64Rounded() const;
    // Plain decimal text without trailing zeros: "1234", "-3.5", "0.25".
    QString toString() const;

    constexpr Currency operator+(Currency o) const
    {
        int64_t t = 0;
        const bool over = __builtin_add_overflow(ticks_, o.ticks_, &t);
        return fromTicks(checked(over, t));
    }
    constexpr Currency operator-(Currency o) const
    {
        int64_t t = 0;
        const bool over = __builtin_sub_overflow(ticks_, o.ticks_, &t);
        return fromTicks(checked(over, t));
    }
    constexpr Currency operator-() const { return Currency() - *this; }
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }
    constexpr Currency operator*(int64_t n) const
    {
        int64_t t = 0;
        const bool over = __builtin_mul_overflow(ticks_, n, &t);
        return fromTicks(checked(over, t));
    }
    constexpr auto operator<=>(const Currency &) const = default;
    constexpr bool operator==(const Currency &) const = default;

private:
    static constexpr int64_t checked(bool overflowed, int64_t ticks)
    {
        if (overflowed)
            RaiseSumOverflow();
        return ticks;
    }
    int64_t ticks_ = 0;
};

// Moment stored in a date field: a date with an optional time of day.
struct DateTimeValue {
    QDate date;
    QTime time;      // invalid when the field holds a date only
    bool operator==(const DateTimeValue &) const = default;
    QDateTime toDateTime() const { return QDateTime(date, time.isValid() ? time : QTime(0, 0)); }
};

// A field value: Null, Empty, Integer (16-bit), Long (32-bit), Currency,
// Double, Date, Boolean or Text.
class Value {
public:
    enum class Type { Null, Empty, Integer, Long, Currency, Double, Date, Boolean, Text };

    Value() = default;                         // Null
    static Value null() { return Value(); }
    static Value empty() { Value v; v.type_ = Type::Empty; return v; }
    static Value integer(int16_t i) { Value v; v.type_ = Type::Integer; v.data_ = int64_t(i); return v; }
    static Value lng(int32_t i) { Value v; v.type_ = Type::Long; v.data_ = int64_t(i); return v; }
    static Value currency(Currency c) { Value v; v.type_ = Type::Currency; v.data_ = c; return v; }
    static Value dbl(double d) { Value v; v.type_ = Type::Double; v.data_ = d; return v; }
    static Value date(QDate d, QTime t = QTime()) { Value v; v.type_ = Type::Date; v.data_ = DateTimeValue{d, t}; return v; }
    static Value dateTime(const QDateTime &dt) { return date(dt.date(), dt.time()); }
    static Value boolean(bool b) { Value v; v.type_ = Type::Boolean; v.data_ = b; return v; }
    static Value text(const QString &s) { Value v; v.type_ = Type::Text; v.data_ = s; return v; }

    // Convenience constructors for binding parameters.
    Value(int i) : type_(Type::Long), data_(int64_t(i)) {}
    Value(int64_t i) : type_(Type::Long), data_(i) {}
    Value(double d) : type_(Type::Double), data_(d) {}
    Value(bool b) : type_(Type::Boolean), data_(b) {}
    Value(Currency c) : type_(Type::Currency), data_(c) {}
    Value(const QString &s) : type_(Type::Text), data_(s) {}
    Value(const char *s) : type_(Type::Text), data_(QString::fromUtf8(s)) {}
    Value(QDate d) : type_(d.isValid() ? Type::Date : Type::Null), data_(DateTimeValue{d, QTime()}) {}
    Value(const QDateTime &dt) : type_(dt.isValid() ? Type::Date : Type::Null), data_(DateTimeValue{dt.date(), dt.time()}) {}

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isEmpty() const { return type_ == Type::Empty; }
    bool isNumeric() const;
    bool isText() const { return type_ == Type::Text; }
    bool isDate() const { return type_ == Type::Date; }

    // Accessors convert where a conversion is obvious; Null and Empty read as
    // 0, false, the empty text or an invalid date.
    int64_t toInt64() const;
    int toInt() const { return int(toInt64()); }
    double toDouble() const;
    Currency toCurrency() const;
    bool toBool() const;
    QString toString() const;   // plain text: numbers as decimal, dates as yyyy/MM/dd [HH:mm:ss]
    QDate toDate() const;
    QDateTime toDateTime() const;

    // The date and time of a Date value (nullptr for any other type).
    const DateTimeValue *dateTimeValue() const { return std::get_if<DateTimeValue>(&data_); }

    // Storage form in the database: ISO text for dates, numbers as numbers.
    QVariant toStorage() const;

    bool operator==(const Value &o) const { return type_ == o.type_ && data_ == o.data_; }

private:
    Type type_ = Type::Null;
    std::variant<std::monostate, int64_t, double, bool, Currency, DateTimeValue, QString> data_;
};

using Params = QList<Value>;

} // namespace kr
