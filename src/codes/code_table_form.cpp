#include "code_table_form.h"

#include "code_common.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/interaction.h"
#include "shell/help_kanji_frm.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <cmath>

namespace kr {

namespace {

// Design of the screen in twips.
constexpr int kWidth = 7200;
constexpr int kLabelLeft = 600;
constexpr int kBoxLeft = 1860;
constexpr int kRowHeight = 480;
constexpr int kFirstRowTop = 960;

const QString kNoRow = QStringLiteral("データが異常です。");
const QString kDuplicate = QStringLiteral("既に存在します。");

} // namespace

CodeTableForm::CodeTableForm(const CodeTableSpec &spec, QWidget *parent) : Form(parent), spec_(spec)
{
    setObjectName(spec_.screen);

    Title = addLabel(spec_.heading, {360, 180, 6480, 480},
                     {.points = 15.75, .align = Qt::AlignCenter, .caption = true});
    QFont tf = Title->font();
    tf.setBold(true);
    Title->setFont(tf);

    int top = kFirstRowTop;
    addLabel(QStringLiteral("コード"), {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
    ebox.set(0, addTextBox({kBoxLeft, top, 1200, 360}, 0,
                           {.maxLength = spec_.codeMaxChars, .ime = Ime::Off, .align = Qt::AlignRight}));
    auto *f6 = addButton(QString(), {kBoxLeft + 1260, top, 360, 360});
    f6->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    F6.set(0, f6);

    top += kRowHeight;
    addLabel(spec_.nameCaption, {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
    ebox.set(1, addTextBox({kBoxLeft, top, 4800, 360}, 1, {.maxLength = spec_.nameMaxLength, .ime = Ime::Hiragana}));

    for (int i = 0; i < spec_.numbers.size(); ++i) {
        const CodeNumberField &n = spec_.numbers[i];
        top += kRowHeight;
        addLabel(n.caption, {kLabelLeft, top + 30, 1200, 300}, {.caption = true});
        ebox.set(2 + i, addTextBox({kBoxLeft, top, 720, 360}, 2 + i,
                                   {.maxLength = n.maxChars, .ime = Ime::Off, .align = Qt::AlignRight}));
        if (!n.hint.isEmpty()) {
            QLabel *hint = addLabel(n.hint, {kBoxLeft + 840, top + 30, 3960, 300});
            if (i == 0)
                hint->setObjectName(QStringLiteral("Label1"));
        }
    }

    top += kRowHeight + 120;
    cmdLeft = addButton(QStringLiteral("←　前へ"), {kBoxLeft, top, 1500, 420});
    cmdRight = addButton(QStringLiteral("次へ →"), {kBoxLeft + 1620, top, 1500, 420});

    top += 600;
    message = addLabel(QStringLiteral("リターンキーで次の項目に進む"), {360, top, 6480, 300}, {.caption = true});

    top += 420;
    const QStringList commands = {QStringLiteral("メニューに戻る(Esc)"), QStringLiteral("画面ｸﾘｱ(F1)"),
                                  QStringLiteral("削除(F2)"), QStringLiteral("保存(F10)")};
    for (int i = 0; i < commands.size(); ++i)
        Command.set(i, addButton(commands[i], {360 + i * 1650, top, 1560, 480}));

    setDesign(spec_.caption, kWidth, top + 480 + 240);

    Command.onClicked(this, [this](int i) { onCommand(i); });
    F6.onClicked(this, [this](int) { search(); });
    connect(cmdLeft, &QPushButton::clicked, this, [this] { stepTo(false); });
    connect(cmdRight, &QPushButton::clicked, this, [this] { stepTo(true); });
}

void CodeTableForm::init()
{
    setKeyPreview(true);
    ClearEntry();
}

// ---------------------------------------------------------------- clearing and numbering

void CodeTableForm::GetNextCode(int32_t &code)
{
    Recordset rs(db(), QStringLiteral("SELECT Code FROM %1 ORDER BY Code DESC LIMIT 1").arg(spec_.table));
    code = rs.eof() ? 1 : int32_t(NullToZero(rs["Code"]).toInt64() + 1);
    rs.close();
}

void CodeTableForm::ClearEntry()
{
    ClearForm(*this);
    int32_t next = 0;
    GetNextCode(next);
    ebox(0)->setText(QString::number(next));
    newFlag_ = true;
    // The text is selected where the focus is; the focus stays.
    ebox(0)->selectAll();
}

double CodeTableForm::codeNumber() const
{
    return ValDigits(ebox(0)->text());
}

// ---------------------------------------------------------------- loading and stepping

void CodeTableForm::showRow(const Recordset &rs)
{
    newFlag_ = false;
    loadedCode_ = NullToZero(rs["Code"]).toDouble();
    ebox(0)->setText(NullToStr(rs["Code"]));
    ebox(1)->setText(NullToStr(rs["Namae"]));
    for (int i = 0; i < spec_.numbers.size(); ++i)
        ebox(2 + i)->setText(NullToStr(NullToZero(rs[spec_.numbers[i].field])));
}

void CodeTableForm::Display()
{
    Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(spec_.table), {Value(codeNumber())});
    if (rs.eof()) {
        newFlag_ = true;
        if (spec_.keepsTypedCode) {
            const QString typed = ebox(0)->text();
            ClearEntry();
            ebox(0)->setText(typed);
        } else {
            ClearEntry();
        }
    } else {
        showRow(rs);
    }
    rs.close();
}

void CodeTableForm::stepTo(bool next)
{
    const double n = codeNumber();
    if (!next && n <= 1)
        return;
    // Half-way codes round to the even neighbour, as whole-number rounding does.
    const double bound = std::nearbyint(next ? n + 1 : n - 1);
    const QString sql = next ? QStringLiteral("SELECT * FROM %1 WHERE Code>=? ORDER BY Code")
                             : QStringLiteral("SELECT * FROM %1 WHERE Code<=? ORDER BY Code DESC");
    Recordset rs(db(), sql.arg(spec_.table), {Value(bound)});
    if (rs.eof()) {
        newFlag_ = true;
        ClearEntry();
    } else {
        showRow(rs);
    }
    rs.close();
}

// ---------------------------------------------------------------- saving

void CodeTableForm::Register()
{
    if (!HasText(ebox(1)->text()))
        return;
    // A shown row is the only row a save may change: a code typed over it
    // without Enter names a row the user has not seen.
    if (!newFlag_ && codeNumber() != loadedCode_) {
        AlertBox(kNoRow);
        return;
    }
    bool renumbered = false;
    int lockAttempts = 0;
    auto renumber = [&] {
        renumbered = true;
        int32_t next = 0;
        GetNextCode(next);
        ebox(0)->setText(NumToStr(Value(next)));
    };
    for (;;) {
        try {
            Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(spec_.table),
                         {Value(codeNumber())});
            if (rs.eof() && !newFlag_) {
                rs.close();
                AlertBox(kNoRow);
                return;
            }
            if (!rs.eof() && newFlag_) {
                // Taken meanwhile by another workstation, or typed over
                // without Enter: a new record never overwrites a row.
                rs.close();
                renumber();
                continue;
            }
            if (rs.eof())
                rs.addNew();
            else
                rs.edit();
            for (;;) {
                try {
                    rs.setField(QStringLiteral("Code"), Value(codeNumber()));
                    rs.setField(QStringLiteral("Namae"),
                                FieldValueFromText(rs, QStringLiteral("Namae"), BlankToSpace(ebox(1)->text())));
                    for (int i = 0; i < spec_.numbers.size(); ++i)
                        rs.setField(spec_.numbers[i].field, Value(ValDigits(ebox(2 + i)->text())));
                    rs.update();
                    break;
                } catch (const DbError &e) {
                    // The code went to another workstation between the look-up
                    // and the write: the same new row under the next code.
                    if (!e.isDuplicate() || !newFlag_)
                        throw;
                    AlertBox(kDuplicate);
                    renumber();
                }
            }
            rs.close();
            break;
        } catch (const DbError &e) {
            if (e.isLock() && codes::RetryAfterLock(lockAttempts))
                continue;
            return;   // a lock that outlasted the wait was reported; others end the save silently
        }
    }
    if (renumbered)
        AlertBox(QStringLiteral("マスターは、No.") + DigitsOnly(ebox(0)->text()) + QStringLiteral("で登録しました。"));
}

// ---------------------------------------------------------------- deleting

bool CodeTableForm::inUse(double code, const QString &storedName)
{
    const CodeUsageCheck &u = spec_.usage;
    if (u.sql.isEmpty())
        return false;
    Value param;
    if (u.bind == CodeUsageCheck::Bind::Code) {
        param = Value(code);
    } else {
        if (!HasText(storedName))
            return false;   // a row without a name is named by nobody
        param = Value(storedName);
    }
    Recordset rs(db(), u.sql, {param});
    return !rs.eof();
}

void CodeTableForm::Delete()
{
    const double code = codeNumber();
    QString storedName;
    {
        Recordset rs(db(), QStringLiteral("SELECT * FROM %1 WHERE Code=?").arg(spec_.table), {Value(code)});
        if (rs.eof())
            return;
        storedName = NullToStr(rs["Namae"]);
    }
    if (inUse(code, storedName)) {
        codes::ShowCodeInUse();
        return;
    }
    // The question names the boxes as typed.
    if (!codes::AskDelete(ebox(0)->text(), ebox(1)->text()))
        return;
    db().exec(QStringLiteral("DELETE FROM %1 WHERE Code=?").arg(spec_.table), {Value(code)});
}

// ---------------------------------------------------------------- search

void CodeTableForm::enterOnCode()
{
    Display();
    TruncateToMaxBytes(ebox(0));
    focusNextField(tabIndex(ebox(0)));
}

void CodeTableForm::search()
{
    HelpKanji_frm &help = HelpKanji_frm::instance();
    help.init(spec_.searchKey, QString());
    ui::ExecModal(help);
    if (!help.Selected)
        return;
    ebox(0)->setText(help.SelCode);
    enterOnCode();
}

// ---------------------------------------------------------------- keys and buttons

bool CodeTableForm::keyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F1:
        ClearEntry();
        return true;
    case Qt::Key_F2:
        Delete();
        ClearEntry();
        return true;
    case Qt::Key_F10:
        Register();
        ClearEntry();
        return true;
    default:
        return false;
    }
}

bool CodeTableForm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == ebox(0)) {
        if (key == Qt::Key_F6) {
            search();
            return true;
        }
        if (key == Qt::Key_Return) {
            enterOnCode();
            return true;
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

void CodeTableForm::onCommand(int index)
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

void CodeTableForm::closeEvent(QCloseEvent *e)
{
    Form::closeEvent(e);
    if (e->isAccepted())
        HelpKanji_frm::unload();
}

} // namespace kr
