#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

namespace varno {

// A two-stop linear gradient between two alignments of a box (clamped at its
// ends), resolved against the box it paints.
struct ColorGradient {
    QColor begin;
    QColor end;
    Qt::Alignment beginAlignment = Qt::AlignTop | Qt::AlignHCenter;
    Qt::Alignment endAlignment = Qt::AlignBottom | Qt::AlignHCenter;

    QLinearGradient forRect(const QRectF &rect) const;
    bool operator==(const ColorGradient &) const = default;
};

// The application's colour set, attached to each application theme; every
// screen names its colours by these slots.
struct AppOrvellaColors {
    QColor background;
    QColor surface;
    QColor panel;
    QColor surfaceMuted;
    QColor card;
    QColor text;
    QColor textSoft;
    QColor textHint;
    QColor border;
    QColor borderStrong;
    QColor brand;
    QColor onBrand;
    QColor success;
    QColor warning;
    QColor danger;
    QColor info;
    QColor disabledFill;
    QColor textMuted;
    ColorGradient topBarGradient;
    ColorGradient sidebarGradient;
    QColor appBarForeground;
    QColor textOnDark;
    QColor sidebarText;
    QColor navIndicator;
    QColor shadow;

    static AppOrvellaColors light();
    static AppOrvellaColors dark();

    // The theme change never blends sets: the starting set stands below the
    // half-way point and the target from there on; without a target, the
    // starting set stands throughout.
    AppOrvellaColors lerp(const AppOrvellaColors *other, double t) const;

    bool operator==(const AppOrvellaColors &) const = default;
};

// The brand colour, the same in both sets; views use it as a constant.
inline QColor brandColor()
{
    return QColor::fromRgba(0xFF0F7C66);
}

} // namespace varno
