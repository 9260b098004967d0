#pragma once

#include "models/BranchConfig.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace varno {

class ElidedLabel;
class SettingsViewSource;
class TileGrid;
class ThemedIcon;

// How a check tile reads: busy wins over ok.
enum class SettingsCheckTone { ok, busy, failing };
SettingsCheckTone settingsCheckTone(bool ok, bool busy);

struct SettingsCheckTileData {
    QString icon; // a Material icon name
    QString title;
    QString detail;
    bool ok = false;
    bool busy = false;
    bool operator==(const SettingsCheckTileData &) const = default;
};

// One line of the checklist: the icon in a square tinted with the tone's
// colour (warning while busy, success when ok, danger otherwise), the title
// in bold and the detail below it, each on one line cut with an ellipsis,
// and the tone's mark (sync, check, error) at the end.
class SettingsCheckTile final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsCheckTile(const SettingsCheckTileData &data, QWidget *parent = nullptr);

    void setData(const SettingsCheckTileData &data);
    const SettingsCheckTileData &data() const { return data_; }
    SettingsCheckTone tone() const { return settingsCheckTone(data_.ok, data_.busy); }
    QColor toneColor() const;
    QString markIcon() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyFonts();

    SettingsCheckTileData data_;
    QWidget *iconSquare_ = nullptr;
    ThemedIcon *icon_ = nullptr;
    ElidedLabel *title_ = nullptr;
    ElidedLabel *detail_ = nullptr;
    ThemedIcon *mark_ = nullptr;
};

// The values the overview band reads.
struct SettingsOverviewInput {
    QList<BranchConfig> branches;
    bool vireveveReady = false;
    bool validatingVireveve = false;
    bool pricingEnabled = false;
    bool fiscalEntryEnabled = false;
    bool anyRoutineBusy = false;
    bool sending0200 = false;
    bool sendingPricing = false;
    QString returnCheckTime;
    QString pricingInterval;
    QString fiscalEntryInterval;
};

SettingsOverviewInput settingsOverviewInput(SettingsViewSource &source);
// "Conexao", "Filiais e chaves", "Timers" and "Backend", in this order.
QList<SettingsCheckTileData> settingsOverviewTiles(const SettingsOverviewInput &input);

// Tiles per row for a width: four from 900 px, two from 620 px, else one.
int settingsOverviewColumns(int width);

// The four tiles above the tabs. It follows the source by itself: the
// controller's changes and the three timer fields as they are typed (the
// branch counts read the branch list, never the key fields being typed).
class SettingsOverviewBand final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsOverviewBand(SettingsViewSource &source, QWidget *parent = nullptr);

    void refresh();
    QList<SettingsCheckTile *> tiles() const { return tiles_; }
    TileGrid *grid() const { return grid_; }

private:
    SettingsViewSource &source_;
    TileGrid *grid_ = nullptr;
    QList<SettingsCheckTile *> tiles_;
};

} // namespace varno
