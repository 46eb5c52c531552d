/*
 * Implements the meeting-held report screen on ReportScreen. The constructor lays out the two
 * month boxes and four filter combos, and init fills the combos from their code tables through
 * FillComboWithBlank before the base init. ShowList checks the months, then the year, builds a
 * MeetingFilter from the combos' item data and lists the meetings in that month span. PrintReport
 * splits the listed meetings into sheets with HeldSheets. Each sheet starts with PrintOutHead,
 * which writes the heading and resets the detail area, then is written out on its own.
 */
#include "kaiho_list_frm.h"

#include "minutes/budget/rules/report_templates.h"

#include "shared/text/typed_number.h"
#include "shared/ui/number_box.h"
#include "shared/dates/dates.h"
#include "shared/report/report.h"
#include "shared/ui/combo.h"
#include "shared/ui/fields.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

using namespace budget;

namespace {

using namespace colalign;
// Ten visible columns, then seven width-1 columns kept out of sight.
const GridColumn kMeetingCols[] = {
    {1500, L, "会議"},  {1500, L, "年月日"}, {1500, L, "年月日"}, {1500, L, "時間"},  {2000, L, "議題１"},
    {2000, L, "議題２"}, {2000, L, "場所"},  {2000, L, "摘要"},   {2000, L, "出席者"}, {2000, L, "議案"},
    {1, L, "kaigi"},    {1, L, "bu1"},      {1, L, "bu2"},       {1, L, "bukai1"},  {1, L, "bukai2"},
    {1, L, "code"},     {1, L, "iin"},
};

const ReportScreenDesign kHeldScreen{
    .caption = "会議開催報告",
    .printCaption = "印刷(F2)",
    .show = {11800, 600, 1650, 435},
    .showTabIndex = 7,
    .columns = kMeetingCols,
    .firstKeyColumn = held::Kaigi,
};

} // namespace

KaihoList_frm::KaihoList_frm() : ReportScreen(kHeldScreen)
{
    const LabelOpts cap{.caption = true};
    // Shared by both month boxes: at most two characters, no IME, right aligned.
    const BoxOpts twoDigits{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignRight};
    addLabel(QStringLiteral("年"), {1900, 815, 300, 285});
    ebox.set(1, addTextBox({2250, 800, 500, 315}, 1, twoDigits));
    addLabel(QStringLiteral("月"), {2800, 815, 300, 285});
    addLabel(QStringLiteral("～"), {3150, 815, 300, 285});
    ebox.set(2, addTextBox({3500, 800, 500, 315}, 2, twoDigits));
    addLabel(QStringLiteral("月"), {4050, 815, 300, 285});
    for (int i : {1, 2})
        DeclareNumberBox(ebox(i), NumberBoxSpec{.caption = QStringLiteral("月"),
                                                .rule = NumberRule{NumberShape::Whole, 1, 12},   // empty: no month given
                                                .notice = [](NumberFault) { return MonthRefusal(); },
                                                .useKey = Qt::Key_F10});

    const char *captions[] = {"会議", "部会", "専門部会", "委員会"};
    for (int i = 0; i < 4; ++i) {
        // The combos sit in a two-by-two layout. i=0 is at (4500, 400), i=1 at (8050, 400), i=2 at
        // (4500, 850) and i=3 at (8050, 850). Each combo starts 1000 twips right of its caption
        // and takes tab index 3 + i, so 3 to 6.
        const int x = 4500 + (i % 2) * 3550;
        const int y = 400 + (i / 2) * 450;
        addLabel(QString::fromUtf8(captions[i]), {x, y + 15, 950, 285}, cap);
        cbox.set(i, addComboBox({x + 1000, y, 2350, 315}, 3 + i));
    }
    // The year and months of the meetings listed: a refused one puts them back.
    DeclareListingBoxes({ebox(0), ebox(1), ebox(2)}, [this] {
        // Until a list has been shown there is nothing to put back. After that, the three texts
        // ShowList recorded are returned.
        return shownPeriod().nendo ? std::optional<QStringList>(listedPeriod_) : std::nullopt;
    });
    addReportFrame();
}

void KaihoList_frm::init()
{
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Kaigi ORDER BY Code"), cbox(0));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Bu ORDER BY Code"), cbox(1));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Bukai ORDER BY Code"), cbox(2));
    FillCombo(QStringLiteral("SELECT Code, Namae FROM Iin ORDER BY Code"), cbox(3));
    // The base init runs only after all four combos are filled.
    ReportScreen::init();
}

void KaihoList_frm::FillCombo(const QString &sql, QComboBox *box)
{
    FillComboWithBlank(sql, box);
}

// ---------------------------------------------------------------- keys

bool KaihoList_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const int box = ebox.indexOf(field);
    const int combo = cbox.indexOf(field);
    if (key == Qt::Key_Return) {
        // Enter in the last combo sends the focus to Command(10) instead of passing to the base
        // handler.
        if (combo == 3) {
            Command(10)->setFocus(Qt::TabFocusReason);
            return true;
        }
    } else if (key == Qt::Key_Up) {
        if (box == 0) {
            // Up in the year box is consumed after the box is cut to its byte limit.
            TruncateToMaxBytes(ebox(0));
            return true;   // nothing before the year box
        }
        if (combo == 0) {
            // Up from the first combo goes back to the last month box with its text selected.
            SelectAllText(ebox(2));
            return true;
        }
    }
    return ReportScreen::fieldKeyDown(field, key, mods);
}

// ---------------------------------------------------------------- the list

void KaihoList_frm::ShowList()
{
    // The months first: one that is no month is named even without a year.
    // A refused period leaves the meetings listed, its boxes naming theirs.
    const TypedNumber firstTyped = CheckNumberBox(ebox(1)), lastTyped = CheckNumberBox(ebox(2));
    // If either month fails, the faulty box is read again, the first month when both fail. That
    // box is then the one named before the year is looked at.
    if (!firstTyped.ok() || !lastTyped.ok())
        ReadWholeBox(firstTyped.ok() ? ebox(2) : ebox(1));
    const YearBox year = ReadYearBox(NarrowNumberText(ebox(0)->text()));
    if (year.state == YearBox::State::Empty)
        throw RefusedInput(EmptyYearBoxNotice(), ebox(0));
    if (year.state == YearBox::State::Invalid)
        throw RefusedInput(YearRefusal(), ebox(0));
    RefuseListedYear(ebox(0));
    clearList();
    const MeetingFilter filter{ComboItemData(cbox(0)), ComboItemData(cbox(1)), ComboItemData(cbox(2)),
                               ComboItemData(cbox(3))};
    // The year and the two typed months give the period, which the query and the listing both use.
    const ReportPeriod period = MonthSpanPeriod(year.year, int(firstTyped.whole), int(lastTyped.whole));
    listMeetings(period, [&] { return HeldMeetings(period.from, period.to, filter); }, HeldGridRows);
    // Recorded only after the listing succeeds, so a refusal keeps the previous texts.
    listedPeriod_ = {ebox(0)->text(), ebox(1)->text(), ebox(2)->text()};
}

// ---------------------------------------------------------------- the printout

void KaihoList_frm::PrintReport()
{
    if (!startPrintout(HeldReportName()))
        return;
    const QList<HeldSheet> sheets = HeldSheets(shownMeetings());
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // Sheets are numbered from 1.
        PrintOutHead(int(i) + 1);
        for (const SheetLine &line : sheets[i]) {
            SetCellHAlign(line.cell, 1);
            if (line.large)
                SetCellFontSize(line.cell, QString::number(kHeldLargePoints));
            SetCell(line.cell, line.text);
        }
        // Each sheet is output separately, and the spreadsheet is closed once after the last one.
        OutputExcelReport();
    }
    CloseExcel();
}

void KaihoList_frm::PrintOutHead(int)
{
    // The heading comes from shownPeriod, not from what the boxes hold now.
    SetCell(QStringLiteral("A1"), HeldHeading(shownPeriod()));
    ClrDetail();
}

void KaihoList_frm::ClrDetail()
{
    // Emptying alone would keep the font sizes set on the previous sheet's large lines. The size
    // and alignment are therefore set back too.
    SetCell(HeldDetailArea(), QString());
    SetCellFontSize(HeldDetailArea(), QString::number(kHeldDetailPoints));
    SetCellHAlign(HeldDetailArea(), 1);
}

} // namespace kr
