#include "form.h"

#include "entry_cycle.h"
#include "fields.h"
#include "flexgrid.h"
#include "fonts.h"
#include "placement.h"
#include "second_click.h"
#include "typing_limit.h"
#include "shared/settings.h"
#include "shared/text/convert.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include <cmath>

namespace kr {

// ---------------------------------------------------------------- key filter

// One filter on the application sees every key before the widget that has
// the focus, and every focus change, and hands them to the window's Form.
// Keys that a control passes on to its parents are not seen twice: only the
// delivery to the form's focus widget counts.
class KeyPreviewFilter : public QObject {
public:
    static void ensureInstalled()
    {
        static QPointer<KeyPreviewFilter> filter;
        if (!filter && qApp) {
            filter = new KeyPreviewFilter(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    explicit KeyPreviewFilter(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *o, QEvent *e) override
    {
        const auto type = e->type();
        if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut)
            return false;
        if (!o->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(o);
        auto *form = qobject_cast<Form *>(w->window());
        if (!form)
            return false;
        if (type == QEvent::KeyPress) {
            QWidget *target = form->focusWidget();
            if (!target)
                target = form;
            if (w != target)
                return false;
            return form->handleKey(w, static_cast<QKeyEvent *>(e));
        }
        // Activation of another window (a modal dialog, another program) and
        // popups move no field: a box's leave work (its check, its narrowing)
        // must not run because a question opened over it or a list dropped down.
        const auto reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        form->focusEvent(w, type == QEvent::FocusIn);
        return false;
    }
};

// ---------------------------------------------------------------- ClickLabel

void ClickLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
}

// ---------------------------------------------------------------- Form

std::function<void(Form &)> Form::screenClosed;

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window)
{
    KeyPreviewFilter::ensureInstalled();
    ui::DropSecondClicksOfClosingClicks();
    ui::InstallFontSubstitutions();
    setFont(ui::DefaultFont());
}

Form::~Form()
{
    // Children die after this body; they must not reach the registry then.
    controls_.clear();
    entry_.reset();
}

void Form::setDesign(const QString &caption, int widthTwips, int heightTwips)
{
    setWindowTitle(caption);
    width_ = widthTwips;
    height_ = heightTwips;
    setFixedSize(TwipsToPixels(width_), TwipsToPixels(height_));
}

int Form::addControl(QWidget *w, ControlKind kind, Twips at, int tabIndex)
{
    return add(w, kind, at, tabIndex, nullptr, QString(), 0);
}

int Form::add(QWidget *w, ControlKind kind, Twips at, int tabIndex, QWidget *in,
              const QString &font, double points)
{
    QWidget *parent = in ? in : this;
    if (w->parentWidget() != parent)
        w->setParent(parent);
    if (!font.isEmpty() || points > 0) {
        QFont f = w->font();
        if (!font.isEmpty())
            f.setFamily(font);
        if (points > 0)
            f.setPointSizeF(points);
        w->setFont(f);
    }
    Control c;
    c.widget = w;
    c.kind = kind;
    c.left = at.left;
    c.top = at.top;
    c.width = at.width;
    c.height = at.height;
    c.fontSize = w->font().pointSizeF();
    // The size as designed, whatever the scale later makes of it: what the
    // layout check measures the drawn font against.
    w->setProperty(ui::kDesignPointsProperty, c.fontSize);
    c.tabIndex = tabIndex;
    controls_.append(c);
    place(controls_.last());
    return int(controls_.size()) - 1;
}

void Form::place(const Control &c)
{
    QWidget *w = c.widget;
    if (!w)
        return;
    if (c.fontSize > 0 && !qFuzzyCompare(w->font().pointSizeF(), c.fontSize)) {
        QFont f = w->font();
        f.setPointSizeF(c.fontSize);
        w->setFont(f);
    }
    // Edges are rounded, not sizes: controls that meet in twips meet in
    // pixels and never share one.
    const int x = TwipsToPixels(c.left), y = TwipsToPixels(c.top);
    int h = TwipsToPixels(c.top + c.height) - y;
    if (c.kind == ControlKind::ComboBox)
        h = w->sizeHint().height();   // a combo box's height follows its font
    w->setGeometry(x, y, TwipsToPixels(c.left + c.width) - x, h);
}

Form::Control *Form::control(const QWidget *w)
{
    for (auto &c : controls_)
        if (c.widget == w)
            return &c;
    return nullptr;
}

const Form::Control *Form::control(const QWidget *w) const
{
    return const_cast<Form *>(this)->control(w);
}

int Form::controlIndex(const QWidget *w) const
{
    for (int i = 0; i < controls_.size(); ++i)
        if (controls_[i].widget == w)
            return i;
    return -1;
}

QWidget *Form::registeredControlOf(QWidget *w) const
{
    for (; w && w != this; w = w->parentWidget())
        if (control(w))
            return w;
    return nullptr;
}

void Form::setTabIndex(QWidget *w, int tabIndex)
{
    if (auto *c = control(w))
        c->tabIndex = tabIndex;
}

int Form::tabIndex(const QWidget *w) const
{
    const auto *c = control(w);
    return c ? c->tabIndex : -1;
}

void Form::setTabStop(QWidget *w, bool on)
{
    if (auto *c = control(w))
        c->tabStop = on;
}

bool Form::tabStop(const QWidget *w) const
{
    const auto *c = control(w);
    return c && c->tabStop;
}

void Form::setTwips(QWidget *w, double left, double top, double width, double height)
{
    if (auto *c = control(w)) {
        c->left = left;
        c->top = top;
        c->width = width;
        c->height = height;
        place(*c);
    }
}

// ---- helpers

static void applyIme(QWidget *w, Ime ime)
{
    w->setProperty("kr_ime", int(ime));
    if (ime == Ime::Off)
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
}

QLineEdit *Form::addTextBox(Twips at, int tabIndex, BoxOpts o)
{
    auto *box = new QLineEdit(o.in ? o.in : this);
    if (!o.caption.isEmpty())
        box->setAccessibleName(o.caption);
    HoldToColumnSize(box, o.maxLength);
    box->setAlignment(o.align);
    applyIme(box, o.ime);
    if (o.narrow)
        KeepNarrowed(box);
    add(box, ControlKind::TextBox, at, tabIndex, o.in, o.font, o.points);
    return box;
}

QPlainTextEdit *Form::addMemoBox(Twips at, int tabIndex, BoxOpts o)
{
    auto *box = new QPlainTextEdit(o.in ? o.in : this);
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    applyIme(box, o.ime);
    HoldMemoToBytes(box, o.maxLength);
    add(box, ControlKind::TextBox, at, tabIndex, o.in, o.font, o.points);
    return box;
}

static void setupLabel(QLabel *l, const LabelOpts &o)
{
    l->setTextFormat(Qt::PlainText);   // never rich text: messages carry what the user typed
    l->setWordWrap(true);
    l->setAlignment(o.align);
}

QLabel *Form::addLabel(const QString &text, Twips at, LabelOpts o)
{
    auto *l = new QLabel(text, o.in ? o.in : this);
    setupLabel(l, o);
    add(l, o.caption ? ControlKind::CaptionLabel : ControlKind::Label, at, -1, o.in, o.font, o.points);
    return l;
}

ClickLabel *Form::addClickLabel(const QString &text, Twips at, LabelOpts o)
{
    auto *l = new ClickLabel(text, o.in ? o.in : this);
    setupLabel(l, o);
    l->setCursor(Qt::PointingHandCursor);
    add(l, o.caption ? ControlKind::CaptionLabel : ControlKind::Label, at, -1, o.in, o.font, o.points);
    return l;
}

QLineEdit *Form::addLabelledBox(const QString &caption, Twips labelAt, Twips boxAt, int tabIndex, BoxOpts o)
{
    addLabel(caption, labelAt, {.font = o.font, .points = o.points, .in = o.in});
    return addTextBox(boxAt, tabIndex, o);
}

QPushButton *Form::addButton(const QString &text, Twips at, int tabIndex, FontOpts f)
{
    auto *b = new QPushButton(text, f.in ? f.in : this);
    b->setAutoDefault(false);
    add(b, ControlKind::CommandButton, at, tabIndex, f.in, f.font, f.points);
    return b;
}

QPushButton *Form::addLookupButton(Twips at, int tabIndex, FontOpts f)
{
    QPushButton *b = addButton(QString(), at, tabIndex, f);
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    return b;
}

QComboBox *Form::addComboBox(Twips at, int tabIndex, ComboOpts o)
{
    auto *cb = new QComboBox(o.in ? o.in : this);
    cb->setEditable(o.editable);
    cb->setInsertPolicy(QComboBox::NoInsert);
    applyIme(cb, o.ime);
    add(cb, ControlKind::ComboBox, at, tabIndex, o.in, o.font, o.points);
    return cb;
}

QCheckBox *Form::addCheckBox(const QString &text, Twips at, int tabIndex, FontOpts f)
{
    auto *c = new QCheckBox(text, f.in ? f.in : this);
    add(c, ControlKind::CheckBox, at, tabIndex, f.in, f.font, f.points);
    return c;
}

QRadioButton *Form::addOptionButton(const QString &text, Twips at, int tabIndex, FontOpts f)
{
    auto *r = new QRadioButton(text, f.in ? f.in : this);
    add(r, ControlKind::OptionButton, at, tabIndex, f.in, f.font, f.points);
    return r;
}

QGroupBox *Form::addFrame(const QString &caption, Twips at, int tabIndex, FontOpts f)
{
    auto *g = new QGroupBox(caption, f.in ? f.in : this);
    add(g, ControlKind::Frame, at, tabIndex, f.in, f.font, f.points);
    return g;
}

FlexGrid *Form::addGrid(Twips at, int tabIndex, FontOpts f)
{
    auto *g = new FlexGrid(f.in ? f.in : this);
    add(g, ControlKind::Grid, at, tabIndex, f.in, f.font, f.points);
    return g;
}

QLabel *Form::addPicture(const QPixmap &picture, Twips at, QWidget *in)
{
    auto *l = new QLabel(in ? in : this);
    l->setPixmap(picture);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Drawn at its place's size: at the window's scale, as the text beside it.
    l->setScaledContents(true);
    add(l, ControlKind::Picture, at, -1, in, QString(), 0);
    return l;
}

QTabWidget *Form::addTabControl(const QStringList &pages, Twips at, int tabIndex, FontOpts f)
{
    auto *t = new QTabWidget(f.in ? f.in : this);
    for (const auto &p : pages)
        t->addTab(new QWidget, p);
    add(t, ControlKind::TabControl, at, tabIndex, f.in, f.font, f.points);
    return t;
}

// ---- scaling

bool Form::isScaled() const
{
    return windowTitle().startsWith(QLatin1Char(' '));
}

void Form::scaleForm()
{
    if (ScreenScale.ticks() == 0)
        ScreenScale = Currency::fromInt(1);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isScaled())
        return;
    setWindowTitle(QLatin1Char(' ') + windowTitle());
    const double wanted = ScreenScale.toDouble();
    // The design, kept to start again from it at a smaller scale.
    const QList<Control> designed = controls_;
    const double designedWidth = width_, designedHeight = height_;
    const QSize leastSize = minimumSize(), mostSize = maximumSize(), size0 = size();
    QList<QPair<QPointer<FlexGrid>, int>> rowHeights;
    for (FlexGrid *g : findChildren<FlexGrid *>())
        rowHeights.append({g, g->table()->verticalHeader()->defaultSectionSize()});
    // A window larger than the free area of its screen is drawn at the
    // share of the scale that fits it, so that all of it, its buttons
    // included, can be reached.
    const QSize room = ui::InnerRoom(*this, ui::CallerWindow(this));
    double s = wanted;
    for (int attempt = 0;; ++attempt) {
        applyScale(s, wanted);
        if (width_ <= 0 || height_ <= 0 || attempt == 4 || (width() <= room.width() && height() <= room.height()))
            break;
        const double share = std::min(double(room.width()) / width(), double(room.height()) / height());
        s *= std::min(share, 0.99);
        controls_ = designed;
        width_ = designedWidth;
        height_ = designedHeight;
        for (const auto &c : controls_)
            place(c);
        for (const auto &[g, px] : rowHeights)
            if (g)
                for (QTableView *v : g->findChildren<QTableView *>())
                    v->verticalHeader()->setDefaultSectionSize(px);
        setMinimumSize(leastSize);
        setMaximumSize(mostSize);
        resize(size0);
    }
    scale_ = s;
    fittedToScreen_ = s < wanted - 1e-9;
    centerForm();
}

void Form::applyScale(double s, double wanted)
{
    scale_ = s;
    // Every control's text grows or shrinks with its place: a caption or a
    // tab heading kept at its designed size is cut off in a smaller window
    // and looks lost in a larger one.
    for (auto &c : controls_) {
        c.top *= s;
        c.left = ScaledLeft(c.left, s);
        c.width *= s;
        if (c.kind != ControlKind::ComboBox)   // its height follows its font
            c.height *= s;
        c.fontSize *= s;
        place(c);
        // A grid's rows were sized for its designed font; the views of its
        // fixed cells, laid over its own view, keep the same rows.
        if (c.kind == ControlKind::Grid) {
            if (auto *g = qobject_cast<FlexGrid *>(c.widget.data())) {
                const int rowPx = qMax(1, int(std::lround(g->table()->verticalHeader()->defaultSectionSize() * s)));
                for (QTableView *v : g->findChildren<QTableView *>())
                    v->verticalHeader()->setDefaultSectionSize(rowPx);
            }
        }
    }
    // The screens give their grids' column widths for the screen scale.
    for (FlexGrid *g : findChildren<FlexGrid *>())
        g->setWidthZoom(s / wanted);
    width_ *= s;
    height_ *= s;
    if (width_ > 0 && height_ > 0)
        setFixedSize(TwipsToPixels(width_), TwipsToPixels(height_));
    fitButtonCaptions();
    fitContents();
    fitWindowToControls();
}

// A control's place in its container, in pixels; null for one not laid out
// (hidden, parked on a hidden tab page, of no size).
static bool placedRect(const Form::Control &c, QRect &r)
{
    QWidget *w = c.widget;
    if (!w || w->isHidden() || c.left < -kParkOffset / 2 || w->width() <= 0 || w->height() <= 0)
        return false;
    r = w->geometry();
    return true;
}

void Form::fitButtonCaptions()
{
    // Room kept on each side of a caption, and between neighbours.
    const int padding = 4, gap = 2;
    for (auto &c : controls_) {
        auto *b = qobject_cast<QPushButton *>(c.widget.data());
        QRect r;
        if (!b || b->text().isEmpty() || !placedRect(c, r))
            continue;
        QString caption = b->text();
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        caption.remove(QLatin1Char('&'));
        caption.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        int need = b->fontMetrics().horizontalAdvance(caption) + 2 * padding;
        if (!b->icon().isNull())
            need += b->iconSize().width() + padding;
        if (need <= r.width())
            continue;
        // The free room beside the button on its own line, up to the
        // nearest neighbour or the container's edge.
        int leftLimit = gap, rightLimit = (b->parentWidget() ? b->parentWidget()->width() : width()) - gap;
        for (const auto &o : controls_) {
            QRect q;
            if (&o == &c || !o.widget || o.widget->parentWidget() != b->parentWidget() || !placedRect(o, q))
                continue;
            if (q.bottom() < r.top() || q.top() > r.bottom())
                continue;
            if (q.right() < r.left())
                leftLimit = std::max(leftLimit, q.right() + 1 + gap);
            else if (q.left() > r.right())
                rightLimit = std::min(rightLimit, q.left() - gap);
        }
        const int extra = need - r.width();
        const int roomLeft = std::max(0, r.left() - leftLimit);
        const int roomRight = std::max(0, rightLimit - (r.right() + 1));
        int growLeft = std::min(extra / 2, roomLeft);
        const int growRight = std::min(extra - growLeft, roomRight);
        growLeft = std::min(extra - growRight, roomLeft);
        r.adjust(-growLeft, 0, growRight, 0);
        c.left = r.left() * double(kTwipsPerPixel);
        c.width = r.width() * double(kTwipsPerPixel);
        place(c);
    }
}

void Form::fitWindowToControls()
{
    if (width_ <= 0 || height_ <= 0)
        return;   // a window without a designed size lays itself out
    // Margin kept between the last control and the window's edge.
    const int margin = TwipsToPixels(60);
    int right = 0, bottom = 0;
    for (const auto &c : controls_) {
        QWidget *w = c.widget;
        if (!w || c.left < -kParkOffset / 2 || c.width <= 0 || c.height <= 0)
            continue;
        bool hidden = false;
        for (const QWidget *p = w; p && p != this; p = p->parentWidget())
            if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
                hidden = true;
        if (hidden)
            continue;
        const QPoint at = w->mapTo(this, QPoint(0, 0));
        right = std::max(right, at.x() + w->width());
        bottom = std::max(bottom, at.y() + w->height());
    }
    const int needW = right > width() ? right + margin : width();
    const int needH = bottom > height() ? bottom + margin : height();
    if (needW <= width() && needH <= height())
        return;
    if (minimumSize() == maximumSize()) {
        setFixedSize(needW, needH);
    } else {
        // A list window the user may make larger: its least size grows.
        setMinimumSize(std::max(minimumWidth(), needW), std::max(minimumHeight(), needH));
        resize(std::max(width(), needW), std::max(height(), needH));
    }
    ui::KeepOnScreen(*this);
}

void Form::widenWindow(int px, const QList<QWidget *> &widening)
{
    if (px <= 0)
        return;
    const double add = double(px) * kTwipsPerPixel;
    // Places before the change, in their containers.
    QList<QRect> before;
    for (const auto &c : controls_)
        before << (c.widget ? c.widget->geometry() : QRect());
    for (int i = 0; i < controls_.size(); ++i) {
        Control &c = controls_[i];
        QWidget *w = c.widget;
        if (!w)
            continue;
        const QRect r = before[i];
        if (widening.contains(w)) {
            c.width += add;
        } else if (w->parentWidget() == this && std::abs(2 * r.center().x() + 1 - width()) <= width() / 10) {
            c.left += add / 2;   // about the middle of the window: it stays there
        } else {
            // Right of a widened control on its line.
            for (int j = 0; j < controls_.size(); ++j) {
                QWidget *o = controls_[j].widget;
                const QRect q = before[j];
                if (o && widening.contains(o) && o->parentWidget() == w->parentWidget()
                    && q.top() <= r.bottom() && r.top() <= q.bottom() && q.right() < r.left()) {
                    c.left += add;
                    break;
                }
            }
        }
        place(c);
    }
    if (width_ > 0)
        width_ += add;
    const QPoint at = pos();
    if (minimumSize() == maximumSize()) {
        setFixedSize(width() + px, height());
    } else {
        setMinimumWidth(minimumWidth() + px);
        resize(width() + px, height());
    }
    if (isVisible()) {
        move(at.x() - px / 2, at.y());
        ui::KeepOnScreen(*this);
    }
}

void Form::centerForm()
{
    ui::CenterOnScreen(*this, ui::CallerWindow(this));
    for (auto &c : controls_) {
        switch (c.kind) {
        case ControlKind::CommandButton:
        case ControlKind::ScrollBar:
        case ControlKind::CheckBox:
        case ControlKind::Grid:
            c.tabStop = false;
            break;
        default:
            break;
        }
    }
}

// ---- focus

static bool isMovementKind(ControlKind k)
{
    return k == ControlKind::TextBox || k == ControlKind::ComboBox || k == ControlKind::CommandButton;
}

QWidget *Form::findCandidate(int target) const
{
    for (const auto &c : controls_)
        if (c.widget && isMovementKind(c.kind) && c.tabIndex == target && c.tabStop)
            return c.widget;
    return nullptr;
}

bool Form::isFieldVisible(const QWidget *field) const
{
    for (const QWidget *w = field; w && w != this; w = w->parentWidget()) {
        // A page of a tab control that is not in front is hidden by the stack
        // that holds the pages; its controls still count as visible.
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    }
    return true;
}

// Both searches follow the targets the movement rule gives. That rule can
// come back to a target it has already tried (no control at tab index 0, or
// every reachable box hidden); it would then go round forever, so the search
// stops there and the focus stays where it is. A disabled box cannot take
// the focus and is passed over like a hidden one.
void Form::focusNextField(int tabIndex)
{
    searchField(tabIndex + 1, +1);
}

void Form::focusPrevField(int tabIndex)
{
    searchField(tabIndex <= 0 ? 0 : tabIndex - 1, -1);
}

// Walks the tab indexes from start in the given direction (never below 0);
// a missing index wraps to tab index 0.
void Form::searchField(int target, int step)
{
    QSet<int> tried;
    while (!tried.contains(target)) {
        tried.insert(target);
        QWidget *cand = findCandidate(target);
        if (!cand) {
            target = 0;
            continue;
        }
        if (isFieldVisible(cand) && cand->isEnabled()) {
            focusField(cand);
            return;
        }
        target = std::max(target + step, 0);
    }
}

void Form::focusField(QWidget *field)
{
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        SelectAllText(box);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(field)) {
        // A memo box is a text box too: its whole text is selected.
        memo->setFocus(Qt::OtherFocusReason);
        memo->selectAll();
    } else {
        field->setFocus(Qt::OtherFocusReason);
    }
}

void Form::revealField(QWidget *field)
{
    // The pages of a tab control lie in its stack, one shown at a time.
    for (QWidget *w = field; w && w != this; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack || stack->currentWidget() == w)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

void Form::setFocusControl(int index)
{
    if (index >= 0 && index < controls_.size() && controls_[index].widget)
        controls_[index].widget->setFocus(Qt::OtherFocusReason);
}

void Form::clearForm()
{
    for (auto *box : findChildren<QLineEdit *>()) {
        QWidget *p = box->parentWidget();
        if (qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractSpinBox *>(p))
            continue;   // part of another control
        box->clear();
    }
    for (auto *box : findChildren<QPlainTextEdit *>())
        box->clear();
    for (auto *box : findChildren<QTextEdit *>())
        if (!box->isReadOnly())
            box->clear();
    for (auto *cb : findChildren<QComboBox *>())
        cb->setCurrentIndex(-1);
}

// ---- life

void Form::closeEvent(QCloseEvent *e)
{
    if (!queryClose()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    Q_EMIT closed();
    if (returnsToMenu_ && screenClosed)
        screenClosed(*this);
}

void Form::showEvent(QShowEvent *e)
{
    fitButtonCaptions();
    fitWindowToControls();
    QWidget::showEvent(e);
}

void Form::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    if (!e->spontaneous())
        Q_EMIT dismissed();
}

// ---------------------------------------------------------------- named procedures

void ScaleForm(Form &form) { form.scaleForm(); }
void CenterForm(Form &form) { form.centerForm(); }
void FocusNextField(Form &form, int tabIndex) { form.focusNextField(tabIndex); }
void FocusPrevField(Form &form, int tabIndex) { form.focusPrevField(tabIndex); }
void SetFocusControl(Form &form, int index) { form.setFocusControl(index); }
void ClearForm(Form &form) { form.clearForm(); }

int MapTabKey(int keyCode, int shift)
{
    if (keyCode != vbkey::Tab)
        return keyCode;
    return shift == 1 ? vbkey::Up : vbkey::Enter;
}

int MapTabKey(const QKeyEvent &e)
{
    const int key = e.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        const auto mods = e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        return mods == Qt::ShiftModifier ? int(Qt::Key_Up) : int(Qt::Key_Return);
    }
    if (key == Qt::Key_Enter)
        return Qt::Key_Return;
    return key;
}

static const char *const kStackProperty = "kr_stacks";

void DeclareStack(std::initializer_list<QWidget *> widgets)
{
    static int lastStack = 0;
    const int stack = ++lastStack;
    for (QWidget *w : widgets) {
        QVariantList stacks = w->property(kStackProperty).toList();
        stacks.append(stack);
        w->setProperty(kStackProperty, stacks);
    }
}

bool IsDeclaredStack(const QWidget *a, const QWidget *b)
{
    const QVariantList sa = a->property(kStackProperty).toList();
    const QVariantList sb = b->property(kStackProperty).toList();
    for (const QVariant &s : sa)
        if (sb.contains(s))
            return true;
    return false;
}

void SelectAllText(QLineEdit *box)
{
    if (auto *form = qobject_cast<Form *>(box->window()))
        form->revealField(box);
    box->setFocus(Qt::OtherFocusReason);
    box->setSelection(0, int(box->text().size()));
}

void ShowField(QWidget *field)
{
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        SelectAllText(box);
        return;
    }
    if (auto *form = qobject_cast<Form *>(field->window()))
        form->revealField(field);
    field->setFocus(Qt::OtherFocusReason);
}

} // namespace kr
