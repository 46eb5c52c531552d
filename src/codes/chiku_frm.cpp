#include "chiku_frm.h"

#include "code_common.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/field_value.h"
#include "shared/ui/combo.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/fields.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"
#include "shell/help_chiku_frm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace kr {

namespace {

const QString kMark = QStringLiteral("○");

// A LIKE pattern matching texts that begin with the given text, taken
// literally: the search text is no pattern of its own.
QString BeginsWithPattern(const QString &text)
{
    QString p = text;
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return p + QLatin1Char('%');
}

// The listed form of a directory postal code: three characters, a hyphen,
// the last four.
QString ListedPostalCode(const QString &code)
{
    return code.left(3) + QLatin1Char('-') + code.right(4);
}

} // namespace

Chiku_frm::Chiku_frm(QWidget *parent)
    : CodeEntryForm({.table = QStringLiteral("Chiku"),
                     .keepsTypedCode = true,
                     .onDuplicateKey = OnDuplicateKey::LookUpAgain,
                     .questionBox = 2},   // the ward, not the postal code
                    parent)
{
    setObjectName(QStringLiteral("Chiku_frm"));

    addHeading(QStringLiteral("地区マスター"), {360, 150, 7920, 480});

    const LabelOpts cap{.caption = true};
    addLabel(QStringLiteral("コード"), {360, 870, 1080, 300}, cap);
    ebox.set(0, addTextBox({1500, 840, 1000, 360}, 0, {.ime = Ime::Off, .align = Qt::AlignRight}));
    declareCodeBox([](NumberFault fault) {
        return fault == NumberFault::NotANumber || fault == NumberFault::Blank || fault == NumberFault::TooSmall
                ? QStringLiteral("コード番号は不正です。") : QString();
    });
    addLabel(QStringLiteral("支部"), {2760, 870, 600, 300}, cap);
    cbox.set(0, addComboBox({3420, 840, 2400, 360}, 1));
    addCodeLookup({5880, 840, 360, 360});

    addLabel(QStringLiteral("郵便番号"), {360, 1350, 1080, 300}, cap);
    ebox.set(1, addTextBox({1500, 1320, 1300, 360}, 2, {.maxLength = 8, .ime = Ime::Off, .narrow = true}));
    addLabel(QStringLiteral("区・市・郡"), {360, 1830, 1080, 300}, cap);
    ebox.set(2, addTextBox({1500, 1800, 3600, 360}, 3, {.maxLength = 30, .ime = Ime::Hiragana}));
    addLabel(QStringLiteral("町名"), {360, 2310, 1080, 300}, cap);
    ebox.set(3, addTextBox({1500, 2280, 6000, 360}, 4, {.maxLength = 100, .ime = Ime::Hiragana}));

    for (const auto &[box, column] : {std::pair{1, "yubin"}, {2, "KuSiGun"}, {3, "Machi"}})
        DeclareTextSave(ebox(box), {.column = QStringLiteral("Chiku.") + QLatin1String(column), .keys = {Qt::Key_F10}});
    addStepButtons({1500, 2760, 1400, 420}, {3000, 2760, 1400, 420});

    // The search boxes stand outside the field order: only Enter acts in them.
    addLabel(QStringLiteral("〒検索"), {360, 3390, 1080, 300}, cap);
    Yubinkensaku = addTextBox({1500, 3360, 1500, 360}, -1, {.maxLength = 30, .ime = Ime::Off, .narrow = true});
    addLabel(QStringLiteral("区市郡検索"), {3240, 3390, 1200, 300}, cap);
    kensaku = addTextBox({4500, 3360, 2400, 360}, -1, {.maxLength = 30, .ime = Ime::Hiragana});
    DeclareStoresNothing(Yubinkensaku);
    DeclareStoresNothing(kensaku);

    List = addGrid({360, 3840, 6240, 3360});
    List->setFixedCols(0);
    cmdChkDel = addButton(QStringLiteral("全ﾁｪｯｸ消"), {6720, 3840, 1560, 420});
    cmdAllChk = addButton(QStringLiteral("全ﾁｪｯｸ"), {6720, 4320, 1560, 420});
    cmdAllSave = addButton(QStringLiteral("全更新保存"), {6720, 4800, 1560, 420});

    addCommands({360, 7290, 7920, 300}, 7680);

    setDesign(QStringLiteral("地区"), 8640, 8400);

    connectCommand(cmdAllChk, &QPushButton::clicked, [this] { setAllMarks(true); });
    connectCommand(cmdChkDel, &QPushButton::clicked, [this] { setAllMarks(false); });
    connectCommand(cmdAllSave, &QPushButton::clicked, [this] { registerMarked(); });
    connectCommand(List, &FlexGrid::clicked, [this] { gridClicked(); });
}

void Chiku_frm::init()
{
    FillComboFromSql(QStringLiteral("SELECT Code,Namae FROM Sibu ORDER BY Code"), cbox(0));
    setKeyPreview(true);
    Recordset rs(db(), QStringLiteral("SELECT SibuCode FROM Chiku ORDER BY Code DESC LIMIT 1"));
    defaultBranch_ = rs.eof() ? 1 : int(NullToZero(rs["SibuCode"]).toInt64());
    rs.close();
    ClearEntry();
}

// ---------------------------------------------------------------- clearing

void Chiku_frm::setListHead()
{
    List->setRows(1);
    List->setCols(4);
    const QStringList heads = {QString(), QStringLiteral("〒"), QStringLiteral("区･市･郡"), QStringLiteral("町名")};
    const int widths[] = {400, 1000, 1500, 2000};
    for (int c = 0; c < 4; ++c) {
        List->setTextMatrix(0, c, heads[c]);
        List->setColWidth(c, ScaledTwips(widths[c]));
        List->setColAlignment(c, c == 0 ? flexAlignCenterCenter : flexAlignLeftCenter);
    }
}

void Chiku_frm::clearOwnState()
{
    markMode_ = false;
    shortened_.clear();
    SelectComboByItemData(cbox(0), Value(defaultBranch_));
    setListHead();
}

int Chiku_frm::branchCode() const
{
    return ComboItemData(cbox(0));
}

// ---------------------------------------------------------------- loading and stepping

void Chiku_frm::showRow(const Recordset &rs)
{
    ebox(1)->setText(NullToStr(rs["yubin"]));
    ebox(2)->setText(NullToStr(rs["KuSiGun"]));
    ebox(3)->setText(NullToStr(rs["Machi"]));
    const Value branch = NullToZero(rs["SibuCode"]);
    SelectComboByItemData(cbox(0), branch);
    defaultBranch_ = int(branch.toInt64());
}

Recordset Chiku_frm::openStep(bool next, double bound)
{
    const QString sql = next ? QStringLiteral("SELECT * FROM Chiku WHERE Code>=? AND SibuCode=? ORDER BY Code,SibuCode")
                             : QStringLiteral("SELECT * FROM Chiku WHERE Code<=? AND SibuCode=? ORDER BY Code DESC,SibuCode");
    return Recordset(db(), sql, {Value(bound), Value(branchCode())});
}

// ---------------------------------------------------------------- saving one row

namespace {

// The district's texts: column, box and caption.
struct ChikuText {
    const char *column;
    int box;
    const char *caption;
};
const ChikuText kChikuTexts[] = {{"yubin", 1, "郵便番号"}, {"KuSiGun", 2, "区・市・郡"}, {"Machi", 3, "町名"}};

} // namespace

void Chiku_frm::checkSavable()
{
    if (codeNumber() == 0)
        throw RefusedInput(QStringLiteral("コード番号は不正です。"), ebox(0));
    // Stored whole or refused naming the box, however the text came (typed,
    // stored before, taken from the postal-code directory's list).
    QList<TextIntoColumn> texts;
    for (const ChikuText &t : kChikuTexts)
        texts.append({QString::fromLatin1(t.column), ebox(t.box), QString::fromUtf8(t.caption)});
    RefuseTextLongerThanColumn(db(), QStringLiteral("Chiku"), texts);
}

void Chiku_frm::writeFields(Recordset &rs)
{
    rs.setField(QStringLiteral("Code"), Value(int32_t(codeNumber())));
    writeShownField(rs, QStringLiteral("SibuCode"), {cbox(0)}, Value(branchCode()), QStringLiteral("支部"));
    for (const ChikuText &t : kChikuTexts) {
        const QString column = QString::fromLatin1(t.column);
        writeShownField(rs, column, {ebox(t.box)}, WholeFieldValue(rs, column, BlankToSpace(ebox(t.box)->text())),
                        QString::fromUtf8(t.caption));
    }
}

QString Chiku_frm::renumberedNotice() const
{
    return QStringLiteral("コード番号は ") + ebox(0)->text() + QStringLiteral(" で登録されました。");
}

// ---------------------------------------------------------------- deleting

// No field of any register holds a district code. Members reach their
// district through their office postal code (the district lists join
// Kaiin.oYubin to Chiku.yubin), so a district is in use while a member's
// office postal code is its postal code and no other district row keeps
// that postal code listed.
bool Chiku_frm::inUse(double code, const Recordset &row)
{
    const QString postalCode = NullToStr(row["yubin"]);
    if (!HasText(postalCode))
        return false;
    Recordset rs(db(),
                 QStringLiteral("SELECT KaiinNo FROM Kaiin WHERE oYubin=? AND NOT EXISTS "
                                "(SELECT 1 FROM Chiku WHERE yubin=? AND Code<>?) LIMIT 1"),
                 {Value(postalCode), Value(postalCode), Value(code)});
    return !rs.eof();
}

// ---------------------------------------------------------------- the postal-code directory

void Chiku_frm::searchZip(const QString &text, SearchBy by)
{
    if (!HasText(text))
        return;
    QString t = TrimBlanks(text);
    t.remove(QLatin1Char('-'));
    if (t.isEmpty())
        return;
    setListHead();
    shortened_.clear();
    const QString column = by == SearchBy::PostalCode ? QStringLiteral("Yubin") : QStringLiteral("KuSiGun");
    Recordset rs(db(), QStringLiteral("SELECT Yubin,Ken,KuSiGun,Machi FROM Zip WHERE %1 LIKE ? ESCAPE '\\'").arg(column),
                 {Value(BeginsWithPattern(t))});
    if (rs.eof())
        return;
    const int n = rs.recordCount();
    List->setRedraw(false);
    List->setRows(n + 1);
    // The directory's columns are wider than the district's: each text is
    // shown as the district's column will hold it, and a row that lost
    // something is remembered for the question before the save.
    const QList<std::pair<int, ColumnType>> columns = {{1, db().columnType(QStringLiteral("Chiku"), QStringLiteral("yubin"))},
                                                      {2, db().columnType(QStringLiteral("Chiku"), QStringLiteral("KuSiGun"))},
                                                      {3, db().columnType(QStringLiteral("Chiku"), QStringLiteral("Machi"))}};
    int row = 1;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++row) {
        List->setTextMatrix(row, 0, kMark);
        const QString texts[] = {QString(), ListedPostalCode(NullToStr(rs["Yubin"])), NullToStr(rs["KuSiGun"]),
                                 NullToStr(rs["Machi"])};
        for (const auto &[col, type] : columns) {
            List->setTextMatrix(row, col, FieldValueFromText(type, texts[col]).toString());
            if (LongerThanField(type, BlankToSpace(texts[col])))
                shortened_[row] << List->textMatrix(0, col);
        }
    }
    List->setRedraw(true);
    markMode_ = true;
}

void Chiku_frm::gridClicked()
{
    const int row = List->mouseRow();
    if (row < 1 || row >= List->rows())
        return;
    if (markMode_)
        List->setTextMatrix(row, 0, List->textMatrix(row, 0) == kMark ? QString() : kMark);
    else
        copyRowToBoxes(row);
}

void Chiku_frm::copyRowToBoxes(int row)
{
    if (row < 1 || row >= List->rows())
        return;
    ebox(2)->setText(List->textMatrix(row, 2));
    ebox(3)->setText(List->textMatrix(row, 3));
}

void Chiku_frm::setAllMarks(bool on)
{
    for (int r = 1; r < List->rows(); ++r)
        List->setTextMatrix(r, 0, on ? kMark : QString());
}

Chiku_frm::ShortenedRows Chiku_frm::askAboutShortened(const QList<int> &rows)
{
    // Named by their place in the grid and their postal code, with the
    // columns cut; a long list ends in a count.
    constexpr int kListed = 10;
    QStringList lines;
    for (int i = 0; i < rows.size() && i < kListed; ++i)
        lines << QStringLiteral("  %1行目 %2: %3")
                     .arg(rows[i])
                     .arg(List->textMatrix(rows[i], 1), shortened_.value(rows[i]).join(QStringLiteral("、")));
    if (rows.size() > kListed)
        lines << QStringLiteral("  ほか %1 行").arg(rows.size() - kListed);
    const int answer = ui::MsgBox(
        QStringLiteral("地区マスターの桁に入りきらないため、短くして表示した行が %1 行あります。\n").arg(rows.size())
            + lines.join(QLatin1Char('\n'))
            + QStringLiteral("\nはい: 表示のとおり短くして登録します。\nいいえ: これらの行を除いて登録します。\nキャンセル: 何も登録しません。"),
        ui::MsgButtons::YesNoCancel, ui::MsgIcon::Question);
    if (answer == ui::MsgYes)
        return ShortenedRows::Store;
    if (answer == ui::MsgNo)
        return ShortenedRows::LeaveOut;
    return ShortenedRows::StoreNothing;
}

void Chiku_frm::registerMarked()
{
    if (List->rows() <= 1)
        return;
    QList<int> marked, cut;
    for (int r = 1; r < List->rows(); ++r) {
        if (List->textMatrix(r, 0).isEmpty())
            continue;
        marked << r;
        if (shortened_.contains(r))
            cut << r;
    }
    // Before anything is stored, the office decides on the rows it was
    // shown shorter than the directory has them.
    bool leftOut = false;
    if (!cut.isEmpty()) {
        switch (askAboutShortened(cut)) {
        case ShortenedRows::Store:
            break;
        case ShortenedRows::LeaveOut:
            for (int r : cut)
                marked.removeOne(r);
            leftOut = true;
            if (marked.isEmpty()) {
                ui::MsgBox(QStringLiteral("短くなる行を除くと、登録する行がありません。"));
                return;
            }
            break;
        case ShortenedRows::StoreNothing:
            return;   // the list and its marks stay for another try
        }
    }
    const int b = branchCode();
    defaultBranch_ = b;
    // All or nothing: a failure half-way leaves the table as it was and the
    // marks stay for another try (a lock is reported by the error boundary).
    // The grid shows each row as FieldValueFromText makes it (searchZip), so
    // its cut here takes nothing the office saw; it still gives a blank cell
    // the stored form of nothing.
    InTransaction(db(), [&] {
        for (int r : marked) {
            const QString postal = List->textMatrix(r, 1);
            Recordset rs(db(), QStringLiteral("SELECT * FROM Chiku WHERE yubin=?"), {Value(postal)});
            if (rs.eof()) {
                const int32_t code = FreeCodeFor(ebox(0), QStringLiteral("Chiku"));
                if (code == 0)
                    throw RefusedInput(NoFreeCodeNotice() + QStringLiteral("\n何も登録していません。"));
                rs.addNew();
                rs.setField(QStringLiteral("Code"), Value(code));
                rs.setField(QStringLiteral("yubin"), FieldValueFromText(rs, QStringLiteral("yubin"), BlankToSpace(postal)));
            } else {
                rs.edit();
            }
            rs.setField(QStringLiteral("SibuCode"), Value(b));
            rs.setField(QStringLiteral("KuSiGun"), FieldValueFromText(rs, QStringLiteral("KuSiGun"), BlankToSpace(List->textMatrix(r, 2))));
            rs.setField(QStringLiteral("Machi"), FieldValueFromText(rs, QStringLiteral("Machi"), BlankToSpace(List->textMatrix(r, 3))));
            rs.update();
            rs.close();
        }
    });
    ui::MsgBox(leftOut ? QStringLiteral("完了\n短くなる %1 行は登録していません。").arg(cut.size()) : QStringLiteral("完了"));
    ClearEntry();
}

// ---------------------------------------------------------------- the district list

void Chiku_frm::openLookup()
{
    // The list stays open beside the screen; a district picked in it is
    // taken over at the next press.
    HelpChiku_frm &help = HelpChiku_frm::instance();
    help.init(cbox(0));
    ui::ShowModeless(help);
    if (!HelpChiku_frm::Selected)
        return;
    ebox(0)->setText(HelpChiku_frm::SelCode);
    enterOnCode();
}

// ---------------------------------------------------------------- keys and buttons

bool Chiku_frm::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // Only Enter acts in the two search boxes; the entry boxes would take
    // Tab as Enter and search.
    if (key == Qt::Key_Tab && (focusWidget() == Yubinkensaku || focusWidget() == kensaku))
        return true;
    return Form::keyDown(key, mods);
}

bool Chiku_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    if (field == Yubinkensaku || field == kensaku) {
        if (key != Qt::Key_Return)
            return false;
        auto *box = static_cast<QLineEdit *>(field);
        searchZip(box->text(), field == Yubinkensaku ? SearchBy::PostalCode : SearchBy::Ward);
        return true;
    }
    if (field == List) {
        if (key != Qt::Key_Return)
            return false;
        copyRowToBoxes(List->row());
        return true;
    }
    if (ebox.indexOf(field) >= 0) {
        if (key == Qt::Key_F6) {
            if (field == ebox(1))
                openLookup();
            return true;
        }
        if (key == Qt::Key_Return) {
            if (field == ebox(0)) {
                enterOnCode();
                return true;
            }
            if (field == ebox(1) && HasText(ebox(1)->text())) {
                searchZip(ebox(1)->text(), SearchBy::PostalCode);
                // A click on a listed row then fills the ward and town.
                markMode_ = false;
            }
        }
    }
    return Form::fieldKeyDown(field, key, mods);
}

void Chiku_frm::fieldLostFocus(QWidget *field)
{
    if (field == cbox(0))
        defaultBranch_ = branchCode();
    Form::fieldLostFocus(field);
}

void Chiku_frm::unloadLookup()
{
    HelpChiku_frm::unload();
}

} // namespace kr
