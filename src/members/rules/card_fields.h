#pragma once
// The member card's field table: every entry box ebox(0)..ebox(121) and list
// cbox(0)..cbox(3) with its tab, its place in the tab order, its length in
// Shift-JIS bytes, its input mode, its lookup and what Enter does in it.
// The card builds its boxes from it and its Enter handling reads it.

#include <QList>

#include <optional>

namespace kr::members {

enum class CardTab { Header = -1, Basic = 0, Contact = 1, Qualification = 2, Sections = 3, Assistant = 4,
                     Domicile = 5, Histories = 6 };

enum class InputMode { Off, Hiragana, HalfKatakana };

enum class OnEnter {
    Next,               // the move-on step alone
    LoadMember,         // member load, then next
    Reading,            // reading to half-width katakana, then next
    RegistrationDate,   // valid-until proposal and the registration labels, then next
    IssueDate,          // valid-until five years after the date of issue, then next
    AssistantDate,      // assistant's valid-until three years after this date, then next
    Age,                // age label, then next
    AddressTwoLines,    // address from the postal code into two lines, then next
    AddressOneLine,     // address from the postal code into one line, then next
    AssistantLoad,      // assistant load, then next
    Keep,               // nothing: the multi-line box takes the line break
    TabEnd,             // show `nextTab`, focus on its first field
};

struct CardField {
    int box = 0;                 // ebox index, or cbox index when `list`
    bool list = false;
    CardTab tab = CardTab::Header;
    int order = 0;               // tab index
    int maxBytes = 0;
    InputMode ime = InputMode::Off;
    bool multiLine = false;
    std::optional<int> lookup;   // F6(n); -1: the assistant search
    OnEnter enter = OnEnter::Next;
    int target = -1;             // address: the first line box; date rules: the year box of the group
    CardTab nextTab = CardTab::Header;   // TabEnd
};

// Every box and list, in tab order.
const QList<CardField> &CardFields();
// The row of ebox(index) or cbox(index); null when there is none.
const CardField *FindCardField(int box, bool list = false);
// A postal-code box: Enter fills the address from it.
bool IsPostalCodeField(const CardField &f);
// A code of letters and digits (the management number, the member's ID),
// kept half-width as typed, so that it is stored as it is found again.
bool IsCodeField(const CardField &f);
// A box of digits in practice: a telephone or fax number (the member's, his
// offices', his assistant's) or his number on the Fnet network.
bool IsDigitsField(const CardField &f);

// A date in three boxes: year, month and day box indexes.
struct DateGroup {
    int year, month, day;
};
// The date group a box belongs to, if any.
std::optional<DateGroup> DateGroupOf(int box);

// The secondary offices: postal code, address, telephone and fax boxes of
// offices 1 to 5.
struct OfficeBoxes {
    int yubin, addr, tel, fax;
};
const QList<OfficeBoxes> &SecondaryOffices();

} // namespace kr::members
