/*
 * Runs fn and reports the number of any kr::DbError it throws, or 0.
 */
#include "errors.h"

#include "shared/db/database.h"

namespace kr::test {

int DbErrorNumberOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DbError &e) {
        return e.number();
    }
    return 0;
}

} // namespace kr::test
