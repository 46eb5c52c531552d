/*
 * Builds the screen of one code table from a CodeTableDef and supplies the CodeEntryForm overrides
 * that fill, check, write, delete-check and look up its row. The constructor stacks rows in twips:
 * code box with a lookup button, name box, then one box per number field, then step buttons and
 * commands. Every method shares one box numbering: ebox(0) is the code, ebox(1) the name, and
 * ebox(2 + i) the i-th entry of def_.numbers. Refusals are thrown as RefusedInput naming the box
 * to return to. The usage query of the definition decides whether a code may be deleted.
 */
#include "code_table_form.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_kanji_frm.h"

#include <QLineEdit>

namespace kr {

namespace {

// Design of the screen in twips.
constexpr int kWidth = 7200;
constexpr int kLabelLeft = 600;
constexpr int kBoxLeft = 1860;
constexpr int kRowHeight = 480;
constexpr int kFirstRowTop = 960;

} // namespace

// The table and keepsTypedCode come from the definition, while the other base options are the same
// for every code table.
CodeTableForm::CodeTableForm(const CodeTableDef &def, QWidget *parent)
    : CodeEntryForm({.table = def.table, .keepsTypedCode = def.keepsTypedCode,
                     .onDuplicateKey = OnDuplicateKey::WriteAgain, .questionBox = 1},
                    parent),
      def_(def)
{
    // The object name is the definition's screen name, e.g. "Yakuin_frm", so each table's screen
    // carries the name the menu registers it under.
    setObjectName(def_.screen);

    addHeading(def_.heading, {360, 180, 6480, 480});

    // Rows are 480 twips apart from 960 down: code at 960, name at 1440, a first number field at
    // 1920.
    int top = kFirstRowTop;
    // Each label sits 30 twips lower than its box, which centres its 300-twip height on the
    // 360-twip box.
    addLabel(QStringLiteral("コード"), {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
    ebox.set(0, addTextBox({kBoxLeft, top, 1200, 360}, 0,
                           {.maxLength = def_.codeMaxChars, .ime = Ime::Off, .align = Qt::AlignRight}));
    // The lookup button starts 60 twips past the right edge of the 1200-wide code box, at 3120.
    addCodeLookup({kBoxLeft + 1260, top, 360, 360});
    declareCodeBox();

    top += kRowHeight;
    addLabel(def_.nameCaption, {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
    // The name box limits typing to nameMaxLength and switches the input method to Hiragana,
    // unlike the code and number boxes.
    ebox.set(1, addTextBox({kBoxLeft, top, 4800, 360}, 1, {.maxLength = def_.nameMaxLength, .ime = Ime::Hiragana}));
    // The column is named as table plus ".Namae", e.g. "Yakuin.Namae".
    DeclareTextSave(ebox(1), {.column = def_.table + QStringLiteral(".Namae"), .keys = {Qt::Key_F10}});

    // Each number field takes box index and tab order 2 + i, so the Yakuin screen's single
    // priority field is ebox(2).
    for (int i = 0; i < def_.numbers.size(); ++i) {
        const CodeNumberField &n = def_.numbers[i];
        top += kRowHeight;
        addLabel(n.caption, {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
        ebox.set(2 + i, addTextBox({kBoxLeft, top, 720, 360}, 2 + i,
                                   {.maxLength = n.maxChars, .ime = Ime::Off, .align = Qt::AlignRight}));
        // The rule follows the column's stored type: an Integer column gets IntegerColumnRule, any
        // other LongColumnRule, so the constructor reads the database's column description.
        const bool shortColumn = db().columnType(def_.table, n.field).type == ftype::Integer;
        DeclareNumberBox(ebox(2 + i), NumberBoxSpec{.caption = n.caption,
                                                    .rule = shortColumn ? IntegerColumnRule() : LongColumnRule(),
                                                    .blank = BlankNumber::Zero,
                                                    .useKey = Qt::Key_F10});
        // A hint starts 840 twips after its box, 120 past the 720-wide box, and only the first
        // field's hint is named "Label1".
        if (!n.hint.isEmpty()) {
            QLabel *hint = addLabel(n.hint, {kBoxLeft + 840, top + 30, 3960, 300});
            if (i == 0)
                hint->setObjectName(QStringLiteral("Label1"));
        }
    }

    // The step buttons get 120 twips more than a normal row as a gap.
    top += kRowHeight + 120;
    addStepButtons({kBoxLeft, top, 1500, 420}, {kBoxLeft + 1620, top, 1500, 420});

    top += 600;   // the status line, and the commands below it
    addCommands({360, top, 6480, 300}, top + 420);

    // The height adds the command row and a margin to the last top: with one number field, top
    // reaches 3120 and the height is 3120 + 1140 = 4260.
    setDesign(def_.caption, kWidth, top + 420 + 480 + 240);
}

void CodeTableForm::init()
{
    // Key preview lets the form see keys before the focused box does.
    setKeyPreview(true);
    ClearEntry();
}

// ---------------------------------------------------------------- loading and stepping

void CodeTableForm::showRow(const Recordset &rs)
{
    // Null fields show as empty text, while a null number shows as "0" because NullToZero comes
    // first.
    ebox(0)->setText(NullToStr(rs["Code"]));
    ebox(1)->setText(NullToStr(rs["Namae"]));
    for (int i = 0; i < def_.numbers.size(); ++i)
        ebox(2 + i)->setText(NullToStr(NullToZero(rs[def_.numbers[i].field])));
}

// ---------------------------------------------------------------- saving

void CodeTableForm::checkSavable()
{
    // Every typed number first: a refused one is named before anything else is asked.
    for (int i = 0; i < def_.numbers.size(); ++i)
        ReadWholeBox(ebox(2 + i));
    // HasText refuses a blank name with the screen's own caption and returns focus to the name
    // box.
    if (!HasText(ebox(1)->text()))
        throw RefusedInput(def_.nameCaption + QStringLiteral("を入力してください。"), ebox(1));
    // Stored whole or refused: a name stored before, longer than its box,
    // is no name cut behind the office's back.
    RefuseTextLongerThanColumn(db(), def_.table, {{QStringLiteral("Namae"), ebox(1), def_.nameCaption}});
}

// Code is written from codeNumber(), not from the box text, and each number is read through
// ReadWholeBox again, the same reading checkSavable already made.
void CodeTableForm::writeFields(Recordset &rs)
{
    rs.setField(QStringLiteral("Code"), Value(codeNumber()));
    writeShownField(rs, QStringLiteral("Namae"), {ebox(1)},
                    WholeFieldValue(rs, QStringLiteral("Namae"), BlankToSpace(ebox(1)->text())), def_.nameCaption);
    for (int i = 0; i < def_.numbers.size(); ++i)
        writeShownField(rs, def_.numbers[i].field, {ebox(2 + i)}, Value(ReadWholeBox(ebox(2 + i))),
                        def_.numbers[i].caption);
}

QString CodeTableForm::renumberedNotice() const
{
    // The code is cast to int64_t so that it prints as whole digits.
    return QStringLiteral("マスターは、No.") + QString::number(int64_t(codeNumber())) + QStringLiteral("で登録しました。");
}

// ---------------------------------------------------------------- deleting

bool CodeTableForm::inUse(double code, const Recordset &row)
{
    const CodeUsageCheck &u = def_.usage;
    // Tables with no usage query, such as the closing reasons, are never in use, so a delete
    // depends on the question alone.
    if (u.sql.isEmpty())
        return false;
    Value param;
    // Code binding passes the code number, StoredName the row's stored Namae text.
    if (u.bind == CodeUsageCheck::Bind::Code) {
        param = Value(code);
    } else {
        const QString storedName = NullToStr(row["Namae"]);
        if (!HasText(storedName))
            return false;   // a row without a name is named by nobody
        param = Value(storedName);
    }
    // Any row returned means the code is in use; the queries stop at the first with LIMIT 1.
    Recordset rs(db(), u.sql, {param});
    return !rs.eof();
}

// ---------------------------------------------------------------- search

void CodeTableForm::openLookup()
{
    // The search dialog is one shared instance, opened on this table's search key, and
    // unloadLookup releases it.
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(def_.searchKey, QString());
    ui::ExecModal(help);
    // Cancelling leaves the code box and the shown row unchanged.
    if (!help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    // The chosen code is entered as Enter on the code box would enter it, loading that row.
    enterOnCode();
}

// ---------------------------------------------------------------- keys and buttons

bool CodeTableForm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    // Only the code box handles F6 and Return here, and every other key or box goes to Form.
    if (field == ebox(0)) {
        if (key == Qt::Key_F6) {
            openLookup();
            return true;
        }
        if (key == Qt::Key_Return) {
            enterOnCode();
            return true;
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

void CodeTableForm::unloadLookup()
{
    HelpKanji_frm::unload();
}

} // namespace kr
