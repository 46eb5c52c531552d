// The lines a message is drawn in: whole where the width holds it, else
// broken between sentences, else between phrases, never inside a word or a
// number, never against Japanese line breaking, never through a character;
// and the message windows that draw them, at scales 1 and 1.5.

#include "shared/settings.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fonts.h"
#include "shared/ui/message_lines.h"
#include "support/layout_check.h"
#include "support/screenshot.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QFontMetricsF>
#include <QGroupBox>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

using ui::LineBreak;

const QString kNotice = QStringLiteral("「予算」は他の端末で変更されています。表示し直してから入力してください。");

QFont messageFont()
{
    return ui::DesignFont(ui::kGothic, 9);
}

qreal advance(const QString &s)
{
    return QFontMetricsF(messageFont()).horizontalAdvance(s);
}

TEST(MessageLines, BreaksWhereJapaneseLineBreakingAllowsAndWordsStayWhole)
{
    const struct {
        const char *text;
        int at;   // the break before text[at]
        LineBreak kind;
    } cases[] = {
        {"変更されています。表示し直して", 9, LineBreak::Sentence},
        {"ありません。」と表示", 7, LineBreak::Sentence},   // with its closing bracket
        {"表示し直してから入力", 8, LineBreak::Phrase},      // after から, before a word
        {"「予算」は他の端末", 5, LineBreak::Phrase},         // after は
        {"他の端末で変更", 5, LineBreak::Phrase},
        {"登録されていないため、明細", 11, LineBreak::Phrase},
        {"既存の12,345件（入金済", 10, LineBreak::Phrase},   // before an opening bracket
        {"表示し直して", 3, LineBreak::Anywhere},           // し直: one word
        {"入力", 1, LineBreak::Anywhere},
        {"しますか。", 4, LineBreak::Never},                // no line begins with 。
        {"「予算」", 1, LineBreak::Never},                  // none ends with 「
        {"予算」は", 2, LineBreak::Never},
        {"データ", 1, LineBreak::Never},                    // nor begins with ー
        {"ちょっと", 1, LineBreak::Never},                  // nor with a small kana
        {"12,345件", 3, LineBreak::Never},                 // a number stays whole
        {"12,345件", 2, LineBreak::Never},
        {"DAO.DBEngine", 4, LineBreak::Never},
        {"KR.MDB は", 6, LineBreak::Never},                 // the blank stays on the line
        {"KR.MDB は", 7, LineBreak::Phrase},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(int(ui::BreakBetween(text, c.at)), int(c.kind)) << c.text << " at " << c.at;
    }
    // Never through a character outside the basic plane.
    const QString rare = QStringLiteral("𠮷野家");
    EXPECT_EQ(ui::BreakBetween(rare, 1), LineBreak::Never);
}

// A two-sentence notice: one line where the width holds it, else one line
// per sentence, else phrases; each line fits, and read together they are
// the notice.
TEST(MessageLines, ANoticeReadsWholeOrBreaksBetweenItsSentences)
{
    const QFontMetricsF fm(messageFont());
    const QString first = QStringLiteral("「予算」は他の端末で変更されています。");
    const QString second = QStringLiteral("表示し直してから入力してください。");
    const struct {
        qreal width;
        QStringList lines;
    } cases[] = {
        {advance(kNotice) + 1, {kNotice}},
        {advance(kNotice) - 1, {first, second}},
        {std::max(advance(first), advance(second)) + 1, {first, second}},
        // Narrower than the second sentence: after から, never 入|力.
        {advance(QStringLiteral("表示し直してから入力し")),
         {QStringLiteral("「予算」は他の端末で"), QStringLiteral("変更されています。"), QStringLiteral("表示し直してから"),
          QStringLiteral("入力してください。")}},
    };
    for (const auto &c : cases) {
        const QStringList lines = ui::MessageLines(kNotice, fm, c.width);
        EXPECT_EQ(lines, c.lines) << c.width;
        for (const QString &line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), c.width + 0.01) << line.toStdString();
        EXPECT_EQ(lines.join(QString()), kNotice);
    }
    // A line ends at a line feed, a carriage return alone or before one.
    EXPECT_EQ(ui::MessageLines(QStringLiteral("一行目。\r二行目。\r\n三行目。"), fm, 1000),
              (QStringList{QStringLiteral("一行目。"), QStringLiteral("二行目。"), QStringLiteral("三行目。")}));
    // A word wider than the whole line is broken where the line ends, not cut.
    const QString word = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (const QString &line : ui::MessageLines(word, fm, advance(QStringLiteral("ABCDEFGH"))))
        EXPECT_LE(fm.horizontalAdvance(line), advance(QStringLiteral("ABCDEFGH")) + 0.01) << line.toStdString();
}

class MessageWindows : public ::testing::Test {
protected:
    void SetUp() override { saved_ = ScreenScale; }
    void TearDown() override { ScreenScale = saved_; }
    Currency saved_;
};

// The notices as the office sees them, in the notice window and the system
// message box, at both scales: whole on one line where the screen allows, the
// final 。 of the question drawn whole, and nothing the layout check finds.
TEST_F(MessageWindows, NoticesAndQuestionsReadWholeAtBothScales)
{
    const QStringList notices = {
        kNotice,
        QStringLiteral("「専門部会会員設定」は他の端末で変更されています。表示し直してから入力してください。"),
        QStringLiteral("「役員ﾃｰﾌﾞﾙ」の12行目は他の端末で削除されています。表示し直してから入力してください。"),
        QStringLiteral("該当する会員の会費名簿が登録されていないため、明細を表示できるデータがありません。"
                       "会費名簿に登録された会員を表示してから明細を表示してください。"
                       "会費名簿の登録は会費名簿の画面で行います。年度を選んでから会員を登録してください。"),
    };
    for (const QString &text : notices)
        for (bool systemBox : {false, true}) {
            const QStringList faults = MessageLayoutFaults(text, systemBox);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        ScriptedInteraction script;
        script.then([](QWidget &w) {
            auto &f = static_cast<Alert_frm &>(w);
            EXPECT_EQ(static_cast<ui::MessageLabel *>(f.message)->lines(), QStringList{kNotice});
            answer::ok()(w);
        });
        script.then([](QWidget &w) {
            LayoutCheck check(QStringLiteral("削除しますか。"));
            check.window(w);
            EXPECT_TRUE(check.faults.isEmpty()) << check.faults.join(QLatin1Char('\n')).toStdString();
            answer::ok()(w);
        });
        AlertBox(kNotice);
        ConfirmBox(QStringLiteral("削除しますか。"), QStringLiteral("はい"), QStringLiteral("いいえ"));
    }
}

} // namespace

// A two-sentence refusal as the office sees it, over a screen, at scales 1
// and 1.5, under a virtual X server (scripts/screenshot-ui keeps the pictures).
TEST(UiScreenshot, ATwoSentenceRefusalAtBothScalesUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    if (!shots.take([](const QString &dir) {
            const Currency saved = ScreenScale;
            for (const char *scale : {"1", "1.5"}) {
                ScreenScale = *Currency::parse(QString::fromLatin1(scale));
                const QString suffix = ScreenScale.toDouble() == 1 ? QString() : QStringLiteral("-1.5");
                Form screen;
                screen.setDesign(QStringLiteral("予算"), 9000, 6000);
                ScaleForm(screen);
                showActive(screen);
                ScriptedInteraction script;
                for (const QString &name : {QStringLiteral("refusal"), QStringLiteral("refusal-long")})
                    script.then([dir, name, suffix](QWidget &w) {
                        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
                        EXPECT_TRUE(SaveWindow(&w, QDir(dir).filePath(name + suffix + QStringLiteral(".png"))));
                        answer::ok()(w);
                    });
                AlertBox(kNotice);
                // The same refusal three times over: wider than the screen, broken between sentences.
                AlertBox(kNotice.repeated(3));
            }
            ScreenScale = saved;
        }))
        return;
    shots.expectTextDrawn({QStringLiteral("refusal"), QStringLiteral("refusal-1.5"), QStringLiteral("refusal-long"),
                           QStringLiteral("refusal-long-1.5")});
}

} // namespace kr::test
