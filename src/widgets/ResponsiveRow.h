#pragma once

#include <QBoxLayout>
#include <QWidget>

#include <functional>

namespace varno {

// A row of widgets that becomes a column below a width; the owner may react
// to the switch (the event log's arrows turn from right to down).
class ResponsiveRow final : public QWidget {
    Q_OBJECT
public:
    ResponsiveRow(int rowFromWidth, QWidget *parent = nullptr);

    QBoxLayout *boxLayout() const { return layout_; }
    bool isRow() const { return layout_->direction() == QBoxLayout::LeftToRight; }
    void setOnSwitch(std::function<void(bool row)> onSwitch) { onSwitch_ = std::move(onSwitch); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int rowFromWidth_;
    QBoxLayout *layout_;
    std::function<void(bool)> onSwitch_;
};

// Tiles of equal width in as many columns as the width allows, 8 apart
// unless spacingFor says otherwise for a number of columns.
class TileGrid final : public QWidget {
    Q_OBJECT
public:
    TileGrid(std::function<int(int width)> columnsFor, QWidget *parent = nullptr);
    void setSpacingFor(std::function<int(int columns)> spacingFor);
    void addTile(QWidget *tile);
    int columns() const { return columns_; }
    int spacing() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place(int columns);

    std::function<int(int)> columnsFor_;
    std::function<int(int)> spacingFor_;
    QList<QWidget *> tiles_;
    int columns_ = 0;
};

} // namespace varno
