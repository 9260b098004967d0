// The products screen's consultations: one product now (from its detail),
// the lookup of the selected products with its progress, and the live poll
// of the running return check.

#include "features/products/ProductsViewState.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"
#include "models/VarnoFiscalActivityTexts.h"

#include <QPointer>
#include <QTimer>

#include <QCoroTimer>

namespace varno {

using namespace std::chrono_literals;

namespace {

// Every endpoint below sits under this path: consult-now, consult-selected and
// consult-selected/<id>.
const QString consultationsPath = QStringLiteral("/api/monitor/products");
// The single consultation's reply carries its result, so its timeout is far longer than the
// selected lookup's start and poll timeouts.
constexpr auto consultNowTimeout = 200s;
constexpr auto consultSelectedStartTimeout = 25s;
constexpr auto consultSelectedPollTimeout = 20s;
constexpr auto consultSelectedPollPeriod = 2s;
constexpr auto liveTaxPollPeriod = 2s;
// This timeout is longer than the 2 s period, so a slow reply can still be pending at the next
// tick; livePollInFlight_ makes that tick skip.
constexpr auto liveTaxPollTimeout = 3s;

const QString consultNowFailure = QStringLiteral("Não foi possível concluir a consulta deste produto.");

// The message of a refused consult-now: the backend's own text when it sent
// one as a JSON text, or as a short plain body for the statuses that carry
// one; the fixed text otherwise (an object, a page of HTML, an empty body).
QString consultNowRefusal(const HttpResponse &response)
{
    // A body that is not JSON throws FormatError, which leaves body empty and sends the message to
    // the plain-text branch.
    std::optional<Json> body;
    try {
        body = parseJson(response.body);
    } catch (const FormatError &) {
    }
    QString message;
    if (body) {
        if (body->is_string())
            message = toQString(body->get_ref<const std::string &>());
    } else {
        // Example: a 409 with the body "busy" shows "busy"; a 500, or a 404 whose body holds '<',
        // falls back to consultNowFailure.
        static const QList<int> plainStatuses = { 400, 404, 409, 429, 503, 504 };
        if (plainStatuses.contains(response.statusCode) && !response.body.contains('<'))
            message = QString::fromUtf8(response.body);
    }
    // A whitespace-only message also gives the fixed text.
    return message.trimmed().isEmpty() ? consultNowFailure : message;
}

QString consultSelectedStartRefusal(int status)
{
    // Any status other than 409 and 429 gets the generic start refusal.
    if (status == 409)
        return QStringLiteral("Já existe uma comunicação com a VarnoFiscal em andamento. Aguarde a conclusão.");
    if (status == 429)
        return QStringLiteral("Aguarde 30 segundos antes de iniciar outra consulta dos selecionados.");
    return QStringLiteral(
        "Não foi possível iniciar a consulta dos selecionados. Confira os produtos e as filiais habilitadas.");
}

// The lookup's request body: the page's selected products, in page order.
// (Built outside the coroutine: GCC 12 mishandles braced JSON literals held
// across a suspension.)
Json selectedLookupBody(const QList<ProductIntegration> &products, const QSet<QString> &selection)
{
    Json items = Json::array();
    for (const ProductIntegration &product : products) {
        // Only products loaded on the page are walked, matched by productBlockKey, so a selected
        // key with no product in products_ sends nothing.
        if (selection.contains(productBlockKey(product)))
            items.push_back(
                { { "branchId", jsonString(product.branchId) }, { "productCode", jsonString(product.productCode) } });
    }
    Json body = Json::object();
    body["items"] = std::move(items);
    return body;
}

} // namespace

QCoro::Task<Json> ProductsViewState::consultProductNow(ProductIntegration product)
{
    const QUrl url = apiUrl(consultationsPath + QStringLiteral("/consult-now"),
        { { QStringLiteral("branchId"), product.branchId }, { QStringLiteral("productCode"), product.productCode } });
    // The POST body is empty; the product travels only in the query string.
    const HttpResponse response = co_await localMonitorHttp().post(url, QByteArray(), consultNowTimeout);
    if (!response.isSuccess())
        throw StateError(consultNowRefusal(response));
    Json body = response.json();
    if (!body.is_object())
        throw StateError(QStringLiteral("A resposta da consulta não pôde ser conferida. Reabra o detalhe do produto."));
    co_return body;
}

QCoro::Task<> ProductsViewState::consultSelectedProducts()
{
    // A second call while a lookup runs is ignored, and an empty selection returns before the flag
    // or the progress changes.
    if (consultingSelected_)
        co_return;
    Json body = selectedLookupBody(products_, selection_);
    if (body["items"].empty())
        co_return;

    // The state may be destroyed while the coroutine is suspended, so each resume checks self
    // before touching any member.
    QPointer<ProductsViewState> self(this);
    consultingSelected_ = true;
    // Clears the previous lookup's progress, so the bar does not show an old run while the start
    // request is pending.
    selectedLookupProgress_.reset();
    Q_EMIT changed();
    try {
        const HttpResponse started =
            co_await localMonitorHttp().post(apiUrl(consultationsPath + QStringLiteral("/consult-selected")),
                jsonBytes(body), consultSelectedStartTimeout, jsonContentHeaders());
        // Only 202 counts as started; even a 200 is refused with the generic start text.
        if (started.statusCode != 202)
            throw StateError(consultSelectedStartRefusal(started.statusCode));
        const Json startBody = started.json();
        // The id names the progress resource polled below; a reply with no id, or one that is not
        // an object, fails here.
        const QString id = startBody.is_object() ? jsonText(jsonAt(startBody, "id")) : QString();
        if (id.isEmpty())
            throw StateError(
                QStringLiteral("A consulta não retornou um identificador. Confira o estado dos produtos."));
        if (!self)
            co_return;
        selectedLookupProgress_ = startBody;
        Q_EMIT changed();

        const QString progressPath = consultationsPath + QStringLiteral("/consult-selected/") + pathSegment(id);
        bool running = true;
        while (running) {
            // Sleeps before each poll, so the first progress request comes 2 s after the start
            // reply.
            co_await Clock::sleepFor(consultSelectedPollPeriod);
            if (!self)
                co_return;
            const HttpResponse progress =
                co_await localMonitorHttp().get(apiUrl(progressPath), consultSelectedPollTimeout);
            if (!self)
                co_return;
            if (progress.statusCode != 200)
                throw StateError(QStringLiteral("O acompanhamento ficou indisponível. A consulta pode continuar no "
                                                "serviço; confira o estado dos produtos antes de repetir."));
            // A document that is not an object raises FormatError, which the catch-all below turns
            // into the generic follow-up message.
            const Json document = progress.jsonWithin(polledDocumentLimit);
            if (!document.is_object())
                throw FormatError(QStringLiteral("progress is not an object"));
            selectedLookupProgress_ = document;
            Q_EMIT changed();
            // Any status other than "running", including a missing one, ends the loop; the last
            // document stays in selectedLookupProgress_.
            running = textOf(document, "status") == QLatin1String("running");
        }
        // Runs only when the loop ends normally; a failed poll skips the reload.
        co_await reloadPageAndTaxDashboard();
    } catch (const StateError &error) {
        if (self)
            toast(MonitorToast::error, error.message());
    } catch (...) {
        if (self)
            toast(MonitorToast::error,
                QStringLiteral("Não foi possível acompanhar a consulta. Confira o estado dos produtos antes de "
                               "repetir."));
    }
    // Reached after success and after a caught failure alike, so the busy flag is cleared on every
    // path where the state still exists.
    if (!self)
        co_return;
    consultingSelected_ = false;
    Q_EMIT changed();
}

void ProductsViewState::startLiveTaxProgressPolling()
{
    (void)pollLiveTaxProgress();
    livePollTimer_->start(liveTaxPollPeriod);
}

QCoro::Task<> ProductsViewState::pollLiveTaxProgress()
{
    // Prevents overlapping polls: the timer can fire while a reply, or the dashboard reload below,
    // is still pending.
    if (livePollInFlight_)
        co_return;
    QPointer<ProductsViewState> self(this);
    livePollInFlight_ = true;
    try {
        const HttpResponse response = co_await localMonitorHttp().get(
            apiUrl(QStringLiteral("/api/monitor/activity/") + QLatin1String(activityKeyReturns)),
            liveTaxPollTimeout);
        if (!self)
            co_return;
        // A refused status yields a Json that is not an object and falls into the first, empty
        // branch.
        const Json document = response.isSuccess() ? response.jsonWithin(polledDocumentLimit) : Json();
        if (!document.is_object()) {
            // Refused or odd: the next tick tries again.
        } else if (!isTrue(document, "isBusy")) {
            // The run that was followed has ended: its counts are now part of
            // the indicators, which are reloaded before the page.
            if (liveProgress_.hasChanges() || liveBaseline_) {
                // Clears only when counts were shown or a baseline was held, so an idle service
                // does not cause a reload on every tick.
                liveProgress_ = {};
                liveBaseline_.reset();
                liveBaselineStart_.reset();
                Q_EMIT changed();
                // livePollInFlight_ stays set through this await, so ticks that fire during the
                // reload are skipped.
                co_await loadTaxDashboard(true);
                if (!self)
                    co_return;
                (void)loadProductsPage();
            }
        } else {
            const QMap<QString, qint64> counts = ProductTaxLiveProgress::fromActivity(document).counts;
            const QString startedAt = textOf(document, "startedAt");
            // A baseline is taken on the first busy poll and again whenever startedAt changes.
            if (!liveBaseline_ || liveBaselineStart_ != startedAt) {
                liveBaselineStart_ = startedAt;
                liveBaseline_ = counts;
            }
            QMap<QString, qint64> shown;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                shown.insert(it.key(), qMax<qint64>(0, it.value() - liveBaseline_->value(it.key(), 0)));
            // changed is emitted only when the shown counts differ, so unchanged polls do not
            // redraw the view.
            if (!sameLiveTaxChanges(shown, liveProgress_.counts)) {
                liveProgress_.counts = std::move(shown);
                Q_EMIT changed();
            }
        }
    } catch (...) {
        // Silent: the next tick tries again.
    }
    // livePollInFlight_ is written only while the state exists.
    if (self)
        livePollInFlight_ = false;
}

} // namespace varno
