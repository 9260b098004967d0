/*
 * Builds a compact filter field of fixed height: a bold small label and a frameless combo box
 * painted by hand, inside a rounded, bordered box, plus the product-filter wrapper that feeds it.
 * CompactProductDropdown keeps the choices and the owner's value. fill rebuilds the combo from
 * them, selects the value, or the "all" choice when no choice carries it, and fits the width
 * again. A pick is reported through onChanged without being stored, so the field keeps showing the
 * old value until the owner calls setValue. The width is the label plus the current value's text,
 * clamped between the owner's minimum and maximumFieldWidth; resizeEvent then caps the label's
 * width.
 */
#include "widgets/ProductFilterDropdown.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ViewText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace varno {

namespace {
// The value of the "all" choice, which productFilterChoices lists first and value() falls back to.
const QString compactAllValue = QStringLiteral("all");

// These widths are added up in neededWidth and taken off in resizeEvent and the combo's text box,
// so they must stay in step with the layout's margins and spacing.
constexpr int compactMarginLeft = 10;
constexpr int compactMarginRight = 4;
constexpr int compactSpacing = 6;
constexpr int compactArrow = 18;
// Left of the value, and between it and the arrow, inside the dropdown.
constexpr int compactValueInset = 2;
constexpr int compactArrowGap = 4;

// One font paints the value, decides where it is cut and measures its width, so the measured width
// matches what is drawn.
QFont compactValueFont(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall.withWeight(600).font();
}

// The plain dropdown inside the compact field: no frame, no fill and no
// underline of its own; the chosen label on one line, cut with an ellipsis,
// and the arrow, in the theme's colours of the moment.
class CompactProductCombo final : public QComboBox {
public:
    explicit CompactProductCombo(QWidget *parent)
        : QComboBox(parent)
    {
        // With no frame and a translucent background, the outer widget's rounded box shows
        // through.
        setFrame(false);
        setAttribute(Qt::WA_TranslucentBackground);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return { 48, CompactProductDropdown::fieldHeight - 4 }; }
    QSize minimumSizeHint() const override { return { 32, CompactProductDropdown::fieldHeight - 4 }; }

    // The field's tooltip, with the value shown first when it is cut.
    void setOwnToolTip(const QString &tip)
    {
        ownToolTip_ = tip;
        updateToolTip();
    }
    void updateToolTip()
    {
        // When the value is cut, its full text is passed for the tooltip along with the field's
        // own tooltip.
        const bool cut = elideLine(currentText(), compactValueFont(this), textBox().width()).cut;
        setToolTipOfCut(this, cut ? QStringList { currentText() } : QStringList {}, ownToolTip_);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QComboBox::resizeEvent(event);
        // A new width changes whether the value is cut, so the tooltip is rebuilt.
        updateToolTip();
    }

    void paintEvent(QPaintEvent *) override
    {
        // The combo's own drawing is replaced entirely: the elided value in the text box and the
        // arrow icon in an 18 px square at the right.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppOrvellaColors &colors = orvella(this);
        constexpr qreal arrow = compactArrow;
        // For a 120x32 combo the arrow box starts at x 120 - 18 - 2 = 100 and y 7.
        const QRectF arrowBox(width() - arrow - compactValueInset, (height() - arrow) / 2.0, arrow, arrow);
        const QFont font = compactValueFont(this);
        painter.setFont(font);
        painter.setPen(colors.text);
        const QRect box = textBox();
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, elideLine(currentText(), font, box.width()).shown);
        paintMaterialIcon(painter, arrowBox, QStringLiteral("outlined/keyboard_arrow_down"), colors.textSoft);
    }

private:
    // A 120 px combo gives a 96 px text box: 2 px inset at the left, and the arrow plus its 4 px
    // gap kept free at the right.
    QRect textBox() const { return rect().adjusted(compactValueInset, 0, -compactArrow - compactArrowGap, 0); }

    QString ownToolTip_;
};

// The value keeps at least this much room beside the label.
constexpr int compactMinimumValueWidth = 40;
} // namespace

CompactProductDropdown::CompactProductDropdown(const QString &label, QList<CompactDropdownChoice> choices,
    const QString &value, OnChanged onChanged, const std::optional<QString> &tooltip, QWidget *parent)
    : QWidget(parent)
    , choices_(std::move(choices))
    , value_(value)
    , onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("compactProductDropdown"));
    setFixedHeight(fieldHeight);
    // With no tooltip given, the label is the tooltip.
    setToolTip(tooltip.value_or(label));
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(compactMarginLeft, 0, compactMarginRight, 0);
    row->setSpacing(compactSpacing);
    label_ = new ThemedText(
        label, [](const QWidget *w) { return themeOf(w).text.labelSmall.withWeight(700); },
        [](const QWidget *w) { return orvella(w).textSoft; }, 1, this);
    // The label keeps its whole width, up to a share of a narrow field that
    // leaves the value room to show; the value takes what is left.
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    auto *combo = new CompactProductCombo(this);
    combo_ = combo;
    combo_->setObjectName(QStringLiteral("compactProductDropdownValues"));
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Long entries in the open list are cut at the right.
    combo_->view()->setTextElideMode(Qt::ElideRight);
    // The combo's tooltip is built on the outer widget's, so the cut-value tip still carries the
    // label or the given tooltip.
    combo->setOwnToolTip(toolTip());
    row->addWidget(combo_, 1, Qt::AlignVCenter);
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        // Picks made while fill rebuilds the combo are ignored, as are indexes outside the
        // choices.
        if (filling_ || index < 0 || index >= choices_.size())
            return;
        const QString picked = choices_.at(index).value;
        // The field shows what the owner says; the owner answers with
        // setValue when it takes the pick.
        fill();
        // picked is a copy, so the owner may call setChoices or setValue from onChanged without
        // changing it.
        if (onChanged_)
            onChanged_(picked);
    });
    // The combo is empty until this first fill.
    fill();
}

void CompactProductDropdown::setChoices(QList<CompactDropdownChoice> choices, const QString &value)
{
    choices_ = std::move(choices);
    value_ = value;
    fill();
}

void CompactProductDropdown::setValue(const QString &value)
{
    value_ = value;
    fill();
}

QString CompactProductDropdown::value() const
{
    // The stored value counts only when a choice carries it; otherwise "all" is reported.
    for (const CompactDropdownChoice &choice : choices_)
        if (choice.value == value_)
            return value_;
    return compactAllValue;
}

QString CompactProductDropdown::label() const
{
    return label_->text();
}

void CompactProductDropdown::fill()
{
    // filling_ stays set through clear, addItem and setCurrentIndex, so the activated handler
    // ignores them.
    filling_ = true;
    const QString shown = value();
    combo_->clear();
    // current stays -1 when no choice matches, leaving the combo with no selection and no text.
    int current = -1;
    for (qsizetype i = 0; i < choices_.size(); ++i) {
        combo_->addItem(choices_.at(i).label, choices_.at(i).value);
        if (choices_.at(i).value == shown)
            current = int(i);
    }
    combo_->setCurrentIndex(current);
    // combo_ is always created as a CompactProductCombo in the constructor, so this cast holds.
    static_cast<CompactProductCombo *>(combo_)->updateToolTip();
    filling_ = false;
    // The current text may have changed, so the width is fitted again.
    fitWidth();
}

void CompactProductDropdown::setMinimumFieldWidth(int width)
{
    minimumFieldWidth_ = width;
    fitWidth();
}

int CompactProductDropdown::valueWidth() const
{
    // One pixel over the measured advance, so the text box is never narrower than the text.
    return QFontMetrics(compactValueFont(combo_)).horizontalAdvance(combo_->currentText()) + 1;
}

int CompactProductDropdown::neededWidth() const
{
    // For a label hint of 60 and a value of 70 this is 10 + 60 + 6 + 2 + 70 + 4 + 18 + 4 = 174.
    return compactMarginLeft + label_->sizeHint().width() + compactSpacing + compactValueInset + valueWidth()
        + compactArrowGap + compactArrow + compactMarginRight;
}

void CompactProductDropdown::fitWidth()
{
    // event() can call this before the constructor has created the label and the combo.
    if (!label_ || !combo_)
        return;
    // The upper bound is never below the minimum, because std::clamp needs its low bound not above
    // its high one; with a minimum of 200, a need of 174 gives 200.
    setFixedWidth(std::clamp(neededWidth(), minimumFieldWidth_, std::max(minimumFieldWidth_, maximumFieldWidth)));
}

bool CompactProductDropdown::event(QEvent *event)
{
    // The dense theme has smaller type: the width follows it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitWidth();
    return QWidget::event(event);
}

void CompactProductDropdown::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label is whole wherever the value keeps some room beside it; only
    // a field held at its widest by a long value cuts it, to a share.
    const int share = (width() - 14) * 11 / 20;
    // The value is counted at no more than 40 px here; with a 120 px value a 300 px field leaves
    // 300 - 10 - 6 - 2 - 40 - 4 - 18 - 4 = 216.
    const int besideValue = width() - compactMarginLeft - compactSpacing - compactValueInset
        - std::min(compactMinimumValueWidth, valueWidth()) - compactArrowGap - compactArrow - compactMarginRight;
    // In a 140 px field with a 120 px label hint and a 100 px value, besideValue is 56 and the
    // share is 69, so the label is capped at 69; 24 is the least it ever gets.
    label_->setMaximumWidth(std::max({ 24, share, std::min(label_->sizeHint().width(), besideValue) }));
}

void CompactProductDropdown::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // The half-pixel inset keeps the 1 px border inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

QList<CompactDropdownChoice> productFilterChoices(const QList<ProductFilterOption> &options)
{
    QList<CompactDropdownChoice> choices { { compactAllValue, QStringLiteral("Todos") } };
    QSet<QString> listed;
    for (const ProductFilterOption &option : options) {
        if (listed.contains(option.id))
            continue;
        listed.insert(option.id);
        choices.append({ option.id, option.description });
    }
    return choices;
}

// No selection, or an id missing from the options, shows "all".
QString productFilterShownValue(const std::optional<QString> &selectedId, const QList<ProductFilterOption> &options)
{
    if (!selectedId)
        return compactAllValue;
    for (const ProductFilterOption &option : options)
        if (option.id == *selectedId)
            return *selectedId;
    return compactAllValue;
}

ProductFilterDropdown::ProductFilterDropdown(const QString &label, const std::optional<QString> &selectedId,
    const QList<ProductFilterOption> &options, CompactProductDropdown::OnChanged onChanged, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productFilterDropdown"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new CompactProductDropdown(label, productFilterChoices(options),
        productFilterShownValue(selectedId, options), std::move(onChanged), std::nullopt, this);
    row->addWidget(field_);
    // The field is never narrower than defaultWidth and grows with its texts up to
    // maximumFieldWidth.
    field_->setMinimumFieldWidth(defaultWidth);
    // Fixed both ways, so the wrapper takes exactly the field's size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProductFilterDropdown::setOptions(
    const std::optional<QString> &selectedId, const QList<ProductFilterOption> &options)
{
    // The choices and the shown value are rebuilt together, and the field fits its width again.
    field_->setChoices(productFilterChoices(options), productFilterShownValue(selectedId, options));
}

QString ProductFilterDropdown::value() const
{
    return field_->value();
}

} // namespace varno
