#pragma once
// The twelve code-table screens: one design (CodeTableForm), each screen
// being its table's CodeTableSpec.

#include "code_table_form.h"

#include <QList>

namespace kr {

enum class CodeTable {
    Yakuin, Bukai, Sibu, Sikaku, EtcSikaku, HaigyouRiyu, Bunrui, Katagaki, Kubun, Kaigi, Bu, Iin,
};

// Every code table's description, in the order of CodeTable.
const QList<CodeTableSpec> &CodeTableSpecs();
const CodeTableSpec &CodeTableSpecOf(CodeTable table);

// The screen of one code table, under its own class name.
template <CodeTable T>
class CodeTableScreen final : public CodeTableForm {
public:
    explicit CodeTableScreen(QWidget *parent = nullptr) : CodeTableForm(CodeTableSpecOf(T), parent) {}
};

using Yakuin_frm = CodeTableScreen<CodeTable::Yakuin>;
using Bukai_frm = CodeTableScreen<CodeTable::Bukai>;
using Sibu_frm = CodeTableScreen<CodeTable::Sibu>;
using Sikaku_frm = CodeTableScreen<CodeTable::Sikaku>;
using etcSikaku_frm = CodeTableScreen<CodeTable::EtcSikaku>;
using HaigyouRiyu_frm = CodeTableScreen<CodeTable::HaigyouRiyu>;
using Bunrui_frm = CodeTableScreen<CodeTable::Bunrui>;
using Katagaki_frm = CodeTableScreen<CodeTable::Katagaki>;
using Kubun_frm = CodeTableScreen<CodeTable::Kubun>;
using Kaigi_frm = CodeTableScreen<CodeTable::Kaigi>;
using Bu_frm = CodeTableScreen<CodeTable::Bu>;
using Iin_frm = CodeTableScreen<CodeTable::Iin>;

} // namespace kr
