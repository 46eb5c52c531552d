#pragma once
// The report test folder lives with the other test helpers, for every
// subsystem's report tests.
#include "support/report_fixture.h"
