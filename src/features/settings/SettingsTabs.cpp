/*
 * Builds the settings screen's strip of tab buttons and the area below it that holds one tab's
 * content. availableSettingsTabs and shownSettingsTab turn the lock state and the selected index
 * into the tab that is really shown, and SettingsTabs keeps both its buttons and its content
 * matched to that index. Clicking a button calls select, which restyles the buttons; when the
 * shown tab changes, showContent builds new content through the contentFor callback. The visible
 * part of the old content is captured by shownPicture and laid over the new content as a
 * SettingsTabFade, which fades out and deletes itself. A change of lock state rebuilds the whole
 * strip.
 */
#include "features/settings/SettingsTabs.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ViewText.h"

#include <QBackingStore>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace varno {

namespace {

// sizeHint and paintEvent share these measures, so the size a button asks for matches the layout
// it paints.
constexpr int tabPaddingX = 14;
constexpr int tabPaddingY = 10;
constexpr int tabIconSize = 20;
constexpr int tabIconGap = 10;
constexpr int tabFadeMs = 160;

// The picture of the content being left, fading out over the new content.
class SettingsTabFade final : public QWidget {
public:
    // The animation starts at once and runs from 1 to 0 over tabFadeMs; each step repaints, and
    // when it finishes deleteLater removes the overlay, which turns the tabs' QPointer to it null.
    SettingsTabFade(QPixmap picture, QWidget *parent)
        : QWidget(parent)
        , picture_(std::move(picture))
    {
        setObjectName(QStringLiteral("settingsTabFade"));
        // Clicks pass through the fading picture to the new content beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(tabFadeMs);
        animation->setStartValue(1.0);
        animation->setEndValue(0.0);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            opacity_ = value.toReal();
            update();
        });
        connect(animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
        animation->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity_);
        // The picture is drawn at the overlay's top-left, since the overlay is given exactly the
        // geometry of the region it pictures.
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    qreal opacity_ = 1;
};

// The part of a widget that the window shows, as it was last drawn: copied
// from the window's backing store, which holds the window's last frame, so
// that nothing is drawn again for it. Drawn anew where the platform keeps no
// such picture.
QPixmap shownPicture(QWidget *widget, const QRect &shown)
{
    QWidget *window = widget->window();
    QBackingStore *store = window->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // Only a raster backing store exposes its frame as a QImage that can be read; any other device
    // falls through to grab.
    if (device && device->devType() == QInternal::Image) {
        const QImage &frame = *static_cast<QImage *>(device);
        const qreal ratio = window->devicePixelRatio();
        const QRectF inWindow(widget->mapTo(window, shown.topLeft()), shown.size());
        // The region is mapped from widget to window coordinates, then scaled to device pixels; a
        // 100x40 region at window point (10, 20) with ratio 2 becomes pixels (20, 40) sized
        // 200x80, rounded outward by toAlignedRect.
        const QRect pixels(QRectF(inWindow.topLeft() * ratio, inWindow.size() * ratio).toAlignedRect());
        // A region reaching past the last frame would copy pixels that are not in it, so that case
        // is drawn anew instead.
        if (frame.rect().contains(pixels)) {
            QPixmap picture = QPixmap::fromImage(frame.copy(pixels));
            // With the ratio set, the pixmap paints at its logical size, not at its pixel size.
            picture.setDevicePixelRatio(ratio);
            return picture;
        }
    }
    // grab renders the widget again for just this region.
    return widget->grab(shown);
}

} // namespace

// Built once on first call; the indices 0 to 3 that availableSettingsTabs and the "tabIndex"
// property use refer to this order.
const std::array<SettingsTabData, 4> &settingsTabData()
{
    static const std::array<SettingsTabData, 4> tabs { {
        { QStringLiteral("outlined/hub"), QStringLiteral("Conexoes"), QStringLiteral("Banco, filiais e chaves") },
        { QStringLiteral("outlined/schedule"), QStringLiteral("Rotinas"),
            QStringLiteral("Produtos, retornos, documentos fiscais e escrituracao") },
        { QStringLiteral("outlined/gavel"), QStringLiteral("Fiscal"),
            QStringLiteral("CFOP, CST/CSOSN, manutencao e LC 224") },
        { QStringLiteral("outlined/fact_check"), QStringLiteral("Diagnostico"),
            QStringLiteral("Checklist e acoes de suporte") },
    } };
    return tabs;
}

QList<int> availableSettingsTabs(bool editUnlocked)
{
    if (editUnlocked)
        return { 0, 1, 2, 3 };
    return { settingsFiscalTab };
}

int shownSettingsTab(int selectedIndex, bool editUnlocked)
{
    const QList<int> available = availableSettingsTabs(editUnlocked);
    // With 0 selected while locked the list is only {2}, so 2 is shown; selectedIndex_ keeps 0, so
    // unlocking again shows 0.
    return available.contains(selectedIndex) ? selectedIndex : available.front();
}

SettingsTabButton::SettingsTabButton(const SettingsTabData &data, bool selected, QWidget *parent)
    : QAbstractButton(parent)
    , data_(data)
    , selected_(selected)
{
    setText(data_.title);
    setAccessibleDescription(data_.subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsTabButton::setSelected(bool selected)
{
    // Setting the same state again skips the relayout and repaint.
    if (selected == selected_)
        return;
    selected_ = selected;
    updateGeometry();
    update();
}

QFont SettingsTabButton::titleFont() const
{
    return themeOf(this).text.titleSmall.withWeight(selected_ ? 800 : 600).font();
}

QFont SettingsTabButton::subtitleFont() const
{
    return themeOf(this).text.bodySmall.font();
}

QSize SettingsTabButton::sizeHint() const
{
    // The title is always measured at weight 800, the selected weight, so selecting or deselecting
    // a tab never changes its width. Width is 14*2 + 20 + 10 + 2 = 60 px plus the wider text;
    // height is 20 px plus the taller of the text block and the icon.
    const QFontMetrics title(themeOf(this).text.titleSmall.withWeight(800).font());
    const QFontMetrics subtitle(subtitleFont());
    const int textWidth = std::max(title.horizontalAdvance(data_.title), subtitle.horizontalAdvance(data_.subtitle));
    const int textHeight = title.height() + 2 + subtitle.height();
    return { tabPaddingX * 2 + tabIconSize + tabIconGap + textWidth + 2,
        tabPaddingY * 2 + std::max(textHeight, tabIconSize) };
}

bool SettingsTabButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        hovered_ = true;
        update();
        break;
    case QEvent::HoverLeave:
        hovered_ = false;
        update();
        break;
    default:
        // A theme change can bring new fonts and colours, so both size and look are refreshed.
        if (themeMayHaveChanged(event)) {
            updateGeometry();
            update();
        }
        break;
    }
    // Hover and theme events are still passed on so the button's own handling of them continues.
    return QAbstractButton::event(event);
}

void SettingsTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    const Theme &theme = themeOf(this);
    const QColor brand = brandColor();
    // The brand green is too dark to read as text on the dark surfaces; the
    // same hue lifted serves there.
    const QColor accent = theme.isDark() ? brand.lighter(175) : brand;
    QColor fill = colors.surface;
    QColor border = colors.border;
    // Selection wins over hover and press: a selected tab keeps its tint while the pointer is over
    // it.
    if (selected_) {
        fill = withOpacity(brand, 0.10);
        border = withOpacity(brand, 0.55);
    } else if (hovered_ || isDown()) {
        fill = colors.surfaceMuted;
    }
    // Keyboard focus shows as a border twice as thick.
    painter.setPen(QPen(border, hasFocus() ? 2 : 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the 1 px stroke on whole pixels and inside the widget's
    // rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

    const QColor titleColor = selected_ ? accent : colors.textSoft;
    const QColor subtitleColor = selected_ ? withOpacity(accent, 0.85) : colors.textHint;
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const QFontMetrics titleMetrics(title);
    const QFontMetrics subtitleMetrics(subtitle);
    const int textHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    // The title and subtitle, 2 px apart, are centred as one block, while the icon is centred on
    // its own.
    const int top = (height() - textHeight) / 2;
    paintMaterialIcon(painter, QRectF(tabPaddingX, (height() - tabIconSize) / 2.0, tabIconSize, tabIconSize),
        data_.icon, selected_ ? accent : colors.textSoft);
    const int textLeft = tabPaddingX + tabIconSize + tabIconGap;
    // Both lines are cut with an ellipsis to the width left after the icon and the right padding.
    const int textWidth = width() - textLeft - tabPaddingX;
    painter.setFont(title);
    painter.setPen(titleColor);
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(data_.title, Qt::ElideRight, textWidth));
    painter.setFont(subtitle);
    painter.setPen(subtitleColor);
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(data_.subtitle, Qt::ElideRight, textWidth));
}

// The strip is built before the content because both read shownIndex; the first content appears
// without a fade since there is nothing to fade from.
SettingsTabs::SettingsTabs(bool editUnlocked, ContentFor contentFor, ExtendContent extendContent, QWidget *parent)
    : QWidget(parent)
    , editUnlocked_(editUnlocked)
    , contentFor_(std::move(contentFor))
    , extendContent_(std::move(extendContent))
{
    setObjectName(QStringLiteral("settingsTabs"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    strip_ = new QWidget(this);
    strip_->setObjectName(QStringLiteral("settingsTabStrip"));
    stripLayout_ = new FlowLayout(strip_, 8, 8);
    column->addWidget(strip_);
    contentHost_ = new QWidget(this);
    contentHost_->setObjectName(QStringLiteral("settingsTabContentHost"));
    contentLayout_ = new QVBoxLayout(contentHost_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(contentHost_);
    rebuildStrip();
    showContent(false);
}

void SettingsTabs::setEditUnlocked(bool unlocked)
{
    if (unlocked == editUnlocked_)
        return;
    editUnlocked_ = unlocked;
    rebuildStrip();
    // content_ may be null, hence the check; when the shown tab stays and extendContent accepts,
    // the existing content and what was typed in it are kept, otherwise it is rebuilt without a
    // fade.
    if (content_ && contentIndex_ == shownIndex() && extendContent_ && extendContent_(contentIndex_, content_))
        return;
    showContent(false);
}

void SettingsTabs::select(int index)
{
    // An index the lock state hides, such as 0 while locked, leaves everything as it was.
    if (!availableSettingsTabs(editUnlocked_).contains(index))
        return;
    selectedIndex_ = index;
    for (SettingsTabButton *button : std::as_const(buttons_))
        button->setSelected(button->property("tabIndex").toInt() == shownIndex());
    // Clicking the tab already shown does not rebuild its content.
    if (contentIndex_ != shownIndex())
        showContent(true);
}

void SettingsTabs::rebuildStrip()
{
    for (SettingsTabButton *button : std::as_const(buttons_)) {
        // Each old button leaves the flow layout at once and is deleted later from the event loop.
        stripLayout_->removeWidget(button);
        button->deleteLater();
    }
    buttons_.clear();
    const int shown = shownIndex();
    for (const int index : availableSettingsTabs(editUnlocked_)) {
        auto *button = new SettingsTabButton(settingsTabData()[size_t(index)], index == shown, strip_);
        button->setObjectName(QStringLiteral("settingsTab_%1").arg(index));
        button->setProperty("tabIndex", index);
        // The index is captured by value, so each button keeps selecting its own tab after the
        // loop moves on.
        connect(button, &QAbstractButton::clicked, this, [this, index] { select(index); });
        stripLayout_->addWidget(button);
        buttons_.append(button);
    }
}

void SettingsTabs::showContent(bool crossFade)
{
    const int index = shownIndex();
    if (content_) {
        // Only the part of the old content that the page shows is pictured:
        // a long tab reaches far below the window.
        const QRect shown = content_->isVisible() ? content_->visibleRegion().boundingRect() : QRect();
        if (crossFade && !shown.isEmpty()) {
            // A change made while a fade is running drops the older overlay, so only one fades at
            // a time.
            if (fade_)
                fade_->deleteLater();
            auto *fade = new SettingsTabFade(shownPicture(content_, shown), contentHost_);
            // Moving the region by the content's position places the overlay in the host's
            // coordinates, right over the part it pictures.
            fade->setGeometry(shown.translated(content_->pos()));
            fade_ = fade;
        }
        contentLayout_->removeWidget(content_);
        // The old content is hidden at once so it is not painted again before its deferred
        // deletion.
        content_->hide();
        content_->deleteLater();
    }
    contentIndex_ = index;
    // Without a callback an empty widget takes the content's place.
    content_ = contentFor_ ? contentFor_(index, contentHost_) : new QWidget(contentHost_);
    content_->setObjectName(QStringLiteral("settingsTabContent"));
    contentLayout_->addWidget(content_);
    content_->show();
    // The overlay is not in the layout; it is shown and raised after the new content is added so
    // that it stays on top.
    if (fade_) {
        fade_->show();
        fade_->raise();
    }
}

} // namespace varno
