#pragma once

#include "helpers/Json.h"
#include "models/BranchConfig.h"
#include "models/MonitorChanges.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace varno {

// One set of equivalent taxations that a clean-up unifies.
struct FiscalDeduplicationGroup {
    QString taxType;
    qint64 codFilial = 0;
    qint64 survivorId = 0;
    qint64 duplicateRules = 0;
    qint64 productsToMove = 0;

    static FiscalDeduplicationGroup fromJson(const Json &map);
};

// What the monitor found, or did, for the chosen filters. `applied` is read
// strictly: another JSON type than a boolean fails the decode.
struct FiscalDeduplicationResult {
    bool applied = false;
    qint64 groupsFound = 0;
    qint64 productsMoved = 0;
    qint64 rulesExcluded = 0;
    QList<FiscalDeduplicationGroup> groups;

    static FiscalDeduplicationResult fromJson(const Json &map);
};

// "ICMS", "ICMS detalhe", "PIS/COFINS", or the type as received.
QString fiscalDeduplicationTaxTypeLabel(const QString &taxType);

// The state of the deduplication panel. It lives while the panel is shown and
// starts afresh each time; nothing of it is saved with the settings.
class FiscalDeduplicationPanelState final : public QObject {
    Q_OBJECT
public:
    explicit FiscalDeduplicationPanelState(QObject *parent = nullptr);

    const QString &codFilialCadastro() const { return codFilialCadastro_; }
    bool includeIcms() const { return includeIcms_; }
    bool includePisCofins() const { return includePisCofins_; }
    bool previewing() const { return previewing_; }
    bool applying() const { return applying_; }
    bool busy() const { return previewing_ || applying_; }
    const std::optional<FiscalDeduplicationResult> &result() const { return result_; }
    const QString &message() const { return message_; }
    bool canApply() const;

    void setCodFilialCadastro(const QString &selection);
    void setIncludeIcms(bool include);
    void setIncludePisCofins(bool include);

    // The request body for the current filters (keys in the backend's order).
    Json requestBody(bool apply) const;

    QCoro::Task<> runPreview();
    // Asks `confirm` first; sends only on a yes.
    QCoro::Task<> apply(std::function<QCoro::Task<bool>(const FiscalDeduplicationResult &)> confirm);
    QCoro::Task<> run(bool apply);

Q_SIGNALS:
    void changed();
    void toastRequested(varno::MonitorToast kind, const QString &message);

private:
    QString codFilialCadastro_ = QStringLiteral("all");
    bool includeIcms_ = false;
    bool includePisCofins_ = false;
    bool previewing_ = false;
    bool applying_ = false;
    std::optional<FiscalDeduplicationResult> result_;
    QString message_;
};

} // namespace varno

class QWidget;

namespace varno {

// Whether the typed text confirms the clean-up: "SANEAR", in any case and
// with blanks around it.
bool fiscalDeduplicationConfirmed(const QString &typed);
// The typed confirmation before an apply; false when closed in any other way.
QCoro::Task<bool> confirmFiscalDeduplication(QWidget *parent, FiscalDeduplicationResult result);

} // namespace varno
