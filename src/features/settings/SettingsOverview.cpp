/*
 * Builds the settings overview band: a set of status tiles summarising the connection, branches
 * and keys, timers and backend activity. settingsOverviewInput snapshots the source,
 * settingsOverviewTiles turns that snapshot into four tile data values, and SettingsOverviewBand
 * lays the tiles in a TileGrid whose column count follows the width. The band recomputes the tiles
 * when the source reports non-tick changes or one of the three interval fields is typed, and
 * passes data only to tiles whose data differs. Each tile derives its border, icon colour and mark
 * icon from a tone: busy, ok or failing.
 */
#include "features/settings/SettingsOverview.h"

#include "features/settings/SettingsCardParts.h"
#include "features/settings/SettingsViewSource.h"
#include "helpers/JsonReaders.h"
#include "helpers/PlainText.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace varno {

namespace {

// Side of the tinted square behind a tile's icon, in pixels.
constexpr int overviewTileSquare = 36;

// The interval in whole minutes as typed, or the fallback when it is not one.
QString overviewMinutes(const QString &text, qint64 fallback)
{
    // Trims first, then falls back when parseIntegerText yields no value: " 45 " gives "45", while
    // "" or "abc" with fallback 20 gives "20".
    return QString::number(parseIntegerText(text.trimmed()).value_or(fallback));
}

// Paints a tinted rounded square behind the tile's icon.
class OverviewIconSquare final : public QWidget {
public:
    // The colour comes from a callback read on each paint, so the square follows the tile's
    // current tone.
    OverviewIconSquare(std::function<QColor()> color, QWidget *parent)
        : QWidget(parent)
        , color_(std::move(color))
    {
        setFixedSize(overviewTileSquare, overviewTileSquare);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // At 14% opacity of the tone colour the square reads as a tint, while the icon on it uses
        // the full colour.
        painter.setBrush(withOpacity(color_(), 0.14));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    std::function<QColor()> color_;
};

} // namespace

SettingsCheckTone settingsCheckTone(bool ok, bool busy)
{
    // Busy wins over the result: ok=true with busy=true still gives busy.
    if (busy)
        return SettingsCheckTone::busy;
    return ok ? SettingsCheckTone::ok : SettingsCheckTone::failing;
}

SettingsCheckTile::SettingsCheckTile(const SettingsCheckTileData &data, QWidget *parent)
    : QWidget(parent)
    , data_(data)
{
    setObjectName(QStringLiteral("settingsCheckTile"));
    // The ignored horizontal policy lets the grid size the tile to its cell whatever its text
    // width; the elided labels shorten their text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Both colour callbacks capture this and call toneColor, which reads data_, so the square and
    // icon follow every setData.
    iconSquare_ = new OverviewIconSquare([this] { return toneColor(); }, this);
    auto *squareLayout = new QVBoxLayout(iconSquare_);
    squareLayout->setContentsMargins(0, 0, 0, 0);
    icon_ = new ThemedIcon(
        data_.icon, 20, [this](const QWidget *) { return toneColor(); }, iconSquare_);
    squareLayout->addWidget(icon_, 0, Qt::AlignCenter);
    row->addWidget(iconSquare_, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ElidedLabel(this);
    title_->setObjectName(QStringLiteral("settingsCheckTileTitle"));
    title_->setColorRole([](const QWidget *w) { return orvella(w).text; });
    detail_ = new ElidedLabel(this);
    detail_->setObjectName(QStringLiteral("settingsCheckTileDetail"));
    detail_->setColorRole([](const QWidget *w) { return orvella(w).textSoft; });
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);

    mark_ = new ThemedIcon(
        markIcon(), 20, [this](const QWidget *) { return toneColor(); }, this);
    mark_->setObjectName(QStringLiteral("settingsCheckTileMark"));
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    applyFonts();
    // Fills texts, tooltips and accessible names through the same path a later refresh uses.
    setData(data);
}

void SettingsCheckTile::setData(const SettingsCheckTileData &data)
{
    // The tone is compared before data_ is overwritten; in the constructor data_ already equals
    // data, so this is false there.
    const bool toneChanged = settingsCheckTone(data.ok, data.busy) != tone();
    data_ = data;
    icon_->setIcon(data_.icon);
    title_->setText(data_.title);
    detail_->setText(data_.detail);
    setPlainToolTip(title_, data_.title);
    setPlainToolTip(detail_, data_.detail);
    mark_->setIcon(markIcon());
    setAccessibleName(data_.title);
    setAccessibleDescription(data_.detail);
    // Only a tone change needs the tile itself repainted, since its border colour depends on the
    // tone alone.
    if (toneChanged)
        update();
    // The square and both icons are repainted on every call because their colour callbacks read
    // the current tone.
    iconSquare_->update();
    icon_->update();
    mark_->update();
}

QColor SettingsCheckTile::toneColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    switch (tone()) {
    case SettingsCheckTone::busy:
        return colors.warning;
    case SettingsCheckTone::ok:
        return colors.success;
    case SettingsCheckTone::failing:
        // Failing falls out of the switch to the danger colour.
        break;
    }
    return colors.danger;
}

QString SettingsCheckTile::markIcon() const
{
    switch (tone()) {
    case SettingsCheckTone::busy:
        return QStringLiteral("round/sync");
    case SettingsCheckTone::ok:
        return QStringLiteral("round/check_circle");
    case SettingsCheckTone::failing:
        break;
    }
    return QStringLiteral("round/error");
}

bool SettingsCheckTile::event(QEvent *event)
{
    // Fonts are set explicitly from the theme, so they are reapplied whenever the theme may have
    // changed.
    if (themeMayHaveChanged(event))
        applyFonts();
    return QWidget::event(event);
}

void SettingsCheckTile::applyFonts()
{
    const Theme &theme = themeOf(this);
    title_->setTextFont(theme.text.titleSmall.withWeight(700).font());
    detail_->setTextFont(theme.text.bodySmall.font());
}

void SettingsCheckTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    painter.setPen(QPen(withOpacity(toneColor(), 0.35), 1));
    painter.setBrush(colors.surface);
    // The half-pixel inset keeps the 1 px stroke inside the widget rect so its edge is not
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SettingsOverviewInput settingsOverviewInput(SettingsViewSource &source)
{
    SettingsOverviewInput input;
    // Interval and time values are the controllers' current text, so the tiles show what is typed,
    // not only what was saved.
    input.branches = source.branches();
    input.vireveveReady = source.vireveveReady();
    input.validatingVireveve = source.validatingVireveve();
    input.pricingEnabled = source.pricingEnabled();
    input.fiscalEntryEnabled = source.fiscalEntryEnabled();
    input.anyRoutineBusy = source.anyRoutineBusy();
    input.sending0200 = source.sending0200();
    input.sendingPricing = source.sendingPricing();
    input.returnCheckTime = source.returnCheckTimeController().text();
    input.pricingInterval = source.pricingIntervalController().text();
    input.fiscalEntryInterval = source.fiscalEntryIntervalController().text();
    return input;
}

QList<SettingsCheckTileData> settingsOverviewTiles(const SettingsOverviewInput &input)
{
    // Counts come from the branch list: only enabled branches count, and of those the ones with a
    // blank token alias are without a key.
    const SettingsBranchCounts counts = settingsBranchCounts(input.branches);
    const int monitored = counts.monitored;
    const int withoutKey = counts.withoutKey;
    QList<SettingsCheckTileData> tiles;
    // Validating takes precedence over ready in the detail, and the busy flag makes the tone busy
    // while validating.
    tiles.append({ QStringLiteral("outlined/storage"), QStringLiteral("Conexao"),
        input.validatingVireveve  ? QStringLiteral("Validando Vireveve")
            : input.vireveveReady ? QStringLiteral("Vireveve validado")
                                  : QStringLiteral("Vireveve pendente"),
        input.vireveveReady, input.validatingVireveve });
    // Ok needs at least one monitored branch and none without a key; with no branches the detail
    // reads "0 filial(is) pronta(s)" yet the tone is failing.
    tiles.append({ QStringLiteral("outlined/key"), QStringLiteral("Filiais e chaves"),
        withoutKey > 0 ? QString::number(withoutKey) + QStringLiteral(" filial(is) sem chave")
                       : QString::number(monitored) + QStringLiteral(" filial(is) pronta(s)"),
        monitored >= 1 && withoutKey == 0, false });
    // An empty return time shows "01:00"; for example pricing "" and fiscal entry "45" give
    // "Retornos 01:00, Docs fiscais 20min, notas 45min".
    const QString returnTime = input.returnCheckTime.trimmed();
    tiles.append({ QStringLiteral("outlined/timer"), QStringLiteral("Timers"),
        QStringLiteral("Retornos ") + (returnTime.isEmpty() ? QStringLiteral("01:00") : returnTime)
            + QStringLiteral(", Docs fiscais ") + overviewMinutes(input.pricingInterval, 20)
            + QStringLiteral("min, notas ") + overviewMinutes(input.fiscalEntryInterval, 30) + QStringLiteral("min"),
        input.pricingEnabled && input.fiscalEntryEnabled, false });
    QString backend = QStringLiteral("Ocioso");
    // Precedence is product send, then pricing send, then any other busy routine.
    if (input.sending0200)
        backend = QStringLiteral("Enviando produtos");
    else if (input.sendingPricing)
        backend = QStringLiteral("Enviando Pricing");
    else if (input.anyRoutineBusy)
        backend = QStringLiteral("Trabalhando");
    // Ok is the inverse of busy, so this tile is always either busy or ok, never failing.
    tiles.append({ QStringLiteral("outlined/hub"), QStringLiteral("Backend"), backend, !input.anyRoutineBusy,
        input.anyRoutineBusy });
    return tiles;
}

int settingsOverviewColumns(int width)
{
    // For example 1000 px gives 4 columns, 700 px gives 2, and 500 px gives 1.
    if (width >= 900)
        return 4;
    return width >= 620 ? 2 : 1;
}

SettingsOverviewBand::SettingsOverviewBand(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("settingsOverviewBand"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    grid_ = new TileGrid(settingsOverviewColumns, this);
    // Spacing is 8 px with four columns and 10 px otherwise.
    grid_->setSpacingFor([](int columns) { return columns >= 4 ? 8 : 10; });
    column->addWidget(grid_);
    const QList<SettingsCheckTileData> tiles = settingsOverviewTiles(settingsOverviewInput(source_));
    for (const SettingsCheckTileData &data : tiles) {
        auto *tile = new SettingsCheckTile(data, grid_);
        tiles_.append(tile);
        grid_->addTile(tile);
    }
    connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
        // Masking with ~tickChanges skips changes made only of tick flags; any other flag triggers
        // a refresh.
        if (what & ~tickChanges)
            refresh();
    });
    // "Timers" follows its fields as they are typed.
    for (TextController *controller : { &source_.returnCheckTimeController(), &source_.pricingIntervalController(),
             &source_.fiscalEntryIntervalController() })
        connect(controller, &TextController::textChanged, this, &SettingsOverviewBand::refresh);
}

void SettingsOverviewBand::refresh()
{
    const QList<SettingsCheckTileData> tiles = settingsOverviewTiles(settingsOverviewInput(source_));
    // settingsOverviewTiles always yields four entries, matching the tiles built in the
    // constructor; they are paired by index, and only differing ones get setData.
    for (int i = 0; i < tiles.size() && i < tiles_.size(); ++i)
        if (!(tiles_[i]->data() == tiles[i]))
            tiles_[i]->setData(tiles[i]);
}

} // namespace varno
