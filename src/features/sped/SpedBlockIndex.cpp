/*
 * Shows the SPED block index as a card with a title, a chip counting blocks with critiques, and a
 * column of custom-painted tiles, one per visible block. Each tile paints itself from its
 * SpedBlock. One animation fades a selection tint and another draws a press ripple. A tile reports
 * activation by mouse or keyboard through its tap handler. SpedBlockIndex::setValues keeps the
 * tile list as long as the visible block list, reusing existing tiles. It binds each tile to its
 * block, its selection and a handler that forwards the block code to onChooseBlock.
 */
#include "features/sped/SpedBlockIndex.h"

#include "features/sped/SpedBlockTexts.h"
#include "features/sped/SpedCard.h"
#include "features/sped/SpedTexts.h"
#include "helpers/Clock.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/InlineStates.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace std::chrono_literals;

namespace varno {

namespace {
// Tile geometry shared by paintEvent and textWidth; the two must keep agreeing when either is
// changed.
constexpr qreal blockTileRadius = 10;
constexpr qreal blockTileBarWidth = 4;
constexpr qreal blockTileIconSize = 20;

// Mixes each RGBA channel linearly: a t of 0 gives from, 1 gives to and 0.5 the midpoint; the tile
// passes its selection progress as t.
QColor mixTileColor(const QColor &from, const QColor &to, qreal t)
{
    const auto mix = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
        mix(from.alphaF(), to.alphaF()));
}

const QString blockIndexSubtitleFiltered = QStringLiteral("Somente blocos com criticas bloqueantes.");
const QString blockIndexSubtitleAll = QStringLiteral("Azul valido, laranja com criticas.");
} // namespace

// Both animations are children of the tile and are destroyed with it. The tint runs between
// selection states and the ripple from 0 to 1; their valueChanged handlers only copy the value and
// repaint.
SpedBlockIndexTile::SpedBlockIndexTile(QWidget *parent)
    : QWidget(parent)
    , tint_(new QVariantAnimation(this))
    , rippleAnimation_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("spedBlockTile"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    tint_->setEasingCurve(easeOutCurve());
    connect(tint_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        selection_ = value.toReal();
        update();
    });
    rippleAnimation_->setStartValue(0.0);
    rippleAnimation_->setEndValue(1.0);
    rippleAnimation_->setEasingCurve(easeOutCurve());
    connect(rippleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        ripple_ = value.toReal();
        update();
    });
    // Reset to 0 when the ripple finishes, so the ripple_ > 0 test in paintEvent skips the circle
    // entirely once the ripple ends.
    connect(rippleAnimation_, &QVariantAnimation::finished, this, [this] {
        ripple_ = 0;
        update();
    });
}

// sameBlock compares only codes, while changed compares the whole block. The tint fades only when
// the selection flips on the same block while the tile is visible. A tile reused for another code,
// or a hidden tile, jumps straight to 0 or 1, so it never fades from the previous block's state.
void SpedBlockIndexTile::setBlock(const SpedBlock &block, bool selected)
{
    const bool sameBlock = block.code == block_.code;
    const bool changed = !(block == block_);
    block_ = block;
    // The accessible name and the tool tip depend on the block's text, so they are redone only
    // when the block differs.
    if (changed) {
        setAccessibleName(title());
        updateToolTip();
    }
    if (selected != selected_) {
        selected_ = selected;
        tint_->stop();
        const qreal target = selected ? 1 : 0;
        if (sameBlock && isVisible()) {
            tint_->setStartValue(selection_);
            tint_->setEndValue(target);
            // Clamped to at least 1 ms, whatever Clock::animationMs returns.
            tint_->setDuration(std::max(1, Clock::animationMs(200ms)));
            tint_->start();
        } else {
            selection_ = target;
        }
    } else if (!sameBlock) {
        tint_->stop();
        selection_ = selected ? 1 : 0;
    }
    // A fading selection repaints through the tint's valueChanged, so only content or block
    // changes need an update here.
    if (changed || !sameBlock)
        update();
}

QString SpedBlockIndexTile::title() const
{
    return block_.code + QStringLiteral(" - ") + block_.name;
}

QString SpedBlockIndexTile::summary() const
{
    return blockTileSummary(block_);
}

QString SpedBlockIndexTile::stateIcon() const
{
    return block_.blockingCritiques() > 0 ? QStringLiteral("outlined/warning_amber")
                                          : QStringLiteral("outlined/check_circle");
}

QColor SpedBlockIndexTile::color() const
{
    return blockColor(block_);
}

bool SpedBlockIndexTile::isRippling() const
{
    return rippleAnimation_->state() == QAbstractAnimation::Running;
}

QSize SpedBlockIndexTile::sizeHint() const
{
    return { 240, tileHeight };
}

QSize SpedBlockIndexTile::minimumSizeHint() const
{
    return { 120, tileHeight };
}

// Example: a width of 300 gives a box of 298.5 and a text width of 298.5 - 66 = 232.5; at a width
// of 67.5 or less the result is clamped to 0.
qreal SpedBlockIndexTile::textWidth() const
{
    // The box is inset by 0.75, the bar 10 from its left, the text 10 after
    // the bar and the icon 12 from its right, with 10 before the icon.
    const qreal boxWidth = width() - 1.5;
    return std::max<qreal>(0, boxWidth - 10 - blockTileBarWidth - 10 - 12 - blockTileIconSize - 10);
}

QFont SpedBlockIndexTile::titleFont() const
{
    return themeOf(this).text.titleSmall.withWeight(700).font();
}

QFont SpedBlockIndexTile::summaryFont() const
{
    return themeOf(this).text.bodySmall.font();
}

// Collects each line that elideLine cuts at the current width and font, so the tool tip holds only
// text the tile cannot show in full. It is redone on resize, on theme change and when the block
// changes.
void SpedBlockIndexTile::updateToolTip()
{
    QStringList cut;
    for (const auto &[text, font] : { std::pair { title(), titleFont() }, std::pair { summary(), summaryFont() } })
        if (elideLine(text, font, textWidth()).cut)
            cut.append(text);
    setToolTipOfCut(this, cut);
}

void SpedBlockIndexTile::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    const QColor accent = color();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Inset by 0.75 so that the border, up to 1.5 wide when selected, stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, blockTileRadius, blockTileRadius);
    painter.fillPath(
        shape, mixTileColor(withOpacity(colors.surfaceMuted, 0.55), withOpacity(accent, 0.12), selection_));
    // The ripple is clipped to the rounded shape and fades from 0.18 opacity to 0 as it grows.
    if (ripple_ > 0) {
        painter.save();
        painter.setClipPath(shape);
        // The distance to the farthest corner, so the circle covers the whole tile when ripple_
        // reaches 1. Example: a 200x56 tile pressed at (50,10) gives hypot(150, 46), about 157.
        const qreal reach = std::hypot(std::max(rippleOrigin_.x(), width() - rippleOrigin_.x()),
            std::max(rippleOrigin_.y(), height() - rippleOrigin_.y()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, 0.18 * (1 - ripple_)));
        painter.drawEllipse(rippleOrigin_, reach * ripple_, reach * ripple_);
        painter.restore();
    }
    if (pressed_)
        painter.fillPath(shape, withOpacity(accent, 0.06));
    painter.setBrush(Qt::NoBrush);
    // The border's colour and width both follow selection_, from a 1 px border in the border
    // colour to a 1.5 px border in the accent.
    painter.setPen(QPen(mixTileColor(colors.border, accent, selection_), 1 + 0.5 * selection_));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(accent, 0.6), 1, Qt::DotLine));
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), blockTileRadius - 2, blockTileRadius - 2);
    }

    const QRectF bar(box.left() + 10, box.top() + 12, blockTileBarWidth, box.height() - 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(bar, blockTileBarWidth / 2, blockTileBarWidth / 2);

    const QRectF icon(box.right() - 12 - blockTileIconSize, box.center().y() - blockTileIconSize / 2, blockTileIconSize,
        blockTileIconSize);
    paintMaterialIcon(painter, icon, stateIcon(), accent);

    const qreal textLeft = bar.right() + 10;
    const qreal textWidth = this->textWidth();
    const QFont titleFont = this->titleFont();
    const QFont summaryFont = this->summaryFont();
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF summaryMetrics(summaryFont);
    // Title and summary, 2 apart, are centred as one block on the box's vertical centre, and each
    // line is elided to textWidth.
    const qreal textHeight = titleMetrics.height() + 2 + summaryMetrics.height();
    const qreal top = box.center().y() - textHeight / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.text);
    painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        elideLine(title(), titleFont, textWidth).shown);
    painter.setFont(summaryFont);
    painter.setPen(colors.textSoft);
    painter.drawText(QRectF(textLeft, top + titleMetrics.height() + 2, textWidth, summaryMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, elideLine(summary(), summaryFont, textWidth).shown);
}

// Restarting resets the progress, so a new press starts a fresh ripple at the new origin; the
// duration is recomputed each time.
void SpedBlockIndexTile::startRipple(QPointF origin)
{
    rippleOrigin_ = origin;
    rippleAnimation_->stop();
    rippleAnimation_->setDuration(std::max(1, Clock::animationMs(450ms)));
    rippleAnimation_->start();
}

void SpedBlockIndexTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    startRipple(event->position());
    update();
    event->accept();
}

void SpedBlockIndexTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    event->accept();
    // A tap needs a press on this tile and a release inside it. Leaving the tile clears pressed_
    // in event(), so dragging out and back in does not tap.
    if (wasPressed && rect().contains(event->position().toPoint()))
        tap();
}

void SpedBlockIndexTile::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Auto-repeat is ignored so that holding the key taps only once, but the key is still
        // accepted and not passed on.
        if (!event->isAutoRepeat()) {
            startRipple(QRectF(rect()).center());
            tap();
        }
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool SpedBlockIndexTile::event(QEvent *event)
{
    if (event->type() == QEvent::Resize || isThemeChange(event))
        updateToolTip();
    if (event->type() == QEvent::Leave && pressed_) {
        pressed_ = false;
        update();
    }
    return QWidget::event(event);
}

void SpedBlockIndexTile::tap()
{
    // The handler may rebuild the index; a copy outlives that.
    const std::function<void()> onTap = onTap_;
    if (onTap)
        onTap();
}

SpedBlockIndex::SpedBlockIndex(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedBlockIndex"));
    QBoxLayout *column = spedCardLayout(this);
    QWidget *card = column->parentWidget();
    title_ = new SectionTitle(
        QStringLiteral("outlined/account_tree"), QStringLiteral("Indice dos blocos"), blockIndexSubtitleAll, card);
    title_->setObjectName(QStringLiteral("spedBlockIndexTitle"));
    column->addWidget(title_);
    chip_ = new StatusChip(blockIndexChipText(false, 0, 0), spedOrange(), card);
    chip_->setObjectName(QStringLiteral("spedBlockIndexChip"));
    column->addWidget(chip_, 0, Qt::AlignLeft);
    tileColumn_ = new QVBoxLayout;
    tileColumn_->setSpacing(8);
    column->addLayout(tileColumn_);
    auto *note = new InlineInfoState(QStringLiteral("outlined/info"),
        QStringLiteral("Os blocos, registros e criticas exibidos aqui vieram do motor SPED. Sem retorno do motor, "
                       "nada e simulado."),
        card);
    note->setObjectName(QStringLiteral("spedBlockIndexNote"));
    column->addWidget(note);
}

void SpedBlockIndex::setValues(Values values)
{
    values_ = std::move(values);
    title_->setSubtitle(values_.showOnlyCritiques ? blockIndexSubtitleFiltered : blockIndexSubtitleAll);
    chip_->setLabel(blockIndexChipText(values_.showOnlyCritiques, values_.critiqueBlocks, values_.totalBlocks));

    // Tiles are reused: for example, 5 tiles and 3 visible blocks delete the last 2 and rebind the
    // first 3, and a longer list only appends the extra tiles.
    const qsizetype wanted = values_.visibleBlocks.size();
    QWidget *card = chip_->parentWidget();
    while (tiles_.size() < wanted) {
        auto *tile = new SpedBlockIndexTile(card);
        tileColumn_->addWidget(tile);
        // Shown explicitly, because a child added after its parent is visible stays hidden
        // otherwise.
        tile->show();
        tiles_.append(tile);
    }
    while (tiles_.size() > wanted) {
        // Later, so that a tile whose own tap led here is not deleted under it.
        SpedBlockIndexTile *tile = tiles_.takeLast();
        // Hidden at once so that it leaves the screen before the deferred delete runs.
        tile->hide();
        tileColumn_->removeWidget(tile);
        tile->deleteLater();
    }
    for (qsizetype i = 0; i < wanted; ++i) {
        const SpedBlock &block = values_.visibleBlocks.at(i);
        SpedBlockIndexTile *tile = tiles_.at(i);
        tile->setBlock(block, block.code == values_.selectedCode);
        tile->setOnTap([this, code = block.code] {
            // A copy: choosing may hand the index new values.
            const auto choose = values_.onChooseBlock;
            if (choose)
                choose(code);
        });
    }
}

} // namespace varno
