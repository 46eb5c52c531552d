#pragma once
// How a failed comparison prints Qt's text types: as the text itself, so that
// a Japanese value reads in the log as it reads on the screen. Without these,
// GoogleTest prints the object's bytes ("2-byte object <4D-00>"). Included
// into every test source by the build, so no test can forget it.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    if (s.isNull()) {
        *os << "(null QString)";
        return;
    }
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(QStringView s, std::ostream *os) { PrintTo(s.toString(), os); }

inline void PrintTo(const QChar &c, std::ostream *os)
{
    *os << '\'' << QString(c).toStdString() << "' (U+" << QString::number(c.unicode(), 16).toUpper().toStdString()
        << ')';
}
