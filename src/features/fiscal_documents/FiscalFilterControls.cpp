// The small controls of the fiscal-documents filter panel and form, apart
// from the form that places them: the outlined dropdown and text fields, the
// compact switch and its row, the date field and the compact buttons.
#include "features/fiscal_documents/FiscalFilterControls.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Clock.h"
#include "helpers/TextController.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Dialogs.h"
#include "theme/AppOrvellaTheme.h"
#include "helpers/PlainText.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStandardItemModel>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// The label stands on the field's top edge: the outline starts this far down.
constexpr int filterFieldNotch = 6;
// Field heights in pixels: outlined fields use one or the other through sizeHint, and the date
// field always uses the compact one.
constexpr int filterCompactHeight = 36;
constexpr int filterStandardHeight = 44;

QFont pixelFont(QFont font, qreal pixels, int weight = -1)
{
    // Rounded to whole pixels and kept at least 1, because setPixelSize ignores zero and negative
    // sizes.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    // A weight of -1 or 0 keeps the font's own weight.
    if (weight > 0)
        font.setWeight(QFont::Weight(weight));
    return font;
}

void fillRounded(QPainter &painter, const QRectF &box, qreal radius, const QColor &color)
{
    // Saved and restored so antialiasing does not carry over to later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, color);
    painter.restore();
}

// Paints a field's floating label over its top edge and returns the gap it
// leaves in the outline.
QRectF paintFloatingLabel(QPainter &painter, const QString &label, const QFont &font, const QColor &color, qreal left)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(label);
    // Centred on y = filterFieldNotch, the outline's top edge; with a 14 px line height the text
    // box runs from y = -1 to 13.
    const QRectF text(left, filterFieldNotch - metrics.height() / 2, width, metrics.height());
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
    painter.restore();
    // Padded by 3 px on each side so the outline stops just short of the label text.
    return text.adjusted(-3, 0, 3, 0);
}

} // namespace

void paintNotchedOutline(
    QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal width, const QRectF &notch)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // An empty notch draws the whole outline without clipping.
    if (!notch.isEmpty()) {
        QPainterPath clip;
        // The clip area is the box grown by 2 px, so a stroke up to 2 px wide is not cut; only the
        // notch is subtracted from it.
        clip.addRect(QRectF(box).adjusted(-2, -2, 2, 2));
        QPainterPath gap;
        gap.addRect(notch);
        painter.setClipPath(clip.subtracted(gap));
    }
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

// --- outlined field ----------------------------------------------------------

FiscalOutlinedField::FiscalOutlinedField(const QString &label, bool compact, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , compact_(compact)
{
    // The height is fixed to sizeHint's compact or standard value; only the width stretches.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(label);
    // The control stands below the floating label, inside the outline.
    auto *layout = new QHBoxLayout(this);
    // The top margin of 12 or 15 px puts the control below the floating label; the sides and
    // bottom stay tight inside the outline.
    layout->setContentsMargins(6, compact ? 12 : 15, 4, 2);
    layout->setSpacing(0);
}

void FiscalOutlinedField::setControl(QWidget *control)
{
    control_ = control;
    const QMargins margins = layout()->contentsMargins();
    control->setMinimumHeight(0);
    // The control fills what the margins leave: compact 36 - 12 - 2 = 22 px, standard 44 - 15 - 2
    // = 27 px.
    control->setMaximumHeight(sizeHint().height() - margins.top() - margins.bottom());
    layout()->addWidget(control);
    // Focusing the field, for example by Tab, hands focus to the control.
    setFocusProxy(control);
    // The field watches the control so it can repaint its outline and label when the control's
    // focus or hover changes.
    control->installEventFilter(this);
    // Called after control_ is set, because applyFonts does nothing without a control.
    applyFonts();
}

QFont FiscalOutlinedField::labelFont() const
{
    return pixelFont(font(), compact_ ? 10 : 12, 600);
}

QFont FiscalOutlinedField::valueFont() const
{
    return pixelFont(themeOf(this).text.bodyMedium.font(), compact_ ? 11 : 14);
}

void FiscalOutlinedField::applyFonts()
{
    if (!control_)
        return;
    control_->setFont(valueFont());
    const AppOrvellaColors &colors = orvella(this);
    QPalette palette = control_->palette();
    // The control's text colours follow the theme, and its base is transparent so the field's own
    // fill shows through.
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::ButtonText, QPalette::WindowText })
        palette.setColor(role, colors.text);
    palette.setColor(QPalette::PlaceholderText, colors.textHint);
    palette.setColor(QPalette::Base, Qt::transparent);
    control_->setPalette(palette);
}

QSize FiscalOutlinedField::sizeHint() const
{
    return { 150, compact_ ? filterCompactHeight : filterStandardHeight };
}

QSize FiscalOutlinedField::minimumSizeHint() const
{
    return { 60, sizeHint().height() };
}

bool FiscalOutlinedField::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus and hover change how the field is drawn, so only these four events trigger a
    // repaint; the event is never consumed.
    if (watched == control_
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || event->type() == QEvent::Enter
            || event->type() == QEvent::Leave))
        update();
    return QWidget::eventFilter(watched, event);
}

bool FiscalOutlinedField::event(QEvent *event)
{
    // Fonts and palette were set explicitly on the control, so a theme change would not reach them
    // without this.
    if (isThemeChange(event))
        applyFonts();
    return QWidget::event(event);
}

void FiscalOutlinedField::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    const bool focused = control_ && control_->hasFocus();
    const bool hovered = control_ && control_->underMouse();
    // The box starts filterFieldNotch px down to leave room for the label; the half-pixel inset
    // keeps 1 px lines sharp.
    const QRectF box = QRectF(rect()).adjusted(0.5, filterFieldNotch + 0.5, -0.5, -0.5);
    fillRounded(painter, box, 4, theme.input.filled ? theme.input.fillColor : colors.panel);
    // Focus outranks hover, and hover outranks the resting border colour.
    const QColor edge = focused ? theme.scheme.primary : hovered ? colors.textSoft : colors.borderStrong;
    QRectF notch;
    // A label that does not float is drawn inside the box as a placeholder, elided to the box
    // width minus 16 px.
    if (labelFloats())
        notch = paintFloatingLabel(painter, label_, labelFont(), focused ? theme.scheme.primary : colors.textSoft, 10);
    else {
        const QFont font = valueFont();
        painter.setFont(font);
        painter.setPen(colors.textHint);
        painter.drawText(box.adjusted(10, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(font).elidedText(label_, Qt::ElideRight, box.width() - 16));
    }
    // The outline is 2 px wide while focused and 1 px otherwise, with the label's gap left open.
    paintNotchedOutline(painter, box, 4, edge, focused ? 2 : 1, notch);
}

// --- dropdown ----------------------------------------------------------------

FiscalFilterDropdown::FiscalFilterDropdown(const QString &label, QList<FiscalFilterChoice> choices,
    const QString &value, OnChanged onChanged, bool compact, QWidget *parent)
    : FiscalOutlinedField(label, compact, parent)
    , choices_(std::move(choices))
    , value_(value)
    , onChanged_(std::move(onChanged))
    , unknownLabel_([](const QString &unknown) { return unknown; })
{
    setObjectName(QStringLiteral("fiscalFilterDropdown"));
    combo_ = new QComboBox(this);
    combo_->setFrame(false);
    // The combo shrinks toward its minimum of 4 characters rather than growing to its longest
    // entry.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(4);
    combo_->setAccessibleName(label);
    setControl(combo_);
    fill();
    // Only the operator's pick: a value set from the state is never reported.
    connect(combo_, &QComboBox::activated, this, [this](int index) { choose(index); });
}

void FiscalFilterDropdown::choose(int index)
{
    // Any index past the choices is the extra entry for an unknown value; refilling puts the combo
    // back on it without reporting a change.
    if (index < 0 || index >= choices_.size()) {
        // The extra entry of a value that is none of the choices.
        fill();
        return;
    }
    // value_ stays as it was here; it is only updated through setValue or setChoices.
    combo_->setCurrentIndex(index);
    // The callback receives the choice's value, not its label.
    if (onChanged_)
        onChanged_(choices_.at(index).value);
}

void FiscalFilterDropdown::setChoices(QList<FiscalFilterChoice> choices, const QString &value)
{
    // Nothing changed: the combo is not cleared and refilled.
    if (choices == choices_ && value == value_)
        return;
    choices_ = std::move(choices);
    value_ = value;
    fill();
}

void FiscalFilterDropdown::setValue(const QString &value)
{
    // The count check makes a first call fill an empty combo even when the value already matches.
    if (value == value_ && combo_->count() > 0)
        return;
    value_ = value;
    fill();
}

void FiscalFilterDropdown::setUnknownLabel(std::function<QString(const QString &)> unknownLabel)
{
    unknownLabel_ = std::move(unknownLabel);
    fill();
}

QString FiscalFilterDropdown::currentText() const
{
    return combo_->currentText();
}

void FiscalFilterDropdown::fill()
{
    // Signals are blocked, so clearing, adding and reselecting entries emit nothing.
    const QSignalBlocker block(combo_);
    int current = -1;
    combo_->clear();
    for (int i = 0; i < choices_.size(); ++i) {
        combo_->addItem(choices_[i].label, choices_[i].value);
        combo_->setItemData(i, plainToolTip(choices_[i].label), Qt::ToolTipRole);
        // With duplicate values the first matching choice is selected.
        if (choices_[i].value == value_ && current < 0)
            current = i;
    }
    // A value that matches no choice gets an extra disabled entry, labelled through unknownLabel_
    // and selected. Choices "all" and "x" with value "y" give three entries, the third disabled
    // and shown as "y".
    if (current < 0) {
        combo_->addItem(unknownLabel_ ? unknownLabel_(value_) : value_, value_);
        current = combo_->count() - 1;
        // Disabling the entry only takes effect when the combo uses a QStandardItemModel, which is
        // its default model.
        if (auto *items = qobject_cast<QStandardItemModel *>(combo_->model()))
            if (QStandardItem *item = items->item(current))
                item->setEnabled(false);
    }
    combo_->setCurrentIndex(current);
    // The tooltip follows whatever entry ended up selected.
    setPlainToolTip(combo_, combo_->currentText());
}

// --- text field --------------------------------------------------------------

FiscalFilterTextField::FiscalFilterTextField(const QString &label, TextController *controller, bool numeric,
    std::function<void()> onEdited, std::function<void()> onSubmit, QWidget *parent)
    : FiscalOutlinedField(label, true, parent)
{
    setObjectName(QStringLiteral("fiscalFilterTextField"));
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setAccessibleName(label);
    // The field starts from the controller's text; with no controller it starts empty and stays
    // unbound.
    edit_->setText(controller ? controller->text() : QString());
    if (numeric)
        edit_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhPreferNumbers);
    setControl(edit_);
    // Held weakly, so edits stop reaching a controller that has been destroyed.
    const QPointer<TextController> bound(controller);
    // textEdited fires only for the operator's typing, not for setText, so a change pushed from
    // the controller does not loop back into it.
    connect(edit_, &QLineEdit::textEdited, this, [this, bound, onEdited = std::move(onEdited)](const QString &text) {
        if (bound)
            bound->setText(text);
        // Repainted because the label floats or drops as text appears or disappears.
        update();
        if (onEdited)
            onEdited();
    });
    if (controller)
        connect(controller, &TextController::textChanged, edit_, [this](const QString &text) {
            // Only a change from elsewhere (the filters cleared) reaches the
            // field: its own edits already read the same.
            if (edit_->text() != text)
                edit_->setText(text);
            update();
        });
    // Pressing Enter in the field submits.
    connect(edit_, &QLineEdit::returnPressed, this, [onSubmit = std::move(onSubmit)] {
        if (onSubmit)
            onSubmit();
    });
}

bool FiscalFilterTextField::labelFloats() const
{
    // The label floats while the field has focus or text; otherwise it is drawn inside the box as
    // a placeholder.
    return edit_->hasFocus() || !edit_->text().isEmpty();
}

// --- switch ------------------------------------------------------------------

FiscalFilterSwitch::FiscalFilterSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , value_(value)
    , onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("fiscalFilterSwitch"));
    // 36 by 32 px, the same height as its row.
    setFixedSize(36, 32);
    // Reached by Tab only, so a click toggles the switch without taking focus.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void FiscalFilterSwitch::setValue(bool value)
{
    // An unchanged value does not repaint.
    if (value == value_)
        return;
    value_ = value;
    update();
}

void FiscalFilterSwitch::toggle()
{
    // Toggling does not change value_; it asks the owner for the opposite value, and the thumb
    // moves only when the owner calls setValue.
    if (onChanged_)
        onChanged_(!value_);
}

void FiscalFilterSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts only when the left button is released inside the switch, so pressing and then dragging
    // out cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle();
    event->accept();
}

void FiscalFilterSwitch::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and Enter toggle like a click; other keys go to the base handler.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        toggle();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FiscalFilterSwitch::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    // When the theme has no switch style, a fallback is built from the scheme's primary, outline
    // and container colours.
    const SwitchStyle style = theme.switchStyle.value_or(SwitchStyle { theme.scheme.primary, theme.scheme.outline,
        withOpacity(theme.scheme.primary, 0.32), theme.scheme.surfaceContainerHighest });
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The toolkit's 52 by 32 switch, scaled into the box.
    const qreal scale = 36.0 / 52.0;
    // The track is 36 px wide and 32 × 36/52 ≈ 22.2 px tall, centred vertically: in the 32 px box
    // its top is at about 4.9.
    const QRectF track(0, (height() - 32 * scale) / 2, 36, 32 * scale);
    QPainterPath shape;
    shape.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(shape, value_ ? style.trackSelected : style.trackUnselected);
    // Only the off state gets an outline, drawn in the unselected thumb colour.
    if (!value_) {
        painter.setPen(QPen(style.thumbUnselected, 1.4));
        painter.drawPath(shape);
    }
    // The thumb radius is about 8.3 px on and 5.5 px off, scaled from 12 and 8.
    const qreal radius = (value_ ? 12 : 8) * scale;
    // The thumb centre sits half a track height in from the right end when on and from the left
    // end when off.
    const qreal centreX = value_ ? track.right() - track.height() / 2 : track.left() + track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(value_ ? style.thumbSelected : style.thumbUnselected);
    painter.drawEllipse(QPointF(centreX, track.center().y()), radius, radius);
    // Focus shows as a ring 1 px outside the track.
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(theme.scheme.primary, 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), track.height() / 2 + 1, track.height() / 2 + 1);
    }
}

FiscalFilterSwitchRow::FiscalFilterSwitchRow(
    const QString &label, bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , label_(label)
{
    setObjectName(QStringLiteral("fiscalFilterSwitchRow"));
    setAccessibleName(label);
    setToolTip(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A fixed 32 px height, matching the switch.
    setFixedHeight(32);
    auto *row = new QHBoxLayout(this);
    // The 10 px left margin matches where the label is painted; the stretch pushes the switch to
    // the right edge.
    row->setContentsMargins(10, 0, 2, 0);
    row->addStretch(1);
    switch_ = new FiscalFilterSwitch(value, std::move(onChanged), this);
    switch_->setAccessibleName(label);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
}

void FiscalFilterSwitchRow::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, box, 8, theme.input.filled ? theme.input.fillColor : colors.panel);
    paintNotchedOutline(painter, box, 8, colors.border, 1, {});
    const QFont font = pixelFont(theme.text.bodyMedium.font(), 11);
    // The label may use the space from x = 10 up to 6 px short of the switch.
    const qreal textWidth = switch_->geometry().left() - 6 - 10;
    // The label wraps onto at most two lines, with the last one elided.
    const QStringList lines = elidedLines(label_, font, textWidth, 2);
    const qreal lineHeight = QFontMetricsF(font).height();
    // The block of lines is centred vertically in the row.
    paintLines(painter, lines, font, colors.text, QPointF(10, (height() - lineHeight * lines.size()) / 2));
}

// --- date field --------------------------------------------------------------

FiscalDocumentDateField::FiscalDocumentDateField(
    const QString &label, std::optional<QDate> date, OnChanged onChanged, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , date_(date)
    , onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("fiscalDocumentDateField"));
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Always compact height, so it lines up with the compact outlined fields beside it.
    setFixedHeight(filterCompactHeight);
    setCursor(Qt::PointingHandCursor);
    // Mouse tracking sends move events without a button pressed, so the clear button's hover
    // highlight follows the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

void FiscalDocumentDateField::setDate(std::optional<QDate> date)
{
    if (date == date_)
        return;
    date_ = date;
    update();
}

QString FiscalDocumentDateField::text() const
{
    // With no date the field shows "Todas as datas", painted in the softer colour.
    return date_ ? formatCertificateDate(*date_) : QStringLiteral("Todas as datas");
}

QRect FiscalDocumentDateField::boxRect() const
{
    // The outline starts filterFieldNotch px down, leaving room for the floating label above it.
    return rect().adjusted(0, filterFieldNotch, 0, 0);
}

std::optional<QRect> FiscalDocumentDateField::clearRect() const
{
    if (!date_)
        return std::nullopt;
    const QRect box = boxRect();
    // A 22 by 22 px hit area near the right edge, covering the 16 px icon drawn there; it exists
    // only while a date is set.
    return QRect(box.right() - 8 - 20, box.center().y() - 10, 22, 22);
}

QString FiscalDocumentDateField::clearTooltip() const
{
    return QStringLiteral("Limpar ") + label_;
}

void FiscalDocumentDateField::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(painter, box, 8, theme.input.filled ? theme.input.fillColor : colors.panel);
    const QFont labelFont = pixelFont(font(), 10, 600);
    const QRectF notch = paintFloatingLabel(painter, label_, labelFont, colors.textSoft, 10);
    paintNotchedOutline(painter, box, 8, underMouse() ? colors.textSoft : colors.borderStrong, 1, notch);
    const QFont valueFont = pixelFont(theme.text.bodyMedium.font(), 11);
    const QRectF textRect = box.adjusted(10, 0, -30, 0);
    painter.setFont(valueFont);
    painter.setPen(date_ ? colors.text : colors.textSoft);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(valueFont).elidedText(text(), Qt::ElideRight, textRect.width()));
    const QRectF icon(box.right() - 8 - 16, box.center().y() - 8, 16, 16);
    if (const auto clear = clearRect()) {
        // Hover is read from the cursor position at paint time; mouse moves and Leave events
        // trigger the repaints.
        if (clear->contains(mapFromGlobal(QCursor::pos())))
            fillRounded(painter, QRectF(*clear), 11, withOpacity(colors.textSoft, 0.12));
        // A set date shows a close icon that clears it; an empty field shows a calendar icon.
        paintMaterialIcon(painter, icon, QStringLiteral("outlined/close"), colors.textSoft);
    } else {
        paintMaterialIcon(painter, icon, QStringLiteral("outlined/calendar_today"), colors.textSoft);
    }
}

void FiscalDocumentDateField::mouseMoveEvent(QMouseEvent *event)
{
    update();
    QWidget::mouseMoveEvent(event);
}

void FiscalDocumentDateField::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases with another button or outside the field are not accepted and do nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    event->accept();
    // Clearing only reports no date; date_ changes when the owner calls setDate.
    if (const auto clear = clearRect(); clear && clear->contains(event->position().toPoint())) {
        if (onChanged_)
            onChanged_(std::nullopt);
        return;
    }
    openPicker();
}

bool FiscalDocumentDateField::event(QEvent *event)
{
    // The tooltip appears only over the clear area and is hidden elsewhere; returning true stops
    // any default tooltip.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const auto clear = clearRect(); clear && clear->contains(help->pos()))
            QToolTip::showText(help->globalPos(), clearTooltip(), this, *clear);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Leave)
        update();
    // Keys are handled in event(), and space, Return and Enter are consumed there.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            openPicker();
            return true;
        }
    }
    return QWidget::event(event);
}

namespace {
QCoro::Task<> pickFilterDate(QPointer<FiscalDocumentDateField> field, QString label, std::optional<QDate> date,
    std::function<void(std::optional<QDate>)> onChanged, std::function<void()> done)
{
    try {
        const QDate today = Clock::now().date();
        // The picker's range runs from the first day of 2000 to the first of January ten years
        // after the current year; the initial date is clamped into it, so a stored date before
        // 2000 opens at the range's first day.
        const QDate first(2000, 1, 1);
        const QDate last(today.year() + 10, 1, 1);
        const QDate initial = std::clamp(date.value_or(today), first, last);
        const std::optional<QDate> picked =
            co_await platform::dialogs().pickDate(field ? field->window() : nullptr, label, first, last, initial);
        // The field was destroyed while the dialog was open: neither the busy flag nor the
        // callback is touched.
        if (!field)
            co_return;
        // done runs before the callback and also when the dialog was cancelled, so the field can
        // open another picker.
        done();
        if (picked && onChanged)
            onChanged(*picked);
    } catch (...) {
        // A failure is only logged, and the busy flag is still reset so the field does not stay
        // locked.
        qCritical("The period's date picker failed.");
        if (field)
            done();
    }
}
} // namespace

void FiscalDocumentDateField::openPicker()
{
    // While a picker is open, further clicks and keys are ignored.
    if (picking_)
        return;
    picking_ = true;
    const QPointer<FiscalDocumentDateField> self(this);
    (void)pickFilterDate(self, label_, date_, onChanged_, [self] {
        if (self)
            self->picking_ = false;
    });
}

// --- action button -----------------------------------------------------------

FiscalFilterActionButton::FiscalFilterActionButton(
    const QString &label, PressHandler onPressed, const QString &icon, bool outlined, QWidget *parent)
    : OPressable(parent)
    , label_(label)
    , icon_(icon)
    , outlined_(outlined)
{
    setObjectName(QStringLiteral("fiscalFilterActionButton"));
    // The button takes exactly its sizeHint, which depends on the label.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(label);
    setAccessibleName(label);
    setOnPressed(std::move(onPressed));
}

void FiscalFilterActionButton::setLabel(const QString &label, const QString &icon)
{
    if (label == label_ && icon == icon_)
        return;
    label_ = label;
    icon_ = icon;
    setToolTip(label);
    setAccessibleName(label);
    // The size hint depends on the label, so the layout must be told it changed.
    updateGeometry();
    update();
}

QFont FiscalFilterActionButton::labelFont() const
{
    QFont font = themeOf(this).text.labelLarge.font();
    font.setWeight(QFont::ExtraBold);
    // 10.5 px: pixel sizes are whole, so the point size carries the half.
    font.setPointSizeF(10.5 * 72.0 / std::max(1.0, qreal(logicalDpiY())));
    return font;
}

QSize FiscalFilterActionButton::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    // Width is 9 px padding, a 14 px icon, a 6 px gap, the text and 9 px padding: a 60 px label
    // gives 98 px.
    const qreal width = 9 + 14 + 6 + metrics.horizontalAdvance(label_) + 9;
    // Height is 6 px above and below the taller of the icon and the text line, and never less than
    // 32 px.
    const qreal height = std::max<qreal>(32, 6 + std::max<qreal>(14, metrics.height()) + 6);
    return { int(std::ceil(width)), int(std::ceil(height)) };
}

void FiscalFilterActionButton::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The outlined button draws in primary on no fill; the filled one draws in onPrimary on
    // primary.
    const QColor foreground = outlined_ ? theme.scheme.primary : theme.scheme.onPrimary;
    QPainterPath shape;
    shape.addRoundedRect(box, 7, 7);
    if (outlined_) {
        painter.setPen(QPen(withOpacity(theme.scheme.primary, 0.5), 1));
        painter.drawPath(shape);
    } else {
        painter.fillPath(shape, theme.scheme.primary);
    }
    // Pressable buttons get a foreground overlay: 14% while pressed, 8% on hover or visible focus.
    if (canPress() && (isPressedDown() || isHovered() || hasVisibleFocus()))
        painter.fillPath(shape, withOpacity(foreground, isPressedDown() ? 0.14 : 0.08));
    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const qreal content = 14 + 6 + metrics.horizontalAdvance(label_);
    // The icon and label are centred together as one block.
    qreal x = box.center().x() - content / 2;
    paintMaterialIcon(painter, QRectF(x, box.center().y() - 7, 14, 14), icon_, foreground);
    // Skips past the 14 px icon and the 6 px gap.
    x += 20;
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, label_);
}

} // namespace varno
