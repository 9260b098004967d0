#include "features/products/ProductTaxesSection.h"

#include "features/products/ProductSummaryTexts.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/PlainText.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>

namespace varno {

namespace {

constexpr int taxSectionDividerWidth = 22;
constexpr int taxSectionStackedSpacing = 12;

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
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(width() / 2, 0, 1, height()), orvella(this).border);
    }
};

QWidget *taxSectionEmptyBox(QWidget *parent)
{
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
    row->addLayout(texts, 1);
    auto *info = new ThemedIcon(
        QStringLiteral("outlined/info"), 19, [](const QWidget *) { return brandColor(); }, heading);
    info->setObjectName(QStringLiteral("productTaxesInfo"));
    info->setToolTip(QStringLiteral("Valores atuais consultados no Vireveve"));
    row->addWidget(info, 0, Qt::AlignVCenter);
    return heading;
}

} // namespace

// ---- One value ----

TaxDetailLine::TaxDetailLine(const QString &label, const QString &value, QColor color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taxDetailLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    auto *labelText = new ThemedText(
        label, taxSectionSmall, [](const QWidget *w) { return orvella(w).textSoft; }, 0, this);
    labelText->setObjectName(QStringLiteral("taxDetailLabel"));
    row->addWidget(labelText, 1);
    auto *valueText = new ThemedText(
        value, [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(900); },
        [color](const QWidget *) { return color; }, 0, this);
    valueText->setObjectName(QStringLiteral("taxDetailValue"));
    valueText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(valueText, 0, Qt::AlignRight | Qt::AlignVCenter);
}

void TaxDetailLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), withOpacity(orvella(this).border, 0.58));
}

// ---- One rule ----

TaxRuleColumn::TaxRuleColumn(const ProductTaxRuleDetail &rule, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taxRuleColumn"));
    const TaxRuleVisualStyle style = taxRuleVisualStyle(rule.taxType);
    const QColor tone = style.color;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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

    const QString description = rule.description.trimmed();
    if (!description.isEmpty()) {
        column->addSpacing(8);
        auto *text = new ThemedText(
            description, taxSectionSmall, [](const QWidget *w) { return orvella(w).textSoft; }, 2, box);
        text->setObjectName(QStringLiteral("taxRuleDescription"));
        setPlainToolTip(text, description);
        column->addWidget(text);
    }

    if (rule.isActive()) {
        const QList<ShownTaxCondition> conditions = shownTaxConditions(rule);
        for (const ShownTaxCondition &condition : conditions) {
            if (!condition.caption.isEmpty()) {
                column->addSpacing(10);
                auto *caption = new ThemedText(
                    condition.caption, [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); },
                    [](const QWidget *w) { return orvella(w).textHint; }, 0, box);
                caption->setObjectName(QStringLiteral("taxRuleScope"));
                column->addWidget(caption);
            }
            column->addSpacing(6);
            for (const auto &[key, value] : condition.values)
                column->addWidget(new TaxDetailLine(key, value, tone, box));
        }
        if (conditions.isEmpty()) {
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
    if (rules.isEmpty()) {
        column->addWidget(taxSectionEmptyBox(this));
        return;
    }
    column->addWidget(taxSectionHeading(this));
    column->addSpacing(14);
    rules_ = new ResponsiveRow(sideBySideFromWidth, this);
    rules_->setObjectName(QStringLiteral("productTaxRules"));
    for (qsizetype i = 0; i < rules.size(); ++i) {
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
    rules_->boxLayout()->setSpacing(row ? 0 : taxSectionStackedSpacing);
    for (QWidget *divider : dividers_)
        divider->setVisible(row);
}

} // namespace varno
