#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace varno {

class SettingsViewSource;
class TintedBox;

// The cards of the settings screen, one function per card. The screen calls
// them each time their tab is shown and deletes what they built when another
// tab is shown, so a card starts afresh on every visit (the rule editors and
// the deduplication panel rely on it).
//
// Each builds its card parented to `parent`, reading `source` as it stands.
// While it lives it follows the source by itself: it connects to
// `source.changed` (and to the text controllers it shows) with the card as the
// connection's context, and updates in place only what the change flags name.
// It never recreates a field on a refresh, so focus, caret and an open branch
// form survive every change, the 1 s tick (`tickChanges`) included.
// `source.editUnlocked()` tells whether the fields may be edited; the lock
// only turns off while the screen is shown (MonitorChange::navigation).

// Tab "Conexoes".
QWidget *vireveveCard(SettingsViewSource &source, QWidget *parent);
QWidget *branchesCard(SettingsViewSource &source, QWidget *parent);

// Tab "Rotinas".
QWidget *routineCard(SettingsViewSource &source, QWidget *parent);
QWidget *pricingCard(SettingsViewSource &source, QWidget *parent);
QWidget *documentsCard(SettingsViewSource &source, QWidget *parent);
QWidget *fiscalDocumentMonitoringCard(SettingsViewSource &source, QWidget *parent);

// Tab "Fiscal". The rules card is the only card of the locked screen (its
// editors read-only then); when the lock is lifted while it is shown the
// screen keeps it and adds the other two below it.
QWidget *fiscalRulesCard(SettingsViewSource &source, QWidget *parent); // FiscalRulesCardSlot.cpp
QWidget *fiscalMaintenanceCard(SettingsViewSource &source, QWidget *parent); // FiscalMaintenanceCardSlot.cpp
QWidget *lc224Card(SettingsViewSource &source, QWidget *parent); // Lc224CardSlot.cpp

// Tab "Diagnostico".
QWidget *diagnosticsCard(SettingsViewSource &source, QWidget *parent);

// The plain card every settings card stands in: the theme's card box with
// its padding, and the column its content goes into (12 px apart).
struct SettingsCardBox {
    TintedBox *card = nullptr;
    QVBoxLayout *column = nullptr;
};
SettingsCardBox makeSettingsCard(QWidget *parent);

// The padded column a routine topic card wraps (RoutineTopicCard takes its
// content already padded); `column` receives the content.
QWidget *makeSettingsTopicContent(QWidget *parent, QVBoxLayout **column);

} // namespace varno
