#include "layout/ShellChrome.h"

#include "layout/DeveloperSignature.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaColors.h"
#include "theme/AppOrvellaTheme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace varno {

namespace {
// The top bar's shadow over the body; it takes no clicks.
class TopShadow final : public QWidget {
public:
    explicit TopShadow(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        const QColor shadow = orvella(this).shadow;
        gradient.setColorAt(0, shadow);
        gradient.setColorAt(1, withOpacity(shadow, 0));
        painter.fillRect(rect(), gradient);
    }
};
} // namespace

ShellBodyHost::ShellBodyHost(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shellBody"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    shadow_ = new TopShadow(this);
    signature_ = new DeveloperSignature(this);
    reserveSignatureRow();
}

void ShellBodyHost::reserveSignatureRow()
{
    // The credit line has a row of its own under the body: over it, it would
    // cover whatever the screen puts in its lower right corner.
    const int row = signature_->sizeHint().height() + 2 * DeveloperSignature::bottomGap;
    if (layout_->contentsMargins().bottom() != row)
        layout_->setContentsMargins(0, 0, 0, row);
}

bool ShellBodyHost::event(QEvent *event)
{
    if (isThemeChange(event))
        reserveSignatureRow();
    return QWidget::event(event);
}

void ShellBodyHost::setBody(QWidget *body)
{
    if (body == body_)
        return;
    if (QWidget *previous = takeBody())
        previous->hide();
    body_ = body;
    if (body) {
        body->setParent(this);
        layout_->addWidget(body);
        body->show();
    }
    shadow_->raise();
    signature_->placeInCorner();
}

QWidget *ShellBodyHost::takeBody()
{
    QWidget *body = body_;
    // The caller gives it a new host before this one goes.
    if (body)
        layout_->removeWidget(body);
    body_ = nullptr;
    return body;
}

void ShellBodyHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    shadow_->setGeometry(0, 0, width(), shadow_->height());
    shadow_->raise();
}

ShellDivider::ShellDivider(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(1);
}

void ShellDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), orvella(this).border);
}

} // namespace varno
