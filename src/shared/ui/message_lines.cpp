#include "message_lines.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace kr::ui {

namespace {

bool in(QChar c, const char16_t *set)
{
    for (const char16_t *p = set; *p; ++p)
        if (c.unicode() == *p)
            return true;
    return false;
}

// No line begins with these: closing brackets, stops and commas, the
// prolonged sound mark, iteration marks and small kana (JIS X 4051).
bool mayNotStartLine(QChar c)
{
    return in(c, u"、。，．・：；？！゛゜ヽヾゝゞ々〻ー‐―–—〜～…‥」』）］｝〕〉》】〙〗〟’”｠»"
                 u"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                 u"｡｣､･ｰｧｨｩｪｫｬｭｮｯﾞﾟ％‰℃)]},.!?:;%");
}

// No line ends with these: opening brackets.
bool mayNotEndLine(QChar c)
{
    return in(c, u"「『（［｛〔〈《【〘〖〝‘“｟«｢([{");
}

bool isOpening(QChar c)
{
    return mayNotEndLine(c);
}

bool isClosing(QChar c)
{
    return in(c, u"」』）］｝〕〉》】〙〗〟’”｠»｣)]}");
}

bool endsSentence(QChar c)
{
    return in(c, u"。．！？｡!?");
}

bool isHiragana(QChar c)
{
    return c.unicode() >= 0x3041 && c.unicode() <= 0x309F;
}

bool isKatakana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x30A0 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F);
}

bool isKanji(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF)
        || u == u'々' || u == u'〆' || c.isSurrogate();
}

// Letters and digits of a word or a number written in Latin letters or
// Arabic digits, narrow or wide.
bool isAlnum(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x80 && (c.isLetterOrNumber() || u == u'_')) || (u >= 0xFF10 && u <= 0xFF19)
        || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A);
}

// Marks that join the letters or digits on both sides ("12,345", "3.5",
// "10:30", "DAO.DBEngine", "KR.MDB").
bool joinsAlnum(QChar c)
{
    return in(c, u",.:/-_'@，．：／－");
}

// A new word begins with one of these after a particle.
bool beginsWord(QChar c)
{
    return isKanji(c) || isKatakana(c) || isAlnum(c) || isOpening(c) || in(c, u"〒＃#＄$￥¥");
}

// Particles that end a phrase (は, が, を, に, で, と, の, へ, も, や, から,
// より, ば, か): a break after one, before a new word, leaves the words whole.
// し, て and the other kana are left out: "表示し直して" is one word.
bool endsWithParticle(const QString &text, qsizetype pos)
{
    const QChar a = text.at(pos - 1);
    if (in(a, u"はがをにでとのへもやばか"))
        return pos < 2 || text.at(pos - 2) != a;   // "ばば", "のの" are no particles
    if (pos >= 2 && ((a == u'ら' && text.at(pos - 2) == u'か') || (a == u'り' && text.at(pos - 2) == u'よ')))
        return true;
    return false;
}

} // namespace

LineBreak BreakBetween(const QString &text, qsizetype pos)
{
    if (pos <= 0 || pos >= text.size())
        return LineBreak::Never;
    const QChar a = text.at(pos - 1), b = text.at(pos);
    // Never through a character: a surrogate pair, a combining mark, a
    // variation selector stays with what it belongs to.
    if ((a.isHighSurrogate() && b.isLowSurrogate()) || b.isMark() || (b.unicode() >= 0xFE00 && b.unicode() <= 0xFE0F))
        return LineBreak::Never;
    if (a.isSpace())
        return b.isSpace() || mayNotStartLine(b) ? LineBreak::Never : LineBreak::Phrase;
    if (b.isSpace())
        return LineBreak::Never;   // the blank stays at the end of the line
    if (mayNotStartLine(b) || mayNotEndLine(a))
        return LineBreak::Never;
    // A word or a number in Latin letters or digits is never broken.
    if (isAlnum(a) && isAlnum(b))
        return LineBreak::Never;
    if (pos >= 2 && joinsAlnum(a) && isAlnum(text.at(pos - 2)) && isAlnum(b))
        return LineBreak::Never;
    if (endsSentence(a))
        return LineBreak::Sentence;
    if (isClosing(a)) {
        qsizetype i = pos - 1;
        while (i > 0 && isClosing(text.at(i)))
            --i;
        if (endsSentence(text.at(i)))
            return LineBreak::Sentence;
        return beginsWord(b) ? LineBreak::Phrase : LineBreak::Anywhere;
    }
    if (in(a, u"、，､,"))
        return LineBreak::Phrase;
    if (isOpening(b))
        return LineBreak::Phrase;
    if (isHiragana(a) && beginsWord(b) && endsWithParticle(text, pos))
        return LineBreak::Phrase;
    return LineBreak::Anywhere;
}

namespace {

// The width of a line as drawn: blanks at its end take no room.
qreal lineWidth(const QFontMetricsF &fm, const QString &text, qsizetype from, qsizetype to)
{
    while (to > from && text.at(to - 1).isSpace())
        --to;
    return fm.horizontalAdvance(text.mid(from, to - from));
}

// Room for rounding: a line exactly as wide as the room fits.
constexpr qreal kSlack = 0.01;

void breakParagraph(const QString &text, const QFontMetricsF &fm, qreal width, QStringList &out)
{
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        if (lineWidth(fm, text, start, n) <= width + kSlack) {
            out << text.mid(start);
            return;
        }
        qsizetype best[4] = {-1, -1, -1, -1};   // the last fitting end of each kind
        qsizetype lastFitting = -1;
        for (qsizetype pos = start + 1; pos < n; ++pos) {
            if (lineWidth(fm, text, start, pos) > width + kSlack)
                break;
            const LineBreak kind = BreakBetween(text, pos);
            if (!(text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate()))
                lastFitting = pos;
            best[int(kind)] = pos;
        }
        qsizetype end = -1;
        for (LineBreak kind : {LineBreak::Sentence, LineBreak::Phrase, LineBreak::Anywhere})
            if (end < 0 && best[int(kind)] > start)
                end = best[int(kind)];
        if (end < 0) {
            // Nothing allowed fits (a word wider than the whole line): it is
            // broken where the room ends rather than drawn past it; a
            // character wider than the room stands alone.
            end = lastFitting > start ? lastFitting : start + (text.at(start).isHighSurrogate() && start + 1 < n ? 2 : 1);
        }
        QString line = text.mid(start, end - start);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        out << line;
        start = end;
        while (start < n && text.at(start).isSpace())
            ++start;
    }
}

QStringList paragraphs(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

QStringList MessageLines(const QString &text, const QFontMetricsF &fm, qreal width)
{
    QStringList out;
    for (const QString &p : paragraphs(text))
        breakParagraph(p, fm, width, out);
    return out;
}

qreal WholeLinesWidth(const QString &text, const QFontMetricsF &fm)
{
    qreal widest = 0;
    for (const QString &p : paragraphs(text))
        widest = std::max(widest, lineWidth(fm, p, 0, p.size()));
    return widest;
}

// ---------------------------------------------------------------- the label

MessageLabel::MessageLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

qreal MessageLabel::textWidth() const
{
    return contentsRect().width() - 2 * margin();
}

QStringList MessageLabel::lines() const
{
    if (text().isEmpty())
        return {};
    return MessageLines(text(), QFontMetricsF(font()), textWidth());
}

int MessageLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right() - 2 * margin();
    const qsizetype n = text().isEmpty() ? 0 : MessageLines(text(), QFontMetricsF(font()), inner).size();
    const QFontMetrics fm(font());
    const int h = n == 0 ? 0 : fm.height() + int(n - 1) * fm.lineSpacing();
    return h + m.top() + m.bottom() + 2 * margin();
}

QSize MessageLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int w = int(std::ceil(WholeLinesWidth(text(), QFontMetricsF(font())))) + 1 + m.left() + m.right() + 2 * margin();
    return {w, heightForWidth(w)};
}

QSize MessageLabel::minimumSizeHint() const
{
    return {minimumWidth() > 0 ? minimumWidth() : sizeHint().width(), heightForWidth(std::max(width(), minimumWidth()))};
}

void MessageLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect cr = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QStringList drawn = lines();
    const QFontMetrics fm(font());
    const int blockHeight = drawn.isEmpty() ? 0 : fm.height() + int(drawn.size() - 1) * fm.lineSpacing();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int y = cr.top();
    if (align & Qt::AlignVCenter)
        y += (cr.height() - blockHeight) / 2;
    else if (align & Qt::AlignBottom)
        y += cr.height() - blockHeight;
    for (const QString &line : drawn) {
        const QRect r(cr.left(), y, cr.width(), fm.height());
        style()->drawItemText(&p, r, int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                              palette(), isEnabled(), line, foregroundRole());
        y += fm.lineSpacing();
    }
}

QStringList DrawnLines(const QLabel &label)
{
    if (const auto *m = qobject_cast<const MessageLabel *>(&label))
        return m->lines();
    QString text = label.text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!label.wordWrap() || text.isEmpty())
        return text.split(QLatin1Char('\n'));
    // As QLabel draws wrapped plain text: a text layout that wraps where
    // Unicode line breaking allows, at the width inside the label.
    const int width = label.contentsRect().width() - 2 * label.margin();
    QStringList out;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (para.isEmpty()) {
            out << para;
            continue;
        }
        QTextLayout layout(para, label.font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            out << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return out;
}

} // namespace kr::ui
