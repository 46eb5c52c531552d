#pragma once
// The answer a dues test gives the roster pick (a member with several live
// registrations): its second row, picked as the office picks it.

#include "dues/register/help_kaiin_kaihi_frm.h"
#include "support/ui_helpers.h"

#include <QLineEdit>

namespace kr::test {

inline Step PickSecondRegistration()
{
    return [](QWidget &w) {
        auto &d = static_cast<HelpKaiinKaihi_frm &>(w);
        pressKey(Qt::Key_Down, {}, d.tBox);
        pressKey(Qt::Key_Return, {}, d.tBox);
    };
}

} // namespace kr::test
