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

#include <algorithm>
#include <array>
#include <functional>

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
    return OfficerChains(db(), vpNo, headNo);
}

QList<QStringList> OfficerChains(Database &database, int32_t vpNo, int32_t headNo)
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
    Statement st(database, sql, params);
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

// A post as the table holds it and the listing links it: level, department,
// holder and superior (0 for a vice president).
struct PostKey {
    int kubun = 0;
    int16_t bu = 0;
    int32_t no = 0;
    int32_t oya = 0;
    bool operator==(const PostKey &) const = default;
};
size_t qHash(const PostKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.kubun, k.bu, k.no, k.oya);
}

// One line of the listing: vice president, department, head and deputy, 0
// where the line has none.
struct ChainKey {
    int32_t vp = 0;
    int16_t bu = 0;
    int32_t head = 0;
    int32_t deputy = 0;
    bool operator==(const ChainKey &) const = default;
    // Whether the listing, which shows a vice president without heads and a
    // head without deputies on a line of their own, would not show this line
    // beside `o`: o goes on below it.
    bool continuedBy(const ChainKey &o) const
    {
        if (vp != o.vp || bu != o.bu || *this == o)
            return false;
        return head == 0 ? o.head != 0 : head == o.head && deputy == 0 && o.deputy != 0;
    }
};
size_t qHash(const ChainKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.vp, k.bu, k.head, k.deputy);
}

// The stored posts of a line, by level 1 to 3 (0: none).
struct Codes {
    std::array<int32_t, 3> v{};
    int32_t &operator[](int i) { return v[size_t(i)]; }
    int32_t operator[](int i) const { return v[size_t(i)]; }
    auto begin() const { return v.begin(); }
    auto end() const { return v.end(); }
    bool operator==(const Codes &) const = default;
};
size_t qHash(const Codes &c, size_t seed = 0)
{
    return qHashMulti(seed, c.v[0], c.v[1], c.v[2]);
}

struct ListedChain {
    ChainKey key;
    Codes codes{};
};

QList<ListedChain> listedChains(Database &db)
{
    QList<ListedChain> out;
    for (const QStringList &r : OfficerChains(db)) {
        ListedChain c;
        c.key = {DigitsAsLong(r[VpNo]), int16_t(DigitsAsLong(r[DeptCode])), DigitsAsLong(r[HeadNo]), DigitsAsLong(r[DeputyNo])};
        c.codes.v = {DigitsAsLong(r[VpCode]), DigitsAsLong(r[HeadCode]), DigitsAsLong(r[DeputyCode])};
        out.append(c);
    }
    return out;
}

// What the listing shows of a set of lines: each once, without the lines
// that another goes on below.
QSet<ChainKey> asListed(const QSet<ChainKey> &lines)
{
    QSet<ChainKey> out;
    for (const ChainKey &k : lines) {
        const bool continued = std::any_of(lines.begin(), lines.end(), [&](const ChainKey &o) { return k.continuedBy(o); });
        if (!continued)
            out.insert(k);
    }
    return out;
}

constexpr int kLevels = 3;   // 副会長, 部長, 次長
constexpr int kNoCol[kLevels] = {VpNo, HeadNo, DeputyNo};
constexpr int kMarkCol[kLevels] = {VpMark, HeadMark, DeputyMark};
constexpr int kCodeCol[kLevels] = {VpCode, HeadCode, DeputyCode};

// A grid line as the save reads it.
struct GridLine {
    int row = 0;
    int16_t bu = 0;
    Codes nos{}, codes{};
    std::array<bool, kLevels> marked{};
    int kept = 0;          // the levels the line still shows: up to the first mark or empty number
    bool touched = false;  // anything on it differs from the stored posts it was listed with

    ChainKey chain() const
    {
        return {kept > 0 ? nos[0] : 0, kept > 0 ? bu : int16_t(0), kept > 1 ? nos[1] : 0, kept > 2 ? nos[2] : 0};
    }
    // The post the line shows at level i (0 for the vice president).
    PostKey post(int i) const { return {i + 1, bu, nos[i], i == 0 ? 0 : nos[i - 1]}; }
};

// The departments by name and by code, read once for the save.
struct Departments {
    QHash<QString, Value> byName;
    QHash<int16_t, QString> names;

    explicit Departments(Database &db)
    {
        // The first row of a name wins, and names compare as the column does
        // (ASCII letters without regard to case).
        Statement st(db, QStringLiteral("SELECT Code, Namae FROM Bu ORDER BY rowid"));
        while (st.next()) {
            if (st.value(1).isNull())
                continue;
            const QString name = folded(st.value(1).toString());
            if (!byName.contains(name))
                byName.insert(name, st.value(0));
            const auto code = int16_t(NullToZero(st.value(0)).toInt64());
            if (!names.contains(code))
                names.insert(code, TrimBlanks(st.value(1).toString()));
        }
    }
    // A line's department: the one its name names; a department no longer
    // in Bu keeps the code the line was listed with, so that a line nobody
    // touched reads as it was shown.
    int16_t of(const GridLike &grid, int r) const
    {
        const Value code = byName.value(folded(grid.textMatrix(r, Dept)), Value::null());
        return int16_t(code.isNull() ? DigitsAsLong(grid.textMatrix(r, DeptCode)) : NullToZero(code).toInt64());
    }
    QString name(int16_t code) const
    {
        const QString n = names.value(code);
        return n.isEmpty() ? QStringLiteral("部コード%1").arg(code) : n;
    }

private:
    static QString folded(QString t)
    {
        for (QChar &c : t)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return t;
    }
};

QList<GridLine> gridLines(const GridLike &grid, const Departments &depts, const QHash<int32_t, ShownRows::Row> &shown)
{
    const QString x = RemoveMark();
    QList<GridLine> lines;
    for (int r = 1; r < grid.rows(); ++r) {
        GridLine l;
        l.row = r;
        l.bu = depts.of(grid, r);
        for (int i = 0; i < kLevels; ++i) {
            l.nos[i] = DigitsAsLong(grid.textMatrix(r, kNoCol[i]));
            l.codes[i] = DigitsAsLong(grid.textMatrix(r, kCodeCol[i]));
            l.marked[i] = grid.textMatrix(r, kMarkCol[i]) == x;
        }
        while (l.kept < kLevels && l.nos[l.kept] != 0 && !l.marked[l.kept])
            ++l.kept;
        // Untouched: every number it shows stands in the stored post it was
        // listed with, as listed; nothing marked, nothing below an empty level.
        for (int i = 0; i < kLevels && !l.touched; ++i) {
            if (l.marked[i]) {
                l.touched = true;
            } else if (l.nos[i] == 0) {
                l.touched = l.codes[i] != 0;
            } else {
                const auto it = shown.constFind(l.codes[i]);
                const PostKey p = l.post(i);
                l.touched = l.codes[i] == 0 || it == shown.constEnd() || it->size() < 5
                    || NullToZero(it->at(1)).toInt64() != p.no || NullToZero(it->at(3)).toInt64() != p.kubun
                    || NullToZero(it->at(4)).toInt64() != p.bu || (i > 0 && NullToZero(it->at(2)).toInt64() != p.oya);
            }
        }
        lines.append(l);
    }
    return lines;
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

// The first line whose chain no roster can list as it shows it: a post kept
// beneath a post marked for removal (the listing would lose it), a member
// standing beneath himself.
QString chainsNotStorableRefusal(const QList<GridLine> &lines)
{
    for (const GridLine &l : lines) {
        for (int i = 0; i < kLevels; ++i) {
            if (!l.marked[i])
                continue;
            for (int j = i + 1; j < kLevels; ++j)
                if (l.nos[j] != 0 && !l.marked[j])
                    return QStringLiteral("%1行目の%2には×が付いていますが、%3には付いていません。"
                                          "%3にも×を付けるか、%2の×を外して下さい。")
                        .arg(l.row)
                        .arg(OfficerTitle(i + 1), OfficerTitle(j + 1));
            break;
        }
        for (int i = 1; i < l.kept; ++i)
            if (l.nos[i] == l.nos[i - 1])
                return QStringLiteral("%1行目の%2が%3と同じ会員です。").arg(l.row).arg(OfficerTitle(i + 1), OfficerTitle(i));
    }
    return QString();
}

// A line of the listing as the office reads it.
QString chainText(const ChainKey &k, const Departments &depts)
{
    QStringList parts{OfficerTitle(1) + QString::number(k.vp), depts.name(k.bu)};
    if (k.head != 0)
        parts << OfficerTitle(2) + QString::number(k.head);
    if (k.deputy != 0)
        parts << OfficerTitle(3) + QString::number(k.deputy);
    return parts.join(QStringLiteral("・"));
}

// What the save writes: the new posts, each with the first line showing
// it, and the stored posts rewritten (values: KaiinNo, OyaKaiinNo, Kubun,
// BuCode) or removed.
struct RosterPlan {
    struct Added {
        PostKey post;
        int row = 0;
    };
    QList<Added> added;   // in the order the grid shows them
    QList<RosterRowChange> changes;
};

// The posts of the lines: a line's post stays in the stored post the line
// was listed with while that post still holds it (the same member at the
// same level); a post the grid shows that is stored already as it is keeps
// that row; a stored post whose member the grid changed on every line that
// showed it takes the new member; any other post is new. A stored post that
// lines not touched here (or not shown) still stand on is kept as it is
// for them, never moved to another line's post. Stored posts of touched
// lines that no post keeps are removed.
RosterPlan planRoster(const QList<GridLine> &lines, const QHash<int32_t, PostKey> &stored,
                      const QSet<int32_t> &standing)
{
    QHash<int32_t, PostKey> owner;            // stored code → the post it is to hold
    QHash<PostKey, int32_t> codeOf;           // a post kept in a stored row → its code
    QList<PostKey> wanted;                    // in the order the grid shows them
    QHash<PostKey, QList<int32_t>> sources;   // the codes the lines showing a post were listed with
    QHash<PostKey, int> rowOf;                // a post → the first line showing it
    QHash<int32_t, int> firstRow;             // a stored post of a touched line → the first line showing it

    for (int32_t c : standing) {
        owner.insert(c, stored.value(c));
        codeOf.insert(stored.value(c), c);    // a post held by a standing stored post is that post
    }
    for (const GridLine &l : lines) {
        if (!l.touched)
            continue;
        for (int i = 0; i < l.kept; ++i) {
            const PostKey p = l.post(i);
            if (!rowOf.contains(p)) {
                rowOf.insert(p, l.row);
                wanted.append(p);
            }
            if (l.codes[i] != 0 && !sources[p].contains(l.codes[i]))
                sources[p].append(l.codes[i]);
        }
        for (int i = 0; i < kLevels; ++i)
            if (l.codes[i] != 0 && !firstRow.contains(l.codes[i]))
                firstRow.insert(l.codes[i], l.row);
    }
    auto free = [&](int32_t c) { return stored.contains(c) && !owner.contains(c); };
    auto take = [&](const PostKey &p, int32_t c) {
        codeOf.insert(p, c);
        owner.insert(c, p);
    };
    // Each post not yet placed takes the first free code its lines were
    // listed with whose stored post `fits`.
    auto takeFromSources = [&](const std::function<bool(const PostKey &held, const PostKey &p)> &fits) {
        for (const PostKey &p : std::as_const(wanted))
            if (!codeOf.contains(p))
                for (int32_t c : sources.value(p))
                    if (free(c) && fits(stored.value(c), p)) {
                        take(p, c);
                        break;
                    }
    };
    // The code a line was listed with, holding the post as it is.
    takeFromSources([](const PostKey &held, const PostKey &p) { return held == p; });
    // A post stored as it is elsewhere (typed again in the entry area), the
    // lowest code first.
    {
        QList<int32_t> codes = stored.keys();
        std::sort(codes.begin(), codes.end());
        for (int32_t c : codes)
            if (free(c) && rowOf.contains(stored.value(c)) && !codeOf.contains(stored.value(c)))
                take(stored.value(c), c);
    }
    // The code a line was listed with, held by the same member at the same
    // level: moved to the line's department or superior.
    takeFromSources([](const PostKey &held, const PostKey &p) { return held.kubun == p.kubun && held.no == p.no; });
    // The code a line was listed with whose member no line keeps: the post
    // changed hands on every line that showed it.
    takeFromSources([](const PostKey &held, const PostKey &p) { return held.kubun == p.kubun; });

    RosterPlan plan;
    for (const PostKey &p : std::as_const(wanted))
        if (!codeOf.contains(p))
            plan.added.append({p, rowOf.value(p)});
    // What is written: each stored post whose holding changed, each stored
    // post of a touched line that nothing keeps.
    QList<int32_t> touchedCodes = firstRow.keys();
    std::sort(touchedCodes.begin(), touchedCodes.end(), [&](int32_t a, int32_t b) {
        return std::pair(firstRow.value(a), a) < std::pair(firstRow.value(b), b);
    });
    for (int32_t c : touchedCodes) {
        if (!stored.contains(c))
            continue;   // gone meanwhile: the save refuses the line
        const auto it = owner.constFind(c);
        if (it == owner.constEnd()) {
            plan.changes.append({firstRow.value(c), c, true, {}});
        } else if (*it != stored.value(c)) {
            plan.changes.append({firstRow.value(c), c, false,
                                 {Value::lng(it->no), Value::lng(it->oya), Value::integer(int16_t(it->kubun)),
                                  Value::integer(it->bu)}});
        }
    }
    return plan;
}

// The first line whose listing after the save would not be what the grid
// shows: a line of its own missing, a line no longer shown by the grid or
// the roster gained, or a line of a chain not shown lost. Where a head of
// the chain stands in its department under two vice presidents, that is
// told: the listing links a deputy to his head by number and department, so
// his deputies are listed under both.
QString listedOtherwiseRefusal(const QSet<ChainKey> &expected, const QList<ListedChain> &after,
                               const QList<GridLine> &lines, const Departments &depts)
{
    QSet<ChainKey> listed;
    QHash<std::pair<int16_t, int32_t>, QList<int32_t>> vpsOfHead;
    for (const ListedChain &c : after) {
        listed.insert(c.key);
        if (c.key.head != 0) {
            QList<int32_t> &vps = vpsOfHead[{c.key.bu, c.key.head}];
            if (!vps.contains(c.key.vp))
                vps.append(c.key.vp);
        }
    }
    if (listed == expected)
        return QString();
    auto why = [&](const ChainKey &k) {
        const QList<int32_t> vps = vpsOfHead.value({k.bu, k.head});
        if (k.head == 0 || vps.size() < 2)
            return QString();
        return QStringLiteral("\n部長%1は%2で副会長%3と副会長%4の両方の下にいるため、その次長は両方の下に表示されます。")
            .arg(k.head)
            .arg(depts.name(k.bu))
            .arg(vps.at(0))
            .arg(vps.at(1));
    };
    const QString notSaved = QStringLiteral("表示のとおりには保存できないため、保存しませんでした。");
    for (const GridLine &l : lines)
        if (l.touched && l.kept > 0 && expected.contains(l.chain()) && !listed.contains(l.chain()))
            return QStringLiteral("%1行目（%2）は、保存しても一覧にそのとおりには表示されません。")
                       .arg(l.row)
                       .arg(chainText(l.chain(), depts))
                + why(l.chain()) + QLatin1Char('\n') + notSaved;
    // A line the listing would gain or lose: named with the touched line of
    // the same vice president and department, else of the same head or
    // deputy there, where there is one.
    auto lineOf = [&](const ChainKey &k) {
        const std::function<bool(const ChainKey &)> same[] = {
            [&](const ChainKey &c) { return c.vp == k.vp; },
            [&](const ChainKey &c) { return k.head != 0 && c.head == k.head; },
            [&](const ChainKey &c) { return k.deputy != 0 && c.deputy == k.deputy; },
        };
        for (const auto &match : same)
            for (const GridLine &l : lines)
                if (l.touched && l.kept > 0 && l.bu == k.bu && match(l.chain()))
                    return QStringLiteral("%1行目を保存すると、").arg(l.row);
        return QStringLiteral("保存すると、");
    };
    for (const ListedChain &c : after)
        if (!expected.contains(c.key))
            return lineOf(c.key) + QStringLiteral("一覧に表示されていない「%1」の行が加わります。").arg(chainText(c.key, depts))
                + why(c.key) + QLatin1Char('\n') + notSaved;
    for (const ChainKey &k : expected)
        if (!listed.contains(k))
            return lineOf(k) + QStringLiteral("「%1」の行が一覧から消えます。").arg(chainText(k, depts)) + why(k)
                + QLatin1Char('\n') + notSaved;
    return notSaved;
}

void fillOfficerPost(Recordset &rs, const PostKey &p)
{
    rs.setField(QStringLiteral("KaiinNo"), Value::lng(p.no));
    rs.setField(QStringLiteral("OyaKaiinNo"), Value::lng(p.oya));
    rs.setField(QStringLiteral("Kubun"), Value::integer(int16_t(p.kubun)));
    rs.setField(QStringLiteral("BuCode"), Value::integer(p.bu));
    rs.setField(QStringLiteral("Yakusyoku"), Value::text(OfficerTitle(p.kubun)));
}

QHash<int32_t, PostKey> storedPosts(Database &db)
{
    QHash<int32_t, PostKey> out;
    Statement st(db, QStringLiteral("SELECT Code, Kubun, BuCode, KaiinNo, OyaKaiinNo FROM YakuinKaiin WHERE Kubun IN (1, 2, 3)"));
    while (st.next())
        out.insert(int32_t(NullToZero(st.value(0)).toInt64()),
                   {int(NullToZero(st.value(1)).toInt64()), int16_t(NullToZero(st.value(2)).toInt64()),
                    int32_t(NullToZero(st.value(3)).toInt64()), int32_t(NullToZero(st.value(4)).toInt64())});
    return out;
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
    const Departments depts(db);
    const QList<GridLine> lines = gridLines(grid, depts, byCode);
    if (const QString chains = chainsNotStorableRefusal(lines); !chains.isEmpty())
        return refuse(chains);

    // The roster as listed now. The lines of it that no touched grid line
    // shows (not listed on this screen, or listed and left as they were)
    // stay as they stand, with every post they stand on.
    const QList<ListedChain> before = listedChains(db);
    QSet<Codes> touchedCodes;
    for (const GridLine &l : lines)
        if (l.touched)
            touchedCodes.insert(l.codes);
    QSet<ChainKey> expected;
    QSet<int32_t> standing;
    for (const ListedChain &c : before)
        if (!touchedCodes.contains(c.codes)) {
            expected.insert(c.key);
            for (int32_t code : c.codes)
                if (code != 0)
                    standing.insert(code);
        }
    for (const GridLine &l : lines)
        if (l.touched && l.kept > 0)
            expected.insert(l.chain());
    expected = asListed(expected);

    const QHash<int32_t, PostKey> stored = storedPosts(db);
    // A touched line stands on the stored posts it was listed with: one
    // deleted meanwhile is not put back unseen.
    for (const GridLine &l : lines)
        if (l.touched)
            for (int i = 0; i < kLevels; ++i)
                if (l.codes[i] != 0 && (i < l.kept || l.marked[i]) && !stored.contains(l.codes[i]))
                    return refuse(RowDeletedElsewhereNotice(OfficerRosterCaption(), l.row));

    const RosterPlan plan = planRoster(lines, stored, standing);
    for (const RosterRowChange &c : plan.changes)
        if (!c.remove && !IsRegisteredMember(db, int32_t(c.values.at(0).toInt64())))
            return refuse(NotMemberOnLineNotice(c.gridRow, OfficerTitle(int(c.values.at(2).toInt64()))));
    for (const RosterPlan::Added &a : plan.added)
        if (!IsRegisteredMember(db, a.post.no))
            return refuse(NotMemberOnLineNotice(a.row, OfficerTitle(a.post.kubun)));
    if (presidentChanged && !shown.president.stillStored(db))
        return refuse(ChangedElsewhereNotice(PresidentCaption()));
    if (const QString refusal = RosterChangesRefusal(db, shown.posts, byCode, plan.changes, OfficerRosterCaption());
        !refusal.isEmpty())
        return refuse(refusal);

    if (presidentChanged) {
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Kubun = 0 ORDER BY Code"));
        if (rs.eof()) {
            rs.addNew();
            rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
        } else {
            rs.edit();
        }
        fillOfficerPost(rs, {0, 0, presidentNo.value_or(0), 0});
        rs.update();
    }
    for (const RosterRowChange &c : plan.changes) {
        if (c.remove) {
            db.exec(QStringLiteral("DELETE FROM YakuinKaiin WHERE Code = ?"), {Value::lng(c.code)});
            continue;
        }
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = ?"), {Value::lng(c.code)});
        rs.edit();
        fillOfficerPost(rs, {int(c.values.at(2).toInt64()), int16_t(c.values.at(3).toInt64()),
                             int32_t(c.values.at(0).toInt64()), int32_t(c.values.at(1).toInt64())});
        rs.update();
    }
    for (const RosterPlan::Added &a : plan.added) {
        Recordset rs(db, QStringLiteral("SELECT * FROM YakuinKaiin WHERE Code = 0"));
        rs.addNew();
        rs.setField(QStringLiteral("Code"), Value::lng(NextCode(QStringLiteral("YakuinKaiin"))));
        fillOfficerPost(rs, a.post);
        rs.update();
    }
    // What is stored must list back as the grid shows it: whatever edit led
    // here, a roster that would list otherwise is not stored.
    if (const QString otherwise = listedOtherwiseRefusal(expected, listedChains(db), lines, depts); !otherwise.isEmpty())
        return refuse(otherwise);
    tx.commit();
    return result;
}

} // namespace kr::minutes
