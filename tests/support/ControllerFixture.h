#pragma once

#include "app/IntegrationMonitorState.h"
#include "helpers/Json.h"
#include "support/FakeBackend.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace varno::testing {

// The monitor API as the central controller finds it at start: stored
// settings, an ERP validation, idle routines and empty lists, for tests that
// drive the controller's actions against FakeBackend.
namespace controller {

inline const QString settingsPath = QStringLiteral("/api/monitor/settings/current");
inline const QString validatePath = QStringLiteral("/api/monitor/bootstrap/validate");
inline const QString savePath = QStringLiteral("/api/monitor/settings");

// A branch as the stored settings and the backend's replies carry it.
inline Json branchJson(const QString &id, const QString &name, bool enabled, const QString &alias)
{
    Json branch = Json::object();
    branch["id"] = id.toStdString();
    branch["name"] = name.toStdString();
    branch["cnpj"] = "27586543000199";
    branch["tokenAlias"] = alias.toStdString();
    branch["enabled"] = enabled;
    return branch;
}

// Two monitored branches with keys and one switched off.
inline Json twoActiveBranches()
{
    return Json::array({ branchJson(QStringLiteral("1"), QStringLiteral("Loja Centro"), true, QStringLiteral("centro")),
        branchJson(QStringLiteral("2"), QStringLiteral("Loja Norte"), true, QStringLiteral("norte")),
        branchJson(QStringLiteral("4"), QStringLiteral("Deposito"), false, QString()) });
}

inline Json storedSettings(const Json &branches, bool documentsSwitchOn = true)
{
    Json vireveve = Json::object();
    vireveve["host"] = "srv-erp";
    vireveve["port"] = 5432;
    vireveve["database"] = "vireveve";
    vireveve["user"] = "operador";
    vireveve["password"] = "segredo";
    Json pricing = Json::object();
    pricing["enabled"] = documentsSwitchOn;
    Json document = Json::object();
    document["returnCheckTime"] = "02:30";
    document["send0200Time1"] = "07:00";
    document["send0200Time2"] = "19:00";
    document["pricing"] = pricing;
    document["vireveve"] = vireveve;
    document["branches"] = branches;
    return document;
}

inline Json bootstrapReply(bool ready, const Json &branches = Json::array(), const QString &message = {})
{
    Json reply = Json::object();
    reply["vireveveConnected"] = ready;
    reply["supportDatabaseReady"] = ready;
    reply["message"] = (message.isEmpty() ? QStringLiteral("Vireveve conferido.") : message).toStdString();
    reply["branches"] = branches;
    return reply;
}

inline Json idleActivity(const char *key)
{
    Json document = Json::object();
    document["key"] = key;
    document["isBusy"] = false;
    document["title"] = "";
    document["message"] = "";
    document["status"] = "idle";
    document["updatedAt"] = "2026-03-10T08:00:00-03:00";
    return document;
}

inline void serveIdleMonitor(FakeBackend &backend)
{
    for (const char *key : { "varnofiscal-sped-0200", "varnofiscal-returns", "varnofiscal-product-lookup" })
        backend.on(
            "GET", QStringLiteral("/api/monitor/activity/") + QLatin1String(key), FakeReply::json(idleActivity(key)));
    Json lock = Json::object();
    lock["isActive"] = false;
    backend.on("GET", "/api/monitor/diagnostics/varnofiscal-lock", FakeReply::json(lock));
    backend.on("GET", "/api/monitor/fiscal-rules/pending-cfop", FakeReply::json(Json::array()));
    backend.on("GET", "/api/monitor/diagnostics/branches", FakeReply::json(Json::array()));
    backend.on("GET", "/api/monitor/fiscal-documents/certificates", FakeReply::json(Json::array()));
}

// A controller that has loaded the settings and finished the ERP check at
// start (ready or not, as the validation says). The save answers like the
// validation unless a test registers it again.
inline std::unique_ptr<IntegrationMonitorState> startedController(FakeBackend &backend, const Json &settings,
    const Json &validation, std::shared_ptr<PreferencesStore> preferences = {})
{
    backend.on("GET", settingsPath, FakeReply::json(settings));
    backend.on("POST", validatePath, FakeReply::json(validation));
    backend.on("PUT", savePath, FakeReply::json(validation));
    auto state = std::make_unique<IntegrationMonitorState>(std::move(preferences));
    if (!QTest::qWaitFor(
            [&] { return state->settingsLoaded() && !state->bootstrapping() && !state->validatingVireveve(); }, 5000))
        qWarning("the controller did not finish starting");
    // The pending-rules load that follows a ready check.
    QTest::qWaitFor([&] { return !state->loadingCfopPendingRules(); }, 2000);
    return state;
}

// How many of the recorded `changed` batches an action made: those touching
// its flags, the form, the branches, the connection or the navigation. The
// controller's clocks and polls (countdown, routine, lock) are left out, so a
// "nothing changed" check does not depend on when they tick.
inline int actionChanges(const QSignalSpy &changes)
{
    const MonitorChanges own = MonitorChanges(MonitorChange::operations) | MonitorChange::form | MonitorChange::branches
        | MonitorChange::connection | MonitorChange::navigation;
    int count = 0;
    for (const QList<QVariant> &batch : changes)
        if (batch.at(0).value<MonitorChanges>() & own)
            ++count;
    return count;
}

} // namespace controller
} // namespace varno::testing
