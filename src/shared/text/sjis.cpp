#include "shared/text/sjis.h"

#include <QList>

#include <array>
#include <cstring>
#include <cerrno>
#include <iconv.h>

namespace kr {

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *kUtf32 = "UTF-32LE";
#else
constexpr const char *kUtf32 = "UTF-32BE";
#endif
constexpr const char *kCp932 = "CP932";

// One converter per thread and direction: an iconv handle keeps shift state
// and must not be shared between threads.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() { if (ok()) iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() const { return cd_; }
    void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

const Converter &encoder()
{
    thread_local Converter c(kCp932, kUtf32);
    return c;
}

const Converter &decoder()
{
    thread_local Converter c(kUtf32, kCp932);
    return c;
}

// CP932 bytes of one code point into out (at most 2); 0 when it has none.
int encodeOne(const Converter &c, char32_t cp, char *out)
{
    if (!c.ok())
        return 0;
    char in[4];
    std::memcpy(in, &cp, 4);
    char *inp = in;
    size_t inLeft = 4;
    char buf[8];
    char *outp = buf;
    size_t outLeft = sizeof buf;
    c.reset();
    if (iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) == size_t(-1))
        return 0;
    const int n = int(sizeof buf - outLeft);
    if (n < 1 || n > 2)
        return 0;
    std::memcpy(out, buf, size_t(n));
    return n;
}

// Byte width of every BMP code point in CP932, 0 where it has no code.
// Built once: width lookups then cost no conversion at all.
const std::array<uint8_t, 0x10000> &bmpWidths()
{
    static const auto table = [] {
        std::array<uint8_t, 0x10000> t{};
        Converter c(kCp932, kUtf32);
        char out[2];
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;   // surrogates are no characters
            if (cp < 0x80) {
                t[cp] = 1;
                continue;
            }
            t[cp] = uint8_t(encodeOne(c, cp, out));
        }
        return t;
    }();
    return table;
}

// Counted width of one code point: unrepresentable ones count as two.
int widthOf(char32_t cp)
{
    if (cp < 0x80)
        return 1;
    if (cp < 0x10000) {
        const int w = bmpWidths()[cp];
        return w ? w : 2;
    }
    return 2;   // CP932 has nothing outside the BMP
}

// Walks the text by code points (a surrogate pair is one); f(cp, units)
// returns false to stop.
template <typename F>
void forEachCodePoint(const QString &text, F f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        int units = 1;
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            units = 2;
        }
        if (!f(cp, units))
            return;
        i += units;
    }
}

} // namespace

int SjisByteCount(const QString &text)
{
    int bytes = 0;
    forEachCodePoint(text, [&](char32_t cp, int) { bytes += widthOf(cp); return true; });
    return bytes;
}

QString LeftBytes(const QString &text, int n)
{
    if (n <= 0)
        return QString();
    int bytes = 0;
    qsizetype end = 0;
    forEachCodePoint(text, [&](char32_t cp, int units) {
        const int w = widthOf(cp);
        if (bytes + w > n)
            return false;
        bytes += w;
        end += units;
        return true;
    });
    return end == text.size() ? text : text.left(end);
}

QByteArray ToCp932(const QString &text)
{
    const QList<uint> ucs = text.toUcs4();   // invalid UTF-16 arrives as U+FFFD
    QByteArray out(ucs.size() * 2, Qt::Uninitialized);
    const Converter &c = encoder();
    char *inp = reinterpret_cast<char *>(const_cast<uint *>(ucs.constData()));
    size_t inLeft = size_t(ucs.size()) * 4;
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    if (!c.ok())
        return QByteArray(ucs.size(), '?');
    c.reset();
    while (inLeft > 0) {
        if (iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ)
            break;   // cannot happen: two bytes per character are reserved
        *outp++ = '?';
        --outLeft;
        inp += 4;
        inLeft -= 4;
    }
    out.truncate(outp - out.data());
    return out;
}

QString FromCp932(const QByteArray &bytes)
{
    QList<uint> ucs(bytes.size());   // never more characters than bytes
    const Converter &c = decoder();
    char *inp = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *outp = reinterpret_cast<char *>(ucs.data());
    size_t outLeft = size_t(ucs.size()) * 4;
    if (!c.ok())
        return QString::fromLatin1(bytes);
    c.reset();
    const auto replace = [&] {
        const uint r = 0xFFFD;
        std::memcpy(outp, &r, 4);
        outp += 4;
        outLeft -= 4;
    };
    while (inLeft > 0) {
        if (iconv(c.handle(), &inp, &inLeft, &outp, &outLeft) != size_t(-1))
            break;
        if (errno == EILSEQ) {          // no character: drop one byte
            replace();
            ++inp;
            --inLeft;
        } else if (errno == EINVAL) {   // lead byte without its trail byte at the end
            replace();
            break;
        } else {
            break;
        }
    }
    const qsizetype n = (outp - reinterpret_cast<char *>(ucs.data())) / 4;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(ucs.constData()), n);
}

} // namespace kr
