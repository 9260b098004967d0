#pragma once

#include "models/ThemeMode.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPointer>

#include <functional>

namespace varno {

// The current theme mode's icon and label; a press opens the menu of the
// three modes, and a choice is handed to the selection action.
class ThemeModeButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ThemeModeButton(QWidget *parent = nullptr);

    void setThemeMode(ThemeMode mode);
    ThemeMode themeMode() const { return mode_; }
    void setOnSelected(std::function<void(ThemeMode)> onSelected) { onSelected_ = std::move(onSelected); }
    // The menu while it is open; none otherwise.
    QMenu *openMenu() const { return menu_; }

    static QString label(ThemeMode mode);
    static QString iconName(ThemeMode mode);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showMenu();

    ThemeMode mode_ = ThemeMode::light;
    std::function<void(ThemeMode)> onSelected_;
    // Guarded: the menu outlives the button's destructor body (it is deleted
    // with the button's children afterwards), so its destruction must not
    // write into a button that is already gone.
    QPointer<QMenu> menu_;
};

} // namespace varno
