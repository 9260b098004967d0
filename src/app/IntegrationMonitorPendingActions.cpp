// Actions the settings screen calls whose own requests are built with the
// manual routines, the settings-screen actions and the application update.
// Until then each one does nothing, so a screen may already bind to them.
#include "app/IntegrationMonitorState.h"

namespace varno {

QCoro::Task<> IntegrationMonitorState::captureVarnoToken(BranchConfig) { co_return; }
QCoro::Task<> IntegrationMonitorState::uploadFiscalDocumentCertificate(BranchConfig) { co_return; }
QCoro::Task<> IntegrationMonitorState::deleteFiscalDocumentCertificate(BranchConfig) { co_return; }
QCoro::Task<> IntegrationMonitorState::send0200Now() { co_return; }
QCoro::Task<> IntegrationMonitorState::sendPricingNow() { co_return; }
QCoro::Task<> IntegrationMonitorState::checkProductReturnsNow() { co_return; }
QCoro::Task<> IntegrationMonitorState::sendFiscalDocumentsFullLoad() { co_return; }
QCoro::Task<> IntegrationMonitorState::resendFiscalDocumentsPeriod() { co_return; }
QCoro::Task<> IntegrationMonitorState::refreshBranchesFromVireveve() { co_return; }
QCoro::Task<> IntegrationMonitorState::onImportLc224Inclusion() { co_return; }
QCoro::Task<> IntegrationMonitorState::onImportLc224Exception() { co_return; }
QCoro::Task<> IntegrationMonitorState::previewLc224() { co_return; }
QCoro::Task<> IntegrationMonitorState::applyLc224() { co_return; }
QCoro::Task<> IntegrationMonitorState::checkForApplicationUpdate() { co_return; }

} // namespace varno
