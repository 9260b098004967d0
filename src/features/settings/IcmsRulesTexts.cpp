// The text styles and colours the ICMS rules editors and the pending CFOP
// panel share, so that both read alike.
#include "features/settings/IcmsRulesTexts.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

namespace varno {

ThemedText *icmsText(const QString &text, bool bold, bool small, std::function<QColor(const QWidget *)> color,
    QWidget *parent, int maxLines)
{
    return new ThemedText(
        text,
        [bold, small](const QWidget *w) {
            TextStyle style = small ? themeOf(w).text.bodySmall : themeOf(w).text.bodyMedium;
            return bold ? style.withWeight(QFont::Bold) : style;
        },
        std::move(color), maxLines, parent);
}

QColor icmsHintColor(const QWidget *w)
{
    return orvella(w).textHint;
}
QColor icmsSoftColor(const QWidget *w)
{
    return orvella(w).textSoft;
}
QColor icmsTextColor(const QWidget *w)
{
    return orvella(w).text;
}
QColor icmsErrorColor(const QWidget *w)
{
    return themeOf(w).scheme.error;
}

} // namespace varno
