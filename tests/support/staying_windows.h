#pragma once
// The windows that stay loaded while hidden (the lookup dialogs' default
// instances, the history viewer, the input and progress-note dialogs): a
// test that leaves one loaded hands the next test a window laid out at its
// scale and holding its results.

#include "dues/register/help_kaihi_frm.h"
#include "dues/register/help_kaiin_kaihi_frm.h"
#include "dues/register/kaiin_kaihi_meisai_frm.h"
#include "minutes/budget/help_yosan_frm.h"
#include "members/rireki_frm.h"
#include "minutes/help_kanji_yakuin_frm.h"
#include "requests/help_seikyu_frm.h"
#include "shared/ui/dialogs.h"
#include "shell/help_chiku_frm.h"
#include "shell/help_kanji_frm.h"
#include "shell/help_yubin_frm.h"

#include <QStringList>

namespace kr::test {

// Unloads every one of them; the names of those that were loaded.
inline QStringList UnloadStayingWindows()
{
    QStringList loaded;
    const auto unload = [&](auto *instance, auto unloadIt, const char *name) {
        if (instance) {
            loaded << QString::fromLatin1(name);
            unloadIt();
        }
    };
    unload(HelpKanji_frm::loaded(), &HelpKanji_frm::unload, "HelpKanji_frm");
    unload(HelpYubin_frm::loaded(), &HelpYubin_frm::unload, "HelpYubin_frm");
    unload(HelpChiku_frm::loaded(), &HelpChiku_frm::unload, "HelpChiku_frm");
    unload(HelpSeikyu_frm::loaded(), &HelpSeikyu_frm::unload, "HelpSeikyu_frm");
    unload(HelpKaihi_frm::loaded(), &HelpKaihi_frm::unload, "HelpKaihi_frm");
    unload(HelpKaiinKaihi_frm::loaded(), &HelpKaiinKaihi_frm::unload, "HelpKaiinKaihi_frm");
    unload(KaiinKaihiMeisai_frm::loaded(), &KaiinKaihiMeisai_frm::unload, "KaiinKaihiMeisai_frm");
    unload(KaiinRenmeiMeisai_frm::loaded(), &KaiinRenmeiMeisai_frm::unload, "KaiinRenmeiMeisai_frm");
    unload(HelpYosan_frm::loaded(), &HelpYosan_frm::unload, "HelpYosan_frm");
    unload(HelpKanjiYakuin_frm::loaded(), &HelpKanjiYakuin_frm::unload, "HelpKanjiYakuin_frm");
    unload(Rireki_frm::current(), [] { delete Rireki_frm::current(); }, "Rireki_frm");
    unload(LoadedRequestForm(), [] { delete LoadedRequestForm(); }, "Request_frm");
    unload(LoadedMessageForm(), [] { delete LoadedMessageForm(); }, "Message_frm");
    return loaded;
}

} // namespace kr::test
