/*
 * Builds the rows the money screens share and the entry-cycle steps for their boxes. The Add*
 * functions place widgets on a Form at twip positions relative to a given left and top, declare
 * the boxes' reading rules and hand back the widgets in small structs. The *EntrySteps functions
 * turn those widgets into EntryStep lists, so a screen lays out a row and then builds its steps
 * from the same struct. DuesEntryCycle fills in the year and date readers on a cycle the screen
 * has already built.
 */
#include "money_entry.h"

#include "district_combo.h"

#include "dues/register/dues_screen_common.h"
#include "dues/register/rules/roster_rules.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/boundary.h"
#include "shared/ui/combo.h"
#include "shared/ui/figure_box.h"
#include "shared/ui/flexgrid.h"
#include "shared/text/number_text.h"
#include "shell/help_kanji_frm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kr::dues {

namespace {

const BoxOpts kYearBox{.maxLength = 4, .ime = Ime::Off, .align = Qt::AlignCenter};
const BoxOpts kTwoDigitBox{.maxLength = 2, .ime = Ime::Off, .align = Qt::AlignCenter};

// Unit labels sit 15 twips below the box top so their 285-high text lines up with the 315-high
// box.
QLabel *addUnit(Form &f, const QString &unit, int left, int top)
{
    return f.addLabel(unit, {left, top + 15, 270, 285});
}

} // namespace

// ---------------------------------------------------------------- layout

DateEntry AddYearMonthEntry(Form &f, int left, int top, int yearTabIndex, int monthTabIndex, const DateBoxSpec &spec)
{
    DateEntry d;
    // The year box is 720 wide and the month 450; the month starts 1050 right of the year and its
    // unit 1530 right of it.
    d.year = f.addTextBox({left, top, 720, 315}, yearTabIndex, kYearBox);
    addUnit(f, QStringLiteral("年"), left + 750, top);
    d.month = f.addTextBox({left + 1050, top, 450, 315}, monthTabIndex, kTwoDigitBox);
    d.monthUnit = addUnit(f, QStringLiteral("月"), left + 1530, top);
    // Declared here without a day; AddDateEntry declares again once its day box exists.
    DeclareDateEntry(d, spec);
    return d;
}

DateEntry AddDateEntry(Form &f, int left, int top, int tabIndex, const DateBoxSpec &spec)
{
    DateEntry d = AddYearMonthEntry(f, left, top, tabIndex, tabIndex + 1, spec);
    d.day = f.addTextBox({left + 1830, top, 450, 315}, tabIndex + 2, kTwoDigitBox);
    addUnit(f, QStringLiteral("日"), left + 2310, top);
    // The second declaration takes in the day box, which AddYearMonthEntry did not yet have.
    DeclareDateEntry(d, spec);
    return d;
}

std::pair<DateEntry, DateEntry> AddDateRange(Form &f, int left, int top, int tabIndex, const DateBoxSpec &spec)
{
    const DateEntry from = AddDateEntry(f, left, top, tabIndex, spec);
    f.addLabel(QStringLiteral("～"), {left + 2610, top + 15, 300, 285});
    // The second date starts 2940 to the right and takes tab indexes tabIndex + 3 to + 5, after
    // the first date's three boxes.
    const DateEntry to = AddDateEntry(f, left + 2940, top, tabIndex + 3, spec);
    return {from, to};
}

void DeclareDateEntry(const DateEntry &d, const DateBoxSpec &spec)
{
    DeclareDateBoxes(spec, d.year, d.month, d.day);
}

void SetDateBoxes(ControlArray<QLineEdit> &ebox, int first, const DateEntry &d)
{
    ebox.set(first, d.year);
    ebox.set(first + 1, d.month);
    // A year-and-month entry has no day box, so only two slots are set.
    if (d.day)
        ebox.set(first + 2, d.day);
}

MemberEntry AddMemberEntry(Form &f, int top, int tabIndex, int nameWidth)
{
    MemberEntry m;
    f.addLabel(QStringLiteral("会員番号"), {300, top + 15, 1100, 285}, {.caption = true});
    m.number = f.addTextBox({1500, top, 1300, 315}, tabIndex, {.maxLength = 9, .ime = Ime::Off, .align = Qt::AlignRight});
    DeclareMemberNumberBox(m.number, BlankNumber::Nothing);
    // The button starts 30 above the box and is 375 high, so it stands a little taller than the
    // box on both sides.
    m.search = f.addLookupButton({2850, top - 30, 420, 375});
    m.name = f.addLabel(QString(), {3400, top, nameWidth, 315});
    m.name->setStyleSheet(QStringLiteral("background: #e0e0e0;"));
    // The name label is tied to the number box it was looked up from.
    ui::DeclareLookedUpLabel(m.name, {m.number});
    return m;
}

QComboBox *AddBranchCombo(Form &f, int top, int tabIndex, QLabel **caption)
{
    QLabel *c = f.addLabel(QStringLiteral("支部"), {300, top + 15, 1100, 285}, {.caption = true});
    if (caption)
        *caption = c;
    return f.addComboBox({1500, top, 2400, 330}, tabIndex);
}

QComboBox *AddDistrictCombo(Form &f, int top, int tabIndex, QComboBox *branch)
{
    f.addLabel(QStringLiteral("地区"), {4200, top + 15, 700, 285}, {.caption = true});
    QComboBox *district = f.addComboBox({4950, top, 2400, 330}, tabIndex);
    // Any change of branch empties the districts, which belong to the branch chosen before.
    f.connectCommand(branch, &QComboBox::currentIndexChanged, [district] { ComboClear(district); });
    return district;
}

TotalsRow AddTotalsRow(Form &f, const TotalsRowAt &at, QLabel *&message, QLabel *&count, QLabel *&sum)
{
    const LabelOpts caption{.caption = true};
    const LabelOpts figure{.align = Qt::AlignRight | Qt::AlignVCenter};
    TotalsRow t;
    t.message = f.addLabel(QString(), {300, at.top, at.messageWidth, 285});
    t.countCaption = f.addLabel(at.countCaption, {at.countLeft, at.top, 900, 285}, caption);
    // Count and sum figures start 15 above their captions so the 315-high boxes centre on the
    // 285-high captions.
    t.count = f.addLabel(QString(), {at.countLeft + 900, at.top - 15, 1000, 315}, figure);
    t.sumCaption = f.addLabel(QStringLiteral("合計金額"), {at.sumLeft, at.top, 1000, 285}, caption);
    t.sum = f.addLabel(QString(), {at.sumLeft + 1050, at.top - 15, at.sumWidth, 315}, figure);
    message = t.message;
    count = t.count;
    sum = t.sum;
    return t;
}

void ShowTotals(QLabel *count, QLabel *sum, qint64 rows, const Currency &total)
{
    // Amounts stored past what can be typed sum past any box the row has
    // room for: such a sum is said, never shown cut to a smaller one.
    ui::ShowFigure(count, CountText(rows));
    // Half yen rounds to even, and a total of zero leaves the sum blank.
    ui::ShowFigure(sum, FormatYen(total, HalfYen::ToEven, ZeroShows::Blank));
}

NumberCellSpec AmountCellSpec(const QString &heading)
{
    // A blank amount counts as zero rather than being refused.
    return {.caption = heading, .rule = TypedYenRule(), .blank = BlankNumber::Zero};
}

void ShowCellNumber(FlexGrid &grid, int col, const NumberCellSpec &spec)
{
    const int row = grid.row();
    const TypedNumber n = ReadTypedNumber(grid.textMatrix(row, col), spec.rule);
    // Any other fault leaves the cell as typed, for the cell's own check to refuse.
    if (n.ok() || (n.fault == NumberFault::Blank && spec.blank == BlankNumber::Zero))
        grid.setTextMatrix(row, col, QString::number(n.whole));
}

void AddCommandRow(Form &f, ControlArray<QPushButton> &commands, const QStringList &captions, int top, int step,
                   int width)
{
    // Button i goes at 300 + step × i; with step 1400 the third button starts at 3100.
    for (int i = 0; i < captions.size(); ++i)
        commands.set(i, f.addButton(captions[i], {300 + step * i, top, width, 450}));
}

// ---------------------------------------------------------------- entry

EntryStep YearEntryStep(QLineEdit *box, bool emptyYearIsZero)
{
    return {.box = box,
            .kind = EntryKind::Year,
            .emptyYearIsZero = emptyYearIsZero,
            .entered = [box] {
                // Only a declared number box has a notice to refuse with; any other box is let
                // through unchecked.
                const NumberBoxSpec *spec = NumberBoxSpecOf(box);
                if (!spec)
                    return;
                const TypedNumber n = CheckNumberBox(box);
                if (!n.ok())
                    throw RefusedInput(NumberBoxNotice(*spec, n.fault), box);
            },
            .lostFocus = [box] {
                const QString narrowed = NarrowNumberText(box->text());
                // The text is set only when narrowing changed it, so an already narrow year is
                // left as it stands.
                if (narrowed != box->text())
                    box->setText(narrowed);
            }};
}

QList<EntryStep> DateEntrySteps(const DateEntry &d, DateSteps o)
{
    QList<EntryStep> steps{
        YearEntryStep(d.year, o.emptyYearIsZero),
        {.box = d.month},
    };
    // A day box joins as a third step; with checkDate it is given the year and month boxes so the
    // whole date can be checked there.
    if (d.day)
        steps.append({.box = d.day, .kind = o.checkDate ? EntryKind::DateEnd : EntryKind::Plain, .year = d.year,
                      .month = d.month});
    return steps;
}

QList<EntryStep> MemberEntrySteps(const MemberSteps &m)
{
    // Without a branch the member step is all there is.
    QList<EntryStep> steps{{.box = m.member, .kind = EntryKind::Member, .next = m.branch}};
    if (!m.branch)
        return steps;
    EntryStep branch{.box = m.branch, .kind = EntryKind::Combo, .next = m.district ? m.district : m.after,
                     .anyKeyMoves = m.anyKeyMoves};
    // With a district the branch leads to it, otherwise straight to after.
    if (QComboBox *district = m.district) {
        // The districts are those of the branch chosen when the box is entered.
        QComboBox *b = m.branch;
        // Leaving the branch empties the districts, so the district step always refills from the
        // branch as it now stands.
        branch.lostFocus = [district] { ComboClear(district); };
        steps << branch
              << EntryStep{.box = district, .kind = EntryKind::Combo, .next = m.after, .anyKeyMoves = m.anyKeyMoves,
                           .gotFocus = [district, b] { FillDistrictCombo(district, ComboItemData(b)); }};
    } else {
        steps << branch;
    }
    return steps;
}

EntryCycle DuesEntryCycle(EntryCycle cycle)
{
    // Only the year and date readers are replaced; every other field of the given cycle is kept.
    cycle.readYear = [](const QString &text) { return ReadTypedYear(text); };
    cycle.isDate = [](const QString &y, const QString &m, const QString &d) { return ReadDateBoxes(y, m, d).valid(); };
    return cycle;
}

std::function<std::optional<QString>()> MemberSearch(const QString &key)
{
    // The key is captured by value, and the pick dialog runs only when the search is called.
    return [key] { return HelpKanji_frm::PickMemberNo(key); };
}

} // namespace kr::dues
