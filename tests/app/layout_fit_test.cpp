// Text fits where it is drawn, on every screen the main menu can open and on
// the dialogs they show, over a generated association at the screen scales
// the offices use: no grid cell, heading, caption or button text wider than
// its place by the font's metrics, no two visible controls on one another
// unless declared as a stack, and every control inside its window and its
// frame.

#include "association.h"
#include "app/every_screen.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "dues/lists/minyukin_letters.h"
#include "requests/help_seikyu_frm.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kr::test {
namespace {

// Room a button keeps on each side of its caption.
constexpr int kButtonPadding = 3;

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

class LayoutCheck {
public:
    explicit LayoutCheck(QString where) : where_(std::move(where)) {}
    QStringList faults;

    void window(QWidget &win)
    {
        texts(win);
        if (auto *form = qobject_cast<Form *>(&win))
            places(*form);
    }

private:
    QString where_;

    void fault(const QString &what) { faults << where_ + QStringLiteral(": ") + what; }

    void texts(QWidget &win)
    {
        for (QWidget *w : win.findChildren<QWidget *>()) {
            if (!shown(w))
                continue;
            if (auto *form = qobject_cast<Form *>(&win); form && parked(*form, w))
                continue;
            if (auto *g = qobject_cast<FlexGrid *>(w))
                grid(*g);
            else if (auto *l = qobject_cast<QLabel *>(w))
                label(*l);
            else if (auto *b = qobject_cast<QPushButton *>(w))
                button(*b);
            else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
                check(*static_cast<QAbstractButton *>(w));
            else if (auto *f = qobject_cast<QGroupBox *>(w))
                frame(*f);
            else if (auto *t = qobject_cast<QTabBar *>(w))
                tabs(*t);
            else if (auto *c = qobject_cast<QComboBox *>(w))
                combo(*c);
        }
    }

    void grid(FlexGrid &g)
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

    void label(QLabel &l)
    {
        if (l.text().isEmpty() || l.textFormat() == Qt::RichText)
            return;
        const QRect cr = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
        const QFontMetrics fm(l.font());
        if (l.wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap, l.text());
            // The first line takes the font's height, each further one its line spacing.
            const auto lines = [&fm](int height) {
                return 1 + std::max(0, int(std::lround(double(height - fm.height()) / fm.lineSpacing())));
            };
            const int linesNeeded = lines(need.height());
            const int linesHeld = 1 + std::max(0, (cr.height() - fm.height()) / fm.lineSpacing());
            if (linesNeeded > linesHeld || need.width() > cr.width())
                fault(QStringLiteral("label needs %1 lines, holds %2: %3")
                          .arg(linesNeeded).arg(linesHeld).arg(describe(&l)));
        } else {
            int widest = 0;
            for (const QString &part : l.text().split(QLatin1Char('\n')))
                widest = std::max(widest, fm.horizontalAdvance(part));
            if (widest > cr.width())
                fault(QStringLiteral("label needs %1 px: %2").arg(widest).arg(describe(&l)));
        }
    }

    void button(QPushButton &b)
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

    void check(QAbstractButton &b)
    {
        if (b.text().isEmpty())
            return;
        if (b.sizeHint().width() > b.width())
            fault(QStringLiteral("caption needs %1 px: %2").arg(b.sizeHint().width()).arg(describe(&b)));
    }

    void frame(QGroupBox &f)
    {
        if (f.title().isEmpty())
            return;
        const int need = QFontMetrics(f.font()).horizontalAdvance(plainCaption(f.title())) + 2 * kButtonPadding;
        if (need > f.width())
            fault(QStringLiteral("frame title needs %1 px: %2").arg(need).arg(describe(&f)));
    }

    void tabs(QTabBar &t)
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

    void combo(QComboBox &c)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(&c);
        opt.editable = c.isEditable();
        const QRect field = c.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &c);
        const int need = QFontMetrics(c.font()).horizontalAdvance(c.currentText());
        if (need > field.width())
            fault(QStringLiteral("combo text「%1」needs %2 px, has %3: %4").arg(c.currentText()).arg(need)
                      .arg(field.width()).arg(describe(&c)));
    }

    // Registered controls: inside the window and their container, and none
    // on another unless both belong to one declared stack.
    void places(Form &form)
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
};

// Checks every modal window as it is shown, then closes it as its close box
// would; message boxes get their first answer.
class CheckingInteraction : public ui::Interaction {
public:
    CheckingInteraction() : previous_(ui::SetInteraction(this)) {}
    ~CheckingInteraction() override { ui::SetInteraction(previous_); }
    QString screen;
    QStringList faults;

    void exec(QWidget &window) override
    {
        QPointer<QWidget> w(&window);
        window.show();
        QApplication::processEvents();
        LayoutCheck check(screen + QStringLiteral(" > ") + window.windowTitle().trimmed());
        check.window(window);
        faults << check.faults;
        if (w && w->isVisible())
            w->close();
        if (w && w->isVisible())
            w->hide();
    }
    void showModeless(QWidget &window) override { window.show(); }
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        switch (request.buttons) {
        case ui::MsgButtons::YesNo:
        case ui::MsgButtons::YesNoCancel:
            return ui::MsgNo;
        case ui::MsgButtons::OkCancel:
        case ui::MsgButtons::RetryCancel:
            return ui::MsgCancel;
        default:
            return ui::MsgOk;
        }
    }
    bool openDocument(const QString &) override { return false; }

private:
    ui::Interaction *previous_;
};

const QDate kFitToday(2026, 12, 12);

// The generator's small association, made once per test program.
class LayoutFit : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        bench::AssociationOptions o;
        o.folder = folder_->path();
        o.members = 200;
        o.years = 2;
        o.seed = 7;
        o.today = kFitToday;
        o.loginPassword = QStringLiteral("login-for-test");
        o.duesPassword = QStringLiteral("dues-for-test");
        bench::GenerateAssociation(o);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        RegisterShellScreens();
        RegisterEveryScreen();
        const QString folder = folder_->path();
        SetDb(OpenWorkDatabase(QDir(folder).filePath(QStringLiteral("KR.MDB")), DatabaseKey(folder)));
        savedScale_ = ScreenScale;
        ScreenScale = *Currency::parse(QString::fromLatin1(GetParam()));
        savedFatal_ = ui::OnFatalError;
        ui::OnFatalError = [this](const std::exception &e) { fatal_ << ui::RunTimeMessage(e); };
        savedEnd_ = OnEndProgram;
        OnEndProgram = [](int) {};
        ResetProgramEnded();
    }
    void TearDown() override
    {
        HelpKanji_frm::unload();
        HelpChiku_frm::unload();
        HelpYubin_frm::unload();
        HelpSeikyu_frm::unload();
        ScreenScale = savedScale_;
        ui::OnFatalError = savedFatal_;
        OnEndProgram = savedEnd_;
        ResetProgramEnded();
        CloseDb();
    }

    static QTemporaryDir *folder_;
    ScopedCurrentDir cwd{folder_->path()};
    QStringList fatal_;

private:
    Currency savedScale_;
    std::function<void(const std::exception &)> savedFatal_;
    std::function<void(int)> savedEnd_;
};

QTemporaryDir *LayoutFit::folder_ = nullptr;

TEST_P(LayoutFit, EveryScreenFitsItsTextAndControls)
{
    CheckingInteraction seam;
    for (const QString &name : RegisteredScreens()) {
        SCOPED_TRACE(name.toStdString());
        seam.screen = name;
        std::unique_ptr<QWidget> w(CreateScreen(name));
        ASSERT_NE(w, nullptr);
        auto *form = qobject_cast<Form *>(w.get());
        ASSERT_NE(form, nullptr);
        ScaleForm(*form);
        showActive(*form);
        form->runInit();
        // The lists most screens show on a key of their own: every function
        // key but the one that closes, then a button 表示 without a key,
        // each followed by a look.
        constexpr int kShowButton = -1;
        for (int key : {0, int(Qt::Key_F10), int(Qt::Key_F5), int(Qt::Key_F6), int(Qt::Key_F3), int(Qt::Key_F4),
                        int(Qt::Key_F7), int(Qt::Key_F8), int(Qt::Key_F9), int(Qt::Key_F11), int(Qt::Key_F12),
                        kShowButton}) {
            if (!form->isVisible())
                break;
            if (key == kShowButton) {
                for (QPushButton *b : form->findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("表示") && b->isVisible() && b->isEnabled())
                        b->click();
            } else if (key) {
                pressKey(key, Qt::NoModifier, form->focusWidget() ? form->focusWidget() : form);
            }
            QApplication::processEvents();
            const auto look = [&] {
                LayoutCheck check(name);
                check.window(*form);
                for (const QString &f : check.faults)
                    if (!seam.faults.contains(f))
                        seam.faults << f;
            };
            look();
            // Every page of a tab control once, the first page in front again after.
            if (key == 0) {
                for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
                    if (!tabs->isVisible())
                        continue;
                    const int front = tabs->currentIndex();
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (i == front || !tabs->isTabEnabled(i))
                            continue;
                        tabs->setCurrentIndex(i);
                        QApplication::processEvents();
                        look();
                    }
                    tabs->setCurrentIndex(front);
                }
            }
        }
        form->close();
    }
    EXPECT_TRUE(seam.faults.isEmpty()) << seam.faults.size() << " faults:\n"
                                       << seam.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// The search dialog behind F6, for every list it shows, after a search
// over everything: captions over every column, every column in view, and
// the list inside the dialog.
TEST_P(LayoutFit, TheSearchDialogShowsEveryListWhole)
{
    CheckingInteraction seam;
    const QString someMemberWithAssistants =
        db().scalar(QStringLiteral("SELECT MIN(KaiinNo) FROM Hojo")).toString();
    const QStringList keys = {
        QStringLiteral("HaigyouRiyu"), QStringLiteral("Iin"), QStringLiteral("Kaigi"), QStringLiteral("Bu"),
        QStringLiteral("Kubun"), QStringLiteral("Katagaki"), QStringLiteral("Bunrui"), QStringLiteral("Sibu"),
        QStringLiteral("Bukai"), QStringLiteral("Sikaku"), QStringLiteral("etcSikaku"),
        QStringLiteral("HyosyouJoken"), QStringLiteral("Yakuin"), QStringLiteral("Gijiroku"),
        QStringLiteral("Kaiin"), QStringLiteral("delKaiin"), QStringLiteral("Azukari"), QStringLiteral("Keihi"),
        QStringLiteral("KaiinGai"), QStringLiteral("Hojo")};
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        auto &help = HelpKanji_frm::instance();
        help.init(key, key == QStringLiteral("Hojo") ? someMemberWithAssistants : QString());
        help.Btn_Click();
        showActive(help);
        QApplication::processEvents();
        LayoutCheck check(QStringLiteral("さがす ") + key);
        check.window(help);
        seam.faults << check.faults;
        FlexGrid &list = *help.List;
        EXPECT_EQ(list.headings().size(), list.cols());
        for (int c = 0; c < list.cols(); ++c)
            EXPECT_FALSE(list.headings().value(c).isEmpty()) << c;
        EXPECT_LE(list.widthShowingAllColumns(), list.width());
        help.hide();
    }
    EXPECT_TRUE(seam.faults.isEmpty()) << seam.faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, LayoutFit, ::testing::Values("1", "1.5"),
                         [](const auto &info) { return std::string(info.param) == "1" ? "Scale100" : "Scale150"; });

} // namespace
} // namespace kr::test
