#pragma once

#include "models/MonitorChanges.h"

#include <QDialog>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class OActionButton;
class OButton;
class SettingsOverviewBand;
class SettingsTabs;
class SettingsViewSource;

// The settings screen: a view of the controller's settings with no state of
// its own beyond the selected tab. It reads everything from the source and
// follows its `changed` signal, updating in place only what the flags name;
// the cards of the shown tab follow the source themselves. The controller
// builds it each time the screen is selected, so it opens on "Fiscal".
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsViewSource &source, QWidget *parent = nullptr);

    SettingsViewSource &source() const { return source_; }
    SettingsOverviewBand *overviewBand() const { return overview_; }
    SettingsTabs *tabs() const { return tabs_; }
    // Present only while editing is unlocked.
    OButton *saveButton() const { return save_; }
    OActionButton *helpButton() const { return help_; }
    OActionButton *closeButton() const { return close_; }

    // What a tab shows: its cards, 12 px apart, built anew.
    QWidget *contentFor(int index, QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void sourceChanged(MonitorChanges what);
    void syncSaveButton();
    void applyDensity();
    bool extendContent(int index, QWidget *content);

    SettingsViewSource &source_;
    QScrollArea *scroll_ = nullptr;
    QWidget *page_ = nullptr;
    QVBoxLayout *pageLayout_ = nullptr;
    OActionButton *help_ = nullptr;
    OActionButton *close_ = nullptr;
    SettingsOverviewBand *overview_ = nullptr;
    SettingsTabs *tabs_ = nullptr;
    QWidget *saveRow_ = nullptr;
    OButton *save_ = nullptr;
};

// "Como usar a configuracao": five paragraphs and "Entendi".
class SettingsHelpDialog final : public QDialog {
    Q_OBJECT
public:
    explicit SettingsHelpDialog(QWidget *parent = nullptr);
    static const QString &title();
    static const QStringList &paragraphs();
};

// Opens the help dialog over the view's window; it closes itself.
SettingsHelpDialog *showSettingsHelp(QWidget *parent);

} // namespace varno
