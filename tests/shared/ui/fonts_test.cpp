// Japanese fonts: the designed font names reach the IPA fonts, which carry
// every character the screens show; and a picture of the four dialogs and a
// grid taken under a virtual X server shows the text drawn.

#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"
#include "shared/ui/form.h"
#include "shared/ui/interaction.h"
#include "support/program_state.h"
#include "support/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QRawFont>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace kr;

TEST(Fonts, DesignedNamesMapToTheIpaFonts)
{
    ui::InstallFontSubstitutions();
    struct Case { QString name; QString expect; };
    const Case cases[] = {
        {ui::kGothic, QStringLiteral("IPAGothic")},
        {ui::kPGothic, QStringLiteral("IPAPGothic")},
        {ui::kMincho, QStringLiteral("IPAMincho")},
    };
    // Kanji, kana, half-width kana, full-width forms and the wave dash and
    // minus that input methods produce.
    const QString sample = QStringLiteral("会員番号東支部あいうアイウｶﾅ１２３〜−①");
    for (const auto &c : cases) {
        const QFont f = ui::DesignFont(c.name, 9);
        EXPECT_EQ(QFontInfo(f).family(), c.expect) << c.name.toStdString();
        const QRawFont raw = QRawFont::fromFont(f);
        for (const QChar ch : sample)
            EXPECT_TRUE(raw.supportsCharacter(ch)) << c.name.toStdString() << " lacks U+" << std::hex << int(ch.unicode());
    }
    EXPECT_EQ(QFontInfo(ui::DefaultFont()).family(), QStringLiteral("IPAPGothic"));
}

namespace {

// One picture a window, besides screen.png of them all together.
const QStringList kWindowPictures = {QStringLiteral("alert"), QStringLiteral("confirm"), QStringLiteral("request"),
                                     QStringLiteral("message"), QStringLiteral("grid")};

// Shows the dialogs as their procedures fill them, one per corner, and a
// grid in the middle, then takes the X screen.
void takeScreenshot(const QString &dir)
{
    const test::SavedSettings settings;
    ScreenScale = *Currency::parse(QStringLiteral("1.2"));
    Alert_frm alert;
    alert.message->setText(QStringLiteral("このコードは使用されています。"));
    Confirm_frm confirm;
    confirm.Frame->setTitle(QStringLiteral("削除しますか。"));
    confirm.OptBtn(0)->setText(QStringLiteral("はい"));
    confirm.OptBtn(1)->setText(QStringLiteral("いいえ"));
    confirm.OptBtn(0)->setChecked(true);
    Request_frm request;
    request.message->setText(QStringLiteral("画面の倍率を入力してください。（0.7～1.5）"));
    request.ebox->setText(QStringLiteral("1.2"));
    Message_frm note;
    note.message->setText(QStringLiteral("エクセルファイルを作成しています。"));

    Form list;
    list.setDesign(QStringLiteral("未納者一覧"), 9000, 3600);
    FlexGrid *grid = list.addGrid({150, 150, 8700, 3300});
    grid->setFixedCols(0);
    grid->setCols(5);
    grid->setRows(40);
    const QList<int> widths = {800, 1, 2200, 2400, 1600};
    for (int c = 0; c < 5; ++c)
        grid->setColWidth(c, widths[c]);
    grid->setColAlignment(0, flexAlignRightCenter);
    grid->setColAlignment(4, flexAlignRightCenter);
    grid->setRowBackColor(0, QColor(0xE0, 0xE0, 0xE0));
    const QStringList rows[] = {
        {QStringLiteral("番号"), QStringLiteral("k"), QStringLiteral("氏名"), QStringLiteral("支部"), QStringLiteral("未納額")},
        {QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("山田 太郎"), QStringLiteral("東支部"), QStringLiteral("12,000")},
        {QStringLiteral("305"), QStringLiteral("2"), QStringLiteral("佐藤 花子"), QStringLiteral("西支部"), QStringLiteral("6,000")},
        {QStringLiteral("1024"), QStringLiteral("3"), QStringLiteral("髙橋 一郎"), QStringLiteral("南支部（ﾐﾅﾐ）"), QStringLiteral("300")},
        {QStringLiteral("7"), QStringLiteral("4"), QStringLiteral("渡邊 〜 ①"), QStringLiteral("北支部"), QStringLiteral("0")},
    };
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 5; ++c)
            grid->setTextMatrix(r, c, r < 5 ? rows[r][c] : QStringLiteral("%1 行目").arg(r));

    QList<Form *> windows = {&alert, &confirm, &request, &note, &list};
    for (Form *f : windows)
        ScaleForm(*f);
    const QRect scr = QGuiApplication::primaryScreen()->geometry();
    alert.move(10, 10);
    confirm.move(scr.width() - confirm.width() - 10, 10);
    request.move(10, scr.height() - request.height() - 10);
    note.move(scr.width() - note.width() - 10, scr.height() - note.height() - 10);
    list.move((scr.width() - list.width()) / 2, (scr.height() - list.height()) / 2);
    for (Form *f : windows) {
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    grid->setTopRow(3);   // scrolled: the heading stays in view
    ASSERT_TRUE(test::SaveScreen(QDir(dir).filePath(QStringLiteral("screen.png"))));
    for (int i = 0; i < windows.size(); ++i)
        ASSERT_TRUE(test::SaveScreen(QDir(dir).filePath(kWindowPictures[i] + QStringLiteral(".png")),
                                     windows[i]->geometry()));
}

} // namespace

// The pictures taken under a virtual X server (scripts/screenshot-ui keeps them).
TEST(UiScreenshot, DialogsAndGridUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (!shots.take(takeScreenshot))
        return;
    const QImage screen(shots.picture(QStringLiteral("screen")));
    ASSERT_FALSE(screen.isNull()) << shots.log().constData();
    EXPECT_EQ(screen.size(), QSize(1280, 1024));
    shots.expectTextDrawn(kWindowPictures);
}
