// A date refused for its bounds puts the focus on the part that is wrong:
// the year box when the year alone is out, else the month, else the day;
// in a date typed in one box, those characters are selected. Mended, the
// key that uses the date runs.

#include "shared/lookups/fiscal_years.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "support/ui_helpers.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace kr;
using kr::test::answer::ok;
using kr::test::press;
using kr::test::ScriptedInteraction;
using kr::test::showActive;
using kr::test::typeOver;

namespace {

class DateScreen : public Form {
public:
    ControlArray<QLineEdit> ebox;
    int saves = 0;

    DateScreen()
    {
        setDesign(QStringLiteral("日付"), 6000, 2000);
        for (int i = 0; i < 4; ++i)
            ebox.set(i, addTextBox({300 + 1000 * i, 300, 900 + (i == 3 ? 800 : 0), 315}, i, {.maxLength = i == 3 ? 20 : 4}));
        DeclareDateBoxes({.kind = DateKind::Happening, .caption = QStringLiteral("入会日"), .useKeys = {Qt::Key_F10}},
                         ebox(0), ebox(1), ebox(2));
        DeclareDateBox(ebox(3), {.kind = DateKind::Happening, .caption = QStringLiteral("期日"), .useKeys = {Qt::Key_F10}});
        bindKey(Qt::Key_F10, [this] { ++saves; });
        setKeyPreview(true);
    }
};

} // namespace

TEST(DateRefusalFocus, TheWrongPartOfARefusedDateIsSelected)
{
    DateScreen s;
    showActive(s);
    s.ebox(3)->setText(QStringLiteral("2006/4/1"));
    const struct {
        const char *y, *m, *d;
        int box;
    } parts[] = {
        {"9999", "1", "1", 0},    // the year alone is past the bound
        {"1800", "12", "31", 0},  // before the first era
        {"1868", "5", "10", 1},   // the year of 明治's start, a month before it
        {"1868", "9", "1", 2},    // its month, a day before it
    };
    for (const auto &c : parts) {
        typeOver(s.ebox(0), QString::fromLatin1(c.y));
        typeOver(s.ebox(1), QString::fromLatin1(c.m));
        typeOver(s.ebox(2), QString::fromLatin1(c.d));
        ScriptedInteraction script;
        script.then(ok());
        press(s.ebox(2), Qt::Key_F10);
        ASSERT_EQ(script.texts().size(), 1) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_TRUE(test::ItemAt(script.texts(), 0).startsWith(QStringLiteral("入会日は"))) << test::ItemAt(script.texts(), 0).toStdString();
        EXPECT_EQ(s.focusWidget(), s.ebox(c.box)) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(s.ebox(c.box)->selectedText(), s.ebox(c.box)->text());
        EXPECT_EQ(s.saves, 0);
    }
    // Left with Enter in its day box: the year, when the year is wrong.
    typeOver(s.ebox(0), QStringLiteral("9999"));
    typeOver(s.ebox(1), QStringLiteral("1"));
    typeOver(s.ebox(2), QStringLiteral("1"));
    {
        ScriptedInteraction script;
        script.then(ok());
        press(s.ebox(2), Qt::Key_Return);
        EXPECT_EQ(script.texts().size(), 1);
        EXPECT_EQ(s.focusWidget(), s.ebox(0));
    }
    typeOver(s.ebox(0), QStringLiteral("2006"));

    // One box (a date the program reads lies after 1900): the characters of
    // the wrong part, past the latest date of what happens in the office.
    const QDate latest = LatestDateOf(DateKind::Happening);
    QList<std::pair<QString, QString>> oneBox = {
        {QStringLiteral("%1/%2/1").arg(latest.year() + 1).arg(latest.month()), QString::number(latest.year() + 1)},
        {QStringLiteral("%1年%2月1日").arg(latest.year() + 1).arg(latest.month()), QString::number(latest.year() + 1)},
    };
    if (latest.month() < 12)
        oneBox.append({QStringLiteral("%1年%2月1日").arg(latest.year()).arg(latest.month() + 1), QString::number(latest.month() + 1)});
    if (latest.day() < latest.daysInMonth())
        oneBox.append({QStringLiteral("%1/%2/%3").arg(latest.year()).arg(latest.month()).arg(latest.day() + 1),
                       QString::number(latest.day() + 1)});
    for (const auto &[typed, selected] : oneBox) {
        typeOver(s.ebox(3), typed);
        ScriptedInteraction script;
        script.then(ok());
        press(s.ebox(0), Qt::Key_F10);
        ASSERT_EQ(script.texts().size(), 1) << typed.toStdString();
        EXPECT_TRUE(test::ItemAt(script.texts(), 0).startsWith(QStringLiteral("期日は"))) << test::ItemAt(script.texts(), 0).toStdString();
        EXPECT_EQ(s.focusWidget(), s.ebox(3)) << typed.toStdString();
        EXPECT_EQ(s.ebox(3)->selectedText(), selected) << typed.toStdString();
    }

    // Mended: the key runs.
    typeOver(s.ebox(3), QStringLiteral("2006/4/1"));
    ScriptedInteraction none;
    press(s.ebox(0), Qt::Key_F10);
    EXPECT_TRUE(none.texts().isEmpty());
    EXPECT_EQ(s.saves, 1);
}
