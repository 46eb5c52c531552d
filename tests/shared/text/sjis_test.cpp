#include "shared/text/sjis.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Texts mixing one- and two-byte characters, characters CP932 lacks and a
// character outside the BMP (a surrogate pair in the QString).
const char *const kMixed[] = {
    "", "abc", "ｱｲｳｴｵ", "山田太郎", "a山b田c", "ｶﾀｶﾅと漢字1", "〜−～－", "𠮷野家", "a😀b€c", "髙橋①",
};

} // namespace

TEST(Sjis, ByteCountsFollowCp932)
{
    struct Case { const char *text; int bytes; };
    const Case cases[] = {
        {"", 0}, {"abc 123", 7}, {"ｱｲｳ", 3}, {"あいう", 6}, {"ABCあ", 5},
        {"〜", 2}, {"−", 2},                     // input-method forms of wave dash and minus
        {"髙①", 2 * 2},                          // vendor extensions of CP932
        {"😀", 2}, {"€", 2}, {"𠮷", 2},           // not in CP932: counted as two
        {"\t\r\n", 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SjisByteCount(u(c.text)), c.bytes) << c.text;
}

TEST(Sjis, ConvertsInputMethodCharactersThatQtRejects)
{
    EXPECT_EQ(ToCp932(u("〜−")), QByteArray("\x81\x60\x81\x7c"));
    EXPECT_EQ(ToCp932(u("ｱ")), QByteArray("\xb1"));
    EXPECT_EQ(ToCp932(u("山田")), QByteArray("\x8e\x52\x93\x63"));
}

TEST(Sjis, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(ToCp932(u("a😀b€c")), QByteArray("a?b?c"));
    EXPECT_EQ(ToCp932(QString(QChar(0xD800))), QByteArray("?"));   // lone surrogate
}

TEST(Sjis, RoundTripsRepresentableText)
{
    const QString text = u("山田太郎 ｶﾅ 123 髙橋①\r\n\"x\"");
    EXPECT_EQ(FromCp932(ToCp932(text)), text);
}

TEST(Sjis, DecodesBrokenBytesAsReplacementCharacters)
{
    EXPECT_EQ(FromCp932(QByteArray("A\x81")), u("A\xEF\xBF\xBD"));        // lead byte at the end
    EXPECT_EQ(FromCp932(QByteArray("A\x80" "B")), u("A\xEF\xBF\xBD" "B"));
    EXPECT_EQ(FromCp932(QByteArray()), QString());
}

TEST(Sjis, LeftBytesCutsWholeCharacters)
{
    struct Case { const char *text; int n; const char *left; };
    const Case cases[] = {
        {"あいう", 3, "あ"}, {"あいう", 4, "あい"}, {"あいう", 6, "あいう"}, {"あいう", 60, "あいう"},
        {"aあ", 2, "a"}, {"abcdef", 6, "abcdef"}, {"ｱｲｳ", 2, "ｱｲ"},
        {"山田太郎", 4, "山田"}, {"𠮷野家", 1, ""}, {"𠮷野家", 2, "𠮷"}, {"abc", 0, ""}, {"abc", -1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeftBytes(u(c.text), c.n), u(c.left)) << c.text << " " << c.n;
}

// For every limit: the cut is a prefix that fits both as counted and as
// written, is the longest such prefix, and never ends inside a surrogate pair.
TEST(Sjis, LeftBytesNeverExceedsTheLimitNorSplitsACharacter)
{
    for (const char *raw : kMixed) {
        const QString text = u(raw);
        const int total = SjisByteCount(text);
        EXPECT_GE(total, ToCp932(text).size()) << raw;
        for (int n = 0; n <= total + 1; ++n) {
            const QString left = LeftBytes(text, n);
            ASSERT_TRUE(text.startsWith(left)) << raw << " " << n;
            EXPECT_LE(SjisByteCount(left), n) << raw << " " << n;
            EXPECT_LE(ToCp932(left).size(), n) << raw << " " << n;
            if (!left.isEmpty()) {
                EXPECT_FALSE(left.back().isHighSurrogate()) << raw << " " << n;
            }
            if (left.size() < text.size()) {
                const int next = text.at(left.size()).isHighSurrogate() ? 2 : 1;
                EXPECT_GT(SjisByteCount(text.left(left.size() + next)), n) << raw << " " << n;
            }
        }
    }
}
