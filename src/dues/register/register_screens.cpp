/*
 * Hooks the dues register into the rest of the program: its two screens go to the screen registry
 * by object name, and member deletion gets the roster's release of due months and its deletion
 * question.
 */
#include "register_screens.h"

#include "dues_screen_common.h"
#include "kaihi_frm.h"
#include "kaiin_kaihi_frm.h"
#include "queries/roster.h"

#include "members/queries/member_queries.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesRegisterScreens()
{
    RegisterScreen(QStringLiteral("Kaihi_frm"), [] { return new Kaihi_frm; });
    RegisterScreen(QStringLiteral("KaiinKaihi_frm"), [] { return new KaiinKaihi_frm; });
}

void InstallDuesRegisterHooks()
{
    members::SetMemberDeletedHook([](Database &db, int32_t kaiinNo) { dues::ReleaseMemberDueMonths(db, kaiinNo); });
    members::SetMemberDeletionQuestionHook(
        [](Database &db, int32_t kaiinNo) { return dues::MemberDeletionQuestionFor(db, kaiinNo); });
}

} // namespace kr
