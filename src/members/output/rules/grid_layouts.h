#pragma once
// The four layouts of the member output grid and the one way outputs read it:
// a cell of a row by the column's name in the layout the grid shows. Columns
// that users need not see are 1 twip wide and carry what the printed outputs
// and exports read back (addresses, birthday, member number of an assistant).
//
// Names are the captions of row 0 ("会員番号", "ad1", "kaiin"). An output
// names the layouts it works on; on another layout (the same positions hold
// other data there) it refuses with a notice instead of reading by position.

#include "shared/ui/grid_interface.h"

#include <QList>
#include <QString>

#include <span>

namespace kr::output {

enum class Layout { Member, Assistant, Officer, Committee };

struct LayoutColumn {
    const char *name;   // UTF-8 caption of row 0
    int width;          // twips before the screen scale; 1: hidden
    int align;          // FlexAlign code; unused for hidden columns
};

std::span<const LayoutColumn> LayoutColumns(Layout layout);
// Index of the named column in the layout, -1 when the layout has none.
int ColumnOf(Layout layout, const QString &name);

// Column names that the outputs read.
namespace col {
inline const QString Mark = QStringLiteral("ﾁｪｯｸ");
inline const QString Branch = QStringLiteral("支　部");
inline const QString KanriNo = QStringLiteral("管理番号");
inline const QString HojoNo = QStringLiteral("補助番号");
inline const QString KaiinNo = QStringLiteral("会員番号");
inline const QString Name = QStringLiteral("名　　前");
inline const QString KojinHojin = QStringLiteral("個人･法人");
inline const QString IssueDate = QStringLiteral("発行日");
inline const QString ValidUntil = QStringLiteral("有効期限");
inline const QString Yubin = QStringLiteral("〒");
inline const QString Address = QStringLiteral("住所");
inline const QString Sibu = QStringLiteral("sibu");
inline const QString Birthday = QStringLiteral("birthday");
inline const QString Ad1 = QStringLiteral("ad1");
inline const QString Ad2 = QStringLiteral("ad2");
inline const QString Ad3 = QStringLiteral("ad3");
inline const QString Jimu = QStringLiteral("jimu");
inline const QString Kaiin = QStringLiteral("kaiin");         // assistant layout: employing member's number
inline const QString OName = QStringLiteral("onamae");        // assistant layout: employing member's name
inline const QString Jimusyo = QStringLiteral("jimusyo");     // member layout: office name
inline const QString MainAdd = QStringLiteral("mainadd");
} // namespace col

inline const QString kMark = QStringLiteral("○");

// A grid read through its layout.
class LayoutRows {
public:
    LayoutRows(const GridLike &grid, Layout layout) : grid_(grid), layout_(layout) {}
    Layout layout() const { return layout_; }
    bool is(Layout l) const { return layout_ == l; }
    // Result rows are 1 .. count().
    int count() const { return grid_.rows() > 1 ? grid_.rows() - 1 : 0; }
    bool has(const QString &name) const { return ColumnOf(layout_, name) >= 0; }
    // The cell of the named column; "" when the layout has no such column.
    QString cell(int row, const QString &name) const;
    bool marked(int row) const { return !cell(row, col::Mark).isEmpty(); }
    // Result rows marked for output, in grid order.
    QList<int> markedRows() const;
    // The visible texts of columns 1 to 12 (the condition list).
    QStringList listColumns(int row) const;

private:
    const GridLike &grid_;
    Layout layout_;
};

} // namespace kr::output
