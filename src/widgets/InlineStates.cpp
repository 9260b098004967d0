/*
 * Builds three inline widgets: an empty state and an info state that share one icon-and-text row
 * inside a rounded box they paint themselves, differing only in colours, and a loading state with
 * a spinner beside text and no box. Each keeps a pointer to its text widget, so text() reads back
 * what is shown. Colours are given as callbacks that take the widget.
 */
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

constexpr int stateIconSize = 20;

TextStyle smallBody(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall;
}

// The row of the empty and the information states: the icon, then the text
// taking the remaining width, inside a rounded box painted by the owner.
ThemedText *buildRow(QWidget *owner, const QString &icon, const QString &text, ThemedIcon::ColorOf iconColor,
    ThemedText::ColorOf textColor)
{
    // Expanding horizontally so the box stretches across the space it is given.
    owner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(owner);
    // The margins keep the icon and text inside the rounded border.
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Aligned to the top so that beside a tall text the icon stays level with its first line.
    row->addWidget(new ThemedIcon(icon, stateIconSize, std::move(iconColor), owner), 0, Qt::AlignTop);
    auto *label = new ThemedText(text, smallBody, std::move(textColor), 0, owner);
    label->setObjectName(QStringLiteral("stateText"));
    // Stretch 1 gives the text all the width the icon leaves.
    row->addWidget(label, 1, Qt::AlignVCenter);
    return label;
}

void paintBox(QWidget *widget, const QColor &fill, const QColor &border)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1-pixel border lies on whole pixels and is not clipped at the
    // widget's edge.
    const QRectF box = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // Fill and stroke follow the same path, so the border covers the fill's antialiased edge.
    painter.fillPath(shape, fill);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace

InlineEmptyState::InlineEmptyState(const QString &icon, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    text_ = buildRow(
        this, icon, text, [](const QWidget *w) { return orvella(w).textHint; },
        [](const QWidget *w) { return orvella(w).textSoft; });
}

QString InlineEmptyState::text() const
{
    return text_->text();
}

void InlineEmptyState::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    paintBox(this, colors.surfaceMuted, colors.border);
}

InlineInfoState::InlineInfoState(const QString &icon, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    text_ = buildRow(
        this, icon, text, [](const QWidget *) { return brandColor(); }, nullptr);
}

QString InlineInfoState::text() const
{
    return text_->text();
}

void InlineInfoState::paintEvent(QPaintEvent *)
{
    // The brand colour at 10% opacity fills the box and at 35% draws its border.
    paintBox(this, withOpacity(brandColor(), 0.10), withOpacity(brandColor(), 0.35));
}

InlineLoadingState::InlineLoadingState(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    // No side margins and no box, so the loading row lines up with the content around it.
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    spinner_ = new CircularSpinner(this, 18, 2);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    text_ = new ThemedText(
        text, [](const QWidget *w) { return themeOf(w).text.bodyMedium; }, nullptr, 0, this);
    text_->setObjectName(QStringLiteral("stateText"));
    row->addWidget(text_, 1, Qt::AlignVCenter);
}

QString InlineLoadingState::text() const
{
    return text_->text();
}

} // namespace varno
