#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QVBoxLayout;
class QVariantAnimation;

namespace varno {

class FlowLayout;

// A tab of the settings screen: icon, title, subtitle.
struct SettingsTabData {
    QString icon; // a Material icon name
    QString title;
    QString subtitle;
};

inline constexpr int settingsFiscalTab = 2;

// The four tabs by index: "Conexoes", "Rotinas", "Fiscal", "Diagnostico".
const std::array<SettingsTabData, 4> &settingsTabData();
// 0 to 3 while editing is unlocked; "Fiscal" alone otherwise.
QList<int> availableSettingsTabs(bool editUnlocked);
// The selected tab when it is available, else the first available one.
int shownSettingsTab(int selectedIndex, bool editUnlocked);

// One tab of the strip: icon, title and subtitle; the selected one in the
// brand colour on a tinted background with its title bold, the others in the
// soft text colours. Its text is the tab's title.
class SettingsTabButton final : public QAbstractButton {
    Q_OBJECT
public:
    SettingsTabButton(const SettingsTabData &data, bool selected, QWidget *parent = nullptr);

    const SettingsTabData &data() const { return data_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont titleFont() const;
    QFont subtitleFont() const;

    SettingsTabData data_;
    bool selected_;
    bool hovered_ = false;
};

// The strip of tab buttons and, below it, the shown tab's content. The
// selected index (2 when created) is its only state. The content is built
// by contentFor each time a tab is shown and cross-fades from the old one in
// 160 ms (a picture of the old content fades out over the new one).
class SettingsTabs final : public QWidget {
    Q_OBJECT
public:
    using ContentFor = std::function<QWidget *(int index, QWidget *parent)>;
    // Called instead of a new content when the lock is lifted while the shown
    // tab stays; returns false to have the content built anew.
    using ExtendContent = std::function<bool(int index, QWidget *content)>;

    SettingsTabs(bool editUnlocked, ContentFor contentFor, ExtendContent extendContent, QWidget *parent = nullptr);

    bool editUnlocked() const { return editUnlocked_; }
    void setEditUnlocked(bool unlocked);
    int selectedIndex() const { return selectedIndex_; }
    int shownIndex() const { return shownSettingsTab(selectedIndex_, editUnlocked_); }
    // Selects a tab and shows it; nothing for a tab that is not available.
    void select(int index);

    QList<SettingsTabButton *> buttons() const { return buttons_; }
    QWidget *content() const { return content_; }
    // The fading picture of the previous content while the change runs.
    QWidget *fadeOverlay() const { return fade_; }

private:
    void rebuildStrip();
    void showContent(bool crossFade);

    bool editUnlocked_;
    int selectedIndex_ = settingsFiscalTab;
    int contentIndex_ = -1;
    ContentFor contentFor_;
    ExtendContent extendContent_;
    QWidget *strip_ = nullptr;
    FlowLayout *stripLayout_ = nullptr;
    QList<SettingsTabButton *> buttons_;
    QWidget *contentHost_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> fade_;
};

} // namespace varno
