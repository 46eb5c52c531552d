#include "kaiin_frm.h"

#include "hojin_frm.h"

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
#include "shell/zip_to_address.h"

#include <QCheckBox>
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
    return {Kaiin_frm::SaveOutcome::Refused, notice, box, memberRow};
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
    auto *f6 = addButton(QString(), {5550, 690, 420, 375});
    f6->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    F6.set(0, f6);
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
    sHenkouNen = addLabel(QString(), {8250, row(6) + 30, 3400, 285}, {.in = p[0]});
    cap(p[0], QStringLiteral("廃業"), 7000, row(7), 1200);
    sHaigyouNen = addLabel(QString(), {8250, row(7) + 30, 3400, 285}, {.in = p[0]});
    cmdKihonSave = saveButton(0, "基本情報保存");

    // ---- 連絡先
    text(p[1], "〒", 13, 150, row(0), 1000);
    text(p[1], "住所", 14, 150, row(1), 4500);
    text(p[1], nullptr, 15, 150, row(2), 4500);
    text(p[1], nullptr, 16, 150, row(3), 4500);
    text(p[1], "電話", 17, 150, row(4), 1700);
    cap(p[1], QStringLiteral("ファックス"), 3350, row(4), 1100);
    makeBox(18, p[1], {4450, row(4), 1700, 315});
    text(p[1], "事務所名", 19, 150, row(5), 4500);
    text(p[1], "〒", 20, 150, row(6), 1000);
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
    cap(p[3], QStringLiteral("役員"), 150, row(7));
    cmdBukaiSave = saveButton(3, "専門部会･役員保存");

    // ---- 補助者
    text(p[4], "コード", 29, 150, row(0), 1200);
    text(p[4], "ﾌﾘｶﾞﾅ", 30, 150, row(1), 3500);
    text(p[4], "名前", 31, 150, row(2), 3500);
    text(p[4], "〒", 32, 150, row(3), 1000);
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
    cmdHojoSave = saveButton(4, "補助者保存");

    // ---- 本籍等: domicile, main office, then the five secondary offices
    auto r5 = [](int i) { return 150 + i * 345; };
    text(p[5], "本籍", 38, 150, r5(0), 1000);
    makeBox(39, p[5], {2600, r5(0), 6800, 315});
    cap(p[5], QStringLiteral("主たる事務所"), 150, r5(1), 2000);
    text(p[5], "事務所名", 102, 150, r5(2), 8050);
    text(p[5], "所在地", 40, 150, r5(3), 1000);
    makeBox(41, p[5], {2600, r5(3), 6800, 315});
    text(p[5], "電話", 103, 150, r5(4), 1700);
    cap(p[5], QStringLiteral("フックス"), 3350, r5(4), 1100);
    makeBox(104, p[5], {4450, r5(4), 1700, 315});
    cap(p[5], QStringLiteral("従たる事務所"), 150, r5(5), 2000);
    for (int n = 0; n < SecondaryOffices().size(); ++n) {
        const OfficeBoxes &o = SecondaryOffices()[n];
        const int top = r5(6 + 2 * n);
        text(p[5], "所在地", o.yubin, 150, top, 1000);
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
    makeBox(48, p[6], {1500, row(1), 6000, 700});
    date(p[6], "取消年月日", 49, 150, row(3));
    cap(p[6], QStringLiteral("取消事由"), 150, row(4));
    makeBox(52, p[6], {1500, row(4), 6000, 700});
    date(p[6], "廃業年月日", 53, 150, row(6));
    cap(p[6], QStringLiteral("廃業事由"), 150, row(7));
    makeList(3, p[6], {1500, row(7), 3000, 315});
    date(p[6], "処分年月日1", 57, 150, row(8));
    date(p[6], "処分年月日2", 60, 150, row(9));
    date(p[6], "再発行年月日", 63, 150, row(10));
    date(p[6], "業務停止期間", 66, 150, row(11));
    addLabel(QStringLiteral("～"), {4050, row(11) + 30, 300, 285}, {.in = p[6]});
    date(p[6], nullptr, 69, 3000, row(11));
    cmdHTHSave = saveButton(6, "保存");

    // ---- status line and commands
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {120, 8040, 6000, 285}, {.caption = true});
    const char *commands[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)", "台帳(F9)"};
    for (int i = 0; i < 5; ++i)
        Command.set(i, addButton(U(commands[i]), {120 + i * 2000, 8400, 1850, 450}));
    // The ledger sheet is not printed from this card yet.
    Command(4)->setEnabled(false);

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
    CurKaiinNo = NextKaiinNo(db());
    CurHojoCode = NextHojoCode(db(), KaikeiYear);
    sInfo->clear();
    eHojo->clear();
    SelectAllText(ebox(0));
}

void Kaiin_frm::closeEvent(QCloseEvent *e)
{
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
    if (!f)
        return Form::fieldKeyDown(field, key, mods);
    switch (key) {
    case Qt::Key_F6:
        // Of the lookups only the assistant search is kept on this card yet.
        if (f->lookup == -1 && searchAssistant())
            enterWork(*f);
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

// The member's other qualifications, sections, officer posts and histories
// are not shown on this card yet: their loaders leave the cleared card as it is.
void Kaiin_frm::EtcSikakuDisp(int32_t) {}
void Kaiin_frm::BukaiDisp(int32_t) {}
void Kaiin_frm::YakuinDisp(int32_t) {}
void Kaiin_frm::KaiinHenkouDisp(int32_t) {}
void Kaiin_frm::KaiinTorikesiDisp(int32_t) {}
void Kaiin_frm::KaiinHaigyouDisp(int32_t) {}
void Kaiin_frm::KaiinSyobunDisp(int32_t) {}
void Kaiin_frm::KaiinSaihakouDisp(int32_t) {}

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
    return runSaves({&Kaiin_frm::saveBasic, &Kaiin_frm::saveContact, &Kaiin_frm::saveQualification,
                     &Kaiin_frm::saveSectionsAndPosts, &Kaiin_frm::saveAssistant, &Kaiin_frm::saveDomicile,
                     &Kaiin_frm::saveHistories});
}

bool Kaiin_frm::runSaves(const QList<SaveResult (Kaiin_frm::*)()> &saves)
{
    const bool startFlag = NewFlag;
    QList<SaveResult> refusals;
    int lockAttempts = 0;
    for (;;) {
        refusals.clear();
        NewFlag = startFlag;
        try {
            Transaction tx(db());
            for (auto save : saves) {
                SaveResult r = (this->*save)();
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
    return {SaveOutcome::Stored, {}, nullptr, false};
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

Kaiin_frm::SaveResult Kaiin_frm::saveQualification()
{
    return saveMemberRow(qualificationFields_, false, {});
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

// The lists, the assistant and the histories are not stored from this card
// yet: their saves have nothing to save.
Kaiin_frm::SaveResult Kaiin_frm::saveSectionsAndPosts() { return {}; }
Kaiin_frm::SaveResult Kaiin_frm::saveAssistant() { return {}; }
Kaiin_frm::SaveResult Kaiin_frm::saveHistories() { return {}; }

} // namespace kr
