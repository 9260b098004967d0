#pragma once

#include "orvella_gallery/inputs/DropdownPlacement.h"
#include "orvella_gallery/painting/MaterialIcon.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;
class QScrollArea;
class QGraphicsOpacityEffect;

namespace varno::kit {

// One choice as the list draws it.
struct DropdownEntry {
    QString label;
    QString icon; // a Material icon name ("round/store"); empty: none
};

// One row of the open list.
class DropdownItem final : public QWidget {
    Q_OBJECT
public:
    DropdownItem(DropdownEntry entry, bool current, std::function<void()> onPick, QWidget *parent = nullptr);

    QString text() const { return entry_.label; }
    bool isCurrent() const { return current_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DropdownEntry entry_;
    bool current_;
    bool hovered_ = false;
    std::function<void()> onPick_;
};

// The white list of choices: rounded, bordered, scrolling beyond its height.
// The open dropdown shows it in a popup window; the gallery shows it inline.
class DropdownPanel final : public QWidget {
    Q_OBJECT
public:
    DropdownPanel(const std::vector<DropdownEntry> &entries, int currentIndex, int maxHeight,
        std::function<void(int)> onPick, QWidget *parent = nullptr);

    QList<DropdownItem *> items() const;
    QScrollArea *scrollArea() const { return scroll_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QScrollArea *scroll_ = nullptr;
    int naturalHeight_ = 0;
};

// The value-type-free part of the kit's dropdown: the trigger, the popup
// list window and its placement. ODropdown<T> maps values onto it.
class ODropdownBase : public QWidget {
    Q_OBJECT
public:
    ~ODropdownBase() override;
    ODropdownBase(const ODropdownBase &) = delete;
    ODropdownBase &operator=(const ODropdownBase &) = delete;

    bool logicalEnabled() const { return enabled_; }
    void setLogicalEnabled(bool enabled);
    void setHint(const QString &hint);
    void setMaxHeight(int maxHeight) { maxHeight_ = maxHeight; }
    int maxHeight() const { return maxHeight_; }

    // What the trigger shows: the current value's text, or the hint.
    QString triggerText() const;
    bool showsHint() const { return !valueEntry_.has_value(); }
    int currentIndex() const { return currentIndex_; }
    int count() const { return int(entries_.size()); }

    bool isOpen() const { return open_; }
    bool opensUpward() const { return opensUpward_; }
    // The open list's window and panel; null while closed.
    QWidget *popup() const;
    DropdownPanel *panel() const;

    // What a click on the trigger does: opens the list, or closes it.
    void toggle();
    void showOverlay();
    void hideOverlay();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    ODropdownBase(bool enabled, QString hint, int maxHeight, QWidget *parent);

    // valueEntry is what the trigger shows (absent: the hint); currentIndex
    // the row marked as chosen (-1 when the value is none of the items).
    void setEntries(std::vector<DropdownEntry> entries, int currentIndex, std::optional<DropdownEntry> valueEntry);
    // Reports the picked row to the owner.
    virtual void picked(int index) = 0;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    class Popup;

    void pick(int index);
    void removeOverlay(bool immediate);
    void finishRemoval();
    void placePopup();
    void applyInteraction();
    void setArrowTurn(qreal turn);

    std::vector<DropdownEntry> entries_;
    int currentIndex_ = -1;
    std::optional<DropdownEntry> valueEntry_;
    bool enabled_;
    QString hint_;
    int maxHeight_;
    bool open_ = false;
    bool opensUpward_ = false;
    bool pressed_ = false;
    qreal arrowTurn_ = 0;
    QPointer<Popup> popup_;
    bool pickedThisOpening_ = false;
    // The press that closed the list was taken; so is its release.
    bool swallowRelease_ = false;
    QMetaObject::Connection fadeOutDone_;
    QVariantAnimation *listAnimation_ = nullptr;
    QVariantAnimation *arrowAnimation_ = nullptr;
    QPointer<QWidget> watchedWindow_;
};

// The kit's single-choice selector over values of type T. It never changes
// its value itself: a pick calls onChanged (also for the current value) and
// the owner answers with setValue.
template <typename T> class ODropdown final : public ODropdownBase {
public:
    struct Options {
        std::vector<T> items;
        std::optional<T> value;
        std::function<void(const T &)> onChanged;
        std::function<QString(const T &)> labelBuilder;
        bool enabled = true;
        QString hint;
        int maxHeight = 320;
        // May give an empty name: no icon for that value.
        std::function<QString(const T &)> iconBuilder;
    };

    explicit ODropdown(Options options, QWidget *parent = nullptr)
        : ODropdownBase(options.enabled, options.hint, options.maxHeight, parent)
        , options_(std::move(options))
    {
        rebuild();
    }

    void setItems(std::vector<T> items)
    {
        options_.items = std::move(items);
        rebuild();
    }
    void setValue(std::optional<T> value)
    {
        options_.value = std::move(value);
        rebuild();
    }
    void setOnChanged(std::function<void(const T &)> onChanged) { options_.onChanged = std::move(onChanged); }
    const std::vector<T> &items() const { return options_.items; }
    const std::optional<T> &value() const { return options_.value; }

protected:
    void picked(int index) override
    {
        if (index < 0 || index >= int(options_.items.size()) || !options_.onChanged)
            return;
        const T item = options_.items[size_t(index)];
        const auto onChanged = options_.onChanged;
        onChanged(item);
    }

private:
    void rebuild()
    {
        std::vector<DropdownEntry> entries;
        entries.reserve(options_.items.size());
        int current = -1;
        for (size_t i = 0; i < options_.items.size(); ++i) {
            const T &item = options_.items[i];
            if (current < 0 && options_.value && *options_.value == item)
                current = int(i);
            entries.push_back(entryFor(item));
        }
        std::optional<DropdownEntry> valueEntry;
        if (options_.value)
            valueEntry = entryFor(*options_.value);
        setEntries(std::move(entries), current, std::move(valueEntry));
    }

    DropdownEntry entryFor(const T &item) const
    {
        DropdownEntry entry;
        entry.label = options_.labelBuilder ? options_.labelBuilder(item) : QString();
        if (options_.iconBuilder)
            entry.icon = options_.iconBuilder(item);
        return entry;
    }

    Options options_;
};

} // namespace varno::kit
