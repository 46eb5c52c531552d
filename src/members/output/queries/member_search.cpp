/*
 * Fills the work table TempJoken with the members a search selects, then reads the rows of the
 * four grid layouts, each by one statement whose row texts follow the layout's column order in
 * grid_layouts.cpp. MemberRows and AssistantRows read only what TempJoken holds, so SelectMembers
 * must run before them; OfficerRows and CommitteeRows read the register directly and ignore
 * TempJoken. MailRowOf works back from a filled grid row to an addressee, applying the member's
 * print and home-mail flags.
 */
#include "member_search.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/lookups/members.h"
#include "shared/text/convert.h"

namespace kr::output {

namespace {

// The grid's single address column: the three address lines run together with no separator between
// them.
QString joined3(const Value &a, const Value &b, const Value &c) { return NullToStr(a) + NullToStr(b) + NullToStr(c); }

// The text of a date field when it reads as a date, else "".
QString dateTextOrEmpty(const Value &v)
{
    // Text that IsDateText rejects shows as an empty cell rather than as the stored text.
    const QString t = NullToStr(v);
    return IsDateText(t) ? t : QString();
}

// The district filter: the office postal code (TempJoken.Yubin) is one of
// the district's codes in the chosen branch.
QString districtCondition(const SearchInput &in, Params &params)
{
    // No district: the fragment is empty and no parameter is added, so the calling statement binds
    // nothing.
    if (in.district.isEmpty())
        return QString();
    // The parameters are appended in the order of the two placeholders below. Without a chosen
    // branch the code is 0, so only district rows stored under SibuCode 0 can match: district "X"
    // with no branch binds ("X", 0).
    params += {Value::text(in.district), Value::lng(in.branchGiven ? in.branch : 0)};
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM Chiku WHERE Chiku.yubin = TempJoken.Yubin"
                          " AND Chiku.KuSiGun = ? AND Chiku.SibuCode = ?)");
}

// IsInOffice in one statement: a term of the post without a usable start
// (year after 1900), or one that started by the day and has no usable end or
// ends on or after it.
const QString kHoldsPost = QStringLiteral(
    "EXISTS (SELECT 1 FROM YakuinData y WHERE y.KaiinNo = TempJoken.KaiinNo AND y.YakuinCode = ?"
    " AND (y.stKikan IS NULL OR y.stKikan < '1901' OR (substr(y.stKikan,1,10) <= ?"
    " AND (y.edKikan IS NULL OR y.edKikan < '1901' OR substr(y.edKikan,1,10) >= ?))))");

// yyyy/mm/dd of a date field or of a date kept as text; other texts as stored.
QString dateDisplay(const Value &v)
{
    // A real date value is formatted directly; text goes through TextToDate, and text it cannot
    // read comes back unchanged, so odd stored values still show.
    if (v.isDate())
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    const QString t = NullToStr(v);
    const auto d = TextToDate(t);
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : t;
}

} // namespace

// The base statement keeps members with DelFlag 0 or Null and copies the office postal code into
// Yubin, which the district filter reads. selection.where follows the closing bracket directly, so
// it is either empty or begins with its own AND; selection.params bind its placeholders in order.
// YakuinCode and BukaiCode start at 0 and are set below only when that filter applies.
void SelectMembers(Database &db, const SearchInput &in, const Selection &selection)
{
    // Only the connection's own work table is written: no write lock on the
    // register is taken, so a search runs while another workstation saves.
    db.exec(QStringLiteral("DELETE FROM TempJoken"));
    db.exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo, YakuinCode, BukaiCode, jYubin, oYubin, SendFlag, Yubin)"
                           " SELECT KaiinNo, 0, 0, Yubin, oYubin, SendFlag, oYubin FROM Kaiin"
                           " WHERE (DelFlag=0 OR DelFlag IS NULL)")
                + selection.where,
            selection.params);
    // A post code of 0 means no post filter even when postGiven is set.
    if (in.postGiven && in.post != 0) {
        // The day is bound as yyyy-MM-dd and compared as text with the first ten characters of
        // stKikan and edKikan, so the comparison orders correctly for stored values that begin the
        // same way.
        const QString day = selection.postDate.toString(Qt::ISODate);
        // The same day is bound twice: once for the start test, once for the end test.
        db.exec(QStringLiteral("DELETE FROM TempJoken WHERE NOT ") + kHoldsPost,
                {Value::lng(in.post), Value::text(day), Value::text(day)});
        // Every row left holds the post, so each gets its code.
        db.exec(QStringLiteral("UPDATE TempJoken SET YakuinCode = ?"), {Value::lng(in.post)});
    }
    if (in.committeeGiven && in.committee != 0) {
        // A member with any seat in the chosen committee stays; the seat's dates play no part.
        db.exec(QStringLiteral("DELETE FROM TempJoken WHERE NOT EXISTS (SELECT 1 FROM BukaiData b"
                               " WHERE b.KaiinNo = TempJoken.KaiinNo AND b.BukaiCode = ?)"),
                {Value::lng(in.committee)});
        // Every remaining row holds the committee, so each gets its code.
        db.exec(QStringLiteral("UPDATE TempJoken SET BukaiCode = ?"), {Value::lng(in.committee)});
    }
    // Runs last: any closing-of-practice record removes the member, whatever the post or committee
    // filters kept.
    db.exec(QStringLiteral("DELETE FROM TempJoken WHERE KaiinNo IN (SELECT KaiinNo FROM KaiinHaigyouData)"));
}

void ClearSelection(Database &db)
{
    // Only TempJoken is emptied; the register is not touched.
    db.exec(QStringLiteral("DELETE FROM TempJoken"));
}

// The district fragment and its parameters are built before the statement, and they are its only
// parameters. Kaiin.DelFlag is checked again here, since TempJoken may hold numbers from an
// earlier fill.
QList<QStringList> MemberRows(Database &db, const SearchInput &in)
{
    Params params;
    const QString district = districtCondition(in, params);
    Statement st(db,
                 QStringLiteral("SELECT Kaiin.SibuCode, Sibu.Namae, Kaiin.KanriNo, Kaiin.KaiinNo, Kaiin.Namae,"
                                " Kaiin.Kojin, Kaiin.Hojin, Kaiin.NyukaiBi, Kaiin.SyokiToroku, Kaiin.KosinBi,"
                                " Kaiin.oYubin, Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax,"
                                " Kaiin.BirthDay, Kaiin.oNamae, Kaiin.Kana, Kaiin.EMAIL, Kaiin.Url, Kaiin.MainAddr"
                                // The selection drives the join: it is small, the register is not.
                                " FROM TempJoken CROSS JOIN Kaiin ON Kaiin.KaiinNo = TempJoken.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
                                " WHERE (Kaiin.DelFlag=0 OR Kaiin.DelFlag IS NULL)")
                     + district
                     + (in.byKana ? QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.Kana, Kaiin.KaiinNo")
                                  : QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo")),
                 params);
    QList<QStringList> rows;
    while (st.next()) {
        auto v = [&](int i) { return st.value(i); };
        auto s = [&](int i) { return NullToStr(st.value(i)); };
        // 24 texts for kMember's 24 columns: 入会日 from NyukaiBi, 発行日 from SyokiToroku, 有効期限 from
        // KosinBi; the hidden sibu column carries the branch code through NullToZero; oNamae fills
        // both jimu and jimusyo.
        rows.append({kMark, s(1), s(2), s(3), s(4), KojinHojinText(v(5), v(6)), UsableDateText(v(7)),
                     UsableDateText(v(8)), dateTextOrEmpty(v(9)), s(10), joined3(v(11), v(12), v(13)), s(14), s(15),
                     NullToStr(NullToZero(v(0))), s(16), s(11), s(12), s(13), s(17), s(18), s(19),
                     UrlColumnText(s(20)), s(17), s(21)});
    }
    return rows;
}

// The Hojo inner join drops selected members without assistants, and one member yields one row per
// live assistant. The three subqueries give 設置日 (SechiBi, Eda 1), 発行日 (SechiBi, Eda 2) and 有効期限
// (KosinBi, Eda 1).
QList<QStringList> AssistantRows(Database &db, const SearchInput &in)
{
    Params params;
    const QString district = districtCondition(in, params);
    Statement st(db,
                 QStringLiteral("SELECT Kaiin.SibuCode, Sibu.Namae, Kaiin.KaiinNo, Kaiin.Namae, Kaiin.Kojin, Kaiin.Hojin,"
                                " Kaiin.oNamae, Kaiin.MainAddr, Hojo.Code, Hojo.Namae, Hojo.yubin, Hojo.Addr1, Hojo.Addr2,"
                                " Hojo.Addr3, Hojo.Tel, Hojo.Fax, Hojo.BirthDay,"
                                " (SELECT SechiBi FROM HojoSechiData s WHERE s.Code = Hojo.Code AND s.Eda = 1),"
                                " (SELECT SechiBi FROM HojoSechiData s WHERE s.Code = Hojo.Code AND s.Eda = 2),"
                                " (SELECT KosinBi FROM HojoKosinData k WHERE k.Code = Hojo.Code AND k.Eda = 1 LIMIT 1)"
                                " FROM TempJoken CROSS JOIN Kaiin ON Kaiin.KaiinNo = TempJoken.KaiinNo"
                                " INNER JOIN Hojo ON TempJoken.KaiinNo = Hojo.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
                                " WHERE (Hojo.DelFlag=0 OR Hojo.DelFlag IS NULL)")
                     + district
                     + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM HojoHaisiData h WHERE h.Code = Hojo.Code)"
                                      " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo, Hojo.Code"),
                 params);
    QList<QStringList> rows;
    while (st.next()) {
        auto v = [&](int i) { return st.value(i); };
        auto s = [&](int i) { return NullToStr(st.value(i)); };
        // The visible 会員番号 cell reads "number (name)"; the bare number goes to the hidden kaiin
        // column and the name to the hidden onamae column.
        const QString member = s(2), memberName = s(3);
        // 22 texts for kAssistant's 22 columns; the hidden jimu column takes the employing
        // member's oNamae.
        rows.append({kMark, s(1), AssistantNumberText(NullToZero(v(8)).toInt()),
                     member + QStringLiteral(" (") + memberName + QLatin1Char(')'), s(9), KojinHojinText(v(4), v(5)),
                     dateDisplay(v(17)), dateDisplay(v(18)), dateDisplay(v(19)), s(10), joined3(v(11), v(12), v(13)), s(14), s(15),
                     NullToStr(NullToZero(v(0))), s(16), s(11), s(12), s(13), s(6), member, memberName, s(7)});
    }
    return rows;
}

// Every term of every member whose KanriNo and KaiinNo both match, with no DelFlag or TempJoken
// filter; a member with three terms gives three rows, in post code then start order.
QList<QStringList> OfficerRows(Database &db)
{
    Statement st(db, QStringLiteral(
                         "SELECT Kaiin.SibuCode, Sibu.Namae, YakuinData.YakusyokuNamae, Kaiin.KaiinNo, Kaiin.Namae,"
                         " Kaiin.Kojin, Kaiin.Hojin, YakuinData.stKikan, YakuinData.edKikan, Kaiin.oYubin,"
                         " Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax, Kaiin.BirthDay, Kaiin.oNamae"
                         " FROM Kaiin INNER JOIN YakuinData ON Kaiin.KanriNo = YakuinData.KanriNo"
                         " AND Kaiin.KaiinNo = YakuinData.KaiinNo"
                         " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
                         " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo, YakuinData.YakuinCode, YakuinData.stKikan"));
    QList<QStringList> rows;
    while (st.next()) {
        auto v = [&](int i) { return st.value(i); };
        auto s = [&](int i) { return NullToStr(st.value(i)); };
        // 19 texts for kOfficer; the 有効期限 slot stays empty, and that column has width H.
        rows.append({kMark, s(1), s(2), s(3), s(4), KojinHojinText(v(5), v(6)), UsableDateText(v(7)),
                     UsableDateText(v(8)), QString(), s(9), joined3(v(10), v(11), v(12)), s(13), s(14),
                     NullToStr(NullToZero(v(0))), s(15), s(10), s(11), s(12), s(16)});
    }
    return rows;
}

// Every seat whose committee and member exist, with no DelFlag or TempJoken filter, ordered by
// committee then seat code; the subquery supplies the member's latest change date.
QList<QStringList> CommitteeRows(Database &db)
{
    Statement st(db, QStringLiteral(
                         "SELECT Kaiin.SibuCode, Sibu.Namae, Bukai.Namae, BukaiKaiin.KaiinNo, Kaiin.Namae,"
                         " Kaiin.Kojin, Kaiin.Hojin, Kaiin.NyukaiBi, Kaiin.TorokuBi, Kaiin.KosinBi, Kaiin.oYubin,"
                         " Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax, Kaiin.BirthDay, Kaiin.oNamae,"
                         " (SELECT MAX(HenkouBi) FROM KaiinHenkouData h WHERE h.KaiinNo = BukaiKaiin.KaiinNo)"
                         " FROM (BukaiKaiin INNER JOIN Bukai ON BukaiKaiin.BukaiCode = Bukai.Code)"
                         " INNER JOIN Kaiin ON BukaiKaiin.KaiinNo = Kaiin.KaiinNo"
                         " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
                         " ORDER BY BukaiKaiin.BukaiCode, BukaiKaiin.Code"));
    QList<QStringList> rows;
    while (st.next()) {
        auto v = [&](int i) { return st.value(i); };
        auto s = [&](int i) { return NullToStr(st.value(i)); };
        // The registration date feeds both the 発行日 cell and CommitteeValidUntil, with KosinBi and
        // the latest change date.
        const QString registered = UsableDateText(v(8));
        rows.append({kMark, s(1), s(2), s(3), s(4), KojinHojinText(v(5), v(6)), UsableDateText(v(7)), registered,
                     CommitteeValidUntil(v(9), registered, v(18)), s(10), joined3(v(11), v(12), v(13)), s(14), s(15),
                     NullToStr(NullToZero(v(0))), s(16), s(11), s(12), s(13), s(17)});
    }
    return rows;
}

// Only the print-suppression and home-mail lookups read the database; everything else comes from
// the grid row.
std::optional<MailRow> MailRowOf(const LayoutRows &rows, int row)
{
    const bool assistant = rows.is(Layout::Assistant);
    // An assistant row names its employing member in a column of its own;
    // the visible column also carries the member's name, whose digits must
    // not become part of the number.
    const QString number = rows.cell(row, assistant ? col::Kaiin : col::KaiinNo);
    // For an assistant row the number is the employing member's, so that member's suppression
    // drops the assistant too.
    if (NullToZero(GetPrtFlag(number)).toInt() == 1)
        return std::nullopt;
    MailRow m;
    m.name = TrimBlanks(rows.cell(row, col::Name));
    // The home-mail flag is read only for member rows; an assistant row always keeps the address
    // shown in its own row.
    if (!assistant && NullToZero(GetSendFlag(number)).toInt() == 1) {
        // The member number is taken from the digits of the cell text.
        const MailAddress home = GetKaiinMailAddress(int32_t(ValDigits(number)));
        m.yubin = home.yubin;
        m.addr1 = home.addr1;
        m.addr2 = home.addr2;
        m.addr3 = home.addr3;
    } else {
        m.yubin = rows.cell(row, col::Yubin);
        m.addr1 = rows.cell(row, col::Ad1);
        m.addr2 = rows.cell(row, col::Ad2);
        m.addr3 = rows.cell(row, col::Ad3);
    }
    return m;
}

} // namespace kr::output
