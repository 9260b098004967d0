/*
 * Builds the price-returns screen around a PricingViewState that it creates as its own child: a
 * header row, the status strip, a toolbar of filters and batch buttons, and a stacked body that
 * shows either the grid or an empty card, all inside one page-wide scroll area. Buttons, filters
 * and F5 call into the state. The state's changed signal reruns sync, which copies every flag,
 * count, filter option and selection figure into the widgets and picks the body page. Countdown
 * ticks update only the pill, and toast requests become success or error alerts. Resizes of the
 * scroll viewport keep the body's minimum height fitted to the window's height.
 */
#include "features/pricing/PricingView.h"

#include "features/pricing/PricingModels.h"
#include "features/pricing/PricingReturnsGrid.h"
#include "features/pricing/PricingViewState.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ProductFilterDropdown.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>

namespace varno {

namespace {

// Fixed heights of the status strip and the countdown pill. The divider is the horizontal gap
// between strip metrics, and its line is drawn at the gap's middle.
constexpr int pricingStripHeight = 42;
constexpr int pricingStripDivider = 22;
constexpr int pricingPillHeight = 38;
// The header, four rows and the sideways bar: enough to work the grid, and
// small enough that on the common window sizes the whole grid fits below the
// toolbar without the page scrolling.
constexpr int pricingGridMinHeight = 220;
// The least the body keeps on a very short window: the header and two rows.
constexpr int pricingBodyFloor = 120;
// Page padding. pricingBodyMinimumHeight subtracts its top and bottom (20 + 24 = 44) from the
// viewport height.
constexpr QMargins pricingPageMargins(24, 20, 24, 24);

// A strip metric: its label and a pointer to the palette member for its dot, so the colour is read
// from the current theme at paint time.
struct PricingMetric {
    const char *label;
    QColor AppOrvellaColors::*color;
};
// The order matches the counts_ slots 0 to 3 that setCounts fills.
const PricingMetric pricingMetrics[] = {
    { "Aguardando revisao", &AppOrvellaColors::warning },
    { "Aplicado automatico", &AppOrvellaColors::success },
    { "Aprovado manualmente", &AppOrvellaColors::info },
    { "Rejeitado", &AppOrvellaColors::danger },
};

// The least height of the grid's place on a page of that height: the grid's
// minimum, or less when the page is shorter, so that the whole grid fits in
// it.
int pricingBodyMinimumHeight(int viewportHeight)
{
    // Worked cases: a 600px viewport leaves 556, so min(220, 556) gives 220. A 200px viewport
    // leaves 156, which becomes the minimum so the grid fits. A 100px viewport leaves 56, and the
    // floor of 120 wins over fitting.
    const int room = viewportHeight - pricingPageMargins.top() - pricingPageMargins.bottom();
    return std::max(pricingBodyFloor, std::min(pricingGridMinHeight, room));
}

void paintPricingFrame(QPainter &painter, const QRectF &box, const QColor &fill, const QColor &border)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset centres the 1px antialiased border on pixel rows, so the border is
    // sharp and stays inside the widget.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace

PricingStatusStrip::PricingStatusStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pricingStatusStrip"));
    setFixedHeight(pricingStripHeight);
    setMinimumWidth(200);
}

void PricingStatusStrip::setCounts(int awaitingReview, int appliedAutomatic, int approvedManual, int rejected)
{
    counts_[0] = awaitingReview;
    counts_[1] = appliedAutomatic;
    counts_[2] = approvedManual;
    counts_[3] = rejected;
    update();
}

QString PricingStatusStrip::countText(int metric) const
{
    // An index outside 0 to 3 gives an empty string instead of reading past counts_.
    return metric >= 0 && metric < 4 ? QString::number(counts_[metric]) : QString();
}

void PricingStatusStrip::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    paintPricingFrame(painter, rect(), colors.surface, colors.border);
    // Four equal slots share the width left after three dividers. At width 800: (800 - 66) / 4 =
    // 183.5, and metric 2 starts at 2 * (183.5 + 22) = 411.
    const qreal metricWidth = (width() - 3.0 * pricingStripDivider) / 4.0;
    const QFont labelFont = themeOf(this).text.bodySmall.font();
    const QFont countFont = themeOf(this).text.labelLarge.withWeight(700).font();
    for (int metric = 0; metric < 4; ++metric) {
        const qreal left = metric * (metricWidth + pricingStripDivider);
        if (metric > 0) {
            painter.setPen(QPen(colors.border, 1));
            // The divider line sits midway in the gap before this metric and is inset 10px from
            // the top and bottom.
            const qreal x = left - pricingStripDivider / 2.0;
            painter.drawLine(QPointF(x, 10), QPointF(x, height() - 10));
        }
        // The content of each slot has 12px padding on both sides.
        const QRectF box(left + 12, 0, metricWidth - 24, height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.*pricingMetrics[metric].color);
        painter.drawEllipse(QRectF(box.left(), box.center().y() - 4, 8, 8));
        const QString count = QString::number(counts_[metric]);
        painter.setFont(countFont);
        // The count is measured first because it is right-aligned and its width limits the label.
        const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
        painter.setPen(colors.text);
        painter.drawText(QRectF(box.right() - countWidth, 0, countWidth, height()), Qt::AlignVCenter, count);
        painter.setFont(labelFont);
        painter.setPen(colors.textSoft);
        // The label starts 16px after the dot (8px dot plus 8px gap). Its width leaves 8px before
        // the count, and the label text is elided to fit.
        const QRectF labelBox(box.left() + 16, 0, box.width() - 24 - countWidth, height());
        painter.drawText(labelBox, Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetricsF(labelFont).elidedText(
                QString::fromLatin1(pricingMetrics[metric].label), Qt::ElideRight, labelBox.width()));
    }
}

PricingCountdownPill::PricingCountdownPill(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pricingCountdown"));
    setFixedHeight(pricingPillHeight);
}

void PricingCountdownPill::setRemainingSeconds(qint64 seconds)
{
    // An unchanged value returns early, so identical ticks cause no repaint.
    if (seconds == seconds_)
        return;
    // Only a change in text length changes sizeHint, so the layout is asked to recompute geometry
    // only then. Other changes just repaint.
    const bool wider = pricingCountdownText(seconds).size() != pricingCountdownText(seconds_).size();
    seconds_ = seconds;
    if (wider)
        updateGeometry();
    update();
}

QString PricingCountdownPill::text() const
{
    return QStringLiteral("Nova busca em ") + pricingCountdownText(seconds_);
}

QSize PricingCountdownPill::sizeHint() const
{
    const QFont font = themeOf(this).text.labelLarge.font();
    // 12px left padding, an 18px icon and an 8px gap, then the text and 14px on the right.
    // paintEvent draws the text from x = 38 = 12 + 18 + 8.
    return QSize(12 + 18 + 8 + QFontMetrics(font).horizontalAdvance(text()) + 14, pricingPillHeight);
}

void PricingCountdownPill::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    paintPricingFrame(painter, rect(), colors.surface, colors.border);
    paintMaterialIcon(
        painter, QRectF(12, (height() - 18) / 2.0, 18, 18), QStringLiteral("outlined/timer"), brandColor());
    painter.setFont(themeOf(this).text.labelLarge.font());
    painter.setPen(colors.text);
    painter.drawText(QRectF(38, 0, width() - 38, height()), Qt::AlignVCenter | Qt::TextSingleLine, text());
}

PricingEmptyState::PricingEmptyState(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pricingEmptyState"));
    setMinimumHeight(180);
}

void PricingEmptyState::show(const QString &icon, const QString &title, const QString &message)
{
    icon_ = icon;
    title_ = title;
    message_ = message;
    update();
}

QString PricingEmptyState::title() const
{
    return title_;
}

void PricingEmptyState::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    // The card is at most 220px tall at the top of the widget, and any extra height stays blank
    // below it. For example, a height of 400 trims 180, while the minimum of 180 trims nothing.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -qMax(0, height() - 220));
    paintPricingFrame(painter, card, colors.surface, colors.border);
    // The block is placed relative to the card's centre: the 38px icon at top, the title 46px
    // below it, and the wrapped message 72px below it.
    const qreal top = card.center().y() - 50;
    paintMaterialIcon(painter, QRectF(card.center().x() - 19, top, 38, 38), icon_, colors.textHint);
    painter.setFont(themeOf(this).text.titleMedium.withWeight(700).font());
    painter.setPen(colors.text);
    painter.drawText(QRectF(16, top + 46, card.width() - 32, 24), Qt::AlignCenter, title_);
    painter.setFont(themeOf(this).text.bodySmall.font());
    painter.setPen(colors.textSoft);
    painter.drawText(
        QRectF(16, top + 72, card.width() - 32, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, message_);
}

PricingView::PricingView(QWidget *parent)
    : QWidget(parent)
    , state_(new PricingViewState(this))
{
    setObjectName(QStringLiteral("pricingView"));
    // Strong focus lets the view receive key presses, which keyPressEvent needs for F5.
    setFocusPolicy(Qt::StrongFocus);
    state_->setDialogParent(this);
    // The screen scrolls as one page; the grid inside it scrolls its own
    // rows (only those in view are painted).
    scroll_ = makeViewScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pricingScroll"));
    content_ = new QWidget(scroll_);
    content_->setObjectName(QStringLiteral("pricingContent"));
    content_->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content_);
    layout->setContentsMargins(pricingPageMargins);
    layout->setSpacing(14);
    layout->addWidget(buildHeader());
    strip_ = new PricingStatusStrip(content_);
    layout->addWidget(strip_);
    layout->addWidget(buildToolbar());

    body_ = new QStackedWidget(content_);
    // The body fills the page below the toolbar and is never shorter than
    // its minimum, nor taller than the window shows: scrolled to its end, the
    // grid's sideways bar and its row buttons are in view.
    body_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // The grid and the empty card share the stacked body, and sync decides which one is current.
    grid_ = new PricingReturnsGrid(*state_, body_);
    empty_ = new PricingEmptyState(body_);
    body_->addWidget(empty_);
    body_->addWidget(grid_);
    layout->addWidget(body_, 1);
    scroll_->setWidget(content_);
    // The viewport's height is the page's visible height, so its resizes are what fitBody must
    // follow.
    scroll_->viewport()->installEventFilter(this);
    // Applies the minimum once for the initial viewport size, before any resize event arrives.
    fitBody();

    // Any state change reruns the full sync. Countdown changes touch only the pill, so a tick does
    // not rebuild everything.
    connect(state_, &PricingViewState::changed, this, [this] { sync(); });
    connect(state_, &PricingViewState::countdownChanged, this,
        [this] { pill_->setRemainingSeconds(state_->remainingSeconds()); });
    // Success toasts and error toasts use different alert calls, and the result of the success
    // call is discarded.
    connect(state_, &PricingViewState::toastRequested, this, [this](MonitorToast kind, const QString &message) {
        if (kind == MonitorToast::success)
            (void)OAlert::showSuccess(this, message);
        else
            OAlert::showError(this, message);
    });
    // The widgets show the initial state before start() is called on the state.
    sync();
    state_->start();
}

PricingView::~PricingView() = default;

void PricingView::fitBody()
{
    // Recomputed on every viewport resize, so growing or shrinking the window moves the body's
    // floor with it.
    body_->setMinimumHeight(pricingBodyMinimumHeight(scroll_->viewport()->height()));
}

bool PricingView::eventFilter(QObject *watched, QEvent *event)
{
    // Only viewport resizes are handled here. The event always goes on to the base class, so
    // nothing is swallowed.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        fitBody();
    return QWidget::eventFilter(watched, event);
}

QWidget *PricingView::buildHeader()
{
    auto *header = new QWidget(content_);
    header->setObjectName(QStringLiteral("pricingHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new SectionTitle(QStringLiteral("outlined/sell"), QStringLiteral("Pricing"),
                       QStringLiteral("Precos liberados pela VarnoFiscal e aplicacao por filial destino."), header),
        1);
    // "Atualizar" calls loadItems(true), the same call F5 makes; the returned value is discarded.
    refresh_ = new OButton(
        QStringLiteral("Atualizar"), [this] { (void)state_->loadItems(true); }, QStringLiteral("outlined/refresh"),
        OButtonVariant::outlined, std::nullopt, false, header);
    refresh_->setObjectName(QStringLiteral("pricingRefresh"));
    row->addWidget(refresh_);
    pill_ = new PricingCountdownPill(header);
    // Gives the pill its first value, before the first sync runs in the constructor.
    pill_->setRemainingSeconds(state_->remainingSeconds());
    row->addWidget(pill_);
    search_ = new OButton(
        QStringLiteral("Buscar agora"), [this] { (void)state_->searchNow(); }, QStringLiteral("outlined/search"),
        OButtonVariant::filled, std::nullopt, false, header);
    search_->setObjectName(QStringLiteral("pricingSearchNow"));
    row->addWidget(search_);
    return header;
}

QWidget *PricingView::buildToolbar()
{
    auto *toolbar = TintedBox::surface(content_);
    toolbar->setObjectName(QStringLiteral("pricingToolbar"));
    auto *flow = new FlowLayout(toolbar, 8, 8);
    flow->setContentsMargins(12, 10, 12, 10);
    // Each filter reports its chosen value to the state under a fixed key, "group" or "subgroup".
    groupFilter_ = new ProductFilterDropdown(
        QStringLiteral("Grupo"), std::nullopt, {},
        [this](const QString &value) { state_->setPricingFilter(QStringLiteral("group"), value); }, toolbar);
    groupFilter_->setObjectName(QStringLiteral("pricingGroupFilter"));
    // Both filters are at least 220px wide.
    groupFilter_->field()->setMinimumFieldWidth(220);
    flow->addWidget(groupFilter_);
    subgroupFilter_ = new ProductFilterDropdown(
        QStringLiteral("Subgrupo"), std::nullopt, {},
        [this](const QString &value) { state_->setPricingFilter(QStringLiteral("subgroup"), value); }, toolbar);
    subgroupFilter_->setObjectName(QStringLiteral("pricingSubgroupFilter"));
    subgroupFilter_->field()->setMinimumFieldWidth(220);
    flow->addWidget(subgroupFilter_);

    auto *countBox = TintedBox::muted(toolbar);
    countBox->setObjectName(QStringLiteral("pricingSelectedCount"));
    countBox->setFixedHeight(38);
    auto *countLayout = new QHBoxLayout(countBox);
    countLayout->setContentsMargins(12, 0, 12, 0);
    // The "0" text is only the initial value, which sync replaces with the current count.
    selectedCount_ = new ThemedText(
        QStringLiteral("0 selecionado(s)"), [](const QWidget *w) { return themeOf(w).text.labelLarge; },
        [](const QWidget *w) { return orvella(w).text; }, 1, countBox);
    countLayout->addWidget(selectedCount_, 0, Qt::AlignVCenter);
    flow->addWidget(countBox);

    approveSelected_ = new OButton(
        QStringLiteral("Aprovar selecionados"), [this] { (void)state_->approveSelected(); },
        QStringLiteral("outlined/done_all"), OButtonVariant::filled, std::nullopt, false, toolbar);
    approveSelected_->setObjectName(QStringLiteral("pricingApproveSelected"));
    flow->addWidget(approveSelected_);
    rejectSelected_ = new OButton(
        QStringLiteral("Rejeitar selecionados"), [this] { (void)state_->rejectSelected(); },
        QStringLiteral("outlined/block"), OButtonVariant::outlined, std::nullopt, false, toolbar);
    rejectSelected_->setObjectName(QStringLiteral("pricingRejectSelected"));
    flow->addWidget(rejectSelected_);
    deleteSelected_ = new OButton(
        QStringLiteral("Excluir selecionados"), [this] { (void)state_->deleteSelected(); },
        QStringLiteral("outlined/delete"), OButtonVariant::outlined, std::nullopt, false, toolbar);
    deleteSelected_->setObjectName(QStringLiteral("pricingDeleteSelected"));
    flow->addWidget(deleteSelected_);
    return toolbar;
}

QString PricingView::selectedCountText() const
{
    // Reads back the label that sync last wrote.
    return selectedCount_->text();
}

void PricingView::sync()
{
    const PricingViewState &state = *state_;
    // Each header button shows a loading mark and is logically disabled while its own operation
    // runs.
    refresh_->setLoading(state.loading());
    refresh_->setLogicalEnabled(!state.loading());
    search_->setLoading(state.checkingNow());
    search_->setLogicalEnabled(!state.checkingNow());
    search_->setLabel(state.checkingNow() ? QStringLiteral("Buscando") : QStringLiteral("Buscar agora"));
    // Setting the same seconds again is a no-op in the pill, so repeated syncs cost nothing here.
    pill_->setRemainingSeconds(state.remainingSeconds());

    const PricingStatusCounts counts = state.statusCounts();
    strip_->setCounts(counts.awaitingReview, counts.appliedAutomatic, counts.approvedManual, counts.rejected);

    // Each filter gets its current value and its option list on every sync, so options that the
    // state changes show up here.
    groupFilter_->setOptions(state.groupFilter(), state.filterOptions().groups);
    subgroupFilter_->setOptions(state.subgroupFilter(), state.filterOptions().subgroups);
    const int selected = state.selectedListedCount();
    selectedCount_->setText(QString::number(selected) + QStringLiteral(" selecionado(s)"));
    // Approve and reject need no batch running and at least one selected return awaiting review.
    // Delete needs only a selection, so selecting only rejected returns enables delete but not
    // approve or reject.
    const bool batch = state.anyBatchRunning();
    const bool awaiting = state.selectedAwaitingCount() > 0;
    approveSelected_->setLoading(state.approvingSelected());
    // While a batch runs, its button changes its label to the matching verb, for example
    // "Aprovando".
    approveSelected_->setLabel(
        state.approvingSelected() ? QStringLiteral("Aprovando") : QStringLiteral("Aprovar selecionados"));
    approveSelected_->setLogicalEnabled(!batch && awaiting);
    rejectSelected_->setLoading(state.rejectingSelected());
    rejectSelected_->setLabel(
        state.rejectingSelected() ? QStringLiteral("Rejeitando") : QStringLiteral("Rejeitar selecionados"));
    rejectSelected_->setLogicalEnabled(!batch && awaiting);
    deleteSelected_->setLoading(state.deletingSelected());
    deleteSelected_->setLabel(
        state.deletingSelected() ? QStringLiteral("Excluindo") : QStringLiteral("Excluir selecionados"));
    deleteSelected_->setLogicalEnabled(!batch && selected > 0);

    // The grid is synced before a page is chosen, so its model is current whenever it is shown.
    grid_->sync();
    // A non-empty list shows the grid. Otherwise the empty card separates loading, with a sync
    // icon, from an empty result, with an inbox icon.
    if (!state.items().isEmpty()) {
        body_->setCurrentWidget(grid_);
    } else {
        if (state.loading())
            empty_->show(QStringLiteral("outlined/sync"), QStringLiteral("Carregando Pricing"),
                QStringLiteral("Buscando precos retornados pela VarnoFiscal."));
        else
            empty_->show(QStringLiteral("outlined/inbox"), QStringLiteral("Nenhum preco retornado"),
                QStringLiteral("Quando /precos/listar trouxer itens, eles aparecem aqui com o status da aplicacao."));
        body_->setCurrentWidget(empty_);
    }
}

void PricingView::keyPressEvent(QKeyEvent *event)
{
    // F5 is consumed here and never reaches the base class. Other keys go on to QWidget.
    if (event->key() == Qt::Key_F5) {
        (void)state_->loadItems(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace varno
