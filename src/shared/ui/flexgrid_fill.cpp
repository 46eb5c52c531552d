// Writing a FlexGrid's cells, and widening its columns to the texts written.
#include "flexgrid.h"

#include "flexgrid_model.h"
#include "flexgrid_views.h"

namespace kr {

// ---- cells

QString FlexGrid::textMatrix(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QString();
    return model_->text(row, col);
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    model_->setText(row, col, text, redraw_);
    fitText(col, text);
}

QString FlexGrid::text() const
{
    return textMatrix(row_, col_);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(row_, col_, text);
}

void FlexGrid::clear()
{
    model_->clearTexts(redraw_);
    refit();
}

void FlexGrid::addItem(const QString &tabSeparated, int index)
{
    if (index < 0 || index > rows())
        index = rows();
    const QStringList texts = tabSeparated.split(QLatin1Char('\t'));
    model_->insertRow(index, texts);
    for (int c = 0; c < texts.size() && c < cols(); ++c)
        fitText(c, texts[c]);
    if (index <= row_ && rows() > 1)
        row_ = std::min(row_ + 1, rows() - 1);
    clampCurrent();
    updateFrozen();
}

void FlexGrid::removeItem(int row)
{
    if (row < 0 || row >= rows())
        return;
    model_->removeRow(row);
    clampCurrent();
    updateFrozen();
}

void FlexGrid::fillRows(int firstRow, const QList<QStringList> &rows, const Progress &progress)
{
    firstRow = std::max(firstRow, 0);
    const int n = cols(), kept = std::min(firstRow, this->rows());
    const qsizetype total = rows.size();
    // The texts are copied and measured aside, the grid showing what it
    // showed until all are in; a long list tells how far it has come (the
    // memory too is taken as the rows go in, not all at once beforehand).
    std::vector<QString> cells;
    cells.reserve(size_t(firstRow + total) * size_t(n));
    startFit();
    for (int r = 0; r < firstRow; ++r)
        for (int c = 0; c < n; ++c) {
            cells.push_back(r < kept ? model_->text(r, c) : QString());
            fitText(c, cells.back());
        }
    try {
        for (qsizetype i = 0; i < total; ++i) {
            if (progress && i % 512 == 0)
                ReportProgress(progress, i, total);
            const QStringList &row = rows[i];
            const int m = std::min(int(row.size()), n);
            for (int c = 0; c < m; ++c) {
                cells.push_back(row[c]);
                fitText(c, cells.back());
            }
            cells.resize(cells.size() + size_t(n - m));
        }
        if (progress)
            ReportProgress(progress, total, total);
    } catch (...) {
        // Stopped: the grid stays as it was, its widths too.
        refit();
        throw;
    }
    model_->replaceCells(std::move(cells), firstRow + int(total), firstRow);
    endFit();
    // A reset forgets the current cell and the selection: give them back.
    clampCurrent();
    updateFrozen();
}

QVariant FlexGrid::cellData(int row, int col, int role) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return QVariant();
    if (FlexModel::isText(role))
        return model_->text(row, col);
    return model_->side(row, col, role);
}

void FlexGrid::setCellData(int row, int col, int role, const QVariant &value)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    if (FlexModel::isText(role)) {
        model_->setText(row, col, value.toString(), redraw_);
        fitText(col, value.toString());
    } else
        model_->setSide(row, col, role, value, redraw_);
}

// ---- widths fitted to the texts

int FlexGrid::widthNeededFor(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    // The view draws a cell's text inside the style's text margin on both
    // sides, left of the grid line, and cuts it with "…" when it is wider.
    const int margin = table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1;
    const int line = table_->showGrid() ? 1 : 0;
    int widest = 0;
    for (const QString &part : text.split(QLatin1Char('\n')))
        widest = std::max(widest, table_->fontMetrics().horizontalAdvance(part));
    return widest + 2 * margin + line + 1;
}

void FlexGrid::fitText(int col, const QString &text)
{
    if (text.isEmpty() || col < 0 || col >= fits_.size())
        return;
    const int has = std::max(givenPixels(col), fits_[col]);
    // Most texts are far shorter than their column: no measuring for them.
    if (int(text.size()) * emPixels_ + 2 * emPixels_ <= has)
        return;
    int bound = textMargins_;
    for (const QChar ch : text) {
        if (ch.isSurrogate()) {
            bound += emPixels_;
        } else {
            auto it = advances_.constFind(ch.unicode());
            if (it == advances_.constEnd())
                it = advances_.insert(ch.unicode(), table_->fontMetrics().horizontalAdvance(ch));
            bound += *it;
        }
        if (bound > has)
            break;
    }
    if (bound <= has)
        return;
    const int need = widthNeededFor(text);
    if (need <= fits_[col])
        return;
    fits_[col] = need;
    if (need > givenPixels(col))
        applyWidth(col);
}

void FlexGrid::refit()
{
    startFit();
    const int n = rows(), m = cols();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < m; ++c)
            fitText(c, model_->text(r, c));
    endFit();
}

void FlexGrid::startFit()
{
    const QFontMetrics fm = table_->fontMetrics();
    emPixels_ = 1;
    for (QChar ch : QStringLiteral("WM@\u3000\uFF37\u3042\u6F22"))
        emPixels_ = std::max(emPixels_, fm.horizontalAdvance(ch));
    advances_.clear();
    textMargins_ = widthNeededFor(QStringLiteral(" ")) - fm.horizontalAdvance(u' ');
    for (int &f : fits_)
        f = 0;
    // The texts an editor was widened for may be gone; reserved room stays.
    for (int &f : editorFits_)
        f = 0;
}

void FlexGrid::endFit()
{
    const int m = cols();
    for (int c = 0; c < m && c < headings_.size(); ++c)
        fits_[c] = std::max(fits_[c], headingWidth(headings_[c]));
    for (int c = 0; c < m; ++c)
        applyWidth(c);
}

// A caption of the heading band is drawn by the header with its own margins.
int FlexGrid::headingWidth(const QString &caption) const
{
    if (caption.isEmpty())
        return 0;
    QHeaderView *h = table_->horizontalHeader();
    return h->fontMetrics().horizontalAdvance(caption) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
}

void FlexGrid::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        refit();
}

} // namespace kr
