#pragma once
// The grid of the list screens: rows and columns of texts with fixed heading
// rows and columns, a current cell and a selected range, column widths in
// twips and column alignment codes, as the screens were designed around.
//
// Row 0 is the heading row of a grid with one fixed row. Column widths are
// twips; a column of 1 twip or less (any width under one pixel) is hidden and
// holds a key. A column is drawn at least as wide as its widest text (heading
// or cell) in the grid's font, whatever width the screen gave it: text is
// never cut. colWidth keeps answering the width the screen gave. Setting Row or Col makes that cell current and reduces the
// selection to it; RowSel/ColSel then stretch the selection.
//
// The cells live in one model of texts (a flat array, row by row) with
// sparse side data, shown by a table view and by the views of the fixed
// parts, so that a list of a hundred thousand rows costs little more than
// its texts. Writing many cells with Redraw off sends no signal per cell.

#include "grid_interface.h"

#include "shared/db/progress.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QTableView;

namespace kr {

// Column alignment codes.
enum FlexAlign {
    flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3, flexAlignCenterCenter = 4, flexAlignCenterBottom = 5,
    flexAlignRightTop = 6, flexAlignRightCenter = 7, flexAlignRightBottom = 8,
    flexAlignGeneral = 9,   // numbers right, other text left, vertically centred
};
static_assert(colalign::L == flexAlignLeftCenter && colalign::C == flexAlignCenterCenter &&
              colalign::R == flexAlignRightCenter);

class FlexModel;
class FlexTable;
class FrozenPart;

class FlexGrid : public QWidget, public GridLike {
    Q_OBJECT
public:
    static constexpr int kDefaultColWidth = 960;   // twips

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // ---- size (a new grid has 2 rows, 2 columns, 1 fixed row and 1 fixed column)
    int rows() const override;
    void setRows(int n);
    int cols() const override;
    void setCols(int n);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int n);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);

    // ---- cells
    QString textMatrix(int row, int col) const override;   // "" outside the grid
    void setTextMatrix(int row, int col, const QString &text);   // outside the grid: ignored
    QString text() const;                    // the current cell
    void setText(const QString &text);
    // Empties every cell; rows and columns stay.
    void clear();
    // Appends a row (index -1) or inserts it before index; Tab separates the cells.
    void addItem(const QString &tabSeparated, int index = -1);
    void removeItem(int row);
    // The rows from firstRow on become the given rows, one entry of texts per
    // row (missing texts are empty, texts beyond the last column dropped),
    // and the grid ends there; the cells' side data from firstRow on goes.
    // One change for the views however many rows: the way to fill a list.
    // With a progress the rows are counted off as they go in, and a stop it
    // asks for (WorkCancelled) leaves the grid as it was.
    void fillRows(int firstRow, const QList<QStringList> &rows, const Progress &progress = {});
    // Grows with every change of the rows, the columns or a cell's text: kept
    // before a command, it tells whether the grid still shows what it showed.
    quint64 changes() const;
    // Data kept with a cell beside its text (role >= Qt::UserRole).
    QVariant cellData(int row, int col, int role) const;
    void setCellData(int row, int col, int role, const QVariant &value);

    // ---- columns and rows
    int colWidth(int col) const;             // twips, as set
    void setColWidth(int col, int twips);
    // Pixels a column is drawn with: its width, widened to its widest text.
    int drawnColWidth(int col) const;
    // The share of the widths given for the screen scale that the columns
    // are drawn with: below 1 in a window drawn smaller than the screen
    // scale to fit its screen (1 by default).
    void setWidthZoom(double zoom);
    double widthZoom() const { return widthZoom_; }
    // Pixels a column needs to show this text whole in the grid's font.
    int widthNeededFor(const QString &text) const;
    // Captions in a heading band above the rows, outside the cells: for a
    // list whose rows are all results, so that row numbers stay those of the
    // results. Empty: no band. Columns widen to their caption too.
    void setHeadings(const QStringList &captions);
    QStringList headings() const { return headings_; }
    // Pixels the width of the whole grid needs to show every column: the
    // columns, the vertical scroll bar and the frame.
    int widthShowingAllColumns() const;
    int colAlignment(int col) const;         // FlexAlign code
    void setColAlignment(int col, int align);
    int rowHeight(int row) const;            // twips
    void setRowHeight(int row, int twips);

    // ---- current cell and selection
    int row() const { return row_; }
    void setRow(int row);
    int col() const { return col_; }
    void setCol(int col);
    int rowSel() const { return rowSel_; }
    void setRowSel(int row);
    int colSel() const { return colSel_; }
    void setColSel(int col);
    int topRow() const;
    void setTopRow(int row);
    // The cell under the mouse at the last press.
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }

    // Place and size of the current cell in twips, relative to the grid.
    int cellLeft() const;
    int cellTop() const;
    int cellWidth() const;
    int cellHeight() const;
    // Lays a widget (an editor box of the window) over the current cell,
    // raised above the grid: the cell is brought into view, and the editor
    // covers the part of it the grid shows (a column wider than the view
    // gets an editor the width of the view). Where the editor's font is
    // wider than the grid's, the column first widens until the editor shows
    // the cell's text whole. Once the grid scrolls, the editor follows its
    // cell, and hides when the cell leaves the view.
    void placeOverCell(QWidget *editor);
    // The column keeps room for an editor laid over its cells to show each of
    // these texts whole at the font the editor opens with (a date typed in
    // full in a date column), measured again whenever the grid is; also for
    // a column the grid does not have yet.
    void reserveEditorRoom(int col, const QWidget *editor, const QStringList &texts);

    // ---- colours
    QColor cellBackColor(int row, int col) const;   // invalid: the default
    void setCellBackColor(int row, int col, const QColor &c);
    void setCellBackColor(const QColor &c);          // the current cell
    void setRowBackColor(int row, const QColor &c);
    QColor backColorFixed() const { return fixedBack_; }
    void setBackColorFixed(const QColor &c);

    // Stops drawing while many cells are written.
    void setRedraw(bool on);

    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    // The Qt alignment a cell is drawn with.
    Qt::Alignment alignmentOf(int col, const QString &text) const;
    QTableView *table() const;

Q_SIGNALS:
    // A mouse click on the grid (also on a fixed cell, which does not become current).
    void clicked();
    void doubleClicked();
    // The visible part of the grid moved.
    void scrolled();
    // Row or Col changed, by the user or the program.
    void rowColChanged();

private:
    friend class FlexTable;
    friend class FrozenPart;
    FlexModel *model_;
    FlexTable *table_;
    // Fixed rows and columns stay in view: views of the same cells laid over
    // the top, the left and the corner of the grid.
    FrozenPart *top_ = nullptr, *left_ = nullptr, *corner_ = nullptr;
    int fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    int mouseRow_ = -1, mouseCol_ = -1;
    QList<int> widths_;        // twips, -1: default
    QList<int> fits_;          // pixels the widest text of each column needs
    QList<int> editorFits_;    // pixels an editor laid over the column needed for a cell's text
    struct EditorRoom {
        int col;
        QPointer<const QWidget> editor;
        QStringList texts;
    };
    QList<EditorRoom> editorRooms_;
    QStringList headings_;
    double widthZoom_ = 1;
    int emPixels_ = 0;         // no character is wider
    int textMargins_ = 0;      // pixels a cell draws beside its text
    // Each character's advance in the grid's font: their sum bounds a text's
    // width, so only a text that may be the widest yet is measured whole.
    QHash<char16_t, int> advances_;
    QList<int> aligns_;
    QColor fixedBack_;
    bool syncing_ = false;
    bool redraw_ = true;

    // The editors laid over cells of this grid, to follow their cells as it scrolls.
    QList<QPointer<QWidget>> editors_;

    void syncView();
    void moveCurrentTo(int row, int col);
    // The part of a cell the grid shows, in its view's coordinates: inside
    // the view and clear of the fixed rows and columns kept over it.
    QRect shownPartOf(int row, int col) const;
    // Lays the editor over the shown part of its cell; false when none is shown.
    bool coverCell(QWidget *editor, int row, int col);
    // After a scroll: each editor shown goes with its cell, or hides.
    void followEditors();
    void applyWidth(int col);
    // Pixels of the width the screen gave a column, at the zoom.
    int givenPixels(int col) const;
    // Widens the column for a text written into it.
    void fitText(int col, const QString &text);
    // Measures every text of the grid again (a new font, a new fill).
    void refit();
    // A measuring afresh: begun (nothing measured yet), and ended (the
    // headings measured, the widths applied).
    void startFit();
    void endFit();
    int headingWidth(const QString &caption) const;
    // Pixels a column needs for the editors laid over it.
    int editorRoom(int col) const;
    void clampCurrent();
    void updateFrozen();
    int frozenHeight() const;   // pixels
    int frozenWidth() const;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
};

// Gives an editor laid over a cell its designed font size at the scale its
// window is drawn at; kept with the editor, so that every placing over a cell
// gives it again at the window's scale of that moment.
void SetEditorPoints(QWidget *editor, double designPoints);
// The font an editor laid over a cell shows its text in: its own, at the
// designed size it was given (SetEditorPoints) at its window's scale.
QFont EditorFont(const QWidget &editor);
// Pixels an editor (a line edit, a combo box) must be wide to show the text
// whole in the font, inside its frame and the margins it draws the text in.
int EditorWidthFor(const QWidget &editor, const QFont &font, const QString &text);
// Whether the widget is (or lies in) an editor a screen laid over a cell
// with placeOverCell.
bool IsCellEditor(const QWidget *w);
// The text of the cell an editor was laid over last (its row, the grid's
// current column); empty for a widget never laid over a cell.
QString CellTextUnder(const QWidget &editor);
// Hides every editor laid over a cell of the window's grids: after a
// refused save, no editor stays over a row with a text that is not its own.
void HideCellEditors(QWidget &window);
// Hides the editors of the window that no longer stand over the current row
// of their grid (the grid moved on under them): done after every modal
// window, so that a notice never leaves an editor over a row whose text it
// does not hold.
void HideStaleCellEditors(QWidget &window);

namespace ui {
// For as long as it lives, a press of the mouse being delivered to a grid's
// scroll bar leaves the focus in the editor laid over that grid's cells that
// holds it, where the window system would hand it to the grid and so close
// the editor: the office only scrolls, and the editor follows its cell with
// its typing (or hides with the focus in the grid once the cell leaves the
// view), as it does when the wheel scrolls the grid.
class ScrollBarPress {
public:
    explicit ScrollBarPress(QWidget *target);
    ~ScrollBarPress();
    ScrollBarPress(const ScrollBarPress &) = delete;
    ScrollBarPress &operator=(const ScrollBarPress &) = delete;

private:
    QPointer<QWidget> bar_;
};
} // namespace ui

} // namespace kr
