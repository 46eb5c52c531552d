#pragma once
// The screen of a small code table: a Code key, a name and at most a few
// numbers. It shows one row at a time, loads a row by its code (Enter, the
// search dialog, the previous and next buttons), saves, deletes after a
// question, refuses to delete a code still in use, and clears to a new record
// offered the next free code. Every code table's screen is this one design
// given a CodeTableSpec (code_tables.h lists them).

#include "shared/ui/form.h"

#include <QList>
#include <QString>

#include <cstdint>

class QLineEdit;
class QPushButton;

namespace kr {

class Recordset;

// A number column with a box of its own below the name (the officer posts'
// priority): shown as NullToZero of the field, saved as ValDigits of the box.
struct CodeNumberField {
    QString field;
    QString caption;    // label left of the box
    QString hint;       // text right of the box; may be empty
    int maxChars = 0;
};

// What deleting a code would leave dangling. The query takes one parameter
// and gives a row when the code is in use; rows marked deleted count too.
struct CodeUsageCheck {
    enum class Bind {
        Code,         // the code number
        StoredName,   // the stored name of the row (registers that copy the name as text)
    };
    QString sql;      // empty: nothing refers to the table's codes
    Bind bind = Bind::Code;
};

// How one code table's screen differs from the others.
struct CodeTableSpec {
    QString screen;          // class name, the main menu's key ("Yakuin_frm")
    QString table;           // "Yakuin"
    QString caption;         // window caption
    QString heading;         // the heading Title
    QString nameCaption;     // label of the name box
    int nameMaxLength = 30;  // Shift-JIS bytes
    QString searchKey;       // list key of the search dialog
    // Enter on a code without a row: true keeps the typed code for the new
    // record, false offers the next free code instead.
    bool keepsTypedCode = true;
    int codeMaxChars = 0;    // 0: no limit
    QList<CodeNumberField> numbers;
    CodeUsageCheck usage;
};

class CodeTableForm : public Form {
    Q_OBJECT
public:
    explicit CodeTableForm(const CodeTableSpec &spec, QWidget *parent = nullptr);

    const CodeTableSpec &spec() const { return spec_; }

    // Opening: clears to a new record with the next free code, its text selected.
    void init() override;
    // Saves the record on the screen (the caller clears afterwards).
    void Register();
    // Loads the row of the code in the code box.
    void Display();
    // Deletes the row of the code in the code box after the usage check and
    // the question (the caller clears afterwards).
    void Delete();

    // True while the screen holds a new record, false while it shows a row
    // loaded from the table.
    bool newFlag() const { return newFlag_; }

    // ebox(0) code, ebox(1) name, ebox(2)... the number fields in order.
    ControlArray<QLineEdit> ebox;
    // Command(0) back to the menu, (1) clear, (2) delete, (3) save.
    ControlArray<QPushButton> Command;
    // F6(0): the search dialog.
    ControlArray<QPushButton> F6;
    QPushButton *cmdLeft = nullptr;
    QPushButton *cmdRight = nullptr;
    QLabel *Title = nullptr;
    QLabel *message = nullptr;

protected:
    bool keyDown(int key, Qt::KeyboardModifiers mods) override;
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;
    void closeEvent(QCloseEvent *e) override;

private:
    CodeTableSpec spec_;
    bool newFlag_ = true;
    // Code of the row last loaded; a save in the loaded state writes only
    // that row.
    double loadedCode_ = 0;

    void ClearEntry();
    void GetNextCode(int32_t &code);
    // The code box read as a number (ValDigits): 0 for an empty box.
    double codeNumber() const;
    void showRow(const Recordset &rs);
    void stepTo(bool next);
    void search();
    // Enter in the code box: load, cut the text, move on.
    void enterOnCode();
    bool inUse(double code, const QString &storedName);
    void onCommand(int index);
};

} // namespace kr
