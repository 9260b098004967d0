#pragma once

#include "orvella_gallery/painting/MaterialIcon.h"

#include <QWidget>

class QLabel;

namespace varno {

class ThemedIcon;

// The header row of a card: an icon in the theme's primary colour (a routine
// card's accent inside one), then a bold title above a small subtitle.
class SectionTitle final : public QWidget {
    Q_OBJECT
public:
    SectionTitle(QString icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    ThemedIcon *iconView() const { return icon_; }

protected:
    bool event(QEvent *event) override;

private:
    void applyLook();

    ThemedIcon *icon_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
};

} // namespace varno
