/*
 * Fills combo boxes with names that carry integer codes as item data under Qt::UserRole, and maps
 * a stored value to an entry and back. Query-filled boxes take their text from the field Namae and
 * their data from Code, while the fixed lists are numbered 1, 2, 3 after filling. Every lookup by
 * value first passes through comparable(), which turns a database Value into a number or into
 * nothing. findItemData then compares that number with each entry's data in order, so the first
 * matching entry wins.
 */
#include "combo.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <optional>

namespace kr {

namespace {

constexpr int kItemData = Qt::UserRole;

int itemData(const QComboBox *box, int i)
{
    return box->itemData(i, kItemData).toInt();
}

// The number a value compares as against item data, none for Null, for a
// text that is no number and for a date.
std::optional<double> comparable(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Date:
        return std::nullopt;
    case Value::Type::Empty:
        return 0.0;
    case Value::Type::Boolean:
        // True compares as -1 and false as 0, so a true value finds an entry whose data is -1, not
        // 1.
        return v.toBool() ? -1.0 : 0.0;
    case Value::Type::Text: {
        // Text is trimmed, read as a plain number, then as currency: "12" finds item 12, while
        // "abc" finds nothing.
        const QString t = TrimBlanks(v.toString());
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        if (auto c = Currency::parse(t))
            return c->toDouble();
        return std::nullopt;
    }
    default:
        return v.toDouble();
    }
}

int findItemData(const QComboBox *box, const Value &v)
{
    const auto n = comparable(v);
    if (!n)
        return -1;
    for (int i = 0; i < box->count(); ++i)
        if (double(itemData(box, i)) == *n)
            return i;
    return -1;
}

void fillFixed(QComboBox *box, std::initializer_list<const char *> texts)
{
    ComboClear(box);
    for (const char *t : texts)
        box->addItem(QString::fromUtf8(t));
    box->setCurrentIndex(0);
    NumberComboItems(box);
}

} // namespace

void FillComboFromSql(const QString &sql, QComboBox *box, const Params &params)
{
    ComboClear(box);
    Recordset rs(db(), sql, params);
    if (rs.eof()) {
        rs.close();
        return;
    }
    // The count is taken with the cursor on the last record, then the cursor goes back to the
    // first. The loop then runs by that count, not by eof.
    rs.moveLast();
    const int count = rs.recordCount();
    rs.moveFirst();
    for (int i = 0; i < count; ++i) {
        box->addItem(NullToStr(rs.field(QStringLiteral("Namae"))));
        // A Null Code gives item data 0, the same as the blank entry that FillComboWithBlank puts
        // first.
        box->setItemData(i, int(NullToZero(rs.field(QStringLiteral("Code"))).toInt64()), kItemData);
        rs.moveNext();
    }
    rs.close();
    box->setCurrentIndex(-1);
}

void FillComboWithBlank(const QString &sql, QComboBox *box, const Params &params)
{
    FillComboFromSql(sql, box, params);
    if (box->count() == 0)
        return;
    // The blank entry shifts every query entry down one index but leaves its item data unchanged.
    box->insertItem(0, QString(), 0);
    box->setCurrentIndex(0);
}

void FillNamesWithBlank(QComboBox *box, const QStringList &names)
{
    ComboClear(box);
    if (names.isEmpty())
        return;
    // The blocker covers only the additions; the clear above still sends its signals.
    QSignalBlocker block(box);
    box->addItem(QString(), 0);
    for (int k = 0; k < names.size(); ++k)
        box->addItem(names[k], k + 1);
    box->setCurrentIndex(0);
}

int ComboItemData(const QComboBox *box)
{
    const int i = box->currentIndex();
    // With nothing selected the result is 0, which reads the same as a selected blank entry.
    return i < 0 ? 0 : itemData(box, i);
}

void SelectComboByItemData(QComboBox *box, const Value &value)
{
    box->setCurrentIndex(box->count() == 0 ? -1 : findItemData(box, value));
}

int ItemDataOfText(const QComboBox *box, const QString &text)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text)
            return itemData(box, i);
    return -1;
}

Value TextOfItemData(QComboBox *box, const Value &value)
{
    if (box->count() == 0) {
        box->setCurrentIndex(-1);
        return Value::empty();
    }
    const int i = findItemData(box, value);
    // An unmatched value gives the text "", not Empty; only an empty box gives Empty.
    return Value::text(i < 0 ? QString() : box->itemText(i));
}

void ComboClear(QComboBox *box)
{
    box->clear();
}

void NumberComboItems(QComboBox *box)
{
    for (int i = 0; i < box->count(); ++i)
        box->setItemData(i, i + 1, kItemData);
}

void FillSexCombo(QComboBox *box)
{
    fillFixed(box, {"男", "女"});
}

void FillClosingUnitCombo(QComboBox *box)
{
    fillFixed(box, {"締日毎", "納品書毎", "明細行毎"});
}

void FillRoundingUnitCombo(QComboBox *box)
{
    fillFixed(box, {"円未満", "10円未満", "百円未満", "千円未満"});
}

void FillRoundingModeCombo(QComboBox *box)
{
    fillFixed(box, {"切り捨て", "四捨五入", "切り上げ"});
}

} // namespace kr
