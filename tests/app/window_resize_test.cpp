// The list screens follow their window when it is made larger: the grid takes
// what the window gains at the right and the bottom (or keeps its share of
// the width, where the screen shares the width between lists), the bottom
// row of buttons and labels keeps its distance to the bottom edge, the
// controls above the grid stay where they are, and a window made too small
// breaks nothing. One table of the screens that resize.

#include "dues/register/dues_fixture.h"

#include "commendations/hyosyo_frm.h"
#include "dues/deposits/hurikae_form.h"
#include "dues/lists/minyukin_frm.h"
#include "dues/lists/nyukin_list_frm.h"
#include "dues/lists/syukei_frm.h"
#include "dues/payments/new_syoki_frm.h"
#include "minutes/budget/kaiho_frm.h"
#include "minutes/budget/kaiho_list_frm.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

// How the grid's width follows the window's.
enum class GridWidth {
    ToTheEdge,   // keeps its distance to the right edge
    Share,       // keeps its share of the window's width
};

// The controls of one screen that the table looks at.
struct Parts {
    FlexGrid *grid = nullptr;
    QList<QWidget *> bottomRow;   // follow the bottom edge
    QList<QWidget *> above;       // stay where they are
};

struct ResizingScreen {
    const char *name;
    std::function<std::unique_ptr<Form>()> make;
    std::function<Parts(Form &)> parts;
    GridWidth width = GridWidth::ToTheEdge;
    bool neverSmaller = true;   // the designed size is the least
    // What else the screen keeps when it grows.
    std::function<void(Form &)> alsoKept = [](Form &) {};
};

const QList<ResizingScreen> &Screens()
{
    static const QList<ResizingScreen> screens = {
        {"Hyosyo_frm", [] { return std::make_unique<Hyosyo_frm>(); },
         [](Form &f) {
             auto &s = as<Hyosyo_frm>(f);
             return Parts{s.List, {s.Command(0), s.Command(3)}, {s.Command(10)}};
         },
         GridWidth::Share},
        {"NewHurikae_frm",
         [] {
             auto f = std::make_unique<NewHurikae_frm>();
             f->setOpenDate(QDate(2007, 1, 20));
             return f;
         },
         [](Form &f) {
             auto &s = as<NewHurikae_frm>(f);
             return Parts{s.List, {s.Command(0), s.Command(4)}, {}};
         },
         GridWidth::Share},
        {"NyukinList_frm", [] { return std::make_unique<NyukinList_frm>(); },
         [](Form &f) {
             auto &s = as<NyukinList_frm>(f);
             return Parts{s.List, {s.Command(1), s.message}, {s.Command(10)}};
         },
         GridWidth::ToTheEdge, true,
         [](Form &f) {
             // The branch code stays hidden at one twip; three columns stay in view.
             auto &s = as<NyukinList_frm>(f);
             EXPECT_EQ(s.List->colWidth(15), 1);
             EXPECT_EQ(s.List->fixedCols(), 3);
         }},
        {"Minyukin_frm", [] { return std::make_unique<Minyukin_frm>(); },
         [](Form &f) {
             auto &s = as<Minyukin_frm>(f);
             return Parts{s.List, {s.Command(0), s.message, s.sNinsuu}, {}};
         },
         GridWidth::ToTheEdge, false},
        {"Syukei_frm", [] { return std::make_unique<Syukei_frm>(); },
         [](Form &f) {
             auto &s = as<Syukei_frm>(f);
             return Parts{s.List, {s.Command(2), s.message}, {s.Command(10)}};
         }},
        {"NewSyoki_frm", [] { return std::make_unique<NewSyoki_frm>(); },
         [](Form &f) {
             auto &s = as<NewSyoki_frm>(f);
             return Parts{s.List, {s.Command, s.cmdExcel}, {}};
         },
         GridWidth::ToTheEdge, true,
         [](Form &f) {
             auto &s = as<NewSyoki_frm>(f);
             EXPECT_EQ(s.cmdExcel->y(), s.Command->y());   // the two buttons stay on one row
         }},
        {"Kaiho_frm", [] { return std::make_unique<Kaiho_frm>(); },
         [](Form &f) {
             auto &s = as<Kaiho_frm>(f);
             return Parts{s.List, {s.Command(0), s.Command(2), s.message}, {s.Command(10)}};
         }},
        {"KaihoList_frm", [] { return std::make_unique<KaihoList_frm>(); },
         [](Form &f) {
             auto &s = as<KaihoList_frm>(f);
             return Parts{s.List, {s.Command(0), s.Command(2), s.message}, {s.Command(10)}};
         }},
    };
    return screens;
}

// The dues register's fixture: a fiscal period from April 2006 and three
// branches, what the dues screens read when they open.
class WindowResize : public DuesScreenTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowResize, TheGridAndTheBottomRowFollowTheWindow)
{
    const ResizingScreen &screen = Screens()[GetParam()];
    SCOPED_TRACE(screen.name);
    ScriptedInteraction nothingAsked;
    std::unique_ptr<Form> f = screen.make();
    ScaleForm(*f);
    showActive(*f);
    ASSERT_TRUE(f->runInit());
    QApplication::processEvents();
    const Parts parts = screen.parts(*f);

    const QSize window = f->size(), grid = parts.grid->size();
    const QPoint gridAt = parts.grid->pos();
    QList<QPoint> bottom, above;
    for (QWidget *w : parts.bottomRow)
        bottom << w->pos();
    for (QWidget *w : parts.above)
        above << w->pos();

    const QSize gain(160, 90);
    f->resize(window + gain);
    QApplication::processEvents();
    ASSERT_EQ(f->size(), window + gain);
    if (screen.width == GridWidth::ToTheEdge)
        EXPECT_EQ(parts.grid->width(), grid.width() + gain.width());
    else
        EXPECT_NEAR(parts.grid->width(), double(grid.width()) * f->width() / window.width(), 1.0);
    EXPECT_EQ(parts.grid->height(), grid.height() + gain.height());
    EXPECT_EQ(parts.grid->pos(), gridAt);   // it grows to the right and down, never moves
    for (qsizetype i = 0; i < parts.bottomRow.size(); ++i)
        EXPECT_EQ(parts.bottomRow[i]->pos(), bottom[i] + QPoint(0, gain.height())) << "bottom row " << i;
    for (qsizetype i = 0; i < parts.above.size(); ++i)
        EXPECT_EQ(parts.above[i]->pos(), above[i]) << "above the grid " << i;
    screen.alsoKept(*f);

    f->resize(10, 10);   // too small: nothing fails
    QApplication::processEvents();
    if (screen.neverSmaller) {
        EXPECT_GE(f->width(), window.width());
        EXPECT_GE(f->height(), window.height());
    }
    EXPECT_GE(parts.grid->width(), 1);
    EXPECT_GE(parts.grid->height(), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowResize, ::testing::Range(0, int(Screens().size())),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(Screens()[info.param].name);
                         });

} // namespace
} // namespace kr::test
