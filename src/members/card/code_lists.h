#pragma once
// A member's list of codes beside the code table it is taken from: the other
// qualifications (資格情報) and the sections (専門部会・役員). A click ticks
// a row, "←" takes the rows ticked in the table, "→" gives the rows ticked in
// the member's list back; the save stores every row of the list not ticked
// to drop, when the user changed the list since it was shown.

#include "shown_parts.h"

#include "members/queries/member_lists.h"

#include <QList>
#include <QString>

#include <cstdint>

class QPushButton;

namespace kr {

class FlexGrid;
class Kaiin_frm;

namespace members {

// The ticks: a row of a code table to take, a row of the member's to drop
// (also the officer posts' tick).
inline const QString kMarkTake = QStringLiteral("○");
inline const QString kMarkDrop = QStringLiteral("×");

class CodeListPair {
public:
    explicit CodeListPair(CodeList list) : list_(list) {}

    // The grids and arrows, laid out; connects the clicks.
    void attach(Kaiin_frm &card, FlexGrid *mine, FlexGrid *master, QPushButton *take, QPushButton *drop);
    // The member's list empty under its heading, the table filled unticked.
    void clear();
    // The member's codes, each ticked in the table.
    void load(int32_t kaiinNo);
    // The codes to store.
    QList<int32_t> codes() const;
    // Inside the card's transaction, the member's row stored: the list
    // rewritten whole when the user changed it since it was shown, and only
    // while the stored rows are still the ones shown (refused naming it).
    void save(int32_t kaiinNo, const Value &kanriNo);
    // What the save compares with, for the page to give back on a rollback.
    ShownList &shown() { return shown_; }

private:
    CodeList list_;
    FlexGrid *mine_ = nullptr, *master_ = nullptr;
    ShownList shown_;

    QStringList view() const;
    const char *caption() const;
    const char *heading() const;
    void head(FlexGrid *grid) const;
    void fillMaster();
    void take();
    void drop();
};

// A click on a row of a list ticks it with `mark` or unticks it; the
// heading row ticks nothing.
void ToggleMark(FlexGrid *grid, const QString &mark);

} // namespace members
} // namespace kr
