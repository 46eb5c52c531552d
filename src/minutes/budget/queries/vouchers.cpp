#include "vouchers.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"

namespace kr::budget {

std::optional<StoredVoucher> LoadVoucher(Database &db, int32_t code)
{
    Statement st(db, QStringLiteral("SELECT KaiinNo, Hizuke, Tekiyo, Gaku, Eda FROM Keihi WHERE Code = ? ORDER BY Eda"),
                 {Value::lng(code)});
    std::optional<StoredVoucher> v;
    while (st.next()) {
        if (!v) {
            v.emplace();
            v->kaiinNo = int32_t(NullToZero(st.value(0)).toInt64());
        }
        const Value day = st.value(1);
        v->lines.append({IsUsableDate(day) ? day.toDate().toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                         NullToStr(st.value(2)), NullToStr(NullToZero(st.value(3))), NullToStr(NullToZero(st.value(4)))});
    }
    return v;
}

VoucherSave SaveVoucher(Database &db, int32_t code, int32_t kaiinNo, bool isNew, const QList<VoucherLine> &lines)
{
    return InTransaction(db, [&] {
        if (isNew && !db.scalar(QStringLiteral("SELECT 1 FROM Keihi WHERE Code = ? LIMIT 1"), {Value::lng(code)}).isNull())
            return VoucherSave::CodeTaken;
        db.exec(QStringLiteral("DELETE FROM Keihi WHERE Code = ?"), {Value::lng(code)});
        const int size = db.columnType(QStringLiteral("Keihi"), QStringLiteral("Tekiyo")).size;
        int16_t eda = 0;
        for (const VoucherLine &l : lines)
            db.exec(QStringLiteral("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku)"
                                   " VALUES (?, ?, ?, 2, ?, ?, ?)"),
                    {Value::lng(code), Value::lng(kaiinNo), Value::integer(++eda),
                     l.date ? Value(*l.date) : Value(), Value(TruncateToMaxBytes(BlankToSpace(l.tekiyo), size)),
                     Value::currency(l.gaku)});
        return VoucherSave::Saved;
    });
}

bool DeleteVoucherLine(Database &db, int32_t code, int16_t eda)
{
    db.exec(QStringLiteral("DELETE FROM Keihi WHERE Code = ? AND Eda = ?"), {Value::lng(code), Value::integer(eda)});
    return db.changes() > 0;
}

bool IsRegisteredMember(Database &db, int32_t kaiinNo)
{
    return !db.scalar(QStringLiteral("SELECT 1 FROM Kaiin WHERE KaiinNo = ? LIMIT 1"), {Value::lng(kaiinNo)}).isNull();
}

} // namespace kr::budget
