/*
 * Puts every subsystem's screen registration and hook installation into the one call that main
 * makes before StartProgram opens the password screen, so the main menu and any check that walks
 * every screen see the same set.
 */
#include "every_screen.h"

#include "codes/register_screens.h"
#include "commendations/register_screens.h"
#include "dues/deposits/register_screens.h"
#include "dues/lists/minyukin_letters.h"
#include "dues/lists/minyukin_register.h"
#include "dues/lists/yearly_lists_register.h"
#include "dues/payments/register_screens.h"
#include "dues/register/register_screens.h"
#include "exchange/register_screens.h"
#include "members/output/register_screens.h"
#include "members/register_screens.h"
#include "minutes/budget/register_budget_screens.h"
#include "minutes/budget/register_report_screens.h"
#include "minutes/register_screens.h"
#include "nonmembers/register_screens.h"
#include "requests/register_screens.h"

namespace kr {

void RegisterEveryScreen()
{
    RegisterCodeScreens();
    RegisterMemberScreens();
    RegisterRequestScreens();
    RegisterCommendationScreens();
    RegisterDuesRegisterScreens();
    // One of the two calls here that install hooks rather than register screens; it runs right
    // after the dues register's own screens are registered.
    InstallDuesRegisterHooks();
    RegisterMinutesScreens();
    RegisterMemberOutputScreens();
    RegisterDuesPaymentScreens();
    RegisterNonMemberScreens();
    RegisterBudgetScreens();
    RegisterDuesDepositScreens();
    RegisterAssociationReportScreens();
    RegisterDuesListScreens();
    RegisterYearlyListScreens();
    RegisterExchangeScreens();
    // The other hook installer runs last, after the screens of every subsystem have been
    // registered.
    InstallMinyukinMailings();
}

} // namespace kr
