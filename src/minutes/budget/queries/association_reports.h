#pragma once
// The meetings behind the association-affairs report (会務報告) and the
// meeting-held report (会議開催報告), and the year's member movement.
//
// A meeting is listed by its settlement date Gijiroku.Hizuke, compared by day
// (a record settled on March 31 counts whatever time of day is stored); only
// live records (DelFlag 0) that are not expense-only ("経費") are listed.

#include "shared/db/value.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr::budget {

// One listed meeting with everything the lists show and print.
struct MeetingRecord {
    int32_t code = 0;
    QString startText;             // sHizuke as "yyyy/mm/dd" ("" when empty)
    QString endText;               // eHizuke
    std::optional<QDate> start;    // sHizuke as a date
    int jikan = 0, fun = 0;        // start hour and minute
    QString gidai1, gidai2, basyo;
    QString tekiyo;                // summary without line breaks
    QString attendees;             // GetAttendeeText
    QStringList agenda;            // agenda items in Eda order
    // Classification codes (0 for none) and their names run together.
    int16_t kaigi = 0, bu1 = 0, bu2 = 0, bukai1 = 0, bukai2 = 0, iin = 0;
    QString classNames;

    QString timeText() const;      // "13:30"
};

// The settled meetings of [from, to] in order of settlement date, start hour
// and minute; with code not 0 only that record.
QList<MeetingRecord> AffairsMeetings(const QDate &from, const QDate &to, int32_t code = 0);

// Codes of the four filters of the meeting-held report; 0 does not filter.
struct MeetingFilter {
    int kaigi = 0, bu = 0, bukai = 0, iin = 0;
};

// The settled meetings of [from, to] that name at least one meeting kind,
// department, section or committee, narrowed by the filter, in order of
// those codes, first meeting day, hour and minute; with their names.
QList<MeetingRecord> HeldMeetings(const QDate &from, const QDate &to, const MeetingFilter &filter);

// The member movement of fiscal year nendo (April 1 to March 31).
//
// A member is on the register on a day when not deleted, admitted on or
// before that day, and without a closure or with the latest closure dated
// after it (a closure without a date closes on every day; a member without
// an admission date is never counted). S and E are the members on the
// register on the March 31 before and at the end of the year; A and T those
// admitted within the year and not closed before it began (T when EditFlag
// is 1); D, O and W the live members admitted by the year's end whose latest
// closure falls within it, by that closure's reason ("死亡", else "転出",
// else a withdrawal). So E = S + A + T - W - O - D.
struct MemberMovement {
    int s = 0, a = 0, t = 0, w = 0, o = 0, d = 0, e = 0;
};
MemberMovement CountMemberMovement(int nendo);

} // namespace kr::budget
