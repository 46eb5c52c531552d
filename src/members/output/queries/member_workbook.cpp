/*
 * Rebuilds the work table TempKaiin from the members left in TempJoken and reads the two sheets of
 * the member workbook from it. FillTempKaiin works in stages: one INSERT copies the register
 * fields, then UPDATEs set the qualification flags, the latest history records, the officer terms
 * and the sections; it must run before WorkbookRows. WorkbookColumns maps each sheet heading to a
 * TempKaiin column and a kind, and WorkbookRows selects exactly those columns in that order and
 * turns date columns into Date values.
 */
#include "member_workbook.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::output {

namespace {

// A stored date as the day it names; other texts give no date.
QString validDate(const char *column)
{
    // %1 is replaced at all three places. date() gives back its input only for a day SQLite reads
    // as yyyy-MM-dd, so any other value, e.g. '2021/04/01', becomes NULL.
    return QStringLiteral("CASE WHEN date(substr(%1,1,10)) = substr(%1,1,10) THEN substr(%1,1,10) END")
        .arg(QString::fromUtf8(column));
}

// column names the TempKaiin flag column; names lists the EtcSikaku names, compared after
// trimming, that set it.
struct Flag {
    const char *column;
    QStringList names;
};
const QList<Flag> &flags()
{
    // Built once, on first use. Every name here also goes into the exclusion list for その他.
    static const QList<Flag> f = {
        {"弁護士", {"弁護士"}},
        {"弁理士", {"弁理士"}},
        {"会計士", {"会計士", "公認会計士"}},
        {"税理士", {"税理士"}},
        {"司法書士", {"司法書士"}},
        {"建築士", {"建築士"}},
        {"調査士", {"調査士"}},
        {"社労士", {"社会保険労務士", "社労士"}},
        {"宅建主任", {"宅建主任", "宅建主任者"}},
        {"測量士", {"測量士"}},
        {"不動産鑑定士", {"不動産鑑定士"}},
        {"海事代理人", {"海事代理人", "海事代理士"}},
    };
    return f;
}

// n question marks joined by commas, for an IN list: 3 gives "?,?,?".
QString placeholders(qsizetype n)
{
    QStringList q;
    for (qsizetype i = 0; i < n; ++i)
        q.append(QStringLiteral("?"));
    return q.join(QLatin1Char(','));
}

// The condition ends after COLLATE BINARY, and callers add "IN (...)" or "NOT IN (...)". A Null
// name becomes '' and falls under NOT IN; matching is exact, so a name differing by one character
// counts as その他.
const QString kOtherQualification = QStringLiteral(
    "SELECT d.KaiinNo FROM EtcSikakuData d INNER JOIN EtcSikaku e ON d.EtcSikakuCode = e.Code"
    " WHERE trim(COALESCE(e.Namae,'')) COLLATE BINARY ");

} // namespace

QList<int32_t> SelectedMemberNumbers(Database &db)
{
    // Ascending order lets two snapshots be compared directly.
    Statement st(db, QStringLiteral("SELECT KaiinNo FROM TempJoken ORDER BY KaiinNo"));
    QList<int32_t> numbers;
    while (st.next())
        numbers.append(int32_t(NullToZero(st.value(0)).toInt64()));
    return numbers;
}

int FillTempKaiin(Database &db)
{
    // Emptied first, so a second call replaces rather than adds rows.
    db.exec(QStringLiteral("DELETE FROM TempKaiin"));
    // The column list and the select list must stay in the same order. 事務所個人開業 gives '個人' when
    // Kojin is 1, else '法人' when Hojin is 1, else a blank, so Kojin wins when both are set. Only
    // members in TempJoken with DelFlag 0 or Null get a row.
    db.exec(QStringLiteral(
                "INSERT INTO TempKaiin (管理番号, 会員番号, 支部, 登録年月日, 入会年月日, フリガナ, 氏名, 性別, 生年月日, 資格,"
                " 郵便番号, 住所０, 住所１, 住所２, 電話番号, FAX番号, 事務所名称, 事務所郵便番号, 事務所住所０, 事務所住所１,"
                " 事務所住所２, 事務所電話番号, 事務所FAX番号, 備考, 本籍郵便番号, 本籍, 主たる事務所名称,"
                " 主たる事務所の所在地郵便番号, 主たる事務所の所在地, 事務所個人開業, 事務所社員, 事務所使用人, 印刷抑止,"
                " 自宅送付, FAX切替, URL, EMAIL, Fネット番号, ID)"
                " SELECT Kaiin.KanriNo, Kaiin.KaiinNo, Sibu.Namae, ")
            + validDate("Kaiin.TorokuBi") + QStringLiteral(", ") + validDate("Kaiin.NyukaiBi")
            + QStringLiteral(", Kaiin.Kana, Kaiin.Namae,"
                             // An unknown sex stays unknown rather than becoming 女.
                             " CASE Kaiin.Sex WHEN 1 THEN '男' WHEN 2 THEN '女' ELSE '' END, ")
            + validDate("Kaiin.BirthDay")
            + QStringLiteral(", Sikaku.Namae, Kaiin.Yubin, Kaiin.Addr1, Kaiin.Addr2, Kaiin.Addr3, Kaiin.Tel, Kaiin.Fax,"
                             " Kaiin.oNamae, Kaiin.oYubin, Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax,"
                             " Kaiin.Bikou, Kaiin.hYubin, Kaiin.Honseki, Kaiin.MainNamae, Kaiin.MainYubin, Kaiin.MainAddr,"
                             " CASE WHEN Kaiin.Kojin = 1 THEN '個人' WHEN Kaiin.Hojin = 1 THEN '法人' ELSE ' ' END,"
                             " Kaiin.Syain, Kaiin.Siyonin, Kaiin.PrtFlag, Kaiin.SendFlag, Kaiin.Kirikae, Kaiin.Url,"
                             " Kaiin.EMAIL, Kaiin.Fnet, Kaiin.ID"
                             " FROM (Kaiin LEFT JOIN Sibu ON Kaiin.SibuCode = Sibu.Code)"
                             " LEFT JOIN Sikaku ON Kaiin.SikakuCode = Sikaku.Code"
                             " WHERE Kaiin.KaiinNo IN (SELECT KaiinNo FROM TempJoken)"
                             " AND (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)"
                             " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo"));

    // Other qualifications by their exact (trimmed) names; any other name sets その他.
    QStringList all;
    // One UPDATE per flag: a member with any record under any of the flag's names gets 1, so "会計士"
    // and "公認会計士" both set 会計士.
    for (const Flag &f : flags()) {
        Params p;
        for (const QString &n : f.names)
            p.append(Value::text(n));
        all += f.names;
        // The column is double-quoted so the Japanese name is read as an identifier.
        db.exec(QStringLiteral("UPDATE TempKaiin SET \"%1\" = 1 WHERE 会員番号 IN (").arg(QString::fromUtf8(f.column))
                    + kOtherQualification + QStringLiteral("IN (") + placeholders(p.size()) + QStringLiteral("))"),
                p);
    }
    {
        // Members with any other-qualification record whose name is in none of the lists get その他;
        // one member can have both named flags and その他.
        Params p;
        for (const QString &n : all)
            p.append(Value::text(n));
        db.exec(QStringLiteral("UPDATE TempKaiin SET その他 = 1 WHERE 会員番号 IN (") + kOtherQualification
                    + QStringLiteral("NOT IN (") + placeholders(p.size()) + QStringLiteral("))"),
                p);
    }

    // The latest record of each history, first in descending date order.
    auto latest = [&](const QString &targets, const QString &sources, const QString &table, const QString &order) {
        // The row-value SET fills all target columns from the one latest record, ordered by the
        // given column descending. The EXISTS guard leaves members without records untouched.
        db.exec(QStringLiteral("UPDATE TempKaiin SET (%1) = (SELECT %2 FROM %3 x WHERE x.KaiinNo = TempKaiin.会員番号"
                               " ORDER BY %4 DESC LIMIT 1)"
                               " WHERE EXISTS (SELECT 1 FROM %3 x WHERE x.KaiinNo = TempKaiin.会員番号)")
                    .arg(targets, sources, table, order));
    };
    latest(QStringLiteral("変更年月日, 変更理由"), QStringLiteral("x.HenkouBi, x.Riyuu"), QStringLiteral("KaiinHenkouData"),
           QStringLiteral("x.HenkouBi"));
    latest(QStringLiteral("取消年月日, 取消理由"), QStringLiteral("x.TorikesiBi, x.Riyuu"),
           QStringLiteral("KaiinTorikesiData"), QStringLiteral("x.TorikesiBi"));
    latest(QStringLiteral("\"法１４条－処分年月日１\", \"法１４条－処分年月日２\""), QStringLiteral("x.Syobun1Bi, x.Syobun2Bi"),
           QStringLiteral("KaiinSyobunData"), QStringLiteral("x.Syobun1Bi"));
    // A Null or blank reissue date becomes '' after trimming.
    latest(QStringLiteral("カルメド証再発行日, カルメド証業務停止期間１, カルメド証業務停止期間２"),
           QStringLiteral("COALESCE(trim(x.HakouBi),''), x.stTeisiBi, x.edTeisiBi"), QStringLiteral("KaiinSaihakouData"),
           QStringLiteral("x.HakouBi"));

    // The three latest officer terms and the first three sections.
    for (int k = 1; k <= 3; ++k) {
        // Pass k takes the k-th latest term by stKikan (OFFSET k-1). The count guard skips members
        // with fewer terms: a member with two terms fills 役員1 and 役員2 and leaves 役員3 as inserted.
        db.exec(QStringLiteral("UPDATE TempKaiin SET (役員%1, 開始年月日%1, 終了年月日%1) ="
                               " (SELECT y.Namae, y.stKikan, y.edKikan FROM YakuinData y WHERE y.KaiinNo = TempKaiin.会員番号"
                               " ORDER BY y.stKikan DESC LIMIT 1 OFFSET %2)"
                               " WHERE (SELECT COUNT(*) FROM YakuinData y WHERE y.KaiinNo = TempKaiin.会員番号) >= %1")
                    .arg(k)
                    .arg(k - 1));
        // Sections go in ascending BukaiCode, first three; the count uses the same join, so a code
        // without a Bukai row neither fills a slot nor counts.
        db.exec(QStringLiteral("UPDATE TempKaiin SET 専門部会%1 ="
                               " (SELECT b.Namae FROM BukaiData d INNER JOIN Bukai b ON d.BukaiCode = b.Code"
                               " WHERE d.KaiinNo = TempKaiin.会員番号 ORDER BY d.BukaiCode LIMIT 1 OFFSET %2)"
                               " WHERE (SELECT COUNT(*) FROM BukaiData d INNER JOIN Bukai b ON d.BukaiCode = b.Code"
                               " WHERE d.KaiinNo = TempKaiin.会員番号) >= %1")
                    .arg(k)
                    .arg(k - 1));
    }
    // The result is the number of rows the INSERT made; a statement with no result row gives 0.
    Statement count(db, QStringLiteral("SELECT COUNT(*) FROM TempKaiin"));
    return count.next() ? int(NullToZero(count.value(0)).toInt64()) : 0;
}

// Sheet 1 holds register data and the qualification flags; any other number gives the sheet 2
// columns.
QList<SheetColumn> WorkbookColumns(int sheet)
{
    using K = CellKind;
    // The heading 海事代理 reads the column 海事代理人; the other sheet 1 headings match their columns.
    if (sheet == 1)
        return {
            {"支部", "支部", K::Text}, {"管理番号", "管理番号", K::Text}, {"会員番号", "会員番号", K::Number},
            {"登録年月日", "登録年月日", K::Date}, {"入会年月日", "入会年月日", K::Date}, {"フリガナ", "フリガナ", K::Text},
            {"氏名", "氏名", K::Text}, {"性別", "性別", K::Text}, {"生年月日", "生年月日", K::Date},
            {"資格", "資格", K::Text}, {"郵便番号", "郵便番号", K::Text}, {"住所０", "住所０", K::Text},
            {"住所１", "住所１", K::Text}, {"住所２", "住所２", K::Text}, {"電話番号", "電話番号", K::Text},
            {"事務所郵便番号", "事務所郵便番号", K::Text}, {"事務所住所０", "事務所住所０", K::Text},
            {"事務所住所１", "事務所住所１", K::Text}, {"事務所住所２", "事務所住所２", K::Text},
            {"事務所電話番号", "事務所電話番号", K::Text}, {"弁護士", "弁護士", K::Number}, {"弁理士", "弁理士", K::Number},
            {"会計士", "会計士", K::Number}, {"税理士", "税理士", K::Number}, {"司法書士", "司法書士", K::Number},
            {"建築士", "建築士", K::Number}, {"調査士", "調査士", K::Number}, {"社労士", "社労士", K::Number},
            {"宅建主任", "宅建主任", K::Number}, {"測量士", "測量士", K::Number},
            {"不動産鑑定士", "不動産鑑定士", K::Number}, {"海事代理", "海事代理人", K::Number},
            {"その他", "その他", K::Number}, {"印刷抑止", "印刷抑止", K::Number}, {"自宅送付", "自宅送付", K::Number},
            {"EMAIL", "EMAIL", K::Text}, {"FAX番号", "FAX番号", K::Text}, {"事務所FAX番号", "事務所FAX番号", K::Text},
            {"URL", "URL", K::Text}, {"FAX切替", "FAX切替", K::Number}, {"備考", "備考", K::Text},
            {"本籍郵便番号", "本籍郵便番号", K::Text}, {"本籍", "本籍", K::Text}, {"事務所名称", "事務所名称", K::Text},
            {"事務所個人開業", "事務所個人開業", K::Text}, {"事務所社員", "事務所社員", K::Number},
            {"事務所使用人", "事務所使用人", K::Number}, {"主たる事務所名称", "主たる事務所名称", K::Text},
            {"主たる事務所の所在地郵便番号", "主たる事務所の所在地郵便番号", K::Text},
            {"主たる事務所の所在地", "主たる事務所の所在地", K::Text}, {"Fネット番号", "Fネット番号", K::Text},
        };
    // Several sheet 2 headings use full-width digits (役員２) while their columns use plain ones
    // (役員2); the null column of Pass is selected as NULL.
    return {
        {"支部", "支部", K::Text}, {"管理番号", "管理番号", K::Text}, {"会員番号", "会員番号", K::Number},
        {"ID", "ID", K::Text},
        // The workbook is an unencrypted file: the outside network's passwords stay out of it.
        {"Pass", nullptr, K::Text},
        {"変更年月日", "変更年月日", K::Date}, {"変更理由", "変更理由", K::Text}, {"取消年月日", "取消年月日", K::Date},
        {"取消理由", "取消理由", K::Text}, {"法１４条－処分年月日１", "法１４条－処分年月日１", K::Date},
        {"法１４条－処分年月日２", "法１４条－処分年月日２", K::Date}, {"カルメド証再発行日", "カルメド証再発行日", K::Date},
        {"カルメド証業務停止期間１", "カルメド証業務停止期間１", K::Date},
        {"カルメド証業務停止期間２", "カルメド証業務停止期間２", K::Date}, {"役員1", "役員1", K::Text},
        {"開始年月日1", "開始年月日1", K::Date}, {"終了年月日1", "終了年月日1", K::Date}, {"役員２", "役員2", K::Text},
        {"開始年月日２", "開始年月日2", K::Date}, {"終了年月日２", "終了年月日2", K::Date}, {"役員３", "役員3", K::Text},
        {"開始年月日３", "開始年月日3", K::Date}, {"終了年月日３", "終了年月日3", K::Date},
        {"専門部会1", "専門部会1", K::Text}, {"専門部会２", "専門部会2", K::Text}, {"専門部会３", "専門部会3", K::Text},
    };
}

QList<QList<Value>> WorkbookRows(Database &db, int sheet)
{
    const QList<SheetColumn> cols = WorkbookColumns(sheet);
    QStringList select;
    // A null column turns into a literal NULL, so the value list keeps one entry per heading.
    for (const SheetColumn &c : cols)
        select.append(c.column ? QLatin1Char('"') + QString::fromUtf8(c.column) + QLatin1Char('"') : QStringLiteral("NULL"));
    // 支部 holds the branch name, so rows are ordered by that text, not by branch code.
    Statement st(db, QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM TempKaiin ORDER BY 支部, 会員番号"));
    QList<QList<Value>> rows;
    while (st.next()) {
        QList<Value> row;
        for (int i = 0; i < cols.size(); ++i) {
            const Value v = st.value(i);
            if (cols[i].kind == CellKind::Date) {
                const auto d = TextToDate(NullToStr(v));
                // A stored Date passes through; otherwise the text is read by TextToDate, and text
                // it cannot read gives an empty Value.
                row.append(v.isDate() ? v : d ? Value::date(*d) : Value());
            } else {
                row.append(v);
            }
        }
        rows.append(row);
    }
    return rows;
}

} // namespace kr::output
