/*
 * Turns a constant row array into the card's field table once and answers questions on it by
 * linear search: the row of a box, whether a box is a postal code, a code or a digits box, the
 * three-box date a box belongs to, and the boxes of the five secondary offices. build copies each
 * row into a CardField unchanged except for the lookup column. CardFields keeps the result in a
 * function-local static, so pointers FindCardField hands out stay valid for the rest of the run.
 * The date groups and digit boxes are separate constant lists, not read from the rows.
 */
#include "card_fields.h"

#include <algorithm>
#include <iterator>

namespace kr::members {

namespace {

// Lies outside the lookup values the table uses (0 on the header boxes, -1 for the assistant
// search, 3 to 18 elsewhere), since 0 and -1 both name real lookups and must reach CardField as
// set values.
constexpr int kNone = -99;   // no lookup

using T = CardTab;
using I = InputMode;
using E = OnEnter;

// One line of kRows, its columns in the order the heading comment names; build turns lookup, a
// plain int with kNone for none, into CardField's optional.
struct Row {
    // The same index may occur twice, told apart by `list`: box 0 is both the header's code box
    // ebox(0) and the Basic tab's list cbox(0).
    int box;
    bool list;
    // No row uses the Sections tab, so that tab has no field in the table; the four Header rows
    // come first.
    CardTab tab;
    // Runs 0 to 125 without a gap in array order, so the array order is the tab order CardFields
    // promises.
    int order;
    // 0 on each of the four list rows; e.g. 8 on every postal-code box and 13 on the telephone and
    // fax boxes.
    int maxBytes;
    InputMode ime;
    bool multiLine;
    // kNone on most rows; box 29 alone has -1, and only the four header boxes carry 0.
    int lookup;
    OnEnter enter;
    // -1 where Enter needs no other box. A date rule names its group's year box in all three
    // boxes, so Enter in box 8 or 9 works on the date {7, 8, 9}. An address rule names the first
    // address box, e.g. postal box 13 fills from 14.
    int target;
    // Header wherever Enter is not TabEnd. The four TabEnd rows lead Basic to Contact, Contact to
    // Qualification, Domicile to Histories and Histories back to Basic; no row leaves
    // Qualification or Assistant by TabEnd.
    CardTab nextTab;
};

// Box, list?, tab, order, max, input mode, multi-line, F6, Enter, target, tab shown at a tab end.
constexpr Row kRows[] = {
    {0, false, T::Header, 0, 20, I::Off, false, 0, E::LoadMember, -1, T::Header},
    {1, false, T::Header, 1, 10, I::Off, false, 0, E::LoadMember, -1, T::Header},
    {2, false, T::Header, 2, 44, I::HalfKatakana, false, 0, E::Reading, -1, T::Header},
    {3, false, T::Header, 3, 44, I::Hiragana, false, 0, E::Next, -1, T::Header},
    {4, false, T::Basic, 4, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {5, false, T::Basic, 5, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {6, false, T::Basic, 6, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {7, false, T::Basic, 7, 30, I::Off, false, kNone, E::RegistrationDate, 7, T::Header},
    {8, false, T::Basic, 8, 30, I::Off, false, kNone, E::RegistrationDate, 7, T::Header},
    {9, false, T::Basic, 9, 30, I::Off, false, kNone, E::RegistrationDate, 7, T::Header},
    {77, false, T::Basic, 10, 30, I::Off, false, kNone, E::IssueDate, 77, T::Header},
    {78, false, T::Basic, 11, 30, I::Off, false, kNone, E::IssueDate, 77, T::Header},
    {79, false, T::Basic, 12, 30, I::Off, false, kNone, E::IssueDate, 77, T::Header},
    {84, false, T::Basic, 13, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {85, false, T::Basic, 14, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {86, false, T::Basic, 15, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {10, false, T::Basic, 16, 30, I::Off, false, kNone, E::Age, 10, T::Header},
    {11, false, T::Basic, 17, 30, I::Off, false, kNone, E::Age, 10, T::Header},
    {12, false, T::Basic, 18, 30, I::Off, false, kNone, E::Age, 10, T::Header},
    {0, true, T::Basic, 19, 0, I::Off, false, kNone, E::Next, -1, T::Header},
    {1, true, T::Basic, 20, 0, I::Off, false, kNone, E::TabEnd, 13, T::Contact},
    {83, false, T::Basic, 21, 127, I::Hiragana, true, kNone, E::Next, -1, T::Header},
    {13, false, T::Contact, 22, 8, I::Off, false, 3, E::AddressTwoLines, 14, T::Header},
    {14, false, T::Contact, 23, 36, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {15, false, T::Contact, 24, 64, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {16, false, T::Contact, 25, 50, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {17, false, T::Contact, 26, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {18, false, T::Contact, 27, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {19, false, T::Contact, 28, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {20, false, T::Contact, 29, 8, I::Off, false, 10, E::AddressTwoLines, 21, T::Header},
    {21, false, T::Contact, 30, 36, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {22, false, T::Contact, 31, 64, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {23, false, T::Contact, 32, 64, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {24, false, T::Contact, 33, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {25, false, T::Contact, 34, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {26, false, T::Contact, 35, 50, I::Off, false, kNone, E::Next, -1, T::Header},
    {27, false, T::Contact, 36, 50, I::Off, false, kNone, E::Next, -1, T::Header},
    {72, false, T::Contact, 37, 4, I::Off, false, kNone, E::Next, -1, T::Header},
    {56, false, T::Contact, 38, 10, I::Off, false, kNone, E::Next, -1, T::Header},
    {76, false, T::Contact, 39, 10, I::Off, false, kNone, E::TabEnd, 2, T::Qualification},
    {2, true, T::Qualification, 40, 0, I::Off, false, kNone, E::Next, -1, T::Header},
    {28, false, T::Qualification, 41, 100, I::Hiragana, true, kNone, E::Keep, -1, T::Header},
    {29, false, T::Assistant, 42, 30, I::Off, false, -1, E::AssistantLoad, -1, T::Header},
    {30, false, T::Assistant, 43, 36, I::HalfKatakana, false, kNone, E::Reading, -1, T::Header},
    {31, false, T::Assistant, 44, 36, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {32, false, T::Assistant, 45, 8, I::Off, false, 18, E::AddressTwoLines, 33, T::Header},
    {33, false, T::Assistant, 46, 36, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {34, false, T::Assistant, 47, 64, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {35, false, T::Assistant, 48, 64, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {36, false, T::Assistant, 49, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {37, false, T::Assistant, 50, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {87, false, T::Assistant, 51, 30, I::Off, false, kNone, E::AssistantDate, 87, T::Header},
    {88, false, T::Assistant, 52, 30, I::Off, false, kNone, E::AssistantDate, 87, T::Header},
    {89, false, T::Assistant, 53, 30, I::Off, false, kNone, E::AssistantDate, 87, T::Header},
    {80, false, T::Assistant, 54, 30, I::Off, false, kNone, E::AssistantDate, 80, T::Header},
    {81, false, T::Assistant, 55, 30, I::Off, false, kNone, E::AssistantDate, 80, T::Header},
    {82, false, T::Assistant, 56, 30, I::Off, false, kNone, E::AssistantDate, 80, T::Header},
    {90, false, T::Assistant, 57, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {91, false, T::Assistant, 58, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {92, false, T::Assistant, 59, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {93, false, T::Assistant, 60, 255, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {94, false, T::Assistant, 61, 30, I::Off, false, kNone, E::AssistantDate, 94, T::Header},
    {95, false, T::Assistant, 62, 30, I::Off, false, kNone, E::AssistantDate, 94, T::Header},
    {96, false, T::Assistant, 63, 30, I::Off, false, kNone, E::AssistantDate, 94, T::Header},
    {97, false, T::Assistant, 64, 255, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {98, false, T::Assistant, 65, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {99, false, T::Assistant, 66, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {100, false, T::Assistant, 67, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {101, false, T::Assistant, 68, 255, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {73, false, T::Assistant, 69, 30, I::Off, false, kNone, E::Age, 73, T::Header},
    {74, false, T::Assistant, 70, 30, I::Off, false, kNone, E::Age, 73, T::Header},
    {75, false, T::Assistant, 71, 30, I::Off, false, kNone, E::Age, 73, T::Header},
    {38, false, T::Domicile, 72, 8, I::Off, false, 11, E::AddressOneLine, 39, T::Header},
    {39, false, T::Domicile, 73, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {102, false, T::Domicile, 74, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {40, false, T::Domicile, 75, 8, I::Off, false, 12, E::AddressOneLine, 41, T::Header},
    {41, false, T::Domicile, 76, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {103, false, T::Domicile, 77, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {104, false, T::Domicile, 78, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {106, false, T::Domicile, 79, 8, I::Off, false, 13, E::AddressOneLine, 107, T::Header},
    {107, false, T::Domicile, 80, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {108, false, T::Domicile, 81, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {109, false, T::Domicile, 82, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {47, false, T::Domicile, 83, 8, I::Off, false, 14, E::AddressOneLine, 105, T::Header},
    {105, false, T::Domicile, 84, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {46, false, T::Domicile, 85, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {45, false, T::Domicile, 86, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {112, false, T::Domicile, 87, 8, I::Off, false, 15, E::AddressOneLine, 113, T::Header},
    {113, false, T::Domicile, 88, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {111, false, T::Domicile, 89, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {110, false, T::Domicile, 90, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {116, false, T::Domicile, 91, 8, I::Off, false, 16, E::AddressOneLine, 117, T::Header},
    {117, false, T::Domicile, 92, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {115, false, T::Domicile, 93, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {114, false, T::Domicile, 94, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {120, false, T::Domicile, 95, 8, I::Off, false, 17, E::AddressOneLine, 121, T::Header},
    {121, false, T::Domicile, 96, 100, I::Hiragana, false, kNone, E::Next, -1, T::Header},
    {119, false, T::Domicile, 97, 13, I::Off, false, kNone, E::Next, -1, T::Header},
    {118, false, T::Domicile, 98, 13, I::Off, false, kNone, E::TabEnd, 42, T::Histories},
    {42, false, T::Histories, 99, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {43, false, T::Histories, 100, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {44, false, T::Histories, 101, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {48, false, T::Histories, 102, 255, I::Hiragana, true, kNone, E::Next, -1, T::Header},
    {49, false, T::Histories, 103, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {50, false, T::Histories, 104, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {51, false, T::Histories, 105, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {52, false, T::Histories, 106, 255, I::Hiragana, true, kNone, E::Next, -1, T::Header},
    {53, false, T::Histories, 107, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {54, false, T::Histories, 108, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {55, false, T::Histories, 109, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {3, true, T::Histories, 110, 0, I::Off, false, kNone, E::Next, -1, T::Header},
    {57, false, T::Histories, 111, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {58, false, T::Histories, 112, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {59, false, T::Histories, 113, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {60, false, T::Histories, 114, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {61, false, T::Histories, 115, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {62, false, T::Histories, 116, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {63, false, T::Histories, 117, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {64, false, T::Histories, 118, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {65, false, T::Histories, 119, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {66, false, T::Histories, 120, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {67, false, T::Histories, 121, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {68, false, T::Histories, 122, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {69, false, T::Histories, 123, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {70, false, T::Histories, 124, 30, I::Off, false, kNone, E::Next, -1, T::Header},
    {71, false, T::Histories, 125, 30, I::Off, false, kNone, E::TabEnd, 0, T::Basic},
};

// Copies kRows in array order, one CardField per row; lookup is set for every value but kNone, so
// 0 and -1 stay lookups while kNone leaves the optional empty.
QList<CardField> build()
{
    QList<CardField> out;
    for (const Row &r : kRows) {
        CardField f;
        f.box = r.box;
        f.list = r.list;
        f.tab = r.tab;
        f.order = r.order;
        f.maxBytes = r.maxBytes;
        f.ime = r.ime;
        f.multiLine = r.multiLine;
        if (r.lookup != kNone)
            f.lookup = r.lookup;
        f.enter = r.enter;
        f.target = r.target;
        f.nextTab = r.nextTab;
        out.append(f);
    }
    return out;
}

// Every date entered in three boxes on the card.
constexpr DateGroup kDateGroups[] = {
    {4, 5, 6}, {7, 8, 9}, {77, 78, 79}, {84, 85, 86}, {10, 11, 12}, {87, 88, 89}, {80, 81, 82},
    {90, 91, 92}, {94, 95, 96}, {98, 99, 100}, {73, 74, 75}, {42, 43, 44}, {49, 50, 51}, {53, 54, 55},
    {57, 58, 59}, {60, 61, 62}, {63, 64, 65}, {66, 67, 68}, {69, 70, 71},
};

} // namespace

// Built on the first call only (a function-local static, initialised once even under threads) and
// never changed afterwards, so references and pointers into it stay valid for the rest of the
// program.
const QList<CardField> &CardFields()
{
    static const QList<CardField> fields = build();
    return fields;
}

// Linear search over the rows in tab order, returning the first whose box and list both match;
// e.g. FindCardField(2) is the header box whose Enter converts the reading, and FindCardField(2,
// true) is the Qualification list. An index with no row, such as 122, gives null.
const CardField *FindCardField(int box, bool list)
{
    for (const CardField &f : CardFields())
        if (f.box == box && f.list == list)
            return &f;
    return nullptr;
}

// Decided by the Enter rule rather than by a box list: the ten boxes with an address rule, three
// filling two lines (13, 20, 32) and seven filling one line (38, 40, 106, 47, 112, 116, 120).
// Lists never qualify.
bool IsPostalCodeField(const CardField &f)
{
    return !f.list && (f.enter == OnEnter::AddressTwoLines || f.enter == OnEnter::AddressOneLine);
}

bool IsCodeField(const CardField &f)
{
    // Boxes 0 and 56 only; the `list` test keeps cbox(0), which shares index 0, from counting as a
    // code.
    return !f.list && (f.box == 0 || f.box == 56);
}

bool IsDigitsField(const CardField &f)
{
    // A fixed list, kept apart from the table: a telephone box added to kRows is not a digits box
    // until it is named here. Every telephone and fax box of SecondaryOffices appears, in pairs.
    static constexpr int kDigitsBoxes[] = {
        17, 18, 24, 25,                                        // home and office
        36, 37,                                                // the assistant
        103, 104, 108, 109, 46, 45, 111, 110, 115, 114, 119, 118,   // the offices of the domicile tab
        72,                                                    // Fnet
    };
    return !f.list && std::find(std::begin(kDigitsBoxes), std::end(kDigitsBoxes), f.box) != std::end(kDigitsBoxes);
}

std::optional<DateGroup> DateGroupOf(int box)
{
    // Returns the first group holding the box as year, month or day; no box is in two of the 19
    // groups. A group exists whether or not its boxes have a date rule: box 4 gives {4, 5, 6},
    // whose rows only move on.
    for (const DateGroup &g : kDateGroups)
        if (g.year == box || g.month == box || g.day == box)
            return g;
    return std::nullopt;
}

const QList<OfficeBoxes> &SecondaryOffices()
{
    // Offices 1 to 5 in order. Each postal box's address rule targets the address box beside it
    // here (106 fills 107, 47 fills 105), and the telephone and fax boxes are among the digit
    // boxes of the domicile tab. Postal boxes 38 and 40 of that tab belong to no office.
    static const QList<OfficeBoxes> offices = {
        {106, 107, 108, 109}, {47, 105, 46, 45}, {112, 113, 111, 110}, {116, 117, 115, 114}, {120, 121, 119, 118},
    };
    return offices;
}

} // namespace kr::members
