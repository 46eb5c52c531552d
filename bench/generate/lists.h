#pragma once
// The word lists the generated association is drawn from: names with their
// readings, the prefecture's municipalities grouped into branches, town names
// and the code tables an office keeps.

#include <array>
#include <span>

namespace kr::bench::lists {

struct Name {
    const char *kanji;
    const char *kana;   // full-width katakana
};

struct Municipality {
    const char *name;       // 市区郡 as the postal directory names it
    const char *postal;     // first three digits of its postal codes
    const char *areaCode;   // telephone area code
    int weight;             // share of the members who have their office there
    int towns;              // postal codes (districts) it gets
};

struct Branch {
    const char *name;
    std::span<const Municipality> places;
};

struct Code {
    int code;
    const char *name;
};

extern const char *const kPrefecture;
extern const char *const kAssociation;
extern const std::span<const Name> kSurnames;
extern const std::span<const Name> kMaleNames;
extern const std::span<const Name> kFemaleNames;
extern const std::span<const Branch> kBranches;
extern const std::span<const char *const> kTowns;
extern const std::span<const char *const> kBuildings;

extern const std::span<const Code> kYakuin;      // officer posts, in order of precedence
extern const std::span<const Code> kBukai;
extern const std::span<const Code> kSikaku;
extern const std::span<const Code> kEtcSikaku;
extern const std::span<const Code> kHaigyouRiyu;
extern const std::span<const Code> kBunrui;
extern const std::span<const Code> kKatagaki;
extern const std::span<const Code> kKubun;
extern const std::span<const Code> kKaigi;
extern const std::span<const Code> kBu;
extern const std::span<const Code> kIin;

} // namespace kr::bench::lists
