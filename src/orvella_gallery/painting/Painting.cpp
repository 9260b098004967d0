#include "orvella_gallery/painting/Painting.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varno {

namespace {

// One pass of a horizontal then vertical box blur over a picture of one byte
// a pixel, rows `stride` bytes apart; beyond the edges the picture is empty.
void boxBlur(uchar *pixels, int w, int h, qsizetype stride, int radius)
{
    if (radius < 1)
        return;
    const int window = 2 * radius + 1;
    // A line with `radius` empty pixels on each side, so the running sum
    // reads no bound.
    std::vector<int> line(size_t(std::max(w, h) + 2 * radius + 1), 0);
    auto blurLine = [&](uchar *first, int length, qsizetype step) {
        for (int i = 0; i < length; ++i)
            line[size_t(radius + i)] = first[i * step];
        std::fill(line.begin() + radius + length, line.begin() + 2 * radius + length + 1, 0);
        int sum = 0;
        for (int i = 0; i < window; ++i)
            sum += line[size_t(i)];
        for (int i = 0; i < length; ++i) {
            first[i * step] = uchar(sum / window);
            sum += line[size_t(i + window)] - line[size_t(i)];
        }
    };
    for (int y = 0; y < h; ++y)
        blurLine(pixels + y * stride, w, 1);
    for (int x = 0; x < w; ++x)
        blurLine(pixels + x, h, stride);
}

} // namespace

namespace {

// The blurred shadow of a box of the given size, drawn with its top left at
// (margin, margin) of an image margin wider on every side; cached.
QPixmap softShadowPixmap(QSizeF box, qreal cornerRadius, const QColor &color, qreal blurRadius, int margin)
{
    const QSize size(int(std::ceil(box.width())) + 2 * margin, int(std::ceil(box.height())) + 2 * margin);
    const QString key = QStringLiteral("varno-shadow:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(color.rgba(), 0, 16)
                            .arg(blurRadius);
    QPixmap shadow;
    if (QPixmapCache::find(key, &shadow))
        return shadow;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(margin, margin, box.width(), box.height()), cornerRadius, cornerRadius);
    }
    // The shadow has one colour, so its picture is that colour at the
    // blurred coverage: only the alpha is blurred, and the colour laid on
    // after.
    QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
    // Three box passes approximate a Gaussian of sigma about blur / 2.
    const int passRadius = std::max(1, int(std::lround(blurRadius / 3.0)));
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(alpha.bits(), alpha.width(), alpha.height(), alpha.bytesPerLine(), passRadius);
    for (int y = 0; y < image.height(); ++y) {
        const uchar *coverage = alpha.constScanLine(y);
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), coverage[x]));
    }
    shadow = QPixmap::fromImage(image);
    QPixmapCache::insert(key, shadow);
    return shadow;
}

} // namespace

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal cornerRadius, const QColor &color, QPointF offset,
    qreal blurRadius, const QRectF &exposed)
{
    if (box.isEmpty() || color.alpha() == 0)
        return;
    const int margin = int(std::ceil(blurRadius)) + 2;
    const QPointF origin(box.left() - margin + offset.x(), box.top() - margin + offset.y());
    // Past the corners and the blur's reach, a shadow is the same along each
    // edge: a large box takes the shadow of a small one with its straight
    // middle stretched, so that a tall card does not blur a picture of its
    // whole height at every new size.
    const int edge = margin + int(std::ceil(cornerRadius)) + margin + 1; // corner slice, image pixels
    const qreal smallSide = 2.0 * (edge - margin) + 2;
    const bool stretchX = box.width() > smallSide + 32;
    const bool stretchY = box.height() > smallSide + 32;
    if (!stretchX && !stretchY) {
        painter.drawPixmap(origin, softShadowPixmap(box.size(), cornerRadius, color, blurRadius, margin));
        return;
    }
    const QSizeF small(stretchX ? smallSide : box.width(), stretchY ? smallSide : box.height());
    const QPixmap shadow = softShadowPixmap(small, cornerRadius, color, blurRadius, margin);
    const qreal ratio = shadow.devicePixelRatio();
    const qreal sourceWidth = shadow.width() / ratio;
    const qreal sourceHeight = shadow.height() / ratio;
    const qreal targetWidth = box.width() + 2 * margin;
    const qreal targetHeight = box.height() + 2 * margin;
    // Column and row bounds in the source and in the target.
    const qreal sx[4] = { 0, stretchX ? edge : sourceWidth, stretchX ? sourceWidth - edge : sourceWidth, sourceWidth };
    const qreal tx[4] = { 0, stretchX ? edge : targetWidth, stretchX ? targetWidth - edge : targetWidth, targetWidth };
    const qreal sy[4] = { 0, stretchY ? edge : sourceHeight, stretchY ? sourceHeight - edge : sourceHeight,
        sourceHeight };
    const qreal ty[4] = { 0, stretchY ? edge : targetHeight, stretchY ? targetHeight - edge : targetHeight,
        targetHeight };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRectF source(sx[column] * ratio, sy[row] * ratio, (sx[column + 1] - sx[column]) * ratio,
                (sy[row + 1] - sy[row]) * ratio);
            const QRectF target(
                origin.x() + tx[column], origin.y() + ty[row], tx[column + 1] - tx[column], ty[row + 1] - ty[row]);
            if (source.width() <= 0 || source.height() <= 0 || target.width() <= 0 || target.height() <= 0)
                continue;
            if (exposed.isValid() && !target.intersects(exposed))
                continue;
            // Past the corners and the blur the shadow is its colour: a tall
            // card's middle is a plain fill, not a picture stretched over
            // the whole page at every paint.
            if (stretchX && stretchY && row == 1 && column == 1)
                painter.fillRect(target, color);
            else
                painter.drawPixmap(target, shadow, source);
        }
}

namespace {

void strokeFramedRoundedBox(
    QPainter &painter, const QRectF &outer, qreal radius, const QColor &fill, const QColor &stroke)
{
    QPainterPath shape;
    shape.addRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    if (fill.alpha() > 0)
        painter.fillPath(shape, fill);
    if (stroke.alpha() > 0)
        painter.strokePath(shape, QPen(stroke, 1));
}

bool onWholePixels(const QPainter &painter, const QRectF &rect)
{
    const QTransform &transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale)
        return false;
    const QRectF mapped = transform.mapRect(rect);
    auto whole = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    return whole(mapped.left()) && whole(mapped.top()) && whole(mapped.width()) && whole(mapped.height());
}

} // namespace

void paintFramedRoundedBox(
    QPainter &painter, const QRectF &outer, qreal radius, const QColor &fill, const QColor &stroke)
{
    if (outer.isEmpty() || (fill.alpha() == 0 && stroke.alpha() == 0))
        return;
    if (!onWholePixels(painter, outer)) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        strokeFramedRoundedBox(painter, outer, radius, fill, stroke);
        painter.restore();
        return;
    }
    // The corner slice holds the curve and the line; one pixel between two
    // slices is what a side and the middle repeat. A side too short for that
    // (a pill's height) is drawn whole in the picture.
    const int corner = int(std::ceil(std::max<qreal>(radius, 0))) + 1;
    const int side = 2 * corner + 1;
    const int width = int(std::lround(outer.width()));
    const int height = int(std::lround(outer.height()));
    const bool stretchX = width > side;
    const bool stretchY = height > side;
    const QSize pictureSize(stretchX ? side : width, stretchY ? side : height);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("varno-frame:%1:%2x%3:%4:%5:%6")
                            .arg(radius)
                            .arg(pictureSize.width())
                            .arg(pictureSize.height())
                            .arg(fill.rgba(), 0, 16)
                            .arg(stroke.rgba(), 0, 16)
                            .arg(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image(pictureSize * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            strokeFramedRoundedBox(p, QRectF(QPointF(0, 0), QSizeF(pictureSize)), radius, fill, stroke);
        }
        picture = QPixmap::fromImage(image);
        QPixmapCache::insert(key, picture);
    }
    auto bounds = [corner](bool stretch, qreal from, qreal to, int extent, qreal *target, qreal *source) {
        if (!stretch) {
            target[0] = target[1] = from;
            target[2] = target[3] = to;
            source[0] = source[1] = 0;
            source[2] = source[3] = extent;
            return;
        }
        target[0] = from;
        target[1] = from + corner;
        target[2] = to - corner;
        target[3] = to;
        source[0] = 0;
        source[1] = corner;
        source[2] = corner + 1;
        source[3] = 2 * corner + 1;
    };
    qreal tx[4], sx[4], ty[4], sy[4];
    bounds(stretchX, outer.left(), outer.right(), pictureSize.width(), tx, sx);
    bounds(stretchY, outer.top(), outer.bottom(), pictureSize.height(), ty, sy);
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRectF target(tx[column], ty[row], tx[column + 1] - tx[column], ty[row + 1] - ty[row]);
            if (target.isEmpty())
                continue;
            if (stretchX && stretchY && row == 1 && column == 1) {
                if (fill.alpha() > 0)
                    painter.fillRect(target, fill);
                continue;
            }
            const QRectF source(sx[column] * ratio, sy[row] * ratio, (sx[column + 1] - sx[column]) * ratio,
                (sy[row + 1] - sy[row]) * ratio);
            painter.drawPixmap(target, picture, source);
        }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

namespace {

// The text as the line helpers lay it out: a "\n" breaks the line as a line
// separator does.
void setUpLayout(QTextLayout &layout, const QString &text, const QFont &font, QTextOption::WrapMode wrap)
{
    QString prepared = text;
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(prepared);
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
}

// The bound of a text whose lines hold perLine characters at most.
qsizetype textBoundFor(qreal perLine, int maxLines)
{
    return qsizetype(std::min<qreal>(2 * perLine * std::max(maxLines, 1) + 16, qreal(1 << 30)));
}

} // namespace

qsizetype elidedLinesTextBound(const QFont &font, qreal width, int maxLines)
{
    // A line holds no more characters than its width over the narrowest
    // advance; twice that, for the blanks a wrap drops and kerning.
    const QFontMetricsF metrics(font);
    qreal narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const char c : { 'i', 'l', 'j', '.', ',', ':', ';', '\'', '|', '!' })
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
    const qreal perLine = std::ceil(std::max<qreal>(width, 1) / std::max<qreal>(narrowest, 1)) + 1;
    return textBoundFor(perLine, maxLines);
}

QStringList elidedLines(const QString &whole, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    if (whole.isEmpty() || maxLines < 1 || width <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    // Only what the lines can show is laid out: the cost of a text of any
    // length is the cost of its shown lines.
    qsizetype bound = elidedLinesTextBound(font, width, maxLines);
    const bool cut = whole.size() > bound;
    if (cut && whole.at(bound - 1).isHighSurrogate())
        --bound;
    const QString text = cut ? whole.left(bound) : whole;
    const QChar ellipsis(0x2026);
    QTextLayout layout;
    setUpLayout(layout, text, font, QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.beginLayout();
    bool reachedLastLine = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            QString rest = text.mid(line.textStart()).simplified(); // hard breaks become blanks
            QString last = metrics.elidedText(rest, Qt::ElideRight, width);
            if (cut && last == rest)
                last = metrics.elidedText(rest + ellipsis, Qt::ElideRight, width);
            lines.append(last);
            reachedLastLine = true;
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // A text of characters without width ends before the last line: the
    // ellipsis still says it goes on.
    if (cut && !reachedLastLine && !lines.isEmpty())
        lines.last() = metrics.elidedText(lines.last() + ellipsis, Qt::ElideRight, width);
    return lines;
}

QStringList boundedElidedLines(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const int lines = maxLines > 0 ? std::min(maxLines, boundedTextLines) : boundedTextLines;
    return elidedLines(boundedText(text), font, width, lines);
}

namespace {

enum MeasuredKind : quint8 {
    measuredBlank = 1,
    measuredHardBreak = 2,
    measuredBreakBefore = 4, // a line may start here
    measuredClusterBefore = 8, // a glyph cluster starts here: a word too long for its line may be cut here
};

// The layout's own unit, 1/64 px: the measures add up as its widths do.
qint32 layoutUnits(qreal pixels)
{
    return qint32(pixels * 64);
}

// What the measures reproduce: not controls or tabs (whose width depends on
// where they fall), soft hyphens, no-break blanks and format characters (the
// line breaker's special cases), right-to-left text or characters outside
// the basic plane.
bool measurable(QChar c)
{
    if (c == QLatin1Char('\n') || c == QChar::LineSeparator)
        return true;
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0xa0) || u == 0x2007 || u == 0x202f || c == QChar::ParagraphSeparator
        || c.isSurrogate() || c.category() == QChar::Other_Format)
        return false;
    return c.direction() != QChar::DirR && c.direction() != QChar::DirAL;
}

} // namespace

MeasuredLines::MeasuredLines(const QString &text, const QFont &font, int maxLines)
    : text_(text)
    , maxLines_(maxLines)
{
    // Shorter than the bound at the narrowest width, elidedLines lays out
    // the whole text at every width.
    const qsizetype n = text.size();
    if (n == 0 || maxLines < 1 || n >= textBoundFor(2, maxLines) || !std::all_of(text.begin(), text.end(), measurable))
        return;
    QTextLayout layout;
    setUpLayout(layout, text, font, QTextOption::NoWrap);
    const QString prepared = layout.text();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(1 << 20);
    layout.endLayout();
    laidOut_ = true;

    QList<qint32> x(n + 1, 0);
    QList<quint8> kind(n, 0);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, prepared);
    for (qsizetype p = graphemes.toNextBoundary(); p > 0 && p < n; p = graphemes.toNextBoundary())
        kind[p] |= measuredClusterBefore;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qsizetype start = line.textStart();
        const qsizetype end = start + line.textLength();
        // Inside a ligature the layout cuts no word: a cluster starts where
        // a glyph does (blanks, whose glyphs a line may leave out, are
        // clusters of their own).
        QList<qint32> glyphStarts;
        for (const QGlyphRun &run : line.glyphRuns())
            for (const QPointF &position : run.positions())
                glyphStarts.append(layoutUnits(position.x()));
        std::sort(glyphStarts.begin(), glyphStarts.end());
        for (qsizetype p = start; p < end || (p == end && end == n); ++p) {
            x[p] = layoutUnits(line.cursorToX(int(p)));
            if (p > start && p < end && !prepared.at(p).isSpace() && !prepared.at(p - 1).isSpace()
                && !std::binary_search(glyphStarts.begin(), glyphStarts.end(), x[p]))
                kind[p] &= ~measuredClusterBefore;
        }
    }
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, prepared);
    for (qsizetype p = breaks.toNextBoundary(); p > 0 && p < n; p = breaks.toNextBoundary())
        if ((breaks.boundaryReasons() & QTextBoundaryFinder::BreakOpportunity) && (kind[p] & measuredClusterBefore))
            kind[p] |= measuredBreakBefore;
    // A word ends in its last cluster's glyph: a letter and its marks (in
    // the composed letter's glyph where there is one). A ligature's glyph is
    // no character's: such a text is left to the layout.
    const QFontMetricsF metrics(font);
    QList<qint32> ink(n, 0);
    for (qsizetype from = 0, to = 1; from < n; from = to++) {
        while (to < n && !(kind[to] & measuredClusterBefore))
            ++to;
        if (std::any_of(text.begin() + from + 1, text.begin() + to, [](QChar c) { return !c.isMark(); }))
            return;
        const QChar c = text.at(from);
        if (c == QLatin1Char('\n') || c == QChar::LineSeparator) {
            kind[from] |= measuredHardBreak;
        } else if (c.isSpace()) {
            kind[from] |= measuredBlank;
        } else {
            const QString composed = text.mid(from, to - from).normalized(QString::NormalizationForm_C);
            const QChar glyph = composed.size() == 1 ? composed.at(0) : c;
            ink[to - 1] = -std::min(layoutUnits(metrics.rightBearing(glyph)), 0);
        }
    }
    x_ = std::move(x);
    kind_ = std::move(kind);
    ink_ = std::move(ink);
}

// Where a line from `from` ends at the limit, as the layout fills it: whole
// words while they fit (anywhere: clusters), the blanks before a word
// counting only when the word joins, a run of blanks wider than the line
// ending it, a hard break ending it after itself. The width is the line's as
// the layout sums it, to tell a first word wider than the line.
MeasuredLines::Line MeasuredLines::breakLine(qsizetype from, qint64 limit, bool anywhere) const
{
    const qsizetype n = text_.size();
    const auto advance = [this](qsizetype a, qsizetype b) { return qint64(x_[b]) - x_[a]; };
    qint64 width = 0;
    bool empty = true;
    qsizetype blanksFrom = from; // the blanks after the line's last word, up to pos
    qsizetype lastWordEnd = -1;
    qsizetype pos = from;
    while (pos < n) {
        if (kind_[pos] & measuredHardBreak)
            return { pos + 1, width + (lastWordEnd > 0 ? ink_[lastWordEnd - 1] : 0) };
        if (kind_[pos] & measuredBlank) {
            while (pos < n && (kind_[pos] & measuredBlank))
                ++pos;
            if (advance(blanksFrom, pos) > limit)
                return { pos, width };
            continue;
        }
        const qsizetype wordFrom = pos;
        do {
            ++pos;
            while (pos < n && !(kind_[pos] & measuredClusterBefore))
                ++pos;
        } while (!anywhere && pos < n && !(kind_[pos] & (measuredBlank | measuredHardBreak | measuredBreakBefore)));
        const qint64 grown = width + advance(blanksFrom, pos);
        if (!empty && grown + ink_[pos - 1] > limit)
            return { wordFrom, width + ink_[wordFrom - 1] };
        width = grown;
        empty = false;
        blanksFrom = pos;
        lastWordEnd = pos;
    }
    if (blanksFrom < n) {
        // Blanks at the text's end join the line when they fit.
        const qint64 grown = width + advance(blanksFrom, n);
        return { n, !empty && grown > limit ? width : grown };
    }
    return { n, width + ink_[n - 1] };
}

std::optional<QStringList> MeasuredLines::lines(qreal width) const
{
    if (width <= 0 || text_.isEmpty() || maxLines_ < 1)
        return QStringList();
    if (!reproducible())
        return std::nullopt;
    const qint64 limit = layoutUnits(width);
    const qsizetype n = text_.size();
    QStringList lines;
    lines.reserve(4);
    qsizetype from = 0;
    do {
        // The last allowed line is cut to fit with an ellipsis.
        if (lines.size() == maxLines_ - 1)
            return std::nullopt;
        Line line = breakLine(from, limit, false);
        // A first word wider than the line: the layout fills it anew, cutting anywhere.
        if (line.width > limit)
            line = breakLine(from, limit, true);
        lines.append(QStringView(text_).sliced(from, line.end - from).trimmed().toString());
        from = line.end;
    } while (from < n);
    // After a hard break at the end the layout has one more, empty line.
    if (kind_[n - 1] & measuredHardBreak) {
        if (lines.size() == maxLines_ - 1)
            return std::nullopt;
        lines.append(QString());
    }
    return lines;
}

qreal paintLines(QPainter &painter, const QStringList &lines, const QFont &font, const QColor &color, QPointF origin,
    qreal lineHeight)
{
    const QFontMetricsF metrics(font);
    const qreal step = lineHeight > 0 ? lineHeight : metrics.height();
    const qreal baselineInset = (step - metrics.height()) / 2 + metrics.ascent();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    qreal y = origin.y();
    for (const QString &line : lines) {
        painter.drawText(QPointF(origin.x(), y + baselineInset), line);
        y += step;
    }
    painter.restore();
    return y - origin.y();
}

} // namespace varno
