/*
 * Builds the events screen: a header and a toolbar made once, then cards rebuilt from an
 * EventsViewState whenever it reports a change. The toolbar's dropdown and buttons call into the
 * state. The state's changed signal resyncs the toolbar and requests a rebuild through
 * ViewRebuild, and its toast signal shows an alert. Each rebuild replaces the communication
 * overview, the timeline list and the audit list, refills their models, re-registers the
 * relative-time labels and restores the scroll position. Node and icon colours are looked up from
 * the widget's theme each time they are painted.
 */
#include "features/events/EventsView.h"

#include "features/events/EventsColors.h"
#include "features/events/EventsDelegates.h"
#include "features/events/EventsListModels.h"
#include "features/events/EventsTexts.h"
#include "features/events/EventsViewState.h"
#include "helpers/Dates.h"
#include "helpers/RelativeTime.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/PageListView.h"
#include "widgets/RelativeTimeLabels.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewLabels.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace varno {

namespace {

using ColorOf = std::function<QColor(const QWidget *)>;

// The colour of a communication status, looked up when it is painted.
ColorOf nodeColor(const QString &status)
{
    // The status is captured by value, so the function outlives the caller's string. The colour is
    // computed on each call, so it follows the theme current at paint time.
    return [status](const QWidget *w) { return communicationNodeColor(w, status); };
}

// A 36 px circle tinted with a colour at 12 %, holding a 20 px icon in it.
class IconCircle final : public QWidget {
public:
    IconCircle(QString icon, ColorOf color, QWidget *parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , color_(std::move(color))
    {
        // The fixed 36 px size matches the painted circle and leaves an 8 px border around the 20
        // px icon.
        setFixedSize(36, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is requested on every paint rather than stored, so the circle follows a theme
        // change.
        const QColor color = color_(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(color, 0.12));
        painter.drawEllipse(QRectF(rect()));
        paintMaterialIcon(painter, QRectF(8, 8, 20, 20), icon_, color);
    }

private:
    QString icon_;
    ColorOf color_;
};

QWidget *sectionHeader(QWidget *parent, const QString &title, const QString &subtitle)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("eventsSectionHeader"));
    const Theme &theme = themeOf(parent);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addWidget(viewLabel(header, title, theme.text.headlineSmall.withWeight(800), orvella(parent).text));
    column->addWidget(viewLabel(header, subtitle, theme.text.bodyMedium, theme.scheme.onSurfaceVariant));
    return header;
}

QWidget *communicationNode(QWidget *parent, const QString &icon, const QString &title, const QString &detail,
    const std::optional<QString> &status)
{
    const ColorOf color = nodeColor(status.value_or(QString()));
    // A node with a status gets a box tinted in that status's colour. A node without one gets the
    // muted box, and its circle takes the colour of an empty status, which is the hint colour.
    TintedBox *box = status ? TintedBox::tone(color, 0.06, 0.28, parent) : TintedBox::muted(parent);
    box->setObjectName(QStringLiteral("communicationNode"));
    box->setMinimumHeight(88);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    row->addWidget(new IconCircle(icon, color, box));
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    const Theme &theme = themeOf(parent);
    column->addWidget(viewLabel(box, title, theme.text.bodyMedium.withWeight(800), orvella(parent).text));
    QLabel *detailLabel = viewLabel(box, detail, theme.text.bodySmall, orvella(parent).textHint);
    // communicationOverview finds this label again by this object name, to keep its relative time
    // fresh.
    detailLabel->setObjectName(QStringLiteral("communicationNodeDetail"));
    // A long detail is cut at two lines, and the full text stays in the tooltip.
    limitLines(detailLabel, 2);
    column->addWidget(detailLabel);
    // The text column takes all the stretch, so the circle keeps its fixed size.
    row->addLayout(column, 1);
    return box;
}

QWidget *cardHeader(QWidget *parent, bool loading)
{
    auto *header = new QWidget(parent);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new ThemedIcon(
        QStringLiteral("outlined/hub"), 22, [](const QWidget *) { return brandColor(); }, header));
    row->addWidget(viewLabel(header, QStringLiteral("Mapa de comunicacao"),
        themeOf(parent).text.titleMedium.withWeight(800), orvella(parent).text, false));
    // The spinner appears beside the title only while loading.
    if (loading) {
        auto *spinner = new CircularSpinner(header, 18, 2);
        spinner->setObjectName(QStringLiteral("communicationLoading"));
        row->addWidget(spinner);
    }
    row->addStretch(1);
    return header;
}

QWidget *communicationOverview(
    QWidget *parent, const QList<CommunicationEvent> &events, bool loading, RelativeTimeLabels &relativeTimes)
{
    TintedBox *card = TintedBox::card(parent);
    card->setObjectName(QStringLiteral("communicationOverview"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(cardHeader(card, loading));
    // With no events the card shows only the header and an empty state. No last line or map is
    // built, and nothing is registered with relativeTimes.
    if (events.isEmpty()) {
        column->addWidget(new InlineEmptyState(QStringLiteral("outlined/hub"),
            QStringLiteral("Nenhuma comunicacao registrada ainda. Use atualizar, "
                           "carregue produtos ou envie produtos para preencher esta "
                           "visao."),
            card));
        return card;
    }
    const Theme &theme = themeOf(parent);
    // The event at the front of the list is shown as the last communication.
    const CommunicationEvent &last = events.front();
    QLabel *lastLine = viewLabel(card, QString(), theme.text.bodyMedium.withWeight(800), orvella(parent).text);
    lastLine->setObjectName(QStringLiteral("lastCommunication"));
    // The label is registered with the event's moment and a callback that rebuilds its whole text.
    // This lets the elapsed time be rewritten without rebuilding the cards.
    relativeTimes.track(lastLine, { last.occurredAt }, [title = last.title, at = last.occurredAt] {
        return QStringLiteral("Ultima comunicacao: ") + title + QStringLiteral(" - ") + relativeTime(at);
    });
    column->addWidget(lastLine);
    QString route = last.direction + QStringLiteral(" - ") + last.system;
    // The duration is appended only when the event carries one; a duration of 250 ends the line
    // with " - 250 ms".
    if (last.durationMs)
        route += QStringLiteral(" - ") + QString::number(*last.durationMs) + QStringLiteral(" ms");
    QLabel *routeLine = viewLabel(card, route, theme.text.bodySmall, orvella(parent).textHint);
    routeLine->setObjectName(QStringLiteral("lastCommunicationRoute"));
    column->addWidget(routeLine);

    // ResponsiveRow decides whether the map runs as a row or a column, and setOnSwitch below turns
    // the arrows to match.
    auto *map = new ResponsiveRow(760, card);
    map->setObjectName(QStringLiteral("communicationMap"));
    map->boxLayout()->setSpacing(8);
    struct Node {
        QString title;
        QString system;
        QString icon;
    };
    // Each node's system string must equal the system field of its events exactly, because
    // lastSystemStatus and lastSystemDetail compare with ==. The title is only what the node
    // shows.
    const Node nodes[] = {
        { QStringLiteral("Vireveve"), QStringLiteral("Vireveve DB"), QStringLiteral("outlined/storage") },
        { QStringLiteral("Historico"), QStringLiteral("Tallyra DB"), QStringLiteral("outlined/dataset") },
        { QStringLiteral("VarnoFiscal"), QStringLiteral("VarnoFiscal API"), QStringLiteral("outlined/cloud_sync") },
    };
    // The arrows are collected so the switch callback can turn all of them at once.
    QList<ThemedIcon *> arrows;
    const auto addArrow = [&] {
        auto *arrow = new ThemedIcon(
            QStringLiteral("outlined/arrow_downward"), 20, [](const QWidget *w) { return orvella(w).textHint; }, map);
        arrows.append(arrow);
        map->boxLayout()->addWidget(arrow, 0, Qt::AlignCenter);
    };
    // The first node is the monitor itself. It is always shown as a success and has no events
    // behind it.
    map->boxLayout()->addWidget(
        communicationNode(map, QStringLiteral("outlined/desktop_windows"), QStringLiteral("Monitor"),
            QStringLiteral("Tela e servico local"), QStringLiteral("success")),
        1);
    // The nodes' details tell how long ago each system last answered.
    auto shared = std::make_shared<const QList<CommunicationEvent>>(events);
    // The shared copy keeps the events alive for the tracking callbacks after this function
    // returns. Every event's moment is given to each node, since any of them may be the one that
    // node's detail reports.
    QList<QDateTime> moments;
    for (const CommunicationEvent &event : events)
        moments.append(event.occurredAt);
    for (const Node &node : nodes) {
        addArrow();
        QWidget *shown = communicationNode(
            map, node.icon, node.title, lastSystemDetail(events, node.system), lastSystemStatus(events, node.system));
        // The detail label is found by the object name communicationNode gave it. If it is not
        // found, the node is simply left untracked.
        if (auto *detail = shown->findChild<QLabel *>(QStringLiteral("communicationNodeDetail")))
            relativeTimes.track(
                detail, moments, [shared, system = node.system] { return lastSystemDetail(*shared, system); });
        map->boxLayout()->addWidget(shown, 1);
    }
    // The arrows list is captured by value. When the map lays out as a row the arrows point right;
    // as a column they point down.
    map->setOnSwitch([arrows](bool row) {
        for (ThemedIcon *arrow : arrows)
            arrow->setIcon(row ? QStringLiteral("outlined/arrow_forward") : QStringLiteral("outlined/arrow_downward"));
    });
    column->addWidget(map);
    return card;
}

// A card holding a list of rows, a progress bar while the first load runs,
// or the empty row.
QWidget *listCard(QWidget *parent, const QString &objectName, bool loadingEmpty, bool empty, const QString &emptyText,
    const QString &emptyIcon, const std::function<QWidget *(QWidget *)> &list)
{
    TintedBox *card = TintedBox::card(parent);
    card->setObjectName(objectName);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // A progress bar appears only when loading with nothing to show yet, and the list builder runs
    // only when there are rows.
    if (loadingEmpty) {
        auto *bar = new LinearProgressBar(card);
        bar->setObjectName(QStringLiteral("listLoading"));
        column->addWidget(bar);
    } else if (empty) {
        column->addWidget(new InlineEmptyState(emptyIcon, emptyText, card));
    } else {
        column->addWidget(list(card));
    }
    return card;
}

} // namespace

// The state is parented to the view, so it lives exactly as long as the view. It takes the
// branches and both activity callbacks.
EventsView::EventsView(
    QList<BranchConfig> branches, StartActivity onStartActivity, FinishActivity onFinishActivity, QWidget *parent)
    : QWidget(parent)
    , state_(new EventsViewState(std::move(branches), std::move(onStartActivity), std::move(onFinishActivity), this))
{
    setObjectName(QStringLiteral("eventsView"));
    scroll_ = makeViewScrollArea(this);
    timelineModel_ = new CommunicationTimelineModel(this);
    auditModel_ = new AuditLogModel(this);
    relativeTimes_ = new RelativeTimeLabels(this);
    // Later rebuilds go through ViewRebuild, which calls rebuildCards. The constructor calls
    // rebuildCards directly once, at its end.
    rebuild_ = new ViewRebuild(this, [this] { rebuildCards(); });

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("eventsContent"));
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(24, 20, 24, 24);
    contentLayout_->setSpacing(14);
    contentLayout_->addWidget(sectionHeader(content_, QStringLiteral("Estado das verificacoes"),
        QStringLiteral("O ultimo resultado de cada comunicacao entre o monitor, o Vireveve e a VarnoFiscal.")));
    toolbar_ = buildToolbar(content_);
    contentLayout_->addWidget(toolbar_);
    // The stretch holds the content to the top, and rebuildCards inserts the cards just above it.
    contentLayout_->addStretch(1);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);

    // Each state change resyncs the toolbar at once but only requests a rebuild of the cards.
    connect(state_, &EventsViewState::changed, this, [this] {
        syncToolbar();
        rebuild_->request();
    });
    connect(state_, &EventsViewState::toastRequested, this, [this](MonitorToast kind, const QString &message) {
        // Any toast kind other than success is shown as an error.
        if (kind == MonitorToast::success)
            (void)OAlert::showSuccess(this, message);
        else
            OAlert::showError(this, message);
    });
    // The first sync and build run directly, since they do not come from the changed signal.
    syncToolbar();
    rebuildCards();
}

EventsView::~EventsView() = default;

void EventsView::setBranches(const QList<BranchConfig> &branches)
{
    // Only the state keeps the branch list; the dropdown's items and labels are read from it.
    state_->setBranches(branches);
}

QWidget *EventsView::buildToolbar(QWidget *parent)
{
    auto *toolbar = new QWidget(parent);
    toolbar->setObjectName(QStringLiteral("eventsToolbar"));
    auto *flow = new FlowLayout(toolbar, 10, 10);
    LabeledDropdown<QString>::Fields fields;
    fields.label = QStringLiteral("Empresa / filial");
    // The id "all" stands for every branch. An id no longer among the branches is shown as the raw
    // id.
    fields.labelBuilder = [this](const QString &id) {
        if (id == QLatin1String("all"))
            return QStringLiteral("Todas as empresas");
        const auto branch = branchById(state_->branches(), id);
        return branch ? branchDisplayName(*branch) : id;
    };
    fields.iconBuilder = [](const QString &id) {
        return id == QLatin1String("all") ? QStringLiteral("outlined/apartment")
                                          : QStringLiteral("outlined/storefront");
    };
    // The dropdown only informs the state. Its shown value is set back from shownBranchSelection
    // on the next sync.
    fields.onChanged = [this](const QString &id) { (void)state_->selectBranch(id); };
    branchDropdown_ = new LabeledDropdown<QString>(std::move(fields), toolbar);
    branchDropdown_->setObjectName(QStringLiteral("eventsBranchFilter"));
    branchDropdown_->setFixedWidth(360);
    flow->addWidget(branchDropdown_);

    refreshButton_ = new OButton(
        QStringLiteral("Atualizar"), [this] { (void)state_->loadEventsData(); }, QStringLiteral("filled/refresh"),
        OButtonVariant::filled, std::nullopt, false, toolbar);
    refreshButton_->setObjectName(QStringLiteral("eventsRefresh"));
    returnsButton_ = OButton::outlined(
        QStringLiteral("outlined/cloud_download"), QStringLiteral("Buscar respostas"),
        [this] { (void)state_->checkVarnoFiscalReturns(); }, std::nullopt, false, toolbar);
    returnsButton_->setObjectName(QStringLiteral("eventsCheckReturns"));
    clearButton_ = OButton::outlined(
        QStringLiteral("outlined/cleaning_services"), QStringLiteral("Limpar status"),
        [this] { (void)state_->clearCommunications(); }, std::nullopt, false, toolbar);
    clearButton_->setObjectName(QStringLiteral("eventsClear"));
    flow->addWidget(refreshButton_);
    flow->addWidget(returnsButton_);
    flow->addWidget(clearButton_);
    return toolbar;
}

void EventsView::syncToolbar()
{
    // The items are rebuilt on every sync so a changed branch list shows at once, and "all" always
    // comes first.
    std::vector<QString> items { QStringLiteral("all") };
    for (const BranchConfig &branch : state_->branches())
        items.push_back(branch.id);
    branchDropdown_->setItems(std::move(items));
    // The shown value comes from the state, not from the dropdown's last pick.
    branchDropdown_->setValue(state_->shownBranchSelection());

    refreshButton_->setLoading(state_->loading());
    // While its action runs, each button shows its loading state and a progressive-form label, and
    // it returns to its normal label afterwards.
    refreshButton_->setLabel(state_->loading() ? QStringLiteral("Atualizando") : QStringLiteral("Atualizar"));
    returnsButton_->setLoading(state_->checkingReturns());
    returnsButton_->setLabel(
        state_->checkingReturns() ? QStringLiteral("Buscando") : QStringLiteral("Buscar respostas"));
    clearButton_->setLoading(state_->clearing());
    clearButton_->setLabel(state_->clearing() ? QStringLiteral("Limpando") : QStringLiteral("Limpar status"));
}

void EventsView::rebuildCards()
{
    // The header and the toolbar stay (an open dropdown list or a button's
    // focus survive a reload); the cards below are drawn afresh.
    const int scrolled = scroll_->verticalScrollBar()->value();
    // Deleting the old cards also deletes the list views and delegates inside them. The two models
    // belong to the view and are refilled, not replaced.
    delete cards_;
    cards_ = new QWidget(content_);
    cards_->setObjectName(QStringLiteral("eventsCards"));
    auto *column = new QVBoxLayout(cards_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    const auto &events = state_->communications();
    const bool loading = state_->loading();
    // Tracked labels are dropped before new ones register, because the labels they pointed at were
    // deleted with the old cards.
    relativeTimes_->clear();
    column->addWidget(communicationOverview(cards_, events, loading, *relativeTimes_));
    // The timeline shows at most timelineRows events from the front of the list, while the
    // overview gets all of them.
    timelineModel_->setRecords(events.mid(0, timelineRows));
    // The progress bar shows only when loading with no events; with events present, a reload keeps
    // the rows.
    column->addWidget(listCard(cards_, QStringLiteral("communicationTimeline"), loading && events.isEmpty(),
        events.isEmpty(), QStringLiteral("Ainda nao existe um estado de comunicacao registrado."),
        QStringLiteral("outlined/timeline"), [this](QWidget *card) {
            auto *list = new PageListView(card);
            list->setObjectName(QStringLiteral("communicationTimelineRows"));
            list->setItemDelegate(new CommunicationTimelineDelegate(list));
            list->setModel(timelineModel_);
            return list;
        }));
    column->addWidget(sectionHeader(cards_, QStringLiteral("Historico de alteracoes"),
        QStringLiteral("Historico com data, hora, filial, produto e antes/depois do que "
                       "mudou.")));
    const auto &entries = state_->auditLogs();
    auditModel_->setRecords(entries);
    column->addWidget(listCard(cards_, QStringLiteral("auditLog"), loading && entries.isEmpty(), entries.isEmpty(),
        QStringLiteral("Nenhuma alteracao registrada ainda. O historico sera preenchido quando "
                       "algo for alterado."),
        QStringLiteral("outlined/history"), [this](QWidget *card) {
            auto *list = new PageListView(card);
            list->setObjectName(QStringLiteral("auditLogRows"));
            list->setItemDelegate(new AuditLogDelegate(list));
            list->setModel(auditModel_);
            return list;
        }));
    // count() - 1 is the index of the trailing stretch, so the cards land between the toolbar and
    // it.
    contentLayout_->insertWidget(contentLayout_->count() - 1, cards_);
    // The scroll position is restored on a later event loop pass, once the new cards have been
    // laid out. Setting it at once could be clamped to the scroll range that existed before that
    // layout.
    QTimer::singleShot(0, scroll_, [bar = scroll_->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
}

QWidget *buildEventsView(const QList<BranchConfig> &branches, StartActivity onStartActivity,
    FinishActivity onFinishActivity, QWidget *parent)
{
    // Returns the screen as a plain widget; the view owns its state and its models.
    return new EventsView(branches, std::move(onStartActivity), std::move(onFinishActivity), parent);
}

} // namespace varno
