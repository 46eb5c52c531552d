#pragma once
// One fact about a member, a dues-roster registration, an assistant or a
// non-member, looked up by its number in the open database kr::Db.
//
// Fixed answers when nothing matches, which callers compare with:
//   " " (one blank)  GetKaiinName, GetRosterKaiinName, GetRosterCityPart
//   ""               every other text lookup and the address parts
//   Integer 0        the numeric lookups (otherwise the field as stored,
//                    Null read as Integer 0)
//   false            the Boolean ones
// Where several rows match and no order is given, the first one the engine
// delivers is used. A member number given as text (as a grid cell shows it)
// is read with ValDigits and its whole-number part used: "00123" is 123, a
// text without digits is 0 and finds nothing. Engine errors pass unchanged.

#include "shared/db/value.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace kr {

class Database;

// --- names and readings ---
QString GetKaiinName(int32_t kaiinNo);                 // Kaiin.Namae, deleted members too
// Whether a member has the number (a Kaiin row, deleted members too),
// whatever his name holds.
bool IsRegisteredMember(Database &db, int32_t kaiinNo);
// Kaiin.Namae only while the member has a live registration on the dues
// roster (KaiinKaihi.DelFlag 0 or Null); " " otherwise.
QString GetRosterKaiinName(int32_t kaiinNo);
QString GetKaiinKana(const QString &kaiinNoText);      // Kaiin.Kana

// --- mailing addresses ---
// Why a mailing address was not found (all its texts are then empty).
enum class AddressLack {
    None,             // found
    NotRegistered,    // no member (non-member) of that number
    NoRosterBranch,   // the member has no registration under that branch
};
struct MailAddress {
    QString name, yubin, addr1, addr2, addr3;
    QString katagaki;   // title line; filled by GetKaiinGaiAddress only
    AddressLack lack = AddressLack::NotRegistered;
    bool found() const { return lack == AddressLack::None; }
};
// Name and the home address (SendFlag 1) or the office address (SendFlag 0
// or Null: oYubin, oAddr1..3). All empty when the member does not exist.
MailAddress GetKaiinMailAddress(int32_t kaiinNo);
// Member's name and the address of the registration under that branch
// (deleted registrations included). All empty when the member does not
// exist or has no registration under that branch, which lack tells apart.
MailAddress GetRosterMailAddress(int32_t kaiinNo, int16_t sibuCode);
// Non-member's name, address and title (deleted non-members included).
MailAddress GetKaiinGaiAddress(int32_t code);
// Municipality part of the dues mailing address (Addr1 of the first
// registration): "愛知県名古屋市中区栄" gives "中区", "愛知県豊橋市駅前大通"
// "豊橋市", "三重県桑名郡木曽岬町" "桑名郡"; only "県" is dropped as a prefecture.
QString GetRosterCityPart(int32_t kaiinNo);
// The same rule on an address text, for lists that read Addr1 in their own
// query: "" for an empty text.
QString CityPartOfAddress(const QString &addr1);

// --- lists of names, in code order joined with "・" ---
QString GetEtcSikakuNames(int32_t kaiinNo);            // other qualifications
QString GetBukaiNames(int32_t kaiinNo);                // specialist sections

// --- codes and flags (NullToZero of the field) ---
Value GetKaiinSibuCode(int32_t kaiinNo);               // Kaiin.SibuCode
Value GetRosterSibuCode(int32_t kaiinNo);              // KaiinKaihi.SibuCode, first registration
Value GetSendFlag(const QString &kaiinNoText);         // Kaiin.SendFlag
Value GetKojinFlag(int32_t kaiinNo);                   // Kaiin.Kojin
Value GetHojinFlag(int32_t kaiinNo);                   // Kaiin.Hojin
Value GetPrtFlag(const QString &kaiinNoText);          // Kaiin.PrtFlag
Value GetRosterDelFlag(int32_t kaiinNo);               // KaiinKaihi.DelFlag, first registration

// --- dated history, as display text (yyyy/mm/dd) ---
QString GetHojoSechiBi1(int32_t hojoCode);             // HojoSechiData Eda 1
QString GetHojoSechiBi2(int32_t hojoCode);             // HojoSechiData Eda 2
QString GetLastHojoHenkouBi(int32_t hojoCode);         // latest dated HojoHenkouData row
QString GetHojoKosinBi(int32_t hojoCode);              // HojoKosinData Eda 1
QString GetLastKaiinHenkou(const QString &kaiinNoText); // latest dated KaiinHenkouData row
// True when the member has a KaiinHaigyouData row with a date.
bool HasKaiinHaigyou(const QString &kaiinNoText);

// --- posts and sections ---
// kind "Yakuin" (exact, letter case included): the member holds officer post
// `code` on the date (YakuinData; both ends of a term inside it, an open term
// from its start on, a term without a usable start always). kind "Bukai":
// the member belongs to specialist section `code`, whatever the date. Any
// other kind: false.
bool IsInOffice(const QString &kind, int32_t kaiinNo, int16_t code, const QDate &onDate);

} // namespace kr
