#pragma once
// Hand-made LHA archives for the reader's tests: headers of every level with
// whatever name and folder bytes, declared sizes and CRC a test asks for, so
// that names with "..", folders or absolute paths, sizes that lie and
// members that unpack to gigabytes can be put in front of the reader as a
// sender could make them. lzh::BuildArchive writes only what is right.
#include "exchange/rules/lzh_archive.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace kr::test::craft {

struct Member {
    int level = 2;
    QByteArray name;                      // the name field as stored
    QByteArray folder;                    // level 2: a folder field (0x02), stored when not empty
    QByteArray method = "-lh0-";
    QByteArray data;                      // the bytes after the header
    std::optional<quint64> length;        // declared size unpacked (else data's size)
    std::optional<quint64> packedLength;  // declared size stored (else data's size)
    std::optional<uint16_t> crc;          // else the CRC of data
    char os = 'M';
    QList<QPair<char, QByteArray>> more;  // level 2: further extended headers, type and data
};

inline void putLe16(QByteArray &b, quint64 v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

inline void putLe32(QByteArray &b, quint64 v)
{
    putLe16(b, v & 0xffff);
    putLe16(b, (v >> 16) & 0xffff);
}

// One member: its header, then its data.
inline QByteArray Header(const Member &m)
{
    const quint64 packed = m.packedLength.value_or(quint64(m.data.size()));
    const quint64 length = m.length.value_or(quint64(m.data.size()));
    const uint16_t crc = m.crc.value_or(lzh::Crc16(m.data.constData(), size_t(m.data.size())));
    QByteArray h;
    if (m.level == 0 || m.level == 1) {
        h.append(char(0));   // header length, filled below
        h.append(char(0));   // checksum, filled below
        h.append(m.method);
        putLe32(h, packed);
        putLe32(h, length);
        putLe32(h, 0x5ce10000);   // an MS-DOS date and time
        h.append(char(0x20));
        h.append(char(m.level));
        h.append(char(m.name.size()));
        h.append(m.name);
        putLe16(h, crc);
        if (m.level == 1) {
            h.append(m.os);
            putLe16(h, 0);   // no extended header
        }
        h[0] = char(h.size() - 2);
        uint8_t sum = 0;
        for (qsizetype i = 2; i < h.size(); ++i)
            sum = uint8_t(sum + uint8_t(h[i]));
        h[1] = char(sum);
        return h + m.data;
    }
    putLe16(h, 0);   // header size, filled below
    h.append(m.method);
    putLe32(h, packed);
    putLe32(h, length);
    putLe32(h, 1782900000);
    h.append(char(0x20));
    h.append(char(2));
    putLe16(h, crc);
    h.append(m.os);
    putLe16(h, 5);   // the common header, with the header's CRC
    const qsizetype crcAt = h.size() + 1;
    h.append(char(0x00));
    putLe16(h, 0);
    putLe16(h, quint64(3 + m.name.size()));
    h.append(char(0x01));
    h.append(m.name);
    if (!m.folder.isEmpty()) {
        putLe16(h, quint64(3 + m.folder.size()));
        h.append(char(0x02));
        h.append(m.folder);
    }
    for (const auto &[type, data] : m.more) {
        putLe16(h, quint64(3 + data.size()));
        h.append(type);
        h.append(data);
    }
    putLe16(h, 0);
    if ((h.size() & 0xff) == 0)
        h.append(char(0));
    h[0] = char(h.size() & 0xff);
    h[1] = char((h.size() >> 8) & 0xff);
    const uint16_t hcrc = lzh::Crc16(h.constData(), size_t(h.size()));
    h[crcAt] = char(hcrc & 0xff);
    h[crcAt + 1] = char(hcrc >> 8);
    return h + m.data;
}

// The members one after the other and the end mark.
inline QByteArray Archive(const QList<Member> &members)
{
    QByteArray out;
    for (const Member &m : members)
        out += Header(m);
    out.append(char(0));
    return out;
}

// An -lh5- stream that unpacks to `length` spaces in a few hundred bytes:
// blocks whose trees hold one symbol each (a 256-byte copy from one byte
// back, the window starting as spaces) spend no bits on their codes, so one
// block of 7 bytes gives 65535 copies, 16 MiB. A length that is not a whole
// number of copies ends with one shorter copy (so it must not end in 1 or 2).
inline QByteArray SpacesLh5(quint64 length)
{
    QByteArray out;
    uint32_t buf = 0;
    int n = 0;
    auto put = [&](int bits, uint32_t v) {
        for (int i = bits - 1; i >= 0; --i) {
            buf = (buf << 1) | ((v >> i) & 1);
            if (++n == 8) {
                out.append(char(buf));
                buf = 0;
                n = 0;
            }
        }
    };
    auto block = [&](uint32_t copies, uint32_t copyLength) {
        put(16, copies);
        put(5, 0);   // code-length tree: one symbol
        put(5, 0);
        put(9, 0);   // literal/length tree: one symbol, the copy
        put(9, 256 + copyLength - 3);
        put(4, 0);   // distance tree: one symbol, one byte back
        put(4, 0);
    };
    quint64 copies = length / 256;
    while (copies > 0) {
        const uint32_t c = uint32_t(std::min<quint64>(copies, 65535));
        block(c, 256);
        copies -= c;
    }
    if (length % 256 >= 3)
        block(1, uint32_t(length % 256));
    if (n > 0)
        out.append(char(buf << (8 - n)));
    return out;
}

// The CRC of `length` spaces.
inline uint16_t SpacesCrc(quint64 length)
{
    const QByteArray chunk(64 * 1024, ' ');
    uint16_t crc = 0;
    while (length > 0) {
        const quint64 k = std::min<quint64>(length, quint64(chunk.size()));
        crc = lzh::Crc16(chunk.constData(), size_t(k), crc);
        length -= k;
    }
    return crc;
}

// A member of `length` spaces packed with -lh5-; the CRC is worked out
// only when asked, since a member that is refused unread never needs it.
inline Member Spaces(const QByteArray &name, quint64 length, bool withCrc = true)
{
    Member m;
    m.name = name;
    m.method = "-lh5-";
    m.data = SpacesLh5(length);
    m.length = length;
    m.crc = withCrc ? SpacesCrc(length) : uint16_t(0);
    return m;
}

} // namespace kr::test::craft
