#pragma once

#include "features/sped/SpedModels.h"
#include "orvella_gallery/painting/Progress.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <map>

class QLabel;

namespace varno {

class SectionTitle;
class ThemedIcon;
class ThemedText;

using SpedRevalidateAction = std::function<QCoro::Task<>()>;

// The critiques of a block, one tinted box each, drawn by one widget: a block
// can carry hundreds, and a widget tree per box would take its time to build
// and to lay out whenever the block is opened or the window resized. Only the
// boxes in sight are painted; each box's "Revalidar informacao" is drawn with
// the kit button's face and answers hover, press, tooltip and the hand cursor.
class SpedCritiqueList final : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxSpacing = 10;
    // A text cut into words with their widths, measured once per font, so
    // that wrapping it at any width is arithmetic (a word too long for a line
    // is cut into glued pieces).
    struct Wrap {
        QStringList pieces;
        QList<qreal> advances;
        QList<bool> glued;
        qreal space = 0;
        qreal width = 0; // on one line
        int lineCount(qreal lineWidth) const;
        QStringList lines(qreal lineWidth) const;
    };
    explicit SpedCritiqueList(QWidget *parent = nullptr);

    void setCritiques(const QList<SpedCritique> &critiques);
    void setRevalidating(bool revalidating);
    void setOnRevalidate(SpedRevalidateAction action);

    int count() const { return int(items_.size()); }
    QString titleAt(int index) const;
    QString severityLabelAt(int index) const;
    QColor colorAt(int index) const;
    QString messageAt(int index) const;
    QString howToFixLineAt(int index) const;
    // In the list's coordinates, at its current width.
    QRectF boxRect(int index) const;
    QRectF buttonRect(int index) const;
    bool buttonEnabled() const;
    // Boxes painted by the last paint: those in sight.
    int lastPaintedBoxes() const { return lastPaintedBoxes_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Item {
        SpedCritique critique;
        QString title;
        QString severityLabel;
        QColor color;
        QString howToFixLine;
        Wrap titleWrap;
        Wrap messageWrap;
        Wrap howToFixWrap;
    };
    // Where the parts of each box stand at one width.
    struct BoxGeometry {
        qreal top = 0;
        qreal height = 0;
        QRectF title;
        QRectF chip;
        QRectF message;
        QRectF howToFix;
        QRectF button;
    };
    struct Geometry {
        QList<BoxGeometry> boxes;
        qreal height = 0;
    };

    const Geometry &geometryFor(int width) const;
    void measure() const;
    int buttonAt(QPointF position) const;
    void runRevalidate();
    void refreshCursor(QPointF position);

    mutable QList<Item> items_;
    mutable bool measured_ = false;
    bool revalidating_ = false;
    SpedRevalidateAction onRevalidate_;
    int hovered_ = -1;
    int pressed_ = -1;
    int lastPaintedBoxes_ = 0;
    mutable std::map<int, Geometry> geometries_;
    IndeterminateAnimation spinner_;
};

// The critiques of the chosen block, or the "Bloco validado" line when it has
// none.
class SpedCritiquesPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SpedCritiquesPanel(QWidget *parent = nullptr);
    void setValues(const SpedBlock &block, bool revalidating, SpedRevalidateAction onRevalidate);

    bool showsValidated() const;
    SectionTitle *sectionTitle() const { return title_; }
    SpedCritiqueList *list() const { return list_; }

private:
    QWidget *validated_ = nullptr;
    SectionTitle *title_ = nullptr;
    SpedCritiqueList *list_ = nullptr;
};

} // namespace varno
