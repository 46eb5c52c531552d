/*
 * Drives the expenses screen for one minutes record. A code typed in or found through the minutes
 * search is loaded by LoadKeihi, which shows the header from ShowGijirokuHeader. It then fills the
 * attendee grid (meibo) and the cost grid (yosan) from the stored expenses or, failing those, from
 * the minutes' planned rows. The grids' amountsChanged callbacks keep the three total labels
 * current. SaveKeihi stores both grids in one transaction, but only for a settled record still
 * shown under the typed code, which shownCode_ ties to the last load. PrintOutReceipt writes the
 * marked attendee rows to a spreadsheet template, sixteen to a sheet.
 */
#include "keihi_giji_frm.h"

#include "save_notices.h"

#include "detail_page.h"

#include "attendee_grid.h"
#include "budget_grid.h"
#include "queries/attendee_lines.h"
#include "rules/minutes_rules.h"

#include "shell/help_kanji_frm.h"
#include "shared/dates/dates.h"
#include "shared/report/prt_frm.h"
#include "shared/report/report.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/number_box.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace kr {

using namespace minutes;

namespace {

const QString kNotFound = QStringLiteral("議事録が登録されていません。");
const QString kNotSettled = QStringLiteral("決済がおりていません。");
const QString kReport = QStringLiteral("交通費");
// Sixteen detail lines per sheet fill rows 10 to 25, the range ClrDetail empties, and each sheet's
// totals go on row 26.
constexpr int kLinesPerPage = 16;
constexpr int kFirstLine = 10;
constexpr int kTotalsRow = 26;

// Closes the report whatever happens on the way.
struct ReportCloser {
    // As a destructor it also runs when an exception leaves PrintOutReceipt; it is only created
    // after the template has opened.
    ~ReportCloser() { CloseExcel(); }
};

} // namespace

KeihiGiji_frm::KeihiGiji_frm()
{
    setDesign(QStringLiteral("経費"), 11100, 8760);
    setReturnsToMenu(true);
    buildLayout();

    // Entries 5 and 6 take key 0, so only their buttons run them; F10 clears the screen only after
    // a save that committed.
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] {
            // The minutes search dialog is a shared instance that stays loaded while hidden, so it
            // is unloaded together with this screen.
            HelpKanji_frm::unload();
            close();
        }},
        {1, Qt::Key_F1, [this] { ClearKeihi(); }, Typing::Discarded},
        {3, Qt::Key_F3, [this] { PrintOutReceipt(); }},
        {5, 0, [this] { meibo->PickOfficers(); }},
        {6, 0, [this] { meibo->SearchMember(); }},
        {10, Qt::Key_F10, [this] {
            if (SaveKeihi())
                ClearKeihi();
        }},
    });
    connectCommand(F6(0), &QPushButton::clicked, [this] { SearchMinutes(); });
    // The totals follow every change of the grids they sum, whatever leaves the cell then.
    meibo->amountsChanged = [this] {
        ShowKotuhiTotal();
        ShowGokeiTotal();
    };
    yosan->amountsChanged = [this] {
        ShowEtcTotal();
        ShowGokeiTotal();
    };
}

KeihiGiji_frm::~KeihiGiji_frm() = default;

void KeihiGiji_frm::buildLayout()
{
    addLabel(QStringLiteral("議事録経費入力"), {300, 120, 4500, 450}, {.points = 14, .caption = true});
    const LabelOpts cap{.caption = true};
    auto caption = [&](const char *text, int left, int top, int width = 1000) {
        addLabel(QString::fromUtf8(text), {left, top, width, 285}, cap);
    };
    auto shown = [&](Twips at) { return addLabel(QString(), at); };

    caption("コード", 300, 735);
    ebox.set(0, addTextBox({1320, 720, 1000, 315}, 0, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight}));
    // The range ends at the int32 maximum, so the later int32_t casts of this box cannot overflow.
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                            .rule = NumberRule{NumberShape::Code, 0, 2147483647},
                                            .useKey = 0});
    F6.set(0, addLookupButton({2400, 690, 420, 375}));

    caption("議題", 300, 1110);
    sGidai1 = shown({1320, 1110, 6900, 285});
    sGidai2 = shown({1320, 1410, 6900, 285});
    caption("開催年月日", 300, 1740);
    sSHizuke = shown({1320, 1740, 1200, 285});
    addLabel(QStringLiteral("～"), {2550, 1740, 300, 285});
    sEHizuke = shown({2880, 1740, 1200, 285});
    sTime = shown({4200, 1740, 1200, 285});
    caption("決済年月日", 300, 2070);
    sHizuke = shown({1320, 2070, 1200, 285});

    caption("交通費日当", 300, 2430, 1500);
    // The grid brings its own picker and search buttons and their lookups; they are placed into
    // Command and F6 so the bindings and the F6 handling reach them.
    meibo = new AttendeeGrid(*this, this, AttendeeGrid::Use::Expenses, 120, 2760, 2160);
    Command.set(5, meibo->pickerButton);
    Command.set(6, meibo->searchButton);
    F6.set(1, meibo->pickerLookup);
    F6.set(2, meibo->searchLookup);

    caption("その他経費", 1200, 5790, 1500);
    yosan = new BudgetGrid(*this, this, BudgetGrid::Use::Expenses, 120, 5730, 1560);
    // Wide enough for sums of amounts stored past what can be typed; a sum
    // too wide even for it says so (ShowFigure) rather than be cut.
    auto total = [&](const char *text, int top) {
        caption(text, 7680, top, 1100);
        return addLabel(QString(), {8780, top, 2220, 285}, {.align = Qt::AlignRight | Qt::AlignVCenter});
    };
    sKotuhi = total("交通費日当計", 6210);
    sEtc = total("その他計", 6570);
    sGokei = total("経費計", 6930);

    Command.set(0, addButton(QStringLiteral("ESC:戻る"), {2460, 8130, 1500, 450}));
    Command.set(1, addButton(QStringLiteral("画面ｸﾘｱ(F1)"), {4020, 8130, 1500, 450}));
    Command.set(3, addButton(QStringLiteral("領収証(F3)"), {5580, 8130, 1500, 450}));
    Command.set(10, addButton(QStringLiteral("保存(F10)"), {9300, 8130, 1500, 450}));
}

void KeihiGiji_frm::init()
{
    ClearKeihi();
}

void KeihiGiji_frm::ClearKeihi()
{
    ebox(0)->clear();
    for (QLabel *l : {sGidai1, sGidai2, sSHizuke, sEHizuke, sHizuke, sGokei, sKotuhi, sEtc, sTime})
        l->clear();
    meibo->clear();
    yosan->clear();
    // A cleared screen can be saved again, but once shownCode_ is forgotten SaveKeihi refuses with
    // kBadDataNotice until a record is loaded.
    Command(10)->setEnabled(true);
    shownCode_.reset();
    SelectAllText(ebox(0));
}

int KeihiGiji_frm::ShowGijirokuHeader(int32_t code)
{
    // Code 0 is never read. The result is -1 for code 0, a missing record or a deleted one; 0 when
    // the settlement date is empty; 1 when the record is settled.
    const auto h = code == 0 ? std::nullopt : ReadMinutesHeader(code);
    if (!h || h->deleted)
        return -1;
    sGidai1->setText(h->gidai1);
    sGidai2->setText(h->gidai2);
    sSHizuke->setText(h->start);
    sEHizuke->setText(h->end);
    sHizuke->setText(h->settled);
    sTime->setText(h->time);
    return h->settled.isEmpty() ? 0 : 1;
}

void KeihiGiji_frm::LoadKeihi()
{
    const auto code = int32_t(ReadWholeBox(ebox(0)));
    const int state = ShowGijirokuHeader(code);
    if (state < 0) {
        AlertBox(kNotFound);   // the screen keeps what it showed
        return;
    }
    // The code is held even for an unsettled record, so the planned rows shown stay tied to it
    // while F10 is turned off.
    shownCode_ = code;
    // For an unsettled record, the planned attendees and costs are shown for reference only, and
    // saving is disabled before the notice appears.
    if (state == 0) {
        CopyMeibo(code);
        CopyYosan(code);
        ShowGokeiTotal();
        Command(10)->setEnabled(false);
        AlertBox(kNotSettled);
        return;
    }
    Command(10)->setEnabled(true);
    // Each grid shows the stored expenses, or, while there are none, the
    // minutes' planned rows, which the stored list does not hold.
    meibo->shownDetail()->load(code, [&](QList<StoredLine> &stored) {
        const auto people = AttendeeRows(code, AttendeeSource::Settled, &stored);
        if (people.isEmpty()) {
            CopyMeibo(code);
            return false;
        }
        meibo->fillRows(people);
        ShowKotuhiTotal();
        return true;
    });
    yosan->shownDetail()->load(code, [&](QList<StoredLine> &stored) {
        const auto lines = CostLineRows(code, QStringLiteral("GKeihi"), &stored);
        if (lines.isEmpty()) {
            CopyYosan(code);
            return false;
        }
        yosan->fillRows(lines);
        ShowEtcTotal();
        return true;
    });
    ShowGokeiTotal();
}

void KeihiGiji_frm::CopyMeibo(int32_t code)
{
    meibo->fillRows(AttendeeRows(code, AttendeeSource::PlannedByEda));
    ShowKotuhiTotal();
}

void KeihiGiji_frm::CopyYosan(int32_t code)
{
    yosan->fillRows(CostLineRows(code, QStringLiteral("GijirokuYosan")));
    ShowEtcTotal();
}

void KeihiGiji_frm::ShowKotuhiTotal()
{
    // Row 0 is not a data row (the loops here start at 1), so a grid of one row or fewer has
    // nothing to sum.
    if (meibo->ListMeibo->rows() <= 1)
        sKotuhi->clear();
    else
        ui::ShowFigure(sKotuhi, FormatYen(meibo->attendingTotal(), HalfYen::AwayFromZero));
}

void KeihiGiji_frm::ShowEtcTotal()
{
    if (yosan->ListYosan->rows() <= 1)
        sEtc->clear();
    else
        ui::ShowFigure(sEtc, FormatYen(yosan->linesTotal(), HalfYen::AwayFromZero));
}

void KeihiGiji_frm::ShowGokeiTotal()
{
    // The sums themselves, not the labels' figures: a label past what can
    // be shown holds none.
    const YenSum sum = meibo->attendingTotal() + yosan->linesTotal();
    // A zero sum clears the label instead of showing 0.
    if (!sum.isZero())
        ui::ShowFigure(sGokei, FormatYen(sum, HalfYen::AwayFromZero));
    else
        sGokei->clear();
}

bool KeihiGiji_frm::SaveKeihi()
{
    // A disabled save button marks an unsettled record, so F10 does nothing for it.
    if (!Command(10)->isEnabled())
        return false;
    if (meibo->ListMeibo->rows() <= 1 && yosan->ListYosan->rows() <= 1) {
        AlertBox(QStringLiteral("保存するデータがありません。"));
        return false;
    }
    // Only the record the grids show: a number typed over it names another.
    const TypedNumber typed = CheckNumberBox(ebox(0));
    // A box that fails the number check counts as 0 and is refused. Example: if the grids were
    // loaded for 120 and 121 is typed over the code, the save is refused with a notice naming 120.
    const int32_t code = typed.ok() ? int32_t(typed.whole) : 0;
    if (code == 0 || !shownCode_ || *shownCode_ != code) {
        AlertBox(shownCode_ ? minutes::ShownForAnotherNotice(*shownCode_, ebox(0)->text(), QStringLiteral("保存"))
                            : minutes::kBadDataNotice);
        SelectAllText(ebox(0));
        return false;
    }
    if (const auto bad = FirstBadDateLine(*yosan->ListYosan)) {
        AlertBox(BadDateNotice(*bad));
        return false;
    }
    QString refusal;
    try {
        Transaction tx(db());
        // The header is read again inside the transaction, so a record deleted or unsettled since
        // it was loaded is refused rather than written.
        const auto h = ReadMinutesHeader(code);
        if (!h || h->deleted)
            refusal = kNotFound;
        else if (h->settled.isEmpty())
            refusal = kNotSettled;
        // Each list only when it was changed here, and only while its stored
        // rows are the ones shown.
        for (ShownDetailPage *d : {yosan->shownDetail(), meibo->shownDetail()}) {
            if (!refusal.isEmpty())
                break;
            const MinutesTab::SaveResult r = d->save(db(), code);
            if (r.outcome == MinutesTab::SaveOutcome::Refused)
                refusal = r.notice;
        }
        if (refusal.isEmpty()) {
            tx.commit();
            return true;
        }
    } catch (const DbError &e) {
        // Only a lock conflict is reported here as busy; any other database error goes on to the
        // caller.
        if (!e.isLock())
            throw;
        AlertBox(minutes::kBusyNotice);
        return false;
    }
    AlertBox(refusal);   // rolled back: nothing written, the grids kept
    return false;
}

void KeihiGiji_frm::SearchMinutes()
{
    auto &help = HelpKanji_frm::instance();
    help.init(QStringLiteral("Gijiroku"), QString());
    ui::ExecModal(help);
    // A close-box unload or no choice leaves the screen as it was.
    if (!HelpKanji_frm::loaded() || !help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    LoadKeihi();
    SelectAllText(ebox(0));
}

void KeihiGiji_frm::fieldLostFocus(QWidget *field)
{
    // The grids handle a focus leave first, and a grid that takes it stops the form's default from
    // running.
    if (meibo->fieldLeft(field) || yosan->fieldLeft(field))
        return;
    Form::fieldLostFocus(field);
}

bool KeihiGiji_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // The grids get first refusal of every key, so their own keys never reach the code box
    // handling below.
    if (meibo->fieldKey(field, key) || yosan->fieldKey(field, key))
        return true;
    if (field == ebox(0)) {
        if (key == Qt::Key_F6) {
            SearchMinutes();
            return true;
        }
        if (key == Qt::Key_Return) {
            LoadKeihi();
            SelectAllText(ebox(0));
            return true;
        }
        if (key == Qt::Key_Up) {
            // Up cuts the text to the box's byte limit and selects it, without loading anything.
            TruncateToMaxBytes(ebox(0));
            SelectAllText(ebox(0));
            return true;
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

// ---------------------------------------------------------------- 領収証

void KeihiGiji_frm::PrintOutReceipt()
{
    const FlexGrid &g = *meibo->ListMeibo;
    auto printable = [&](int r) {
        // A row prints only when it is marked and its row sum is not zero.
        return !g.textMatrix(r, meibo::Mark).isEmpty() && !AttendeeRowSum(g, r).isZero();
    };
    bool any = false;
    for (int r = 1; r < g.rows() && !any; ++r)
        any = printable(r);
    // Nothing to print is said before a printer is asked for.
    if (!any) {
        AlertBox(QStringLiteral("印刷するデータがありません。"));
        return;
    }
    if (!AskPrinter())
        return;
    // Which fee columns, and whether the social gathering, the sheet shows:
    // every row counts, printed or not.
    std::fill(std::begin(columnUsed_), std::end(columnUsed_), false);
    for (int r = 1; r < g.rows(); ++r) {
        for (int c = meibo::Koen; c <= meibo::Kosi; ++c)
            if (ValDigits(g.textMatrix(r, c)) != 0)
                columnUsed_[c] = true;
        if (g.textMatrix(r, meibo::Kondan) == QStringLiteral("出席"))
            columnUsed_[meibo::Kondan] = true;
    }
    if (!OpenExcelTemplate(kReport))
        return;
    ReportCloser closer;
    YenSum sums[4] = {};
    int lineNo = 0, onPage = 0;
    int16_t page = 0;
    PrintOutHead(++page);
    for (int r = 1; r < g.rows(); ++r) {
        if (!printable(r))
            continue;
        if (onPage == kLinesPerPage) {
            OutputExcelReport();
            PrintOutHead(++page);
            onPage = 0;
            std::fill(std::begin(sums), std::end(sums), YenSum());
        }
        const QString n = QString::number(kFirstLine + onPage);
        ++lineNo;
        SetCell(QStringLiteral("A") + n, QString::number(lineNo));
        SetCell(QStringLiteral("B") + n, g.textMatrix(r, meibo::Namae));
        const YenSum kotuhi = YenSum::ofText(g.textMatrix(r, meibo::Kotuhi));
        const YenSum nitou = YenSum::ofText(g.textMatrix(r, meibo::Nitou));
        SetCell(QStringLiteral("D") + n, kotuhi.plainText());
        SetCell(QStringLiteral("F") + n, nitou.plainText());
        sums[0] += kotuhi;
        sums[1] += nitou;
        YenSum fees;
        // Only fee columns that some row uses count toward column G.
        for (int c = meibo::Koen; c <= meibo::Kosi; ++c)
            if (columnUsed_[c])
                fees += YenSum::ofText(g.textMatrix(r, c));
        sums[2] += fees;
        if (!fees.isZero()) {
            SetCell(QStringLiteral("G") + n, fees.plainText());
        } else if (columnUsed_[meibo::Kondan]) {
            SetCell(QStringLiteral("G") + n, g.textMatrix(r, meibo::Kondan));
            SetCellHAlign(QStringLiteral("G") + n, 3);
        }
        const YenSum total = AttendeeRowSum(g, r);
        SetCell(QStringLiteral("H") + n, total.plainText());
        sums[3] += total;
        ++onPage;
        // The totals are rewritten after each line, so row 26 already holds the sheet's sums
        // whenever the sheet is output.
        PrintOutTotals(sums);
    }
    // The last sheet is output here; inside the loop a sheet is output only when another printable
    // line needs room.
    if (onPage > 0)
        OutputExcelReport();
}

void KeihiGiji_frm::PrintOutHead(int16_t page)
{
    Q_UNUSED(page);   // the sheet carries no page number
    SetCell(QStringLiteral("D2"), sGidai1->text());
    // A start date that does not parse leaves D4 unwritten.
    if (const auto d = TextToDate(sSHizuke->text()))
        SetCell(QStringLiteral("D4"), FormatEraDate(*d, QStringLiteral("ggge年mm月dd日")));
    SetCell(QStringLiteral("G4"), sTime->text());
    QString heading;
    const char *names[4] = {"講演料", "宿泊料", "謝　礼", "講師料"};
    // The headings of the used fee columns are run together; names is indexed from Koen, so Koen
    // to Kosi must span at most four columns.
    for (int c = meibo::Koen; c <= meibo::Kosi; ++c)
        if (columnUsed_[c])
            heading += QString::fromUtf8(names[c - meibo::Koen]);
    // The social gathering names the column only when no fee column is used.
    if (heading.isEmpty() && columnUsed_[meibo::Kondan])
        heading = QStringLiteral("懇談会");
    SetCell(QStringLiteral("G9"), heading);
    // Each head empties the detail rows, so a new sheet never shows the previous sheet's lines.
    ClrDetail();
}

void KeihiGiji_frm::ClrDetail()
{
    SetCell(QStringLiteral("A10:I25"), QString());
}

void KeihiGiji_frm::PrintOutTotals(const YenSum sums[4])
{
    const QString row = QString::number(kTotalsRow);
    SetCell(QStringLiteral("D") + row, sums[0].plainText());
    SetCell(QStringLiteral("F") + row, sums[1].plainText());
    // A zero fee sum leaves the totals cell in G blank, as the detail lines leave theirs.
    SetCell(QStringLiteral("G") + row, !sums[2].isZero() ? sums[2].plainText() : QString());
    SetCell(QStringLiteral("H") + row, sums[3].plainText());
}

} // namespace kr
