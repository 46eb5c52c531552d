// Text fits where it is drawn, on every screen the main menu can open and on
// the dialogs they show, over a generated association at the screen scales
// the offices use, on a screen of 1280 x 1024: no grid cell, heading, caption
// or button text wider than its place by the font's metrics, no two visible
// controls on one another unless declared as a stack, every control inside
// its window and its frame, every window inside the screen and drawn at the
// scale of its caller (the screen scale, or the share of it that fits the
// screen), and no count or one-sentence message broken over lines where its
// window could widen to hold it.

#include "association.h"
#include "support/test_association.h"
#include "app/roster_picks.h"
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
#include "shared/ui/dialogs.h"
#include "shared/ui/form.h"
#include "shared/ui/lock_wait.h"
#include "shared/ui/placement.h"
#include "shared/ui/progress_window.h"
#include "shared/report/prt_frm.h"
#include "dues/register/help_kaihi_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "members/hojin_frm.h"
#include "members/rireki_frm.h"
#include "requests/seikyu_frm.h"
#include "minutes/budget/help_yosan_frm.h"
#include "minutes/help_kanji_yakuin_frm.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shell/program.h"
#include "shell/screen_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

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

// The screen the offices use, which the test programs' offscreen screen is.
const QSize kOfficeScreen(1280, 1024);

class LayoutCheck {
public:
    explicit LayoutCheck(QString where) : where_(std::move(where)) {}
    QStringList faults;

    void window(QWidget &win)
    {
        texts(win);
        lines(win);
        if (auto *form = qobject_cast<Form *>(&win))
            places(*form);
    }

    // A window as it opened: inside the screen, and drawn at the screen
    // scale as its caller is (either may be drawn at the share of it that
    // fits the screen).
    void opened(QWidget &win, const QWidget *caller)
    {
        const QRect screen = win.screen() ? win.screen()->availableGeometry() : QRect();
        const QRect frame = win.frameGeometry();
        if (!screen.contains(frame))
            fault(QStringLiteral("outside the screen %1x%2: the window at %3,%4 %5x%6")
                      .arg(screen.width()).arg(screen.height())
                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
        const double scale = ui::WindowScale(win), screenScale = ScaleFactor();
        const auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        if (scale <= 0) {
            fault(QStringLiteral("not scaled (screen scale %1)").arg(screenScale));
            return;
        }
        if (!same(scale, screenScale) && !ui::WindowFittedToScreen(win))
            fault(QStringLiteral("scaled %1 at the screen scale %2").arg(scale).arg(screenScale));
        if (!caller)
            return;
        const double callerScale = ui::WindowScale(*caller);
        if (callerScale > 0 && !same(scale, callerScale) && !ui::WindowFittedToScreen(win)
            && !ui::WindowFittedToScreen(*caller))
            fault(QStringLiteral("scaled %1, its caller %2").arg(scale).arg(callerScale));
    }

    // A dialog's lists show every column, none behind the scroll bar.
    void listsWhole(QWidget &win)
    {
        for (FlexGrid *g : win.findChildren<FlexGrid *>())
            if (shown(g) && g->cols() > 0 && g->widthShowingAllColumns() > g->width())
                fault(QStringLiteral("list needs %1 px to show every column: %2")
                          .arg(g->widthShowingAllColumns()).arg(describe(g)));
    }

private:
    QString where_;

    void fault(const QString &what) { faults << where_ + QStringLiteral(": ") + what; }

    // A label whose window widens for its lines: a count or a one-sentence
    // line on one line, unless the window would not fit the screen wider.
    void lines(QWidget &win)
    {
        const QRect screen = win.screen() ? win.screen()->availableGeometry() : QRect();
        for (QLabel *l : win.findChildren<QLabel *>()) {
            if (!shown(l) || !ui::KeepsLinesWhole(*l))
                continue;
            const QFontMetrics fm(l->font());
            const int has = l->contentsRect().width() - 2 * l->margin();
            for (const QString &line : l->text().split(QLatin1Char('\n'))) {
                if (!ui::IsOneSentence(line))
                    continue;
                const int need = fm.horizontalAdvance(line);
                if (need > has && win.frameGeometry().width() + need - has <= screen.width())
                    fault(QStringLiteral("「%1」broken over lines: needs %2 px, has %3, and the window could widen: %4")
                              .arg(line).arg(need).arg(has).arg(describe(l)));
            }
        }
    }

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
// would; message boxes are shown as the desktop shows them, checked, and get
// their first answer. Windows that stay open beside their caller are
// checked and stay.
class CheckingInteraction : public ui::Interaction {
public:
    CheckingInteraction() : previous_(ui::SetInteraction(this)) {}
    ~CheckingInteraction() override { ui::SetInteraction(previous_); }
    QString screen;
    QStringList faults;
    QStringList seen;   // titles of the windows checked

    void exec(QWidget &window) override
    {
        QPointer<QWidget> w(&window);
        look(window);
        if (w && w->isVisible())
            w->close();
        if (w && w->isVisible())
            w->hide();
    }
    void showModeless(QWidget &window) override { look(window); }
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        {
            ui::SystemMessageBox box(request);
            look(box);
            box.close();
        }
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

    // Checks a window of the program as it opened over its caller.
    void look(QWidget &window)
    {
        QWidget *caller = QApplication::activeWindow();
        if (caller == &window)
            caller = nullptr;
        window.show();
        QApplication::processEvents();
        const QString title = window.windowTitle().trimmed();
        seen << title;
        LayoutCheck check(screen + QStringLiteral(" > ") + title);
        check.window(window);
        check.opened(window, caller);
        check.listsWhole(window);
        for (const QString &f : check.faults)
            if (!faults.contains(f))
                faults << f;
    }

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
        test::GenerateTestAssociation(folder_->path(), 200, 2, 7, kFitToday);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    void SetUp() override
    {
        // The windows are placed on the screen the offices use.
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kOfficeScreen);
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
        // The windows that stay loaded keep the scale they were first shown at.
        HelpKanji_frm::unload();
        HelpChiku_frm::unload();
        HelpYubin_frm::unload();
        HelpSeikyu_frm::unload();
        HelpKaihi_frm::unload();
        HelpKaiinKaihi_frm::unload();
        KaiinKaihiMeisai_frm::unload();
        KaiinRenmeiMeisai_frm::unload();
        HelpYosan_frm::unload();
        HelpKanjiYakuin_frm::unload();
        delete Rireki_frm::current();
        delete LoadedRequestForm();
        delete LoadedMessageForm();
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
                // Grown by what it shows, the screen stays on the screen.
                check.opened(*form, nullptr);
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
        ui::PrepareWindow(help);   // as it opens: scaled, sized, placed
        showActive(help);
        QApplication::processEvents();
        LayoutCheck check(QStringLiteral("さがす ") + key);
        check.window(help);
        check.opened(help, nullptr);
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

// The dialogs that once kept their scale-1 size and font, the questions,
// notices, counts and waits, each opened over a screen as the program opens
// it: every one is checked as it opens (CheckingInteraction).
TEST_P(LayoutFit, TheDialogsOpenAtTheirCallersScaleInsideTheScreen)
{
    CheckingInteraction seam;
    seam.screen = QStringLiteral("KaiinKaihi_frm");
    const RosterMember picked = MemberWithBothCalendars();
    const QString member = picked.kaiinNo;
    const int32_t manyBranches = MemberOnMostBranches();
    ASSERT_FALSE(member.isEmpty());
    // The month windows show the months of the accounting year that began then.
    const QDate savedStart = KaikeiStart;
    KaikeiStart = QDate(picked.nendo, 4, 1);
    std::unique_ptr<QWidget> w(CreateScreen(QStringLiteral("KaiinKaihi_frm")));
    auto &roster = static_cast<KaiinKaihi_frm &>(*w);
    ScaleForm(roster);
    showActive(roster);
    roster.runInit();

    // The two month windows of the roster beside it (F10).
    typeOver(roster.ebox(0), member);
    ASSERT_TRUE(roster.DispKaiin());
    roster.chkRenmei->setChecked(true);
    roster.ShowMeisai();
    EXPECT_GT(KaiinKaihiMeisai_frm::instance().List->rows(), 0);   // months listed, "26/04" among them
    EXPECT_GT(KaiinRenmeiMeisai_frm::instance().List->rows(), 0);
    showActive(roster);
    // The print dialog, the corporate details, the roster pick and the search.
    {
        Prt_frm print;
        ui::ExecModal(print);
    }
    {
        Hojin_frm corporate(&roster);
        corporate.init(QStringLiteral("12345"), member, QStringLiteral("山田 太郎"));
        ui::ExecModal(corporate);
    }
    HelpKaiinKaihi_frm::instance().init(manyBranches);
    ui::ExecModal(HelpKaiinKaihi_frm::instance());
    HelpKanji_frm::instance().init(QStringLiteral("Kaiin"), QString());
    HelpKanji_frm::instance().Btn_Click();
    ui::ExecModal(HelpKanji_frm::instance());
    // The questions and notices.
    ChooseBox(QStringLiteral("既存の12,345件（入金済12か月）を作り直しますか。"),
              {QStringLiteral("はい：作り直し、ない分も作成"), QStringLiteral("いいえ：ない分だけ作成"), QStringLiteral("中止")},
              1);
    ConfirmBox(QStringLiteral("削除しますか。"), QStringLiteral("はい"), QStringLiteral("いいえ"));
    for (const char *notice : {"該当する会員の会費名簿が登録されていないため、明細を表示できるデータがありません。",
                               "会費名簿に登録された会員を表示してから明細を表示してください。"})
        AlertBox(QString::fromUtf8(notice));
    RequestInput(QStringLiteral("パスワードを入力してください。"), QString());
    ui::MsgBox(QStringLiteral("この年度の予算は他の端末で変更されているため、保存できませんでした。"), ui::MsgButtons::YesNo,
               ui::MsgIcon::Question);
    ShowMessageWindow(QStringLiteral("エクセルファイルを作成しています。"));
    HideMessageWindow();
    // The progress window with its counts.
    {
        const int saved = ui::ProgressWindow::showAfterMs();
        ui::ProgressWindow::setShowAfterMs(0);
        {
            ui::ProgressWindow progress(QStringLiteral("支部データ抽出"), ui::ProgressWindow::Cancel::Yes);
            progress.setUnit(QStringLiteral("テーブル"));
            progress.step(QStringLiteral("テーブルを書き出しています･････"));
            progress.report(20, 21);
            ASSERT_NE(progress.window(), nullptr);
            seam.look(*progress.window());
            progress.setUnit(QStringLiteral("件"));
            progress.report(QStringLiteral("会費データを読み込んでいます･････"), 5604, 8481);
            seam.look(*progress.window());
        }
        ui::ProgressWindow::setShowAfterMs(saved);
    }
    // The wait for another workstation, given up.
    {
        const QString file = QDir(folder_->path()).filePath(QStringLiteral("KR.MDB"));
        auto other = OpenWorkDatabase(file, DatabaseKey(folder_->path()));
        other->begin();
        db().setBusyTimeout(30000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (QDialog *wait = ui::LockWaitWindow::shownWindow()) {
                poll.stop();
                seam.look(*wait);
                wait->reject();
            }
        });
        poll.start(20);
        EXPECT_THROW(InTransaction(db(), [] { db().exec(QStringLiteral("UPDATE Sibu SET Namae = Namae")); }), DbError);
        other->rollback();
    }
    roster.close();
    KaikeiStart = savedStart;

    for (const char *title : {"会員会費", "連盟会費", "印刷", "法人情報", "会員", "さがす", "選択", "Merovan", "支部データ抽出", "お待ちください"})
        EXPECT_TRUE(std::any_of(seam.seen.cbegin(), seam.seen.cend(),
                                [&](const QString &t) { return t.contains(QString::fromUtf8(title)); }))
            << title << " not seen: " << seam.seen.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(seam.faults.isEmpty()) << seam.faults.size() << " faults:\n"
                                       << seam.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// The booklet register shows a form number of its full 20 characters, in
// its box and as the last number beside it.
TEST_P(LayoutFit, TheBookletRegisterHoldsAWholeFormNumber)
{
    CheckingInteraction seam;
    std::unique_ptr<QWidget> w(CreateScreen(QStringLiteral("Seikyu_frm")));
    auto &f = static_cast<Seikyu_frm &>(*w);
    ScaleForm(f);
    showActive(f);
    f.runInit();
    const QString number = QStringLiteral("AB-00000000000000001");
    ASSERT_EQ(number.size(), 20);
    for (QLineEdit *box : {f.ebox(6), f.ebox(8)}) {
        box->setText(number);
        QStyleOptionFrame opt;
        opt.initFrom(box);
        const QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
        // The box draws its text two pixels in from each side of that.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(number), text.width() - 4) << describe(box).toStdString();
        EXPECT_EQ(box->text(), number);
    }
    for (QLabel *end : {f.sEdSeikyuNo, f.sEdSeikyuNo2}) {
        end->setText(number);
        EXPECT_LE(end->fontMetrics().horizontalAdvance(number), end->contentsRect().width()) << describe(end).toStdString();
    }
    LayoutCheck check(QStringLiteral("Seikyu_frm"));
    check.window(f);
    EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
    f.close();
}

INSTANTIATE_TEST_SUITE_P(Scales, LayoutFit, ::testing::Values("1", "1.5"),
                         [](const auto &info) { return std::string(info.param) == "1" ? "Scale100" : "Scale150"; });

// The check finds what it looks for: a window of its own with one fault of
// each kind, each reported once.
TEST(LayoutCheckItself, ReportsEachFaultOfAWindowMadeWithThem)
{
    Form w;
    w.setDesign(QStringLiteral("見本"), 6000, 3000);
    // Two boxes sharing one column of pixels: 10..109 and 109..208.
    w.addTextBox({150, 150, 1500, 300}, 0);
    w.addTextBox({1635, 150, 1500, 300}, 1);
    // A caption cut: two lines' worth of text in one line's place.
    w.addLabel(QStringLiteral("とても長い見出しがここに入りきらずに切れています"), {150, 900, 1500, 300}, {.caption = true});
    // A box reaching past the window's left edge.
    w.addTextBox({-300, 1500, 1500, 300}, 2);
    // A one-sentence message broken over two lines in a window that could widen.
    QLabel *message = w.addLabel(QStringLiteral("該当するデータがありません。"), {2400, 1500, 1200, 1200});
    ui::KeepLinesWhole(*message);
    // Not scaled, and standing past the screen's left edge.
    w.move(-50, 100);
    showActive(w);
    QApplication::processEvents();

    LayoutCheck check(QStringLiteral("見本"));
    check.window(w);
    check.opened(w, nullptr);
    const QStringList expected = {QStringLiteral(" lies on "), QStringLiteral("label needs "),
                                  QStringLiteral("outside the window"), QStringLiteral("broken over lines"),
                                  QStringLiteral("outside the screen"), QStringLiteral("not scaled")};
    for (const QString &kind : expected)
        EXPECT_EQ(check.faults.filter(kind).size(), 1) << kind.toStdString() << " in:\n"
                                                       << check.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(check.faults.size(), expected.size()) << check.faults.join(QLatin1Char('\n')).toStdString();
    // The overlap is the one pixel: the two boxes, nothing else.
    ASSERT_EQ(check.faults.filter(QStringLiteral(" lies on ")).size(), 1);
    EXPECT_TRUE(check.faults.filter(QStringLiteral(" lies on ")).first().contains(QStringLiteral("(109,10 100x20)")))
        << check.faults.filter(QStringLiteral(" lies on ")).first().toStdString();

    // Scaled on its caller's scale and inside the screen, the same window
    // has none of the last two.
    ScaleForm(w);
    QApplication::processEvents();
    LayoutCheck again(QStringLiteral("見本"));
    again.opened(w, nullptr);
    EXPECT_TRUE(again.faults.isEmpty()) << again.faults.join(QLatin1Char('\n')).toStdString();
    // A dialog drawn at another scale than its caller's is reported.
    Form dialog;
    dialog.setDesign(QStringLiteral("見本の問い"), 3000, 1500);
    const Currency saved = ScreenScale;
    ScreenScale = Currency::fromInt(2);
    ScaleForm(dialog);
    ScreenScale = saved;
    LayoutCheck other(QStringLiteral("見本の問い"));
    other.opened(dialog, &w);
    EXPECT_EQ(other.faults.filter(QStringLiteral(", its caller ")).size(), 1) << other.faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kr::test
