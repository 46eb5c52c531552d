/*
 * Provides the attendee grid for the minutes use and for the 交通費日当 use. Its rows hold members or
 * named non-members with attendance, six yen amounts, a computed 合計 and a 懇談会 mark. One hidden
 * line box is laid over the current cell. writeCell checks the box and writes it back, throwing
 * RefusedInput so a bad amount or 懇談会 entry stays in the box. Rows come from the officer and
 * member pickers, or from load through the ShownDetailPage, which also saves. Changes to amounts
 * or attendance call the optional amountsChanged callback. ShowMeiboTotal fills the optional
 * totalLabel and then calls totalsChanged.
 */
#include "attendee_grid.h"

#include "help_kanji_yakuin_frm.h"
#include "queries/attendee_lines.h"
#include "rules/minutes_rules.h"

#include "shell/help_kanji_frm.h"
#include "shared/lookups/members.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/number_box.h"
#include "shared/settings.h"
#include "shared/ui/typing_limit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>

namespace kr {

using namespace minutes;

namespace {
// The two texts of the 出欠 column; a click switches between exactly these.
const QString kPresent = QStringLiteral("出席");
const QString kAbsent = QStringLiteral("欠席");

// The amount columns of an attendee row, named by their headings.
QList<QPair<int, NumberCellSpec>> attendeeAmountColumns()
{
    // Each amount column is read with TypedYenRule and carries its heading as the caption of its
    // number-cell spec.
    const QList<QPair<int, const char *>> headings = {
        {meibo::Kotuhi, "交通費"}, {meibo::Nitou, "日当"}, {meibo::Koen, "講演料"},
        {meibo::Tomari, "宿泊料"}, {meibo::Rei, "謝礼"},   {meibo::Kosi, "講師料"},
    };
    QList<QPair<int, NumberCellSpec>> columns;
    for (const auto &[col, heading] : headings)
        columns.append({col, NumberCellSpec{.caption = QString::fromUtf8(heading), .rule = TypedYenRule()}});
    return columns;
}

void setIme(QLineEdit *box, Ime ime)
{
    // The mode is kept in the kr_ime property, and Off also stops the box from taking input-method
    // text.
    box->setProperty("kr_ime", int(ime));
    box->setAttribute(Qt::WA_InputMethodEnabled, ime != Ime::Off);
}
} // namespace

AttendeeGrid::AttendeeGrid(Form &screen, QWidget *parent, Use use, int left, int top, int gridHeight)
    : QObject(parent), screen_(screen), use_(use)
{
    const FontOpts in{.in = parent};
    auto lookupButton = [&](int x) { return screen.addLookupButton({x, top - 15, 420, 375}, -1, in); };
    screen.addLabel(QStringLiteral("役員会員検索"), {left, top + 45, 1250, 285}, {.in = parent});
    pickerLookup = lookupButton(left + 1250);
    pickerButton = screen.addButton(QStringLiteral("検索(F5)"), {left + 1720, top, 1150, 360}, -1, in);
    screen.addLabel(QStringLiteral("会員検索"), {left + 3050, top + 45, 850, 285}, {.in = parent});
    searchLookup = lookupButton(left + 3900);
    searchButton = screen.addButton(QStringLiteral("検索(F6)"), {left + 4370, top, 1150, 360}, -1, in);
    cmdKaiinTuika = screen.addButton(QStringLiteral("追加"), {left + 5700, top, 900, 360}, -1, in);
    // The 出席者保存 button is created only for the minutes use.
    if (use_ == Use::Minutes)
        cmdSyusekiSave = screen.addButton(QStringLiteral("出席者保存"), {left + 6720, top, 1400, 360}, -1, in);

    ListMeibo = screen.addGrid({left, top + 420, 10500, gridHeight}, -1, in);
    ListMeibo->setFixedCols(0);
    tBoxMeibo = screen.addTextBox({0, 0, 0, 0}, -1, {.points = 11, .in = parent});
    screen.setTabStop(tBoxMeibo, false);
    tBoxMeibo->hide();
    // Left by a click, a command or the focus, the box writes as Enter does.
    DeclareCellWrite(tBoxMeibo, [this] { writeCell(); });
    DeclareNumberCells(tBoxMeibo, ListMeibo, attendeeAmountColumns());
    // The name of one who is no member, stored with the row.
    const QString nameTable = use_ == Use::Minutes ? QStringLiteral("GijirokuSyuseki") : QStringLiteral("GKotuhi");
    DeclareTextCells(tBoxMeibo, ListMeibo,
                     {{meibo::Namae, db().columnType(nameTable, QStringLiteral("Namae")).size}});
    // The notes sit 30 units under the grid's bottom edge, so they move with gridHeight.
    const int below = top + 420 + gridHeight + 30;
    screen.addLabel(QStringLiteral("ﾁｪｯｸが○のﾃﾞｰﾀを保存します"), {left, below, 3600, 285}, {.in = parent});
    screen.addLabel(QStringLiteral("※　懇談会の出欠を入れる場合は　1=出席 2=欠席"), {left + 3800, below, 5000, 285},
                    {.in = parent});
    SetMeiboHeader();
    // The minutes use lists planned attendees and the other use settled ones, each under its own
    // page caption.
    detail_ = use_ == Use::Minutes
        ? std::make_unique<ShownDetailPage>(PlannedAttendeeList(), QStringLiteral("出席者"), *ListMeibo, ListMeibo)
        : std::make_unique<ShownDetailPage>(SettledAttendeeList(), QStringLiteral("交通費日当"), *ListMeibo, ListMeibo);

    screen.connectCommand(cmdKaiinTuika, &QPushButton::clicked, [this] { AddMeiboRow(); });
    screen.connectCommand(pickerLookup, &QPushButton::clicked, [this] { PickOfficers(); });
    screen.connectCommand(searchLookup, &QPushButton::clicked, [this] { SearchMember(); });
    screen.connectCommand(ListMeibo, &FlexGrid::clicked, [this] { cellClicked(); });
}

void AttendeeGrid::SetMeiboHeader()
{
    // The Eda and yaku columns are one unit wide, so they are nearly invisible but travel with
    // each row; the pickers write yaku.
    static const GridColumn cols[] = {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {800, flexAlignRightCenter, "会員番号"},
        {1200, flexAlignLeftCenter, "名前"},  {600, flexAlignCenterCenter, "出欠"},
        {750, flexAlignRightCenter, "交通費"}, {750, flexAlignRightCenter, "日　当"},
        {750, flexAlignRightCenter, "講演料"}, {750, flexAlignRightCenter, "宿泊料"},
        {750, flexAlignRightCenter, "謝　礼"}, {750, flexAlignRightCenter, "講師料"},
        {900, flexAlignRightCenter, "合　計"}, {600, flexAlignCenterCenter, "懇談会"},
        {1, flexAlignLeftCenter, "Eda"},      {1, flexAlignLeftCenter, "yaku"},
    };
    SetGridColumns(*ListMeibo, cols);
}

void AttendeeGrid::fillRows(const QList<QStringList> &rows)
{
    // The box is hidden before the rows are replaced, so it is never left over a row that no
    // longer exists.
    tBoxMeibo->hide();
    ListMeibo->setRows(1);
    SetMeiboHeader();
    FillGridRows(*ListMeibo, rows);
}

void AttendeeGrid::clear()
{
    fillRows({});
    detail_->clear();
    // totalLabel is optional; without one, only the rows and detail_ are cleared.
    if (totalLabel)
        totalLabel->clear();
}

void AttendeeGrid::load(int32_t code)
{
    detail_->load(code, [&](QList<StoredLine> &stored) {
        fillRows(AttendeeRows(code, AttendeeSource::Planned, &stored));
        return true;
    });
    // The totals follow the rows just loaded, never another record's.
    ShowMeiboTotal();
}

QString AttendeeGrid::nothingToSave() const
{
    return ListMeibo->rows() <= 1 ? QStringLiteral("保存する出席者がありません。") : QString();
}

MinutesTab::SaveResult AttendeeGrid::save(Database &db, int32_t code)
{
    // An empty grid reports Nothing with this page's message instead of reaching detail_.
    if (ListMeibo->rows() <= 1)
        return {SaveOutcome::Nothing, nothingToSave(), nullptr};
    return detail_->save(db, code);
}

bool AttendeeGrid::functionKey(int qtKey)
{
    // F5 and F6 act only in the minutes use; in the other use they fall through to the screen.
    if (use_ != Use::Minutes)
        return false;
    if (qtKey == Qt::Key_F5) {
        PickOfficers();
        return true;
    }
    if (qtKey == Qt::Key_F6) {
        SearchMember();
        return true;
    }
    return false;
}

YenSum AttendeeGrid::attendingTotal() const
{
    return AttendingTotal(*ListMeibo);
}

void AttendeeGrid::ShowMeiboTotal()
{
    if (!totalLabel)
        return;
    // With only the header row the label is blanked rather than showing 0; otherwise the sum is
    // shown rounded with halves away from zero.
    if (ListMeibo->rows() <= 1)
        totalLabel->clear();
    else
        ui::ShowFigure(totalLabel, FormatYen(attendingTotal(), HalfYen::AwayFromZero));
    // Reached only when a label exists, since the early return above skips the callback too.
    if (totalsChanged)
        totalsChanged();
}

void AttendeeGrid::AddMeiboRow()
{
    ListMeibo->setRows(ListMeibo->rows() + 1);
}

void AttendeeGrid::appendRow(const QString &kaiinNo, const QString &name, const QString &yaku)
{
    // The new row's index equals the old row count, so it goes after the last row, ticked and
    // marked 出席 at once.
    const int r = ListMeibo->rows();
    ListMeibo->setRows(r + 1);
    ListMeibo->setTextMatrix(r, meibo::Mark, CheckMark());
    ListMeibo->setTextMatrix(r, meibo::KaiinNo, kaiinNo);
    ListMeibo->setTextMatrix(r, meibo::Namae, name);
    ListMeibo->setTextMatrix(r, meibo::Kubun, kPresent);
    ListMeibo->setTextMatrix(r, meibo::Yaku, yaku);
}

void AttendeeGrid::SearchMember()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    // The pick is read through ValDigits and written back as a plain number, and the name is
    // looked up by that number.
    const auto no = int32_t(ValDigits(*picked));
    // In the minutes use a searched member gets rank 9, sorting after the officers; the other use
    // leaves yaku empty.
    appendRow(QString::number(no), GetKaiinName(no), use_ == Use::Minutes ? QStringLiteral("9") : QString());
}

void AttendeeGrid::PickOfficers()
{
    const auto picked = HelpKanjiYakuin_frm::PickMembers(&screen_);
    if (!picked)
        return;
    // taken spans only this one pick, so a member already in the grid from an earlier pick is
    // appended again.
    QSet<int32_t> taken;
    for (const auto &m : *picked) {
        // One pick takes a member once: listed both under his post and in a
        // section (his post first), marked in both, he attends once.
        if (taken.contains(m.kaiinNo))
            continue;
        taken.insert(m.kaiinNo);
        // On the minutes screen a section member sorts after the officers.
        QString yaku;
        // A blank rank becomes 9, and outside the minutes use yaku stays empty.
        if (use_ == Use::Minutes)
            yaku = m.rank.isEmpty() ? QStringLiteral("9") : m.rank;
        appendRow(QString::number(m.kaiinNo), m.namae, yaku);
    }
}

void AttendeeGrid::EditMeiboCell()
{
    const int r = ListMeibo->row(), c = ListMeibo->col();
    // Only the columns from 名前 to 懇談会 open the box; the check and member-number columns never do.
    if (r < 1 || r >= ListMeibo->rows() || c < meibo::Namae || c > meibo::Kondan)
        return;
    const bool name = c == meibo::Namae;
    // Names take hiragana input, while amounts and marks take none.
    setIme(tBoxMeibo, name ? Ime::Hiragana : Ime::Off);
    tBoxMeibo->setAlignment(name ? Qt::AlignLeft : Qt::AlignRight);
    // Over a cell it writes nothing back to (出欠, 合計, a member's name) it takes no typing.
    tBoxMeibo->setReadOnly(!editorWrites(r, c));
    ListMeibo->placeOverCell(tBoxMeibo);
    tBoxMeibo->show();
    tBoxMeibo->setText(ListMeibo->textMatrix(r, c));
    tBoxMeibo->setFocus(Qt::OtherFocusReason);
    tBoxMeibo->selectAll();
}

void AttendeeGrid::moveEditor(int row, int col)
{
    // The current cell is moved first, because EditMeiboCell reads the row and column from the
    // grid.
    ListMeibo->setRow(row);
    ListMeibo->setCol(col);
    EditMeiboCell();
}

void AttendeeGrid::cellClicked()
{
    const int r = ListMeibo->mouseRow(), c = ListMeibo->mouseCol();
    // The header, rows past the end, negative columns and a grid with no data rows are ignored.
    if (ListMeibo->rows() <= 1 || r < 1 || r >= ListMeibo->rows() || c < 0)
        return;
    // The current cell follows the click before any toggle, so EditMeiboCell and writeCell both
    // see this row.
    ListMeibo->setRow(r);
    ListMeibo->setCol(c);
    if (c == meibo::Mark) {
        ListMeibo->setTextMatrix(r, c, ListMeibo->textMatrix(r, c).isEmpty() ? CheckMark() : QString());
        return;
    }
    if (c == meibo::Kubun) {
        // Any text other than 出席 counts as absent here, so a blank 出欠 becomes 出席 on the first
        // click.
        ListMeibo->setTextMatrix(r, c, ListMeibo->textMatrix(r, c) == kPresent ? kAbsent : kPresent);
        if (amountsChanged)
            amountsChanged();   // only those present count
    }
    // This also runs after the 出欠 toggle: the box opens over 出欠 read-only, because editorWrites
    // refuses that column.
    if (c >= meibo::Namae)
        EditMeiboCell();
}

bool AttendeeGrid::fieldLeft(QWidget *field)
{
    if (field != tBoxMeibo)
        return false;
    tBoxMeibo->hide();   // what it held is in its cell: leaving wrote it
    return true;
}

bool AttendeeGrid::editorWrites(int row, int col) const
{
    // Only rows IsMemberRow rejects take a typed name.
    if (col == meibo::Namae)
        return !IsMemberRow(*ListMeibo, row);   // a member's name comes from the register
    // 合計 and 出欠 are never written from the box; 合計 is recomputed on each amount write instead.
    return (col >= meibo::Kotuhi && col <= meibo::Kosi) || col == meibo::Kondan;
}

void AttendeeGrid::writeCell()
{
    const int r = ListMeibo->row(), c = ListMeibo->col();
    if (!editorWrites(r, c))
        return;
    const QString text = tBoxMeibo->text();
    // dataRow numbers the rows from 1 for messages: with one fixed row, grid row 1 is 1行目.
    const int dataRow = r - ListMeibo->fixedRows() + 1;
    if (c == meibo::Namae) {
        // Typing a name makes the row a non-member that is ticked, present and ranked 9.
        ListMeibo->setTextMatrix(r, meibo::Namae, text);
        ListMeibo->setTextMatrix(r, meibo::Mark, CheckMark());
        ListMeibo->setTextMatrix(r, meibo::Kubun, kPresent);
        ListMeibo->setTextMatrix(r, meibo::Yaku, QStringLiteral("9"));
    } else if (c == meibo::Kondan) {
        // Neither 出席 nor 欠席 stays in the box, named by its row, rather
        // than being put back to what the cell held.
        const auto cell = KondanCellOfTyped(text);
        // On refusal the cell keeps its old value and amountsChanged is not called.
        if (!cell)
            throw RefusedInput(QStringLiteral("%1行目の懇談会は1(出席)か2(欠席)で入力してください。").arg(dataRow),
                               tBoxMeibo);
        ListMeibo->setTextMatrix(r, c, *cell);
        if (amountsChanged)
            amountsChanged();
    } else {
        // An amount that is no number stays in the box, named by its row
        // and column, rather than becoming 0 in the row's total.
        for (const auto &[col, spec] : attendeeAmountColumns()) {
            // Only the spec of the column being edited is checked and used; the others are
            // skipped.
            if (col != c)
                continue;
            if (const QString refusal = NumberCellRefusal(spec, text, dataRow); !refusal.isEmpty())
                throw RefusedInput(refusal, tBoxMeibo);
            const TypedNumber n = ReadTypedNumber(text, spec.rule);
            // A read entry is stored as QString::number of its whole value, not as typed; text
            // that passed the refusal check but was not read is kept as typed.
            ListMeibo->setTextMatrix(r, c, n.ok() ? QString::number(n.whole) : text);
        }
        // The row's 合計 is recomputed from its amount cells after every amount write, before
        // listeners are told.
        ListMeibo->setTextMatrix(r, meibo::Total, AttendeeRowTotal(*ListMeibo, r));
        if (amountsChanged)
            amountsChanged();
    }
}

bool AttendeeGrid::fieldKey(QWidget *field, int key)
{
    // Up on the grid is consumed so the selection does not move.
    if (field == ListMeibo && key == Qt::Key_Up)
        return true;
    if (field != tBoxMeibo)
        return false;
    const int r = ListMeibo->row(), c = ListMeibo->col();
    if (key == Qt::Key_Return) {
        // Enter over a read-only cell is consumed and does nothing.
        if (!editorWrites(r, c))
            return true;
        writeCell();
        // A refused entry throws out of writeCell before any move, so the box stays on the bad
        // cell. Otherwise Enter walks 名前, 交通費 … 講師料, 懇談会, then the next row's 交通費, and stops on
        // the last row without adding one.
        if (c == meibo::Namae)
            moveEditor(r, meibo::Kotuhi);
        else if (c >= meibo::Kotuhi && c <= meibo::Kosi)
            moveEditor(r, c == meibo::Kosi ? int(meibo::Kondan) : c + 1);
        else if (r < ListMeibo->rows() - 1)
            moveEditor(r + 1, meibo::Kotuhi);
        return true;
    }
    if (key == Qt::Key_Up) {
        // Up steps back through the amounts and from 懇談会 to 講師料; on 交通費 or 名前 it stays put and
        // never changes row.
        if (c > meibo::Kotuhi && c <= meibo::Kosi)
            moveEditor(r, c - 1);
        else if (c == meibo::Kondan)
            moveEditor(r, meibo::Kosi);
        return true;
    }
    return false;
}

} // namespace kr
