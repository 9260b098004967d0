/*
 * Shows a block's critiques: a "Bloco validado" row when it has none, else a section title over a
 * list. SpedCritiqueList paints every box itself instead of building child widgets. setCritiques
 * builds one Item per critique. measure() splits the texts into measured word pieces once, and
 * geometryFor lays the boxes out for a width, caching a few widths; painting, size hints and hit
 * tests all read that geometry. Each box has a revalidate button. A press and release on the same
 * button starts a detached coroutine running the shared action. A theme or font change drops the
 * measurements and the cached layouts.
 */
#include "features/sped/SpedCritiquesPanel.h"

#include "features/sped/SpedBlockTexts.h"
#include "features/sped/SpedTexts.h"
#include "helpers/Failures.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

namespace varno {

namespace {
// Inner padding of a box; the icon sits at this offset from the box's top-left corner.
constexpr qreal critiqueBoxPadding = 14;
constexpr qreal critiqueIconSize = 20;
constexpr qreal critiqueBoxRadius = 10;
// How many widths' layouts are kept before the cache is emptied.
constexpr std::size_t critiqueGeometryWidths = 8;

// One label, icon and tooltip for every box's button; geometryFor measures the button face from
// the same label and icon that paintEvent draws.
const QString critiqueButtonLabel = QStringLiteral("Revalidar informacao");
const QString critiqueButtonIcon = QStringLiteral("outlined/refresh");
const QString critiqueButtonTip = QStringLiteral(
    "Revalida o snapshot completo do modulo com os dados atuais do Vireveve. Nenhum dado do Vireveve sera alterado.");

// Measuring and painting use the same four fonts, so measured heights match painted lines.
struct CritiqueFonts {
    QFont title;
    QFont chip;
    QFont message;
    QFont howToFix;
};

// Built from the theme on each call; the chip font comes from statusChipFont so the chip's
// measured size matches paintStatusChip.
CritiqueFonts critiqueFonts(const Theme &theme)
{
    return { theme.text.titleSmall.withWeight(700).font(), statusChipFont(theme), theme.text.bodyMedium.font(),
        theme.text.bodySmall.withWeight(600).font() };
}

// The widest piece a word is kept in before it is cut, well under the
// narrowest line a box gets.
constexpr qreal critiqueLongestPiece = 160;

// A detached press of a box's button: it settles its own failures.
QCoro::Task<> runCritiqueRevalidate(SpedRevalidateAction action)
{
    // Nothing awaits this task, so any exception from the action is caught and logged here.
    try {
        co_await action();
    } catch (...) {
        qCritical().noquote() << "Critique revalidation failed:" << failureLogText(std::current_exception());
    }
}
} // namespace

// Greedy wrap without building strings. With advances 50, 60, 40, a space of 5 and a width of 120:
// x becomes 50, then 115, then 160 would pass 120, so the third piece starts a second line and the
// count is 2. A piece wider than the line still takes a line of its own, because nothing breaks
// while x is 0.
int SpedCritiqueList::Wrap::lineCount(qreal lineWidth) const
{
    // A text with no pieces takes no lines, so its part of the box has no height.
    if (pieces.isEmpty())
        return 0;
    int count = 1;
    qreal x = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const qreal step = (x > 0 && !glued.at(i) ? space : 0) + advances.at(i);
        if (x > 0 && x + step > lineWidth) {
            ++count;
            x = advances.at(i);
        } else {
            x += step;
        }
    }
    return count;
}

// Keeps to lineCount's steps exactly, so the painted lines match the measured height; a change to
// one needs the same change to the other.
QStringList SpedCritiqueList::Wrap::lines(qreal lineWidth) const
{
    QStringList result;
    QString line;
    qreal x = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const qreal step = (x > 0 && !glued.at(i) ? space : 0) + advances.at(i);
        if (x > 0 && x + step > lineWidth) {
            result.append(line);
            line = pieces.at(i);
            x = advances.at(i);
        } else {
            // A space goes only before pieces that are not glued, matching the space counted in
            // step.
            if (x > 0 && !glued.at(i))
                line += QLatin1Char(' ');
            line += pieces.at(i);
            x += step;
        }
    }
    // The last line is still open after the loop and is appended here.
    if (!line.isEmpty())
        result.append(line);
    return result;
}

namespace {
// Measures texts in one font; engine findings repeat their words (record and
// field codes, the same sentences), so each word is measured once.
class CritiqueTextMeasure final {
public:
    // The space's advance is measured once per font.
    explicit CritiqueTextMeasure(const QFont &font)
        : metrics_(font)
        , space_(metrics_.horizontalAdvance(QLatin1Char(' ')))
    {
    }

    // simplified() folds runs of whitespace, newlines included, into single spaces, so a message's
    // own line breaks are not kept.
    SpedCritiqueList::Wrap wrap(const QString &text)
    {
        SpedCritiqueList::Wrap wrap;
        wrap.space = space_;
        const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &word : words) {
            const qreal advance = advanceOf(word);
            // The one-line width of the whole text, one space per word gap, with cut words counted
            // whole; geometryFor uses it to see whether the title fits beside the chip.
            wrap.width += (wrap.pieces.isEmpty() ? 0 : space_) + advance;
            // A word up to 160 wide is kept whole.
            if (advance <= critiqueLongestPiece) {
                wrap.pieces.append(word);
                wrap.advances.append(advance);
                wrap.glued.append(false);
                continue;
            }
            // A key or a long code: cut into pieces that fit any line.
            QString piece;
            bool first = true;
            // Grows a piece one character at a time until the next character would pass 160; each
            // piece keeps at least one character, so a 400-wide key yields at least three pieces.
            for (const QChar character : word) {
                if (!piece.isEmpty() && metrics_.horizontalAdvance(piece + character) > critiqueLongestPiece) {
                    wrap.pieces.append(piece);
                    wrap.advances.append(metrics_.horizontalAdvance(piece));
                    // The first piece of a cut word takes the normal space before it; each later
                    // one is glued to the piece before.
                    wrap.glued.append(!first);
                    first = false;
                    piece.clear();
                }
                piece += character;
            }
            // What is left of the word becomes its last piece.
            wrap.pieces.append(piece);
            wrap.advances.append(metrics_.horizontalAdvance(piece));
            wrap.glued.append(!first);
        }
        return wrap;
    }

private:
    // The cache lives as long as this measurer, one measure() pass, so repeated words across all
    // the items are measured once.
    qreal advanceOf(const QString &word)
    {
        const auto found = advances_.constFind(word);
        if (found != advances_.constEnd())
            return *found;
        const qreal advance = metrics_.horizontalAdvance(word);
        advances_.insert(word, advance);
        return advance;
    }

    QFontMetricsF metrics_;
    qreal space_;
    QHash<QString, qreal> advances_;
};

// Chips and buttons are framed boxes of whole sizes: placed on whole pixels
// they are painted from cached pictures, not as antialiased paths.
QPointF wholePixels(QPointF point)
{
    // Rounds each coordinate to the nearest pixel.
    return { std::round(point.x()), std::round(point.y()) };
}
} // namespace

SpedCritiqueList::SpedCritiqueList(QWidget *parent)
    : QWidget(parent)
    , spinner_(this)
{
    setObjectName(QStringLiteral("spedCritiqueList"));
    // With height-for-width set, layouts ask heightForWidth for the height at the width they
    // offer.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Tracking delivers moves without a pressed button, which the hover state and the cursor need.
    setMouseTracking(true);
}

void SpedCritiqueList::setCritiques(const QList<SpedCritique> &critiques)
{
    // Compares the critiques by value; an identical list returns at once and keeps the
    // measurements and cached layouts.
    bool same = critiques.size() == items_.size();
    for (qsizetype i = 0; same && i < critiques.size(); ++i)
        same = critiques.at(i) == items_.at(i).critique;
    if (same)
        return;
    items_.clear();
    items_.reserve(critiques.size());
    for (const SpedCritique &critique : critiques)
        items_.append({ critique, critiqueTitle(critique), critiqueSeverityLabel(critique.severity),
            critiqueColor(critique.severity), QStringLiteral("Como resolver: ") + critique.howToFix });
    // New items make the old measurements and layouts stale, and the hover and press indices
    // pointed at the old boxes.
    geometries_.clear();
    measured_ = false;
    hovered_ = -1;
    pressed_ = -1;
    // Tells the layout the height for a width may have changed.
    updateGeometry();
    update();
}

void SpedCritiqueList::setRevalidating(bool revalidating)
{
    if (revalidating == revalidating_)
        return;
    revalidating_ = revalidating;
    spinner_.setRunning(revalidating_);
    update();
}

void SpedCritiqueList::setOnRevalidate(SpedRevalidateAction action)
{
    // Repaints only when having an action flips, the one change that alters the buttons' enabled
    // look.
    const bool had = bool(onRevalidate_);
    onRevalidate_ = std::move(action);
    if (had != bool(onRevalidate_))
        update();
}

QString SpedCritiqueList::titleAt(int index) const
{
    // QList::value returns a default Item for an index out of range, so these accessors give empty
    // text or an invalid colour instead of failing.
    return items_.value(index).title;
}

QString SpedCritiqueList::severityLabelAt(int index) const
{
    return items_.value(index).severityLabel;
}

QColor SpedCritiqueList::colorAt(int index) const
{
    return items_.value(index).color;
}

QString SpedCritiqueList::messageAt(int index) const
{
    return items_.value(index).critique.message;
}

QString SpedCritiqueList::howToFixLineAt(int index) const
{
    return items_.value(index).howToFixLine;
}

bool SpedCritiqueList::buttonEnabled() const
{
    // A button is enabled only with an action set and no revalidation running.
    return !revalidating_ && bool(onRevalidate_);
}

QRectF SpedCritiqueList::boxRect(int index) const
{
    // Laid out at the current width; an index out of range gives an empty rectangle.
    const Geometry &geometry = geometryFor(width());
    if (index < 0 || index >= geometry.boxes.size())
        return {};
    const BoxGeometry &box = geometry.boxes.at(index);
    return { 0, box.top, qreal(width()), box.height };
}

QRectF SpedCritiqueList::buttonRect(int index) const
{
    const Geometry &geometry = geometryFor(width());
    if (index < 0 || index >= geometry.boxes.size())
        return {};
    return geometry.boxes.at(index).button;
}

int SpedCritiqueList::heightForWidth(int width) const
{
    // Rounded up so a layout of 301.2 gets 302 pixels and its last line is not cut.
    return int(std::ceil(geometryFor(width).height));
}

QSize SpedCritiqueList::sizeHint() const
{
    // The height at the width the list has (a width of its own is not worth
    // a pass over every box).
    const int hintWidth = 480;
    // Before the list has a width it reports the height at 480.
    return { hintWidth, heightForWidth(width() > 0 ? width() : hintWidth) };
}

QSize SpedCritiqueList::minimumSizeHint() const
{
    return { 200, 0 };
}

// const, yet it fills the items' wraps; it runs once per set of items until setCritiques or a
// theme or font change clears measured_.
void SpedCritiqueList::measure() const
{
    if (measured_)
        return;
    const CritiqueFonts fonts = critiqueFonts(themeOf(this));
    CritiqueTextMeasure title(fonts.title);
    CritiqueTextMeasure message(fonts.message);
    CritiqueTextMeasure howToFix(fonts.howToFix);
    for (Item &item : items_) {
        item.titleWrap = title.wrap(item.title);
        item.messageWrap = message.wrap(item.critique.message);
        item.howToFixWrap = howToFix.wrap(item.howToFixLine);
    }
    measured_ = true;
}

const SpedCritiqueList::Geometry &SpedCritiqueList::geometryFor(int width) const
{
    if (const auto found = geometries_.find(width); found != geometries_.end())
        return found->second;
    // At eight widths the whole cache is emptied rather than one entry dropped, so dragging a
    // window through many widths keeps at most eight layouts.
    if (geometries_.size() >= critiqueGeometryWidths)
        geometries_.clear();

    measure();
    const Theme &theme = themeOf(this);
    const CritiqueFonts fonts = critiqueFonts(theme);
    const QFontMetricsF titleMetrics(fonts.title);
    const qreal messageLine = QFontMetricsF(fonts.message).height();
    const qreal howToFixLine = QFontMetricsF(fonts.howToFix).height();
    // Content starts right of the icon with a 12 gap: 14 + 20 + 12 = 46.
    const qreal contentLeft = critiqueBoxPadding + critiqueIconSize + 12;
    // At 480 wide that leaves 480 - 46 - 14 = 420; the width is never taken below 40.
    const qreal contentWidth = std::max<qreal>(40, width - contentLeft - critiqueBoxPadding);
    const QSizeF button = QSizeF(oButtonFaceSize(theme, critiqueButtonLabel, critiqueButtonIcon));

    Geometry geometry;
    geometry.boxes.reserve(items_.size());
    qreal top = 0;
    for (const Item &item : items_) {
        BoxGeometry box;
        box.top = top;
        qreal y = top + critiqueBoxPadding;
        const QSizeF chip = QSizeF(statusChipSize(fonts.chip, item.severityLabel));
        const qreal titleWidth = item.titleWrap.width;
        // Title and chip share a row when the title's one-line width, an 8 gap and the chip fit;
        // the row is as tall as the taller of the two and both are centred in it.
        if (titleWidth + 8 + chip.width() <= contentWidth) {
            const qreal row = std::max(titleMetrics.height(), chip.height());
            box.title = QRectF(contentLeft, y + (row - titleMetrics.height()) / 2, titleWidth, titleMetrics.height());
            box.chip = QRectF(wholePixels(QPointF(contentLeft + titleWidth + 8, y + (row - chip.height()) / 2)), chip);
            y += row;
        } else {
            const qreal height = item.titleWrap.lineCount(contentWidth) * titleMetrics.height();
            box.title = QRectF(contentLeft, y, contentWidth, height);
            y += height + 6;
            box.chip = QRectF(wholePixels(QPointF(contentLeft, y)), chip);
            y += chip.height();
        }
        y += 6;
        // Each height is line count times line height, from the same Wrap the paint uses.
        const qreal messageHeight = item.messageWrap.lineCount(contentWidth) * messageLine;
        box.message = QRectF(contentLeft, y, contentWidth, messageHeight);
        y += messageHeight + 6;
        const qreal howToFixHeight = item.howToFixWrap.lineCount(contentWidth) * howToFixLine;
        box.howToFix = QRectF(contentLeft, y, contentWidth, howToFixHeight);
        y += howToFixHeight + 10;
        // The button sits at the right, 14 in from the edge, 10 under the how-to-fix text.
        box.button = QRectF(wholePixels(QPointF(width - critiqueBoxPadding - button.width(), y)), button);
        y += button.height() + critiqueBoxPadding;
        box.height = y - top;
        geometry.boxes.append(box);
        // boxSpacing separates the boxes; the last one's spacing is taken off the total below, and
        // an empty list is 0 high.
        top = y + boxSpacing;
    }
    geometry.height = items_.isEmpty() ? 0 : top - boxSpacing;
    // The layout is stored under its width and a reference into the map is returned.
    return geometries_.emplace(width, std::move(geometry)).first->second;
}

void SpedCritiqueList::paintEvent(QPaintEvent *event)
{
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    const CritiqueFonts fonts = critiqueFonts(theme);
    const Geometry &geometry = geometryFor(width());
    const QRectF exposed = QRectF(event->rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The boxes run top-down: find the first one that reaches the exposed
    // rectangle, and stop after the last one in it.
    const auto first = std::lower_bound(geometry.boxes.cbegin(), geometry.boxes.cend(), exposed.top(),
        [](const BoxGeometry &box, qreal y) { return box.top + box.height < y; });
    int painted = 0;
    // lower_bound works because boxes are stacked in order, each ending below the one before; the
    // loop stops at the first box that starts below the exposed area.
    for (auto it = first; it != geometry.boxes.cend() && it->top <= exposed.bottom(); ++it) {
        const int index = int(it - geometry.boxes.cbegin());
        const Item &item = items_.at(index);
        const BoxGeometry &box = *it;
        // The count is left in lastPaintedBoxes_ once the loop ends.
        ++painted;

        // On whole pixels the frame is pieced from a cached picture; off
        // them it would be an antialiased path stroked per box and step.
        const qreal frameTop = std::round(box.top);
        // Top and bottom are rounded separately and the height is taken between them, so the frame
        // lies on whole pixels.
        paintFramedRoundedBox(painter, QRectF(0, frameTop, width(), std::round(box.top + box.height) - frameTop),
            critiqueBoxRadius, withOpacity(item.color, 0.08), withOpacity(item.color, 0.34));

        paintMaterialIcon(painter,
            QRectF(critiqueBoxPadding, box.top + critiqueBoxPadding, critiqueIconSize, critiqueIconSize),
            QStringLiteral("outlined/warning_amber"), item.color);
        // When the title rectangle holds the whole one-line width the title is painted as one
        // line; otherwise it is wrapped to that width.
        const QStringList titleLines = box.title.width() >= item.titleWrap.width
            ? QStringList { item.title.simplified() }
            : item.titleWrap.lines(box.title.width());
        paintLines(painter, titleLines, fonts.title, colors.text, box.title.topLeft());
        paintStatusChip(painter, box.chip, fonts.chip, item.severityLabel, item.color);
        paintLines(
            painter, item.messageWrap.lines(box.message.width()), fonts.message, colors.text, box.message.topLeft());
        paintLines(painter, item.howToFixWrap.lines(box.howToFix.width()), fonts.howToFix, colors.text,
            box.howToFix.topLeft());

        OButtonFace face;
        face.label = critiqueButtonLabel;
        face.icon = critiqueButtonIcon;
        face.variant = OButtonVariant::outlined;
        face.foreground = theme.scheme.primary;
        const bool enabled = buttonEnabled();
        // Overlay 0.16 on the pressed button, 0.10 on the hovered one, none when disabled.
        face.overlayOpacity = !enabled ? 0 : pressed_ == index ? 0.16 : hovered_ == index ? 0.10 : 0;
        // While revalidating, every button hides its label and shows the loading spinner instead.
        face.contentOpacity = revalidating_ ? 0 : 1;
        face.loading = revalidating_;
        // The shared spinner's elapsed time decides which frame of the spinner is drawn.
        face.spinnerElapsedMs = spinner_.elapsedMs();
        paintOButtonFace(painter, box.button, theme, face);
    }
    lastPaintedBoxes_ = painted;
}

int SpedCritiqueList::buttonAt(QPointF position) const
{
    const Geometry &geometry = geometryFor(width());
    // The same search as the paint finds the one box that can hold y; a point in the gap between
    // boxes lands on the next box, whose button does not contain it, giving -1.
    const auto at = std::lower_bound(geometry.boxes.cbegin(), geometry.boxes.cend(), position.y(),
        [](const BoxGeometry &box, qreal y) { return box.top + box.height < y; });
    if (at == geometry.boxes.cend() || !at->button.contains(position))
        return -1;
    return int(at - geometry.boxes.cbegin());
}

void SpedCritiqueList::refreshCursor(QPointF position)
{
    const int over = buttonAt(position);
    // Only the previous and new hovered buttons are repainted.
    if (over != hovered_) {
        const int was = hovered_;
        hovered_ = over;
        if (was >= 0)
            update(buttonRect(was).toAlignedRect());
        if (over >= 0)
            update(buttonRect(over).toAlignedRect());
    }
    // The pointing hand shows only over a button that can be pressed.
    setCursor(over >= 0 && buttonEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SpedCritiqueList::mouseMoveEvent(QMouseEvent *event)
{
    refreshCursor(event->position());
    QWidget::mouseMoveEvent(event);
}

void SpedCritiqueList::mousePressEvent(QMouseEvent *event)
{
    // Only a left press on an enabled button is taken; anything else goes to QWidget.
    const int at = event->button() == Qt::LeftButton ? buttonAt(event->position()) : -1;
    if (at < 0 || !buttonEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Remembers which box's button is held, for the overlay and the release check.
    pressed_ = at;
    update(buttonRect(at).toAlignedRect());
    event->accept();
}

void SpedCritiqueList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || pressed_ < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int was = pressed_;
    pressed_ = -1;
    update(buttonRect(was).toAlignedRect());
    event->accept();
    // The action runs only when the release lands on the same button and it is still enabled;
    // dragging off the button cancels.
    if (buttonAt(event->position()) == was && buttonEnabled())
        runRevalidate();
}

void SpedCritiqueList::leaveEvent(QEvent *event)
{
    // Leaving clears both states, so a press carried outside does nothing on release.
    if (hovered_ >= 0 || pressed_ >= 0) {
        hovered_ = -1;
        pressed_ = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

bool SpedCritiqueList::event(QEvent *event)
{
    // Over a button it shows the fixed tip; elsewhere it hides any tip and ignores the event, but
    // still returns true so QWidget shows no tooltip of its own.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int at = buttonAt(help->pos());
        if (at >= 0) {
            // Passing the button's rectangle makes Qt hide the tip once the cursor leaves that
            // button.
            QToolTip::showText(help->globalPos(), critiqueButtonTip, this, buttonRect(at).toAlignedRect());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    // A theme or font change makes every measured width stale; the event still goes on to QWidget.
    if (themeMayHaveChanged(event) || event->type() == QEvent::FontChange) {
        geometries_.clear();
        measured_ = false;
        updateGeometry();
        update();
    }
    return QWidget::event(event);
}

void SpedCritiqueList::runRevalidate()
{
    if (onRevalidate_)
        (void)runCritiqueRevalidate(onRevalidate_);
}

SpedCritiquesPanel::SpedCritiquesPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedCritiquesPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    validated_ = new QWidget(this);
    validated_->setObjectName(QStringLiteral("spedBlockValidated"));
    auto *row = new QHBoxLayout(validated_);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    // Fixed SPED blue, whatever the widget.
    const auto blue = [](const QWidget *) { return spedBlue(); };
    row->addWidget(new ThemedIcon(QStringLiteral("outlined/check_circle"), 20, blue, validated_));
    row->addWidget(
        new ThemedText(
            QStringLiteral("Bloco validado"),
            [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); }, blue, 1, validated_),
        1);
    column->addWidget(validated_);

    title_ = new SectionTitle(QStringLiteral("outlined/report_problem"), QString(), QString(), this);
    title_->setObjectName(QStringLiteral("spedCritiquesTitle"));
    column->addWidget(title_);
    list_ = new SpedCritiqueList(this);
    column->addWidget(list_);
    // An empty block shows the validated row until real values arrive.
    setValues({}, false, {});
}

void SpedCritiquesPanel::setValues(const SpedBlock &block, bool revalidating, SpedRevalidateAction onRevalidate)
{
    // A block without critiques shows only the validated row; title and list are hidden.
    const bool none = block.critiques.isEmpty();
    validated_->setVisible(none);
    title_->setVisible(!none);
    list_->setVisible(!none);
    // The title says critiques when any critique blocks the block, warnings otherwise.
    const bool blocking = block.blockingCritiques() > 0;
    title_->setTitle(blocking ? QStringLiteral("Criticas") : QStringLiteral("Avisos"));
    title_->setSubtitle(blocking ? QStringLiteral("Pontos que impedem o bloco de ficar pronto.")
                                 : QStringLiteral("Pontos que nao impedem a geracao do arquivo."));
    // setCritiques skips all work for an unchanged list, so calling setValues again is cheap.
    list_->setCritiques(block.critiques);
    list_->setRevalidating(revalidating);
    list_->setOnRevalidate(std::move(onRevalidate));
}

bool SpedCritiquesPanel::showsValidated() const
{
    // isVisibleTo(this) answers relative to the panel, so it holds even while the panel itself is
    // hidden.
    return validated_->isVisibleTo(this);
}

} // namespace varno
