#include "code_common.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/interaction.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>
#include <utility>

namespace kr {

namespace {

const QString kNoRow = QStringLiteral("データが異常です。");
const QString kDuplicate = QStringLiteral("既に存在します。");

// The deletion question in the system message box (OK and Cancel, stop icon).
bool AskDelete(const QString &codeText, const QString &nameText)
{
    const QString text = QStringLiteral("コード : ") + codeText + QStringLiteral("\r\n") + nameText
                         + QStringLiteral("\r\n") + QStringLiteral("を削除してよろしいですか？");
    return ui::MsgBox(text, ui::MsgButtons::OkCancel, ui::MsgIcon::Stop, QStringLiteral("削除")) == ui::MsgOk;
}

} // namespace

CodeEntryForm::CodeEntryForm(CodeEntryRules rules, QWidget *parent) : Form(parent), rules_(std::move(rules))
{
}

// ---------------------------------------------------------------- the shared controls

void CodeEntryForm::addHeading(const QString &text, Twips at)
{
    Title = addLabel(text, at, {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);
}

void CodeEntryForm::addCodeLookup(Twips at)
{
    F6.set(0, addLookupButton(at));
    F6.onClicked(this, [this](int) { openLookup(); });
}

void CodeEntryForm::addStepButtons(Twips left, Twips right)
{
    cmdLeft = addButton(QStringLiteral("←　前へ"), left);
    cmdRight = addButton(QStringLiteral("次へ →"), right);
    connectCommand(cmdLeft, &QPushButton::clicked, [this] { stepTo(false); });
    connectCommand(cmdRight, &QPushButton::clicked, [this] { stepTo(true); });
}

void CodeEntryForm::addCommands(Twips statusLine, int commandsTop)
{
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), statusLine, {.caption = true});
    const QStringList commands = {QStringLiteral("メニューに戻る(Esc)"), QStringLiteral("画面ｸﾘｱ(F1)"),
                                  QStringLiteral("削除(F2)"), QStringLiteral("保存(F10)")};
    for (int i = 0; i < commands.size(); ++i)
        Command.set(i, addButton(commands[i], {360 + i * 1650, commandsTop, 1560, 480}));
    // Esc, F1, F2 and F10 act as Command(0) to Command(3).
    bindCommands(Command, {
        {0, Qt::Key_Escape, [this] { onCommand(0); }},
        {1, Qt::Key_F1, [this] { onCommand(1); }, Typing::Discarded},
        {2, Qt::Key_F2, [this] { onCommand(2); }},
        {3, Qt::Key_F10, [this] { onCommand(3); }},
    });
}

// ---------------------------------------------------------------- clearing

void CodeEntryForm::ClearEntry()
{
    ClearForm(*this);
    shown_.clear();
    // With no code left the box stays empty: a save then says so.
    OfferFreeCode(ebox(0), rules_.table);
    newFlag_ = true;
    clearOwnState();
    // The focus goes where the selection shows: typing after a save or a
    // delete from another box replaces the offered code, as it looks.
    SelectAllText(ebox(0));
}

void CodeEntryForm::declareCodeBox(std::function<QString(NumberFault)> notice)
{
    const bool shortCode = db().columnType(rules_.table, QStringLiteral("Code")).type == ftype::Integer;
    NumberRule rule = CodeRule(shortCode ? 32767 : 2147483647);
    rule.min = 0;   // 0 (or nothing) finds no row on Enter; a save refuses it with the range message
    const QString range = codeRangeNotice();
    DeclareNumberBox(ebox(0), NumberBoxSpec{.caption = QStringLiteral("コード"),
                                            .rule = rule,
                                            .blank = BlankNumber::Zero,
                                            .notice = [notice, range](NumberFault fault) {
                                                const QString own = notice ? notice(fault) : QString();
                                                return own.isEmpty() ? range : own;
                                            },
                                            .useKey = 0});
}

QString CodeEntryForm::codeRangeNotice() const
{
    const bool shortCode = db().columnType(rules_.table, QStringLiteral("Code")).type == ftype::Integer;
    return QStringLiteral("コードは1～%1の数字で入力してください。").arg(shortCode ? 32767 : 2147483647);
}

double CodeEntryForm::codeNumber() const
{
    return double(ReadWholeBox(ebox(0)));
}

void CodeEntryForm::putNextCode(QHash<int64_t, int> &taken)
{
    ++taken[int64_t(codeNumber())];
    const int32_t code = FreeCodeFor(ebox(0), rules_.table);
    // A code freed again meanwhile may come back once; one found taken
    // twice would be tried again and again.
    if (code == 0 || taken.value(code) >= 2)
        throw RefusedInput(NoFreeCodeNotice(), ebox(0));
    ebox(0)->setText(NumToStr(Value(code)));
}

// ---------------------------------------------------------------- loading and stepping

void CodeEntryForm::loadRow(const Recordset &rs)
{
    newFlag_ = false;
    loadedCode_ = NullToZero(rs["Code"]).toDouble();
    showRow(rs);
    // Every box the user can change, as the row filled it.
    QList<QWidget *> boxes;
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || (qobject_cast<QAbstractButton *>(w) && static_cast<QAbstractButton *>(w)->isCheckable()))
            boxes.append(w);
    shown_.take(rs, boxes);
}

void CodeEntryForm::Display()
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(rules_.table), {Value(codeNumber())});
    if (rs.eof()) {
        if (rules_.keepsTypedCode) {
            const QString typed = ebox(0)->text();
            ClearEntry();
            ebox(0)->setText(typed);
        } else {
            ClearEntry();
        }
        newFlag_ = true;
    } else {
        loadRow(rs);
    }
    rs.close();
}

Recordset CodeEntryForm::openStep(bool next, double bound)
{
    const QString sql = next ? QStringLiteral("SELECT * FROM %1 WHERE Code>=? ORDER BY Code")
                             : QStringLiteral("SELECT * FROM %1 WHERE Code<=? ORDER BY Code DESC");
    return Recordset(db(), sql.arg(rules_.table), {Value(bound)});
}

void CodeEntryForm::stepTo(bool next)
{
    const double n = codeNumber();
    if (!next && n <= 1)
        return;
    // Half-way codes round to the even neighbour, as whole-number rounding does.
    const double bound = std::nearbyint(next ? n + 1 : n - 1);
    Recordset rs = openStep(next, bound);
    if (rs.eof()) {
        newFlag_ = true;
        ClearEntry();
    } else {
        ebox(0)->setText(NullToStr(rs["Code"]));
        loadRow(rs);
    }
    rs.close();
}

void CodeEntryForm::enterOnCode()
{
    Display();
    TruncateToMaxBytes(ebox(0));
    focusNextField(tabIndex(ebox(0)));
}

// ---------------------------------------------------------------- saving

void CodeEntryForm::checkCodeRange() const
{
    if (codeNumber() < 1)
        throw RefusedInput(codeRangeNotice(), ebox(0));
}

void CodeEntryForm::Register()
{
    // The box left empty when no code was free: said before anything else
    // is asked of the record.
    if (newFlag_ && NoCodeLeftFor(ebox(0), rules_.table))
        throw RefusedInput(NoFreeCodeNotice(), ebox(0));
    checkSavable();
    checkCodeRange();
    // A shown row is the only row a save may change: a code typed over it
    // without Enter names a row the user has not seen.
    if (!newFlag_ && codeNumber() != loadedCode_)
        throw RefusedInput(kNoRow, ebox(0));
    // A lock that does not clear goes on to the boundary, which says why
    // nothing was stored; the wait for it is the database layer's.
    bool renumbered = false;
    // How often each code was found taken on the way: none is tried more
    // than twice, so the save ends, stored or refused.
    QHash<int64_t, int> taken;
    for (;;) {
        Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(rules_.table), {Value(codeNumber())});
        if (rs.eof() && !newFlag_) {
            rs.close();
            throw RefusedInput(kNoRow, ebox(0));
        }
        if (!rs.eof() && newFlag_) {
            // Taken meanwhile by another workstation, or typed over
            // without Enter: a new record never overwrites a row.
            rs.close();
            renumbered = true;
            putNextCode(taken);
            continue;
        }
        if (rs.eof())
            rs.addNew();
        else
            rs.edit();
        const bool written = writeRow(rs, renumbered, taken);
        rs.close();
        if (written)
            break;
    }
    if (renumbered)
        AlertBox(renumberedNotice());
}

bool CodeEntryForm::writeRow(Recordset &rs, bool &renumbered, QHash<int64_t, int> &taken)
{
    for (;;) {
        try {
            writeFields(rs);
            rs.update();
            // What was stored counts as shown should the row be saved again.
            shown_.written(rs);
            return true;
        } catch (const DbError &e) {
            shown_.dropPending();
            // The code went to another workstation between the look-up and
            // the write.
            if (!e.isDuplicate() || !newFlag_)
                throw;
            AlertBox(kDuplicate);
            putNextCode(taken);
            if (rules_.onDuplicateKey == OnDuplicateKey::LookUpAgain)
                return false;
            renumbered = true;
        }
    }
}

void CodeEntryForm::writeShownField(Recordset &rs, const QString &column, const QList<QWidget *> &boxes,
                                    const Value &value, const QString &caption)
{
    SetChangedField(rs, &shown_, column, boxes, value, caption);
}

// ---------------------------------------------------------------- deleting

void CodeEntryForm::Delete()
{
    const double code = codeNumber();
    {
        Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(rules_.table), {Value(code)});
        if (rs.eof()) {
            // Said before any question: there is nothing to delete.
            ui::MsgBox(QStringLiteral("登録されていません。"));
            return;
        }
        if (inUse(code, rs)) {
            ui::MsgBox(QStringLiteral("このコードは使用されています。"));
            return;
        }
    }
    // The question names the boxes as typed.
    if (!AskDelete(ebox(0)->text(), ebox(rules_.questionBox)->text()))
        return;
    db().exec(QStringLiteral("DELETE FROM %1 WHERE Code=?").arg(rules_.table), {Value(code)});
}

// ---------------------------------------------------------------- keys and buttons

void CodeEntryForm::onCommand(int index)
{
    switch (index) {
    case 0:
        close();
        break;
    case 1:
        ClearEntry();
        break;
    case 2:
        Delete();
        ClearEntry();
        break;
    case 3:
        Register();
        ClearEntry();
        break;
    default:
        break;
    }
}

void CodeEntryForm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        unloadLookup();
}

} // namespace kr
