/*
 * Wraps the kit's templated dropdown with a themed field label stacked above it in a zero-margin
 * column. The constructor moves each entry of Fields into the kit's Options and hands them to the
 * kit widget. Later setters forward to the kit widget one to one, except enabling, which reaches
 * both the label and the dropdown.
 */
#pragma once

#include "orvella_gallery/inputs/ODropdown.h"
#include "widgets/ThemeFieldLabel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace varno {

// The application's dropdown: a label above the kit's dropdown. Only the
// label follows the colour set; the trigger and the list keep the kit's
// fixed colours in both themes.
template <typename T> class ODropdown final : public QWidget {
public:
    // Everything a dropdown is built from; maxHeight defaults to 320 and goes unchanged to the
    // kit's options.
    struct Fields {
        QString label;
        std::vector<T> items;
        std::optional<T> value;
        std::function<void(const T &)> onChanged;
        std::function<QString(const T &)> labelBuilder;
        bool enabled = true;
        QString hint;
        int maxHeight = 320;
        std::function<QString(const T &)> iconBuilder;
    };

    explicit ODropdown(Fields fields, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // It widens with its row but keeps the column's own height.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        label_ = new ThemeFieldLabel(fields.label, fields.enabled, this);
        column->addWidget(label_);
        typename kit::ODropdown<T>::Options options;
        // Fields is taken by value, so its members are moved into the options instead of copied.
        options.items = std::move(fields.items);
        options.value = std::move(fields.value);
        options.onChanged = std::move(fields.onChanged);
        options.labelBuilder = std::move(fields.labelBuilder);
        options.enabled = fields.enabled;
        options.hint = std::move(fields.hint);
        options.maxHeight = fields.maxHeight;
        options.iconBuilder = std::move(fields.iconBuilder);
        dropdown_ = new kit::ODropdown<T>(std::move(options), this);
        column->addWidget(dropdown_);
        // Focusing this wrapper puts focus on the kit dropdown.
        setFocusProxy(dropdown_);
    }

    void setItems(std::vector<T> items) { dropdown_->setItems(std::move(items)); }
    void setValue(std::optional<T> value) { dropdown_->setValue(std::move(value)); }
    void setOnChanged(std::function<void(const T &)> onChanged) { dropdown_->setOnChanged(std::move(onChanged)); }
    void setLogicalEnabled(bool enabled)
    {
        // Both parts change together so the label's look matches the dropdown's state.
        label_->setLogicalEnabled(enabled);
        dropdown_->setLogicalEnabled(enabled);
    }
    void setLabel(const QString &label) { label_->setText(label); }

    ThemeFieldLabel *label() const { return label_; }
    kit::ODropdown<T> *dropdown() const { return dropdown_; }

private:
    ThemeFieldLabel *label_ = nullptr;
    kit::ODropdown<T> *dropdown_ = nullptr;
};

} // namespace varno
