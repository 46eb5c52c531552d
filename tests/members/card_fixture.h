#pragma once
// The member card as the card tests open it: scaled, shown active and
// initialised, empty or with a stored member loaded by his number.

#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/ui/form.h"

#include <QLineEdit>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kr::test {

inline std::unique_ptr<Kaiin_frm> OpenCard()
{
    auto f = std::make_unique<Kaiin_frm>();
    ScaleForm(*f);
    showActive(*f);
    f->init();
    return f;
}

// The number typed into the header and Enter pressed, as the office loads a member.
inline std::unique_ptr<Kaiin_frm> OpenCardOn(int kaiinNo)
{
    auto f = OpenCard();
    typeOver(f->boxWidget(1), QString::number(kaiinNo));
    press(f->boxWidget(1), Qt::Key_Return);
    return f;
}

// The member loaded and his 変更･取消･廃業 tab in front.
inline std::unique_ptr<Kaiin_frm> OpenCardOnHistories(int kaiinNo)
{
    auto f = OpenCardOn(kaiinNo);
    f->SSTab1->setCurrentIndex(6);
    return f;
}

// The member loaded, then one of his assistants typed on the 補助者 tab and
// Enter pressed; the assistant's name shows that it was found.
inline std::unique_ptr<Kaiin_frm> OpenCardOnAssistant(int kaiinNo, int hojoCode, const QString &hojoName)
{
    auto f = OpenCardOn(kaiinNo);
    f->SSTab1->setCurrentIndex(4);
    typeOver(f->boxWidget(29), QString::number(hojoCode));
    press(f->boxWidget(29), Qt::Key_Return);
    EXPECT_EQ(f->ebox(31)->text(), hojoName);
    return f;
}

} // namespace kr::test
