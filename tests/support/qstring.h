#pragma once
// QString in tests: Japanese literals (the sources are UTF-8), and a failed
// comparison printed as text rather than as bytes.

#include <QString>

#include <ostream>

inline QString u(const char *s) { return QString::fromUtf8(s); }

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
