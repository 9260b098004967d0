#pragma once

#include "orvella_gallery/buttons/OrvellaButtons.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QColor;
class QComboBox;
class QLineEdit;
class QPainter;

namespace varno {

class TextController;

// One choice of a filter dropdown: the text shown and the value it stands for.
struct FiscalFilterChoice {
    QString label;
    QString value;
    bool operator==(const FiscalFilterChoice &) const = default;
};

// An outlined field with its label floating on the top edge, around one of
// Qt's own controls (a combo box or a line edit, drawn by the application
// style without a frame of their own). A text field's label rests inside
// it while it is empty and unfocused.
class FiscalOutlinedField : public QWidget {
    Q_OBJECT
public:
    QString label() const { return label_; }
    QWidget *control() const { return control_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FiscalOutlinedField(const QString &label, bool compact, QWidget *parent);
    void setControl(QWidget *control);
    // Whether the label stands on the edge (else inside, as a hint).
    virtual bool labelFloats() const { return true; }

    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

    QFont labelFont() const;
    QFont valueFont() const;

private:
    void applyFonts();

    QString label_;
    bool compact_;
    QWidget *control_ = nullptr;
};

// A labelled dropdown over a list of choices. Only the operator's choice
// calls the handler; setValue from the state never does. A value that is
// not among the choices is shown as an extra entry that cannot be picked,
// labelled by `unknownLabel`.
class FiscalFilterDropdown final : public FiscalOutlinedField {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QString> value)>;
    FiscalFilterDropdown(const QString &label, QList<FiscalFilterChoice> choices, const QString &value,
        OnChanged onChanged, bool compact = true, QWidget *parent = nullptr);

    void setChoices(QList<FiscalFilterChoice> choices, const QString &value);
    void setValue(const QString &value);
    void setUnknownLabel(std::function<QString(const QString &value)> unknownLabel);
    QString value() const { return value_; }
    QString currentText() const;
    const QList<FiscalFilterChoice> &choices() const { return choices_; }
    QComboBox *comboBox() const { return combo_; }
    // Picks the entry as the operator would.
    void choose(int index);

private:
    void fill();

    QList<FiscalFilterChoice> choices_;
    QString value_;
    OnChanged onChanged_;
    std::function<QString(const QString &)> unknownLabel_;
    QComboBox *combo_ = nullptr;
};

// A text filter bound to a text controller of the state: each edit goes to
// the controller and to onEdited; Enter calls onSubmit. The field is never
// rebuilt, so focus and caret stay while the screen redraws around it.
class FiscalFilterTextField final : public FiscalOutlinedField {
    Q_OBJECT
public:
    FiscalFilterTextField(const QString &label, TextController *controller, bool numeric,
        std::function<void()> onEdited, std::function<void()> onSubmit, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return edit_; }

protected:
    bool labelFloats() const override;

private:
    QLineEdit *edit_ = nullptr;
};

// The compact switch of a filter row: the toolkit's switch shrunk into 36 by
// 32; a tap passes the opposite value on (the owner sets the new one).
class FiscalFilterSwitch final : public QWidget {
    Q_OBJECT
public:
    FiscalFilterSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    bool value() const { return value_; }
    void setValue(bool value);
    void toggle();
    QSize sizeHint() const override { return { 36, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool value_;
    std::function<void(bool)> onChanged_;
};

// A switch row of the form: 32 high, the label at the left, the switch at
// the right.
class FiscalFilterSwitchRow final : public QWidget {
    Q_OBJECT
public:
    FiscalFilterSwitchRow(
        const QString &label, bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    FiscalFilterSwitch *filterSwitch() const { return switch_; }
    QString label() const { return label_; }
    QSize sizeHint() const override { return { 160, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString label_;
    FiscalFilterSwitch *switch_;
};

// A date filter: "Todas as datas" or the date, a calendar icon, or a clear
// button once a date is set; a tap elsewhere opens the date picker between
// 1 January 2000 and 1 January ten years after the current one.
class FiscalDocumentDateField final : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(std::optional<QDate>)>;
    FiscalDocumentDateField(
        const QString &label, std::optional<QDate> date, OnChanged onChanged, QWidget *parent = nullptr);

    void setDate(std::optional<QDate> date);
    const std::optional<QDate> &date() const { return date_; }
    QString label() const { return label_; }
    QString text() const;
    // The clear button's place (none without a date) and tooltip.
    std::optional<QRect> clearRect() const;
    QString clearTooltip() const;
    // Opens the picker as a tap does.
    void openPicker();

    QSize sizeHint() const override { return { 130, 36 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect boxRect() const;

    QString label_;
    std::optional<QDate> date_;
    OnChanged onChanged_;
    bool picking_ = false;
};

// The compact buttons of the filter panel and form: outlined or filled, the
// icon before the label, the label as tooltip.
class FiscalFilterActionButton final : public OPressable {
    Q_OBJECT
public:
    FiscalFilterActionButton(
        const QString &label, PressHandler onPressed, const QString &icon, bool outlined, QWidget *parent = nullptr);
    void setLabel(const QString &label, const QString &icon);
    QString label() const { return label_; }
    QString icon() const { return icon_; }
    bool outlined() const { return outlined_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString label_;
    QString icon_;
    bool outlined_;
};

// A rounded outline with a gap for a floating label (none when the notch is
// empty), as the filter fields and the form draw it.
void paintNotchedOutline(
    QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal width, const QRectF &notch);

} // namespace varno
