#include "widgets/InlineStates.h"

#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace varno {

namespace {

constexpr int iconSize = 20;

// The row shared by the empty and the information states: icon, then text
// taking the remaining width, inside a rounded box.
void buildRow(QWidget *owner, ThemedIcon *&icon, QLabel *&text, const QString &iconName, const QString &message,
              ThemedIcon::ColorOf iconColor)
{
    owner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(owner);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    icon = new ThemedIcon(iconName, iconSize, std::move(iconColor), owner);
    row->addWidget(icon, 0, Qt::AlignTop);
    text = makeViewLabel(owner, QStringLiteral("stateText"));
    text->setText(message);
    row->addWidget(text, 1);
}

void paintBox(QWidget *widget, const QColor &fill, const QColor &border)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace

InlineEmptyState::InlineEmptyState(const QString &icon, const QString &text, QWidget *parent) : QWidget(parent)
{
    buildRow(this, icon_, text_, icon, text, [](const QWidget *w) { return orvella(w).textHint; });
    applyLook();
}

QString InlineEmptyState::text() const { return text_->text(); }

void InlineEmptyState::applyLook() { styleLabel(text_, themeOf(this).text.bodySmall, orvella(this).textSoft); }

bool InlineEmptyState::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyLook();
    return QWidget::event(event);
}

void InlineEmptyState::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    paintBox(this, colors.surfaceMuted, colors.border);
}

InlineInfoState::InlineInfoState(const QString &icon, const QString &text, QWidget *parent) : QWidget(parent)
{
    buildRow(this, icon_, text_, icon, text, [](const QWidget *) { return brandColor(); });
    applyLook();
}

QString InlineInfoState::text() const { return text_->text(); }

void InlineInfoState::applyLook()
{
    const Theme &theme = themeOf(this);
    styleLabel(text_, theme.text.bodySmall, styleColor(theme.text.bodySmall, theme));
}

bool InlineInfoState::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyLook();
    return QWidget::event(event);
}

void InlineInfoState::paintEvent(QPaintEvent *)
{
    paintBox(this, withOpacity(brandColor(), 0.10), withOpacity(brandColor(), 0.35));
}

InlineLoadingState::InlineLoadingState(const QString &text, QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    spinner_ = new CircularSpinner(this, 18, 2);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    text_ = makeViewLabel(this, QStringLiteral("stateText"));
    text_->setText(text);
    row->addWidget(text_, 1);
    applyLook();
}

QString InlineLoadingState::text() const { return text_->text(); }

void InlineLoadingState::applyLook()
{
    const Theme &theme = themeOf(this);
    styleLabel(text_, theme.text.bodyMedium, styleColor(theme.text.bodyMedium, theme));
}

bool InlineLoadingState::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyLook();
    return QWidget::event(event);
}

} // namespace varno
