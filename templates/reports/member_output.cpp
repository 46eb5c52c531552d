// Templates of the member output screen: identity cards, envelopes, address
// labels and the condition lists. The cells the screen writes are noted
// beside each design; everything else is fixed text, lines and page set-up.

#include "registry.h"

#include "shared/ui/fonts.h"

using kr::report::TemplateBuilder;
using kr::ui::kMincho;
using kr::ui::kPGothic;

namespace {

QString cell(const QString &column, int row) { return column + QString::number(row); }

// A4 portrait with narrow margins: cards and labels use the whole sheet.
void narrowPage(TemplateBuilder &b, bool landscape = false)
{
    TemplateBuilder::Page p;
    p.landscape = landscape;
    p.left = p.right = 0.6;
    p.top = p.bottom = 0.8;
    p.header = p.footer = 0.3;
    p.fitToWidth = 1;
    p.fitToHeight = 1;
    b.page(p);
}

// Six member cards, two across and three down. Card p writes its number in
// A t, name in B t+2, birth and issue lines in B t+4 and B t+5, address,
// office and main office in C t+7, C t+9, C t+10 (A, B, C = K, L, I or Z, AA, X).
void memberCard(TemplateBuilder &b, const QString &first, const QString &last, const QString &colC, int t)
{
    const QString box = cell(first, t - 3) + ":" + cell(last, t + 13);
    b.border(box, kr::xlsx::EdgeLeft | kr::xlsx::EdgeRight | kr::xlsx::EdgeTop | kr::xlsx::EdgeBottom, "medium");
    b.text(cell(colC, t - 2), QStringLiteral("会　員　証")).font(cell(colC, t - 2), kMincho, 16, true);
    b.text(cell(colC, t + 2), QStringLiteral("氏名")).font(cell(colC, t + 2), kMincho, 10);
    b.text(cell(colC, t + 6), QStringLiteral("事務所")).font(cell(colC, t + 6), kMincho, 9);
    b.text(cell(colC, t + 12), QStringLiteral("上記の者は本会の会員であることを証明します。"))
        .font(cell(colC, t + 12), kMincho, 9);
}

// Four assistant cards, two across and two down; the era words 大正, 昭和,
// 平成 before the birth line carry the line shapes that strike out the eras
// that do not apply ("Line 2" ... "Line 13", hidden at first).
void assistantCard(TemplateBuilder &b, int shift, int t, int firstLine)
{
    auto c = [&](const char *column, int row) {
        static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        int n = 0;
        for (QChar ch : QString::fromLatin1(column))
            n = n * 26 + (letters.indexOf(ch) + 1);
        n += shift;
        QString name;
        while (n > 0) {
            const int r = (n - 1) % 26;
            name.prepend(letters[r]);
            n = (n - 1) / 26;
        }
        return cell(name, row);
    };
    b.border(c("B", t) + ":" + c("T", t + 25),
             kr::xlsx::EdgeLeft | kr::xlsx::EdgeRight | kr::xlsx::EdgeTop | kr::xlsx::EdgeBottom, "medium");
    b.text(c("G", t + 2), QStringLiteral("補　助　者　証")).font(c("G", t + 2), kMincho, 14, true);
    b.text(c("D", t + 4), QStringLiteral("氏名")).font(c("D", t + 4), kMincho, 10);
    b.text(c("D", t + 8), QStringLiteral("大正")).font(c("D", t + 8), kMincho, 10);
    b.text(c("F", t + 8), QStringLiteral("昭和")).font(c("F", t + 8), kMincho, 10);
    b.text(c("H", t + 8), QStringLiteral("平成")).font(c("H", t + 8), kMincho, 10);
    b.text(c("D", t + 10), QStringLiteral("事務所")).font(c("D", t + 10), kMincho, 9);
    b.text(c("D", t + 13), QStringLiteral("事務所所在地")).font(c("D", t + 13), kMincho, 9);
    b.text(c("D", t + 17), QStringLiteral("主たる事務所")).font(c("D", t + 17), kMincho, 9);
    b.text(c("D", t + 21), QStringLiteral("使用者")).font(c("D", t + 21), kMincho, 9);
    b.text(c("D", t + 22), QStringLiteral("交付日")).font(c("D", t + 22), kMincho, 9);
    const char *eras[] = {"D", "F", "H"};
    for (int i = 0; i < 3; ++i)
        b.shape(QStringLiteral("Line %1").arg(firstLine + i), QStringLiteral("line"), c(eras[i], t + 8), QString(), true);
}

void assistantSheet(TemplateBuilder &b)
{
    b.columnWidth("A:AN", 2.2);
    b.rowHeights(1, 58, 13.5);
    assistantCard(b, 0, 3, 2);
    assistantCard(b, 19, 3, 5);
    assistantCard(b, 0, 32, 8);
    assistantCard(b, 19, 32, 11);
    b.numberFormat("D3:AE58", "@");
}

const char *kBackText[] = {
    "注意事項",
    "１．この証は、業務に従事するときは常に携帯し、",
    "　　関係者の請求があったときは提示すること。",
    "２．この証を他人に貸与し、又は譲渡しないこと。",
    "３．記載事項に変更があったとき、又は補助者でなく",
    "　　なったときは、速やかに返納すること。",
};

void assistantBack(TemplateBuilder &b, int top)
{
    for (int card = 0; card < 4; ++card) {
        const QString column = card % 2 == 0 ? QStringLiteral("C") : QStringLiteral("V");
        const int t = top + (card / 2) * 29;
        for (int i = 0; i < 6; ++i) {
            const QString a = cell(column, t + 4 + 2 * i);
            b.text(a, QString::fromUtf8(kBackText[i])).font(a, kMincho, i == 0 ? 12 : 9, i == 0);
        }
    }
}

// The condition lists: heading cells L1, L2, B5-B7, D5-D7, F5-F7 and 35
// detail rows A10:L44.
void conditionList(TemplateBuilder &b, const QString &title, const QStringList &captions)
{
    narrowPage(b, true);
    b.columnWidth("A", 10).columnWidth("B", 11).columnWidth("C", 9).columnWidth("D", 18).columnWidth("E", 7);
    b.columnWidth("F", 10).columnWidth("G:H", 10).columnWidth("I", 9).columnWidth("J", 42).columnWidth("K:L", 13);
    b.text("A1", title).font("A1", kMincho, 16, true);
    b.font("L1:L2", kPGothic, 10).align("L1:L2", "right");
    const QStringList labels = {"A5", "支部", "A6", "地区", "A7", "性別", "C5", "役員", "C6", "専門部会", "C7", "年齢",
                                "E5", "会員番号", "E6", "入会年月日", "E7", "年数"};
    for (int i = 0; i < labels.size(); i += 2)
        b.text(labels[i], labels[i + 1]).font(labels[i], kPGothic, 9);
    b.border("A5:F7", kr::xlsx::AllEdges, "hair");
    for (int i = 0; i < captions.size(); ++i) {
        const QString a = cell(QString(QChar('A' + i)), 9);
        b.text(a, captions[i]).font(a, kPGothic, 9, true).align(a, "center");
    }
    b.border("A9:L44", kr::xlsx::AllEdges, "thin");
    b.font("A10:L44", kPGothic, 8);
    // Cells show what the screen shows: a number range or an address such as
    // 1-2-3 is text, not a number or a date.
    b.numberFormat("A10:L44", "@").numberFormat("B5:F7", "@").numberFormat("L1:L2", "@");
    b.rowHeights(10, 44, 13);
    b.printArea("A1:L44");
}

} // namespace

KR_REPORT_TEMPLATE(kaiin_card, "会員証")
{
    narrowPage(b);
    b.columnWidth("A:AI", 2.2);
    b.rowHeights(1, 62, 12.5);
    b.font("H3:AJ62", kMincho, 10);
    b.numberFormat("I6:AA62", "@");
    for (int t : {6, 27, 48}) {
        memberCard(b, "H", "U", "I", t);
        memberCard(b, "W", "AJ", "X", t);
    }
    b.printArea("A1:AK62");
}

KR_REPORT_TEMPLATE(kojin_hojo_card, "個人補助者証")
{
    narrowPage(b);
    assistantSheet(b);
    b.printArea("A1:AN58");
}

KR_REPORT_TEMPLATE(ryomen_kojin_hojo_card, "両面個人補助者証")
{
    // The fronts on the first page, the backs on the second.
    b.page({.paper = 9, .left = 0.6, .right = 0.6, .top = 0.8, .bottom = 0.8, .header = 0.3, .footer = 0.3});
    assistantSheet(b);
    b.rowHeights(59, 116, 13.5);
    assistantBack(b, 59);
    b.rowBreakAfter(58);
    b.printArea("A1:AN116");
}

KR_REPORT_TEMPLATE(kojin_hojo_card_back, "個人補助者証裏")
{
    narrowPage(b);
    b.columnWidth("A:AN", 2.2);
    b.rowHeights(1, 58, 13.5);
    assistantBack(b, 1);
    b.printArea("A1:AN58");
}

KR_REPORT_TEMPLATE(hojin_hojo_card, "法人補助者証")
{
    // One card written twice: C2-C5, C7, B8, B11 and F2-F5, F7, E8, E11.
    narrowPage(b);
    b.columnWidth("A", 12).columnWidth("B", 10).columnWidth("C", 30).columnWidth("D", 12).columnWidth("E", 10);
    b.columnWidth("F", 30);
    b.rowHeights(1, 12, 22);
    for (const auto &[label, value, title] : {std::tuple{"A", "C", "B1"}, std::tuple{"D", "F", "E1"}}) {
        const QString l = QString::fromLatin1(label);
        b.text(QString::fromLatin1(title), QStringLiteral("補助者証（法人）")).font(QString::fromLatin1(title), kMincho, 14, true);
        const QStringList rows = {"2", "氏名", "3", "生年月日", "4", "住所", "5", "交付日", "7", "使用者", "8",
                                  "会員番号", "10", "有効期限"};
        for (int i = 0; i < rows.size(); i += 2)
            b.text(l + rows[i], rows[i + 1]).font(l + rows[i], kMincho, 9);
        b.border(l + "1:" + QString::fromLatin1(value) + "12",
                 kr::xlsx::EdgeLeft | kr::xlsx::EdgeRight | kr::xlsx::EdgeTop | kr::xlsx::EdgeBottom, "medium");
    }
    b.font("B2:C11", kMincho, 10).font("E2:F11", kMincho, 10);
    b.numberFormat("B2:C11", "@").numberFormat("E2:F11", "@");
    b.printArea("A1:F12");
}

KR_REPORT_TEMPLATE(envelope_large, "封筒大")
{
    // Address block D14, D17, D20, D23, D26 (empty), D29 (name).
    TemplateBuilder::Page p;
    p.left = p.right = 2.0;
    p.top = 2.0;
    b.page(p);
    b.columnWidth("A:C", 6).columnWidth("D", 60);
    b.rowHeights(1, 40, 18);
    b.font("D14:D26", kMincho, 14);
    b.font("D29", kMincho, 20, true);
    b.numberFormat("D14:D29", "@");
    b.printArea("A1:E40");
}

KR_REPORT_TEMPLATE(envelope_small, "封筒小")
{
    // Address block B8 to B13 (B12 empty, B13 the name).
    TemplateBuilder::Page p;
    p.left = p.right = 1.5;
    p.top = 1.5;
    b.page(p);
    b.columnWidth("A", 4).columnWidth("B", 50);
    b.rowHeights(1, 20, 20);
    b.font("B8:B12", kMincho, 12);
    b.font("B13", kMincho, 16, true);
    b.numberFormat("B8:B13", "@");
    b.printArea("A1:C20");
}

KR_REPORT_TEMPLATE(dm_labels, "DM")
{
    // 21 labels, three across (B, F, J) and seven down from rows 3, 12, ... 57;
    // six lines each, the label area B3:J62.
    TemplateBuilder::Page p;
    p.left = 0.5;
    p.right = 0.3;
    p.top = 1.0;
    p.bottom = 0.5;
    p.header = p.footer = 0.2;
    p.fitToWidth = 1;
    p.fitToHeight = 1;
    b.page(p);
    b.columnWidth("A", 1).columnWidth("B", 25).columnWidth("C:E", 2).columnWidth("F", 25).columnWidth("G:I", 2);
    b.columnWidth("J", 25).columnWidth("K:L", 2);
    b.rowHeights(1, 2, 6);
    b.rowHeights(3, 65, 12);
    b.font("B3:J65", kMincho, 9);
    b.numberFormat("B3:J65", "@");
    b.printArea("A1:L65");
}

KR_REPORT_TEMPLATE(kaiin_joken_list, "会員条件別一覧")
{
    conditionList(b, QStringLiteral("会員条件別一覧表"),
                  {"支　部", "管理番号", "会員番号", "名　　前", "個人･法人", "入会日", "発行日", "有効期限", "〒", "住所",
                   "Tel", "Fax"});
}

KR_REPORT_TEMPLATE(hojo_joken_list, "補助者条件別一覧")
{
    conditionList(b, QStringLiteral("補助者条件別一覧表"),
                  {"支　部", "補助番号", "会員番号", "名　　前", "個人･法人", "設置日", "発行日", "有効期限", "〒", "住所",
                   "Tel", "Fax"});
}
