#pragma once

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

class QTimer;
class QVBoxLayout;

namespace varno {

class ResponsiveRow;
class ThemedIcon;
class ThemedText;
class TintedBox;

// The engine's line of the summary: its title and the tone of its state.
struct FiscalEngineState {
    QString title;
    FiscalTone tone = FiscalTone::warning;
};
FiscalEngineState fiscalEngineState(const std::optional<FiscalDocumentsOverview> &overview);

// The heartbeat trace of the engine pulse in a panel of the given size: the
// beat travelling right to left while online (progress 0 to 1 over one
// period), a flat line otherwise.
QPainterPath fiscalPulsePath(const QSizeF &size, qreal progress, bool online);

// One slice of the map's ring and one entry of its legend.
struct FiscalDocumentsDonutSegment {
    qint64 value = 0;
    QColor color;
    bool operator==(const FiscalDocumentsDonutSegment &) const = default;
};
struct FiscalDocumentsMapLegendEntry {
    QString label;
    qint64 value = 0;
    QColor color;
    bool inRing = false;
};
// "Sem A1", "Documentos", "Pendentes", "Manifestadas" (values 0 without an
// overview); the last two are the ring.
QList<FiscalDocumentsMapLegendEntry> fiscalDocumentsMapLegend(const std::optional<FiscalDocumentsOverview> &overview);
QList<FiscalDocumentsDonutSegment> fiscalDocumentsRingSegments(const QList<FiscalDocumentsMapLegendEntry> &legend);

// An arc of the ring in degrees, clockwise from the top.
struct FiscalDonutArc {
    int segment = 0;
    qreal start = 0;
    qreal sweep = 0;
};
// Each segment above zero its share of the full turn, one after the other
// from the top; none when nothing is above zero (the track alone).
QList<FiscalDonutArc> fiscalDocumentsDonutArcs(const QList<FiscalDocumentsDonutSegment> &segments);

// The small dark panel with the heartbeat: animated (2400 ms a beat) only
// while online, paused where it stands otherwise; each frame repaints only
// this panel.
class FiscalEnginePulse final : public QWidget {
    Q_OBJECT
public:
    static constexpr int periodMs = 2400;
    // The beat crosses the panel at 24 px a second: ten frames a second move
    // it a little over two pixels each, as smooth as a slow trace needs, and
    // each frame only moves pixels inside the pulse's own rectangle.
    static constexpr int frameMs = 100;

    explicit FiscalEnginePulse(QWidget *parent = nullptr);
    ~FiscalEnginePulse() override;
    FiscalEnginePulse(const FiscalEnginePulse &) = delete;
    FiscalEnginePulse &operator=(const FiscalEnginePulse &) = delete;

    // The overview's engineOnline; none without an overview.
    void setOnline(std::optional<bool> online);
    bool online() const { return online_; }
    bool running() const;
    qreal progress() const { return progress_; }
    QColor traceColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap traceStrip(qreal ratio) const;

    QTimer *frames_;
    QElapsedTimer clock_;
    QPixmap background_;
    QPixmap strip_;
    QColor backgroundCard_;
    qreal startedAt_ = 0;
    bool online_ = false;
    qreal progress_ = 0;
};

// A ring of the given side with the total in its middle.
class FiscalDocumentsDonut final : public QWidget {
    Q_OBJECT
public:
    FiscalDocumentsDonut(int side, QWidget *parent = nullptr);
    void setData(qint64 total, QList<FiscalDocumentsDonutSegment> segments);
    qint64 total() const { return total_; }
    const QList<FiscalDocumentsDonutSegment> &segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int side_;
    qint64 total_ = 0;
    QList<FiscalDocumentsDonutSegment> segments_;
};

// The legend that the map's button opens below itself: the title, a larger
// ring and one row per entry; a click outside closes it.
class FiscalDocumentsLegendPopup final : public QFrame {
    Q_OBJECT
public:
    FiscalDocumentsLegendPopup(const QList<FiscalDocumentsMapLegendEntry> &legend, qint64 total, QWidget *parent);
    QStringList rowTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList rows_;
};

class FiscalDocumentsLegendButton final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsLegendButton(QWidget *parent = nullptr);
    void setData(QList<FiscalDocumentsMapLegendEntry> legend, qint64 total);
    // Opens the legend as a press does; the popup shown, if any.
    void openLegend();
    FiscalDocumentsLegendPopup *popup() const { return popup_; }
    QSize sizeHint() const override { return { 30, 30 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<FiscalDocumentsMapLegendEntry> legend_;
    qint64 total_ = 0;
    QPointer<FiscalDocumentsLegendPopup> popup_;
};

// A small framed value in a tone above its label.
class FiscalMetric final : public QWidget {
    Q_OBJECT
public:
    FiscalMetric(const QString &label, QWidget *parent = nullptr);
    void setValue(const QString &value, FiscalTone tone);
    QString value() const;
    QString label() const;

private:
    TintedBox *box_;
    ThemedText *value_;
    ThemedText *label_;
    FiscalTone tone_ = FiscalTone::success;
};

// The upper card of the screen: the engine's pulse, state and message, the
// map of the inbox, the last consultation and the certificates per branch.
// setData redraws only what changed; the pulse runs on its own.
class FiscalDocumentsSummary final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsSummary(QWidget *parent = nullptr);

    // The overview (none before the first successful load), the screen's
    // message and the overview's revision (the certificate cards are built
    // again only when it moves).
    void setData(const std::optional<FiscalDocumentsOverview> &overview, const QString &message, quint64 revision);

    FiscalEnginePulse *pulse() const { return pulse_; }
    QString title() const;
    QString message() const;
    FiscalTone tone() const { return engine_.tone; }
    FiscalDocumentsDonut *donut() const { return donut_; }
    QString mapCount() const;
    FiscalDocumentsLegendButton *legendButton() const { return legend_; }
    // The last consultation; hidden without a date.
    FiscalMetric *metric() const { return metric_; }
    // The certificate overview shown; none without branches.
    QWidget *certificates() const { return certificates_; }

private:
    FiscalEngineState engine_;
    FiscalEnginePulse *pulse_;
    ThemedText *title_;
    ThemedText *message_;
    FiscalDocumentsDonut *donut_;
    ThemedText *mapCount_;
    FiscalDocumentsLegendButton *legend_;
    FiscalMetric *metric_;
    QVBoxLayout *column_;
    QWidget *certificates_ = nullptr;
    std::optional<quint64> certificatesRevision_;
    // What the certificate cards show: the branches, and each one's whole
    // days to the end of its certificate when they were built.
    QList<FiscalDocumentsBranch> certificateBranches_;
    QList<std::optional<qint64>> certificateDaysLeft_;
};

} // namespace varno
