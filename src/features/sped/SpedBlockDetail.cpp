/*
 * Builds the detail card for one SPED block and refreshes it from a Values bundle. The constructor
 * creates the fixed parts once: a responsive heading with the title, state chip and two buttons, a
 * wrapping row of count chips, and a body holding the ICMS guide and critiques panel. setValues
 * relabels those parts, rebinds the button handlers, and creates the records preview on its first
 * call or updates it on later calls. arrangeBody then reorders the body for the filter.
 */
#include "features/sped/SpedBlockDetail.h"

#include "features/sped/SpedBlockTexts.h"
#include "features/sped/SpedCard.h"
#include "features/sped/SpedCritiquesPanel.h"
#include "features/sped/SpedIcmsApuracaoGuide.h"
#include "features/sped/SpedRecordsPreview.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QEvent>
#include <QVBoxLayout>

namespace varno {

namespace {
const QString detailRevalidateTip = QStringLiteral(
    "Relê as informacoes atuais do Vireveve e gera um novo snapshot do modulo. Nao altera dados no Vireveve.");

// A fixed colour, so the frequency chip keeps it across theme changes; applyThemeColors recolours
// only the records and branches chips.
QColor detailBrandGreen()
{
    return QColor::fromRgba(0xFF0F7C66);
}
} // namespace

SpedBlockDetail::SpedBlockDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedBlockDetail"));
    // The card is the column's parent widget; each part below is parented to it, while the
    // controls and chips sit inside their own wrapping containers.
    QBoxLayout *column = spedCardLayout(this);
    QWidget *card = column->parentWidget();

    // The heading switches between a title-beside-controls form and a stacked form around
    // controlsBesideFromWidth (620), and setOnSwitch below reacts to each switch.
    heading_ = new ResponsiveRow(controlsBesideFromWidth, card);
    heading_->setObjectName(QStringLiteral("spedBlockHeading"));
    heading_->boxLayout()->setSpacing(12);
    column->addWidget(heading_);
    title_ = new SectionTitle(QStringLiteral("outlined/account_tree"), QString(), QString(), heading_);
    title_->setObjectName(QStringLiteral("spedBlockTitle"));
    // Beside the controls the title keeps room for a line; the controls wrap first.
    title_->setMinimumWidth(240);
    heading_->boxLayout()->addWidget(title_, 1, Qt::AlignTop);

    auto *controls = new QWidget(heading_);
    controls->setObjectName(QStringLiteral("spedBlockControls"));
    auto *flow = new FlowLayout(controls, 10, 10);
    stateChip_ = new StatusChip(QString(), QColor(), controls);
    stateChip_->setObjectName(QStringLiteral("spedBlockStateChip"));
    flow->addWidget(stateChip_);
    filterButton_ = OButton::outlined(
        QStringLiteral("outlined/filter_alt"), QStringLiteral("Filtrar criticas"), {}, std::nullopt, false, controls);
    filterButton_->setObjectName(QStringLiteral("spedFilterCritiques"));
    flow->addWidget(filterButton_);
    revalidateButton_ = OButton::outlined(
        QStringLiteral("outlined/checklist"), QStringLiteral("Revalidar criticas"), {}, std::nullopt, false, controls);
    revalidateButton_->setObjectName(QStringLiteral("spedRevalidateCritiques"));
    revalidateButton_->setToolTip(detailRevalidateTip);
    flow->addWidget(revalidateButton_);
    heading_->boxLayout()->addWidget(controls, 0, Qt::AlignTop);
    // Beside the title the controls keep to their natural width at the right;
    // under it they wrap over the whole width.
    heading_->setOnSwitch([this, controls](bool row) {
        heading_->boxLayout()->setStretchFactor(controls, row ? 0 : 1);
        heading_->boxLayout()->setAlignment(controls, row ? Qt::AlignTop | Qt::AlignRight : Qt::AlignTop);
    });

    auto *counts = new QWidget(card);
    counts->setObjectName(QStringLiteral("spedBlockCounts"));
    auto *countFlow = new FlowLayout(counts, 8, 8);
    recordsChip_ = new StatusChip(QString(), QColor(), counts);
    recordsChip_->setObjectName(QStringLiteral("spedBlockRecordsChip"));
    branchesChip_ = new StatusChip(QString(), QColor(), counts);
    branchesChip_->setObjectName(QStringLiteral("spedBlockBranchesChip"));
    frequencyChip_ = new StatusChip(QString(), detailBrandGreen(), counts);
    frequencyChip_->setObjectName(QStringLiteral("spedBlockFrequencyChip"));
    for (QWidget *chip : { recordsChip_, branchesChip_, frequencyChip_ })
        countFlow->addWidget(chip);
    column->addWidget(counts);

    // The records preview is not built here; the first setValues inserts it at index 0, ahead of
    // the guide and the critiques.
    body_ = new QVBoxLayout;
    body_->setSpacing(14);
    column->addLayout(body_);
    guide_ = new SpedIcmsApuracaoGuide(card);
    guide_->hide();
    critiques_ = new SpedCritiquesPanel(card);
    body_->addWidget(guide_);
    body_->addWidget(critiques_);
    // Height the card is given beyond its parts stays below them.
    column->addStretch(1);
    // Called once here because event() only recolours on later theme changes.
    applyThemeColors();
}

void SpedBlockDetail::setValues(Values values)
{
    // Stored first, because the filter handler reads values_.onFilterChanged at press time rather
    // than capturing it.
    values_ = std::move(values);
    const SpedBlock &block = values_.block;
    title_->iconView()->setIcon(blockIcon(block.code));
    title_->setTitle(block.code + QStringLiteral(" - ") + block.name);
    title_->setSubtitle(block.description);

    // Any blocking critique, for example a count of 1, turns the chip to "Com criticas"; a count
    // of zero leaves it "Valido".
    const bool blocking = block.blockingCritiques() > 0;
    stateChip_->setLabel(blocking ? QStringLiteral("Com criticas") : QStringLiteral("Valido"));
    stateChip_->setColor(blockColor(block));

    filterButton_->setIcon(
        values_.showOnlyCritiques ? QStringLiteral("outlined/filter_alt_off") : QStringLiteral("outlined/filter_alt"));
    filterButton_->setLabel(
        values_.showOnlyCritiques ? QStringLiteral("Mostrar todos") : QStringLiteral("Filtrar criticas"));
    // The filter is wired only while some block has critiques; otherwise it gets an empty handler.
    // The captured value is the opposite of the current state, so with showOnlyCritiques false a
    // press asks for true.
    if (values_.anyBlockHasCritiques)
        filterButton_->setOnPressed([this, value = !values_.showOnlyCritiques] {
            // A copy: the filter hands the detail new values.
            const auto onFilterChanged = values_.onFilterChanged;
            if (onFilterChanged)
                onFilterChanged(value);
        });
    else
        filterButton_->setOnPressed({});

    revalidateButton_->setLoading(values_.revalidating);
    // The revalidate action is captured by value, so the button keeps the action it was given even
    // when values_ is replaced.
    if (values_.onRevalidate)
        revalidateButton_->setOnPressed([action = values_.onRevalidate] { return action(); });
    else
        revalidateButton_->setOnPressed({});

    recordsChip_->setLabel(QStringLiteral("%1 registro(s)").arg(block.effectiveRecordCount()));
    branchesChip_->setLabel(QStringLiteral("%1 filial(is)").arg(values_.enabledBranches.size()));
    frequencyChip_->setLabel(block.frequency);

    SpedRecordsPreviewInputs records { block, values_.moduleKey, values_.activeCnpjRoot, values_.onRecordsChanged };
    // Created lazily because its constructor takes the first inputs. It is parented to the card
    // (the critiques panel's parent) and shown explicitly, since the card may already be visible.
    if (!records_) {
        records_ = new SpedRecordsPreview(std::move(records), critiques_->parentWidget());
        body_->insertWidget(0, records_);
        records_->show();
    } else {
        records_->setInputs(std::move(records));
    }
    guide_->setVisible(block.needsIcmsApuracaoGuide());
    critiques_->setValues(block, values_.revalidating, values_.onRevalidate);
    arrangeBody();
}

void SpedBlockDetail::arrangeBody()
{
    const QList<QWidget *> wanted = values_.showOnlyCritiques ? QList<QWidget *> { critiques_, records_, guide_ }
                                                              : QList<QWidget *> { records_, guide_, critiques_ };
    bool inPlace = true;
    // Stops at the first widget out of place; when all three already match, nothing is removed or
    // reinserted, so no relayout happens.
    for (int i = 0; inPlace && i < wanted.size(); ++i)
        inPlace = body_->indexOf(wanted.at(i)) == i;
    if (inPlace)
        return;
    // Example: with the body at records, guide, critiques and the filter turned on, critiques
    // moves to 0, and then records and guide are reinserted at 1 and 2.
    for (int i = 0; i < wanted.size(); ++i) {
        body_->removeWidget(wanted.at(i));
        body_->insertWidget(i, wanted.at(i));
    }
}

QList<QWidget *> SpedBlockDetail::bodyOrder() const
{
    QList<QWidget *> order;
    // Hidden parts, such as the guide when the block needs none, and non-widget items are left
    // out.
    for (int i = 0; i < body_->count(); ++i)
        if (QWidget *part = body_->itemAt(i)->widget(); part && !part->isHidden())
            order.append(part);
    return order;
}

bool SpedBlockDetail::controlsBeside() const
{
    return heading_->isRow();
}

void SpedBlockDetail::applyThemeColors()
{
    const AppOrvellaColors &colors = orvella(this);
    recordsChip_->setColor(colors.info);
    branchesChip_->setColor(colors.textSoft);
}

bool SpedBlockDetail::event(QEvent *event)
{
    // The null check covers theme events that can arrive while the constructor is still building,
    // before the chips exist.
    if (themeMayHaveChanged(event) && recordsChip_)
        applyThemeColors();
    return QWidget::event(event);
}

} // namespace varno
