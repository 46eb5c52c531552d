#pragma once
// The member card as the card tests open it: scaled, shown active and
// initialised, empty or with a stored member loaded by his number.

#include "support/ui_helpers.h"

#include "members/kaiin_frm.h"
#include "shared/ui/form.h"

#include <QLineEdit>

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

} // namespace kr::test
