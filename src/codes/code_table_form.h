#pragma once
// The screen of a small code table: a Code key, a name and at most a few
// numbers. It shows one row at a time, loads a row by its code (Enter, the
// search dialog, the previous and next buttons), saves, deletes after a
// question, refuses to delete a code still in use, and clears to a new record
// offered the next free code. Every code table's screen is this one design
// given a CodeTableDef (code_tables.h lists them and finds one by its
// screen name).

#include "code_common.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace kr {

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
struct CodeTableDef {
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

class CodeTableForm : public CodeEntryForm {
    Q_OBJECT
public:
    explicit CodeTableForm(const CodeTableDef &def, QWidget *parent = nullptr);

    const CodeTableDef &def() const { return def_; }

    // Opening: clears to a new record with the next free code, its text selected.
    void init() override;

    // ebox(0) code, ebox(1) name, ebox(2)... the number fields in order;
    // F6(0) the search dialog.

protected:
    bool fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods) override;

    void showRow(const Recordset &rs) override;
    // An empty name is refused: "名称を入力してください。" (the name box's caption).
    void checkSavable() override;
    void writeFields(Recordset &rs) override;
    QString renumberedNotice() const override;
    bool inUse(double code, const Recordset &row) override;
    void openLookup() override;
    void unloadLookup() override;

private:
    CodeTableDef def_;
};

} // namespace kr
