/*
 * Builds the controls of the product list panel that sit around its table: a compact labelled
 * switch, a search field, the condition tabs with their conformance line, the bulk action row, the
 * pagination row, the toolbar that places three of these by hand, and the empty-page box. None of
 * them changes its own shown state. A click, key or edit goes to a callback, and the owner later
 * pushes the new state back through `setValue` or `sync`. `ProductListToolbar` has no layout. It
 * positions its three children itself through `arrange`, and recomputes whenever a child asks for
 * new geometry, so wider tab labels or a wider search field can move it from one row to two.
 */
#include "features/products/ProductListControls.h"

#include "features/products/ProductsViewState.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

namespace varno {

namespace {
// Height shared by the compact toggles, which also get the rounded field look from
// `paintListField`.
constexpr int listFieldHeight = 36;
// Minimum height of the toolbar's single row; taller children raise it in `arrange`.
constexpr int listToolbarRowHeight = 40;
// Horizontal gap between tabs, bulk actions and search in the one-row layout, and between bulk
// actions and search when they share the second row.
constexpr int listToolbarGap = 12;

// Passed as a function rather than a value, so `ThemedText` can look the style up from the theme
// of the widget it is given.
TextStyle listSmallStyle(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall;
}

// Same function-style lookup, used for icon and text colours across these controls.
QColor listSoftColor(const QWidget *widget)
{
    return orvella(widget).textSoft;
}

// Paints the shared field background with antialiasing: a 1 px border in the theme's border colour
// over its surface colour.
void paintListField(QWidget *widget, qreal radius)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(widget);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // The rect is inset by half a pixel so the 1 px pen falls on pixel centres and the border
    // stays sharp and inside the widget.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
} // namespace

// ---- Compact toggle ----

CompactProductToggle::CompactProductToggle(const QString &label, std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , onChanged_(std::move(onChanged))
{
    setObjectName(QStringLiteral("compactProductToggle"));
    // Fixed height; the owner sets the width, which is why the label is elided rather than the
    // widget growing.
    setFixedHeight(listFieldHeight);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the key handler below toggle it from the keyboard.
    setFocusPolicy(Qt::StrongFocus);
}

// The tooltip is refreshed on every call, even when the value is unchanged, because the owner
// words it from the state; only a real change triggers a repaint.
void CompactProductToggle::setValue(bool value, const QString &tooltip)
{
    setToolTip(tooltip);
    if (value == value_)
        return;
    value_ = value;
    update();
}

// The switch is the kit's track size scaled by `switchScale`, right-aligned 10 px from the edge
// and vertically centred.
QRectF CompactProductToggle::switchRect() const
{
    const qreal width = switchTrackWidth * switchScale;
    const qreal height = switchTrackHeight * switchScale;
    return QRectF(this->width() - 10 - width, (this->height() - height) / 2.0, width, height);
}

void CompactProductToggle::paintEvent(QPaintEvent *)
{
    paintListField(this, 10);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = themeOf(this).text.labelSmall.withWeight(700).font();
    painter.setFont(font);
    painter.setPen(orvella(this).textSoft);
    const QRectF box = switchRect();
    // The label runs from x 10 to 6 px short of the switch: with the switch starting at 90 the
    // width is 74 and the text ends at 84.
    const QRect text(10, 0, int(box.left()) - 16, height());
    painter.drawText(
        text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetrics(font).elidedText(label_, Qt::ElideRight, text.width()));
    paintSwitchTrack(painter, box, value_ ? 1 : 0, value_ ? 1 : 0, true, themeOf(this).scheme.primary);
}

void CompactProductToggle::mouseReleaseEvent(QMouseEvent *event)
{
    // Reporting only on a release inside the widget means a press dragged off the field cancels.
    // The value sent is the opposite of the current one; `value_` itself only changes when the
    // owner calls `setValue`.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onChanged_)
        onChanged_(!value_);
}

void CompactProductToggle::keyPressEvent(QKeyEvent *event)
{
    // Space and Return request the flip the same way a click does; every other key goes to the
    // base class so focus navigation keeps working.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onChanged_) {
        onChanged_(!value_);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Search field ----

ProductSearchField::ProductSearchField(TextController *controller, std::function<void(const QString &)> onEdited,
    std::function<void()> onClear, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("productSearchField"));
    // The height is fixed here, while `showText` sets the width, so the toolbar always reads the
    // search field's size from the widget itself.
    setFixedHeight(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 2, 0);
    row->setSpacing(6);
    row->addWidget(new ThemedIcon(QStringLiteral("outlined/search"), 18, listSoftColor, this));
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("productSearchText"));
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("EAN, NCM ou código de barras"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The line edit draws nothing of its own; the rounded frame comes from `paintEvent` through
    // `paintListField`.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    field_->setFont(themeOf(this).text.bodySmall.font());
    row->addWidget(field_, 1);
    clear_ =
        new OIconButton(QStringLiteral("outlined/close"), std::move(onClear), QStringLiteral("Limpar busca"), this);
    clear_->setObjectName(QStringLiteral("productSearchClear"));
    clear_->setFixedSize(32, 32);
    row->addWidget(clear_);
    // Only `textEdited` is forwarded, which Qt emits for operator edits but not for `setText`, so
    // text pushed in by `showText` is never echoed back as an edit.
    connect(field_, &QLineEdit::textEdited, this, [onEdited = std::move(onEdited)](const QString &text) {
        if (onEdited)
            onEdited(text);
    });
    // The controller is the single source of the text: any change to it, including a clear, is
    // mirrored into the field and updates the clear button and the width.
    connect(controller_, &TextController::textChanged, this, [this](const QString &text) { showText(text); });
    showText(controller_->text());
}

void ProductSearchField::showText(const QString &text)
{
    // The field keeps its caret when the text it shows comes back.
    if (field_->text() != text)
        field_->setText(text);
    // Whitespace counts as empty, so text such as "  " keeps the field at `emptyWidth` with the
    // clear button hidden.
    const bool filled = !text.trimmed().isEmpty();
    clear_->setVisible(filled);
    // A width change moves the field within the toolbar; `ProductListToolbar::event` picks this up
    // on the resulting layout request.
    setFixedWidth(filled ? filledWidth : emptyWidth);
}

void ProductSearchField::paintEvent(QPaintEvent *)
{
    paintListField(this, 20);
}

// ---- Condition tabs ----

ProductConditionTabs::ProductConditionTabs(std::function<void(int)> onSelect, QWidget *parent)
    : QWidget(parent)
    , onSelect_(std::move(onSelect))
{
    setObjectName(QStringLiteral("productConditionTabs"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // The whole line, wrapped: its last count is as much the operator's as
    // its first.
    conformance_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall.withSize(11); }, listSoftColor, 0, this);
    // The line is a wrapping text above the tabs, so this widget's height depends on its width;
    // `ProductListToolbar::tabsHeightAt` asks for it at each width.
    conformance_->setObjectName(QStringLiteral("productConformanceLine"));
    column->addWidget(conformance_);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("productConditionTabBar"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    // The tab labels start empty; `sync` fills them with counts, and `wholeTabsWidth` measures
    // them as they are at that moment.
    tabs_->setDrawBase(false);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setFixedHeight(32);
    // Three tabs, in the order of the labels built in `sync`; the index passed to `onSelect_` is
    // the index into that list.
    for (int i = 0; i < 3; ++i)
        tabs_->addTab(QString());
    column->addWidget(tabs_);
    // Connected after the tabs are added, so the bar's automatic move to index 0 when its first
    // tab appears is not reported as a selection. `syncing_` holds back the change that `sync`
    // itself makes.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (!syncing_ && index >= 0 && onSelect_)
            onSelect_(index);
    });
    // A press on the tab already selected changes nothing in the bar, yet
    // the operator asks for its first page again; a press on another tab
    // arrives as the change above.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == tabs_->currentIndex() && onSelect_)
            onSelect_(index);
    });
}

QString ProductConditionTabs::conformanceLine(const ProductSummaryData &summary)
{
    // Without conformance data the line says that full conformance is unavailable, instead of
    // showing zero counts.
    if (!summary.conformance)
        return QStringLiteral("Conferência integral indisponível");
    // Four counts, read by key from the summary, are joined into one line with bullet separators.
    return QStringLiteral("Conferência atual: ") + QString::number(summary.conformanceCount("correct"))
        + QStringLiteral(" corretos nos 5 assuntos • ") + QString::number(summary.conformanceCount("divergent"))
        + QStringLiteral(" com divergência • ") + QString::number(summary.conformanceCount("needsReview"))
        + QStringLiteral(" rever descrição • ") + QString::number(summary.conformanceCount("pending"))
        + QStringLiteral(" pendentes");
}

int ProductConditionTabs::wholeTabsWidth() const
{
    // The bar's size hint spans all its tabs, scroll arrows or not.
    return tabs_->sizeHint().width();
}

QString ProductConditionTabs::conformanceText() const
{
    return conformance_->text();
}

// Pushes the summary counts and the selected tab into the bar. `syncing_` stays set for the whole
// call, so the `setCurrentIndex` below does not loop back to `onSelect_` and the state.
void ProductConditionTabs::sync(const ProductSummaryData &summary, int tab)
{
    syncing_ = true;
    conformance_->setText(conformanceLine(summary));
    const QStringList labels = {
        QStringLiteral("Todos: ") + QString::number(summary.total),
        QStringLiteral("Revisar descrição: ") + QString::number(summary.needsReview),
        QStringLiteral("Pendências de aplicação: ") + QString::number(summary.applicationIssues),
    };
    bool relabelled = false;
    // Only labels whose text differs are replaced, so an unchanged summary leaves the tab widths
    // alone and does not trigger re-measuring.
    for (int i = 0; i < labels.size(); ++i)
        if (tabs_->tabText(i) != labels.at(i)) {
            tabs_->setTabText(i, labels.at(i));
            relabelled = true;
        }
    // Longer counts may need wider tabs: the toolbar measures them again.
    if (relabelled)
        updateGeometry();
    // Out-of-range tabs, such as -1, are ignored and the current selection stays.
    if (tab >= 0 && tab < tabs_->count() && tabs_->currentIndex() != tab)
        tabs_->setCurrentIndex(tab);
    syncing_ = false;
}

// ---- Bulk actions ----

ProductBulkActions::ProductBulkActions(Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , handlers_(std::move(handlers))
{
    setObjectName(QStringLiteral("productBulkActions"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    selectPage_ = new OActionButton(
        QStringLiteral("outlined/check_box_outline_blank"),
        [this] {
            if (handlers_.selectAll)
                handlers_.selectAll(!allSelected_);
        },
        QStringLiteral("Marcar pagina"), this);
    selectPage_->setObjectName(QStringLiteral("productSelectPage"));
    block_ = new OActionButton(
        QStringLiteral("outlined/block"),
        [this] {
            if (handlers_.setBlocked)
                handlers_.setBlocked(true);
        },
        QStringLiteral("Nao enviar selecionados"), this);
    block_->setObjectName(QStringLiteral("productBlockSelected"));
    unblock_ = new OActionButton(
        QStringLiteral("outlined/send"),
        [this] {
            if (handlers_.setBlocked)
                handlers_.setBlocked(false);
        },
        QStringLiteral("Enviar selecionados"), this);
    unblock_->setObjectName(QStringLiteral("productUnblockSelected"));
    consult_ = new OActionButton(
        QStringLiteral("outlined/cloud_sync"),
        [this] {
            if (handlers_.consult)
                handlers_.consult();
        },
        QStringLiteral("Consultar selecionados na VarnoFiscal e aplicar correções (sem imagens)"), this);
    consult_->setObjectName(QStringLiteral("productConsultSelected"));
    // The accessible names copy each button's constructor tooltip; only the page button's tooltip
    // changes later, and `sync` updates its name with it.
    for (OActionButton *button : { selectPage_, block_, unblock_, consult_ }) {
        button->setAccessibleName(button->toolTip());
        row->addWidget(button);
    }
    count_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(600); }, listSoftColor, 1, this);
    count_->setObjectName(QStringLiteral("productSelectionCount"));
    row->addSpacing(4);
    row->addWidget(count_, 0, Qt::AlignVCenter);
}

// While a lookup runs, every button is disabled. Block, unblock and consult need a selection of at
// least one. The page button also needs at least one selectable product on the page.
void ProductBulkActions::sync(bool hasSelectable, bool allSelected, qsizetype selectionCount, bool lookupRunning)
{
    allSelected_ = allSelected;
    selectPage_->setIcon(
        allSelected ? QStringLiteral("outlined/check_box") : QStringLiteral("outlined/check_box_outline_blank"));
    const QString tooltip = allSelected ? QStringLiteral("Desmarcar pagina") : QStringLiteral("Marcar pagina");
    selectPage_->setTooltip(tooltip);
    selectPage_->setAccessibleName(tooltip);
    selectPage_->setLogicalEnabled(hasSelectable && !lookupRunning);
    const bool some = selectionCount > 0 && !lookupRunning;
    block_->setLogicalEnabled(some);
    unblock_->setLogicalEnabled(some);
    consult_->setLogicalEnabled(some);
    // The count is the whole selection size handed in, which the panel takes from the full
    // selection set rather than from the current page.
    count_->setText(QString::number(selectionCount) + QStringLiteral(" selecionados"));
}

QString ProductBulkActions::countText() const
{
    return count_->text();
}

// ---- Pagination ----

ProductPagination::ProductPagination(std::function<void(int)> onGoToPage, QWidget *parent)
    : QWidget(parent)
    , onGoToPage_(std::move(onGoToPage))
{
    setObjectName(QStringLiteral("productPagination"));
    setFixedHeight(40);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    range_ = new ThemedText(QString(), listSmallStyle, listSoftColor, 1, this);
    range_->setObjectName(QStringLiteral("productPageRange"));
    row->addWidget(range_, 1, Qt::AlignVCenter);
    // Neither button checks bounds: they ask for `page_` ± 1 from the last `sync`, and only their
    // enabled state in `sync` keeps requests inside 0..pageCount-1.
    previous_ = new OActionButton(
        QStringLiteral("outlined/chevron_left"),
        [this] {
            if (onGoToPage_)
                onGoToPage_(page_ - 1);
        },
        QStringLiteral("Pagina anterior"), this);
    previous_->setObjectName(QStringLiteral("productPreviousPage"));
    row->addWidget(previous_);
    pageLabel_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(600); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    pageLabel_->setObjectName(QStringLiteral("productPageText"));
    row->addWidget(pageLabel_, 0, Qt::AlignVCenter);
    next_ = new OActionButton(
        QStringLiteral("outlined/chevron_right"),
        [this] {
            if (onGoToPage_)
                onGoToPage_(page_ + 1);
        },
        QStringLiteral("Proxima pagina"), this);
    next_->setObjectName(QStringLiteral("productNextPage"));
    row->addWidget(next_);
}

// Zero-based page to a one-based item range, clamped to the total. With pages of 50, page 2 of 120
// items gives first 101 and last min(150, 120) = 120. A total of 0 gives "0-0 de 0 produtos".
QString ProductPagination::range(int page, qint64 total)
{
    const qint64 pageSize = ProductsViewState::pageSize;
    qint64 first = 0;
    qint64 last = 0;
    if (total > 0) {
        first = qint64(page) * pageSize + 1;
        last = std::min(first + pageSize - 1, total);
    }
    return QString::number(first) + QStringLiteral("-") + QString::number(last) + QStringLiteral(" de ")
        + QString::number(total) + QStringLiteral(" produtos");
}

void ProductPagination::sync(int page, int pageCount, qint64 total)
{
    page_ = page;
    range_->setText(range(page, total));
    // The page is shown one-based, so page 0 of 4 reads "Pagina 1 de 4".
    pageLabel_->setText(
        QStringLiteral("Pagina ") + QString::number(page + 1) + QStringLiteral(" de ") + QString::number(pageCount));
    previous_->setLogicalEnabled(page > 0);
    // Next is enabled only while a later page exists: with page 3 and 4 pages, 3 + 1 < 4 fails.
    next_->setLogicalEnabled(page + 1 < pageCount);
}

QString ProductPagination::rangeText() const
{
    return range_->text();
}

QString ProductPagination::pageText() const
{
    return pageLabel_->text();
}

// ---- Toolbar ----

ProductListToolbar::ProductListToolbar(
    ProductConditionTabs *tabs, ProductBulkActions *bulk, ProductSearchField *search, QWidget *parent)
    : QWidget(parent)
    , tabs_(tabs)
    , bulk_(bulk)
    , search_(search)
{
    setObjectName(QStringLiteral("productListToolbar"));
    // The three children are reparented into a widget that has no layout, so their positions come
    // only from `arrange`.
    for (QWidget *child :
        { static_cast<QWidget *>(tabs_), static_cast<QWidget *>(bulk_), static_cast<QWidget *>(search_) })
        child->setParent(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the parent layout give the toolbar more height when a narrow width
    // forces the two-row arrangement.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The tabs get at least `tabsWidth`, more if their labels need it to show whole, but never more
// than the available width.
int ProductListToolbar::tabsWidthIn(int width) const
{
    return std::min(std::max(tabsWidth, tabs_->wholeTabsWidth()), width);
}

bool ProductListToolbar::fitsOneRow(int width) const
{
    // Search is measured by its current widget width, which `ProductSearchField::showText` sets,
    // not by a size hint. For example, at width 1300 with whole tabs at 460, bulk 400 and search
    // 238: 500 + 12 + 400 + 12 + 238 = 1162 ≤ 1300, so one row.
    return width >= oneRowWidth
        && tabsWidthIn(width) + listToolbarGap + bulk_->sizeHint().width() + listToolbarGap + search_->width() <= width;
}

// Computes the height for a width and, when `apply` is set, also places the children. The same
// code serves both measuring and laying out, so the two cannot disagree.
int ProductListToolbar::arrange(int width, bool apply) const
{
    const QSize bulk = bulk_->sizeHint();
    const QSize search(search_->width(), search_->height());
    if (fitsOneRow(width)) {
        const int tabsW = tabsWidthIn(width);
        const int tabsHeight = tabsHeightAt(tabsW);
        const int height = std::max({ listToolbarRowHeight, tabsHeight, bulk.height(), search.height() });
        if (apply) {
            tabs_->setGeometry(0, (height - tabsHeight) / 2, tabsW, tabsHeight);
            bulk_->setGeometry(tabsW + listToolbarGap, (height - bulk.height()) / 2, bulk.width(), bulk.height());
            // Search is only moved, never resized, because it owns its width; it is right-aligned
            // and vertically centred in the row.
            search_->move(width - search.width(), (height - search.height()) / 2);
        }
        return height;
    }
    // Two rows: tabs on top, full width below `fixedTabsWidth`; below them, bulk actions, with
    // search beside them when it fits.
    const int tabsW = width >= fixedTabsWidth ? tabsWidthIn(width) : width;
    const int tabsHeight = tabsHeightAt(tabsW);
    int y = tabsHeight + 8;
    const int line = std::max(bulk.height(), search.height());
    int searchX = bulk.width() + listToolbarGap;
    int searchY = y + (line - search.height()) / 2;
    int height = y + line;
    // Search wraps under the bulk actions when it does not fit beside them. Bulk 400 + 12 + 270 =
    // 682 fits in 900 but not in 600, so at 600 search drops to x 0, 8 px below the bulk row.
    if (searchX + search.width() > width) {
        searchX = 0;
        searchY = y + bulk.height() + 8;
        height = searchY + search.height();
    }
    if (apply) {
        tabs_->setGeometry(0, 0, tabsW, tabsHeight);
        bulk_->setGeometry(0, y + (line - bulk.height()) / 2, bulk.width(), bulk.height());
        search_->move(searchX, searchY);
    }
    return height;
}

// The conformance line wraps, so the tabs' height follows their width.
int ProductListToolbar::tabsHeightAt(int width) const
{
    // A widget with a layout reports height-for-width through that layout, which here includes the
    // wrapping conformance line; otherwise the plain size hint height is used.
    return tabs_->hasHeightForWidth() ? tabs_->heightForWidth(width) : tabs_->sizeHint().height();
}

int ProductListToolbar::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize ProductListToolbar::sizeHint() const
{
    // The preferred size is the one-row layout at `oneRowWidth`.
    return { oneRowWidth, heightForWidth(oneRowWidth) };
}

QSize ProductListToolbar::minimumSizeHint() const
{
    // The minimum height is the height needed at the current width, so the parent cannot squeeze
    // the toolbar below what its arrangement needs; `max(…, 1)` covers a widget not yet sized.
    return { 0, heightForWidth(std::max(width(), 1)) };
}

void ProductListToolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first, then the children are placed for the new width.
    arrange(width(), true);
}

bool ProductListToolbar::event(QEvent *event)
{
    // A child's `updateGeometry`, such as after relabelled tabs or a search width change, posts a
    // layout request here. There is no layout to handle it, so the toolbar re-arranges itself and
    // passes the request on to its own parent, whose height-for-width may now differ.
    if (event->type() == QEvent::LayoutRequest) {
        arrange(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
}

// ---- Empty state ----

EmptyProductsState::EmptyProductsState(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyProductsState"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The scroll area keeps the message reachable when the table area is shorter than the box; the
    // trailing stretch keeps the box at the top.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *box = TintedBox::surface(holder);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(16, 18, 16, 18);
    text_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodyMedium; }, listSoftColor, 0, box);
    text_->setObjectName(QStringLiteral("emptyProductsText"));
    boxLayout->addWidget(text_);
    column->addWidget(box);
    column->addStretch(1);
    scroll->setWidget(holder);
    outer->addWidget(scroll);
}

void EmptyProductsState::sync(qint64 total)
{
    // Items found but none on this page (for example a page past the last) gets one message; a
    // total of zero means the filters match nothing.
    text_->setText(total > 0 ? QStringLiteral("Nenhum produto nesta pagina.")
                             : QStringLiteral("Nenhum produto encontrado para os filtros selecionados."));
}

QString EmptyProductsState::text() const
{
    return text_->text();
}

} // namespace varno
