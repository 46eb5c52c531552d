// What every screen the menu can open shows beside its boxes, found by the
// screen's declaration: a label shown from boxes (a weekday) follows them and
// is blank for a date they refuse or an emptied box; a label looked up from
// them follows what they hold.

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
