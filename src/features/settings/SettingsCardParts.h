#pragma once

#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/inputs/TextInputTypes.h"
#include "widgets/RoutineTopicCard.h"

#include <QString>

#include <functional>
#include <optional>

class QVBoxLayout;
class QWidget;

namespace varno {

class OSwitchToggle;
class LabeledTextInput;
class SettingsViewSource;
class TextController;
class ThemedText;

// The pieces the settings cards share.

// Fills a card widget with the plain card box and returns the box's column
// (its parent widget is the box).
QVBoxLayout *settingsCardColumn(QWidget *owner);
// The same with a routine topic card around the padded column.
QVBoxLayout *settingsTopicCardColumn(QWidget *owner, RoutineTopic topic);

// A routine button as the cards show it: the running label while its flag is
// set (with the spinner), the idle label otherwise.
void syncSettingsButton(OButton *button, const QString &idle, const QString &running, bool enabled, bool runs);

// A press handler calling one of the source's asynchronous actions; nothing
// once the source is gone.
PressHandler settingsAction(SettingsViewSource &source, QCoro::Task<> (SettingsViewSource::*action)());

QCoro::Task<> settingsNoAction();

// A card button with its object name.
OButton *settingsButton(const QString &name, const QString &label, const QString &icon, OButtonVariant variant,
    PressHandler handler, QWidget *parent);

// A one-line text field bound to the controller: at most 150 characters.
struct SettingsFieldOptions {
    QString label;
    QString hint;
    std::optional<KeyboardType> keyboard;
    QString suffix;
    bool readOnly = false;
    InputFormatters formatters;
};
LabeledTextInput *settingsField(
    const QString &name, TextController *controller, const SettingsFieldOptions &options, QWidget *parent);

// A switch row calling `onChanged` with the new value; the owner shows the
// value the source holds after it (the switch never flips itself).
OSwitchToggle *settingsSwitch(const QString &name, bool value, const QString &title, const QString &subtitle,
    bool enabled, std::function<void(bool)> onChanged, QWidget *parent);
// The switch brought in line without a new widget.
void syncSettingsSwitch(OSwitchToggle *toggle, bool value, const QString &title, const QString &subtitle, bool enabled);

// A note in the hint colour, wrapped.
ThemedText *settingsNote(const QString &text, QWidget *parent);

// A thin line in the border colour.
QWidget *settingsDivider(QWidget *parent);

// The number of monitored branches and of those without a service key,
// counted over the branch list (never over the key fields being typed).
struct SettingsBranchCounts {
    int monitored = 0;
    int withoutKey = 0;
};
template <typename Branches> SettingsBranchCounts settingsBranchCounts(const Branches &branches)
{
    SettingsBranchCounts counts;
    for (const auto &branch : branches) {
        if (!branch.enabled)
            continue;
        ++counts.monitored;
        if (branch.tokenAlias.trimmed().isEmpty())
            ++counts.withoutKey;
    }
    return counts;
}

} // namespace varno
