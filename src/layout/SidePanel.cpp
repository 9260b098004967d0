/*
 * Builds the desktop side panel as one vertical column: two alternative headers, a divider, one
 * NavButton per navigation item, and a closing stretch. The expanded header holds the logo, title,
 * version pill and branch count. The collapsed header holds the expand and status buttons. Only
 * one header is visible at a time, chosen by applyCollapsed from collapsed_. Clicks go out through
 * the ShellActions callbacks, and the controller pushes state back through setValues. Theme
 * changes re-run setDense, which restyles fonts and colours from the current theme.
 */
#include "layout/SidePanel.h"

#include "widgets/FlowLayout.h"
#include "layout/NavButton.h"
#include "layout/ShellPicture.h"
#include "layout/VersionPill.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace varno {

namespace {
// The left part of the product logo beside the title.
class LogoMark final : public QWidget {
public:
    explicit LogoMark(QWidget *parent)
        : QWidget(parent)
    {
        // Fixed square so paintLogoMark, which renders the logo's square view box into the whole
        // rect, never stretches it.
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintLogoMark(painter, QRectF(rect()));
    }
};

// A 1-pixel line in the side panel's text colour at 16 %.
class PanelDivider final : public QWidget {
public:
    explicit PanelDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is read from the theme on every paint, so the divider follows theme changes
        // without extra handling.
        painter.fillRect(rect(), withOpacity(orvella(this).sidebarText, 0.16));
    }
};
} // namespace

// The order of the constructor's closing calls matters. setDense needs the nav buttons, version
// pill, branch label and the named title to exist already.
SidePanel::SidePanel(const ShellActions &actions, QWidget *parent)
    : QWidget(parent)
    , actions_(actions)
{
    setObjectName(QStringLiteral("sidePanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 16, 12, 12);
    column->setSpacing(10);

    // Expanded header.
    expandedHeader_ = new QWidget(this);
    auto *expanded = new QVBoxLayout(expandedHeader_);
    expanded->setContentsMargins(0, 0, 0, 0);
    expanded->setSpacing(10);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new LogoMark(expandedHeader_), 0, Qt::AlignTop);
    // The object name is how setDense finds this label again, since no member keeps a pointer to
    // it.
    auto *title = new QLabel(QStringLiteral("Dovizerora Varno Zedorurad"), expandedHeader_);
    title->setObjectName(QStringLiteral("sidePanelTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    titleRow->addWidget(title, 1);
    collapseButton_ = new SidebarCollapseButton(expandedHeader_);
    collapseButton_->setCollapsed(false);
    titleRow->addWidget(collapseButton_, 0, Qt::AlignTop);
    expanded->addLayout(titleRow);
    auto *facts = new QWidget(expandedHeader_);
    auto *flow = new FlowLayout(facts, 8, 6);
    versionPill_ = new VersionPill(facts);
    flow->addWidget(versionPill_);
    branchCount_ = new QLabel(facts);
    branchCount_->setObjectName(QStringLiteral("sidePanelBranchCount"));
    flow->addWidget(branchCount_);
    expanded->addWidget(facts);
    column->addWidget(expandedHeader_);

    // Collapsed header.
    collapsedHeader_ = new QWidget(this);
    auto *collapsedColumn = new QVBoxLayout(collapsedHeader_);
    collapsedColumn->setContentsMargins(0, 0, 0, 0);
    collapsedColumn->setSpacing(8);
    expandButton_ = new SidebarCollapseButton(collapsedHeader_);
    expandButton_->setObjectName(QStringLiteral("sidebarExpandButton"));
    expandButton_->setCollapsed(true);
    collapsedColumn->addWidget(expandButton_, 0, Qt::AlignHCenter);
    statusButton_ = new SidebarStatusButton(collapsedHeader_);
    collapsedColumn->addWidget(statusButton_, 0, Qt::AlignHCenter);
    column->addWidget(collapsedHeader_);

    column->addWidget(new PanelDivider(this));

    for (const NavigationItem &item : navigationItems()) {
        auto *button = new NavButton(item.icon, item.label, this);
        button->setObjectName(QStringLiteral("nav_") + monitorViewName(item.view));
        // The view is copied out of the item so the lambda captures a value, not a reference into
        // the loop.
        const MonitorView view = item.view;
        connect(button, &QAbstractButton::clicked, this, [this, view] {
            // Each action is checked first because ShellActions members may be empty, and calling
            // an empty std::function throws.
            if (actions_.selectView)
                actions_.selectView(view);
        });
        navButtons_.push_back(button);
        column->addWidget(button);
    }
    column->addStretch(1);

    connect(collapseButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.setSidebarCollapsed)
            actions_.setSidebarCollapsed(true);
    });
    connect(expandButton_, &QAbstractButton::clicked, this, [this] {
        if (actions_.setSidebarCollapsed)
            actions_.setSidebarCollapsed(false);
    });
    const auto versionTap = [this] {
        if (actions_.versionTap)
            actions_.versionTap();
    };
    connect(versionPill_, &QAbstractButton::clicked, this, versionTap);
    connect(statusButton_, &QAbstractButton::clicked, this, versionTap);

    setDense(false);
    // This call passes collapsed_ unchanged, so it never reaches applyCollapsed. The explicit call
    // below is what hides the collapsed header at start.
    setValues(view_, 0, false);
    applyCollapsed();
}

void SidePanel::setValues(MonitorView view, qsizetype branchCount, bool collapsed)
{
    view_ = view;
    // Index i pairs button i with navigation item i, which holds because the constructor created
    // the buttons in that same order.
    for (std::size_t i = 0; i < navButtons_.size(); ++i)
        navButtons_[i]->setSelected(navigationItems()[i].view == view);
    branchCount_->setText(QString::number(branchCount) + QStringLiteral(" filiais cadastradas"));
    statusButton_->setBranchCount(branchCount);
    // The headers and margins are reapplied only when the flag actually flips, so a repeated call
    // with the same value leaves the layout alone.
    if (collapsed != collapsed_) {
        collapsed_ = collapsed;
        applyCollapsed();
    }
}

void SidePanel::applyCollapsed()
{
    expandedHeader_->setVisible(!collapsed_);
    collapsedHeader_->setVisible(collapsed_);
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Collapsed, the side margins shrink from 12 to 8 so the icon-only buttons have room.
    column->setContentsMargins(collapsed_ ? 8 : 12, 16, collapsed_ ? 8 : 12, 12);
    for (NavButton *button : navButtons_)
        button->setCollapsed(collapsed_);
}

void SidePanel::setDense(bool dense)
{
    dense_ = dense;
    for (NavButton *button : navButtons_)
        button->setDense(dense);
    versionPill_->setDense(dense);
    const Theme &theme = themeOf(this);
    // findChild searches recursively, so it finds the title even though its parent is
    // expandedHeader_, not the panel.
    auto *title = findChild<QLabel *>(QStringLiteral("sidePanelTitle"));
    QFont titleFont = theme.text.labelLarge.withSize(dense ? 12 : 13).withWeight(800).font();
    title->setFont(titleFont);
    // At most three lines of the title.
    title->setMaximumHeight(QFontMetrics(titleFont).lineSpacing() * 3 + 2);
    branchCount_->setFont(theme.text.bodySmall.font());
    branchCount_->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(orvella(this).sidebarText.name(QColor::HexArgb)));
    static_cast<QVBoxLayout *>(layout())->setSpacing(dense ? 6 : 10);
}

bool SidePanel::event(QEvent *event)
{
    // Re-applies the current density, which re-reads the theme's fonts and the sidebar text
    // colour.
    if (isThemeChange(event))
        setDense(dense_);
    return QWidget::event(event);
}

void SidePanel::paintEvent(QPaintEvent *)
{
    // The window's picture shows through; a veil darkens it towards the bottom.
    QPainter painter(this);
    // The vertical gradient goes from 5 % black at the top to 38 % at the bottom.
    QLinearGradient veil(0, 0, 0, height());
    veil.setColorAt(0, withOpacity(Qt::black, 0.05));
    veil.setColorAt(1, withOpacity(Qt::black, 0.38));
    painter.fillRect(rect(), veil);
}

} // namespace varno
