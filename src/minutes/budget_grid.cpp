#include "budget_grid.h"

#include "queries/attendee_lines.h"
#include "rules/minutes_rules.h"

#include "shared/text/number_text.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/number_box.h"
#include "shared/settings.h"
#include "shared/ui/typing_limit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

namespace {
// The amount column of the cost lines.
NumberCellSpec plannedAmountSpec()
{
    // A line may take an amount off, as the budget screen allows.
    return NumberCellSpec{.caption = QStringLiteral("予算額"), .rule = TypedYenRule(true)};
}
} // namespace

using namespace minutes;

BudgetGrid::BudgetGrid(Form &screen, QWidget *parent, Use use, int left, int top, int gridHeight)
    : QObject(parent), screen_(screen), use_(use)
{
    const FontOpts in{.in = parent};
    cmdYosanTuika = screen.addButton(QStringLiteral("追加"), {left, top, 900, 360}, -1, in);
    ListYosan = screen.addGrid({left, top + 420, 7500, gridHeight}, -1, in);
    ListYosan->setFixedCols(0);
    tBoxYosan = screen.addTextBox({0, 0, 0, 0}, -1, {.points = 11, .in = parent});
    DeclareNumberCells(tBoxYosan, ListYosan, {{yosan::Gaku, plannedAmountSpec()}});
    // A date the save refuses (FirstBadDateLine) is refused where it is typed, with the save's notice;
    // a day before the first one the header takes, with the notice of that bound, as the header says it.
    DeclareDateCells(tBoxYosan, ListYosan, {{yosan::Hizuke, DateKind::Happening}}, FirstBoxDate(),
                     {{yosan::Hizuke, {.notice = BadDateNotice}}});
    const QString linesTable = use_ == Use::Minutes ? QStringLiteral("GijirokuYosan") : QStringLiteral("GKeihi");
    DeclareTextCells(tBoxYosan, ListYosan,
                     {{yosan::Tekiyo, db().columnType(linesTable, QStringLiteral("Tekiyo")).size}});
    screen.setTabStop(tBoxYosan, false);
    tBoxYosan->hide();
    // Left by a click, a command or the focus, the box writes as Enter does.
    DeclareCellWrite(tBoxYosan, [this] { writeCell(); });
    if (use_ == Use::Minutes) {
        cmdYosanave = screen.addButton(QStringLiteral("予算保存"), {left + 1020, top, 1400, 360}, -1, in);
        screen.addLabel(QStringLiteral("ﾁｪｯｸが○のﾃﾞｰﾀを保存します"), {left + 2600, top + 45, 3600, 285},
                        {.in = parent});
        // Each total under its caption, in a box wide enough for sums of
        // amounts stored past what can be typed; a sum too wide even for it
        // says so (ShowFigure) rather than be cut.
        const int x = left + 7700;
        auto total = [&](const char *caption, int y) {
            screen.addLabel(QString::fromUtf8(caption), {x, y, 1200, 285}, {.caption = true, .in = parent});
            return screen.addLabel(QString(), {x, y + 285, 2800, 285},
                                   {.align = Qt::AlignRight | Qt::AlignVCenter, .in = parent});
        };
        sKotuhi = total("交通費･日当", top + 420);
        sEtc = total("その他計", top + 1050);
        sYosan = total("予算計", top + 1680);
    }
    detail_ = use_ == Use::Minutes
        ? std::make_unique<ShownDetailPage>(PlannedCostList(), QStringLiteral("予算"), *ListYosan, ListYosan)
        : std::make_unique<ShownDetailPage>(SettledCostList(), QStringLiteral("その他経費"), *ListYosan, ListYosan);
    SetYosanHeader();

    screen.connectCommand(cmdYosanTuika, &QPushButton::clicked, [this] { AddYosanRow(); });
    screen.connectCommand(ListYosan, &FlexGrid::clicked, [this] { cellClicked(); });
}

void BudgetGrid::SetYosanHeader()
{
    static const GridColumn cols[] = {
        {600, flexAlignCenterCenter, "ﾁｪｯｸ"}, {1200, flexAlignCenterCenter, "日付"},
        {4000, flexAlignLeftCenter, "摘要"},  {1200, flexAlignRightCenter, "予算額"},
        {1, flexAlignLeftCenter, ""},
    };
    SetGridColumns(*ListYosan, cols);
}

void BudgetGrid::fillRows(const QList<QStringList> &rows)
{
    tBoxYosan->hide();
    ListYosan->setRows(1);
    SetYosanHeader();
    FillGridRows(*ListYosan, rows);
}

void BudgetGrid::clear()
{
    fillRows({});
    detail_->clear();
    if (use_ == Use::Minutes) {
        ListYosan->setRows(2);   // a new record shows one empty line
        for (QLabel *l : {sKotuhi, sEtc, sYosan})
            l->clear();
    }
}

void BudgetGrid::load(int32_t code)
{
    detail_->load(code, [&](QList<StoredLine> &stored) {
        fillRows(CostLineRows(code, QStringLiteral("GijirokuYosan"), &stored));
        return true;
    });
    ShowYosanTotal();
}

MinutesTab::SaveResult BudgetGrid::check()
{
    if (const auto bad = FirstBadDateLine(*ListYosan))
        return {SaveOutcome::Refused, BadDateNotice(*bad), ListYosan};
    return {};
}

QString BudgetGrid::nothingToSave() const
{
    return ListYosan->rows() <= 1 ? QStringLiteral("保存する予算がありません。") : QString();
}

MinutesTab::SaveResult BudgetGrid::save(Database &db, int32_t code)
{
    if (ListYosan->rows() <= 1)
        return {SaveOutcome::Nothing, nothingToSave(), nullptr};
    return detail_->save(db, code);
}

YenSum BudgetGrid::linesTotal() const
{
    return CostLinesTotal(*ListYosan);
}

void BudgetGrid::linesChanged()
{
    if (use_ == Use::Minutes)
        ShowYosanTotal();
    else if (amountsChanged)
        amountsChanged();
}

void BudgetGrid::ShowYosanTotal()
{
    if (use_ != Use::Minutes)
        return;
    // The sums themselves, not the labels' figures: a label past what can
    // be shown holds none.
    const YenSum attendees = attendeesTotal ? attendeesTotal() : YenSum();
    if (ListYosan->rows() <= 1) {
        sEtc->clear();
        ui::ShowFigure(sYosan, FormatYen(attendees, HalfYen::AwayFromZero));
        return;
    }
    const YenSum lines = linesTotal();
    ui::ShowFigure(sEtc, FormatYen(lines, HalfYen::AwayFromZero));
    ui::ShowFigure(sYosan, FormatYen(attendees + lines, HalfYen::AwayFromZero));
}

void BudgetGrid::AddYosanRow()
{
    ListYosan->setRows(ListYosan->rows() + 1);
}

void BudgetGrid::EditYosanCell()
{
    const int r = ListYosan->row(), c = ListYosan->col();
    if (r < 1 || r >= ListYosan->rows() || c < yosan::Hizuke || c > yosan::Gaku)
        return;
    const bool text = c == yosan::Tekiyo;
    tBoxYosan->setProperty("kr_ime", int(text ? Ime::Hiragana : Ime::Off));
    tBoxYosan->setAttribute(Qt::WA_InputMethodEnabled, text);
    tBoxYosan->setAlignment(c == yosan::Gaku ? Qt::AlignRight : Qt::AlignLeft);
    ListYosan->placeOverCell(tBoxYosan);
    tBoxYosan->show();
    tBoxYosan->setText(ListYosan->textMatrix(r, c));
    tBoxYosan->setFocus(Qt::OtherFocusReason);
    tBoxYosan->selectAll();
}

void BudgetGrid::moveEditor(int row, int col)
{
    ListYosan->setRow(row);
    ListYosan->setCol(col);
    EditYosanCell();
}

void BudgetGrid::cellClicked()
{
    const int r = ListYosan->mouseRow(), c = ListYosan->mouseCol();
    if (ListYosan->rows() <= 1 || r < 1 || r >= ListYosan->rows() || c < 0)
        return;
    ListYosan->setRow(r);
    ListYosan->setCol(c);
    if (c == yosan::Mark) {
        ListYosan->setTextMatrix(r, c, ListYosan->textMatrix(r, c).isEmpty() ? CheckMark() : QString());
        linesChanged();   // only marked lines count
    } else {
        EditYosanCell();
    }
}

bool BudgetGrid::fieldLeft(QWidget *field)
{
    if (field != tBoxYosan)
        return false;
    tBoxYosan->hide();   // what it held is in its cell: leaving wrote it
    return true;
}

void BudgetGrid::writeCell()
{
    const int r = ListYosan->row(), c = ListYosan->col();
    const QString text = tBoxYosan->text();
    const int dataRow = r - ListYosan->fixedRows() + 1;
    QString written = text;
    if (c == yosan::Hizuke) {
        // A date the office cannot mean, or a text that is no date, stays in
        // the box, named by its row.
        if (const QString notice = DateCellNotice(tBoxYosan, c, text, dataRow); !notice.isEmpty())
            throw RefusedInput(notice, tBoxYosan);
    } else if (c == yosan::Gaku) {
        // An amount that is no number stays in the box, named by its row.
        if (const QString refusal = NumberCellRefusal(plannedAmountSpec(), text, dataRow); !refusal.isEmpty())
            throw RefusedInput(refusal, tBoxYosan);
        const TypedNumber amount = ReadTypedNumber(text, plannedAmountSpec().rule);
        if (amount.ok())
            written = QString::number(amount.whole);
    } else if (c != yosan::Tekiyo) {
        return;
    }
    // A line typed into is a line the save stores, however its cell was
    // written: Enter in 日付 marks it as always, and so does any change of
    // 日付, 摘要 or 予算額. A cell written back unchanged leaves the mark as
    // the office set it, so that a line unmarked by a click stays dropped.
    const bool marks = c == yosan::Hizuke || written != ListYosan->textMatrix(r, c);
    ListYosan->setTextMatrix(r, c, written);
    if (marks)
        ListYosan->setTextMatrix(r, yosan::Mark, CheckMark());
    linesChanged();
}

bool BudgetGrid::fieldKey(QWidget *field, int key)
{
    if (field == ListYosan && key == Qt::Key_Up)
        return true;
    if (field != tBoxYosan)
        return false;
    const int r = ListYosan->row(), c = ListYosan->col();
    if (key == Qt::Key_Return) {
        writeCell();
        if (c == yosan::Hizuke) {
            moveEditor(r, yosan::Tekiyo);
        } else if (c == yosan::Tekiyo) {
            moveEditor(r, yosan::Gaku);
        } else if (c == yosan::Gaku) {
            if (r >= ListYosan->rows() - 1)
                AddYosanRow();
            moveEditor(r + 1, yosan::Hizuke);
        }
        return true;
    }
    if (key == Qt::Key_Up) {
        if (c == yosan::Tekiyo || c == yosan::Gaku)
            moveEditor(r, c - 1);
        return true;
    }
    return false;
}

} // namespace kr
