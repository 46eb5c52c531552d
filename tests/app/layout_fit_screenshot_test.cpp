// Pictures of the screens whose text once did not fit, over the generator's
// small association, taken under a virtual X server with the X platform, to
// look at by eye (scripts/screenshot-layout keeps them).

#include "association.h"
#include "app/every_screen.h"
#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/fonts.h"
#include "shared/ui/form.h"
#include "shell/help_kanji_frm.h"
#include "shell/screen_registry.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kr::test {
namespace {

// Modal windows the screens open on the way (a print dialog, a notice) are
// closed as by their close box; questions get their harmless answer.
class ClosingInteraction : public ui::Interaction {
public:
    ClosingInteraction() : previous_(ui::SetInteraction(this)) {}
    ~ClosingInteraction() override { ui::SetInteraction(previous_); }
    void exec(QWidget &window) override
    {
        QPointer<QWidget> w(&window);
        window.close();
        if (w && w->isVisible())
            w->hide();
    }
    void showModeless(QWidget &window) override { window.show(); }
    int messageBox(const ui::MessageBoxRequest &request) override { return ui::SafeAnswer(request.buttons); }
    bool openDocument(const QString &) override { return false; }

private:
    ui::Interaction *previous_;
};

struct Picture {
    const char *name;
    const char *screen;
    std::function<void(Form &, const QString &member)> show;   // what brings the data up
    // Also at scale 1.5: the window stays within the virtual screen.
    bool larger = false;
};

void typeAndEnter(const QString &text)
{
    QWidget *box = focusedWidget();
    typeText(text, box);
    pressKey(Qt::Key_Return, Qt::NoModifier, box);
}

void typeOverFocused(const QString &text)
{
    typeOver(focusedWidget(), text);
}

void clickButton(Form &f, const QString &caption)
{
    for (QPushButton *b : f.findChildren<QPushButton *>())
        if (b->text() == caption && b->isVisible())
            b->click();
}

void key(Form &f, int k)
{
    pressKey(k, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f);
}

void memberCardTab(Form &f, const QString &member, int tab)
{
    auto &card = static_cast<Kaiin_frm &>(f);
    typeOver(card.ebox(1), member);
    pressKey(Qt::Key_Return, Qt::NoModifier, card.ebox(1));
    card.SSTab1->setCurrentIndex(tab);
}

const QList<Picture> &pictures()
{
    static const QList<Picture> list = {
        {"kaiinjoken", "KaiinJoken_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }},
        {"kaihi", "Kaihi_frm", {}, true},
        {"kaiin-honseki", "Kaiin_frm", [](Form &f, const QString &m) { memberCardTab(f, m, 5); }, true},
        {"kaiin-yakuin", "Kaiin_frm", [](Form &f, const QString &m) { memberCardTab(f, m, 3); }, true},
        {"newsyoki", "NewSyoki_frm",
         [](Form &f, const QString &) {
             typeAndEnter(QStringLiteral("2025"));
             typeAndEnter(QStringLiteral("2026"));
             clickButton(f, QStringLiteral("表示"));
         }},
        {"syukei", "Syukei_frm",
         [](Form &f, const QString &) {
             typeOverFocused(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"keihilist", "KeihiList_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"kaiho", "Kaiho_frm",
         [](Form &f, const QString &) {
             typeText(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"kaiholist", "KaihoList_frm",
         [](Form &f, const QString &) {
             typeText(QStringLiteral("2026"));
             key(f, Qt::Key_F10);
         }},
        {"yakuinkaiin", "YakuinKaiin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"bukaikaiin", "BukaiKaiin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }, true},
        {"newhurikae", "NewHurikae_frm", {}},
        {"renmeihurikae", "RenmeiHurikae_frm", {}},
        {"minyukin", "Minyukin_frm", [](Form &f, const QString &) { key(f, Qt::Key_F10); }},
        {"kaiinnukidasi", "KaiinNukidasi_frm", {}, true},
        {"kaihiread", "KaihiRead_frm", {}, true},
    };
    return list;
}

QStringList pictureNames()
{
    QStringList names;
    for (const Picture &p : pictures()) {
        names << QString::fromLatin1(p.name);
        if (p.larger)
            names << QString::fromLatin1(p.name) + QStringLiteral("-1.5");
    }
    for (const char *scale : {"", "-1.5"})
        names << QStringLiteral("search") + QString::fromLatin1(scale);
    return names;
}

void takeLayoutPictures(const QString &folder)
{
    const QDir dir(folder);
    ui::InstallFontSubstitutions();
    QTemporaryDir data;
    bench::AssociationOptions o;
    o.folder = data.path();
    o.members = 200;
    o.years = 2;
    o.seed = 7;
    o.today = QDate(2026, 12, 12);
    o.loginPassword = QStringLiteral("login-for-test");
    o.duesPassword = QStringLiteral("dues-for-test");
    bench::GenerateAssociation(o);
    SetDb(OpenWorkDatabase(QDir(data.path()).filePath(QStringLiteral("KR.MDB")), DatabaseKey(data.path())));
    ScopedCurrentDir cwd(data.path());
    RegisterEveryScreen();
    const QString member = db().scalar(QStringLiteral("SELECT MIN(KaiinNo) FROM Kaiin WHERE KaiinNo > 0")).toString();
    const Currency savedScale = ScreenScale;
    ClosingInteraction seam;
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        const QString suffix = ScreenScale.toDouble() == 1 ? QString() : QStringLiteral("-1.5");
        for (const Picture &p : pictures()) {
            if (!suffix.isEmpty() && !p.larger)
                continue;
            std::unique_ptr<QWidget> w(CreateScreen(QString::fromLatin1(p.screen)));
            ASSERT_NE(w, nullptr) << p.screen;
            auto *form = qobject_cast<Form *>(w.get());
            ScaleForm(*form);
            showActive(*form);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            form->runInit();
            if (p.show)
                p.show(*form, member);
            EXPECT_TRUE(SaveWindow(form, dir.filePath(QString::fromLatin1(p.name) + suffix + QStringLiteral(".png"))));
            form->close();
        }
        auto &help = HelpKanji_frm::instance();
        help.init(QStringLiteral("Kaiin"), QString());
        help.Btn_Click();
        showActive(help);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        EXPECT_TRUE(SaveWindow(&help, dir.filePath(QStringLiteral("search") + suffix + QStringLiteral(".png"))));
        HelpKanji_frm::unload();
    }
    ScreenScale = savedScale;
    CloseDb();
}

// The pictures taken under a virtual X server (scripts/screenshot-layout keeps them).
TEST(LayoutScreenshot, ScreensOverAGeneratedAssociationUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    if (shots.take(takeLayoutPictures))
        shots.expectTextDrawn(pictureNames());
}

} // namespace
} // namespace kr::test
