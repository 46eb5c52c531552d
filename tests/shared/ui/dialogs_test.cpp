// The four message dialogs through the seam: what they show, what they
// return for each way out, and how they are scaled.

#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/file_dialog.h"
#include "shared/ui/fonts.h"
#include "shared/ui/interaction.h"
#include "shared/ui/placement.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QScreen>

#include <optional>

using namespace kr;
using kr::test::ScriptedInteraction;
namespace answer = kr::test::answer;

namespace {

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ScreenScale; ScreenScale = Currency::fromInt(1); }
    void TearDown() override
    {
        ScreenScale = saved_;
        delete LoadedRequestForm();
        delete LoadedMessageForm();
    }
    Currency saved_;
};

} // namespace

TEST_F(DialogsTest, AlertBoxShowsTheNoticeUntilOkOrTheCloseBox)
{
    ScriptedInteraction script;
    script.then(answer::ok()).then(answer::closeBox());
    AlertBox(QStringLiteral("保存しました。"));
    AlertBox(QStringLiteral("既に存在します。"));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("Alert_frm"));
    EXPECT_EQ(test::ItemAt(script.shown(), 0).caption, QStringLiteral(" Merovan"));   // the scale mark
    EXPECT_EQ(script.texts(), (QStringList{QStringLiteral("保存しました。"), QStringLiteral("既に存在します。")}));
}

TEST_F(DialogsTest, AlertBoxIsAFreshDialogAtTheCurrentScaleEveryTime)
{
    ScriptedInteraction script;
    QList<QSize> sizes;
    QList<double> fonts;
    auto measure = [&](QWidget &w) {
        auto &f = static_cast<Alert_frm &>(w);
        sizes << f.size();
        fonts << f.message->font().pointSizeF();
        EXPECT_EQ(f.message->font().family(), ui::kGothic);
        EXPECT_EQ(f.focusWidget(), f.Btn(3));
        f.Btn(3)->click();
    };
    script.then(measure).then(measure);
    AlertBox(QStringLiteral("一"));
    ScreenScale = *Currency::parse(QStringLiteral("1.2"));
    AlertBox(QStringLiteral("二"));
    EXPECT_EQ(sizes, (QList<QSize>{QSize(398, 102), QSize(478, 122)}));
    EXPECT_NEAR(fonts[0], 9, 0.05);
    EXPECT_NEAR(fonts[1], 10.8, 0.05);
}

TEST_F(DialogsTest, ConfirmBoxChoices)
{
    struct Case { const char *name; kr::test::Step step; bool expect; };
    const Case cases[] = {
        {"OK without touching the choices: the answer that changes nothing", answer::ok(), false},
        {"second choice", answer::choose(1), false},
        {"first choice after all", [](QWidget &w) {
             auto &f = static_cast<Confirm_frm &>(w);
             f.OptBtn(1)->click();
             f.OptBtn(0)->click();
             f.Btn(0)->click();
         }, true},
        {"close box", answer::closeBox(), false},
    };
    for (const auto &c : cases) {
        ScriptedInteraction script;
        script.then(c.step);
        EXPECT_EQ(ConfirmBox(QStringLiteral("削除しますか。"), QStringLiteral("はい"), QStringLiteral("いいえ")), c.expect)
            << c.name;
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("Confirm_frm"));
        EXPECT_EQ(test::ItemAt(script.shown(), 0).caption, QStringLiteral(" 選択"));
        EXPECT_EQ(test::ItemAt(script.shown(), 0).text, QStringLiteral("削除しますか。"));
    }
}

TEST_F(DialogsTest, ConfirmBoxOpensOnTheAnswerThatChangesNothing)
{
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &f = static_cast<Confirm_frm &>(w);
        EXPECT_EQ(f.OptBtn(0)->text(), QStringLiteral("はい"));
        EXPECT_EQ(f.OptBtn(1)->text(), QStringLiteral("いいえ"));
        EXPECT_FALSE(f.OptBtn(2)->isVisible());
        EXPECT_TRUE(f.OptBtn(1)->isChecked());
        EXPECT_EQ(f.focusWidget(), f.OptBtn(1));
        EXPECT_EQ(f.OptBtn(0)->font().family(), ui::kPGothic);
        EXPECT_NEAR(f.OptBtn(0)->font().pointSizeF(), 12, 0.05);
        EXPECT_NEAR(f.Frame->font().pointSizeF(), 11.25, 0.05);
        // The OK button is out of the tab order: Enter on a choice confirms nothing.
        kr::test::pressKey(Qt::Key_Return, Qt::NoModifier, &f);
        kr::test::pressKey(Qt::Key_Tab, Qt::NoModifier, &f);
        EXPECT_TRUE(f.isVisible());
        f.Btn(0)->click();
    });
    EXPECT_FALSE(ConfirmBox(QStringLiteral("削除しますか。"), QStringLiteral("はい"), QStringLiteral("いいえ")));
}

// Three choices: each on a line of its own inside the frame at every scale,
// the one named (the one that destroys nothing) opens selected, OK confirms
// the one chosen, the close box and Esc choose none (the caller's 中止).
TEST_F(DialogsTest, ChooseBoxOfThreeChoices)
{
    const QStringList choices{QStringLiteral("はい：作り直し、ない分も作成"), QStringLiteral("いいえ：ない分だけ作成"),
                              QStringLiteral("中止")};
    struct Case { const char *name; kr::test::Step step; std::optional<int> expect; };
    const Case cases[] = {
        {"OK untouched", answer::ok(), 1},
        {"the third", answer::choose(2), 2},
        {"the first", answer::choose(0), 0},
        {"close box", answer::closeBox(), std::nullopt},
        {"Esc", answer::esc(), std::nullopt},
    };
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(scale) + " " + c.name);
            ScriptedInteraction script;
            script.then([&c](QWidget &w) {
                auto &f = static_cast<Confirm_frm &>(w);
                EXPECT_TRUE(f.OptBtn(2)->isVisible());
                EXPECT_EQ(f.OptBtn(2)->text(), QStringLiteral("中止"));
                EXPECT_TRUE(f.OptBtn(1)->isChecked());
                EXPECT_EQ(f.focusWidget(), f.OptBtn(1));
                const QRect inFrame = f.Frame->contentsRect();
                for (int i = 0; i < 3; ++i) {
                    const QRect r = f.OptBtn(i)->geometry();
                    EXPECT_TRUE(inFrame.contains(r)) << i;
                    EXPECT_GE(r.width(), f.OptBtn(i)->sizeHint().width()) << i;   // its caption whole
                    if (i > 0)
                        EXPECT_GT(r.top(), f.OptBtn(i - 1)->geometry().bottom()) << i;   // apart
                }
                EXPECT_GT(f.Btn(0)->y(), f.Frame->geometry().bottom());
                EXPECT_TRUE(f.rect().contains(f.Btn(0)->geometry()));
                c.step(w);
            });
            EXPECT_EQ(ChooseBox(QStringLiteral("既存の12,345件（入金済12か月）を作り直しますか。"), choices, 1), c.expect);
            EXPECT_EQ(script.pending(), 0);
        }
    }
}

// A notice or a question that is one sentence stays on one line: the
// dialog widens to hold it, as far as the screen allows; longer text
// breaks and the dialog grows taller instead.
TEST_F(DialogsTest, AOneSentenceMessageStaysOnOneLine)
{
    const QString sentence = QStringLiteral("該当する会員の会費名簿が登録されていないため、明細を表示できません。");
    const QString question = QStringLiteral("既存の12,345件（入金済12か月）と連盟会費の12,345件を作り直しますか。");
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        ScriptedInteraction script;
        script.then([&](QWidget &w) {
            auto &f = static_cast<Alert_frm &>(w);
            EXPECT_GE(f.message->contentsRect().width(), f.message->fontMetrics().horizontalAdvance(sentence));
            EXPECT_LT(f.message->heightForWidth(f.message->width()), 2 * f.message->fontMetrics().lineSpacing());
            EXPECT_TRUE(f.rect().contains(f.Btn(3)->geometry()));
            // OK stays about the middle.
            EXPECT_LE(std::abs(2 * f.Btn(3)->geometry().center().x() + 1 - f.width()), f.width() / 10);
            answer::ok()(w);
        });
        script.then([&](QWidget &w) {
            auto &f = static_cast<Confirm_frm &>(w);
            EXPECT_GE(f.Frame->width(), QFontMetrics(f.Frame->font()).horizontalAdvance(question));
            answer::ok()(w);
        });
        // Three sentences wider than the screen: broken, the window inside the screen.
        script.then([&](QWidget &w) {
            auto &f = static_cast<Alert_frm &>(w);
            const QRect room = f.screen()->availableGeometry();
            EXPECT_LE(f.width(), room.width());
            EXPECT_GE(f.message->heightForWidth(f.message->width()), 2 * f.message->fontMetrics().lineSpacing());
            EXPECT_GE(f.message->height(), f.message->heightForWidth(f.message->width()));   // every line in view
            answer::ok()(w);
        });
        AlertBox(sentence);
        ConfirmBox(question, QStringLiteral("はい"), QStringLiteral("いいえ"));
        AlertBox((sentence + sentence + sentence).repeated(2));
        EXPECT_EQ(script.pending(), 0);
    }
}

TEST(SystemMessageBox, OpensAndClosesOnTheAnswerThatDestroysNothing)
{
    const struct { ui::MsgButtons buttons; int safe; } cases[] = {
        {ui::MsgButtons::Ok, ui::MsgOk},         {ui::MsgButtons::OkCancel, ui::MsgCancel},
        {ui::MsgButtons::YesNo, ui::MsgNo},      {ui::MsgButtons::YesNoCancel, ui::MsgCancel},
        {ui::MsgButtons::RetryCancel, ui::MsgCancel},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::SafeAnswer(c.buttons), c.safe) << int(c.buttons);
}

TEST_F(DialogsTest, RequestInputWithAMaskedDefault)
{
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &f = static_cast<Request_frm &>(w);
        EXPECT_EQ(f.ebox->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.ebox->displayText(), QStringLiteral("******"));
        EXPECT_EQ(f.ebox->selectionStart(), 0);
        EXPECT_EQ(f.ebox->selectionLength(), 6);
        EXPECT_EQ(f.focusWidget(), f.ebox);
        kr::test::pressKey(Qt::Key_Escape, Qt::NoModifier, &f);   // Esc does nothing
        EXPECT_TRUE(f.isVisible());
        answer::type(QStringLiteral("kaihi2024"))(w);
    });
    EXPECT_EQ(RequestInput(QStringLiteral("パスワードを入力してください。"), QStringLiteral("******")),
              QStringLiteral("kaihi2024"));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("Request_frm"));
    EXPECT_EQ(test::ItemAt(script.shown(), 0).text, QStringLiteral("パスワードを入力してください。"));
}

// A password is asked as a question in an empty, masked box: what was typed
// comes back, and an untouched box or the close box give the empty text.
TEST_F(DialogsTest, RequestPasswordAsksInAnEmptyMaskedBox)
{
    const QImage question = MessageDialog::picture(MessageDialog::Picture::Question).toImage();
    ASSERT_NE(question, MessageDialog::picture(MessageDialog::Picture::StopHand).toImage());
    struct Case {
        const char *typed;   // nullptr: the close box
        const char *answer;
    } cases[] = {{"4711", "4711"}, {"", ""}, {nullptr, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(close box)");
        ScriptedInteraction script;
        script.then([&](QWidget &w) {
            auto &f = static_cast<Request_frm &>(w);
            EXPECT_EQ(f.ebox->echoMode(), QLineEdit::Password);
            EXPECT_EQ(f.ebox->text(), QString());
            EXPECT_EQ(f.focusWidget(), f.ebox);
            EXPECT_EQ(f.Image1->pixmap().toImage(), question);
            if (c.typed)
                answer::type(QString::fromUtf8(c.typed))(w);
            else
                answer::closeBox()(w);
        });
        EXPECT_EQ(RequestPassword(QStringLiteral("パスワードを入れて下さい。")), QString::fromUtf8(c.answer));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(test::ItemAt(script.shown(), 0).text, QStringLiteral("パスワードを入れて下さい。"));
    }
    // After a masked prompt a plain one shows its default as it is.
    ScriptedInteraction script;
    script.then(answer::type(QStringLiteral("4711"))).then([](QWidget &w) {
        auto &f = static_cast<Request_frm &>(w);
        EXPECT_EQ(f.ebox->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.ebox->displayText(), QStringLiteral("1"));
        answer::type(QStringLiteral("2"))(w);
    });
    RequestPassword(QStringLiteral("パスワード"));
    EXPECT_EQ(RequestInput(QStringLiteral("画面の倍率"), QStringLiteral("1")), QStringLiteral("2"));
}

// Every system message box carries a title: its own, else the program's.
TEST_F(DialogsTest, MessageBoxesWithoutATitleGetTheProgramTitle)
{
    struct Case {
        const char *given, *shown;
    } cases[] = {{"", "Merovan"}, {"  ", "Merovan"}, {"削除", "削除"}};
    ScriptedInteraction script;
    for (size_t i = 0; i < std::size(cases); ++i)
        script.thenMsgBox(ui::MsgOk);
    for (const auto &c : cases)
        ui::MsgBox(QStringLiteral("終了"), ui::MsgButtons::Ok, ui::MsgIcon::None, QString::fromUtf8(c.given));
    ASSERT_EQ(script.messageBoxes().size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::ItemAt(script.messageBoxes(), i).title, QString::fromUtf8(cases[i].shown)) << cases[i].given;
}

TEST_F(DialogsTest, RequestInputShowsAPlainDefaultAndTabConfirmsIt)
{
    ScriptedInteraction script;
    script.then([](QWidget &w) {
        auto &f = static_cast<Request_frm &>(w);
        EXPECT_EQ(f.ebox->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(f.ebox->displayText(), QStringLiteral("1.2"));
        kr::test::pressKey(Qt::Key_Tab, Qt::NoModifier, &f);
    });
    script.then(answer::typeThenTab(QStringLiteral("１．５")));
    EXPECT_EQ(RequestInput(QStringLiteral("画面の倍率"), QStringLiteral("1.2")), QStringLiteral("1.2"));
    EXPECT_EQ(RequestInput(QStringLiteral("画面の倍率"), QStringLiteral("1")), QStringLiteral("１．５"));
}

TEST_F(DialogsTest, RequestInputClosedWithTheCloseBoxGivesTheEmptyTextAndUnloads)
{
    ScriptedInteraction script;
    script.then(answer::closeBox());
    EXPECT_EQ(RequestInput(QStringLiteral("パスワード"), QStringLiteral("abc")), QString());
    EXPECT_EQ(LoadedRequestForm(), nullptr);
}

TEST_F(DialogsTest, RequestInputKeepsTheSizeOfItsFirstShowing)
{
    ScriptedInteraction script;
    QList<QSize> sizes;
    auto measure = [&](QWidget &w) {
        sizes << w.size();
        answer::type(QString())(w);
    };
    script.then(measure).then(measure).then(answer::closeBox()).then(measure);
    RequestInput(QStringLiteral("一"), QString());
    ScreenScale = *Currency::parse(QStringLiteral("1.5"));
    RequestInput(QStringLiteral("二"), QString());   // still loaded: the first size
    RequestInput(QStringLiteral("三"), QString());   // closed: unloaded
    RequestInput(QStringLiteral("四"), QString());   // loaded afresh at the new scale
    EXPECT_EQ(sizes, (QList<QSize>{QSize(405, 68), QSize(405, 68), QSize(608, 102)}));
}

TEST_F(DialogsTest, MessageWindowShowsWithoutWaitingAndStaysLoaded)
{
    ScriptedInteraction script;
    HideMessageWindow();   // nothing shown: nothing happens
    EXPECT_EQ(LoadedMessageForm(), nullptr);

    ShowMessageWindow(QStringLiteral("エクセルファイルを作成しています。"));
    Message_frm *f = LoadedMessageForm();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->message->text(), QStringLiteral("エクセルファイルを作成しています。"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Merovan"));
    const QSize first = f->size();

    HideMessageWindow();
    EXPECT_FALSE(f->isVisible());
    ScreenScale = *Currency::parse(QStringLiteral("1.3"));
    ShowMessageWindow(QStringLiteral("二回目"));
    EXPECT_EQ(LoadedMessageForm(), f);
    EXPECT_EQ(f->size(), first);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Merovan"));
    HideMessageWindow();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(test::ItemAt(script.shown(), 1).text, QStringLiteral("二回目"));
}

TEST_F(DialogsTest, TheSystemMessageBoxGoesThroughTheSeam)
{
    ScriptedInteraction script;
    script.thenMsgBox(ui::MsgOk).thenMsgBox(ui::MsgCancel);
    const QString q = QStringLiteral("コード : 3\r\n東支部\r\nを削除してよろしいですか？");
    EXPECT_EQ(ui::MsgBox(q, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")), ui::MsgOk);
    EXPECT_EQ(ui::MsgBox(q, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")), ui::MsgCancel);
    ASSERT_EQ(script.messageBoxes().size(), 2);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).text, q);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).title, QStringLiteral("削除"));
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).buttons, ui::MsgButtons::OkCancel);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).icon, ui::MsgIcon::Stop);
    EXPECT_EQ(test::ItemAt(script.shown(), 0).kind, QStringLiteral("MsgBox"));
}

// The desktop's message box breaks the line where the text holds a carriage
// return, alone (the open error of the database) or before a line feed.
TEST_F(DialogsTest, TheDesktopMessageBoxBreaksTheLineAtACarriageReturn)
{
    const QString text = QStringLiteral("エラー番号  3044DAO.DBEngine でエラーが発生しました。 \r'KR.MDB' は正しいパスではありません。"
                                        "\r\nもう一度");
    QString shownText;
    int buttons = 0;
    kr::test::DesktopWindows desktop;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ui::MsgBox(text, ui::MsgButtons::Ok, ui::MsgIcon::None, QStringLiteral("エラー")), ui::MsgOk);
    EXPECT_EQ(shownText, QStringLiteral("エラー番号  3044DAO.DBEngine でエラーが発生しました。 \n'KR.MDB' は正しいパスではありません。"
                                        "\nもう一度"));
    EXPECT_EQ(buttons, 1);
}

// A dialog opens over the middle of its caller, and stays on the screen when
// the caller stands near an edge.
TEST_F(DialogsTest, ADialogIsPlacedOverItsCaller)
{
    QWidget caller;
    caller.setGeometry(300, 200, 400, 300);
    caller.show();
    QWidget dialog;
    dialog.resize(100, 50);
    ui::CenterOver(dialog, &caller);
    EXPECT_EQ(dialog.geometry().center().x() / 10, caller.frameGeometry().center().x() / 10);
    EXPECT_EQ(dialog.geometry().center().y() / 10, caller.frameGeometry().center().y() / 10);
    caller.move(-350, -250);
    ui::CenterOver(dialog, &caller);
    const QRect room = caller.screen()->availableGeometry();
    EXPECT_TRUE(room.contains(dialog.geometry())) << dialog.x() << "," << dialog.y();
}

TEST_F(DialogsTest, AnyWindowCanBeShownModallyThroughTheSeam)
{
    ScriptedInteraction script;
    Form lookup;
    lookup.setDesign(QStringLiteral("さがす"), 3000, 2000);
    auto *box = lookup.addTextBox({100, 100, 2000, 300}, 0);
    box->setFocus();
    script.then([](QWidget &w) {
        kr::test::typeText(QStringLiteral("山田"), &w);
        w.hide();
    });
    ui::ExecModal(lookup);
    EXPECT_EQ(box->text(), QStringLiteral("山田"));
    ASSERT_EQ(script.shown().size(), 1);
    // Scaled on the way, as every window the seam shows (the blank is the mark).
    EXPECT_EQ(test::ItemAt(script.shown(), 0).caption, QStringLiteral(" さがす"));
}

// A box of one word still shows its title whole in its title bar, as the
// style draws the bar at the width of the box's frame, at both scales; a
// title longer than the program's too.
TEST_F(DialogsTest, AMessageBoxIsWideEnoughForItsTitle)
{
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        for (const char *title : {"", "会費データの読込の結果"}) {
            for (const char *text : {"終了", "完了"}) {
                SCOPED_TRACE(std::string(scale) + " " + title + " " + text);
                ui::MessageBoxRequest r;
                r.text = QString::fromUtf8(text);
                r.title = *title ? QString::fromUtf8(title) : ui::ProgramTitle();
                ui::SystemMessageBox box(r);
                box.show();
                QApplication::processEvents();
                // Under X the title bar is the window manager's, drawn once it frames the box.
                kr::test::framed(box, 1000);
                EXPECT_FALSE(box.windowTitle().trimmed().isEmpty());
                const QMargins frame = ui::FrameMargins(box);
                EXPECT_EQ(ui::DrawnTitle(box, box.width() + frame.left() + frame.right()), box.windowTitle())
                    << "bar " << frame.top() << ", border " << frame.left();
                // No wider than the title needs: a pixel less would cut it.
                EXPECT_NE(ui::DrawnTitle(box, ui::WidthForTitle(box) + frame.left() + frame.right() - 1),
                          box.windowTitle());
                box.close();
            }
        }
    }
    ScreenScale = saved;
}

// Sizes in the file dialogs as the office reads them.
TEST(OfficeFileSize, KilobytesRoundedUpThenMegabytes)
{
    const struct {
        qint64 bytes;
        const char *shown;
    } cases[] = {{0, "0 KB"},           {1, "1 KB"},           {1024, "1 KB"},          {1025, "2 KB"},
                 {1024 * 1023, "1,023 KB"}, {1024 * 1024, "1.0 MB"}, {3565158, "3.4 MB"}, {qint64(168) << 20, "168 MB"}};
    for (const auto &c : cases)
        EXPECT_EQ(ui::OfficeFileSize(c.bytes), QString::fromUtf8(c.shown)) << c.bytes;
}

// The file dialogs' list in Japanese in every column, whatever Qt's own
// translation holds: the type of a folder and of each kind of file, times
// as the office writes them, sizes in KB.
TEST(OfficeFileColumns, TypesAndTimesInJapanese)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("2026年度"));
    const struct {
        const char *name;
        const char *type;
    } cases[] = {{"2026年度", "ファイル フォルダー"}, {"kr3.lzh", "LZH 圧縮ファイル"},   {"KR3.LZH", "LZH 圧縮ファイル"},
                 {"kr3.mdb", "Access データベース"}, {"督促.xlsx", "Excel ワークシート"}, {"議事録.doc", "Word 97-2003 文書"},
                 {"memo.abc", "ABC ファイル"},       {"README", "ファイル"}};
    for (const auto &c : cases) {
        const QString path = QDir(dir.path()).filePath(QString::fromUtf8(c.name));
        if (!QFileInfo(path).isDir()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(ui::OfficeFileType(QFileInfo(path)), QString::fromUtf8(c.type)) << c.name;
    }
    EXPECT_EQ(ui::OfficeFileTime(QDateTime(QDate(2026, 12, 13), QTime(10, 5, 42))), QStringLiteral("2026/12/13 10:05"));
    EXPECT_EQ(ui::OfficeFileTime(QDateTime(QDate(2027, 1, 2), QTime(23, 59))), QStringLiteral("2027/01/02 23:59"));
    EXPECT_EQ(ui::OfficeFileTime(QDateTime()), QString());
}

namespace {

// The rows of the dialog's list as shown, once its folder has been read, in
// the order of their names (the list sorts them when it pleases).
QList<QStringList> shownRows(QFileDialog &d)
{
    auto *list = d.findChild<QTreeView *>(QStringLiteral("treeView"));
    QList<QStringList> rows;
    if (!list)
        return rows;
    const QAbstractItemModel *m = list->model();
    for (int i = 0; i < 100 && m->rowCount(list->rootIndex()) == 0; ++i)
        QTest::qWait(10);
    for (int r = 0; r < m->rowCount(list->rootIndex()); ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row << m->index(r, c, list->rootIndex()).data().toString();
        rows << row;
    }
    std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) { return a[0] < b[0]; });
    return rows;
}

QLineEdit *nameBox(QWidget &d)
{
    return d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

void typeName(QWidget &d, const QString &text)
{
    QLineEdit *name = nameBox(d);
    ASSERT_NE(name, nullptr);
    kr::test::typeOver(name, text);
    kr::test::pressKey(Qt::Key_Return, Qt::NoModifier, name);
}

} // namespace

// The list shows its columns in Japanese, and a folder's name or path typed
// with Enter opens the folder (never taken as a file with the default
// extension); a name that is no file is refused over the dialog, which
// stays open, and a file's name without its extension then chooses it.
TEST_F(DialogsTest, TheFileDialogListsInJapaneseAndOpensATypedFolder)
{
    QTemporaryDir dir;
    const QDir top(dir.path());
    top.mkpath(QStringLiteral("notdb/古い分"));
    {
        QFile f(top.filePath(QStringLiteral("kr3.lzh")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
    }
    const QString when = ui::OfficeFileTime(QFileInfo(top.filePath(QStringLiteral("kr3.lzh"))).lastModified());
    QWidget screen;
    screen.setGeometry(200, 150, 800, 600);
    kr::test::showActive(screen);
    ui::FileDialog d(&screen, QStringLiteral("ファイルを開く"), dir.path(), QStringLiteral("会費ファイル (*.lzh)"));
    d.setDefaultSuffix(QStringLiteral("lzh"));
    QString header;
    ScriptedInteraction script;
    script.then([&](QWidget &w) {
        auto *list = w.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        for (int c = 0; c < 4; ++c)
            header += list->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(' ');
        EXPECT_EQ(shownRows(d), QList<QStringList>({{QStringLiteral("kr3.lzh"), QStringLiteral("2 KB"), QStringLiteral("LZH 圧縮ファイル"), when},
                                                    {QStringLiteral("notdb"), QString(), QStringLiteral("ファイル フォルダー"),
                                                     ui::OfficeFileTime(QFileInfo(top.filePath(QStringLiteral("notdb"))).lastModified())}}));
        // The folder's name, then a path to a folder inside it.
        typeName(w, QStringLiteral("notdb"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(top.filePath(QStringLiteral("notdb"))).canonicalPath());
        EXPECT_EQ(nameBox(w)->text(), QString());
        typeName(w, top.filePath(QStringLiteral("notdb/古い分")));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(QDir(d.directory()).dirName(), QStringLiteral("古い分"));
        // Back up, then a name that is no file: refused, the dialog open.
        typeName(w, QStringLiteral("../.."));
        EXPECT_EQ(QDir(d.directory()).canonicalPath(), top.canonicalPath());
        EXPECT_EQ(d.directory().path(), QDir::cleanPath(d.directory().path()));
        typeName(w, QStringLiteral("kr4"));
        EXPECT_TRUE(w.isVisible());
        // A file's name without its extension: chosen.
        typeName(w, QStringLiteral("kr3"));
    });
    script.thenMsgBox(ui::MsgOk);
    ui::ExecModal(d);
    EXPECT_EQ(header, QStringLiteral("名前 サイズ 種類 更新日時 "));
    ASSERT_EQ(script.messageBoxes().size(), 1);
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).text, QStringLiteral("kr4\nファイルが見つかりません。ファイル名を確認して下さい。"));
    EXPECT_EQ(test::ItemAt(script.messageBoxes(), 0).title, QStringLiteral("ファイルを開く"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(d.selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(d.selectedFiles()[0]).canonicalFilePath(), QFileInfo(top.filePath(QStringLiteral("kr3.lzh"))).canonicalFilePath());
}

// At the screen scale the file dialog's text is larger and the dialog with
// it, so that its place box and every column of its list show whole. The
// place box holds the folder's path whole as far as the screen lets the
// dialog widen (a deep folder, a long user folder, whatever the machine's
// temporary folder); a path longer than that is drawn elided in the middle
// in a dialog as wide as the screen.
TEST_F(DialogsTest, TheFileDialogTakesTheScreenScale)
{
    QTemporaryDir dir;
    {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("kr3.lzh")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QTemporaryDir deeper;
    const QString folderName = QStringLiteral("港支部から届いた会費ファイルの保管場所");
    const QString deep = QDir(deeper.path()).filePath(QStringList(8, folderName).join(QLatin1Char('/')));
    ASSERT_TRUE(QDir().mkpath(deep));
    QWidget screen;
    screen.setGeometry(100, 100, 1000, 800);
    kr::test::showActive(screen);
    const struct {
        const char *what;
        QString folder;
        bool longerThanTheScreen;
    } cases[] = {{"a folder", dir.path(), false}, {"a folder longer than the screen", deep, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QSize sizes[2];
        int fonts[2] = {};
        int room = 0;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "scale 1" : "scale 1.5");
            ScreenScale = i == 0 ? Currency::fromInt(1) : *Currency::parse(QStringLiteral("1.5"));
            ui::FileDialog d(&screen, QStringLiteral("ファイルを開く"), c.folder, QStringLiteral("会費ファイル (*.lzh)"));
            ScriptedInteraction script;
            script.then([&](QWidget &w) {
                sizes[i] = w.size();
                fonts[i] = w.font().pointSize();
                room = ui::InnerRoom(w, &screen).width();
                shownRows(d);
                auto *list = w.findChild<QTreeView *>(QStringLiteral("treeView"));
                ASSERT_NE(list, nullptr);
                QApplication::processEvents();
                EXPECT_LE(list->header()->length(), list->viewport()->width());
                // The path in the place box: whole where the dialog could
                // widen to hold it (Qt draws it beside its icon).
                auto *place = w.findChild<QComboBox *>(QStringLiteral("lookInCombo"));
                ASSERT_NE(place, nullptr);
                EXPECT_EQ(QDir::fromNativeSeparators(place->currentText()), c.folder);
                QStyleOptionComboBox opt;
                opt.initFrom(place);
                const int has = place->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, place).width()
                                - place->iconSize().width() - 4;
                const int needs = place->fontMetrics().horizontalAdvance(place->currentText());
                if (c.longerThanTheScreen)
                    EXPECT_EQ(w.width(), room);
                else
                    EXPECT_TRUE(needs <= has || w.width() == room) << needs << " px in " << has << " px, " << w.width() << " of " << room;
                w.close();
            });
            ui::ExecModal(d);
        }
        EXPECT_GE(fonts[1], fonts[0] * 14 / 10);
        EXPECT_GE(sizes[1].width(), std::min(sizes[0].width() * 14 / 10, room));
        EXPECT_GE(sizes[1].height(), sizes[0].height() * 14 / 10);
    }
}
