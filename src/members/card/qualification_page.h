#pragma once
// 資格情報: the member's qualification, the other qualifications taken from
// their code table, and the remark of the member's row.

#include "card_page.h"
#include "code_lists.h"

namespace kr::members {

class QualificationPage : public CardPage {
public:
    explicit QualificationPage(Kaiin_frm &card) : CardPage(card, CardTab::Qualification) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    void shown() override;

private:
    FieldBindings fields_;
    CodeListPair others_{CodeList::EtcSikaku};
    SaveRollback<ShownList> rollback_;
};

} // namespace kr::members
