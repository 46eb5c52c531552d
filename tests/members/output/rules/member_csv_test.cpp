/*
 * Checks the member CSV export. MemberCsvRows turns the marked rows of a member-layout grid into a
 * heading line and one field list per member. CsvText joins these into text, ToCp932 encodes it,
 * and UnwritableFields reports characters that code page 932 cannot hold. memberGrid builds a grid
 * with padded cells, and readCsvLine parses a line back so the round trip can be compared field by
 * field.
 */
#include "members/output/rules/member_csv.h"

#include "shared/text/sjis.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::output;

namespace {

// A member grid of two result rows, the second unmarked.
TextGrid memberGrid(const QString &name)
{
    QList<QStringList> cells;
    QStringList head;
    for (const LayoutColumn &c : LayoutColumns(Layout::Member))
        head.append(QString::fromUtf8(c.name));
    cells.append(head);
    // The padding shows which fields the export trims: branch, 管理番号, postal code, the first
    // address part and the phone lose their blanks, while 入会日 keeps its leading space and 栄 1-1
    // its inner one.
    auto row = [](const QString &mark, const QString &no, const QString &nm) {
        return QStringList{mark, " 中央支部 ", " K" + no, no, nm, "個人", " 1995/04/01", "2006/04/01", "",
                           "460-0001 ", "愛知県名古屋市中区栄1-1", " 052-111 ", "052-112", "1", "1966/05/10",
                           " 愛知県 ", "栄 1-1", "", "", "", "a@b.jp", "http://x.jp", "", ""};
    };
    // Only the first row carries kMark.
    cells.append(row(kMark, "1", name));
    cells.append(row("", "2", "外れ"));
    return TextGrid(cells);
}

// Fields of one CSV line as a reader gives them back (quoted fields, "" inside).
QStringList readCsvLine(const QString &line)
{
    QStringList fields;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            // The lookahead is bounded by the line length, so a quote at the very end of the line
            // simply closes quoting.
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                cur += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields.append(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last field is appended after the loop, so a line ending in a comma yields a final empty
    // field: a,b, gives three.
    fields.append(cur);
    return fields;
}

} // namespace

TEST(MemberCsv, FieldsOfTheMarkedRowsWithBothAddressForms)
{
    const TextGrid grid = memberGrid("山田 太郎");
    const LayoutRows rows(grid, Layout::Member);
    auto kana = [](const QString &no) { return no == "1" ? QStringLiteral("ﾔﾏﾀﾞ") : QString(); };

    // false keeps the address in three fields, giving 17 columns.
    const auto lines = MemberCsvRows(rows, false, kana);
    ASSERT_EQ(lines.size(), 2) << "the unmarked row is left out";
    EXPECT_EQ(lines[0], (QStringList{"管理番号", "会員番号", "支部", "入会日", "発行日", "有効期限", "カナ", "名　　前",
                                     "生年月日", "事務所郵便番号", "事務所住所1", "事務所住所2", "事務所住所3",
                                     "電話番号", "ＦＡＸ", "E-Mail", "URL"}));
    EXPECT_EQ(lines[1], (QStringList{"K1", "1", "中央支部", " 1995/04/01", "2006/04/01", "", "ﾔﾏﾀﾞ", "山田 太郎",
                                     "1966/05/10", "460-0001", "愛知県", "栄 1-1", "", "052-111", "052-112",
                                     "a@b.jp", "http://x.jp"}));

    // true merges the three address fields into one, so 17 - 2 = 15 columns, and the phone moves
    // to index 11.
    const auto joined = MemberCsvRows(rows, true, kana);
    ASSERT_EQ(joined[0].size(), 15);
    EXPECT_EQ(joined[0][10], "事務所住所");
    EXPECT_EQ(joined[1][10], "愛知県名古屋市中区栄1-1");
    EXPECT_EQ(joined[1][11], "052-111");
}

TEST(MemberCsv, BytesReadBackInCp932WithQuotesCommasAndLineBreaks)
{
    // Code page 932 extension characters, a comma and quotes that force quoting, an embedded CRLF,
    // and half-width kana.
    const QList<QString> names = {"髙橋 﨑子", "①番, \"特\"", "改行\r\nあり", "ﾀﾞｲｽｹ"};
    for (const QString &name : names) {
        const TextGrid grid = memberGrid(name);
        const auto lines = MemberCsvRows(LayoutRows(grid, Layout::Member), false, [](const QString &) { return QString(); });
        EXPECT_TRUE(UnwritableFields(lines).isEmpty()) << name.toStdString();
        const QByteArray bytes = ToCp932(CsvText(lines));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        const QString text = FromCp932(bytes);
        // The first CRLF ends the heading. The CRLF inside the quoted name stays in body, and
        // readCsvLine keeps it in field 7.
        const qsizetype split = text.indexOf("\r\n");
        QString body = text.mid(split + 2);
        body.chop(2);
        const QStringList fields = readCsvLine(body);
        ASSERT_EQ(fields.size(), 17) << name.toStdString();
        EXPECT_EQ(fields[7], name);
        EXPECT_EQ(fields, lines[1]);
    }
}

TEST(MemberCsv, CharactersOutsideCp932AreNamedByMemberAndField)
{
    const TextGrid grid = memberGrid("山田😀太郎");
    // The kana callback returns ｱ?, so a literal question mark appears in the output.
    const auto lines = MemberCsvRows(LayoutRows(grid, Layout::Member), false, [](const QString &) { return "ｱ?"; });
    const auto found = UnwritableFields(lines);
    ASSERT_EQ(found.size(), 1) << "a question mark typed by the user is no fault";
    EXPECT_EQ(found[0].kaiinNo, "1");
    EXPECT_EQ(found[0].field, "名　　前");
    EXPECT_EQ(found[0].characters, "😀");
}
