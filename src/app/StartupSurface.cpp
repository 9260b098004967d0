/*
 * Draws the start-up splash: a light background, a fixed-width white rounded card centred by
 * stretches above and below it, and inside the card a turning arc, a bold title and a wrapped
 * muted line. The spinner runs on its own timer and repaints only itself. The surface paints the
 * background and the card's shadow, and it reads the card's geometry on each paint, so the shadow
 * follows wherever the layout puts the card.
 */
#include "app/StartupSurface.h"

#include "helpers/Clock.h"
#include "orvella_gallery/painting/Painting.h"
#include "theme/ApplicationStyle.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace varno {

namespace {
using namespace std::chrono_literals;

const QColor background(0xF3, 0xF5, 0xF7);
const QColor cardColor(Qt::white);
const QColor titleColor(0x10, 0x21, 0x1D);
const QColor mutedColor(0x5F, 0x6B, 0x68);
const QColor accent(0x0F, 0x7C, 0x66);
constexpr int cardWidth = 360;
constexpr qreal cardRadius = 10;

// A small indeterminate spinner: an arc that turns.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("startupSpinner"));
        setFixedSize(28, 28);
        // The timer is parented to the spinner, so it is deleted with it. Each 80 ms tick turns
        // the arc by 30 degrees, a full turn in 12 ticks, and the modulo keeps angle_ within 0 to
        // 330.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 30) % 360;
            update();
        });
        timer->start(80ms);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(accent, 3, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        // Inset by 3 px so the 3 px round-capped pen stays inside the 28 by 28 widget; the arc's
        // box is 22 by 22.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        // Qt takes arc angles in sixteenths of a degree, positive counterclockwise, so negating
        // angle_ moves the start clockwise. At angle_ 90 the arc starts at -1440 and sweeps 4320,
        // leaving a 90 degree gap.
        painter.drawArc(box, -angle_ * 16, 270 * 16);
    }

private:
    int angle_ = 0;
};

class Card final : public QWidget {
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("startupCard"));
        setFixedWidth(cardWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cardColor);
        painter.drawRoundedRect(QRectF(rect()), cardRadius, cardRadius);
    }
};
} // namespace

StartupSurface::StartupSurface(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startupSurface"));

    auto *card = new Card(this);
    // Kept so paintEvent can draw the shadow at the card's geometry.
    card_ = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(12);

    auto *spinner = new Spinner(card);
    column->addWidget(spinner, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("Abrindo VorideradoVarno"), card);
    title->setObjectName(QStringLiteral("startupTitle"));
    QFont titleFont = scaledFont(title->font(), 1.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, titleColor);
    title->setPalette(titlePalette);
    column->addWidget(title);

    auto *detail = new QLabel(QStringLiteral("Preparando as configuracoes locais."), card);
    detail->setObjectName(QStringLiteral("startupDetail"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    QPalette detailPalette = detail->palette();
    detailPalette.setColor(QPalette::WindowText, mutedColor);
    detail->setPalette(detailPalette);
    column->addWidget(detail);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
}

void StartupSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), background);
    // The card's shadow, drawn beneath it from a cached blur as the kit's
    // cards draw theirs: a graphics effect would render the whole card
    // offscreen and blur it at every frame of the spinner.
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is a direct child, so its geometry is already in this widget's coordinates; the
    // shadow sits 6 px lower than the card.
    paintSoftShadow(painter, QRectF(card_->geometry()), cardRadius, QColor(0, 0, 0, 36), QPointF(0, 6), 28);
}

} // namespace varno
