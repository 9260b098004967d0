#include "app/IntegrationMonitor.h"

#include "app/MessageBar.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

IntegrationMonitor::IntegrationMonitor(std::shared_ptr<PreferencesStore> preferences, ThemeMode themeMode,
                                       ThemeModeCallback onThemeModeChanged, std::optional<QString> startupMessage,
                                       QWidget *parent)
    : QWidget(parent), preferences_(std::move(preferences)), themeMode_(themeMode),
      onThemeModeChanged_(std::move(onThemeModeChanged)), startupMessage_(std::move(startupMessage))
{
    setObjectName(QStringLiteral("integrationMonitor"));
    auto *layout = new QVBoxLayout(this);
    auto *placeholder = new QLabel(QStringLiteral("Em construcao"), this);
    placeholder->setObjectName(QStringLiteral("integrationMonitorPlaceholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setEnabled(false);
    layout->addWidget(placeholder);
}

void IntegrationMonitor::setThemeMode(ThemeMode mode) { themeMode_ = mode; }

void IntegrationMonitor::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (firstFramePainted_)
        return;
    firstFramePainted_ = true;
    // After the frame is on screen, not inside its painting.
    QPointer<IntegrationMonitor> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->showStartupMessage();
    });
}

void IntegrationMonitor::showStartupMessage()
{
    const std::optional<QString> message = std::exchange(startupMessage_, std::nullopt);
    if (!message || message->isEmpty())
        return;
    MessageBar::show(this, *message);
}

} // namespace varno
