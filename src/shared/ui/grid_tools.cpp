#include "grid_tools.h"

#include "cell_write.h"

#include "dialogs.h"
#include "excel_folder.h"
#include "flexgrid.h"
#include "interaction.h"

#include <QClipboard>
#include <QColor>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <xlsxwriter.h>

#include <optional>

namespace kr {

namespace {

// Holds, per cell, the text a copy left there after putting the blank
// before it; while the cell still shows that text it is not prefixed again.
constexpr int kPrefixedRole = Qt::UserRole + 0x4b52;
const QString kBante = QStringLiteral("番手");

constexpr int kHiddenWidth = 1;     // twips: a key column, never copied
constexpr int kExportWidth = 10;    // twips: narrower columns are not exported
constexpr int kRightCenter = 7;

} // namespace

bool AskDeleteRow(FlexGrid &grid, int row)
{
    grid.setRowBackColor(row, QColor(0, 255, 255));
    if (ConfirmBox(QStringLiteral("削除しますか。"), QStringLiteral("はい"), QStringLiteral("いいえ")))
        return true;
    grid.setRowBackColor(row, QColor());
    return false;
}

void RemoveListRow(FlexGrid &grid, int row)
{
    if (grid.rows() > 2)
        grid.removeItem(row);
    else
        grid.setRows(1);
}

void SelectWholeGrid(FlexGrid &grid)
{
    grid.setRow(0);
    grid.setCol(0);
    grid.setRowSel(grid.rows() - 1);
    grid.setColSel(grid.cols() - 1);
}

QString GridClipboardText(FlexGrid &grid)
{
    if (grid.rows() == 0 || grid.cols() == 0)
        return QString();
    // The range first: moving the current cell resets the selection.
    const int firstRow = grid.row(), lastRow = grid.rowSel();
    const int firstCol = grid.col(), lastCol = grid.colSel();
    QString out;
    int curRow = -1, curCol = -1;
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            curRow = r;
            curCol = c;
            if (grid.colWidth(c) <= kHiddenWidth)
                continue;
            QString text = grid.textMatrix(r, c);
            if (grid.textMatrix(0, c).contains(kBante)) {
                const QVariant done = grid.cellData(r, c, kPrefixedRole);
                if (!done.isValid() || done.toString() != text) {
                    text = QLatin1Char(' ') + text;
                    grid.setTextMatrix(r, c, text);
                    grid.setCellData(r, c, kPrefixedRole, text);
                }
            }
            out += text;
            if (c != lastCol)
                out += QLatin1Char('\t');
        }
        out += QStringLiteral("\r\n");
    }
    // The walk leaves the last cell of the range current.
    if (curRow >= 0) {
        grid.setRow(curRow);
        grid.setCol(curCol);
    }
    return out;
}

void CopyGridSelection(FlexGrid &grid)
{
    // The copy holds what an open cell editor holds, as the grid will.
    WriteOpenCellEditors(grid.window());
    const QString text = GridClipboardText(grid);
    QClipboard *cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(text);
}

namespace {

// A cell typed into a spreadsheet becomes a number when it reads as one:
// optional sign, digits with or without thousands commas, a decimal part,
// an optional per cent sign.
struct SheetNumber {
    double value = 0;
    const char *format = nullptr;   // number format the spreadsheet would give it
};

std::optional<SheetNumber> readSheetNumber(const QString &raw)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString t = raw.trimmed();
    bool percent = false;
    if (t.endsWith(QLatin1Char('%'))) {
        percent = true;
        t.chop(1);
    }
    SheetNumber n;
    bool ok = false;
    if (plain.match(t).hasMatch()) {
        n.value = QLocale::c().toDouble(t, &ok);
    } else if (grouped.match(t).hasMatch()) {
        n.value = QLocale::c().toDouble(QString(t).remove(QLatin1Char(',')), &ok);
        n.format = t.contains(QLatin1Char('.')) ? "#,##0.00" : "#,##0";
    }
    if (!ok)
        return std::nullopt;
    if (percent) {
        n.value /= 100.0;
        n.format = "0%";
    }
    return n;
}

// The title as a file name's stem: characters no file name may hold become "_".
QString workbookStem(const QString &title)
{
    QString name = title.trimmed();
    static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(bad, QStringLiteral("_"));
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name = QStringLiteral("一覧");
    return name;
}

class Formats {
public:
    explicit Formats(lxw_workbook *wb) : wb_(wb) {}
    lxw_format *get(bool text, const char *numFormat)
    {
        const QString key = QStringLiteral("%1|%2").arg(text).arg(QLatin1String(numFormat ? numFormat : ""));
        if (auto *f = cache_.value(key))
            return f;
        lxw_format *f = workbook_add_format(wb_);
        format_set_border(f, LXW_BORDER_THIN);
        if (text)
            format_set_num_format(f, "@");
        else if (numFormat)
            format_set_num_format(f, numFormat);
        cache_.insert(key, f);
        return f;
    }

private:
    lxw_workbook *wb_;
    QHash<QString, lxw_format *> cache_;
};

// The grid's workbook written to the path; "" when done, else what failed.
QString writeGridWorkbook(const QString &path, const QString &title, const QString &condition1,
                          const QString &condition2, FlexGrid &grid)
{
    lxw_workbook *wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb)
        return QStringLiteral("ファイルを作れませんでした。");
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    if (!ws) {
        workbook_close(wb);
        return QStringLiteral("ファイルを作れませんでした。");
    }
    Formats formats(wb);
    auto utf8 = [](const QString &s) { return s.toUtf8(); };

    QList<int> exported;
    for (int c = 0; c < grid.cols(); ++c)
        if (grid.colWidth(c) > kExportWidth)
            exported.append(c);
    const int n = int(exported.size());

    for (int r = 0; r < grid.rows(); ++r) {
        if (r == 0) {
            worksheet_write_string(ws, 0, 0,
                                   utf8(QStringLiteral("作成日 : ") + QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))).constData(),
                                   nullptr);
            if (n / 2 >= 1) {
                lxw_format *big = workbook_add_format(wb);
                format_set_font_size(big, 18);
                worksheet_write_string(ws, 1, lxw_col_t(n / 2 - 1), utf8(title).constData(), big);
            }
            worksheet_write_string(ws, 3, 0, utf8(condition1 + QStringLiteral("     ") + condition2).constData(), nullptr);
        }
        for (int k = 0; k < n; ++k) {
            const int c = exported[k];
            const QString text = grid.textMatrix(r, c);
            const lxw_row_t row = lxw_row_t(r + 5);
            const lxw_col_t col = lxw_col_t(k);
            if (grid.colAlignment(c) != kRightCenter) {
                lxw_format *f = formats.get(true, nullptr);
                if (text.isEmpty())
                    worksheet_write_blank(ws, row, col, f);
                else
                    worksheet_write_string(ws, row, col, utf8(text).constData(), f);
            } else if (const auto num = readSheetNumber(text)) {
                worksheet_write_number(ws, row, col, num->value, formats.get(false, num->format));
            } else if (text.trimmed().isEmpty()) {
                worksheet_write_blank(ws, row, col, formats.get(false, nullptr));
            } else {
                worksheet_write_string(ws, row, col, utf8(text).constData(), formats.get(false, nullptr));
            }
        }
    }
    if (n > 0 && grid.rows() > 0)
        grid.setRow(grid.rows() - 1);

    const lxw_error closed = workbook_close(wb);
    return closed == LXW_NO_ERROR ? QString() : QString::fromUtf8(lxw_strerror(closed));
}

} // namespace

QString ExportGridToExcel(const QString &title, const QString &condition1, const QString &condition2,
                          FlexGrid &grid)
{
    // Into the working folder's Excel folder under the time-stamped name the
    // reports' copies get, so that the office finds the file again even when
    // no program opens it.
    return SaveWorkbookForDesktop(workbookStem(title), [&](const QString &path) {
        return writeGridWorkbook(path, title, condition1, condition2, grid);
    });
}

} // namespace kr
