// What every screen the menu can open shows of its listing beside the grid
// (totals, counts, status lines), found by the screen's declaration: each
// key and button that starts the listing leaves none of the figures shown
// before it, whether the listing runs (and fills them again) or a value is
// refused (and they stay empty). A label shown from boxes (a weekday)
// follows them and is blank for a date they refuse or an emptied box.

#include "support/go_ahead_interaction.h"
#include "support/walk_tools.h"

#include "shared/dates/dates.h"
#include "shared/ui/listing_labels.h"
#include "shared/ui/number_box.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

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

// What the office cannot mean in every number and date box of the window:
// letters for a number, a date far past any bound.
void typeRefusedValues(Form &f)
{
    for (QLineEdit *box : DeclaredNumberBoxes(&f)) {
        if (openToTyping(box) && !IsDeclaredDateBox(box))
            box->setText(QStringLiteral("あ"));
    }
    for (const DeclaredDate &d : DeclaredDates(&f)) {
        if (!openToTyping(d.year))
            continue;
        if (d.kind == DeclaredDate::Kind::OneBox) {
            d.year->setText(QStringLiteral("2999/1/1"));
            continue;
        }
        d.year->setText(QStringLiteral("2999"));
        if (d.month)
            d.month->setText(QStringLiteral("1"));
        if (d.day)
            d.day->setText(QStringLiteral("1"));
    }
}

class ListingLabels : public BoxWalkTest {};

TEST_P(ListingLabels, EmptiedWhenAListingStartsAndFilledWhenItEnds)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction opening;
    std::unique_ptr<Form> f = OpenWalkedScreen(name);
    ASSERT_NE(f, nullptr);
    if (!f->isVisible())
        return;
    int refusals = 0;
    const qsizetype listings = ui::DeclaredListings(f.get()).size();
    for (qsizetype i = 0; i < listings; ++i) {
        const qsizetype starters = listingStarters(ui::DeclaredListings(f.get()).at(i)).size();
        for (qsizetype j = 0; j < starters; ++j) {
            for (const bool refused : {false, false, true}) {
                // Read from the screen shown now: a refusal reopens it.
                const ui::ListingLabels listing = ui::DeclaredListings(f.get()).at(i);
                const ListingStarter s = listingStarters(listing).at(j);
                SCOPED_TRACE(s.name() + (refused ? ", refused" : ""));
                for (QLabel *l : listing.labels)
                    l->setText(kShownBefore);
                if (refused)
                    typeRefusedValues(*f);
                GoAheadInteraction seam;
                startListing(*f, s);
                EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
                EXPECT_FALSE(ProgramEnded());
                if (!f->isVisible())
                    return;
                const bool noticed = refused && !seam.texts.isEmpty();
                refusals += noticed;
                for (QLabel *l : listing.labels) {
                    if (noticed)
                        EXPECT_EQ(l->text(), QString()) << seam.texts.join(QStringLiteral(" / ")).toStdString();
                    else
                        EXPECT_NE(l->text(), kShownBefore);
                }
                // Opened again as the office finds it, for the next starter.
                if (refused) {
                    f = OpenWalkedScreen(name);
                    if (!f || !f->isVisible())
                        return;
                }
            }
        }
    }
    // The screens whose listing reads a number or date box refuse it there;
    // the dues import refuses before a 表示 has proved the file.
    if (QStringList{"KeihiList_frm", "Minyukin_frm", "Henkin_frm", "Hyosyo_frm", "NewSyoki_frm", "KaihiRead_frm"}.contains(name))
        EXPECT_GT(refusals, 0);
}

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
