/*
 * Builds the upper card of the fiscal documents screen and the free functions that feed it.
 * setData turns an optional overview into the engine's title and tone, the pulse's online state, a
 * four-entry legend whose ring entries become segments and then arcs, the last-consultation metric
 * and the per-branch certificate cards. The pulse animates itself from a timer and its own elapsed
 * clock, caching a background pixmap per card colour and a two-period trace strip that each frame
 * crops at an offset. The legend button keeps the latest legend and total, so a later press builds
 * a popup from them, with its own larger donut.
 */
#include "features/fiscal_documents/FiscalDocumentsSummary.h"

#include "features/fiscal_documents/FiscalCertificates.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/RingShares.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace varno {

namespace {

// The pulse panel's fixed size; the trace strip is twice this width so that any crop offset still
// finds trace under it.
constexpr int pulseWidth = 58;
constexpr int pulseHeight = 42;
// Width threshold handed to the top ResponsiveRow that holds the pulse row and the metric.
constexpr int summaryWideFrom = 760;
const QColor pulseBackground = QColor::fromRgba(0xFF071012);
const QColor pulseBorder = QColor::fromRgba(0xFF174C3B);
const QColor pulseOnline = QColor::fromRgba(0xFF28E69E);
const QColor pulseOffline = QColor::fromRgba(0xFF9E9E9E);

// Vertical offset of the trace at a phase in [0, 1); negative is up on screen. It rises 8 px over
// 0.42 to 0.48, drops 13 px over 0.48 to 0.52, rises 5 px to 0.58, then bends up by a half sine
// over 0.70 to 0.82, peaking at -3 at 0.76, and stays flat elsewhere.
qreal pulseOffset(qreal phase)
{
    if (phase > 0.42 && phase < 0.48)
        return -8;
    if (phase >= 0.48 && phase < 0.52)
        return 13;
    if (phase >= 0.52 && phase < 0.58)
        return -5;
    if (phase >= 0.70 && phase < 0.82)
        return -3 * std::sin((phase - 0.70) * std::numbers::pi / 0.12);
    return 0;
}

// Resolves the tone at paint time; the lambdas below capture a member tone, so a later setData
// changes the colour on the next repaint.
QColor summaryTone(const QWidget *widget, FiscalTone tone)
{
    return fiscalToneColor(widget, tone);
}

} // namespace

// Three cases: no overview gives a warning, an online engine a success, otherwise a danger.
FiscalEngineState fiscalEngineState(const std::optional<FiscalDocumentsOverview> &overview)
{
    if (!overview)
        return { QStringLiteral("Monitor indisponivel"), FiscalTone::warning };
    if (overview->engineOnline)
        return { QStringLiteral("Motor conectado"), FiscalTone::success };
    return { QStringLiteral("Motor offline"), FiscalTone::danger };
}

// Offline gives a flat line from 6 to width less 6 and ignores progress. Online samples every 2 px
// from x = 4 to width less 4 at phase x / width + progress. With width 58 and progress 0.25, x =
// 10 gives phase about 0.422, just past 0.42, so -8. Raising progress brings a phase to a smaller
// x, so the beat travels left.
QPainterPath fiscalPulsePath(const QSizeF &size, qreal progress, bool online)
{
    const qreal width = size.width();
    const qreal mid = size.height() / 2;
    QPainterPath path;
    if (!online) {
        path.moveTo(6, mid);
        path.lineTo(width - 6, mid);
        return path;
    }
    path.moveTo(4, mid);
    // A zero width would divide by zero below; the path is then just its start point.
    if (width <= 0)
        return path;
    for (qreal x = 4; x < width - 4; x += 2) {
        const qreal phase = std::fmod(x / width + progress, 1.0);
        // fmod keeps the sign of a negative progress, so a negative phase is wrapped back into [0,
        // 1).
        path.lineTo(x, mid + pulseOffset(phase < 0 ? phase + 1 : phase));
    }
    return path;
}

QList<FiscalDocumentsMapLegendEntry> fiscalDocumentsMapLegend(const std::optional<FiscalDocumentsOverview> &overview)
{
    // Reads one counter through a pointer to member, or 0 when there is no overview, so all four
    // entries exist either way.
    const auto value = [&overview](
                           qint64 FiscalDocumentsOverview::*field) { return overview ? (*overview).*field : 0; };
    return {
        { QStringLiteral("Sem A1"), value(&FiscalDocumentsOverview::branchesMissingCertificate),
            QColor::fromRgba(0xFFB45309), false },
        { QStringLiteral("Documentos"), value(&FiscalDocumentsOverview::documentsTotal), QColor::fromRgba(0xFF087C8D),
            false },
        { QStringLiteral("Pendentes"), value(&FiscalDocumentsOverview::documentsPendingManifestation),
            QColor::fromRgba(0xFFDC2626), true },
        { QStringLiteral("Manifestadas"), value(&FiscalDocumentsOverview::documentsManifested),
            QColor::fromRgba(0xFF4F46E5), true },
    };
}

// Keeps only ring entries, in legend order, so an arc's segment index points into this list.
QList<FiscalDocumentsDonutSegment> fiscalDocumentsRingSegments(const QList<FiscalDocumentsMapLegendEntry> &legend)
{
    QList<FiscalDocumentsDonutSegment> segments;
    for (const FiscalDocumentsMapLegendEntry &entry : legend)
        if (entry.inRing)
            segments.append({ entry.value, entry.color });
    return segments;
}

// The shares from ringShares are scaled by 360 into degrees; each share's index is kept as the
// arc's segment, so paintEvent takes its colour from the same segments list.
QList<FiscalDonutArc> fiscalDocumentsDonutArcs(const QList<FiscalDocumentsDonutSegment> &segments)
{
    QList<qint64> values;
    for (const FiscalDocumentsDonutSegment &segment : segments)
        values.append(segment.value);
    QList<FiscalDonutArc> arcs;
    for (const RingShare &share : ringShares(values))
        arcs.append({ share.index, share.start * 360.0, share.sweep * 360.0 });
    return arcs;
}

// --- pulse -------------------------------------------------------------------

FiscalEnginePulse::FiscalEnginePulse(QWidget *parent)
    : QWidget(parent)
    , frames_(new QTimer(this))
{
    setObjectName(QStringLiteral("fiscalEnginePulse"));
    setFixedSize(pulseWidth, pulseHeight);
    // paintEvent covers every pixel, starting with a background filled in the card colour, so Qt
    // need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    frames_->setInterval(frameMs);
    connect(frames_, &QTimer::timeout, this, [this] {
        // Progress is the resume point plus the elapsed fraction of a period, wrapped into [0, 1).
        // From 0.5 with 1200 ms elapsed it is 0.5 + 0.5, wrapping to 0.
        progress_ = std::fmod(startedAt_ + qreal(clock_.elapsed()) / periodMs, 1.0);
        update();
    });
}

FiscalEnginePulse::~FiscalEnginePulse()
{
    frames_->stop();
}

bool FiscalEnginePulse::running() const
{
    return frames_->isActive();
}

void FiscalEnginePulse::setOnline(std::optional<bool> online)
{
    // No overview counts as offline; a repaint is asked only when the state flips.
    const bool now = online.value_or(false);
    if (now != online_) {
        online_ = now;
        update();
    }
    // A call that leaves the pulse running restarts nothing, so repeated setData calls do not
    // reset the beat's phase.
    if (online_ && !running()) {
        // Goes on from where it stopped.
        startedAt_ = progress_;
        clock_.start();
        frames_->start();
    } else if (!online_ && running()) {
        // Stops where it stands; the panel is then static.
        frames_->stop();
    }
}

QColor FiscalEnginePulse::traceColor() const
{
    return online_ ? pulseOnline : pulseOffline;
}

// Only called from the online branch of paintEvent, so the strip is always drawn in the online
// colour.
QPixmap FiscalEnginePulse::traceStrip(qreal ratio) const
{
    // Two periods of the beat side by side, drawn once: a frame shows the
    // part that starts where the beat stands, so the beat moves by moving
    // pixels and no path is stroked while it runs.
    const QSize size(2 * width(), height());
    // Sized in device pixels, rounded up so a fractional scale does not cut off the last column.
    QPixmap strip(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen trace(traceColor(), 1.4);
    trace.setCapStyle(Qt::RoundCap);
    trace.setJoinStyle(Qt::RoundJoin);
    painter.setPen(trace);
    painter.setBrush(Qt::NoBrush);
    const qreal mid = height() / 2.0;
    QPainterPath path;
    path.moveTo(0, mid);
    for (qreal x = 0; x <= size.width(); x += 2) {
        // No progress term: the phase repeats every width pixels, giving exactly two beats across
        // the strip.
        const qreal phase = std::fmod(x / width(), 1.0);
        path.lineTo(x, mid + pulseOffset(phase));
    }
    painter.drawPath(path);
    return strip;
}

void FiscalEnginePulse::paintEvent(QPaintEvent *)
{
    // The panel is drawn once per card colour and blitted at each frame; only
    // the trace is drawn anew. The corners outside it show the card beneath.
    const QColor card = orvella(this).card;
    const qreal ratio = devicePixelRatioF();
    // Rebuilt when missing, when the theme's card colour changes or when the screen's pixel ratio
    // changes; otherwise every frame reuses it.
    if (background_.isNull() || backgroundCard_ != card || background_.devicePixelRatio() != ratio) {
        background_ = QPixmap(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))));
        background_.setDevicePixelRatio(ratio);
        background_.fill(card);
        QPainter panel(&background_);
        panel.setRenderHint(QPainter::Antialiasing);
        panel.setPen(QPen(pulseBorder, 1));
        panel.setBrush(pulseBackground);
        // The half-pixel inset puts the 1 px border on pixel centres so it stays sharp.
        panel.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        backgroundCard_ = card;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
    // Offline frames are rare (the timer is stopped), so the flat line is stroked directly.
    if (!online_) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPen trace(traceColor(), 1.4);
        trace.setCapStyle(Qt::RoundCap);
        painter.setPen(trace);
        painter.drawPath(fiscalPulsePath(QSizeF(size()), progress_, online_));
        return;
    }
    // The widget has a fixed size, so only a new pixel ratio or height calls for a new strip.
    if (strip_.isNull() || strip_.devicePixelRatio() != ratio || strip_.height() != int(std::ceil(height() * ratio)))
        strip_ = traceStrip(ratio);
    // From x = 4 to the width less 4, the beat at phase x / width + progress.
    const qreal inset = 4;
    // Strip x = inset + shift + dx has phase (inset + dx) / width + progress, the same as
    // fiscalPulsePath. With width 58 and progress 0.5 the shift is 29 and the source spans 33 to
    // 83 of the strip's 116; near progress 1 it reaches 112, still inside.
    const qreal shift = progress_ * width();
    painter.drawPixmap(QRectF(inset, 0, width() - 2 * inset, height()), strip_,
        QRectF((inset + shift) * ratio, 0, (width() - 2 * inset) * ratio, height() * ratio));
}

// --- donut -------------------------------------------------------------------

FiscalDocumentsDonut::FiscalDocumentsDonut(int side, QWidget *parent)
    : QWidget(parent)
    , side_(side)
{
    setObjectName(QStringLiteral("fiscalDocumentsDonut"));
    setFixedSize(side, side);
}

void FiscalDocumentsDonut::setData(qint64 total, QList<FiscalDocumentsDonutSegment> segments)
{
    // Skips the repaint when neither the total nor any segment changed.
    if (total == total_ && segments == segments_)
        return;
    total_ = total;
    segments_ = std::move(segments);
    update();
}

void FiscalDocumentsDonut::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by 3 so the 6 px pen stays inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPen pen(withOpacity(colors.border, 0.65), 6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    // With no arcs only the dimmed track shows. Each arc picks its colour from segments_ through
    // its segment index.
    for (const FiscalDonutArc &arc : fiscalDocumentsDonutArcs(segments_)) {
        pen.setColor(segments_[arc.segment].color);
        painter.setPen(pen);
        // Qt counts from three o'clock, counter-clockwise, in 1/16 degree.
        painter.drawArc(ring, int(std::lround((90 - arc.start) * 16)), -int(std::lround(arc.sweep * 16)));
    }
    QFont font = themeOf(this).text.labelSmall.withWeight(800).font();
    // The larger font is used above a 60 px side, which covers the popup's 92 px ring but not the
    // summary's 40 px one.
    if (side_ > 60)
        font = themeOf(this).text.titleSmall.withWeight(900).font();
    painter.setFont(font);
    painter.setPen(colors.text);
    // Too long a total is elided to the 7 px side margins instead of spilling over the ring.
    painter.drawText(QRectF(rect()).adjusted(7, 0, -7, 0), Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(font).elidedText(QString::number(total_), Qt::ElideRight, width() - 14));
}

// --- legend ------------------------------------------------------------------

FiscalDocumentsLegendPopup::FiscalDocumentsLegendPopup(
    const QList<FiscalDocumentsMapLegendEntry> &legend, qint64 total, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("fiscalDocumentsLegendPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    column->addWidget(new ThemedText(
        QStringLiteral("Legenda"), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this));
    auto *donut = new FiscalDocumentsDonut(92, this);
    donut->setData(total, fiscalDocumentsRingSegments(legend));
    column->addWidget(donut, 0, Qt::AlignHCenter);
    for (const FiscalDocumentsMapLegendEntry &entry : legend) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        // Ring entries get a dot in their slice's colour; the others get an info icon tinted the
        // same.
        if (entry.inRing) {
            auto *dot = new TintedBox([color = entry.color](const QWidget *) { return color; },
                [color = entry.color](const QWidget *) { return color; }, 6, this);
            dot->setFixedSize(12, 12);
            row->addWidget(dot, 0, Qt::AlignVCenter);
        } else {
            row->addWidget(new ThemedIcon(
                               QStringLiteral("outlined/info"), 12,
                               [color = entry.color](const QWidget *) { return color; }, this),
                0, Qt::AlignVCenter);
        }
        auto *label = new ThemedText(
            entry.label, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
            [](const QWidget *w) { return orvella(w).text; }, 1, this);
        row->addWidget(label, 1);
        auto *value = new ThemedText(
            QString::number(entry.value), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(800); },
            [](const QWidget *w) { return orvella(w).text; }, 1, this);
        value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(value);
        column->addLayout(row);
        // Records each row as "label: value", in legend order.
        rows_.append(entry.label + QStringLiteral(": ") + QString::number(entry.value));
    }
    setMinimumWidth(200);
}

QStringList FiscalDocumentsLegendPopup::rowTexts() const
{
    return rows_;
}

void FiscalDocumentsLegendPopup::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.card);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

FiscalDocumentsLegendButton::FiscalDocumentsLegendButton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalDocumentsLegendButton"));
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Mostrar legenda do mapa"));
    setAccessibleName(QStringLiteral("Mostrar legenda do mapa"));
}

void FiscalDocumentsLegendButton::setData(QList<FiscalDocumentsMapLegendEntry> legend, qint64 total)
{
    // Only stored; an open popup keeps the data it was built with until the next press.
    legend_ = std::move(legend);
    total_ = total;
}

void FiscalDocumentsLegendButton::openLegend()
{
    // popup_ is a QPointer, so it is null once an earlier popup was deleted. Closing a live one
    // deletes it through WA_DeleteOnClose before the new one replaces it.
    if (popup_)
        popup_->close();
    popup_ = new FiscalDocumentsLegendPopup(legend_, total_, this);
    // Sized first so its width is known when aligning its right edge with the button's, 4 px
    // below.
    popup_->adjustSize();
    popup_->move(mapToGlobal(QPoint(width() - popup_->width(), height() + 4)));
    popup_->show();
}

void FiscalDocumentsLegendButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Opens only when the release is still inside the button, so pressing and dragging off
    // cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openLegend();
}

void FiscalDocumentsLegendButton::paintEvent(QPaintEvent *)
{
    const QColor info = orvella(this).info;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(withOpacity(info, 0.35), 1));
    // The fill is twice as strong while hovered.
    painter.setBrush(withOpacity(info, underMouse() ? 0.16 : 0.08));
    painter.drawRoundedRect(box, 7, 7);
    paintMaterialIcon(painter, box.adjusted(7, 7, -7, -7), QStringLiteral("outlined/legend_toggle"), info);
}

// --- metric ------------------------------------------------------------------

FiscalMetric::FiscalMetric(const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalMetric"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Captures this so the box and value colours read tone_ at paint time.
    const auto tone = [this](const QWidget *w) { return summaryTone(w, tone_); };
    box_ = TintedBox::tone(tone, 0.08, 0.35, this);
    outer->addWidget(box_);
    auto *column = new QVBoxLayout(box_);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    value_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); }, tone, 1, box_);
    value_->setObjectName(QStringLiteral("fiscalMetricValue"));
    label_ = new ThemedText(
        label, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, box_);
    column->addWidget(value_);
    column->addWidget(label_);
    setFixedWidth(170);
}

// The tone is stored before the repaints are asked for, so both paint in the new tone.
void FiscalMetric::setValue(const QString &value, FiscalTone tone)
{
    tone_ = tone;
    value_->setText(value);
    box_->update();
    value_->update();
}

QString FiscalMetric::value() const
{
    return value_->text();
}

QString FiscalMetric::label() const
{
    return label_->text();
}

// --- summary -----------------------------------------------------------------

FiscalDocumentsSummary::FiscalDocumentsSummary(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalDocumentsSummary"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The card holds column_; the certificate cards are later appended to the end of it.
    TintedBox *card = TintedBox::card(this);
    outer->addWidget(card);
    column_ = new QVBoxLayout(card);
    column_->setContentsMargins(18, 16, 18, 16);
    column_->setSpacing(14);

    auto *top = new ResponsiveRow(summaryWideFrom, card);
    top->boxLayout()->setSpacing(14);
    auto *first = new QWidget(top);
    auto *row = new QHBoxLayout(first);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    pulse_ = new FiscalEnginePulse(first);
    row->addWidget(pulse_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); },
        [this](const QWidget *w) { return summaryTone(w, engine_.tone); }, 1, first);
    title_->setObjectName(QStringLiteral("fiscalEngineTitle"));
    message_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, first);
    message_->setObjectName(QStringLiteral("fiscalEngineMessage"));
    texts->addWidget(title_);
    texts->addWidget(message_);
    row->addLayout(texts, 1);

    TintedBox *map = TintedBox::tone([](const QWidget *w) { return orvella(w).info; }, 0.07, 0.28, first);
    map->setObjectName(QStringLiteral("fiscalDocumentsMap"));
    auto *mapRow = new QHBoxLayout(map);
    mapRow->setContentsMargins(10, 6, 8, 6);
    mapRow->setSpacing(10);
    donut_ = new FiscalDocumentsDonut(40, map);
    mapRow->addWidget(donut_, 0, Qt::AlignVCenter);
    auto *mapTexts = new QVBoxLayout;
    mapTexts->setSpacing(0);
    mapTexts->addWidget(new ThemedText(
        QStringLiteral("Mapa"), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, map));
    mapCount_ = new ThemedText(
        QStringLiteral("0 doc."), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, map);
    mapCount_->setObjectName(QStringLiteral("fiscalDocumentsMapCount"));
    mapTexts->addWidget(mapCount_);
    mapRow->addLayout(mapTexts);
    legend_ = new FiscalDocumentsLegendButton(map);
    mapRow->addWidget(legend_, 0, Qt::AlignVCenter);
    map->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(map, 0, Qt::AlignVCenter);
    top->boxLayout()->addWidget(first, 1);

    metric_ = new FiscalMetric(QStringLiteral("Ultima consulta"), top);
    top->boxLayout()->addWidget(metric_, 0, Qt::AlignVCenter);
    // Hidden until an overview carries a last distribution date.
    metric_->hide();
    column_->addWidget(top);
    // Starts in the no-overview state: the warning title, a still flat pulse, zero counts and no
    // certificate cards.
    setData(std::nullopt, QStringLiteral("Carregando documentos fiscais."), 0);
}

void FiscalDocumentsSummary::setData(
    const std::optional<FiscalDocumentsOverview> &overview, const QString &message, quint64 revision)
{
    // These cheap parts are refreshed on every call, whatever the revision.
    engine_ = fiscalEngineState(overview);
    title_->setText(engine_.title);
    title_->update();
    message_->setText(message);
    pulse_->setOnline(overview ? std::optional<bool>(overview->engineOnline) : std::nullopt);

    const QList<FiscalDocumentsMapLegendEntry> legend = fiscalDocumentsMapLegend(overview);
    const qint64 total = overview ? overview->documentsTotal : 0;
    donut_->setData(total, fiscalDocumentsRingSegments(legend));
    mapCount_->setText(QString::number(total) + QStringLiteral(" doc."));
    legend_->setData(legend, total);

    // Shown in the engine's tone, and only with both an overview and a date.
    if (overview && overview->lastDistributionAt) {
        metric_->setValue(formatDateTimeShort(*overview->lastDistributionAt), engine_.tone);
        metric_->show();
    } else {
        metric_->hide();
    }

    // The certificate cards follow the overview loaded, not each redraw.
    const bool hasBranches = overview && !overview->branches.isEmpty();
    // Same revision and cards present exactly when there are branches: nothing to do. If the
    // overview loses its branches under the same revision, the cards are removed. The first call
    // always passes, since no revision is stored yet.
    if (certificatesRevision_ == revision && (certificates_ != nullptr) == hasBranches)
        return;
    certificatesRevision_ = revision;
    // A new overview whose branches read the same, each as many days from its
    // certificate's end, would build the same cards: they stay.
    QList<std::optional<qint64>> daysLeft;
    if (hasBranches) {
        // Days are counted from the current time, so the same branches a day later differ in their
        // days left and the cards are rebuilt.
        const QDateTime now = Clock::now();
        daysLeft.reserve(overview->branches.size());
        for (const FiscalDocumentsBranch &branch : overview->branches)
            daysLeft.append(fiscalCertificateDaysLeft(branch, now));
        if (certificates_ && certificateBranches_ == overview->branches && certificateDaysLeft_ == daysLeft)
            return;
    }
    // Deleting the widget also takes it out of column_; the new cards go to the end of the column.
    delete certificates_;
    certificates_ = nullptr;
    certificateBranches_.clear();
    certificateDaysLeft_.clear();
    if (hasBranches) {
        certificates_ = new FiscalCertificatesOverview(overview->branches, this);
        column_->addWidget(certificates_);
        certificateBranches_ = overview->branches;
        certificateDaysLeft_ = std::move(daysLeft);
    }
}

QString FiscalDocumentsSummary::title() const
{
    return title_->text();
}

QString FiscalDocumentsSummary::message() const
{
    return message_->text();
}

QString FiscalDocumentsSummary::mapCount() const
{
    return mapCount_->text();
}

} // namespace varno
