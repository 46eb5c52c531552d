/*
 * Keeps at most one history viewer through a guarded pointer: instance builds and scales it on
 * first use, and since the form deletes itself on close, the pointer goes null and the next
 * instance builds afresh. init records the kind and key and relists. ListDisp looks the kind up,
 * reads its rows for the key's number and refills the two-column grid, with ListHead setting the
 * title and headings from the kind's entry.
 */
#include "rireki_frm.h"

#include "members/queries/histories.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"

#include <QPointer>

namespace kr {

using namespace members;

namespace {
// QPointer clears itself when the viewer is deleted on close, so current() answers null then
// instead of a dangling pointer.
QPointer<Rireki_frm> viewer;
}

Rireki_frm &Rireki_frm::instance()
{
    if (!viewer) {
        viewer = new Rireki_frm;
        ScaleForm(*viewer);
    }
    return *viewer;
}

Rireki_frm *Rireki_frm::current() { return viewer.data(); }

Rireki_frm::Rireki_frm()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setDesign(QStringLiteral("履歴"), 5400, 5200);
    Title = addLabel(QStringLiteral("会員変更履歴"), {120, 90, 5000, 400}, {.points = 12, .caption = true});
    List = addGrid({120, 600, 5100, 3900});
    List->setFixedCols(0);
    List->setRows(1);
    List->setCols(2);
    message = addLabel(QStringLiteral("ESCで戻る"), {120, 4650, 3000, 285}, {.caption = true});
    bindKey(Qt::Key_Escape, [this] { close(); });
}

void Rireki_frm::init(const QString &kind, const QString &key)
{
    kind_ = kind;
    key_ = key;
    setKeyPreview(true);
    // An unknown kind changes nothing on screen, for ListDisp returns early too and the previous
    // listing stays.
    if (FindViewerKind(kind)) {
        List->setRows(1);
        ListHead();
    }
    ListDisp();
}

void Rireki_frm::ListHead()
{
    const ViewerKind *k = FindViewerKind(kind_);
    if (!k)
        return;
    Title->setText(QString::fromUtf8(k->title));
    const bool dated = k->dated;
    // Undated kinds get narrower columns with the first right-aligned; dated ones start at 1500
    // and 3000, which ListDisp narrows to 1300 once there are rows.
    const GridColumn cols[] = {{dated ? 1500 : 1000, dated ? flexAlignCenterCenter : flexAlignRightCenter, k->headings[0]},
                               {dated ? 3000 : 1500, flexAlignLeftCenter, k->headings[1]}};
    SetGridColumns(*List, cols);
}

void Rireki_frm::ListDisp()
{
    const ViewerKind *k = FindViewerKind(kind_);
    if (!k)
        return;
    const auto rows = ViewerRows(db(), *k, int32_t(ValDigits(key_)));
    // Cutting back to the heading row first drops every row of an earlier init; when nothing is
    // found, only the headings remain.
    List->setRows(1);
    ListHead();
    if (rows.isEmpty())
        return;
    if (k->dated) {
        // Dates right-aligned in a column as wide as a date in the screen's
        // type needs; the two columns together keep their designed 4300 twips.
        const GridColumn cols[] = {{1300, flexAlignRightCenter, k->headings[0]}, {3000, flexAlignLeftCenter, k->headings[1]}};
        SetGridColumns(*List, cols);
    }
    FillGridRows(*List, rows);
}

} // namespace kr
