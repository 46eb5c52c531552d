// The member ledger sheet: one A4 page with everything the register holds
// about one member. Column A holds the captions; the member card writes the
// values into the cells named beside them.

#include "registry.h"

#include "shared/report/xlsx.h"
#include "shared/ui/fonts.h"

KR_REPORT_TEMPLATE(kaiin_meibo, "会員名簿")
{
    using kr::xlsx::AllEdges;
    b.columnWidth("A", 13).columnWidth("B:C", 12).columnWidth("D:F", 11).columnWidth("G", 9).columnWidth("H", 12);
    b.text("A1", "会員台帳").font("A1", kr::ui::kMincho, 16, true).merge("A1:H1").align("A1:H1", "center", "center");
    b.rowHeight(1, 28);
    b.rowHeights(3, 41, 18);

    // Caption in column A, a value range merged beside it.
    auto line = [&b](int row, const char *caption, const char *values) {
        const QString r = QString::number(row);
        b.text("A" + r, QString::fromUtf8(caption));
        if (values)
            b.merge(QString::fromLatin1(values));
    };
    auto caption = [&b](const char *cell, const char *text) {
        b.text(QString::fromLatin1(cell), QString::fromUtf8(text)).align(QString::fromLatin1(cell), "center", "center");
    };
    line(3, "管理番号", "B3:D3");
    line(4, "会員番号", "B4:D4");
    b.align("B4", "left");
    line(5, "フリガナ", "B5:H5");
    line(6, "氏名", "B6:H6");
    b.font("B6", kr::ui::kMincho, 14, true);
    line(7, "性別", "B7:D7");
    line(8, "支部", "B8:H8");
    line(9, "個人・法人", "B9:D9");
    line(10, "入会年月日", nullptr);
    caption("C10", "登録年月日");
    caption("E10", "有効年月日");
    caption("G10", "生年月日");
    line(11, "自宅住所", "C11:H11");
    line(12, "自宅電話", "B12:D12");
    caption("E12", "FAX");
    b.merge("F12:H12");
    line(13, "事務所住所", "C13:H13");
    line(14, "事務所電話", "B14:D14");
    caption("E14", "FAX");
    b.merge("F14:H14");
    line(15, "URL", "B15:C15");
    caption("D15", "E-Mail");
    b.merge("E15:F15");
    caption("G15", "Fnet");
    line(16, "資格", "B16:H16");
    line(17, "その他資格", "B17:H17");
    line(18, "専門部会", "B18:H18");
    b.wrap("B17:H18");

    // Officer posts: eight in two columns.
    b.text("A21", "役員").merge("A21:A25").align("A21:A25", "center", "center");
    caption("B21", "役職名");
    caption("C21", "任期");
    b.merge("C21:D21");
    caption("E21", "役職名");
    caption("F21", "任期");
    b.merge("F21:H21");
    for (int r = 22; r <= 25; ++r) {
        b.merge(QStringLiteral("C%1:D%1").arg(r));
        b.merge(QStringLiteral("F%1:H%1").arg(r));
    }

    line(26, "本籍", "C26:H26");
    line(27, "主たる事務所", "C27:H27");
    line(28, "所在地", "C28:H28");
    for (int k = 1; k <= 5; ++k) {
        const int r = 28 + k;
        b.text(QStringLiteral("A%1").arg(r), QStringLiteral("従たる事務所%1").arg(k));
        b.merge(QStringLiteral("C%1:H%1").arg(r));
    }
    line(34, "変更事由", "B34:F34");
    caption("G34", "変更日");
    line(35, "取消日", "B35:D35");
    line(36, "取消事由", "B36:H36");
    line(37, "廃業日", "B37:D37");
    line(38, "廃業事由", "B38:H38");
    line(39, "処分日", nullptr);
    b.text("D39", "（１４条・１４条の２）");
    line(40, "再発行日", "B40:D40");
    b.text("A41", "業務停止期間").merge("A41:C41");
    b.merge("D41:H41");

    // The dates the card writes show as it shows them.
    for (const char *cell : {"B10", "D10", "F10", "H10", "H34", "B35", "B37", "B39", "C39", "B40"})
        b.numberFormat(QString::fromLatin1(cell), QStringLiteral("yyyy/mm/dd")).align(QString::fromLatin1(cell), "left");
    b.align("A3:A41", "distributed", "center");
    b.align("A41:C41", "left", "center");
    // Numbers kept as text: a management number keeps its leading zeros.
    for (const char *cell : {"B3", "B12", "F12", "B14", "F14", "H15"})
        b.numberFormat(QString::fromLatin1(cell), QStringLiteral("@"));
    b.border("A3:H18", AllEdges);
    b.border("A21:H41", AllEdges);
    kr::report::TemplateBuilder::Page page;
    page.fitToWidth = 1;
    page.fitToHeight = 1;
    page.centerHorizontally = true;
    b.page(page);
    b.printArea("A1:H41");
}
