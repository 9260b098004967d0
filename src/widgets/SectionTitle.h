#pragma once

#include <QWidget>

namespace varno {

class ThemedIcon;
class ThemedText;

// The header row of a card: an icon in the theme's primary colour (a routine
// card's accent inside one), then a bold title above a small subtitle.
class SectionTitle final : public QWidget {
    Q_OBJECT
public:
    // icon: a Material icon name.
    SectionTitle(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    ThemedIcon *iconView() const { return icon_; }
    ThemedText *titleView() const { return title_; }
    ThemedText *subtitleView() const { return subtitle_; }

private:
    ThemedIcon *icon_ = nullptr;
    ThemedText *title_ = nullptr;
    ThemedText *subtitle_ = nullptr;
};

} // namespace varno
