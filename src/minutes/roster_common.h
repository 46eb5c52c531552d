#pragma once
// What the two roster screens share: the frame around their entry areas
// (title, grid with the editors laid over its cells, message, the four
// buttons and their keys), the member search behind their F6 images and
// keys, and the save of a whole grid in one transaction that waits a bounded
// time for another workstation's lock. Where the screens differ only in
// data, a RosterDesign says it.

#include "queries/officer_roster.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"

#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kr {

class FlexGrid;

namespace roster {

// The name search for members ("Kaiin"); the chosen member number, or
// nullopt when nothing was chosen.
std::optional<QString> SearchMember();

// Runs the save; a lock that does not clear after a few attempts gives
// "他の端末が使用中のため保存できませんでした。", a refusal its notice.
// True when the save committed.
bool SaveWithLockWait(const std::function<minutes::RosterSaveResult()> &save);

} // namespace roster

// A roster screen as designed.
struct RosterDesign {
    const char *caption;   // the window's
    int widthTwips, heightTwips;
    const char *title;
    Twips grid, message;
    struct Button {
        int index;
        const char *caption;
        Twips at;
    };
    std::vector<Button> buttons;          // in the designed order
    std::span<const GridColumn> columns;
    QString codeSql;                      // the code table of cbox(0) and of the cell combo
    // Keys other than Enter on the cell combo: the section roster moves
    // between fields as from any box, the officer roster leaves them to the
    // combo.
    bool comboKeysMove = false;
};

class RosterScreen : public Form {
    Q_OBJECT
public:
    void init() override;

    virtual void ClearScreen() = 0;
    virtual void ShowList() = 0;
    // F9: the grid in one transaction, then a clear screen; a refusal keeps it.
    virtual bool SaveList() = 0;
    void ShowMemberEditor();

    // ---- controls as designed
    ControlArray<QComboBox> cbox;
    ControlArray<QLineEdit> ebox;
    ControlArray<QPushButton> F6;
    ControlArray<QPushButton> Command;   // 0 ESC, 1 F1, 9 F9, 10 F10
    FlexGrid *List = nullptr;
    QLineEdit *YakuinBox = nullptr;      // the member number editor over a cell
    QLabel *Title = nullptr;
    QLabel *message = nullptr;
    int EditRow = 0;
    int EditCol = 0;

protected:
    // The window and its title; the entry area follows, then addRosterGrid().
    explicit RosterScreen(const RosterDesign &design);
    // The grid with its editors, the message and the buttons with their keys.
    void addRosterGrid();
    void setupGrid();
    // Saves with the lock wait, then clears the screen.
    bool saveAndClear(const std::function<minutes::RosterSaveResult()> &save);
    // Lays the cell combo over the current cell, its code table listed and
    // the given code chosen.
    void showComboEditor(const Value &code);
    QComboBox *cellCombo() const { return cellCombo_; }
    // Hides the cell editors and empties the member editor: the screen is
    // being cleared, so what they held is neither written nor refused.
    void putAwayCellEditors();

    // Member numbers typed into a box or a cell: the digits 0-9 (full-width
    // too), refused as the dues register refuses them ("会員番号は不正です。").
    // A box selects its whole number as it takes the focus, however it takes
    // it, so that what the office types replaces the number shown.
    void declareMemberBox(QLineEdit *box);
    void declareMemberCells(const QList<int> &columns);
    // The number in a declared member box, its text put as the number; 0
    // for an empty box. Refused: throws, naming the box.
    int32_t memberBoxNumber(QLineEdit *box);
    // The same for a box whose number is taken as a member: a number no
    // member has is refused naming the box ("会員では有りません。"); an
    // empty box gives 0.
    int32_t memberOfBox(QLineEdit *box);
    // The number typed into the cell editor as the cell keeps it ("" for
    // none); refused, throws naming the row and the column: a text that is
    // no number, a number no member has, an emptied cell that showed one.
    // A refusal blanks the name beside the cell: the editor over it shows a
    // number that name is not of.
    QString typedMemberCell();
    // A member number into a row's cell, and beside it (the next column) the
    // name of the member it is, however it was typed or left.
    void showMemberInCell(int row, int col, const QString &number);

    // Whether the member box holds a number that no Enter or pick took:
    // `name`, the box's looked-up label, shows no name looked up for what
    // the box holds now (typed over, or refused). An empty box holds none.
    static bool holdsNumberNotTaken(const QLineEdit *box, const QLabel *name);
    // Refuses (naming the box by its caption and what it holds, the typing
    // kept) while the box holds a number not taken, so that no row and no
    // save takes it; `notDone` says what was not done, `way` the way on
    // (Enter, or emptying the box where an empty box lets it go on).
    static void refuseNumberNotTaken(QLineEdit *box, const QLabel *name, const QString &caption,
                                     const QString &notDone, const QString &way);
    static QString notSavedText();   // "保存しませんでした。"

    // A click on a data row's cell, made the current cell.
    virtual void cellClicked(int row, int col) = 0;
    // What the refusals of a member number cell call its column; empty for
    // a column that holds none.
    virtual QString memberColumnCaption(int col) const = 0;
    bool isMemberColumn(int col) const { return !memberColumnCaption(col).isEmpty(); }
    // What the member editor holds into its cell (and the cells showing the
    // same post); Enter leaves the editor where it is. Throws a refusal
    // naming the row and the column.
    virtual void memberEditorEnter() = 0;
    // The entry chosen in the cell combo into its cell; Enter then hides it.
    virtual void writeComboCell() = 0;
    // The keys of the entry area, after the editors had theirs.
    virtual bool entryKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods);

    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) final;
    void fieldLostFocus(QWidget *field) override;

private:
    const RosterDesign &design_;
    QComboBox *cellCombo_ = nullptr;
    // The member cell whose name a refusal blanked, while its editor is open.
    std::optional<std::pair<int, int>> nameBlanked_;

    // The name of the number the blanked cell stores, shown beside it again.
    void showStoredNameAgain();

    void gridClicked();
};

} // namespace kr
