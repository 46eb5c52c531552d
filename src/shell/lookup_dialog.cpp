#include "lookup_dialog.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/placement.h"
#include "shared/ui/typing_limit.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

#include <functional>

namespace kr {

namespace {

// Runs `clicked` when the left button is released over the widget after it
// was pressed there.
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget *widget, std::function<void()> clicked) : QObject(widget), clicked_(std::move(clicked))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            pressed_ = static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton;
        } else if (e->type() == QEvent::MouseButtonRelease && pressed_) {
            pressed_ = false;
            auto *w = static_cast<QWidget *>(watched);
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton
                && w->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint())) {
                clicked_();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> clicked_;
    bool pressed_ = false;
};

} // namespace

void LayRowCursor(FlexGrid *list, QLineEdit *box)
{
    SetEditorPoints(box, 11);
    list->placeOverCell(box);
    box->setVisible(true);
    box->setText(list->text());
    SelectAllText(box);
}

LookupDialog::LookupDialog()
{
    bindKey(Qt::Key_Escape, [this] { cancel(); });
}

void LookupDialog::addList(Twips at, int tabIndex, bool enterChooses, FontOpts f)
{
    List = addGrid(at, tabIndex, f);
    enterInListChooses_ = enterChooses;
    connectCommand(List, &FlexGrid::clicked, [this] { chooseClickedRow(); });
}

void LookupDialog::addRowCursor(int tabIndex)
{
    tBox = addTextBox({0, 0, 0, 0}, tabIndex);
    setTabStop(tBox, false);
    DeclareStack({tBox, List});
    DeclareTextCells(tBox, List, {});   // it marks the row: nothing typed is taken back
    // So it takes no typing: what it showed typed would be dropped unseen.
    tBox->setReadOnly(true);
    tBox->hide();
    // It lies over a cell of the row it marks: a click on it is a click on
    // that row, which chooses it as a click on any other of its cells does,
    // rather than leaving the dialog open for an Enter to choose it again.
    // Laid over the heading, it chooses nothing, as the heading does not.
    new ClickFilter(tBox, [this] {
        if (tBox->isVisible() && hasResultRow() && List->row() >= List->fixedRows())
            choose();
    });
}

bool LookupDialog::hasResultRow() const
{
    return List->rows() > List->fixedRows();
}

void LookupDialog::placeRowCursor()
{
    if (!hasResultRow())
        return;
    List->setRow(List->fixedRows());
    List->setCol(0);
    LayRowCursor(List, tBox);
}

void LookupDialog::moveRowCursor(int row)
{
    List->setRow(row);
    LayRowCursor(List, tBox);
}

void LookupDialog::chooseClickedRow()
{
    if (List->mouseRow() >= 0 && List->mouseRow() < List->fixedRows())
        return;
    choose();
}

void LookupDialog::fitListWidth(bool toColumns)
{
    const Control *c = List ? control(List) : nullptr;
    if (!c)
        return;
    matchHeadingsToCaptions();
    // The designed width at the scale the dialog is drawn at.
    const double s = scale() > 0 ? scale() : 1.0;
    if (designListWidth_ <= 0)
        designListWidth_ = c->width / s;
    const double least = designListWidth_ * s;
    // No wider than the screen lets the dialog be: beyond, the list scrolls.
    const double most = double(ui::InnerRoom(*this, ui::CallerWindow(this)).width()
                               - (TwipsToPixels(widthTwips()) - TwipsToPixels(least))) * kTwipsPerPixel;
    const double need = toColumns && List->cols() > 0
        ? std::max<double>(least, std::min<double>(most, List->widthShowingAllColumns() * kTwipsPerPixel))
        : least;
    setTwips(List, c->left, c->top, need, c->height);
    const int grown = TwipsToPixels(c->left + need) - TwipsToPixels(c->left + least);
    setFixedSize(TwipsToPixels(widthTwips()) + grown, height());
    ui::KeepOnScreen(*this);
}

void LookupDialog::fitContents()
{
    fitListWidth();
}

// The list's headings are captions of the dialog as its other captions are:
// drawn at their size (the dialog's own font, at its scale), not at the
// larger size of the list's rows.
void LookupDialog::matchHeadingsToCaptions()
{
    if (!List)
        return;
    QHeaderView *h = List->table()->horizontalHeader();
    QFont f = List->font();
    f.setPointSizeF(font().pointSizeF() * (scale() > 0 ? scale() : 1.0));
    if (h->font() == f)
        return;
    h->setFont(f);
    // Columns measured again for captions of that size.
    List->setHeadings(List->headings());
}

void LookupDialog::cancel()
{
    clearResults();
    hide();
}

void LookupDialog::closeEvent(QCloseEvent *e)
{
    clearResults();
    resetToDesign();
    Form::closeEvent(e);
}

bool LookupDialog::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (tBox && field == tBox) {
        if (key == Qt::Key_Down) {
            if (List->row() < List->rows() - 1)
                moveRowCursor(List->row() + 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            if (List->row() <= 0)
                leaveListUpwards();
            else
                moveRowCursor(List->row() - 1);
            return true;
        }
        if (enter) {
            choose();
            return true;
        }
        return false;
    }
    if (field == List && enter && enterInListChooses_) {
        choose();
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void LookupDialog::fieldLostFocus(QWidget *field)
{
    if (tBox && field == tBox) {
        tBox->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
