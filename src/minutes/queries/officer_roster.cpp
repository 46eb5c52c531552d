#include "officer_roster.h"

#include "shared/db/shown_row.h"
#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/grid_interface.h"
#include "minutes/rules/minutes_rules.h"

#include <QHash>
#include <QSet>

namespace kr::minutes {

using namespace officer;

QString OfficerTitle(int kubun)
{
    switch (kubun) {
    case 0: return QStringLiteral("会長");
    case 1: return QStringLiteral("副会長");
    case 2: return QStringLiteral("部長");
    case 3: return QStringLiteral("次長");
    default: return QString();
    }
}

QString NotMemberNotice()
{
    return QStringLiteral("会員では有りません。");
}

QString NotMemberOnLineNotice(int row, const QString &column)
{
    return QStringLiteral("%1行目の%2は").arg(row).arg(column) + NotMemberNotice();
}

QString RosterMemberNameSql(const char *alias)
{
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM Kaiin WHERE Kaiin.KaiinNo = %1.KaiinNo)"
                          " THEN COALESCE((SELECT Kaiin.Namae FROM Kaiin WHERE Kaiin.KaiinNo = %1.KaiinNo LIMIT 1), '')"
                          " ELSE ' ' END")
        .arg(QLatin1String(alias));
}

namespace {

QString numText(const Value &v)
{
    return v.isNull() ? QString() : QString::number(v.toInt64());
}

} // namespace

QString ShownRosterName(const Value &v)
{
    const QString t = v.isNull() ? QString() : v.toString();
    return t == QStringLiteral(" ") ? t : TrimBlanks(t);
}

QList<QStringList> OfficerChains(int32_t vpNo, int32_t headNo)
{
    QString sql = QStringLiteral(
        "SELECT v.Code, v.KaiinNo, %1, v.BuCode,"
        " CASE WHEN EXISTS (SELECT 1 FROM Bu WHERE Bu.Code = v.BuCode)"
        "  THEN COALESCE((SELECT Bu.Namae FROM Bu WHERE Bu.Code = v.BuCode LIMIT 1), '') ELSE ' ' END,"
        " h.Code, h.KaiinNo, CASE WHEN h.Code IS NULL THEN NULL ELSE %2 END,"
        " d.Code, d.KaiinNo, CASE WHEN d.Code IS NULL THEN NULL ELSE %3 END"
        " FROM YakuinKaiin AS v"
        " LEFT JOIN YakuinKaiin AS h ON h.Kubun = 2 AND h.OyaKaiinNo = v.KaiinNo AND h.BuCode = v.BuCode"
        " LEFT JOIN YakuinKaiin AS d ON d.Kubun = 3 AND d.OyaKaiinNo = h.KaiinNo AND d.BuCode = h.BuCode"
        " WHERE v.Kubun = 1")
                      .arg(RosterMemberNameSql("v"), RosterMemberNameSql("h"), RosterMemberNameSql("d"));
    Params params;
    if (vpNo != 0) {
        sql += QStringLiteral(" AND v.KaiinNo = ?");
        params.append(Value::lng(vpNo));
    }
    if (headNo != 0) {
        sql += QStringLiteral(" AND h.KaiinNo = ?");
        params.append(Value::lng(headNo));
    }
    sql += QStringLiteral(" ORDER BY v.KaiinNo, v.BuCode, v.Code, h.KaiinNo, h.Code, d.KaiinNo, d.Code");
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        QStringList r(Count);
        r[VpCode] = numText(st.value(0));
        r[VpNo] = QString::number(NullToZero(st.value(1)).toInt64());
        r[VpName] = ShownRosterName(st.value(2));
        r[DeptCode] = QString::number(NullToZero(st.value(3)).toInt64());
        r[Dept] = ShownRosterName(st.value(4));
        if (!st.value(5).isNull()) {
            r[HeadCode] = numText(st.value(5));
            r[HeadNo] = QString::number(NullToZero(st.value(6)).toInt64());
            r[HeadName] = ShownRosterName(st.value(7));
        }
        if (!st.value(8).isNull()) {
            r[DeputyCode] = numText(st.value(8));
            r[DeputyNo] = QString::number(NullToZero(st.value(9)).toInt64());
            r[DeputyName] = ShownRosterName(st.value(10));
        }
        rows.append(r);
    }
    return rows;
}

bool HoldsAnyPost(int32_t kaiinNo)
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM YakuinKaiin WHERE KaiinNo = ?"), {Value::lng(kaiinNo)})
               .toInt64() > 0;
}

QString OfficerRosterCaption()
{
    return QStringLiteral("役員会員設定");
}

QString PresidentCaption()
{
    return OfficerTitle(0);
}

namespace {
const QString kOfficerPostColumns = QStringLiteral("Code, KaiinNo, OyaKaiinNo, Kubun, BuCode, Yakusyoku");
} // namespace

void TakeShownPresident(ShownOfficers &shown, Database &db)
{
    shown.president.take(db, QStringLiteral("SELECT %1 FROM YakuinKaiin WHERE Kubun = 0 ORDER BY Code").arg(kOfficerPostColumns));
}

void TakeShownPosts(ShownOfficers &shown, Database &db)
{
    shown.posts.take(db, QStringLiteral("SELECT %1 FROM YakuinKaiin ORDER BY Code").arg(kOfficerPostColumns));
}

std::optional<int32_t> ShownPresidentNo(const ShownOfficers &shown)
{
    if (shown.president.rows().isEmpty())
        return std::nullopt;
    return int32_t(NullToZero(shown.president.rows().first().at(1)).toInt64());
}

bool RosterRowChange::unchangedFrom(const QHash<int32_t, ShownRows::Row> &shown) const
{
    const auto it = shown.constFind(code);
    if (remove || it == shown.constEnd() || it->size() <= values.size())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        if (NullToZero(it->at(i + 1)).toInt64() != values.at(i).toInt64())
            return false;
    return true;
}

QHash<int32_t, ShownRows::Row> ShownByCode(const ShownRows &shown)
{
    QHash<int32_t, ShownRows::Row> out;
    for (const ShownRows::Row &r : shown.rows())
        if (!r.isEmpty() && !r.first().isNull())
            out.insert(int32_t(r.first().toInt64()), r);
    return out;
}

QString RosterChangesRefusal(Database &db, const ShownRows &shown, const QHash<int32_t, ShownRows::Row> &byCode,
                             const QList<RosterRowChange> &changes, const QString &caption)
{
    QList<ShownRows::Row> keys;
    for (const RosterRowChange &c : changes) {
        const auto it = byCode.constFind(c.code);
        if (it == byCode.constEnd())   // not among the rows shown: what it held then is unknown
            return RowChangedElsewhereNotice(caption, c.gridRow);
        keys.append(it->mid(0, 1));
    }
    const auto elsewhere = shown.firstChangedElsewhere(db, keys);
    if (!elsewhere)
        return QString();
    const int row = changes.at(keys.indexOf(elsewhere->key)).gridRow;
    return elsewhere->what == ShownRows::Elsewhere::Deleted ? RowDeletedElsewhereNotice(caption, row)
                                                            : RowChangedElsewhereNotice(caption, row);
}

namespace {

// A post as the grid writes it.
struct OfficerPost {
    int row = 0;   // the grid row it is on
    int kubun = 0;
    int32_t kaiinNo = 0;
    int32_t oya = 0;
    int16_t bu = 0;
};

void fillOfficerPost(Recordset &rs, const OfficerPost &p)
{
    rs.setField(QStringLiteral("KaiinNo"), Value::lng(p.kaiinNo));
    rs.setField(QStringLiteral("OyaKaiinNo"), Value::lng(p.oya));
    rs.setField(QStringLiteral("Kubun"), Value::integer(int16_t(p.kubun)));
    rs.setField(QStringLiteral("BuCode"), Value::integer(p.bu));
    rs.setField(QStringLiteral("Yakusyoku"), Value::text(OfficerTitle(p.kubun)));
}

// The posts of the grid: what it does to each stored post it shows (the
// first grid row of a post decides) and the new posts it adds, each once.
struct GridOfficerPosts {
    QList<RosterRowChange> stored;
    QList<OfficerPost> added;
    QSet<int32_t> codes;   // every stored post the grid shows

    void store(int row, int32_t code, bool remove, const OfficerPost &p)
    {
        if (codes.contains(code))
            return;
        codes.insert(code);
        stored.append({row, code, remove,
                       {Value::lng(p.kaiinNo), Value::lng(p.oya), Value::integer(int16_t(p.kubun)), Value::integer(p.bu)}});
    }
    void add(const OfficerPost &p)
    {
        for (const OfficerPost &a : std::as_const(added))
            if (a.kubun == p.kubun && a.bu == p.bu && a.kaiinNo == p.kaiinNo)
                return;
        added.append(p);
    }
    void write(int32_t code, const OfficerPost &p)
    {
        if (code != 0)
            store(p.row, code, false, p);
        else
            add(p);
    }
};

GridOfficerPosts gridOfficerPosts(Database &db, const GridLike &grid)
{
    GridOfficerPosts posts;
    const QString x = RemoveMark();
    // A row's department: the one its name names; a department no longer in
    // Bu keeps the code the row was listed with, so that a row nobody
    // touched reads as it was shown.
    // The department names are read once, not once a row; the first row of a
    // name wins, and names compare as the column does (ASCII letters without
    // regard to case).
    auto folded = [](QString t) {
        for (QChar &c : t)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return t;
    };
    QHash<QString, Value> deptByName;
    {
        Statement st(db, QStringLiteral("SELECT Code, Namae FROM Bu ORDER BY rowid"));
        while (st.next()) {
            const QString name = st.value(1).isNull() ? QString() : folded(st.value(1).toString());
            if (!st.value(1).isNull() && !deptByName.contains(name))
                deptByName.insert(name, st.value(0));
        }
    }
    auto dept = [&](int r) {
        const Value code = deptByName.value(folded(grid.textMatrix(r, Dept)), Value::null());
        return int16_t(code.isNull() ? DigitsAsLong(grid.textMatrix(r, DeptCode)) : NullToZero(code).toInt64());
    };
    // Vice presidents
    for (int r = 1; r < grid.rows(); ++r) {
        const int32_t code = DigitsAsLong(grid.textMatrix(r, VpCode));
        if (grid.textMatrix(r, VpMark) == x) {
            if (code != 0)
                posts.store(r, code, true, {});
            continue;
        }
        const OfficerPost p{r, 1, DigitsAsLong(grid.textMatrix(r, VpNo)), 0, dept(r)};
        if (code != 0)
            posts.store(r, code, false, p);
        else if (DigitsAsLong(grid.textMatrix(r, HeadNo)) != 0)
            posts.add(p);
    }
    // Heads, then deputies
    for (int level = 2; level <= 3; ++level) {
        const int markCol = level == 2 ? HeadMark : DeputyMark;
        const int noCol = level == 2 ? HeadNo : DeputyNo;
        const int codeCol = level == 2 ? HeadCode : DeputyCode;
        const int oyaCol = level == 2 ? VpNo : HeadNo;
        for (int r = 1; r < grid.rows(); ++r) {
            const int32_t code = DigitsAsLong(grid.textMatrix(r, codeCol));
            if (grid.textMatrix(r, markCol) == x) {
                if (code != 0)
                    posts.store(r, code, true, {});
                continue;
            }
            if (grid.textMatrix(r, Dept).isEmpty() || DigitsAsLong(grid.textMatrix(r, VpNo)) == 0
                || DigitsAsLong(grid.textMatrix(r, HeadNo)) == 0 || DigitsAsLong(grid.textMatrix(r, noCol)) == 0)
                continue;
            posts.write(code, {r, level, DigitsAsLong(grid.textMatrix(r, noCol)), DigitsAsLong(grid.textMatrix(r, oyaCol)),
                               dept(r)});
        }
    }
    return posts;
}

// The first line that shows a post the save would store nothing for: the
// posts of a line hang on its head and its department, and one typed
// without them would be dropped while the screen showed it saved.
QString postsWithoutStandingRefusal(const GridLike &grid)
{
    const QString x = RemoveMark();
    for (int r = 1; r < grid.rows(); ++r) {
        auto shows = [&](int noCol, int markCol) {
            return DigitsAsLong(grid.textMatrix(r, noCol)) != 0 && grid.textMatrix(r, markCol) != x;
        };
        const bool newVp = shows(VpNo, VpMark) && DigitsAsLong(grid.textMatrix(r, VpCode)) == 0;
        const bool head = shows(HeadNo, HeadMark), deputy = shows(DeputyNo, DeputyMark);
        const bool noHead = DigitsAsLong(grid.textMatrix(r, HeadNo)) == 0;
        if ((head || deputy) && DigitsAsLong(grid.textMatrix(r, VpNo)) == 0)
            return QStringLiteral("%1行目の副会長が入っていません。").arg(r);
        if ((newVp || deputy) && noHead)
            return QStringLiteral("%1行目の部長が入っていません。").arg(r);
        if ((head || deputy) && grid.textMatrix(r, Dept).isEmpty())
            return QStringLiteral("%1行目の部が入っていません。").arg(r);
    }
    return QString();
}

// The first post the save writes whose member number no member has.
QString postsOfNoMemberRefusal(Database &db, const GridOfficerPosts &posts)
{
    for (const RosterRowChange &c : posts.stored)
        if (!c.remove && !IsRegisteredMember(db, int32_t(c.values.at(0).toInt64())))
            return NotMemberOnLineNotice(c.gridRow, OfficerTitle(int(c.values.at(2).toInt64())));
    for (const OfficerPost &p : posts.added)
        if (!IsRegisteredMember(db, p.kaiinNo))
            return NotMemberOnLineNotice(p.row, OfficerTitle(p.kubun));
    return QString();
}

} // namespace

RosterSaveResult SaveOfficerRoster(Database &db, std::optional<int32_t> presidentNo, const GridLike &grid,
                                   const ShownOfficers &shown)
{
    RosterSaveResult result;
    const std::optional<int32_t> shownPresident = ShownPresidentNo(shown);
    const bool presidentChanged = shownPresident ? presidentNo.value_or(0) != *shownPresident : presidentNo.has_value();
    const QHash<int32_t, ShownRows::Row> byCode = ShownByCode(shown.posts);

    auto refuse = [&](const QString &notice) {
        result.refusal = notice;
        return result;   // rolled back: nothing of the save is written
    };
    if (const QString lines = postsWithoutStandingRefusal(grid); !lines.isEmpty())
        return refuse(lines);

    Transaction tx(db);
    GridOfficerPosts posts = gridOfficerPosts(db, grid);
    posts.stored.removeIf([&](const RosterRowChange &c) { return c.unchangedFrom(byCode); });
    if (const QString members = postsOfNoMemberRefusal(db, posts); !members.isEmpty())
        return refuse(members);
    if (presidentChanged && !shown.president.stillStored(db))
        return refuse(ChangedElsewhereNotice(PresidentCaption()));
    const QString refusal = RosterChangesRefusal(db, shown.posts, byCode, posts.stored, OfficerRosterCaption());
    if (!refusal.isEmpty())
        return refuse(refusal);

    if (presidentChanged) {
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Kubun = 0 ORDER BY Code"));
        if (rs.eof()) {
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
        } else {
            rs.edit();
        }
        fillOfficerPost(rs, {0, 0, presidentNo.value_or(0), 0, 0});
        rs.update();
    }
    for (const RosterRowChange &c : std::as_const(posts.stored)) {
        if (c.remove) {
            db.exec(QStringLiteral("DELETE FROM YakuinKaiin WHERE Code = ?"), {Value::lng(c.code)});
            continue;
        }
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = ?"), {Value::lng(c.code)});
        rs.edit();
        fillOfficerPost(rs, {c.gridRow, int(c.values.at(2).toInt64()), int32_t(c.values.at(0).toInt64()),
                      int32_t(c.values.at(1).toInt64()), int16_t(c.values.at(3).toInt64())});
        rs.update();
    }
    for (const OfficerPost &p : std::as_const(posts.added)) {
        ShownRows::Row now;   // the stored row of the same level, department and member, if any
        {
            Statement st(db,
                         QStringLiteral("SELECT %1 FROM YakuinKaiin WHERE Kubun = ? AND BuCode = ? AND KaiinNo = ?"
                                        " ORDER BY Code LIMIT 1")
                             .arg(kOfficerPostColumns),
                         {Value::integer(int16_t(p.kubun)), Value::integer(p.bu), Value::lng(p.kaiinNo)});
            if (st.next())
                for (int i = 0; i < st.columnCount(); ++i)
                    now.append(st.value(i));
        }
        if (now.isEmpty()) {
            Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = 0"));
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
            fillOfficerPost(rs, p);
            rs.update();
            continue;
        }
        // Stored already (typed again in the entry area): the grid's own row
        // of it decides; another is written only when it needs a change, and
        // only while it is the one shown.
        const int32_t code = int32_t(NullToZero(now.at(0)).toInt64());
        if (posts.codes.contains(code))
            continue;
        if (NullToZero(now.at(2)).toInt64() == p.oya && now.at(5) == Value::text(OfficerTitle(p.kubun)))
            continue;
        const auto it = byCode.constFind(code);
        if (it == byCode.constEnd() || *it != now)
            return refuse(RowChangedElsewhereNotice(OfficerRosterCaption(), p.row));
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = ?"), {Value::lng(code)});
        rs.edit();
        fillOfficerPost(rs, p);
        rs.update();
    }
    tx.commit();
    return result;
}

} // namespace kr::minutes
