#pragma once
// One tab of the member card. A page lays out its controls on its page of the
// card's tab control, shows the loaded member, empties itself with the card
// and stores what it holds when the card runs its save; the card decides when
// and in which transaction (Kaiin_frm::runSaves). The controls stay in the
// card's arrays and named members (ebox(i), ListBukai), so the field movement,
// which runs along the field table over every tab, finds them; a page reaches
// the member shown only through the card's guard below (memberNo,
// saveMemberRow, shownMemberRefusal).

#include "members/kaiin_frm.h"
#include "members/rules/card_fields.h"
#include "shared/ui/fields.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QLabel;
class QWidget;

namespace kr {

class Recordset;

namespace members {

// A date into the year, month and day boxes from `year` on; none leaves them.
void FillDateBoxes(Kaiin_frm &card, int year, const std::optional<QDate> &date);
// An address put into the boxes from `line1` on: on one line, or split over
// two when it does not fit 18 characters.
void WriteAddressLines(Kaiin_frm &card, int line1, const QString &ken, const QString &kuSiGun,
                       const QString &machi, bool twoLines);

class CardPage {
public:
    using SaveMode = Kaiin_frm::SaveMode;
    using SaveOutcome = Kaiin_frm::SaveOutcome;
    using SaveResult = Kaiin_frm::SaveResult;

    CardPage(Kaiin_frm &card, CardTab tab) : card_(card), tab_(tab) {}
    virtual ~CardPage() = default;
    CardPage(const CardPage &) = delete;
    CardPage &operator=(const CardPage &) = delete;

    CardTab tab() const { return tab_; }

    // Lays the tab's controls on `page` and connects them; once, in the
    // card's constructor, in tab order.
    virtual void build(QWidget *page) = 0;
    // As a new member's card shows the tab; the card has emptied every box
    // and list before.
    virtual void clear() = 0;
    // The loaded member: its Kaiin row, read by the card, and its number as
    // the header shows it.
    virtual void load(const Recordset &member, int32_t kaiinNo) = 0;
    // Stores the tab inside the card's transaction.
    virtual SaveResult save(SaveMode mode) = 0;
    // The card's transaction of the save just run is committed (true) or
    // rolled back (false): what a page took as stored holds only in the
    // first case.
    virtual void saveEnded(bool /*committed*/) {}
    // The user brought the tab to the front.
    virtual void shown() {}
    // A field of the card was left (its typing written), whichever tab it stands on.
    virtual void fieldLeft(QWidget *) {}
    // The Enter work of one of the tab's fields whose kind the card leaves to
    // its tab; the card moves on after it.
    virtual void enterWork(const CardField &) {}
    // The editors laid over the tab's grids, and a key in one of them (true
    // when consumed).
    virtual bool isEditor(const QWidget *) const { return false; }
    virtual bool editorKey(QWidget *, int /*key*/) { return false; }

protected:
    Kaiin_frm &card_;

    // ---- the card's member guard
    int32_t memberNo() const { return card_.memberNo(); }
    SaveResult saveMemberRow(const FieldBindings &fields, bool basic,
                             const std::function<std::optional<SaveResult>(Recordset &)> &more)
    {
        return card_.saveMemberRow(fields, basic, more);
    }
    std::optional<SaveResult> shownMemberRefusal() { return card_.shownMemberRefusal(); }
    // The member's management number as his row stores it, blanks and all:
    // what his rows in other tables carry. After the member guard found him.
    Value storedKanriNo() const;
    // His name likewise, as his row stores it.
    Value storedName() const;
    // The member's row as the card showed it (see ShownRecord).
    const ShownRecord *shownRow() const { return &card_.shown_; }
    // The flag a grid's editor shares with the grid's scrolling.
    int &nextRowFlag() { return card_.NextRowFlag; }

    // ---- the boxes
    QString text(int box) const { return card_.boxText(box); }
    void setText(int box, const QString &t) { card_.setBoxText(box, t); }
    void fillDates(int year, const std::optional<QDate> &date) { FillDateBoxes(card_, year, date); }
    void clearDates(int year);
    std::optional<QDate> dateOfGroup(int year) const;
    // Text columns of the member's row held by boxes of the array.
    FieldBindings textFields(std::initializer_list<std::pair<const char *, int>> columnsAndBoxes) const;
    // Says of the line boxes among the fields that 保存(F10) and the page's
    // own save button store them into their columns of the table.
    void declareTextSaves(const QString &table, const FieldBindings &fields, QWidget *save) const;
    // The age at today of the date in the three boxes from `year` on.
    QString ageOfGroup(int year) const;
    // The address of the postal code in `f`'s box into its first line (and
    // the second) unless a first line is typed already.
    void fillAddress(const CardField &f);

private:
    CardTab tab_;
};

} // namespace members
} // namespace kr
