/*
 * Builds the SPED module's header card: a title block and a wrapping group of controls (company
 * root dropdown, engine chip, and refresh, consolidate and export buttons) inside a ResponsiveRow.
 * Callers push all state through setValues, which stores it and rewires each button's handler,
 * loading state and tooltip. The dropdown's label and change callbacks read the stored values at
 * call time, so they follow the latest setValues. placeRootSelector realigns the flow and resizes
 * the dropdown when the row switches orientation and, when narrow, on each resize of the controls.
 */
#include "features/sped/SpedModuleHeader.h"

#include "features/sped/SpedCard.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QEvent>
#include <QVBoxLayout>

namespace varno {

namespace {
const QString exportUnavailableTip =
    QStringLiteral("Disponivel quando SPED ICMS/IPI e EFD Contribuicoes estiverem 100%.");
const QString exportAvailableTip = QStringLiteral("Exporta ICMS/IPI e Contribuicoes em TXT para uma pasta escolhida.");

// The root's label as the engine gave it, the root itself when unknown.
QString headerRootLabel(const QList<SpedCompanyRoot> &roots, const QString &cnpjRoot)
{
    // The first root with equal text wins. An unknown root is shown as its raw text.
    for (const SpedCompanyRoot &root : roots)
        if (root.cnpjRoot == cnpjRoot)
            return root.label;
    return cnpjRoot;
}

PressHandler headerAction(const std::function<QCoro::Task<>()> &action)
{
    // An empty action gives an empty handler. Otherwise the lambda holds its own copy of the
    // action, which therefore outlives the next setValues replacing values_.
    if (!action)
        return {};
    return PressHandler([action] { return action(); });
}
} // namespace

SpedModuleHeader::SpedModuleHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedModuleHeader"));
    QBoxLayout *cardLayout = spedCardLayout(this);
    QWidget *card = cardLayout->parentWidget();

    row_ = new ResponsiveRow(rowFromWidth, card);
    row_->boxLayout()->setSpacing(14);
    cardLayout->addWidget(row_);
    titleBlock_ = new SectionTitle(QStringLiteral("outlined/checklist"), QString(), QString(), row_);
    titleBlock_->setObjectName(QStringLiteral("spedModuleTitle"));
    titleBlock_->setMinimumWidth(220);
    row_->boxLayout()->addWidget(titleBlock_, 1, Qt::AlignTop);

    controls_ = new QWidget(row_);
    controls_->setObjectName(QStringLiteral("spedHeaderControls"));
    flow_ = new FlowLayout(controls_, 10, 10);
    // Wide, the controls take the width of their one line where the row has
    // it and the title the rest; a row too narrow for that wraps them.
    QSizePolicy controlsPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    controlsPolicy.setHeightForWidth(true);
    controls_->setSizePolicy(controlsPolicy);
    row_->boxLayout()->addWidget(controls_, 0);
    // The filter watches the controls' resizes, which matter while the row is narrow; see
    // eventFilter.
    controls_->installEventFilter(this);

    LabeledDropdown<QString>::Fields fields;
    fields.label = QStringLiteral("Raiz CNPJ");
    fields.labelBuilder = [this](const QString &cnpjRoot) { return headerRootLabel(values_.companyRoots, cnpjRoot); };
    fields.iconBuilder = [](const QString &) { return QStringLiteral("outlined/account_balance"); };
    fields.onChanged = [this](const QString &cnpjRoot) {
        if (values_.onChooseRoot)
            values_.onChooseRoot(cnpjRoot);
    };
    rootSelector_ = new LabeledDropdown<QString>(std::move(fields), controls_);
    rootSelector_->setObjectName(QStringLiteral("spedRootSelector"));
    rootSelector_->setFixedWidth(rootSelectorWidth);
    flow_->addWidget(rootSelector_);

    engineChip_ = new StatusChip(QStringLiteral("Motor SPED independente"), orvella(this).info, controls_);
    engineChip_->setObjectName(QStringLiteral("spedEngineChip"));
    flow_->addWidget(engineChip_);

    refreshButton_ = OButton::outlined(
        QStringLiteral("outlined/refresh"), QStringLiteral("Atualizar"), {}, std::nullopt, false, controls_);
    refreshButton_->setObjectName(QStringLiteral("spedRefresh"));
    consolidateButton_ = new OButton(QStringLiteral("Consolidar hoje"), {},
        QStringLiteral("outlined/playlist_add_check"), OButtonVariant::filled, std::nullopt, false, controls_);
    consolidateButton_->setObjectName(QStringLiteral("spedConsolidate"));
    exportButton_ = new OButton(QStringLiteral("Exportar TXT"), {}, QStringLiteral("outlined/download"),
        OButtonVariant::filled, std::nullopt, false, controls_);
    exportButton_->setObjectName(QStringLiteral("spedExport"));
    flow_->addWidget(refreshButton_);
    flow_->addWidget(consolidateButton_);
    flow_->addWidget(exportButton_);

    row_->setOnSwitch([this](bool) { placeRootSelector(); });
    // Sets the initial alignment and width. setValues({}) then hides the still-empty selector and
    // gives the buttons empty handlers and the unavailable export tip.
    placeRootSelector();
    setValues({});
}

bool SpedModuleHeader::isWide() const
{
    return row_->isRow();
}

void SpedModuleHeader::setValues(SpedHeaderValues values)
{
    values_ = std::move(values);
    titleBlock_->setTitle(values_.title);
    titleBlock_->setSubtitle(values_.subtitle);

    std::vector<QString> roots;
    for (const SpedCompanyRoot &root : values_.companyRoots)
        roots.push_back(root.cnpjRoot);
    // The selector is hidden when the engine offered no roots.
    rootSelector_->setVisible(!roots.empty());
    rootSelector_->setItems(std::move(roots));
    rootSelector_->setValue(values_.activeCnpjRoot);
    rootSelector_->setLogicalEnabled(!values_.loading);

    engineChip_->setColor(orvella(this).info);

    // While loading, refresh gets no handler and cannot be pressed again. Consolidate and export
    // keep their handlers and only show their loading state.
    refreshButton_->setOnPressed(values_.loading ? PressHandler() : headerAction(values_.onRefresh));
    refreshButton_->setLoading(values_.loading);
    consolidateButton_->setOnPressed(headerAction(values_.onConsolidate));
    consolidateButton_->setLoading(values_.consolidating);
    exportButton_->setOnPressed(headerAction(values_.onExport));
    exportButton_->setLoading(values_.exporting);
    // The tooltip depends on onExport being set, not on the buttons' loading state.
    exportButton_->setToolTip(values_.onExport ? exportAvailableTip : exportUnavailableTip);
    // Invalidating forces the flow to re-lay out after the visibility and width changes above.
    flow_->invalidate();
}

void SpedModuleHeader::placeRootSelector()
{
    // Wide: a fixed selector and the controls' lines at the right; narrow:
    // the selector takes the whole width under the title.
    const bool wide = row_->isRow();
    flow_->setLineAlignment(wide ? Qt::AlignRight : Qt::AlignLeft);
    // When narrow, the selector matches the controls' width. Before the first layout that width is
    // 0, so the fixed width is used instead.
    rootSelector_->setFixedWidth(wide || controls_->width() <= 0 ? rootSelectorWidth : controls_->width());
}

bool SpedModuleHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Only narrow rows react to resizes, since in a wide row the selector's width is fixed.
    if (watched == controls_ && event->type() == QEvent::Resize && !row_->isRow())
        placeRootSelector();
    return QWidget::eventFilter(watched, event);
}

} // namespace varno
