#include "domicile_page.h"

#include "card_layout.h"

#include "members/hojin_frm.h"
#include "shared/db/database.h"
#include "shared/settings.h"
#include "shared/ui/interaction.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace kr::members {

void DomicilePage::build(QWidget *page)
{
    Kaiin_frm &c = card_;
    CardLayout lay(c, page, tab());
    // The rows of this tab stand closer than the others'.
    auto r5 = [](int i) { return 150 + i * 345; };
    lay.textBox("本籍", 38, 150, r5(0), 1000);
    lay.lookup(11, 9450, r5(0));
    lay.box(39, {2600, r5(0), 6800, 315});
    lay.caption(QStringLiteral("主たる事務所"), 150, r5(1), 2000);
    lay.textBox("事務所名", 102, 150, r5(2), 8050);
    lay.textBox("所在地", 40, 150, r5(3), 1000);
    lay.lookup(12, 9450, r5(3));
    lay.box(41, {2600, r5(3), 6800, 315});
    lay.phoneAndFax(103, 104, r5(4), QStringLiteral("フックス"));
    lay.caption(QStringLiteral("従たる事務所"), 150, r5(5), 2000);
    // The five offices' boxes carry the same captions: each is named with
    // its office, in every notice alike.
    for (int n = 0; n < SecondaryOffices().size(); ++n) {
        const OfficeBoxes &o = SecondaryOffices()[n];
        const int top = r5(6 + 2 * n);
        const QString office = QStringLiteral("従たる事務所%1の").arg(n + 1);
        const QString place = office + QStringLiteral("所在地");
        lay.textBox("所在地", o.yubin, 150, top, 1000, place);
        lay.lookup(13 + n, 9450, top);
        lay.box(o.addr, {2600, top, 6800, 315}, place);
        lay.phoneAndFax(o.tel, o.fax, top + 345, QStringLiteral("フックス"), office);
    }
    // The postal lookups of this tab stand where the other tabs' buttons
    // begin: its two buttons start just right of them.
    c.cmdHojin = lay.button(QStringLiteral("法人登録"), {9930, r5(2), 1950, 450});
    c.cmdHonsekiSave = lay.button(QStringLiteral("本籍等保存"), {9930, CardRow(13) - 60, 1950, 450});

    fields_ = textFields({
        {"hYubin", 38}, {"Honseki", 39}, {"MainNamae", 102}, {"MainYubin", 40},
        {"MainAddr", 41}, {"MainTel", 103}, {"MainFax", 104},
    });
    // Named in a notice as laid out, with their office.
    FieldBindings offices;
    for (int n = 0; n < SecondaryOffices().size(); ++n) {
        const OfficeBoxes &o = SecondaryOffices()[n];
        const QString k = QString::number(n + 1);
        for (const auto &[column, box] : {std::pair{QStringLiteral("Yubin"), o.yubin}, {QStringLiteral("Addr"), o.addr},
                                          {QStringLiteral("Tel"), o.tel}, {QStringLiteral("Fax"), o.fax}})
            offices.append({.column = column + k, .kind = FieldKind::Text, .box = c.ebox(box)});
    }
    offices_.setFields(offices);
    declareTextSaves(QStringLiteral("Kaiin"), fields_, c.cmdHonsekiSave);
    declareTextSaves(QStringLiteral("KaiinHonsekiData"), offices, c.cmdHonsekiSave);
    c.connectCommand(c.cmdHojin, &QPushButton::clicked, [this] { openCorporateDetails(); });
}

void DomicilePage::clear()
{
    // The boxes are emptied with the card's.
    offices_.clear();
}

void DomicilePage::load(const Recordset &rs, int32_t kaiinNo)
{
    ShowFields(rs, fields_);
    // The secondary offices (KaiinHonsekiDisp).
    offices_.show(db(), kaiinNo);
}

CardPage::SaveResult DomicilePage::save(SaveMode)
{
    SaveResult r = saveMemberRow(fields_, false, {});
    if (r.outcome != SaveOutcome::Stored)
        return r;
    // The offices typed into, and never over a change made elsewhere meanwhile.
    rollback_.begin(offices_);
    offices_.save(db(), memberNo());
    return r;
}

void DomicilePage::saveEnded(bool committed)
{
    const bool saved = committed && rollback_.begun();
    rollback_.end(committed, offices_);
    if (saved)
        offices_.showStored(db(), memberNo());
}

void DomicilePage::shown()
{
    SelectAllText(card_.ebox(38));
}

void DomicilePage::enterWork(const CardField &f)
{
    if (f.enter == OnEnter::AddressTwoLines || f.enter == OnEnter::AddressOneLine)
        fillAddress(f);
}

void DomicilePage::openCorporateDetails()
{
    if (!card_.chkhojin->isChecked())
        return;
    Hojin_frm details(&card_);
    details.init(text(0), text(1), text(3));
    ui::ExecModal(details);
}

} // namespace kr::members
