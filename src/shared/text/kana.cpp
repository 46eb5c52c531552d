/*
 * Narrows Japanese text typed in full width. ToHalfWidthKatakana maps characters through a lookup
 * table built once, on the first call. NarrowText first shifts full-width ASCII forms down and
 * then applies that table, and NarrowCode and ReadingToHalfWidth build on NarrowText.
 * NarrowDigitsAndDashes works on its own and touches only digits, parentheses and dash-like marks.
 */
#include "kana.h"

#include <QHash>
#include <QStringList>

namespace kr {

QString ToHalfWidthKatakana(const QString &text)
{
    // Full-width katakana in code order with their half-width forms.
    static const QHash<QChar, QString> table = [] {
        const QString full = QStringLiteral(
            "ァアィイゥウェエォオカガキギクグケゲコゴサザシジスズセゼソゾタダチヂッツヅテデトド"
            "ナニヌネノハバパヒビピフブプヘベペホボポマミムメモャヤュユョヨラリルレロヮワヰヱヲンヴヵヶヷヺ・ー　「」、。゛゜");
        const QStringList half = QStringLiteral(
            "ｧ ｱ ｨ ｲ ｩ ｳ ｪ ｴ ｫ ｵ ｶ ｶﾞ ｷ ｷﾞ ｸ ｸﾞ ｹ ｹﾞ ｺ ｺﾞ ｻ ｻﾞ ｼ ｼﾞ ｽ ｽﾞ ｾ ｾﾞ ｿ ｿﾞ ﾀ ﾀﾞ ﾁ ﾁﾞ ｯ ﾂ ﾂﾞ ﾃ ﾃﾞ ﾄ ﾄﾞ "
            "ﾅ ﾆ ﾇ ﾈ ﾉ ﾊ ﾊﾞ ﾊﾟ ﾋ ﾋﾞ ﾋﾟ ﾌ ﾌﾞ ﾌﾟ ﾍ ﾍﾞ ﾍﾟ ﾎ ﾎﾞ ﾎﾟ ﾏ ﾐ ﾑ ﾒ ﾓ ｬ ﾔ ｭ ﾕ ｮ ﾖ ﾗ ﾘ ﾙ ﾚ ﾛ ﾜ ﾜ ｲ ｴ ｦ ﾝ ｳﾞ ｶ ｹ ﾜﾞ ｦﾞ ･ ｰ _ ｢ ｣ ､ ｡ ﾞ ﾟ")
                                     .split(QLatin1Char(' '));
        QHash<QChar, QString> t;
        // The i-th character of full pairs with the i-th blank-separated entry of half, so the two
        // lists must stay in the same order. Extra entries on either side are ignored, and the
        // entry "_" stands for a blank, since blanks separate the entries.
        for (int i = 0; i < full.size() && i < half.size(); ++i)
            t.insert(full[i], half[i] == QLatin1String("_") ? QStringLiteral(" ") : half[i]);
        return t;
    }();
    QString out;
    out.reserve(text.size() + 4);
    // A character without an entry passes through unchanged. An entry may be two characters, so
    // the output can be longer than the input.
    for (const QChar c : text) {
        const auto it = table.constFind(c);
        if (it != table.constEnd())
            out += *it;
        else
            out += c;
    }
    return out;
}

QString NarrowText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Subtracting 0xFEE0 maps U+FF01..U+FF5E onto U+0021..U+007E; U+FF11, for example, becomes
        // "1".
        if (u >= 0xFF01 && u <= 0xFF5E)   // full-width Latin letters, digits, signs
            c = QChar(char16_t(u - 0xFEE0));
    }
    return ToHalfWidthKatakana(out);
}

bool IsTypedDash(QChar c)
{
    switch (c.unicode()) {
    case 0xFF0D:   // －
    case 0x2212:   // −
    case 0x2010: case 0x2011: case 0x2012: case 0x2013:   // ‐ ‑ ‒ –
    case 0x30FC: case 0xFF70:   // ー ｰ
        return true;
    default:
        return false;
    }
}

QString NarrowCode(const QString &text)
{
    QString out = NarrowText(text);
    for (QChar &c : out) {
        // This runs after NarrowText, so every listed dash form that survives narrowing becomes
        // ASCII "-", long vowel marks inside kana words included.
        if (IsTypedDash(c))
            c = u'-';
    }
    return out;
}

namespace {

bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F);
}

} // namespace

QString NarrowDigitsAndDashes(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t u = out[i].unicode();
        if (u >= 0xFF10 && u <= 0xFF19)              // ０-９
            out[i] = QChar(char16_t(u - 0xFEE0));
        else if (u == 0xFF08 || u == 0xFF09)        // （ ）
            out[i] = QChar(char16_t(u - 0xFEE0));
        else if (IsTypedDash(out[i]) && !((u == 0x30FC || u == 0xFF70) && i > 0 && isKana(out[i - 1])))
            out[i] = u'-';
    }
    return out;
}

QString ReadingToHalfWidth(const QString &text)
{
    QString katakana;
    katakana.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Adding 0x60 moves each hiragana to the katakana of the same sound, so the table in
        // NarrowText then finds its half-width form.
        if (u >= 0x3041 && u <= 0x3096)        // hiragana ぁ..ゖ to katakana
            katakana += QChar(char16_t(u + 0x60));
        else if (u == 0x309D || u == 0x309E)    // iteration marks ゝゞ to ヽヾ
            katakana += QChar(char16_t(u + 0x60));
        else
            katakana += c;
    }
    return NarrowText(katakana);
}

} // namespace kr
