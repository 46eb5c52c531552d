/*
 * Moves a record screen's values between its bound boxes and the columns of a record set, and
 * guards saves. ShowFields and ClearFields fill or empty the boxes. FieldValues reads every box
 * into a column value or returns the first refusal, and WriteFields sets columns only after every
 * binding has passed. ShownRecord snapshots the row and each box's state right after showing.
 * WriteFields, SetChangedField and SetChangedFlag compare against that snapshot so they write only
 * changed boxes and refuse a column changed elsewhere. They note what they set as pending until
 * the caller calls written() once the edit is stored, or dropPending().
 */
#include "shared/ui/fields.h"
#include "shared/lookups/fiscal_years.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/text/kana.h"
#include "shared/text/sjis.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <utility>

namespace kr {

namespace {

// Widgets of any other class, such as a check box, read as an empty string.
QString boxText(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return QString();
}

// Only line and plain text boxes are set; combos and checks are left as they are, so callers set
// those on their own.
void setBoxText(QWidget *box, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->setPlainText(text);
}

// Both month and day must be bound; with only one of them the binding is read as a single box.
bool threeBoxes(const FieldBinding &f) { return f.month && f.day; }

// Name of the widget property that holds the column's byte size; BoundColumnBytes reads it back.
const char *const kColumnBytes = "kr_column_bytes";

// The size of the text column a box is bound to, noted with the box, so
// that a check can compare the box's own length with it.
void noteColumnBytes(QWidget *box, const ColumnType &type)
{
    // Only a text column with a positive size writes the property; any other column leaves an
    // earlier note in place.
    if (box && type.type == ftype::Text && type.size > 0)
        box->setProperty(kColumnBytes, type.size);
}

// The binding's caption, else the one the box carries (its accessible name), else the column.
QString captionOf(const FieldBinding &f)
{
    if (!f.caption.isEmpty())
        return f.caption;
    if (f.box && !f.box->accessibleName().isEmpty())
        return f.box->accessibleName();
    return f.column;
}

// The date the boxes hold: Null for a blank box (or a blank one of three),
// nullopt for a text that is no date the screens accept.
std::optional<Value> typedDate(const FieldBinding &f)
{
    QString text;
    if (threeBoxes(f)) {
        // If any of the three is blank the date is Null rather than refused; for example "2024",
        // "3", "" stores no date.
        const QStringList parts{boxText(f.box), f.month->text(), f.day->text()};
        for (const QString &p : parts)
            if (!HasText(p))
                return Value::null();
        // Joined as "2024/3/5", so the same reader handles three boxes and one box.
        text = parts.join(u'/');
    } else {
        text = boxText(f.box);
        if (!HasText(text))
            return Value::null();
    }
    // Read whatever its year: a date before the first the reader takes is
    // refused by its bound, as its box refuses it.
    const auto date = ReadDateTextAnyYear(text);
    if (!date)
        return std::nullopt;
    return Value::date(*date);
}

// A typed number as the column stores it. A blank box keeps the column's
// conversion (0); any other text is read as typed numbers are, and refused
// with the reason rather than turned into another number.
Value typedNumber(const Recordset &rs, const FieldBinding &f, QString &refusal)
{
    const QString text = boxText(f.box);
    const ColumnType type = rs.fieldType(f.column);
    const TypedNumber n = ReadTypedNumber(text, FieldNumberRule(f, type));
    // A blank box is not refused; Amount converts the text as currency, and other fields use the
    // column's own conversion.
    if (n.fault == NumberFault::Blank)
        return f.kind == FieldKind::Amount ? Value::currency(TextToCur(text)) : WholeFieldValue(type, text);
    if (!n.ok()) {
        refusal = NumberFaultNotice(n.fault, captionOf(f));
        return Value::null();
    }
    // 12.5 against its whole part 12 counts as a fraction; 12.0 does not, so it is stored exactly
    // through fromInt.
    const bool fraction = n.value != double(n.whole);
    if (f.kind == FieldKind::Amount || type.type == ftype::Currency)
        return Value::currency(fraction ? Currency::fromDouble(n.value) : Currency::fromInt(n.whole));
    switch (type.type) {
    case ftype::Integer:
        // The whole number is narrowed to the column's width; its range comes from the rule that
        // FieldNumberRule picks for this column type.
        return Value::integer(int16_t(n.whole));
    case ftype::Long:
        return Value::lng(int32_t(n.whole));
    case ftype::Double:
        return Value::dbl(n.value);
    default:
        // Any other column type, such as a text column, receives the whole number as digits
        // through the column's conversion.
        return WholeFieldValue(type, QString::number(n.whole));
    }
}

Value typedValue(const Recordset &rs, const FieldBinding &f, QString &refusal)
{
    // Dates never reach this switch from FieldValues, which reads them itself, so the Date case
    // only yields Null.
    switch (f.kind) {
    case FieldKind::Text:
        return WholeFieldValue(rs, f.column, boxText(f.box));
    case FieldKind::Number:
    case FieldKind::Amount:
        return typedNumber(rs, f, refusal);
    case FieldKind::Check: {
        const auto *check = qobject_cast<const QCheckBox *>(f.box);
        // A bound widget that is not a check box stores false.
        return Value::boolean(check && check->isChecked());
    }
    case FieldKind::Combo: {
        const auto *combo = qobject_cast<const QComboBox *>(f.box);
        // The chosen line's item data is stored as digits in the column's type; a widget that is
        // not a combo stores 0.
        return WholeFieldValue(rs.fieldType(f.column), QString::number(combo ? ComboItemData(combo) : 0));
    }
    case FieldKind::Date:
        break;
    }
    return Value::null();
}

} // namespace

void ShowFields(const Recordset &rs, const FieldBindings &fields)
{
    for (const FieldBinding &f : fields) {
        const Value value = rs[f.column];
        switch (f.kind) {
        case FieldKind::Text:
            noteColumnBytes(f.box, rs.fieldType(f.column));
            setBoxText(f.box, NullToStr(value));
            break;
        case FieldKind::Number:
        case FieldKind::Amount:
            // An empty format shows the value as plain text; otherwise FormatRight applies the
            // binding's format.
            setBoxText(f.box, f.format.isEmpty() ? NullToStr(value) : FormatRight(value, f.format));
            break;
        case FieldKind::Date:
            if (threeBoxes(f)) {
                // A stored date is used as is and a stored text is parsed; if neither gives a
                // date, all three boxes are cleared.
                const auto date = value.isDate() ? std::optional<QDate>(value.toDate()) : TextToDate(NullToStr(value));
                setBoxText(f.box, date ? QString::number(date->year()) : QString());
                f.month->setText(date ? QString::number(date->month()) : QString());
                f.day->setText(date ? QString::number(date->day()) : QString());
            } else {
                setBoxText(f.box, NullToStr(value));
            }
            break;
        case FieldKind::Check:
            if (auto *check = qobject_cast<QCheckBox *>(f.box))
                check->setChecked(!value.isNull() && !value.isEmpty() && value.toBool());
            break;
        case FieldKind::Combo:
            if (auto *combo = qobject_cast<QComboBox *>(f.box))
                SelectComboByItemData(combo, value);
            break;
        }
    }
}

void ClearFields(const FieldBindings &fields)
{
    for (const FieldBinding &f : fields) {
        // Checks and combos are tested first because setBoxText does not touch them; index -1
        // leaves no combo line chosen.
        if (auto *check = qobject_cast<QCheckBox *>(f.box))
            check->setChecked(false);
        else if (auto *combo = qobject_cast<QComboBox *>(f.box))
            combo->setCurrentIndex(-1);
        else
            setBoxText(f.box, QString());
        if (threeBoxes(f)) {
            f.month->clear();
            f.day->clear();
        }
    }
}

std::optional<FieldRefusal> FieldValues(const Recordset &rs, const FieldBindings &fields, QList<Value> &values)
{
    // On a refusal, values holds only the bindings before the refused one.
    values.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldBinding &f = fields[i];
        const QString name = captionOf(f);
        if (f.kind == FieldKind::Date) {
            const auto date = typedDate(f);
            // nullopt from typedDate means the text is not a date at all, as opposed to a blank
            // box.
            if (!date)
                return FieldRefusal{i, f.box, DateTooLongNotice(name)};
            if (date->isDate()) {
                // Only a real date is checked against its kind's bounds and the reader's first
                // date; a Null passes.
                const QString notice = TypedDateNotice(name, f.dateKind, date->toDate(), DatePrecision::Day,
                                                       QDate::currentDate(), FirstDateOfDateText());
                if (!notice.isEmpty())
                    return FieldRefusal{i, f.box, notice};
            }
            values.append(*date);
            continue;
        }
        // A DbError thrown by a column conversion becomes a refusal for TypeMismatch or Overflow;
        // any other error number is rethrown.
        try {
            QString refusal;
            if (f.kind == FieldKind::Text) {
                // A box holds to its column as typed; a text longer still
                // (a row stored before, a lookup) is refused rather than
                // stored cut.
                const ColumnType type = rs.fieldType(f.column);
                // Noted here too, so BoundColumnBytes reflects the column of the last save as well
                // as the last show.
                noteColumnBytes(f.box, type);
                // The length is counted on the text as it would be stored (BlankToSpace), not on
                // the raw box text.
                if (const QString notice = TextTooLongForField(type, BlankToSpace(boxText(f.box)), name, f.box);
                    !notice.isEmpty())
                    return FieldRefusal{i, f.box, notice};
            }
            // The value is appended before the refusal is checked, but a refusal still returns at
            // once.
            values.append(typedValue(rs, f, refusal));
            if (!refusal.isEmpty())
                return FieldRefusal{i, f.box, refusal};
        } catch (const DbError &e) {
            if (e.number() != dberr::TypeMismatch && e.number() != dberr::Overflow)
                throw;
            const QString reason = e.number() == dberr::Overflow
                    ? QStringLiteral("%1の値が大きすぎます。").arg(name)
                    : QStringLiteral("%1は数値で入力してください。").arg(name);
            return FieldRefusal{i, f.box, reason};
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- what was shown

namespace {

// A snapshot string: "1" or "0" for a checkable button; for a combo, index, tab, text, so the same
// text at another index counts as a change; otherwise the box text.
QString boxState(const QWidget *box)
{
    if (const auto *check = qobject_cast<const QAbstractButton *>(box))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return QString::number(combo->currentIndex()) + u'\t' + combo->currentText();
    return boxText(box);
}

// The list is built in binding order, each year box followed by its month and day; it may hold
// null boxes, which the callers skip.
QList<QWidget *> boxesOf(const FieldBindings &fields)
{
    QList<QWidget *> boxes;
    for (const FieldBinding &f : fields) {
        boxes.append(f.box);
        if (threeBoxes(f)) {
            boxes.append(f.month);
            boxes.append(f.day);
        }
    }
    return boxes;
}

// A box that narrows what comes and stores its text shows a stored text
// narrowed too (a telephone stored full-width): taken as shown before, the
// box counts as changed, so that the next save stores it as the box shows it
// and holds it to the box's size as the box counts it, not refuses a text
// that fits once narrowed with a limit the office sees it meets.
void showStoredNarrowed(const QList<QWidget *> &boxes)
{
    // Only line boxes that have a text save declared and that keep their text narrowed are
    // narrowed.
    for (QWidget *box : boxes)
        if (auto *line = qobject_cast<QLineEdit *>(box); line && TextSaveOf(line) && KeptNarrowed(line))
            NarrowBoxText(line);
}

} // namespace

void ShownRecord::take(const Recordset &rs, const QList<QWidget *> &boxes)
{
    // Clearing first means a record set at end of file leaves nothing taken, so empty() is true.
    clear();
    if (rs.eof())
        return;
    row_.take(rs);
    for (const QWidget *box : boxes)
        if (box)
            boxes_.insert(box, boxState(box));
    taken_ = true;
    // Narrowing after the snapshot makes such a box differ from it, which is what marks it as
    // changed.
    showStoredNarrowed(boxes);
}

void ShownRecord::take(const Recordset &rs, const FieldBindings &fields)
{
    take(rs, boxesOf(fields));
}

void ShownRecord::take(const ShownRow &row, const QList<QWidget *> &boxes)
{
    clear();
    if (row.empty())
        return;
    row_ = row;
    for (const QWidget *box : boxes)
        if (box)
            boxes_.insert(box, boxState(box));
    taken_ = true;
    showStoredNarrowed(boxes);
}

void ShownRecord::takeNone(const Recordset &rs, const FieldBindings &fields)
{
    // Blank boxes and unticked checks: a row stored since that shows the
    // same (Null, blanks, 0) is no change made elsewhere.
    ShownRow none;
    // Every column of rs starts as Null; check columns are then set to false, matching how an
    // unticked box shows.
    for (int i = 0; i < rs.fieldCount(); ++i)
        none.setDefault(rs.fieldName(i), Value::null());
    for (const FieldBinding &f : fields)
        if (f.kind == FieldKind::Check)
            none.setDefault(f.column, Value::boolean(false));
    take(none, boxesOf(fields));
}

void ShownRecord::noteWrite(const QString &column, const QList<QWidget *> &boxes) const
{
    // Nothing is noted while no row is taken. pending_ is mutable so callers holding a const
    // pointer can still note writes.
    if (taken_)
        pending_.append({column, boxes});
}

void ShownRecord::written(const Recordset &rs)
{
    // Emptied first in every case, so a second call or an early return never applies a stale list.
    const auto pending = std::exchange(pending_, {});
    if (!taken_ || rs.eof())
        return;
    for (const auto &[column, boxes] : pending) {
        // The snapshot of the row and its boxes is moved to the value now stored, so the next save
        // compares against it.
        row_.set(column, rs.field(column));
        for (const QWidget *box : boxes)
            if (box)
                boxes_.insert(box, boxState(box));
    }
}

void ShownRecord::dropPending() const
{
    pending_.clear();
}

void ShownRecord::showStored(const Recordset &rs, const FieldBindings &fields)
{
    if (!taken_ || rs.eof())
        return;
    for (const FieldBinding &f : fields) {
        const Value stored = rs.field(f.column);
        // A field the user changed keeps its typing, and one that still shows its stored value
        // needs nothing.
        if (changed(f) || row_.stillShows(f.column, stored))
            continue;
        // Re-shows only this binding, then snapshots and narrows in the same order as take().
        ShowFields(rs, {f});
        row_.set(f.column, stored);
        for (const QWidget *box : boxesOf({f}))
            boxes_.insert(box, boxState(box));
        showStoredNarrowed(boxesOf({f}));
    }
}

void ShownRecord::clear()
{
    taken_ = false;
    pending_.clear();
    row_.clear();
    boxes_.clear();
}

bool ShownRecord::changed(const QWidget *box) const
{
    const auto it = boxes_.constFind(box);
    // A box missing from the snapshot counts as changed, so it is written rather than silently
    // skipped.
    return it == boxes_.constEnd() || boxState(box) != it.value();
}

bool ShownRecord::changed(const QList<QWidget *> &boxes) const
{
    // Null entries in the list are skipped.
    for (const QWidget *box : boxes)
        if (box && changed(box))
            return true;
    return false;
}

bool ShownRecord::changed(const FieldBinding &f) const
{
    // For a date in three boxes, a change to any one of year, month or day counts.
    return changed(f.box) || (threeBoxes(f) && (changed(f.month) || changed(f.day)));
}



bool WritesBoxes(const Recordset &rs, const ShownRecord *shown, const QList<QWidget *> &boxes)
{
    // Writes into a new row (not editing), with no ShownRecord, with nothing taken, or when any of
    // the boxes changed.
    return !rs.editing() || !shown || shown->empty() || shown->changed(boxes);
}

std::optional<FieldRefusal> ChangedElsewhere(const Recordset &rs, const ShownRecord *shown, const QString &column,
                                             QWidget *box, const QString &caption)
{
    if (!rs.editing() || !shown || shown->empty())
        return std::nullopt;
    // Compares the stored column in rs with the value in the shown row for this column only.
    if (!ColumnChangedElsewhere(rs, shown->row(), {column}))
        return std::nullopt;
    // Index -1 because no binding list is involved; the flag marks a refusal of this kind.
    return FieldRefusal{-1, box, ChangedElsewhereNotice(caption), true};
}

void SetChangedField(Recordset &rs, const ShownRecord *shown, const QString &column, const QList<QWidget *> &boxes,
                     const Value &value, const QString &caption)
{
    if (!WritesBoxes(rs, shown, boxes))
        return;
    // value(0) gives null for an empty list, and the name then falls back to the column.
    QWidget *box = boxes.value(0);
    const QString name = !caption.isEmpty() ? caption
        : box && !box->accessibleName().isEmpty() ? box->accessibleName() : column;
    if (const auto refused = ChangedElsewhere(rs, shown, column, box, name)) {
        // The edit is cancelled and the noted columns forgotten before the throw, so nothing of
        // this edit is stored or taken as shown.
        rs.cancelUpdate();
        shown->dropPending();
        throw RefusedInput(refused->reason, refused->box);
    }
    rs.setField(column, value);
    if (shown && rs.editing())
        shown->noteWrite(column, boxes);
}

void SetChangedFlag(Recordset &rs, const ShownRecord *shown, const QString &column, const QList<QWidget *> &boxes,
                    int64_t value, const QString &caption)
{
    // A flag is written even with unchanged boxes if it differs from the shown one; for example
    // shown 0 with rules giving 1 is written.
    const bool differs = shown && !shown->empty() && shown->shownValue(column).toInt64() != value;
    if (!differs && !WritesBoxes(rs, shown, boxes))
        return;
    if (const auto refused = ChangedElsewhere(rs, shown, column, boxes.value(0), caption)) {
        rs.cancelUpdate();
        shown->dropPending();
        throw RefusedInput(refused->reason, refused->box);
    }
    rs.setField(column, Value(value));
    if (shown && rs.editing())
        shown->noteWrite(column, boxes);
}

// ---------------------------------------------------------------- writing

std::optional<FieldRefusal> WriteFields(Recordset &rs, const FieldBindings &fields, const ShownRecord *shown)
{
    QList<Value> values;
    // Every box is read and converted before anything is checked or set.
    if (auto refused = FieldValues(rs, fields, values))
        return refused;
    // Every refusal before anything is set: a refused save writes nothing.
    QList<bool> writes;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const FieldBinding &f = fields[i];
        // The same rule as WritesBoxes, applied per binding including the month and day boxes.
        const bool write = !rs.editing() || !shown || shown->empty() || shown->changed(f);
        if (write) {
            if (auto refused = ChangedElsewhere(rs, shown, f.column, f.box, captionOf(f))) {
                // The refusal gets this binding's index in place of ChangedElsewhere's -1.
                refused->index = i;
                return refused;
            }
        }
        writes.append(write);
    }
    // The second pass sets columns only once every binding has passed both checks.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (!writes[i])
            continue;
        const FieldBinding &f = fields[i];
        rs.setField(f.column, values[i]);
        if (shown && rs.editing())
            shown->noteWrite(f.column, threeBoxes(f) ? QList<QWidget *>{f.box, f.month, f.day} : QList<QWidget *>{f.box});
    }
    return std::nullopt;
}

void WriteFieldsOrRefuse(Recordset &rs, const FieldBindings &fields, const ShownRecord *shown)
{
    if (const auto refused = WriteFields(rs, fields, shown)) {
        // The pending edit is cancelled and the noted columns dropped before the throw.
        rs.cancelUpdate();
        if (shown)
            shown->dropPending();
        throw RefusedInput(refused->reason, refused->box);
    }
}

NumberRule FieldNumberRule(const FieldBinding &f, const ColumnType &type)
{
    // Yen in an Amount field; a Currency column's own places in a Number
    // field or where the field shows decimals (a rate).
    if (f.kind == FieldKind::Amount || type.type == ftype::Currency) {
        // For example an Amount with format "#0.00" reads a fraction, while one with "##" reads
        // whole yen.
        NumberRule rule = TypedYenRule();
        if (f.kind == FieldKind::Number || f.format.contains(u'.'))
            rule.shape = NumberShape::Fraction;
        return rule;
    }
    switch (type.type) {
    case ftype::Integer:
        return IntegerColumnRule();
    case ftype::Double: {
        // A Double column keeps the Long rule's other settings but accepts a fraction.
        NumberRule rule = LongColumnRule();
        rule.shape = NumberShape::Fraction;
        return rule;
    }
    default:
        return LongColumnRule();
    }
}

void DeclareNumberFields(Database &db, const QString &table, const FieldBindings &fields, int useKey)
{
    for (const FieldBinding &f : fields) {
        auto *box = qobject_cast<QLineEdit *>(f.box);
        if (f.kind == FieldKind::Date && box) {
            // Year, month and day are read with their date.
            // The box refuses the dates its save refuses, with the same notice.
            const DateBoxSpec spec{.kind = f.dateKind, .caption = captionOf(f), .useKeys = {useKey},
                                   .earliest = FirstDateOfDateText(), .reader = ReadDateTextAnyYear,
                                   .noDate = DateTooLongNotice(captionOf(f))};
            if (threeBoxes(f))
                DeclareDateBoxes(spec, box, f.month, f.day);
            else
                DeclareDateBox(box, spec);
            continue;
        }
        // Text fields are declared only when a key is given; with useKey 0 they are skipped.
        if (f.kind == FieldKind::Text && box && useKey) {
            DeclareTextSave(box, {.column = table + u'.' + f.column, .keys = {useKey}});
            continue;
        }
        // Skips bindings with no line box and kinds other than Number and Amount.
        if (!box || (f.kind != FieldKind::Number && f.kind != FieldKind::Amount))
            continue;
        DeclareNumberBox(box, NumberBoxSpec{.caption = captionOf(f),
                                            .rule = FieldNumberRule(f, db.columnType(table, f.column)),
                                            .blank = BlankNumber::Zero,
                                            .useKey = useKey});
    }
}

int BoundColumnBytes(const QWidget *box)
{
    // 0 for a null box or for one whose property was never set.
    return box ? box->property(kColumnBytes).toInt() : 0;
}

QString TextTooLongForField(const ColumnType &field, const QString &stored, const QString &caption,
                            const QWidget *box)
{
    return LongerThanField(field, stored) ? TextTooLongNoticeOfBox(box, caption, field.size) : QString();
}

std::optional<FieldRefusal> TextLongerThanColumn(Database &db, const QString &table,
                                                 const QList<TextIntoColumn> &texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const TextIntoColumn &t = texts[i];
        // Without a caption on the entry, the box's own caption is used.
        const QString caption = t.caption.isEmpty() ? BoxCaption(t.box) : t.caption;
        const QString notice =
                TextTooLongForField(db.columnType(table, t.column), BlankToSpace(boxText(t.box)), caption, t.box);
        if (!notice.isEmpty())
            return FieldRefusal{i, t.box, notice};
    }
    return std::nullopt;
}

void RefuseTextLongerThanColumn(Database &db, const QString &table, const QList<TextIntoColumn> &texts)
{
    if (const auto refused = TextLongerThanColumn(db, table, texts))
        throw RefusedInput(refused->reason, refused->box);
}

namespace {

// The box's text as it keeps it (narrowed where it narrows), cut to `bytes`
// (none: 0); set only when that changes it.
void keepBoxText(QLineEdit *box, int bytes)
{
    // A null box is ignored.
    if (!box)
        return;
    const QString text = box->text();
    // The text is narrowed as the box keeps it first, so the byte cut counts the narrowed
    // characters.
    const QString kept = TruncateToMaxBytes(KeptBoxText(box, text), bytes);
    // Compared first so an unchanged box is not set again.
    if (kept != text)
        box->setText(kept);
}

} // namespace

void TruncateToMaxBytes(QLineEdit *box)
{
    // The limit comes from ColumnByteLimit for this box.
    keepBoxText(box, ColumnByteLimit(box));
}

void NarrowBoxText(QLineEdit *box)
{
    // A limit of 0 narrows without cutting.
    keepBoxText(box, 0);
}

} // namespace kr
