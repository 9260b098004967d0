#pragma once

#include "layout/ShellValues.h"
#include "widgets/ElidedLabel.h"

#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace varno {

class OIconButton;
class ThemeModeButton;
class VarnoFiscalCountdownPill;
class VersionPill;

// The bar above the body: the screen's title and subtitle, the routine pill,
// the theme-mode button, the version pill and the settings button. From an
// inner width of 1080 (920 when dense) everything sits on one row, as long as
// the title block fits whole beside the actions; otherwise the pill and the
// theme button move to a second line, and the title block keeps the rest of
// the first.
class TopBar final : public QWidget {
    Q_OBJECT
public:
    explicit TopBar(const ShellActions &actions, QWidget *parent = nullptr);

    void setView(MonitorView view);
    void setRoutine(const ShellRoutine &routine);
    void setThemeMode(ThemeMode mode);
    void setDense(bool dense);
    // The desktop shell rounds the pane's top-left corner under the bar.
    void setTopLeftRadius(qreal radius);

    bool isSingleRow() const { return singleRow_; }
    static int singleRowMinimumWidth(bool dense) { return dense ? 920 : 1080; }

    VarnoFiscalCountdownPill *countdownPill() const { return pill_; }
    ThemeModeButton *themeModeButton() const { return themeButton_; }
    VersionPill *versionPill() const { return versionPill_; }
    OIconButton *settingsButton() const { return settingsButton_; }
    ElidedLabel *titleLabel() const { return title_; }
    ElidedLabel *subtitleLabel() const { return subtitle_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void arrange(bool singleRow);
    void rearrange();
    bool fitsOnOneRow() const;
    void applyFonts();
    QMargins barMargins() const;

    ShellActions actions_;
    std::optional<MonitorView> view_;
    bool dense_ = false;
    bool singleRow_ = true;
    qreal topLeftRadius_ = 0;

    ElidedLabel *title_;
    ElidedLabel *subtitle_;
    QWidget *titleBlock_;
    VarnoFiscalCountdownPill *pill_;
    ThemeModeButton *themeButton_;
    VersionPill *versionPill_;
    OIconButton *settingsButton_;
    QVBoxLayout *rows_;
    QHBoxLayout *firstRow_;
    QHBoxLayout *secondRow_;
};

} // namespace varno
