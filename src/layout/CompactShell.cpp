/*
 * Builds the narrow-window layout from top to bottom: a top bar, a row of navigation entries drawn
 * as icon-and-label buttons, a divider, and the body host. Each entry passes its click, with its
 * view, to the selectView action. The checked state is set from outside through setValues, which
 * marks the entry whose view matches the one shown. Entries are created in the order of
 * navigationItems(), and setValues pairs them with that same list by index. Density reaches only
 * the top bar.
 */
#include "layout/CompactShell.h"

#include "layout/ShellChrome.h"
#include "layout/TopBar.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"

#include <QBoxLayout>
#include <QPainter>

namespace varno {

namespace {
class NavigationBarBackground final : public QWidget {
public:
    explicit NavigationBarBackground(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("compactNavigationBar"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Paints the surface colour under the whole entry row, so the row stands apart from the
        // shell's background.
        painter.fillRect(rect(), orvella(this).surface);
    }
};
} // namespace

CompactNavEntry::CompactNavEntry(QString icon, QString label, QWidget *parent)
    : QAbstractButton(parent)
    , icon_(std::move(icon))
    , label_(std::move(label))
{
    // Checkable, so that isChecked carries the selected state that paintEvent draws.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label_);
    setToolTip(label_);
    // WA_Hover makes the widget repaint when the mouse enters or leaves, which the hover fill in
    // paintEvent needs.
    setAttribute(Qt::WA_Hover);
    // Expanding, so the entries spread across the row's width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CompactNavEntry::setSelected(bool selected)
{
    if (selected != isChecked())
        setChecked(selected);
}

QSize CompactNavEntry::sizeHint() const
{
    return { 96, 60 };
}
QSize CompactNavEntry::minimumSizeHint() const
{
    return { 48, 56 };
}

void CompactNavEntry::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // A 56 by 28 pill centred horizontally, 6 from the top. A radius of 14 makes its ends half
    // circles. Its bottom is at 34.
    const QRectF indicator(width() / 2.0 - 28, 6, 56, 28);
    if (selected || underMouse()) {
        painter.setPen(Qt::NoPen);
        // A hovered entry gets the indicator colour at half its alpha, and a selected entry gets
        // it in full.
        painter.setBrush(selected ? colors.navIndicator
                                  : QColor(colors.navIndicator.red(), colors.navIndicator.green(),
                                      colors.navIndicator.blue(), colors.navIndicator.alpha() / 2));
        painter.drawRoundedRect(indicator, 14, 14);
    }
    // The 22 by 22 icon is centred on the pill. It comes from the filled set when selected and
    // from the outlined set otherwise.
    paintMaterialIcon(painter, QRectF(indicator.center() - QPointF(11, 11), QSizeF(22, 22)),
        (selected ? QStringLiteral("filled/") : QStringLiteral("outlined/")) + icon_, colors.text);
    const TextStyle style = themeOf(this).text.labelMedium.withSize(12).withWeight(selected ? 700 : 500);
    painter.setFont(style.font());
    painter.setPen(colors.text);
    // With the 60-high size hint, the label box runs from 36 to 58 (22 high) and is inset by 2 on
    // each side.
    const QRectF textRect(2, indicator.bottom() + 2, width() - 4, height() - indicator.bottom() - 4);
    // Cut, the label reads whole in the entry's tooltip.
    painter.drawText(
        textRect, Qt::AlignHCenter | Qt::AlignTop, elideLine(label_, style.font(), textRect.width()).shown);
}

CompactShell::CompactShell(const ShellActions &actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("compactShell"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new TopBar(actions, this);
    column->addWidget(topBar_);
    navigationBar_ = new NavigationBarBackground(this);
    auto *row = new QHBoxLayout(navigationBar_);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(0);
    for (const NavigationItem &item : navigationItems()) {
        auto *entry = new CompactNavEntry(item.icon, item.label, navigationBar_);
        entry->setObjectName(QStringLiteral("compactNav_") + monitorViewName(item.view));
        const MonitorView view = item.view;
        // The action and the view are copied into the lambda, so a click does not depend on the
        // loop variable or on actions outliving the constructor. An empty action makes the click
        // do nothing.
        const auto select = actions.selectView;
        connect(entry, &QAbstractButton::clicked, this, [select, view] {
            if (select)
                select(view);
        });
        entries_.push_back(entry);
        row->addWidget(entry);
    }
    column->addWidget(navigationBar_);
    column->addWidget(new ShellDivider(this));
    bodyHost_ = new ShellBodyHost(this);
    // Stretch 1 gives the body host all the height left after the top bar, the navigation row and
    // the divider.
    column->addWidget(bodyHost_, 1);
}

void CompactShell::setValues(const ShellValues &values)
{
    topBar_->setView(values.view);
    topBar_->setRoutine(values.routine);
    topBar_->setThemeMode(values.themeMode);
    // The settings screen has no entry: none is marked while it is shown, as
    // in the side panel, so that no other screen seems to be the one open.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i]->setSelected(navigationItems()[i].view == values.view);
}

void CompactShell::setDense(bool dense)
{
    // Only the top bar changes with density. The navigation entries keep their fixed size hints.
    topBar_->setDense(dense);
}

void CompactShell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Fills the whole shell with the background colour behind its children.
    painter.fillRect(rect(), orvella(this).background);
}

} // namespace varno
