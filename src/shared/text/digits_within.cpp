/*
 * Wraps ValDigits so that an Overflow DbError becomes an empty optional, while any other DbError
 * is rethrown.
 */
#include "digits_within.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr {

std::optional<double> ValDigitsWithin(const QString &text)
{
    try {
        return ValDigits(text);
    } catch (const DbError &e) {
        if (e.number() != dberr::Overflow)
            throw;
        return std::nullopt;
    }
}

} // namespace kr
