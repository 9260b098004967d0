#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

namespace varno {

class FlowLayout;
class ResponsiveRow;
class ThemedText;

// The colours a donut segment can take, looked up in the theme when painted.
enum class FiscalEntryDonutTone { warning, danger, success, errorContainer, brand, info, border };
QColor fiscalEntryDonutColor(const QWidget *context, FiscalEntryDonutTone tone);

struct FiscalEntryDonutSegment {
    QString label;
    qint64 value = 0;
    FiscalEntryDonutTone tone = FiscalEntryDonutTone::info;
    bool operator==(const FiscalEntryDonutSegment &) const = default;
};

// The seven segments of the summary, in drawing order, from the counts per
// effective status and the number launched today. "Prontas para lancar"
// counts `ready` only.
QList<FiscalEntryDonutSegment> fiscalEntryDonutSegments(const QHash<QString, int> &statusCounts, qint64 launchedToday);

// One arc of the ring, in radians, clockwise from the positive x axis (the
// top is -pi/2), of the segment at that index.
struct FiscalEntryDonutArc {
    int segment = 0;
    double start = 0;
    double sweep = 0;
};

// Where the ring goes in a square: its stroke width (0.12 of the shorter
// side, at least 14), the circle it is stroked along (inset by half the
// stroke) and the arcs of the segments above zero; no arcs means the one full
// ring in the track colour.
struct FiscalEntryDonutGeometry {
    double strokeWidth = 0;
    QRectF circle;
    QList<FiscalEntryDonutArc> arcs;
};
FiscalEntryDonutGeometry fiscalEntryDonutGeometry(const QList<FiscalEntryDonutSegment> &segments, const QRectF &square);

// Paints the ring of a segment list over a square: from the top, clockwise,
// each segment above zero its share of the circle less a small gap, with
// round ends; the full ring in the track colour when nothing is above zero.
class FiscalEntryDonutPainter final {
public:
    FiscalEntryDonutPainter(
        QList<FiscalEntryDonutSegment> segments = {}, FiscalEntryDonutTone track = FiscalEntryDonutTone::border);

    void paint(QPainter &painter, const QRectF &square, const QWidget *context) const;
    // Another segment list or another track colour.
    bool shouldRepaint(const FiscalEntryDonutPainter &old) const;
    const QList<FiscalEntryDonutSegment> &segments() const { return segments_; }
    FiscalEntryDonutTone track() const { return track_; }

private:
    QList<FiscalEntryDonutSegment> segments_;
    FiscalEntryDonutTone track_;
};

// One legend entry: a round dot in the segment's colour, then
// "label: value".
class FiscalEntryDonutLegendItem final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryDonutLegendItem(const FiscalEntryDonutSegment &segment, QWidget *parent = nullptr);
    const FiscalEntryDonutSegment &segment() const { return segment_; }
    QString text() const;

private:
    FiscalEntryDonutSegment segment_;
    ThemedText *text_;
};

// The 150 by 150 ring with the total and "em tratamento" in its middle.
class FiscalEntryDonutChart final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalEntryDonutChart(QWidget *parent = nullptr);
    void setTotal(int total);
    // Repaints only when the painter says so.
    void setPainter(FiscalEntryDonutPainter painter);
    const FiscalEntryDonutPainter &painter() const { return painter_; }
    QString totalText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    FiscalEntryDonutPainter painter_;
    ThemedText *total_;
};

// The summary card: the status ring beside its title, its line and its
// legend (under it, centred, while the card is below 760 wide).
class FiscalEntryDonutSummary final : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 760;
    static constexpr int padding = 20;

    explicit FiscalEntryDonutSummary(QWidget *parent = nullptr);

    // Redraws only what changed.
    void setData(int total, qint64 launchedToday, QList<FiscalEntryDonutSegment> segments);
    int total() const { return total_; }
    qint64 launchedToday() const { return launchedToday_; }
    const QList<FiscalEntryDonutSegment> &segments() const { return segments_; }
    FiscalEntryDonutChart *chart() const { return chart_; }
    QString lineText() const;
    QList<FiscalEntryDonutLegendItem *> legendItems() const;
    bool isWide() const;

private:
    void rebuildLegend();

    int total_ = -1;
    qint64 launchedToday_ = -1;
    QList<FiscalEntryDonutSegment> segments_;
    bool hasData_ = false;
    ResponsiveRow *row_;
    FiscalEntryDonutChart *chart_;
    QWidget *details_;
    ThemedText *title_;
    ThemedText *line_;
    QWidget *legend_;
    FlowLayout *legendLayout_;
};

} // namespace varno
