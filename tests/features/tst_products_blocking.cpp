/*
 * Drives ProductsViewState against a fake backend to check product blocking: fetching the
 * acknowledgement statement, asking a scripted consent callback for a signature, sending one PUT
 * to the preferences route per changed product, and updating blocked keys and toasts. Before every
 * test, init resets the fixture and serves a page of three products, A1 and B2 on branch 1 and C3
 * on branch 9, with 1|B2 already blocked. startedState then builds a state with only branch 1
 * configured, waits for its first load and clears the recorded requests, so puts() sees only what
 * the test body triggers. ConsentScript and Toasts record what the state asks for and what it
 * announces.
 */
#include "features/products/ProductBlockConsent.h"
#include "features/products/ProductsViewState.h"
#include "helpers/Clock.h"
#include "support/BackendFixture.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;

namespace {
const QString pagePath = QStringLiteral("/api/monitor/products");
const QString filtersPath = QStringLiteral("/api/monitor/products/filters");
const QString preferencesPath = QStringLiteral("/api/monitor/products/preferences");
// The state reads the statement from this route before it asks for consent, so overriding it
// changes what the prompt receives or whether a prompt opens at all.
const QString acknowledgementPath = QStringLiteral("/api/monitor/products/preferences/acknowledgement");
const QString dashboardPath = QStringLiteral("/api/monitor/products/tax-dashboard");
const QString activityPath = QStringLiteral("/api/monitor/activity/varnofiscal-returns");

// Builds a configured branch; the tests expect its CNPJ to be copied into the branchCnpj field of
// every PUT for a product of that branch.
BranchConfig branchWithCnpj(const QString &id, const QString &cnpj)
{
    BranchConfig value;
    value.id = id;
    value.name = QStringLiteral("Filial ") + id;
    value.cnpj = cnpj;
    return value;
}

// One product row as the page route returns it. The row's branch label is "Loja <id>" while the
// configured name is "Filial <id>", and the PUT body is expected to carry the row's label as
// branchName.
Json productJson(const QString &branchId, const QString &code, bool active = true)
{
    Json product = Json::object();
    product["branchId"] = jsonString(branchId);
    product["branch"] = jsonString(QStringLiteral("Loja ") + branchId);
    product["code"] = jsonString(code);
    product["description"] = jsonString(QStringLiteral("Produto ") + code);
    // The same EAN is expected twice in the PUT body, as ean and as barcode.
    product["ean"] = "789";
    product["ncm"] = "1006";
    product["activeInVireveve"] = active;
    return product;
}

// Wraps rows in a single page whose summary total and totalItems both equal the row count, 3 for
// the page served in init.
Json pageOf(const Json &products)
{
    Json reply = Json::object();
    reply["products"] = products;
    reply["summary"] = Json { { "total", products.size() } };
    reply["page"] = 0;
    reply["totalItems"] = products.size();
    return reply;
}

// Turns "branch|code" keys, the same form blockedKeys() uses, into preference entries with
// doNotSend set. Each key needs a '|', otherwise parts.at(1) is out of range.
Json blockList(const QStringList &keys)
{
    Json list = Json::array();
    for (const QString &key : keys) {
        const QStringList parts = key.split(QLatin1Char('|'));
        list.push_back({ { "branchId", jsonString(parts.at(0)) }, { "productCode", jsonString(parts.at(1)) },
            { "doNotSend", true } });
    }
    return list;
}

// Both values have spaces on each side; the consent request is expected to carry them trimmed, for
// example version "termo-2026.1".
Json statement()
{
    return Json { { "version", " termo-2026.1 " }, { "statement", " Declaro que conferi os produtos. " } };
}

// Plays the operator in the consent dialog: each request is recorded and
// answered with the next scripted signature (none: cancelled).
struct ConsentScript {
    // Every request passed to the asker, in call order; tests use its size to tell whether the
    // dialog opened.
    QList<ProductBlockConsentRequest> asked;
    // Replies are taken front to back. Once the list is empty, each further request gets nullopt,
    // which cancels, so a test that scripts nothing cancels every prompt.
    QList<std::optional<ProductBlockConsent>> answers;

    // The lambda captures this, so the script has to outlive the state holding the asker; consent_
    // is a member of the test object and outlives each test's state.
    ProductBlockConsentAsker asker()
    {
        return [this](ProductBlockConsentRequest request) -> QCoro::Task<std::optional<ProductBlockConsent>> {
            asked.append(request);
            co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
        };
    }
};

// Collects every toastRequested signal as a kind and message pair. The state is the connection's
// context, so the connection ends when the state is destroyed.
struct Toasts {
    std::vector<std::pair<MonitorToast, QString>> shown;
    void watch(ProductsViewState &state)
    {
        QObject::connect(&state, &ProductsViewState::toastRequested, &state,
            [this](MonitorToast kind, const QString &message) { shown.emplace_back(kind, message); });
    }
};

// Signature the script returns; its version equals the trimmed statement version.
const ProductBlockConsent signature { QStringLiteral("Maria da Silva"), QStringLiteral("termo-2026.1") };
} // namespace

class ProductsBlockingTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Bound after fixture_ is built, because members are initialised in declaration order.
    FakeBackend &backend_ = fixture_.backend;
    ConsentScript consent_;
    Toasts toasts_;

    // Replaces every route with replies for one page and one block list. PUT answers saved by
    // default, and tests override single routes afterwards with backend_.on.
    void serve(const Json &page, const Json &blocked)
    {
        backend_.clearRoutes();
        backend_.on("GET", pagePath, FakeReply::json(page));
        backend_.on("GET", filtersPath, FakeReply::json(Json::object()));
        backend_.on("GET", preferencesPath, FakeReply::json(blocked));
        backend_.on("GET", dashboardPath, FakeReply::json(Json::object()));
        backend_.on("GET", activityPath, FakeReply::json(Json { { "isBusy", false } }));
        backend_.on("GET", acknowledgementPath, FakeReply::json(statement()));
        backend_.on("PUT", preferencesPath, FakeReply::json(Json { { "saved", true } }));
    }

    std::unique_ptr<ProductsViewState> startedState()
    {
        auto state = std::make_unique<ProductsViewState>(
            QList<BranchConfig> { branchWithCnpj(QStringLiteral("1"), QStringLiteral("27586543000199")) },
            RefreshMonitorData {});
        state->setConsentAsker(consent_.asker());
        toasts_.watch(*state);
        state->start();
        // QVERIFY and QTRY_VERIFY return from the enclosing function on failure; wrapping them in
        // a void lambda lets them do so inside a function that returns a pointer.
        [&] {
            QTRY_VERIFY(!state->pageLoading() && !state->taxDashboardLoading());
            QVERIFY(backend_.settle());
        }();
        // After this, request counts start from zero for the test body.
        backend_.clearRequests();
        return state;
    }

    // GETs to the same path are recorded too, so only the PUTs are kept.
    std::vector<RecordedRequest> puts() const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest &request : backend_.requestsTo(preferencesPath))
            if (request.method == "PUT")
                found.push_back(request);
        return found;
    }

private slots:
    void initTestCase() { QVERIFY(fixture_.start()); }
    void init()
    {
        QVERIFY(fixture_.reset());
        // The test object and its members live through every test function, so the script and
        // toasts are reset here.
        consent_ = {};
        toasts_ = {};
        serve(pageOf(Json::array({ productJson("1", "A1"), productJson("1", "B2"), productJson("9", "C3") })),
            blockList({ QStringLiteral("1|B2") }));
    }

    // Blocks A1: one prompt carries the trimmed statement, and one JSON PUT goes out. A1 joins the
    // blocked keys, and no toast is shown.
    void blockingSendsTheSignedChangeInItsKeyOrder()
    {
        auto state = startedState();
        consent_.answers = { signature };
        awaitTask(state->setProductBlocked(state->products().at(0), true));
        QCOMPARE(consent_.asked.size(), 1);
        QCOMPARE(consent_.asked.at(0).version, QStringLiteral("termo-2026.1"));
        QCOMPARE(consent_.asked.at(0).statement, QStringLiteral("Declaro que conferi os produtos."));
        QCOMPARE(consent_.asked.at(0).block, true);
        QCOMPARE(puts().size(), size_t(1));
        const RecordedRequest put = puts().front();
        QVERIFY(put.header("content-type").startsWith("application/json"));
        // Compared as text rather than as JSON, so both the key order and the reason text for a
        // block are fixed.
        QCOMPARE(QString::fromUtf8(put.body),
            QStringLiteral(R"({"branchId":"1","branchName":"Loja 1","branchCnpj":"27586543000199",)"
                           R"("productCode":"A1","productDescription":"Produto A1","ean":"789","ncm":"1006",)"
                           R"("barcode":"789","doNotSend":true,"reason":"Marcado manualmente no monitor",)"
                           R"("signedBy":"Maria da Silva","acknowledgedConsequences":true,)"
                           R"("acknowledgementVersion":"termo-2026.1"})"));
        QVERIFY(state->blockedKeys().contains(QStringLiteral("1|A1")));
        QVERIFY(toasts_.shown.empty());
    }

    // C3 belongs to branch 9, which is not configured, so branchCnpj goes out empty; an unblock
    // sends reason as null.
    void unblockingSendsANullReasonAndAnUnknownBranchNoCnpj()
    {
        auto state = startedState();
        consent_.answers = { signature };
        awaitTask(state->setProductBlocked(state->products().at(2), false));
        QCOMPARE(puts().size(), size_t(1));
        const Json body = puts().front().json();
        QVERIFY(body.at("reason").is_null());
        QCOMPARE(body.at("doNotSend"), Json(false));
        QCOMPARE(body.at("branchCnpj"), Json(""));
        QCOMPARE(body.at("productCode"), Json("C3"));
    }

    void theProductShowsItsNewStateWhileTheChangeIsSaved()
    {
        auto state = startedState();
        // Holds the PUT until release, so the state can be checked while the save is pending.
        FakeGate gate = backend_.hold("PUT", preferencesPath);
        bool done = false;
        // Named, so that the closure outlives the coroutine that reads it.
        const auto save = [&]() -> QCoro::Task<> {
            // The signature is passed in directly, so no consent answer is scripted here.
            co_await state->saveProductBlocked(state->products().at(1), false, signature);
            done = true;
        };
        auto saving = save();
        QTRY_COMPARE(gate.waiting(), 1);
        // B2 starts blocked, and its key is already gone before the reply arrives.
        QVERIFY(!state->blockedKeys().contains(QStringLiteral("1|B2")));
        gate.release();
        QTRY_VERIFY(done);
        QVERIFY(!state->blockedKeys().contains(QStringLiteral("1|B2")));
    }

    // True is the row form, where a refusal raises one error toast quoting the reply. False is the
    // batch form, where no toast is raised per product.
    void aRefusedChangeIsPutBackWithItsReply_data()
    {
        QTest::addColumn<bool>("showError");
        QTest::newRow("from a row") << true;
        QTest::newRow("in a batch") << false;
    }
    void aRefusedChangeIsPutBackWithItsReply()
    {
        QFETCH(bool, showError);
        auto state = startedState();
        // A 409 with a plain body refuses the change; the toast shows that body after "Exception:
        // ".
        backend_.on("PUT", preferencesPath, FakeReply::text("Assinatura recusada.", 409));
        const bool saved = awaitTask(state->saveProductBlocked(state->products().at(0), true, signature, showError));
        QVERIFY(!saved);
        // The optimistic block of A1 is rolled back, and the existing block of B2 is left as it
        // was.
        QVERIFY(!state->blockedKeys().contains(QStringLiteral("1|A1")));
        QVERIFY(state->blockedKeys().contains(QStringLiteral("1|B2")));
        if (showError) {
            QCOMPARE(toasts_.shown.size(), size_t(1));
            QCOMPARE(toasts_.shown.front().first, MonitorToast::error);
            QCOMPARE(toasts_.shown.front().second,
                QStringLiteral("Nao foi possivel gravar a preferencia do produto: Exception: Assinatura recusada."));
        } else {
            QVERIFY(toasts_.shown.empty());
        }
    }

    // A failed request, or a body that is not a JSON object, gives the load-failure toast. An
    // object with a blank version or no statement gives the incomplete toast. No row may open a
    // prompt or send a PUT.
    void aStatementThatCannotBeSignedOpensNoDialog_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        const QString loadFailure = QStringLiteral("Nao foi possivel carregar o termo de responsabilidade: ");
        QTest::newRow("refused") << 503 << QByteArray("Termo em manutencao")
                                 << loadFailure + QStringLiteral("Exception: Termo em manutencao");
        QTest::newRow("a list") << 200 << QByteArray(R"([{"version":"v1","statement":"Declaro."}])")
                                << loadFailure + QStringLiteral("Exception: Termo de responsabilidade invalido.");
        QTest::newRow("not JSON") << 200 << QByteArray("<html>")
                                  << loadFailure + QStringLiteral("Exception: Termo de responsabilidade invalido.");
        // A version made only of spaces counts as blank, consistent with the trimming checked in
        // the first test.
        QTest::newRow("blank version") << 200 << QByteArray(R"({"version":"   ","statement":"Declaro."})")
                                       << QStringLiteral("O termo de responsabilidade esta incompleto.");
        QTest::newRow("no statement") << 200 << QByteArray(R"({"version":"v1"})")
                                      << QStringLiteral("O termo de responsabilidade esta incompleto.");
    }
    void aStatementThatCannotBeSignedOpensNoDialog()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        FakeReply reply;
        reply.status = status;
        reply.body = body;
        auto state = startedState();
        // Only the acknowledgement route is overridden, and only after start, so the initial load
        // is unaffected.
        backend_.on("GET", acknowledgementPath, reply);
        // An answer is scripted so that an empty asked list proves the prompt never opened, rather
        // than that it was cancelled.
        consent_.answers = { signature };
        awaitTask(state->setProductBlocked(state->products().at(0), true));
        QVERIFY(consent_.asked.isEmpty());
        QVERIFY(puts().empty());
        QCOMPARE(toasts_.shown.size(), size_t(1));
        QCOMPARE(toasts_.shown.front().first, MonitorToast::error);
        QCOMPARE(toasts_.shown.front().second, toast);
        QVERIFY(!state->blockedKeys().contains(QStringLiteral("1|A1")));
    }

    // Nothing is scripted, so both prompts are cancelled. Neither the single change nor the batch
    // alters the blocked keys, and the cancelled batch keeps the selection.
    void cancellingTheConsentChangesNothing()
    {
        auto state = startedState();
        state->toggleProductSelection(state->products().at(0), true);
        awaitTask(state->setProductBlocked(state->products().at(0), true));
        awaitTask(state->setSelectedProductsBlocked(true));
        QCOMPARE(consent_.asked.size(), 2);
        QVERIFY(puts().empty());
        QCOMPARE(state->blockedKeys(), QSet<QString>({ QStringLiteral("1|B2") }));
        QCOMPARE(state->selection(), QSet<QString>({ QStringLiteral("1|A1") }));
        QVERIFY(toasts_.shown.empty());
    }

    // All three rows are selected, but B2 is already blocked, so only A1 and C3 change and a
    // single prompt lists both.
    void aBatchAsksOnceForTheProductsThatChange()
    {
        auto state = startedState();
        for (const ProductIntegration &product : state->products())
            state->toggleProductSelection(product, true);
        // The second change is refused; the first stays saved.
        backend_.onSequence("PUT", preferencesPath,
            { FakeReply::json(Json { { "saved", true } }), FakeReply::text("Filial sem chave.", 422) });
        consent_.answers = { signature };
        awaitTask(state->setSelectedProductsBlocked(true));

        QCOMPARE(consent_.asked.size(), 1);
        QCOMPARE(consent_.asked.at(0).products.size(), 2);
        QCOMPARE(productBlockConsentSentence(consent_.asked.at(0).products, true),
            QStringLiteral("Voce vai bloquear o envio de 2 produtos para a VarnoFiscal."));
        QCOMPARE(puts().size(), size_t(2));
        QCOMPARE(puts().at(0).json().at("productCode"), Json("A1"));
        QCOMPARE(puts().at(1).json().at("productCode"), Json("C3"));
        // A1 stays blocked despite C3's failure. The batch clears the selection and reports 1 of 2
        // failed in one toast instead of a toast per product.
        QCOMPARE(state->blockedKeys(), QSet<QString>({ QStringLiteral("1|A1"), QStringLiteral("1|B2") }));
        QVERIFY(state->selection().isEmpty());
        QCOMPARE(toasts_.shown.size(), size_t(1));
        QCOMPARE(toasts_.shown.front().first, MonitorToast::error);
        QCOMPARE(toasts_.shown.front().second, QStringLiteral("1 de 2 produto(s) nao puderam ser alterados."));
    }

    // Unblocking B2 as a batch of one ends with a success toast counting the saved products.
    void aBatchThatSavesEverythingSaysSo()
    {
        auto state = startedState();
        state->toggleProductSelection(state->products().at(1), true);
        consent_.answers = { signature };
        awaitTask(state->setSelectedProductsBlocked(false));
        QCOMPARE(puts().size(), size_t(1));
        QVERIFY(state->blockedKeys().isEmpty());
        QCOMPARE(toasts_.shown.size(), size_t(1));
        QCOMPARE(toasts_.shown.front().first, MonitorToast::success);
        QCOMPARE(toasts_.shown.front().second, QStringLiteral("1 produto(s) alterado(s) com assinatura registrada."));
    }

    // B2 is already blocked, so the batch changes nothing. The selection is cleared without
    // fetching the statement or asking for consent.
    void aBatchWithNothingToChangeClearsTheSelection()
    {
        auto state = startedState();
        state->toggleProductSelection(state->products().at(1), true);
        awaitTask(state->setSelectedProductsBlocked(true));
        QVERIFY(state->selection().isEmpty());
        QVERIFY(consent_.asked.isEmpty());
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requestsTo(acknowledgementPath).empty());
    }

    void aBatchWaitsWhileTheSelectedLookupRuns()
    {
        auto state = startedState();
        state->toggleProductSelection(state->products().at(0), true);
        // Holding the lookup route keeps the lookup running while the batch is attempted; the
        // batch then neither prompts nor touches the selection.
        FakeGate gate = backend_.hold("POST", QStringLiteral("/api/monitor/products/consult-selected"));
        auto lookup = state->consultSelectedProducts();
        QTRY_COMPARE(gate.waiting(), 1);
        awaitTask(state->setSelectedProductsBlocked(true));
        QVERIFY(consent_.asked.isEmpty());
        QCOMPARE(state->selection().size(), 1);
        gate.release();
        // The lookup is let finish before the test ends.
        QTRY_VERIFY(!state->consultingSelectedProducts());
        QVERIFY(backend_.settle());
    }

    // A state destroyed while waiting for the statement must do nothing after the reply: no prompt
    // and no PUT.
    void aScreenClosedDuringTheConsentSendsNothing()
    {
        auto state = startedState();
        FakeGate gate = backend_.hold("GET", acknowledgementPath);
        auto blocking = state->setProductBlocked(state->products().at(0), true);
        QTRY_COMPARE(gate.waiting(), 1);
        // The blocking task is still suspended on the held request when its state is destroyed.
        state.reset();
        gate.release();
        QVERIFY(backend_.settle());
        QVERIFY(puts().empty());
        QVERIFY(consent_.asked.isEmpty());
    }
};

VARNO_TEST_MAIN(ProductsBlockingTest)
#include "tst_products_blocking.moc"
