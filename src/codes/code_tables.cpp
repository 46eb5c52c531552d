/*
 * Describes every code-table screen as a CodeTableDef built once into a static list, in menu
 * order, and finds a description by its screen name. Each entry is written as an aggregate in
 * CodeTableDef's field order: screen, table, caption, heading, name caption, name length, search
 * key, keeps-typed-code, code length, number fields, usage check.
 */
#include "code_tables.h"

namespace kr {

namespace {

using Bind = CodeUsageCheck::Bind;

// The binding defaults to the code number, so only the title table needs to name StoredName.
CodeUsageCheck usedBy(const char *sql, Bind bind = Bind::Code)
{
    return {QString::fromUtf8(sql), bind};
}

QList<CodeTableDef> makeSpecs()
{
    // Every table but the closing reasons labels its name box with this one caption.
    const QString name = QStringLiteral("名称");
    QList<CodeTableDef> s;
    //        screen              table            caption         heading              name caption          max  search key       keeps typed code
    s.append({"Yakuin_frm",      "Yakuin",      "役職",         "役員マスター",       name,                 50, "Yakuin",      false, 3,
              {{"Priority", "優先順位", "表彰の年数計算の順番", 2}},
              usedBy("SELECT KaiinNo FROM YakuinData WHERE YakuinCode=? LIMIT 1")});
    s.append({"Bukai_frm",       "Bukai",       "部会",         "専門部会マスター",   name,                 30, "Bukai",       true,  0, {},
              usedBy("SELECT KaiinNo FROM BukaiData WHERE BukaiCode=? LIMIT 1")});
    s.append({"Sibu_frm",        "Sibu",        "支部",         "支部マスター",       name,                 20, "Sibu",        false, 0, {},
              usedBy("SELECT KaiinNo FROM Kaiin WHERE SibuCode=? LIMIT 1")});
    s.append({"Sikaku_frm",      "Sikaku",      "資格",         "資格マスター",       name,                 20, "Sikaku",      false, 0, {},
              usedBy("SELECT KaiinNo FROM Kaiin WHERE SikakuCode=? LIMIT 1")});
    s.append({"etcSikaku_frm",   "EtcSikaku",   "その他資格",   "その他資格マスター", name,                 20, "etcSikaku",   true,  0, {},
              usedBy("SELECT KaiinNo FROM EtcSikakuData WHERE EtcSikakuCode=? LIMIT 1")});
    // The closing reasons label their name "事由", allow 100 bytes and have an empty usage check.
    s.append({"HaigyouRiyu_frm", "HaigyouRiyu", "廃業事由",     "廃業事由",           "事由",               100, "HaigyouRiyu", true,  0, {}, {}});
    s.append({"Bunrui_frm",      "Bunrui",      "分類",         "分類マスター",       name,                 30, "Bunrui",      true,  0, {},
              usedBy("SELECT Code FROM KaiinGai WHERE BunruiCode=? LIMIT 1")});
    // The non-member register keeps a title as its name text, not as a
    // code: a title is in use while a non-member carries that text.
    s.append({"Katagaki_frm",    "Katagaki",    "肩書",         "肩書マスター",       name,                 30, "Katagaki",    false, 0, {},
              usedBy("SELECT Code FROM KaiinGai WHERE TRIM(Katagaki)=? LIMIT 1", Bind::StoredName)});
    s.append({"Kubun_frm",       "Kubun",       "区分",         "区分マスター",       name,                 30, "Kubun",       true,  0, {},
              usedBy("SELECT Code FROM KaiinGai WHERE KubunCode=? LIMIT 1")});
    // Meeting kinds, departments and committees are deleted after the
    // question alone, as are the closing reasons above (copied as text).
    s.append({"Kaigi_frm",       "Kaigi",       "会議",         "会議マスター",       name,                 30, "Kaigi",       true,  0, {}, {}});
    s.append({"Bu_frm",          "Bu",          "部",           "部マスター",         name,                 30, "Bu",          true,  0, {}, {}});
    s.append({"Iin_frm",         "Iin",         "委員会",       "委員会マスター",     name,                 30, "Iin",         true,  0, {}, {}});
    return s;
}

} // namespace

// The function-local static is built on the first call only, and the references it hands out stay
// valid for the program's lifetime.
const QList<CodeTableDef> &CodeTableDefs()
{
    static const QList<CodeTableDef> defs = makeSpecs();
    return defs;
}

// Searches in list order and returns a pointer into the static list, or nullptr when no screen
// matches.
const CodeTableDef *CodeTableDefByScreen(const QString &screen)
{
    for (const CodeTableDef &def : CodeTableDefs())
        if (def.screen == screen)
            return &def;
    return nullptr;
}

} // namespace kr
