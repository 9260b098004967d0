#pragma once

#include "orvella_gallery/inputs/ODropdown.h"
#include "widgets/ThemeFieldLabel.h"

#include <QVBoxLayout>
#include <QWidget>

namespace varno {

// The application's dropdown: a label above the kit's dropdown. Only the
// label follows the colour set; the trigger and the list keep the kit's
// fixed colours in both themes.
template <typename T> class LabeledDropdown final : public QWidget {
public:
    // The kit's options, with the label above them.
    struct Fields : kit::ODropdown<T>::Options {
        QString label;
    };

    explicit LabeledDropdown(Fields fields, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        label_ = new ThemeFieldLabel(fields.label, fields.enabled, this);
        column->addWidget(label_);
        dropdown_ = new kit::ODropdown<T>(std::move(static_cast<typename kit::ODropdown<T>::Options &>(fields)), this);
        column->addWidget(dropdown_);
        setFocusProxy(dropdown_);
    }

    void setItems(std::vector<T> items) { dropdown_->setItems(std::move(items)); }
    void setValue(std::optional<T> value) { dropdown_->setValue(std::move(value)); }
    void setOnChanged(std::function<void(const T &)> onChanged) { dropdown_->setOnChanged(std::move(onChanged)); }
    void setLogicalEnabled(bool enabled)
    {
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
