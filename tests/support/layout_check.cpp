#include "layout_check.h"

#include "ui_helpers.h"

#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "shared/ui/message_lines.h"
#include "shared/ui/placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kr::test {

namespace {

using Fault = std::function<void(const QString &)>;

// Room a button keeps on each side of its caption.
constexpr int kButtonPadding = 3;
// A line edit draws its text this far in from each side of its contents.
constexpr int kLineEditMargin = 2;

QString describe(const QWidget *w)
{
    QString text;
    if (auto *l = qobject_cast<const QLabel *>(w))
        text = l->text();
    else if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text = b->text();
    else if (auto *g = qobject_cast<const QGroupBox *>(w))
        text = g->title();
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QStringLiteral("%1「%2」(%3,%4 %5x%6)")
        .arg(QString::fromLatin1(w->metaObject()->className()), text.left(20))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

QString plainCaption(QString s)
{
    // A single & marks the key letter and is not drawn.
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// The pixels a line of text takes when drawn: its advance (a quarter
// pixel is no visible cut). A style that measures the ink instead gives a
// final 。, drawn in the left half of its cell, too little room.
int drawnWidth(const QFont &font, const QString &line)
{
    QString t = line;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    if (t.isEmpty())
        return 0;
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(t) - 0.25));
}

// Whether a widget and every container up to the window are shown; pages of
// a tab control behind the front one do not count.
bool shown(const QWidget *w)
{
    return w->isVisible() && !w->visibleRegion().isNull();
}

bool parked(const Form &form, const QWidget *w)
{
    const Form::Control *c = form.control(w);
    return c && c->left < -kParkOffset / 2;
}

void grid(FlexGrid &g, const Fault &fault)
{
    QTableView *t = g.table();
    const QFontMetrics fm(t->font());
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const int line = t->showGrid() ? 1 : 0;
    QHeaderView *header = t->horizontalHeader();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < g.cols(); ++c) {
        if (t->isColumnHidden(c))
            continue;
        const QString caption = header->isVisible() ? g.headings().value(c) : QString();
        const int captionNeeds = header->fontMetrics().horizontalAdvance(caption) + 2 * headerMargin;
        if (!caption.isEmpty() && captionNeeds > header->sectionSize(c))
            fault(QStringLiteral("heading「%1」needs %2 px, has %3 in %4").arg(caption).arg(captionNeeds)
                      .arg(header->sectionSize(c)).arg(describe(&g)));
        const int room = t->columnWidth(c) - 2 * margin - line;
        for (int r = 0; r < g.rows(); ++r) {
            const QString s = g.textMatrix(r, c);
            if (!s.isEmpty() && fm.horizontalAdvance(s) > room) {
                fault(QStringLiteral("grid cell (%1,%2)「%3」needs %4 px, has %5 in %6")
                          .arg(r).arg(c).arg(s).arg(fm.horizontalAdvance(s)).arg(room).arg(describe(&g)));
                break;   // one per column is enough to see it
            }
        }
    }
}

void label(QLabel &l, const Fault &fault)
{
    if (l.text().isEmpty() || l.textFormat() == Qt::RichText)
        return;
    const QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
    const QFontMetrics fm(l.font());
    const QStringList lines = ui::DrawnLines(l);
    // Each line as drawn: one wider than its place is cut, a character
    // drawn in part.
    for (const QString &line : lines) {
        const int need = drawnWidth(l.font(), line);
        if (need > cr.width()) {
            fault(QStringLiteral("「%1」cut: a character drawn in part, the line needs %2 px, has %3: %4")
                      .arg(line).arg(need).arg(cr.width()).arg(describe(&l)));
            break;
        }
    }
    if (l.wordWrap() || lines.size() > 1) {
        // The first line takes the font's height, each further one its line spacing.
        const int linesNeeded = int(lines.size());
        const int linesHeld = 1 + std::max(0, (cr.height() - fm.height()) / fm.lineSpacing());
        if (linesNeeded > linesHeld)
            fault(QStringLiteral("label needs %1 lines, holds %2: %3")
                      .arg(linesNeeded).arg(linesHeld).arg(describe(&l)));
    }
}

void button(QPushButton &b, const Fault &fault)
{
    const QString s = plainCaption(b.text());
    if (s.isEmpty())
        return;
    int need = QFontMetrics(b.font()).horizontalAdvance(s) + 2 * kButtonPadding;
    if (!b.icon().isNull())
        need += b.iconSize().width() + 4;
    if (need > b.width())
        fault(QStringLiteral("button needs %1 px: %2").arg(need).arg(describe(&b)));
}

void check(QAbstractButton &b, const Fault &fault)
{
    if (b.text().isEmpty())
        return;
    if (b.sizeHint().width() > b.width())
        fault(QStringLiteral("caption needs %1 px: %2").arg(b.sizeHint().width()).arg(describe(&b)));
}

void frame(QGroupBox &f, const Fault &fault)
{
    if (f.title().isEmpty())
        return;
    // Where the style draws the title, which it cuts at that place's end
    // and the frame's edge.
    QStyleOptionGroupBox opt;
    opt.initFrom(&f);
    opt.text = f.title();
    opt.textAlignment = f.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (f.isFlat())
        opt.features |= QStyleOptionFrame::Flat;
    QRect at = f.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &f);
    at = at.intersected(f.rect());
    const int need = drawnWidth(f.font(), plainCaption(f.title()));
    if (need > at.width())
        fault(QStringLiteral("frame title「%1」cut: a character drawn in part, needs %2 px, has %3: %4")
                  .arg(f.title()).arg(need).arg(at.width()).arg(describe(&f)));
}

void tabs(QTabBar &t, const Fault &fault)
{
    const QFontMetrics fm(t.font());
    for (int i = 0; i < t.count(); ++i) {
        const QRect r = t.tabRect(i);
        const int need = fm.horizontalAdvance(plainCaption(t.tabText(i)));
        if (r.width() < need || r.right() >= t.width())
            fault(QStringLiteral("tab「%1」needs %2 px, has %3 of %4").arg(t.tabText(i)).arg(need)
                      .arg(r.width()).arg(describe(&t)));
    }
}

// An editor laid over a grid's cell shows its text and the cell's whole:
// a line edit scrolls a text wider than the room inside its frame and
// margins (its first characters out of view).
void cellEditor(QLineEdit &box, const Fault &fault)
{
    QStyleOptionFrame opt;
    opt.initFrom(&box);
    opt.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &box) : 0;
    const QMargins m = box.textMargins();
    const int room = box.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &box).width() - m.left()
        - m.right() - 2 * kLineEditMargin;
    for (const QString &text : {box.text(), CellTextUnder(box)}) {
        // As the box lays out its text: the advance rounded, and the caret.
        const int need = int(std::lround(QFontMetricsF(box.font()).horizontalAdvance(text))) + 1;
        if (!text.isEmpty() && need > room) {
            fault(QStringLiteral("cell editor shows「%1」in part: needs %2 px, has %3: %4")
                      .arg(text).arg(need).arg(room).arg(describe(&box)));
            return;
        }
    }
}

// The title bar as the style draws it at the window's frame width: the
// title elided where the bar leaves it too little room.
void titleBar(QWidget &win, const Fault &fault)
{
    const QString title = win.windowTitle();
    if (title.trimmed().isEmpty())
        return;
    const int frameWidth = win.frameGeometry().width();
    const QString drawn = ui::DrawnTitle(win, frameWidth);
    if (drawn != title)
        fault(QStringLiteral("title「%1」drawn as「%2」in a title bar %3 px wide, in %4 px of %5")
                  .arg(title, drawn).arg(frameWidth)
                  .arg(QFontMetrics(ui::TitleBarFont(win)).horizontalAdvance(title))
                  .arg(QFontInfo(ui::TitleBarFont(win)).pixelSize()));
}

void combo(QComboBox &c, const Fault &fault)
{
    QStyleOptionComboBox opt;
    opt.initFrom(&c);
    opt.editable = c.isEditable();
    const QRect field = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
    const int need = QFontMetrics(c.font()).horizontalAdvance(c.currentText());
    // The 場所 box of a file dialog draws a folder's path longer than its
    // room elided in the middle: right once the dialog is as wide as its
    // screen's free area (a path longer than the screen), never before.
    if (need > field.width() && c.objectName() == QLatin1String("lookInCombo") && qobject_cast<QFileDialog *>(c.window())
        && c.window()->frameGeometry().width() >= ui::ScreenRoom(*c.window(), nullptr).width() - 1)
        return;
    if (need > field.width())
        fault(QStringLiteral("combo text「%1」needs %2 px, has %3: %4").arg(c.currentText()).arg(need)
                  .arg(field.width()).arg(describe(&c)));
}


// Registered controls: inside the window and their container, and none
// on another unless both belong to one declared stack.
void places(Form &form, const Fault &fault)
{
    struct Placed {
        QWidget *w;
        ControlKind kind;
        QRect r;   // in the window
    };
    QList<Placed> placed;
    const QRect windowRect = form.rect();
    for (const auto &c : form.controls()) {
        QWidget *w = c.widget;
        if (!w || !shown(w) || parked(form, w))
            continue;
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        if (r.isEmpty())
            continue;
        if (!windowRect.contains(r))
            fault(QStringLiteral("outside the window %1x%2: %3")
                      .arg(windowRect.width()).arg(windowRect.height()).arg(describe(w)));
        QWidget *parent = w->parentWidget();
        if (parent && parent != &form && !QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            fault(QStringLiteral("outside its container %1: %2").arg(describe(parent), describe(w)));
        placed.append({w, c.kind, r});
    }
    for (int i = 0; i < placed.size(); ++i) {
        for (int j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            if (!a.r.intersects(b.r))
                continue;
            if (a.w->isAncestorOf(b.w) || b.w->isAncestorOf(a.w))
                continue;
            if (IsDeclaredStack(a.w, b.w))
                continue;
            // A frame, a tab control, a line or a picture is drawn under
            // what lies wholly on it.
            const auto under = [](const Placed &back, const Placed &front) {
                return (back.kind == ControlKind::Frame || back.kind == ControlKind::TabControl
                        || back.kind == ControlKind::Picture)
                    && back.r.contains(front.r);
            };
            if (under(a, b) || under(b, a))
                continue;
            fault(QStringLiteral("%1 lies on %2").arg(describe(a.w), describe(b.w)));
        }
    }
}

// ---------------------------------------------------------------- drawn scale

// The drawn pixel size of a font.
double drawnPixels(const QFont &f)
{
    const QFontInfo info(f);
    return info.pixelSize() > 0 ? info.pixelSize() : info.pointSizeF() * 96.0 / 72.0;
}

double designPixels(double points)
{
    return points * 96.0 / 72.0;
}

// The font size a widget of a form was designed with: its own as a control
// of the form, else that of the control it lies in when it takes its font
// from there; 0 when it has a font of its own that no design gives.
double designPointsOf(const QWidget *w)
{
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        const QVariant designed = w->property(ui::kDesignPointsProperty);
        if (designed.isValid())
            return designed.toDouble();
        if (w->testAttribute(Qt::WA_SetFont))
            return 0;
    }
    return w ? w->font().pointSizeF() : 0;   // the form's own font is not scaled: designed as it is
}

// Widgets that draw text or marks of their own.
bool drawsText(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QTabBar *>(w)
        || qobject_cast<const QHeaderView *>(w) || qobject_cast<const QTableView *>(w);
}

// Each widget that draws text with its design scale: drawn over designed pixels.
QList<QPair<const QWidget *, double>> drawnRatios(const QWidget &window)
{
    QList<QPair<const QWidget *, double>> out;
    const bool form = qobject_cast<const Form *>(&window) != nullptr;
    const double appPixels = drawnPixels(QApplication::font(&window));
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!drawsText(w) || !shown(w) || IsCellEditor(w) || w->window() != &window)
            continue;
        if (form) {
            if (parked(static_cast<const Form &>(window), w))
                continue;
            const double points = designPointsOf(w);
            if (points > 0)
                out.append({w, drawnPixels(w->font()) / designPixels(points)});
        } else if (!w->testAttribute(Qt::WA_SetFont) || w->font().resolveMask() == 0) {
            out.append({w, drawnPixels(w->font()) / appPixels});
        }
    }
    if (!form && out.isEmpty())
        out.append({&window, drawnPixels(window.font()) / appPixels});
    return out;
}

// Two scales that fonts drawn in whole pixels cannot tell apart: a pixel
// of the font's own size, and the rounding of the smaller fonts the
// window's scale was measured on.
bool sameScale(double a, double b, double designPx)
{
    return std::abs(a - b) <= 1.0 / designPx + 0.05;
}

} // namespace

double DrawnScale(const QWidget &window)
{
    QList<double> ratios;
    for (const auto &[w, r] : drawnRatios(window))
        ratios << r;
    if (ratios.isEmpty())
        return 0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
}

void LayoutCheck::fault(const QString &what)
{
    faults << where_ + QStringLiteral(": ") + what;
}

void LayoutCheck::window(QWidget &win)
{
    texts(win);
    messages(win);
    drawnScale(win);
    places(win);
}

// Every control drawn at the window's scale: its font, and the mark of a
// check box or option button as the style sizes it for that widget.
void LayoutCheck::drawnScale(QWidget &win)
{
    const double scale = DrawnScale(win);
    if (scale <= 0)
        return;
    const bool form = qobject_cast<Form *>(&win) != nullptr;
    for (const auto &[w, ratio] : drawnRatios(win)) {
        const double designPx = form ? designPixels(designPointsOf(w)) : drawnPixels(QApplication::font(&win));
        if (!sameScale(ratio, scale, designPx))
            fault(QStringLiteral("font drawn at scale %1 in a window drawn at %2: %3")
                      .arg(ratio, 0, 'f', 2).arg(scale, 0, 'f', 2).arg(describe(w)));
    }
    QStyle *unscaled = QApplication::style();
    for (QAbstractButton *b : win.findChildren<QAbstractButton *>()) {
        const bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
        if ((!radio && !qobject_cast<QCheckBox *>(b)) || !shown(b) || b->window() != &win)
            continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QSize drawn = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                                       &opt, b).size();
        const int base = unscaled->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                               &opt, nullptr);
        const int wanted = int(std::lround(base * scale));
        if (std::abs(drawn.width() - wanted) > 1)
            fault(QStringLiteral("mark drawn %1 px wide, at the window's scale %2 it is %3 px: %4")
                      .arg(drawn.width()).arg(scale, 0, 'f', 2).arg(wanted).arg(describe(b)));
    }
}

void LayoutCheck::opened(QWidget &win, const QWidget *caller)
{
    // Under X the title bar and the frame are the window manager's: looked
    // at once it has framed the window, not while it takes it in.
    framed(win, 1000);
    const QRect screen = win.screen() ? win.screen()->availableGeometry() : QRect();
    const QRect frame = win.frameGeometry();
    if (!screen.contains(frame))
        fault(QStringLiteral("outside the screen %1x%2: the window at %3,%4 %5x%6")
                  .arg(screen.width()).arg(screen.height())
                  .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
    titleBar(win, [this](const QString &what) { fault(what); });
    const double screenScale = ScaleFactor();
    // Drawn at a share of the scale, a window is right only where at the
    // whole of it it would not have fitted the screen.
    const auto fitted = [&](const QWidget &w, double drawn) {
        if (drawn >= screenScale - 0.04)
            return false;
        const QSize whole = w.frameGeometry().size() * (screenScale / drawn);
        return whole.width() > screen.width() || whole.height() > screen.height();
    };
    const double scale = DrawnScale(win);
    if (scale <= 0) {
        if (ui::WindowScale(win) <= 0)
            fault(QStringLiteral("not scaled (screen scale %1)").arg(screenScale));
        return;
    }
    // 12 px: the default font's size at scale 1.
    if (!sameScale(scale, screenScale, 12) && !fitted(win, scale))
        fault(QStringLiteral("drawn at scale %1 at the screen scale %2").arg(scale, 0, 'f', 2).arg(screenScale));
    if (!caller)
        return;
    const double callerScale = DrawnScale(*caller);
    if (callerScale > 0 && !sameScale(scale, callerScale, 12) && !fitted(win, scale) && !fitted(*caller, callerScale))
        fault(QStringLiteral("drawn at scale %1, its caller at %2").arg(scale, 0, 'f', 2).arg(callerScale, 0, 'f', 2));
}

void LayoutCheck::listsWhole(QWidget &win)
{
    for (FlexGrid *g : win.findChildren<FlexGrid *>())
        if (shown(g) && g->cols() > 0 && g->widthShowingAllColumns() > g->width())
            fault(QStringLiteral("list needs %1 px to show every column: %2")
                      .arg(g->widthShowingAllColumns()).arg(describe(g)));
}

// The text of a message (a label whose window widens for its lines) as
// drawn: each of its lines whole where the window could widen to hold it;
// else every break between sentences where the sentence fits the line,
// and none inside a word that would fit it or against line breaking.
void LayoutCheck::messages(QWidget &win)
{
    const QRect screen = win.screen() ? win.screen()->availableGeometry() : QRect();
    for (QLabel *l : win.findChildren<QLabel *>()) {
        if (!shown(l) || !ui::KeepsLinesWhole(*l) || l->text().isEmpty())
            continue;
        const QFontMetricsF fm(l->font());
        const int has = l->contentsRect().width() - 2 * l->margin();
        const auto width = [&](const QString &p, qsizetype from, qsizetype to) {
            return drawnWidth(l->font(), p.mid(from, to - from));
        };
        QStringList drawn = ui::DrawnLines(*l);
        QString text = l->text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString &p : text.split(QLatin1Char('\n'))) {
            // The breaks inside this line of the text, as drawn.
            QList<qsizetype> breaks;
            qsizetype pos = 0;
            while (!drawn.isEmpty()) {
                QString line = drawn.takeFirst();
                while (!line.isEmpty() && line.back().isSpace())
                    line.chop(1);
                while (pos < p.size() && p.at(pos).isSpace() && !p.mid(pos).startsWith(line))
                    ++pos;
                pos += line.size();
                while (pos < p.size() && p.at(pos).isSpace())
                    ++pos;
                if (pos >= p.size())
                    break;
                breaks << pos;
            }
            if (breaks.isEmpty())
                continue;
            const int need = width(p, 0, p.size());
            if (win.frameGeometry().width() + need - has <= screen.width()) {
                fault(QStringLiteral("「%1」broken over lines: needs %2 px, has %3, and the window could widen: %4")
                          .arg(p).arg(need).arg(has).arg(describe(l)));
                continue;
            }
            // The stretch around a break up to the nearest breaks of a kind.
            const auto around = [&](qsizetype at, ui::LineBreak kind) {
                qsizetype from = at - 1, to = at + 1;
                while (from > 0 && ui::BreakBetween(p, from) < kind)
                    --from;
                while (to < p.size() && ui::BreakBetween(p, to) < kind)
                    ++to;
                return width(p, std::max<qsizetype>(from, 0), to);
            };
            for (qsizetype at : breaks) {
                const ui::LineBreak kind = ui::BreakBetween(p, at);
                const QString where = p.mid(std::max<qsizetype>(0, at - 6), std::min<qsizetype>(at, 6)) + QLatin1Char('|')
                    + p.mid(at, 6);
                // A run no line can hold (a long folder name in a path) has
                // to break somewhere inside it.
                if (kind == ui::LineBreak::Never && around(at, ui::LineBreak::Anywhere) <= has)
                    fault(QStringLiteral("「%1」broken against Japanese line breaking at「%2」: %3").arg(p, where, describe(l)));
                else if (kind == ui::LineBreak::Anywhere && around(at, ui::LineBreak::Phrase) <= has)
                    fault(QStringLiteral("「%1」broken inside a word at「%2」: %3").arg(p, where, describe(l)));
                else if (kind != ui::LineBreak::Sentence && around(at, ui::LineBreak::Sentence) <= has)
                    fault(QStringLiteral("「%1」broken inside a sentence that fits a line at「%2」: %3").arg(p, where, describe(l)));
            }
        }
    }
}

void LayoutCheck::texts(QWidget &win)
{
    const Fault f = [this](const QString &what) { fault(what); };
    for (QWidget *w : win.findChildren<QWidget *>()) {
        if (!shown(w))
            continue;
        if (auto *form = qobject_cast<Form *>(&win); form && parked(*form, w))
            continue;
        if (auto *g = qobject_cast<FlexGrid *>(w))
            grid(*g, f);
        else if (auto *l = qobject_cast<QLabel *>(w))
            label(*l, f);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            button(*b, f);
        else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            check(*static_cast<QAbstractButton *>(w), f);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            frame(*g, f);
        else if (auto *t = qobject_cast<QTabBar *>(w))
            tabs(*t, f);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            combo(*c, f);
        else if (auto *e = qobject_cast<QLineEdit *>(w); e && IsCellEditor(e) && !IsCellEditor(e->parentWidget()))
            cellEditor(*e, f);
    }
}

void LayoutCheck::places(QWidget &win)
{
    if (auto *form = qobject_cast<Form *>(&win))
        kr::test::places(*form, [this](const QString &what) { fault(what); });
}


// ---------------------------------------------------------------- notices at both scales

namespace {

// Shows the window as the seam would, without waiting: scaled, sized and
// placed, then drawn.
QStringList checkShown(QWidget &window, const QString &where)
{
    ui::PrepareWindow(window, nullptr);
    window.show();
    QApplication::processEvents();
    LayoutCheck check(where);
    check.window(window);
    check.opened(window, nullptr);
    window.close();
    return check.faults;
}

NoticesReadWhole *collector = nullptr;

} // namespace

QStringList MessageLayoutFaults(const QString &text, bool systemBox)
{
    QStringList out;
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        const QString where = QStringLiteral("at %1「%2」").arg(QString::fromLatin1(scale), text);
        if (systemBox) {
            ui::MessageBoxRequest r;
            r.text = text;
            r.title = ui::ProgramTitle();
            ui::SystemMessageBox box(r);
            out << checkShown(box, where);
        } else {
            Alert_frm notice;
            notice.message->setText(text);
            out << checkShown(notice, where);
        }
    }
    ScreenScale = saved;
    return out;
}

NoticesReadWhole::NoticesReadWhole() : previous_(collector)
{
    collector = this;
}

NoticesReadWhole::~NoticesReadWhole()
{
    collector = previous_;
    QStringList faults;
    for (const QString &t : notices_)
        faults << MessageLayoutFaults(t, false);
    for (const QString &t : boxes_)
        faults << MessageLayoutFaults(t, true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

void NoticesReadWhole::collect(const QString &text, bool systemBox)
{
    if (!collector || text.isEmpty())
        return;
    QStringList &list = systemBox ? collector->boxes_ : collector->notices_;
    if (!list.contains(text))
        list << text;
}

} // namespace kr::test
