/*
 * Keeps the application theme and per-widget overrides, and answers which theme a widget draws
 * with. Each override is a ThemeScope object that is a child of its widget and is registered in a
 * widget-keyed table. themeOf walks up the parents to the first registered scope; a scope holds
 * either a fixed theme or a transform of what it inherits, cached until the generation counter or
 * the inherited theme changes. Every setter bumps that counter and then sends the custom change
 * event, plus geometry and repaint requests, to the widgets it may affect.
 */
#include "orvella_gallery/theme/Theme.h"

#include "orvella_gallery/theme/OrvellaTheme.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace varno {

QFont TextStyle::font() const
{
    QFont result = QGuiApplication::font();
    if (!families.isEmpty())
        result.setFamilies(families);
    // Rounded to whole pixels, with halves away from zero (14.5 gives 15), and at least 1, so a
    // size such as 0.3 still yields a usable font.
    result.setPixelSize(std::max(1, int(std::lround(size))));
    // Kept inside 1..1000, the range QFont accepts for weights.
    result.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    if (letterSpacing != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return result;
}

qreal TextStyle::lineHeight() const
{
    // A ratio times the size, e.g. bodyLarge: 16 × 1.5 = 24 px.
    if (height > 0)
        return size * height;
    // With no ratio, the metrics of the font this style builds decide.
    return QFontMetricsF(font()).height();
}

TextStyle TextStyle::withSize(qreal value) const
{
    TextStyle copy = *this;
    copy.size = value;
    return copy;
}

TextStyle TextStyle::withWeight(int value) const
{
    TextStyle copy = *this;
    copy.weight = value;
    return copy;
}

TextStyle TextStyle::withColor(const QColor &value) const
{
    TextStyle copy = *this;
    copy.color = value;
    return copy;
}

TextStyle TextStyle::withHeight(qreal value) const
{
    TextStyle copy = *this;
    copy.height = value;
    return copy;
}

TextTheme TextTheme::materialTypeScale()
{
    // size, weight, line height (px), letter spacing
    auto style = [](qreal size, int weight, qreal lineHeight, qreal spacing) {
        TextStyle s;
        s.size = size;
        s.weight = weight;
        // Stored as a ratio so lineHeight() can rebuild it: headlineSmall 32 / 24 ≈ 1.333.
        s.height = lineHeight / size;
        s.letterSpacing = spacing;
        return s;
    };
    TextTheme t;
    t.headlineSmall = style(24, 400, 32, 0);
    t.titleLarge = style(22, 400, 28, 0);
    t.titleMedium = style(16, 500, 24, 0.15);
    t.titleSmall = style(14, 500, 20, 0.1);
    t.bodyLarge = style(16, 400, 24, 0.5);
    t.bodyMedium = style(14, 400, 20, 0.25);
    t.bodySmall = style(12, 400, 16, 0.4);
    t.labelLarge = style(14, 500, 20, 0.1);
    t.labelMedium = style(12, 500, 16, 0.5);
    t.labelSmall = style(11, 500, 16, 0.5);
    return t;
}

TextTheme TextTheme::apply(const QColor &color, const QStringList &families) const
{
    TextTheme copy = *this;
    // all() is called on the copy, so the pointers change the copy and never *this.
    for (TextStyle *style : copy.all()) {
        style->color = color;
        if (!families.isEmpty())
            style->families = families;
    }
    return copy;
}

std::vector<TextStyle *> TextTheme::all()
{
    return { &headlineSmall, &titleLarge, &titleMedium, &titleSmall, &bodyLarge, &bodyMedium, &bodySmall, &labelLarge,
        &labelMedium, &labelSmall };
}

namespace {

// A type id registered once, at static initialisation, and distinct from Qt's own event types.
const QEvent::Type themeChangedEvent = QEvent::Type(QEvent::registerEventType());

// Bumped on every change of the application theme or of an override, so that
// derived overrides know when to derive again.
quint64 themeGeneration = 1;

std::optional<Theme> &storedApplicationTheme()
{
    // Empty until applicationTheme() builds the default or setApplicationTheme stores one.
    static std::optional<Theme> theme;
    return theme;
}

class ThemeScope;
QHash<const QWidget *, ThemeScope *> &scopes()
{
    static QHash<const QWidget *, ThemeScope *> table;
    return table;
}

// Lives as a child of the widget it themes, so it goes away with it.
class ThemeScope final : public QObject {
public:
    explicit ThemeScope(QWidget *owner)
        : QObject(owner)
        , owner_(owner)
    {
        // Removed again by the destructor; as a child of the owner it is deleted with the widget,
        // so the table never keeps a dead widget.
        scopes().insert(owner, this);
    }
    ~ThemeScope() override { scopes().remove(owner_); }
    ThemeScope(const ThemeScope &) = delete;
    ThemeScope &operator=(const ThemeScope &) = delete;

    void setFixed(Theme theme)
    {
        fixed_ = std::move(theme);
        // A fixed theme and a transform exclude each other; any cached derivation is dropped
        // either way.
        transform_ = nullptr;
        derived_.reset();
    }
    void setTransform(ThemeTransform transform)
    {
        fixed_.reset();
        transform_ = std::move(transform);
        derived_.reset();
    }

    const Theme &resolve() const
    {
        if (fixed_)
            return *fixed_;
        // The lookup starts at the parent, so it reaches the next scope up and never this one
        // again.
        const Theme &inherited = themeOf(owner_->parentWidget());
        // Derives again when nothing is cached, when any theme changed since the last derivation,
        // or when the inherited theme is another object, as after a reparent under a different
        // scope.
        if (!derived_ || derivedGeneration_ != themeGeneration || derivedFrom_ != &inherited) {
            derived_ = transform_(inherited);
            derivedGeneration_ = themeGeneration;
            derivedFrom_ = &inherited;
        }
        return *derived_;
    }

private:
    const QWidget *owner_;
    std::optional<Theme> fixed_;
    ThemeTransform transform_;
    // Mutable so the const resolve() can keep the derived theme and what it was derived from.
    mutable std::optional<Theme> derived_;
    mutable quint64 derivedGeneration_ = 0;
    mutable const Theme *derivedFrom_ = nullptr;
};

void notifyWidget(QWidget *widget)
{
    QEvent event(themeChangedEvent);
    QCoreApplication::sendEvent(widget, &event);
    // After the event, so widgets that cached sizes or fonts lay out and repaint with the new
    // theme.
    widget->updateGeometry();
    widget->update();
}

void notifySubtree(QWidget *root)
{
    // Collected up front and held by QPointer, because a handler may delete widgets of the subtree
    // while the events are sent.
    QList<QPointer<QWidget>> targets { root };
    for (QWidget *child : root->findChildren<QWidget *>())
        targets.append(child);
    for (const QPointer<QWidget> &target : targets)
        if (target)
            notifyWidget(target);
}

ThemeScope *scopeFor(QWidget *widget)
{
    // An existing scope is reused, so a widget has at most one.
    if (ThemeScope *scope = scopes().value(widget))
        return scope;
    return new ThemeScope(widget);
}

} // namespace

const Theme &applicationTheme()
{
    auto &stored = storedApplicationTheme();
    // Built lazily, so the first lookup without a stored theme gets the kit's light theme.
    if (!stored)
        stored = OrvellaTheme::light();
    return *stored;
}

const Theme &themeOf(const QWidget *widget)
{
    // The widget itself is checked before its ancestors.
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const ThemeScope *scope = scopes().value(w))
            return scope->resolve();
    return applicationTheme();
}

void setApplicationTheme(Theme theme)
{
    storedApplicationTheme() = std::move(theme);
    // Invalidates every derived override, since each may depend on the application theme.
    ++themeGeneration;
    // Without an application object there are no widgets to tell; the theme is still stored.
    if (!qApp)
        return;
    const QList<QWidget *> widgets = QApplication::allWidgets();
    // QPointer guards, because notifying one widget may delete another of the list.
    QList<QPointer<QWidget>> targets(widgets.begin(), widgets.end());
    for (const QPointer<QWidget> &target : targets)
        if (target)
            notifyWidget(target);
}

void setThemeOverride(QWidget *widget, Theme theme)
{
    if (!widget)
        return;
    // Replaces whatever the widget's scope held, fixed theme or transform.
    scopeFor(widget)->setFixed(std::move(theme));
    ++themeGeneration;
    notifySubtree(widget);
}

void setThemeOverride(QWidget *widget, ThemeTransform transform)
{
    // An empty transform is ignored as a null widget is.
    if (!widget || !transform)
        return;
    scopeFor(widget)->setTransform(std::move(transform));
    ++themeGeneration;
    notifySubtree(widget);
}

void clearThemeOverride(QWidget *widget)
{
    if (!widget)
        return;
    if (ThemeScope *scope = scopes().value(widget)) {
        // The destructor takes the scope out of the table, so the subtree falls back to the next
        // override up or to the application theme.
        delete scope;
        ++themeGeneration;
        notifySubtree(widget);
    }
}

bool hasThemeOverride(const QWidget *widget)
{
    return scopes().contains(widget);
}

bool isThemeChange(const QEvent *event)
{
    if (!event)
        return false;
    // Palette changes count too, so widgets that read palette colours react to them like a theme
    // change.
    return event->type() == themeChangedEvent || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ApplicationPaletteChange;
}

} // namespace varno
