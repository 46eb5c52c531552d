/*
 * Defines the shared settings declared in settings.h with zero or default values, plus db(), which
 * reaches the open database.
 */
#include "settings.h"

namespace kr {

Database *Db = nullptr;
QString OsKind;
QString UserName;
QDate KaikeiStart;
QDate KaikeiEnd;
int16_t KaikeiYear = 0;
int16_t KaikeiHeiseiYear = 0;
QString LoginPassword;
QString KaihiPassword;
int16_t PreviewBeforePrint = 0;
int16_t ExcelSave = 0;
Currency ScreenScale;
int16_t DateInputMode = 0;

Database &db()
{
    // Nothing here opens the database, so Db must be assigned before the first db() call.
    if (!Db)
        throw DbError(dberr::General, QStringLiteral("データベースが開かれていません。"));
    return *Db;
}

} // namespace kr
