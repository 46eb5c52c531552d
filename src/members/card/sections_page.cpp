#include "sections_page.h"

#include "card_layout.h"

#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/boundary.h"
#include "shared/ui/number_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/typing_limit.h"

#include <QComboBox>
#include <QLineEdit>

namespace kr::members {

namespace {

// A date cell of the posts' grid read as the grid shows it.
std::optional<QDate> postDate(const QString &text)
{
    const auto d = TextToDate(text.trimmed());
    if (!d || d->year() <= 1900)
        return std::nullopt;
    return d;
}

QString postDateCell(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

void SectionsPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    // The registration date, written by the basic tab.
    lay.caption(QStringLiteral("登録年月日"), 150, CardRow(0));
    c.sTorokuNen = lay.valueLabel({1500, CardRow(0) + 30, 700, 285});
    lay.label(QStringLiteral("年"), {2220, CardRow(0) + 30, 240, 285});
    c.sTorokuTuki = lay.valueLabel({2480, CardRow(0) + 30, 450, 285});
    lay.label(QStringLiteral("月"), {2950, CardRow(0) + 30, 240, 285});
    c.sTorokuHi = lay.valueLabel({3210, CardRow(0) + 30, 450, 285});
    lay.label(QStringLiteral("日"), {3680, CardRow(0) + 30, 240, 285});
    lay.caption(QStringLiteral("専門部会"), 150, CardRow(1));
    lay.codeLists(c.ListBukai, c.ListBukaiMoto, c.cmdBukaiIns, c.cmdBukaiDel, CardRow(1), 2100);
    lay.caption(QStringLiteral("役員"), 150, CardRow(7), 820);
    c.ListYakuin = lay.grid({1000, CardRow(7), 10800, 2200});
    c.ListYakuin->setFixedCols(0);
    c.YakuinBox = c.addTextBox({0, 0, 600, 300}, -1, {.in = page});
    c.Yakuincbox = c.addComboBox({0, 0, 2400, 300}, -1, {.in = page});
    c.YakuinBox->hide();
    c.Yakuincbox->hide();
    // The post's title typed by hand is stored with its size.
    DeclareTextCells(c.YakuinBox, c.ListYakuin,
                     {{4, db().columnType(QStringLiteral("YakuinData"), QStringLiteral("YakusyokuNamae")).size}});
    // The term's dates: a text the save would store as no date (letters, a
    // day the month does not have, a day of 1900) is refused as it is
    // typed, naming the row and the column.
    DeclareDateCells(c.YakuinBox, c.ListYakuin, {{2, DateKind::Ahead}, {3, DateKind::Ahead}}, FirstUsableDate());
    // Left by a click, a command or a focus taken away, the box and the list
    // are written as Enter writes them.
    DeclareCellWrite(c.YakuinBox, [this] { writeYakuinBox(); });
    DeclareCellWrite(c.Yakuincbox, [this] { writeYakuinCombo(); });
    c.cmdBukaiSave = lay.saveButton("専門部会･役員保存");

    sections_.attach(c, c.ListBukai, c.ListBukaiMoto, c.cmdBukaiIns, c.cmdBukaiDel);
    c.connectCommand(c.ListYakuin, &FlexGrid::clicked, [this] { yakuinClick(); });
    c.connectCommand(c.ListYakuin, &FlexGrid::scrolled, [this] {
        // Scrolled by Enter in the last cell: on to the new row's post. Any
        // other scroll the editors follow their cells.
        if (nextRowFlag()) {
            nextRowFlag() = 0;
            YakuincboxShow();
        }
    });
}

void SectionsPage::clear()
{
    sections_.clear();
    card_.ListYakuin->setRows(1);
    YakuinHead();
    for (QWidget *w : {static_cast<QWidget *>(card_.YakuinBox), static_cast<QWidget *>(card_.Yakuincbox)})
        w->hide();
    posts_.clear();
}

void SectionsPage::load(const Recordset &, int32_t kaiinNo)
{
    sections_.load(kaiinNo);
    YakuinDisp(kaiinNo);
}

CardPage::SaveResult SectionsPage::save(SaveMode)
{
    // A post's title is rewritten with the posts whole or not at all: a
    // post left as stored keeps its title, however long; a post the office
    // changed with a title longer than its column is refused naming the
    // row, no title cut behind the office's back.
    if (posts_.changed(postsView())) {
        const ColumnType title = db().columnType(QStringLiteral("YakuinData"), QStringLiteral("YakusyokuNamae"));
        const QList<OfficerPost> stored = MemberPosts(db(), memberNo());
        QList<int> rows;
        const QList<OfficerPost> posts = postsOnGrid(&rows);
        for (qsizetype i = 0; i < posts.size(); ++i)
            if (const auto cell = stored.contains(posts[i]) ? std::nullopt : LongerCellText(title, posts[i].title, rows[i], 4))
                return SaveResult::refused(
                    CellTextTooLongNotice(cell->row, card_.ListYakuin->textMatrix(0, cell->col), cell->bytes),
                    card_.ListYakuin);
    }
    SaveResult r = saveMemberRow({}, false, {});
    if (r.outcome != SaveOutcome::Stored)
        return r;
    rollback_.begin({sections_.shown(), posts_});
    // The rows carry his management number as his row stores it.
    const Value kanri = storedKanriNo();
    sections_.save(memberNo(), kanri);
    // The posts likewise: rewritten whole when the user changed them, while
    // the stored posts are still the ones shown. They carry his name as his
    // row stores it, which the member row's save has made theirs already.
    const QStringList posts = postsView();
    if (posts_.changed(posts)) {
        posts_.refuseChangedElsewhere(db(), QStringLiteral("役員"), card_.ListYakuin);
        SaveMemberPosts(db(), memberNo(), kanri, storedName(), postsOnGrid());
        posts_.take(db(), MemberPostRowsSql(), {Value(memberNo())}, posts);
    }
    return r;
}

void SectionsPage::saveEnded(bool committed)
{
    Shown now{sections_.shown(), posts_};
    rollback_.end(committed, now);
    sections_.shown() = now.sections;
    posts_ = now.posts;
}

// ---------------------------------------------------------------- officer posts

void SectionsPage::YakuinHead()
{
    const GridColumn cols[] = {{600, flexAlignCenterCenter, "ﾁｪｯｸ"},        {2400, flexAlignLeftCenter, "役職名"},
                               {1200, flexAlignCenterCenter, "開始年月日"}, {1200, flexAlignCenterCenter, "終了年月日"},
                               {4000, flexAlignLeftCenter, "役職名(手入力)"}, {1, flexAlignLeftCenter, ""}};
    SetGridColumns(*card_.ListYakuin, cols);
}

void SectionsPage::YakuinDisp(int32_t kaiinNo)
{
    FlexGrid *grid = card_.ListYakuin;
    grid->setRows(1);
    YakuinHead();
    QList<QStringList> rows;
    for (const OfficerPost &p : MemberPosts(db(), kaiinNo))
        rows.append({QString(), p.name, postDateCell(p.start), postDateCell(p.end), p.title, QString::number(p.code)});
    rows.append(QStringList());   // the entry row
    FillGridRows(*grid, rows);
    posts_.take(db(), MemberPostRowsSql(), {Value(kaiinNo)}, postsView());
}

QList<OfficerPost> SectionsPage::postsOnGrid(QList<int> *rows) const
{
    FlexGrid *grid = card_.ListYakuin;
    QList<OfficerPost> posts;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, 0) == kMarkDrop)
            continue;
        const int32_t code = int32_t(ValDigits(grid->textMatrix(r, 5)));
        if (code == 0)
            continue;
        posts.append({code, grid->textMatrix(r, 1), postDate(grid->textMatrix(r, 2)), postDate(grid->textMatrix(r, 3)),
                      grid->textMatrix(r, 4)});
        if (rows)
            rows->append(r);
    }
    return posts;
}

QStringList SectionsPage::postsView() const
{
    QStringList out;
    for (const OfficerPost &p : postsOnGrid())
        out.append(QStringList{QString::number(p.code), postDateCell(p.start), postDateCell(p.end), p.title}.join(
            QChar(0x1f)));
    return out;
}

void SectionsPage::YakuinBoxShow()
{
    FlexGrid *grid = card_.ListYakuin;
    QLineEdit *box = card_.YakuinBox;
    const bool title = grid->col() == 4;
    box->setAttribute(Qt::WA_InputMethodEnabled, title);
    SetEditorPoints(box, 11);
    grid->placeOverCell(box);
    box->show();
    box->setText(grid->text());
    SelectAllText(box);
}

void SectionsPage::YakuincboxShow()
{
    FlexGrid *grid = card_.ListYakuin;
    QComboBox *list = card_.Yakuincbox;
    grid->placeOverCell(list);
    list->show();
    if (grid->col() == 1) {
        FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Yakuin ORDER BY Code"), list);
        SelectComboByItemData(list, Value(int32_t(ValDigits(grid->textMatrix(grid->row(), 5)))));
    }
    list->setFocus(Qt::OtherFocusReason);
}

void SectionsPage::yakuinClick()
{
    FlexGrid *grid = card_.ListYakuin;
    if (grid->rows() <= 1 || grid->mouseRow() == 0)
        return;
    const int c = grid->col(), r = grid->row();
    if (c == 0 && grid->textMatrix(r, 0).isEmpty()) {
        grid->setTextMatrix(r, 0, kMarkDrop);
        return;
    }
    if (c == 0 && grid->textMatrix(r, 0) == kMarkDrop) {
        grid->setTextMatrix(r, 0, QString());
        return;
    }
    // The hand-typed title opens by a click as the dates do: Enter reaches
    // it only past an end date, and a term still running has none.
    if (c == 0 || c == 2 || c == 3 || c == 4)
        YakuinBoxShow();
    else if (c == 1)
        YakuincboxShow();
}

bool SectionsPage::isEditor(const QWidget *field) const
{
    return field == card_.YakuinBox || field == card_.Yakuincbox;
}

bool SectionsPage::editorKey(QWidget *field, int key)
{
    return field == card_.YakuinBox ? yakuinBoxKey(key) : yakuinComboKey(key);
}

bool SectionsPage::yakuinBoxKey(int key)
{
    FlexGrid *grid = card_.ListYakuin;
    QLineEdit *box = card_.YakuinBox;
    const int c = grid->col();
    if (key == Qt::Key_Up) {
        if (c == 2) {
            grid->setCol(1);
            YakuincboxShow();
        } else if (c == 3 || c == 4) {
            grid->setCol(c - 1);
            YakuinBoxShow();
        }
        return true;
    }
    if (key != Qt::Key_Return)
        return false;
    writeYakuinBox();
    switch (c) {
    case 0:
        box->hide();
        grid->setCol(1);
        YakuincboxShow();
        break;
    case 2:
    case 3:
        if (postDate(box->text()))
            grid->setCol(c + 1);
        YakuinBoxShow();
        break;
    case 4: {
        nextRowFlag() = 1;
        const int r = grid->row();
        if (r >= grid->rows() - 1)
            grid->setRows(grid->rows() + 1);
        grid->setRow(r + 1);
        grid->setCol(1);
        box->hide();
        YakuincboxShow();
        break;
    }
    default:
        break;
    }
    return true;
}

void SectionsPage::writeYakuinBox()
{
    FlexGrid *grid = card_.ListYakuin;
    const int c = grid->col();
    if (c == 2 || c == 3) {
        const QString notice = DateCellNotice(card_.YakuinBox, c, card_.YakuinBox->text(), grid->row());
        if (!notice.isEmpty())
            throw RefusedInput(notice, card_.YakuinBox);
    }
    if (c == 0 || c == 2 || c == 3 || c == 4)
        grid->setText(card_.YakuinBox->text());
}

void SectionsPage::writeYakuinCombo()
{
    FlexGrid *grid = card_.ListYakuin;
    QComboBox *list = card_.Yakuincbox;
    if (grid->col() != 1)
        return;
    const int r = grid->row();
    const bool chosen = list->currentIndex() >= 0;
    grid->setTextMatrix(r, 5, chosen ? QString::number(ComboItemData(list)) : QStringLiteral("0"));
    grid->setTextMatrix(r, 1, chosen ? list->currentText() : QString());
}

bool SectionsPage::yakuinComboKey(int key)
{
    FlexGrid *grid = card_.ListYakuin;
    QComboBox *list = card_.Yakuincbox;
    if (key == Qt::Key_Delete) {
        list->setCurrentIndex(-1);
        key = Qt::Key_Return;
    }
    if (key == Qt::Key_Return && grid->col() == 1) {
        writeYakuinCombo();
        list->hide();
        grid->setCol(2);
        YakuinBoxShow();
        return true;
    }
    if (key == Qt::Key_Up && grid->col() == 1) {
        // Moved while it is shown: the post chosen in it is written first.
        grid->setCol(0);
        list->hide();
        YakuinBoxShow();
        return true;
    }
    // The arrows do not move the choice: it is made in the drop-down list.
    return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Return;
}

} // namespace kr::members
