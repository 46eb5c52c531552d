#include "help_kanji_frm.h"

#include "shared/lookups/codes.h"
#include "shared/lookups/reading_search.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/text/kana.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "shared/ui/interaction.h"
#include "shared/ui/typing_limit.h"

#include <QApplication>
#include <QEvent>
#include <QShowEvent>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace kr {

namespace {

// ---------------------------------------------------------------- the lists

enum class ListKind { Code, Yakuin, Gijiroku, Member, Keihi, KaiinGai, Hojo };

// How a list cell is made from the row's fields.
enum class Cell {
    Text,      // NullToStr
    Number,    // NullToZero: Null shows 0
    Branch,    // name of the branch code
    Time,      // this field and the next as hh:mm
};

// A column of a list: its look, and how its cell is made from the field of
// the same number.
struct Column : GridColumn {
    Cell cell;
};

using namespace colalign;

QList<Column> columnsOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Code:
        return {{{800, R}, Cell::Text}, {{3500, L}, Cell::Text}};
    case ListKind::Yakuin:
        return {{{800, R}, Cell::Text}, {{3500, L}, Cell::Text}, {{400, R}, Cell::Text}};
    case ListKind::Gijiroku:
        return {{{800, R}, Cell::Number}, {{3000, L}, Cell::Text}, {{1500, C}, Cell::Text},
                {{1500, C}, Cell::Time}};
    case ListKind::Member:
        return {{{1000, L}, Cell::Branch}, {{1500, L}, Cell::Text}, {{1000, L}, Cell::Number},
                {{2000, L}, Cell::Text}, {{2000, L}, Cell::Text}, {{1500, L}, Cell::Text},
                {{1500, L}, Cell::Text}};
    case ListKind::Keihi:
        return {{{1000, R}, Cell::Number}, {{1000, R}, Cell::Number}, {{2000, L}, Cell::Text},
                {{1500, L}, Cell::Text}, {{1500, L}, Cell::Text}};
    case ListKind::KaiinGai:
        return {{{800, R}, Cell::Text}, {{2000, L}, Cell::Text}, {{3500, L}, Cell::Text},
                {{1500, L}, Cell::Text}, {{1500, L}, Cell::Text}};
    case ListKind::Hojo:
        return {{{800, R}, Cell::Text}, {{3500, L}, Cell::Text}, {{1500, L}, Cell::Number},
                {{1500, L}, Cell::Text}};
    }
    return {};
}

// The captions over the columns of a list (a band above the rows: row 0
// stays the first result).
QStringList headingsOf(ListKind kind)
{
    const auto u = [](std::initializer_list<const char *> texts) {
        QStringList out;
        for (const char *t : texts)
            out << QString::fromUtf8(t);
        return out;
    };
    switch (kind) {
    case ListKind::Code: return u({"コード", "名称"});
    case ListKind::Yakuin: return u({"コード", "名称", "順位"});
    case ListKind::Gijiroku: return u({"コード", "議題", "日付", "時間"});
    case ListKind::Member: return u({"支部", "管理番号", "会員番号", "ﾌﾘｶﾞﾅ", "名前", "TEL", "FAX"});
    case ListKind::Keihi: return u({"番号", "会員番号", "名前", "TEL", "FAX"});
    case ListKind::KaiinGai: return u({"コード", "ﾌﾘｶﾞﾅ", "名前", "TEL", "FAX"});
    case ListKind::Hojo: return u({"コード", "名前", "会員番号", "TEL"});
    }
    return {};
}

// The columns a choice returns: SelCode, and SelKaiinNo (-1: not written).
struct Returned {
    int code;
    int kaiinNo;
};

Returned returnedOf(ListKind kind)
{
    switch (kind) {
    case ListKind::Member: return {1, 2};
    case ListKind::Keihi: return {0, 1};
    case ListKind::Hojo: return {0, 2};
    default: return {0, -1};
    }
}

// Every key the callers use. Table names come from here only, never from
// what a caller or the user passes.
struct KeyInfo {
    const char *key;
    const char *caption;   // text of the name label
    ListKind kind;
    const char *table;     // code tables only
};

const KeyInfo kKeys[] = {
    {"HaigyouRiyu", "廃業理由", ListKind::Code, "HaigyouRiyu"},
    {"Iin", "委員会", ListKind::Code, "Iin"},
    {"Kaigi", "会議", ListKind::Code, "Kaigi"},
    {"Bu", "部", ListKind::Code, "Bu"},
    {"Kubun", "区分", ListKind::Code, "Kubun"},
    {"Katagaki", "肩書", ListKind::Code, "Katagaki"},
    {"Bunrui", "分類", ListKind::Code, "Bunrui"},
    {"Sibu", "支部名称", ListKind::Code, "Sibu"},
    {"Bukai", "専門部会名称", ListKind::Code, "Bukai"},
    {"Sikaku", "資格名称", ListKind::Code, "Sikaku"},
    {"etcSikaku", "その他資格名称", ListKind::Code, "EtcSikaku"},
    {"HyosyouJoken", "表彰名称", ListKind::Code, "HyosyouJoken"},
    {"Yakuin", "役員名称", ListKind::Yakuin, nullptr},
    {"Gijiroku", "議題", ListKind::Gijiroku, nullptr},
    {"Kaiin", "会員名", ListKind::Member, nullptr},
    {"delKaiin", "削除会員名", ListKind::Member, nullptr},
    {"Azukari", "会員名", ListKind::Member, nullptr},
    {"Keihi", "会員名", ListKind::Keihi, nullptr},
    {"KaiinGai", "会員外名", ListKind::KaiinGai, nullptr},
    {"Hojo", "補助者", ListKind::Hojo, nullptr},
};

// Keys are compared exactly as written.
const KeyInfo *infoOf(const QString &key)
{
    for (const auto &k : kKeys)
        if (key == QLatin1String(k.key))
            return &k;
    return nullptr;
}

bool isPersonKind(ListKind kind)
{
    return kind == ListKind::Member || kind == ListKind::Keihi || kind == ListKind::KaiinGai
        || kind == ListKind::Hojo;
}

// The statement of a person key with its search conditions in the place of
// %1. Conditions are bound: what the user typed is searched for as those
// characters, apostrophes and pattern characters included.
QString personStatement(const QString &key)
{
    if (key == QLatin1String("Kaiin"))
        return QStringLiteral("SELECT SibuCode, KanriNo, KaiinNo, Kana, Namae, oTel, oFax FROM Kaiin"
                              " WHERE KaiinNo > 0 AND (DelFlag = 0 OR DelFlag IS NULL)%1 ORDER BY KaiinNo");
    if (key == QLatin1String("delKaiin"))
        return QStringLiteral("SELECT SibuCode, KanriNo, KaiinNo, Kana, Namae, oTel, oFax FROM Kaiin"
                              " WHERE KaiinNo > 0 AND DelFlag = 1%1 ORDER BY KaiinNo");
    if (key == QLatin1String("Azukari"))
        return QStringLiteral(
            "SELECT Kaiin.SibuCode, Kaiin.KanriNo, Kaiin.KaiinNo, Kaiin.Kana, Kaiin.Namae, Kaiin.oTel, Kaiin.oFax"
            " FROM Kaiin INNER JOIN KaiinKaihi ON Kaiin.KaiinNo = KaiinKaihi.KaiinNo"
            " WHERE Kaiin.KaiinNo > 0 AND (KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)%1"
            " ORDER BY Kaiin.KaiinNo");
    if (key == QLatin1String("Keihi"))
        return QStringLiteral(
            "SELECT Keihi.Code, Keihi.KaiinNo, Kaiin.Namae, Kaiin.oTel, Kaiin.oFax"
            " FROM Kaiin INNER JOIN Keihi ON Kaiin.KaiinNo = Keihi.KaiinNo"
            " WHERE Kaiin.KaiinNo > 0 AND (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)%1 ORDER BY Keihi.Code");
    if (key == QLatin1String("KaiinGai"))
        return QStringLiteral("SELECT Code, Kana, Namae, Tel, Fax FROM KaiinGai"
                              " WHERE Code > 0 AND (DelFlag = 0 OR DelFlag IS NULL)%1 ORDER BY Code");
    if (key == QLatin1String("Hojo"))
        return QStringLiteral(
            "SELECT Hojo.Code, Hojo.Namae, Hojo.KaiinNo, Hojo.Tel, Hojo.Fax, HojoHaisiData.HaisiBi"
            " FROM Hojo LEFT JOIN HojoHaisiData ON Hojo.Code = HojoHaisiData.Code"
            " WHERE Hojo.KaiinNo = ? AND (Hojo.DelFlag = 0 OR Hojo.DelFlag IS NULL)"
            " AND HojoHaisiData.HaisiBi IS NULL%1 ORDER BY Hojo.Code");
    return QString();
}

// The statement of a code key; with byName the rows whose name holds the
// bound text. The table name comes from the key table, never from the caller.
QString codeStatement(const KeyInfo &info, bool byName)
{
    const QString select = info.kind == ListKind::Yakuin
        ? QStringLiteral("SELECT Code, Namae, Priority FROM Yakuin")
        : QStringLiteral("SELECT Code, Namae FROM ") + QLatin1String(info.table);
    return select + (byName ? QStringLiteral(" WHERE InStr(Namae, ?) > 0") : QString())
        + QStringLiteral(" ORDER BY Code");
}

// The fields the reading, name, telephone and fax boxes search, by key.
QStringList searchedFields(const QString &key)
{
    if (key == QLatin1String("KaiinGai"))
        return {QStringLiteral("KaiinGai.Kana"), QStringLiteral("KaiinGai.Namae"), QStringLiteral("KaiinGai.Tel"),
                QStringLiteral("KaiinGai.Fax")};
    if (key == QLatin1String("Hojo"))
        return {QStringLiteral("Hojo.Kana"), QStringLiteral("Hojo.Namae"), QStringLiteral("Hojo.Tel"),
                QStringLiteral("Hojo.Fax")};
    // Members: the office telephone and fax.
    return {QStringLiteral("Kaiin.Kana"), QStringLiteral("Kaiin.Namae"), QStringLiteral("Kaiin.oTel"),
            QStringLiteral("Kaiin.oFax")};
}

// The member number given for "Hojo"; nullopt when it is no number.
std::optional<int64_t> hojoKaiinNo(const QString &extra)
{
    bool ok = false;
    const qlonglong n = extra.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

const char *const kDesignCaption = "名前（漢字）";

} // namespace

HelpKanji_frm::HelpKanji_frm()
{
    setDesign(QStringLiteral("さがす"), 9255, 8625);
    constexpr double big = 12;   // points of the search boxes

    iCaption.set(0, addLabel(QStringLiteral("ﾌﾘｶﾞﾅ"), {1125, 150, 1515, 285}));
    KensakuKana = addTextBox({2745, 150, 3975, 315}, 0, {.maxLength = 44, .ime = Ime::HalfKatakana, .points = big});
    iCaption.set(1, addLabel(QString::fromUtf8(kDesignCaption), {1110, 555, 1515, 285}));
    KensakuKanji = addTextBox({2745, 540, 3975, 315}, 1, {.maxLength = 44, .ime = Ime::Hiragana, .points = big});
    iCaption.set(2, addLabel(QStringLiteral("TEL"), {1110, 945, 1515, 285}));
    KensakuTel = addTextBox({2745, 930, 3975, 315}, 2, {.maxLength = 13, .ime = Ime::Off, .points = big, .narrow = true});
    iCaption.set(3, addLabel(QStringLiteral("FAX"), {1110, 1320, 1515, 285}));
    KensakuFax = addTextBox({2745, 1305, 3975, 315}, 3, {.maxLength = 13, .ime = Ime::Off, .points = big, .narrow = true});
    for (QLineEdit *box : {KensakuKana, KensakuKanji, KensakuTel, KensakuFax})
        DeclareStoresNothing(box);   // what is searched for
    ClrBtn = addClickLabel(QStringLiteral("クリア"), {7740, 750, 720, 210});
    Btn = addButton(QStringLiteral("さがす"), {7605, 1140, 1170, 375}, 4);
    addList({360, 1845, 8640, 6345}, 5, false, {.points = 11.25});
    List->setFixedRows(0);
    List->setFixedCols(0);
    List->setRows(0);
    addRowCursor(8);
    message = addLabel(QStringLiteral("クリック または　Enter で決定"), {390, 8235, 8520, 285});

    // Keys do only what the table of this dialog says; no general movement.
    setFieldMovement(false);

    connectCommand(Btn, &QPushButton::clicked, [this] { Btn_Click(); });
    connectCommand(ClrBtn, &ClickLabel::clicked, [this] {
        clearSearchBoxes();
        focusReadingBox();
    });
}

// ---------------------------------------------------------------- set-up

std::optional<QString> HelpKanji_frm::PickMemberNo(const QString &key)
{
    auto &help = instance();
    help.init(key, QString());
    ui::ExecModal(help);
    // The close box unloads the dialog: no choice then.
    if (!loaded() || !help.Selected)
        return std::nullopt;
    return help.SelKaiinNo;
}

void HelpKanji_frm::init(const QString &key, const QString &extra)
{
    clearSearchBoxes();
    Selected = false;
    key_ = key;
    extra_ = extra;
    setKeyPreview(true);

    sql_.clear();
    params_.clear();
    List->setRows(0);
    tBox->hide();

    if (const KeyInfo *s = infoOf(key)) {
        iCaption(1)->setText(QString::fromUtf8(s->caption));
        const bool person = isPersonKind(s->kind);
        for (QWidget *w : {static_cast<QWidget *>(KensakuKana), static_cast<QWidget *>(KensakuTel),
                           static_cast<QWidget *>(KensakuFax), static_cast<QWidget *>(iCaption(0)),
                           static_cast<QWidget *>(iCaption(2)), static_cast<QWidget *>(iCaption(3))})
            w->setVisible(person);
        switch (s->kind) {
        case ListKind::Code:
        case ListKind::Yakuin:
            sql_ = codeStatement(*s, false);
            break;
        case ListKind::Gijiroku:
            sql_ = QStringLiteral("SELECT Code, Gidai1, sHizuke, Jikan, Fun FROM Gijiroku"
                                  " WHERE Hizuke IS NOT NULL AND (DelFlag = 0 OR DelFlag IS NULL)"
                                  " ORDER BY sHizuke DESC");
            break;
        case ListKind::Hojo:
            if (const auto no = hojoKaiinNo(extra_)) {
                sql_ = personStatement(key).arg(QString());
                params_ = {Value(*no)};
            }
            break;
        default:
            break;   // the other person keys list after a search
        }
    }
    loadList();
}

// ---------------------------------------------------------------- the list

void HelpKanji_frm::loadList()
{
    List->setRows(0);
    tBox->hide();
    const KeyInfo *s = infoOf(key_);
    if (!s) {
        showColumns({}, {});
        return;
    }
    const QList<Column> cols = columnsOf(s->kind);
    showColumns(QList<GridColumn>(cols.cbegin(), cols.cend()), headingsOf(s->kind));
    if (sql_.isEmpty())
        return;

    Statement st(db(), sql_, params_);
    QHash<int, QString> branches;   // branch names read once per load
    QList<QStringList> rows;
    while (st.next()) {
        QStringList cells;
        for (int field = 0; field < cols.size(); ++field) {
            switch (cols[field].cell) {
            case Cell::Text:
                cells << NullToStr(st.value(field));
                break;
            case Cell::Number:
                cells << NullToStr(NullToZero(st.value(field)));
                break;
            case Cell::Branch: {
                const int code = NullToZero(st.value(field)).toInt();
                auto it = branches.find(code);
                if (it == branches.end())
                    it = branches.insert(code, GetNamaeByCode(QStringLiteral("Sibu"), code));
                cells << *it;
                break;
            }
            case Cell::Time: {
                const auto two = [](const Value &v) {
                    return QStringLiteral("%1").arg(NullToZero(v).toInt64(), 2, 10, QLatin1Char('0'));
                };
                cells << two(st.value(field)) + QLatin1Char(':') + two(st.value(field + 1));
                break;
            }
            }
        }
        rows << cells;
    }
    if (rows.isEmpty())
        return;
    FillGridRows(*List, rows);
    fitContents();
}

// The columns of the key with their captions over them, before anything is
// found; the list and the dialog as wide as the columns need.
void HelpKanji_frm::showColumns(const QList<GridColumn> &cols, const QStringList &headings)
{
    if (!cols.isEmpty()) {
        SetGridColumns(*List, cols);
        List->setRows(0);
    }
    List->setHeadings(headings);
    fitContents();
}

// Every column of a key in view; before a key, the list as designed.
void HelpKanji_frm::fitContents()
{
    fitListWidth(!List->headings().isEmpty());
}

void HelpKanji_frm::Btn_Click()
{
    const KeyInfo *s = infoOf(key_);
    if (s && isPersonKind(s->kind)) {
        const QStringList fields = searchedFields(key_);
        const QLineEdit *boxes[] = {KensakuKana, KensakuKanji, KensakuTel, KensakuFax};
        QString conditions;
        Params params;
        if (s->kind == ListKind::Hojo) {
            const auto no = hojoKaiinNo(extra_);
            if (no)
                params << Value(*no);
        }
        // The reading as the reading boxes store it, whatever kana it was typed in.
        const QString reading = lookup::ReadingContains(fields[0], boxes[0]->text(), params);
        if (!reading.isEmpty())
            conditions += QStringLiteral(" AND ") + reading;
        for (int i = 1; i < 4; ++i) {
            // Telephone and fax numbers are stored half-width; a name as typed.
            const QString typed = TrimBlanks(i == 1 ? boxes[i]->text() : NarrowText(boxes[i]->text()));
            if (typed.isEmpty())
                continue;
            // Anywhere in the field, as the characters typed.
            conditions += QStringLiteral(" AND InStr(%1, ?) > 0").arg(fields[i]);
            params << Value::text(typed);
        }
        if (s->kind == ListKind::Hojo && !hojoKaiinNo(extra_)) {
            sql_.clear();   // no member number: nothing to list
            params_.clear();
        } else {
            sql_ = personStatement(key_).arg(conditions);
            params_ = params;
        }
    }
    if (s && (s->kind == ListKind::Code || s->kind == ListKind::Yakuin)) {
        // The name box narrows the code table the same way the person
        // boxes narrow theirs: anywhere in the name, as the characters typed.
        const QString typed = TrimBlanks(KensakuKanji->text());
        sql_ = codeStatement(*s, !typed.isEmpty());
        params_.clear();
        if (!typed.isEmpty())
            params_ << Value::text(typed);
    }
    loadList();
    placeRowCursor();
}

// ---------------------------------------------------------------- choosing

void HelpKanji_frm::choose()
{
    const KeyInfo *s = infoOf(key_);
    if (!s || List->rows() <= 0)
        return;
    const Returned ret = returnedOf(s->kind);
    const int row = List->row();
    Selected = true;
    SelCode = List->textMatrix(row, ret.code);
    if (ret.kaiinNo >= 0)
        SelKaiinNo = List->textMatrix(row, ret.kaiinNo);
    tBox->hide();
    hide();
}

void HelpKanji_frm::clearResults()
{
    SelCode.clear();
    SelKaiinNo.clear();
    Selected = false;
}

void HelpKanji_frm::clearSearchBoxes()
{
    KensakuKana->clear();
    KensakuKanji->clear();
    KensakuTel->clear();
    KensakuFax->clear();
}

// For a code key only the name box is shown; it takes the reading box's part.
void HelpKanji_frm::focusReadingBox()
{
    SelectAllText(KensakuKana->isHidden() ? KensakuKanji : KensakuKana);
}

void HelpKanji_frm::resetToDesign()
{
    key_.clear();
    extra_.clear();
    sql_.clear();
    params_.clear();
    clearSearchBoxes();
    List->setRows(0);
    List->setHeadings({});
    fitContents();
    tBox->hide();
    iCaption(1)->setText(QString::fromUtf8(kDesignCaption));
    for (QWidget *w : {static_cast<QWidget *>(KensakuKana), static_cast<QWidget *>(KensakuTel),
                       static_cast<QWidget *>(KensakuFax), static_cast<QWidget *>(iCaption(0)),
                       static_cast<QWidget *>(iCaption(2)), static_cast<QWidget *>(iCaption(3))})
        w->show();
}

// ---------------------------------------------------------------- keys and events

bool HelpKanji_frm::fieldKeyDown(QWidget *field, int key, Qt::KeyboardModifiers mods)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (field == KensakuKana && enter) {
        SelectAllText(KensakuKanji);
        return true;
    }
    if (field == KensakuKanji && enter) {
        if (KensakuTel->isHidden())
            Btn->setFocus(Qt::OtherFocusReason);   // code keys: the search button is next
        else
            SelectAllText(KensakuTel);
        return true;
    }
    if (field == KensakuTel && enter) {
        SelectAllText(KensakuFax);
        return true;
    }
    if (field == KensakuFax && enter) {
        Btn->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (field == List && key == Qt::Key_Up) {
        if (List->row() <= 0)
            leaveListUpwards();
        return true;
    }
    return LookupDialog::fieldKeyDown(field, key, mods);
}

void HelpKanji_frm::leaveListUpwards()
{
    focusReadingBox();
}

// Each showing and each activation puts the cursor on the first row; with
// nothing listed the first search box shown takes the focus.
void HelpKanji_frm::activated()
{
    placeRowCursor();
    if (List->rows() <= 0)
        focusReadingBox();
}

void HelpKanji_frm::changeEvent(QEvent *e)
{
    LookupDialog::changeEvent(e);
    // Back from a notice over it (a paste refused), the box the notice
    // named keeps the focus, and the next typing goes there.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !searchBoxHasFocus())
        activated();
}

bool HelpKanji_frm::searchBoxHasFocus() const
{
    const QWidget *f = focusWidget();
    return f && (f == KensakuKana || f == KensakuKanji || f == KensakuTel || f == KensakuFax);
}

void HelpKanji_frm::showEvent(QShowEvent *e)
{
    LookupDialog::showEvent(e);
    activated();
}

} // namespace kr
