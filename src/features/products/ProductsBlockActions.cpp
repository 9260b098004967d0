// The products screen's block list changes: the signed consent, one product
// from its row, and the selected products of the page.

#include "features/products/ProductsViewState.h"

#include "api/LocalControlHttpClient.h"
#include "helpers/Clock.h"
#include "helpers/Failures.h"

#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {

// GET on the /acknowledgement subpath loads the statement; PUT on this path saves a product's
// preference.
const QString blockPreferencesPath = QStringLiteral("/api/monitor/products/preferences");
constexpr auto blockAcknowledgementTimeout = 10s;
constexpr auto blockSaveTimeout = 10s;

// The statement the operator signs, as the backend sends it; a body that is
// not a JSON object (or not JSON at all) is refused.
std::pair<QString, QString> blockStatementOf(const HttpResponse &response)
{
    // Non-success statuses throw here; a FormatError is swallowed so that malformed JSON and a
    // non-object body raise the same OperationError.
    response.throwUnlessSuccess();
    std::optional<Json> body;
    try {
        body = response.json();
    } catch (const FormatError &) {
    }
    if (!body || !body->is_object())
        throw OperationError(QStringLiteral("Termo de responsabilidade invalido."));
    return { textOf(*body, "version").trimmed(), textOf(*body, "statement").trimmed() };
}

// An empty key is ignored, so the set never holds one.
void setKeyBlocked(QSet<QString> &keys, const QString &key, bool blocked)
{
    if (key.isEmpty())
        return;
    if (blocked)
        keys.insert(key);
    else
        keys.remove(key);
}

} // namespace

QCoro::Task<std::optional<ProductBlockConsent>> ProductsViewState::requestProductBlockConsent(
    QList<ProductIntegration> products, bool block)
{
    // The QPointer tells whether this object was destroyed during an await.
    QPointer<ProductsViewState> self(this);
    std::pair<QString, QString> statement;
    std::optional<QString> failure;
    try {
        const HttpResponse response = co_await localMonitorHttp().get(
            apiUrl(blockPreferencesPath + QStringLiteral("/acknowledgement")), blockAcknowledgementTimeout);
        statement = blockStatementOf(response);
    } catch (...) {
        // Only the text is kept here; the toast waits until the self check, so nothing is shown on
        // a destroyed object.
        failure = failureText(std::current_exception());
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        toast(
            MonitorToast::error, QStringLiteral("Nao foi possivel carregar o termo de responsabilidade: ") + *failure);
        co_return std::nullopt;
    }
    const QString version = statement.first;
    const QString text = statement.second;
    // A statement missing either part is refused before the operator is asked.
    if (version.isEmpty() || text.isEmpty()) {
        toast(MonitorToast::error, QStringLiteral("O termo de responsabilidade esta incompleto."));
        co_return std::nullopt;
    }
    // Held in this frame: the asker's captures must outlive its task.
    const ProductBlockConsentAsker asker = consentAsker_;
    if (!asker)
        co_return std::nullopt;
    // (Built before the co_await: GCC 12 miscompiles a braced temporary in it.)
    ProductBlockConsentRequest request;
    request.products = std::move(products);
    request.block = block;
    request.version = version;
    request.statement = text;
    // A nullopt from the asker ends the request without saving anything.
    std::optional<ProductBlockConsent> consent = co_await asker(std::move(request));
    if (!self || !consent)
        co_return std::nullopt;
    consent->signedBy = consent->signedBy.trimmed();
    consent->acknowledgementVersion = consent->acknowledgementVersion.trimmed();
    co_return consent;
}

QCoro::Task<bool> ProductsViewState::saveProductBlocked(
    ProductIntegration product, bool block, ProductBlockConsent consent, bool showError)
{
    QPointer<ProductsViewState> self(this);
    const QString key = productBlockKey(product);
    // Remembered so the row can be restored if the save fails.
    const bool wasBlocked = blockedKeys_.contains(key);
    // The row shows the new state while the change is saved.
    setKeyBlocked(blockedKeys_, key, block);
    Q_EMIT changed();

    const Json body = productBlockBody(product, block, consent, branches_);
    std::optional<QString> failure;
    try {
        const HttpResponse response =
            co_await localMonitorHttp().putJson(apiUrl(blockPreferencesPath), body, blockSaveTimeout);
        response.throwUnlessSuccess();
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Success returns true even if the object was destroyed meanwhile, because nothing needs to
    // change.
    if (!failure)
        co_return true;
    if (!self)
        co_return false;
    // Restores the previous state and notifies again, so the row stops showing the unsaved change.
    setKeyBlocked(blockedKeys_, key, wasBlocked);
    Q_EMIT changed();
    // Batch saves pass false and report a single count at the end instead.
    if (showError)
        toast(MonitorToast::error, QStringLiteral("Nao foi possivel gravar a preferencia do produto: ") + *failure);
    co_return false;
}

QCoro::Task<> ProductsViewState::setProductBlocked(ProductIntegration product, bool block)
{
    QPointer<ProductsViewState> self(this);
    // (No braced list inside the co_await: GCC 12 miscompiles it.)
    QList<ProductIntegration> products;
    products.append(product);
    // A single product gets its own consent before its save.
    const std::optional<ProductBlockConsent> consent = co_await requestProductBlockConsent(std::move(products), block);
    if (!self || !consent)
        co_return;
    co_await saveProductBlocked(std::move(product), block, *consent, true);
}

QCoro::Task<> ProductsViewState::setSelectedProductsBlocked(bool block)
{
    QPointer<ProductsViewState> self(this);
    // Nothing is changed while consultingSelected_ is set.
    if (consultingSelected_)
        co_return;
    QList<ProductIntegration> candidates;
    for (const ProductIntegration &product : std::as_const(products_)) {
        const QString key = productBlockKey(product);
        // Only selected products whose blocked state differs are changed; blocking 5 selected
        // products of which 2 are already blocked gives 3 candidates.
        if (selection_.contains(key) && blockedKeys_.contains(key) != block)
            candidates.append(product);
    }
    // With nothing to change, the selection is still cleared.
    if (candidates.isEmpty()) {
        selection_.clear();
        Q_EMIT changed();
        co_return;
    }
    // A single consent covers every candidate.
    const std::optional<ProductBlockConsent> consent = co_await requestProductBlockConsent(candidates, block);
    if (!self || !consent)
        co_return;
    int failures = 0;
    for (const ProductIntegration &product : std::as_const(candidates)) {
        // Saves run one after another, each awaited before the next is sent.
        const bool saved = co_await saveProductBlocked(product, block, *consent, false);
        // A closed screen sends nothing more.
        if (!self)
            co_return;
        if (!saved)
            ++failures;
    }
    selection_.clear();
    Q_EMIT changed();
    // For example, with 1 failure out of 3 candidates the error toast reports "1 de 3".
    if (failures == 0)
        toast(MonitorToast::success,
            QString::number(candidates.size()) + QStringLiteral(" produto(s) alterado(s) com assinatura registrada."));
    else
        toast(MonitorToast::error,
            QString::number(failures) + QStringLiteral(" de ") + QString::number(candidates.size())
                + QStringLiteral(" produto(s) nao puderam ser alterados."));
}

} // namespace varno
