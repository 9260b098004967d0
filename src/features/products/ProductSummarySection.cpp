/*
 * Assembles the product detail's summary section as a fixed top-to-bottom stack of cards inside
 * its own scroll area. It also offers the taxes section on its own, without a scroll.
 * summaryScrollContent creates the scroll and returns the column that buildProductSummarySection
 * then fills.
 */
#include "features/products/ProductSummarySection.h"

#include "features/products/ProductSummaryCards.h"
#include "features/products/ProductTaxesSection.h"
#include "widgets/ViewRebuild.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace varno {

namespace {

// The section's content in a vertical scroll of its own, filling `section`,
// with the margins of the detail's other sections.
QVBoxLayout *summaryScrollContent(QWidget *section, bool compact)
{
    QScrollArea *scroll = makeViewScrollArea(section, ViewScrollBackground::transparent);
    auto *content = new QWidget(scroll);
    content->setObjectName(section->objectName() + QStringLiteral("Content"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    const int margin = compact ? 16 : 22;
    // Compact uses 16 px at the sides and 14 px at the top and bottom; otherwise 22 and 18.
    column->setContentsMargins(margin, compact ? 14 : 18, margin, compact ? 14 : 18);
    column->setSpacing(0);
    scroll->setWidget(content);
    return column;
}

} // namespace

QWidget *buildProductSummarySection(const ProductSummaryInputs &inputs, QWidget *parent)
{
    auto *section = new QWidget(parent);
    section->setObjectName(QStringLiteral("productSummarySection"));
    QVBoxLayout *column = summaryScrollContent(section, inputs.compact);
    // The column's widget is the scroll's content, which becomes every card's parent.
    QWidget *content = column->parentWidget();
    const int cardGap = inputs.compact ? 16 : 20;

    column->addWidget(new ProductPendingSummary(inputs.product, content));
    column->addWidget(new ProductReturnTopicsSummary(inputs.returnTopics, inputs.returnTopicsError, content));
    column->addSpacing(16);
    // Without the builder the consultation is left out, but both 16 px spacings stay, so the gap
    // there is 32 px.
    if (inputs.buildConsultation)
        column->addWidget(inputs.buildConsultation(content));
    column->addSpacing(16);
    // sortedEntries is newest first, so its first entry is the newest change. An empty list gives
    // the card's no-change state.
    const std::optional<AuditLogEntry> newest =
        inputs.sortedEntries.isEmpty() ? std::nullopt : std::optional(inputs.sortedEntries.constFirst());
    column->addWidget(new LatestProductChangeCard(newest, inputs.showHistory, content));
    column->addSpacing(cardGap);
    column->addWidget(new Lc224ProductStatusCard(inputs.product.lc224Active, content));
    column->addSpacing(cardGap);
    column->addWidget(new ProductTaxesSection(inputs.rules, content));
    // Takes up the leftover height so the cards stay at the top when they are shorter than the
    // view.
    column->addStretch(1);
    return section;
}

QWidget *buildProductTaxesSection(const QList<ProductTaxRuleDetail> &rules, QWidget *parent)
{
    // The detail's body gives the section its scroll.
    return new ProductTaxesSection(rules, parent);
}

} // namespace varno
