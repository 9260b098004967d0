#include "features/fiscal_documents/FiscalDocumentsView.h"

#include "features/fiscal_documents/FiscalCertificates.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace varno {

namespace {

// The engine's message line, with a spinner while a load runs.
QWidget *fiscalMessageCard(QWidget *parent, const QString &message, bool loading)
{
    TintedBox *card = TintedBox::card(parent);
    card->setObjectName(QStringLiteral("fiscalDocumentsMessageCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(10);
    row->addWidget(new ThemedIcon(
        QStringLiteral("outlined/receipt_long"), 22, [](const QWidget *w) { return themeOf(w).scheme.primary; }, card));
    auto *text = new ThemedText(
        message, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); },
        [](const QWidget *w) { return orvella(w).text; }, 0, card);
    text->setObjectName(QStringLiteral("fiscalDocumentsMessage"));
    row->addWidget(text, 1);
    if (loading) {
        auto *spinner = new CircularSpinner(card, 18, 2);
        spinner->setObjectName(QStringLiteral("fiscalDocumentsLoading"));
        row->addWidget(spinner);
    }
    return card;
}

} // namespace

FiscalDocumentsView::FiscalDocumentsView(QWidget *parent)
    : QWidget(parent)
    , state_(new FiscalDocumentsViewState(this))
{
    setObjectName(QStringLiteral("fiscalDocumentsView"));
    state_->setDialogParent(this);
    scroll_ = makeViewScrollArea(this);
    rebuild_ = new ViewRebuild(this, [this] { rebuildCards(); });
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("fiscalDocumentsContent"));
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(20, 20, 20, 20);
    contentLayout_->setSpacing(16);
    contentLayout_->addStretch(1);
    scroll_->setWidget(content_);
    content_->setAutoFillBackground(false);

    connect(state_, &FiscalDocumentsViewState::changed, this, [this] { rebuild_->request(); });
    connect(state_, &FiscalDocumentsViewState::toastRequested, this,
        [this](MonitorToast kind, const QString &message, const QString &title) {
            switch (kind) {
            case MonitorToast::success:
                (void)OAlert::showSuccess(this, message);
                break;
            case MonitorToast::info:
                OAlert::showInfo(this, message, title);
                break;
            case MonitorToast::warning:
                OAlert::showWarning(this, message);
                break;
            case MonitorToast::error:
                OAlert::showError(this, message);
                break;
            }
        });
    rebuildCards();
}

FiscalDocumentsView::~FiscalDocumentsView() = default;

void FiscalDocumentsView::rebuildCards()
{
    const int scrolled = scroll_->verticalScrollBar()->value();
    delete cards_;
    cards_ = new QWidget(content_);
    cards_->setObjectName(QStringLiteral("fiscalDocumentsCards"));
    auto *column = new QVBoxLayout(cards_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(fiscalMessageCard(cards_, state_->message(), state_->loading()));
    const auto &overview = state_->overview();
    if (overview && !overview->branches.isEmpty())
        column->addWidget(new FiscalCertificatesOverview(overview->branches, cards_));
    contentLayout_->insertWidget(contentLayout_->count() - 1, cards_);
    QTimer::singleShot(0, scroll_, [bar = scroll_->verticalScrollBar(), scrolled] { bar->setValue(scrolled); });
}

QWidget *buildFiscalDocumentsView(QWidget *parent)
{
    return new FiscalDocumentsView(parent);
}

} // namespace varno
