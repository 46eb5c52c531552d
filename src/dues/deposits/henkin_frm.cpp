#include "henkin_frm.h"

#include "dues/payments/member_lookup.h"
#include "dues/payments/queries/payments.h"
#include "dues/payments/district_combo.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kr {

using namespace dues;

namespace {

enum Col { cMark, cRefund, cSibuName, cKaiinNo, cNamae, cMonth, cDate, cGaku, cCode, cStored, cNenGetu, cSibu };

QList<GridColumn> columns(bool deposits)
{
    return {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"},
        {1200, flexAlignCenterCenter, "返金日"},
        {1200, flexAlignLeftCenter, "支部名"},
        {1200, flexAlignRightCenter, "会員番号"},
        {2000, flexAlignLeftCenter, "名\u3000前"},
        {1200, flexAlignCenterCenter, deposits ? "預り年月" : "入金年月"},
        {1200, flexAlignCenterCenter, deposits ? "預り日" : "入金日"},
        {1200, flexAlignRightCenter, deposits ? "預り額" : "入金額"},
        {1, flexAlignLeftCenter, ""},
        {1, flexAlignLeftCenter, ""},
        {1, flexAlignLeftCenter, "nnengetu"},
        {1, flexAlignLeftCenter, "sibu"},
    };
}

bool isYearBox(int i) { return i == 0 || i == 4 || i == 7; }

} // namespace

Henkin_frm::Henkin_frm()
{
    setDesign(QStringLiteral("返金"), 11400, 8700);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};
    const BoxOpts yearBox{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter};
    const BoxOpts twoBox{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignCenter};
    auto unit = [&](const char *t, int x, int y) { return addLabel(QString::fromUtf8(t), {x, y + 15, 270, 285}); };

    Title = addLabel(QStringLiteral("会費返金処理"), {300, 150, 3600, 450}, {.points = 15.75, .caption = true});
    ebox.set(0, addTextBox({4200, 180, 720, 315}, 0, yearBox));
    unit("年", 4950, 180);
    ebox.set(1, addTextBox({5250, 180, 450, 315}, 1, twoBox));
    unit("月", 5730, 180);
    ebox.set(2, addTextBox({6030, 180, 450, 315}, 2, twoBox));
    unit("日", 6510, 180);

    Kaihi = addOptionButton(QStringLiteral("会費"), {7100, 180, 900, 315});
    Renmei = addOptionButton(QStringLiteral("連盟"), {8000, 180, 900, 315});
    Azukari = addOptionButton(QStringLiteral("会費預り金"), {7100, 600, 1500, 315});
    RenmeiAzukari = addOptionButton(QStringLiteral("連盟預り金"), {8700, 600, 1500, 315});
    Kaihi->setChecked(true);

    addLabel(QStringLiteral("会員番号"), {300, 765, 1100, 285}, cap);
    ebox.set(3, addTextBox({1500, 750, 1300, 315}, 3, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({2850, 720, 420, 375}));
    sNamae = addLabel(QString(), {3400, 750, 3200, 315});
    sNamae->setStyleSheet(QStringLiteral("background: #e0e0e0;"));

    addLabel(QStringLiteral("支部"), {300, 1185, 1100, 285}, cap);
    cbox.set(0, addComboBox({1500, 1170, 2400, 330}, 4));
    addLabel(QStringLiteral("地区"), {4200, 1185, 700, 285}, cap);
    cbox.set(1, addComboBox({4950, 1170, 2400, 330}, 5));

    addLabel(QStringLiteral("入金年月日"), {300, 1620, 1200, 285}, cap);
    int x = 1500;
    for (int k = 0; k < 6; ++k) {
        const int i = 4 + k;
        const bool year = k % 3 == 0;
        ebox.set(i, addTextBox({x, 1605, year ? 720 : 450, 315}, 6 + k, year ? yearBox : twoBox));
        x += (year ? 720 : 450) + 30;
        unit(k % 3 == 0 ? "年" : k % 3 == 1 ? "月" : "日", x, 1605);
        x += 300;
        if (k == 2) {
            addLabel(QStringLiteral("～"), {x, 1620, 300, 285});
            x += 330;
        }
    }
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {9300, 1545, 1700, 420}));

    List = addGrid({300, 2100, 10800, 5100});
    List->setFixedCols(0);

    message = addLabel(QString(), {300, 7320, 4500, 285});
    addLabel(QStringLiteral("人数計"), {5100, 7320, 900, 285}, cap);
    sNinsuu = addLabel(QString(), {6000, 7305, 1000, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    addLabel(QStringLiteral("合計金額"), {7300, 7320, 1000, 285}, cap);
    sGokei = addLabel(QString(), {8350, 7305, 1800, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});

    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {300, 7950, 1650, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {2050, 7950, 1650, 450}));
    Command.set(4, addButton(QStringLiteral("返金(F4)"), {9450, 7950, 1650, 450}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { HenkinClr(); }},
        {4, 0, [this] { HenkinUpdate(); }},
        {10, Qt::Key_F10, [this] { HenkinDisp(); }},
    });
    F6.onClicked(this, [this](int) { memberSearch(); });
    connectCommand(cbox(0), &QComboBox::currentIndexChanged, [this] { ComboClear(cbox(1)); });
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
}

void Henkin_frm::init()
{
    setKeyPreview(true);
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    cbox(0)->insertItem(0, QString(), 0);
    HenkinClr();
}

void Henkin_frm::HenkinClr()
{
    for (QLineEdit *b : ebox.widgets())
        b->clear();
    ComboClear(cbox(1));
    List->setRows(1);
    writeHeading(false);
    ebox(0)->setText(QString::number(openDate_.year()));
    ebox(1)->setText(QString::number(openDate_.month()));
    ebox(2)->setText(QString::number(openDate_.day()));
    sNamae->clear();
    message->clear();
    ninsuu_ = 0;
    gokei_ = Currency();
    sNinsuu->clear();
    sGokei->clear();
    Command(4)->setEnabled(true);
    cbox(0)->setCurrentIndex(cbox(0)->count() > 0 ? 0 : -1);
    SelectAllText(ebox(3));
}

void Henkin_frm::writeHeading(bool deposits)
{
    const auto cols = columns(deposits);
    SetGridColumns(*List, cols);
}

void Henkin_frm::GokeiDisp()
{
    sNinsuu->setText(FormatCountLabel(ninsuu_));
    sGokei->setText(FormatAmountLabel(gokei_));
}

RefundSource Henkin_frm::source() const
{
    if (Renmei->isChecked())
        return RefundSource::Renmei;
    if (Azukari->isChecked())
        return RefundSource::KaihiAzukari;
    if (RenmeiAzukari->isChecked())
        return RefundSource::Azukari;
    return RefundSource::Nyukin;
}

QString Henkin_frm::refundDateText() const
{
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

// ---------------------------------------------------------------- entry

bool Henkin_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int i = ebox.indexOf(field);
    if (i >= 0 && key == Qt::Key_F6) {
        if (i == 0)
            memberSearch();
        return true;
    }
    if (i >= 0 && key == Qt::Key_Return) {
        if (isYearBox(i)) {
            if (const auto y = ReadFourDigitYear(ebox(i)->text()))
                ebox(i)->setText(QString::number(*y));
        } else if (i == 3) {
            if (memberLookup())
                cbox(0)->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return Form::fieldKeyDown(field, key, mods);
    }
    // Any key in the branch and district combos moves on.
    if (field == cbox(0)) {
        cbox(1)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (field == cbox(1)) {
        SelectAllText(ebox(4));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Henkin_frm::fieldGotFocus(QWidget *field)
{
    if (field == cbox(1))
        fillDistricts();
    Form::fieldGotFocus(field);
}

void Henkin_frm::fieldLostFocus(QWidget *field)
{
    if (field == cbox(0))
        ComboClear(cbox(1));
    Form::fieldLostFocus(field);
}

void Henkin_frm::fillDistricts()
{
    FillDistrictCombo(cbox(1), ComboItemData(cbox(0)));
}

bool Henkin_frm::memberLookup()
{
    const auto no = LookUpRegisteredMember(db(), ebox(3), cbox(0), false);
    if (!no)
        return false;
    sNamae->setText(GetKaiinName(*no));
    return true;
}

void Henkin_frm::memberSearch()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    ebox(3)->setText(*picked);
    if (memberLookup())
        cbox(0)->setFocus(Qt::OtherFocusReason);
}

void Henkin_frm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- listing

void Henkin_frm::HenkinDisp()
{
    RefundFilter filter;
    const QString typed = TrimBlanks(ebox(3)->text());
    if (!typed.isEmpty()) {
        const auto no = ReadMemberNumber(typed);
        if (!no)
            throw RefusedInput(QStringLiteral("会員では有りません。"), ebox(3));
        filter.kaiinNo = *no;
    }
    filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    filter.district = cbox(1)->currentText();
    filter.from = ReadDateBoxes(ebox(4)->text(), ebox(5)->text(), ebox(6)->text()).validDate();
    filter.to = ReadDateBoxes(ebox(7)->text(), ebox(8)->text(), ebox(9)->text()).validDate();
    const RefundSource src = source();
    message->setText(QStringLiteral("検索中・・・・・・・・"));
    message->repaint();
    List->setRows(1);
    writeHeading(IsDepositSource(src));
    ninsuu_ = 0;
    gokei_ = Currency();
    const auto rows = ListRefundRows(db(), src, filter);
    QList<QStringList> texts;
    texts.reserve(qsizetype(rows.size()));
    for (const auto &r : rows) {
        const bool refunded = !r.refundDate.isEmpty();
        if (refunded) {
            ++ninsuu_;
            gokei_ += r.gaku;
        }
        texts << QStringList{refunded ? RefundMark() : QString(),
                             r.refundDate,
                             r.sibuName,
                             QString::number(r.kaiinNo),
                             r.namae,
                             YearMonthOfNenGetu(r.nenGetu),
                             r.hizuke,
                             PlainYen(r.gaku),
                             QString::number(r.code),
                             r.refundDate,
                             QString::number(r.nenGetu),
                             QString::number(r.sibuCode)};
    }
    FillGridRows(*List, texts);
    GokeiDisp();
    message->setText(QStringLiteral("検索終了・・・・・・・・"));
}

// ---------------------------------------------------------------- marks and posting

void Henkin_frm::ClickCell(int row, int col)
{
    if (List->rows() <= 1 || row < 1 || row >= List->rows() || col != cMark)
        return;
    List->setRow(row);
    List->setCol(col);
    const auto step = CycleRefundMark(List->textMatrix(row, cMark), List->textMatrix(row, cRefund),
                                      List->textMatrix(row, cStored), refundDateText());
    if (!step)
        return;
    List->setTextMatrix(row, cMark, step->mark);
    List->setTextMatrix(row, cRefund, step->shownDate);
    const Currency amount = AmountOfText(List->textMatrix(row, cGaku));
    ninsuu_ += step->countDelta;
    if (step->countDelta > 0)
        gokei_ += amount;
    else
        gokei_ -= amount;
    GokeiDisp();
}

void Henkin_frm::HenkinUpdate()
{
    if (List->rows() <= 1)
        return;
    const auto date = ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).validDate();
    if (!date) {
        AlertBox(QStringLiteral("返金日付を正しく入れて下さい。"));
        return;
    }
    Command(4)->setEnabled(false);
    struct EnableAgain {
        QPushButton *b;
        ~EnableAgain() { b->setEnabled(true); }
    } again{Command(4)};
    message->setText(QStringLiteral("返金処理中・・・・・・・・"));
    message->repaint();
    std::vector<RefundPostRow> rows;
    for (int r = 1; r < List->rows(); ++r) {
        RefundPostRow p;
        p.action = RefundActionOf(List->textMatrix(r, cMark), List->textMatrix(r, cStored));
        p.code = int32_t(ValDigits(List->textMatrix(r, cCode)));
        p.gaku = AmountOfText(List->textMatrix(r, cGaku));
        rows.push_back(p);
    }
    RefundPostResult res;
    if (!SaveWithLockRetry([&] { res = PostRefunds(db(), source(), rows, *date); })) {
        message->clear();
        return;
    }
    const QString written = date->toString(QStringLiteral("yyyy/MM/dd"));
    QStringList skipped;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = int(k) + 1;
        if (res.written[k]) {
            if (rows[k].action == RefundAction::Refund) {
                List->setTextMatrix(r, cRefund, written);
                List->setTextMatrix(r, cStored, written);
            } else {
                List->setTextMatrix(r, cMark, QString());
                List->setTextMatrix(r, cRefund, QString());
                List->setTextMatrix(r, cStored, QString());
            }
        } else if (rows[k].action == RefundAction::Cancel && rows[k].code <= 0) {
            List->setTextMatrix(r, cMark, QString());
        }
    }
    for (int k : res.skipped)
        skipped << QString::number(k + 1);
    message->setText(QStringLiteral("返金処理終了・・・・・・・・"));
    if (!skipped.isEmpty())
        AlertBox(QStringLiteral("%1行目は他の端末で変更・削除されていたため書き込みませんでした。表示し直して下さい。")
                     .arg(skipped.join(QStringLiteral("、"))));
}

} // namespace kr
