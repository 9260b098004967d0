/*
 * Tests the rule form in FiscalEntryViewState, which links a received CFOP to an entry operation,
 * and its wiring into FiscalEntryView, against a fake backend serving the fiscal-entry endpoints.
 * Each test builds a state from a branch list and waits for its first load. It then fills the form
 * through the text controllers and selectors and calls saveRule or deleteOperationRule. Checks
 * cover the recorded requests, the toasts, what the form holds afterwards and which lists were
 * fetched again. init registers default replies before every test, and a test replaces only the
 * routes it needs. Dialog answers come from a scoped fake platform, so deletions are answered
 * without a real prompt.
 */
#include "features/fiscal_entry/FiscalEntryDocumentsCard.h"
#include "features/fiscal_entry/FiscalEntryErrors.h"
#include "features/fiscal_entry/FiscalEntryRulesCard.h"
#include "features/fiscal_entry/FiscalEntryView.h"
#include "features/fiscal_entry/FiscalEntryViewState.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/TestMain.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"

#include <QToolButton>

using namespace varno;
using namespace varno::testing;
namespace errors = varno::fiscal_entry_errors;

namespace {

// Fake routes and request lookups are keyed by these exact paths, so countOf and requestsTo only
// see traffic to the endpoint named.
const QString documentsPath = QStringLiteral("/api/monitor/fiscal-entry/documents");
const QString summaryPath = QStringLiteral("/api/monitor/fiscal-entry/summary");
const QString rulesPath = QStringLiteral("/api/monitor/fiscal-entry/operation-rules");
const QString operationsPath = QStringLiteral("/api/monitor/fiscal-entry/operations");
// Expected warning texts, compared verbatim with the toasts. The same branch warning covers a
// missing branch and a blank received or entry CFOP.
const QString branchWarning = QStringLiteral("Informe filial, CFOP recebido e CFOP de entrada.");
const QString operationWarning = QStringLiteral("Escolha a operacao do Vireveve.");
const QString supplierWarning =
    QStringLiteral("Informe os CNPJs/CPFs dos fornecedores que devem usar a regra tributaria do produto.");

// The branch name is built from the id, so id "2" gives the name "Filial 2".
BranchConfig ruleBranch(const QString &id)
{
    BranchConfig value;
    value.id = id;
    value.name = QStringLiteral("Filial ") + id;
    return value;
}

// The type is fixed to "E", the same type every entry in operationsReply carries.
FiscalEntryOperationOption option(const QString &branchId, qint64 id, qint64 code, const QString &description)
{
    FiscalEntryOperationOption value;
    value.branchId = branchId;
    value.id = id;
    value.code = code;
    value.description = description;
    value.type = QStringLiteral("E");
    return value;
}

// Default operations: two for branch "1" and one for branch "2". The entry with code 0 lets a data
// row check that a zero code is still sent as a number. Ids 31 and 32 are looked up by id in
// saveSendsTheRuleShown.
const Json operationsReply = Json::parse(R"([
    {"branchId": "1", "id": 31, "code": 12, "description": "Compra para revenda ST", "type": "E"},
    {"branchId": "1", "id": 32, "code": 0, "description": "Sem codigo", "type": "E"},
    {"branchId": "2", "id": 40, "code": 10, "description": "Compra", "type": "E"}
])");

// Records each toast as a kind prefix plus the message, so a test can compare the whole sequence
// in one QCOMPARE. Success becomes "s:" and warning becomes "w:". Any other kind falls through to
// "e:".
struct RuleToasts {
    QStringList lines;
    void watch(FiscalEntryViewState &state)
    {
        // The state is the connection's context object, so the connection goes away when the state
        // is destroyed. The lambda captures this by pointer.
        QObject::connect(
            &state, &FiscalEntryViewState::toastRequested, &state, [this](MonitorToast kind, const QString &message) {
                lines.append(QString(kind == MonitorToast::success   ? "s:"
                                     : kind == MonitorToast::warning ? "w:"
                                                                     : "e:")
                    + message);
            });
    }
};

// A minimal document waiting for an operation link with a fixed id. Only the branch and the CFOP
// vary between calls, so prefill checks can see exactly which fields come from the document.
FiscalEntryDocument documentWithCfop(const QString &branchId, const QString &cfop)
{
    FiscalEntryDocument document;
    document.id = 7;
    document.branchId = branchId;
    document.mainCfop = cfop;
    document.workflowStatus = QStringLiteral("waiting_operation_link");
    return document;
}

} // namespace

class FiscalEntryRulesTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Members are initialised in declaration order, so fixture_ exists before this reference into
    // it is bound.
    FakeBackend &backend_ = fixture_.backend;

    // Constructs the state and waits up to 10 seconds for loading() to turn false. On a timeout it
    // returns null, so callers fail at QVERIFY(state) instead of asserting on a half-loaded state.
    std::unique_ptr<FiscalEntryViewState> loadedState(QList<BranchConfig> branches)
    {
        auto state = std::make_unique<FiscalEntryViewState>(std::move(branches), nullptr, nullptr);
        if (!QTest::qWaitFor([&] { return !state->loading(); }, 10000))
            return nullptr;
        return state;
    }

    // Fills the form with a rule the save accepts.
    static void fillForm(FiscalEntryViewState &state, const FiscalEntryOperationOption &operation)
    {
        // The branch is chosen before the operation because a branch change clears the chosen
        // operation, as branchChangeClearsTheOperation shows.
        state.selectRuleBranch(operation.branchId);
        // The CFOPs are padded with spaces so the save must trim them: "  5403 " goes out as
        // "5403" and " 1403" as "1403".
        state.mainCfopController().setText(QStringLiteral("  5403 "));
        state.entryCfopController().setText(QStringLiteral(" 1403"));
        state.selectOperation(operation);
    }

private slots:
    void initTestCase()
    {
        // The theme and the fixture are set up once per run; only the backend routes are reset per
        // test.
        applyApplicationTheme(Brightness::light);
        QVERIFY(fixture_.start());
    }
    void init()
    {
        // After the reset every default route is registered again, so an override from one test
        // cannot leak into the next. One example is the empty operations list in
        // saveWarnsBeforeSending.
        QVERIFY(fixture_.reset());
        backend_.on("GET", documentsPath, FakeReply::json(Json::array()));
        backend_.on("GET", summaryPath, FakeReply::json({ { "launchedToday", 0 } }));
        backend_.on("GET", rulesPath, FakeReply::json(Json::array()));
        backend_.on("GET", operationsPath, FakeReply::json(operationsReply));
        // The default PUT reply succeeds. The failure tests replace this route with a refusal or a
        // dropped reply.
        backend_.on("PUT", rulesPath, FakeReply::json({ { "id", 90 } }));
    }

    // The body's keys in their order, trimmed texts, numbers or null, the
    // suppliers in every mode and enabled always true.
    void saveSendsTheRuleShown_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("suppliers");
        QTest::addColumn<qint64>("operationId");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("product rule for listed suppliers")
            << "product_suppliers"
            << " 11222333000181, 22333444000181 " << qint64(31)
            << QByteArray(R"({"branchId":"1","mainCfop":"5403","entryCfop":"1403","vireveveOperationId":31,)"
                          R"("vireveveOperationCode":12,"operationDescription":"Compra para revenda ST",)"
                          R"("taxRuleMode":"product_suppliers",)"
                          R"("productRuleSupplierDocuments":"11222333000181, 22333444000181","enabled":true})");
        // The xml mode still sends the supplier text, trimmed from "  111  " to "111".
        QTest::newRow("xml keeps a supplier list typed before")
            << "xml"
            << "  111  " << qint64(31)
            << QByteArray(R"({"branchId":"1","mainCfop":"5403","entryCfop":"1403","vireveveOperationId":31,)"
                          R"("vireveveOperationCode":12,"operationDescription":"Compra para revenda ST",)"
                          R"("taxRuleMode":"xml","productRuleSupplierDocuments":"111","enabled":true})");
        // Operation 32 has code 0 and goes out as "vireveveOperationCode":0. A blank supplier list
        // goes out as an empty string, not null.
        QTest::newRow("code zero still counts")
            << "product_all"
            << "" << qint64(32)
            << QByteArray(R"({"branchId":"1","mainCfop":"5403","entryCfop":"1403","vireveveOperationId":32,)"
                          R"("vireveveOperationCode":0,"operationDescription":"Sem codigo",)"
                          R"("taxRuleMode":"product_all","productRuleSupplierDocuments":"","enabled":true})");
    }
    void saveSendsTheRuleShown()
    {
        QFETCH(QString, mode);
        QFETCH(QString, suppliers);
        QFETCH(qint64, operationId);
        QFETCH(QByteArray, body);
        // The state is loaded with two branches.
        auto state = loadedState({ ruleBranch("1"), ruleBranch("2") });
        QVERIFY(state);
        RuleToasts toasts;
        toasts.watch(*state);
        // The operation is taken from the loaded list, so the code and description sent come from
        // the backend reply.
        const auto operation = std::find_if(state->operations().begin(), state->operations().end(),
            [&](const FiscalEntryOperationOption &o) { return o.id == operationId; });
        QVERIFY(operation != state->operations().end());
        fillForm(*state, *operation);
        state->setTaxRuleMode(mode);
        state->supplierDocumentsController().setText(suppliers);
        // The traffic from the first load is cleared, so the counts below see only the save and
        // the reload it triggers.
        backend_.clearRequests();

        awaitTask(state->saveRule());

        const auto puts = backend_.requestsTo(rulesPath);
        // requestsTo also returns the GETs of the reload after the save, so the PUT is picked out
        // by its method.
        const auto put = std::find_if(puts.begin(), puts.end(), [](const auto &r) { return r.method == "PUT"; });
        QVERIFY(put != puts.end());
        // A byte comparison also pins the key order and the compact spacing, not just the values.
        QCOMPARE(put->body, body);
        QVERIFY(put->header("content-type").startsWith("application/json"));
        QCOMPARE(toasts.lines, QStringList { "s:Vinculo CFOP/operacao salvo." });
        // The form starts over, but on the same branch, and the screen reloads.
        QCOMPARE(state->ruleBranchId(), QStringLiteral("1"));
        for (TextController *field : { &state->mainCfopController(), &state->entryCfopController(),
                 &state->operationIdController(), &state->operationCodeController(),
                 &state->operationDescriptionController(), &state->supplierDocumentsController() })
            QVERIFY(field->text().isEmpty());
        QVERIFY(state->selectedOperationKey().isEmpty());
        // After a successful save the mode falls back to "xml", whatever mode was saved.
        QCOMPARE(state->taxRuleMode(), QStringLiteral("xml"));
        QVERIFY(!state->savingRule());
        // Each list is fetched exactly once after the save, since the first load's requests were
        // cleared.
        QCOMPARE(backend_.countOf("GET", documentsPath), 1);
        QCOMPARE(backend_.countOf("GET", rulesPath), 1);
    }

    // The form stops itself before any request; the rule saved is the rule
    // shown, so a branch or an operation that is no longer listed counts as
    // none chosen.
    void saveWarnsBeforeSending_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no branch at all") << "noBranches" << branchWarning;
        QTest::newRow("branch no longer listed") << "branchGone" << branchWarning;
        QTest::newRow("blank received CFOP") << "blankMain" << branchWarning;
        QTest::newRow("blank entry CFOP") << "blankEntry" << branchWarning;
        QTest::newRow("no operation chosen") << "noOperation" << operationWarning;
        QTest::newRow("operation gone after a reload") << "operationGone" << operationWarning;
        QTest::newRow("listed suppliers missing") << "noSuppliers" << supplierWarning;
    }
    void saveWarnsBeforeSending()
    {
        QFETCH(QString, setup);
        QFETCH(QString, warning);
        // With no branches nothing can be selected. The CFOPs are typed directly because fillForm
        // would select a branch.
        const QList<BranchConfig> branches =
            setup == "noBranches" ? QList<BranchConfig> {} : QList<BranchConfig> { ruleBranch("1"), ruleBranch("2") };
        auto state = loadedState(branches);
        QVERIFY(state);
        if (setup == "noBranches") {
            state->mainCfopController().setText(QStringLiteral("5403"));
            state->entryCfopController().setText(QStringLiteral("1403"));
        } else {
            // Every other case starts from a complete form for operation 31 of branch "1" and then
            // breaks a single field. This gives each row exactly one warning.
            fillForm(*state, state->operations().front());
        }
        if (setup == "branchGone")
            state->setBranches({ ruleBranch("2") });
        if (setup == "blankMain")
            state->mainCfopController().setText(QStringLiteral("   "));
        if (setup == "blankEntry")
            state->entryCfopController().setText({});
        if (setup == "noOperation")
            state->selectOperation(std::nullopt);
        if (setup == "operationGone") {
            // Reloading an empty list leaves the operation id in its field while no listed option
            // matches it any more.
            backend_.on("GET", operationsPath, FakeReply::json(Json::array()));
            awaitTask(state->loadOperations());
            QVERIFY(!state->operationIdController().text().isEmpty()); // still carried
        }
        if (setup == "noSuppliers") {
            state->setTaxRuleMode(QStringLiteral("product_suppliers"));
            state->supplierDocumentsController().setText(QStringLiteral("  "));
        }
        // Toasts are watched only from here on, so anything emitted while setting up the form is
        // not counted.
        RuleToasts toasts;
        toasts.watch(*state);
        backend_.clearRequests();

        awaitTask(state->saveRule());

        QCOMPARE(toasts.lines, QStringList { "w:" + warning });
        // The warning stops the save before any PUT, and savingRule is not left set by the early
        // return.
        QCOMPARE(backend_.countOf("PUT", rulesPath), 0);
        QVERIFY(!state->savingRule());
    }

    // A refused or unanswered save keeps what was typed.
    void saveFailureKeepsTheForm_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("toast");
        // A refused reply shows its message after errors::reasonPrefix. A dropped reply has no
        // message, so errors::fallbackText is shown.
        QTest::newRow("refused") << false << QString("e:" + errors::reasonPrefix + "CFOP de entrada invalido.");
        QTest::newRow("no reply") << true << QString("e:" + errors::fallbackText);
    }
    void saveFailureKeepsTheForm()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, toast);
        auto state = loadedState({ ruleBranch("1") });
        QVERIFY(state);
        fillForm(*state, state->operations().front());
        // The refusal is a 422 whose JSON body carries the message.
        backend_.on("PUT", rulesPath,
            dropped ? FakeReply::dropped() : FakeReply::json({ { "message", "CFOP de entrada invalido." } }, 422));
        RuleToasts toasts;
        toasts.watch(*state);
        backend_.clearRequests();

        awaitTask(state->saveRule());

        QCOMPARE(toasts.lines, QStringList { toast });
        // The text is still untrimmed, which shows the form was neither reset nor normalised on
        // failure.
        QCOMPARE(state->mainCfopController().text(), QStringLiteral("  5403 "));
        // The selection key is the branch id and the operation id joined by "|": branch "1" and id
        // 31 give "1|31".
        QCOMPARE(state->selectedOperationKey(), QStringLiteral("1|31"));
        QVERIFY(!state->savingRule());
        // A failed save fetches no documents again.
        QCOMPARE(backend_.countOf("GET", documentsPath), 0);
    }

    void savingFlagLastsWhileTheRequestRuns()
    {
        auto state = loadedState({ ruleBranch("1") });
        QVERIFY(state);
        fillForm(*state, state->operations().front());
        // The gate holds the PUT until release, so the flag can be read while the request is still
        // open.
        FakeGate gate = backend_.hold("PUT", rulesPath);
        auto save = state->saveRule();
        // Waits until the request has actually reached the gate before reading the flag.
        QTRY_COMPARE(gate.waiting(), 1);
        QVERIFY(state->savingRule());
        gate.release();
        awaitTask(std::move(save));
        QVERIFY(!state->savingRule());
    }

    // The deletion asks first; only a yes sends the DELETE of that rule.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("rule");
        // The answer is mapped to yes, no or cancel, the last standing for the dialog being
        // closed.
        QTest::addColumn<int>("answer"); // 1 yes, 0 Cancelar, -1 closed
        QTest::addColumn<QString>("operationText");
        QTest::newRow("yes, by id")
            << R"({"id": 11, "mainCfop": "5403", "vireveveOperationId": 31, "vireveveOperationCode": 12})" << 1 << "31";
        QTest::newRow("yes, by code") << R"({"id": 12, "mainCfop": "5102", "vireveveOperationCode": 10})" << 1 << "10";
        QTest::newRow("Cancelar") << R"({"id": 13, "mainCfop": "5949"})" << 0 << "-";
        QTest::newRow("closed") << R"({"id": 13, "mainCfop": "5949"})" << -1 << "-";
    }
    void deleteAsksFirst()
    {
        QFETCH(QString, rule);
        QFETCH(int, answer);
        QFETCH(QString, operationText);
        const FiscalEntryOperationRule value = FiscalEntryOperationRule::fromJson(Json::parse(rule.toStdString()));
        // FakeDialogs hands out its queued answers one per prompt; each row queues exactly one.
        auto dialogs = std::make_shared<platform::FakeDialogs>(
            QList<platform::DialogAnswer> { answer == 1 ? platform::DialogAnswer::yes()
                    : answer == 0                       ? platform::DialogAnswer::no()
                                                        : platform::DialogAnswer::cancel() });
        // The fake dialogs are installed only for this scope, which covers the whole test.
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        // The DELETE path is the rules path plus the rule id, for example
        // ".../operation-rules/11".
        const QString path = rulesPath + "/" + QString::number(value.id);
        backend_.on("DELETE", path, FakeReply::json({ { "deleted", true } }));
        auto state = loadedState({ ruleBranch("1") });
        QVERIFY(state);
        RuleToasts toasts;
        toasts.watch(*state);
        backend_.clearRequests();

        awaitTask(state->deleteOperationRule(value));

        // Exactly one prompt is raised, whatever the answer.
        QCOMPARE(dialogs->asked().size(), 1);
        const platform::DialogRequest &asked = dialogs->lastAsked();
        QCOMPARE(asked.title, QStringLiteral("Remover vinculo CFOP?"));
        QCOMPARE(asked.text,
            "O vinculo do CFOP " + value.mainCfop + " com a operacao " + operationText
                + " sera removido. Notas que dependerem dele voltarao a pedir vinculo antes do lancamento.");
        QCOMPARE(asked.labels, QStringList({ "Remover", "Cancelar" }));
        QCOMPARE(asked.icon, QStringLiteral("delete"));
        if (answer == 1) {
            QCOMPARE(backend_.countOf("DELETE", path), 1);
            QCOMPARE(toasts.lines, QStringList { "s:Vinculo CFOP removido." });
            QCOMPARE(backend_.countOf("GET", rulesPath), 1);
        } else {
            // On no or cancel not a single request is sent, not even a reload of the rules.
            QVERIFY(backend_.requests().empty());
            QVERIFY(toasts.lines.isEmpty());
        }
    }

    void deleteFailures_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << false << QString("e:" + errors::reasonPrefix + "Regra em uso.");
        QTest::newRow("no reply") << true << QString("e:" + errors::fallbackText);
    }
    void deleteFailures()
    {
        QFETCH(bool, dropped);
        QFETCH(QString, toast);
        auto dialogs =
            std::make_shared<platform::FakeDialogs>(QList<platform::DialogAnswer> { platform::DialogAnswer::yes() });
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        // The 409 comes back as raw text. Its message is still read from the body and shown after
        // reasonPrefix.
        backend_.on("DELETE", rulesPath + "/11",
            dropped ? FakeReply::dropped() : FakeReply::text("{\"message\": \"Regra em uso.\"}", 409));
        auto state = loadedState({ ruleBranch("1") });
        QVERIFY(state);
        RuleToasts toasts;
        toasts.watch(*state);
        backend_.clearRequests();
        // The rule carries only an id and a CFOP. The DELETE path is built from id 11, so it
        // matches the route above.
        FiscalEntryOperationRule rule;
        rule.id = 11;
        rule.mainCfop = QStringLiteral("5403");

        awaitTask(state->deleteOperationRule(rule));

        QCOMPARE(toasts.lines, QStringList { toast });
        // A failed delete does not reload the rules.
        QCOMPARE(backend_.countOf("GET", rulesPath), 0);
    }

    // The tile's prefill takes the document's branch and CFOP and starts the
    // rest of the form over; it leaves the card as it was.
    void prefillFromADocument()
    {
        auto state = loadedState({ ruleBranch("1"), ruleBranch("2") });
        QVERIFY(state);
        RuleToasts toasts;
        toasts.watch(*state);
        // Each field the prefill must reset is set to something first, so its reset can be seen.
        state->entryCfopController().setText(QStringLiteral("1102"));
        state->supplierDocumentsController().setText(QStringLiteral("111"));
        state->setTaxRuleMode(QStringLiteral("product_all"));
        state->selectOperation(state->operations().front());

        state->prepareOperationLinkFromDocument(documentWithCfop(QStringLiteral("2"), QStringLiteral("6102")));

        QCOMPARE(state->ruleBranchId(), QStringLiteral("2"));
        QCOMPARE(state->mainCfopController().text(), QStringLiteral("6102"));
        QVERIFY(state->entryCfopController().text().isEmpty());
        QVERIFY(state->supplierDocumentsController().text().isEmpty());
        QCOMPARE(state->taxRuleMode(), QStringLiteral("xml"));
        QVERIFY(state->selectedOperationKey().isEmpty());
        QVERIFY(state->operationIdController().text().isEmpty());
        QVERIFY(!state->rulesExpanded());
        QCOMPARE(toasts.lines,
            QStringList { "s:Filial e CFOP recebido preenchidos. Informe o CFOP de entrada, escolha a operacao do "
                          "Vireveve e salve a regra." });

        toasts.lines.clear();
        state->entryCfopController().setText(QStringLiteral("2102"));
        // A document without a CFOP only gives the warning. The branch stays "2" though the
        // document names "1", and the typed entry CFOP is kept.
        state->prepareOperationLinkFromDocument(documentWithCfop(QStringLiteral("1"), QString()));
        QCOMPARE(toasts.lines, QStringList { "w:Esta nota nao trouxe CFOP recebido." });
        QCOMPARE(state->ruleBranchId(), QStringLiteral("2"));
        QCOMPARE(state->entryCfopController().text(), QStringLiteral("2102"));
    }

    void branchChangeClearsTheOperation()
    {
        auto state = loadedState({ ruleBranch("1"), ruleBranch("2") });
        QVERIFY(state);
        // A hand-built option with the same branch and id as the loaded operation 31.
        state->selectOperation(option("1", 31, 12, "Compra para revenda ST"));
        QCOMPARE(state->selectedOperationKey(), QStringLiteral("1|31"));
        QCOMPARE(state->operationCodeController().text(), QStringLiteral("12"));
        QCOMPARE(state->operationDescriptionController().text(), QStringLiteral("Compra para revenda ST"));
        int changes = 0;
        // The branch switch must emit a single changed signal carrying the ruleForm flag, not one
        // signal per cleared field.
        connect(state.get(), &FiscalEntryViewState::changed, this, [&](FiscalEntryChanges what) {
            QVERIFY(what & FiscalEntryChange::ruleForm);
            ++changes;
        });

        state->selectRuleBranch(QStringLiteral("2"));

        QCOMPARE(changes, 1);
        QCOMPARE(state->ruleBranchId(), QStringLiteral("2"));
        QVERIFY(state->selectedOperationKey().isEmpty());
        QVERIFY(state->operationIdController().text().isEmpty());
        QVERIFY(state->operationCodeController().text().isEmpty());
        QVERIFY(state->operationDescriptionController().text().isEmpty());
    }

    // On the screen: a tile's prefill fills the rule form, the card unfolds,
    // a chip's remove button deletes its rule and a tile's button reaches
    // its document action.
    void screenWiresTheCardsToTheState()
    {
        // Only document 5 waits for an operation link; document 6 is already launched. The card is
        // expected to show a single tile.
        backend_.on("GET", documentsPath, FakeReply::json(Json::parse(R"([
            {"id": 5, "branchId": "2", "workflowStatus": "waiting_operation_link", "mainCfop": "6102",
             "number": "48213", "reason": "CFOP 6102 sem regra."},
            {"id": 6, "branchId": "1", "workflowStatus": "launched", "number": "1"}
        ])")));
        // One stored rule, so the rules card shows one chip.
        backend_.on("GET", rulesPath, FakeReply::json(Json::parse(R"([
            {"id": 11, "branchId": "1", "mainCfop": "5403", "entryCfop": "1403", "vireveveOperationId": 31}
        ])")));
        backend_.on("DELETE", rulesPath + "/11", FakeReply::json({ { "deleted", true } }));
        backend_.on("POST", documentsPath + "/5/retry", FakeReply::json({ { "ok", true } }));
        auto dialogs =
            std::make_shared<platform::FakeDialogs>(QList<platform::DialogAnswer> { platform::DialogAnswer::yes() });
        platform::ScopedPlatform scope({ .dialogs = dialogs });
        // The view builds its own state from the branches; the test reaches it through
        // view.state().
        FiscalEntryView view({ ruleBranch("1"), ruleBranch("2") }, nullptr, nullptr);
        view.resize(1400, 900);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        FiscalEntryViewState &state = view.state();
        QTRY_VERIFY(!state.loading());
        QTRY_COMPARE(view.documentsCard()->tiles().size(), 1);
        FiscalEntryDocumentTile *tile = view.documentsCard()->tiles().front();

        // The prefill fills the state, and the card's dropdown and CFOP input show the same
        // values.
        QTest::mouseClick(tile->button(FiscalEntryTileAction::prepareOperationLink), Qt::LeftButton);
        QCOMPARE(state.ruleBranchId(), QStringLiteral("2"));
        QCOMPARE(state.mainCfopController().text(), QStringLiteral("6102"));
        QCOMPARE(view.rulesCard()->branchDropdown()->dropdown()->value(), std::optional<QString>("2"));
        QCOMPARE(view.rulesCard()->mainCfopInput()->field()->text(), QStringLiteral("6102"));

        QTest::mouseClick(view.rulesCard()->expandButton(), Qt::LeftButton);
        QVERIFY(state.rulesExpanded());
        QCOMPARE(view.rulesCard()->expandButton()->label(), QStringLiteral("Retrair"));
        QCOMPARE(view.rulesCard()->chips().size(), 1);

        // Picking in the form's dropdowns goes to the state, and the save
        // sends what the form shows.
        const auto pick = [](LabeledDropdown<QString> *dropdown, int index) {
            dropdown->dropdown()->toggle();
            QTRY_VERIFY(dropdown->dropdown()->panel());
            QTest::mouseClick(dropdown->dropdown()->panel()->items().at(index), Qt::LeftButton);
            QTRY_VERIFY(!dropdown->dropdown()->isOpen());
        };
        FiscalEntryRulesCard *rules = view.rulesCard();
        // Item 0 is branch "1", replacing the "2" set by the prefill. The switch clears any chosen
        // operation, so the operation is picked only after it.
        pick(rules->branchDropdown(), 0);
        QCOMPARE(state.ruleBranchId(), QStringLiteral("1"));
        pick(rules->operationDropdown(), 0);
        QCOMPARE(state.selectedOperationKey(), QStringLiteral("1|31"));
        QCOMPARE(
            rules->operationDropdown()->dropdown()->triggerText(), QStringLiteral("12 - Compra para revenda ST (E)"));
        // The supplier input is disabled under the xml mode and enabled once mode item 1,
        // product_suppliers, is picked.
        QVERIFY(!rules->supplierInput()->logicalEnabled());
        pick(rules->modeDropdown(), 1);
        QCOMPARE(state.taxRuleMode(), QStringLiteral("product_suppliers"));
        QVERIFY(rules->supplierInput()->logicalEnabled());
        state.entryCfopController().setText(QStringLiteral("2102"));
        state.supplierDocumentsController().setText(QStringLiteral("11222333000181"));
        backend_.clearRequests();
        QTest::mouseClick(rules->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(backend_.countOf("PUT", rulesPath), 1);
        // The JSON comparison ignores key order. mainCfop is still "6102" from the prefill,
        // because the branch switch kept the CFOP.
        QCOMPARE(backend_.requestsTo(rulesPath).front().json(),
            Json::parse(R"({"branchId": "1", "mainCfop": "6102", "entryCfop": "2102", "vireveveOperationId": 31,
                "vireveveOperationCode": 12, "operationDescription": "Compra para revenda ST",
                "taxRuleMode": "product_suppliers", "productRuleSupplierDocuments": "11222333000181",
                "enabled": true})"));
        QTRY_VERIFY(!state.savingRule() && !state.loading());
        // After the save the card's inputs show the cleared form and the mode label is back to
        // xml.
        QCOMPARE(rules->mainCfopInput()->field()->text(), QString());
        QCOMPARE(rules->modeDropdown()->dropdown()->triggerText(), QStringLiteral("Usar tributacao do XML"));
        backend_.clearRequests();
        // The fake dialogs answer yes, so the chip's delete button goes through to the DELETE of
        // rule 11.
        view.rulesCard()->chips().front()->deleteButton()->click();
        QTRY_COMPARE(backend_.countOf("DELETE", rulesPath + "/11"), 1);
        QTRY_VERIFY(!state.loading());

        // The tile is fetched again after the reloads instead of reusing the earlier pointer.
        tile = view.documentsCard()->tiles().front();
        QTest::mouseClick(tile->button(FiscalEntryTileAction::retry), Qt::LeftButton);
        QTRY_COMPARE(backend_.countOf("POST", documentsPath + "/5/retry"), 1);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in this .cpp file.
VARNO_TEST_MAIN(FiscalEntryRulesTest)
#include "tst_fiscal_entry_rules.moc"
