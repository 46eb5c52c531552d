#pragma once
// LHA (.lzh) archives: the writer the branch exchange packs its files with,
// and a reader over liblhasa.
//
// Writing: level-2 headers, member names in CP932, CRC-16 of the data and of
// the header; the data is compressed with -lh5- (LZSS over an 8 KiB window
// with static Huffman blocks) when that makes it smaller, else stored as
// -lh0-. Archives open with LHA for Windows, UNLHA32 and Debian's `lha`.
//
// Reading (ReadLzhMembers): every member's plain name and bytes, with the CRC
// checked. A member whose name has a folder part or ".." is refused, so that
// an extraction can only ever write the expected plain file names.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace kr::lzh {

class LzhError : public std::runtime_error {
public:
    explicit LzhError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

// CRC-16 as LHA uses it (polynomial 0xA001, reflected, starting at crc).
uint16_t Crc16(const char *data, size_t size, uint16_t crc = 0);

// The -lh5- stream of the data (no header); nothing when it would not be
// smaller than the data. Data not smaller after its first 256 KiB (an
// encrypted database does not shrink) is given up there, to be stored.
std::optional<QByteArray> CompressLh5(const QByteArray &data);

// One archive holding one member: header, data and the end mark.
// name must be a plain file name (no folder part); it is stored in CP932.
QByteArray BuildArchive(const QByteArray &data, const QString &name, const QDateTime &modified);

// Writes an archive at archivePath holding the file sourcePath under its plain
// name. The archive appears whole or not at all (written beside it under a
// temporary name, then renamed). Throws LzhError naming the file and cause.
void WriteArchive(const QString &archivePath, const QString &sourcePath);

struct Member {
    QString name;        // decoded from CP932
    QByteArray rawName;  // as stored
    QString method;      // "-lh5-", "-lh0-", ...
    QByteArray data;
};

// Reads every member of an archive (liblhasa). Throws LzhError when the file
// is no archive, a CRC does not match, or a name is not a plain file name.
QList<Member> ReadArchive(const QString &archivePath);

} // namespace kr::lzh
