#include "kaihi_frm.h"

#include "dues_screen_common.h"

#include "dues/register/queries/rates.h"
#include "dues/register/rules/roster_rules.h"

#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"

#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace kr {

using namespace dues;

namespace {

const char *const kAmountCaptions[] = {"入会金", "会費", "連盟会費"};
// The columns of the amount boxes 1 to 3, in their order.
const char *const kAmountColumns[] = {"Nyukaikin", "Kaihi", "Renmei"};

// An amount box holds whole yen of at most eight digits; 円 may follow.
NumberRule rateAmountRule()
{
    return {NumberShape::Amount, 0, 99'999'999};
}
// The box takes its largest amount as Display writes it, with its commas
// (「99,999,999」): a box of eight would show a million cut to 「1,000,00」,
// which no save could then read back.
constexpr int kAmountBoxBytes = 10;

// The amount in a declared amount box, refused with the box's notice.
Currency readRateAmount(QLineEdit *box)
{
    QString text = NarrowNumberText(box->text()).trimmed();
    if (text.endsWith(QChar(0x5186)))   // 円
        text.chop(1);
    const NumberBoxSpec *spec = NumberBoxSpecOf(box);
    const TypedNumber n = ReadTypedNumber(text, spec->rule);
    if (n.fault == NumberFault::Blank)
        return Currency();
    if (!n.ok())
        throw RefusedInput(NumberBoxNotice(*spec, n.fault), box);
    return Currency::fromInt(n.whole);
}

} // namespace

Kaihi_frm::Kaihi_frm()
{
    setDesign(QStringLiteral("会費"), 6600, 4350);
    setReturnsToMenu(true);
    Title = addLabel(QStringLiteral("会費マスター"), {300, 150, 4200, 450}, {.points = 15.75, .caption = true});
    const char *captions[] = {"年度", "入会金", "会費", "連盟会費"};
    for (int i = 0; i < 4; ++i) {
        const int y = 900 + 450 * i;
        addLabel(QString::fromUtf8(captions[i]), {600, y + 15, 1350, 285}, {.caption = true});
        ebox.set(i, addTextBox({2040, y, 1500, 315}, i,
                               {.maxLength = i == 0 ? 0 : kAmountBoxBytes, .ime = Ime::Off, .align = Qt::AlignRight}));
    }
    cmdLeft = addButton(QStringLiteral("←　前へ"), {3840, 900, 1200, 315});
    cmdRight = addButton(QStringLiteral("次へ →"), {5100, 900, 1200, 315});
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {600, 2800, 5000, 285});
    const char *buttons[] = {"メニューに戻る(Esc)", "画面ｸﾘｱ(F1)", "削除(F2)", "保存(F10)"};
    for (int i = 0; i < 4; ++i)
        Command.set(i, addButton(QString::fromUtf8(buttons[i]), {240 + 1560 * i, 3450, 1500, 480}));

    // Saving a year's rates makes its row, and may move the fiscal period to it.
    DeclareYearBox(ebox(0), QStringLiteral("年度"), [](NumberFault) { return YearNotice(); }, BlankNumber::Nothing,
                   Qt::Key_F10, MakesRows{.key = Qt::Key_F10});
    // The year whose stored rates the boxes show and a save edits.
    DeclareListingBox(ebox(0), [this] {
        return !newRecord_ && shownYear_ ? std::optional<QString>(QString::number(*shownYear_)) : std::nullopt;
    });
    for (int i = 1; i < 4; ++i) {
        const QString caption = QString::fromUtf8(kAmountCaptions[i - 1]);
        DeclareNumberBox(ebox(i), {.caption = caption,
                                   .rule = rateAmountRule(),
                                   .blank = BlankNumber::Zero,
                                   .notice = [caption](NumberFault) {
                                       return caption + QStringLiteral("は0以上の整数の金額で入力してください。");
                                   },
                                   .useKey = Qt::Key_F10});
    }
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { close(); }},
        {1, Qt::Key_F1, [this] { ClrScreen(); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] {
            Delete();
            ClrScreen();
        }},
        // A save that stored nothing keeps the typing for correction.
        {3, Qt::Key_F10, [this] {
            if (Register())
                ClrScreen();
        }},
    });
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { browse(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { browse(true); });
}

void Kaihi_frm::init()
{
    setKeyPreview(true);
    ClrScreen();
    SelectAllText(ebox(0));
}

void Kaihi_frm::ClrScreen()
{
    ClearForm(*this);
    newRecord_ = true;
    shownYear_.reset();
    const int start = KaikeiStart.isValid() ? KaikeiStart.year() : QDate::currentDate().year();
    const int next = NextRateYear(db(), start);
    ebox(0)->setText(QString::number(next));
    ebox(0)->selectAll();
    showBlank(next);
}

// Blank boxes for a year without rates: a blank is stored as 0, so a row
// another workstation stores for the year meanwhile holds what was shown
// where its rate is 0 (see SaveRates).
void Kaihi_frm::showBlank(int year)
{
    ShownRow blank;
    for (const char *column : kAmountColumns)
        blank.setDefault(QString::fromLatin1(column), Value::currency(Currency()));
    shown_.take(blank, {ebox(1), ebox(2), ebox(3)});
    blankYear_ = year;
}

// The year box as a four-digit year; an empty box (or 0) is 0 when that
// means "nothing to do", anything else that is no four-digit year is refused.
int Kaihi_frm::readYearOrRefuse(bool emptyIsNothing)
{
    const QString text = TrimBlanks(ebox(0)->text());
    if (emptyIsNothing) {
        // Only a number typed as 0 means nothing; any other text that is no
        // year (letters, a sign, hundreds of digits) is refused.
        const TypedNumber typed = ReadTypedNumber(text, {NumberShape::Whole, 0, 0});
        if (typed.fault == NumberFault::Blank || typed.ok())
            return 0;
    }
    const auto year = ReadTypedYear(text);
    if (!year)
        throw RefusedInput(YearNotice(), ebox(0));
    return *year;
}

void Kaihi_frm::Display()
{
    const int year = readYearOrRefuse(false);
    // One read fills the boxes and is kept as what was shown.
    Recordset rs(db(), QStringLiteral("SELECT * FROM Kaihi WHERE Nendo = ?"), {Value(year)});
    if (rs.eof()) {
        const QString typed = ebox(0)->text();
        ClrScreen();
        ebox(0)->setText(typed);
        newRecord_ = true;
        showBlank(year);
        return;
    }
    newRecord_ = false;
    blankYear_.reset();
    shownYear_ = year;
    ebox(0)->setText(QString::number(year));
    for (int i = 0; i < 3; ++i)
        ebox(i + 1)->setText(FormatYen(rs[QString::fromLatin1(kAmountColumns[i])].toCurrency(), HalfYen::ToEven));
    shown_.take(rs, {ebox(1), ebox(2), ebox(3)});
}

void Kaihi_frm::browse(bool next)
{
    // Browsing starts from the year in the box, or from either end when it
    // holds no number.
    const TypedNumber typed = ReadTypedNumber(ebox(0)->text(), {NumberShape::Whole, -1, 99999});
    const double v = typed.ok() ? double(typed.whole) : (typed.fault == NumberFault::TooLarge ? 99999.0 : 0.0);
    if (!next && v <= 1)
        return;
    const int from = int(std::lround(std::clamp(v, -1.0, 99999.0)));
    const auto year = NeighbourRateYear(db(), from, next);
    if (!year) {
        ClrScreen();
        return;
    }
    ebox(0)->setText(QString::number(*year));
    Display();
}

bool Kaihi_frm::Register()
{
    const int year = readYearOrRefuse(true);
    if (year == 0)
        return false;
    Rates rates;
    Currency *amounts[] = {&rates.nyukaikin, &rates.kaihi, &rates.renmei};
    for (int i = 0; i < 3; ++i)
        *amounts[i] = readRateAmount(ebox(i + 1));
    RefuseYearsForRows(db(), year, year, ebox(0));
    // In update mode only the year whose amounts are on screen is written.
    // Refused, the box names the year shown again.
    if (!newRecord_ && shownYear_ != year)
        throw RefusedInput(QStringLiteral("データが異常です。"), ebox(0));
    bool allowJump = false;
    const auto current = CurrentPeriodYear(db());
    if (current && year - *current > 1) {
        allowJump = ui::MsgBox(QStringLiteral("会計期間を%1年度から%2年度に進めます。よろしいですか？").arg(*current).arg(year),
                               ui::MsgButtons::YesNo, ui::MsgIcon::Question, QStringLiteral("会計期間"))
            == ui::MsgYes;
    }
    ShownRates shown{shown_.row(), {}, {}};
    for (int i = 0; i < 3; ++i)
        if (shown_.changed(ebox(i + 1)))
            shown.changed.append(QString::fromLatin1(kAmountColumns[i]));
    // Blank boxes were shown for this year only: another year typed over it
    // is added as it stands, or refused when it has rates.
    const bool asShown = !newRecord_ || blankYear_ == year;
    RateSaveResult result;
    if (!SaveWithNotice([&] { result = SaveRates(db(), year, newRecord_, rates, allowJump, asShown ? &shown : nullptr); }))
        return false;
    if (result.outcome == RateSaveOutcome::ChangedElsewhere) {
        for (int i = 0; i < 3; ++i)
            if (shown.changedElsewhere.compare(QString::fromLatin1(kAmountColumns[i]), Qt::CaseInsensitive) == 0)
                throw RefusedInput(ChangedElsewhereNotice(QString::fromUtf8(kAmountCaptions[i])), ebox(i + 1));
    }
    if (result.outcome == RateSaveOutcome::Exists) {
        AlertBox(QStringLiteral("既に存在します。"));
        return false;
    }
    if (result.outcome == RateSaveOutcome::Gone) {
        AlertBox(QStringLiteral("データが異常です。"));
        return false;
    }
    if (result.periodMoved) {
        // The period of this workstation follows the stored one; other
        // workstations keep theirs until they start again.
        KaikeiStart = result.start;
        KaikeiEnd = result.end;
        KaikeiYear = int16_t(year);
        KaikeiHeiseiYear = int16_t(year - 1988);
    }
    return true;
}

void Kaihi_frm::Delete()
{
    const QString typed = ebox(0)->text();
    // A year without rates has nothing to delete: said before any question.
    const auto year = ReadTypedYear(TrimBlanks(typed));
    if (!year || !ReadRates(db(), *year)) {
        AlertBox(QStringLiteral("登録されていません。"));
        return;
    }
    if (!AskDelete(typed))
        return;
    SaveWithNotice([&] { DeleteRates(db(), *year); });
}

bool Kaihi_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0) && key == Qt::Key_Return)
        Display();
    return Form::fieldKeyDown(field, key, mods);
}

} // namespace kr
