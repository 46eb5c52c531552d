#pragma once
// How the text of a message is laid out in lines: read whole where the
// window can hold it, else broken between sentences, else between phrases,
// and only in the last resort anywhere Japanese line breaking allows
// (kinsoku: no line begins with 。、」）ー or a small kana, none ends with
// 「（), never inside a number or a word in Latin letters, never through a
// character. A message window draws its text in these lines (MessageLabel),
// and the layout check judges every drawn break by the same rules.

#include <QFontMetricsF>
#include <QLabel>
#include <QString>
#include <QStringList>

namespace kr::ui {

// How readily a line may end between two characters, the better last.
enum class LineBreak {
    Never,      // inside a number or a Latin word, or against kinsoku
    Anywhere,   // allowed by Japanese line breaking, but inside a phrase
    Phrase,     // after 、 or a blank, after a particle before a new word, before an opening bracket
    Sentence,   // after the end of a sentence (。！？, with its closing bracket)
};

// The break between text[pos - 1] and text[pos] (0 < pos < text.size()).
LineBreak BreakBetween(const QString &text, qsizetype pos);

// The lines the text is drawn in at the given width: a line ends at each
// '\n' (a '\r' before it or alone counts as one); a longer line ends at the
// last sentence end that fits, else at the last phrase end, else at the last
// place Japanese line breaking allows; a word wider than the whole width is
// broken where the width ends. Only a single character wider than the width
// stands on a line that does not fit.
QStringList MessageLines(const QString &text, const QFontMetricsF &fm, qreal width);

// The width the text needs with each of its lines whole.
qreal WholeLinesWidth(const QString &text, const QFontMetricsF &fm);

// A label that draws its text in MessageLines at its width: the message of
// every message window. Its text stays as given (the lines are how it is
// drawn, not what it says).
class MessageLabel : public QLabel {
    Q_OBJECT
public:
    explicit MessageLabel(QWidget *parent = nullptr);
    // The lines drawn at the label's present width.
    QStringList lines() const;
    // The width inside the label that its lines may take.
    qreal textWidth() const;
    // The height its lines take at that width.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;
};

// The lines a label draws: a MessageLabel's own; for any other label, the
// lines Qt's word wrap gives at its width (its text lines when it does not wrap).
QStringList DrawnLines(const QLabel &label);

} // namespace kr::ui
