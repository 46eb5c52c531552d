#pragma once
// 連絡先: the home and office addresses with their telephones (each address
// filled from its postal code), URL, e-mail, the FAX switch, Fnet, ID and
// password; the branch chosen on the basic tab shown by name.

#include "card_page.h"

namespace kr::members {

class ContactPage : public CardPage {
public:
    explicit ContactPage(Kaiin_frm &card) : CardPage(card, CardTab::Contact) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void shown() override;
    void enterWork(const CardField &f) override;

private:
    FieldBindings fields_;
};

} // namespace kr::members
