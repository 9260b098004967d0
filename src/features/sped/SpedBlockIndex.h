#pragma once

#include "features/sped/SpedModels.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;
class QVBoxLayout;

namespace varno {

class SectionTitle;
class StatusChip;

// One block in the index: a bar in the block's colour, the code and name, the
// count line and the state icon. The selection tint eases over 200 ms and a
// press spreads an ink ripple from where it landed.
class SpedBlockIndexTile final : public QWidget {
    Q_OBJECT
public:
    static constexpr int tileHeight = 60;
    explicit SpedBlockIndexTile(QWidget *parent = nullptr);

    // A tile that keeps its block and changes its selection eases the tint;
    // one handed another block takes the new tint at once.
    void setBlock(const SpedBlock &block, bool selected);
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

    const SpedBlock &block() const { return block_; }
    bool isSelected() const { return selected_; }
    QString title() const;
    QString summary() const;
    QString stateIcon() const;
    QColor color() const;
    // 0 unselected, 1 selected; between while the tint eases.
    qreal selection() const { return selection_; }
    bool isRippling() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void tap();
    void startRipple(QPointF origin);
    // The width of the title and the summary, between the bar and the icon.
    qreal textWidth() const;
    QFont titleFont() const;
    QFont summaryFont() const;
    void updateToolTip();

    SpedBlock block_;
    bool selected_ = false;
    qreal selection_ = 0;
    bool pressed_ = false;
    QPointF rippleOrigin_;
    qreal ripple_ = 0;
    QVariantAnimation *tint_;
    QVariantAnimation *rippleAnimation_;
    std::function<void()> onTap_;
};

// The module's blocks, narrowed to those with blocking critiques while the
// filter is on; a tap chooses a block.
class SpedBlockIndex final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        QList<SpedBlock> visibleBlocks;
        int totalBlocks = 0;
        int critiqueBlocks = 0;
        bool showOnlyCritiques = false;
        QString selectedCode;
        std::function<void(const QString &code)> onChooseBlock;
    };

    explicit SpedBlockIndex(QWidget *parent = nullptr);
    // Tiles are kept and handed their new block, so a reload does not
    // rebuild the list.
    void setValues(Values values);

    SectionTitle *sectionTitle() const { return title_; }
    StatusChip *countChip() const { return chip_; }
    const QList<SpedBlockIndexTile *> &tiles() const { return tiles_; }

private:
    Values values_;
    SectionTitle *title_ = nullptr;
    StatusChip *chip_ = nullptr;
    QVBoxLayout *tileColumn_ = nullptr;
    QList<SpedBlockIndexTile *> tiles_;
};

} // namespace varno
