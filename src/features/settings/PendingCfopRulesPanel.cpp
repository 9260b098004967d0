// The panel of the CFOP rules that the monitor found missing, above the
// rules editor: a tile per rule with its suggested rule, and the reload.
#include "features/settings/PendingCfopRulesPanel.h"

#include "features/settings/IcmsRulesEditorStates.h"
#include "features/settings/IcmsRulesTexts.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

namespace {

// Tiles a screen can take in several times over; a longer pending list shows
// its first ones and says how many there are.
constexpr int pendingCfopTilesShown = 60;

} // namespace

// Builds the panel's fixed frame: a tinted box that fills the widget and holds a header row (icon,
// title and subtitle, refresh button and spinner), a flow area for the tiles, and a hidden line
// for the count of rules not shown. The title and subtitle stay empty until the first showRules
// call fills them.
PendingCfopRulesPanel::PendingCfopRulesPanel(std::function<QCoro::Task<>()> refresh, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pendingCfopRulesPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    box_ = TintedBox::surface(this);
    outer->addWidget(box_);
    auto *column = new QVBoxLayout(box_);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    // The colour callback reads hasRules_ each time the colour is asked for, so showRules only has
    // to flip the flag and change the icon name, and the tint follows.
    icon_ = new ThemedIcon(
        QStringLiteral("check_circle"), 22,
        [this](const QWidget *w) { return hasRules_ ? themeOf(w).scheme.error : themeOf(w).scheme.primary; }, box_);
    header->addWidget(icon_, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = icmsText(QString(), true, false, icmsTextColor, box_, 1);
    subtitle_ = icmsText(QString(), false, true, icmsSoftColor, box_, 1);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    header->addLayout(texts, 1);
    // The refresh task factory is moved into the button, so the panel keeps no copy of it.
    refresh_ = new OActionButton(QStringLiteral("refresh"), std::move(refresh), QStringLiteral("Atualizar"), box_);
    refresh_->setObjectName(QStringLiteral("pendingCfopRefresh"));
    spinner_ = new CircularSpinner(box_, 16, 2);
    spinner_->setToolTip(QStringLiteral("Atualizando"));
    spinner_->setEnabled(false);
    header->addWidget(refresh_);
    header->addWidget(spinner_);
    column->addLayout(header);

    tiles_ = new QWidget(box_);
    flow_ = new FlowLayout(tiles_, 10, 10);
    flow_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tiles_);
    more_ = icmsText(QString(), false, true, icmsSoftColor, box_);
    more_->setObjectName(QStringLiteral("pendingCfopMore"));
    more_->hide();
    column->addWidget(more_);
}

QString PendingCfopRulesPanel::title() const
{
    return title_->text();
}

int PendingCfopRulesPanel::tileCount() const
{
    return flow_->count();
}

// Stores the create callback, restyles the header and box only when the list turns empty or
// non-empty, or on the first call. It swaps the refresh button for the spinner while loading and
// rebuilds the tiles only when the shown slice changes. It then updates the overflow line and
// applies enabled to every create button.
void PendingCfopRulesPanel::showRules(const QList<CfopPendingRule> &rules, bool loading, bool enabled,
    const std::function<void(const CfopPendingRule &)> &create)
{
    // This is replaced on every call. The tile buttons call through create_ and do not capture the
    // callback itself, so a new callback takes effect without rebuilding the tiles.
    create_ = create;
    const bool hasRules = !rules.isEmpty();
    // hasRules_ starts false, so an empty first list would skip this branch and leave blank texts
    // and default colours. styled_ forces the first call through.
    if (hasRules != hasRules_ || !styled_) {
        hasRules_ = hasRules;
        styled_ = true;
        if (hasRules_) {
            // The fill is read from the theme once, here, and captured by value. It is read again
            // only when the empty or non-empty state next changes.
            const double fill = themeOf(this).isDark() ? 0.18 : 0.32;
            box_->setColors([fill](const QWidget *w) { return withOpacity(themeOf(w).scheme.errorContainer, fill); },
                [](const QWidget *w) { return withOpacity(themeOf(w).scheme.error, 0.35); });
        } else {
            box_->setColors([](const QWidget *w) { return orvella(w).surface; },
                [](const QWidget *w) { return orvella(w).border; });
        }
        icon_->setIcon(hasRules_ ? QStringLiteral("rule") : QStringLiteral("check_circle"));
        title_->setText(hasRules_ ? QStringLiteral("CFOP pendente para aplicar retornos VarnoFiscal")
                                  : QStringLiteral("Sem pendencia de CFOP carregada"));
        subtitle_->setText(hasRules_ ? QStringLiteral("Complete, salve e reprocesse os retornos pendentes.")
                                     : QStringLiteral("O monitor mostra aqui as falhas novas por CFOP."));
        tiles_->setVisible(hasRules_);
    }
    refresh_->setVisible(!loading);
    spinner_->setVisible(loading);

    // The tiles stay while the list shown stays, so a press on one of their
    // buttons survives the controller's batches and the typing in the rules.
    const QList<CfopPendingRule> shown = rules.mid(0, pendingCfopTilesShown);
    // Compares element by element with CfopPendingRule equality. For example, 75 rules give a
    // slice of the first 60; while those 60 stay equal, the tiles and any pressed button are left
    // alone.
    if (shown != shownRules_) {
        shownRules_ = shown;
        rebuildTiles();
    }
    // With 75 rules this reads "Mostrando 60 de 75 pendencias...". When the list is not cut, the
    // old text is left in place but hidden by the next line.
    if (rules.size() > shown.size()) {
        more_->setText(QStringLiteral("Mostrando ") + QString::number(shown.size()) + QStringLiteral(" de ")
            + QString::number(rules.size())
            + QStringLiteral(" pendencias. As demais aparecem conforme as regras mostradas forem criadas."));
    }
    more_->setVisible(rules.size() > shown.size());
    // This runs after any rebuild, so freshly made buttons also get the current enabled state.
    for (OButton *button : std::as_const(createButtons_))
        button->setLogicalEnabled(enabled);
}

void PendingCfopRulesPanel::rebuildTiles()
{
    // takeAt(0) returns null once the layout is empty. deleteLater defers deletion to the event
    // loop, so a tile whose button handler led to this rebuild is not destroyed while that handler
    // still runs.
    while (QLayoutItem *item = flow_->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old pointers belong to tiles queued for deletion, so they must not stay in the list.
    createButtons_.clear();
    for (const CfopPendingRule &rule : std::as_const(shownRules_)) {
        TintedBox *tile = TintedBox::surface(tiles_);
        tile->setObjectName(QStringLiteral("pendingCfopRuleTile"));
        tile->setMinimumWidth(280);
        tile->setMaximumWidth(520);
        tile->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 12);
        column->setSpacing(8);
        auto *pills = new QWidget(tile);
        auto *pillFlow = new FlowLayout(pills, 6, 6);
        pillFlow->setContentsMargins(0, 0, 0, 0);
        // A blank or whitespace-only branch name falls back to the branch id.
        const QString branch = rule.branchName.trimmed().isEmpty() ? rule.branchId : rule.branchName;
        const QList<std::pair<QString, QString>> pillTexts = { { QStringLiteral("Filial"), branch },
            { QStringLiteral("Operacao"), icmsOperationLabel(rule.operation) },
            { QStringLiteral("CSTs"), rule.csts.join(QStringLiteral(", ")) } };
        for (const auto &[label, value] : pillTexts) {
            TintedBox *pill = TintedBox::muted(pills);
            pill->setObjectName(QStringLiteral("pendingCfopPill"));
            auto *pillRow = new QHBoxLayout(pill);
            pillRow->setContentsMargins(8, 3, 8, 3);
            pillRow->addWidget(
                icmsText(label + QStringLiteral(": ") + (value.trimmed().isEmpty() ? QStringLiteral("-") : value), true,
                    true, icmsTextColor, pill, 1));
            pillFlow->addWidget(pill);
        }
        column->addWidget(pills);
        column->addWidget(icmsText(QString::number(rule.products) + QStringLiteral(" produto(s), ")
                + QString::number(rule.returns) + QStringLiteral(" retorno(s). ") + rule.reason,
            false, true, icmsTextColor, tile));
        if (!rule.sampleProducts.isEmpty())
            column->addWidget(icmsText(QStringLiteral("Exemplos: ") + rule.sampleProducts.join(QStringLiteral(", ")),
                false, true, icmsHintColor, tile));
        auto *button = OButton::outlined(
            QStringLiteral("add"), QStringLiteral("Criar regra sugerida"),
            [this, rule] {
                if (create_)
                    create_(rule);
            },
            std::nullopt, false, tile);
        button->setObjectName(QStringLiteral("pendingCfopCreate"));
        column->addWidget(button, 0, Qt::AlignLeft);
        createButtons_.append(button);
        flow_->addWidget(tile);
    }
    // The tile count may have changed, so parent layouts are told to recompute this panel's size
    // hint.
    updateGeometry();
}

} // namespace varno
