#pragma once

#include <QWidget>

namespace varno {

class ResponsiveRow;
class StatusChip;

// A drawing of the ERP's window with the menu path to the ICMS apportionment
// open: what the operator looks for, not a copy of any screen.
class SpedIcmsApuracaoPicture final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureWidth = 360;
    static constexpr int pictureHeight = 216;
    explicit SpedIcmsApuracaoPicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { pictureWidth, pictureHeight }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// How to generate the ICMS apportionment in the ERP, for a block E that
// lacks it: the texts and the menu path, with the picture at their right from
// 760 wide and under them below.
class SpedIcmsApuracaoGuide final : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureBesideFromWidth = 760;
    explicit SpedIcmsApuracaoGuide(QWidget *parent = nullptr);

    bool pictureBeside() const;
    SpedIcmsApuracaoPicture *picture() const { return picture_; }

protected:
    bool event(QEvent *event) override;

private:
    StatusChip *required_ = nullptr;
    ResponsiveRow *row_ = nullptr;
    SpedIcmsApuracaoPicture *picture_ = nullptr;
};

} // namespace varno
