#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <optional>

class QPainter;

namespace varno {

// A soft drop shadow of a rounded box: the box offset and blurred by about
// blurRadius pixels, as the kit's cards and lists cast it. A paint of part of
// a widget passes the exposed rectangle: the pieces of the shadow outside it
// are not drawn.
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal cornerRadius, const QColor &color, QPointF offset,
    qreal blurRadius, const QRectF &exposed = QRectF());

// A rounded box filled and outlined with a one-pixel line inside `outer`,
// as fillPath and drawPath of outer.adjusted(0.5, 0.5, -0.5, -0.5) draw it.
// On whole pixels its corners come from a small cached picture and its sides
// and middle are plain rectangles, so that a list of tall boxes strokes no
// antialiased path per box; a fill or stroke may be transparent.
void paintFramedRoundedBox(
    QPainter &painter, const QRectF &outer, qreal radius, const QColor &fill, const QColor &stroke);

// The text broken into at most maxLines lines of width, the last one cut with
// an ellipsis when the text goes on. Of a longer text only the first
// elidedLinesTextBound characters, more than the lines can show, are laid
// out: a reason of 100,000 characters costs what its shown lines cost.
QStringList elidedLines(const QString &text, const QFont &font, qreal width, int maxLines);
qsizetype elidedLinesTextBound(const QFont &font, qreal width, int maxLines);

// A text laid out once on one unbounded line, whose lines at any width then
// come from what that layout measured (the advance before each character,
// where a line may break, how far a glyph's ink passes its advance) without
// shaping it again: the lines elidedLines() gives, for the texts it can
// reproduce that way (left to right, no tabs, soft hyphens or no-break
// blanks, shorter than elidedLines() ever cuts, fewer lines than maxLines).
class MeasuredLines {
public:
    MeasuredLines(const QString &text, const QFont &font, int maxLines);

    // False when the text is not one of those: lines() gives nothing.
    bool reproducible() const { return !x_.isEmpty(); }
    // Whether the text was laid out to measure it (a text that can't be
    // reproduced may be told apart before).
    bool laidOut() const { return laidOut_; }
    // The lines elidedLines(text, font, width, maxLines) gives, or nothing
    // where only it can tell (the elided last line, a text it cuts).
    std::optional<QStringList> lines(qreal width) const;

private:
    struct Line {
        qsizetype end = 0;
        qint64 width = 0;
    };
    Line breakLine(qsizetype from, qint64 limit, bool anywhere) const;

    QString text_;
    int maxLines_ = 0;
    bool laidOut_ = false;
    QList<qint32> x_; // 1/64 px from the start of the character's hard line
    QList<qint32> ink_; // 1/64 px of ink past the advance, 0 or more
    QList<quint8> kind_;
};

// The same for a text that may come from outside, whose layout work is
// bounded whatever its length: at most boundedTextLength characters of it and
// boundedTextLines lines (maxLines 0 or more mean that many) are laid out.
// The caller keeps the whole text, to copy it.
constexpr qsizetype boundedTextLength = 20000;
constexpr int boundedTextLines = 200;
QStringList boundedElidedLines(const QString &text, const QFont &font, qreal width, int maxLines = 0);
// The first boundedTextLength characters: what a bounded layout measures.
inline QString boundedText(const QString &text)
{
    return text.size() > boundedTextLength ? text.left(boundedTextLength) : text;
}

// Paints lines from elidedLines() top-down from origin with the given line
// height (the font's own when 0), and returns the height used.
qreal paintLines(QPainter &painter, const QStringList &lines, const QFont &font, const QColor &color, QPointF origin,
    qreal lineHeight = 0);

} // namespace varno
