// Editors a screen lays over a FlexGrid's current cell.
#include "flexgrid.h"

#include "flexgrid_views.h"
#include "form.h"
#include "placement.h"
#include "twips.h"

namespace kr {

namespace {
// Marks the widgets a screen has laid over a cell, with the cell.
const char *const kCellEditorProperty = "kr_cellEditor";
const char *const kCellGridProperty = "kr_cellGrid";
const char *const kCellRowProperty = "kr_cellRow";
} // namespace

// ---- cell geometry

static QRect currentCellRect(const FlexTable *t, int row, int col)
{
    if (row < 0 || col < 0 || row >= t->model()->rowCount() || col >= t->model()->columnCount())
        return QRect();
    return t->visualRect(t->model()->index(row, col));
}

int FlexGrid::cellLeft() const
{
    const QRect r = currentCellRect(table_, row_, col_);
    return table_->viewport()->mapTo(this, r.topLeft()).x() * kTwipsPerPixel;
}

int FlexGrid::cellTop() const
{
    const QRect r = currentCellRect(table_, row_, col_);
    return table_->viewport()->mapTo(this, r.topLeft()).y() * kTwipsPerPixel;
}

int FlexGrid::cellWidth() const
{
    return currentCellRect(table_, row_, col_).width() * kTwipsPerPixel;
}

int FlexGrid::cellHeight() const
{
    return currentCellRect(table_, row_, col_).height() * kTwipsPerPixel;
}

void FlexGrid::placeOverCell(QWidget *editor) const
{
    const QRect r = currentCellRect(table_, row_, col_);
    QWidget *host = editor->parentWidget();
    const QPoint global = table_->viewport()->mapToGlobal(r.topLeft());
    const QPoint at = host ? host->mapFromGlobal(global) : global;
    editor->setGeometry(QRect(at, r.size()));
    editor->raise();
    editor->setProperty(kCellEditorProperty, true);
    editor->setProperty(kCellGridProperty, QVariant::fromValue(static_cast<QObject *>(const_cast<FlexGrid *>(this))));
    editor->setProperty(kCellRowProperty, row_);
    if (!IsDeclaredStack(editor, this))
        DeclareStack({editor, const_cast<FlexGrid *>(this)});
}

void SetEditorPoints(QWidget *editor, double designPoints)
{
    const double scale = ui::WindowScale(*editor->window());
    QFont f = editor->font();
    f.setPointSizeF(designPoints * (scale > 0 ? scale : 1.0));
    editor->setFont(f);
}

bool IsCellEditor(const QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (w->property(kCellEditorProperty).toBool())
            return true;
    return false;
}

void HideCellEditors(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->isVisible() && w->property(kCellEditorProperty).toBool())
            w->hide();
}

void HideStaleCellEditors(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->property(kCellEditorProperty).toBool())
            continue;
        const auto *grid = qobject_cast<const FlexGrid *>(w->property(kCellGridProperty).value<QObject *>());
        if (!grid || grid->row() != w->property(kCellRowProperty).toInt())
            w->hide();
    }
}

} // namespace kr
