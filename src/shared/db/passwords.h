#pragma once
// Program passwords are kept as salted slow hashes and compared exactly.
#include <QString>

namespace kr {

QString HashPassword(const QString &password);
// True when the text matches the stored hash. A stored value that is no hash
// never matches.
bool VerifyPassword(const QString &storedHash, const QString &typed);

} // namespace kr
