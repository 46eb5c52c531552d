// Text fits where it is drawn, on every screen the main menu can open and on
// the dialogs they show, over a generated association at the screen scales
// the offices use, on a screen of 1280 x 1024, as the layout check of
// support/layout_check.h judges what each window draws: texts whole in
// their places (no character cut), controls apart and inside their windows,
// fonts and check marks drawn at the window's scale and the window at its
// caller's (measured, not the scale recorded for it), and messages read
// whole, broken only between sentences or phrases.

#include "association.h"
#include "support/test_association.h"
#include "app/roster_picks.h"
#include "app/every_screen.h"
#include "support/testdb.h"
#include "support/layout_check.h"
#include "support/ui_helpers.h"

#include "dues/lists/minyukin_letters.h"
#include "requests/help_seikyu_frm.h"
#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fonts.h"
#include "shared/ui/form.h"
#include "shared/ui/lock_wait.h"
#include "shared/ui/message_lines.h"
#include "shared/ui/entry_cycle.h"
#include "shared/ui/interaction.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "support/screen_walk.h"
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
#include <QFontInfo>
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
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>

namespace kr::test {
namespace {

// The screen the offices use, which the test programs' offscreen screen is.
const QSize kOfficeScreen(1280, 1024);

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
        UnloadStayingWindows();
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
    SavedSettings settings_;   // the association's fiscal period, read by the screens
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
        // The headings at the size of the dialog's captions beside the list.
        EXPECT_EQ(QFontInfo(list.table()->horizontalHeader()->font()).pixelSize(),
                  QFontInfo(help.iCaption(1)->font()).pixelSize());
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
        EXPECT_LE(box->fontMetrics().horizontalAdvance(number), text.width() - 4) << box->objectName().toStdString();
        EXPECT_EQ(box->text(), number);
    }
    for (QLabel *end : {f.sEdSeikyuNo, f.sEdSeikyuNo2}) {
        end->setText(number);
        EXPECT_LE(end->fontMetrics().horizontalAdvance(number), end->contentsRect().width()) << end->text().toStdString();
    }
    LayoutCheck check(QStringLiteral("Seikyu_frm"));
    check.window(f);
    EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
    f.close();
}

// The corporate details show a management number of its column's 20 bytes
// whole, half-width or full-width, beside the member's number and name.
TEST_P(LayoutFit, TheCorporateDetailsShowAWholeManagementNumber)
{
    CheckingInteraction seam;
    for (const QString &kanri : {QStringLiteral("KANRI-00000000000001"), QStringLiteral("管理番号管理番号管理"),
                                 QStringLiteral("K2026-12345678901234")}) {
        SCOPED_TRACE(kanri.toStdString());
        Hojin_frm f;
        ScaleForm(f);
        showActive(f);
        f.init(kanri, QStringLiteral("2147483647"), QStringLiteral("山田 太郎"));
        EXPECT_EQ(f.sKanriNo->text(), kanri);
        for (QLabel *l : {f.sKanriNo, f.sKaiinNo})
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
        LayoutCheck check(QStringLiteral("Hojin_frm"));
        check.window(f);
        EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
        f.close();
    }
}

// Every editor a screen lays over its grids' cells (the date, number and
// text columns it declares) shows the cell's text whole in its own font,
// the date columns a date of the widest digits typed over a short one: over
// the first row of data (a row of its own where the grid has none yet), as
// the office sees it when it opens the editor there.
TEST_P(LayoutFit, EveryCellEditorShowsItsWholeValue)
{
    CheckingInteraction seam;
    QStringList checked;
    for (const QString &name : RegisteredScreens()) {
        SCOPED_TRACE(name.toStdString());
        seam.screen = name;
        std::unique_ptr<QWidget> w(CreateScreen(name));
        auto *form = qobject_cast<Form *>(w.get());
        ASSERT_NE(form, nullptr);
        ScaleForm(*form);
        showActive(*form);
        form->runInit();
        if (!form->isVisible())
            continue;
        struct Column {
            FlexGrid *grid;
            QLineEdit *box;
            int col;
            QString widest;   // empty: the cell's own text
            QString typed;    // typed over it once the editor is open
        };
        QList<Column> columns;
        for (const DateCells &cells : DeclaredDateCells(form))
            for (const auto &[col, kind] : cells.columns)
                columns.append({cells.grid, cells.box, col, QStringLiteral("2026/1/5"), QStringLiteral("2088/08/28")});
        for (const NumberCell &cell : DeclaredNumberCells(form))
            columns.append({cell.grid, cell.box, cell.col, QString()});
        for (const TextCells &cells : DeclaredTextCells(form))
            for (const TextCellColumn &c : cells.columns)
                columns.append({cells.grid, cells.box, c.col, QString()});
        for (const Column &c : columns) {
            if (!c.grid || !c.box)
                continue;
            BringPageForward(c.grid);
            if (c.grid->rows() <= c.grid->fixedRows())
                c.grid->setRows(c.grid->fixedRows() + 1);
            const int row = c.grid->fixedRows();
            QString shown = c.widest.isEmpty() ? c.grid->textMatrix(row, c.col) : c.widest;
            if (shown.isEmpty())
                shown = QStringLiteral("1,234,567");
            c.grid->setTextMatrix(row, c.col, shown);
            c.grid->setRow(row);
            c.grid->setCol(c.col);
            c.grid->placeOverCell(c.box);
            c.box->show();
            c.box->setText(c.grid->text());
            if (!c.typed.isEmpty()) {
                c.box->setFocus(Qt::OtherFocusReason);
                c.box->selectAll();
                typeText(c.typed, c.box);
                EXPECT_EQ(c.box->text(), c.typed) << name.toStdString() << " column " << c.col;
                shown += QStringLiteral("→") + c.typed;
            }
            QApplication::processEvents();
            LayoutCheck check(QStringLiteral("%1 column %2").arg(name).arg(c.col));
            check.window(*form);
            for (const QString &f : check.faults.filter(QStringLiteral("cell editor")))
                seam.faults << f;
            checked << QStringLiteral("%1 %2「%3」").arg(name).arg(c.col).arg(shown);
            c.box->hide();
        }
        form->close();
    }
    // The date editors the offices type in most: 預り日 of both deposit
    // screens, 入金日 of the transfer screens, the expense lines.
    for (const char *screen : {"NewHurikae_frm", "RenmeiHurikae_frm", "Azukari_frm", "RenmeiAzukari_frm", "KeihiGiji_frm"})
        EXPECT_TRUE(std::any_of(checked.cbegin(), checked.cend(), [&](const QString &c) {
            return c.startsWith(QString::fromLatin1(screen) + u' ') && c.contains(QStringLiteral("2088/08/28"));
        })) << screen << " not checked: " << checked.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(seam.faults.isEmpty()) << seam.faults.size() << " faults:\n"
                                       << seam.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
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
    // Standing past the screen's left edge.
    w.move(-50, 100);
    showActive(w);
    QApplication::processEvents();

    LayoutCheck check(QStringLiteral("見本"));
    check.window(w);
    check.opened(w, nullptr);
    const QStringList expected = {QStringLiteral(" lies on "), QStringLiteral("label needs "),
                                  QStringLiteral("outside the window"), QStringLiteral("broken over lines"),
                                  QStringLiteral("outside the screen")};
    for (const QString &kind : expected)
        EXPECT_EQ(check.faults.filter(kind).size(), 1) << kind.toStdString() << " in:\n"
                                                       << check.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(check.faults.size(), expected.size()) << check.faults.join(QLatin1Char('\n')).toStdString();
    // The overlap is the one pixel: the two boxes, nothing else.
    ASSERT_EQ(check.faults.filter(QStringLiteral(" lies on ")).size(), 1);
    EXPECT_TRUE(check.faults.filter(QStringLiteral(" lies on ")).first().contains(QStringLiteral("(109,10 100x20)")))
        << check.faults.filter(QStringLiteral(" lies on ")).first().toStdString();

    // Scaled on its caller's scale and inside the screen, the same window
    // is no longer outside the screen.
    ScaleForm(w);
    QApplication::processEvents();
    LayoutCheck again(QStringLiteral("見本"));
    again.opened(w, nullptr);
    EXPECT_TRUE(again.faults.isEmpty()) << again.faults.join(QLatin1Char('\n')).toStdString();
    // A dialog drawn at another scale than its caller's is reported.
    Form dialog;
    dialog.setDesign(QStringLiteral("見本の問い"), 3000, 1500);
    dialog.addLabel(QStringLiteral("問い"), {150, 150, 1500, 300});
    const Currency saved = ScreenScale;
    ScreenScale = Currency::fromInt(2);
    ScaleForm(dialog);
    ScreenScale = saved;
    showActive(dialog);
    LayoutCheck other(QStringLiteral("見本の問い"));
    other.opened(dialog, &w);
    EXPECT_EQ(other.faults.filter(QStringLiteral(", its caller ")).size(), 1) << other.faults.join(QLatin1Char('\n')).toStdString();
}

// A window drawn at another scale than its caller's is found by what it
// draws, whatever scale the placement code recorded for it: each window of
// its own, at the screen scale 1.5.
TEST(LayoutCheckItself, FindsAWindowDrawnAtTheWrongScaleWhateverItsMark)
{
    const Currency saved = ScreenScale;
    ScreenScale = *Currency::parse(QStringLiteral("1.5"));
    // A card with a caption, a box, a check box and an option button.
    const auto card = [] {
        auto f = std::make_unique<Form>();
        f->setDesign(QStringLiteral("見本の会員"), 6000, 2000);
        f->addLabel(QStringLiteral("会員番号"), {150, 150, 1200, 300});
        f->addTextBox({1500, 150, 1500, 300}, 0);
        f->addCheckBox(QStringLiteral("削除会員"), {150, 600, 1800, 300});
        f->addOptionButton(QStringLiteral("法人"), {2100, 600, 1800, 300});
        return f;
    };
    const struct {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
        QStringList faults;   // what the check says of it
    } cases[] = {
        {"scaled as its caller", [&] {
             auto f = card();
             ScaleForm(*f);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         {}},
        // Marked 1.5, drawn at 1: a window that lays itself out, its font
        // never scaled.
        {"marked, its font left at 1", [] {
             auto w = std::make_unique<QWidget>();
             w->setWindowTitle(QStringLiteral("見本の通知"));
             auto *label = new QLabel(QStringLiteral("保存しました。"), w.get());
             label->move(10, 10);
             w->resize(300, 100);
             ui::SetWindowScale(*w, 1.5, false);
             return w;
         },
         {QStringLiteral("drawn at scale 1.00 at the screen scale 1.5")}},
        // Scaled, then one control's font put back to its design.
        {"one control left at 1", [&] {
             auto f = card();
             ScaleForm(*f);
             QCheckBox *box = f->findChild<QCheckBox *>();
             box->setFont(ui::DesignFont(QString(), 9));
             return std::unique_ptr<QWidget>(std::move(f));
         },
         {QStringLiteral("font drawn at scale 1.00 in a window drawn at 1.50")}},
        // Scaled, but the marks drawn by a style that sizes them at scale 1.
        {"marks left at 1", [&] {
             auto f = card();
             ScaleForm(*f);
             static QStyle *plain = QStyleFactory::create(QStringLiteral("Fusion"));
             for (QAbstractButton *b : f->findChildren<QAbstractButton *>())
                 b->setStyle(plain);
             return std::unique_ptr<QWidget>(std::move(f));
         },
         {QStringLiteral("mark drawn"), QStringLiteral("mark drawn")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.make();
        showActive(*w);
        QApplication::processEvents();
        LayoutCheck check(QString::fromUtf8(c.name));
        check.window(*w);
        check.opened(*w, nullptr);
        ASSERT_EQ(check.faults.size(), c.faults.size()) << check.faults.join(QLatin1Char('\n')).toStdString();
        for (int i = 0; i < c.faults.size(); ++i)
            EXPECT_TRUE(check.faults[i].contains(c.faults[i])) << check.faults[i].toStdString();
    }
    ScreenScale = saved;
}

// A message broken inside a word and a character cut are found on what is
// drawn: Qt's own line breaking, which breaks between any two kanji, in a
// window as wide as the screen; a question's title one pixel short. Laid out
// as the message windows lay it out, the same text has neither.
TEST(LayoutCheckItself, FindsAMessageBrokenInsideAWordAndACutCharacter)
{
    const QString notice = QStringLiteral("「予算」は他の端末で変更されています。表示し直してから入力してください。");
    const QFont font = ui::DesignFont(ui::kGothic, 9);
    const int upToInside = int(std::ceil(QFontMetricsF(font).horizontalAdvance(
                               QStringLiteral("「予算」は他の端末で変更されています。表示し直してから入"))));
    QWidget wide;
    wide.setWindowTitle(QStringLiteral("見本の通知"));
    wide.setGeometry(0, 40, wide.screen()->availableGeometry().width() - 20, 300);
    // Qt's word wrap: "…表示し直してから入" / "力してください。".
    auto *qtWrapped = new QLabel(notice, &wide);
    qtWrapped->setFont(font);
    qtWrapped->setWordWrap(true);
    qtWrapped->setGeometry(10, 10, upToInside + 2, 60);
    ui::KeepLinesWhole(*qtWrapped);
    // The question's 。 cut by its frame.
    auto *question = new QGroupBox(QStringLiteral("削除しますか。"), &wide);
    question->setGeometry(10, 100, 60, 80);
    ui::SetWindowScale(wide, 1, false);
    showActive(wide);
    QApplication::processEvents();
    ASSERT_EQ(ui::DrawnLines(*qtWrapped).size(), 2);
    ASSERT_TRUE(ui::DrawnLines(*qtWrapped).first().endsWith(QStringLiteral("入")));

    LayoutCheck check(QStringLiteral("見本の通知"));
    check.window(wide);
    EXPECT_EQ(check.faults.filter(QStringLiteral("broken inside a word at「直してから入|力してくださ」")).size(), 1)
        << check.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(check.faults.filter(QStringLiteral("frame title「削除しますか。」cut")).size(), 1)
        << check.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(check.faults.size(), 2) << check.faults.join(QLatin1Char('\n')).toStdString();

    // The message label at the same width, the frame as wide as its title
    // needs: between the sentences, nothing cut.
    delete qtWrapped;
    auto *message = new ui::MessageLabel(&wide);
    message->setFont(font);
    message->setText(notice);
    message->setGeometry(10, 10, upToInside + 2, 60);
    message->show();
    ui::KeepLinesWhole(*message);
    question->setFixedWidth(question->minimumSizeHint().width() + 20);
    QApplication::processEvents();
    LayoutCheck again(QStringLiteral("見本の通知"));
    again.window(wide);
    EXPECT_TRUE(again.faults.isEmpty()) << again.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(message->lines(), (QStringList{QStringLiteral("「予算」は他の端末で変更されています。"),
                                             QStringLiteral("表示し直してから入力してください。")}));
}

// An editor laid over a cell in a font wider than the grid's is found when
// it cannot show the cell's text, on a window of its own: one as narrow as
// the grid's font needs (the first digit of a date scrolled out of view) is
// reported; laid over the cell by the grid, it is wide enough and passes,
// the column widened for it. A date column declared for the editor is wide
// enough for a whole date before the editor ever opens.
TEST(LayoutCheckItself, FindsACellEditorThatCannotShowItsCellsText)
{
    Form w;
    w.setDesign(QStringLiteral("見本の一覧"), 9000, 3600);
    FlexGrid *grid = w.addGrid({150, 150, 8000, 2400});
    grid->setRows(3);
    grid->setCols(4);
    for (int c = 1; c < 4; ++c)
        grid->setColWidth(c, 900);
    QLineEdit *box = AddCellBox(w, {.ime = Ime::Off});
    SetEditorPoints(box, 11);
    DeclareDateCells(box, grid, {{3, DateKind::Happening}});
    ScaleForm(w);
    showActive(w);
    const QString date = QStringLiteral("2026/12/13");
    grid->setTextMatrix(1, 1, date);
    // The grid's font needs less than the editor's.
    ASSERT_LT(grid->widthNeededFor(date), EditorWidthFor(*box, EditorFont(*box), date));
    EXPECT_GE(grid->drawnColWidth(3), EditorWidthFor(*box, EditorFont(*box), QStringLiteral("8888/88/88")));
    EXPECT_LT(grid->drawnColWidth(1), EditorWidthFor(*box, EditorFont(*box), date));

    const auto editorFaults = [&] {
        QApplication::processEvents();
        LayoutCheck check(QStringLiteral("見本の一覧"));
        check.window(w);
        return check.faults;
    };
    grid->setRow(1);
    grid->setCol(1);
    grid->placeOverCell(box);
    box->show();
    box->setText(grid->text());
    EXPECT_TRUE(editorFaults().isEmpty()) << editorFaults().join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(box->width(), EditorWidthFor(*box, box->font(), date));

    // As narrow as the column was for the grid's font alone.
    box->resize(grid->widthNeededFor(date), box->height());
    QStringList faults = editorFaults();
    EXPECT_EQ(faults.filter(QStringLiteral("cell editor shows「2026/12/13」in part")).size(), 1)
        << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(faults.size(), 1) << faults.join(QLatin1Char('\n')).toStdString();

    // The declared date column, the editor over it: a whole date shows.
    grid->setTextMatrix(2, 3, QStringLiteral("2088/08/28"));
    grid->setRow(2);
    grid->setCol(3);
    const int before = grid->drawnColWidth(3);
    grid->placeOverCell(box);
    box->setText(grid->text());
    EXPECT_EQ(grid->drawnColWidth(3), before);   // wide enough already: nothing moves as it opens
    EXPECT_TRUE(editorFaults().isEmpty()) << editorFaults().join(QLatin1Char('\n')).toStdString();
}

// A message box's title is measured as its title bar draws it, on a box of
// its own whose title is longer than its text: a box as narrow as its text
// and buttons (its title cut) is reported, the same box wide enough is not,
// and the program's own box for that title and text is wide enough by
// itself, at both scales.
TEST(LayoutCheckItself, MeasuresAMessageBoxTitleAsDrawn)
{
    const QString longTitle = QStringLiteral("会費データ読込の結果のお知らせ");
    const auto check = [](QWidget &box) {
        box.show();
        QApplication::processEvents();
        LayoutCheck c(box.windowTitle());
        c.opened(box, nullptr);
        return c.faults.filter(QStringLiteral("title「"));
    };
    {
        // A box laid out by its text and button alone, as narrow as they take.
        QDialog box;
        box.setWindowTitle(longTitle);
        auto *layout = new QVBoxLayout(&box);
        layout->addWidget(new QLabel(QStringLiteral("終了"), &box));
        layout->addWidget(new QPushButton(QStringLiteral("OK"), &box));
        box.setFixedSize(158, 100);
        QStringList faults = check(box);
        ASSERT_EQ(faults.size(), 1);
        EXPECT_TRUE(faults.first().contains(QStringLiteral("drawn as「会費"))) << faults.first().toStdString();
        EXPECT_TRUE(faults.first().contains(QStringLiteral("…"))) << faults.first().toStdString();
        box.setFixedSize(1000, 100);
        EXPECT_TRUE(check(box).isEmpty()) << check(box).join(QLatin1Char('\n')).toStdString();
    }
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        ui::MessageBoxRequest r;
        r.text = QStringLiteral("終了");
        r.title = longTitle;
        ui::SystemMessageBox box(r);
        EXPECT_TRUE(check(box).isEmpty()) << check(box).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ui::DrawnTitle(box, box.frameGeometry().width()), box.windowTitle());
        box.close();
    }
    ScreenScale = saved;
    // The box after an extraction or a reading, the program's title over 終了.
    EXPECT_TRUE(MessageLayoutFaults(QStringLiteral("終了"), true).isEmpty())
        << MessageLayoutFaults(QStringLiteral("終了"), true).join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace kr::test
