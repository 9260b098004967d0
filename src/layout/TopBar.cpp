/*
 * The bar above the body holds a title block and four action widgets, laid out either on one row
 * or on two. arrange rebuilds the two row layouts only when the row mode changes. rearrange picks
 * the mode through fitsOnOneRow and runs after each change of view, density, theme or size. Clicks
 * go out through the ShellActions callbacks, while the routine and theme mode come in through
 * setters that forward to the child widgets. Painting fills a theme gradient whose top-left corner
 * may be rounded.
 */
#include "layout/TopBar.h"

#include "layout/ThemeModeButton.h"
#include "layout/VarnoFiscalCountdownPill.h"
#include "layout/VersionPill.h"
#include "models/MonitorViewTitles.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace varno {

TopBar::TopBar(const ShellActions &actions, QWidget *parent)
    : QWidget(parent)
    , actions_(actions)
{
    setObjectName(QStringLiteral("topBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    titleBlock_ = new QWidget(this);
    auto *titleColumn = new QVBoxLayout(titleBlock_);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    title_ = new ElidedLabel(titleBlock_);
    title_->setObjectName(QStringLiteral("topBarTitle"));
    // The colour is given as a function of the widget, so the label can re-read it from the
    // current theme rather than fixing it once.
    title_->setColorRole([](const QWidget *widget) { return orvella(widget).appBarForeground; });
    subtitle_ = new ElidedLabel(titleBlock_);
    subtitle_->setObjectName(QStringLiteral("topBarSubtitle"));
    subtitle_->setColorRole([](const QWidget *widget) { return orvella(widget).textSoft; });
    titleColumn->addWidget(title_);
    titleColumn->addWidget(subtitle_);

    pill_ = new VarnoFiscalCountdownPill(this);
    themeButton_ = new ThemeModeButton(this);
    // The button only reports a choice; the new mode comes back later through setThemeMode.
    themeButton_->setOnSelected([this](ThemeMode mode) {
        if (actions_.setThemeMode)
            actions_.setThemeMode(mode);
    });
    versionPill_ = new VersionPill(this);
    connect(versionPill_, &QAbstractButton::clicked, this, [this] {
        if (actions_.versionTap)
            actions_.versionTap();
    });
    settingsButton_ = new OIconButton(
        QStringLiteral("settings"),
        [this] {
            if (actions_.openSettings)
                actions_.openSettings();
        },
        QStringLiteral("Configurar voriderado"), this);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));

    rows_ = new QVBoxLayout(this);
    rows_->setSpacing(8);
    firstRow_ = new QHBoxLayout;
    firstRow_->setSpacing(10);
    secondRow_ = new QHBoxLayout;
    secondRow_->setSpacing(10);
    rows_->addLayout(firstRow_);
    rows_->addLayout(secondRow_);

    // view_ starts empty, so this call always sets the texts and runs rearrange.
    setView(MonitorView::products);
    applyFonts();
    // The margins are set before arrangement because fitsOnOneRow subtracts them.
    rows_->setContentsMargins(barMargins());
    // Whatever setView just chose, singleRow_ is forced to the opposite so arrange(true) always
    // rebuilds. The bar then starts on one row until the first resize measures it.
    singleRow_ = false;
    arrange(true);
}

QMargins TopBar::barMargins() const
{
    // Dense mode uses 16/10 margins instead of 24/14.
    return dense_ ? QMargins(16, 10, 16, 10) : QMargins(24, 14, 24, 14);
}

void TopBar::setView(MonitorView view)
{
    // The shell hands its values on every change of the routine; the bar is
    // arranged again only when the screen, and so its title, changes.
    if (view_ == view)
        return;
    view_ = view;
    title_->setText(monitorViewTitle(view));
    subtitle_->setText(monitorViewSubtitle(view));
    rearrange();
}

void TopBar::setRoutine(const ShellRoutine &routine)
{
    pill_->setRoutine(routine);
}

void TopBar::setThemeMode(ThemeMode mode)
{
    themeButton_->setThemeMode(mode);
}

void TopBar::setDense(bool dense)
{
    // A repeated value skips the margin, font and arrangement work.
    if (dense == dense_)
        return;
    dense_ = dense;
    versionPill_->setDense(dense);
    // Margins and fonts both feed fitsOnOneRow, so both are updated before rearrange.
    rows_->setContentsMargins(barMargins());
    applyFonts();
    rearrange();
}

void TopBar::setTopLeftRadius(qreal radius)
{
    topLeftRadius_ = radius;
    update();
}

void TopBar::applyFonts()
{
    const Theme &theme = themeOf(this);
    title_->setTextFont(theme.text.titleLarge.withWeight(800).font());
    subtitle_->setTextFont(theme.text.bodySmall.font());
}

bool TopBar::event(QEvent *event)
{
    if (isThemeChange(event)) {
        applyFonts();
        // A theme change can change the title font and so the title block's width.
        rearrange();
        update();
    }
    return QWidget::event(event);
}

void TopBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; rearrange then reads the new width().
    rearrange();
}

bool TopBar::fitsOnOneRow() const
{
    const QMargins margins = barMargins();
    const int inner = width() - margins.left() - margins.right();
    // When dense and 1000 px wide, the inner width is 1000 − 16 − 16 = 968, which passes the 920
    // minimum and goes on to the width sum.
    if (inner < singleRowMinimumWidth(dense_))
        return false;
    // The routine pill is counted at its widest, so that its changing text
    // never moves the bar between one row and two.
    const int spacing = firstRow_->spacing();
    // Four gaps separate the title block and the four actions on one row.
    const int actions = pill_->maximumWidth() + themeButton_->sizeHint().width() + versionPill_->sizeHint().width()
        + settingsButton_->sizeHint().width() + 4 * spacing;
    // The title block is as wide as its wider label.
    const int titleBlock = std::max(title_->sizeHint().width(), subtitle_->sizeHint().width());
    return titleBlock + actions <= inner;
}

void TopBar::rearrange()
{
    arrange(fitsOnOneRow());
}

void TopBar::arrange(bool singleRow)
{
    // If the mode is unchanged, nothing is rebuilt, so repeated resizes within one mode cost
    // nothing.
    if (singleRow == singleRow_)
        return;
    singleRow_ = singleRow;
    // Deleting a taken layout item removes only the item, not its widget. The widgets stay
    // children of the bar and are re-added below, and the stretch item is freed.
    while (firstRow_->count())
        delete firstRow_->takeAt(0);
    while (secondRow_->count())
        delete secondRow_->takeAt(0);
    // Stretch factor 1 gives the title block every pixel the actions don't take.
    firstRow_->addWidget(titleBlock_, 1);
    if (singleRow) {
        firstRow_->addWidget(pill_);
        firstRow_->addWidget(themeButton_);
        firstRow_->addWidget(versionPill_);
        firstRow_->addWidget(settingsButton_);
    } else {
        firstRow_->addWidget(versionPill_);
        firstRow_->addWidget(settingsButton_);
        // The stretch pushes the pill and theme button to the right edge of the second row.
        secondRow_->addStretch(1);
        secondRow_->addWidget(pill_);
        secondRow_->addWidget(themeButton_);
    }
    // With one row, the empty second row must add no gap, so spacing drops to 0.
    rows_->setSpacing(singleRow ? 0 : 8);
}

void TopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath path;
    // The path starts at the bottom-left and goes up to the curve. A 90° arc of radius r then
    // turns from the left edge to the top edge, before the path runs along the top and down the
    // right side. With r = 12, the arc's box is 24 × 24.
    if (topLeftRadius_ > 0) {
        path.moveTo(box.left(), box.bottom() + 1);
        path.lineTo(box.left(), box.top() + topLeftRadius_);
        path.arcTo(QRectF(box.left(), box.top(), 2 * topLeftRadius_, 2 * topLeftRadius_), 180, -90);
        path.lineTo(box.right() + 1, box.top());
        path.lineTo(box.right() + 1, box.bottom() + 1);
        path.closeSubpath();
    } else {
        path.addRect(box);
    }
    painter.fillPath(path, orvella(this).topBarGradient.forRect(box));
}

} // namespace varno
