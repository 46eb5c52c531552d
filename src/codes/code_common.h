#pragma once
// What the code-table screens and the district screen share: one row at a
// time under a numeric Code key, loaded by Enter in the code box or from a
// lookup dialog, stepped through with two buttons, saved with a bounded wait
// for a lock and renumbered when its code was taken, deleted after a usage
// check and a question, and cleared to a new record offered the next free
// code (FreeCodeFor: one the code box shows whole; the box left empty when
// none is left). Each screen adds its own boxes and fills in the hooks below.

#include "shared/ui/number_box.h"
#include "shared/ui/fields.h"
#include "shared/ui/form.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace kr {

class Recordset;

// How the save of one screen meets a duplicate key at the write (the code
// went to another workstation between the look-up and the write). Either way
// "既に存在します。" is shown and the next free code goes into the code box.
enum class OnDuplicateKey {
    WriteAgain,    // the same new row is written again; the renumbering notice follows
    LookUpAgain,   // the save starts again from the look-up; no notice for this
};

struct CodeEntryRules {
    QString table;   // "Chiku", "Yakuin", ...
    // Enter on a code without a row: true keeps the typed code for the new
    // record, false offers the next free code instead.
    bool keepsTypedCode = true;
    OnDuplicateKey onDuplicateKey = OnDuplicateKey::WriteAgain;
    // The entry box (ebox index) that the deletion question names beside the code.
    int questionBox = 1;
};

class CodeEntryForm : public Form {
    Q_OBJECT
public:
    // Loads the row of the code in the code box; a code without a row gives
    // a new record.
    void Display();
    // Saves the record on the screen (the caller clears afterwards). What
    // cannot be stored is refused (RefusedInput: an empty name, a code
    // outside 1 to the largest the Code field holds, a loaded row gone, a
    // new record when no code is left) and stays on screen; so does the
    // record when a lock outlasts the attempts.
    void Register();
    // Deletes the row of the code in the code box after the usage check
    // ("このコードは使用されています。") and the question, whose title is "削除"
    // and whose text names the code box and the rules' questionBox as typed
    // (the caller clears afterwards).
    void Delete();

    // True while the screen holds a new record, false while it shows a row
    // loaded from the table.
    bool newFlag() const { return newFlag_; }

    // ebox(0): the code box; the screen numbers its other boxes.
    ControlArray<QLineEdit> ebox;
    // Command(0) back to the menu, (1) clear, (2) delete, (3) save.
    ControlArray<QPushButton> Command;
    // F6(0): the lookup dialog.
    ControlArray<QPushButton> F6;
    QPushButton *cmdLeft = nullptr;
    QPushButton *cmdRight = nullptr;
    QLabel *Title = nullptr;
    QLabel *message = nullptr;

protected:
    CodeEntryForm(CodeEntryRules rules, QWidget *parent);

    // The shared controls, made at the places of the screen's design and
    // wired to the shared procedures: the bold heading Title; the lookup
    // button F6(0); the previous and next buttons; the status line followed
    // by the four commands in a row.
    void addHeading(const QString &text, Twips at);
    void addCodeLookup(Twips at);
    void addStepButtons(Twips left, Twips right);
    void addCommands(Twips statusLine, int commandsTop);

    // Clears to a new record: every box emptied, the next free code in the
    // code box, clearOwnState(), then the code's text selected.
    void ClearEntry();
    // Declares the code box a number box of the table's code range, used by
    // Enter; a refusal gives the screen's notice (the range message when
    // the screen has no other for that fault).
    void declareCodeBox(std::function<QString(NumberFault)> notice = {});
    // The range message of the code box.
    QString codeRangeNotice() const;
    // The code box read as a typed number: 0 for an empty box; a text that
    // is no code is refused with the box's notice.
    double codeNumber() const;
    // Enter in the code box: load, cut the text, move on.
    void enterOnCode();

    // ---- what each screen supplies
    // Resets what clearing resets beyond the boxes.
    virtual void clearOwnState() {}
    // Shows a row of the table (the loaded state is already set).
    virtual void showRow(const Recordset &rs) = 0;
    // The rows to step to from the bound (the code number plus or minus one,
    // rounded), nearest first; the first is shown. By default the rows of the
    // whole table, upwards for next and downwards for previous.
    virtual Recordset openStep(bool next, double bound);
    // Checked before a save: refuses (RefusedInput) what must not be saved.
    virtual void checkSavable() = 0;
    // Writes the boxes into the new or edited row, each column through
    // writeShownField.
    virtual void writeFields(Recordset &rs) = 0;
    // Sets a column from the boxes that show it: into a new row always, into
    // the loaded row only when the user changed one of the boxes since the
    // row was shown, and never over a change another workstation made to the
    // column meanwhile (RefusedInput naming the caption, on the first box,
    // nothing written). A change made elsewhere to another column stays.
    void writeShownField(Recordset &rs, const QString &column, const QList<QWidget *> &boxes, const Value &value,
                         const QString &caption);
    // Shown after a save that stored the record under another code.
    virtual QString renumberedNotice() const = 0;
    // Whether deleting the row would leave a reference dangling.
    virtual bool inUse(double code, const Recordset &row) = 0;
    // The lookup dialog (F6(0)); a code picked in it is entered as by Enter.
    virtual void openLookup() = 0;
    // Unloads the lookup dialog together with the screen.
    virtual void unloadLookup() = 0;

    void closeEvent(QCloseEvent *e) override;

private:
    CodeEntryRules rules_;
    bool newFlag_ = true;
    // Code of the row last loaded; a save in the loaded state writes only
    // that row.
    double loadedCode_ = 0;
    // The loaded row and the boxes as they showed it.
    ShownRecord shown_;

    void loadRow(const Recordset &rs);
    void stepTo(bool next);
    // Writes the boxes into the row and updates it; false when the save must
    // look the code up again.
    bool writeRow(Recordset &rs, bool &renumbered, QHash<int64_t, int> &taken);
    // Puts the next free code into the code box in place of a code found
    // taken (counted in `taken`); refuses, the box as it was, when no code
    // is left or the next was found taken twice already.
    void putNextCode(QHash<int64_t, int> &taken);
    // Refuses a code that is no whole number from 1 to the largest the
    // table's Code field holds.
    void checkCodeRange() const;
    void onCommand(int index);
};

} // namespace kr
