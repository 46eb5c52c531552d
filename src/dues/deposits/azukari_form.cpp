#include "azukari_form.h"

#include "dues/payments/member_lookup.h"
#include "dues/payments/queries/payments.h"
#include "dues/register/dues_screen_common.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace dues;

namespace {

const QString kMarked = QStringLiteral("○");
const QString kStored = QStringLiteral("済");
const QString kNotMember = QStringLiteral("会員では有りません。");

// Cols 8 and 9 keep the date and amount a stored row was listed or saved
// with: a rewrite or delete goes ahead only while the deposit still holds them.
enum Col { cMark, cMonth, cDate, cKaiinNo, cNamae, cGaku, cCode, cSibu, cListedDate, cListedGaku };

const GridColumn kColumns[] = {
    {600, flexAlignCenterCenter, "ﾁｪｯｸ"},     {1200, flexAlignCenterCenter, "年月"},
    {1200, flexAlignCenterCenter, "預り日"},  {1200, flexAlignRightCenter, "会員番号"},
    {2000, flexAlignLeftCenter, "名\u3000前"}, {1500, flexAlignRightCenter, "預金額"},
    {1, flexAlignLeftCenter, ""},             {1, flexAlignLeftCenter, ""},
    {1, flexAlignLeftCenter, ""},             {1, flexAlignLeftCenter, ""},
};

bool isYearBox(int i) { return i == 0 || i == 4 || i == 7; }

} // namespace

AzukariForm::AzukariForm(DepositVariant variant) : variant_(std::move(variant))
{
    setDesign(variant_.caption, 9900, 8400);
    setReturnsToMenu(true);
    const LabelOpts cap{.caption = true};
    const BoxOpts yearBox{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter};
    const BoxOpts twoBox{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignCenter};
    auto unit = [&](const char *t, int x, int y) { return addLabel(QString::fromUtf8(t), {x, y + 15, 270, 285}); };

    Title = addLabel(variant_.title, {300, 150, 4500, 450}, {.points = 15.75, .caption = true});
    ebox.set(0, addTextBox({6300, 180, 720, 315}, 0, yearBox));
    unit("年", 7050, 180);
    ebox.set(1, addTextBox({7350, 180, 450, 315}, 1, twoBox));
    unit("月", 7830, 180);
    ebox.set(2, addTextBox({8130, 180, 450, 315}, 2, twoBox));
    unit("日", 8610, 180);

    addLabel(QStringLiteral("会員番号"), {300, 765, 1100, 285}, cap);
    ebox.set(3, addTextBox({1500, 750, 1300, 315}, 3, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    F6.set(0, addLookupButton({2850, 720, 420, 375}));
    sNamae = addLabel(QString(), {3400, 750, 3200, 315});
    sNamae->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    Command.set(9, addButton(QStringLiteral("預かり(F9)"), {7800, 690, 1700, 420}));

    addLabel(QStringLiteral("支部"), {300, 1185, 1100, 285}, cap);
    cbox.set(0, addComboBox({1500, 1170, 2400, 330}, 4));
    Command.set(10, addButton(QStringLiteral("表示(F10)"), {7800, 1140, 1700, 420}));

    addLabel(QStringLiteral("預り日"), {300, 1620, 1100, 285}, cap);
    int x = 1500;
    for (int k = 0; k < 6; ++k) {
        const int i = 4 + k;
        const bool year = k % 3 == 0;
        ebox.set(i, addTextBox({x, 1605, year ? 720 : 450, 315}, 5 + k, year ? yearBox : twoBox));
        x += (year ? 720 : 450) + 30;
        unit(k % 3 == 0 ? "年" : k % 3 == 1 ? "月" : "日", x, 1605);
        x += 300;
        if (k == 2) {
            addLabel(QStringLiteral("～"), {x, 1620, 300, 285});
            x += 330;
        }
    }

    List = addGrid({300, 2100, 9300, 5000});
    List->setFixedCols(0);
    tBox = addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Off});
    setTabStop(tBox, false);
    tBox->hide();

    message = addLabel(QString(), {300, 7230, 3900, 285});
    addLabel(QStringLiteral("人数計"), {4300, 7230, 900, 285}, cap);
    sNinsuu = addLabel(QString(), {5200, 7215, 1000, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    addLabel(QStringLiteral("合計金額"), {6400, 7230, 1000, 285}, cap);
    sGokei = addLabel(QString(), {7450, 7215, 1800, 315}, {.align = Qt::AlignRight | Qt::AlignVCenter});

    const char *captions[] = {"ESC:戻る", "画面ｸﾘｱ(F1)", "全ﾁｪｯｸ(F2)", "全ﾁｪｯｸ:消(F3)", "行削除(F4)", "預かり金(F5)"};
    for (int i = 0; i < 6; ++i)
        Command.set(i, addButton(QString::fromUtf8(captions[i]), {300 + 1560 * i, 7680, 1500, 450}));

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClearAzukari(); }},
        {2, Qt::Key_F2, [this] { CheckAllAzukari(); }},
        {3, Qt::Key_F3, [this] { UncheckAllAzukari(); }},
        {4, Qt::Key_F4, [this] { DeleteAzukari(); }},
        {5, Qt::Key_F5, [this] { SaveAzukari(); }},
        {9, Qt::Key_F9, [this] { AzukariAdd(); }},
        {10, Qt::Key_F10, [this] { AzukariDisp(); }},
    });
    F6.onClicked(this, [this](int) { memberSearch(); });
    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 1 && List->mouseRow() >= 1)
            ClickCell(List->mouseRow(), List->mouseCol());
    });
    connect(List, &FlexGrid::scrolled, tBox, &QWidget::hide);
}

Azukari_frm::Azukari_frm()
    : AzukariForm({.kind = DepositKind::Association, .caption = QStringLiteral("会費預かり金"),
                   .title = QStringLiteral("会費預かり金処理"), .federation = false})
{
}

RenmeiAzukari_frm::RenmeiAzukari_frm()
    : AzukariForm({.kind = DepositKind::Federation, .caption = QStringLiteral("連盟預かり金"),
                   .title = QStringLiteral("連盟費預かり金処理"), .federation = true})
{
}

void AzukariForm::init()
{
    setKeyPreview(true);
    if (!openDate_.isValid())
        openDate_ = QDate::currentDate();
    FillComboFromSql(QStringLiteral("SELECT Code, Namae FROM Sibu ORDER BY Code"), cbox(0));
    cbox(0)->insertItem(0, QString(), 0);
    cbox(0)->setCurrentIndex(0);
    ebox(0)->setText(QString::number(openDate_.year()));
    ebox(1)->setText(QString::number(openDate_.month()));
    ebox(2)->setText(QString::number(openDate_.day()));
    ClearAzukari();
}

void AzukariForm::ClearAzukari()
{
    ebox(3)->clear();
    message->clear();
    sNamae->clear();
    sNinsuu->clear();
    sGokei->clear();
    tBox->hide();
    lookedUp_ = 0;
    List->setRows(1);
    AzukariListHead();
    SelectAllText(ebox(3));
}

void AzukariForm::AzukariListHead()
{
    SetGridColumns(*List, kColumns);
}

QString AzukariForm::depositDateText() const
{
    return ebox(0)->text() + QLatin1Char('/') + ebox(1)->text() + QLatin1Char('/') + ebox(2)->text();
}

void AzukariForm::AzukariTotal()
{
    int64_t count = 0;
    Currency sum;
    for (int r = 1; r < List->rows(); ++r) {
        const QString mark = List->textMatrix(r, cMark);
        if (mark == kMarked || (variant_.federation && mark == kStored)) {
            ++count;
            sum = sum + AmountOfText(List->textMatrix(r, cGaku));
        }
    }
    sNinsuu->setText(FormatCountLabel(count));
    sGokei->setText(FormatAmountLabel(sum));
}

// ---------------------------------------------------------------- entry

bool AzukariForm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    if (key == Qt::Key_P && (mods & Qt::ControlModifier)) {
        SelectWholeGrid(*List);
        CopyGridSelection(*List);
        return true;
    }
    return Form::keyDown(key, mods);
}

bool AzukariForm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == tBox)
        return editorKey(key);
    const int i = ebox.indexOf(field);
    if (i >= 0 && key == Qt::Key_F6) {
        if (i == 0)
            memberSearch();
        return true;
    }
    if (i >= 0 && key == Qt::Key_Return) {
        auto *box = ebox(i);
        if (variant_.federation)
            box->setText(NarrowText(box->text()));
        if (isYearBox(i)) {
            // A Heisei year becomes the western year; other text stays for the checks to refuse.
            if (const auto y = ReadFourDigitYear(box->text()))
                box->setText(QString::number(*y));
        } else if (i == 2 && variant_.federation) {
            if (!ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).validDate()) {
                for (int k = 0; k < 3; ++k)
                    ebox(k)->clear();
                SelectAllText(ebox(0));
                return true;
            }
        } else if (i == 3) {
            if (memberLookup())
                cbox(0)->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return Form::fieldKeyDown(field, key, mods);
    }
    if (field == cbox(0) && key == Qt::Key_Return) {
        SelectAllText(ebox(4));
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void AzukariForm::fieldLostFocus(QWidget *field)
{
    if (field == tBox) {
        tBox->hide();
        return;
    }
    if (const int i = ebox.indexOf(field); i >= 0 && variant_.federation)
        ebox(i)->setText(NarrowText(ebox(i)->text()));
    Form::fieldLostFocus(field);
}

bool AzukariForm::memberLookup()
{
    const auto no = LookUpRegisteredMember(db(), ebox(3), cbox(0), variant_.federation);
    if (!no)
        return false;
    sNamae->setText(GetRosterKaiinName(*no));
    lookedUp_ = *no;
    return true;
}

void AzukariForm::memberSearch()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo(QStringLiteral("Azukari"));
    if (!picked)
        return;
    ebox(3)->setText(*picked);
    if (memberLookup())
        cbox(0)->setFocus(Qt::OtherFocusReason);
}

void AzukariForm::closeEvent(QCloseEvent *e)
{
    HelpKanji_frm::unload();
    Form::closeEvent(e);
}

// ---------------------------------------------------------------- rows

void AzukariForm::AzukariAdd()
{
    const QString typed = TrimBlanks(ebox(3)->text());
    if (typed.isEmpty() || ValDigits(typed) == 0)
        return;
    // The row takes the name and branch of the member in the box, looked up
    // now when the box holds another number than the last lookup.
    const auto no = ReadMemberNumber(typed);
    if (!no || *no != lookedUp_) {
        if (!memberLookup())
            return;
    }
    if (!ReadDateBoxes(ebox(0)->text(), ebox(1)->text(), ebox(2)->text()).validDate()) {
        AlertBox(QStringLiteral("預り日を正しく入れて下さい。"));
        SelectAllText(ebox(0));
        return;
    }
    const int r = List->rows();
    List->setRows(r + 1);
    List->setTextMatrix(r, cMark, kMarked);
    List->setTextMatrix(r, cMonth, DepositYearMonthOfBoxes(ebox(0)->text(), ebox(1)->text()));
    List->setTextMatrix(r, cDate, depositDateText());
    List->setTextMatrix(r, cKaiinNo, QString::number(*no));
    List->setTextMatrix(r, cNamae, sNamae->text());
    List->setTextMatrix(r, cGaku, QStringLiteral("0"));
    List->setTextMatrix(r, cCode, QStringLiteral("0"));
    List->setTextMatrix(r, cSibu, QString::number(ComboItemData(cbox(0))));
    AzukariTotal();
}

void AzukariForm::markRow(int r)
{
    List->setTextMatrix(r, cMark, kMarked);
    List->setTextMatrix(r, cDate, depositDateText());
    if (ValDigits(List->textMatrix(r, cGaku)) == 0) {
        const Currency amount =
            variant_.federation ? MonthlyRate(db(), Calendar::Federation, List->textMatrix(r, cMonth)) : Currency();
        List->setTextMatrix(r, cGaku, PlainYen(amount));
    }
}

void AzukariForm::ClickCell(int row, int col)
{
    if (List->rows() <= 1 || row < 1 || row >= List->rows())
        return;
    if (List->textMatrix(row, cMark) == kStored)
        return;
    List->setRow(row);
    List->setCol(col);
    if (col != cMark) {
        AzukariEdit();
        return;
    }
    if (List->textMatrix(row, cMark) == kMarked) {
        List->setTextMatrix(row, cMark, QString());
        List->setTextMatrix(row, cDate, QString());
    } else {
        markRow(row);
    }
    AzukariTotal();
}

void AzukariForm::AzukariEdit()
{
    List->placeOverCell(tBox);
    tBox->setFont([this] {
        QFont f = List->font();
        f.setPointSizeF(11);
        return f;
    }());
    tBox->show();
    tBox->raise();
    tBox->setText(List->text());
    SelectAllText(tBox);
}

bool AzukariForm::editorKey(int key)
{
    const int r = List->row(), c = List->col();
    if (key == Qt::Key_Return) {
        if (c == cDate) {
            const QString text = tBox->text();
            if (!variant_.federation || ReadDateText(text)) {
                List->setTextMatrix(r, cDate, text);
                List->setCol(cGaku);
            } else {
                List->setTextMatrix(r, cDate, QString());
            }
            AzukariEdit();
        } else if (c == cGaku) {
            List->setTextMatrix(r, cGaku, tBox->text());
            AzukariTotal();
            if (r < List->rows() - 1) {
                List->setRow(r + 1);
                List->setCol(cDate);
                AzukariEdit();
            }
        }
        return true;
    }
    if (key == Qt::Key_Left) {
        if (c == cGaku) {
            List->setCol(cDate);
            AzukariEdit();
            return true;
        }
        return false;
    }
    return false;
}

void AzukariForm::CheckAllAzukari()
{
    if (List->rows() <= 1)
        return;
    for (int r = 1; r < List->rows(); ++r)
        if (List->textMatrix(r, cMark) != kStored)
            markRow(r);
    AzukariTotal();
}

void AzukariForm::UncheckAllAzukari()
{
    if (List->rows() <= 1)
        return;
    for (int r = 1; r < List->rows(); ++r) {
        if (List->textMatrix(r, cMark) != kStored) {
            List->setTextMatrix(r, cMark, QString());
            List->setTextMatrix(r, cDate, QString());
        }
    }
    AzukariTotal();
}

// ---------------------------------------------------------------- delete, save, listing

void AzukariForm::DeleteAzukari()
{
    if (List->rows() <= 1)
        return;
    const int r = List->row();
    if (r < 1 || List->textMatrix(r, cMark) != kStored)
        return;
    const int32_t code = int32_t(ValDigits(List->textMatrix(r, cCode)));
    if (!AskDeleteRow(*List, r))
        return;
    const QDate listed = QDate::fromString(List->textMatrix(r, cListedDate), Qt::ISODate);
    const Currency listedGaku = AmountOfText(List->textMatrix(r, cListedGaku));
    bool deleted = false;
    const bool ran = SaveWithLockRetry([&] { deleted = DeleteOpenDeposit(db(), variant_.kind, code, listed, listedGaku); });
    List->setRowBackColor(r, QColor());
    if (!ran)
        return;
    if (!deleted) {
        AlertBox(QStringLiteral("%1行目の預かり金は他の端末で変更・削除されています。削除しませんでした。").arg(r));
        return;
    }
    RemoveListRow(*List, r);
    AzukariTotal();
}

void AzukariForm::SaveAzukari()
{
    if (List->rows() <= 1)
        return;
    tBox->hide();
    std::vector<DepositSaveRow> rows;
    std::vector<int> gridRows;
    for (int r = 1; r < List->rows(); ++r) {
        const QString mark = List->textMatrix(r, cMark);
        if (mark != kMarked && mark != kStored)
            continue;
        DepositSaveRow s;
        s.isNew = mark == kMarked;
        s.code = int32_t(ValDigits(List->textMatrix(r, cCode)));
        s.kaiinNo = int32_t(ValDigits(List->textMatrix(r, cKaiinNo)));
        s.sibuCode = int16_t(ValDigits(List->textMatrix(r, cSibu)));
        s.yearMonth = List->textMatrix(r, cMonth);
        s.date = List->textMatrix(r, cDate);
        s.gaku = AmountOfText(List->textMatrix(r, cGaku));
        s.listedDate = QDate::fromString(List->textMatrix(r, cListedDate), Qt::ISODate);
        s.listedGaku = AmountOfText(List->textMatrix(r, cListedGaku));
        rows.push_back(s);
        gridRows.push_back(r);
    }
    if (rows.empty()) {
        AlertBox(QStringLiteral("保存する行がありません。"));
        return;
    }
    DepositSaveResult res;
    if (!SaveWithLockRetry([&] { res = SaveDeposits(db(), variant_.kind, rows); }))
        return;
    if (res.outcome != DepositSaveResult::Outcome::Saved) {
        const int r = gridRows[size_t(res.badRow)];
        List->setRow(r);
        List->setTopRow(r);
        QString what;
        switch (res.outcome) {
        case DepositSaveResult::Outcome::BadDate: what = QStringLiteral("%1行目の預り日が日付ではありません。"); break;
        case DepositSaveResult::Outcome::BadMonth: what = QStringLiteral("%1行目の年月が正しくありません。"); break;
        default: what = QStringLiteral("%1行目の預かり金は他の端末で変更・削除されています。"); break;
        }
        AlertBox(what.arg(r) + QStringLiteral("保存しませんでした。"));
        return;
    }
    // Only now, after the commit, do the rows show what is stored.
    for (size_t k = 0; k < rows.size(); ++k) {
        const int r = gridRows[k];
        if (rows[k].isNew) {
            List->setTextMatrix(r, cMark, kStored);
            List->setTextMatrix(r, cCode, QString::number(res.codes[k]));
        }
        List->setTextMatrix(r, cListedDate, ReadDateText(rows[k].date)->toString(Qt::ISODate));
        List->setTextMatrix(r, cListedGaku, PlainYen(rows[k].gaku));
    }
    AzukariTotal();
}

void AzukariForm::AzukariDisp()
{
    DepositFilter filter;
    const QString typed = TrimBlanks(ebox(3)->text());
    if (!typed.isEmpty()) {
        const auto no = ReadMemberNumber(typed);
        if (!no)
            throw RefusedInput(kNotMember, ebox(3));
        filter.kaiinNo = *no;
    }
    filter.sibuCode = int16_t(ComboItemData(cbox(0)));
    filter.from = ReadDateBoxes(ebox(4)->text(), ebox(5)->text(), ebox(6)->text()).validDate();
    filter.to = ReadDateBoxes(ebox(7)->text(), ebox(8)->text(), ebox(9)->text()).validDate();
    message->setText(QStringLiteral("検索中・・・・・・・・"));
    message->repaint();
    tBox->hide();
    List->setRows(1);
    AzukariListHead();
    const auto deposits = ListOpenDeposits(db(), variant_.kind, filter);
    QList<QStringList> texts;
    texts.reserve(qsizetype(deposits.size()));
    for (const auto &d : deposits) {
        const QString iso = d.hizuke.isValid() ? d.hizuke.toString(Qt::ISODate) : QString();
        texts << QStringList{kStored,
                             YearMonthOfNenGetu(d.nenGetu),
                             d.hizuke.isValid() ? d.hizuke.toString(QStringLiteral("yyyy/MM/dd")) : QString(),
                             QString::number(d.kaiinNo),
                             d.namae,
                             PlainYen(d.gaku),
                             QString::number(d.code),
                             QString(),
                             iso,
                             PlainYen(d.gaku)};
    }
    FillGridRows(*List, texts);
    AzukariTotal();
    message->setText(variant_.federation ? QStringLiteral("検索終了・・・・・・・・") : QStringLiteral("検索終了"));
}

} // namespace kr
