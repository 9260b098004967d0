/*
 * Supplies the shared building blocks the settings cards compose: card columns, buttons, fields,
 * switches, notes and dividers, each given the object name passed in. The sync functions bring an
 * existing button or switch in line with the source's current state by touching only what differs,
 * so cards refresh in place rather than rebuilding widgets. Press handlers reach the source
 * through a guarded pointer so a late press cannot call into a destroyed source.
 */
#include "features/settings/SettingsCardParts.h"

#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace varno {

namespace {

class SettingsDividerLine final : public QWidget {
public:
    explicit SettingsDividerLine(QWidget *parent)
        : QWidget(parent)
    {
        // One pixel tall and stretching horizontally; the paint fills the whole rect with the
        // border colour read at paint time, so a theme change shows on the next repaint.
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), orvella(this).border); }
};

} // namespace

QVBoxLayout *settingsCardColumn(QWidget *owner)
{
    // The margin-free outer layout lets the card box fill the owner; content goes into the
    // returned column, not into the owner.
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    const SettingsCardBox box = makeSettingsCard(owner);
    outer->addWidget(box.card);
    return box.column;
}

QVBoxLayout *settingsTopicCardColumn(QWidget *owner, RoutineTopic topic)
{
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout *column = nullptr;
    // The padded content is built first and handed to the topic card; the returned column lives
    // inside that content, so widgets added to it appear within the topic card.
    QWidget *content = makeSettingsTopicContent(nullptr, &column);
    outer->addWidget(new RoutineTopicCard(topic, content, owner));
    return column;
}

// Finishes at once; it lets a guarded handler still return a task after its source is gone.
QCoro::Task<> settingsNoAction()
{
    co_return;
}

void syncSettingsButton(OButton *button, const QString &idle, const QString &running, bool enabled, bool runs)
{
    // The label is replaced only when it differs, while loading and enabled are set every call;
    // with runs true the running label shows with the spinner.
    const QString label = runs ? running : idle;
    if (button->label() != label)
        button->setLabel(label);
    button->setLoading(runs);
    button->setLogicalEnabled(enabled);
}

PressHandler settingsAction(SettingsViewSource &source, QCoro::Task<> (SettingsViewSource::*action)())
{
    // QPointer turns null when the source object is destroyed, so a later press runs
    // settingsNoAction instead of calling the member through a dangling reference.
    QPointer<SettingsViewSource> guard(&source);
    return PressHandler([guard, action] { return guard ? (guard.data()->*action)() : settingsNoAction(); });
}

OButton *settingsButton(const QString &name, const QString &label, const QString &icon, OButtonVariant variant,
    PressHandler handler, QWidget *parent)
{
    auto *button = new OButton(label, std::move(handler), icon, variant, std::nullopt, false, parent);
    button->setObjectName(name);
    return button;
}

LabeledTextInput *settingsField(
    const QString &name, TextController *controller, const SettingsFieldOptions &options, QWidget *parent)
{
    LabeledTextInputFields fields;
    fields.label = options.label;
    fields.hint = options.hint;
    fields.readOnly = options.readOnly;
    // Every field is capped at 150 characters whatever the options say.
    fields.maxLength = 150;
    fields.keyboardType = options.keyboard;
    fields.inputFormatters = options.formatters;
    if (!options.suffix.isEmpty())
        fields.suffix = new QLabel(options.suffix);
    auto *input = new LabeledTextInput(controller, std::move(fields), parent);
    input->setObjectName(name);
    return input;
}

OSwitchToggle *settingsSwitch(const QString &name, bool value, const QString &title, const QString &subtitle,
    bool enabled, std::function<void(bool)> onChanged, QWidget *parent)
{
    auto *toggle = new OSwitchToggle(value, std::move(onChanged), title, subtitle, enabled, std::nullopt, parent);
    toggle->setObjectName(name);
    return toggle;
}

void syncSettingsSwitch(OSwitchToggle *toggle, bool value, const QString &title, const QString &subtitle, bool enabled)
{
    // Each property is compared first, so a refresh where nothing changed leaves the toggle
    // untouched.
    if (toggle->value() != value)
        toggle->setValue(value);
    if (toggle->title() != title)
        toggle->setTitle(title);
    if (toggle->subtitle() != subtitle)
        toggle->setSubtitle(subtitle);
    if (toggle->logicalEnabled() != enabled)
        toggle->setLogicalEnabled(enabled);
}

ThemedText *settingsNote(const QString &text, QWidget *parent)
{
    return new ThemedText(
        text, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textHint; }, 0, parent);
}

QWidget *settingsDivider(QWidget *parent)
{
    return new SettingsDividerLine(parent);
}

} // namespace varno
