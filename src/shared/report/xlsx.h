#pragma once
// An .xlsx workbook held in memory: its zip parts (libzip) and the parsed XML
// of the one worksheet a report fills (pugixml). The report procedures, the
// template generator and the tests all go through this class, so a workbook
// is read back exactly as it was written.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace kr::xlsx {

// A failure with a message for the user (Japanese, naming what is wrong).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

// A rectangle of cells, 1-based, parsed from A1 notation ("B3", "A11:D11", "$C$6:$F$55").
struct Range {
    int top = 0, left = 0, bottom = 0, right = 0;
    static Range parse(const QString &address);   // throws Error on a malformed address
    static Range cell(int row, int col) { return {row, col, row, col}; }
    bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool intersects(const Range &o) const;
    bool isSingleCell() const { return top == bottom && left == right; }
    QString toString() const;                     // "A1" or "A1:C3"
    bool operator==(const Range &) const = default;
};
QString columnName(int col);                      // 1 -> "A", 27 -> "AA"
QString cellName(int row, int col);               // (3, 2) -> "B3"

// The zip parts of a package, in their stored order.
class Package {
public:
    static Package fromFile(const QString &path);     // throws Error
    static Package fromBytes(const QByteArray &bytes); // throws Error
    bool has(const QString &name) const { return index_.contains(name); }
    QByteArray part(const QString &name) const;
    void setPart(const QString &name, const QByteArray &data);
    void removePart(const QString &name);
    QStringList names() const;
    void save(const QString &path) const;             // throws Error
    QByteArray toBytes() const;                       // throws Error

private:
    QList<QPair<QString, QByteArray>> parts_;
    QHash<QString, int> index_;
    void reindex();
};

// Line styles of a cell edge as stored in the workbook ("thin", "medium", ...);
// an empty text is no line.
struct Borders {
    QString left, right, top, bottom;
};

// What the tests and the generator read back of one cell.
struct CellInfo {
    bool exists = false;        // a <c> element is present
    QString text;               // the shown text of a string, or the number as stored
    std::optional<double> number;
    QString formula;
    bool isString = false;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QString hAlign;             // "" (general), "left", "center", "right", ...
    QString vAlign;             // "" (bottom), "top", "center", ...
    bool wrap = false;
    Borders borders;
    QString numberFormat;       // the format code ("General", "@", "#,##0", ...)
};

// Edge selection for border changes.
enum Edge { EdgeLeft = 1, EdgeRight = 2, EdgeTop = 4, EdgeBottom = 8, InsideVertical = 16, InsideHorizontal = 32,
            AllEdges = 63 };

// The filled state of one page: what differs from page to page (the sheet and
// its drawings), to be put out later together with other pages.
struct PageSnapshot {
    QByteArray sheet;
    QByteArray drawing;   // empty when the sheet has no drawing
};

class Styles;

class Workbook {
public:
    // Opens a workbook and the worksheet of that name. Cached results of
    // formulas are dropped so that every total is recalculated on output.
    static std::unique_ptr<Workbook> open(const QString &path, const QString &sheetName = QStringLiteral("Sheet1"));
    static std::unique_ptr<Workbook> fromBytes(const QByteArray &bytes, const QString &sheetName = QStringLiteral("Sheet1"));
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // The value of every cell of the range := text. An empty text empties the
    // cells. As in a spreadsheet where the text is typed, a plain number
    // ("1200", "-3.5", "12,000") becomes a number and a date ("2024/4/1",
    // "2024-04-01", with an optional time) a date, unless the cell is
    // formatted as text; everything else is stored as an inline string.
    void setText(const Range &range, const QString &text);
    void setNumber(const Range &range, double value);
    void setFormula(const Range &range, const QString &formula);   // without "="
    void setFontSize(const Range &range, double points);
    // Height of rows first to last in points (0 < points <= 409).
    void setRowHeight(int first, int last, double points);
    // Horizontal alignment by the spreadsheet's codes: 1 general, 2 left,
    // 3 centre, 4 right, 5 fill, 6 justify, 7 centre across selection, and the
    // named constants -4131, -4108, -4152, -4130, -4117. Throws on others.
    void setHAlign(const Range &range, int code);
    void setWrapText(const Range &range, bool wrap = true);
    void setVAlign(const Range &range, const QString &vertical);   // "top", "center", "bottom"
    // Merges the range, together with any merged area it overlaps; the values
    // of all but the top-left cell are dropped.
    void merge(const Range &range);
    // Sets the line of the chosen edges (outer edges of the range and, with
    // the inside flags, the lines between its cells). style "" removes the line.
    void setBorder(const Range &range, int edges, const QString &style);
    // Shows or hides a drawing object of the sheet by its name; false when the
    // sheet holds no object of that name.
    bool setShapeVisible(const QString &name, bool visible);

    // Reading back.
    CellInfo cell(int row, int col) const;
    CellInfo cell(const QString &address) const;
    QList<Range> merges() const;
    std::optional<double> rowHeight(int row) const;   // nullopt: the sheet's default
    QStringList shapeNames() const;
    std::optional<bool> shapeVisible(const QString &name) const;   // nullopt: no such object
    QString sheetName() const;

    // Output.
    void save(const QString &path) const;                // throws Error
    QByteArray toBytes() const;
    PageSnapshot snapshot() const;
    // True when saveGathered can put several pages into one workbook (the
    // sheets hold no parts that cannot be copied, such as tables).
    bool canGather() const;
    // One workbook holding, for each page in order, every sheet of this
    // workbook with the worksheet filled as in that page's snapshot. Printed
    // as a whole it gives the pages one after another.
    void saveGathered(const QList<PageSnapshot> &pages, const QString &path) const;

    // For the template generator: direct access to the parsed parts.
    pugi::xml_node sheetRoot() const;           // <worksheet>
    pugi::xml_node workbookRoot() const;        // <workbook>
    Styles &styles();
    // The child of <worksheet> with this name, made where the schema's order
    // puts it when absent.
    pugi::xml_node sheetChild(const char *name);
    // Cell element, made (with the row/column style) when absent.
    pugi::xml_node cellNode(int row, int col, bool create);
    pugi::xml_node rowNode(int row, bool create);
    int cellStyle(pugi::xml_node c) const;
    void setCellStyle(pugi::xml_node c, int xf);
    // The drawing part of the sheet, made when absent (create = true).
    pugi::xml_node drawingRoot(bool create);
    // Adds a part and its content type.
    void addPart(const QString &name, const QByteArray &data, const QString &contentType);

private:
    Workbook();
    void load(const QString &sheetName);
    void dropCachedResults();
    void clearValue(pugi::xml_node c);
    void setInlineString(pugi::xml_node c, const QString &text);
    template <typename F> void forEachCell(const Range &range, F &&f);
    void updateDimension() const;
    void syncParts(Package &pkg) const;
    bool textFormatted(int xf) const;
    bool date1904() const;
    QString sharedString(int index) const;
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The style table (xl/styles.xml): every change of a format makes (or finds)
// a cell format that differs from the cell's own only in that change, so the
// template's other formats stay as they were.
class Styles {
public:
    explicit Styles(const QByteArray &xml);
    ~Styles();
    QByteArray toXml() const;

    int xfCount() const;
    // Derived formats. Each returns the index of a cell format equal to xf but
    // for the change; an identical format already present is reused.
    int withFontSize(int xf, double points);
    int withFont(int xf, const QString &name, double points, bool bold);
    int withHAlign(int xf, const QString &horizontal);   // "" = general
    int withVAlign(int xf, const QString &vertical);     // "" = bottom
    int withWrap(int xf, bool wrap);
    int withBorderSides(int xf, int sides, const QString &style);   // sides: EdgeLeft|EdgeRight|EdgeTop|EdgeBottom
    int withNumberFormat(int xf, const QString &code);

    // Reading.
    QString numberFormat(int xf) const;
    void describe(int xf, CellInfo &info) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kr::xlsx
