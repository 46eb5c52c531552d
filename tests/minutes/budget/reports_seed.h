/*
 * Seeds rows for the association report tests into a Database. SeedCodeTables fills the meeting
 * kinds, departments, sections and committees with codes 1 and 2, along with two members and one
 * post held by member 1. SeedMeeting writes one Meeting as a Gijiroku row, then adds its agenda
 * items and attendees as rows numbered from 1. Defaults on the Meeting fields let a test name only
 * the fields it needs.
 */
#pragma once
// Fixture rows for the association reports: code tables, members with posts,
// and settled minutes with attendees and agenda items.

#include "shared/db/database.h"

#include <QString>
#include <QStringList>

namespace kr::test {

// Each code field defaults to 0. A null date pointer is stored as SQL NULL, while an empty text
// stays empty text.
struct Meeting {
    int code = 0;
    const char *settled = nullptr;   // Hizuke; null: not settled
    const char *start = nullptr;     // sHizuke
    int jikan = 0, fun = 0;
    const char *gidai1 = "";
    const char *basyo = "";
    const char *tekiyo = "";
    int kaigi = 0, bu1 = 0, bu2 = 0, bukai1 = 0, bukai2 = 0, iin = 0;
    int delFlag = 0;
    // Each entry becomes one GijirokuGian row, with Eda counting up from 1 in list order.
    QStringList agenda = {};
    QList<int> members = {};         // attending members
    const char *end = nullptr;       // eHizuke
    const char *gidai2 = "";
};

// Runs fixed inserts, so calling it twice on one database inserts the same codes again.
inline void SeedCodeTables(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Kaigi (Code, Namae) VALUES (1, '理事会'), (2, '総会')"));
    db.exec(QStringLiteral("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部')"));
    db.exec(QStringLiteral("INSERT INTO Bukai (Code, Namae) VALUES (1, '税務部会'), (2, '登記部会')"));
    db.exec(QStringLiteral("INSERT INTO Iin (Code, Namae) VALUES (1, '綱紀委員会'), (2, '広報委員会')"));
    db.exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, DelFlag) VALUES (1, '山田　太郎', 0), (2, '鈴木　一郎', 0)"));
    // Gives member 1 the post 会長, the only post seeded.
    db.exec(QStringLiteral("INSERT INTO YakuinKaiin (Code, KaiinNo, OyaKaiinNo, Kubun, BuCode, Yakusyoku)"
                           " VALUES (1, 1, 0, 0, 0, '会長')"));
}

inline void SeedMeeting(Database &db, const Meeting &m)
{
    // Turns a null char pointer into Value::null, so optional dates become NULL columns rather
    // than empty strings.
    const auto text = [](const char *s) { return s ? Value::text(QString::fromUtf8(s)) : Value::null(); };
    // The 17 placeholders take the values in the column order listed. Codes go in as Value::lng
    // and every small field as int16_t.
    db.exec(QStringLiteral("INSERT INTO Gijiroku (Code, Hizuke, sHizuke, eHizuke, Jikan, Fun, Gidai1, Gidai2, Basyo, Tekiyo,"
                           " KaigiCode, BuCode1, BuCode2, BukaiCode1, BukaiCode2, IinCode, DelFlag)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Value::lng(m.code), text(m.settled), text(m.start), text(m.end), Value::integer(int16_t(m.jikan)),
             Value::integer(int16_t(m.fun)), text(m.gidai1), text(m.gidai2), text(m.basyo), text(m.tekiyo),
             Value::integer(int16_t(m.kaigi)), Value::integer(int16_t(m.bu1)), Value::integer(int16_t(m.bu2)),
             Value::integer(int16_t(m.bukai1)), Value::integer(int16_t(m.bukai2)), Value::integer(int16_t(m.iin)),
             Value::integer(int16_t(m.delFlag))});
    for (int i = 0; i < m.agenda.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO GijirokuGian (Code, Eda, Gian) VALUES (?, ?, ?)"),
                {Value::lng(m.code), Value::integer(int16_t(i + 1)), Value::text(m.agenda[i])});
    // Stores every attendee with Kubun 1, numbering them from 1 in the order of members.
    for (int i = 0; i < m.members.size(); ++i)
        db.exec(QStringLiteral("INSERT INTO GijirokuKaiin (Code, Eda, KaiinNo, Kubun) VALUES (?, ?, ?, 1)"),
                {Value::lng(m.code), Value::integer(int16_t(i + 1)), Value::lng(m.members[i])});
}

} // namespace kr::test
