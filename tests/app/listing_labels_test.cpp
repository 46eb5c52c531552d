// What every screen the menu can open shows of its listing beside the grid
// (totals, counts, status lines), found by the screen's declaration: a
// listing that ends with rows fills every one of them with a text of its own;
// a refused one (each refusal the walk can make of what the office types:
// letters for a number, a date or year out of bounds, a period reversed, a
// year left empty) says why and leaves them, and the grid's rows, as they
// were; a command that neither lists nor says why fails. A label shown
// from boxes (a weekday) follows them and is blank for a date they refuse or
// an emptied box.

#include "support/go_ahead_interaction.h"
#include "support/typed_over_walk.h"
#include "support/walk_tools.h"

#include "commendations/hyosyo_frm.h"
#include "dues/deposits/azukari_form.h"
#include "dues/deposits/henkin_frm.h"
#include "dues/deposits/hurikae_form.h"
#include "dues/lists/minyukin_frm.h"
#include "dues/payments/new_syoki_frm.h"
#include "members/output/kaiinjoken_frm.h"
#include "shared/dates/dates.h"
#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/number_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kr::test {
namespace {

// What no listing writes: a label still holding it was left as it was.
const QString kShownBefore = QStringLiteral("前の一覧");

struct ListingStarter {
    int key = 0;
    QPointer<QAbstractButton> button;
    std::string name() const
    {
        return key ? "key " + std::to_string(key - Qt::Key_F1 + 1) + " (F)" : button->text().toStdString();
    }
};

QList<ListingStarter> listingStarters(const ui::ListingLabels &l)
{
    QList<ListingStarter> starters;
    for (int key : l.keys)
        starters << ListingStarter{key, nullptr};
    for (QAbstractButton *b : l.buttons)
        starters << ListingStarter{0, b};
    return starters;
}

void startListing(Form &f, const ListingStarter &s)
{
    if (s.key)
        pressKey(s.key, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f);
    else if (s.button && s.button->isVisible() && s.button->isEnabled())
        s.button->click();
}

bool openToTyping(const QLineEdit *box)
{
    return box && box->isVisible() && box->isEnabled() && !box->isReadOnly();
}

// The going-ahead seam, telling the notices (a message with OK alone) from
// the questions it answers.
class NoticesSeam : public GoAheadInteraction {
public:
    QStringList notices;
    void exec(QWidget &window) override
    {
        if (auto *alert = qobject_cast<Alert_frm *>(&window))
            notices << alert->shownText();
        GoAheadInteraction::exec(window);
    }
    int messageBox(const ui::MessageBoxRequest &request) override
    {
        if (request.buttons == ui::MsgButtons::Ok)
            notices << request.text;
        return GoAheadInteraction::messageBox(request);
    }
};

// The refusals the walk makes of what the office types, each over every box
// of its kind in the window.
enum class Refusal { Letters, OutOfBounds, Reversed, EmptyYear };

std::string nameOf(Refusal r)
{
    switch (r) {
    case Refusal::Letters: return "letters for a number";
    case Refusal::OutOfBounds: return "a date or year out of bounds";
    case Refusal::Reversed: return "a period reversed";
    case Refusal::EmptyYear: return "a year left empty";
    }
    return {};
}

int thisFiscalYear()
{
    const QDate today = QDate::currentDate();
    return today.month() >= 4 ? today.year() : today.year() - 1;
}

// The boxes of fiscal years (a number box declared as making rows or only
// listing), in the order of their declaration.
QList<QLineEdit *> yearBoxes(Form &f)
{
    QList<QLineEdit *> years;
    for (QLineEdit *box : DeclaredNumberBoxes(&f)) {
        const NumberBoxSpec *spec = NumberBoxSpecOf(box);
        if (openToTyping(box) && !IsDeclaredDateBox(box) && spec && (spec->makesRows || spec->onlyLists))
            years << box;
    }
    return years;
}

// A date in the declared date's boxes; a date in one box gets it whole.
void typeDate(const DeclaredDate &d, int year, int month, int day)
{
    if (d.kind == DeclaredDate::Kind::OneBox) {
        d.year->setText(QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day));
        return;
    }
    d.year->setText(QString::number(year));
    if (d.month)
        d.month->setText(QString::number(month));
    if (d.day)
        d.day->setText(QString::number(day));
}

void typeRefused(Form &f, Refusal r)
{
    QList<DeclaredDate> dates;
    for (const DeclaredDate &d : DeclaredDates(&f)) {
        if (openToTyping(d.year))
            dates << d;
    }
    const QList<QLineEdit *> years = yearBoxes(f);
    switch (r) {
    case Refusal::Letters:
        for (QLineEdit *box : DeclaredNumberBoxes(&f)) {
            if (openToTyping(box) && !IsDeclaredDateBox(box))
                box->setText(QStringLiteral("あ"));
        }
        break;
    case Refusal::OutOfBounds:
        for (const DeclaredDate &d : dates)
            typeDate(d, 2999, 1, 1);
        for (QLineEdit *box : years)
            box->setText(QStringLiteral("2999"));
        break;
    case Refusal::Reversed:
        // Each later box a year earlier than the one before: every period
        // of the window ends before it begins.
        for (qsizetype i = 0; i < dates.size(); ++i)
            typeDate(dates[i], thisFiscalYear() - int(i), 4, 1);
        for (qsizetype i = 0; i < years.size(); ++i)
            years[i]->setText(QString::number(thisFiscalYear() - int(i)));
        break;
    case Refusal::EmptyYear:
        for (const DeclaredDate &d : dates)
            d.year->clear();
        for (QLineEdit *box : years)
            box->clear();
        break;
    }
}

// The rows of every grid of the window, each cell's text.
QStringList gridRows(Form &f)
{
    QStringList rows;
    for (const FlexGrid *grid : f.findChildren<FlexGrid *>()) {
        for (int r = 0; r < grid->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->cols(); ++c)
                cells << grid->textMatrix(r, c);
            rows << cells.join(u'\t');
        }
        rows << QStringLiteral("--");
    }
    return rows;
}

// Whether a grid of the window holds a row below its headings with a text.
bool listsRows(Form &f)
{
    for (const FlexGrid *grid : f.findChildren<FlexGrid *>()) {
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
            for (int c = 0; c < grid->cols(); ++c) {
                if (!grid->textMatrix(r, c).trimmed().isEmpty())
                    return true;
            }
        }
    }
    return false;
}

QMap<QLineEdit *, QString> boxTexts(Form &f)
{
    QMap<QLineEdit *, QString> texts;
    for (QLineEdit *box : f.findChildren<QLineEdit *>())
        texts.insert(box, box->text());
    return texts;
}

void putBack(const QMap<QLineEdit *, QString> &texts)
{
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (it.key()->text() != it.value())
            it.key()->setText(it.value());
    }
}

// The labels (by their place in the declaration) that a listing ending
// with rows shows blank by design: a count and sum of the rows the office
// ticks afterwards (none when they are listed: the association's deposits
// and transfers, the refunds), or the count of the name list that the count
// listing empties (the non-members and the branch lists).
const QMap<QString, QList<int>> kBlankBesideRows = {
    {"Azukari_frm", {0, 1}},   {"NewHurikae_frm", {0, 1}}, {"Henkin_frm", {0, 1}},
    {"KaiinGaiJoken_frm", {0}}, {"Sibubetu_frm", {0}},
};

// What a listing started left beside the grid, over labels that held
// kShownBefore.
enum class Outcome { Refused, Listed, Nothing };

Outcome expectRefusedAsItWasOrFilled(const QString &screen, const ui::ListingLabels &listing,
                                     const QStringList &rowsBefore, Form &f, const QStringList &notices)
{
    QStringList texts;
    for (const QLabel *l : listing.labels)
        texts << l->text();
    const std::string shown = "[" + texts.join(u'|').toStdString() + "] " + notices.join(u'/').toStdString();
    const bool asBefore = texts == QStringList(texts.size(), kShownBefore);
    if (!notices.isEmpty()) {
        // Refused, saying why: the screen as it was.
        EXPECT_TRUE(asBefore) << shown;
        EXPECT_EQ(gridRows(f), rowsBefore) << shown;
        return Outcome::Refused;
    }
    if (asBefore && gridRows(f) == rowsBefore)
        return Outcome::Nothing;
    // Listed: every label is the new listing's, and holds a text where
    // the listing shows rows (a count or a sum of nothing shows blank).
    const bool rows = listsRows(f);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_NE(texts[i], kShownBefore) << shown;
        if (rows && !kBlankBesideRows.value(screen).contains(int(i)))
            EXPECT_FALSE(texts[i].trimmed().isEmpty()) << "label " << i << ": " << shown;
    }
    return Outcome::Listed;
}

// The refusals each screen must give, with a notice, as its listing reads
// the boxes.
const QMap<QString, QList<Refusal>> kRefusalsGiven = {
    {"Minyukin_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"Nyukin_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed, Refusal::EmptyYear}},
    {"KivoraRenmei_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed, Refusal::EmptyYear}},
    {"NewSyoki_frm", {Refusal::Letters, Refusal::Reversed, Refusal::EmptyYear}},
    {"NyukinList_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"Syukei_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"KeihiList_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"Kaiho_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"KaihoList_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"Azukari_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"RenmeiAzukari_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"NewHurikae_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"RenmeiHurikae_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"Henkin_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
    {"Hyosyo_frm", {Refusal::OutOfBounds, Refusal::EmptyYear}},
    {"KaiinJoken_frm", {Refusal::Letters, Refusal::OutOfBounds}},
    {"SeikyuList_frm", {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed}},
};

// What the office types before it lists where a screen opens without it:
// this fiscal year in every year box, the member whose deposits a transfer
// lists, the condition of a commendation.
void typeWhatListsNeed(Form &f)
{
    for (QLineEdit *box : yearBoxes(f))
        box->setText(QString::number(thisFiscalYear()));
    for (const DeclaredDate &d : DeclaredDates(&f)) {
        if (d.kind == DeclaredDate::Kind::Parts && !d.month && openToTyping(d.year))
            d.year->setText(QString::number(thisFiscalYear()));
    }
    if (auto *transfer = qobject_cast<HurikaeForm *>(&f))
        transfer->ebox(7)->setText(QStringLiteral("1"));
    if (auto *awards = qobject_cast<Hyosyo_frm *>(&f))
        awards->cbox->setCurrentIndex(awards->cbox->findText(QStringLiteral("業務歴")));
}

// Each starter of each listing the screen declares, on the screen opened anew
// for each as the office finds it (the last starter may have closed it), with
// what its listings need typed. False once the screen no longer opens.
bool forEachListingStarter(const QString &name, std::unique_ptr<Form> &f,
                           const std::function<void(const ui::ListingLabels &, const ListingStarter &)> &visit)
{
    if (!f || !f->isVisible())
        return false;
    const qsizetype listings = ui::DeclaredListings(f.get()).size();
    for (qsizetype i = 0; i < listings; ++i) {
        const qsizetype starters = listingStarters(ui::DeclaredListings(f.get()).at(i)).size();
        for (qsizetype j = 0; j < starters; ++j) {
            f = OpenWalkedScreen(name);
            if (!f || !f->isVisible())
                return false;
            typeWhatListsNeed(*f);
            const ui::ListingLabels listing = ui::DeclaredListings(f.get()).at(i);
            const ListingStarter s = listingStarters(listing).at(j);
            SCOPED_TRACE(s.name());
            visit(listing, s);
        }
    }
    return true;
}

// A member on the dues roster with a due and a paid month of this fiscal
// year in both calendars, his payments, deposits and a non-member, the
// budget of the year and a meeting in it: what the listings find.
void seedListedAssociation(Database &db)
{
    const QString fy = QString::number(thisFiscalYear());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString april = fy + QStringLiteral("-04-10");
    for (const QString &sql : {
             QStringLiteral("UPDATE Kaiin SET NyukaiBi = '1980-04-01', BirthDay = '1940-04-01' WHERE KaiinNo = 1"),
             QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Renmei, EinenFlag, DelFlag, NyukaiBi, Addr1) "
                            "VALUES (1, 1, 1, 0, 0, '1980-04-01', '名古屋市中区')"),
             QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (%1, 3000, 500)").arg(fy),
             QStringLiteral("INSERT INTO NyukinData VALUES (1, %1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, NULL, NULL)").arg(fy),
             QStringLiteral("INSERT INTO RenmeiData VALUES (1, %1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, NULL, NULL)").arg(fy),
             QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (1, 1, 1, %1, '%2', 3000)").arg(fy + QStringLiteral("04"), april),
             QStringLiteral("INSERT INTO Renmei (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (1, 1, 1, %1, '%2', 500)").arg(fy + QStringLiteral("04"), april),
             QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, Hizuke, Gaku, orgGaku) VALUES (1, 1, 1, '%1', 6000, 6000)").arg(today),
             QStringLiteral("INSERT INTO Azukari (Code, KaiinNo, SibuCode, Hizuke, Gaku, orgGaku) VALUES (1, 1, 1, '%1', 1000, 1000)").arg(today),
             QStringLiteral("INSERT INTO KaiinGai (Code, Kana, Namae, BunruiCode, KubunCode, DelFlag) VALUES (1, 'ﾔﾏﾀﾞ', '山田', 1, 1, 0)"),
             QStringLiteral("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (%1, 1, 1, 0, 100000), "
                            "(%1, 2, 0, 1, 50000)").arg(fy),
             QStringLiteral("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, eHizuke, Hizuke, KaigiCode, BuCode1, BukaiCode1, DelFlag) "
                            "VALUES (1, '定例会', '%1', '%1', '%1', 1, 1, 1, 0)").arg(april),
             QStringLiteral("INSERT INTO GKeihi (Code, Eda, Hizuke, Gaku) VALUES (1, 1, '%1', 5000)").arg(april),
             QStringLiteral("INSERT INTO HyosyouJoken (Code, Namae, NenSuu, Kaisuu, Kubun) VALUES (1, '業務歴', 20, 1, 1)"),
         })
        db.exec(sql);
}

// Every screen over that association.
class RefusedListings : public BoxWalkTest {
protected:
    void SetUp() override
    {
        BoxWalkTest::SetUp();
        seedListedAssociation(tdb.db());
    }
};

// Each starter of each listing, on the screen as the office opens it: it
// lists (or is refused for what the screen opens with), then every refusal
// the walk can make is given over the boxes that listed, one after the other.
TEST_P(RefusedListings, LeaveTheScreenAsItWasAndAListingThatEndsFillsItsLabels)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction opening;
    std::unique_ptr<Form> f = OpenWalkedScreen(name);
    ASSERT_NE(f, nullptr);
    if (!f->isVisible())
        return;
    std::set<Refusal> refused;
    const bool walked = forEachListingStarter(name, f, [&](const ui::ListingLabels &listing, const ListingStarter &s) {
        const auto start = [&](const char *what) {
            SCOPED_TRACE(what);
            for (QLabel *l : listing.labels)
                l->setText(kShownBefore);
            const QStringList rows = gridRows(*f);
            NoticesSeam seam;
            startListing(*f, s);
            EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
            EXPECT_FALSE(ProgramEnded());
            if (!f->isVisible())
                return Outcome::Nothing;
            return expectRefusedAsItWasOrFilled(name, listing, rows, *f, seam.notices);
        };
        // A command that does nothing on the screen as opened (a save with
        // nothing to save, a file to read not chosen) has nothing to refuse.
        if (start("as opened") == Outcome::Nothing || !f->isVisible())
            return;
        const QMap<QLineEdit *, QString> listed = boxTexts(*f);
        for (const Refusal r : {Refusal::Letters, Refusal::OutOfBounds, Refusal::Reversed, Refusal::EmptyYear}) {
            putBack(listed);
            typeRefused(*f, r);
            const Outcome o = start(nameOf(r).c_str());
            // Refused values either list or are refused saying why.
            EXPECT_NE(o, Outcome::Nothing) << nameOf(r);
            if (o == Outcome::Refused)
                refused.insert(r);
            if (!f->isVisible())
                break;
        }
    });
    if (!walked)
        return;
    for (const Refusal r : kRefusalsGiven.value(name))
        EXPECT_TRUE(refused.count(r) == 1) << nameOf(r);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, RefusedListings, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

// ---------------------------------------------------------------- as the office met them

// The association above in this fiscal period, whatever an earlier test left.
class ListingsAsMet : public ScreenWalkTest<> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        SeedCompanyAndMember(tdb.db());
        seedListedAssociation(tdb.db());
        KaikeiStart = QDate(thisFiscalYear(), 4, 1);
        KaikeiEnd = QDate(thisFiscalYear() + 1, 3, 31);
        KaikeiYear = int16_t(thisFiscalYear());
    }
    void TearDown() override
    {
        KaikeiStart = start_;
        KaikeiEnd = end_;
        KaikeiYear = year_;
        ScreenWalkTest::TearDown();
    }

private:
    QDate start_ = KaikeiStart, end_ = KaikeiEnd;
    decltype(KaikeiYear) year_ = KaikeiYear;
};

// The texts of every declared listing label of the window.
QStringList listingLabelTexts(Form &f)
{
    QStringList texts;
    for (const ui::ListingLabels &l : ui::DeclaredListings(&f))
        for (const QLabel *label : l.labels)
            texts << label->text();
    return texts;
}

// The boxes of a screen's ebox array, by their indexes.
using Boxes = std::function<QList<QLineEdit *>(Form &)>;
template <class F>
Boxes eboxesOf(std::initializer_list<int> indexes)
{
    return [indexes = QList<int>(indexes)](Form &f) {
        QList<QLineEdit *> boxes;
        for (int i : indexes)
            boxes << as<F>(f).ebox(i);
        return boxes;
    };
}

// F10 where the focus is, the notices it gives.
QStringList listByF10(Form &f)
{
    NoticesSeam seam;
    pressKey(Qt::Key_F10, Qt::NoModifier, f.focusWidget() ? f.focusWidget() : &f);
    return seam.notices;
}

// A listing given a value it cannot list by (a member no member has, a
// condition date that is no date, a period that ends before it begins), by
// its key after the listing showed rows: refused once, naming the box, the
// focus on it, and the rows, the labels beside them and the boxes as they
// were. The good value typed next lists.
TEST_F(ListingsAsMet, AValueAListingCannotListByIsRefusedNamingTheBoxAndTheScreenStaysAsItWas)
{
    const int fy = thisFiscalYear();
    const QString reversed = QStringLiteral("%1/4/1 %2/4/1").arg(fy).arg(fy - 1);
    const QDate today = QDate::currentDate();
    const QString ordered = QStringLiteral("%1/4/1 %2/%3/%4").arg(fy - 1).arg(today.year()).arg(today.month()).arg(today.day());
    const struct {
        const char *what, *screen;
        Boxes boxes;      // refused in the first
        QString refused;  // their texts, blank-separated ("/" inside a date)
        QString good;
        const char *notice;
    } cases[] = {
        {"未入金一覧, a member no member has", "Minyukin_frm", eboxesOf<Minyukin_frm>({0}), "99999", "1", "会員では有りません。"},
        {"会員条件別, the month 13", "KaiinJoken_frm", eboxesOf<KaiinJoken_frm>({2, 3, 4}), "1966 13 1", "1980 4 1",
         "入会年月日を正しく入れて下さい。"},
        {"会員条件別, no month", "KaiinJoken_frm", eboxesOf<KaiinJoken_frm>({2, 3, 4}), "2005  1", "1980 4 1", "入会年月日を正しく入れて下さい。"},
        {"会員条件別, 30 February", "KaiinJoken_frm", eboxesOf<KaiinJoken_frm>({2, 3, 4}), "2005 2 30", "1980 4 1",
         "入会年月日を正しく入れて下さい。"},
        {"返金, the period reversed", "Henkin_frm", eboxesOf<Henkin_frm>({4, 5, 6, 7, 8, 9}), reversed, ordered,
         "入金年月日は始めの年月日を終わりの年月日以前に入れて下さい。"},
        {"会費預り金, the period reversed", "Azukari_frm", eboxesOf<AzukariForm>({4, 5, 6, 7, 8, 9}), reversed, ordered,
         "表示する預り日は始めの年月日を終わりの年月日以前に入れて下さい。"},
        {"会費振替, a member no member has", "NewHurikae_frm", eboxesOf<HurikaeForm>({7}), "99999", "1", "会員では有りません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GoAheadInteraction opening;
        std::unique_ptr<Form> f = OpenWalkedScreen(QString::fromUtf8(c.screen));
        ASSERT_NE(f, nullptr);
        typeWhatListsNeed(*f);
        const QList<QLineEdit *> boxes = c.boxes(*f);
        ASSERT_FALSE(boxes.contains(nullptr));
        ASSERT_EQ(listByF10(*f), QStringList());
        ASSERT_TRUE(listsRows(*f));
        const QStringList rows = gridRows(*f), labels = listingLabelTexts(*f);
        const QMap<QLineEdit *, QString> listed = boxTexts(*f);
        const auto typeIn = [&](const QString &texts) {
            const QStringList parts = QString(texts).replace(u'/', u' ').split(u' ');
            for (qsizetype i = 0; i < boxes.size(); ++i)
                typeOver(boxes[i], parts.value(i));
        };
        typeIn(c.refused);
        EXPECT_EQ(listByF10(*f), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(QApplication::focusWidget(), boxes.first());
        EXPECT_EQ(gridRows(*f), rows);
        EXPECT_EQ(listingLabelTexts(*f), labels);
        EXPECT_EQ(boxTexts(*f), listed);
        typeIn(c.good);
        EXPECT_EQ(listByF10(*f), QStringList());
        EXPECT_TRUE(listsRows(*f));
        EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
    }
}

// A refusal that puts the member box back to the member listed (a number
// no member has) shows his name beside it again, as looked up.
TEST_F(ListingsAsMet, TheNameBesideAMemberBoxPutBackByARefusalIsThatOfTheMemberListed)
{
    for (const char *screen : {"NewHurikae_frm", "Azukari_frm", "RenmeiAzukari_frm"}) {
        SCOPED_TRACE(screen);
        GoAheadInteraction opening;
        std::unique_ptr<Form> f = OpenWalkedScreen(QString::fromUtf8(screen));
        ASSERT_NE(f, nullptr);
        const QList<ui::LookedUpLabel> looked = ui::LookedUpLabels(f.get());
        ASSERT_EQ(looked.size(), 1);
        QLineEdit *member = looked.first().boxes.first();
        QLabel *name = looked.first().label;
        ASSERT_NO_FATAL_FAILURE(TypeOverATakenMember({member, name, nullptr}, {QStringLiteral("1"), QStringLiteral("一郎")},
                                                     QStringLiteral("99999"),
                                                     [&] { ASSERT_EQ(listByF10(*f), QStringList()); }));
        EXPECT_EQ(listByF10(*f), QStringList{QStringLiteral("会員では有りません。")});
        EXPECT_EQ(member->text(), QStringLiteral("1"));
        EXPECT_EQ(name->text(), QStringLiteral("一郎"));
        EXPECT_TRUE(ui::ShowsLookedUp(name));
    }
}

// The legend of the year data's codes stands while 実行 asks whether to
// make the rows again, and after the question is cancelled.
TEST_F(ListingsAsMet, TheLegendOfTheYearDataStandsWhileItsQuestionIsOpen)
{
    GoAheadInteraction opening;
    std::unique_ptr<Form> f = OpenWalkedScreen(QStringLiteral("NewSyoki_frm"));
    ASSERT_NE(f, nullptr);
    auto &year = as<NewSyoki_frm>(*f);
    typeWhatListsNeed(*f);
    const QString legend = QStringLiteral("-1=未納 0=対象外 1=入金");
    {
        NoticesSeam seam;
        year.cmdDisp->click();
        ASSERT_EQ(seam.notices, QStringList());
    }
    ASSERT_EQ(year.message->text(), legend);
    QString shownWhileAsked;
    {
        ScriptedInteraction script;
        script.then([&](QWidget &question) {
            shownWhileAsked = year.message->text();
            answer::closeBox()(question);
        });
        year.Command->click();
    }
    EXPECT_EQ(shownWhileAsked, legend);
    EXPECT_EQ(year.message->text(), legend);
}

// Every amount the listings add up made 900,000,000,000,000 yen, two of each
// (any sum of two is past what can be computed), or put back to a sound amount.
void seedAmounts(Database &db, bool pastASum)
{
    const QString fy = QString::number(thisFiscalYear());
    const QString may = fy + QStringLiteral("-05-10");
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const int64_t yen = pastASum ? 900'000'000'000'000 : 3000;
    for (const QString &table : {QStringLiteral("Nyukin"), QStringLiteral("Renmei")})
        db.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku)"
                               " VALUES (2, 1, 1, %2, ?, 0)").arg(table, fy + QStringLiteral("05")),
                {Value(may)});
    for (const QString &table : {QStringLiteral("KaihiAzukari"), QStringLiteral("Azukari")})
        db.exec(QStringLiteral("INSERT OR IGNORE INTO %1 (Code, KaiinNo, SibuCode, Hizuke, Gaku, orgGaku)"
                               " VALUES (2, 1, 1, ?, 0, 0)").arg(table),
                {Value(today)});
    db.exec(QStringLiteral("INSERT OR IGNORE INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (?, 3, 1, 0, 0)"),
            {Value(thisFiscalYear())});
    db.exec(QStringLiteral("INSERT OR IGNORE INTO GKeihi (Code, Eda, Hizuke, Gaku) VALUES (1, 2, ?, 0)"), {Value(may)});
    for (const QString &sql : {QStringLiteral("UPDATE Kaihi SET Kaihi = ?1, Renmei = ?1"),
                               QStringLiteral("UPDATE Nyukin SET Gaku = ?1"), QStringLiteral("UPDATE Renmei SET Gaku = ?1"),
                               QStringLiteral("UPDATE KaihiAzukari SET Gaku = ?1, orgGaku = ?1"),
                               QStringLiteral("UPDATE Azukari SET Gaku = ?1, orgGaku = ?1"),
                               QStringLiteral("UPDATE Yosan SET Yosan = ?1"), QStringLiteral("UPDATE GKeihi SET Gaku = ?1")})
        db.exec(sql, {Value(yen)});
}

// A status line still saying the work goes on ("検索中･････", "処理中").
bool saysItIsWorking(const QString &text)
{
    return text.contains(QStringLiteral("中･")) || text.contains(QStringLiteral("中・"));
}

// Each listing of each screen over amounts whose sums are past what can be
// computed: 「オーバーフローしました。」 where it adds them up, never the notice
// of a value typed nor an end of the program; no status line left saying it
// searches. Amounts put back, the same listing lists. The screens where the
// overflow is met are the table below: one missing would no longer be tried.
TEST_F(ListingsAsMet, ASumPastWhatCanBeComputedSaysOverflowAndLeavesNoSearchingLine)
{
    // The federation deposits and transfers add these amounts up as amounts;
    // the other listings show fewer of them or add them up as whole yen.
    const std::set<std::string> overflowOn = {"RenmeiAzukari_frm", "RenmeiHurikae_frm"};
    std::set<std::string> met;
    for (const std::string &screen : WalkedScreenNames()) {
        SCOPED_TRACE(screen);
        const QString name = QString::fromStdString(screen);
        for (const bool pastASum : {true, false}) {
            SCOPED_TRACE(pastASum ? "past a sum" : "sound");
            seedAmounts(tdb.db(), pastASum);
            GoAheadInteraction opening;
            std::unique_ptr<Form> f = OpenWalkedScreen(name);
            forEachListingStarter(name, f, [&](const ui::ListingLabels &listing, const ListingStarter &s) {
                NoticesSeam seam;
                startListing(*f, s);
                EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
                fatal_.clear();
                EXPECT_FALSE(ProgramEnded());
                ResetProgramEnded();
                EXPECT_FALSE(seam.notices.contains(ui::RefusedValueNotice())) << seam.notices.join(u'/').toStdString();
                const bool overflow = seam.notices.contains(QStringLiteral("オーバーフローしました。"));
                EXPECT_FALSE(overflow && !pastASum);
                if (overflow)
                    met.insert(screen);
                if (!f->isVisible())
                    return;
                for (const QLabel *l : listing.labels)
                    EXPECT_FALSE(saysItIsWorking(l->text())) << l->text().toStdString();
            });
        }
    }
    EXPECT_EQ(met, overflowOn);
}

class ListingLabels : public BoxWalkTest {};

TEST_P(ListingLabels, ALabelShownFromBoxesFollowsThem)
{
    GoAheadInteraction opening;
    std::unique_ptr<Form> f = OpenWalkedScreen(QString::fromStdString(GetParam()));
    ASSERT_NE(f, nullptr);
    if (!f->isVisible())
        return;
    const QDate today = QDate::currentDate();
    for (const ui::DerivedLabel &derived : ui::DerivedLabels(f.get())) {
        ASSERT_EQ(derived.boxes.size(), 3);
        QLineEdit *year = derived.boxes[0], *month = derived.boxes[1], *day = derived.boxes[2];
        BringPageForward(year);
        const auto typeDate = [&](const QString &y, const QString &m, const QString &d) {
            typeOver(year, y);
            typeOver(month, m);
            typeOver(day, d);
        };
        typeDate(QString::number(today.year()), QString::number(today.month()), QString::number(today.day()));
        EXPECT_EQ(derived.label->text(), WeekdayText(today));
        typeDate(QStringLiteral("2999"), QStringLiteral("1"), QStringLiteral("1"));
        EXPECT_EQ(derived.label->text(), QString());
        typeDate(QString::number(today.year()), QString::number(today.month()), QString::number(today.day()));
        EXPECT_EQ(derived.label->text(), WeekdayText(today));
        typeOver(day, QString());
        EXPECT_EQ(derived.label->text(), QString());
    }
}

// A label looked up from boxes (a member's name beside the number, an age
// beside a birthday, a minutes' title beside its code) is blank while its
// boxes hold anything but what it was looked up for: typed over, emptied,
// refused. Looked up again, it shows.
TEST_P(ListingLabels, ALabelLookedUpFromBoxesFollowsThem)
{
    // Member 1 on the dues roster, minutes 1: what the lookups find.
    tdb.db().exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, Renmei, EinenFlag, DelFlag) VALUES (1, 1, 1, 0, 0)"));
    tdb.db().exec(QStringLiteral("INSERT INTO Gijiroku (Code, Gidai1, Hizuke, DelFlag) VALUES (1, '定例会', '2024-05-01', 0)"));
    GoAheadInteraction opening;
    std::unique_ptr<Form> f = OpenWalkedScreen(QString::fromStdString(GetParam()));
    ASSERT_NE(f, nullptr);
    if (!f->isVisible())
        return;
    const QList<ui::LookedUpLabel> looked = ui::LookedUpLabels(f.get());
    const QDate birthday(1960, 4, 1);
    bool taken = false;
    for (const ui::LookedUpLabel &l : looked) {
        SCOPED_TRACE(l.boxes.first()->objectName().toStdString() + " / " + l.label->objectName().toStdString());
        BringPageForward(l.boxes.first());
        QLineEdit *last = l.boxes.last();
        // A date's parts in the boxes of a date, member (or code) 1 in one box.
        const auto typeFound = [&] {
            if (l.boxes.size() == 3) {
                typeOver(l.boxes[0], QString::number(birthday.year()));
                typeOver(l.boxes[1], QString::number(birthday.month()));
                typeOver(l.boxes[2], QString::number(birthday.day()));
            } else {
                typeOver(last, QStringLiteral("1"));
            }
        };
        const auto lookUp = [&] {
            typeFound();
            GoAheadInteraction seam;
            pressKey(l.lookupKey, Qt::NoModifier, last);
            // A screen that takes the value on into its grid empties the box
            // and the label with it.
            const bool emptied = last->text().isEmpty() && l.label->text().isEmpty();
            taken = taken || emptied;
            EXPECT_TRUE(ui::ShowsLookedUp(l.label) || emptied)
                << seam.texts.join(QStringLiteral(" / ")).toStdString() << " [" << l.label->text().toStdString()
                << "] [" << last->text().toStdString() << "]";
        };
        const auto blank = [&](const char *after) {
            EXPECT_EQ(l.label->text(), QString()) << after;
            EXPECT_FALSE(ui::ShowsLookedUp(l.label)) << after;
        };
        lookUp();
        typeOver(last, QStringLiteral("2"));
        blank("typed over");
        lookUp();
        typeOver(last, QString());
        blank("emptied");
        lookUp();
        {
            typeOver(l.boxes.first(), QStringLiteral("あ"));
            GoAheadInteraction seam;
            pressKey(l.lookupKey, Qt::NoModifier, l.boxes.first());
            blank("refused");
        }
        EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(ProgramEnded());
        if (!f->isVisible())
            return;
        // The next lookup works.
        lookUp();
    }
    // Something is found for the walk's member and minutes.
    if (!looked.isEmpty() && !taken) {
        bool shown = false;
        for (const ui::LookedUpLabel &l : looked)
            shown = shown || !l.label->text().trimmed().isEmpty();
        EXPECT_TRUE(shown);
    }
}

// The walk finds the screens it is about: a screen that forgot its
// declaration would pass unseen.
using ListingLabelsDeclared = ScreenWalkTest<>;

TEST_F(ListingLabelsDeclared, OnTheScreensThatListBesideTheirGrids)
{
    for (const char *screen : {"KeihiList_frm", "Minyukin_frm", "KaihiRead_frm", "NewSyoki_frm", "Henkin_frm",
                               "Azukari_frm", "RenmeiAzukari_frm", "NewHurikae_frm", "RenmeiHurikae_frm", "Nyukin_frm",
                               "KivoraRenmei_frm", "KaiinJoken_frm", "KaiinGaiJoken_frm", "KaiinNukidasi_frm",
                               "Hyosyo_frm", "Sibubetu_frm", "NyukinList_frm", "Syukei_frm", "SeikyuList_frm",
                               "Kaiho_frm", "KaihoList_frm"}) {
        SCOPED_TRACE(screen);
        std::unique_ptr<QWidget> w(CreateScreen(QString::fromUtf8(screen)));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(ui::DeclaredListings(w.get()).isEmpty());
    }
    for (const char *screen : {"NyukinList_frm", "Minyukin_frm", "NewSyoki_frm", "Nyukin_frm", "KivoraRenmei_frm",
                               "Azukari_frm", "RenmeiAzukari_frm", "NewHurikae_frm", "RenmeiHurikae_frm", "Henkin_frm",
                               "Kaiho_frm", "BukaiKaiin_frm", "YakuinKaiin_frm", "Seikyu_frm",
                               "SeikyuList_frm", "KaiinKaihi_frm", "Kaiin_frm"}) {
        std::unique_ptr<QWidget> w(CreateScreen(QString::fromUtf8(screen)));
        ASSERT_NE(w, nullptr) << screen;
        EXPECT_FALSE(ui::LookedUpLabels(w.get()).isEmpty()) << screen;
    }
    for (const char *screen : {"Minyukin_frm", "Kaisya_frm"}) {
        std::unique_ptr<QWidget> w(CreateScreen(QString::fromUtf8(screen)));
        EXPECT_EQ(ui::DerivedLabels(w.get()).size(), 1) << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ListingLabels, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
