/*
 * Column tables for the four grid layouts, each entry giving a name, a width and an alignment
 * code. LayoutColumns picks a table, ColumnOf finds a column by exact name, and LayoutRows reads
 * grid cells by column name, so the row texts built in member_search.cpp must follow these tables'
 * order.
 */
#include "grid_layouts.h"

namespace kr::output {

namespace {

// Alignment codes of the grid: 1 left, 4 centred, 7 right (vertically centred).
using namespace colalign;
// Columns of width H hold values read by name, such as the branch code and the address lines.
constexpr int H = 1;

// Array position is grid column: MemberRows must give its 24 texts in this order.
constexpr LayoutColumn kMember[] = {
    {"ﾁｪｯｸ", 600, C},    {"支　部", 1200, L},   {"管理番号", 1200, L}, {"会員番号", 1000, R},
    {"名　　前", 2000, L}, {"個人･法人", 800, C}, {"入会日", 1000, C},   {"発行日", 1000, C},
    {"有効期限", 1000, C}, {"〒", 1000, C},       {"住所", 4000, L},     {"Tel", 1500, L},
    {"Fax", 1500, L},     {"sibu", H, 0},         {"birthday", H, 0},    {"ad1", H, 0},
    {"ad2", H, 0},        {"ad3", H, 0},          {"jimu", H, 0},        {"ﾌﾘｶﾞﾅ", H, 0},
    {"E-Mail", 1500, L},  {"URL", 1500, L},       {"jimusyo", H, 0},     {"mainadd", H, 0},
};
constexpr LayoutColumn kAssistant[] = {
    {"ﾁｪｯｸ", 600, C},    {"支　部", 1200, L},   {"補助番号", 1200, L}, {"会員番号", 2000, L},
    {"名　　前", 2000, L}, {"個人･法人", 800, C}, {"設置日", 1000, C},   {"発行日", 1000, C},
    {"有効期限", 1000, C}, {"〒", 1000, C},       {"住所", 4000, L},     {"Tel", 1500, L},
    {"Fax", 1500, L},     {"sibu", H, 0},         {"birthday", H, 0},    {"ad1", H, 0},
    {"ad2", H, 0},        {"ad3", H, 0},          {"jimu", H, 0},        {"kaiin", H, 0},
    {"onamae", H, 0},     {"mainadd", H, 0},
};
constexpr LayoutColumn kOfficer[] = {
    {"ﾁｪｯｸ", 600, C},    {"支　部", 1200, L},   {"役職名", 1200, L},   {"会員番号", 1000, R},
    {"名　　前", 2000, L}, {"個人･法人", 800, C}, {"開始日", 1000, C},   {"終了日", 1000, C},
    {"有効期限", H, 0},    {"〒", 1000, C},       {"住所", 4000, L},     {"Tel", 1500, L},
    {"Fax", 1500, L},     {"sibu", H, 0},         {"birthday", H, 0},    {"ad1", H, 0},
    {"ad2", H, 0},        {"ad3", H, 0},          {"jimu", H, 0},
};
constexpr LayoutColumn kCommittee[] = {
    {"ﾁｪｯｸ", 600, C},    {"支　部", 1200, L},   {"専門部会", 1200, L}, {"会員番号", 1000, R},
    {"名　　前", 2000, L}, {"個人･法人", 800, C}, {"入会日", 1000, C},   {"発行日", 1000, C},
    {"有効期限", 1000, C}, {"〒", 1000, C},       {"住所", 4000, L},     {"Tel", 1500, L},
    {"Fax", 1500, L},     {"sibu", H, 0},         {"birthday", H, 0},    {"ad1", H, 0},
    {"ad2", H, 0},        {"ad3", H, 0},          {"jimu", H, 0},
};

} // namespace

std::span<const LayoutColumn> LayoutColumns(Layout layout)
{
    switch (layout) {
    case Layout::Member: return kMember;
    case Layout::Assistant: return kAssistant;
    case Layout::Officer: return kOfficer;
    case Layout::Committee: return kCommittee;
    }
    // Reached only for a value outside the four cases; the empty span makes ColumnOf give -1.
    return {};
}

// Linear search; the first exact match wins, and -1 means the layout has no such column.
int ColumnOf(Layout layout, const QString &name)
{
    const auto cols = LayoutColumns(layout);
    for (size_t i = 0; i < cols.size(); ++i)
        if (QString::fromUtf8(cols[i].name) == name)
            return int(i);
    return -1;
}

QString LayoutRows::cell(int row, const QString &name) const
{
    const int c = ColumnOf(layout_, name);
    // A name the layout lacks gives empty text rather than an error, e.g. kaiin asked of a member
    // layout.
    return c < 0 ? QString() : grid_.textMatrix(row, c);
}

QList<int> LayoutRows::markedRows() const
{
    QList<int> rows;
    // Rows run from 1 to count() inclusive.
    for (int r = 1; r <= count(); ++r)
        if (marked(r))
            rows.append(r);
    return rows;
}

QStringList LayoutRows::listColumns(int row) const
{
    QStringList texts;
    // Columns 1 to 12 skip the check mark and stop before the hidden sibu column; in the officer
    // layout column 8 has width H and is still included.
    for (int c = 1; c <= 12; ++c)
        texts.append(grid_.textMatrix(row, c));
    return texts;
}

} // namespace kr::output
