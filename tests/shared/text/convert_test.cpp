/*
 * Checks the text conversions that screens and saves rely on: which characters count as blanks,
 * how field values read as text, how typed text becomes integers, longs, currency or SQL number
 * text, how text is cut to a byte limit, and how typed text becomes the value a field's declared
 * type stores. Most tests walk a table of inputs and compare each result. Failing conversions are
 * run through test::DbErrorNumberOf and compared with dberr codes such as TypeMismatch and
 * Overflow.
 */
#include "shared/text/convert.h"
#include "support/qstring.h"
#include "shared/text/field_value.h"

#include "support/errors.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

} // namespace

TEST(Blanks, AreTheAsciiAndTheFullWidthSpaceOnly)
{
    // Only the ASCII space and the full-width space U+3000 are blanks. That is why "\ta\n" comes
    // back unchanged and a lone tab counts as text.
    EXPECT_EQ(TrimBlanks(u(" 　a b　 ")), u("a b"));
    EXPECT_EQ(TrimBlanks(u("\ta\n")), u("\ta\n"));
    EXPECT_FALSE(HasText(QString()));
    EXPECT_FALSE(HasText(u(" 　 ")));
    EXPECT_TRUE(HasText(u(" a")));
    EXPECT_TRUE(HasText(u("\t")));
}

TEST(FieldDisplay, NullToStrGivesTrimmedText)
{
    struct Case { Value value; const char *text; };
    // The currency case shows ten thousand ticks per unit, with trailing zeros dropped: 12345000
    // ticks read as "1234.5". Dates come out with slashes.
    const Case cases[] = {
        {Value::null(), ""}, {Value::empty(), ""}, {Value::text(u("  a b  ")), "a b"},
        {Value::text(u("　名前　")), "名前"}, {Value::integer(0), "0"}, {Value::lng(12), "12"},
        {Value::dbl(-3.5), "-3.5"}, {Value::currency(Currency::fromTicks(12345000)), "1234.5"},
        {Value::date(QDate(2006, 11, 10)), "2006/11/10"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NullToStr(c.value), u(c.text)) << c.text;
}

TEST(FieldDisplay, NullToZeroReplacesOnlyNull)
{
    // The empty value is a state of its own and passes through untouched; only null becomes the
    // integer 0.
    EXPECT_EQ(NullToZero(Value::null()), Value::integer(0));
    EXPECT_EQ(NullToZero(Value::empty()), Value::empty());
    EXPECT_EQ(NullToZero(Value::text(u("x"))), Value::text(u("x")));
}

TEST(FieldDisplay, BlankToSpaceNeverGivesTheEmptyText)
{
    // Text that trims to nothing becomes one ASCII space; this includes a null string and a lone
    // full-width space. Other text is trimmed, while a tab is kept as text and a null Value stays
    // null.
    EXPECT_EQ(BlankToSpace(QString()), u(" "));
    EXPECT_EQ(BlankToSpace(u("   ")), u(" "));
    EXPECT_EQ(BlankToSpace(u("　")), u(" "));
    EXPECT_EQ(BlankToSpace(u(" x ")), u("x"));
    EXPECT_EQ(BlankToSpace(u("\t")), u("\t"));
    EXPECT_TRUE(BlankToSpace(Value::null()).isNull());
    EXPECT_EQ(BlankToSpace(Value::text(u("  "))), Value::text(u(" ")));
}

TEST(TypedNumbers, DigitsOnlyKeepsDigitsPointAndMinus)
{
    struct Case { const char *in; const char *out; };
    // DigitsOnly keeps ASCII digits, '.' and '-' wherever they stand, so "12-34" is kept whole. A
    // sign '+', '¥', commas and kana are dropped. Full-width digits are dropped too, so "１２"
    // leaves nothing and gives "0".
    const Case cases[] = {
        {"", "0"}, {"abc", "0"}, {"¥1,000", "1000"}, {"12-34", "12-34"}, {"１２", "0"},
        {"a1.5b", "1.5"}, {"+3", "3"}, {"ｱ7", "7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DigitsOnly(u(c.in)), u(c.out)) << c.in;
}

TEST(TypedNumbers, ValDigitsReadsTheLeadingNumber)
{
    struct Case { const char *in; double value; };
    // The number is read from the start of the filtered text and reading stops at the first
    // character that cannot continue it. "12-34" stops at the second '-' and gives 12, and "1.2.3"
    // gives 1.2. "--5" has no number at its start and gives 0, while "h18" filters to "18".
    const Case cases[] = {
        {"12-34", 12}, {"3.", 3}, {"１２", 0}, {"1,234", 1234}, {"-12.5", -12.5}, {"12-3", 12},
        {"1.2.3", 1.2}, {".5", 0.5}, {"-.5", -0.5}, {"-", 0}, {"--5", 0}, {"", 0}, {"abc", 0},
        {"h18", 18}, {"¥ 1,000円", 1000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValDigits(u(c.in)), c.value) << c.in;
}

TEST(TypedNumbers, TextToCurReadsTheFilteredText)
{
    struct Case { const char *in; int64_t ticks; };
    // Four decimals are kept and halves go to the even tick. 1.23456 is 12345.6 ticks and rounds
    // to 12346; 12344.5 gives 12344, and 0.5 gives 0.
    const Case cases[] = {
        {"1,234.5", 12345000}, {"abc", 0}, {"-", 0}, {"", 0}, {"¥-1,000", -10000000},
        {"1.23456", 12346}, {"1.23445", 12344}, {"0.00005", 0}, {"3.", 30000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToCur(u(c.in)).ticks(), c.ticks) << c.in;
    // "12-3" survives the filter whole and is not a number, so it is a type mismatch rather than a
    // leading 12.
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToCur(u("12-3")); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToCur(u("99999999999999999")); }), dberr::Overflow);
}

TEST(TypedNumbers, TextToIntConvertsTheWholeText)
{
    struct Case { const char *in; int value; };
    // Halves round to even (2.5→2, 3.5→4, -2.5→-2), and the range is -32768..32767.
    const Case cases[] = {
        {" 1,234 ", 1234}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.51", 3}, {"32767", 32767},
        {"-32768", -32768}, {"+7", 7}, {"", 0}, {"abc", 0}, {"１２", 0}, {"0", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToInt(u(c.in)), c.value) << c.in;
    // The filtered value 12 is not 0, so the whole text is converted and fails.
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToInt(u("12a")); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToInt(u("1-2")); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToInt(u("40000")); }), dberr::Overflow);
    // 32767.5 rounds to the even 32768, which is past the range, so this overflows instead of
    // giving 32767.
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToInt(u("32767.5")); }), dberr::Overflow);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToInt(u("-32769")); }), dberr::Overflow);
}

TEST(TypedNumbers, TextToLngHasTheLongRange)
{
    // The range is that of a 32-bit signed number. "5円" filters to the non-zero 5, so the whole
    // text is converted and fails.
    EXPECT_EQ(TextToLng(u("40000")), 40000);
    EXPECT_EQ(TextToLng(u("1,234,567")), 1234567);
    EXPECT_EQ(TextToLng(u("2147483647")), 2147483647);
    EXPECT_EQ(TextToLng(u("-2147483648")), INT32_MIN);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToLng(u("2147483648")); }), dberr::Overflow);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToLng(u("99999999999999999999999")); }), dberr::Overflow);
    EXPECT_EQ(test::DbErrorNumberOf([] { TextToLng(u("5円")); }), dberr::TypeMismatch);
}

TEST(TypedNumbers, ReadWholeNumberTakesDigitsOnlyWithinALong)
{
    // Member numbers of the dues screens, non-member numbers, minutes codes.
    const struct {
        const char *text;
        // Only a plain positive number fits. Blanks of both widths are trimmed, but signs, points,
        // inner blanks, 0 and anything above 2147483647 give nullopt.
        std::optional<int32_t> number;
    } cases[] = {
        {"12", 12},          {" 7 ", 7},           {"　8　", 8},        {"2147483647", 2147483647},
        {"", std::nullopt},  {" ", std::nullopt},  {"0", std::nullopt}, {"12-3", std::nullopt},
        {"5-", std::nullopt}, {"1.5", std::nullopt}, {"abc", std::nullopt}, {"a3", std::nullopt},
        {"-4", std::nullopt}, {"+3", std::nullopt}, {"１２", std::nullopt}, {"1 2", std::nullopt},
        {"2147483648", std::nullopt}, {"99999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadWholeNumber(u(c.text)), c.number) << c.text;
}

TEST(TypedNumbers, NumToStrWritesSqlNumbers)
{
    struct Case { Value value; const char *text; };
    // The leading zero before a point is dropped (0.7→".7", -0.5→"-.5"). True is written as -1,
    // empty as 0, and text is read after trimming. Non-numeric text is a type mismatch, and null
    // is an invalid use of null.
    const Case cases[] = {
        {Value::lng(12), "12"}, {Value::dbl(-3.5), "-3.5"}, {Value::dbl(0.7), ".7"},
        {Value::dbl(-0.5), "-.5"}, {Value::currency(Currency::fromTicks(2500)), ".25"},
        {Value::integer(0), "0"}, {Value::lng(-40), "-40"}, {Value::empty(), "0"},
        {Value::text(u(" 12 ")), "12"}, {Value::text(u("0.5")), ".5"}, {Value::boolean(true), "-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumToStr(c.value), u(c.text)) << c.text;
    EXPECT_EQ(test::DbErrorNumberOf([] { NumToStr(Value::text(u("abc"))); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { NumToStr(Value::null()); }), dberr::InvalidUseOfNull);
}

TEST(ByteLimit, TruncateCutsTextToBytes)
{
    // A limit of 0 means no cut. These kana count two bytes each, so a limit of 5 keeps two of
    // them (4 bytes) because a third would need 6.
    EXPECT_EQ(TruncateToMaxBytes(u("あいうえ"), 0), u("あいうえ"));
    EXPECT_EQ(TruncateToMaxBytes(u("あいうえ"), 5), u("あい"));
    EXPECT_EQ(TruncateToMaxBytes(u("abcdef"), 6), u("abcdef"));
}

TEST(TextEdits, LineBreaksAndDots)
{
    // CR and LF are each removed on their own, paired or not, while StripLf drops only the LF.
    EXPECT_EQ(StripLineBreaks(u("a\r\nb\r\nc")), u("abc"));
    EXPECT_EQ(StripLineBreaks(u("a\rb\nc")), u("abc"));
    EXPECT_EQ(StripLf(u("a\r\nb")), u("a\rb"));
    EXPECT_EQ(DotToSlash(u("2006.11.10")), u("2006/11/10"));
}

TEST(SaveConversion, GivesTheValueTheFieldTypeStores)
{
    // Four bytes hold "山田" or "aあ" (1+2 bytes). A one-byte field cannot hold "山", and the empty
    // result becomes a single space. Memo text is trimmed with its CR LF kept. Boolean text is
    // returned as typed, and Double or an unknown type gives the empty value.
    const ColumnType text4{ftype::Text, 4};
    EXPECT_EQ(FieldValueFromText({ftype::Long, 4}, QString()), Value::lng(0));
    EXPECT_EQ(FieldValueFromText({ftype::Integer, 2}, u("12")), Value::integer(12));
    EXPECT_EQ(FieldValueFromText({ftype::Currency, 8}, u("1,000")), Value::currency(Currency::fromInt(1000)));
    EXPECT_EQ(FieldValueFromText(text4, u("山田太郎")), Value::text(u("山田")));
    EXPECT_EQ(FieldValueFromText({ftype::Text, 10}, u("   ")), Value::text(u(" ")));
    EXPECT_EQ(FieldValueFromText(text4, u("  ab  ")), Value::text(u("ab")));   // trimmed before the cut
    EXPECT_EQ(FieldValueFromText(text4, u("aあいう")), Value::text(u("aあ")));
    EXPECT_EQ(FieldValueFromText({ftype::Text, 1}, u("山")), Value::text(u(" ")));
    EXPECT_EQ(FieldValueFromText({ftype::Text, 0}, u("山田太郎山田太郎")), Value::text(u("山田太郎山田太郎")));
    EXPECT_EQ(FieldValueFromText({ftype::Memo, 0}, u(" 長い\r\n文 ")), Value::text(u("長い\r\n文")));
    EXPECT_EQ(FieldValueFromText({ftype::Date, 8}, u("2006/11/10")), Value::date(QDate(2006, 11, 10)));
    EXPECT_EQ(FieldValueFromText({ftype::Boolean, 1}, u(" True ")), Value::text(u(" True ")));
    EXPECT_TRUE(FieldValueFromText({ftype::Double, 8}, u("1.5")).isEmpty());
    EXPECT_TRUE(FieldValueFromText({0, 0}, u("x")).isEmpty());
}

TEST(SaveConversion, RaisesConversionErrors)
{
    EXPECT_EQ(test::DbErrorNumberOf([] { FieldValueFromText({ftype::Integer, 2}, u("12a")); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { FieldValueFromText({ftype::Integer, 2}, u("40000")); }), dberr::Overflow);
    // A date field accepts neither empty text nor a day the month lacks.
    EXPECT_EQ(test::DbErrorNumberOf([] { FieldValueFromText({ftype::Date, 8}, QString()); }), dberr::TypeMismatch);
    EXPECT_EQ(test::DbErrorNumberOf([] { FieldValueFromText({ftype::Date, 8}, u("2006/02/30")); }), dberr::TypeMismatch);
}

TEST(SaveConversion, ReadsTheDeclaredTypeOfARecordsetField)
{
    // The field's type and byte size are taken from the column as declared in the com table, not
    // passed in.
    kr::test::TempDb tdb;
    Recordset rs(tdb.db(), QStringLiteral("SELECT * FROM com"));
    // Tel is TEXT(12): twelve bytes are six full-width characters.
    EXPECT_EQ(FieldValueFromText(rs, QStringLiteral("Tel"), u("０１２３４５６７８")), Value::text(u("０１２３４５")));
    EXPECT_EQ(FieldValueFromText(rs, QStringLiteral("Sime"), QString()), Value::integer(0));
    EXPECT_EQ(FieldValueFromText(rs, QStringLiteral("Zeiritu1"), u("5")), Value::currency(Currency::fromInt(5)));
    EXPECT_EQ(FieldValueFromText(rs, QStringLiteral("ZeiHizuke"), u("2006/4/1")), Value::date(QDate(2006, 4, 1)));
}

TEST(CompanyScreen, FormatRightAlignsToThePatternWidth)
{
    struct Case { Value value; const char *pattern; const char *text; };
    // The value is formatted by the pattern, then right-aligned to the pattern's width and cut
    // from the left. So 123 with "##" gives "23", and 1234567 as "1,234,567" keeps its last five
    // characters "4,567". Zero and null with "##" print only blanks.
    const Case cases[] = {
        {Value::integer(5), "##", " 5"}, {Value::integer(123), "##", "23"}, {Value::integer(0), "##", "  "},
        {Value::null(), "##", "  "}, {Value::integer(12), "##", "12"},
        {Value::currency(Currency::fromInt(8)), "#0.00", " 8.00"},
        {Value::currency(Currency::fromTicks(105000)), "#0.00", "10.50"},
        {Value::currency(Currency()), "#0.00", " 0.00"},
        {Value::currency(Currency::fromTicks(123450)), "#0.00", "12.35"},   // halves away from zero
        {Value::dbl(7.5), "#0.00", " 7.50"}, {Value::lng(-5), "##", "-5"},
        {Value::lng(1234), "#,##0", "1,234"}, {Value::lng(1234567), "#,##0", "4,567"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatRight(c.value, u(c.pattern)), u(c.text)) << c.pattern << " " << c.text;
}
