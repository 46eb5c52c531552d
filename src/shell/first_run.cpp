/*
 * Runs the confirm-twice loop through the injected ask and tell callbacks, so reading the terminal
 * and showing messages stay outside it.
 */
#include "first_run.h"

namespace kr {

std::optional<QString> AskNewPassword(const QString &prompt, const AskLine &ask, const TellLine &tell)
{
    for (;;) {
        const std::optional<QString> first = ask(prompt);
        if (!first)
            return std::nullopt;
        const QString typed = first->trimmed();
        if (typed.isEmpty()) {
            tell(QStringLiteral("パスワードを入力してください。"));
            continue;
        }
        const std::optional<QString> again = ask(QStringLiteral("確認のため、もう一度入力してください: "));
        if (!again)
            return std::nullopt;
        // Both entries are compared trimmed, so blanks around an otherwise equal retype still
        // match.
        if (again->trimmed() == typed)
            return typed;
        tell(QStringLiteral("二回の入力が一致しません。もう一度、初めから入力してください。"));
    }
}

} // namespace kr
