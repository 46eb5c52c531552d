#include "shared/ui/typing_limit.h"

#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/text/sjis.h"
#include "shared/text/typed_number.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace kr {

namespace {

// Whether a cell editor stands over a column of numbers or dates now, as
// the declarations of its columns told it (DeclareNumberColumnsOf), as a
// child of the editor.
class NumberColumnsTag : public QObject {
public:
    NumberColumnsTag(QLineEdit *box, std::function<bool()> over) : QObject(box), over(std::move(over))
    {
        setObjectName(QStringLiteral("kr_number_columns"));
    }
    std::function<bool()> over;
};

bool overNumberColumn(const QLineEdit *box)
{
    const auto *tag = box ? box->findChild<NumberColumnsTag *>(QStringLiteral("kr_number_columns"),
                                                               Qt::FindDirectChildrenOnly)
                          : nullptr;
    return tag && tag->over && tag->over();
}

} // namespace

void DeclareNumberColumnsOf(QLineEdit *editorBox, std::function<bool()> overNumberOrDate)
{
    if (!editorBox)
        return;
    if (auto *tag = editorBox->findChild<NumberColumnsTag *>(QStringLiteral("kr_number_columns"),
                                                             Qt::FindDirectChildrenOnly))
        tag->over = std::move(overNumberOrDate);
    else
        new NumberColumnsTag(editorBox, std::move(overNumberOrDate));
}

namespace {

// The property that keeps a box's size in CP932 bytes.
const char *const kByteLimit = "kr_byte_limit";

// The box's text with a piece put in place of the selection or at the cursor.
QString withInserted(const QLineEdit *box, const QString &piece)
{
    QString text = box->text();
    if (box->hasSelectedText())
        return text.replace(box->selectionStart(), box->selectionLength(), piece);
    return text.insert(box->cursorPosition(), piece);
}

// Refuses what came into the box, the notice following once the event that
// brought it is done. The box keeps what it held: the piece never entered it.
void refuseLater(QWidget *box, const QString &notice)
{
    QTimer::singleShot(0, box, [box = QPointer<QWidget>(box), notice] {
        if (box)
            ui::Guarded([&] { throw RefusedInput::keptOut(notice, box); });
    });
}

// Whether more than one character came at once (a paste, a drop, an input
// method's commit), which is refused whole rather than cut; a single key is
// left out, as a full box leaves it out.
bool isPiece(const QString &came)
{
    return came.toUcs4().size() > 1;
}

// The text columns of a cell editor, as a child of its box.
class TextCellsTag : public QObject {
public:
    TextCellsTag(QLineEdit *box, FlexGrid *grid, QList<TextCellColumn> columns)
        : QObject(box), grid_(grid), columns_(std::move(columns))
    {
        setObjectName(QStringLiteral("kr_text_cells"));
    }
    FlexGrid *grid() const { return grid_; }
    const QList<TextCellColumn> &columns() const { return columns_; }
    // The size of the text column the editor stands over; 0 over any other.
    int limit() const
    {
        if (!grid_)
            return 0;
        for (const TextCellColumn &c : columns_)
            if (c.col == grid_->col())
                return c.bytes;
        return 0;
    }

private:
    QPointer<FlexGrid> grid_;
    QList<TextCellColumn> columns_;
};

TextCellsTag *textCellsOf(const QWidget *box)
{
    return box ? box->findChild<TextCellsTag *>(QStringLiteral("kr_text_cells"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Holds a box to its length in bytes and to one line, as a child of the
// box: a key that would pass the length is left out, a piece that would
// pass it is refused whole; the line breaks and blanks around a piece are
// taken off, and a piece with a line break inside is refused whole. A grid's
// cell editor is held the same, column by column.
class LongerThanBoxGuard : public QObject {
public:
    explicit LongerThanBoxGuard(QLineEdit *box) : QObject(box), box_(box)
    {
        setObjectName(QStringLiteral("kr_longer_than_box"));
        box->installEventFilter(this);
    }
    // A number or date box goes by the caption it is declared with, and its
    // own notice of a piece too long takes the place of the text one.
    bool declared() const { return bool(notice_); }
    void declare(std::function<QString()> caption, std::function<QString()> notice)
    {
        caption_ = std::move(caption);
        notice_ = std::move(notice);
    }
    // The list whose box this is: it holds the keyboard focus and hands the
    // keys, pastes and commits it gets to its box's own handlers, past any
    // filter of the box, so they are held here on their way through it.
    void watchList(QComboBox *list)
    {
        if (list_ == list)
            return;
        list_ = list;
        list->installEventFilter(this);
    }
    // The grid whose cells the box edits: the column under it names it, and
    // over a column of numbers or dates it takes a number as a number box.
    void overCells(FlexGrid *grid) { grid_ = grid; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (!box_ || (watched != box_ && (!list_ || watched != list_.data())) || box_->isReadOnly())
            return false;
        switch (e->type()) {
        case QEvent::InputMethod: {
            auto *im = static_cast<QInputMethodEvent *>(e);
            const std::optional<QString> piece = oneLine(im->commitString());
            if (!piece || leftOut(*piece)) {
                // The composition ends without its text.
                QInputMethodEvent none;
                QCoreApplication::sendEvent(box_, &none);
                return true;
            }
            if (*piece == im->commitString())
                return false;
            QInputMethodEvent taken(im->preeditString(), im->attributes());
            taken.setCommitString(*piece, im->replacementStart(), im->replacementLength());
            QCoreApplication::sendEvent(box_, &taken);
            return true;
        }
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(e);
            if (key->matches(QKeySequence::Paste))
                return pasted(clipboardText());
            const QString text = key->text();
            if (text.isEmpty() || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
                return false;
            // A key that would break the line is left out, as one past a full box.
            return HoldsLineBreak(text) || leftOut(text);
        }
        case QEvent::MouseButtonRelease: {
            // The window system's selection, put in at the pointer by the
            // middle button, is a paste like any other (an empty text where
            // the system has no such selection: the box then pastes nothing).
            if (watched != box_ || static_cast<QMouseEvent *>(e)->button() != Qt::MiddleButton)
                return false;
            const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
            if (selection.isEmpty())
                return false;
            box_->deselect();
            return pasted(selection);
        }
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(e);
            if (watched != box_ || !drop->mimeData())
                return false;
            const QString text = drop->mimeData()->text();
            const std::optional<QString> piece = oneLine(text);
            if (!piece || leftOut(*piece)) {
                drop->ignore();
                return true;
            }
            if (*piece == text)
                return false;
            // Dropped again as the box takes it, where the pointer is.
            QMimeData taken;
            taken.setText(*piece);
            QDropEvent again(drop->position(), drop->possibleActions(), &taken, drop->buttons(), drop->modifiers());
            again.setDropAction(drop->dropAction());
            QCoreApplication::sendEvent(box_, &again);
            drop->setDropAction(again.dropAction());
            drop->setAccepted(again.isAccepted());
            return true;
        }
        default:
            return false;
        }
    }

private:
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    // The size the box holds to now: over a grid's text column, the
    // column's; else the box's own.
    int limit() const
    {
        const TextCellsTag *cells = textCellsOf(box_);
        const int cell = cells ? cells->limit() : 0;
        return cell > 0 ? cell : ColumnByteLimit(box_);
    }

    // Whether the piece would pass the box's length, as the box keeps it
    // (narrowed where it narrows), counted in CP932 bytes.
    bool passes(const QString &piece) const
    {
        const int length = limit();
        return !piece.isEmpty() && length > 0
               && SjisByteCount(KeptBoxText(box_, withInserted(box_, piece))) > length;
    }

    // What the box says of a piece longer than itself: a number's or a
    // date's own notice, else that of a text of its size (a cell's column
    // named by its heading).
    QString tooLongNotice() const
    {
        const TextCellsTag *cells = textCellsOf(box_);
        if (notice_ && !(cells && cells->limit() > 0))
            return notice_();
        return TextTooLongNoticeOfBox(box_, caption(), limit());
    }

    // Whether the piece is left out: a single character silently, as a full
    // box leaves out a key; more, refused.
    bool leftOut(const QString &piece)
    {
        if (!passes(piece))
            return false;
        if (isPiece(piece))
            refuseLater(box_, tooLongNotice());
        return true;
    }

    // A piece as a box of one line takes it; none for a piece refused. A
    // line copied from a spreadsheet cell or a mail comes with a line break,
    // perhaps blanks, around it: they are no part of it. A break inside
    // would be stored unseen (the box shows it as a blank) and split a
    // label, a CSV row or a search, and which of the lines was meant is the
    // office's to say: the piece is refused whole, naming the box. In a
    // number or a date it would join two numbers into one ("1⏎500" two
    // cells of a spreadsheet, read as 1500) or be shown cut: refused the
    // same, after what lies around the number is taken off.
    std::optional<QString> oneLine(const QString &piece)
    {
        if (!HoldsLineBreak(piece))
            return piece;
        const QString line = takesNumber() ? TrimAroundNumber(piece) : piece.trimmed();
        if (!HoldsLineBreak(line))
            return line;
        refuseLater(box_, LineBreakNotice(caption()));
        return std::nullopt;
    }

    // Whether the box takes a number (or a date) now: a number or date box,
    // or a cell editor over such a column.
    bool takesNumber() const { return declared() || (grid_ && overNumberColumn(box_)); }

    // The box's name in a notice; a cell editor goes by the heading of the
    // column it stands over, as the office sees it above the cell; a number
    // or date box by the caption it is declared with (a date's month box by
    // the date's, not by the 年 beside it).
    QString caption() const
    {
        if (grid_) {
            const QString heading = TrimBlanks(grid_->textMatrix(0, grid_->col()));
            if (!heading.isEmpty())
                return heading;
        }
        if (caption_) {
            const QString declared = caption_();
            if (!declared.isEmpty())
                return declared;
        }
        return BoxCaption(box_);
    }

    // A paste: a number or a date copied from a spreadsheet cell comes with
    // a line break, perhaps blanks, around it, which count neither toward
    // the length nor into the box; text loses the line breaks around it (and
    // the blanks beside them). True when the paste is done here (the piece
    // refused, or put in without what surrounds it).
    bool pasted(const QString &clip)
    {
        const std::optional<QString> piece = oneLine(takesNumber() ? TrimAroundNumber(clip) : clip);
        if (!piece || leftOut(*piece))
            return true;
        if (*piece == clip)
            return false;
        box_->insert(*piece);
        return true;
    }

    // The box's own menu, its paste going through the same check.
    void showMenu(const QPoint &at)
    {
        QMenu *menu = box_->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction *action : menu->actions()) {
            if (action->objectName() != QStringLiteral("edit-paste"))
                continue;
            QObject::disconnect(action, &QAction::triggered, box_, nullptr);
            QObject::connect(action, &QAction::triggered, box_, [this] {
                if (!pasted(clipboardText()))
                    box_->paste();
            });
        }
        menu->popup(at);
    }

    QPointer<QLineEdit> box_;
    QPointer<QComboBox> list_;
    QPointer<FlexGrid> grid_;
    std::function<QString()> caption_;
    std::function<QString()> notice_;
};

LongerThanBoxGuard *guardOf(const QWidget *box)
{
    return box ? box->findChild<LongerThanBoxGuard *>(QStringLiteral("kr_longer_than_box"),
                                                      Qt::FindDirectChildrenOnly)
               : nullptr;
}

// A memo box's length, as a child of the box: what the user puts in beyond
// it is not taken, the box keeping what it held; a single key silently, as
// a line box leaves out a key past its size, a piece (a paste, a drop, an
// input method's commit) refused naming the box.
class MemoBytesTag : public QObject {
public:
    MemoBytesTag(QPlainTextEdit *box, int bytes)
        : QObject(box), box_(box), bytes_(bytes), held_(box->toPlainText())
    {
        setObjectName(QStringLiteral("kr_memo_bytes"));
        QObject::connect(box->document(), &QTextDocument::contentsChange, this, [this] { holdToLength(); });
        // A drop comes while the focus may be elsewhere: it is the user's all the same.
        box->viewport()->installEventFilter(this);
    }
    int bytes() const { return bytes_; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() != QEvent::Drop || dropping_ || !box_ || watched != box_->viewport())
            return false;
        dropping_ = true;
        QCoreApplication::sendEvent(watched, e);
        dropping_ = false;
        return true;
    }

private:
    void holdToLength()
    {
        if (!box_)
            return;
        const QString now = box_->toPlainText();
        // Only the user's putting in: a row shown (set while the box has no
        // focus) stays whole.
        if (!restoring_ && (box_->hasFocus() || dropping_) && SjisByteCount(now) > bytes_)
            restore(now);
        held_ = box_->toPlainText();
    }

    // Puts back what the change replaced. What came is what lies between
    // the part before and the part after that the change left as they
    // were; the document's own count may take in its closing separator.
    void restore(const QString &now)
    {
        qsizetype head = 0;
        while (head < now.size() && head < held_.size() && now[head] == held_[head])
            ++head;
        qsizetype tail = 0;
        while (tail < now.size() - head && tail < held_.size() - head
               && now[now.size() - 1 - tail] == held_[held_.size() - 1 - tail])
            ++tail;
        const QString came = now.mid(head, now.size() - head - tail);
        if (came.isEmpty())
            return;
        const QString gone = held_.mid(head, held_.size() - head - tail);
        restoring_ = true;
        // Joined to the change it undoes, so that undo finds neither.
        QTextCursor back(box_->document());
        back.joinPreviousEditBlock();
        back.setPosition(int(head));
        back.setPosition(int(head + came.size()), QTextCursor::KeepAnchor);
        back.insertText(gone);
        back.endEditBlock();
        restoring_ = false;
        QTextCursor shown = box_->textCursor();
        shown.setPosition(int(head));
        shown.setPosition(int(head + gone.size()), QTextCursor::KeepAnchor);
        box_->setTextCursor(shown);
        if (isPiece(came))
            refuseLater(box_, TextTooLongNotice(BoxCaption(box_), bytes_));
    }

    QPointer<QPlainTextEdit> box_;
    int bytes_;
    QString held_;
    bool restoring_ = false;
    bool dropping_ = false;
};

// What stores a box's text, as a child of the box.
class TextSaveTag : public QObject {
public:
    TextSaveTag(QLineEdit *box, std::optional<TextSave> save) : QObject(box), save_(std::move(save))
    {
        setObjectName(QStringLiteral("kr_text_save"));
        if (save_) {
            // A button gone with its page is no save.
            for (QWidget *button : save_->buttons)
                connect(button, &QObject::destroyed, this, [this, button] { save_->buttons.removeAll(button); });
            for (QLineEdit *box : save_->storedWith)
                connect(box, &QObject::destroyed, this, [this, box] { save_->storedWith.removeAll(box); });
        }
    }
    const TextSave *save() const { return save_ ? &*save_ : nullptr; }

private:
    std::optional<TextSave> save_;
};

TextSaveTag *textSaveOf(const QWidget *box)
{
    return box ? box->findChild<TextSaveTag *>(QStringLiteral("kr_text_save"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void tagTextSave(QLineEdit *box, std::optional<TextSave> save)
{
    if (!box)
        return;
    delete textSaveOf(box);
    new TextSaveTag(box, std::move(save));
}

} // namespace

void RefuseLongerThanBox(QLineEdit *box, std::function<QString()> caption, std::function<QString()> notice)
{
    if (!box)
        return;
    // A number or a date keeps Qt's length as well, its characters being
    // bytes: what the program shows in it (an amount formatted wider) is
    // held to the box as every change of it is.
    if (const int bytes = ColumnByteLimit(box); bytes > 0)
        box->setMaxLength(bytes);
    LongerThanBoxGuard *guard = guardOf(box);
    if (!guard)
        guard = new LongerThanBoxGuard(box);
    if (!guard->declared())
        guard->declare(std::move(caption), std::move(notice));
}

namespace {

// The box's guard, made when it has none yet.
LongerThanBoxGuard *guardBox(QLineEdit *box)
{
    if (LongerThanBoxGuard *guard = guardOf(box))
        return guard;
    return new LongerThanBoxGuard(box);
}

} // namespace

void HoldToColumnSize(QLineEdit *box, int bytes)
{
    if (!box || bytes <= 0)
        return;
    box->setProperty(kByteLimit, bytes);
    guardBox(box);
}

int ColumnByteLimit(const QLineEdit *box)
{
    return box ? box->property(kByteLimit).toInt() : 0;
}

QLineEdit *HoldComboToColumnSize(QComboBox *combo, int bytes, const QString &caption)
{
    QLineEdit *box = combo ? combo->lineEdit() : nullptr;
    if (!box)
        return nullptr;
    box->setAccessibleName(caption);
    HoldToColumnSize(box, bytes);
    guardOf(box)->watchList(combo);
    return box;
}

void HoldCellEditorToOneLine(QLineEdit *editorBox, FlexGrid *grid)
{
    if (!editorBox)
        return;
    // A box with a length of its own keeps it, held column by column besides.
    guardBox(editorBox)->overCells(grid);
}

bool HoldsToColumnSize(const QWidget *box)
{
    return guardOf(box) != nullptr;
}

QString TextTooLongNotice(const QString &caption, int bytes)
{
    if (bytes < 2)
        return QStringLiteral("%1は半角%2文字までにして下さい。").arg(caption).arg(bytes);
    return QStringLiteral("%1は全角%2文字（半角%3文字）までにして下さい。").arg(caption).arg(bytes / 2).arg(bytes);
}

QString LineBreakNotice(const QString &caption)
{
    return QStringLiteral("%1に改行は入力できません。").arg(caption);
}

QString NarrowedTextTooLongNotice(const QString &caption, int bytes)
{
    return QStringLiteral("%1は半角%2文字までにして下さい。").arg(caption).arg(bytes);
}

QString TextTooLongNoticeOfBox(const QWidget *box, const QString &caption, int bytes)
{
    const auto *line = qobject_cast<const QLineEdit *>(box);
    return line && KeptNarrowed(line) ? NarrowedTextTooLongNotice(caption, bytes) : TextTooLongNotice(caption, bytes);
}

QString BoxCaption(const QWidget *box)
{
    if (!box)
        return {};
    if (!box->accessibleName().isEmpty())
        return box->accessibleName();
    const QWidget *parent = box->parentWidget();
    if (!parent)
        return {};
    const QRect r = box->geometry();
    // The caption on the left on the same line; without one, what stands
    // just above: a caption, or a box whose next line this is (an
    // address's second line goes by its first).
    const QWidget *left = nullptr;
    const QWidget *above = nullptr;
    for (const QWidget *w : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const auto *label = qobject_cast<const QLabel *>(w);
        if (w == box || w->isHidden() || !(label || qobject_cast<const QLineEdit *>(w))
            || (label && label->text().trimmed().isEmpty()))
            continue;
        const QRect g = w->geometry();
        if (label && g.center().y() >= r.top() && g.center().y() <= r.bottom() && g.right() <= r.left() + 2) {
            if (!left || g.right() > left->geometry().right())
                left = w;
        } else if (g.bottom() <= r.top() + 2 && g.left() < r.right() && g.right() > r.left()) {
            if (!above || g.bottom() > above->geometry().bottom())
                above = w;
        }
    }
    if (const auto *label = qobject_cast<const QLabel *>(left ? left : above))
        return label->text().simplified();
    return above ? BoxCaption(above) : QString();
}

void HoldMemoToBytes(QPlainTextEdit *box, int bytes)
{
    if (!box || bytes <= 0)
        return;
    delete box->findChild<MemoBytesTag *>(QStringLiteral("kr_memo_bytes"), Qt::FindDirectChildrenOnly);
    new MemoBytesTag(box, bytes);
}

int MemoByteLimit(const QPlainTextEdit *box)
{
    const auto *tag = box ? box->findChild<MemoBytesTag *>(QStringLiteral("kr_memo_bytes"), Qt::FindDirectChildrenOnly)
                          : nullptr;
    return tag ? tag->bytes() : 0;
}

void DeclareTextCells(QLineEdit *editorBox, FlexGrid *grid, QList<TextCellColumn> columns)
{
    HoldCellEditorToOneLine(editorBox, grid);
    delete textCellsOf(editorBox);
    new TextCellsTag(editorBox, grid, std::move(columns));
}

QList<TextCells> DeclaredTextCells(const QWidget *window)
{
    QList<TextCells> cells;
    for (QObject *o : window->findChildren<QObject *>(QStringLiteral("kr_text_cells"))) {
        if (auto *tag = dynamic_cast<TextCellsTag *>(o))
            cells.append(TextCells{tag->grid(), static_cast<QLineEdit *>(tag->parent()), tag->columns()});
    }
    return cells;
}

bool IsDeclaredTextCellEditor(const QWidget *box)
{
    return textCellsOf(box) != nullptr;
}

void DeclareTextSave(QLineEdit *box, TextSave save)
{
    tagTextSave(box, std::move(save));
}

void DeclareStoresNothing(QLineEdit *box)
{
    tagTextSave(box, std::nullopt);
}

const TextSave *TextSaveOf(const QWidget *box)
{
    const TextSaveTag *tag = textSaveOf(box);
    return tag ? tag->save() : nullptr;
}

bool StoresNothing(const QWidget *box)
{
    const TextSaveTag *tag = textSaveOf(box);
    return tag && !tag->save();
}

// ---------------------------------------------------------------- what a box keeps

namespace {

using Narrowing = QString (*)(const QString &);

// That a box narrows, and how, as a child of the box: it lives and dies with it.
class NarrowingTag : public QObject {
public:
    explicit NarrowingTag(QLineEdit *box);
    std::function<bool()> applies;   // empty: always
    Narrowing narrow = NarrowCode;
};

NarrowingTag *narrowingOf(const QLineEdit *box)
{
    return box ? box->findChild<NarrowingTag *>(QStringLiteral("kr_narrowing"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The box's text narrowed, the cursor kept after the same characters.
void narrowTyping(QLineEdit *box)
{
    if (!KeptNarrowed(box))
        return;
    const Narrowing narrow = narrowingOf(box)->narrow;
    const QString text = box->text();
    const QString narrowed = narrow(text);
    if (narrowed == text)
        return;
    const qsizetype cursor = narrow(text.left(box->cursorPosition())).size();
    box->setText(narrowed);
    box->setCursorPosition(int(cursor));
}

NarrowingTag::NarrowingTag(QLineEdit *box) : QObject(box)
{
    setObjectName(QStringLiteral("kr_narrowing"));
    QObject::connect(box, &QLineEdit::textEdited, this, [box] { narrowTyping(box); });
}

// The box's narrowing, made the first time.
NarrowingTag *narrowingFor(QLineEdit *box)
{
    NarrowingTag *tag = narrowingOf(box);
    return tag ? tag : new NarrowingTag(box);
}

} // namespace

void KeepNarrowed(QLineEdit *box)
{
    KeepNarrowedWhile(box, {});
}

void KeepNarrowedWhile(QLineEdit *box, std::function<bool()> applies)
{
    if (!box)
        return;
    NarrowingTag *tag = narrowingFor(box);
    tag->applies = std::move(applies);
    tag->narrow = NarrowCode;
}

void KeepDigitsNarrowed(QLineEdit *box)
{
    if (!box)
        return;
    NarrowingTag *tag = narrowingFor(box);
    tag->applies = {};
    tag->narrow = NarrowDigitsAndDashes;
}

bool KeepsDigitsNarrowed(const QLineEdit *box)
{
    const NarrowingTag *tag = narrowingOf(box);
    return tag && tag->narrow == NarrowDigitsAndDashes;
}

QString KeptBoxText(const QLineEdit *box, const QString &text)
{
    return KeptNarrowed(box) ? narrowingOf(box)->narrow(text) : text;
}

bool KeptNarrowed(const QLineEdit *box)
{
    const NarrowingTag *tag = narrowingOf(box);
    return tag && (!tag->applies || tag->applies());
}

QString NarrowedBoxText(const QString &text)
{
    return NarrowCode(text);
}

QString CellCaption(int dataRow, const QString &heading)
{
    return QStringLiteral("%1行目の%2").arg(dataRow).arg(TrimBlanks(heading));
}

QString CellTextTooLongNotice(int dataRow, const QString &heading, int bytes)
{
    return TextTooLongNotice(CellCaption(dataRow, heading), bytes);
}

} // namespace kr
