#pragma once
// What the lookup dialogs ("さがす") share: one default instance each that
// stays loaded while hidden, and a list in which a click on a result row
// chooses it while the heading row is never chosen. Dialogs whose list is
// walked by keys add a row cursor: an entry box laid over the current cell,
// moved with Up and Down, Enter or a click on it choosing its row; it takes
// no typing. Esc cancels the dialog.

#include "shared/ui/form.h"

#include <QPointer>

class QLineEdit;

namespace kr {

class FlexGrid;

// Lays the row cursor of a lookup list (an entry box of the dialog) over the
// current cell of the list: 11 points, the cell's place and size, visible,
// the cell's text, focus with the text selected. Before the window is shown
// the focus goes to the box when the window becomes active.
void LayRowCursor(FlexGrid *list, QLineEdit *box);

// The default instance of a dialog class. The dialog derives from it and
// makes it a friend, so that its constructor can stay private.
template <class Dialog>
class DefaultInstance {
public:
    // The default instance, loaded on first use.
    static Dialog &instance()
    {
        if (!slot())
            slot() = new Dialog;
        return *slot();
    }
    // The loaded instance; null before the first use.
    static Dialog *loaded() { return slot().data(); }
    // Unloads the default instance (screens do it when they close); the next
    // use loads it afresh with empty results.
    static void unload() { delete slot().data(); }

private:
    static QPointer<Dialog> &slot()
    {
        static QPointer<Dialog> loadedInstance;
        return loadedInstance;
    }
};

// The base of the lookup dialogs: the list, its row cursor, Esc and the
// close box. A dialog adds its controls in its constructor as designed,
// calling addList and addRowCursor in their places.
class LookupDialog : public Form {
    Q_OBJECT
public:
    FlexGrid *List = nullptr;    // the list of found rows
    QLineEdit *tBox = nullptr;   // row cursor; null in a dialog without one

protected:
    // Esc cancels.
    LookupDialog();

    // Adds the list. A click on a result row chooses it, a click on the
    // heading nothing; with enterChooses Enter in the list chooses its
    // current row.
    void addList(Twips at, int tabIndex, bool enterChooses, FontOpts f = {});
    // Adds the row cursor: hidden until laid, no tab stop, read-only (it
    // writes nothing back); while the list scrolls it follows its cell, and it
    // hides again when its cell leaves the view or the cursor loses the focus.
    // A click on it chooses its row, as a click on the list does.
    void addRowCursor(int tabIndex);

    // The list holds rows below its fixed ones.
    bool hasResultRow() const;
    // Lays the row cursor on the first result row, column 0; nothing when
    // there is none.
    void placeRowCursor();
    // What a click on the list does: the heading chooses nothing.
    void chooseClickedRow();

    // Every column of the list in view: the list widens (never below its
    // design, never past what the screen lets the dialog take) and the
    // dialog with it; a narrower list later gives the room back. At its
    // design width when toColumns is false. The headings are drawn at the
    // size of the dialog's captions first.
    void fitListWidth(bool toColumns = true);
    // The list's columns in view before the dialog opens.
    void fitContents() override;

    // The current row becomes the dialog's choice.
    virtual void choose() = 0;
    // Esc. By default the results are emptied and the dialog hides, staying
    // loaded.
    virtual void cancel();
    // Empties what the dialog hands back. Nothing by default.
    virtual void clearResults() {}
    // Brings the dialog back to the state of a fresh load. Nothing by default.
    virtual void resetToDesign() {}
    // Up in the row cursor on the top row of the list.
    virtual void leaveListUpwards() {}

    // The row cursor: Down and Up move it within the list (from the first
    // result onto the heading where there is one), Enter chooses, other keys
    // edit only the box's own text. Enter in the list as addList says.
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void fieldLostFocus(QWidget *field) override;
    // The close box unloads the dialog: empty results and the design state,
    // while the instance stays, so that a reference held across a modal
    // showing stays valid.
    void closeEvent(QCloseEvent *e) override;

private:
    bool enterInListChooses_ = false;
    double designListWidth_ = 0;   // twips at scale 1

    void moveRowCursor(int row);
    void matchHeadingsToCaptions();
};

} // namespace kr
