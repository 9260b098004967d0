// Settings bootstrap, load and save, the ERP validation and the loaders of the
// data the dashboard and the settings screen show.
#include "app/IntegrationMonitorState.h"

#include "app/MonitorRequests.h"
#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/FailureTexts.h"
#include "helpers/Failures.h"
#include "helpers/JsonReaders.h"
#include "helpers/Texts.h"
#include "models/IcmsRules.h"
#include "models/SettingsDocument.h"
#include "services/StartupPreferences.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>

namespace varno {

using namespace std::chrono_literals;

namespace {

// Shown only after a save the backend accepts; startup validation and refresh show the backend's
// own message instead.
const QString readyMessage = QStringLiteral("Vireveve conferido. Banco de apoio do monitor pronto.");
// Status line for every path that finds no local ERP login: the bootstrap, refreshMonitorData and
// saveSettings.
const QString missingLoginMessage = QStringLiteral("Informe usuario e senha do Vireveve.");
// Status used when validateVireveveOnStartup catches an exception, instead of a message from the
// backend.
const QString communicationFailedMessage = QStringLiteral("Opa! A comunicação não funcionou.");

// Removed whenever the backend holds the settings; the last two held the ERP
// login in plain text.
const char *const legacyPreferenceKeys[] = {
    "varno_monitor_branches",
    "varno_monitor_webhook",
    "varno_monitor_polling_minutes",
    "varno_monitor_send_0200_time_1",
    "varno_monitor_send_0200_time_2",
    "varno_monitor_icms_cfop_rules",
    "varno_pricing_enabled",
    "varno_pricing_base_url",
    "vireveve_host",
    "vireveve_port",
    "vireveve_database",
    "vireveve_user",
    "vireveve_password",
};

} // namespace

// The paths below that find the ERP not ready or the form invalid open the settings view through
// here. Once the operator has dismissed the settings, the current view stays.
void IntegrationMonitorState::showSettingsAutomatically()
{
    if (!settingsDismissed_)
        view_ = MonitorView::settings;
}

// ----- Bootstrap ---------------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::bootstrapStoredSettings()
{
    // Re-entry guard: a call made while a bootstrap is suspended on a request returns at once, so
    // only one load of the stored settings runs at a time.
    if (bootstrapping_)
        co_return;
    // The state object can be destroyed while a co_await is suspended. self then reads null, and
    // each resume checks it before touching a member.
    QPointer<IntegrationMonitorState> self(this);
    // A pending retry is stopped here. It is started again only at the end of an attempt that did
    // not load and does not need recovery.
    bootstrapRetryTimer_->stop();
    bootstrapping_ = true;
    // The guard runs on every exit, including co_return and a thrown exception, and clears the
    // flag only if the object still exists.
    auto clearBusy = qScopeGuard([self] {
        if (self)
            self->bootstrapping_ = false;
    });

    // The connection area shows a busy state while the backend is asked for the saved settings.
    validatingVireveve_ = true;
    vireveveStatusMessage_ = QStringLiteral("Recuperando configuracao salva. Aguarde o backend...");
    notify(MonitorChange::connection);

    try {
        co_await loadSettingsFromBackend();
        if (!self)
            co_return;
        // settingsLoaded_ is set both for an applied document and for an empty one. In the empty
        // case the local login check below decides between validating and asking for the login.
        if (settingsLoaded_) {
            if (hasLocalVireveveConfig()) {
                co_await validateVireveveOnStartup();
            } else {
                validatingVireveve_ = false;
                vireveveReady_ = false;
                vireveveStatusMessage_ = missingLoginMessage;
                showSettingsAutomatically();
                notify(MonitorChange::connection | MonitorChange::navigation);
            }
            co_return;
        }
        // Not loaded. When recovery is required, nothing retries and the busy state ends.
        // Otherwise the busy state stays and a retry runs in 2s. Example: a reply past its size
        // bound sets settingsRefusal_, so the waiting line quotes that reason.
        validatingVireveve_ = !settingsRecoveryRequired_;
        vireveveStatusMessage_ = settingsRecoveryRequired_
            ? QStringLiteral("A configuracao anterior esta preservada, mas precisa ser recuperada. A gravacao "
                             "esta bloqueada.")
            : settingsRefusal_
            ? QStringLiteral("Aguardando o backend para recuperar a configuracao salva (") + *settingsRefusal_
                + QStringLiteral("). Tentando novamente...")
            : QStringLiteral("Aguardando o backend para recuperar a configuracao salva. Tentando novamente...");
        notify(MonitorChange::connection);
        // Recovery is left to the operator, so no timer is started in that case and saving stays
        // blocked because settingsLoaded_ is false.
        if (!settingsRecoveryRequired_)
            bootstrapRetryTimer_->start(2s);
    } catch (const std::exception &error) {
        // The error is only logged. The guard still clears bootstrapping_, but no retry is
        // scheduled on this path.
        qWarning("Recuperacao da configuracao interrompida: %s", qUtf8Printable(failureLogText(error)));
    }
}

// Returns true only when a non-empty document was applied and the certificates were reloaded. An
// empty document returns false yet sets settingsLoaded_, so callers read settingsLoaded_ rather
// than the result.
QCoro::Task<bool> IntegrationMonitorState::loadSettingsFromBackend()
{
    QPointer<IntegrationMonitorState> self(this);
    HttpResponse response;
    // A reason from an earlier attempt is dropped, so the waiting line never quotes a stale
    // refusal.
    settingsRefusal_.reset();
    try {
        // The reply is bounded by reply_limit::operatorData; going past the bound is reported as a
        // FormatError.
        response = co_await monitorGet(QStringLiteral("/api/monitor/settings/current"), 5s, reply_limit::operatorData);
    } catch (const FormatError &error) {
        // A reply past its bound: the waiting line says why (its size).
        if (self)
            settingsRefusal_ = error.message();
        // Timeouts and connection errors leave settingsRefusal_ empty, and the bootstrap shows the
        // generic waiting text.
        co_return false;
    } catch (const std::exception &) {
        co_return false;
    }
    if (!self)
        co_return false;

    // Any non-success status returns false. Only a JSON object whose code is
    // configuration_recovery_required also sets the recovery flag, which stops the bootstrap
    // retries.
    if (!response.isSuccess()) {
        try {
            const Json body = response.json();
            if (body.is_object()
                && jsonText(jsonAt(body, "code")) == QLatin1String("configuration_recovery_required")) {
                settingsRecoveryRequired_ = true;
                Q_EMIT toastRequested(MonitorToast::error, QStringLiteral("Aviso"),
                    QStringLiteral("As configurações salvas não puderam ser carregadas. Elas foram "
                                   "preservadas e a gravação está bloqueada. Confira o diagnóstico "
                                   "antes de continuar."));
            }
        } catch (const std::exception &) {
            // A refusal whose body does not decode says nothing more.
        }
        co_return false;
    }

    try {
        // A document of thousands of rules takes longer to decode, and its
        // editors' texts to write, than a frame lasts: both are done on a
        // thread of their own, which reads nothing but the body; the form is
        // filled here. Named lambda and task: see runInThread.
        struct Decoded {
            Json document;
            SettingsDocumentTexts texts;
        };
        // The lambda captures a copy of the body and nothing of this, so the worker thread never
        // touches the state object.
        auto decode = [body = response.body] {
            Decoded decoded { parseJson(body), {} };
            // Editor texts are built only for a non-empty object; otherwise they stay default.
            if (decoded.document.is_object() && !storedSettingsAreEmpty(decoded.document))
                decoded.texts = readSettingsDocumentTexts(decoded.document);
            return decoded;
        };
        QCoro::Task<Decoded> decoding = runInThread(std::move(decode));
        const Decoded decoded = co_await std::move(decoding);
        // The object may have been destroyed while the thread decoded.
        if (!self)
            co_return false;
        const Json &document = decoded.document;
        if (!document.is_object())
            co_return false;
        // An empty stored document marks the settings as loaded with the form left as it is, and
        // returns false.
        if (storedSettingsAreEmpty(document)) {
            settingsLoaded_ = true;
            settingsRecoveryRequired_ = false;
            notify(MonitorChange::connection);
            co_return false;
        }

        // What was applied before a bad field stays, and is shown.
        auto applied = qScopeGuard([this] { notify(MonitorChange::form | MonitorChange::branches); });
        // Fills form_ from the decoded document and the precomputed texts. If it throws, the
        // fields already applied remain, and the guard above still notifies.
        applySettingsDocument(form_, document, decoded.texts);
    } catch (const std::exception &error) {
        // An unreadable document leaves settingsLoaded_ false, so the bootstrap waits and retries.
        qWarning("Configuracao salva ilegivel: %s", qUtf8Printable(failureLogText(error)));
        co_return false;
    }

    // Order after a successful apply: reschedule the fiscal return check, purge the legacy keys,
    // reload certificates, and only then mark the settings as loaded.
    scheduleNextVarnoFiscalReturnCheck();
    co_await persistLocalSettings();
    if (!self)
        co_return false;
    co_await loadFiscalDocumentCertificates();
    if (!self)
        co_return false;
    settingsLoaded_ = true;
    settingsRecoveryRequired_ = false;
    notify(MonitorChange::connection);
    co_return true;
}

// Only removes the legacy keys from the local preferences and writes nothing. Without a
// preferences store it does nothing.
QCoro::Task<> IntegrationMonitorState::persistLocalSettings()
{
    if (!preferences_)
        co_return;
    // Each key is removed on its own, so one failing removal is logged and the remaining keys are
    // still tried.
    for (const char *key : legacyPreferenceKeys) {
        try {
            preferences_->remove(QString::fromLatin1(key));
        } catch (const std::exception &error) {
            qWarning("Preferencia antiga nao removida: %s", error.what());
        }
    }
}

// A non-success reply or a non-array body keeps the previous list. An exception clears it instead.
QCoro::Task<> IntegrationMonitorState::loadFiscalDocumentCertificates()
{
    QPointer<IntegrationMonitorState> self(this);
    try {
        const HttpResponse response =
            co_await monitorGet(QStringLiteral("/api/monitor/fiscal-documents/certificates"), 8s);
        if (!self || !response.isSuccess())
            co_return;
        const Json list = response.json();
        if (!list.is_array())
            co_return;
        certificates_ = readObjectList(list, &FiscalDocumentCertificateStatus::fromJson);
        notify(MonitorChange::data);
    } catch (const std::exception &) {
        // On a thrown error the list is emptied rather than left stale, unlike the diagnostics
        // loader.
        if (!self)
            co_return;
        certificates_.clear();
        notify(MonitorChange::data);
    }
}

// ----- ERP validation -----------------------------------------------------------

QCoro::Task<VireveveBootstrapResult> IntegrationMonitorState::validateVireveveConnection()
{
    // The payload is built from form_ before the try, so only the request and the decoding of its
    // reply are caught below.
    Json body = virevevePayload(form_);
    try {
        const HttpResponse response =
            co_await monitorPostJson(QStringLiteral("/api/monitor/bootstrap/validate"), std::move(body), 30s);
        co_return vireveveBootstrapResultFromResponse(response);
    } catch (...) {
        // Any exception from the request, std or not, becomes a failure result with connection
        // text, so callers receive a result instead.
        co_return VireveveBootstrapResult::failure(formatConnectionError(std::current_exception()));
    }
}

// Examples: 200 with an empty body is unreadable; 500 with an empty body reads "Codigo 500."; 400
// with a JSON string gives that string as the failure; 200 with `true` is unreadable; an object
// goes to fromJson whatever the status.
VireveveBootstrapResult IntegrationMonitorState::vireveveBootstrapResultFromResponse(const HttpResponse &response)
{
    const bool success = response.isSuccess();
    // Trimmed first, so a body of only whitespace counts as empty.
    const QByteArray body = response.body.trimmed();
    const QString bodyText = QString::fromUtf8(body);
    // The ERP is never taken as ready on a reply the console cannot read: an
    // accepted reply counts only when it is an object that reads, and
    // anything else (an HTML page, a cut-off or empty body, a bare value, a
    // field of the wrong type) is a failed validation that quotes it.
    const auto unreadable = [&] {
        return VireveveBootstrapResult::failure(QStringLiteral("Nao foi possivel conectar ao Vireveve. Resposta do "
                                                               "monitor: ")
            + bodyText);
    };
    if (body.isEmpty()) {
        if (success)
            return unreadable();
        return VireveveBootstrapResult::failure(
            QStringLiteral("O monitor recusou a conexao com o Vireveve, mas nao trouxe o motivo. Codigo ")
            + QString::number(response.statusCode) + QLatin1Char('.'));
    }
    Json value;
    try {
        value = parseJson(body);
    } catch (const std::exception &) {
        return unreadable();
    }
    // The status does not decide here: fromJson reads readiness and message from the object
    // itself.
    if (value.is_object()) {
        try {
            return VireveveBootstrapResult::fromJson(value);
        } catch (const std::exception &) {
            return unreadable();
        }
    }
    // A non-object value on an error status is quoted through jsonText. On success it is
    // unreadable.
    return success ? unreadable() : VireveveBootstrapResult::failure(jsonText(value));
}

QCoro::Task<> IntegrationMonitorState::validateVireveveOnStartup()
{
    QPointer<IntegrationMonitorState> self(this);
    validatingVireveve_ = true;
    vireveveStatusMessage_ = QStringLiteral("Conferindo conexao com o Vireveve...");
    notify(MonitorChange::connection);
    try {
        const VireveveBootstrapResult result = co_await validateVireveveConnection();
        if (!self)
            co_return;
        // Readiness, busy flag and message all come from the result, and are set only if the
        // object survived the await.
        vireveveReady_ = result.ready();
        validatingVireveve_ = false;
        vireveveStatusMessage_ = result.message;
        // An empty branch list in the result leaves the form's branches untouched.
        if (!result.branches.isEmpty())
            replaceBranchesFromBackend(result);
        // The settings view opens only when the ERP is not ready and no branch is configured. With
        // branches present, the current view stays.
        if (!vireveveReady_ && form_.branches.isEmpty())
            showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::branches | MonitorChange::navigation);
        // Pending CFOP rules are fetched only once the ERP is ready.
        if (vireveveReady_)
            co_await loadCfopPendingRules();
    } catch (const std::exception &) {
        if (!self)
            co_return;
        vireveveReady_ = false;
        validatingVireveve_ = false;
        vireveveStatusMessage_ = communicationFailedMessage;
        if (form_.branches.isEmpty())
            showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
    }
}

// ----- Branches --------------------------------------------------------------------

void IntegrationMonitorState::replaceBranchesFromBackend(const VireveveBootstrapResult &result)
{
    // Startup and refresh pass no local list and no preservation, so the form's branches and the
    // reply's absent-field flags decide the merge.
    form_.branches = mergeBranchTokens(result.branches, std::nullopt, false, result.absentBranchFields);
    syncControllers();
}

// The result follows the returned list's order and membership; local branches absent from it are
// dropped. Per field, a controller's typed text wins over the matching local branch, which wins
// over the backend's value.
QList<BranchConfig> IntegrationMonitorState::mergeBranchTokens(const QList<BranchConfig> &returned,
    std::optional<QList<BranchConfig>> localBranches, bool preserveLocalBranchData,
    const QHash<QString, quint32> &absent) const
{
    // saveSettings passes the list read from the controllers; the other callers merge against
    // form_.branches.
    const QList<BranchConfig> &local = localBranches ? *localBranches : form_.branches;
    // nullopt only when no controller exists for the id. An existing controller with blank text
    // yields "", which still overrides the local and backend values.
    const auto controllerText = [](const BranchTextControllers &map, const QString &id) -> std::optional<QString> {
        if (const TextController *controller = branchController(map, id))
            return controller->text().trimmed();
        return std::nullopt;
    };

    // The first local branch of each id, found without a scan per branch.
    QHash<QString, const BranchConfig *> localById;
    // With duplicate ids only the first local branch is indexed, matching a front-to-back scan.
    localById.reserve(local.size());
    for (const BranchConfig &candidate : local)
        if (!localById.contains(candidate.id))
            localById.insert(candidate.id, &candidate);

    QList<BranchConfig> merged;
    merged.reserve(returned.size());
    for (const BranchConfig &backend : returned) {
        const BranchConfig *match = localById.value(backend.id, nullptr);
        const QString &id = backend.id;

        // The typed or local alias is reconciled with the backend's alias by
        // resolveBranchTokenAfterValidation.
        const QString typedAlias =
            controllerText(form_.branchTokenAliasControllers, id).value_or(match ? match->tokenAlias : QString());
        const QString alias = resolveBranchTokenAfterValidation(typedAlias, backend.tokenAlias);
        // Without a controller or a local match, the backend's test token is kept.
        const QString testToken =
            controllerText(form_.branchTestTokenControllers, id).value_or(match ? match->testToken : backend.testToken);

        BranchConfig::Changes changes;
        // Only the save path keeps local registration data, and only for a branch that has a local
        // match.
        if (preserveLocalBranchData && match) {
            changes.name = match->name;
            changes.legalName = match->legalName;
            changes.tradeName = match->tradeName;
            changes.cnpj = match->cnpj;
            changes.city = match->city;
            changes.uf = match->uf;
            changes.municipalCode = match->municipalCode;
            changes.taxRegime = match->taxRegime;
            changes.spedProfile = match->spedProfile;
            changes.activityType = match->activityType;
            changes.stateRegistration = match->stateRegistration;
            changes.street = match->street;
            changes.number = match->number;
            changes.district = match->district;
        }
        // These overwrite the values set above for the fields they share when a controller exists.
        // Without a match, they fall back to the backend's value.
        if (preserveLocalBranchData) {
            const auto kept = [&](const BranchTextControllers &map, const QString BranchConfig::*field) {
                return controllerText(map, id).value_or(match ? match->*field : backend.*field);
            };
            changes.squareMeters = kept(form_.branchSquareMetersControllers, &BranchConfig::squareMeters);
            changes.municipalCode = kept(form_.branchMunicipalCodeControllers, &BranchConfig::municipalCode);
            changes.taxRegime = kept(form_.branchTaxRegimeControllers, &BranchConfig::taxRegime);
            changes.spedProfile = kept(form_.branchSpedProfileControllers, &BranchConfig::spedProfile);
            changes.activityType = kept(form_.branchActivityTypeControllers, &BranchConfig::activityType);
            changes.stateRegistration =
                kept(form_.branchStateRegistrationControllers, &BranchConfig::stateRegistration);
            changes.street = kept(form_.branchStreetControllers, &BranchConfig::street);
            changes.number = kept(form_.branchNumberControllers, &BranchConfig::number);
            changes.district = kept(form_.branchDistrictControllers, &BranchConfig::district);
        }
        // Entry origin and output scenario always come from the local match, never from the
        // backend.
        if (match) {
            changes.defaultEntryOrigin = match->defaultEntryOrigin;
            changes.defaultOutputScenario = match->defaultOutputScenario;
            // A registration field the reply leaves out is not a blank one:
            // the stored value stays, so a later save does not erase it.
            const quint32 leftOut = absent.value(id, 0);
            const auto keepAbsent = [&](quint32 flag, std::optional<QString> &change,
                                        const QString BranchConfig::*field) {
                // A field already set by the preservation blocks is never replaced here, so the
                // flags matter only on the non-preserving paths.
                if (!change && (leftOut & flag))
                    change = match->*field;
            };
            keepAbsent(VireveveBootstrapResult::absentCnpj, changes.cnpj, &BranchConfig::cnpj);
            keepAbsent(VireveveBootstrapResult::absentCity, changes.city, &BranchConfig::city);
            keepAbsent(VireveveBootstrapResult::absentUf, changes.uf, &BranchConfig::uf);
            keepAbsent(VireveveBootstrapResult::absentSquareMeters, changes.squareMeters, &BranchConfig::squareMeters);
            keepAbsent(
                VireveveBootstrapResult::absentMunicipalCode, changes.municipalCode, &BranchConfig::municipalCode);
            keepAbsent(VireveveBootstrapResult::absentTaxRegime, changes.taxRegime, &BranchConfig::taxRegime);
            keepAbsent(VireveveBootstrapResult::absentSpedProfile, changes.spedProfile, &BranchConfig::spedProfile);
            keepAbsent(VireveveBootstrapResult::absentActivityType, changes.activityType, &BranchConfig::activityType);
            keepAbsent(VireveveBootstrapResult::absentStateRegistration, changes.stateRegistration,
                &BranchConfig::stateRegistration);
            keepAbsent(VireveveBootstrapResult::absentStreet, changes.street, &BranchConfig::street);
            keepAbsent(VireveveBootstrapResult::absentNumber, changes.number, &BranchConfig::number);
            keepAbsent(VireveveBootstrapResult::absentDistrict, changes.district, &BranchConfig::district);
        }
        // The form's enabled map overrides the backend per id; a branch missing from the map takes
        // backend.enabled.
        const auto enabled = form_.branchEnabled.find(id);
        const bool isEnabled = enabled != form_.branchEnabled.end() ? enabled->second : backend.enabled;
        changes.enabled = isEnabled;
        changes.tokenAlias = alias;
        changes.testToken = testToken;
        // The test CNPJ is cleared on every merged branch.
        changes.testCnpj = QString();
        // An enabled branch without a key cannot be served, whatever the
        // backend says of its health.
        changes.health = backend.enabled && alias.trimmed().isEmpty() ? HealthState::attention : backend.health;
        merged.append(backend.copyWith(changes));
    }
    return merged;
}

void IntegrationMonitorState::syncControllers()
{
    varno::syncControllers(form_);
}

QList<BranchConfig> IntegrationMonitorState::currentBranchSettingsFromControllers() const
{
    return varno::currentBranchSettingsFromControllers(form_);
}

// ----- Refresh for the screens -------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::refreshMonitorData()
{
    QPointer<IntegrationMonitorState> self(this);
    // With no local login, the status is updated and then the operation fails before any request
    // is made.
    if (!hasLocalVireveveConfig()) {
        vireveveReady_ = false;
        vireveveStatusMessage_ = missingLoginMessage;
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        throw OperationError(missingLoginMessage);
    }
    const VireveveBootstrapResult result = co_await validateVireveveConnection();
    // When ready: pending CFOP rules, then branch diagnostics, then lock status, in that order,
    // stopping if the object is destroyed between steps.
    if (result.ready()) {
        if (self) {
            vireveveReady_ = true;
            vireveveStatusMessage_ = result.message;
            if (!result.branches.isEmpty())
                replaceBranchesFromBackend(result);
            notify(MonitorChange::connection | MonitorChange::branches);
        }
        if (!self)
            co_return;
        co_await loadCfopPendingRules();
        if (!self)
            co_return;
        co_await loadBranchDiagnostics();
        if (!self)
            co_return;
        co_await loadVarnoFiscalLockStatus();
        co_return;
    }
    if (self) {
        vireveveReady_ = false;
        vireveveStatusMessage_ = result.message;
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
    }
    // Thrown after the status update, so the caller sees the same message the status line shows.
    throw OperationError(result.message);
}

// ----- Loaders -------------------------------------------------------------------------

QCoro::Task<> IntegrationMonitorState::loadCfopPendingRules()
{
    QPointer<IntegrationMonitorState> self(this);
    // The newest load wins: an older one that answers late neither replaces
    // the list nor clears the busy flag of the one still under way.
    const quint64 load = ++cfopPendingRulesLoad_;
    loadingCfopPendingRules_ = true;
    notify(MonitorChange::data);
    try {
        const HttpResponse response =
            co_await monitorGet(QStringLiteral("/api/monitor/fiscal-rules/pending-cfop"), 15s);
        // A stale, failed or non-array reply changes nothing, and the previous list stays.
        if (self && load == cfopPendingRulesLoad_ && response.isSuccess()) {
            const Json list = response.json();
            if (list.is_array()) {
                cfopPendingRules_ = readObjectList(list, &CfopPendingRule::fromJson);
                notify(MonitorChange::data);
            }
        }
    } catch (const std::exception &) {
        // The previous list stays.
    }
    // Only the latest load clears the busy flag, so an older load finishing first does not hide
    // the spinner.
    if (!self || load != cfopPendingRulesLoad_)
        co_return;
    loadingCfopPendingRules_ = false;
    notify(MonitorChange::data);
}

// A non-success reply, a non-array body or an exception all keep the previous diagnostics.
QCoro::Task<> IntegrationMonitorState::loadBranchDiagnostics()
{
    QPointer<IntegrationMonitorState> self(this);
    try {
        const HttpResponse response = co_await monitorGet(QStringLiteral("/api/monitor/diagnostics/branches"), 20s);
        if (!self || !response.isSuccess())
            co_return;
        const Json list = response.json();
        if (!list.is_array())
            co_return;
        branchDiagnostics_ = readObjectList(list, &BranchDiagnostic::fromJson);
        notify(MonitorChange::data);
    } catch (const std::exception &) {
        // The previous diagnostics stay.
    }
}

QCoro::Task<> IntegrationMonitorState::loadVarnoFiscalLockStatus()
{
    QPointer<IntegrationMonitorState> self(this);
    // A nullopt status leaves the previous lock status and sends no notification.
    const std::optional<VarnoFiscalLockStatus> status = co_await readVarnoFiscalLockStatus();
    if (status && self) {
        lockStatus_ = *status;
        notify(MonitorChange::data);
    }
}

// ----- Save ------------------------------------------------------------------------------

QCoro::Task<VireveveBootstrapResult> IntegrationMonitorState::saveSettingsOnBackend(QList<BranchConfig> branches)
{
    // Request exceptions are not caught here; saveSettings turns them into failure text. The reply
    // goes through the same classification as validation.
    Json document = settingsPayload(form_, branches);
    const HttpResponse response =
        co_await monitorPutJson(QStringLiteral("/api/monitor/settings"), std::move(document), 30s);
    co_return vireveveBootstrapResultFromResponse(response);
}

// The checks run in order (loaded, login, send times, ICMS rules), and each failure returns before
// any request is sent.
QCoro::Task<> IntegrationMonitorState::saveSettings()
{
    QPointer<IntegrationMonitorState> self(this);
    // This also blocks saving while recovery is required, since settingsLoaded_ stays false in
    // that state.
    if (!settingsLoaded_) {
        Q_EMIT toastRequested(MonitorToast::warning, QStringLiteral("Aviso"),
            QStringLiteral("Aguarde a recuperacao da configuracao salva antes de gravar."));
        co_return;
    }
    // Branches are read from the controllers before the checks, so what is sent is what the screen
    // holds.
    QList<BranchConfig> branches = currentBranchSettingsFromControllers();

    if (!hasLocalVireveveConfig()) {
        vireveveReady_ = false;
        vireveveStatusMessage_ = missingLoginMessage;
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        // The status line shows only on some tabs; the toast is seen where
        // the save was pressed.
        Q_EMIT toastRequested(MonitorToast::warning, QStringLiteral("Aviso"), vireveveStatusMessage_);
        co_return;
    }
    // Both product send times must be valid HH:mm clock times.
    if (!isValidClockTime(send0200Time1Controller().text()) || !isValidClockTime(send0200Time2Controller().text())) {
        vireveveStatusMessage_ = QStringLiteral("Informe os horarios de envio dos produtos no formato HH:mm.");
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        Q_EMIT toastRequested(MonitorToast::warning, QStringLiteral("Aviso"), vireveveStatusMessage_);
        co_return;
    }
    try {
        // The parsed rules are discarded: parsing here only rejects invalid JSON before anything
        // is sent.
        parseIcmsCfopRulesJson(icmsCfopRulesController().text());
        parseIcmsCstCsosnMappingsJson(icmsCstCsosnMappingsController().text());
    } catch (...) {
        const QString failure = failureText(std::current_exception());
        vireveveStatusMessage_ = QStringLiteral("Confira as regras fiscais do ICMS antes de salvar.");
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        Q_EMIT toastRequested(MonitorToast::error, QStringLiteral("Aviso"),
            QStringLiteral("Regras fiscais do ICMS invalidas: ") + failure);
        co_return;
    }

    validatingVireveve_ = true;
    vireveveStatusMessage_ = QStringLiteral("Conferindo Vireveve e preparando o banco de apoio do monitor...");
    notify(MonitorChange::connection);

    std::optional<VireveveBootstrapResult> result;
    QString failure;
    try {
        result = co_await saveSettingsOnBackend(branches);
    } catch (...) {
        failure = formatConnectionError(std::current_exception());
    }
    if (!self)
        co_return;
    // A missing result means the request threw. The status then shows the connection text;
    // otherwise it shows the backend's message.
    if (!result || !result->ready()) {
        vireveveReady_ = false;
        validatingVireveve_ = false;
        vireveveStatusMessage_ = result ? result->message : failure;
        showSettingsAutomatically();
        notify(MonitorChange::connection | MonitorChange::navigation);
        co_return;
    }
    // A save keeps local registration data (preservation on) and passes no absent-field flags.
    if (!result->branches.isEmpty())
        branches = mergeBranchTokens(result->branches, branches, true);

    co_await persistLocalSettings();
    if (!self)
        co_return;

    // The form takes the merged branches only after the backend accepted the save and the legacy
    // keys were purged.
    form_.branches = branches;
    syncControllers();
    vireveveReady_ = true;
    validatingVireveve_ = false;
    vireveveStatusMessage_ = readyMessage;
    // After a successful save the view moves to products, bypassing showSettingsAutomatically.
    view_ = MonitorView::products;
    notify(MonitorChange::connection | MonitorChange::branches | MonitorChange::navigation);

    scheduleNextVarnoFiscalReturnCheck();
    co_await loadCfopPendingRules();
    if (!self)
        co_return;
    Q_EMIT toastRequested(
        MonitorToast::success, QStringLiteral("Aviso"), QStringLiteral("Configuracoes salvas. Banco de apoio pronto."));
}

} // namespace varno
