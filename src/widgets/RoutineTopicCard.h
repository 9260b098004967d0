#pragma once

#include "orvella_gallery/theme/Theme.h"

#include <QColor>
#include <QWidget>

namespace varno {

// The settings routine cards, in declaration order.
enum class RoutineTopic { pricing, documentSending, monitoring };

// The accent of a topic for the light or the dark theme.
QColor routineTopicAccent(RoutineTopic topic, bool dark);

// The theme a topic card gives its subtree: the accent as primary (with its
// on-primary), titles and focused input borders.
Theme routineTopicTheme(const Theme &inherited, RoutineTopic topic);

// A card tinted with its topic's accent, whose content is re-themed with it.
// The content comes already padded.
class RoutineTopicCard final : public QWidget {
    Q_OBJECT
public:
    RoutineTopicCard(RoutineTopic topic, QWidget *child, QWidget *parent = nullptr);

    RoutineTopic topic() const { return topic_; }
    QWidget *child() const { return child_; }
    QColor accent() const;
    QColor fillColor() const;
    QColor outlineColor() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    RoutineTopic topic_;
    QWidget *child_;
};

} // namespace varno
