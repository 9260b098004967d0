/*
 * Defines the application's two fixed colour sets and how one of a set's gradients is laid onto a
 * box. Colours are written as ARGB hex words and converted with fromRgba, so the top byte is the
 * alpha. light() and dark() build complete sets, forRect turns a gradient's two alignments into
 * end points within a box, and lerp picks one whole set instead of mixing the two.
 */
#include "theme/AppOrvellaColors.h"

namespace varno {

namespace {

QColor argb(QRgb value)
{
    return QColor::fromRgba(value);
}

QPointF alignedPoint(const QRectF &rect, Qt::Alignment alignment)
{
    // Each axis starts at the centre and moves to an edge only when that axis's flag is set, left
    // before right and top before bottom. On a 100 by 40 box at the origin, AlignTop|AlignHCenter
    // gives (50, 0).
    qreal x = rect.center().x();
    qreal y = rect.center().y();
    if (alignment & Qt::AlignLeft)
        x = rect.left();
    else if (alignment & Qt::AlignRight)
        x = rect.right();
    if (alignment & Qt::AlignTop)
        y = rect.top();
    else if (alignment & Qt::AlignBottom)
        y = rect.bottom();
    return { x, y };
}

} // namespace

QLinearGradient ColorGradient::forRect(const QRectF &rect) const
{
    // The end points are in the box's own coordinates, so a box of another size or position needs
    // a new call.
    QLinearGradient gradient(alignedPoint(rect, beginAlignment), alignedPoint(rect, endAlignment));
    gradient.setColorAt(0, begin);
    gradient.setColorAt(1, end);
    // Pad spread fills everything beyond the two ends with the end colours.
    gradient.setSpread(QGradient::PadSpread);
    return gradient;
}

AppOrvellaColors AppOrvellaColors::light()
{
    // Designated initialisers must follow the members' declaration order, or the code does not
    // compile.
    return AppOrvellaColors {
        .background = argb(0xFFF2F8F5),
        .surface = argb(0xFFFCFFFD),
        .panel = argb(0xFFFFFFFF),
        .surfaceMuted = argb(0xFFE6F2ED),
        .card = argb(0xFFFFFFFF),
        .text = argb(0xFF10211D),
        .textSoft = argb(0xFF3F5B53),
        .textHint = argb(0xFF6D817A),
        .border = argb(0xFFC7DED6),
        .borderStrong = argb(0xFF78A89A),
        .brand = argb(0xFF0F7C66),
        .onBrand = argb(0xFFFFFFFF),
        .success = argb(0xFF087957),
        .warning = argb(0xFFB7791F),
        .danger = argb(0xFFC83C3C),
        .info = argb(0xFF0B7285),
        .disabledFill = argb(0xFFDDEBE6),
        .textMuted = argb(0xFF748983),
        .topBarGradient = ColorGradient { argb(0xFFFCFFFD), argb(0xFFE7F4EF), Qt::AlignLeft | Qt::AlignVCenter,
            Qt::AlignRight | Qt::AlignVCenter },
        .sidebarGradient = ColorGradient { argb(0xFF0A5C52), argb(0xFF0C7281), Qt::AlignTop | Qt::AlignHCenter,
            Qt::AlignBottom | Qt::AlignHCenter },
        .appBarForeground = argb(0xFF10211D),
        .textOnDark = argb(0xFFFFFFFF),
        .sidebarText = argb(0xFFD7F0EA),
        .navIndicator = argb(0x3329A38E),
        .shadow = argb(0x1E0A3D34),
    };
}

AppOrvellaColors AppOrvellaColors::dark()
{
    // brand matches light() and brandColor(); here onBrand is the same colour as background.
    return AppOrvellaColors {
        .background = argb(0xFF0B0E14),
        .surface = argb(0xFF11141D),
        .panel = argb(0xFF161B26),
        .surfaceMuted = argb(0xFF1A202C),
        .card = argb(0xFF11141D),
        .text = argb(0xFFFFFFFF),
        .textSoft = argb(0xFFE2E8F0),
        .textHint = argb(0xFFB6C2D2),
        .border = argb(0xFF334155),
        .borderStrong = argb(0xFF64748B),
        .brand = argb(0xFF0F7C66),
        .onBrand = argb(0xFF0B0E14),
        .success = argb(0xFF34D399),
        .warning = argb(0xFFFBBF24),
        .danger = argb(0xFFF87171),
        .info = argb(0xFF38BDF8),
        .disabledFill = argb(0xFF1A1F2B),
        .textMuted = argb(0xFF64748B),
        .topBarGradient = ColorGradient { argb(0xFF11141D), argb(0xFF0B0E14), Qt::AlignTop | Qt::AlignHCenter,
            Qt::AlignBottom | Qt::AlignHCenter },
        .sidebarGradient = ColorGradient { argb(0xFF0B0E14), argb(0xFF0E1118), Qt::AlignTop | Qt::AlignHCenter,
            Qt::AlignBottom | Qt::AlignHCenter },
        .appBarForeground = argb(0xFFFFFFFF),
        .textOnDark = argb(0xFFFFFFFF),
        .sidebarText = argb(0xFFE2E8F0),
        .navIndicator = argb(0xFF1A1F2E),
        .shadow = argb(0x66000000),
    };
}

AppOrvellaColors AppOrvellaColors::lerp(const AppOrvellaColors *other, double t) const
{
    // A t below 0.5, or a null target, keeps this set; a t of 0.5 or above, even past 1, gives the
    // target.
    if (!other || t < 0.5)
        return *this;
    return *other;
}

} // namespace varno
