#include "features/sped/SpedWorkspace.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

// Until the block index and the block detail stand here, the workspace names
// the chosen block.
SpedWorkspace::SpedWorkspace(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedWorkspace"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
}

SpedWorkspace::~SpedWorkspace() = default;

void SpedWorkspace::setInputs(SpedWorkspaceInputs inputs)
{
    inputs_ = std::move(inputs);
    rebuild();
}

void SpedWorkspace::rebuild()
{
    delete content_;
    TintedBox *card = TintedBox::card(this);
    content_ = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    const SpedBlock &block = inputs_.selectedBlock;
    column->addWidget(new SectionTitle(QStringLiteral("outlined/account_tree"),
        block.code + QStringLiteral(" - ") + block.name, block.description, card));
    column->addWidget(new ThemedText(
        QStringLiteral("Em construcao"), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, card));
    layout()->addWidget(card);
}

} // namespace varno
