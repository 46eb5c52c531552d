#pragma once
// Shift-JIS (Windows code page 932) forms of text: byte counts, byte cuts and
// the conversions used for CSV files and archive names.
//
// Text field sizes and entry-box limits are counted in CP932 bytes. The
// conversion is glibc iconv "CP932", which maps the characters Japanese input
// methods produce (〜 U+301C, − U+2212, ‖ U+2016, …) to their CP932 codes.
//
// Characters CP932 cannot represent (emoji, most hanzi outside JIS, €, …)
// count as two bytes each and become one "?" in ToCp932. The byte count is
// therefore never smaller than the length of ToCp932's result, so a text cut
// to n bytes always fits n bytes in the file.

#include <QByteArray>
#include <QString>

namespace kr {

// Bytes of the text's CP932 form (ASCII and half-width katakana 1, others 2).
int SjisByteCount(const QString &text);

// The longest leading part of the text whose CP932 form is at most n bytes.
// A double-byte character that would straddle the limit is left out whole, so
// the result never ends in half a character; n <= 0 gives the empty text.
QString LeftBytes(const QString &text, int n);

// CP932 bytes of the text; unrepresentable characters become "?".
QByteArray ToCp932(const QString &text);

// Text of CP932 bytes; an invalid or truncated byte sequence becomes U+FFFD.
QString FromCp932(const QByteArray &bytes);

} // namespace kr
