/*
 * Keeps a member's code grid (mine_) beside the code table grid (master_), where each row has a
 * mark in column 0, a name in column 1 and the code in column 2, under a heading row 0. attach
 * must run first, since every other method uses the two grids it stores. clear and load fill both
 * grids, and load ticks in the table each code the member has. take and drop move ticked rows
 * between the two grids. save compares the list's current codes with shown_, the rows last read or
 * stored, and rewrites them only when they differ.
 */
#include "code_lists.h"

#include "members/kaiin_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"

#include <QPushButton>

namespace kr::members {

void CodeListPair::attach(Kaiin_frm &card, FlexGrid *mine, FlexGrid *master, QPushButton *take, QPushButton *drop)
{
    mine_ = mine;
    master_ = master;
    // A click in the member's list marks a row to drop (×), and a click in the table marks a row
    // to take (○).
    card.connectCommand(mine, &FlexGrid::clicked, [mine] { ToggleMark(mine, kMarkDrop); });
    card.connectCommand(master, &FlexGrid::clicked, [master] { ToggleMark(master, kMarkTake); });
    card.connectCommand(take, &QPushButton::clicked, [this] { this->take(); });
    card.connectCommand(drop, &QPushButton::clicked, [this] { this->drop(); });
}

const char *CodeListPair::heading() const
{
    return list_ == CodeList::EtcSikaku ? "資格名" : "部会名";
}

void CodeListPair::head(FlexGrid *grid) const
{
    // The third column is 1 wide: it holds the code that load, take, drop and codes compare as
    // digits.
    const GridColumn cols[] = {{600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {2000, flexAlignLeftCenter, heading()},
                               {1, flexAlignLeftCenter, ""}};
    SetGridColumns(*grid, cols);
}

const char *CodeListPair::caption() const
{
    return list_ == CodeList::EtcSikaku ? "その他資格" : "専門部会";
}

void CodeListPair::clear()
{
    head(mine_);
    mine_->setRows(1);
    // Refilling the table also removes every take tick.
    fillMaster();
    shown_.clear();
}

void CodeListPair::fillMaster()
{
    master_->setRows(1);
    head(master_);
    QList<QStringList> rows;
    for (const CodeName &c : MasterCodes(db(), list_))
        rows.append({QString(), c.name, QString::number(c.code)});
    FillGridRows(*master_, rows);
}

void CodeListPair::load(int32_t kaiinNo)
{
    mine_->setRows(1);
    head(mine_);
    QList<QStringList> rows;
    for (const CodeName &c : MemberCodes(db(), list_, kaiinNo)) {
        rows.append({QString(), c.name, QString::number(c.code)});
        // Looks only in the table rows already filled; a member code missing from the table is
        // listed but ticks nothing.
        for (int r = 1; r < master_->rows(); ++r) {
            if (int32_t(ValDigits(master_->textMatrix(r, 2))) == c.code) {
                master_->setTextMatrix(r, 0, kMarkTake);
                break;
            }
        }
    }
    FillGridRows(*mine_, rows);
    shown_.take(db(), MemberCodeRowsSql(list_), {Value(kaiinNo)}, view());
}

void ToggleMark(FlexGrid *grid, const QString &mark)
{
    // No data rows, or a click on the heading row: nothing toggles.
    if (grid->rows() <= 1 || grid->mouseRow() == 0)
        return;
    const int r = grid->row();
    grid->setTextMatrix(r, 0, grid->textMatrix(r, 0).isEmpty() ? mark : QString());
}

void CodeListPair::take()
{
    // The list is rebuilt as exactly the table's ticked rows, in table order. Any drop marks in
    // the list are lost. For example, with codes 5 and 3 ticked and 3 listed first in the table,
    // the list becomes 3 then 5.
    mine_->setRows(1);
    head(mine_);
    QList<QStringList> rows;
    for (int r = 1; r < master_->rows(); ++r)
        if (master_->textMatrix(r, 0) == kMarkTake)
            rows.append({QString(), master_->textMatrix(r, 1), master_->textMatrix(r, 2)});
    FillGridRows(*mine_, rows);
}

void CodeListPair::drop()
{
    if (mine_->rows() <= 1)
        return;
    QList<QStringList> kept;
    for (int r = 1; r < mine_->rows(); ++r) {
        if (mine_->textMatrix(r, 0).isEmpty()) {
            kept.append({QString(), mine_->textMatrix(r, 1), mine_->textMatrix(r, 2)});
            continue;
        }
        // Unticks the dropped code in the table as well, so a later take does not bring it back.
        for (int m = 1; m < master_->rows(); ++m) {
            if (ValDigits(master_->textMatrix(m, 2)) == ValDigits(mine_->textMatrix(r, 2))) {
                master_->setTextMatrix(m, 0, QString());
                break;
            }
        }
    }
    mine_->setRows(1);
    FillGridRows(*mine_, kept);
}

QList<int32_t> CodeListPair::codes() const
{
    QList<int32_t> out;
    for (int r = 1; r < mine_->rows(); ++r)
        if (mine_->textMatrix(r, 0) != kMarkDrop)
            out.append(int32_t(ValDigits(mine_->textMatrix(r, 2))));
    return out;
}

QStringList CodeListPair::view() const
{
    QStringList out;
    for (int32_t code : codes())
        out.append(QString::number(code));
    return out;
}

void CodeListPair::save(int32_t kaiinNo, const Value &kanriNo)
{
    const QStringList now = view();
    if (!shown_.changed(now))
        return;   // left as shown: the stored rows stay, another workstation's changes with them
    shown_.refuseChangedElsewhere(db(), QString::fromUtf8(caption()), mine_);
    SaveMemberCodes(db(), list_, kaiinNo, kanriNo, codes());
    // The codes just written become the new baseline, so a second save with no edits writes
    // nothing.
    shown_.take(db(), MemberCodeRowsSql(list_), {Value(kaiinNo)}, now);
}

} // namespace kr::members
