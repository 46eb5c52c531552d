#pragma once
// 本籍等: the domicile, the main office (in the member's row) and the five
// secondary offices (in KaiinHonsekiData), each address filled from its
// postal code; 法人登録 opens the corporation's details of a 法人 member.

#include "card_page.h"
#include "shown_parts.h"

namespace kr::members {

class DomicilePage : public CardPage {
public:
    explicit DomicilePage(Kaiin_frm &card) : CardPage(card, CardTab::Domicile) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    void shown() override;
    void enterWork(const CardField &f) override;

private:
    FieldBindings fields_;         // in the member's row
    // The secondary offices, a row of their own.
    MemberSideRow offices_{"KaiinHonsekiData"};
    SaveRollback<MemberSideRow> rollback_;

    void openCorporateDetails();
};

} // namespace kr::members
