#include "yubinchk_frm.h"

#include "shared/ui/wait_cursor.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

namespace kr {

namespace {

using namespace colalign;

const GridColumn kMemberCols[] = {
    {400, R, "支部"}, {1000, R, "会員番号"}, {2000, L, "名　　前"}, {1000, C, "〒"}, {4000, L, "事務所住所"},
};
const GridColumn kNonMemberCols[] = {
    {600, R, "コード"}, {2000, L, "名　　前"}, {1000, C, "〒"}, {4000, L, "住所"},
};

// An empty list under the heading of the columns. A column designed
// narrower than its heading (支部 at 400 twips) is widened so the heading
// shows whole instead of as "…".
void writeLayout(FlexGrid &list, std::span<const GridColumn> cols)
{
    list.setRows(1);
    SetGridColumns(list, cols);
    const QTableView *table = list.table();
    const QFontMetrics fm(table->font());
    // The cell's text margins on both sides and its grid line.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 1;
    for (int c = 0; c < int(cols.size()); ++c) {
        if (!cols[c].heading)
            continue;
        const int needed = (fm.horizontalAdvance(QString::fromUtf8(cols[c].heading)) + margins) * kTwipsPerPixel;
        if (list.colWidth(c) < needed)
            list.setColWidth(c, needed);
    }
}

} // namespace

YubinChk_frm::YubinChk_frm()
{
    setDesign(QStringLiteral("郵便番号"), 10470, 7530);
    Title = addLabel(QStringLiteral("郵便番号チェック"), {3165, 135, 3615, 390}, {.points = 15.75});
    OptKaiin = addOptionButton(QStringLiteral("会員"), {450, 285, 960, 240});
    OptKaiinGai = addOptionButton(QStringLiteral("会員外"), {435, 660, 960, 240});
    OptKaiin->setChecked(true);
    iCaption.set(7, addLabel(QStringLiteral("支部"), {3105, 675, 1215, 285}));
    cbox.set(0, addComboBox({4455, 660, 2430, 345}, 0));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {8850, 750, 1125, 375}, 1));
    List = addGrid({195, 1260, 10140, 6060}, 2);
    List->setFixedCols(0);
    List->setBackColorFixed(QColor(0xE0, 0xE0, 0xE0));
    writeLayout(*List, kMemberCols);

    // The keys of the other list screens: F10 shows, Esc closes.
    bindCommands(Command, {
        {10, Qt::Key_F10, [this] { check(); }},
        {-1, Qt::Key_Escape, [this] { close(); }},
    });
}

void YubinChk_frm::init()
{
    setKeyPreview(true);
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    ClearForm(*this);
    writeMemberLayout();
    cbox(0)->setFocus(Qt::OtherFocusReason);
}

void YubinChk_frm::writeMemberLayout()
{
    writeLayout(*List, kMemberCols);
}

void YubinChk_frm::writeNonMemberLayout()
{
    writeLayout(*List, kNonMemberCols);
}

// ---------------------------------------------------------------- the check

void YubinChk_frm::check()
{
    WaitCursor wait;
    db().exec(QStringLiteral("DELETE FROM TempJoken"));
    if (OptKaiin->isChecked())
        checkMembers();
    else if (OptKaiinGai->isChecked())
        checkNonMembers();
}

void YubinChk_frm::checkMembers()
{
    const int branch = ComboItemData(cbox(0));
    QString condition;
    Params params;
    if (branch != 0) {
        condition = QStringLiteral(" AND Kaiin.SibuCode = ?");
        params << Value(branch);
    }
    writeMemberLayout();
    db().exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo, oYubin) SELECT Kaiin.KaiinNo, Kaiin.oYubin FROM Kaiin"
                             " WHERE (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)%1 ORDER BY Kaiin.KaiinNo")
                  .arg(condition),
              params);
    normaliseCodes();
    fill(QStringLiteral("SELECT Kaiin.SibuCode, Kaiin.KaiinNo, Kaiin.Namae, Kaiin.oYubin,"
                        " Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3"
                        " FROM Kaiin INNER JOIN TempJoken ON Kaiin.KaiinNo = TempJoken.KaiinNo"
                        " WHERE NOT EXISTS (SELECT 1 FROM Zip WHERE Zip.Yubin = TempJoken.Yubin)"
                        " ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo"),
         {});
}

// Every live non-member; the branch combo plays no part.
void YubinChk_frm::checkNonMembers()
{
    writeNonMemberLayout();
    db().exec(QStringLiteral("INSERT INTO TempJoken (KaiinNo, oYubin) SELECT KaiinGai.Code, KaiinGai.yubin FROM KaiinGai"
                             " WHERE (KaiinGai.DelFlag = 0 OR KaiinGai.DelFlag IS NULL) ORDER BY KaiinGai.Code"));
    normaliseCodes();
    fill(QStringLiteral("SELECT KaiinGai.Code, KaiinGai.Namae, KaiinGai.yubin,"
                        " KaiinGai.Addr1, KaiinGai.Addr2, KaiinGai.Addr3"
                        " FROM KaiinGai INNER JOIN TempJoken ON KaiinGai.Code = TempJoken.KaiinNo"
                        " WHERE NOT EXISTS (SELECT 1 FROM Zip WHERE Zip.Yubin = TempJoken.Yubin)"
                        " ORDER BY KaiinGai.Code"),
         {});
}

// The form compared with Zip: a code of exactly eight characters without its
// fourth (123-4567 -> 1234567), any other code as stored; a missing code
// stays missing and matches nothing.
void YubinChk_frm::normaliseCodes()
{
    db().exec(QStringLiteral("UPDATE TempJoken SET Yubin = substr(oYubin, 1, 3) || substr(oYubin, -4)"
                             " WHERE length(oYubin) = 8"));
    db().exec(QStringLiteral("UPDATE TempJoken SET Yubin = oYubin WHERE length(oYubin) <> 8"));
}

void YubinChk_frm::fill(const QString &sql, const Params &params)
{
    Statement st(db(), sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        const int n = st.columnCount();
        QStringList cells;
        cells << NullToStr(NullToZero(st.value(0)));
        // Column 0 is a number, the last three fields are the address parts,
        // each trimmed and joined without separator.
        const int addrFrom = n - 3;
        for (int c = 1; c < addrFrom; ++c)
            cells << NullToStr(st.value(c));
        cells << NullToStr(st.value(addrFrom)) + NullToStr(st.value(addrFrom + 1)) + NullToStr(st.value(addrFrom + 2));
        rows << cells;
    }
    FillGridRows(*List, rows);
}

// ---------------------------------------------------------------- keys

bool YubinChk_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Ctrl+P, not P: a bound key would act whatever the modifiers.
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return false;
}

} // namespace kr
