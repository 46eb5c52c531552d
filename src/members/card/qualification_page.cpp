/*
 * The member card's qualification tab: build lays out a qualification combo, a pair of lists for
 * other qualifications and a remarks box, and binds the combo and remarks to member columns. load
 * shows those columns and the member's other qualifications. save stores the member row and, only
 * if it was stored, the other qualifications; saveEnded then keeps or restores what the lists
 * showed, depending on whether the transaction committed.
 */
#include "qualification_page.h"

#include "card_layout.h"

#include "shared/db/database.h"
#include "shared/settings.h"

#include <QComboBox>

namespace kr::members {

void QualificationPage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    lay.caption(QStringLiteral("資格"), 150, CardRow(0));
    lay.list(2, {1500, CardRow(0), 3000, 315});
    lay.caption(QStringLiteral("その他資格"), 150, CardRow(1));
    lay.codeLists(c.ListetcSikaku, c.ListetcSikakuMoto, c.cmdetcSikakuIns, c.cmdetsSikakuDel, CardRow(1), 2900);
    lay.caption(QStringLiteral("備考"), 150, CardRow(9));
    lay.box(28, {1500, CardRow(9), 6500, 1200});
    c.cmdSikakuSave = lay.saveButton("資格情報保存");

    fields_ = {{.column = QStringLiteral("SikakuCode"), .kind = FieldKind::Combo, .box = c.cbox(2)}};
    fields_ += textFields({{"Bikou", 28}});
    others_.attach(c, c.ListetcSikaku, c.ListetcSikakuMoto, c.cmdetcSikakuIns, c.cmdetsSikakuDel);
}

void QualificationPage::clear()
{
    others_.clear();
}

void QualificationPage::load(const Recordset &rs, int32_t kaiinNo)
{
    ShowFields(rs, fields_);
    others_.load(kaiinNo);
}

CardPage::SaveResult QualificationPage::save(SaveMode)
{
    SaveResult r = saveMemberRow(fields_, false, {});
    if (r.outcome == SaveOutcome::Stored) {
        // The lists' shown state is taken before saving, so a rolled-back transaction can return
        // to it.
        rollback_.begin(others_.shown());
        others_.save(memberNo(), storedKanriNo());
    }
    return r;
}

void QualificationPage::saveEnded(bool committed)
{
    rollback_.end(committed, others_.shown());
}

void QualificationPage::shown()
{
    card_.cbox(2)->setFocus(Qt::OtherFocusReason);
}

} // namespace kr::members
