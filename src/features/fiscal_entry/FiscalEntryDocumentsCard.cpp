#include "features/fiscal_entry/FiscalEntryDocumentsCard.h"

#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "orvella_gallery/painting/Progress.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QMultiHash>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace varno {

// Ends with setData({}) so the progress bar, empty state and list start under the same visibility
// rule as every later update.
FiscalEntryDocumentsCard::FiscalEntryDocumentsCard(
    std::function<void(const QString &)> filterChanged, FiscalEntryDocumentActions actions, QWidget *parent)
    : QWidget(parent)
    , filterChanged_(std::move(filterChanged))
{
    setObjectName(QStringLiteral("fiscalEntryDocumentsCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *card = TintedBox::card(this);
    card->setObjectName(QStringLiteral("fiscalEntryDocumentsBox"));
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    header_ = new QBoxLayout(QBoxLayout::LeftToRight);
    header_->setSpacing(12);
    title_ = new SectionTitle(QStringLiteral("outlined/list"), QStringLiteral("Notas na fila"),
        QStringLiteral("Mostra somente notas que ainda precisam de alguma acao."), card);
    header_->addWidget(title_, 1);
    LabeledDropdown<QString>::Fields fields;
    fields.label = QStringLiteral("Status");
    fields.items = { filterOptions().begin(), filterOptions().end() };
    fields.labelBuilder = [](const QString &value) { return fiscalEntryStatusLabel(value); };
    fields.iconBuilder = [](const QString &) { return QStringLiteral("outlined/filter_alt"); };
    // The check matters because calling an empty std::function throws bad_function_call.
    fields.onChanged = [this](const QString &value) {
        if (filterChanged_)
            filterChanged_(value);
    };
    filter_ = new LabeledDropdown<QString>(std::move(fields), card);
    filter_->setObjectName(QStringLiteral("fiscalEntryStatusFilter"));
    header_->addWidget(filter_);
    column->addLayout(header_);

    progress_ = new LinearProgressBar(card);
    progress_->setObjectName(QStringLiteral("fiscalEntryDocumentsProgress"));
    column->addWidget(progress_);
    empty_ = new InlineEmptyState(
        QStringLiteral("outlined/inbox"), QStringLiteral("Nenhuma nota fiscal pendente para este filtro."), card);
    empty_->setObjectName(QStringLiteral("fiscalEntryDocumentsEmpty"));
    column->addWidget(empty_);
    list_ = new FiscalEntryTileList(std::move(actions), card);
    list_->setObjectName(QStringLiteral("fiscalEntryDocumentsList"));
    column->addWidget(list_);

    // Applied once here so the header fits the starting width before any resize event arrives.
    applyHeaderLayout();
    setData({});
}

FiscalEntryDocumentsCard::~FiscalEntryDocumentsCard() = default;

// Built once; its order is the order the dropdown lists the statuses.
const QStringList &FiscalEntryDocumentsCard::filterOptions()
{
    namespace status = fiscal_entry_status;
    static const QStringList options { status::all, status::waitingOperationLink, status::waitingTaxRule,
        status::waitingProductLink, status::rejected, status::ready, status::readyToLaunch };
    return options;
}

// isVisibleTo(this) answers whether the card would show it, even while the card itself is hidden.
bool FiscalEntryDocumentsCard::showsProgress() const
{
    return progress_->isVisibleTo(this);
}

bool FiscalEntryDocumentsCard::showsEmpty() const
{
    return empty_->isVisibleTo(this);
}

bool FiscalEntryDocumentsCard::filterBesideTitle() const
{
    return header_->direction() == QBoxLayout::LeftToRight;
}

// The empty state and the list both need loading to be false, so during a load only the progress
// bar shows.
void FiscalEntryDocumentsCard::setData(Data data)
{
    data_ = std::move(data);
    filter_->setValue(data_.statusFilter);
    progress_->setVisible(data_.loading);
    empty_->setVisible(!data_.loading && data_.documents.isEmpty());
    list_->setVisible(!data_.loading && !data_.documents.isEmpty());
    // While the screen loads the tiles stay, hidden, so the list that
    // follows keeps those of unchanged documents.
    if (!data_.loading)
        list_->setDocuments(data_.documents, data_.busyDocumentId);
}

FiscalEntryTileList::FiscalEntryTileList(FiscalEntryDocumentActions actions, QWidget *parent)
    : QWidget(parent)
    , actions_(std::move(actions))
{
    // With height-for-width set, enclosing layouts ask heightForWidth, which returns the slots'
    // total height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QList<FiscalEntryDocumentTile *> FiscalEntryTileList::tiles() const
{
    QList<FiscalEntryDocumentTile *> built;
    for (const Slot &slot : slots_)
        if (slot.tile)
            built.append(slot.tile);
    return built;
}

int FiscalEntryTileList::builtCount() const
{
    return int(std::count_if(slots_.begin(), slots_.end(), [](const Slot &slot) { return slot.tile != nullptr; }));
}

void FiscalEntryTileList::setDocuments(
    const QList<FiscalEntryDocument> &documents, std::optional<qint64> busyDocumentId)
{
    busyDocumentId_ = busyDocumentId;
    const bool same = size_t(documents.size()) == slots_.size()
        && std::equal(documents.begin(), documents.end(), slots_.begin(),
            [](const FiscalEntryDocument &document, const Slot &slot) {
                return sameFiscalEntryDocument(document, slot.document);
            });
    // An unchanged list only moves the busy flag, so no tile is rebuilt or laid out.
    if (same) {
        setBusyDocument(busyDocumentId);
        return;
    }
    // A multi-hash, so duplicate ids each keep their own tile; unbuilt slots are not entered and
    // simply drop out.
    QMultiHash<qint64, Slot> unused;
    for (Slot &slot : slots_)
        if (slot.tile)
            unused.insert(slot.document.id, slot);
    std::vector<Slot> order;
    order.reserve(size_t(documents.size()));
    for (const FiscalEntryDocument &document : documents) {
        Slot next;
        next.document = document;
        for (auto it = unused.find(document.id); it != unused.end() && it.key() == document.id; ++it) {
            if (sameFiscalEntryDocument(it.value().tile->document(), document)) {
                next = it.value();
                // Erased so a second document with the same id cannot claim the same tile.
                unused.erase(it);
                break;
            }
        }
        if (next.tile)
            next.tile->setBusy(busyDocumentId_ == document.id);
        order.push_back(std::move(next));
    }
    for (const Slot &slot : std::as_const(unused)) {
        slot.tile->hide();
        // Later: the tile may be running the handler of one of its buttons.
        slot.tile->deleteLater();
    }
    slots_ = std::move(order);
    rebase_ = true;
    // Computed after the swap, so the average comes from the reused tiles' measured heights.
    const int standIn = standInHeight();
    for (Slot &slot : slots_)
        if (!slot.tile)
            slot.height = standIn;
    updateGeometry();
    relayout();
}

void FiscalEntryTileList::setBusyDocument(std::optional<qint64> busyDocumentId)
{
    busyDocumentId_ = busyDocumentId;
    for (Slot &slot : slots_)
        if (slot.tile)
            slot.tile->setBusy(busyDocumentId_ == slot.document.id);
}

// Integer average of the measured tiles: 180, 200 and 211 give 591 / 3 = 197; with none measured,
// estimatedHeight.
int FiscalEntryTileList::standInHeight() const
{
    qint64 sum = 0;
    int measured = 0;
    for (const Slot &slot : slots_)
        if (slot.tile && slot.measuredAt >= 0) {
            sum += slot.height;
            ++measured;
        }
    return measured ? int(sum / measured) : estimatedHeight;
}

// Summed in qint64 and clamped: three slots of 100 give 300 + 2 * gap.
int FiscalEntryTileList::totalHeight() const
{
    if (slots_.empty())
        return 0;
    qint64 sum = 0;
    for (const Slot &slot : slots_)
        sum += slot.height;
    return int(std::min<qint64>(sum + qint64(gap) * qint64(slots_.size() - 1), QWIDGETSIZE_MAX));
}

int FiscalEntryTileList::heightForWidth(int) const
{
    return totalHeight();
}

QSize FiscalEntryTileList::sizeHint() const
{
    return { 400, totalHeight() };
}

QSize FiscalEntryTileList::minimumSizeHint() const
{
    return { 0, 0 };
}

// Finds the nearest QScrollArea ancestor, leaves the old viewport and bar if it changed, then
// watches viewport resizes and scroll values so either reruns relayout.
void FiscalEntryTileList::watchScroll()
{
    QScrollArea *found = nullptr;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up)) {
            found = area;
            break;
        }
    if (found == scrollArea_)
        return;
    if (viewport_)
        viewport_->removeEventFilter(this);
    if (scrollBar_)
        disconnect(scrollBar_, nullptr, this, nullptr);
    // The viewport and the bar are kept on their own: they still send events
    // while the scroll area's destructor runs, and by then it is no longer a
    // scroll area to call into.
    scrollArea_ = found;
    viewport_ = found ? found->viewport() : nullptr;
    scrollBar_ = found ? found->verticalScrollBar() : nullptr;
    if (viewport_)
        viewport_->installEventFilter(this);
    if (scrollBar_)
        connect(scrollBar_, &QScrollBar::valueChanged, this, &FiscalEntryTileList::relayout);
}

void FiscalEntryTileList::relayout()
{
    // A call made while laying out, as from the scroll bar's setValue below, is remembered and
    // rerun once the current pass ends.
    if (relayingOut_) {
        relayoutAgain_ = true;
        return;
    }
    // Until the list has its width, nothing can be measured.
    if (width() < 40 || !isVisibleTo(window()))
        return;
    relayingOut_ = true;
    const int w = width();
    // A new width also makes every near tile remeasure, since measuredAt no longer equals w.
    if (w != laidOutWidth_) {
        laidOutWidth_ = w;
        rebase_ = true;
    }
    // The shown part of the scroll, with half a screenful more on either side;
    // without a scroll around it the whole list counts as shown.
    int nearTop = 0;
    int nearBottom = std::numeric_limits<int>::max();
    int shownTop = 0;
    if (viewport_) {
        // shownTop is the viewport's top in list coordinates: scrolled 500 into a 600-high
        // viewport gives the near range 200 to 1400.
        shownTop = mapFrom(viewport_, QPoint(0, 0)).y();
        const int shown = viewport_->height();
        nearTop = shownTop - shown / 2;
        nearBottom = shownTop + shown + shown / 2;
    }
    const int before = totalHeight();
    int shiftAbove = 0;
    int y = 0;
    size_t firstBelow = slots_.size();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot &slot = slots_[i];
        // Near when any part of the slot overlaps the near range.
        const bool near = y + slot.height >= nearTop && y <= nearBottom;
        if (near) {
            if (!slot.tile) {
                slot.tile =
                    new FiscalEntryDocumentTile(slot.document, busyDocumentId_ == slot.document.id, actions_, this);
                // -1 never equals a width, so the new tile is measured below.
                slot.measuredAt = -1;
            }
            if (slot.measuredAt != w) {
                const int measured = slot.tile->heightForWidth(w);
                // sizeHint is the fallback when the tile reports no height for the width.
                const int height = measured > 0 ? measured : slot.tile->sizeHint().height();
                // A tile above the shown part that grows or shrinks would
                // move what the operator is looking at.
                if (y + slot.height <= shownTop)
                    shiftAbove += height - slot.height;
                slot.height = height;
                slot.measuredAt = w;
            }
            slot.tile->setGeometry(0, y, w, slot.height);
            if (!slot.tile->isVisible())
                slot.tile->show();
        } else if (slot.tile) {
            if (slot.tile->isVisible())
                slot.tile->hide();
        } else if (y > nearBottom && firstBelow == slots_.size()) {
            firstBelow = i;
        }
        y += slot.height + gap;
    }
    settleStandIns(firstBelow, before);
    if (totalHeight() != before) {
        updateGeometry();
        if (scrollBar_ && shiftAbove != 0) {
            // Lay the page out now, so that the scroll can keep its place.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // Checked again because the posted events may reach watchScroll and change the bar.
            if (scrollBar_)
                scrollBar_->setValue(scrollBar_->value() + shiftAbove);
        }
    }
    relayingOut_ = false;
    if (relayoutAgain_) {
        relayoutAgain_ = false;
        relayout();
    }
}

void FiscalEntryTileList::settleStandIns(size_t firstBelow, int before)
{
    // The documents not built yet past the shown part take up what the
    // tiles just measured gave or took, so the list keeps its height: a
    // new height lays the whole page out again and repaints it, at every
    // tile a scroll brings near. Only a new list or a new width takes the
    // measured average as the stand-in; the stand-ins above stay, so
    // nothing in sight moves.
    std::vector<Slot *> standIns;
    qint64 standInSum = 0;
    for (size_t i = firstBelow; i < slots_.size(); ++i)
        if (!slots_[i].tile) {
            standIns.push_back(&slots_[i]);
            standInSum += slots_[i].height;
        }
    if (standIns.empty())
        return;
    const int average = standInHeight();
    qint64 room = qint64(before) - (qint64(totalHeight()) - standInSum);
    const qint64 count = qint64(standIns.size());
    const bool fits = !rebase_ && room >= count * std::max(1, average / 2) && room <= count * qint64(average) * 2;
    if (!fits)
        room = count * average;
    // The rebase is kept until some tile exists, so the average it resets to can come from real
    // tiles.
    if (builtCount() > 0)
        rebase_ = false;
    const qint64 each = room / count;
    qint64 extra = room % count;
    for (Slot *slot : standIns) {
        slot->height = int(each + (extra > 0 ? 1 : 0));
        if (extra > 0)
            --extra;
    }
}

void FiscalEntryTileList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

bool FiscalEntryTileList::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // A new parent may mean a different scroll area; showing also gives the first chance to
    // measure.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        watchScroll();
        if (event->type() == QEvent::Show)
            relayout();
    }
    return handled;
}

bool FiscalEntryTileList::eventFilter(QObject *watched, QEvent *event)
{
    // A viewport resize changes the near range and the shown top.
    if (event->type() == QEvent::Resize && viewport_ && watched == viewport_)
        relayout();
    return QWidget::eventFilter(watched, event);
}

// Title and filter share a row from rowFrom wide, else they stack; from fixedFilterFrom the filter
// has a fixed width, otherwise its limits are reset so it stretches.
void FiscalEntryDocumentsCard::applyHeaderLayout()
{
    const bool row = width() >= rowFrom;
    header_->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    header_->setStretchFactor(title_, row ? 1 : 0);
    const bool fixed = width() >= fixedFilterFrom;
    if (fixed) {
        filter_->setFixedWidth(filterWidth);
    } else {
        filter_->setMinimumWidth(0);
        filter_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    header_->setAlignment(filter_, row ? Qt::AlignRight | Qt::AlignVCenter : fixed ? Qt::AlignLeft : Qt::Alignment());
}

void FiscalEntryDocumentsCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyHeaderLayout();
}

} // namespace varno
