#pragma once
// The passwords of a new working folder, asked on the terminal before any
// window exists.

#include <QString>

#include <functional>
#include <optional>

namespace kr {

// Reads one line for the prompt without showing it; nullopt when the input
// has ended.
using AskLine = std::function<std::optional<QString>(const QString &prompt)>;
// Shows a message line.
using TellLine = std::function<void(const QString &message)>;

// Asks for a new password until a non-empty one has been typed twice alike.
// Nothing is shown while typing, so a slip of the finger would otherwise
// lock the office out of its own folder: an empty entry or two entries
// that differ are refused with a message and asked again. The password
// trimmed; nullopt when the input ended first.
std::optional<QString> AskNewPassword(const QString &prompt, const AskLine &ask, const TellLine &tell);

} // namespace kr
