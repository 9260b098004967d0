#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"

#include <QColor>
#include <QString>

class QWidget;

namespace varno {

// The backend's queue statuses (lower snake case, compared exactly) and the
// filter value that means every queued status.
namespace fiscal_entry_status {
inline const QString all = QStringLiteral("all");
inline const QString received = QStringLiteral("received");
inline const QString waitingOperationLink = QStringLiteral("waiting_operation_link");
inline const QString waitingProductLink = QStringLiteral("waiting_product_link");
inline const QString waitingTaxRule = QStringLiteral("waiting_tax_rule");
inline const QString alreadyRegistered = QStringLiteral("already_registered");
inline const QString rejected = QStringLiteral("rejected");
inline const QString ready = QStringLiteral("ready");
inline const QString readyToLaunch = QStringLiteral("ready_to_launch");
inline const QString launched = QStringLiteral("launched");
} // namespace fiscal_entry_status

// Whether the document still waits in the queue (received, waiting for a
// link or a tax rule, rejected, ready); launched, already registered and any
// other status are out of it.
bool isFiscalEntryQueueStatus(const FiscalEntryDocument &document);

// Whether the document really waits for a tax rule: its status says so, or it
// waits for an operation link for a reason that names the ICMS rule or the
// product's tax rule.
bool isFiscalEntryTaxRuleIssue(const FiscalEntryDocument &document);

// The status the filter, the counts and the tile's chip go by: waiting for a
// tax rule when isFiscalEntryTaxRuleIssue holds, else the workflow status.
QString fiscalEntryEffectiveStatus(const FiscalEntryDocument &document);

// The label of a status or of the filter value "all"; an unknown code is its
// own label.
QString fiscalEntryStatusLabel(const QString &status);

// The colour of a (raw) workflow status in the widget's theme.
QColor fiscalEntryStatusColor(const QWidget *context, const QString &status);

} // namespace varno
