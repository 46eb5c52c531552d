// Every date box and every box whose year makes rows, on every screen the
// menu can open, typed what the office cannot mean: a date far in the future
// and one before the first era the program reads, a fiscal year past the one
// after the current and one before the first the office holds. Each is
// refused by the key or button that uses the box, with a notice naming the
// box, the focus on it and no table changed; then a date or year it can mean
// is taken by the same box.
//
// The boxes are found by their declarations: a date box declared without
// saying what it records fails the walk.

#include "app/every_screen.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/testdb.h"
#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/lookups/fiscal_years.h"
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shell/screen_registry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

bool typable(const QLineEdit *box)
{
    return box && box->isVisible() && box->isEnabled() && !box->isReadOnly();
}

// The boxes of a date typed as the year given, January 1st.
void typeDate(const DeclaredDate &d, int year)
{
    if (d.kind == DeclaredDate::Kind::OneBox) {
        typeOver(d.year, QStringLiteral("%1/1/1").arg(year));
        return;
    }
    typeOver(d.year, QString::number(year));
    if (d.month)
        typeOver(d.month, QStringLiteral("1"));
    if (d.day)
        typeOver(d.day, QStringLiteral("1"));
}

QLineEdit *lastBoxOf(const DeclaredDate &d)
{
    return d.day ? d.day : d.month ? d.month : d.year;
}

// Runs what uses the date: its first key, else its button, else Enter in
// its last box, where the typing left the focus.
void useDate(const DeclaredDate &d)
{
    if (!d.spec.useKeys.isEmpty() && d.spec.useKeys.first() != 0)
        pressKey(d.spec.useKeys.first(), Qt::NoModifier, lastBoxOf(d));
    else if (d.spec.useButton)
        d.spec.useButton->click();
    else
        press(lastBoxOf(d), Qt::Key_Return);
}

// Whether any notice shown is a refusal of a date's bounds.
bool anyDateBoundNotice(const QStringList &shown)
{
    for (const QString &t : shown) {
        if (t.endsWith(QStringLiteral("までの日付にして下さい。")) || t.endsWith(QStringLiteral("からの日付にして下さい。")))
            return true;
    }
    return false;
}

bool anyYearBoundNotice(const QStringList &shown)
{
    for (const QString &t : shown) {
        if (t.startsWith(QStringLiteral("年度は"))
            && (t.endsWith(QStringLiteral("年度までにして下さい。")) || t.endsWith(QStringLiteral("年度からにして下さい。"))))
            return true;
    }
    return false;
}

// A box whose year makes rows, with the way it is used.
struct RowsBox {
    QLineEdit *box = nullptr;
    MakesRows use;
};

QList<RowsBox> rowsBoxesOf(const QWidget *window)
{
    QList<RowsBox> boxes;
    for (QLineEdit *box : DeclaredNumberBoxes(window)) {
        if (const NumberBoxSpec *spec = NumberBoxSpecOf(box); spec && spec->makesRows)
            boxes.append({box, *spec->makesRows});
    }
    for (const DeclaredDate &d : DeclaredDates(window)) {
        if (d.spec.makesRows)
            boxes.append({d.year, *d.spec.makesRows});
    }
    return boxes;
}

class DateAndYearBoxes : public ScreenWalkTest<::testing::TestWithParam<std::string>> {
protected:
    void SetUp() override
    {
        ScreenWalkTest::SetUp();
        savedStart_ = KaikeiStart;
        savedEnd_ = KaikeiEnd;
        savedYear_ = KaikeiYear;
        // An office in its 2006 period whose rates start in 2005: rows are
        // made for 2005 to 2007.
        KaikeiStart = QDate(2006, 4, 1);
        KaikeiEnd = QDate(2007, 3, 31);
        KaikeiYear = 2006;
        Database &db = tdb.db();
        db.exec(QStringLiteral("INSERT INTO Com (Kaisya) VALUES ('キヴォラ事務所')"));
        db.exec(QStringLiteral("INSERT INTO com (Ki, stKaikei, edKaikei) VALUES (1, ?, ?)"),
                {Value::date(KaikeiStart), Value::date(KaikeiEnd)});
        db.exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Nyukaikin, Kaihi, Renmei) VALUES (2005, 0, 3000, 500)"));
        db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, KanriNo, Namae, Kana, SibuCode, DelFlag) "
                               "VALUES (1, 'K1', '一郎', 'ｲﾁﾛｳ', 1, 0)"));
    }
    void TearDown() override
    {
        KaikeiStart = savedStart_;
        KaikeiEnd = savedEnd_;
        KaikeiYear = savedYear_;
        ScreenWalkTest::TearDown();
    }

    std::unique_ptr<Form> open(const QString &name) { return OpenWalkedScreen(name); }

    QDate savedStart_, savedEnd_;
    int16_t savedYear_ = 0;
};

TEST_P(DateAndYearBoxes, EveryDateBoxRefusesADateTheOfficeCannotMean)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const qsizetype count = DeclaredDates(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        for (const int year : {9999, 1800}) {
            form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<DeclaredDate> dates = DeclaredDates(form.get());
            ASSERT_EQ(dates.size(), count);
            const DeclaredDate d = dates[i];
            SCOPED_TRACE(QStringLiteral("%1 / %2 (%3)").arg(name, d.spec.caption).arg(year).toStdString());
            EXPECT_NE(d.spec.kind, DateKind::Unstated) << "a date box that does not say what it records";
            EXPECT_FALSE(d.spec.caption.isEmpty()) << "a date box without a name for its notices";
            BringPageForward(d.year);
            if (!typable(d.year)) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            typeDate(d, year);
            const QString notice = DeclaredDateNotice(d);
            ASSERT_TRUE(notice.startsWith(d.spec.caption + QStringLiteral("は"))) << notice.toStdString();
            const QString before = TableRows(tdb.db());
            QPointer<QLineEdit> box = d.year;
            seam.texts.clear();
            useDate(d);
            EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(box) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), box.data());
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";

            // A date the office can mean, in the same boxes: taken.
            typeDate(d, QDate::currentDate().year());
            seam.texts.clear();
            press(lastBoxOf(d), Qt::Key_Return);
            EXPECT_FALSE(anyDateBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }

    // The date columns of the cell editors, over the grid's first row of data.
    const QList<DateCells> cells = DeclaredDateCells(form.get());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        for (qsizetype k = 0; k < cells[i].columns.size(); ++k) {
            for (const int year : {9999, 1800}) {
                if (!form || !form->isVisible())
                    form = open(name);
                const DateCells c = DeclaredDateCells(form.get()).at(i);
                const auto [col, kind] = c.columns[k];
                SCOPED_TRACE(QStringLiteral("%1 / column %2 (%3)").arg(name).arg(col).arg(year).toStdString());
                EXPECT_NE(kind, DateKind::Unstated) << "a date column that does not say what it records";
                if (!c.grid || c.grid->rows() <= c.grid->fixedRows())
                    break;   // no row to type into on this screen as opened
                const int row = c.grid->fixedRows();
                BringPageForward(c.grid);
                c.grid->setRow(row);
                c.grid->setCol(col);
                c.grid->placeOverCell(c.box);
                c.box->show();
                c.box->setFocus(Qt::OtherFocusReason);
                typeOver(c.box, QStringLiteral("%1/1/1").arg(year));
                const QString notice = DateCellNotice(c, col, c.box->text(), 1);
                ASSERT_FALSE(notice.isEmpty());
                const QString before = TableRows(tdb.db());
                seam.texts.clear();
                press(c.box, Qt::Key_Return);
                EXPECT_TRUE(seam.texts.contains(notice)) << "shown: " << seam.texts.join(u" / ").toStdString();
                EXPECT_EQ(TableRows(tdb.db()), before) << "a refused date stored something";
            }
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

TEST_P(DateAndYearBoxes, EveryBoxWhoseYearMakesRowsRefusesAYearOutsideTheOffices)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = open(name);
    ASSERT_NE(form, nullptr);
    const YearsThatMakeRows years = YearsForRows(tdb.db());
    ASSERT_EQ(years.first, 2005);
    ASSERT_EQ(years.last, 2007);
    const qsizetype count = rowsBoxesOf(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        for (const int year : {years.last + 1, years.first - 1}) {
            form = open(name);
            ASSERT_NE(form, nullptr);
            const QList<RowsBox> boxes = rowsBoxesOf(form.get());
            ASSERT_EQ(boxes.size(), count);
            // The other years of the screen (the ends of a range) are ones
            // rows are made for, as far as the range stays in order: the
            // refusal names the first box whose year is outside.
            const int good = KaikeiYear;
            QPointer<QLineEdit> refused;
            for (qsizetype j = 0; j < boxes.size(); ++j) {
                const int typed = j == i ? year : j < i ? std::min(year, good) : std::max(year, good);
                typeOver(boxes[j].box, QString::number(typed));
                if (!refused && (typed < years.first || typed > years.last))
                    refused = boxes[j].box;
            }
            const RowsBox &b = boxes[i];
            QPointer<QLineEdit> box = b.box;
            SCOPED_TRACE(QStringLiteral("%1 / box %2 (%3)").arg(name).arg(i).arg(year).toStdString());
            BringPageForward(box);
            if (!typable(box)) {
                ADD_FAILURE() << "the box cannot be typed into";
                break;
            }
            const auto use = [&b, &box] {
                if (b.use.key)
                    pressKey(b.use.key, Qt::NoModifier, box);
                else if (b.use.button)
                    b.use.button->click();
                else
                    press(box, Qt::Key_Return);
            };
            box->setFocus(Qt::OtherFocusReason);
            const QString before = TableRows(tdb.db());
            seam.texts.clear();
            use();
            EXPECT_TRUE(seam.texts.contains(YearForRowsNotice(years, year)))
                    << "shown: " << seam.texts.join(u" / ").toStdString();
            ASSERT_TRUE(box && refused) << "the screen closed on a refusal";
            EXPECT_EQ(QApplication::focusWidget(), refused.data());
            EXPECT_EQ(TableRows(tdb.db()), before) << "a refused year made rows";

            // The current year in every box: its use goes on.
            for (const RowsBox &each : boxes)
                typeOver(each.box, QString::number(good));
            box->setFocus(Qt::OtherFocusReason);
            seam.texts.clear();
            use();
            EXPECT_FALSE(anyYearBoundNotice(seam.texts)) << "shown: " << seam.texts.join(u" / ").toStdString();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(u" / ").toStdString();
    EXPECT_FALSE(ProgramEnded());
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, DateAndYearBoxes, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
