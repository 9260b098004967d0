#pragma once

#include "models/ThemeMode.h"
#include "services/PreferencesStore.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace varno {

class IntegrationMonitor;

// The theme mode the application view holds: read from the preferences when
// the state is created, changed afterwards only by setThemeMode.
class VarnoFiscalAppState final : public QObject {
    Q_OBJECT
public:
    explicit VarnoFiscalAppState(std::shared_ptr<PreferencesStore> preferences, QObject *parent = nullptr);

    ThemeMode themeMode() const { return themeMode_; }

    // Stores the mode first (when there is a store), then switches to it.
    // Without a store only the held mode changes and is lost at exit.
    QCoro::Task<> setThemeMode(ThemeMode mode);

Q_SIGNALS:
    void changed();

private:
    static ThemeMode readThemeMode(const std::shared_ptr<PreferencesStore> &preferences);

    std::shared_ptr<PreferencesStore> preferences_;
    ThemeMode themeMode_;
};

// The application view: the window's title and theme mode, and the console's
// only screen, IntegrationMonitor.
class VarnoFiscalApp final : public QWidget {
    Q_OBJECT
public:
    static QString windowTitleText() { return QStringLiteral("Dovizerora Varno Zedorurad"); }

    VarnoFiscalApp(std::shared_ptr<PreferencesStore> preferences, std::optional<QString> startupMessage,
        QWidget *parent = nullptr);

    VarnoFiscalAppState *state() const { return state_; }
    IntegrationMonitor *monitor() const { return monitor_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    VarnoFiscalAppState *state_;
    IntegrationMonitor *monitor_;
};

} // namespace varno
