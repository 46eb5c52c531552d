#pragma once
// The shared lookups in one include: codes and numbering, members and the
// dues roster, dues rates, minutes and budgets.

#include "shared/lookups/codes.h"
#include "shared/lookups/members.h"
#include "shared/lookups/rates_minutes_budget.h"
