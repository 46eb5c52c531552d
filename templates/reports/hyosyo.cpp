// The two lists of awardees: members and assistants. A4 landscape; the page
// number and the reference date at the top right (I1/I2 or H1/H2), the award
// in B5 beside "表彰名", the headings in row 7 and 37 detail rows, 8 to 44.

#include "registry.h"

#include "shared/ui/fonts.h"

namespace {

using kr::report::TemplateBuilder;

struct Column {
    const char *heading;
    double width;
    const char *align;
};

void AwardList(TemplateBuilder &b, const QString &title, const QList<Column> &cols)
{
    const QString last = QString(QChar(char16_t(u'A' + cols.size() - 1)));
    const auto cell = [](int col, int row) { return QString(QChar(char16_t(u'A' + col))) + QString::number(row); };

    for (int c = 0; c < cols.size(); ++c)
        b.columnWidth(QString(QChar(char16_t(u'A' + c))), cols[c].width);
    b.page({.paper = 9, .landscape = true, .left = 1.2, .right = 1.2, .top = 1.2, .bottom = 1.2, .header = 0.5,
            .footer = 0.5, .centerHorizontally = true, .fitToWidth = 1, .fitToHeight = 1});

    b.text("A3", title).font("A3", kr::ui::kMincho, 18, true).align("A3:" + last + "3", "center").merge("A3:" + last + "3");
    b.rowHeight(3, 27);
    b.font(last + "1:" + last + "2", kr::ui::kPGothic, 10).align(last + "1:" + last + "2", "right");
    // The reference date is printed as the screen gives it, "yyyy/mm/dd".
    b.numberFormat(last + "1:" + last + "2", "@");

    b.text("A5", QStringLiteral("表彰名")).font("A5", kr::ui::kMincho, 12, true);
    b.font("B5", kr::ui::kMincho, 12, true).merge("B5:D5").border("B5:D5", kr::xlsx::EdgeBottom);

    for (int c = 0; c < cols.size(); ++c)
        b.text(cell(c, 7), QString::fromUtf8(cols[c].heading));
    b.font("A7:" + last + "7", kr::ui::kPGothic, 10, true).align("A7:" + last + "7", "center", "center");
    b.rowHeight(7, 18);

    b.font("A8:" + last + "44", kr::ui::kPGothic, 9);
    b.rowHeights(8, 44, 12.75);
    for (int c = 0; c < cols.size(); ++c)
        b.align(cell(c, 8) + ":" + cell(c, 44), cols[c].align, "center");
    // Numbers and dates are printed as the screen shows them.
    b.numberFormat("A8:" + last + "44", "@");
    b.border("A7:" + last + "44", kr::xlsx::AllEdges);
    b.printArea("A1:" + last + "44");
}

} // namespace

KR_REPORT_TEMPLATE(hyosyo_kaiin, "表彰会員一覧")
{
    AwardList(b, QStringLiteral("表彰会員一覧"),
              {{"支　部", 11, "left"}, {"会員番号", 9, "right"}, {"名　　前", 18, "left"}, {"入会日", 11, "center"},
               {"誕生日", 11, "center"}, {"個人･法人", 9, "center"}, {"住　　所", 44, "left"}, {"Tel", 14, "left"},
               {"Fax", 14, "left"}});
}

KR_REPORT_TEMPLATE(hyosyo_hojo, "表彰補助者一覧")
{
    AwardList(b, QStringLiteral("表彰補助者一覧"),
              {{"支　部", 11, "left"}, {"会員番号", 9, "right"}, {"ｺｰﾄﾞ", 8, "right"}, {"名　　前", 18, "left"},
               {"設置日", 11, "center"}, {"住　　所", 48, "left"}, {"Tel", 14, "left"}, {"Fax", 14, "left"}});
}
