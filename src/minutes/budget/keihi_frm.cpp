#include "keihi_frm.h"

#include "queries/vouchers.h"
#include "rules/budget_rules.h"

#include "minutes/rules/minutes_rules.h"

#include "shared/dates/dates.h"
#include "shared/db/shown_row.h"
#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/grid_interface.h"
#include "shared/ui/grid_tools.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace budget;
using minutes::DigitsAsLong;

namespace {
enum Col { DateCol = 0, TekiyoCol = 1, GakuCol = 2, EdaCol = 3 };

QString shortDate(QDate d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// The member number in the box, refused as the save refuses it where no
// member holds it; 0 (an empty box) is left to the save, which asks for one.
int32_t voucherMember(Database &db, QLineEdit *box)
{
    const auto member = int32_t(ReadWholeBox(box));
    if (member != 0 && !IsRegisteredMember(db, member))
        throw RefusedInput(QStringLiteral("会員では有りません。"), box);
    return member;
}

// The lines a save stores: every line with an amount, in grid order.
QList<VoucherLine> voucherLines(const GridLike &grid)
{
    QList<VoucherLine> lines;
    for (int r = 1; r < grid.rows(); ++r) {
        const QString amount = grid.textMatrix(r, GakuCol).trimmed();
        if (amount.isEmpty())
            continue;
        const auto day = TextToDate(grid.textMatrix(r, DateCol).trimmed());
        const QString eda = grid.textMatrix(r, EdaCol).trimmed();
        lines.append({day ? std::optional<QDate>(*day) : std::nullopt, grid.textMatrix(r, TekiyoCol),
                      ReadAmount(amount).value_or(Currency()), r,
                      eda.isEmpty() ? std::nullopt : std::optional<int>(int(ValDigits(eda)))});
    }
    return lines;
}

const QString kTable = QStringLiteral("Keihi");
// The caption of the voucher's lines, as its refusals name them.
const QString kVoucherLinesCaption = QStringLiteral("経費");
} // namespace

Keihi_frm::Keihi_frm()
{
    setDesign(QStringLiteral("経費"), 9000, 7800);
    setReturnsToMenu(true);
    addLabel(QStringLiteral("経費入力"), {300, 120, 3000, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("コード"), {300, 780, 1000, 285}, {.caption = true});
    ebox.set(0, addTextBox({1350, 750, 1100, 330}, 0, {.ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("会員番号"), {300, 1230, 1000, 285}, {.caption = true});
    ebox.set(1, addTextBox({1350, 1200, 1100, 330}, 1, {.maxLength = 8, .ime = Ime::Off}));
    for (int i : {0, 1}) {
        F6.set(i, addLookupButton({2500, i == 0 ? 720 : 1170, 420, 390}));
    }
    addLabel(QStringLiteral("名前"), {3150, 1230, 600, 285}, {.caption = true});
    sNamae = addLabel(QString(), {3750, 1200, 3000, 330});
    sNamae->setFrameShape(QFrame::Panel);
    sNamae->setFrameShadow(QFrame::Sunken);
    ui::DeclareLookedUpLabel(sNamae, {ebox(1)});

    addLabel(QStringLiteral("経費"), {300, 1740, 1000, 285}, {.caption = true});
    List = addGrid({300, 2040, 8400, 4200});
    List->setFixedCols(0);
    tBox = addTextBox({0, 0, 0, 0}, -1);
    tBox->setFrame(false);
    tBox->setStyleSheet(QStringLiteral("background: white"));
    setTabStop(tBox, false);
    tBox->hide();
    // Every refusal of an amount names the row and the column, one beyond
    // what a voucher line can be included.
    DeclareNumberCells(tBox, List, {{GakuCol, NumberCellSpec{.caption = QStringLiteral("金額"),
                                                             .rule = BudgetAmountRule(),
                                                             .blank = BlankNumber::Zero}}});
    SetEditorPoints(tBox, 11);
    // Left by a click, a command or the focus, the box writes as Enter does.
    DeclareCellWrite(tBox, [this] { writeCell(); });
    // A voucher line is shown again with its day only from the first usable
    // date on (LoadVoucher): an earlier one would come back blank.
    DeclareDateCells(tBox, List, {{DateCol, DateKind::Happening}}, FirstUsableDate());
    DeclareTextCells(tBox, List, {{TekiyoCol, db().columnType(QStringLiteral("Keihi"), QStringLiteral("Tekiyo")).size}});
    // 0 or nothing in the code box is a new voucher; in the member box, no member.
    NumberRule code = CodeRule();
    code.min = 0;
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("コード"), .rule = code, .useKey = 0});
    DeclareNumberBox(ebox(1), NumberBoxSpec{.caption = QStringLiteral("会員番号"),
                                            .rule = code,
                                            .notice = MemberNumberFaultNotice,
                                            .useKey = 0});
    // The voucher whose lines the grid shows and a save writes.
    // A new voucher without a code (none left) shows an empty box.
    DeclareListingBox(ebox(0), [this] {
        return std::optional<QString>(shownCode_ > 0 ? QString::number(shownCode_) : QString());
    });
    // The member of the stored voucher shown; a new voucher lists no member.
    DeclareListingBox(ebox(1), [this] {
        return IsNewVoucher ? std::nullopt : std::optional<QString>(QString::number(shown_.kaiinNo));
    });

    addLabel(QStringLiteral("経費計"), {5100, 6330, 900, 300}, {.caption = true});
    // Wide for any sum a voucher's lines can come to; past it the box says so.
    sGokei = addLabel(QString(), {6000, 6300, 2700, 330}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    sGokei->setFrameShape(QFrame::Panel);
    sGokei->setFrameShadow(QFrame::Sunken);
    message = addLabel(QString(), {300, 6330, 4000, 285});
    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {300, 7050, 1900, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {2430, 7050, 1900, 450}));
    Command.set(2, addButton(QStringLiteral("行削除(F2)"), {4560, 7050, 1900, 450}));
    Command.set(10, addButton(QStringLiteral("保存(F10)"), {6690, 7050, 1900, 450}));
    SetGridHeadings();

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            HelpKanji_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearVoucher(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { DeleteLine(); }},
        {10, Qt::Key_F10, [this] { SaveVoucher(); }},
    });
    connectCommand(F6(0), &QPushButton::clicked, [this] { searchVoucher(); });
    connectCommand(F6(1), &QPushButton::clicked, [this] { searchMember(); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
    connectCommand(List, &FlexGrid::scrolled, [this] { gridScrolled(); });
}

void Keihi_frm::SetGridHeadings()
{
    static const GridColumn cols[] = {
        {1200, flexAlignCenterCenter, "日付"},
        {5000, flexAlignLeftCenter, "摘要"},
        {1200, flexAlignRightCenter, "金額"},
        {1, flexAlignLeftCenter, ""},
    };
    SetGridColumns(*List, cols);
}

void Keihi_frm::init()
{
    ClearVoucher();
}

void Keihi_frm::ClearVoucher()
{
    ClearForm(*this);
    IsNewVoucher = true;
    shown_ = {};
    shownGridRows_.clear();
    sNamae->clear();
    sGokei->clear();
    List->setRows(1);
    SetGridHeadings();
    EditBoxMoved = false;
    shownCode_ = OfferFreeCode(ebox(0), kTable);
    SelectAllText(ebox(0));
    tBox->hide();
}

void Keihi_frm::LoadVoucher()
{
    const QString member = ebox(1)->text();
    const QString name = sNamae->text();
    const int32_t code = int32_t(ReadWholeBox(ebox(0)));
    // The rows as they are now, taken before they are read for the grid.
    ShownRows rows;
    if (code != 0)
        TakeShownVoucherRows(rows, db(), code);
    const auto stored = code == 0 ? std::nullopt : budget::LoadVoucher(db(), code);
    List->setRows(1);
    SetGridHeadings();
    if (!stored) {
        ClearVoucher();
        ebox(1)->setText(member);
        ui::ShowLookedUp(sNamae, name);
        return;
    }
    IsNewVoucher = false;
    shownCode_ = code;
    ebox(1)->setText(QString::number(stored->kaiinNo));
    ui::ShowLookedUp(sNamae, GetKaiinName(stored->kaiinNo));
    FillGridRows(*List, stored->lines);
    shown_.rows = rows;
    shown_.kaiinNo = stored->kaiinNo;
    shown_.stored = stored->stored;
    shownGridRows_ = stored->lines;
    shown_.lines = voucherLines(*List);
    ShowTotal();
}

void Keihi_frm::ShowTotal()
{
    if (List->rows() <= 1)
        return;
    YenSum sum;   // never wraps, however many lines
    for (int r = 1; r < List->rows(); ++r) {
        const QString amount = List->textMatrix(r, GakuCol);
        if (!amount.isEmpty())
            sum += ReadAmount(amount).value_or(Currency());
    }
    ui::ShowFigure(sGokei, FormatYen(sum, HalfYen::AwayFromZero));
}

void Keihi_frm::StartLineEntry()
{
    List->addItem(QString());
    List->setRow(1);
    List->setCol(DateCol);
    ShowEditBox();
}

void Keihi_frm::ShowEditBox()
{
    if (List->rows() <= 1 || List->row() < 1)
        return;
    const bool japanese = List->col() == TekiyoCol;
    tBox->setAttribute(Qt::WA_InputMethodEnabled, japanese);
    tBox->setProperty("kr_ime", int(japanese ? Ime::Hiragana : Ime::Off));
    SetEditorPoints(tBox, 11);
    List->placeOverCell(tBox);
    tBox->show();
    tBox->setText(List->text());
    SelectAllText(tBox);
}

void Keihi_frm::moveTo(int row, int col)
{
    List->setRow(row);
    List->setCol(col);
    ShowEditBox();
}

void Keihi_frm::writeCell()
{
    const int r = List->row();
    switch (List->col()) {
    case DateCol: {
        QString text = tBox->text().trimmed();
        // A text that is no date is refused naming the line, the typing
        // kept: emptied, the line would be stored without the date typed.
        if (text.isEmpty())
            text = shortDate(QDate::currentDate());
        else if (const QString notice = DateCellNotice(tBox, DateCol, text, r - List->fixedRows() + 1); !notice.isEmpty())
            throw RefusedInput(notice, tBox);
        List->setTextMatrix(r, DateCol, text);
        break;
    }
    case TekiyoCol:
        List->setTextMatrix(r, TekiyoCol, tBox->text());
        break;
    case GakuCol: {
        const QList<NumberCell> cells = DeclaredNumberCells(this);
        const QString refusal = cells.isEmpty() ? QString() : NumberCellRefusal(cells.front().spec, tBox->text(), r);
        if (!refusal.isEmpty())
            throw RefusedInput(refusal, tBox);
        const TypedNumber amount = ReadTypedNumber(tBox->text(), BudgetAmountRule());
        List->setTextMatrix(r, GakuCol, amount.ok() ? QString::number(amount.whole) : QString());
        ShowTotal();
        break;
    }
    default: break;
    }
}

void Keihi_frm::editEnter()
{
    writeCell();
    const int r = List->row();
    switch (List->col()) {
    case DateCol:
        moveTo(r, TekiyoCol);
        break;
    case TekiyoCol:
        moveTo(r, GakuCol);
        break;
    case GakuCol:
        EditBoxMoved = true;
        if (r < List->rows() - 1) {
            moveTo(r + 1, DateCol);
        } else if (ValDigits(List->textMatrix(r, GakuCol)) != 0) {
            List->addItem(QString());
            moveTo(r + 1, DateCol);
        }
        break;
    default: break;
    }
}

bool Keihi_frm::SaveVoucher()
{
    if (List->rows() <= 1) {
        AlertBox(QStringLiteral("保存する明細がありません。"));
        return false;
    }
    const int32_t code = int32_t(ReadWholeBox(ebox(0)));
    if (code == 0)
        throw RefusedInput(IsNewVoucher && NoCodeLeftFor(ebox(0), kTable) ? NoFreeCodeNotice()
                                                                         : QStringLiteral("コードを入力して下さい。"),
                           ebox(0));
    // Only the voucher on screen is written: a code typed over it without
    // Enter would take lines that are not its own. Refused, the box names
    // the voucher shown again.
    if (code != shownCode_)
        throw RefusedInput(QStringLiteral("データが異常です。"), ebox(0));
    const int32_t member = voucherMember(db(), ebox(1));
    if (member == 0)
        throw RefusedInput(QStringLiteral("会員番号を入力して下さい。"), ebox(1));

    const VoucherSaveResult saved =
        budget::SaveVoucher(db(), code, member, voucherLines(*List), IsNewVoucher ? nullptr : &shown_);
    switch (saved.outcome) {
    case VoucherSave::TooLong:   // nothing written, the lines kept
        throw RefusedInput(CellTextTooLongNotice(saved.cell.row, List->textMatrix(0, TekiyoCol), saved.cell.bytes), List);
    case VoucherSave::CodeTaken:
        AlertBox(QStringLiteral("他の機械で登録されました。"));
        shownCode_ = OfferFreeCode(ebox(0), kTable);
        if (shownCode_ == 0)
            throw RefusedInput(NoFreeCodeNotice(), ebox(0));
        return false;
    case VoucherSave::ChangedElsewhere:
        AlertBox(ChangedElsewhereNotice(kVoucherLinesCaption));   // nothing written, the lines kept
        return false;
    case VoucherSave::Saved:
    case VoucherSave::Unchanged:
        break;
    }
    ClearVoucher();
    return true;
}

void Keihi_frm::DeleteLine()
{
    if (List->rows() < 3)
        return;
    const int32_t code = int32_t(ReadWholeBox(ebox(0)));
    if (code != shownCode_)
        throw RefusedInput(QStringLiteral("データが異常です。"), ebox(0));
    const int r = List->row();
    if (r < 1 || r >= List->rows())
        return;
    const auto eda = int16_t(ValDigits(List->textMatrix(r, EdaCol)));
    if (AskDeleteRow(*List, r)) {
        // A stored line goes only while it is the one shown.
        const LineDelete done = eda != 0 && !IsNewVoucher ? DeleteVoucherLine(db(), code, eda, shown_.rows)
                                                          : LineDelete::Deleted;
        if (done == LineDelete::Deleted) {
            List->removeItem(r);
            shownGridRows_.removeIf([&](const QStringList &row) { return row.value(EdaCol) == QString::number(eda); });
            QList<QStringList> cells = shownGridRows_;
            cells.prepend(QStringList(List->cols()));
            shown_.lines = voucherLines(TextGrid(cells));
            ShowTotal();
        } else {
            List->setRowBackColor(r, QColor());
            AlertBox(done == LineDelete::DeletedElsewhere ? RowDeletedElsewhereNotice(kVoucherLinesCaption, r)
                                                          : RowChangedElsewhereNotice(kVoucherLinesCaption, r));
        }
    }
    List->setRow(std::min(r, List->rows() - 1));
    List->setCol(DateCol);
    ShowEditBox();
}

void Keihi_frm::memberEntered()
{
    ui::ShowLookedUp(sNamae, GetKaiinName(int32_t(ReadWholeBox(ebox(1)))));
    LoadVoucher();
    StartLineEntry();
}

void Keihi_frm::searchVoucher()
{
    auto &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Keihi"), QString());
    ui::ExecModal(help);
    if (!HelpKanji_frm::loaded() || !help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    ebox(1)->setText(help.SelKaiinNo);
    memberEntered();
}

void Keihi_frm::searchMember()
{
    const std::optional<QString> picked = HelpKanji_frm::PickMemberNo();
    if (!picked)
        return;
    ebox(1)->setText(*picked);
    memberEntered();
}

void Keihi_frm::gridClicked()
{
    const int r = List->mouseRow(), c = List->mouseCol();
    if (r < 1 || r >= List->rows() || c < 0 || c > GakuCol)
        return;
    moveTo(r, c);
}

void Keihi_frm::gridScrolled()
{
    // Scrolled by the editor's own move: shown over its new cell. Any other
    // scroll it follows its cell (the grid lays it).
    if (EditBoxMoved) {
        EditBoxMoved = false;
        ShowEditBox();
    }
}

bool Keihi_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == tBox) {
        if (key == Qt::Key_Return) {
            editEnter();
            return true;
        }
        if (key == Qt::Key_Up) {
            if (List->row() > 1)
                moveTo(List->row() - 1, List->col());
            return true;
        }
        if (key == Qt::Key_Left && List->col() > DateCol) {
            moveTo(List->row(), List->col() - 1);
            return true;
        }
        return false;
    }
    if (field == ebox(0) || field == ebox(1)) {
        if (key == Qt::Key_F6) {
            field == ebox(0) ? searchVoucher() : searchMember();
            return true;
        }
        if (key == Qt::Key_Return && field == ebox(0)) {
            LoadVoucher();
            if (!IsNewVoucher)
                StartLineEntry();
            else
                focusNextField(tabIndex(ebox(0)));
            return true;
        }
        if (key == Qt::Key_Return) {
            // Enter refuses the member the save refuses.
            voucherMember(db(), ebox(1));
            memberEntered();
            return true;
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Keihi_frm::fieldLostFocus(QWidget *field)
{
    if (field == tBox) {
        tBox->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
