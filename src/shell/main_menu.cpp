#include "main_menu.h"

#include "rules/login.h"
#include "passset_frm.h"
#include "program.h"
#include "screen_registry.h"

#include "shared/db/workfolder.h"
#include "shared/dbaccess.h"
#include "shared/report/prtstateset_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/typed_number.h"
#include "shared/ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <limits>

namespace kr {

namespace {

enum class Act { Screen, Password, Scale, Print, Backup };

struct Entry {
    int tab;
    int index;
    const char *caption;
    int left, top;
    const char *screen;
    Act act = Act::Screen;
};

// Every button of the six tabs: caption, place from the tab control's corner
// (twips) and what it opens.
const Entry kEntries[] = {
    // 会員管理
    {0, 0, "会員登録", 2115, 1080, "Kaiin_frm"},
    {0, 1, "条件別出力", 2115, 1815, "KaiinJoken_frm"},
    {0, 2, "支部別一覧表", 2115, 2550, "Sibubetu_frm"},
    {0, 3, "表彰", 2115, 3285, "Hyosyo_frm"},
    {0, 4, "役員登録", 5490, 1080, "Yakuin_frm"},
    {0, 5, "支部登録", 5490, 1650, "Sibu_frm"},
    {0, 6, "専門部会登録", 5490, 2220, "Bukai_frm"},
    {0, 7, "地区登録", 5505, 2790, "Chiku_frm"},
    {0, 8, "資格登録", 5505, 3360, "Sikaku_frm"},
    {0, 9, "その他資格登録", 5505, 3930, "etcSikaku_frm"},
    {0, 10, "表彰条件", 7350, 1080, "HyosyouJoken_frm"},
    {0, 11, "廃業理由", 7350, 1620, "HaigyouRiyu_frm"},
    // 会員外管理
    {1, 0, "会員外登録", 2115, 1080, "KaiinGai_frm"},
    {1, 1, "会員外条件別出力", 2115, 1830, "KaiinGaiJoken_frm"},
    {1, 2, "分類登録", 6660, 1080, "Bunrui_frm"},
    {1, 3, "肩書登録", 6660, 1650, "Katagaki_frm"},
    {1, 4, "区分登録", 6660, 2220, "Kubun_frm"},
    // 会費管理
    {2, 0, "会費名簿登録", 1020, 1095, "KaiinKaihi_frm"},
    {2, 1, "会費入金処理", 1020, 1815, "Nyukin_frm"},
    {2, 2, "連盟預かり金処理", 1020, 2550, "RenmeiAzukari_frm"},
    {2, 3, "返金処理", 1035, 3270, "Henkin_frm"},
    {2, 4, "連盟会費", 1050, 3975, "KivoraRenmei_frm"},
    {2, 5, "会費振替処理", 4725, 1095, "NewHurikae_frm"},
    {2, 6, "条件別一覧表", 4725, 2565, "Minyukin_frm"},
    {2, 7, "入金状況一覧表", 4725, 3300, "NyukinList_frm"},
    {2, 8, "納入状況", 4725, 4020, "Syukei_frm"},
    {2, 9, "入会金・会費", 7095, 1080, "Kaihi_frm"},
    {2, 10, "年度データ", 7095, 3360, "NewSyoki_frm"},
    {2, 11, "パスワード", 7095, 3930, "PassSet_frm", Act::Password},
    {2, 12, "会費預かり金処理", 2820, 2550, "Azukari_frm"},
    {2, 13, "連盟振替処理", 4725, 1800, "RenmeiHurikae_frm"},
    // 職務請求用紙
    {3, 0, "職務請求用紙登録", 2115, 1080, "Seikyu_frm"},
    {3, 1, "職務請求用紙一覧", 2115, 1830, "SeikyuList_frm"},
    // 議事録管理
    {4, 0, "議事録登録", 2115, 1080, "Gijiroku_frm"},
    {4, 1, "議事録経費入力", 2115, 1815, "KeihiGiji_frm"},
    {4, 2, "経費消化率一覧表", 2115, 2550, "KeihiList_frm"},
    {4, 3, "会務報告", 2115, 3285, "Kaiho_frm"},
    {4, 4, "会議開催報告", 2115, 3975, "KaihoList_frm"},
    {4, 5, "役員会員設定", 4620, 1080, "YakuinKaiin_frm"},
    {4, 6, "専門部会会員設定", 4605, 1695, "BukaiKaiin_frm"},
    {4, 7, "会議登録", 6660, 1065, "Kaigi_frm"},
    {4, 8, "部登録", 6660, 1635, "Bu_frm"},
    {4, 9, "委員会登録", 6660, 2205, "Iin_frm"},
    {4, 10, "予算登録", 6660, 2775, "Yosan_frm"},
    // その他
    {5, 0, "パスワード", 2955, 1080, "PassSet_frm", Act::Password},
    {5, 1, "画面スケール", 2955, 1815, "", Act::Scale},
    {5, 2, "印刷設定", 2955, 2550, "PrtStateSet_frm", Act::Print},
    {5, 3, "年度更新", 2970, 3285, "NendKosin_frm"},
    {5, 4, "郵便番号チェック", 2955, 4020, "YubinChk_frm"},
    {5, 5, "会員抜き出し", 7440, 1050, "KaiinNukidasi_frm"},
    {5, 6, "会費読み込み", 7410, 1830, "KaihiRead_frm"},
    {5, 7, "バックアップ", 5145, 1080, "Backup_frm", Act::Backup},
};

const Entry *findEntry(int tab, int index)
{
    for (const auto &e : kEntries)
        if (e.tab == tab && e.index == index)
            return &e;
    return nullptr;
}

const char *const kTabCaptions[6] = {"会員管理", "会員外管理", "会費管理", "職務請求用紙", "議事録管理", "その他"};
constexpr int kDuesTab = 2;
constexpr int kButtonWidth = 1680;
constexpr int kButtonHeight = 435;

// The heading over the code-table buttons: tab and left edge.
struct MasterLabel {
    int tab;
    int left;
};
const MasterLabel kMasterLabels[4] = {{0, 6645}, {1, 6960}, {2, 7395}, {4, 6960}};

QPointer<main_menu> g_menu;

} // namespace

// ---------------------------------------------------------------- building

main_menu::main_menu()
{
    setAttribute(Qt::WA_DeleteOnClose);
    setDesign(QStringLiteral("メニュー"), 10560, 7455);

    Title = addLabel(QStringLiteral("カルメド名簿管理"), {3735, 255, 3210, 465},
                     {.points = 16, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);
    // Designed for a two-character name; widened so the four characters show.
    Label6 = addLabel(QStringLiteral("キヴォラ"), {435, 315, 780, 285}, {.align = Qt::AlignCenter});
    Label6->setAutoFillBackground(true);
    Label6->setStyleSheet(QStringLiteral("background-color: #E0E0E0;"));

    QStringList pages;
    for (const char *c : kTabCaptions)
        pages << QString::fromUtf8(c);
    SSTab = addTabControl(pages, {360, 1305, 9855, 5190}, 0);

    // The controls of a tab are children of the tab control itself, placed
    // from its corner as designed.
    for (const auto &e : kEntries) {
        auto *b = addButton(QString::fromUtf8(e.caption), {e.left, e.top, kButtonWidth, kButtonHeight}, -1,
                            {.in = SSTab});
        b->setObjectName(QStringLiteral("cmd%1_%2").arg(e.tab).arg(e.index));
        cmd(e.tab).set(e.index, b);
        tabControls_[e.tab].append(b);
    }
    QLabel **masters[4] = {&Label1, &Label2, &Label3, &Label4};
    for (int i = 0; i < 4; ++i) {
        auto *l = addLabel(QStringLiteral("マスター"), {kMasterLabels[i].left, 645, 990, 285},
                           {.align = Qt::AlignCenter, .in = SSTab});
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: #C0FFC0;"));
        *masters[i] = l;
        tabControls_[kMasterLabels[i].tab].append(l);
    }
    message = addLabel(QStringLiteral("業務のボタンを押してください。終了するときは、このメニューを閉じます。"),
                       {780, 6720, 9150, 390}, {.align = Qt::AlignCenter, .caption = true});

    for (int t = 0; t < 6; ++t) {
        cmd(t).onClicked(this, [this, t](int i) { buttonClicked(t, i); });
    }
    connectCommand(SSTab, &QTabWidget::currentChanged, [this](int t) { tabChanged(t); });
    // The button with the focus stands out, whatever moved the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) {
        if (auto *b = qobject_cast<QPushButton *>(from); b && isMenuButton(b))
            setButtonColor(b, NormalButtonColor);
        if (auto *b = qobject_cast<QPushButton *>(to); b && isMenuButton(b))
            setButtonColor(b, FocusButtonColor);
    });
    showTabControls(SSTab->currentIndex());
}

main_menu::~main_menu()
{
    // The window closes inside QWidget's destructor and moves the focus; by
    // then the button arrays are gone, so stop listening first.
    disconnect(qApp, nullptr, this, nullptr);
}

ControlArray<QPushButton> &main_menu::cmd(int tab)
{
    ControlArray<QPushButton> *arrays[6] = {&cmd0, &cmd1, &cmd2, &cmd3, &cmd4, &cmd5};
    return *arrays[tab];
}

const ControlArray<QPushButton> &main_menu::cmd(int tab) const
{
    return const_cast<main_menu *>(this)->cmd(tab);
}

QPushButton *main_menu::button(int tab, int index) const
{
    if (tab < 0 || tab > 5)
        return nullptr;
    return cmd(tab)(index);
}

int main_menu::buttonCount(int tab)
{
    int n = 0;
    for (const auto &e : kEntries)
        n += e.tab == tab;
    return n;
}

// The controls of the tabs not in front are parked far to the left rather
// than hidden: they keep the focus they have and their place in the tab
// order, so Tab and Enter walk through the buttons of every tab, and a parked
// button that gets the focus brings its tab to the front.
void main_menu::showTabControls(int tab)
{
    for (int t = 0; t < 6; ++t) {
        for (QWidget *w : tabControls_[t]) {
            const Control *c = control(w);
            if (!c)
                continue;
            const bool parked = c->left < 0;
            if (t == tab && parked)
                setTwips(w, c->left + kParkOffset, c->top, c->width, c->height);
            else if (t != tab && !parked)
                setTwips(w, c->left - kParkOffset, c->top, c->width, c->height);
        }
    }
}

void main_menu::setButtonColor(QPushButton *b, const QColor &c)
{
    if (!b || !c.isValid())
        return;
    b->setProperty("backColor", c);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #808080; }"
                                    "QPushButton:pressed { border: 2px inset #808080; }")
                         .arg(c.name()));
}

// ---------------------------------------------------------------- start-up work

main_menu *main_menu::instance()
{
    // A menu that has done its closing work is gone for the program.
    return g_menu && !g_menu->closing_ ? g_menu.data() : nullptr;
}

main_menu *main_menu::load()
{
    auto *m = new main_menu;
    g_menu = m;
    bool ok = false;
    try {
        ok = m->startupWork();
    } catch (const std::exception &e) {
        EndOnUntrappedError(e);
        delete m;
        return nullptr;
    }
    if (!ok)
        return nullptr;   // the menu has closed itself and ended the program
    return m;
}

bool main_menu::startupWork()
{
    ResetTempKaiin();
    // A dues import killed while unpacking leaves a file of up to a branch's
    // size in 受信: gone by this start, unless another workstation's import
    // is still at work on it.
    RemoveAbandonedUnpacking(QDir::current().filePath(QStringLiteral("受信")));
    NormalButtonColor = QColor(0xE0, 0xE0, 0xE0);
    FocusButtonColor = QColor(0xFF, 0xC0, 0xC0);
    for (int t = 0; t < 6; ++t)
        for (QPushButton *b : cmd(t).widgets())
            setButtonColor(b, NormalButtonColor);
    OsKind = OsKindFromName(GetOsName());
    UserName = LogonUserName();
    ExcelSave = 0;
    WriteLogIn(UserName);

    {
        Recordset rs(db(), QStringLiteral("SELECT * FROM com ORDER BY Ki DESC"));
        if (rs.eof()) {
            AlertBox(QStringLiteral("会計期間が入っていません。"));
            rs.close();
            close();   // the closing work ends the program
            return false;
        }
        KaikeiStart = rs[QStringLiteral("stKaikei")].toDate();
        KaikeiEnd = rs[QStringLiteral("edKaikei")].toDate();
        KaikeiYear = int16_t(KaikeiStart.year());
        KaikeiHeiseiYear = int16_t(KaikeiYear - 1988);
    }

    LoadDuesPassword();
    enableDuesButtons();

    {
        Recordset rs(db(), QStringLiteral("SELECT * FROM zSysFunc ORDER BY Code"));
        if (rs.recordCount() > 0) {
            rs.findFirst(QStringLiteral("Code"), Value::lng(2));
            PreviewBeforePrint = 0;
            if (!rs.noMatch() && ValDigits(NullToStr(rs[QStringLiteral("contents")])) == 1)
                PreviewBeforePrint = -1;
            rs.findFirst(QStringLiteral("Code"), Value::lng(1));
            ScreenScale = Currency::fromInt(1);
            if (!rs.noMatch())
                ScreenScale = Currency::fromDouble(ValDigits(NullToStr(rs[QStringLiteral("contents")])));
        }
    }

    {
        Recordset rs(db(), QStringLiteral("SELECT * FROM UserOP ORDER BY Code"));
        if (rs.recordCount() > 0) {
            rs.findFirst(QStringLiteral("Code"), Value::integer(1));
            if (rs.noMatch()) {
                DateInputMode = 2;
            } else {
                const double v = std::nearbyint(ValDigits(NullToStr(rs[QStringLiteral("contents")])));
                DateInputMode = int16_t(std::clamp(v, -32768.0, 32767.0));
            }
        }
    }

    ScaleForm(*this);
    SSTab->setCurrentIndex(0);
    show();
    LastTab = 0;
    LastButton = 0;
    focusLastButton();
    return true;
}

void main_menu::showMenu()
{
    show();
    raise();
    activateWindow();
    focusLastButton();
}

// ---------------------------------------------------------------- focus and tabs

void main_menu::changeEvent(QEvent *e)
{
    Form::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !closing_)
        focusLastButton();
}

// The focus goes to the button last used. A button of a tab not in front
// first brings its tab to the front, whose change moves the focus itself.
void main_menu::focusLastButton()
{
    QPushButton *b = button(LastTab, LastButton);
    if (!b)
        return;
    if (SSTab->currentIndex() != LastTab) {
        SSTab->setCurrentIndex(LastTab);
        return;
    }
    if (b->isVisible() && b->isEnabled())
        b->setFocus(Qt::OtherFocusReason);
}

// Without the dues password the dues buttons act on nothing; they are shown
// greyed so that a click that does nothing is not taken for a fault.
void main_menu::enableDuesButtons()
{
    const bool open = DuesPasswordGiven();
    for (QPushButton *b : cmd(kDuesTab).widgets())
        b->setEnabled(open);
}

void main_menu::tabChanged(int tab)
{
    showTabControls(tab);
    enableDuesButtons();
    LastButton = 0;
    if (tab < 0 || tab > 5)
        return;
    const QString caption = SSTab->tabText(tab);
    for (int t = 0; t < 6; ++t) {
        if (caption != QString::fromUtf8(kTabCaptions[t]))
            continue;
        if (t == kDuesTab && !DuesPasswordGiven())
            return;   // shown, but its buttons do nothing
        LastTab = int16_t(t);
        if (QPushButton *b = cmd(t)(0))
            b->setFocus(Qt::OtherFocusReason);
        return;
    }
}

bool main_menu::isMenuButton(const QWidget *w) const
{
    for (int t = 0; t < 6; ++t)
        if (cmd(t).indexOf(w) >= 0)
            return true;
    return false;
}

void main_menu::fieldGotFocus(QWidget *field)
{
    for (int t = 0; t < 6; ++t) {
        if (cmd(t).indexOf(field) >= 0) {
            if (SSTab->currentIndex() != t)
                SSTab->setCurrentIndex(t);
            return;
        }
    }
    Form::fieldGotFocus(field);
}

// ---------------------------------------------------------------- opening screens

void main_menu::buttonClicked(int tab, int index)
{
    const Entry *e = findEntry(tab, index);
    if (!e || closing_)
        return;
    if (tab == kDuesTab && !DuesPasswordGiven())
        return;
    switch (e->act) {
    case Act::Scale:
        LastTab = int16_t(tab);
        LastButton = int16_t(index);
        ChangeScreenScale();
        return;
    case Act::Password:
        LastTab = int16_t(tab);
        LastButton = int16_t(index);
        openPasswordScreen(tab == kDuesTab ? 2 : 0);
        return;
    case Act::Print:
        LastTab = int16_t(tab);
        LastButton = int16_t(index);
        ShowPrintSetting();
        return;
    case Act::Backup:
    case Act::Screen: {
        const QString name = QString::fromUtf8(e->screen);
        if (!IsScreenRegistered(name) && !open_.value(name))
            return;   // not built yet: the button does nothing
        showMinimized();
        LastTab = int16_t(tab);
        LastButton = int16_t(index);
        // The full backup has no opening work and ends the program instead
        // of bringing the menu back.
        openScreen(name, e->act == Act::Screen, e->act == Act::Screen);
        return;
    }
    }
}

bool main_menu::openScreen(const QString &name, bool callInit, bool returnsToMenu)
{
    QPointer<QWidget> w = open_.value(name);
    if (!w) {
        w = CreateScreen(name);
        if (!w)
            return false;
        w->setAttribute(Qt::WA_DeleteOnClose);
        open_.insert(name, w);
    }
    auto *form = qobject_cast<Form *>(w.data());
    if (form) {
        form->setReturnsToMenu(returnsToMenu);
        ScaleForm(*form);
    }
    w->show();
    w->raise();
    w->activateWindow();
    if (form && callInit)
        form->runInit();
    return true;
}

void main_menu::openPasswordScreen(int mode)
{
    showMinimized();
    const QString key = QStringLiteral("PassSet_frm");
    QPointer<QWidget> w = open_.value(key);
    auto *screen = qobject_cast<PassSet_frm *>(w.data());
    if (!screen) {
        screen = new PassSet_frm;
        open_.insert(key, screen);
    }
    ScaleForm(*screen);
    screen->show();
    screen->raise();
    screen->activateWindow();
    screen->init(mode);
}

void main_menu::ShowPasswordSetting()
{
    openPasswordScreen(0);
}

void main_menu::ShowPrintSetting()
{
    showMinimized();
    const QString key = QStringLiteral("PrtStateSet_frm");
    auto *screen = qobject_cast<PrtStateSet_frm *>(open_.value(key).data());
    if (!screen) {
        screen = new PrtStateSet_frm;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        open_.insert(key, screen);
    }
    screen->setReturnsToMenu(true);
    ScaleForm(*screen);
    screen->show();
    screen->raise();
    screen->activateWindow();
    screen->init(PreviewBeforePrint);
}

void main_menu::ChangeScreenScale()
{
    const QString current = NumToStr(Value(ScreenScale));
    const QString answer = RequestInput(QStringLiteral("画面スケールを入力します。(標準=1)"), current);
    // What the office types here is often full-width (「１．５」); a text that
    // is no number is refused rather than taken for the smallest scale, and a
    // number beyond the scales is held to the nearest one.
    const TypedNumber typed = ReadTypedNumber(
            answer, {NumberShape::Fraction, -std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()});
    QString stored;
    switch (typed.fault) {
    case NumberFault::Blank:
        stored = current;
        break;
    case NumberFault::TooSmall:
        stored = QStringLiteral("0.7");
        break;
    case NumberFault::TooLarge:
        stored = QStringLiteral("1.5");
        break;
    case NumberFault::None:
        stored = typed.value < 0.7   ? QStringLiteral("0.7")
                : typed.value > 1.5 ? QStringLiteral("1.5")
                                    : TrimAroundNumber(NarrowNumberText(answer));
        break;
    default:
        AlertBox(QStringLiteral("画面スケールは0.7から1.5までの数値で入力してください。"));
        return;
    }

    Recordset rs(db(), QStringLiteral("SELECT * FROM zSysFunc WHERE Code = ?"), {Value::lng(1)});
    if (rs.eof()) {
        rs.addNew();
        rs.setField(QStringLiteral("Code"), Value::lng(1));
    } else {
        rs.edit();
    }
    rs.setField(QStringLiteral("contents"), Value::text(stored));
    rs.update();
    rs.close();
    ScreenScale = Currency::fromDouble(ValDigits(stored));
    // The new scale shows from the next start.
    close();
}

void main_menu::restore()
{
    if (closing_)
        return;
    showNormal();
    raise();
    activateWindow();
    focusLastButton();
}

// ---------------------------------------------------------------- closing work

void main_menu::closeEvent(QCloseEvent *e)
{
    if (closing_) {
        Form::closeEvent(e);
        return;
    }
    Form::closeEvent(e);
    if (!e->isAccepted())
        return;
    closing_ = true;
    WriteLogOut(UserName);
    CloseDb();
    EndProgram(0);
}

void RestoreMainMenu()
{
    if (main_menu *m = main_menu::instance())
        m->restore();
}

} // namespace kr
