#include "app/MonitorWaitingView.h"

#include "orvella_gallery/painting/Progress.h"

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
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    retry_->setObjectName(QStringLiteral("waitingRetry"));
    retry_->setFlat(true);
    retry_->setCursor(Qt::PointingHandCursor);
    connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] { onRetry(); });

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(status_);
    layout->addSpacing(8);
    layout->addWidget(retry_, 0, Qt::AlignHCenter);
    layout->addStretch();
}

void MonitorWaitingView::setState(bool showSpinner, const QString &statusMessage)
{
    spinner_->setVisible(showSpinner);
    status_->setText(statusMessage);
}

} // namespace varno
