#include "kaiin_kaihi_meisai_frm.h"

#include "shared/db/shown_rows.h"

#include "dues_screen_common.h"

#include "dues/register/queries/calendar.h"
#include "dues/register/queries/roster.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/lookups/members.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/number_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace dues;

namespace {

const GridColumn kDetailColumns[] = {{1000, flexAlignRightCenter}, {1000, flexAlignLeftCenter}, {600, flexAlignRightCenter}};
constexpr int kCodeColumn = 2;

const QString kCodeCaption = QStringLiteral("入金区分");

QString monthLabel(int nendo, int index)
{
    const int ym = CellYearMonth(nendo, index);
    return QStringLiteral("%1/%2").arg(ym / 100, 4, 10, QLatin1Char('0')).arg(ym % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

CalendarDetailForm::CalendarDetailForm(Calendar calendar, const QString &caption) : calendar_(calendar), kind_(caption)
{
    setDesign(caption, 3450, 6000);
    addLabel(QStringLiteral("年度"), {150, 180, 600, 285}, {.caption = true});
    ebox.set(0, addTextBox({780, 150, 750, 315}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    addLabel(QStringLiteral("年"), {1560, 180, 300, 285});
    // Two lines: the member, then his branch.
    sMember = addLabel(QString(), {150, 540, 3150, 540});
    List = addGrid({150, 1140, 3000, 3900});
    List->setFixedRows(0);
    List->setFixedCols(0);
    List->setRows(0);
    tBox = addTextBox({0, 0, 0, 0}, 1, {.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight});
    setTabStop(tBox, false);
    tBox->hide();
    // Enter shows the year, making its calendar row where it has none.
    DeclareYearBox(ebox(0), QStringLiteral("年度"), [](NumberFault) { return YearNotice(); }, BlankNumber::Nothing, 0,
                   MakesRows{});
    // The box names the year the grid lists and 保存 writes into.
    DeclareListingBox(ebox(0), [this] { return std::optional<QString>(QString::number(nendo_)); });
    DeclareNumberCells(tBox, List, {{kCodeColumn, MonthCodeCell(kCodeCaption)}});
    // Left by a click, a save or a focus taken away, the box's code is
    // written as Enter writes it.
    DeclareCellWrite(tBox, [this] { writeCode(); });
    message = addLabel(QStringLiteral("-1= 未納  0=対象外\u30001=入金"), {150, 5100, 3000, 285});
    Command.set(0, addButton(QStringLiteral("保存"), {1950, 5400, 1200, 420}));

    connectCommand(List, &FlexGrid::clicked, [this] {
        if (List->rows() > 0 && List->mouseRow() >= 0)
            placeEditBox(List->mouseRow());
    });
    Command.onClicked(this, [this](int) { SaveMonths(); });
    bindKey(Qt::Key_Escape, [this] { hide(); });
}

KaiinKaihiMeisai_frm::KaiinKaihiMeisai_frm() : CalendarDetailForm(Calendar::Association, QStringLiteral("会員会費")) {}

KaiinRenmeiMeisai_frm::KaiinRenmeiMeisai_frm() : CalendarDetailForm(Calendar::Federation, QStringLiteral("連盟会費")) {}

void CalendarDetailForm::init(int32_t kaiinNo, int nendo, int16_t sibuCode, ScreenShows screenShows)
{
    setKeyPreview(true);
    kaiinNo_ = kaiinNo;
    nendo_ = nendo;
    sibuCode_ = sibuCode;
    screenShows_ = std::move(screenShows);
    // Named where the window is seen: its number in the caption, as much as
    // the narrow title bar shows whole (a scaled window keeps the blank it is
    // known scaled by), and number, name and branch above the grid.
    setWindowTitle(QStringLiteral("%1%2\u3000会員番号%3")
                       .arg(isScaled() ? QStringLiteral(" ") : QString(), kind_, QString::number(kaiinNo)));
    sMember->setText(QStringLiteral("会員番号%1\u3000%2\n%3")
                         .arg(kaiinNo)
                         .arg(GetKaiinName(kaiinNo).trimmed(), BranchNameOf(sibuCode)));
    ebox(0)->setText(QString::number(nendo));
    FillMonthList();
    if (List->rows() > 0)
        placeEditBox(0);
    else
        ebox(0)->setFocus(Qt::OtherFocusReason);
}

void CalendarDetailForm::FillMonthList()
{
    tBox->hide();
    List->setRows(0);
    shown_ = ReadYearRow(db(), calendar_, kaiinNo_, nendo_, sibuCode_);
    if (!shown_)
        return;
    SetGridColumns(*List, kDetailColumns);
    QList<QStringList> rows;
    for (int i = 0; i < kCellCount; ++i) {
        const int code = (*shown_)[size_t(i)];
        rows << QStringList{monthLabel(nendo_, i), CellStatusText(code), QString::number(code)};
    }
    FillGridRows(*List, rows);
}

void CalendarDetailForm::placeEditBox(int row)
{
    List->setRow(row);
    List->setCol(kCodeColumn);
    LayRowCursor(List, tBox);
}

void CalendarDetailForm::LoadYear()
{
    const auto year = ReadTypedYear(ebox(0)->text());
    if (!year)
        throw RefusedInput(YearNotice(), ebox(0));
    RefuseYearsForRows(db(), *year, *year, ebox(0));
    const bool stored = ReadYearRow(db(), calendar_, kaiinNo_, *year, sibuCode_).has_value();
    // A year is made only for a registration on the roster.
    const bool registered = stored || RegistrationExists(db(), kaiinNo_, sibuCode_);
    if (!stored && registered) {
        // A year is made only for the registration the roster still shows.
        if (const QString notice = notShownNotice(); !notice.isEmpty()) {
            AlertBox(notice);
            ShowListedValue(ebox(0));
            return;
        }
        bool deleted = false;
        const bool ran = SaveWithNotice([&] {
            deleted = !WriteUnlessDeleted(db(), kaiinNo_, sibuCode_, [&] {
                MarkCalendar(db(), calendar_, MarkRule::UpdateDue, kaiinNo_, *year * 100, kDue, sibuCode_);
            });
        });
        if (ran && deleted)
            AlertBox(deletedElsewhereNotice());
        if (!ran || deleted) {
            // Not made: the grid still lists the year it listed.
            ShowListedValue(ebox(0));
            return;
        }
    }
    nendo_ = *year;
    ebox(0)->setText(QString::number(nendo_));   // "h30" lists 2018, and says so
    FillMonthList();
    if (!registered) {
        AlertBox(QStringLiteral("会費名簿に登録されていません。"));
        return;
    }
    if (List->rows() > 0)
        placeEditBox(0);
}

void CalendarDetailForm::writeCode()
{
    // Read as every month cell reads a code: "01", "+1" and "１" are 1, an
    // emptied cell and a number that is no code are refused naming the row.
    const int row = List->row();
    const QString code = MonthCodeCellText(tBox->text(), kCodeCaption, row + 1, tBox);
    List->setTextMatrix(row, kCodeColumn, code);
    List->setTextMatrix(row, 1, CellStatusText(code.toInt()));
}

bool CalendarDetailForm::SaveMonths()
{
    if (List->rows() == 0 || !shown_)
        return false;
    // The code typed in the box and not yet entered is the month's code.
    WriteOpenCellEditors(this);
    if (const QString notice = notShownNotice(); !notice.isEmpty()) {
        AlertBox(notice);
        return false;
    }
    MonthCells cells{};
    for (int i = 0; i < kCellCount; ++i)
        cells[size_t(i)] = int16_t(ValDigits(List->textMatrix(i, kCodeColumn)));
    // Month by month: a month changed here is written while it still holds
    // what was shown; another month changed elsewhere keeps that change.
    MonthsWrite written;
    bool deleted = false;
    if (!SaveWithNotice([&] {
            deleted = !WriteUnlessDeleted(db(), kaiinNo_, sibuCode_, [&] {
                written = WriteChangedMonths(db(), calendar_, kaiinNo_, nendo_, sibuCode_, *shown_, cells);
            });
        }))
        return false;
    if (deleted) {
        AlertBox(deletedElsewhereNotice());
        return false;
    }
    switch (written.outcome) {
    case MonthsWrite::Outcome::Gone:
        AlertBox(RowDeletedElsewhereNotice(kind_, 1));
        return false;
    case MonthsWrite::Outcome::ChangedElsewhere:
        AlertBox(RowChangedElsewhereNotice(kind_, written.month + 1));
        return false;
    case MonthsWrite::Outcome::HoldsPayment:
    case MonthsWrite::Outcome::PaidElsewhere:
    case MonthsWrite::Outcome::OwesNothing:
        AlertBox(MonthsWriteRefusal(written, nendo_));
        return false;
    case MonthsWrite::Outcome::Written:
    case MonthsWrite::Outcome::Unchanged:
        break;
    }
    // What is stored now, a month another workstation set meanwhile with it.
    shown_ = written.stored;
    for (int i = 0; i < kCellCount; ++i) {
        const int code = written.stored[size_t(i)];
        List->setTextMatrix(i, 1, CellStatusText(code));
        List->setTextMatrix(i, kCodeColumn, QString::number(code));
    }
    if (tBox->isVisible())
        tBox->setText(List->textMatrix(List->row(), kCodeColumn));
    return true;
}

QString CalendarDetailForm::deletedElsewhereNotice() const
{
    // The roster shows live registrations alone: the one of the window was
    // deleted since, by another workstation.
    return DeletedElsewhereNotice(db(), kaiinNo_, sibuCode_, QStringLiteral("保存しませんでした。"));
}

QString CalendarDetailForm::notShownNotice() const
{
    if (!screenShows_)
        return {};
    const ScreenStand screen = screenShows_();
    const QString own = NamedRegistration(kaiinNo_, sibuCode_);
    if (screen.shows == Registration{kaiinNo_, sibuCode_}) {
        if (!screen.typedOver)
            return {};
        // The roster still shows him, but its member box names another:
        // the office sees a number that is not the window's member.
        const QString typed = screen.typedOver->isEmpty()
            ? QStringLiteral("会費名簿の会員番号が入力されていません。")
            : QStringLiteral("会費名簿の会員番号には「%1」が入力されています。").arg(*screen.typedOver);
        return QStringLiteral("この「%1」は%2の明細ですが、%3\n"
                              "保存しませんでした。会員番号を%4に戻すか、表示する会員の番号でEnterを押して下さい。")
            .arg(kind_, own, typed)
            .arg(kaiinNo_);
    }
    const QString there = screen.shows
        ? QStringLiteral("%1が表示されています").arg(NamedRegistration(screen.shows->kaiinNo, screen.shows->sibuCode))
        : QStringLiteral("登録が表示されていません");
    return QStringLiteral("この「%1」は%2の明細ですが、会費名簿には%3。\n"
                          "保存しませんでした。明細表示(F10)で表示し直して下さい。")
        .arg(kind_, own, there);
}

bool CalendarDetailForm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0)) {
        if (key == Qt::Key_Return)
            LoadYear();
        return key == Qt::Key_Return || key == Qt::Key_Up;
    }
    if (field == tBox && (key == Qt::Key_Return || key == Qt::Key_Up || key == Qt::Key_Down)) {
        writeCode();
        const int row = List->row();
        if (key == Qt::Key_Up)
            placeEditBox(row > 0 ? row - 1 : 0);
        else
            placeEditBox(row < List->rows() - 1 ? row + 1 : row);
        return true;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void CalendarDetailForm::fieldLostFocus(QWidget *field)
{
    if (field == tBox) {
        tBox->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
