// The passwords of a new working folder: typed twice, refused when the two
// typings differ or are empty, asked again until they agree.

#include "shell/first_run.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace kr;

namespace {

TEST(FirstRunPassword, AskedTwiceUntilBothAgree)
{
    const QString again = QStringLiteral("確認のため、もう一度入力してください: ");
    const QString empty = QStringLiteral("パスワードを入力してください。");
    const QString differ = QStringLiteral("二回の入力が一致しません。もう一度、初めから入力してください。");
    const struct Case {
        const char *name;
        QStringList typed;               // the lines the user types, in order
        std::optional<QString> result;   // what is kept
        QStringList messages;
    } cases[] = {
        {"alike at once", {"Sakura-1", "Sakura-1"}, QStringLiteral("Sakura-1"), {}},
        {"blanks around are not part of it", {" Sakura-1 ", "Sakura-1"}, QStringLiteral("Sakura-1"), {}},
        {"a slip is refused and asked again", {"Sakura-1", "Sakura-2", "Sakura-3", "Sakura-3"},
         QStringLiteral("Sakura-3"), {differ}},
        {"letter case counts", {"Sakura", "sakura", "Sakura", "Sakura"}, QStringLiteral("Sakura"), {differ}},
        {"empty is asked again", {"", "  ", "Kaihi", "Kaihi"}, QStringLiteral("Kaihi"), {empty, empty}},
        {"input ends at the first asking", {}, std::nullopt, {}},
        {"input ends at the confirmation", {"Sakura-1"}, std::nullopt, {}},
        {"input ends after a mismatch", {"Sakura-1", "Sakura"}, std::nullopt, {differ}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList left = c.typed;
        QStringList prompts;
        QStringList told;
        const auto result = AskNewPassword(
            QStringLiteral("ログインのパスワード: "),
            [&](const QString &prompt) -> std::optional<QString> {
                prompts << prompt;
                if (left.isEmpty())
                    return std::nullopt;
                return left.takeFirst();
            },
            [&](const QString &message) { told << message; });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(told, c.messages);
        EXPECT_TRUE(left.isEmpty());
        // First the prompt, and every confirmation under its own prompt.
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_EQ(prompts.first(), QStringLiteral("ログインのパスワード: "));
        if (c.result) {
            EXPECT_EQ(prompts.last(), again);
        }
    }
}

} // namespace
