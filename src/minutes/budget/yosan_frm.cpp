#include "yosan_frm.h"

#include "queries/budgets.h"
#include "rules/budget_rules.h"
#include "help_yosan_frm.h"

#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

namespace {
constexpr int kAmountCol = 2;

// The budget column of both grids: every refusal names the row and the
// column, an amount beyond what a budget can be included.
NumberCellSpec budgetCellSpec()
{
    return NumberCellSpec{.caption = QStringLiteral("予算"), .rule = BudgetAmountRule(), .blank = BlankNumber::Zero};
}

// The typed amount as the grid shows it; refused, the typing stays in the box.
QString amountText(const QString &typed, QLineEdit *box, int dataRow)
{
    const NumberCellSpec spec = budgetCellSpec();
    const QString refusal = NumberCellRefusal(spec, typed, dataRow);
    if (!refusal.isEmpty())
        throw RefusedInput(refusal, box);
    const TypedNumber n = ReadTypedNumber(typed, spec.rule);
    return FormatYen(Currency::fromInt(n.ok() ? n.whole : 0), HalfYen::AwayFromZero);
}

// The amounts of the grid's rows, each marked changed when it differs from
// the one shown.
QList<BudgetAmount> changedAmounts(const FlexGrid &grid, const QList<BudgetLine> &shown)
{
    QList<BudgetAmount> out;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        const qsizetype i = r - grid.fixedRows();
        if (i >= shown.size())
            break;
        const Currency typed = ReadAmount(grid.textMatrix(r, kAmountCol)).value_or(Currency());
        out.append({shown[i].code, WholeYen(typed), shown[i].row, typed != shown[i].amount});
    }
    return out;
}

void fillBudgets(FlexGrid &grid, const QList<BudgetLine> &lines)
{
    QList<QStringList> rows;
    for (const BudgetLine &l : lines)
        rows.append({QString::number(l.code), l.name, l.amount.toString()});
    FillGridRows(grid, rows);
}
} // namespace

Yosan_frm::Yosan_frm()
{
    setDesign(QStringLiteral("予算"), 8400, 7800);
    setReturnsToMenu(true);
    addLabel(QStringLiteral("予算登録"), {300, 120, 3000, 450}, {.points = 14, .caption = true});
    addLabel(QStringLiteral("年度"), {300, 780, 600, 285}, {.caption = true});
    ebox.set(0, addTextBox({960, 750, 900, 330}, 0, {.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignRight}));
    cmdLeft = addButton(QStringLiteral("←　前へ"), {2040, 720, 1200, 390});
    cmdRight = addButton(QStringLiteral("次へ →"), {3330, 720, 1200, 390});

    addLabel(QStringLiteral("部予算"), {300, 1320, 2000, 285}, {.caption = true});
    List = addGrid({300, 1650, 3900, 5100});
    addLabel(QStringLiteral("専門部会予算"), {4260, 1320, 2000, 285}, {.caption = true});
    List1 = addGrid({4260, 1650, 3900, 5100});
    for (FlexGrid *g : {List, List1})
        g->setFixedCols(0);
    tBox = addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Off, .align = Qt::AlignRight});
    tBox1 = addTextBox({0, 0, 0, 0}, -1, {.ime = Ime::Off, .align = Qt::AlignRight});
    for (QLineEdit *b : {tBox, tBox1}) {
        setTabStop(b, false);
        b->hide();
    }
    // Left by a click, a command or the focus, a box writes as Enter does.
    DeclareCellWrite(tBox, [this] { writeAmount(List, tBox); });
    DeclareCellWrite(tBox1, [this] { writeAmount(List1, tBox1); });
    DeclareNumberCells(tBox, List, {{kAmountCol, budgetCellSpec()}});
    DeclareNumberCells(tBox1, List1, {{kAmountCol, budgetCellSpec()}});
    DeclareTextCells(tBox, List, {});   // amounts only
    DeclareTextCells(tBox1, List1, {});
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("年度"),
                                            .rule = FourDigitYearRule(),
                                            .blank = BlankNumber::Refused,
                                            .notice = [](NumberFault) { return BadYearText(); },
                                            .useKey = 0,
                                            // Saving writes a row for every department and section of the year.
                                            .makesRows = MakesRows{.key = Qt::Key_F10}});
    // The year whose budgets the grids show and a save writes.
    DeclareListingBox(ebox(0), [this] {
        return shownYear_ ? std::optional<QString>(QString::number(*shownYear_)) : std::nullopt;
    });

    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {300, 6840, 4000, 285});
    Command.set(0, addButton(QStringLiteral("メニューに戻る(Esc)"), {300, 7200, 2400, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {3000, 7200, 2400, 450}));
    Command.set(3, addButton(QStringLiteral("保存(F10)"), {5700, 7200, 2400, 450}));
    layoutGrid(List, "部名");
    layoutGrid(List1, "専門部会名");

    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            HelpYosan_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearScreen(); }, Typing::Discarded},
        {3, Qt::Key_F10, [this] { SaveBudget(); }},
    });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { stepYear(-1); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { stepYear(+1); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(List, tBox); });
    connectCommand(List1, &FlexGrid::clicked, [this] { gridClicked(List1, tBox1); });
}

void Yosan_frm::layoutGrid(FlexGrid *grid, const char *nameHeading)
{
    const GridColumn cols[] = {
        {600, flexAlignRightCenter, "ｺｰﾄﾞ"},
        {1500, flexAlignLeftCenter, nameHeading},
        {1500, flexAlignRightCenter, "予算"},
    };
    SetGridColumns(*grid, cols);
}

void Yosan_frm::init()
{
    ClearScreen();
}

void Yosan_frm::ClearScreen()
{
    ClearForm(*this);
    tBox->hide();
    tBox1->hide();
    ebox(0)->setText(QString::number(KaikeiStart.year()));
    List->setRows(1);
    layoutGrid(List, "部名");
    List1->setRows(1);
    layoutGrid(List1, "専門部会名");
    shownYear_.reset();
    shownDepartments_.clear();
    shownSections_.clear();
    SelectAllText(ebox(0));
}

void Yosan_frm::ShowBudgets()
{
    const int year = typedYear();
    showYear(int16_t(year));
}

int Yosan_frm::typedYear()
{
    ReadWholeBox(ebox(0));
    const auto year = ReadBudgetYear(ebox(0)->text());
    if (!year)
        throw RefusedInput(BadYearText(), ebox(0));
    return *year;
}

void Yosan_frm::showYear(int16_t year)
{
    // Only a year whose budgets a save can store is listed: the amounts
    // typed beside another would be refused only by the save.
    RefuseYearsForRows(db(), year, year, ebox(0));
    tBox->hide();
    tBox1->hide();
    List->setRows(1);
    layoutGrid(List, "部名");
    List1->setRows(1);
    layoutGrid(List1, "専門部会名");
    shownYear_.reset();
    shownDepartments_ = DepartmentBudgets(db(), year);
    shownSections_ = SectionBudgets(db(), year);
    fillBudgets(*List, shownDepartments_);
    fillBudgets(*List1, shownSections_);
    shownYear_ = year;
}

void Yosan_frm::stepYear(int delta)
{
    const int next = typedYear() + delta;
    // Refused before the box shows it: the box keeps the year listed.
    RefuseYearsForRows(db(), next, next, ebox(0));
    ebox(0)->setText(QString::number(next));
    showYear(int16_t(next));
}

bool Yosan_frm::SaveBudget()
{
    const int year = typedYear();
    RefuseYearsForRows(db(), year, year, ebox(0));
    // The grids belong to the year they were shown for; another year in the
    // box would receive amounts that were never its own. Refused, the box
    // names the year shown again.
    if (!shownYear_ || *shownYear_ != year)
        throw RefusedInput(QStringLiteral("%1年度の予算は表示されていません。年度を入れ、Enterキーで表示してから保存して下さい。").arg(year),
                           ebox(0));
    if (List->rows() <= List->fixedRows() && List1->rows() <= List1->fixedRows()) {
        AlertBox(QStringLiteral("部も専門部会も登録されていないため、保存するものがありません。"));
        return false;
    }
    // Only the amounts changed here are written: a budget another
    // workstation changed meanwhile on another line stays. A line the year
    // has no row for gets one with the amount shown.
    const BudgetSaveResult r =
        SaveBudgets(db(), int16_t(year), changedAmounts(*List, shownDepartments_), changedAmounts(*List1, shownSections_));
    if (r.status == BudgetSaveStatus::RowGone) {
        AlertBox(QStringLiteral("データが異常です。"));
        return false;
    }
    if (r.status == BudgetSaveStatus::ChangedElsewhere) {
        FlexGrid *grid = r.section ? List1 : List;
        const int row = grid->fixedRows() + int(r.index);
        grid->setRow(row);
        grid->setCol(kAmountCol);
        QString name = TrimBlanks(grid->textMatrix(row, 1));
        if (name.isEmpty())
            name = grid->textMatrix(row, 0);
        throw RefusedInput(ChangedElsewhereNotice(name), grid);
    }
    ClearScreen();
    return true;
}

void Yosan_frm::placeEditBox(FlexGrid *grid, QLineEdit *box)
{
    SetEditorPoints(box, 11);
    grid->placeOverCell(box);
    box->show();
    box->setText(grid->textMatrix(grid->row(), grid->col()));
    SelectAllText(box);
}

void Yosan_frm::gridClicked(FlexGrid *grid, QLineEdit *box)
{
    const int r = grid->mouseRow();
    if (grid->rows() <= grid->fixedRows() || r < grid->fixedRows() || r >= grid->rows())
        return;
    grid->setRow(r);
    grid->setCol(kAmountCol);
    placeEditBox(grid, box);
}

void Yosan_frm::writeAmount(FlexGrid *grid, QLineEdit *box)
{
    grid->setTextMatrix(grid->row(), kAmountCol, amountText(box->text(), box, grid->row() - grid->fixedRows() + 1));
}

void Yosan_frm::editorEnter(FlexGrid *grid, QLineEdit *box)
{
    writeAmount(grid, box);
    if (grid->row() < grid->rows() - 1) {
        grid->setRow(grid->row() + 1);
        grid->setCol(kAmountCol);
        placeEditBox(grid, box);
    }
}

void Yosan_frm::editorUp(FlexGrid *grid, QLineEdit *box)
{
    if (grid->row() > grid->fixedRows()) {
        grid->setRow(grid->row() - 1);
        grid->setCol(kAmountCol);
        placeEditBox(grid, box);
    }
}

bool Yosan_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return) {
        ShowBudgets();
        SelectAllText(ebox(0));
        return true;
    }
    for (auto [grid, box] : {std::pair{List, tBox}, std::pair{List1, tBox1}}) {
        if (field != box)
            continue;
        if (key == Qt::Key_Return) {
            editorEnter(grid, box);
            return true;
        }
        if (key == Qt::Key_Up) {
            editorUp(grid, box);
            return true;
        }
        return false;
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Yosan_frm::fieldLostFocus(QWidget *field)
{
    if (field == tBox || field == tBox1) {
        field->hide();
        return;
    }
    Form::fieldLostFocus(field);
}

} // namespace kr
