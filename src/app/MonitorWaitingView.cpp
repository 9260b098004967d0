/*
 * A waiting page: a spinner, a centred word-wrapped status line and a flat retry button, stacked
 * in the middle of the widget. The retry callback is invoked on each click. setState shows or
 * hides the spinner and replaces the status text. The button's colour comes from the theme at
 * construction and again on every theme-change event.
 */
#include "app/MonitorWaitingView.h"

#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varno {

MonitorWaitingView::MonitorWaitingView(std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent), spinner_(new CircularSpinner(this, 32, 3)), status_(new QLabel(this)),
      retry_(new QPushButton(QStringLiteral("Tentar novamente"), this))
{
    setObjectName(QStringLiteral("monitorWaitingView"));
    spinner_->setObjectName(QStringLiteral("waitingSpinner"));
    status_->setObjectName(QStringLiteral("waitingStatus"));
    // Plain text, so characters in a status message that look like markup appear literally.
    status_->setTextFormat(Qt::PlainText);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    retry_->setObjectName(QStringLiteral("waitingRetry"));
    retry_->setFlat(true);
    retry_->setCursor(Qt::PointingHandCursor);
    // onRetry must hold a callable: an empty std::function throws std::bad_function_call when the
    // button is clicked. With this as the context, the connection ends when the view is destroyed.
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(status_);
    layout->addSpacing(8);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Applied once here, since the view receives no theme-change event before its first theme is
    // in effect.
    applyThemeColors();
}

bool MonitorWaitingView::event(QEvent *event)
{
    if (isThemeChange(event))
        applyThemeColors();
    return QWidget::event(event);
}

// A text button: the caption in the brand colour, no box around it.
void MonitorWaitingView::applyThemeColors()
{
    const QColor primary = themeOf(this).scheme.primary;
    // HexArgb writes the colour as #AARRGGBB, so a translucent primary keeps its alpha in the
    // style sheet.
    retry_->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; padding: 8px 12px; }")
                              .arg(primary.name(QColor::HexArgb)));
}

void MonitorWaitingView::setState(bool showSpinner, const QString &statusMessage)
{
    // A hidden widget takes no room in the box layout, so without the spinner the status line and
    // button close up around the centre.
    spinner_->setVisible(showSpinner);
    status_->setText(statusMessage);
}

} // namespace varno
