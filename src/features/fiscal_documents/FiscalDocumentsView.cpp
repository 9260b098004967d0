/*
 * Builds the fiscal-documents screen widget and keeps it in step with its state object. The
 * constructor creates the state, lays the summary card and the list card in a scrolled column, and
 * turns the state's toast requests into alerts. Every change signal from the state goes through a
 * ViewRebuild that calls sync. sync pushes the overview, message and revision into the summary and
 * has the list card redraw itself from the same state object it was given.
 */
#include "features/fiscal_documents/FiscalDocumentsView.h"

#include "features/fiscal_documents/FiscalDocumentsListCard.h"
#include "features/fiscal_documents/FiscalDocumentsSummary.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "widgets/ViewRebuild.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace varno {

FiscalDocumentsView::FiscalDocumentsView(QWidget *parent)
    : QWidget(parent)
    , state_(new FiscalDocumentsViewState(this))
{
    setObjectName(QStringLiteral("fiscalDocumentsView"));
    // Dialogs the state opens are parented to this screen.
    state_->setDialogParent(this);
    scroll_ = makeViewScrollArea(this);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("fiscalDocumentsContent"));
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    summary_ = new FiscalDocumentsSummary(content);
    column->addWidget(summary_);
    // The list card keeps a reference to the state rather than a copy, so it reads the current
    // filters, page and selection whenever it syncs.
    listCard_ = new FiscalDocumentsListCard(*state_, content);
    column->addWidget(listCard_);
    column->addStretch(1);
    scroll_->setWidget(content);
    // Created before the connections below, because the changed handler calls request() on it.
    rebuild_ = new ViewRebuild(this, [this] { sync(); });

    connect(state_, &FiscalDocumentsViewState::changed, this, [this] { rebuild_->request(); });
    connect(state_, &FiscalDocumentsViewState::toastRequested, this,
        [this](MonitorToast kind, const QString &message, const QString &title) {
            switch (kind) {
            // Only the information toast carries a title; the other kinds ignore it.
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
    // This first draw runs at once, so the cards show the state as it stands after the
    // constructor's load began.
    sync();
}

FiscalDocumentsView::~FiscalDocumentsView() = default;

void FiscalDocumentsView::sync()
{
    // The revision lets the summary tell a newly loaded overview from a redraw of the same one.
    summary_->setData(state_->overview(), state_->message(), state_->overviewRevision());
    listCard_->sync();
}

QWidget *buildFiscalDocumentsView(QWidget *parent)
{
    return new FiscalDocumentsView(parent);
}

} // namespace varno
