#pragma once
// A calendar row of twelve equal cells, for seeding and comparing.

#include "dues/register/rules/calendar_rules.h"

inline kr::dues::MonthCells AllMonths(int v)
{
    kr::dues::MonthCells c;
    c.fill(int16_t(v));
    return c;
}
