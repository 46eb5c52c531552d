#pragma once
// 基本情報: the member's dates (入会, 登録, 発行, 有効, 生年月日 with the
// age), sex and branch, the remark kept in Bikou, the member type (個人/法人,
// 社員/使用人) and the three flags; the latest change and closure are shown
// here read-only (the histories page writes those lines).

#include "card_page.h"
#include "shown_parts.h"

#include "members/rules/member_rules.h"
#include "shared/ui/fields.h"

namespace kr::members {

class BasicPage : public CardPage {
public:
    explicit BasicPage(Kaiin_frm &card) : CardPage(card, CardTab::Basic) {}

    void build(QWidget *page) override;
    void clear() override;
    void load(const Recordset &member, int32_t kaiinNo) override;
    SaveResult save(SaveMode mode) override;
    void saveEnded(bool committed) override;
    void shown() override;
    void enterWork(const CardField &f) override;

private:
    FieldBindings fields_;   // sex and branch
    // The member's remark, kept in a table of its own.
    MemberSideRow remark_{"Bikou"};
    SaveRollback<MemberSideRow> rollback_;

    void showDate(const Recordset &rs, const QString &column, int year);
    // The registration date copied to the labels of the sections tab.
    void showRegistrationLabels();
    // Member type: the option pair and the two boxes follow the rules.
    MemberType typeOnCard() const;
    void applyMemberType(const MemberType &t);
    void connectMemberType();
};

} // namespace kr::members
