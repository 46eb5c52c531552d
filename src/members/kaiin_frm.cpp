#include "kaiin_frm.h"

#include "hojin_frm.h"
#include "rireki_frm.h"

#include "members/queries/ledger.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"

#include "members/queries/member_queries.h"

#include "codes/code_common.h"
#include "shared/dates/dates.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/text/kana.h"
#include "shared/text/sjis.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"
#include "shared/dates/dates.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shell/zip_to_address.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>

namespace kr {

using namespace members;

namespace {

QString U(const char *s) { return QString::fromUtf8(s); }

const char *const kMarkTake = "○";
const char *const kMarkDrop = "×";

const QString kBusy = QStringLiteral("他の端末が使用中のため保存できませんでした。");
const QString kDuplicate = QStringLiteral("既に存在します。");

Ime imeOf(InputMode m)
{
    switch (m) {
    case InputMode::Off: return Ime::Off;
    case InputMode::Hiragana: return Ime::Hiragana;
    case InputMode::HalfKatakana: return Ime::HalfKatakana;
    }
    return Ime::Default;
}

// Rows of a tab page, in twips from the page's top.
int row(int i) { return 200 + i * 390; }

// The three flags of the basic tab stored as ticked (1) or not (0).
struct FlagBox {
    const char *column;
    QCheckBox *Kaiin_frm::*box;
};
constexpr FlagBox kBasicFlags[] = {
    {"SendFlag", &Kaiin_frm::chkjitaku},
    {"PrtFlag", &Kaiin_frm::chkprt},
    {"EditFlag", &Kaiin_frm::chkSinki},
};

// The dates of the basic tab: column, year box, caption.
struct DateField {
    const char *column;
    int year;
    const char *caption;
};
constexpr DateField kBasicDates[] = {
    {"NyukaiBi", 4, "入会年月日"},
    {"TorokuBi", 7, "登録年月日"},
    {"BirthDay", 10, "生年月日"},
    {"KosinBi", 84, "有効年月日"},
    {"SyokiToroku", 77, "発行年月日"},
};

Kaiin_frm::SaveResult refused(const QString &notice, QWidget *box, bool memberRow)
{
    return {Kaiin_frm::SaveOutcome::Refused, notice, box, memberRow, {}};
}

} // namespace

// ---------------------------------------------------------------- layout

Kaiin_frm::Kaiin_frm()
{
    setDesign(QStringLiteral("会員登録"), 12300, 9000);
    setReturnsToMenu(true);
    buildLayout();
    bindFields();

    Command.onClicked(this, [this](int i) { onCommand(i); });
    bindKey(Qt::Key_Escape, [this] { onCommand(0); });
    bindKey(Qt::Key_F1, [this] { onCommand(1); });
    bindKey(Qt::Key_F2, [this] { onCommand(2); });
    bindKey(Qt::Key_F10, [this] { onCommand(3); });
    bindKey(Qt::Key_F9, [this] { onCommand(4); });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { stepMember(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { stepMember(true); });
    connectCommand(SSTab1, &QTabWidget::currentChanged, [this](int tab) { onTabShown(tab); });

    // Member type: each click runs its rule.
    connectCommand(chkkojin, &QRadioButton::clicked, [this] {
        MemberType t = typeOnCard();
        t.selectKojin();
        applyMemberType(t);
    });
    connectCommand(chkhojin, &QRadioButton::clicked, [this] {
        MemberType t = typeOnCard();
        t.selectHojin();
        applyMemberType(t);
    });
    connectCommand(chksyain, &QCheckBox::clicked, [this] {
        MemberType t = typeOnCard();
        t.clickSyain();
        applyMemberType(t);
    });
    connectCommand(chksiyonin, &QCheckBox::clicked, [this] {
        MemberType t = typeOnCard();
        t.clickSiyonin();
        applyMemberType(t);
    });
    connectCommand(cmdHojin, &QPushButton::clicked, [this] { openCorporateDetails(); });

    // Each tab's own save button runs its save alone, in a transaction of its own.
    const QList<QPair<QPushButton *, SaveResult (Kaiin_frm::*)()>> tabSaves = {
        {cmdKihonSave, &Kaiin_frm::saveBasic},       {cmdRenrakuSave, &Kaiin_frm::saveContact},
        {cmdSikakuSave, &Kaiin_frm::saveQualification}, {cmdBukaiSave, &Kaiin_frm::saveSectionsAndPosts},
        {cmdHojoSave, &Kaiin_frm::saveAssistant},   {cmdHonsekiSave, &Kaiin_frm::saveDomicile},
        {cmdHTHSave, &Kaiin_frm::saveHistories},
    };
    for (const auto &[button, save] : tabSaves) {
        auto fn = save;
        connectCommand(button, &QPushButton::clicked, [this, fn] { runSaves({fn}); });
    }

    F6.onClicked(this, [this](int i) { F6_Click(i); });
    // The paired lists: a click ticks, the arrows move the ticked rows.
    connectCommand(ListetcSikaku, &FlexGrid::clicked, [this] { toggleMark(ListetcSikaku, U(kMarkDrop)); });
    connectCommand(ListBukai, &FlexGrid::clicked, [this] { toggleMark(ListBukai, U(kMarkDrop)); });
    connectCommand(ListetcSikakuMoto, &FlexGrid::clicked, [this] { toggleMark(ListetcSikakuMoto, U(kMarkTake)); });
    connectCommand(ListBukaiMoto, &FlexGrid::clicked, [this] { toggleMark(ListBukaiMoto, U(kMarkTake)); });
    connectCommand(cmdetcSikakuIns, &QPushButton::clicked, [this] { takeMarked(ListetcSikaku, ListetcSikakuMoto, "資格名"); });
    connectCommand(cmdBukaiIns, &QPushButton::clicked, [this] { takeMarked(ListBukai, ListBukaiMoto, "部会名"); });
    connectCommand(cmdetsSikakuDel, &QPushButton::clicked, [this] { dropMarked(ListetcSikaku, ListetcSikakuMoto); });
    connectCommand(cmdBukaiDel, &QPushButton::clicked, [this] { dropMarked(ListBukai, ListBukaiMoto); });
    connectCommand(ListYakuin, &FlexGrid::clicked, [this] { yakuinClick(); });
    connectCommand(ListYakuin, &FlexGrid::scrolled, [this] {
        if (NextRowFlag) {
            NextRowFlag = 0;
            YakuincboxShow();
        } else {
            YakuinBox->hide();
        }
    });

    // The two history grids: one design, their differences as data.
    HistoryGridDesign member{
        .kinds = {{"Henkou", "変更履歴", HistoryKind::KaiinHenkou, {"変更日", "変更事由"}},
                  {"Torikesi", "取消履歴", HistoryKind::KaiinTorikesi, {"取消日", "取消事由"}},
                  {"Haigyou", "廃業履歴", HistoryKind::KaiinHaigyou, {"廃業日", "廃業事由"}},
                  {"Syobun", "処分履歴", HistoryKind::KaiinSyobun, {"処分日１", "処分日２"}},
                  {"Saihakou", "再発行履歴", HistoryKind::KaiinSaihakou, {"再発行日", "停止開始", "停止終了"}}},
        .emptyArg = QStringLiteral("Henkou"),
        .loadNeedsOwner = true,
    };
    HistoryGridDesign assistant{
        .kinds = {{"", "", std::nullopt, {"年月日", "事　由"}},
                  {"HojoSechi", "補助者設置履歴", HistoryKind::HojoSechi, {"設置日", "設置事由"}, false},
                  {"HojoKosin", "補助者更新履歴", HistoryKind::HojoKosin, {"更新日", "更新事由"}},
                  {"HojoHenkou", "補助者変更履歴", HistoryKind::HojoHenkou, {"変更日", "変更事由"}},
                  {"HojoHaisi", "補助者廃止履歴", HistoryKind::HojoHaisi, {"廃止日", "廃止事由"}}},
        .emptyArg = QString(),
        .imeByColumnOnly = true,
        .deleteNeedsDate = true,
    };
    henkouGrid_ = std::make_unique<HistoryGrid>(*this, ListHenkou, tBoxKaiin, sTitleKaiin, member, NextRowFlag);
    hojoGrid_ = std::make_unique<HistoryGrid>(*this, ListHojo, tBox, sTitle, assistant, NextRowFlag);
    for (HistoryGrid *g : {henkouGrid_.get(), hojoGrid_.get()}) {
        g->save = [this](const HistoryGridKind &k, const HistoryGridRow &r) { return saveGridRow(k, r); };
        g->remove = [this](const HistoryGridKind &k, int16_t eda) { deleteGridRow(k, eda); };
        connectCommand(g->grid(), &FlexGrid::clicked, [g] { g->click(); });
        connectCommand(g->grid(), &FlexGrid::scrolled, [g] { g->scrolled(); });
    }
    henkouGrid_->owner = [this] { return memberNo(); };
    hojoGrid_->owner = [this] { return ReadMemberNumber(boxText(29)).value; };
    connectCommand(cmdHojoLeft, &QPushButton::clicked, [this] { browseAssistant(false); });
    connectCommand(cmdHojoRight, &QPushButton::clicked, [this] { browseAssistant(true); });
    connectCommand(cmdHojoDel, &QPushButton::clicked, [this] { HojoDel(); });
}

void Kaiin_frm::buildLayout()
{
    Title = addLabel(QStringLiteral("カルメド会員登録"), {120, 90, 6000, 480}, {.points = 15.75, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);

    // A box or list of the field table at its place; its order, length and
    // input mode come from the table.
    auto makeBox = [this](int i, QWidget *in, Twips at) {
        const CardField *f = FindCardField(i);
        Q_ASSERT(f);
        const BoxOpts opts{.maxLength = f->maxBytes, .ime = imeOf(f->ime),
                           .align = DateGroupOf(i) ? Qt::AlignHCenter : (i == 29 ? Qt::AlignRight : Qt::AlignLeft),
                           .in = in};
        if (f->multiLine)
            eboxMemo.set(i, addMemoBox(at, f->order, opts));
        else
            ebox.set(i, addTextBox(at, f->order, opts));
    };
    auto makeList = [this](int i, QWidget *in, Twips at) {
        cbox.set(i, addComboBox(at, FindCardField(i, true)->order, {.in = in}));
    };
    auto cap = [this](QWidget *in, const QString &text, int left, int top, int width = 1300) {
        return addLabel(text, {left, top + 30, width, 285}, {.caption = true, .in = in});
    };
    // Year, month and day boxes with their captions.
    auto date = [&](QWidget *in, const char *caption, int year, int left, int top) {
        if (caption)
            cap(in, U(caption), left, top);
        const int x = left + 1350;
        makeBox(year, in, {x, top, 700, 315});
        addLabel(QStringLiteral("年"), {x + 720, top + 30, 240, 285}, {.in = in});
        makeBox(year + 1, in, {x + 980, top, 450, 315});
        addLabel(QStringLiteral("月"), {x + 1450, top + 30, 240, 285}, {.in = in});
        makeBox(year + 2, in, {x + 1710, top, 450, 315});
        addLabel(QStringLiteral("日"), {x + 2180, top + 30, 240, 285}, {.in = in});
    };
    auto text = [&](QWidget *in, const char *caption, int box, int left, int top, int width) {
        if (caption)
            cap(in, U(caption), left, top);
        makeBox(box, in, {left + 1350, top, width, 315});
    };

    // ---- header
    cap(nullptr, QStringLiteral("管理番号"), 120, 720, 1000);
    makeBox(0, nullptr, {1150, 720, 1700, 315});
    cap(nullptr, QStringLiteral("会員番号"), 3000, 720, 1000);
    makeBox(1, nullptr, {4050, 720, 1400, 315});
    // The lookup buttons F6(i), each beside what it serves.
    auto lookup = [this](int i, QWidget *in, int left, int top) {
        auto *b = addLookupButton({left, top, 420, 330}, -1, {.in = in});
        b->setFocusPolicy(Qt::NoFocus);
        F6.set(i, b);
    };
    lookup(0, nullptr, 5550, 710);
    delKaiin = addCheckBox(QStringLiteral("削除会員"), {6150, 720, 1400, 315});
    cmdLeft = addButton(QStringLiteral("←　前へ"), {7700, 690, 1350, 375});
    cmdRight = addButton(QStringLiteral("次へ →"), {9150, 690, 1350, 375});
    cap(nullptr, QStringLiteral("ﾌﾘｶﾞﾅ"), 120, 1140, 1000);
    makeBox(2, nullptr, {1150, 1140, 3600, 315});
    cap(nullptr, QStringLiteral("名前"), 4900, 1140, 700);
    makeBox(3, nullptr, {5550, 1140, 3600, 315});
    sInfo = addLabel(QString(), {9300, 1170, 2800, 285});

    SSTab1 = addTabControl({QStringLiteral("基本情報"), QStringLiteral("連絡先"), QStringLiteral("資格情報"),
                            QStringLiteral("専門部会・役員"), QStringLiteral("補助者"), QStringLiteral("本籍等"),
                            QStringLiteral("変更･取消･廃業")},
                           {120, 1560, 12060, 6420});
    QWidget *p[7];
    for (int i = 0; i < 7; ++i)
        p[i] = SSTab1->widget(i);
    const Twips saveAt{9700, row(13) - 60, 2100, 450};
    auto saveButton = [&](int page, const char *caption) { return addButton(U(caption), saveAt, -1, {.in = p[page]}); };

    // ---- 基本情報
    date(p[0], "入会年月日", 4, 150, row(0));
    date(p[0], "登録年月日", 7, 150, row(1));
    date(p[0], "発行年月日", 77, 150, row(2));
    date(p[0], "有効年月日", 84, 150, row(3));
    date(p[0], "生年月日", 10, 150, row(4));
    sNenrei = addLabel(QString(), {4150, row(4) + 30, 500, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = p[0]});
    addLabel(QStringLiteral("歳"), {4700, row(4) + 30, 300, 285}, {.in = p[0]});
    cap(p[0], QStringLiteral("性別"), 150, row(5));
    makeList(0, p[0], {1500, row(5), 1200, 315});
    cap(p[0], QStringLiteral("支部"), 150, row(6));
    makeList(1, p[0], {1500, row(6), 2800, 315});
    cap(p[0], QStringLiteral("備考"), 150, row(7));
    makeBox(83, p[0], {1500, row(7), 5000, 1500});
    chkkojin = addOptionButton(QStringLiteral("個人"), {7000, row(0), 1000, 315}, -1, {.in = p[0]});
    chkhojin = addOptionButton(QStringLiteral("法人"), {8100, row(0), 1000, 315}, -1, {.in = p[0]});
    chksyain = addCheckBox(QStringLiteral("社員"), {8300, row(1), 1000, 315}, -1, {.in = p[0]});
    chksiyonin = addCheckBox(QStringLiteral("使用人"), {9400, row(1), 1200, 315}, -1, {.in = p[0]});
    // The pair excludes itself by its rules, which can also leave both unselected.
    chkkojin->setAutoExclusive(false);
    chkhojin->setAutoExclusive(false);
    chkjitaku = addCheckBox(QStringLiteral("自宅送付"), {7000, row(2), 2000, 315}, -1, {.in = p[0]});
    chkprt = addCheckBox(QStringLiteral("印刷抑止"), {7000, row(3), 2000, 315}, -1, {.in = p[0]});
    chkSinki = addCheckBox(QStringLiteral("転入"), {7000, row(4), 2000, 315}, -1, {.in = p[0]});
    cap(p[0], QStringLiteral("最終変更"), 7000, row(6), 1200);
    sHenkouNen = addLabel(QString(), {8250, row(6) + 30, 3000, 285}, {.in = p[0]});
    lookup(2, p[0], 11300, row(6));
    cap(p[0], QStringLiteral("廃業"), 7000, row(7), 1200);
    sHaigyouNen = addLabel(QString(), {8250, row(7) + 30, 3000, 285}, {.in = p[0]});
    lookup(19, p[0], 11300, row(7));
    cmdKihonSave = saveButton(0, "基本情報保存");

    // ---- 連絡先
    text(p[1], "〒", 13, 150, row(0), 1000);
    lookup(3, p[1], 2600, row(0));
    text(p[1], "住所", 14, 150, row(1), 4500);
    text(p[1], nullptr, 15, 150, row(2), 4500);
    text(p[1], nullptr, 16, 150, row(3), 4500);
    text(p[1], "電話", 17, 150, row(4), 1700);
    cap(p[1], QStringLiteral("ファックス"), 3350, row(4), 1100);
    makeBox(18, p[1], {4450, row(4), 1700, 315});
    text(p[1], "事務所名", 19, 150, row(5), 4500);
    text(p[1], "〒", 20, 150, row(6), 1000);
    lookup(10, p[1], 2600, row(6));
    text(p[1], "住所", 21, 150, row(7), 4500);
    text(p[1], nullptr, 22, 150, row(8), 4500);
    text(p[1], nullptr, 23, 150, row(9), 4500);
    text(p[1], "電話", 24, 150, row(10), 1700);
    cap(p[1], QStringLiteral("ファックス"), 3350, row(10), 1100);
    makeBox(25, p[1], {4450, row(10), 1700, 315});
    text(p[1], "URL", 26, 6400, row(0), 3900);
    text(p[1], "E-Mail", 27, 6400, row(1), 3900);
    cap(p[1], QStringLiteral("FAX切替"), 6400, row(2));
    chkkirikae = addCheckBox(QStringLiteral("切り替える場合はチェック"), {7750, row(2), 3500, 315}, -1, {.in = p[1]});
    text(p[1], "Fnet", 72, 6400, row(3), 900);
    text(p[1], "ID", 56, 6400, row(4), 1700);
    text(p[1], "パスワード", 76, 6400, row(5), 1700);
    cap(p[1], QStringLiteral("支部"), 6400, row(6));
    sSibuNamae = addLabel(QString(), {7750, row(6) + 30, 3500, 285}, {.in = p[1]});
    cmdRenrakuSave = saveButton(1, "連絡先保存");

    // ---- 資格情報
    cap(p[2], QStringLiteral("資格"), 150, row(0));
    makeList(2, p[2], {1500, row(0), 3000, 315});
    cap(p[2], QStringLiteral("その他資格"), 150, row(1));
    // The member's list on the left, the code table on the right.
    auto pair = [&](QWidget *in, FlexGrid *&mine, FlexGrid *&master, QPushButton *&ins, QPushButton *&del,
                    int top, int height) {
        mine = addGrid({1500, top, 3300, height}, -1, {.in = in});
        master = addGrid({5700, top, 3300, height}, -1, {.in = in});
        ins = addButton(QStringLiteral("←"), {4900, top + height / 2 - 500, 700, 400}, -1, {.in = in});
        del = addButton(QStringLiteral("→"), {4900, top + height / 2 + 100, 700, 400}, -1, {.in = in});
        for (FlexGrid *g : {mine, master}) {
            g->setFixedCols(0);
            g->setFixedRows(1);
        }
    };
    pair(p[2], ListetcSikaku, ListetcSikakuMoto, cmdetcSikakuIns, cmdetsSikakuDel, row(1), 2900);
    cap(p[2], QStringLiteral("備考"), 150, row(9));
    makeBox(28, p[2], {1500, row(9), 6500, 1200});
    cmdSikakuSave = saveButton(2, "資格情報保存");

    // ---- 専門部会・役員
    cap(p[3], QStringLiteral("登録年月日"), 150, row(0));
    sTorokuNen = addLabel(QString(), {1500, row(0) + 30, 700, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = p[3]});
    addLabel(QStringLiteral("年"), {2220, row(0) + 30, 240, 285}, {.in = p[3]});
    sTorokuTuki = addLabel(QString(), {2480, row(0) + 30, 450, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = p[3]});
    addLabel(QStringLiteral("月"), {2950, row(0) + 30, 240, 285}, {.in = p[3]});
    sTorokuHi = addLabel(QString(), {3210, row(0) + 30, 450, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = p[3]});
    addLabel(QStringLiteral("日"), {3680, row(0) + 30, 240, 285}, {.in = p[3]});
    cap(p[3], QStringLiteral("専門部会"), 150, row(1));
    pair(p[3], ListBukai, ListBukaiMoto, cmdBukaiIns, cmdBukaiDel, row(1), 2100);
    cap(p[3], QStringLiteral("役員"), 150, row(7));
    ListYakuin = addGrid({1000, row(7), 10800, 2200}, -1, {.in = p[3]});
    ListYakuin->setFixedCols(0);
    YakuinBox = addTextBox({0, 0, 600, 300}, -1, {.in = p[3]});
    Yakuincbox = addComboBox({0, 0, 2400, 300}, -1, {.in = p[3]});
    YakuinBox->hide();
    Yakuincbox->hide();
    cmdBukaiSave = saveButton(3, "専門部会･役員保存");

    // ---- 補助者
    text(p[4], "コード", 29, 150, row(0), 1200);
    lookup(1, p[4], 2800, row(0));
    text(p[4], "ﾌﾘｶﾞﾅ", 30, 150, row(1), 3500);
    text(p[4], "名前", 31, 150, row(2), 3500);
    text(p[4], "〒", 32, 150, row(3), 1000);
    lookup(18, p[4], 2600, row(3));
    text(p[4], "住所", 33, 150, row(4), 4000);
    text(p[4], nullptr, 34, 150, row(5), 4000);
    text(p[4], nullptr, 35, 150, row(6), 4000);
    text(p[4], "電話", 36, 150, row(7), 1700);
    text(p[4], "ファックス", 37, 150, row(8), 1700);
    date(p[4], "誕生日", 73, 150, row(9));
    sHojonenrei = addLabel(QString(), {4150, row(9) + 30, 500, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = p[4]});
    addLabel(QStringLiteral("歳"), {4700, row(9) + 30, 300, 285}, {.in = p[4]});
    date(p[4], "設置年月日", 87, 6100, row(0));
    date(p[4], "発行年月日", 80, 6100, row(1));
    date(p[4], "有効年月日", 90, 6100, row(2));
    text(p[4], "更新事由", 93, 6100, row(3), 4200);
    date(p[4], "変更年月日", 94, 6100, row(4));
    text(p[4], "変更事由", 97, 6100, row(5), 4200);
    date(p[4], "廃止年月日", 98, 6100, row(6));
    text(p[4], "廃止事由", 101, 6100, row(7), 4200);
    auto edaLabel = [&](QWidget *in, int left, int top) {
        return addLabel(QString(), {left, top + 30, 400, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter, .in = in});
    };
    sKosinNo = edaLabel(p[4], 9950, row(2));
    sHenkouNo = edaLabel(p[4], 9950, row(4));
    sHaisiNo = edaLabel(p[4], 9950, row(6));
    lookup(4, p[4], 10450, row(2));
    lookup(5, p[4], 10450, row(4));
    lookup(6, p[4], 10450, row(6));
    sTitle = addLabel(QString(), {6100, row(8) + 30, 3000, 285}, {.caption = true, .in = p[4]});
    ListHojo = addGrid({6100, row(8) + 330, 5800, 1500}, -1, {.in = p[4]});
    tBox = addTextBox({0, 0, 600, 300}, -1, {.in = p[4]});
    cmdHojoLeft = addButton(QStringLiteral("←　前へ"), {150, row(11), 1400, 400}, -1, {.in = p[4]});
    cmdHojoRight = addButton(QStringLiteral("次へ →"), {1650, row(11), 1400, 400}, -1, {.in = p[4]});
    cmdHojoDel = addButton(QStringLiteral("補助者削除"), {3150, row(11), 1700, 400}, -1, {.in = p[4]});
    cmdHojoSave = saveButton(4, "補助者保存");

    // ---- 本籍等: domicile, main office, then the five secondary offices
    auto r5 = [](int i) { return 150 + i * 345; };
    text(p[5], "本籍", 38, 150, r5(0), 1000);
    lookup(11, p[5], 9450, r5(0));
    makeBox(39, p[5], {2600, r5(0), 6800, 315});
    cap(p[5], QStringLiteral("主たる事務所"), 150, r5(1), 2000);
    text(p[5], "事務所名", 102, 150, r5(2), 8050);
    text(p[5], "所在地", 40, 150, r5(3), 1000);
    lookup(12, p[5], 9450, r5(3));
    makeBox(41, p[5], {2600, r5(3), 6800, 315});
    text(p[5], "電話", 103, 150, r5(4), 1700);
    cap(p[5], QStringLiteral("フックス"), 3350, r5(4), 1100);
    makeBox(104, p[5], {4450, r5(4), 1700, 315});
    cap(p[5], QStringLiteral("従たる事務所"), 150, r5(5), 2000);
    for (int n = 0; n < SecondaryOffices().size(); ++n) {
        const OfficeBoxes &o = SecondaryOffices()[n];
        const int top = r5(6 + 2 * n);
        text(p[5], "所在地", o.yubin, 150, top, 1000);
        lookup(13 + n, p[5], 9450, top);
        makeBox(o.addr, p[5], {2600, top, 6800, 315});
        text(p[5], "電話", o.tel, 150, top + 345, 1700);
        cap(p[5], QStringLiteral("フックス"), 3350, top + 345, 1100);
        makeBox(o.fax, p[5], {4450, top + 345, 1700, 315});
    }
    cmdHojin = addButton(QStringLiteral("法人登録"), {9700, r5(2), 2100, 450}, -1, {.in = p[5]});
    cmdHonsekiSave = saveButton(5, "本籍等保存");

    // ---- 変更･取消･廃業
    date(p[6], "変更年月日", 42, 150, row(0));
    cap(p[6], QStringLiteral("変更事由"), 150, row(1));
    makeBox(48, p[6], {1500, row(1), 3300, 700});
    date(p[6], "取消年月日", 49, 150, row(3));
    cap(p[6], QStringLiteral("取消事由"), 150, row(4));
    makeBox(52, p[6], {1500, row(4), 3300, 700});
    date(p[6], "廃業年月日", 53, 150, row(6));
    cap(p[6], QStringLiteral("廃業事由"), 150, row(7));
    makeList(3, p[6], {1500, row(7), 3000, 315});
    cbox(3)->setEditable(true);
    sKaiinHenkouNo = edaLabel(p[6], 3950, row(0));
    sKaiinTorikesiNo = edaLabel(p[6], 3950, row(3));
    sKaiinHaigyouNo = edaLabel(p[6], 3950, row(6));
    sKaiinSyobunNo = edaLabel(p[6], 3950, row(8));
    sKaiinSaihakouNo = edaLabel(p[6], 3950, row(10));
    lookup(7, p[6], 4400, row(0));
    lookup(8, p[6], 4400, row(3));
    lookup(9, p[6], 4400, row(6));
    lookup(20, p[6], 4400, row(8));
    lookup(21, p[6], 4400, row(10));
    sTitleKaiin = addLabel(QString(), {4950, row(0) + 30, 3000, 285}, {.caption = true, .in = p[6]});
    ListHenkou = addGrid({4950, row(0) + 330, 6950, 4500}, -1, {.in = p[6]});
    tBoxKaiin = addTextBox({0, 0, 600, 300}, -1, {.in = p[6]});
    date(p[6], "処分年月日1", 57, 150, row(8));
    date(p[6], "処分年月日2", 60, 150, row(9));
    date(p[6], "再発行年月日", 63, 150, row(10));
    date(p[6], "業務停止期間", 66, 150, row(11));
    date(p[6], "～", 69, 150, row(12));
    cmdHTHSave = saveButton(6, "保存");

    // ---- status line and commands
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {120, 8040, 6000, 285}, {.caption = true});
    const char *commands[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)", "台帳(F9)"};
    for (int i = 0; i < 5; ++i)
        Command.set(i, addButton(U(commands[i]), {120 + i * 2000, 8400, 1850, 450}));

    // The assistant procedures' box: never shown.
    eHojo = new QLineEdit(this);
    eHojo->hide();
}

void Kaiin_frm::bindFields()
{
    auto textField = [this](const char *column, int box) {
        return FieldBinding{.column = QString::fromLatin1(column), .kind = FieldKind::Text, .box = boxWidget(box)};
    };
    basicFields_ = {
        {.column = QStringLiteral("Sex"), .kind = FieldKind::Combo, .box = cbox(0)},
        {.column = QStringLiteral("SibuCode"), .kind = FieldKind::Combo, .box = cbox(1)},
    };
    const QList<QPair<const char *, int>> contact = {
        {"yubin", 13}, {"Addr1", 14}, {"Addr2", 15}, {"Addr3", 16}, {"Tel", 17}, {"Fax", 18},
        {"oNamae", 19}, {"oYubin", 20}, {"oAddr1", 21}, {"oAddr2", 22}, {"oAddr3", 23}, {"oTel", 24},
        {"oFax", 25}, {"Url", 26}, {"EMAIL", 27}, {"Fnet", 72}, {"ID", 56}, {"Pass", 76},
    };
    for (const auto &[column, box] : contact)
        contactFields_.append(textField(column, box));
    qualificationFields_ = {
        {.column = QStringLiteral("SikakuCode"), .kind = FieldKind::Combo, .box = cbox(2)},
        textField("Bikou", 28),
    };
    const QList<QPair<const char *, int>> domicile = {
        {"hYubin", 38}, {"Honseki", 39}, {"MainNamae", 102}, {"MainYubin", 40},
        {"MainAddr", 41}, {"MainTel", 103}, {"MainFax", 104},
    };
    for (const auto &[column, box] : domicile)
        domicileFields_.append(textField(column, box));
    for (int n = 0; n < SecondaryOffices().size(); ++n) {
        const OfficeBoxes &o = SecondaryOffices()[n];
        const QString k = QString::number(n + 1);
        officeFields_ += FieldBindings{
            {.column = QStringLiteral("Yubin") + k, .kind = FieldKind::Text, .box = ebox(o.yubin)},
            {.column = QStringLiteral("Addr") + k, .kind = FieldKind::Text, .box = ebox(o.addr)},
            {.column = QStringLiteral("Tel") + k, .kind = FieldKind::Text, .box = ebox(o.tel)},
            {.column = QStringLiteral("Fax") + k, .kind = FieldKind::Text, .box = ebox(o.fax)},
        };
    }
}

QWidget *Kaiin_frm::boxWidget(int index) const
{
    if (QLineEdit *b = ebox(index))
        return b;
    return eboxMemo(index);
}

QString Kaiin_frm::boxText(int index) const
{
    if (QLineEdit *b = ebox(index))
        return b->text();
    if (QPlainTextEdit *m = eboxMemo(index))
        return m->toPlainText();
    return QString();
}

void Kaiin_frm::setBoxText(int index, const QString &text)
{
    if (QLineEdit *b = ebox(index))
        b->setText(text);
    else if (QPlainTextEdit *m = eboxMemo(index))
        m->setPlainText(text);
}

// ---------------------------------------------------------------- opening, clearing, closing

void Kaiin_frm::init()
{
    FillSexCombo(cbox(0));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(1));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sikaku ORDER BY Code"), cbox(2));
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM HaigyouRiyu ORDER BY Code"), cbox(3));
    setKeyPreview(true);
    {
        const QSignalBlocker quiet(SSTab1);
        SSTab1->setCurrentIndex(0);
    }
    delKaiin->setChecked(false);
    KaiinClear();
}

void Kaiin_frm::KaiinClear()
{
    ClearForm(*this);
    NewFlag = true;
    heldKaiinNo_.reset();
    for (QLabel *l : {sSibuNamae, sHenkouNen, sHaigyouNen, sNenrei, sTorokuNen, sTorokuTuki, sTorokuHi, sHojonenrei})
        l->clear();
    applyMemberType(MemberType{});
    for (QCheckBox *c : {chkjitaku, chkprt, chkkirikae, chkSinki})
        c->setChecked(false);
    SelectComboByItemData(cbox(0), Value(1));
    NextRowFlag = 0;
    pendingTakeover_.reset();
    // The lists to their headings, the code tables unmarked.
    listHead(ListetcSikaku, "資格名");
    ListetcSikaku->setRows(1);
    listHead(ListBukai, "部会名");
    ListBukai->setRows(1);
    fillMaster(ListetcSikakuMoto, CodeList::EtcSikaku);
    fillMaster(ListBukaiMoto, CodeList::Bukai);
    ListYakuin->setRows(1);
    YakuinHead();
    for (QWidget *w : {static_cast<QWidget *>(YakuinBox), static_cast<QWidget *>(Yakuincbox)})
        w->hide();
    for (QLabel *l : {sKaiinHenkouNo, sKaiinTorikesiNo, sKaiinHaigyouNo, sKaiinSyobunNo, sKaiinSaihakouNo, sKosinNo,
                      sHenkouNo, sHaisiNo})
        l->clear();
    cbox(3)->setEditText(QString());
    henkouGrid_->empty();
    hojoGrid_->empty();
    CurKaiinNo = NextKaiinNo(db());
    CurHojoCode = NextHojoCode(db(), KaikeiYear);
    sInfo->clear();
    eHojo->clear();
    SelectAllText(ebox(0));
}

void Kaiin_frm::closeEvent(QCloseEvent *e)
{
    pendingTakeover_.reset();
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

void Kaiin_frm::onCommand(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        KaiinClear();
        break;
    case 2:
        KaiinDel();
        KaiinClear();
        break;
    case 3:
        // Whatever was refused stays on screen to be put right.
        if (KaiinSaveAll())
            KaiinClear();
        break;
    case 4:
        KaiinDaicho();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- member type

MemberType Kaiin_frm::typeOnCard() const
{
    MemberType t;
    t.kojin = chkkojin->isChecked();
    t.hojin = chkhojin->isChecked();
    t.syain = chksyain->isChecked();
    t.siyonin = chksiyonin->isChecked();
    t.staffEnabled = chksyain->isEnabled();
    return t;
}

void Kaiin_frm::applyMemberType(const MemberType &t)
{
    chkkojin->setChecked(t.kojin);
    chkhojin->setChecked(t.hojin);
    chksyain->setChecked(t.syain);
    chksiyonin->setChecked(t.siyonin);
    chksyain->setEnabled(t.staffEnabled);
    chksiyonin->setEnabled(t.staffEnabled);
}

void Kaiin_frm::openCorporateDetails()
{
    if (!chkhojin->isChecked())
        return;
    Hojin_frm details(this);
    details.init(boxText(0), boxText(1), boxText(3));
    ui::ExecModal(details);
}

// ---------------------------------------------------------------- tabs and field entry

void Kaiin_frm::onTabShown(int tab)
{
    if (followingFocus_)
        return;
    switch (CardTab(tab)) {
    case CardTab::Basic: SelectAllText(ebox(4)); break;
    case CardTab::Contact: SelectAllText(ebox(13)); break;
    case CardTab::Qualification: cbox(2)->setFocus(Qt::OtherFocusReason); break;
    case CardTab::Assistant:
        if (ebox(29)->text().isEmpty()) {
            const auto code = NextHojoCode(db(), KaikeiYear);
            if (!code) {
                AlertBox(AssistantCodesFullNotice());
                break;
            }
            ebox(29)->setText(QString::number(*code));
        }
        SelectAllText(ebox(29));
        break;
    case CardTab::Domicile: SelectAllText(ebox(38)); break;
    case CardTab::Histories: SelectAllText(ebox(42)); break;
    default: break;
    }
}

void Kaiin_frm::focusField(QWidget *field)
{
    // A field on a tab behind the one shown brings its tab to the front, so
    // that the movement along the tab order can be followed.
    for (int i = 0; i < SSTab1->count(); ++i) {
        if (SSTab1->currentIndex() != i && SSTab1->widget(i)->isAncestorOf(field)) {
            followingFocus_ = true;
            SSTab1->setCurrentIndex(i);
            followingFocus_ = false;
            break;
        }
    }
    Form::focusField(field);
    caretToEnd(field);
}

void Kaiin_frm::fieldLostFocus(QWidget *field)
{
    // An editor over a grid closes when left: what it held unconfirmed goes.
    if (field == tBoxKaiin || field == tBox || field == YakuinBox || field == Yakuincbox) {
        // Its own drop-down list or menu opening is no leaving.
        if (!QApplication::activePopupWidget())
            field->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

bool Kaiin_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Up on the assistant history grid itself does not move its cursor.
    if (key == Qt::Key_Up && ListHojo->isAncestorOf(QApplication::focusWidget()))
        return true;
    return Form::keyDown(key, mods);
}

void Kaiin_frm::fieldGotFocus(QWidget *field)
{
    Form::fieldGotFocus(field);
    caretToEnd(field);
}

// The remarks, the two reasons and the ID are added to rather than typed
// over: entering them puts the caret after their text, nothing selected.
void Kaiin_frm::caretToEnd(QWidget *field)
{
    if (field == ebox(56)) {
        ebox(56)->deselect();
        ebox(56)->end(false);
        return;
    }
    const int memo = eboxMemo.indexOf(field);
    if (memo == 28 || memo == 48 || memo == 52) {
        QTextCursor c = eboxMemo(memo)->textCursor();
        c.movePosition(QTextCursor::End);
        eboxMemo(memo)->setTextCursor(c);
    }
}

void Kaiin_frm::showTabAndFocus(int tab, QWidget *field)
{
    SSTab1->setCurrentIndex(tab);
    if (auto *box = qobject_cast<QLineEdit *>(field))
        SelectAllText(box);
    else
        field->setFocus(Qt::OtherFocusReason);
}

bool Kaiin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    int index = ebox.indexOf(field);
    if (index < 0)
        index = eboxMemo.indexOf(field);
    bool list = false;
    if (index < 0) {
        index = cbox.indexOf(field);
        list = index >= 0;
    }
    const CardField *f = index >= 0 ? FindCardField(index, list) : nullptr;
    if (!f) {
        // The editors laid over the grids.
        if (field == tBoxKaiin)
            return henkouGrid_->boxKey(key);
        if (field == tBox)
            return hojoGrid_->boxKey(key);
        if (field == YakuinBox)
            return yakuinBoxKey(key);
        if (field == Yakuincbox)
            return yakuinComboKey(key);
        return Form::fieldKeyDown(field, key, mods);
    }
    switch (key) {
    case Qt::Key_F6:
        if (f->lookup == -1) {
            if (searchAssistant())
                enterWork(*f);
        } else if (f->lookup) {
            F6_Click(*f->lookup);
        }
        return true;
    case Qt::Key_Up:
        cutToLength(*f);
        focusPrevField(f->order);
        return true;
    case Qt::Key_Return:
        if (f->enter == OnEnter::Keep)
            return false;   // the multi-line box takes the line break
        enterWork(*f);
        return true;
    default:
        return Form::fieldKeyDown(field, key, mods);
    }
}

bool Kaiin_frm::searchAssistant()
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::Missing)
        return false;
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
    // The dialog gets the number as read, never the box's text.
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Hojo"), QString::number(n.value));
    ui::ExecModal(help);
    if (!help.Selected)
        return false;
    ebox(29)->setText(help.SelCode);
    return true;
}

void Kaiin_frm::cutToLength(const CardField &f)
{
    if (f.list)
        return;
    if (QLineEdit *b = ebox(f.box)) {
        TruncateToMaxBytes(b);
    } else if (QPlainTextEdit *m = eboxMemo(f.box)) {
        const QString cut = kr::TruncateToMaxBytes(m->toPlainText(), f.maxBytes);
        if (cut != m->toPlainText())
            m->setPlainText(cut);
    }
}

void Kaiin_frm::moveOn(const CardField &f)
{
    cutToLength(f);
    focusNextField(f.order);
}

void Kaiin_frm::fillDates(int year, const std::optional<QDate> &date)
{
    if (!date)
        return;
    setBoxText(year, QString::number(date->year()));
    setBoxText(year + 1, QString::number(date->month()));
    setBoxText(year + 2, QString::number(date->day()));
}

std::optional<QDate> Kaiin_frm::dateOfGroup(int year) const
{
    return DateFromBoxes(boxText(year), boxText(year + 1), boxText(year + 2));
}

void Kaiin_frm::enterWork(const CardField &f)
{
    switch (f.enter) {
    case OnEnter::LoadMember:
        KaiinDisp();
        break;
    case OnEnter::Reading:
        setBoxText(f.box, ReadingToHalfWidth(boxText(f.box)));
        break;
    case OnEnter::RegistrationDate: {
        const auto valid = MemberValidUntil(dateOfGroup(7), dateOfGroup(42));
        fillDates(84, valid);
        sTorokuNen->setText(boxText(7));
        sTorokuTuki->setText(boxText(8));
        sTorokuHi->setText(boxText(9));
        break;
    }
    case OnEnter::IssueDate:
        if (const auto d = dateOfGroup(77))
            fillDates(84, YearsLater(*d, kMemberValidYears));
        break;
    case OnEnter::AssistantDate:
        if (const auto d = dateOfGroup(f.target))
            fillDates(90, YearsLater(*d, kAssistantValidYears));
        break;
    case OnEnter::Age:
        if (dateOfGroup(f.target)) {
            QLabel *label = f.target == 10 ? sNenrei : sHojonenrei;
            label->setText(QString::number(
                    AgeFromDate(DateText(boxText(f.target), boxText(f.target + 1), boxText(f.target + 2)))));
        }
        break;
    case OnEnter::AddressTwoLines:
    case OnEnter::AddressOneLine:
        fillAddress(f);
        break;
    case OnEnter::AssistantLoad:
        HojoDisp();
        break;
    case OnEnter::TabEnd:
        if (f.list) {
            // The list moves on first, then the next tab is shown.
            focusNextField(f.order);
            showTabAndFocus(int(f.nextTab), ebox(f.target));
        } else if (f.nextTab == CardTab::Qualification) {
            showTabAndFocus(int(f.nextTab), cbox(2));
        } else {
            showTabAndFocus(int(f.nextTab), ebox(f.target));
        }
        return;   // a tab end is no move-on: the text is not cut
    default:
        break;
    }
    moveOn(f);
}

void Kaiin_frm::fillAddress(const CardField &f)
{
    QString ken, kuSiGun, machi;
    const QString code = TrimBlanks(boxText(f.box));
    if (!code.isEmpty()) {
        ZipToAddress(code, ken, kuSiGun, machi);
        ken = TrimBlanks(ken);
        kuSiGun = TrimBlanks(kuSiGun);
        machi = TrimBlanks(machi);
    }
    const int line1 = f.target;
    if (!boxText(line1).isEmpty())
        return;   // a typed first line (a single blank counts) is kept
    if (f.enter == OnEnter::AddressOneLine) {
        setBoxText(line1, ken + kuSiGun + machi);
        return;
    }
    const int line2 = line1 + 1;
    if ((ken + kuSiGun + machi).size() <= 18) {
        setBoxText(line1, ken + kuSiGun + machi);
    } else if ((ken + kuSiGun).size() < 18) {
        setBoxText(line1, ken + kuSiGun);
        setBoxText(line2, machi);
    } else if (ken.size() < 18) {
        setBoxText(line1, ken);
        setBoxText(line2, kuSiGun + machi);
    }
}

// ---------------------------------------------------------------- load and navigation

MemberView Kaiin_frm::view() const
{
    return delKaiin->isChecked() ? MemberView::Deleted : MemberView::Active;
}

void Kaiin_frm::KaiinDisp()
{
    eHojo->clear();
    const QString typedKanri = boxText(0);
    const QString typedNo = boxText(1);
    QString sql = QStringLiteral("SELECT * FROM Kaiin WHERE ");
    Params params;
    if (!typedNo.isEmpty()) {
        const MemberNumber n = ReadMemberNumber(typedNo);
        if (n.check == NumberCheck::TooLarge)
            throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
        sql += QStringLiteral("KaiinNo=?");
        params << Value(n.value);
    } else if (!TrimBlanks(typedKanri).isEmpty()) {
        sql += QStringLiteral("KanriNo=?");
        params << Value(TrimBlanks(typedKanri));
    } else {
        return;
    }
    sql += QStringLiteral(" AND ") + LoadCondition(view()) + QStringLiteral(" ORDER BY KaiinNo");
    Recordset rs(db(), sql, params);
    KaiinClear();
    setBoxText(0, typedKanri);
    setBoxText(1, typedNo);
    if (rs.eof())
        return;
    NewFlag = false;
    CurKaiinNo = int32_t(NullToZero(rs[QStringLiteral("KaiinNo")]).toInt64());
    heldKaiinNo_ = CurKaiinNo;
    showMember(rs);
    rs.close();
}

void Kaiin_frm::showDate(const Recordset &rs, const QString &column, int year)
{
    const Value v = rs[column];
    if (IsUsableDate(v)) {
        const QDate d = v.isDate() ? v.toDate() : TextToDate(NullToStr(v)).value_or(QDate());
        fillDates(year, d);
    } else {
        setBoxText(year, QString());
        setBoxText(year + 1, QString());
        setBoxText(year + 2, QString());
    }
}

void Kaiin_frm::showMember(const Recordset &rs)
{
    auto flag = [&rs](const char *column) { return NullToZero(rs[QString::fromLatin1(column)]).toInt64() == 1; };
    QString status;
    setBoxText(0, NullToStr(rs[QStringLiteral("KanriNo")]));
    setBoxText(1, NumToStr(NullToZero(rs[QStringLiteral("KaiinNo")])));
    setBoxText(2, NullToStr(rs[QStringLiteral("Kana")]));
    setBoxText(3, NullToStr(rs[QStringLiteral("Namae")]));
    showDate(rs, QStringLiteral("NyukaiBi"), 4);
    showDate(rs, QStringLiteral("TorokuBi"), 7);
    sTorokuNen->setText(boxText(7));
    sTorokuTuki->setText(boxText(8));
    sTorokuHi->setText(boxText(9));
    showDate(rs, QStringLiteral("KosinBi"), 84);
    showDate(rs, QStringLiteral("BirthDay"), 10);
    if (IsUsableDate(rs[QStringLiteral("BirthDay")]))
        sNenrei->setText(QString::number(AgeFromDate(DateText(boxText(10), boxText(11), boxText(12)))));
    else
        sNenrei->clear();
    ShowFields(rs, basicFields_);   // sex and branch
    BikouDisp(memberNo());
    const MemberType::Flags stored{flag("Kojin") ? 1 : 0, flag("Hojin") ? 1 : 0, flag("Syain") ? 1 : 0,
                                   flag("Siyonin") ? 1 : 0};
    applyMemberType(MemberType::fromFlags(stored));
    if (stored.hojin)
        status += QStringLiteral("法人 ");
    if (stored.kojin)
        status += QStringLiteral("個人 ");
    for (const FlagBox &b : kBasicFlags)
        (this->*b.box)->setChecked(flag(b.column));
    showDate(rs, QStringLiteral("SyokiToroku"), 77);
    ShowFields(rs, contactFields_);
    chkkirikae->setChecked(flag("Kirikae"));
    sSibuNamae->setText(cbox(1)->currentText());
    ShowFields(rs, qualificationFields_);
    EtcSikakuDisp(memberNo());
    BukaiDisp(memberNo());
    YakuinDisp(memberNo());
    ShowFields(rs, domicileFields_);
    // The tab loaders, in the order the card shows them; each gets the
    // member number as loaded.
    for (auto loader : {&Kaiin_frm::KaiinHonsekiDisp, &Kaiin_frm::KaiinHenkouDisp, &Kaiin_frm::KaiinTorikesiDisp,
                        &Kaiin_frm::KaiinHaigyouDisp, &Kaiin_frm::KaiinSyobunDisp, &Kaiin_frm::KaiinSaihakouDisp})
        (this->*loader)(memberNo());
    if (!TrimBlanks(boxText(53)).isEmpty())
        status += QStringLiteral("廃業 ");
    sInfo->setText(status);
}

int32_t Kaiin_frm::memberNo() const
{
    return ReadMemberNumber(boxText(1)).value;
}

void Kaiin_frm::BikouDisp(int32_t kaiinNo)
{
    const Value v = db().scalar(QStringLiteral("SELECT Bikou FROM Bikou WHERE KaiinNo=?"), {Value(kaiinNo)});
    setBoxText(83, NullToStr(v));
}

void Kaiin_frm::KaiinHonsekiDisp(int32_t kaiinNo)
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM KaiinHonsekiData WHERE KaiinNo=?"), {Value(kaiinNo)});
    if (rs.eof())
        ClearFields(officeFields_);
    else
        ShowFields(rs, officeFields_);
    rs.close();
}


void Kaiin_frm::stepMember(bool next)
{
    const auto key = NeighbourMember(db(), CurKaiinNo, next, view());
    if (!key) {
        NewFlag = true;
        KaiinClear();
        return;
    }
    NewFlag = false;
    setBoxText(0, key->kanriNo);
    setBoxText(1, QString::number(key->kaiinNo));
    KaiinDisp();
}

// ---------------------------------------------------------------- delete

void Kaiin_frm::KaiinDel()
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
    const QString question = QStringLiteral("コード : ") + boxText(1) + QStringLiteral("を削除してよろしいですか？");
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return;
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=?"), {Value(n.value)});
    if (rs.eof()) {
        AlertBox(QStringLiteral("登録されていません。"));
        return;
    }
    rs.edit();
    rs.setField(QStringLiteral("DelFlag"), Value(1));
    rs.update();
    rs.close();
    AlertBox(QStringLiteral("削除しました。"));
}

// ---------------------------------------------------------------- saves

bool Kaiin_frm::KaiinSaveAll()
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
    if (n.check == NumberCheck::Missing)
        throw RefusedInput(QStringLiteral("会員番号が入っていません。"), ebox(1));
    if (TrimBlanks(boxText(0)).isEmpty())
        throw RefusedInput(QStringLiteral("管理番号が入っていません。"), ebox(0));
    if (TrimBlanks(boxText(3)).isEmpty())
        throw RefusedInput(QStringLiteral("名前が入っていません。"), ebox(3));
    savingAll_ = true;
    const auto done = qScopeGuard([this] { savingAll_ = false; });
    return runSaves({&Kaiin_frm::saveBasic, &Kaiin_frm::saveContact, &Kaiin_frm::saveQualification,
                     &Kaiin_frm::saveSectionsAndPosts, &Kaiin_frm::saveAssistant, &Kaiin_frm::saveDomicile,
                     &Kaiin_frm::saveHistories});
}

bool Kaiin_frm::runSaves(const QList<SaveResult (Kaiin_frm::*)()> &saves)
{
    const bool startFlag = NewFlag;
    QList<SaveResult> refusals;
    QStringList notes;
    int lockAttempts = 0;
    for (;;) {
        refusals.clear();
        notes.clear();
        NewFlag = startFlag;
        try {
            Transaction tx(db());
            for (auto save : saves) {
                SaveResult r = (this->*save)();
                notes += r.notes;
                if (r.outcome != SaveOutcome::Refused)
                    continue;
                refusals.append(r);
                // The member row was refused: what follows would belong to
                // a row this card does not hold.
                if (r.memberRowRefused)
                    break;
            }
            tx.commit();
            break;
        } catch (const DbError &e) {
            // The transaction is rolled back by now: nothing of it is stored.
            NewFlag = startFlag;
            if (e.isLock()) {
                if (++lockAttempts < codes::kLockAttempts) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    continue;
                }
                AlertBox(kBusy);
                return false;
            }
            if (e.isDuplicate()) {
                AlertBox(kDuplicate);
                return false;
            }
            throw;
        } catch (...) {
            // Rolled back as well: the card's mode goes back with the rows.
            NewFlag = startFlag;
            throw;
        }
    }
    for (const SaveResult &r : refusals)
        AlertBox(r.notice);
    for (const QString &note : notes)
        AlertBox(note);
    if (!refusals.isEmpty() && refusals.first().box)
        refusals.first().box->setFocus(Qt::OtherFocusReason);
    return refusals.isEmpty();
}

Kaiin_frm::SaveResult Kaiin_frm::saveMemberRow(const FieldBindings &fields, bool basic,
                                               const std::function<std::optional<SaveResult>(Recordset &)> &more)
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::Missing)
        return refused(QStringLiteral("会員番号が入力されていません。"), ebox(1), true);
    if (n.check == NumberCheck::TooLarge)
        return refused(TooLargeNotice(QStringLiteral("会員番号")), ebox(1), true);
    const QString kanri = TrimBlanks(boxText(0));
    if (kanri.isEmpty())
        return refused(QStringLiteral("管理番号が入力されていません。"), ebox(0), true);
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaiin WHERE KaiinNo=? AND KanriNo=?"),
                 {Value(n.value), Value(kanri)});
    if (!rs.eof() && NewFlag)
        return refused(QStringLiteral("他の機械で登録されました。"), ebox(1), true);
    // In member mode the row found must be the one loaded: two members may
    // share a management number, and a number typed over the header must not
    // turn this save onto the other one.
    if (!NewFlag && (rs.eof() || (heldKaiinNo_ && *heldKaiinNo_ != n.value)))
        return refused(QStringLiteral("データが異常です。"), ebox(0), true);
    if (rs.eof()) {
        // The number kept by another member: this member's rows must not
        // join that member's.
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE KaiinNo=?"), {Value(n.value)}).toInt64() > 0)
            return refused(kDuplicate, ebox(1), true);
        rs.addNew();
        if (basic)
            rs.setField(QStringLiteral("DelFlag"), Value(0));
    } else {
        rs.edit();
    }
    rs.setField(QStringLiteral("KanriNo"), FieldValueFromText(rs, QStringLiteral("KanriNo"), kanri));
    rs.setField(QStringLiteral("KaiinNo"), Value(n.value));
    rs.setField(QStringLiteral("Kana"), FieldValueFromText(rs, QStringLiteral("Kana"), boxText(2)));
    rs.setField(QStringLiteral("Namae"), FieldValueFromText(rs, QStringLiteral("Namae"), boxText(3)));
    if (const auto refusal = WriteFields(rs, fields)) {
        rs.cancelUpdate();
        return refused(refusal->reason, refusal->box, false);
    }
    if (more) {
        if (auto r = more(rs)) {
            rs.cancelUpdate();
            return *r;
        }
    }
    rs.update();
    rs.close();
    NewFlag = false;
    heldKaiinNo_ = n.value;
    return {SaveOutcome::Stored, {}, nullptr, false, {}};
}

Kaiin_frm::SaveResult Kaiin_frm::saveBasic()
{
    SaveResult r = saveMemberRow(basicFields_, true, [this](Recordset &rs) -> std::optional<SaveResult> {
        // A date left with an empty box keeps the stored one; one that is no
        // date refuses this tab's entry.
        for (const DateField &d : kBasicDates) {
            const QString y = boxText(d.year), m = boxText(d.year + 1), day = boxText(d.year + 2);
            if (y.isEmpty() || m.isEmpty() || day.isEmpty())
                continue;
            const auto date = DateFromBoxes(y, m, day);
            if (!date)
                return refused(QStringLiteral("%1は正しい日付ではありません。").arg(U(d.caption)), ebox(d.year), false);
            rs.setField(QString::fromLatin1(d.column), Value(*date));
        }
        const MemberType::Flags t = typeOnCard().flags();
        rs.setField(QStringLiteral("Kojin"), Value(t.kojin));
        rs.setField(QStringLiteral("Hojin"), Value(t.hojin));
        rs.setField(QStringLiteral("Syain"), Value(t.syain));
        rs.setField(QStringLiteral("Siyonin"), Value(t.siyonin));
        for (const FlagBox &b : kBasicFlags)
            rs.setField(QString::fromLatin1(b.column), Value((this->*b.box)->isChecked() ? 1 : 0));
        return std::nullopt;
    });
    if (r.outcome != SaveOutcome::Stored)
        return r;
    // The remark row of the member.
    const int32_t no = ReadMemberNumber(boxText(1)).value;
    Recordset bikou(db(), QStringLiteral("SELECT * FROM Bikou WHERE KaiinNo=?"), {Value(no)});
    if (bikou.eof()) {
        bikou.addNew();
        bikou.setField(QStringLiteral("KaiinNo"), Value(no));
    } else {
        bikou.edit();
    }
    bikou.setField(QStringLiteral("Bikou"), FieldValueFromText(bikou, QStringLiteral("Bikou"), boxText(83)));
    bikou.update();
    bikou.close();
    return r;
}

Kaiin_frm::SaveResult Kaiin_frm::saveContact()
{
    return saveMemberRow(contactFields_, false, [this](Recordset &rs) -> std::optional<SaveResult> {
        rs.setField(QStringLiteral("Kirikae"), Value(chkkirikae->isChecked() ? 1 : 0));
        return std::nullopt;
    });
}


Kaiin_frm::SaveResult Kaiin_frm::saveDomicile()
{
    SaveResult r = saveMemberRow(domicileFields_, false, {});
    if (r.outcome != SaveOutcome::Stored)
        return r;
    const int32_t no = ReadMemberNumber(boxText(1)).value;
    Recordset rs(db(), QStringLiteral("SELECT * FROM KaiinHonsekiData WHERE KaiinNo=?"), {Value(no)});
    if (rs.eof())
        rs.addNew();
    else
        rs.edit();
    rs.setField(QStringLiteral("KaiinNo"), Value(no));
    WriteFieldsOrRefuse(rs, officeFields_);   // texts only: nothing to refuse
    rs.update();
    rs.close();
    return r;
}


} // namespace kr

// ================================================================ histories, assistants and lists

namespace kr {

namespace {

// Reads a date cell as the grids show it.
std::optional<QDate> cellDate(const QString &text)
{
    const auto d = TextToDate(text.trimmed());
    if (!d || d->year() <= 1900)
        return std::nullopt;
    return d;
}

QString dateCell(const std::optional<QDate> &d)
{
    return d ? d->toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

// One history entry shown in boxes: its kind, the year box of each date, the
// reason box (-1 none, -3 the closure list cbox(3)), its Eda label, how its
// row is found, the captions of its dates.
struct Kaiin_frm::Entry {
    HistoryKind kind;
    QList<int> years;
    int reason;
    QLabel *Kaiin_frm::*label;
    EdaRule rule;
    int16_t fixedEda;
    QList<const char *> captions;
};

const QList<Kaiin_frm::Entry> &Kaiin_frm::memberEntries()
{
    static const QList<Entry> entries = {
        {HistoryKind::KaiinHenkou, {42}, 48, &Kaiin_frm::sKaiinHenkouNo, EdaRule::Label, 0, {"変更年月日"}},
        {HistoryKind::KaiinTorikesi, {49}, 52, &Kaiin_frm::sKaiinTorikesiNo, EdaRule::Label, 0, {"取消年月日"}},
        {HistoryKind::KaiinHaigyou, {53}, -3, &Kaiin_frm::sKaiinHaigyouNo, EdaRule::Label, 0, {"廃業年月日"}},
        {HistoryKind::KaiinSyobun, {57, 60}, -1, &Kaiin_frm::sKaiinSyobunNo, EdaRule::Label, 0,
         {"処分年月日1", "処分年月日2"}},
        {HistoryKind::KaiinSaihakou, {63, 66, 69}, -1, &Kaiin_frm::sKaiinSaihakouNo, EdaRule::Label, 0,
         {"再発行年月日", "業務停止期間の開始日", "業務停止期間の終了日"}},
    };
    return entries;
}

// In the order the assistant save writes them.
const QList<Kaiin_frm::Entry> &Kaiin_frm::assistantEntries()
{
    static const QList<Entry> entries = {
        {HistoryKind::HojoSechi, {87}, -1, nullptr, EdaRule::Fixed, 1, {"設置年月日"}},
        {HistoryKind::HojoSechi, {80}, -1, nullptr, EdaRule::Fixed, 2, {"発行年月日"}},
        {HistoryKind::HojoHenkou, {94}, 97, &Kaiin_frm::sHenkouNo, EdaRule::Label, 0, {"変更年月日"}},
        {HistoryKind::HojoHaisi, {98}, 101, &Kaiin_frm::sHaisiNo, EdaRule::Label, 0, {"廃止年月日"}},
        {HistoryKind::HojoKosin, {90}, 93, &Kaiin_frm::sKosinNo, EdaRule::Fixed, 1, {"有効年月日"}},
    };
    return entries;
}

void Kaiin_frm::showEntry(const Entry &e, const std::optional<HistoryEntry> &h)
{
    bool any = false;
    for (int i = 0; i < e.years.size(); ++i) {
        const std::optional<QDate> d = h ? h->dates.value(i) : std::nullopt;
        for (int k = 0; k < 3; ++k)
            setBoxText(e.years[i] + k, QString());
        // A single-date entry without its date shows nothing of the row.
        if (d && (e.years.size() > 1 || i == 0)) {
            fillDates(e.years[i], d);
            any = true;
        }
    }
    const QString reason = (h && any) ? h->reason : QString();
    if (e.reason >= 0)
        setBoxText(e.reason, reason);
    else if (e.reason == -3)
        cbox(3)->setEditText(reason);
    // The label keeps the row's Eda whenever a date of it shows, so that a
    // save updates the row instead of adding it once more.
    if (e.label)
        (this->*e.label)->setText(any ? QString::number(h->eda) : QString());
}

void Kaiin_frm::showLatestMemberHistory(HistoryKind kind, int32_t kaiinNo)
{
    for (const Entry &e : memberEntries()) {
        if (e.kind != kind)
            continue;
        const auto h = LatestHistory(db(), kind, kaiinNo);
        showEntry(e, h);
        // The basic tab's read-only lines of the latest change and closure.
        QLabel *line = kind == HistoryKind::KaiinHenkou ? sHenkouNen
                     : kind == HistoryKind::KaiinHaigyou ? sHaigyouNen : nullptr;
        if (line) {
            const int y = e.years.first();
            line->setText(boxText(y).isEmpty() ? QString()
                                               : QStringLiteral("%1年%2月%3日　%4").arg(boxText(y), boxText(y + 1),
                                                                                      boxText(y + 2),
                                                                                      kind == HistoryKind::KaiinHenkou
                                                                                              ? boxText(48)
                                                                                              : cbox(3)->currentText()));
        }
    }
}

void Kaiin_frm::KaiinHenkouDisp(int32_t n) { showLatestMemberHistory(HistoryKind::KaiinHenkou, n); }
void Kaiin_frm::KaiinTorikesiDisp(int32_t n) { showLatestMemberHistory(HistoryKind::KaiinTorikesi, n); }
void Kaiin_frm::KaiinHaigyouDisp(int32_t n) { showLatestMemberHistory(HistoryKind::KaiinHaigyou, n); }
void Kaiin_frm::KaiinSyobunDisp(int32_t n) { showLatestMemberHistory(HistoryKind::KaiinSyobun, n); }
void Kaiin_frm::KaiinSaihakouDisp(int32_t n) { showLatestMemberHistory(HistoryKind::KaiinSaihakou, n); }

Kaiin_frm::SaveResult Kaiin_frm::saveEntry(const Entry &e, int32_t owner)
{
    HistoryWrite w;
    bool any = false;
    for (int i = 0; i < e.years.size(); ++i) {
        const int y = e.years[i];
        const BoxesDate d = ReadDateBoxes(boxText(y), boxText(y + 1), boxText(y + 2));
        if (d.state == BoxesState::NotDate)
            return refused(NotDateNotice(U(e.captions[i])), ebox(y), false);
        w.dates.append(d.date);
        any = any || d.date.has_value();
    }
    if (!any)
        return {};   // boxes left empty: the stored entries stay
    if (e.rule == EdaRule::Fixed) {
        w.rule = EdaRule::Fixed;
        w.eda = e.fixedEda;
    } else {
        w.eda = int16_t(ValDigits((this->*e.label)->text()));
    }
    if (e.reason >= 0)
        w.reason = boxText(e.reason);
    else if (e.reason == -3)
        w.reason = TrimBlanks(cbox(3)->currentText());
    const int16_t eda = SaveHistory(db(), e.kind, owner, w);
    if (e.label && e.rule == EdaRule::Label)
        (this->*e.label)->setText(QString::number(eda));
    return {SaveOutcome::Stored, {}, nullptr, false, {}};
}

std::optional<Kaiin_frm::SaveResult> Kaiin_frm::shownMemberRefusal()
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::Missing)
        return refused(QStringLiteral("会員番号が入力されていません。"), ebox(1), true);
    if (n.check == NumberCheck::TooLarge)
        return refused(TooLargeNotice(QStringLiteral("会員番号")), ebox(1), true);
    const QString kanri = TrimBlanks(boxText(0));
    if (kanri.isEmpty())
        return refused(QStringLiteral("管理番号が入力されていません。"), ebox(0), true);
    const bool found = db().scalar(QStringLiteral("SELECT COUNT(*) FROM Kaiin WHERE KaiinNo=? AND KanriNo=?"),
                                   {Value(n.value), Value(kanri)}).toInt64() > 0;
    if (NewFlag)
        return refused(found ? QStringLiteral("他の機械で登録されました。")
                             : QStringLiteral("会員が保存されていません。先に会員を保存してください。"),
                       ebox(1), true);
    if (!found || (heldKaiinNo_ && *heldKaiinNo_ != n.value))
        return refused(QStringLiteral("データが異常です。"), ebox(0), true);
    return std::nullopt;
}

Kaiin_frm::SaveResult Kaiin_frm::saveHistories()
{
    if (auto r = shownMemberRefusal())
        return *r;
    const int32_t no = memberNo();
    SaveResult out{SaveOutcome::Nothing, {}, nullptr, false, {}};
    for (const Entry &e : memberEntries()) {
        const SaveResult r = saveEntry(e, no);
        if (r.outcome == SaveOutcome::Refused) {
            // One kind refused: the others are still written.
            if (out.outcome != SaveOutcome::Refused) {
                out.outcome = SaveOutcome::Refused;
                out.notice = r.notice;
                out.box = r.box;
            } else {
                out.notes.append(r.notice);
            }
            continue;
        }
        if (r.outcome == SaveOutcome::Stored) {
            if (out.outcome == SaveOutcome::Nothing)
                out.outcome = SaveOutcome::Stored;
            showLatestMemberHistory(e.kind, no);
        }
    }
    return out;
}

// ---------------------------------------------------------------- history grids

std::optional<int16_t> Kaiin_frm::saveGridRow(const HistoryGridKind &k, const HistoryGridRow &r)
{
    const bool assistant = k.kind >= HistoryKind::HojoSechi;
    if (auto refusal = shownMemberRefusal()) {
        AlertBox(refusal->notice);
        return std::nullopt;
    }
    int32_t owner = memberNo();
    if (assistant) {
        const MemberNumber code = ReadMemberNumber(boxText(29));
        if (code.check != NumberCheck::Ok || !assistantIsOwn(code.value)) {
            AlertBox(QStringLiteral("この補助者の履歴は保存できません。"));
            return std::nullopt;
        }
        owner = code.value;
    }
    // The renewal row keeps its own number; the others add under the next
    // one when the row has none.
    const HistoryWrite w{r.eda, k.kind == HistoryKind::HojoKosin && r.eda != 0 ? EdaRule::Fixed : EdaRule::Label,
                         r.dates, HistoryTableOf(*k.kind).reason ? std::optional<QString>(r.reason) : std::nullopt};
    const int16_t eda = InTransaction(db(), [&] {
        const int16_t written = SaveHistory(db(), *k.kind, owner, w);
        if (k.kind == HistoryKind::HojoHenkou && r.dates.value(0))
            recalcValidUntil(*r.dates[0], owner);
        return written;
    });
    if (!assistant) {
        showLatestMemberHistory(*k.kind, owner);
    } else {
        // The entry fields show the row just saved.
        for (const Entry &e : assistantEntries()) {
            if (e.kind != *k.kind || !e.label)
                continue;
            showEntry(e, HistoryEntry{eda, r.dates, r.reason});
        }
    }
    return eda;
}

void Kaiin_frm::deleteGridRow(const HistoryGridKind &k, int16_t eda)
{
    if (auto refusal = shownMemberRefusal()) {
        AlertBox(refusal->notice);
        return;
    }
    const bool assistant = k.kind >= HistoryKind::HojoSechi;
    if (!assistant) {
        DeleteHistory(db(), *k.kind, memberNo(), eda);
        showLatestMemberHistory(*k.kind, memberNo());
        return;
    }
    const MemberNumber code = ReadMemberNumber(boxText(29));
    if (code.check != NumberCheck::Ok || !assistantIsOwn(code.value)) {
        AlertBox(QStringLiteral("この補助者の履歴は削除できません。"));
        return;
    }
    DeleteHistory(db(), *k.kind, code.value, eda);
}

// ---------------------------------------------------------------- assistants

bool Kaiin_frm::assistantIsOwn(int32_t code)
{
    const auto member = AssistantMember(db(), code);
    return !member || *member == memberNo();
}

void Kaiin_frm::showAssistantEntries(int32_t code)
{
    for (const Entry &e : assistantEntries()) {
        if (e.kind == HistoryKind::HojoSechi)
            showEntry(e, HistoryByEda(db(), e.kind, code, e.fixedEda));
        else
            showEntry(e, LatestHistory(db(), e.kind, code));
    }
}

void Kaiin_frm::proposeValidUntil()
{
    if (!boxText(90).isEmpty() && !boxText(91).isEmpty() && !boxText(92).isEmpty())
        return;
    const bool changeFilled = !boxText(94).isEmpty() && !boxText(95).isEmpty() && !boxText(96).isEmpty();
    fillDates(90, AssistantValidUntilDefault(changeFilled, dateOfGroup(94), dateOfGroup(87)));
}

void Kaiin_frm::recalcValidUntil(QDate change, int32_t code)
{
    const auto latest = LatestHistory(db(), HistoryKind::HojoKosin, code);
    const auto valid = ValidUntilAfterChange(change, latest ? latest->dates.value(0) : std::nullopt);
    if (!valid)
        return;
    sKosinNo->setText(QStringLiteral("0"));
    fillDates(90, valid);
    SaveHistory(db(), HistoryKind::HojoKosin, code,
                {.eda = 1, .rule = EdaRule::Fixed, .dates = {valid}, .reason = boxText(93)});
}

void Kaiin_frm::HojoDisp()
{
    // A code chosen under another member than the one typed now: taken over
    // at the next save.
    QString oldCode;
    const double chosenUnder = ValDigits(eHojo->text());
    if (chosenUnder != 0 && chosenUnder != memberNo()) {
        oldCode = boxText(29);
        ebox(29)->clear();
    }
    pendingTakeover_.reset();
    auto fresh = [this] {
        const auto code = NextHojoCode(db(), KaikeiYear);
        if (!code)
            throw RefusedInput(AssistantCodesFullNotice(), ebox(29));
        return *code;
    };
    if (boxText(29).isEmpty())
        ebox(29)->setText(QString::number(fresh()));
    const MemberNumber code = ReadMemberNumber(boxText(29));
    if (code.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("コード")), ebox(29));
    const MemberNumber old = ReadMemberNumber(oldCode);
    const int32_t shown = old.check == NumberCheck::Ok ? old.value : code.value;
    CurHojoCode = code.value;
    const auto a = LiveAssistant(db(), shown);
    for (int b : {30, 31, 32, 33, 34, 35, 36, 37, 73, 74, 75})
        setBoxText(b, QString());
    sHojonenrei->clear();
    if (!a) {
        ebox(29)->setText(QString::number(fresh()));
    } else {
        if (old.check == NumberCheck::Ok) {
            eHojo->clear();
            pendingTakeover_ = std::make_pair(a->code, a->kaiinNo);
        } else {
            ebox(29)->setText(QString::number(a->code));
        }
        setBoxText(30, TrimBlanks(a->kana));
        setBoxText(31, TrimBlanks(a->namae));
        setBoxText(32, TrimBlanks(a->yubin));
        setBoxText(33, TrimBlanks(a->addr1));
        setBoxText(34, TrimBlanks(a->addr2));
        setBoxText(35, TrimBlanks(a->addr3));
        setBoxText(36, TrimBlanks(a->tel));
        setBoxText(37, TrimBlanks(a->fax));
        if (a->birthDay) {
            fillDates(73, a->birthDay);
            sHojonenrei->setText(QString::number(AgeFromDate(DateText(boxText(73), boxText(74), boxText(75)))));
        }
    }
    hojoGrid_->empty();
    // The entries of the code now in the box: a fresh code shows none.
    showAssistantEntries(ReadMemberNumber(boxText(29)).value);
    proposeValidUntil();
}

void Kaiin_frm::browseAssistant(bool next)
{
    hojoGrid_->empty();
    const int32_t from = CurHojoCode.value_or(0);
    const auto code = NeighbourAssistant(db(), memberNo(), from, next);
    if (code) {
        ebox(29)->setText(QString::number(*code));
    } else {
        const auto fresh = NextHojoCode(db(), KaikeiYear);
        if (!fresh)
            throw RefusedInput(AssistantCodesFullNotice(), ebox(29));
        ebox(29)->setText(QString::number(*fresh));
    }
    eHojo->clear();
    HojoDisp();
}

Kaiin_frm::SaveResult Kaiin_frm::saveAssistant()
{
    if (TrimBlanks(boxText(31)).isEmpty()) {
        // F10 with no assistant on the tab stores none, silently; the tab's
        // own button says why it stored nothing.
        if (savingAll_)
            return {};
        return refused(QStringLiteral("補助者の名前が入力されていません。"), ebox(31), false);
    }
    if (auto r = shownMemberRefusal())
        return *r;
    MemberNumber code = ReadMemberNumber(boxText(29));
    if (code.check == NumberCheck::TooLarge)
        return refused(TooLargeNotice(QStringLiteral("コード")), ebox(29), false);
    if (code.check == NumberCheck::Missing) {
        const auto fresh = NextHojoCode(db(), KaikeiYear);
        if (!fresh)
            return refused(AssistantCodesFullNotice(), ebox(29), false);
        code.value = *fresh;
        ebox(29)->setText(QString::number(*fresh));
    }
    Assistant a{.code = code.value, .kaiinNo = memberNo(), .kanriNo = boxText(0), .kana = boxText(30),
                .namae = boxText(31), .yubin = boxText(32), .addr1 = boxText(33), .addr2 = boxText(34),
                .addr3 = boxText(35), .tel = boxText(36), .fax = boxText(37),
                .birthDay = DateFromBoxes(boxText(73), boxText(74), boxText(75))};
    const AssistantSaved saved = SaveAssistant(db(), a, KaikeiYear);
    if (saved.code == 0)
        return refused(AssistantCodesFullNotice(), ebox(29), false);
    SaveResult out{SaveOutcome::Stored, {}, nullptr, false, {}};
    if (saved.renumbered) {
        ebox(29)->setText(QString::number(saved.code));
        // The entries are the new assistant's own: none of them is stored yet.
        for (QLabel *l : {sKosinNo, sHenkouNo, sHaisiNo})
            l->clear();
        out.notes.append(QStringLiteral("マスターは、No.") + boxText(29) + QStringLiteral("で登録しました。"));
    }
    CurHojoCode = saved.code;
    // The assistant taken over leaves its old member only now.
    if (pendingTakeover_)
        MarkAssistant(db(), pendingTakeover_->first, pendingTakeover_->second, 2);
    QStringList renumbered = out.notes;
    out.notes.clear();
    for (const Entry &e : assistantEntries()) {
        const SaveResult r = saveEntry(e, saved.code);
        if (r.outcome == SaveOutcome::Refused) {
            // The other entries are still written; the card keeps the typing.
            if (out.outcome != SaveOutcome::Refused) {
                out.outcome = SaveOutcome::Refused;
                out.notice = r.notice;
                out.box = r.box;
            } else {
                out.notes.append(r.notice);
            }
            continue;
        }
        if (r.outcome == SaveOutcome::Stored && e.kind == HistoryKind::HojoHenkou)
            recalcValidUntil(*dateOfGroup(94), saved.code);
    }
    out.notes += renumbered;
    return out;
}

void Kaiin_frm::HojoDel()
{
    const MemberNumber code = ReadMemberNumber(boxText(29));
    if (code.check != NumberCheck::Ok)
        return;
    if (AssistantMember(db(), code.value) != std::optional<int32_t>(memberNo()))
        return;
    const QString question = QStringLiteral("コード : ") + boxText(29) + QStringLiteral("\r\n") + boxText(31)
                           + QStringLiteral("\r\nを削除してよろしいですか？");
    if (ui::MsgBox(question, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) != ui::MsgOk)
        return;
    MarkAssistant(db(), code.value, memberNo(), 1);
}

} // namespace kr

// ---------------------------------------------------------------- code lists

namespace kr {

void Kaiin_frm::listHead(FlexGrid *grid, const char *heading)
{
    const GridColumn cols[] = {{600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {2000, flexAlignLeftCenter, heading},
                               {1, flexAlignLeftCenter, ""}};
    SetGridColumns(*grid, cols);
}

static const char *headingOf(CodeList list) { return list == CodeList::EtcSikaku ? "資格名" : "部会名"; }

void Kaiin_frm::fillMaster(FlexGrid *grid, CodeList list)
{
    grid->setRows(1);
    listHead(grid, headingOf(list));
    QList<QStringList> rows;
    for (const CodeName &c : MasterCodes(db(), list))
        rows.append({QString(), c.name, QString::number(c.code)});
    FillGridRows(*grid, rows);
}

void Kaiin_frm::showMemberCodes(FlexGrid *mine, FlexGrid *master, CodeList list, int32_t kaiinNo)
{
    mine->setRows(1);
    listHead(mine, headingOf(list));
    QList<QStringList> rows;
    for (const CodeName &c : MemberCodes(db(), list, kaiinNo)) {
        rows.append({QString(), c.name, QString::number(c.code)});
        for (int r = 1; r < master->rows(); ++r) {
            if (int32_t(ValDigits(master->textMatrix(r, 2))) == c.code) {
                master->setTextMatrix(r, 0, U(kMarkTake));
                break;
            }
        }
    }
    FillGridRows(*mine, rows);
}

void Kaiin_frm::EtcSikakuDisp(int32_t n) { showMemberCodes(ListetcSikaku, ListetcSikakuMoto, CodeList::EtcSikaku, n); }
void Kaiin_frm::BukaiDisp(int32_t n) { showMemberCodes(ListBukai, ListBukaiMoto, CodeList::Bukai, n); }

void Kaiin_frm::toggleMark(FlexGrid *grid, const QString &mark)
{
    // A click on the heading row ticks nothing.
    if (grid->rows() <= 1 || grid->mouseRow() == 0)
        return;
    const int r = grid->row();
    grid->setTextMatrix(r, 0, grid->textMatrix(r, 0).isEmpty() ? mark : QString());
}

void Kaiin_frm::takeMarked(FlexGrid *mine, FlexGrid *master, const char *heading)
{
    mine->setRows(1);
    listHead(mine, heading);
    QList<QStringList> rows;
    for (int r = 1; r < master->rows(); ++r)
        if (master->textMatrix(r, 0) == U(kMarkTake))
            rows.append({QString(), master->textMatrix(r, 1), master->textMatrix(r, 2)});
    FillGridRows(*mine, rows);
}

void Kaiin_frm::dropMarked(FlexGrid *mine, FlexGrid *master)
{
    if (mine->rows() <= 1)
        return;
    QList<QStringList> kept;
    for (int r = 1; r < mine->rows(); ++r) {
        if (mine->textMatrix(r, 0).isEmpty()) {
            kept.append({QString(), mine->textMatrix(r, 1), mine->textMatrix(r, 2)});
            continue;
        }
        for (int m = 1; m < master->rows(); ++m) {
            if (ValDigits(master->textMatrix(m, 2)) == ValDigits(mine->textMatrix(r, 2))) {
                master->setTextMatrix(m, 0, QString());
                break;
            }
        }
    }
    mine->setRows(1);
    FillGridRows(*mine, kept);
}

QList<int32_t> Kaiin_frm::codesOf(FlexGrid *mine) const
{
    QList<int32_t> codes;
    for (int r = 1; r < mine->rows(); ++r)
        if (mine->textMatrix(r, 0) != U(kMarkDrop))
            codes.append(int32_t(ValDigits(mine->textMatrix(r, 2))));
    return codes;
}

Kaiin_frm::SaveResult Kaiin_frm::saveQualification()
{
    SaveResult r = saveMemberRow(qualificationFields_, false, {});
    if (r.outcome == SaveOutcome::Stored)
        SaveMemberCodes(db(), CodeList::EtcSikaku, memberNo(), boxText(0), codesOf(ListetcSikaku));
    return r;
}

Kaiin_frm::SaveResult Kaiin_frm::saveSectionsAndPosts()
{
    SaveResult r = saveMemberRow({}, false, {});
    if (r.outcome != SaveOutcome::Stored)
        return r;
    SaveMemberCodes(db(), CodeList::Bukai, memberNo(), boxText(0), codesOf(ListBukai));
    SaveMemberPosts(db(), memberNo(), boxText(0), boxText(3), postsOnGrid());
    return r;
}

// ---------------------------------------------------------------- officer posts

void Kaiin_frm::YakuinHead()
{
    const GridColumn cols[] = {{600, flexAlignCenterCenter, "ﾁｪｯｸ"},        {2400, flexAlignLeftCenter, "役職名"},
                               {1200, flexAlignCenterCenter, "開始年月日"}, {1200, flexAlignCenterCenter, "終了年月日"},
                               {4000, flexAlignLeftCenter, "役職名(手入力)"}, {1, flexAlignLeftCenter, ""}};
    SetGridColumns(*ListYakuin, cols);
}

void Kaiin_frm::YakuinDisp(int32_t n)
{
    ListYakuin->setRows(1);
    YakuinHead();
    QList<QStringList> rows;
    for (const OfficerPost &p : MemberPosts(db(), n))
        rows.append({QString(), p.name, dateCell(p.start), dateCell(p.end), p.title, QString::number(p.code)});
    rows.append(QStringList());   // the entry row
    FillGridRows(*ListYakuin, rows);
}

QList<OfficerPost> Kaiin_frm::postsOnGrid() const
{
    QList<OfficerPost> posts;
    for (int r = 1; r < ListYakuin->rows(); ++r) {
        if (ListYakuin->textMatrix(r, 0) == U(kMarkDrop))
            continue;
        const int32_t code = int32_t(ValDigits(ListYakuin->textMatrix(r, 5)));
        if (code == 0)
            continue;
        posts.append({code, ListYakuin->textMatrix(r, 1), cellDate(ListYakuin->textMatrix(r, 2)),
                      cellDate(ListYakuin->textMatrix(r, 3)), ListYakuin->textMatrix(r, 4)});
    }
    return posts;
}

void Kaiin_frm::YakuinBoxShow()
{
    const bool title = ListYakuin->col() == 4;
    YakuinBox->setAttribute(Qt::WA_InputMethodEnabled, title);
    QFont f = YakuinBox->font();
    f.setPointSizeF(11);
    YakuinBox->setFont(f);
    ListYakuin->placeOverCell(YakuinBox);
    YakuinBox->show();
    YakuinBox->setText(ListYakuin->text());
    SelectAllText(YakuinBox);
}

void Kaiin_frm::YakuincboxShow()
{
    ListYakuin->placeOverCell(Yakuincbox);
    Yakuincbox->show();
    if (ListYakuin->col() == 1) {
        FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Yakuin ORDER BY Code"), Yakuincbox);
        SelectComboByItemData(Yakuincbox, Value(int32_t(ValDigits(ListYakuin->textMatrix(ListYakuin->row(), 5)))));
    }
    Yakuincbox->setFocus(Qt::OtherFocusReason);
}

void Kaiin_frm::yakuinClick()
{
    if (ListYakuin->rows() <= 1 || ListYakuin->mouseRow() == 0)
        return;
    const int c = ListYakuin->col(), r = ListYakuin->row();
    if (c == 0 && ListYakuin->textMatrix(r, 0).isEmpty()) {
        ListYakuin->setTextMatrix(r, 0, U(kMarkDrop));
        return;
    }
    if (c == 0 && ListYakuin->textMatrix(r, 0) == U(kMarkDrop)) {
        ListYakuin->setTextMatrix(r, 0, QString());
        return;
    }
    if (c == 0 || c == 2 || c == 3)
        YakuinBoxShow();
    else if (c == 1)
        YakuincboxShow();
}

bool Kaiin_frm::yakuinBoxKey(int key)
{
    const int c = ListYakuin->col();
    if (key == Qt::Key_Up) {
        if (c == 2) {
            ListYakuin->setCol(1);
            YakuincboxShow();
        } else if (c == 3 || c == 4) {
            ListYakuin->setCol(c - 1);
            YakuinBoxShow();
        }
        return true;
    }
    if (key != Qt::Key_Return)
        return false;
    switch (c) {
    case 0:
        ListYakuin->setText(YakuinBox->text());
        YakuinBox->hide();
        ListYakuin->setCol(1);
        YakuincboxShow();
        break;
    case 2:
    case 3:
        ListYakuin->setText(YakuinBox->text());
        if (cellDate(YakuinBox->text()))
            ListYakuin->setCol(c + 1);
        YakuinBoxShow();
        break;
    case 4: {
        ListYakuin->setText(YakuinBox->text());
        NextRowFlag = 1;
        const int r = ListYakuin->row();
        if (r >= ListYakuin->rows() - 1)
            ListYakuin->setRows(ListYakuin->rows() + 1);
        ListYakuin->setRow(r + 1);
        ListYakuin->setCol(1);
        YakuinBox->hide();
        YakuincboxShow();
        break;
    }
    default:
        break;
    }
    return true;
}

bool Kaiin_frm::yakuinComboKey(int key)
{
    if (key == Qt::Key_Delete) {
        Yakuincbox->setCurrentIndex(-1);
        key = Qt::Key_Return;
    }
    if (key == Qt::Key_Return && ListYakuin->col() == 1) {
        const int r = ListYakuin->row();
        const bool chosen = Yakuincbox->currentIndex() >= 0;
        ListYakuin->setTextMatrix(r, 5, chosen ? QString::number(ComboItemData(Yakuincbox)) : QStringLiteral("0"));
        ListYakuin->setTextMatrix(r, 1, chosen ? Yakuincbox->currentText() : QString());
        Yakuincbox->hide();
        ListYakuin->setCol(2);
        YakuinBoxShow();
        return true;
    }
    if (key == Qt::Key_Up && ListYakuin->col() == 1) {
        Yakuincbox->hide();
        ListYakuin->setCol(0);
        YakuinBoxShow();
        return true;
    }
    // The arrows do not move the choice: it is made in the drop-down list.
    return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_Return;
}

} // namespace kr

// ---------------------------------------------------------------- lookups

namespace kr {

void Kaiin_frm::F6_Click(int index)
{
    // A postal code picked into box `zip`: the address into one box or split
    // over two, then the box's Enter work.
    auto postal = [this](int zip, int line1, bool split) {
        HelpYubin_frm &help = HelpYubin_frm::instance();
        help.init();
        ui::ExecModal(help);
        if (!help.Selected)
            return;
        const QString ken = TrimBlanks(help.SelKen), ku = TrimBlanks(help.SelKuSiGun), machi = TrimBlanks(help.SelMachi);
        setBoxText(zip, help.SelYubin);
        if (!split) {
            setBoxText(line1, ken + ku + machi);
        } else if ((ken + ku + machi).size() <= 18) {
            setBoxText(line1, ken + ku + machi);
        } else if ((ken + ku).size() < 18) {
            setBoxText(line1, ken + ku);
            setBoxText(line1 + 1, machi);
        } else if (ken.size() < 18) {
            setBoxText(line1, ken);
            setBoxText(line1 + 1, ku + machi);
        }
        if (const CardField *f = FindCardField(zip))
            enterWork(*f);
    };
    auto viewer = [this](const char *kind) {
        Rireki_frm &v = Rireki_frm::instance();
        v.init(QString::fromLatin1(kind), boxText(1));
        ui::CurrentInteraction().showModeless(v);
    };
    auto memberGrid = [this](const char *kind) {
        henkouGrid_->load(QString::fromLatin1(kind));
        henkouGrid_->top();
    };
    auto assistantGrid = [this](const char *kind) {
        hojoGrid_->load(QString::fromLatin1(kind));
        hojoGrid_->top();
    };
    switch (index) {
    case 0: {
        HelpKanji_frm &help = HelpKanji_frm::instance();
        help.init(delKaiin->isChecked() ? QStringLiteral("delKaiin") : QStringLiteral("Kaiin"), QString());
        ui::ExecModal(help);
        if (!help.Selected)
            return;
        setBoxText(0, help.SelCode);
        setBoxText(1, help.SelKaiinNo);
        enterWork(*FindCardField(1));
        return;
    }
    case 1: {
        eHojo->clear();
        if (!searchAssistant())
            return;
        eHojo->setText(QString::number(memberNo()));
        enterWork(*FindCardField(29));
        return;
    }
    case 2: viewer("KaiinHenkou"); return;
    case 19: viewer("KaiinHaigyou"); return;
    case 3: postal(13, 14, true); return;
    case 10: postal(20, 21, true); return;
    case 18: postal(32, 33, true); return;
    case 11: postal(38, 39, false); return;
    case 12: postal(40, 41, false); return;
    case 13: case 14: case 15: case 16: case 17: {
        const OfficeBoxes &o = SecondaryOffices()[index - 13];
        postal(o.yubin, o.addr, false);
        return;
    }
    case 4: assistantGrid("HojoKosin"); return;
    case 5: assistantGrid("HojoHenkou"); return;
    case 6: assistantGrid("HojoHaisi"); return;
    case 7: memberGrid("Henkou"); return;
    case 8: memberGrid("Torikesi"); return;
    case 9: memberGrid("Haigyou"); return;
    case 20: memberGrid("Syobun"); return;
    case 21: memberGrid("Saihakou"); return;
    default: return;
    }
}

} // namespace kr

// ---------------------------------------------------------------- ledger sheet

namespace kr {

void Kaiin_frm::KaiinDaicho()
{
    const MemberNumber n = ReadMemberNumber(boxText(1));
    if (n.check == NumberCheck::TooLarge)
        throw RefusedInput(TooLargeNotice(QStringLiteral("会員番号")), ebox(1));
    // What is stored, read afresh: unsaved typing does not print.
    const auto cells = MemberLedgerCells(db(), n.value);
    if (!cells)
        return;
    bool ok = false;
    {
        Prt_frm dialog;
        ui::ExecModal(dialog);
        ok = dialog.PrintOK;
    }
    if (!ok)
        return;
    if (!OpenExcelTemplate(QStringLiteral("会員名簿")))
        return;
    for (const LedgerCell &c : *cells)
        SetCell(c.address, c.text);
    OutputExcelReport();
    CloseExcel();
}

} // namespace kr
