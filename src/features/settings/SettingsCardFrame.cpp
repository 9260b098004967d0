#include "features/settings/SettingsCards.h"

#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

SettingsCardBox makeSettingsCard(QWidget *parent)
{
    SettingsCardBox box;
    box.card = TintedBox::card(parent);
    box.card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    box.column = new QVBoxLayout(box.card);
    box.column->setContentsMargins(18, 16, 18, 18);
    box.column->setSpacing(12);
    return box;
}

QWidget *makeSettingsTopicContent(QWidget *parent, QVBoxLayout **column)
{
    auto *content = new QWidget(parent);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(18, 16, 18, 18);
    layout->setSpacing(12);
    if (column)
        *column = layout;
    return content;
}

QWidget *settingsCardUnderConstruction(
    const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
{
    const SettingsCardBox box = makeSettingsCard(parent);
    box.card->setObjectName(QStringLiteral("settingsCardUnderConstruction"));
    box.column->addWidget(new SectionTitle(icon, title, subtitle, box.card));
    box.column->addWidget(new ThemedText(
        QStringLiteral("Em construcao"), [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return themeOf(w).scheme.onSurfaceVariant; }, 1, box.card));
    return box.card;
}

} // namespace varno
