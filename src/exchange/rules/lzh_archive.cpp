#include "lzh_archive.h"

#include "shared/text/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <new>
#include <queue>
#include <vector>

extern "C" {
#include <lhasa.h>
}

namespace kr::lzh {

namespace {

// -lh5- parameters: 8 KiB window, matches of 3 to 256 bytes.
constexpr int kDicBits = 13;
constexpr int kWindow = 1 << kDicBits;
constexpr int kMaxDistance = kWindow - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1;   // 510 literal/length symbols
constexpr int kCBit = 9;
constexpr int kNT = 19;                               // code-length symbols
constexpr int kTBit = 5;
constexpr int kNP = kDicBits + 1;                     // distance bit-length symbols
constexpr int kPBit = 4;
constexpr int kMaxCodeLen = 16;
constexpr int kBlockCodes = 32768;                    // symbols per Huffman block (< 65536)

class BitWriter {
public:
    void put(int nbits, uint32_t value)
    {
        if (nbits <= 0)
            return;
        buf_ = (buf_ << nbits) | (value & ((1u << nbits) - 1));
        n_ += nbits;
        while (n_ >= 8) {
            out_.append(char(uint8_t(buf_ >> (n_ - 8))));
            n_ -= 8;
        }
        buf_ &= (1u << n_) - 1;
    }
    QByteArray finish()
    {
        if (n_ > 0)
            out_.append(char(uint8_t(buf_ << (8 - n_))));
        n_ = 0;
        buf_ = 0;
        return out_;
    }
    qsizetype size() const { return out_.size(); }

private:
    QByteArray out_;
    uint32_t buf_ = 0;
    int n_ = 0;
};

// Huffman code lengths, none longer than kMaxCodeLen. Fewer than two used
// symbols give all lengths 0 (the block then names its one symbol instead).
std::vector<uint8_t> codeLengths(std::vector<uint32_t> freq)
{
    const int n = int(freq.size());
    std::vector<uint8_t> len(size_t(n), 0);
    int used = 0;
    for (uint32_t f : freq)
        used += f ? 1 : 0;
    if (used < 2)
        return len;
    for (;;) {
        // Nodes: leaves 0..n-1, inner nodes after; parent links give depths.
        std::vector<int> parent(size_t(2 * n), -1);
        using Item = std::pair<uint64_t, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        for (int i = 0; i < n; ++i)
            if (freq[size_t(i)])
                heap.push({freq[size_t(i)], i});
        int next = n;
        while (heap.size() > 1) {
            const Item a = heap.top();
            heap.pop();
            const Item b = heap.top();
            heap.pop();
            parent[size_t(a.second)] = next;
            parent[size_t(b.second)] = next;
            heap.push({a.first + b.first, next});
            ++next;
        }
        int longest = 0;
        for (int i = 0; i < n; ++i) {
            if (!freq[size_t(i)])
                continue;
            int d = 0;
            for (int p = parent[size_t(i)]; p >= 0; p = parent[size_t(p)])
                ++d;
            len[size_t(i)] = uint8_t(std::min(d, 255));
            longest = std::max(longest, d);
        }
        if (longest <= kMaxCodeLen)
            return len;
        // Too deep: flatten the counts and build again.
        for (uint32_t &f : freq)
            if (f)
                f = (f >> 1) | 1;
    }
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
std::vector<uint16_t> canonicalCodes(const std::vector<uint8_t> &len)
{
    std::array<uint32_t, kMaxCodeLen + 2> count{}, start{};
    for (uint8_t l : len)
        if (l)
            ++count[l];
    start[1] = 0;
    for (int i = 1; i <= kMaxCodeLen; ++i)
        start[size_t(i + 1)] = (start[size_t(i)] + count[size_t(i)]) << 1;
    std::vector<uint16_t> code(len.size(), 0);
    for (size_t i = 0; i < len.size(); ++i)
        if (len[i])
            code[i] = uint16_t(start[len[i]]++);
    return code;
}

int singleSymbol(const std::vector<uint32_t> &freq)
{
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i])
            return int(i);
    return 0;
}

int bitLength(uint32_t v)
{
    int c = 0;
    while (v) {
        v >>= 1;
        ++c;
    }
    return c;
}

// The lengths of the code-length or distance tree: 3 bits, longer ones as
// 7 plus a run of ones ended by a zero; after index `special` a 2-bit count
// of the zero lengths that follow.
void writePtLen(BitWriter &out, const std::vector<uint8_t> &len, int nbit, int special)
{
    int n = int(len.size());
    while (n > 0 && len[size_t(n - 1)] == 0)
        --n;
    out.put(nbit, uint32_t(n));
    int i = 0;
    while (i < n) {
        const int k = len[size_t(i++)];
        if (k <= 6)
            out.put(3, uint32_t(k));
        else
            out.put(k - 3, (1u << (k - 3)) - 2);
        if (i == special) {
            while (i < 6 && i < int(len.size()) && len[size_t(i)] == 0)
                ++i;
            out.put(2, uint32_t((i - 3) & 3));
        }
    }
}

struct Symbol {
    uint16_t c;   // literal byte, or 256 + match length - 3
    uint16_t p;   // distance - 1 for a match
};

void sendBlock(BitWriter &out, const std::vector<Symbol> &syms)
{
    std::vector<uint32_t> cFreq(kNC, 0), pFreq(kNP, 0);
    for (const Symbol &s : syms) {
        ++cFreq[s.c];
        if (s.c >= 256)
            ++pFreq[size_t(bitLength(s.p))];
    }
    const std::vector<uint8_t> cLen = codeLengths(cFreq);
    const std::vector<uint16_t> cCode = canonicalCodes(cLen);
    out.put(16, uint32_t(syms.size()));
    int cUsed = 0;
    for (uint32_t f : cFreq)
        cUsed += f ? 1 : 0;
    if (cUsed >= 2) {
        int n = kNC;
        while (n > 0 && cLen[size_t(n - 1)] == 0)
            --n;
        // The code lengths are themselves coded with a small tree.
        std::vector<uint32_t> tFreq(kNT, 0);
        for (int i = 0; i < n;) {
            const int k = cLen[size_t(i++)];
            if (k == 0) {
                int count = 1;
                while (i < n && cLen[size_t(i)] == 0) {
                    ++i;
                    ++count;
                }
                if (count <= 2)
                    tFreq[0] += uint32_t(count);
                else if (count <= 18)
                    ++tFreq[1];
                else if (count == 19) {
                    ++tFreq[0];
                    ++tFreq[1];
                } else
                    ++tFreq[2];
            } else {
                ++tFreq[size_t(k + 2)];
            }
        }
        const std::vector<uint8_t> tLen = codeLengths(tFreq);
        const std::vector<uint16_t> tCode = canonicalCodes(tLen);
        int tUsed = 0;
        for (uint32_t f : tFreq)
            tUsed += f ? 1 : 0;
        if (tUsed >= 2) {
            writePtLen(out, tLen, kTBit, 3);
        } else {
            out.put(kTBit, 0);
            out.put(kTBit, uint32_t(singleSymbol(tFreq)));
        }
        out.put(kCBit, uint32_t(n));
        for (int i = 0; i < n;) {
            const int k = cLen[size_t(i++)];
            if (k == 0) {
                int count = 1;
                while (i < n && cLen[size_t(i)] == 0) {
                    ++i;
                    ++count;
                }
                if (count <= 2) {
                    for (int j = 0; j < count; ++j)
                        out.put(tLen[0], tCode[0]);
                } else if (count <= 18) {
                    out.put(tLen[1], tCode[1]);
                    out.put(4, uint32_t(count - 3));
                } else if (count == 19) {
                    out.put(tLen[0], tCode[0]);
                    out.put(tLen[1], tCode[1]);
                    out.put(4, 15);
                } else {
                    out.put(tLen[2], tCode[2]);
                    out.put(kCBit, uint32_t(count - 20));
                }
            } else {
                out.put(tLen[size_t(k + 2)], tCode[size_t(k + 2)]);
            }
        }
    } else {
        out.put(kTBit, 0);
        out.put(kTBit, 0);
        out.put(kCBit, 0);
        out.put(kCBit, uint32_t(singleSymbol(cFreq)));
    }
    const std::vector<uint8_t> pLen = codeLengths(pFreq);
    const std::vector<uint16_t> pCode = canonicalCodes(pLen);
    int pUsed = 0;
    for (uint32_t f : pFreq)
        pUsed += f ? 1 : 0;
    if (pUsed >= 2) {
        writePtLen(out, pLen, kPBit, -1);
    } else {
        out.put(kPBit, 0);
        out.put(kPBit, uint32_t(singleSymbol(pFreq)));
    }
    for (const Symbol &s : syms) {
        out.put(cLen[s.c], cCode[s.c]);
        if (s.c >= 256) {
            const int c = bitLength(s.p);
            out.put(pLen[size_t(c)], pCode[size_t(c)]);
            if (c > 1)
                out.put(c - 1, s.p & ((1u << (c - 1)) - 1));
        }
    }
}

void putLe16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void putLe32(QByteArray &b, uint32_t v)
{
    putLe16(b, v & 0xffff);
    putLe16(b, v >> 16);
}

bool plainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char(':'));
}

QString outOfMemory()
{
    return QStringLiteral("メモリが足りません。");
}

// A name as a notice shows it: control characters as "?".
QString shownName(const QByteArray &raw)
{
    QString n = FromCp932(raw);
    for (QChar &c : n)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return n;
}

// The name fields a header stores, read from its raw bytes. Levels 0 and 1
// carry the name in the base header (a backslash separating folders), level 1
// may add extended headers, levels 2 and 3 keep the name (0x01) and the
// folder (0x02, 0xFF separating folders) in extended headers only.
struct StoredName {
    QList<QByteArray> names;   // every name field, in order
    QList<QByteArray> folders; // every folder field
    bool ok = true;            // the extended headers chain up to the end
};

StoredName storedName(const LHAFileHeader &h)
{
    StoredName out;
    const uint8_t *raw = h.raw_data;
    const size_t len = h.raw_data_len;
    size_t offset = 0, field = 2;
    switch (h.header_level) {
    case 0:
    case 1: {
        if (len < 22 || len < size_t(22) + raw[21]) {
            out.ok = false;
            return out;
        }
        out.names.append(QByteArray(reinterpret_cast<const char *>(raw + 22), raw[21]));
        if (h.header_level == 0)
            return out;
        offset = raw[0];
        break;
    }
    case 2:
        offset = 24;
        break;
    case 3:
        offset = 28;
        field = 4;
        break;
    default:
        out.ok = false;
        return out;
    }
    // Each extended header: its size (2 or 4 bytes, counting the type byte,
    // the data and the size field of the next one), the type, the data.
    while (offset + field <= len) {
        size_t size = size_t(raw[offset]) | size_t(raw[offset + 1]) << 8;
        if (field == 4)
            size |= size_t(raw[offset + 2]) << 16 | size_t(raw[offset + 3]) << 24;
        if (size == 0)
            return out;
        if (size < field + 1 || size > len - offset - field) {
            out.ok = false;
            return out;
        }
        const uint8_t type = raw[offset + field];
        const QByteArray data(reinterpret_cast<const char *>(raw + offset + field + 1), qsizetype(size - field - 1));
        if (type == 0x01)
            out.names.append(data);
        else if (type == 0x02)
            out.folders.append(data);
        offset += size;
    }
    out.ok = false;   // the chain runs past the header
    return out;
}

// The member's name, or LzhError when it is not a plain file name.
QByteArray checkedName(const LHAFileHeader &h)
{
    const StoredName s = storedName(h);
    if (!s.ok)
        throw LzhError(QStringLiteral("書庫の見出しが壊れています。"));
    for (const QByteArray &folder : s.folders)
        if (!folder.isEmpty()) {
            QByteArray shown = folder;
            shown.replace(char(0xff), '/');
            if (!shown.endsWith('/'))
                shown.append('/');
            throw LzhError(QStringLiteral("フォルダ付きの名前は受け付けません: %1")
                               .arg(shownName(shown + s.names.value(s.names.size() - 1))));
        }
    if (s.names.isEmpty())
        throw LzhError(QStringLiteral("名前のないファイルがあります。"));
    for (const QByteArray &raw : s.names) {
        const QString name = FromCp932(raw);
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            throw LzhError(QStringLiteral("フォルダ付きの名前は受け付けません: %1").arg(shownName(raw)));
        bool control = false;
        for (const QChar c : name)
            control = control || c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter;
        if (control || !plainName(name) || name.contains(QLatin1String("..")))
            throw LzhError(QStringLiteral("不正な名前です: %1").arg(shownName(raw)));
    }
    return s.names.last();
}

// The archive file as liblhasa reads it, counting the bytes it has taken:
// after a header the count is where that member's data begins (the few bytes
// the library reads ahead to find the first header are part of that header).
struct CountedFile {
    QFile file;
    qint64 size = 0;
    qint64 pos = 0;

    static int read(void *handle, void *buf, size_t len)
    {
        auto *self = static_cast<CountedFile *>(handle);
        const qint64 n = self->file.read(static_cast<char *>(buf), qint64(std::min<size_t>(len, INT_MAX)));
        if (n < 0)
            return -1;
        self->pos += n;
        return int(n);
    }
    static int skip(void *handle, size_t bytes)
    {
        auto *self = static_cast<CountedFile *>(handle);
        if (bytes > quint64(self->size - self->pos) || !self->file.seek(self->pos + qint64(bytes)))
            return 0;
        self->pos += qint64(bytes);
        return 1;
    }
};

const LHAInputStreamType kCountedFileType = {&CountedFile::read, &CountedFile::skip, nullptr};

// One pass through an archive: next() gives each member once its header is
// checked; unpack() streams the current member's data in pieces.
class ArchiveWalk {
public:
    explicit ArchiveWalk(const QString &archivePath)
    {
        file_.file.setFileName(archivePath);
        if (!file_.file.open(QIODevice::ReadOnly))
            throw LzhError(QStringLiteral("書庫を開けません。"));
        file_.size = file_.file.size();
        // Each held by a member that frees it, so that a reader refused here
        // leaves no stream behind.
        stream_.reset(lha_input_stream_new(&kCountedFileType, &file_));
        if (stream_)
            reader_.reset(lha_reader_new(stream_.get()));
        if (!reader_)
            throw std::bad_alloc();
        lha_reader_set_dir_policy(reader_.get(), LHA_READER_DIR_PLAIN);
    }
    ArchiveWalk(const ArchiveWalk &) = delete;
    ArchiveWalk &operator=(const ArchiveWalk &) = delete;

    // The next member, or null after the last.
    const Entry *next()
    {
        LHAFileHeader *h = lha_reader_next_file(reader_.get());
        if (!h) {
            atEnd();
            return nullptr;
        }
        header_ = h;
        entry_ = Entry{};
        entry_.rawName = checkedName(*h);
        entry_.name = FromCp932(entry_.rawName);
        entry_.method = QString::fromLatin1(h->compress_method);
        if (entry_.method == QLatin1String(LHA_COMPRESS_TYPE_DIR))
            throw LzhError(QStringLiteral("フォルダやリンクは受け付けません: %1").arg(shownName(entry_.rawName)));
        entry_.length = h->length;
        entry_.packedLength = h->compressed_length;
        const quint64 left = quint64(file_.size - file_.pos);
        if (entry_.packedLength > left)
            throw LzhError(QStringLiteral("%1 の大きさ (%2 バイト) が書庫の残り (%3 バイト) を超えています。書庫が壊れているか途中で切れています。")
                               .arg(entry_.name).arg(entry_.packedLength).arg(left));
        const bool stored = entry_.method == QLatin1String("-lh0-") || entry_.method == QLatin1String("-lz4-")
                            || entry_.method == QLatin1String("-pm0-");
        if (stored && entry_.length != entry_.packedLength)
            throw LzhError(QStringLiteral("%1 の大きさが合いません (%2 バイトとありますが、書庫の中は %3 バイトです)。")
                               .arg(entry_.name).arg(entry_.length).arg(entry_.packedLength));
        nextHeaderAt_ = file_.pos + qint64(entry_.packedLength);
        return &entry_;
    }

    // Streams the current member's data to write(); at most limit bytes,
    // refused before the first piece when its declared size is larger.
    void unpack(quint64 limit, const std::function<void(const char *, qint64)> &write)
    {
        if (entry_.length > limit)
            throw LzhError(QStringLiteral("%1 は展開すると %2 バイトになり、上限の %3 バイトを超えます。")
                               .arg(entry_.name).arg(entry_.length).arg(limit));
        QByteArray method = entry_.method.toLatin1();
        if (!lha_decoder_for_name(method.data()))
            throw LzhError(QStringLiteral("%1 の圧縮方式 %2 には対応していません。").arg(entry_.name, entry_.method));
        std::vector<char> buf(size_t(64) * 1024);
        quint64 got = 0;
        uint16_t crc = 0;
        size_t n;
        while ((n = lha_reader_read(reader_.get(), buf.data(), buf.size())) > 0) {
            got += n;
            if (got > limit)   // the library stops at the declared size; this is a second guard
                throw LzhError(QStringLiteral("%1 が上限の %2 バイトを超えました。").arg(entry_.name).arg(limit));
            crc = Crc16(buf.data(), n, crc);
            write(buf.data(), qint64(n));
        }
        if (got != entry_.length)
            throw LzhError(QStringLiteral("%1 が途中で切れています (%2 バイトのはずが %3 バイトでした)。")
                               .arg(entry_.name).arg(entry_.length).arg(got));
        if (crc != header_->crc)
            throw LzhError(QStringLiteral("%1 のCRCが合いません。").arg(entry_.name));
    }

private:
    // The library ends at the end mark and equally at a header it cannot
    // read: what lies where the next header should be tells them apart.
    void atEnd()
    {
        const qint64 at = nextHeaderAt_ < 0 ? 0 : nextHeaderAt_;
        if (at >= file_.size)
            return;
        QByteArray head(7, '\0');
        if (!file_.file.seek(at))
            throw LzhError(QStringLiteral("書庫を読めません。"));
        head.truncate(qMax<qint64>(0, file_.file.read(head.data(), head.size())));
        if (head.startsWith('\0') && (nextHeaderAt_ >= 0 || file_.size == 1))
            return;
        // A first header is known by its method ("-lh5-") after two bytes.
        const bool looksLikeHeader = head.size() == 7 && head[2] == '-' && head[6] == '-';
        throw LzhError(nextHeaderAt_ < 0 && !looksLikeHeader ? QStringLiteral("LHA の書庫ではありません。")
                                                             : QStringLiteral("書庫の見出しが壊れています。"));
    }

    struct FreeStream {
        void operator()(LHAInputStream *s) const { lha_input_stream_free(s); }
    };
    struct FreeReader {
        void operator()(LHAReader *r) const { lha_reader_free(r); }
    };
    CountedFile file_;
    std::unique_ptr<LHAInputStream, FreeStream> stream_;
    std::unique_ptr<LHAReader, FreeReader> reader_;   // after the stream it reads: freed first
    LHAFileHeader *header_ = nullptr;
    Entry entry_;
    qint64 nextHeaderAt_ = -1;   // where the header after the current member begins
};

} // namespace

QString WriteFailure(const QIODevice &out, const QString &what)
{
    if (const auto *file = qobject_cast<const QFileDevice *>(&out))
        return FileWriteError(what, *file).description();
    return QStringLiteral("%1 を書き込めません。%2").arg(what, out.errorString());
}

uint16_t Crc16(const char *data, size_t size, uint16_t crc)
{
    static const auto table = [] {
        std::array<uint16_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i;
            for (int k = 0; k < 8; ++k)
                r = (r & 1) ? (r >> 1) ^ 0xA001u : r >> 1;
            t[i] = uint16_t(r);
        }
        return t;
    }();
    for (size_t i = 0; i < size; ++i)
        crc = uint16_t(table[(crc ^ uint8_t(data[i])) & 0xff] ^ (crc >> 8));
    return crc;
}

std::optional<QByteArray> CompressLh5(const QByteArray &data)
{
    constexpr int kTrial = 256 * 1024;
    const auto *d = reinterpret_cast<const uint8_t *>(data.constData());
    const int n = int(data.size());
    BitWriter out;
    if (n == 0)
        return std::nullopt;
    // Hash chains over 3-byte prefixes, limited to the window.
    constexpr int kHashBits = 15;
    constexpr int kMaxChain = 48;
    std::vector<int32_t> head(size_t(1) << kHashBits, -1);
    std::vector<int32_t> prev(kWindow, -1);
    auto hashAt = [&](int i) {
        return ((uint32_t(d[i]) << 10) ^ (uint32_t(d[i + 1]) << 5) ^ d[i + 2]) & ((1u << kHashBits) - 1);
    };
    auto insert = [&](int i) {
        if (i + kMinMatch > n)
            return;
        const uint32_t h = hashAt(i);
        prev[size_t(i & (kWindow - 1))] = head[h];
        head[h] = i;
    };
    std::vector<Symbol> syms;
    syms.reserve(kBlockCodes);
    int i = 0;
    while (i < n) {
        int bestLen = 0, bestDist = 0;
        if (i + kMinMatch <= n) {
            const int limit = std::min(kMaxMatch, n - i);
            int cand = head[hashAt(i)];
            int chain = kMaxChain;
            while (cand >= 0 && i - cand <= kMaxDistance && chain-- > 0) {
                if (d[cand + bestLen] == d[i + bestLen] && d[cand] == d[i]) {
                    int l = 0;
                    while (l < limit && d[cand + l] == d[i + l])
                        ++l;
                    if (l > bestLen) {
                        bestLen = l;
                        bestDist = i - cand;
                        if (l == limit)
                            break;
                    }
                }
                const int next = prev[size_t(cand & (kWindow - 1))];
                if (next >= cand)
                    break;   // the slot was reused by a later position
                cand = next;
            }
        }
        if (bestLen >= kMinMatch) {
            syms.push_back({uint16_t(256 + bestLen - kMinMatch), uint16_t(bestDist - 1)});
            for (int k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            syms.push_back({d[i], 0});
            insert(i);
            ++i;
        }
        if (int(syms.size()) >= kBlockCodes) {
            sendBlock(out, syms);
            syms.clear();
            if (i >= kTrial && out.size() >= i)
                return std::nullopt;
        }
    }
    if (!syms.empty())
        sendBlock(out, syms);
    QByteArray packed = out.finish();
    if (packed.size() >= data.size())
        return std::nullopt;
    return packed;
}

QByteArray BuildArchive(const QByteArray &data, const QString &name, const QDateTime &modified)
{
    if (!plainName(name))
        throw LzhError(QStringLiteral("書庫に入れるファイル名が不正です: %1").arg(name));
    const QByteArray rawName = ToCp932(name);
    const std::optional<QByteArray> lh5 = CompressLh5(data);
    const QByteArray packed = lh5 ? *lh5 : data;
    const QByteArray method = lh5 ? "-lh5-" : "-lh0-";
    QByteArray h;
    putLe16(h, 0);   // header size, filled below
    h.append(method);
    putLe32(h, uint32_t(packed.size()));
    putLe32(h, uint32_t(data.size()));
    putLe32(h, uint32_t(std::max<qint64>(0, modified.toSecsSinceEpoch())));
    h.append(char(0x20));   // archive attribute
    h.append(char(2));      // header level
    putLe16(h, Crc16(data.constData(), size_t(data.size())));
    h.append('M');          // written for MS-DOS/Windows readers
    // Extended headers: the common one (header CRC), then the file name.
    putLe16(h, 5);
    const qsizetype crcAt = h.size() + 1;
    h.append(char(0x00));
    putLe16(h, 0);
    putLe16(h, uint32_t(3 + rawName.size()));
    h.append(char(0x01));
    h.append(rawName);
    putLe16(h, 0);   // no further extended header
    // A header whose size ends in a 0 byte would read as the end of the
    // archive on old readers: one byte of padding avoids it.
    if ((h.size() & 0xff) == 0)
        h.append(char(0));
    if (h.size() > 0xffff)
        throw LzhError(QStringLiteral("書庫の見出しが長すぎます: %1").arg(name));
    h[0] = char(h.size() & 0xff);
    h[1] = char((h.size() >> 8) & 0xff);
    const uint16_t hcrc = Crc16(h.constData(), size_t(h.size()));
    h[crcAt] = char(hcrc & 0xff);
    h[crcAt + 1] = char(hcrc >> 8);
    QByteArray archive = h;
    archive.append(packed);
    archive.append(char(0));   // end of archive
    return archive;
}

void WriteArchive(const QString &archivePath, const QString &sourcePath)
{
    QFile src(sourcePath);
    if (!src.open(QIODevice::ReadOnly))
        throw LzhError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(sourcePath), src.errorString()));
    const QByteArray data = src.readAll();
    if (src.error() != QFileDevice::NoError)
        throw LzhError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(sourcePath), src.errorString()));
    src.close();
    const QByteArray archive = BuildArchive(data, QFileInfo(sourcePath).fileName(), QFileInfo(sourcePath).lastModified());
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size() || !out.commit())
        throw LzhError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(archivePath), out.errorString()));
}

QList<Entry> ListArchive(const QString &archivePath)
{
    QList<Entry> out;
    try {
        ArchiveWalk walk(archivePath);
        while (const Entry *e = walk.next())
            out.append(*e);
    } catch (const std::bad_alloc &) {
        throw LzhError(outOfMemory());
    }
    return out;
}

void UnpackMember(const QString &archivePath, int index, QIODevice &out, quint64 limit, const Progress &progress)
{
    try {
        ArchiveWalk walk(archivePath);
        for (int i = 0;; ++i) {
            const Entry *e = walk.next();
            if (!e)
                throw LzhError(QStringLiteral("書庫に %1 番目のファイルがありません。").arg(index + 1));
            if (i == index) {
                const qint64 length = qint64(e->length);
                qint64 written = 0;
                ReportProgress(progress, 0, length);
                walk.unpack(limit, [&](const char *data, qint64 n) {
                    if (out.write(data, n) != n)
                        throw LzhError(WriteFailure(out, e->name));
                    written += n;
                    ReportProgress(progress, written, length);
                });
                return;
            }
        }
    } catch (const std::bad_alloc &) {
        throw LzhError(outOfMemory());
    }
}

QList<Member> ReadArchive(const QString &archivePath, quint64 limit)
{
    QList<Member> members;
    try {
        ArchiveWalk walk(archivePath);
        quint64 left = limit;
        while (const Entry *e = walk.next()) {
            Member m;
            m.name = e->name;
            m.rawName = e->rawName;
            m.method = e->method;
            walk.unpack(left, [&](const char *data, qint64 n) { m.data.append(data, n); });
            left -= quint64(m.data.size());
            members.append(m);
        }
    } catch (const std::bad_alloc &) {
        throw LzhError(outOfMemory());
    }
    return members;
}

} // namespace kr::lzh
