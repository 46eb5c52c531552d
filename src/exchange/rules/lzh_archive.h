#pragma once
// LHA (.lzh) archives: the writer the branch exchange packs its files with,
// and a reader over liblhasa.
//
// Writing: level-2 headers, member names in CP932, CRC-16 of the data and of
// the header; the data is compressed with -lh5- (LZSS over an 8 KiB window
// with static Huffman blocks) when that makes it smaller, else stored as
// -lh0-. Archives open with LHA for Windows, UNLHA32 and Debian's `lha`.
//
// Reading: liblhasa decodes, but a member's name is judged on the bytes the
// header stores, before the library's clean-up: it drops "../" from paths,
// turns "/" into "_" and a backslash into "/", and lower-cases all-capital
// names, so a name it hands back can look plain when the stored one was not.
// A member with a folder part, "..", a drive or an absolute path is refused.
// Every member's declared sizes are checked against the archive before
// anything is unpacked, and data is streamed in pieces, never held whole.

#include "shared/db/progress.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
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

// The largest working file: KR.MDB of the largest association the program is
// built for (10,000 members over 10 fiscal years, as bench/ generates it, is
// about 161 MiB), rounded up with room to grow. A branch's dues file holds
// only a part of it.
inline constexpr quint64 kLargestWorkingFile = quint64(256) * 1024 * 1024;

// The most the members of an archive may unpack to, together: four times the
// largest working file, far above any real dues file, while an archive of a
// few kilobytes that unpacks to gigabytes is refused before anything is
// written.
inline constexpr quint64 kMaxUnpackedBytes = 4 * kLargestWorkingFile;

struct Entry {
    QString name;               // decoded from CP932, as stored
    QByteArray rawName;         // as stored
    QString method;             // "-lh5-", "-lh0-", ...
    quint64 length = 0;         // declared size unpacked
    quint64 packedLength = 0;   // declared size in the archive
};

// Every member of the archive, in order, none unpacked. Throws LzhError when
// the file cannot be read or is no archive, a header is damaged, a name is
// not a plain file name, a member is a folder or a link, or a member's
// declared size goes beyond the archive. The texts of LzhError name the
// member, not the archive: the caller names the archive.
QList<Entry> ListArchive(const QString &archivePath);

// Streams the member at index (ListArchive's order) into out, checking every
// header on the way as ListArchive does; the members before it are skipped,
// not unpacked. Refuses a member that would unpack to more than limit bytes
// before writing any of it. Reports the bytes written of the member's size
// (a piece at a time) and stops, throwing WorkCancelled, when progress asks
// to. Throws LzhError naming the cause: a CRC or a length that does not
// match, an unknown method, out refusing a write (the disk is full), or
// memory running out.
void UnpackMember(const QString &archivePath, int index, QIODevice &out, quint64 limit = kMaxUnpackedBytes,
                  const Progress &progress = {});

// The notice of a write that out refused just now: for a file the data
// layer's (a full disk, a read-only place as such), else the device's own
// words.
QString WriteFailure(const QIODevice &out, const QString &what);

struct Member {
    QString name;        // decoded from CP932
    QByteArray rawName;  // as stored
    QString method;      // "-lh5-", "-lh0-", ...
    QByteArray data;
};

// Every member with its bytes in memory: for small archives (reading back
// what WriteArchive wrote). The same checks as UnpackMember; the members
// together may unpack to at most limit bytes.
QList<Member> ReadArchive(const QString &archivePath, quint64 limit = kMaxUnpackedBytes);

} // namespace kr::lzh
