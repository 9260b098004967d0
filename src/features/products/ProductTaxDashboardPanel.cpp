/*
 * Builds the tax dashboard of the products screen: three topic cards, each with four correction
 * counts, and a card listing cumulative changes per topic with the last send and return dates. The
 * panel's sync takes the optional dashboard data, the live counts by topic key, an optional
 * message and a loading flag. It lines the data up with fixed topic lists, so every card and row
 * always gets an entry, and adds live counts to the stored ones with saturating addition. When
 * there is a message and no data it shows a notice in place of the content, and it dims the
 * content while loading. Placement is done by hand in arrange, which both measures a height for a
 * width and positions the children. The rows compute their elided parts again on each paint and
 * tooltip refresh, so the text drawn and the tooltip agree.
 */
#include "features/products/ProductTaxDashboardPanel.h"

#include "helpers/Dates.h"
#include "helpers/PlainText.h"
#include "helpers/Saturating.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// The smallest card height. Each place that uses it adds 5 for the shadow room that taxBoxIn
// leaves below the box.
constexpr int taxCardMinHeight = 112;
constexpr int taxPanelSpacing = 8;
// The content's opacity while a load is running; the change to and from it is animated over
// taxFadeMs.
constexpr qreal taxLoadingOpacity = 0.62;
constexpr int taxFadeMs = 180;
const QColor taxCumulativeAccent = QColor::fromRgba(0xFF0F9F7A);
// Text on the topic cards' fixed light backgrounds, in both themes.
const QColor taxCardText = QColor::fromRgba(0xFF1F2937);

// A topic's key, which is compared with the data's key field, and the label a topic gets when the
// data has no entry for it.
struct TaxTopicName {
    const char *key;
    const char *label;
};
// The order of the topic cards. Because cards_ is built from this list, sync can pair cards and
// entries by index.
constexpr TaxTopicName taxCardTopics[] = { { "icms", "ICMS" }, { "pis_cofins", "PIS/COFINS" },
    { "ibs_cbs", "IBS/CBS" } };
// The order of the cumulative rows. Its size also fixes how many rows the cumulative card creates.
constexpr TaxTopicName taxCumulativeTopics[] = {
    { "icms", "ICMS" },
    { "pis_cofins", "PIS/COFINS" },
    { "ibs_cbs", "IBS/CBS" },
    { "ncm", "NCM" },
    { "cest", "CEST" },
};

struct TaxMetric {
    const char *label;
    const char *tooltip;
};
// Four lines, one for each period. TaxDonutCard::sync indexes its values array (today, week,
// month, year) by the position of each line, so these entries must stay in that order and stay
// four.
const TaxMetric taxMetrics[] = {
    { "Corrigidos hoje", "Produtos únicos corrigidos desde 00:00 de hoje." },
    { "Corrigidos esta semana", "Produtos únicos corrigidos desde segunda-feira." },
    { "Corrigidos este mês", "Produtos únicos corrigidos desde o primeiro dia do mês." },
    { "Corrigidos este ano", "Produtos únicos corrigidos desde 1º de janeiro." },
};

// The outline is inset half a pixel, so the 1 px pen is drawn on whole pixels instead of being
// spread over two.
void paintTaxBox(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &border, const QColor &shadow)
{
    paintSoftShadow(painter, box, 8, shadow, QPointF(0, 4), 12);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

// The box of a card inside its widget: room below for the shadow.
QRectF taxBoxIn(const QWidget *widget)
{
    // The 5 px taken off here is the same 5 added to taxCardMinHeight in the minimum size hints.
    return QRectF(widget->rect()).adjusted(0, 0, 0, -5);
}

// The entries of the listed topics in their order, a later entry of a key
// replacing an earlier one, a missing one with its label and nothing else.
template <typename Entry, std::size_t N>
QList<Entry> taxEntriesByKey(const QList<Entry> &entries, const TaxTopicName (&names)[N])
{
    // QMap::insert replaces an existing key, so a later entry wins. Entries whose key is not in
    // names are dropped from the result.
    QMap<QString, Entry> byKey;
    for (const Entry &entry : entries)
        byKey.insert(entry.key, entry);
    QList<Entry> listed;
    for (const TaxTopicName &name : names) {
        const QString key = QString::fromLatin1(name.key);
        // For a missing key, value() gives a default-constructed Entry. Only its key and label are
        // then filled in; its counts and dates stay at their defaults.
        Entry entry = byKey.value(key);
        if (!byKey.contains(key)) {
            entry.key = key;
            entry.label = QString::fromLatin1(name.label);
        }
        listed.append(entry);
    }
    return listed;
}

// The whole pixels a line of text takes, its fraction included.
int wholeWidth(const QString &text, const QFont &font)
{
    // Rounding the advance up gives the whole pixels needed: an advance of 41.2 reserves 42, so
    // the last digit is not clipped.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

qint64 liveCountOf(const ProductTaxLiveProgress &live, const QString &key)
{
    // A topic with no live entry counts 0.
    return live.counts.value(key, 0);
}

} // namespace

// A correction made now counts in every period at once, so the live count is added to all four
// counts. Example: today 3, week 10 and live 2 give 5 and 12. The addition saturates instead of
// wrapping past the qint64 limit. A zero or negative live count returns the topic unchanged.
ProductTaxTopicDashboardData topicWithLiveChanges(ProductTaxTopicDashboardData topic, qint64 liveCount)
{
    if (liveCount <= 0)
        return topic;
    for (qint64 *count :
        { &topic.corrections.today, &topic.corrections.week, &topic.corrections.month, &topic.corrections.year })
        *count = saturatingAdd(*count, liveCount);
    return topic;
}

QList<ProductTaxTopicDashboardData> productTaxTopicCards(const std::optional<ProductTaxDashboardData> &dashboard)
{
    // With no dashboard, the three cards still get their labels, with default counts.
    return taxEntriesByKey(dashboard ? dashboard->topics : QList<ProductTaxTopicDashboardData> {}, taxCardTopics);
}

QList<ProductTaxCumulativeChangeData> productTaxCumulativeRows(const std::optional<ProductTaxDashboardData> &dashboard)
{
    return taxEntriesByKey(
        dashboard ? dashboard->cumulativeChanges : QList<ProductTaxCumulativeChangeData> {}, taxCumulativeTopics);
}

// Returns the accent, the background and the icon. Any key other than the two named here, icms
// included, gets the green tone.
TaxCardTone taxCardTone(const QString &topicKey)
{
    if (topicKey == QLatin1String("pis_cofins"))
        return { QColor::fromRgba(0xFF1688E8), QColor::fromRgba(0xFFF3F8FF), QStringLiteral("round/percent") };
    if (topicKey == QLatin1String("ibs_cbs"))
        return { QColor::fromRgba(0xFFF29A19), QColor::fromRgba(0xFFFFF8EC), QStringLiteral("outlined/layers") };
    return { QColor::fromRgba(0xFF0F9F7A), QColor::fromRgba(0xFFEFFAF6), QStringLiteral("outlined/description") };
}

// ---- Live badge ----

LiveTaxProgressBadge::LiveTaxProgressBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("liveTaxProgressBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The width depends on the number of digits, so the geometry is updated even when the count did
// not change.
void LiveTaxProgressBadge::setCount(qint64 count)
{
    count_ = count;
    setToolTip(QString::number(count)
        + QStringLiteral(
            " correcao(oes) confirmada(s) nesta rotina. O total consolidado sera atualizado ao concluir."));
    updateGeometry();
    update();
}

QString LiveTaxProgressBadge::text() const
{
    return QStringLiteral("+") + QString::number(count_);
}

QSize LiveTaxProgressBadge::sizeHint() const
{
    const QFont font = themeOf(this).text.labelSmall.withWeight(900).font();
    // The width is a 4 px margin, the 12 px icon, a 2 px gap, the text and a 5 px right margin;
    // paintEvent starts the text at x 18 to match. Example: "+12" with an advance of 20 gives a
    // badge of 43 by 18.
    return { 4 + 12 + 2 + QFontMetrics(font).horizontalAdvance(text()) + 5, 18 };
}

void LiveTaxProgressBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor success = orvella(this).success;
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(success, 0.12));
    painter.drawRoundedRect(QRectF(rect()), 5, 5);
    paintMaterialIcon(painter, QRectF(4, (height() - 12) / 2.0, 12, 12), QStringLiteral("round/sync"), success);
    const QFont font = themeOf(this).text.labelSmall.withWeight(900).font();
    painter.setFont(font);
    painter.setPen(success);
    painter.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

// ---- Metric line ----

TinyMetricLine::TinyMetricLine(const QColor &color, const QString &label, const QString &tooltip, QWidget *parent)
    : QWidget(parent)
    , color_(color)
    , label_(label)
    , ownToolTip_(tooltip)
{
    setObjectName(QStringLiteral("tinyMetricLine"));
    setPlainToolTip(this, tooltip);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An unchanged count skips both the tooltip recomputation and the repaint.
void TinyMetricLine::setCount(qint64 count)
{
    if (count == count_)
        return;
    count_ = count;
    updateToolTip();
    update();
}

QSize TinyMetricLine::sizeHint() const
{
    // One line of bodySmall plus the 1 px top offset that parts() and paintEvent also use.
    return { 120, 1 + QFontMetrics(themeOf(this).text.bodySmall.font()).height() };
}

struct TinyMetricLine::Parts {
    QFont labelFont;
    QFont valueFont;
    QRect labelRect;
    QRect valueRect;
    ElidedLine label;
    ElidedLine value;
};

TinyMetricLine::Parts TinyMetricLine::parts() const
{
    // The dot and its gap take 12; the value keeps its digits whole while the
    // line has room for them, the label takes the rest.
    constexpr int textLeft = 12;
    constexpr int gap = 4;
    Parts parts;
    parts.valueFont = themeOf(this).text.bodySmall.withWeight(800).font();
    parts.labelFont = themeOf(this).text.bodySmall.font();
    const QString value = QString::number(count_);
    // Example: at a width of 100 with digits 30 wide, the value gets x 70 to 100 and the label
    // gets x 12, 54 wide (100 − 12 − 30 − 4). If the width is below 12 plus the digits, the value
    // shrinks to width − 12 and is elided.
    const int valueWidth = std::min(wholeWidth(value, parts.valueFont), std::max(0, width() - textLeft));
    parts.value = elideLine(value, parts.valueFont, valueWidth);
    parts.valueRect = QRect(width() - valueWidth, 1, valueWidth, height() - 1);
    parts.labelRect = QRect(textLeft, 1, std::max(0, width() - textLeft - valueWidth - gap), height() - 1);
    parts.label = elideLine(label_, parts.labelFont, parts.labelRect.width());
    return parts;
}

QRect TinyMetricLine::valueRect() const
{
    return parts().valueRect;
}

bool TinyMetricLine::isCut() const
{
    const Parts shown = parts();
    return shown.label.cut || shown.value.cut;
}

// If either part is elided, the full "label: count" line is passed as the cut text, together with
// the line's own tooltip.
void TinyMetricLine::updateToolTip()
{
    const Parts shown = parts();
    QStringList cut;
    if (shown.label.cut || shown.value.cut)
        cut.append(label_ + QStringLiteral(": ") + QString::number(count_));
    setToolTipOfCut(this, cut, ownToolTip_);
}

bool TinyMetricLine::event(QEvent *event)
{
    // A resize or a theme change alters widths and fonts, so the elided state and the tooltip are
    // worked out again. setCount covers the other case, a change of count.
    if (event->type() == QEvent::Resize || isThemeChange(event))
        updateToolTip();
    return QWidget::event(event);
}

void TinyMetricLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot is 7 by 7 and is centred on the text line below the 1 px top offset.
    const qreal middle = 1 + (height() - 1) / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(0, middle - 3.5, 7, 7));
    const Parts shown = parts();
    painter.setFont(shown.valueFont);
    painter.setPen(color_);
    painter.drawText(shown.valueRect, Qt::AlignVCenter | Qt::AlignRight, shown.value.shown);
    painter.setFont(shown.labelFont);
    painter.drawText(shown.labelRect, Qt::AlignVCenter | Qt::AlignLeft, shown.label.shown);
}

// ---- Topic card ----

TaxDonutCard::TaxDonutCard(const QString &topicKey, QWidget *parent)
    : QWidget(parent)
    , tone_(taxCardTone(topicKey))
{
    setObjectName(QStringLiteral("taxDonutCard"));
    setToolTip(QStringLiteral("Produtos únicos corrigidos pela VarnoFiscal no Vireveve. Cada período acumula o "
                              "anterior; o total anual reinicia em 1º de janeiro."));
    auto *column = new QVBoxLayout(this);
    // Narrow sides: a card of one share in a window 1280 wide keeps the
    // longest metric label whole beside a count of a few digits.
    column->setContentsMargins(8, 10, 8, 15);
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(0);
    auto *iconBox = new TintedBox([accent = tone_.accent](const QWidget *) { return withOpacity(accent, 0.12); },
        [](const QWidget *) { return QColor(Qt::transparent); }, 7, this);
    iconBox->setFixedSize(28, 28);
    auto *iconLayout = new QVBoxLayout(iconBox);
    // The icon box is 28 square. With margins of 5 and 6 on each axis, 28 − 11 leaves exactly the
    // 17 px the icon is drawn at.
    iconLayout->setContentsMargins(5, 5, 6, 6);
    iconLayout->addWidget(new ThemedIcon(
        tone_.icon, 17, [accent = tone_.accent](const QWidget *) { return accent; }, iconBox));
    heading->addWidget(iconBox);
    heading->addSpacing(6);
    label_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); },
        [](const QWidget *) { return taxCardText; }, 1, this);
    label_->setObjectName(QStringLiteral("taxDonutCardLabel"));
    heading->addWidget(label_, 0, Qt::AlignVCenter);
    heading->addSpacing(4);
    // The badge shows only while sync gives a positive live count.
    badge_ = new LiveTaxProgressBadge(this);
    heading->addWidget(badge_, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    heading->addWidget(new ThemedIcon(
                           QStringLiteral("round/chevron_right"), 18,
                           [accent = tone_.accent](const QWidget *) { return withOpacity(accent, 0.80); }, this),
        0, Qt::AlignVCenter);
    column->addLayout(heading);
    column->addSpacing(4);
    // The lines are created in taxMetrics order, and sync relies on that order.
    for (const TaxMetric &metric : taxMetrics) {
        auto *line =
            new TinyMetricLine(tone_.accent, QString::fromUtf8(metric.label), QString::fromUtf8(metric.tooltip), this);
        metrics_.append(line);
        column->addWidget(line);
    }
    column->addStretch(1);
}

// The badge shows the live count alone. The metric lines show the stored counts plus that live
// count.
void TaxDonutCard::sync(const ProductTaxTopicDashboardData &topic, qint64 liveCount)
{
    label_->setText(topic.label);
    badge_->setVisible(liveCount > 0);
    badge_->setCount(liveCount);
    const ProductTaxTopicDashboardData shown = topicWithLiveChanges(topic, liveCount);
    const qint64 values[] = { shown.corrections.today, shown.corrections.week, shown.corrections.month,
        shown.corrections.year };
    for (int i = 0; i < metrics_.size(); ++i)
        metrics_.at(i)->setCount(values[i]);
}

QString TaxDonutCard::label() const
{
    return label_->text();
}

// At least 117 high: the 112 minimum plus the 5 px of shadow room.
QSize TaxDonutCard::minimumSizeHint() const
{
    const QSize natural = QWidget::minimumSizeHint();
    return { natural.width(), std::max(natural.height(), taxCardMinHeight + 5) };
}

void TaxDonutCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTaxBox(
        painter, taxBoxIn(this), tone_.background, withOpacity(tone_.accent, 0.28), withOpacity(tone_.accent, 0.05));
}

// ---- Cumulative card ----

TaxCumulativeChangeRow::TaxCumulativeChangeRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taxCumulativeChangeRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// A live count takes precedence over the date of the last change. With neither, a fixed message is
// shown.
QString TaxCumulativeChangeRow::statusFor(const ProductTaxCumulativeChangeData &change, qint64 liveCount)
{
    if (liveCount > 0)
        return QStringLiteral("Atualizando agora");
    if (change.lastChangedAt)
        return QStringLiteral("Ultima em ") + formatDateTimeShort(*change.lastChangedAt);
    return QStringLiteral("Nenhuma alteracao registrada");
}

void TaxCumulativeChangeRow::sync(const ProductTaxCumulativeChangeData &change, qint64 liveCount)
{
    label_ = change.label;
    status_ = statusFor(change, liveCount);
    // The live count is added only when it is positive, saturating like the topic cards.
    count_ = liveCount > 0 ? saturatingAdd(change.count, liveCount) : change.count;
    updateToolTip();
    update();
}

QSize TaxCumulativeChangeRow::sizeHint() const
{
    // A width of 302: the 92 px label, 120 px of status, the 8 px gap and the 82 px count. The
    // height is the 3 px top offset plus one bodySmall line.
    return { 92 + 120 + 8 + 82, 3 + QFontMetrics(themeOf(this).text.bodySmall.font()).height() };
}

struct TaxCumulativeChangeRow::Parts {
    QFont labelFont;
    QFont statusFont;
    QFont countFont;
    QRect labelRect;
    QRect statusRect;
    QRect countRect;
    ElidedLine label;
    ElidedLine status;
    ElidedLine count;
};

TaxCumulativeChangeRow::Parts TaxCumulativeChangeRow::parts() const
{
    // The label 92 wide, the count at least 82 and wider for its digits, the
    // status between them.
    constexpr int labelWidth = 92;
    constexpr int countWidth = 82;
    constexpr int gap = 8;
    const Theme &theme = themeOf(this);
    Parts parts;
    parts.labelFont = theme.text.bodySmall.withWeight(800).font();
    parts.statusFont = theme.text.bodySmall.font();
    parts.countFont = theme.text.bodySmall.withWeight(900).font();
    const QRect line(0, 3, width(), height() - 3);
    const QString count = QString::number(count_);
    // Example: at a width of 302, a count narrower than 82 gets 82 px at x 220. The status then
    // runs from x 92, 120 wide (220 − 8 − 92). At a width of 150, countRoom is 50, the count gets
    // 50 px at x 100, and the status width drops to 0.
    const int countRoom = std::max(0, line.width() - labelWidth - gap);
    const int counted = std::min(std::max(countWidth, wholeWidth(count, parts.countFont)), countRoom);
    parts.labelRect = QRect(line.left(), line.top(), std::min(labelWidth, line.width()), line.height());
    parts.countRect = QRect(line.right() - counted + 1, line.top(), counted, line.height());
    parts.statusRect = QRect(parts.labelRect.right() + 1, line.top(),
        std::max(0, parts.countRect.left() - gap - parts.labelRect.right() - 1), line.height());
    parts.label = elideLine(label_, parts.labelFont, parts.labelRect.width());
    parts.status = elideLine(status_, parts.statusFont, parts.statusRect.width());
    parts.count = elideLine(count, parts.countFont, parts.countRect.width());
    return parts;
}

QRect TaxCumulativeChangeRow::countRect() const
{
    return parts().countRect;
}

bool TaxCumulativeChangeRow::isCut() const
{
    const Parts shown = parts();
    return shown.label.cut || shown.status.cut || shown.count.cut;
}

void TaxCumulativeChangeRow::updateToolTip()
{
    const Parts shown = parts();
    QStringList cut;
    // The label and the count are restored together as one "label: count" line; a cut status is
    // restored on its own line.
    if (shown.label.cut || shown.count.cut)
        cut.append(label_ + QStringLiteral(": ") + QString::number(count_));
    if (shown.status.cut)
        cut.append(status_);
    setToolTipOfCut(this, cut);
}

bool TaxCumulativeChangeRow::event(QEvent *event)
{
    if (event->type() == QEvent::Resize || isThemeChange(event))
        updateToolTip();
    return QWidget::event(event);
}

void TaxCumulativeChangeRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const AppOrvellaColors &colors = orvella(this);
    const Parts shown = parts();
    painter.setFont(shown.labelFont);
    painter.setPen(colors.text);
    painter.drawText(shown.labelRect, Qt::AlignVCenter | Qt::AlignLeft, shown.label.shown);
    painter.setFont(shown.statusFont);
    painter.setPen(colors.textHint);
    painter.drawText(shown.statusRect, Qt::AlignVCenter | Qt::AlignLeft, shown.status.shown);
    painter.setFont(shown.countFont);
    // The count is drawn in the accent only when it is positive, and in the muted scheme colour
    // when it is zero or less.
    painter.setPen(count_ > 0 ? taxCumulativeAccent : themeOf(this).scheme.onSurfaceVariant);
    painter.drawText(shown.countRect, Qt::AlignVCenter | Qt::AlignRight, shown.count.shown);
}

ProductTaxCumulativeChangesCard::ProductTaxCumulativeChangesCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productTaxCumulativeChangesCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 15);
    column->setSpacing(0);
    // One row for each cumulative topic, matching the length of the list that
    // productTaxCumulativeRows returns.
    for (int i = 0; i < int(std::size(taxCumulativeTopics)); ++i) {
        auto *row = new TaxCumulativeChangeRow(this);
        rows_.append(row);
        column->addWidget(row);
    }
    column->addSpacing(6);
    auto *divider = new TintedBox([](const QWidget *w) { return orvella(w).border; },
        [](const QWidget *) { return QColor(Qt::transparent); }, 0, this);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    column->addSpacing(6);
    // The label and the value share a FlowLayout, so the value wraps below the label when the card
    // is narrow. The value widget created here is written back through the pointer that is passed
    // in.
    const auto dateRow = [this, column](const QString &label, ThemedText **value) {
        auto *row = new QWidget(this);
        auto *flow = new FlowLayout(row, 8, 2);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->addWidget(new ThemedText(
            label, [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); },
            [](const QWidget *w) { return orvella(w).text; }, 1, row));
        *value = new ThemedText(
            QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
            [](const QWidget *w) { return orvella(w).textHint; }, 1, row);
        flow->addWidget(*value);
        column->addWidget(row);
    };
    dateRow(QStringLiteral("Último envio de produtos"), &lastSent_);
    lastSent_->setObjectName(QStringLiteral("taxLastProductSent"));
    column->addSpacing(4);
    dateRow(QStringLiteral("Último retorno"), &lastReturned_);
    lastReturned_->setObjectName(QStringLiteral("taxLastProductReturned"));
    column->addStretch(1);
}

void ProductTaxCumulativeChangesCard::sync(const QList<ProductTaxCumulativeChangeData> &changes,
    const ProductTaxLiveProgress &live, const std::optional<QDateTime> &lastSent,
    const std::optional<QDateTime> &lastReturned)
{
    // The loop is bounded by both sizes, so extra entries or extra rows are left alone.
    for (int i = 0; i < rows_.size() && i < changes.size(); ++i)
        rows_.at(i)->sync(changes.at(i), liveCountOf(live, changes.at(i).key));
    lastSent_->setText(lastSent ? formatDateTimeShort(*lastSent) : QStringLiteral("Nenhum envio registrado"));
    lastReturned_->setText(
        lastReturned ? formatDateTimeShort(*lastReturned) : QStringLiteral("Nenhum retorno registrado"));
}

QString ProductTaxCumulativeChangesCard::lastSentText() const
{
    return lastSent_->text();
}

QString ProductTaxCumulativeChangesCard::lastReturnedText() const
{
    return lastReturned_->text();
}

void ProductTaxCumulativeChangesCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTaxBox(painter, taxBoxIn(this), orvella(this).surface, withOpacity(taxCumulativeAccent, 0.22),
        withOpacity(taxCumulativeAccent, 0.045));
}

// ---- Panel ----

ProductTaxDashboardPanel::ProductTaxDashboardPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productTaxDashboardPanel"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The cards wrap on narrow widths, so the panel's height depends on its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    notice_ = new TintedBox([](const QWidget *w) { return orvella(w).surface; },
        [](const QWidget *w) { return withOpacity(orvella(w).warning, 0.55); }, 8, this);
    notice_->setObjectName(QStringLiteral("productTaxDashboardNotice"));
    auto *noticeRow = new QHBoxLayout(notice_);
    noticeRow->setContentsMargins(12, 10, 12, 10);
    noticeRow->setSpacing(8);
    noticeRow->addWidget(
        new ThemedIcon(
            QStringLiteral("outlined/cloud_off"), 19, [](const QWidget *w) { return orvella(w).warning; }, notice_),
        0, Qt::AlignTop);
    noticeText_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, notice_);
    noticeText_->setObjectName(QStringLiteral("productTaxDashboardNoticeText"));
    noticeRow->addWidget(noticeText_, 1);
    notice_->hide();

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("productTaxDashboardContent"));
    for (const TaxTopicName &name : taxCardTopics)
        cards_.append(new TaxDonutCard(QString::fromLatin1(name.key), content_));
    cumulative_ = new ProductTaxCumulativeChangesCard(content_);
    // The opacity effect stays disabled at rest and is enabled only while a fade is running or the
    // content is dimmed.
    fade_ = new QGraphicsOpacityEffect(content_);
    fade_->setOpacity(1.0);
    fade_->setEnabled(false);
    content_->setGraphicsEffect(fade_);
    fadeAnimation_ = new QPropertyAnimation(fade_, "opacity", this);
    fadeAnimation_->setDuration(taxFadeMs);
    connect(fadeAnimation_, &QPropertyAnimation::finished, this, [this] {
        // At full opacity the content draws directly again.
        if (targetOpacity_ >= 1.0)
            fade_->setEnabled(false);
    });
    // Fills the cards with their labels and default counts before any data arrives.
    sync(std::nullopt, {}, std::nullopt, false);
}

void ProductTaxDashboardPanel::sync(const std::optional<ProductTaxDashboardData> &dashboard,
    const ProductTaxLiveProgress &live, const std::optional<QString> &message, bool loading)
{
    // The notice replaces the content only when there is no data and there is a message; when data
    // is present, the message is not shown.
    const bool notice = !dashboard && message.has_value();
    notice_->setVisible(notice);
    content_->setVisible(!notice);
    if (notice)
        noticeText_->setText(*message);

    const QList<ProductTaxTopicDashboardData> topics = productTaxTopicCards(dashboard);
    // taxEntriesByKey always returns one entry per card topic, so at(i) is in range for every
    // card.
    for (int i = 0; i < cards_.size(); ++i)
        cards_.at(i)->sync(topics.at(i), liveCountOf(live, topics.at(i).key));
    cumulative_->sync(productTaxCumulativeRows(dashboard), live,
        dashboard ? dashboard->lastProductSentAt : std::nullopt,
        dashboard ? dashboard->lastProductReturnedAt : std::nullopt);

    const qreal target = loading ? taxLoadingOpacity : 1.0;
    // Starting from the current opacity means a change of target in the middle of a fade continues
    // from where it is. Repeating the same target does nothing.
    if (target != targetOpacity_) {
        targetOpacity_ = target;
        fade_->setEnabled(true);
        fadeAnimation_->stop();
        fadeAnimation_->setStartValue(fade_->opacity());
        fadeAnimation_->setEndValue(target);
        fadeAnimation_->start();
    }
    // Showing or hiding the notice, or new text, can change the height. updateGeometry tells the
    // parent, and arrange places the children at once.
    updateGeometry();
    arrange(width(), true);
}

bool ProductTaxDashboardPanel::showsNotice() const
{
    // isHidden is used so the answer reflects the notice's own flag even when the panel itself is
    // not shown.
    return !notice_->isHidden();
}

QString ProductTaxDashboardPanel::noticeText() const
{
    return noticeText_->text();
}

// With apply false this only measures, which is what heightForWidth and the size hints use. With
// apply true it also sets every child's geometry.
int ProductTaxDashboardPanel::arrange(int width, bool apply) const
{
    if (!notice_->isHidden()) {
        const int height = notice_->layout()->totalHeightForWidth(width);
        if (apply)
            notice_->setGeometry(0, 0, width, height);
        return height;
    }
    int height = 0;
    if (width >= oneRowWidth) {
        // The three cards take one unit each and the cumulative card takes the rest, about two
        // units. Example: at a width of 1008 the unit is (1008 − 24) / 5 = 196.8, the cards sit at
        // x 0, 205 and 410, and the cumulative card at x 614 is 394 wide. Rounding each edge
        // rather than each width keeps the gaps even.
        const qreal unit = (width - 3 * taxPanelSpacing) / 5.0;
        for (const TaxDonutCard *card : cards_)
            height = std::max(height, card->minimumSizeHint().height());
        height = std::max(height, cumulative_->minimumSizeHint().height());
        if (apply) {
            qreal x = 0;
            for (TaxDonutCard *card : cards_) {
                card->setGeometry(int(std::round(x)), 0, int(std::round(x + unit)) - int(std::round(x)), height);
                x += unit + taxPanelSpacing;
            }
            cumulative_->setGeometry(int(std::round(x)), 0, width - int(std::round(x)), height);
        }
    } else {
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (TaxDonutCard *card : cards_) {
            const int cardHeight = card->minimumSizeHint().height();
            // Cards wrap when the next one would pass the width, but the first card of a line is
            // always placed, even when it is wider than the panel.
            if (x > 0 && x + wrappedCardWidth > width) {
                x = 0;
                y += lineHeight + taxPanelSpacing;
                lineHeight = 0;
            }
            if (apply)
                card->setGeometry(x, y, wrappedCardWidth, cardHeight);
            x += wrappedCardWidth + taxPanelSpacing;
            lineHeight = std::max(lineHeight, cardHeight);
        }
        y += lineHeight + taxPanelSpacing;
        // The cumulative card goes full width under the cards, at least 117 high.
        const int cumulativeHeight = std::max(cumulative_->minimumSizeHint().height(), taxCardMinHeight + 5);
        if (apply)
            cumulative_->setGeometry(0, y, width, cumulativeHeight);
        height = y + cumulativeHeight;
    }
    if (apply)
        content_->setGeometry(0, 0, width, height);
    return height;
}

int ProductTaxDashboardPanel::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize ProductTaxDashboardPanel::sizeHint() const
{
    // The preferred width is oneRowWidth. The height is measured at whichever is wider, the
    // current width or oneRowWidth.
    return { oneRowWidth, heightForWidth(std::max(width(), oneRowWidth)) };
}

QSize ProductTaxDashboardPanel::minimumSizeHint() const
{
    // The panel can shrink to any width. The minimum height is the height needed at the current
    // width, with at least 1 used.
    return { 0, heightForWidth(std::max(width(), 1)) };
}

void ProductTaxDashboardPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

bool ProductTaxDashboardPanel::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        arrange(width(), true);
    return QWidget::event(event);
}

} // namespace varno
