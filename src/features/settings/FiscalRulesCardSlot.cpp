/*
 * Builds the settings card for the CFOP rules of ICMS: a header whose toggle hides and shows the
 * content, then the CFOP rule editor, the CST/CSOSN pair editor and a hint line, reloading both
 * editors on source changes.
 */
#include "features/settings/SettingsCards.h"

#include "features/settings/IcmsRulesEditors.h"
#include "features/settings/SettingsViewSource.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

// The ICMS rules card: one section, open at first, whose editors keep their
// rows while it is closed. The editors follow the source themselves: the
// controller's own text changes (stored settings arriving) reload them, their
// own writes never do.
QWidget *fiscalRulesCard(SettingsViewSource &source, QWidget *parent)
{
    const SettingsCardBox box = makeSettingsCard(parent);
    box.card->setObjectName(QStringLiteral("fiscalRulesCard"));

    auto *header = new QWidget(box.card);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    // The stretch factor of 1 gives the title all spare width, keeping the toggle at the right
    // edge.
    headerRow->addWidget(
        new SectionTitle(QStringLiteral("receipt_long"), QStringLiteral("CFOP do ICMS"),
            QStringLiteral("Regras usadas quando uma nova tributacao de ICMS precisa ser criada."), header),
        1);
    auto *content = new QWidget(box.card);
    content->setObjectName(QStringLiteral("fiscalRulesContent"));
    auto *toggle = new OActionButton(QStringLiteral("expand_less"), {}, QStringLiteral("Recolher"), header);
    toggle->setObjectName(QStringLiteral("fiscalRulesToggle"));
    toggle->setOnPressed([toggle, content] {
        // The next state comes from the content's visibility at each press; the icon and tooltip
        // are set to match it.
        const bool open = !content->isVisible();
        content->setVisible(open);
        toggle->setIcon(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
        toggle->setTooltip(open ? QStringLiteral("Recolher") : QStringLiteral("Expandir"));
    });
    headerRow->addWidget(toggle, 0, Qt::AlignTop);
    box.column->addWidget(header);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *rules = new IcmsCfopRulesEditor(source, content);
    auto *mappings = new IcmsCstCsosnMappingsEditor(source, content);
    column->addWidget(rules);
    column->addWidget(mappings);
    column->addWidget(new ThemedText(
        QStringLiteral("Quando a VarnoFiscal retorna uma venda, o monitor usa estas regras para criar tambem compra, "
                       "entrada, saida, transferencias e devolucoes."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textHint; }, 0, content));
    box.column->addWidget(content);

    QObject::connect(&source, &SettingsViewSource::changed, box.card, [rules, mappings](MonitorChanges what) {
        // A change made only of tick bits is ignored; any other bit reloads both editors.
        if ((what & ~tickChanges) == MonitorChanges())
            return;
        rules->refresh();
        mappings->refresh();
    });
    return box.card;
}

} // namespace varno
