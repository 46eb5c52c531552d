#pragma once
// Places the member card's controls at their designed places in twips. A box
// or list takes its place in the tab order, its length and its input mode
// from its row in the card's field table, so a page lays out its tab by box
// number alone; the card lays out its header with the same helper.

#include "members/rules/card_fields.h"
#include "shared/dates/dates.h"
#include "shared/ui/twips.h"

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace kr {

class FlexGrid;
class Kaiin_frm;

namespace members {

// The rows of a tab page, in twips from the page's top.
constexpr int CardRow(int i) { return 200 + i * 390; }

class CardLayout {
public:
    // `in`: the page of `tab` the controls go on; null for the card's header.
    CardLayout(Kaiin_frm &card, QWidget *in, CardTab tab) : card_(card), in_(in), tab_(tab) {}

    // ebox(i): a line or a multi-line box, as its row says; the row must
    // belong to the tab laid out. name: how a notice names it where the
    // caption it stands under names other boxes too ("自宅住所1").
    void box(int i, Twips at, const QString &name = {});
    // cbox(i), likewise.
    void list(int i, Twips at);
    // The lookup button F6(i), beside what it serves; it takes no focus.
    void lookup(int i, int left, int top);

    // A field's caption.
    QLabel *caption(const QString &text, int left, int top, int width = 1300);
    // A caption (none when null) and ebox(box) 1350 twips to its right.
    void textBox(const char *caption, int box, int left, int top, int width, const QString &name = {});
    // A caption (none when null) and the year, month and day boxes from
    // `year` on, with 年, 月 and 日 after them.
    // A date's three boxes under the caption, declared with what the date
    // records and refusing the days before FirstUsableDate(); name: how a
    // notice names it where the caption does not; noDate: the notice its
    // save gives what is no date, which Enter in the boxes gives ahead.
    void dateBoxes(const char *caption, int year, int left, int top, DateKind kind,
                   QString (*noDate)(const QString &), const char *name = nullptr);
    // The telephone line of an address: 電話 with ebox(tel), then the fax
    // caption (its wording differs between tabs) with ebox(fax). owner: whose
    // line it is, before each caption in the boxes' names ("自宅" gives
    // "自宅電話"), where the tab has another such line.
    void phoneAndFax(int tel, int fax, int top, const QString &faxCaption, const QString &owner = {});
    // A fixed text.
    QLabel *label(const QString &text, Twips at);
    // A value shown right-aligned (an age, a date part, an Eda).
    QLabel *valueLabel(Twips at);
    // The Eda of an entry shown, right of its date.
    QLabel *edaLabel(int left, int top);

    QPushButton *button(const QString &caption, Twips at);
    // The tab's own save button, at the same place on every tab.
    QPushButton *saveButton(const char *caption);
    FlexGrid *grid(Twips at);
    // The member's list of codes on the left, the code table on the right,
    // the arrows that move the ticked rows between them.
    void codeLists(FlexGrid *&mine, FlexGrid *&master, QPushButton *&take, QPushButton *&drop, int top,
                   int height);

private:
    Kaiin_frm &card_;
    QWidget *in_;
    CardTab tab_;
    QString lastCaption_;   // of the boxes laid out next
};

} // namespace members
} // namespace kr
