// The dunning letters of the condition lists: 催促書 (reminder of federation
// arrears), 催告書 (demand of federation arrears, with the roster address)
// and 会費納入催告書 (demand of association dues, one line per unpaid fiscal
// year). The program writes the cells noted at each letter; every era name
// has a cell of its own before its year cell, so no era text is fixed here.
// The unpaid months of the federation letters are fiscal months and are
// worded as such (平成18年度1月).

#include "registry.h"

#include "shared/ui/fonts.h"

using kr::report::TemplateBuilder;
using kr::ui::kMincho;
using kr::ui::kPGothic;

namespace {

void letterPage(TemplateBuilder &b, bool landscape)
{
    TemplateBuilder::Page p;
    p.landscape = landscape;
    p.left = p.right = 1.5;
    p.top = 1.5;
    p.bottom = 1.2;
    p.fitToWidth = 1;
    p.fitToHeight = 1;
    b.page(p);
}

// Fixed texts: one per cell, all in the letter's font.
void texts(TemplateBuilder &b, std::initializer_list<std::pair<const char *, const char *>> cells)
{
    for (const auto &[address, text] : cells)
        b.text(QString::fromLatin1(address), QString::fromUtf8(text));
}

// The fill-in cells: text format, so that a year "18" or a month "1" stays as written.
void fillCells(TemplateBuilder &b, std::initializer_list<const char *> cells)
{
    for (const char *c : cells)
        b.numberFormat(QString::fromLatin1(c), "@").align(QString::fromLatin1(c), "center");
}

const char *kReminderBody[] = {
    "拝啓　時下ますますご清祥のこととお慶び申し上げます。",
    "平素は連盟の活動に格別のご理解とご協力を賜り、厚く御礼申し上げます。",
    "さて、連盟会費につきまして、右記のとおり未納となっております。",
    "お忙しいところ誠に恐縮ですが、下記の期日までにご納入くださいますよう",
    "お願い申し上げます。",
    "なお、本状と行き違いにご納入の節は、悪しからずご容赦ください。",
};

const char *kDemandBody[] = {
    "拝啓　時下ますますご清祥のこととお慶び申し上げます。",
    "さて、連盟会費につきましては、先にご案内申し上げましたが、",
    "右記のとおり、いまだご納入いただいておりません。",
    "つきましては、下記の期日までに必ずご納入くださいますよう",
    "ここに催告いたします。",
    "なお、本状と行き違いにご納入の節は、悪しからずご容赦ください。",
};

} // namespace

KR_REPORT_TEMPLATE(saisokusho, "催促書")
{
    // Q1 number; M2-R2 issue date (era, year, month, day); B5 name;
    // F14-K14 deadline, N14 its weekday; X4/Y4/AA4 and AF4/AG4/AI4 the first
    // and last unpaid fiscal months; Y5 months; AC5 and AF7 the amount.
    letterPage(b, true);
    b.columnWidth("A:S", 4.5).columnWidth("T:V", 2).columnWidth("W:AK", 4.5);
    b.rowHeights(1, 20, 22);
    b.font("A1:AK20", kMincho, 11);
    texts(b, {{"O1", "×カ発第"}, {"S1", "号"}, {"O2", "年"}, {"Q2", "月"}, {"S2", "日"}, {"K5", "様"},
              {"H3", "督　促　状"}, {"H14", "年"}, {"J14", "月"}, {"L14", "日（"}, {"O14", "）までに"},
              {"W2", "連盟会費未納明細"}, {"W4", "期間"}, {"Z4", "年度"}, {"AB4", "月～"},
              {"AH4", "年度"}, {"AJ4", "月分"}, {"W5", "月数"}, {"Z5", "か月"}, {"AB5", "金額"}, {"AE5", "円"},
              {"AD7", "合計"}, {"AH7", "円"}});
    for (int i = 0; i < 6; ++i)
        b.text(QStringLiteral("B%1").arg(7 + i), QString::fromUtf8(kReminderBody[i]));
    b.font("H3", kMincho, 16, true);
    b.font("B5", kMincho, 14, true);
    fillCells(b, {"Q1", "M2", "N2", "P2", "R2", "F14", "G14", "I14", "K14", "N14", "X4", "Y4", "AA4", "AF4",
                  "AG4", "AI4", "Y5", "AC5", "AF7"});
    b.numberFormat("B5", "@");
    b.align("AC5", "right").align("AF7", "right");
    b.border("W4:AK7", kr::xlsx::EdgeLeft | kr::xlsx::EdgeRight | kr::xlsx::EdgeTop | kr::xlsx::EdgeBottom);
    b.printArea("A1:AK20");
}

KR_REPORT_TEMPLATE(saikokusho, "催告書")
{
    // R1 number; N2-S2 issue date (era, year, month, day); B4 postal code,
    // B5-B7 roster address, B8 name; J20/L20/N20/P20 deadline, R20 its
    // weekday, all on the one line of 納入期日; Y13/Z13/AB13 and AG13/AH13/AJ13 the first and last unpaid
    // fiscal months; Z14 months; AD14 and AG16 the amount.
    letterPage(b, true);
    b.columnWidth("A:U", 4.5).columnWidth("V:W", 2).columnWidth("X:AL", 4.5);
    b.rowHeights(1, 24, 21);
    b.font("A1:AL24", kMincho, 11);
    texts(b, {{"P1", "×カ発第"}, {"T1", "号"}, {"P2", "年"}, {"R2", "月"}, {"T2", "日"}, {"A4", "〒"},
              {"L8", "様"}, {"I10", "催　告　書"}, {"M20", "年"}, {"O20", "月"}, {"Q20", "日（"}, {"S20", "）までに"},
              {"X11", "連盟会費未納明細"}, {"X13", "期間"}, {"AA13", "年度"}, {"AC13", "月～"},
              {"AI13", "年度"}, {"AK13", "月分"}, {"X14", "月数"}, {"AA14", "か月"}, {"AC14", "金額"},
              {"AF14", "円"}, {"AE16", "合計"}, {"AI16", "円"}, {"H20", "納入期日"}});
    for (int i = 0; i < 6; ++i)
        b.text(QStringLiteral("B%1").arg(12 + i), QString::fromUtf8(kDemandBody[i]));
    b.font("I10", kMincho, 16, true);
    b.font("B8", kMincho, 14, true);
    b.numberFormat("B4:B8", "@");
    fillCells(b, {"R1", "N2", "O2", "Q2", "S2", "J20", "L20", "N20", "P20", "R20", "Y13", "Z13", "AB13", "AG13",
                  "AH13", "AJ13", "Z14", "AD14", "AG16"});
    // The deadline reads as one line: label, era, year 年 month 月 day 日（weekday）までに.
    b.merge("H20:I20").merge("J20:K20").merge("S20:U20");
    b.align("AD14", "right").align("AG16", "right");
    b.border("X13:AL16", kr::xlsx::EdgeLeft | kr::xlsx::EdgeRight | kr::xlsx::EdgeTop | kr::xlsx::EdgeBottom);
    b.printArea("A1:AL24");
}

KR_REPORT_TEMPLATE(kaihi_nounyu_saikokusho, "会費納入催告書")
{
    // V3 number; T4-Y4 issue date (era, year, month, day); D7 name;
    // R21/T21/V21/X21 deadline, on the one line of 納入期日; lines E32:W44 (E era, G year, H "年度",
    // K first month, L "月～", N last month, O "月分", R amount, W "円");
    // I45 months and R45 amount of the member's lines.
    letterPage(b, false);
    b.columnWidth("A:AA", 3.5);
    b.rowHeights(1, 46, 17);
    b.font("A1:AA46", kMincho, 10.5);
    texts(b, {{"R3", "×カ発第"}, {"X3", "号"}, {"V4", "年"}, {"X4", "月"}, {"Z4", "日"},
              {"H10", "会費納入催告書"}, {"B12", "拝啓　時下ますますご清祥のこととお慶び申し上げます。"},
              {"B13", "さて、本会の会費につきまして、下記のとおり未納となっております。"},
              {"B14", "会則に基づき、下記の期日までに必ずご納入くださいますよう"},
              {"B15", "ここに催告いたします。"},
              {"B16", "なお、本状と行き違いにご納入の節は、悪しからずご容赦ください。"},
              {"T18", "敬具"}, {"O21", "納入期日"}, {"U21", "年"}, {"W21", "月"}, {"Y21", "日までに"},
              {"M28", "記"}, {"E31", "年　度"}, {"K31", "未納期間"}, {"R31", "未納金額"}, {"B45", "合計"},
              {"J45", "か月"}, {"W45", "円"}});
    b.font("H10", kMincho, 16, true);
    b.font("D7", kMincho, 14, true);
    b.numberFormat("D7", "@");
    fillCells(b, {"V3", "T4", "U4", "W4", "Y4", "R21", "T21", "V21", "X21"});
    // The deadline reads as one line: label, era, year 年 month 月 day 日までに.
    b.merge("O21:Q21").merge("R21:S21").merge("Y21:AA21");
    b.numberFormat("E32:W45", "@");
    b.align("R32:R45", "right").align("I45", "right");
    b.border("B31:AA31", kr::xlsx::EdgeBottom);
    b.border("B45:AA45", kr::xlsx::EdgeTop);
    b.printArea("A1:AA46");
}
