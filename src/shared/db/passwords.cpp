/*
 * Turns a program password into a salted Argon2 hash string at libsodium's interactive cost, and
 * checks typed text against such a string; both paths first make sure the library is initialised.
 */
#include "passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace kr {

static void ensureSodium()
{
    // sodium_init runs once per process; a failed start is remembered, so every later call throws.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QString HashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString &storedHash, const QString &typed)
{
    ensureSodium();
    // Surrounding blanks are dropped before the prefix check and verification.
    const QByteArray h = storedHash.trimmed().toLatin1();
    if (!h.startsWith("$argon2"))
        return false;
    const QByteArray pw = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), pw.size()) == 0;
}

} // namespace kr
