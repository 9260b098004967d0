/*
 * Builds a product's tax section: a heading over one column per tax rule, or a single empty-state
 * box when there are no rules. The columns sit in a ResponsiveRow that switches between side by
 * side and stacked; arrange() toggles the dividers between columns and the stacked spacing on each
 * switch. Each TaxRuleColumn shows a badge and title in its tax type's colour, an optional
 * description, and then one of three things: a TaxValueList, a note that there are no values, or
 * an inactive-rule warning. TaxValueList paints all captions and label/value rows itself.
 * measures() caches each text's one-line width, layoutFor() turns those widths into rows for a
 * given width and keeps recent layouts in four slots, and paintEvent draws only the rows inside
 * the exposed area. A theme or font change discards both caches.
 */
#include "features/products/ProductTaxesSection.h"

#include "features/products/ProductSummaryTexts.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// The divider's fixed width; it is the whole gap between two side-by-side columns, since arrange()
// sets the row's spacing to 0 in that mode.
constexpr int taxSectionDividerWidth = 22;
// The spacing used only when the columns are stacked, where the dividers are hidden.
constexpr int taxSectionStackedSpacing = 12;

// Shared as a style callback so each text resolves the small body style against its own widget's
// theme.
TextStyle taxSectionSmall(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall;
}

// The 22 px gap between two rules side by side, with a line in its middle.
class TaxSectionDivider final : public QWidget {
public:
    explicit TaxSectionDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedWidth(taxSectionDividerWidth);
        // An expanding height lets the divider's line span the full height of the row it sits in.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A one-pixel line at the horizontal middle, for example x = 11 in the 22 px wide divider.
        painter.fillRect(QRect(width() / 2, 0, 1, height()), orvella(this).border);
    }
};

QWidget *taxSectionEmptyBox(QWidget *parent)
{
    // Colours are passed as functions of the widget rather than fixed values, so they are looked
    // up from the widget's current theme.
    auto *box = new TintedBox([](const QWidget *w) { return orvella(w).surfaceMuted; },
        [](const QWidget *w) { return orvella(w).border; }, 10, parent);
    box->setObjectName(QStringLiteral("productTaxesEmpty"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 14, 14, 14);
    column->addWidget(new ThemedText(
        QStringLiteral("Não há parâmetros tributários disponíveis para este produto."), taxSectionSmall,
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, box));
    return box;
}

QWidget *taxSectionHeading(QWidget *parent)
{
    auto *heading = new QWidget(parent);
    heading->setObjectName(QStringLiteral("productTaxesHeading"));
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // A 3×20 bar in the brand colour with a transparent border, placed to the left of the title
    // texts.
    auto *bar = new TintedBox([](const QWidget *) { return brandColor(); },
        [](const QWidget *) { return QColor(Qt::transparent); }, 1.5, heading);
    bar->setFixedSize(3, 20);
    row->addWidget(bar, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new ThemedText(
        QStringLiteral("Tributação vinculada no Vireveve"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 0, heading));
    texts->addWidget(new ThemedText(
        QStringLiteral("Confira a situação do cadastro antes de usar os parâmetros fiscais."), taxSectionSmall,
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, heading));
    // Stretch 1 gives the texts all the remaining width, which keeps the info icon at the right
    // end.
    row->addLayout(texts, 1);
    auto *info = new ThemedIcon(
        QStringLiteral("outlined/info"), 19, [](const QWidget *) { return brandColor(); }, heading);
    info->setObjectName(QStringLiteral("productTaxesInfo"));
    info->setToolTip(QStringLiteral("Valores atuais consultados no Vireveve"));
    row->addWidget(info, 0, Qt::AlignVCenter);
    return heading;
}

} // namespace

// ---- The values of a rule ----

namespace {
// A backend can send a value of any length: a row lays out a bounded part of
// each text and a bounded number of its lines.
constexpr qsizetype taxValueTextLimit = 20000;
// The same limit caps both the fallback elidedLines call and each MeasuredLines.
constexpr int taxValueLineLimit = 200;
constexpr int taxValueRowPadding = 6;
constexpr int taxValueGap = 8;
// A value wider than this still claims only 480 px, so a very long value wraps instead of
// squeezing its label.
constexpr int taxValueNaturalCap = 480;
// The widest that a label or value is guaranteed before it has to give way; it is also the list's
// minimum width.
constexpr int taxValueMinimumWrap = 160;
constexpr int taxCaptionGapAbove = 10;
constexpr int taxCaptionGapBelow = 6;

QFont taxLabelFont(const QWidget *w)
{
    return taxSectionSmall(w).font();
}
QFont taxValueFont(const QWidget *w)
{
    return themeOf(w).text.bodySmall.withWeight(900).font();
}
QFont taxCaptionFont(const QWidget *w)
{
    return themeOf(w).text.bodySmall.withWeight(700).font();
}

// Fallback shaping: it takes only the first 20000 characters, never a width below 1 px, and at
// most 200 lines.
QStringList taxValueLines(const QString &text, const QFont &font, int width)
{
    return elidedLines(text.left(taxValueTextLimit), font, std::max(width, 1), taxValueLineLimit);
}

int taxLinesHeight(const QStringList &lines, const QFontMetricsF &metrics)
{
    // An empty list still counts as one line: 0 lines at 15.2 px give 16 px, and 3 lines give
    // ceil(45.6) = 46 px.
    return int(std::ceil(std::max<qsizetype>(lines.size(), 1) * metrics.height()));
}

int naturalWidth(const QString &text, const QFontMetricsF &metrics)
{
    // Rounded up with one extra pixel, so a text measuring 99.3 px counts as 101 px and stays on
    // one line only from a width of 101.
    return int(std::ceil(metrics.horizontalAdvance(text.left(taxValueTextLimit)))) + 1;
}
} // namespace

TaxValueList::TaxValueList(QList<ShownTaxCondition> conditions, QColor color, QWidget *parent)
    : QWidget(parent)
    , conditions_(std::move(conditions))
    , color_(color)
{
    setObjectName(QStringLiteral("taxValueList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth, so the list's height follows the column width it is given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QStringList TaxValueList::captions() const
{
    // Captions skip conditions that have none, so their indexes do not line up with the
    // conditions.
    QStringList captions;
    for (const ShownTaxCondition &condition : conditions_)
        if (!condition.caption.isEmpty())
            captions << condition.caption;
    return captions;
}

QStringList TaxValueList::labels() const
{
    QStringList labels;
    // labels() and values() walk the conditions in the same order, so their entries pair up by
    // index.
    for (const ShownTaxCondition &condition : conditions_)
        for (const auto &[label, value] : condition.values)
            labels << label;
    return labels;
}

QStringList TaxValueList::values() const
{
    QStringList values;
    for (const ShownTaxCondition &condition : conditions_)
        for (const auto &[label, value] : condition.values)
            values << value;
    return values;
}

// Computed once and reused until event() resets measures_; it returns a mutable reference because
// linesOf() fills the optional line caches inside it later.
TaxValueList::Measures &TaxValueList::measures() const
{
    if (measures_.valid)
        return measures_;
    const QFontMetricsF labelMetrics(taxLabelFont(this));
    const QFontMetricsF valueMetrics(taxValueFont(this));
    const QFontMetricsF captionMetrics(taxCaptionFont(this));
    Measures measures;
    measures.valid = true;
    for (const ShownTaxCondition &condition : conditions_) {
        // There is one caption entry per condition, 0 when it has none, so layoutFor's
        // conditionIndex can index it directly; labels and values have one entry per value, across
        // all conditions, matching valueIndex.
        measures.captions.append(condition.caption.isEmpty() ? 0 : naturalWidth(condition.caption, captionMetrics));
        for (const auto &[label, value] : condition.values) {
            measures.labels.append(naturalWidth(label, labelMetrics));
            measures.values.append(naturalWidth(value, valueMetrics));
        }
    }
    // The line caches start empty and match their width lists one to one; each is filled only when
    // its text first has to wrap.
    measures.captionLines.resize(measures.captions.size());
    measures.labelLines.resize(measures.labels.size());
    measures.valueLines.resize(measures.values.size());
    measures_ = std::move(measures);
    return measures_;
}

// Returns the lines of a text at a given width. An empty text gives no lines. A single line that
// fits is returned trimmed. Otherwise the lines come from the text's cached MeasuredLines, with
// taxValueLines as a fallback; shapedTexts_ counts every real shaping.
QStringList TaxValueList::linesOf(
    const QString &text, int natural, const QFont &font, int width, std::optional<MeasuredLines> &measured) const
{
    // A text of one line that fits stays as it is: the layout questions come
    // at many widths, and shaping each of a thousand values at each of them
    // froze the window.
    const auto breaks = [](QChar c) {
        // Control characters below 0x20, such as newline and tab, and the Unicode line and
        // paragraph separators force the wrapping path even when the text's natural width fits.
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    };
    if (text.isEmpty())
        return {};
    // For example, a text of natural width 120 with no breaks returns as one line at any width of
    // 120 or more.
    if (natural <= width && std::none_of(text.begin(), text.end(), breaks))
        return { text.trimmed() };
    // A text that wraps is laid out once; its lines at the next widths are
    // arithmetic on what that layout measured.
    if (!measured) {
        measured.emplace(text, font, taxValueLineLimit);
        // Counted only when the measurement actually ran a text layout.
        if (measured->laidOut())
            ++shapedTexts_;
    }
    // When the cached measurement cannot answer for this width, the text is shaped again directly,
    // and that shaping is counted every time it happens.
    if (std::optional<QStringList> lines = measured->lines(width))
        return *lines;
    ++shapedTexts_;
    return taxValueLines(text, font, width);
}

// Returns a cached layout when one has exactly this width. Otherwise it lays out rows top-down,
// with y growing, so rows stay sorted by top; paintEvent relies on that order.
const TaxValueList::Layout &TaxValueList::layoutFor(int width) const
{
    for (const Layout &layout : layouts_)
        if (layout.width == width)
            return layout;
    Measures &measures = this->measures();
    const QFont labelFont = taxLabelFont(this);
    const QFont valueFont = taxValueFont(this);
    const QFont captionFont = taxCaptionFont(this);
    const QFontMetricsF labelMetrics(labelFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF captionMetrics(captionFont);
    Layout layout;
    layout.width = width;
    int y = 0;
    qsizetype conditionIndex = 0;
    qsizetype valueIndex = 0;
    for (const ShownTaxCondition &condition : conditions_) {
        if (!condition.caption.isEmpty()) {
            y += taxCaptionGapAbove;
            Row caption;
            caption.caption = true;
            caption.top = y;
            // Captions wrap over the whole width, with the width kept at 1 px or more.
            caption.label = linesOf(condition.caption, measures.captions[conditionIndex], captionFont,
                std::max(width, 1), measures.captionLines[conditionIndex]);
            caption.height = taxLinesHeight(caption.label, captionMetrics);
            y += caption.height;
            layout.rows.append(std::move(caption));
        }
        // Advanced for every condition, whether or not it has a caption, to stay aligned with
        // measures.captions.
        ++conditionIndex;
        // The gap below applies even to conditions without a caption.
        y += taxCaptionGapBelow;
        for (const auto &[label, value] : condition.values) {
            // The value keeps its natural width while the label still has
            // its own minimum; past that both give way, the value down to
            // its minimum.
            const int labelNatural = measures.labels[valueIndex];
            const int valueNatural = std::min(measures.values[valueIndex], taxValueNaturalCap);
            ++valueIndex;
            const int valueMinimum = std::min(valueNatural, taxValueMinimumWrap);
            const int labelMinimum = std::min(labelNatural, taxValueMinimumWrap);
            const int free = width - taxValueGap;
            Row row;
            row.top = y;
            // Width 400 gives free = 392. A label of 100 and a value of 120: 392 − 120 = 272 ≥
            // 100, so the value keeps 120. A value of 500 is capped to 480, with a minimum of 160:
            // 392 − 480 < 100, so the value gets max(160, 292) = 292.
            row.valueWidth =
                free - valueNatural >= labelMinimum ? valueNatural : std::max(valueMinimum, free - labelMinimum);
            // Clamps the value width to [1, free]; at width 5, free is −3 and the result is 1.
            row.valueWidth = std::max(1, std::min(row.valueWidth, free));
            // The label gets what the value leaves, but never less than 1 px.
            row.label = linesOf(label, labelNatural, labelFont, std::max(1, free - row.valueWidth),
                measures.labelLines[valueIndex - 1]);
            row.value = linesOf(
                value, measures.values[valueIndex - 1], valueFont, row.valueWidth, measures.valueLines[valueIndex - 1]);
            // Padding above and below plus the taller of the label and the value.
            row.height = 2 * taxValueRowPadding
                + std::max(taxLinesHeight(row.label, labelMetrics), taxLinesHeight(row.value, valueMetrics));
            y += row.height;
            layout.rows.append(std::move(row));
        }
    }
    layout.height = y;
    // The few widths asked of late are kept: a layout pass asks at the
    // column's width and at the widths around it, often in turn.
    Layout &slot = layouts_[nextLayout_];
    nextLayout_ = (nextLayout_ + 1) % int(layouts_.size());
    slot = std::move(layout);
    return slot;
}

int TaxValueList::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize TaxValueList::sizeHint() const
{
    // The rule's column gives the list its width; the height follows it.
    const int width = this->width() > 0 ? this->width() : taxValueNaturalCap;
    return { width, heightForWidth(width) };
}

QSize TaxValueList::minimumSizeHint() const
{
    // The height is 0 here because the real height comes from heightForWidth.
    return { taxValueMinimumWrap, 0 };
}

bool TaxValueList::event(QEvent *event)
{
    // Fonts and metrics may differ after such an event, so the cached widths and layouts are
    // dropped before the geometry and the painting are refreshed.
    if (themeMayHaveChanged(event) || event->type() == QEvent::FontChange) {
        measures_ = Measures();
        layouts_ = {};
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void TaxValueList::paintEvent(QPaintEvent *event)
{
    // Usually served from a slot that the layout pass has already filled at this width.
    const Layout &layout = layoutFor(width());
    const QRect exposed = event->rect();
    // The first row that reaches into the exposed part, by its bottom.
    const auto first = std::partition_point(layout.rows.begin(), layout.rows.end(),
        [&exposed](const Row &row) { return row.top + row.height <= exposed.top(); });
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const AppOrvellaColors &colors = orvella(this);
    const QFont labelFont = taxLabelFont(this);
    const QFont valueFont = taxValueFont(this);
    const QFont captionFont = taxCaptionFont(this);
    const QColor line = withOpacity(colors.border, 0.58);
    const qreal valueLineHeight = QFontMetricsF(valueFont).height();
    // QRect::bottom() is inclusive, hence the +1; painting stops at the first row that starts
    // below the exposed area.
    for (auto row = first; row != layout.rows.end() && row->top < exposed.bottom() + 1; ++row) {
        ++paintedRows_;
        if (row->caption) {
            // Caption rows have no padding and no separator line.
            paintLines(painter, row->label, captionFont, colors.textHint, QPointF(0, row->top));
            continue;
        }
        const int contentTop = row->top + taxValueRowPadding;
        const int contentHeight = row->height - 2 * taxValueRowPadding;
        paintLines(painter, row->label, labelFont, colors.textSoft, QPointF(0, contentTop));
        // The value block is centred vertically: content 40 px and one 15 px value line give an
        // offset of (40 − 15) / 2 = 12.
        const int valueHeight = int(std::ceil(std::max<qsizetype>(row->value.size(), 1) * valueLineHeight));
        paintLines(painter, row->value, valueFont, color_,
            QPointF(width() - row->valueWidth, contentTop + (contentHeight - valueHeight) / 2));
        // A faint 1 px separator at the bottom edge of each value row.
        painter.fillRect(QRect(0, row->top + row->height - 1, width(), 1), line);
    }
}

// ---- One rule ----

TaxRuleColumn::TaxRuleColumn(const ProductTaxRuleDetail &rule, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taxRuleColumn"));
    // The rule's tax type chooses the tone and the icon name used throughout the column.
    const TaxRuleVisualStyle style = taxRuleVisualStyle(rule.taxType);
    const QColor tone = style.color;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The background and border are the tone at 4% and 22% opacity.
    auto *box = new TintedBox([tone](const QWidget *) { return withOpacity(tone, 0.04); },
        [tone](const QWidget *) { return withOpacity(tone, 0.22); }, 10, this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto *badge = new TintedBox([tone](const QWidget *) { return withOpacity(tone, 0.12); },
        [](const QWidget *) { return QColor(Qt::transparent); }, 10, box);
    badge->setFixedSize(36, 36);
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(8, 8, 8, 8);
    badgeLayout->addWidget(new ThemedIcon(
        QStringLiteral("outlined/") + style.icon, 20, [tone](const QWidget *) { return tone; }, badge));
    heading->addWidget(badge, 0, Qt::AlignVCenter);
    auto *type = new ThemedText(
        rule.taxType, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 0, box);
    type->setObjectName(QStringLiteral("taxRuleType"));
    heading->addWidget(type, 1, Qt::AlignVCenter);
    column->addLayout(heading);

    // Shown only when non-empty after trimming; the tooltip carries the full description.
    const QString description = rule.description.trimmed();
    if (!description.isEmpty()) {
        column->addSpacing(8);
        auto *text = new ThemedText(
            description, taxSectionSmall, [](const QWidget *w) { return orvella(w).textSoft; }, 2, box);
        text->setObjectName(QStringLiteral("taxRuleDescription"));
        setPlainToolTip(text, description);
        column->addWidget(text);
    }

    // An inactive rule shows only a status warning, never its values.
    if (rule.isActive()) {
        const QList<ShownTaxCondition> conditions = shownTaxConditions(rule);
        if (!conditions.isEmpty()) {
            column->addWidget(new TaxValueList(conditions, tone, box));
        } else {
            column->addSpacing(12);
            auto *none = new ThemedText(
                QStringLiteral("Sem parâmetros numéricos informados."), taxSectionSmall,
                [](const QWidget *w) { return orvella(w).textHint; }, 0, box);
            none->setObjectName(QStringLiteral("taxRuleNoValues"));
            column->addWidget(none);
        }
    } else {
        column->addSpacing(12);
        auto *warning = new ThemedText(
            inactiveTaxRuleText(rule.status),
            [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); },
            [](const QWidget *w) { return orvella(w).warning; }, 0, box);
        warning->setObjectName(QStringLiteral("taxRuleInactive"));
        column->addWidget(warning);
    }
    // The stretch keeps content at the top when the column is taller than its content.
    column->addStretch(1);
}

// ---- The section ----

ProductTaxesSection::ProductTaxesSection(const QList<ProductTaxRuleDetail> &rules, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productTaxesSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With no rules, rules_ stays null, so sideBySide() returns false and arrange() is never
    // called.
    if (rules.isEmpty()) {
        column->addWidget(taxSectionEmptyBox(this));
        return;
    }
    column->addWidget(taxSectionHeading(this));
    column->addSpacing(14);
    rules_ = new ResponsiveRow(sideBySideFromWidth, this);
    rules_->setObjectName(QStringLiteral("productTaxRules"));
    for (qsizetype i = 0; i < rules.size(); ++i) {
        // A divider goes before every column except the first, so n rules give n − 1 dividers.
        if (i > 0) {
            auto *divider = new TaxSectionDivider(rules_);
            dividers_.append(divider);
            rules_->boxLayout()->addWidget(divider);
        }
        auto *rule = new TaxRuleColumn(rules.at(i), rules_);
        // Equal widths side by side, whatever each column's content asks.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHorizontalStretch(1);
        policy.setHeightForWidth(true);
        rule->setSizePolicy(policy);
        columns_.append(rule);
        rules_->boxLayout()->addWidget(rule, 1);
    }
    // Applies the stacked arrangement until the row reports its first switch.
    rules_->setOnSwitch([this](bool row) { arrange(row); });
    arrange(false);
    column->addWidget(rules_);
}

bool ProductTaxesSection::sideBySide() const
{
    return rules_ && rules_->isRow();
}

void ProductTaxesSection::arrange(bool row)
{
    // Spacing is 0 side by side, where the 22 px dividers form the gap, and 12 px when stacked,
    // where the dividers are hidden.
    rules_->boxLayout()->setSpacing(row ? 0 : taxSectionStackedSpacing);
    for (QWidget *divider : dividers_)
        divider->setVisible(row);
}

} // namespace varno
