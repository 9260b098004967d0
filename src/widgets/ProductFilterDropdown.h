#pragma once

#include "models/ProductFilterOptions.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;

namespace varno {

class ThemedText;

// One value of a compact dropdown with the text it shows.
struct CompactDropdownChoice {
    QString value;
    QString label;
    bool operator==(const CompactDropdownChoice &) const = default;
};

// The product list's compact filter field: a 36-high rounded field with its
// label (small, bold, one line) at the left and a plain dropdown of the
// values at the right; the closed field and the menu show each label on one
// line, cut with an ellipsis. A value that is not among the choices is shown
// as "all". Picking a value calls the handler, which answers with setValue
// (the field never changes its value itself). The tooltip covers the field;
// the label when none is given.
class CompactProductDropdown final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &)>;

    CompactProductDropdown(const QString &label, QList<CompactDropdownChoice> choices, const QString &value,
        OnChanged onChanged, const std::optional<QString> &tooltip = std::nullopt, QWidget *parent = nullptr);

    void setChoices(QList<CompactDropdownChoice> choices, const QString &value);
    void setValue(const QString &value);
    // The value shown (the given value, or "all" when it is not a choice).
    QString value() const;
    const QList<CompactDropdownChoice> &choices() const { return choices_; }
    QString label() const;
    QComboBox *comboBox() const { return combo_; }

    // The field is as wide as its label and the value shown need, never
    // below this floor; past maximumFieldWidth a long value is cut.
    void setMinimumFieldWidth(int width);
    int neededWidth() const;
    // The width of the value shown, whole.
    int valueWidth() const;

    static constexpr int fieldHeight = 36;
    static constexpr int maximumFieldWidth = 360;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    void fill();
    void fitWidth();

    QList<CompactDropdownChoice> choices_;
    QString value_;
    OnChanged onChanged_;
    ThemedText *label_ = nullptr;
    QComboBox *combo_ = nullptr;
    bool filling_ = false;
    int minimumFieldWidth_ = 0;
};

// The choices of a classification filter: "all" ("Todos") followed by the
// id of every option in the given order (an id listed twice is offered
// once), each shown with the description of its first option.
QList<CompactDropdownChoice> productFilterChoices(const QList<ProductFilterOption> &options);

// The value a classification filter shows: the selected id when it is one of
// the options, else "all" (also when none is selected).
QString productFilterShownValue(const std::optional<QString> &selectedId, const QList<ProductFilterOption> &options);

// The classification filter dropdown of the product list, also in the
// pricing toolbar: a compact dropdown over one list of filter options. The
// handler receives the chosen id, "all" included.
class ProductFilterDropdown final : public QWidget {
    Q_OBJECT
public:
    ProductFilterDropdown(const QString &label, const std::optional<QString> &selectedId,
        const QList<ProductFilterOption> &options, CompactProductDropdown::OnChanged onChanged,
        QWidget *parent = nullptr);

    void setOptions(const std::optional<QString> &selectedId, const QList<ProductFilterOption> &options);
    CompactProductDropdown *field() const { return field_; }
    QString value() const;

    static constexpr int defaultWidth = 136;

private:
    CompactProductDropdown *field_ = nullptr;
};

} // namespace varno
