#pragma once
// QString in tests: Japanese literals (the sources are UTF-8); a failed
// comparison prints as text (support/printers.h).

#include "support/printers.h"

#include <QString>

inline QString u(const char *s) { return QString::fromUtf8(s); }
