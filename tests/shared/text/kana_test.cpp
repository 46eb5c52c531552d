#include "shared/text/kana.h"

#include <gtest/gtest.h>

using namespace kr;

TEST(HalfWidthKatakana, ConvertsReadingsAsTheCardStoresThem)
{
    const struct {
        const char *full, *half;
    } cases[] = {
        {"タナカ　ヒロシ", "ﾀﾅｶ ﾋﾛｼ"},
        {"ゴトウ", "ｺﾞﾄｳ"},               // voiced: two characters
        {"ハットリ", "ﾊｯﾄﾘ"},             // small tsu
        {"キョウコ", "ｷｮｳｺ"},             // small yo
        {"パーク", "ﾊﾟｰｸ"},               // semi-voiced, long vowel
        {"ヴィ・ヲ", "ｳﾞｨ･ｦ"},
        {"ヵヶヮヰヱ", "ｶｹﾜｲｴ"},          // no half-width form of their own
        {"ABC 田中", "ABC 田中"},         // others stay
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToHalfWidthKatakana(QString::fromUtf8(c.full)), QString::fromUtf8(c.half)) << c.full;
}

TEST(HalfWidthKatakana, ReadingsTypedInHiraganaOrFullWidthBecomeHalfWidth)
{
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"やまだ　たろう", "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {"がっこう", "ｶﾞｯｺｳ"},
        {"ヤマダ", "ﾔﾏﾀﾞ"},
        {"ﾔﾏﾀﾞ", "ﾔﾏﾀﾞ"},                 // already stored form
        {"ＡＢＣ１２３－（）", "ABC123-()"},
        {"ぱーてぃー", "ﾊﾟｰﾃｨｰ"},
        {"山田", "山田"},                 // kanji stay
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadingToHalfWidth(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(HalfWidthKatakana, NarrowingOfTypedText)
{
    const struct { const char *typed, *stored; } cases[] = {
        {"ＡＢ１２３－＃", "AB123-#"}, {"ガイド", "ｶﾞｲﾄﾞ"}, {"２００７", "2007"},
        {"山田　太郎", "山田 太郎"}, {"やまだ", "やまだ"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NarrowText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(HalfWidthKatakana, DigitsAndDashesOfATelephoneNumber)
{
    const struct { const char *typed, *stored; } cases[] = {
        {"０５４－１１１－２２２２", "054-111-2222"},
        {"０５４ー１１１ー２２２２", "054-111-2222"},   // the kana mode's long-vowel mark
        {"０５４ｰ１１１−２２２２", "054-111-2222"},     // half-width mark, minus sign
        {"０５４‐１１１–２２２２", "054-111-2222"},     // hyphen, en dash
        {"０５４‑１１１‒２２２２", "054-111-2222"},     // non-breaking hyphen, figure dash
        {"（０５４）１１１－２２２２", "(054)111-2222"},
        {"ー１２", "-12"},
        {"０５４－１１１ センター", "054-111 センター"},  // kana and their long-vowel mark stay
        {"ｾﾝﾀｰ１", "ｾﾝﾀｰ1"},
        {"ＡＢ　内線１２", "ＡＢ　内線12"},            // letters, kanji and the wide space stay
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NarrowDigitsAndDashes(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}
