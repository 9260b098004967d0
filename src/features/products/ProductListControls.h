#pragma once

#include "features/products/ProductModels.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QTabBar;

namespace varno {

class OActionButton;
class OIconButton;
class TextController;
class ThemedText;

// The pieces of the product list panel between its title and its table.
// Each shows what it is given and hands every action back; none sends a
// request.

// A 36-high rounded field with a label at the left and a small switch (0.72
// of the kit's size) at the right. It never flips itself: a click reports
// the opposite value and the owner answers with setValue. The tooltip tells
// the state.
class CompactProductToggle final : public QWidget {
    Q_OBJECT
public:
    CompactProductToggle(const QString &label, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    void setValue(bool value, const QString &tooltip);
    bool value() const { return value_; }
    QString label() const { return label_; }
    QRectF switchRect() const;

    static constexpr qreal switchScale = 0.72;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString label_;
    bool value_ = false;
    std::function<void(bool)> onChanged_;
};

// The search field: a rounded field with a search icon and a plain text
// field bound to the screen's search text; every edit of the operator goes
// to onEdited, and the clear button ("Limpar busca") shows while the trimmed
// text is not empty, when the field is 270 wide instead of 238. The field
// is never rebuilt, so the text and the caret stay through every redraw.
class ProductSearchField final : public QWidget {
    Q_OBJECT
public:
    ProductSearchField(TextController *controller, std::function<void(const QString &)> onEdited,
        std::function<void()> onClear, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return field_; }
    OIconButton *clearButton() const { return clear_; }

    static constexpr int emptyWidth = 238;
    static constexpr int filledWidth = 270;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showText(const QString &text);

    TextController *controller_;
    QLineEdit *field_ = nullptr;
    OIconButton *clear_ = nullptr;
};

// The conformance line over the three condition tabs, each with its count.
class ProductConditionTabs final : public QWidget {
    Q_OBJECT
public:
    explicit ProductConditionTabs(std::function<void(int)> onSelect, QWidget *parent = nullptr);

    void sync(const ProductSummaryData &summary, int tab);
    QTabBar *tabBar() const { return tabs_; }
    QString conformanceText() const;
    // The width that shows every tab whole, without scroll arrows.
    int wholeTabsWidth() const;

    // "Conferência atual: ..." from the summary's conformance, or
    // "Conferência integral indisponível".
    static QString conformanceLine(const ProductSummaryData &summary);

private:
    std::function<void(int)> onSelect_;
    ThemedText *conformance_ = nullptr;
    QTabBar *tabs_ = nullptr;
    bool syncing_ = false;
};

// The four bulk buttons (page selection, block, unblock, consult) and the
// count of the selection.
class ProductBulkActions final : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(bool)> selectAll;
        std::function<void(bool)> setBlocked;
        std::function<void()> consult;
    };

    explicit ProductBulkActions(Handlers handlers, QWidget *parent = nullptr);

    void sync(bool hasSelectable, bool allSelected, qsizetype selectionCount, bool lookupRunning);

    OActionButton *selectPageButton() const { return selectPage_; }
    OActionButton *blockButton() const { return block_; }
    OActionButton *unblockButton() const { return unblock_; }
    OActionButton *consultButton() const { return consult_; }
    QString countText() const;

private:
    Handlers handlers_;
    bool allSelected_ = false;
    OActionButton *selectPage_ = nullptr;
    OActionButton *block_ = nullptr;
    OActionButton *unblock_ = nullptr;
    OActionButton *consult_ = nullptr;
    ThemedText *count_ = nullptr;
};

// The range of the page at the left, the page buttons at the right.
class ProductPagination final : public QWidget {
    Q_OBJECT
public:
    explicit ProductPagination(std::function<void(int)> onGoToPage, QWidget *parent = nullptr);

    void sync(int page, int pageCount, qint64 total);

    QString rangeText() const;
    QString pageText() const;
    OActionButton *previousButton() const { return previous_; }
    OActionButton *nextButton() const { return next_; }

    // first + "-" + last + " de " + total + " produtos" for pages of 50.
    static QString range(int page, qint64 total);

private:
    std::function<void(int)> onGoToPage_;
    int page_ = 0;
    ThemedText *range_ = nullptr;
    ThemedText *pageLabel_ = nullptr;
    OActionButton *previous_ = nullptr;
    OActionButton *next_ = nullptr;
};

// The tabs, the bulk actions and the search field: one row 40 high from a
// width of 1280; narrower, the tabs (500 wide from 1120 on, else the whole
// width) above a wrapping row of the bulk actions and the search field. The
// tabs are wider than 500 when their labels need it, so that each reads
// whole; one row that cannot hold them so becomes two.
class ProductListToolbar final : public QWidget {
    Q_OBJECT
public:
    ProductListToolbar(
        ProductConditionTabs *tabs, ProductBulkActions *bulk, ProductSearchField *search, QWidget *parent = nullptr);

    bool isOneRow() const { return fitsOneRow(width()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    static constexpr int oneRowWidth = 1280;
    static constexpr int fixedTabsWidth = 1120;
    static constexpr int tabsWidth = 500;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    int arrange(int width, bool apply) const;
    int tabsHeightAt(int width) const;
    int tabsWidthIn(int width) const;
    bool fitsOneRow(int width) const;

    ProductConditionTabs *tabs_;
    ProductBulkActions *bulk_;
    ProductSearchField *search_;
};

// The box in place of the table when the page has no products.
class EmptyProductsState final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyProductsState(QWidget *parent = nullptr);
    void sync(qint64 total);
    QString text() const;

private:
    ThemedText *text_ = nullptr;
};

} // namespace varno
