/*
 * Lists non-members by class and division. F10 counts them into the left grid, one row per group
 * plus a total, and a click on a count row fills the right-hand name list for that group. The
 * count's filter and groups are kept in countFilter_ and countGroups_, so a later click lists by
 * the count as it was drawn, not by the boxes as they now stand. Clicking a name row marks it;
 * envelopes, labels, the list print and the CSV take the marked rows. On resize the grids stretch
 * by the shares recorded when the window is first shown.
 */
#include "kaiingaijoken_frm.h"

#include "nonmembers/rules/nonmember_rules.h"

#include "shared/lookups/codes.h"
#include "shared/report/prt_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/text/csv.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

namespace kr {

using namespace nonmembers;

namespace {

// Caption of the last count row, whose two code columns hold 0.
const QString kTotal = QStringLiteral("総合計");
const QString kNothingToSave = QStringLiteral("保存するデータがありません。");

// The last two columns, one unit wide, carry bunrui and kubun for each row; the total row writes 0
// in both.
constexpr GridColumn kCountColumns[] = {
    {1200, flexAlignLeftCenter, "分類"}, {1200, flexAlignLeftCenter, "区分"}, {800, flexAlignRightCenter, "人数"},
    {1, flexAlignLeftCenter, "bunrui"},  {1, flexAlignLeftCenter, "kubun"},
};
// Column 0 holds the mark that clicks toggle; the four narrow columns after Fax carry no caption.
constexpr GridColumn kMeiboColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {1000, flexAlignRightCenter, "コード"}, {2000, flexAlignLeftCenter, "名　　前"},
    {1000, flexAlignLeftCenter, "〒"},      {4000, flexAlignLeftCenter, "住所"},    {1500, flexAlignLeftCenter, "Tel"},
    {1500, flexAlignLeftCenter, "Fax"},     {1, flexAlignLeftCenter, ""},          {1, flexAlignLeftCenter, ""},
    {1, flexAlignLeftCenter, ""},           {1, flexAlignLeftCenter, ""},
};

// Trimmed division name for a code, used in the F9 heading.
QString kubunName(int code)
{
    return TrimBlanks(GetNamaeByCode(QStringLiteral("Kubun"), code));
}

} // namespace

KaiinGaiJoken_frm::KaiinGaiJoken_frm()
{
    setDesign(QStringLiteral("会員外条件別"), 15300, 9000);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会員外条件別一覧表"), {300, 150, 5000, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    addLabel(QStringLiteral("分類"), {300, 765, 900, 285}, cap);
    cbox.set(0, addComboBox({1300, 750, 2400, 315}, 0));
    addLabel(QStringLiteral("区分"), {4000, 765, 900, 285}, cap);
    cbox.set(1, addComboBox({5000, 750, 2400, 315}, 1));
    addLabel(QStringLiteral("手入力名称"), {300, 1215, 1100, 285}, cap);
    ebox.set(0, addTextBox({1500, 1200, 3600, 315}, 2, {.maxLength = 50, .ime = Ime::Hiragana}));
    addLabel(QStringLiteral("手入力住所"), {5400, 1215, 1100, 285}, cap);
    ebox.set(1, addTextBox({6600, 1200, 4800, 315}, 3, {.maxLength = 50, .ime = Ime::Hiragana}));
    // What the lists are drawn by.
    DeclareStoresNothing(ebox(0));
    DeclareStoresNothing(ebox(1));

    addLabel(QStringLiteral("人数"), {300, 1700, 900, 285}, cap);
    addLabel(QStringLiteral("名簿"), {4100, 1700, 900, 285}, cap);
    // Shows the number of names in the list; fillMeibo sets it.
    sNinsuu = addLabel(QString(), {12900, 1700, 1000, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    addLabel(QStringLiteral("人"), {13950, 1700, 300, 285});
    List = addGrid({300, 2000, 3600, 5600});
    ListMeibo = addGrid({4100, 2000, 10900, 5600});

    // Buttons 0 to 6 form one row; indexes 7 and 8 are never set, and 9 and 10 follow further
    // right.
    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "宛名大(F2)", "宛名小(F3)", "人数(F4)", "名簿(5)", "csv(6)"};
    for (int i = 0; i <= 6; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + 1350 * i, 7800, 1250, 435}));
    Command.set(9, addButton(QStringLiteral("絞込み(F9)"), {9800, 7800, 1250, 435}));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {11150, 7800, 1250, 435}));
    cmdDM = addButton(QStringLiteral("ＤＭ"), {12800, 7800, 900, 435});
    // Read by report::TypedLabelStart, both on Enter in this box and when the DM button prints.
    dmNo = addTextBox({13750, 7860, 600, 315}, 4, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    report::DeclareLabelStartBox(dmNo);
    KobetuAdd = addOptionButton(QStringLiteral("住所別"), {8400, 8380, 1200, 285});
    AllAdd = addOptionButton(QStringLiteral("住所一括"), {9700, 8380, 1400, 285});
    // The per-address CSV layout is the default; checking AllAdd selects the other layout in
    // SaveMeiboCsv.
    KobetuAdd->setChecked(true);
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, 8380, 6000, 285});

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { PrintFutouDai(); }},
        {3, Qt::Key_F3, [this] { PrintFutouSyo(); }},
        {4, Qt::Key_F4, [this] { PrintNinsuu(); }},
        {5, Qt::Key_F5, [this] { PrintMeibo(); }},
        {6, 0, [this] { SaveMeiboCsv(); }},
        {9, Qt::Key_F9, [this] { ShowMeibo(-1); }},
        {10, Qt::Key_F10, [this] { ShowCounts(); }},
    });
    // The count beside the name list goes with it; a new count empties both.
    ui::DeclareListingLabels({{sNinsuu}, {Qt::Key_F9, Qt::Key_F10}, {Command(9), Command(10)}});
    connectCommand(cmdDM, &QPushButton::clicked, [this] { PrintDm(); });
    connectCommand(List, &FlexGrid::clicked, [this] { countRowClicked(); });
    connectCommand(ListMeibo, &FlexGrid::clicked, [this] { meiboClicked(); });
}

void KaiinGaiJoken_frm::init()
{
    setKeyPreview(true);
    // Blank entries come first, so an empty class or division means no filter in boxFilter.
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Bunrui ORDER BY Code"), cbox(0));
    FillComboWithBlank(QStringLiteral("SELECT Code, Namae FROM Kubun ORDER BY Code"), cbox(1));
    // The print date is fixed when the screen is opened, not at print time.
    PrintDate = QDate::currentDate();
    // Reset so the next showing records the layout again.
    layoutRecorded_ = false;
    ClearScreen();
}

// ---------------------------------------------------------------- grids

void KaiinGaiJoken_frm::SetCountGridHead()
{
    List->setFixedCols(0);
    SetGridColumns(*List, kCountColumns);
}

void KaiinGaiJoken_frm::SetMeiboGridHead()
{
    ListMeibo->setFixedCols(0);
    SetGridColumns(*ListMeibo, kMeiboColumns);
}

void KaiinGaiJoken_frm::ClearScreen()
{
    ClearForm(*this);
    // Row 0 is the header; setRows(1) leaves only that row, and the head is set again.
    List->setRows(1);
    SetCountGridHead();
    ListMeibo->setRows(1);
    SetMeiboGridHead();
    sNinsuu->clear();
    SelBunruiNamae.clear();
    countGroups_.clear();
    heading_ = {};
    cbox(0)->setFocus(Qt::OtherFocusReason);
}

ListFilter KaiinGaiJoken_frm::boxFilter() const
{
    ListFilter f;
    // A blank entry shows empty text and leaves the class unfiltered; otherwise the entry's item
    // data is the code.
    if (!cbox(0)->currentText().isEmpty())
        f.bunrui = int16_t(ComboItemData(cbox(0)));
    if (!cbox(1)->currentText().isEmpty())
        f.kubun = int16_t(ComboItemData(cbox(1)));
    f.name = TrimBlanks(ebox(0)->text());
    f.address = TrimBlanks(ebox(1)->text());
    return f;
}

void KaiinGaiJoken_frm::ShowCounts()
{
    const ListFilter filter = boxFilter();
    const QList<CountRow> counts = CountNonMembers(db(), filter);
    QList<QStringList> rows;
    QList<Group> groups;
    int64_t total = 0;
    // rows and groups grow in step, so grid row r, counted after the header, pairs with
    // countGroups_ at r - 1.
    for (const CountRow &c : counts) {
        rows.append(CountGridRow(c, GetNamaeByCode(QStringLiteral("Kubun"), c.group.kubun)));
        groups.append(c.group);
        total += c.count;
    }
    // The total row, e.g. counts 3 and 5 give 8 here.
    rows.append({kTotal, QString(), CountText(total), QStringLiteral("0"), QStringLiteral("0")});
    groups.append(Group{Group::Total});
    List->setRows(1);
    SetCountGridHead();
    FillGridRows(*List, rows);
    ListMeibo->setRows(1);
    SetMeiboGridHead();
    sNinsuu->clear();
    heading_ = {};
    // The filter is kept for later clicks; the division name is kept only when the count was
    // filtered by division, for the total row's heading.
    countFilter_ = filter;
    countKubunName_ = filter.kubun ? cbox(1)->currentText() : QString();
    countGroups_ = groups;
}

void KaiinGaiJoken_frm::countRowClicked()
{
    const int r = List->row();
    // Ignores the header, an empty grid and any row beyond the recorded groups.
    if (List->rows() <= 1 || r < 1 || r > countGroups_.size())
        return;
    const Group group = countGroups_.at(r - 1);
    // The heading's division comes from column 1 of the clicked row; its class comes from column
    // 0, but only for a class row.
    ListHeading h{QString(), TrimBlanks(List->textMatrix(r, 1)), countFilter_.name, countFilter_.address};
    switch (group.kind) {
    case Group::Class:
        SelBunruiNamae = List->textMatrix(r, 0);
        SelBunruiCode = group.bunrui;
        SelKubunCode = group.kubun;
        h.bunrui = SelBunruiNamae;
        break;
    // An unclassified row lists with class code 0.
    case Group::Unclassified:
        SelBunruiCode = 0;
        SelKubunCode = group.kubun;
        break;
    default:
        // Every non-member counted: under a class filter that one class.
        SelBunruiCode = countFilter_.bunrui.value_or(0);
        SelKubunCode = countFilter_.kubun.value_or(0);
        h.bunrui = countFilter_.bunrui ? TrimBlanks(GetNamaeByCode(QStringLiteral("Bunrui"), SelBunruiCode)) : QString();
        h.kubun = countKubunName_;
        break;
    }
    fillMeibo(countFilter_, group);
    // Set after the list is filled, so a print uses the heading of the list on screen.
    heading_ = h;
}

void KaiinGaiJoken_frm::ShowMeibo(int mode)
{
    // A row number selects that count row and lists it as a click would.
    if (mode >= 1) {
        List->setRow(mode);
        countRowClicked();
        return;
    }
    // F9: the name and address boxes over every class, in the division of
    // the last count row clicked.
    ListFilter filter;
    filter.name = TrimBlanks(ebox(0)->text());
    filter.address = TrimBlanks(ebox(1)->text());
    fillMeibo(filter, Group{Group::Narrowing, 0, int16_t(SelKubunCode)});
    // The heading names no class, and names the division only when its code is nonzero.
    heading_ = {QString(), SelKubunCode != 0 ? kubunName(SelKubunCode) : QString(), filter.name, filter.address};
}

void KaiinGaiJoken_frm::fillMeibo(const ListFilter &filter, const Group &group)
{
    const QList<Listed> listed = ListNonMembers(db(), filter, group);
    QList<QStringList> rows;
    rows.reserve(listed.size());
    for (const Listed &l : listed)
        rows.append(MeiboGridRow(l));
    ListMeibo->setRows(1);
    SetMeiboGridHead();
    FillGridRows(*ListMeibo, rows);
    sNinsuu->setText(CountText(listed.size()));
}

void KaiinGaiJoken_frm::meiboClicked()
{
    const int r = ListMeibo->row();
    // Clicks on the header or on an empty list mark nothing.
    if (ListMeibo->rows() <= 1 || r < 1)
        return;
    // Toggles the row: a marked row loses its mark, and any other text becomes the mark.
    ListMeibo->setTextMatrix(r, meibo::Mark, ListMeibo->textMatrix(r, meibo::Mark) == kMark ? QString() : kMark);
}

// ---------------------------------------------------------------- keys and layout

bool KaiinGaiJoken_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        // Ctrl+P selects the whole name list and copies it, whichever field has focus.
        SelectWholeGrid(*ListMeibo);
        CopyGridSelection(*ListMeibo);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool KaiinGaiJoken_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == cbox(0) && key == Qt::Key_Return) {
        cbox(1)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Enter on the division combo is swallowed so focus stays; Up moves back to the class combo.
    if (field == cbox(1) && (key == Qt::Key_Return || key == Qt::Key_Up)) {
        if (key == Qt::Key_Up)
            cbox(0)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Up on the class combo is swallowed, so focus does not leave the top field.
    if (field == cbox(0) && key == Qt::Key_Up)
        return true;
    if (field == ebox(0) && key == Qt::Key_Up) {
        cbox(1)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Enter in the DM box reads its number, then still goes on to the default handling.
    if (field == dmNo && key == Qt::Key_Return)
        report::TypedLabelStart(dmNo);
    return Form::fieldKeyDown(field, key, mods);
}

bool KaiinGaiJoken_frm::event(QEvent *e)
{
    // Recorded once the window is scaled and shown (its first activation).
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !layoutRecorded_ && width() > 0) {
        layoutRecorded_ = true;
        // Shares of the window width, e.g. a list 3600 wide in a 15300-wide window gives 0.235, so
        // at width 20000 it becomes about 4705.
        listShare_ = double(List->width()) / width();
        meiboShare_ = double(ListMeibo->width()) / width();
        // The gap between the grids, the space below them and the buttons' distance from the
        // bottom edge stay fixed in pixels.
        gap_ = ListMeibo->x() - (List->x() + List->width());
        gridBottom_ = height() - (List->y() + List->height());
        buttonDistance_ = height() - Command(0)->y();
    }
    return Form::event(e);
}

void KaiinGaiJoken_frm::resizeEvent(QResizeEvent *e)
{
    Form::resizeEvent(e);
    // Before the first recording the shares are unknown, so nothing moves.
    if (!layoutRecorded_)
        return;
    // At least 1, so a very short window never gives a negative size.
    const int gridHeight = std::max(1, height() - gridBottom_ - List->y());
    List->resize(std::max(1, int(width() * listShare_)), gridHeight);
    ListMeibo->setGeometry(List->x() + List->width() + gap_, ListMeibo->y(), std::max(1, int(width() * meiboShare_)),
                           gridHeight);
    const int top = height() - buttonDistance_;
    // Buttons 0 to 6 keep their distance from the bottom edge.
    for (int i = 0; i <= 6; ++i)
        Command(i)->move(Command(i)->x(), top);
    message->move(message->x(), top + (message->y() - Command(0)->y()));
}

// ---------------------------------------------------------------- outputs

bool KaiinGaiJoken_frm::askPrinter()
{
    // True only when the printer dialog was confirmed.
    Prt_frm dialog;
    ui::ExecModal(dialog);
    return dialog.PrintOK;
}

void KaiinGaiJoken_frm::printMailing(const QList<report::Addressee> &list,
                                     const std::function<void(const QList<report::Addressee> &)> &print)
{
    // Nothing marked: no sheet, not even an empty label sheet.
    if (report::RefuseEmptyMailing(list) || !askPrinter())
        return;
    print(list);
}

void KaiinGaiJoken_frm::PrintFutouDai()
{
    // Collects the addressees left out of the envelope list; they are reported after the attempt,
    // even when nothing was printed.
    report::LeftOutAddressees leftOut(report::LeftOutAddressees::Register::NonMembers);
    printMailing(EnvelopeList(*ListMeibo, leftOut),
                 [](const auto &list) { report::PrintEnvelopes(report::kLargeEnvelope, list); });
    leftOut.say();
}

void KaiinGaiJoken_frm::PrintFutouSyo()
{
    report::LeftOutAddressees leftOut(report::LeftOutAddressees::Register::NonMembers);
    printMailing(EnvelopeList(*ListMeibo, leftOut),
                 [](const auto &list) { report::PrintEnvelopes(report::kSmallEnvelope, list); });
    leftOut.say();
}

void KaiinGaiJoken_frm::PrintDm()
{
    // The label start is read from the DM box before the list is checked and the printer asked.
    const int start = report::TypedLabelStart(dmNo);
    printMailing(LabelList(*ListMeibo), [start](const auto &list) { report::PrintAddressLabels(list, start); });
}

void KaiinGaiJoken_frm::PrintNinsuu()
{
    // A grid with only its header row means no count was drawn.
    if (List->rows() <= 1) {
        AlertBox(report::kNothingToPrint);
        return;
    }
    if (askPrinter())
        nonmembers::PrintNinsuu(*List, PrintDate);
}

void KaiinGaiJoken_frm::PrintMeibo()
{
    // Needs at least one marked name.
    if (MarkedRows(*ListMeibo).isEmpty()) {
        AlertBox(report::kNothingToPrint);
        return;
    }
    if (askPrinter())
        nonmembers::PrintMeibo(*ListMeibo, PrintDate, heading_);
}

QString KaiinGaiJoken_frm::CsvPath()
{
    // A file in the Csv folder under the current directory.
    return QDir(QDir::current().filePath(QStringLiteral("Csv"))).filePath(QStringLiteral("会員外名簿.csv"));
}

void KaiinGaiJoken_frm::SaveMeiboCsv()
{
    if (ListMeibo->rows() <= 1) {
        AlertBox(kNothingToSave);
        return;
    }
    // The layout is chosen once for all rows, with the header names matching the fields.
    const bool allAdd = AllAdd->isChecked();
    const QStringList names = CsvFieldNames(allAdd);
    QString text;
    QStringList unwritable;
    for (int r = 1; r < ListMeibo->rows(); ++r) {
        // Unmarked rows are left out of the file.
        if (ListMeibo->textMatrix(r, meibo::Mark) != kMark)
            continue;
        const QStringList fields = CsvFields(*ListMeibo, r, allAdd);
        for (int i = 0; i < fields.size(); ++i) {
            // Every field of every marked row is checked, so one message lists all the characters
            // Shift-JIS can't hold, and nothing is written if any are found.
            const QString bad = NonCp932Characters(fields[i]);
            if (!bad.isEmpty())
                unwritable.append(QStringLiteral("コード%1 %2 の%3: %4")
                                      .arg(fields[0], TrimBlanks(ListMeibo->textMatrix(r, meibo::Namae)), names[i], bad));
        }
        text += CsvLine(fields);
    }
    if (!unwritable.isEmpty()) {
        AlertBox(QStringLiteral("Shift-JISで書けない文字があるため保存しませんでした。\n") + unwritable.join('\n'));
        return;
    }
    // The whole text is written at once; on error, the notice gives the file path and the error
    // text.
    const QString error = WriteCp932File(CsvPath(), text);
    if (!error.isEmpty()) {
        AlertBox(QStringLiteral("会員外名簿.csvを保存できませんでした。\n") + CsvPath() + QStringLiteral("\n") + error);
        return;
    }
    AlertBox(QStringLiteral("保存しました。"));
}

} // namespace kr
