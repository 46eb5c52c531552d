#include "shared/ui/number_box.h"

#include "shared/lookups/codes.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/typing_limit.h"

#include <QAbstractButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <algorithm>

namespace kr {

namespace {

// Carries the declaration as a child of its box, so that it lives and dies
// with it and a window's boxes can be found by their children.
class NumberBoxTag : public QObject {
public:
    NumberBoxTag(QLineEdit *box, NumberBoxSpec spec, int order)
        : QObject(box), spec_(std::move(spec)), order_(order)
    {
        setObjectName(QStringLiteral("kr_number_box"));
    }
    const NumberBoxSpec &spec() const { return spec_; }
    int order() const { return order_; }

private:
    NumberBoxSpec spec_;
    int order_;
};

int nextOrder = 0;

const NumberBoxTag *tagOf(const QWidget *box)
{
    if (!box)
        return nullptr;
    for (QObject *child : box->children()) {
        if (auto *tag = dynamic_cast<NumberBoxTag *>(child))
            return tag;
    }
    return nullptr;
}

TypedNumber checked(const NumberBoxSpec &spec, const QString &text)
{
    TypedNumber n = ReadTypedNumber(text, spec.rule);
    if (n.fault == NumberFault::Blank && spec.blank != BlankNumber::Refused)
        return TypedNumber{};
    return n;
}

// The number columns of a cell editor, as a child of its box.
class NumberCellsTag : public QObject {
public:
    NumberCellsTag(QLineEdit *box, FlexGrid *grid, QList<QPair<int, NumberCellSpec>> columns)
        : QObject(box), grid_(grid), columns_(std::move(columns))
    {
        setObjectName(QStringLiteral("kr_number_cells"));
    }
    FlexGrid *grid() const { return grid_; }
    const QList<QPair<int, NumberCellSpec>> &columns() const { return columns_; }

private:
    QPointer<FlexGrid> grid_;
    QList<QPair<int, NumberCellSpec>> columns_;
};

// The date columns of a cell editor, as a child of its box.
class DateCellsTag : public QObject {
public:
    DateCellsTag(QLineEdit *box, FlexGrid *grid, QList<QPair<int, DateKind>> columns, QDate earliest,
                 QHash<int, DateCellReading> readings)
        : QObject(box), grid_(grid), columns_(std::move(columns)), earliest_(earliest), readings_(std::move(readings))
    {
        setObjectName(QStringLiteral("kr_date_cells"));
    }
    FlexGrid *grid() const { return grid_; }
    const QList<QPair<int, DateKind>> &columns() const { return columns_; }
    QDate earliest() const { return earliest_; }
    DateCells cells() const
    {
        return DateCells{grid_, static_cast<QLineEdit *>(parent()), columns_, earliest_, readings_};
    }

private:
    QPointer<FlexGrid> grid_;
    QList<QPair<int, DateKind>> columns_;
    QDate earliest_;
    QHash<int, DateCellReading> readings_;
};

// A declared date, as a child of its first box.
class DateTag : public QObject {
public:
    DateTag(DeclaredDate::Kind kind, QLineEdit *year, QLineEdit *month, QLineEdit *day, DateBoxSpec spec, int order)
        : QObject(year), kind_(kind), month_(month), day_(day), spec_(std::move(spec)),
          useButton_(spec_.useButton), order_(order)
    {
        setObjectName(QStringLiteral("kr_date"));
    }
    DeclaredDate date() const
    {
        DateBoxSpec spec = spec_;
        spec.useButton = useButton_.data();
        return {kind_, static_cast<QLineEdit *>(parent()), month_.data(), day_.data(), spec};
    }
    int order() const { return order_; }

private:
    DeclaredDate::Kind kind_;
    QPointer<QLineEdit> month_, day_;
    DateBoxSpec spec_;
    QPointer<QAbstractButton> useButton_;
    int order_;
};

constexpr const char *kDatePart = "kr_date_part";

// Whether the editor stands over a column its cells tag (of numbers, of
// dates) declares.
template <class CellsTag>
bool overColumnOf(const QLineEdit *box)
{
    for (QObject *child : box->children()) {
        if (auto *cells = dynamic_cast<CellsTag *>(child); cells && cells->grid()) {
            for (const auto &column : cells->columns())
                if (column.first == cells->grid()->col())
                    return true;
        }
    }
    return false;
}

bool overNumberColumn(const QLineEdit *box) { return overColumnOf<NumberCellsTag>(box); }

bool overNumberOrDateColumn(const QLineEdit *box)
{
    return overNumberColumn(box) || overColumnOf<DateCellsTag>(box);
}

void narrowOverColumns(QLineEdit *box)
{
    KeepNarrowedWhile(box, [box] { return overNumberOrDateColumn(box); });
    DeclareNumberColumnsOf(box, [box] { return overNumberOrDateColumn(box); });
}

// Whether a text shows no number of the office's own: blanks, or a 0 ("0",
// "0.00", "¥0").
bool showsOnlyDefault(const QString &text)
{
    if (TrimAroundNumber(text).isEmpty())
        return true;
    const TypedNumber n = ReadTypedNumber(text, AmountRule(-AmountRule().max));
    return n.ok() && n.value == 0;
}

// Whether the event puts text into a box: a key that types, a paste, an
// input method's commit.
bool putsText(QEvent *e)
{
    if (e->type() == QEvent::InputMethod)
        return !static_cast<QInputMethodEvent *>(e)->commitString().isEmpty();
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(e);
    if (key->matches(QKeySequence::Paste))
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier))
        return false;
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

// A box that shows only a default the program put there (the 0 of an amount
// not yet given, blanks) takes what is typed into it as the whole value,
// wherever a click has put the caret: 300000 typed before a shown 0 is
// 300,000, never 3,000,000. What the office typed itself (the box modified)
// is edited as usual. A child of the box, installed after its other filters
// so that a check of a pasted piece's length sees the text it replaces.
class ShownDefaultTag : public QObject {
public:
    ShownDefaultTag(QLineEdit *box, std::function<bool()> applies)
        : QObject(box), box_(box), applies_(std::move(applies))
    {
        setObjectName(QStringLiteral("kr_shown_default"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == box_ && !box_->isReadOnly() && !box_->isModified() && putsText(e) && (!applies_ || applies_())
            && !box_->text().isEmpty() && showsOnlyDefault(box_->text()))
            box_->selectAll();
        return false;
    }

private:
    QPointer<QLineEdit> box_;
    std::function<bool()> applies_;
};

void takeShownDefaultWhole(QLineEdit *box, std::function<bool()> applies)
{
    if (box->findChild<ShownDefaultTag *>(QStringLiteral("kr_shown_default"), Qt::FindDirectChildrenOnly))
        return;
    new ShownDefaultTag(box, std::move(applies));
}

} // namespace

namespace {

// An editor's declaration of one kind of column replaces its earlier one of
// that kind; the editor then narrows over whichever columns it now has.
template <class Tag, class Columns, class... More>
void RedeclareCells(QLineEdit *editorBox, FlexGrid *grid, Columns columns, More... more)
{
    for (QObject *child : editorBox->children()) {
        if (dynamic_cast<Tag *>(child))
            delete child;
    }
    if (!columns.isEmpty())
        new Tag(editorBox, grid, std::move(columns), more...);
    narrowOverColumns(editorBox);
}

} // namespace

bool OverNumberOrDateCells(const QLineEdit *editorBox)
{
    return editorBox && overNumberOrDateColumn(editorBox);
}

void DeclareNumberCells(QLineEdit *editorBox, FlexGrid *grid, QList<QPair<int, NumberCellSpec>> columns)
{
    // Held before a shown default is taken whole: the default's filter
    // then sees a paste before the guard puts it in.
    HoldCellEditorToOneLine(editorBox, grid);
    RedeclareCells<NumberCellsTag>(editorBox, grid, std::move(columns));
    takeShownDefaultWhole(editorBox, [editorBox] { return overNumberColumn(editorBox); });
}

void DeclareDateCells(QLineEdit *editorBox, FlexGrid *grid, QList<QPair<int, DateKind>> columns, QDate earliest,
                      QHash<int, DateCellReading> readings)
{
    // A date column is wide enough for its editor to show a whole date,
    // whichever digits it has, from the moment the screen opens.
    QStringList dates;
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        const QString two(2, QChar(d));
        dates << two + two + u'/' + two + u'/' + two;
    }
    for (const auto &[col, kind] : columns)
        grid->reserveEditorRoom(col, editorBox, dates);
    HoldCellEditorToOneLine(editorBox, grid);
    RedeclareCells<DateCellsTag>(editorBox, grid, std::move(columns), earliest, std::move(readings));
}

QList<DateCells> DeclaredDateCells(const QWidget *window)
{
    QList<DateCells> cells;
    for (QObject *o : window->findChildren<QObject *>(QStringLiteral("kr_date_cells"))) {
        if (auto *tag = dynamic_cast<DateCellsTag *>(o))
            cells.append(tag->cells());
    }
    return cells;
}

namespace {

void declareDate(DeclaredDate::Kind kind, QLineEdit *year, QLineEdit *month, QLineEdit *day, DateBoxSpec spec)
{
    for (QObject *child : year->children()) {
        if (dynamic_cast<DateTag *>(child))
            delete child;
    }
    const QString caption = spec.caption.isEmpty() ? year->accessibleName() : spec.caption;
    new DateTag(kind, year, month, day, std::move(spec), nextOrder++);
    for (QLineEdit *part : {year, month, day}) {
        if (!part)
            continue;
        part->setProperty(kDatePart, true);
        KeepNarrowed(part);
        // A year of five digits pasted is no year cut to four: refused whole.
        RefuseLongerThanBox(part, [caption] { return caption; }, [caption] { return DateTooLongNotice(caption); });
    }
}

} // namespace

QString DateTooLongNotice(const QString &caption)
{
    return QStringLiteral("%1は正しい日付ではありません。").arg(caption);
}

void DeclareDateBox(QLineEdit *box, DateBoxSpec spec)
{
    declareDate(DeclaredDate::Kind::OneBox, box, nullptr, nullptr, std::move(spec));
}

void DeclareDateBoxes(DateBoxSpec spec, QLineEdit *year, QLineEdit *month, QLineEdit *day)
{
    declareDate(DeclaredDate::Kind::Parts, year, month, day, std::move(spec));
}

namespace {

// A month or day part typed: its number, nothing for a text that is none.
std::optional<int> partNumber(const QString &text, int largest)
{
    const TypedNumber n = ReadTypedNumber(text, {NumberShape::Code, 1, largest});
    return n.ok() ? std::optional<int>(int(n.whole)) : std::nullopt;
}

// The date the declared boxes hold, with how much of it was typed; nothing
// for blank boxes and texts that are no date.
std::optional<std::pair<QDate, DatePrecision>> typedDateOf(const DeclaredDate &d)
{
    if (!d.year)
        return std::nullopt;
    if (d.kind == DeclaredDate::Kind::OneBox) {
        const auto date = d.spec.reader ? d.spec.reader(d.year->text()) : TextToDate(d.year->text());
        return date ? std::optional(std::pair{*date, DatePrecision::Day}) : std::nullopt;
    }
    if (d.spec.reader && d.month && d.day) {
        // Read as its save reads it: a date only when every box holds a part.
        const QStringList parts{d.year->text(), d.month->text(), d.day->text()};
        for (const QString &part : parts) {
            if (TrimBlanks(part).isEmpty())
                return std::nullopt;
        }
        const auto date = d.spec.reader(parts.join(u'/'));
        return date ? std::optional(std::pair{*date, DatePrecision::Day}) : std::nullopt;
    }
    if (TrimBlanks(d.year->text()).isEmpty())
        return std::nullopt;
    const auto year = ReadFourDigitYear(NarrowNumberText(d.year->text()));
    if (!year)
        return std::nullopt;
    const bool hasMonth = d.month && !TrimBlanks(d.month->text()).isEmpty();
    const bool hasDay = hasMonth && d.day && !TrimBlanks(d.day->text()).isEmpty();
    if (!hasMonth)
        return std::pair{QDate(*year, 1, 1), DatePrecision::Year};
    const auto month = partNumber(d.month->text(), 12);
    if (!month)
        return std::nullopt;
    if (!hasDay)
        return std::pair{QDate(*year, *month, 1), DatePrecision::Month};
    const auto day = partNumber(d.day->text(), 31);
    const QDate date = day ? QDate(*year, *month, *day) : QDate();
    return date.isValid() ? std::optional(std::pair{date, DatePrecision::Day}) : std::nullopt;
}

QString captionOfDate(const DeclaredDate &d)
{
    if (!d.spec.caption.isEmpty())
        return d.spec.caption;
    return d.year->accessibleName();
}

// The first day the box takes: its save's, else the first era's.
QDate earliestOf(const DateBoxSpec &spec)
{
    return spec.earliest.isValid() ? spec.earliest : EarliestTypedDate();
}

// Which part of a date out of its bounds is wrong: 0 its year when the year
// alone is out, else 1 its month, else 2 its day.
int wrongPartOf(const DeclaredDate &d, QDate date, DatePrecision precision)
{
    const QDate latest = LatestDateOf(d.spec.kind);
    const QDate earliest = earliestOf(d.spec);
    const bool late = date > latest;
    const QDate bound = late ? latest : earliest;
    if (late ? date.year() > bound.year() : date.year() < bound.year())
        return 0;
    if (precision == DatePrecision::Year)
        return 0;
    if (late ? date.month() > bound.month() : date.month() < bound.month())
        return 1;
    return precision == DatePrecision::Month ? 1 : 2;
}

// Where in a date typed in one box ("2099/4/1", "H18.4.1", "2006年4月1日")
// its part lies: the n-th run of characters between separators.
std::pair<int, int> spanOfPart(const QString &text, int part)
{
    int index = -1;
    int i = 0;
    const auto separator = [](QChar c) {
        return c == u'/' || c == u'.' || c == u'-' || c == u'年' || c == u'月' || c == u'日' || c == u'／'
               || c == u'．' || c.isSpace();
    };
    while (i < text.size()) {
        while (i < text.size() && separator(text[i]))
            ++i;
        if (i >= text.size())
            break;
        const int start = i;
        while (i < text.size() && !separator(text[i]))
            ++i;
        if (++index == part)
            return {start, i - start};
    }
    return {-1, 0};
}

// A year and month without a day (a period's end) whose month box holds
// something that is no month: no reading of the period can take it.
bool monthIsNoMonth(const DeclaredDate &d)
{
    if (d.kind != DeclaredDate::Kind::Parts || !d.month || d.day)
        return false;
    const QString month = d.month->text();
    return !TrimBlanks(month).isEmpty() && !partNumber(month, 12);
}

// Whether the year box of a date in parts holds a year, as its reader takes
// it with a day every month has.
bool yearReads(const DeclaredDate &d)
{
    return d.spec.reader && d.month && d.day ? d.spec.reader(d.year->text() + QStringLiteral("/1/1")).has_value()
                                             : ReadFourDigitYear(NarrowNumberText(d.year->text())).has_value();
}

// Whether the boxes hold what their save reads as no date: a date in one
// box that does not read, or parts each given of which the year, the month
// or the day is none; not blank boxes, nor a date some of whose boxes are
// blank (left to the save's own reading of a part not given).
bool holdsNoDate(const DeclaredDate &d)
{
    if (!d.year || typedDateOf(d))
        return false;
    const auto blank = [](const QLineEdit *box) { return box && TrimBlanks(box->text()).isEmpty(); };
    return !blank(d.year) && !blank(d.month) && !blank(d.day);
}

// Refuses the declared date with its notice, the focus on the part that is
// wrong: its year, month or day box, or those characters of its one box.
[[noreturn]] void refuseDate(const DeclaredDate &d, const QString &notice)
{
    if (monthIsNoMonth(d))
        throw RefusedInput(notice, d.month);
    const auto typed = typedDateOf(d);
    // What is no date goes back to its year box, as its save sends it.
    const int part = typed ? wrongPartOf(d, typed->first, typed->second) : 0;
    if (d.kind == DeclaredDate::Kind::OneBox) {
        if (!typed)
            throw RefusedInput(notice, d.year);
        const auto [start, length] = spanOfPart(d.year->text(), part);
        throw RefusedInput(notice, d.year, start, length);
    }
    QLineEdit *box = d.year;
    if (part == 1 && d.month)
        box = d.month;
    else if (part == 2)
        box = d.day ? d.day : d.month ? d.month : d.year;
    throw RefusedInput(notice, box);
}

} // namespace

QString DeclaredDateNotice(const DeclaredDate &date)
{
    if (monthIsNoMonth(date))
        return YearAndMonthNotice(captionOfDate(date));
    const auto typed = typedDateOf(date);
    if (!typed)
        return holdsNoDate(date) ? date.spec.noDate : QString();
    return TypedDateNotice(captionOfDate(date), date.spec.kind, typed->first, typed->second, QDate::currentDate(),
                           date.spec.earliest);
}

namespace {

// The refusal of a date by whoever uses it but Enter: what is no date, where
// the save reads it in its own order, is the save's to refuse.
QString NoticeBeforeUse(const DeclaredDate &date)
{
    if (!date.spec.noDateLeftToSave)
        return DeclaredDateNotice(date);
    DeclaredDate read = date;
    read.spec.noDate.clear();
    return DeclaredDateNotice(read);
}

} // namespace

QString YearAndMonthNotice(const QString &caption)
{
    return QStringLiteral("%1は西暦4桁の年と1～12の月で入れて下さい。").arg(caption);
}

QString ReversedPeriodNotice(const QString &caption, bool months)
{
    const QString unit = months ? QStringLiteral("年月") : QStringLiteral("年月日");
    return QStringLiteral("%1は始めの%2を終わりの%2以前に入れて下さい。").arg(caption, unit);
}

void RefuseReversedPeriod(std::optional<QDate> from, std::optional<QDate> to, const QString &caption,
                          QLineEdit *first, bool months)
{
    if (from && to && *to < *from)
        throw RefusedInput(ReversedPeriodNotice(caption, months), first);
}

void RefuseDeclaredDates(const QWidget *window, int key, const QObject *button)
{
    if (!window || (key == 0 && !button))
        return;
    for (const DeclaredDate &d : DeclaredDates(window)) {
        const bool used = (key != 0 && d.spec.useKeys.contains(key)) || (button && d.spec.useButton == button);
        if (!used)
            continue;
        if (const QString notice = NoticeBeforeUse(d); !notice.isEmpty())
            refuseDate(d, notice);
    }
}

void RefuseDatesWithin(const QWidget *scope)
{
    if (!scope)
        return;
    for (const DeclaredDate &d : DeclaredDates(scope)) {
        if (const QString notice = NoticeBeforeUse(d); !notice.isEmpty())
            refuseDate(d, notice);
    }
}

void RefuseDeclaredDate(QLineEdit *firstBox)
{
    for (QObject *child : firstBox->children()) {
        if (auto *tag = dynamic_cast<DateTag *>(child)) {
            if (const QString notice = NoticeBeforeUse(tag->date()); !notice.isEmpty())
                refuseDate(tag->date(), notice);
        }
    }
}

namespace {

// The box Enter leaves a declared date from: its last box shown (a month the
// screen keeps unseen is no box typed).
const QLineEdit *lastBoxShown(const DeclaredDate &d)
{
    for (const QLineEdit *box : {d.day, d.month}) {
        if (box && !box->isHidden())
            return box;
    }
    return d.year;
}

} // namespace

void RefuseDateEndingIn(const QLineEdit *box)
{
    if (!box || !IsDeclaredDateBox(box))
        return;
    for (const DeclaredDate &d : DeclaredDates(box->window())) {
        // A year that is none is refused as it is left, before its month.
        if (d.kind == DeclaredDate::Kind::Parts && d.year == box && lastBoxShown(d) != box && !d.spec.noDate.isEmpty()
            && !TrimBlanks(box->text()).isEmpty() && !yearReads(d))
            throw RefusedInput(d.spec.noDate, d.year);
        if (lastBoxShown(d) != box)
            continue;
        if (const QString notice = DeclaredDateNotice(d); !notice.isEmpty())
            refuseDate(d, notice);
        return;
    }
}

namespace {

// Whether the save behind the column reads the text as its date.
bool cellReadsAsDate(const DateCells &cells, int col, const QString &text)
{
    if (const auto reading = cells.readings.constFind(col); reading != cells.readings.cend() && reading->reads)
        return reading->reads(text);
    return TextToDate(TrimBlanks(text)).has_value();
}

bool blankIsNoDate(const DateCells &cells, int col)
{
    const auto reading = cells.readings.constFind(col);
    return reading != cells.readings.cend() && reading->blankIsNoDate;
}

QString noDateInCellNotice(const DateCells &cells, int col, int dataRow)
{
    if (const auto reading = cells.readings.constFind(col); reading != cells.readings.cend() && reading->notice)
        return reading->notice(dataRow);
    return DateTooLongNotice(CellCaption(dataRow, cells.grid->textMatrix(0, col)));
}

} // namespace

QString DateCellNotice(const DateCells &cells, int col, const QString &text, int dataRow)
{
    const bool declared = std::any_of(cells.columns.cbegin(), cells.columns.cend(),
                                      [col](const auto &column) { return column.first == col; });
    if (!declared || !cells.grid)
        return {};
    // What the save would refuse as no date is refused where it is typed.
    if (TrimBlanks(text).isEmpty() ? blankIsNoDate(cells, col) : !cellReadsAsDate(cells, col, text))
        return noDateInCellNotice(cells, col, dataRow);
    // A column of years and months ("2006/04") reads as the month's first day.
    DatePrecision precision = DatePrecision::Day;
    auto date = TextToDate(text);
    if (!date && !TrimBlanks(text).isEmpty()) {
        date = TextToDate(TrimBlanks(text) + QStringLiteral("/1"));
        precision = DatePrecision::Month;
    }
    if (!date || !cells.grid)
        return {};
    for (const auto &[column, kind] : cells.columns) {
        if (column != col)
            continue;
        const QString caption = CellCaption(dataRow, cells.grid->textMatrix(0, col));
        return TypedDateNotice(caption, kind, *date, precision, QDate::currentDate(), cells.earliest);
    }
    return {};
}

QString DateCellNotice(const QLineEdit *editorBox, int col, const QString &text, int dataRow)
{
    for (QObject *child : editorBox->children()) {
        if (auto *tag = dynamic_cast<DateCellsTag *>(child))
            return DateCellNotice(tag->cells(), col, text, dataRow);
    }
    return {};
}

void RefuseYearsForRows(Database &db, int firstYear, int lastYear, QWidget *box, QWidget *lastBox)
{
    const YearsThatMakeRows years = YearsForRows(db);
    if (const QString notice = YearForRowsNotice(years, firstYear); !notice.isEmpty())
        throw RefusedInput(notice, box);
    if (const QString notice = YearForRowsNotice(years, lastYear); !notice.isEmpty())
        throw RefusedInput(notice, lastBox ? lastBox : box);
}

namespace {

// The fiscal year a declared number box holds, as the year boxes read it (a
// four-digit year, "h18" for 2006), else the box's number; nothing for a
// blank box, a 0 and a text that is neither (left to the screen's reading).
std::optional<int> fiscalYearOfBox(const QLineEdit *box)
{
    if (!box)
        return std::nullopt;
    const QString text = NarrowNumberText(box->text());
    if (const YearBox y = ReadYearBox(text); y.state == YearBox::State::Valid)
        return y.year;
    // A year of fewer digits, as a box whose number rule takes it reads it.
    if (const NumberBoxSpec *spec = NumberBoxSpecOf(box)) {
        const TypedNumber n = checked(*spec, box->text());
        if (n.ok() && n.whole != 0 && n.whole < 100000)
            return int(n.whole);
    }
    return std::nullopt;
}

} // namespace

void RefuseListedYear(QLineEdit *box)
{
    const NumberBoxSpec *spec = NumberBoxSpecOf(box);
    if (!spec || !spec->onlyLists)
        return;
    const auto year = fiscalYearOfBox(box);
    if (!year) {
        // No year in it ("h18" is one): what the box's own reading refuses
        // (a blank where a year is wanted, letters) is refused with its notice.
        ReadNumberBox(box);
        return;
    }
    const QString caption = spec->caption.isEmpty() ? QStringLiteral("年度") : spec->caption;
    if (const QString notice = YearForRowsNotice(YearsForLists(), *year, caption); !notice.isEmpty())
        throw RefusedInput(notice, box);
}

std::optional<int> ReadYearOfBox(QLineEdit *box)
{
    if (const auto year = fiscalYearOfBox(box))
        return year;
    const auto number = ReadNumberBox(box);
    return number && *number != 0 ? std::optional<int>(int(*number)) : std::nullopt;
}

void RefuseYearForRowsIn(QLineEdit *box)
{
    if (!box)
        return;
    if (const NumberBoxSpec *spec = NumberBoxSpecOf(box); spec && spec->makesRows) {
        if (const auto year = fiscalYearOfBox(box)) {
            const QString notice = YearForRowsNotice(YearsForRows(db()), *year);
            if (!notice.isEmpty())
                throw RefusedInput(notice, box);
        }
        return;
    }
    if (!IsDeclaredDateBox(box))
        return;
    for (const DeclaredDate &d : DeclaredDates(box->window())) {
        if (lastBoxShown(d) != box || !d.spec.makesRows)
            continue;
        // The fiscal year of the month typed (January is the year before's).
        if (const auto typed = typedDateOf(d)) {
            const int year = typed->second == DatePrecision::Year ? typed->first.year() : FiscalYearOf(typed->first);
            const QString notice = YearForRowsNotice(YearsForRows(db()), year);
            if (!notice.isEmpty())
                throw RefusedInput(notice, d.year);
        }
        return;
    }
}

QList<DeclaredDate> DeclaredDates(const QWidget *window)
{
    QList<const DateTag *> tags;
    for (QObject *o : window->findChildren<QObject *>(QStringLiteral("kr_date"))) {
        if (auto *tag = dynamic_cast<DateTag *>(o))
            tags.append(tag);
    }
    std::sort(tags.begin(), tags.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
    QList<DeclaredDate> dates;
    for (const DateTag *tag : tags)
        dates.append(tag->date());
    return dates;
}

bool IsDeclaredDateBox(const QWidget *box)
{
    return box && box->property(kDatePart).toBool();
}

QList<NumberCell> DeclaredNumberCells(const QWidget *window)
{
    QList<NumberCell> cells;
    for (QObject *o : window->findChildren<QObject *>(QStringLiteral("kr_number_cells"))) {
        auto *tag = dynamic_cast<NumberCellsTag *>(o);
        if (!tag)
            continue;
        for (const auto &[col, spec] : tag->columns())
            cells.append(NumberCell{tag->grid(), static_cast<QLineEdit *>(tag->parent()), col, spec});
    }
    return cells;
}

void DeclareNumberBox(QLineEdit *box, NumberBoxSpec spec)
{
    if (const NumberBoxTag *old = tagOf(box))
        delete old;
    new NumberBoxTag(box, std::move(spec), nextOrder++);
    KeepNarrowed(box);
    RefuseLongerThanBox(
            box,
            [box] {
                const NumberBoxSpec *spec = NumberBoxSpecOf(box);
                return spec ? spec->caption : QString();
            },
            [box] {
                const NumberBoxSpec *spec = NumberBoxSpecOf(box);
                return spec ? NumberBoxNotice(*spec, NumberFault::TooLarge) : QString();
            });
    takeShownDefaultWhole(box, {});
}

namespace {

// The listed value of a listing box, as a child of the box.
class ListingTag : public QObject {
public:
    ListingTag(QLineEdit *box, std::function<std::optional<QString>()> listed)
        : QObject(box), listed_(std::move(listed))
    {
        setObjectName(QStringLiteral("kr_listing_box"));
    }
    std::optional<QString> listed() const { return listed_ ? listed_() : std::nullopt; }
    // The boxes put back with this one (itself among them); empty for a box alone.
    QList<QPointer<QLineEdit>> group;

private:
    std::function<std::optional<QString>()> listed_;
};

ListingTag *listingOf(const QWidget *box)
{
    return box ? box->findChild<ListingTag *>(QStringLiteral("kr_listing_box"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void DeclareListingBox(QLineEdit *box, std::function<std::optional<QString>()> listed)
{
    delete listingOf(box);
    new ListingTag(box, std::move(listed));
}

std::optional<QString> ListedValueOf(const QWidget *box)
{
    const ListingTag *tag = listingOf(box);
    return tag ? tag->listed() : std::nullopt;
}

void DeclareListingBoxes(QList<QLineEdit *> boxes, std::function<std::optional<QStringList>()> listed)
{
    QList<QPointer<QLineEdit>> group;
    for (QLineEdit *box : boxes)
        group << box;
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        DeclareListingBox(boxes[i], [listed, i]() -> std::optional<QString> {
            const auto texts = listed();
            if (!texts || i >= texts->size())
                return std::nullopt;
            return texts->at(i);
        });
        listingOf(boxes[i])->group = group;
    }
}

void ListedBoxes::declare(QList<QLineEdit *> boxes)
{
    boxes_.clear();
    for (QLineEdit *box : boxes)
        boxes_ << box;
    DeclareListingBoxes(boxes, [this] { return listed_; });
}

QStringList ListedBoxes::held() const
{
    QStringList texts;
    for (const QPointer<QLineEdit> &box : boxes_)
        texts << (box ? box->text() : QString());
    return texts;
}

void ShowListedValue(QWidget *box)
{
    auto *edit = qobject_cast<QLineEdit *>(box);
    const auto listed = ListedValueOf(edit);
    if (!edit || !listed)
        return;
    for (const QPointer<QLineEdit> &other : listingOf(edit)->group) {
        if (other && other != edit) {
            if (const auto value = ListedValueOf(other))
                other->setText(*value);
        }
    }
    edit->setText(*listed);
    edit->selectAll();
    // The name beside the box is that of the value listed again.
    ui::ShowLookedUpAgain(edit);
}

void DeclareNotANumberBox(QLineEdit *box)
{
    box->setProperty("kr_not_a_number", true);
}

void DeclareDigitsBox(QLineEdit *box)
{
    DeclareNotANumberBox(box);
    KeepDigitsNarrowed(box);
}

bool IsDeclaredNotANumber(const QWidget *box)
{
    return box && box->property("kr_not_a_number").toBool();
}

const NumberBoxSpec *NumberBoxSpecOf(const QWidget *box)
{
    const NumberBoxTag *tag = tagOf(box);
    return tag ? &tag->spec() : nullptr;
}

QList<QLineEdit *> DeclaredNumberBoxes(const QWidget *window)
{
    QList<const NumberBoxTag *> tags;
    for (QObject *o : window->findChildren<QObject *>(QStringLiteral("kr_number_box"))) {
        if (auto *tag = dynamic_cast<NumberBoxTag *>(o))
            tags.append(tag);
    }
    std::sort(tags.begin(), tags.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
    QList<QLineEdit *> boxes;
    for (const NumberBoxTag *tag : tags)
        boxes.append(static_cast<QLineEdit *>(tag->parent()));
    return boxes;
}

QString NumberBoxNotice(const NumberBoxSpec &spec, NumberFault fault)
{
    if (spec.notice) {
        const QString own = spec.notice(fault);
        if (!own.isEmpty())
            return own;
    }
    return NumberFaultNotice(fault, spec.caption);
}

TypedNumber CheckNumberBox(const QLineEdit *box)
{
    const NumberBoxSpec *spec = NumberBoxSpecOf(box);
    Q_ASSERT(spec);
    return checked(*spec, box->text());
}

namespace {

// The declared box's number; nothing for a blank box that holds none, 0 for
// one that stands for 0; a refusal thrown naming the box.
std::optional<TypedNumber> readBox(QLineEdit *box)
{
    const NumberBoxSpec *spec = NumberBoxSpecOf(box);
    Q_ASSERT(spec);
    const TypedNumber n = ReadTypedNumber(box->text(), spec->rule);
    if (n.fault == NumberFault::Blank) {
        if (spec->blank == BlankNumber::Nothing)
            return std::nullopt;
        if (spec->blank == BlankNumber::Zero)
            return TypedNumber{};
    }
    if (!n.ok())
        throw RefusedInput(NumberBoxNotice(*spec, n.fault), box);
    return n;
}

} // namespace

std::optional<int64_t> ReadNumberBox(QLineEdit *box)
{
    const auto n = readBox(box);
    return n ? std::optional<int64_t>(n->whole) : std::nullopt;
}

int64_t ReadWholeBox(QLineEdit *box)
{
    return ReadNumberBox(box).value_or(0);
}

int64_t LargestCodeFor(const QLineEdit *codeBox, const QString &table)
{
    int64_t largest = LargestColumnCode(db(), table);
    if (const NumberBoxSpec *spec = NumberBoxSpecOf(codeBox))
        largest = std::min(largest, spec->rule.max);
    // A code cut to the box's size would be another code, one taken maybe.
    const int chars = ColumnByteLimit(codeBox);
    if (chars > 0 && chars < 10) {
        int64_t shown = 1;
        for (int i = 0; i < chars; ++i)
            shown *= 10;
        largest = std::min(largest, shown - 1);
    }
    return largest;
}

int32_t FreeCodeFor(const QLineEdit *codeBox, const QString &table)
{
    return FreeCode(db(), table, LargestCodeFor(codeBox, table));
}

int32_t OfferFreeCode(QLineEdit *codeBox, const QString &table)
{
    const int32_t code = FreeCodeFor(codeBox, table);
    codeBox->setText(code > 0 ? QString::number(code) : QString());
    return code;
}

bool NoCodeLeftFor(const QLineEdit *codeBox, const QString &table)
{
    return codeBox->text().trimmed().isEmpty() && FreeCodeFor(codeBox, table) == 0;
}

QString NoFreeCodeNotice()
{
    return QStringLiteral("空いているコードがありません。");
}

QString NumberCellRefusal(const NumberCellSpec &spec, const QString &text, int dataRow)
{
    const TypedNumber n = ReadTypedNumber(text, spec.rule);
    if (n.ok() || (n.fault == NumberFault::Blank && spec.blank != BlankNumber::Refused))
        return {};
    if (spec.notice) {
        const QString own = spec.notice(n.fault);
        if (!own.isEmpty())
            return own;
    }
    return NumberFaultNotice(n.fault, CellCaption(dataRow, spec.caption));
}

namespace ui {

void ShowWeekdayOfDate(QLabel *label, QLineEdit *year, QLineEdit *month, QLineEdit *day)
{
    DeriveLabel(label, {year, month, day}, [label, year, month, day]() -> QString {
        const auto date = DateOfBoxes(year->text(), month->text(), day->text());
        if (!date)
            return {};
        for (const DeclaredDate &d : DeclaredDates(label->window())) {
            if (d.year == year && !DeclaredDateNotice(d).isEmpty())
                return {};
        }
        return WeekdayText(*date);
    });
}

} // namespace ui

} // namespace kr
