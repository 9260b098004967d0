/*
 * Drives the product detail through a real HTTP client against a FakeBackend whose routes, held
 * gates and recorded requests let each test fix what the server answers and when. DetailWindow
 * builds a ProductHistoryLoader inside a sized window, the way the dialog's card does, and routes
 * history loads and consultations through a ProductsViewState. Each test then checks the requests
 * that went out, the loader's state and the widgets, looked up by object name. init installs
 * default history routes, a clipboard, a platform scope and a fresh state before every test, and
 * cleanup tears them down in reverse. Several rows also save screen grabs in light and dark
 * themes.
 */
#include "api/LocalControlHttpClient.h"
#include "features/products/ProductDetailBody.h"
#include "features/products/ProductDetailDialog.h"
#include "features/products/ProductFiscalConsultation.h"
#include "features/products/ProductHistoryLoader.h"
#include "features/products/ProductPhoto.h"
#include "features/products/ProductsViewState.h"
#include "helpers/Clock.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "support/BackendFixture.h"
#include "support/PlatformFakes.h"
#include "support/ProductSamples.h"
#include "support/ScreenGrab.h"
#include "support/StartedTask.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/PageListView.h"
#include "widgets/ViewText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace varno;
using namespace varno::testing;
using namespace std::chrono_literals;

namespace {
// Each history load makes three GET requests, to the audit, tax and topics routes. The image route
// is fetched separately, by the photo.
const QString auditPath = QStringLiteral("/api/monitor/products/audit-logs");
const QString taxDetailsPath = QStringLiteral("/api/monitor/products/tax-details");
const QString topicsPath = QStringLiteral("/api/monitor/products/return-topics");
const QString consultNowPath = QStringLiteral("/api/monitor/products/consult-now");
const QString imagePath = QStringLiteral("/api/monitor/products/image");

// Builds one audit row that changes the given field from "1" to "2". The history section is
// expected to render it as "<FIELD>: 1 → 2", as in "CEST: 1 → 2".
Json auditEntry(qint64 id, const char *occurredAt, const char *field = "ncm")
{
    return Json { { "id", id }, { "occurredAt", occurredAt }, { "actionType", "product_return_applied" },
        { "fieldName", field }, { "oldValue", "1" }, { "newValue", "2" } };
}

// The reply of a successful consultation for productCode. Its endpoints array holds two objects
// and a bare 7, and only the two objects are expected on screen. When productCode differs from the
// detail's product, the reply counts as one for another product.
Json consultReply(const char *productCode = "10001", const char *description = "Arroz consultado")
{
    return Json { { "branchId", "1" }, { "productCode", productCode }, { "message", "Consulta concluida." },
        { "checkedAt", "2026-03-10T12:20:00Z" },
        { "endpoints",
            Json::array({ Json { { "name", "Cadastro" }, { "success", true }, { "message", "Encontrado." } },
                Json { { "name", "Tributacao" }, { "success", false }, { "message", "Sem resposta." } }, 7 }) },
        { "product",
            Json { { "code", productCode }, { "branchId", "1" }, { "description", description },
                { "branch", "Loja Centro" } } } };
}

// Declared ahead of its definition so that pngReply can use it.
QByteArray pngBytes();

FakeReply pngReply()
{
    // The text reply carries the raw PNG bytes, and setting the content type afterwards makes the
    // photo treat them as an image.
    FakeReply reply = FakeReply::text(pngBytes());
    reply.contentType = "image/png";
    return reply;
}

QByteArray pngBytes()
{
    // The 12 by 10 size is the one the photo test later compares against the loaded image.
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Logs the missing name before returning null, so that a failed lookup names the widget in the
// test output.
template <typename T> T *childNamed(const QWidget *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    if (!child)
        qWarning("no child named %s", qPrintable(name));
    return child;
}

// Collects the text of every ThemedText with this object name under root. An empty list means
// nothing with that name is shown.
QStringList themedTexts(const QWidget *root, const QString &name)
{
    QStringList texts;
    for (const ThemedText *text : root->findChildren<ThemedText *>(name))
        texts << text->text();
    return texts;
}

void clickWidget(QWidget *widget)
{
    // Clicks at the widget's own centre, so the press lands inside it whatever its position in the
    // window.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A window of a given size holding the detail's loader, as the dialog's card
// holds it.
struct DetailWindow {
    // Owns the window. The loader and layout are parented to it and go with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ProductHistoryLoader *loader = nullptr;
    // Counts calls of the loader's close callback. The failure view's close button is expected to
    // raise it to 1.
    int closes = 0;

    // When consult is empty, consultations go through the state's consultProductNow. Both
    // callbacks capture a QPointer to the state rather than a reference. The close callback
    // captures this, so a DetailWindow must stay where it was built and must not be copied or
    // moved.
    DetailWindow(
        ProductsViewState &state, QSize size, ProductIntegration product = sampleProduct(), ProductConsult consult = {})
    {
        window->resize(size);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        QPointer<ProductsViewState> held(&state);
        if (!consult)
            consult = [held](ProductIntegration item) { return held->consultProductNow(std::move(item)); };
        loader = new ProductHistoryLoader(
            std::move(product), ProductDetailDialog::isCompactFor(size),
            [held](ProductIntegration item) { return held->loadProductHistory(std::move(item)); }, std::move(consult),
            [this] { ++closes; }, window.get());
        column->addWidget(loader);
        window->show();
    }
    // Null until the history has loaded. The tests wait on it becoming non-null as the sign of a
    // finished first load.
    ProductHistoryContent *content() const { return loader->content(); }
};
} // namespace

class ProductDetailTest : public QObject {
    Q_OBJECT
    BackendFixture fixture_;
    // Bound to the fixture's backend, so route and request calls read shortly. fixture_ must stay
    // declared before it.
    FakeBackend &backend_ = fixture_.backend;
    std::shared_ptr<platform::FakeClipboard> clipboard_;
    std::unique_ptr<platform::ScopedPlatform> platform_;
    std::unique_ptr<ProductsViewState> state_;

    // Installs the four routes one detail needs. By default the audit route returns one entry, the
    // tax and topics routes return nothing, and the image route returns 404, so the photo falls
    // back unless a test routes a PNG.
    void serveHistory(const Json &audit = Json::array({ auditEntry(3, "2026-03-01T10:00:00-03:00") }))
    {
        backend_.on("GET", auditPath, FakeReply::json(audit));
        backend_.on("GET", taxDetailsPath, FakeReply::json(Json { { "rules", Json::array() } }));
        backend_.on("GET", topicsPath, FakeReply::json(Json::array()));
        backend_.on("GET", imagePath, FakeReply::text("", 404));
    }

private slots:
    void initTestCase()
    {
        applyApplicationTheme(Brightness::light);
        // The control key given here is the one the photo test later expects in each request's
        // header.
        QVERIFY(fixture_.start({ .controlKey = QStringLiteral("chave-de-teste") }));
    }
    void init()
    {
        // Resetting first clears the previous test's routes, gates and recorded requests before
        // the defaults go back in.
        QVERIFY(fixture_.reset());
        serveHistory();
        clipboard_ = std::make_shared<platform::FakeClipboard>();
        platform::Services fakes;
        fakes.clipboard = clipboard_;
        // Tests read clipboard_ to see what a copy put on the clipboard.
        platform_ = std::make_unique<platform::ScopedPlatform>(std::move(fakes));
        // The state starts with no branches, and nothing refreshes it.
        state_ = std::make_unique<ProductsViewState>(QList<BranchConfig> {}, RefreshMonitorData {});
    }
    void cleanup()
    {
        // The state goes before the platform scope, and toasts are released, so nothing from one
        // test outlives its services. The theme returns to light because some rows switch to dark.
        state_.reset();
        OAlert::releaseAll();
        platform_.reset();
        applyApplicationTheme(Brightness::light);
    }

    void theThreeHistoryRequestsGoOutTogether_data()
    {
        // period "all" leaves the filter untouched. Any other value is set on the state first and
        // is expected to reach the audit query as activityPeriod.
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("auditQuery");
        QTest::newRow("no period") << "all"
                                   << "branchId=1&productCode=10001&pageSize=80";
        QTest::newRow("last 7 days") << "7d"
                                     << "branchId=1&productCode=10001&pageSize=80&activityPeriod=7d";
    }
    void theThreeHistoryRequestsGoOutTogether()
    {
        QFETCH(QString, period);
        QFETCH(QString, auditQuery);
        // Setting the filter reloads the products page. The test waits for that load and for the
        // backend to settle, then clears the recorded requests so that the first audit request
        // recorded is the detail's own.
        if (period != QLatin1String("all")) {
            state_->setActivityPeriodFilter(period);
            QTRY_VERIFY(!state_->pageLoading());
            QVERIFY(backend_.settle());
            backend_.clearRequests();
        }
        // Holding all three routes keeps every reply back, so the loader stays in its loading view
        // while the test counts waiting requests.
        FakeGate audit = backend_.hold("GET", auditPath);
        FakeGate tax = backend_.hold("GET", taxDetailsPath);
        FakeGate topics = backend_.hold("GET", topicsPath);
        DetailWindow detail(*state_, QSize(1280, 800));
        QVERIFY(detail.loader->state()->loading());
        QVERIFY(detail.loader->findChild<QWidget *>(QStringLiteral("productDetailLoading")));
        // All three wait at once: none waits for another's reply.
        QTRY_COMPARE(audit.waiting() + tax.waiting() + topics.waiting(), 3);
        const RecordedRequest sent = backend_.requestsTo(auditPath).front();
        // Only the part after '?' is compared. For the "last 7 days" row that is the plain query
        // with "&activityPeriod=7d" added after pageSize=80.
        QCOMPARE(QString::fromLatin1(sent.target.mid(sent.target.indexOf('?') + 1)), auditQuery);
        audit.release();
        tax.release();
        topics.release();
        QTRY_VERIFY(detail.content());
        QVERIFY(!detail.loader->state()->loading());
        // The default audit route has one entry, so after release the data holds exactly one row.
        QCOMPARE(detail.loader->state()->data()->auditLogs.size(), 1);
    }

    void theHistoryShowsAtMostThePageItAskedFor()
    {
        Json audit = Json::array();
        // 85 entries against the page size of 80 sent in the query. Both the loaded data and the
        // rendered list are expected to stop at 80, dropping the last 5.
        for (int id = 1; id <= 85; ++id)
            audit.push_back(auditEntry(id, "2026-03-01T10:00:00-03:00"));
        serveHistory(audit);
        DetailWindow detail(*state_, QSize(1100, 720));
        QTRY_VERIFY(detail.content());
        QCOMPARE(detail.loader->state()->data()->auditLogs.size(), 80);
        detail.content()->selectSection(ProductDetailSection::history);
        QTRY_VERIFY(detail.loader->findChild<PageListView *>(QStringLiteral("productHistoryRows")));
        QCOMPARE(
            detail.loader->findChild<PageListView *>(QStringLiteral("productHistoryRows"))->model()->rowCount(), 80);
    }

    void returnTopicsTimeOutLeavesTheRestOfTheDetail()
    {
        // With manual time, the topics time-out only fires when the test advances the clock. It
        // does not depend on real waiting.
        Clock::useManualTime();
        backend_.on("GET", topicsPath, FakeReply::json(Json::array()));
        // The route is set first so the held request has a reply to give when the gate finally
        // opens.
        FakeGate never = backend_.hold("GET", topicsPath);
        // Releases the gate however the test ends, so the held request does not outlive the test.
        const auto release = qScopeGuard([&never] { never.release(); });
        DetailWindow detail(*state_, QSize(1280, 800));
        // The long real-time limits only bound polling. The time-out itself comes from the clock
        // advance below.
        QTRY_COMPARE_WITH_TIMEOUT(never.waiting(), 1, 30000);
        Clock::advance(20s); // the topics' limit
        QTRY_VERIFY_WITH_TIMEOUT(detail.content(), 30000);
        const ProductHistoryData &data = *detail.loader->state()->data();
        // The audit and tax replies came back, so the loss of the topics leaves one audit row and
        // an error text only for the topics. The failure view must not appear.
        QCOMPARE(data.auditLogs.size(), 1);
        QVERIFY(data.returnTopics.isEmpty());
        QCOMPARE(data.returnTopicsError.value_or(QString()),
            QStringLiteral(
                "Não foi possível carregar os retornos por assunto. Reabra o detalhe para tentar novamente."));
        QVERIFY(!detail.loader->findChild<QWidget *>(QStringLiteral("productDetailFailure")));
    }

    void aFailedFirstLoadShowsTheFailureView_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // A server error carrying its own message and a 200 with a non-JSON body must both end in
        // the same generic failure text, not in the server's message.
        QTest::newRow("audit log 500") << 500 << QByteArray("{\"message\":\"falha interna\"}");
        QTest::newRow("audit log not JSON") << 200 << QByteArray("<html>");
    }
    void aFailedFirstLoadShowsTheFailureView()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        backend_.on("GET", auditPath, FakeReply::text(body, status));
        DetailWindow detail(*state_, QSize(1280, 800));
        QTRY_VERIFY(detail.loader->findChild<QWidget *>(QStringLiteral("productDetailFailure")));
        QVERIFY(!detail.content());
        QCOMPARE(themedTexts(detail.loader, QStringLiteral("productDetailFailureText")),
            QStringList { QStringLiteral("Não foi possível carregar os detalhes do produto.") });
        // The failure view has its own close button, and clicking it reaches the loader's close
        // callback once.
        auto *close = childNamed<OButton>(detail.loader, QStringLiteral("productDetailFailureClose"));
        QCOMPARE(close->label(), QStringLiteral("Fechar"));
        clickWidget(close);
        QTRY_COMPARE(detail.closes, 1);
    }

    void consultations_data()
    {
        // route picks one of six answers set up in consultations: "ok", "other", "bad product",
        // "slow", "reload fails" and, for anything else, a bare reply.
        QTest::addColumn<QString>("route"); // how the consult-now route answers
        QTest::addColumn<QStringList>("shown"); // error, message and lines of the box
        QTest::addColumn<bool>("reloaded");
        QTest::addColumn<QString>("title"); // of the header afterwards
        const QString failed = QStringLiteral("Não foi possível concluir a consulta. Reabra o detalhe para conferir o "
                                              "estado atual antes de tentar novamente.");
        // The expected 09:20 is the reply's 12:20 UTC checkedAt moved back three hours. The title
        // changes to the reply product's description, and the history reloads once.
        QTest::newRow("answered and reloaded") << "ok"
                                               << QStringList { "Consulta concluida.", "Consultado em 10/03/2026 09:20",
                                                      "Cadastro: Encontrado.", "Tributacao: Sem resposta." }
                                               << true << "Arroz consultado";
        // A reply whose productCode is 10002 is refused with its own message. There is no reload,
        // and the sample title stays.
        QTest::newRow("reply for another product")
            << "other"
            << QStringList { "A resposta não corresponde a este produto. Reabra o detalhe para conferir o estado "
                             "atual." }
            << false << "Arroz tipo 1 5 kg";
        QTest::newRow("time-out") << "slow" << QStringList { failed } << false << "Arroz tipo 1 5 kg";
        // The reply has only branch and product code. The box shows a default message, which is
        // spelled differently from the reply text in the other rows, and the history still
        // reloads.
        QTest::newRow("bare reply") << "bare" << QStringList { "Consulta concluída." } << true << "Arroz tipo 1 5 kg";
        // An unexpected field with a string value in the reply product gives the failed text above
        // the reply's lines. The history is not reloaded, and the title is not taken from it.
        QTest::newRow("reply product of the wrong types")
            << "bad product"
            << QStringList { failed, "Consulta concluida.", "Consultado em 10/03/2026 09:20", "Cadastro: Encontrado.",
                   "Tributacao: Sem resposta." }
            << false << "Arroz tipo 1 5 kg";
        // The consultation succeeds, but the audit route answers 503 afterwards. The reload-failed
        // text leads the lines, and the title still comes from the consultation reply rather than
        // from the reload.
        QTest::newRow("reload failed") << "reload fails"
                                       << QStringList { ProductHistoryLoaderState::reloadFailedText(),
                                              "Consulta concluida.", "Consultado em 10/03/2026 09:20",
                                              "Cadastro: Encontrado.", "Tributacao: Sem resposta." }
                                       << true << "Arroz consultado";
    }
    void consultations()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, shown);
        QFETCH(bool, reloaded);
        QFETCH(QString, title);
        // Manual time lets the "slow" row reach the consultation's limit by advancing the clock
        // instead of waiting.
        Clock::useManualTime();
        // Set only for the "slow" route. The guard opens the gate at the end so the held request
        // does not stay pending.
        std::optional<FakeGate> never;
        const auto release = qScopeGuard([&never] {
            if (never)
                never->release();
        });
        if (route == QLatin1String("ok") || route == QLatin1String("reload fails"))
            backend_.on("POST", consultNowPath, FakeReply::json(consultReply()));
        else if (route == QLatin1String("other"))
            backend_.on("POST", consultNowPath, FakeReply::json(consultReply("10002")));
        else if (route == QLatin1String("bad product")) {
            Json reply = consultReply();
            reply["product"]["activeInVireveve"] = "sim";
            backend_.on("POST", consultNowPath, FakeReply::json(reply));
        } else if (route == QLatin1String("slow")) {
            backend_.on("POST", consultNowPath, FakeReply::json(consultReply()));
            never = backend_.hold("POST", consultNowPath);
        } else
            backend_.on(
                "POST", consultNowPath, FakeReply::json(Json { { "branchId", "1" }, { "productCode", "10001" } }));

        DetailWindow detail(*state_, QSize(1280, 800));
        QTRY_VERIFY(detail.content());
        // Exactly one audit request before the click, so a second one afterwards can only be the
        // reload that follows a consultation.
        QCOMPARE(backend_.countOf("GET", auditPath), 1);
        // Switched after the first load, so only the reload after the consultation meets the 503.
        if (route == QLatin1String("reload fails"))
            backend_.on("GET", auditPath, FakeReply::text("indisponivel", 503));
        auto *box = childNamed<ProductVarnoFiscalConsultation>(detail.loader, QStringLiteral("productConsultation"));
        QVERIFY(box);
        QCOMPARE(box->button()->label(), QStringLiteral("Consultar agora"));
        clickWidget(box->button());
        ProductVarnoFiscalConsultationState *consultation = detail.content()->consultationState();
        // The state is busy straight after the click. The button's label only follows once the box
        // has redrawn, so the test waits on the label.
        QVERIFY(consultation->busy());
        QTRY_COMPARE(childNamed<OButton>(detail.loader, QStringLiteral("productConsultNow"))->label(),
            QStringLiteral("Consultando…"));
        if (never) {
            // The consultation never answers: the clock runs out its 200 s.
            QTRY_COMPARE_WITH_TIMEOUT(never->waiting(), 1, 30000);
            Clock::advance(200s);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!consultation->busy(), 30000);
        QTRY_COMPARE(childNamed<OButton>(detail.loader, QStringLiteral("productConsultNow"))->label(),
            QStringLiteral("Consultar agora"));
        // After any outcome the button is back to its idle label and enabled, so the consultation
        // can be asked again.
        QVERIFY(childNamed<OButton>(detail.loader, QStringLiteral("productConsultNow"))->logicalEnabled());

        // Built in the same order as the "shown" column: error, message, checked time, then one
        // line per endpoint.
        QStringList lines = themedTexts(detail.loader, QStringLiteral("productConsultationError"));
        lines << themedTexts(detail.loader, QStringLiteral("productConsultationMessage"))
              << themedTexts(detail.loader, QStringLiteral("productConsultationChecked"))
              << themedTexts(detail.loader, QStringLiteral("productConsultationEndpoint"));
        QCOMPARE(lines, shown);
        const QList<ThemedText *> endpoints =
            detail.loader->findChildren<ThemedText *>(QStringLiteral("productConsultationEndpoint"));
        // Each endpoint line carries its success flag as a property. Successful ones use the soft
        // text colour and failed ones the danger colour, as for "Tributacao" in the reply.
        for (ThemedText *endpoint : endpoints)
            QCOMPARE(endpoint->color(),
                endpoint->property("success").toBool() ? orvella(endpoint).textSoft : orvella(endpoint).danger);
        // reloaded true means the history was fetched a second time after the consultation.
        QCOMPARE(backend_.countOf("GET", auditPath), reloaded ? 2 : 1);
        QTRY_COMPARE(themedTexts(detail.loader, QStringLiteral("productDetailTitle")), QStringList { title });
        // Nothing was lost on screen: the content stays, not the failure view.
        QVERIFY(!detail.loader->findChild<QWidget *>(QStringLiteral("productDetailFailure")));
        QVERIFY(detail.loader->state()->data().has_value());
    }

    // A reply of 20,000 endpoints draws the first 50 and how many there are;
    // an item that is not an object counts for nothing.
    void manyEndpointsDrawTheFirst50()
    {
        ProductIntegration product;
        product.branchId = QStringLiteral("1");
        product.productCode = QStringLiteral("10001");
        // The bare 7 comes before the 20,000 objects, so the array holds 20,001 items while the
        // count below reads 20000.
        Json endpoints = Json::array({ 7 });
        for (int i = 0; i < 20000; ++i)
            endpoints.push_back({ { "name", "Rota " + std::to_string(i) }, { "message", "ok" }, { "success", true } });
        const Json reply = { { "branchId", "1" }, { "productCode", "10001" }, { "endpoints", endpoints } };
        ProductVarnoFiscalConsultationState state;
        // The box is built on its own with a consult callback that returns the reply directly, so
        // no backend request is involved.
        ProductVarnoFiscalConsultation box(
            product, [reply](ProductIntegration) -> QCoro::Task<Json> { co_return reply; }, {}, &state);
        QTest::mouseClick(childNamed<OButton>(&box, QStringLiteral("productConsultNow")), Qt::LeftButton);
        // Waiting until the reply is stored and the box is no longer busy ensures the lines have
        // been drawn before they are counted.
        QTRY_VERIFY(state.reply().has_value() && !state.busy());
        const QStringList lines = themedTexts(&box, QStringLiteral("productConsultationEndpoint"));
        QCOMPARE(lines.size(), 50);
        QCOMPARE(lines.front(), QStringLiteral("Rota 0: ok"));
        QCOMPARE(themedTexts(&box, QStringLiteral("productConsultationEndpointsMore")),
            QStringList { QStringLiteral("Mostrando 50 de 20000 endpoints.") });
    }

    void theSelectedSectionAndTheConsultationSurviveAReload()
    {
        // The consultation succeeds, so it triggers a reload. The test checks what that reload
        // keeps.
        backend_.on("POST", consultNowPath, FakeReply::json(consultReply()));
        DetailWindow detail(*state_, QSize(1280, 800));
        QTRY_VERIFY(detail.content());
        ProductHistoryContent *content = detail.content();
        clickWidget(childNamed<OButton>(detail.loader, QStringLiteral("productConsultNow")));
        // A second audit request shows that the consultation's reload went out.
        QTRY_COMPARE(backend_.countOf("GET", auditPath), 2);
        // content was taken before the click, so these checks run against the same object that
        // existed before the reload.
        QTRY_VERIFY(!content->consultationState()->busy());
        // The reply stays shown after the reload rebuilt the section.
        QTRY_COMPARE(themedTexts(detail.loader, QStringLiteral("productConsultationMessage")),
            QStringList { QStringLiteral("Consulta concluida.") });

        content->selectSection(ProductDetailSection::codes);
        QTRY_COMPARE(detail.loader->findChild<QWidget *>(QStringLiteral("productDetailSectionBody"))
                         ->property("section")
                         .toInt(),
            int(ProductDetailSection::codes));
        // The consultation state exists only while the summary is the shown section, so switching
        // to codes leaves none.
        QVERIFY(!content->consultationState());
        // Awaits a reload directly. The content object and the chosen section must both come
        // through it unchanged.
        awaitTask(detail.loader->state()->load());
        QCOMPARE(detail.content(), content);
        QCOMPARE(content->section(), ProductDetailSection::codes);

        // Back on the summary, the box starts afresh.
        content->selectSection(ProductDetailSection::summary);
        QTRY_VERIFY(detail.loader->findChild<ProductVarnoFiscalConsultation *>());
        QVERIFY(themedTexts(detail.loader, QStringLiteral("productConsultationMessage")).isEmpty());
    }

    void navigationAndPillsFollowTheWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QString>("theme");
        // 900 is narrow and 920 is wide, so the breakpoint lies between them. The dark rows check
        // the same split under the other theme.
        QTest::newRow("900 light") << 900 << false << "light";
        QTest::newRow("920 light") << 920 << true << "light";
        QTest::newRow("1280 dark") << 1280 << true << "dark";
        QTest::newRow("760 dark") << 760 << false << "dark";
    }
    void navigationAndPillsFollowTheWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(QString, theme);
        applyApplicationTheme(theme == QLatin1String("dark") ? Brightness::dark : Brightness::light);
        // With a PNG routed, the wide layout's photo can reach its loaded phase.
        backend_.on("GET", imagePath, pngReply());
        DetailWindow detail(*state_, QSize(width, 720));
        QTRY_VERIFY(detail.content());
        QTRY_COMPARE(detail.content()->wide(), wide);
        auto *navigation = childNamed<QWidget>(detail.loader, QStringLiteral("productDetailNavigation"));
        // Narrow layouts lay the navigation out horizontally. Wide ones use a vertical rail of
        // productDetailRailWidth.
        QCOMPARE(navigation->property("horizontal").toBool(), !wide);
        if (wide)
            QCOMPARE(navigation->width(), productDetailRailWidth);
        QStringList pills;
        for (const QWidget *pill : detail.loader->findChildren<QWidget *>(QStringLiteral("productStatusPill")))
            pills << pill->property("label").toString();
        // The status pills and the photo appear only in the wide layout. Narrow ones show neither.
        QCOMPARE(pills, wide ? QStringList({ "Ativo", "Monitorado" }) : QStringList());
        ProductPhoto *photo = detail.loader->findChild<ProductPhoto *>();
        QCOMPARE(photo != nullptr && photo->isVisible(), wide);
        if (wide)
            QTRY_COMPARE(photo->phase(), ProductPhoto::Phase::loaded);
        QStringList titles;
        for (const QWidget *button :
            navigation->findChildren<QWidget *>(QStringLiteral("productDetailNavigationButton")))
            titles << button->property("title").toString();
        // The four entries come in the same order as the ProductDetailSection values, which lets
        // sectionsDrawTheirContent click buttons.at(section).
        QCOMPARE(titles, QStringList({ "Resumo", "Tributação", "Histórico", "Códigos" }));
        // The short wait gives pending layout and paint events time to run before the grab.
        QTest::qWait(50);
        QVERIFY(saveScreen(*detail.window, QStringLiteral("product-detail-%1-%2").arg(width).arg(theme)));

        // Resizing across the breakpoint moves the navigation.
        detail.window->resize(wide ? 900 : 960, 720);
        QTRY_COMPARE(detail.content()->wide(), !wide);
        QTRY_COMPARE(childNamed<QWidget>(detail.loader, QStringLiteral("productDetailNavigation"))
                         ->property("horizontal")
                         .toBool(),
            wide);
    }

    void sectionsDrawTheirContent_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("theme");
        QTest::newRow("history light") << int(ProductDetailSection::history) << "light";
        QTest::newRow("history dark") << int(ProductDetailSection::history) << "dark";
        QTest::newRow("codes light") << int(ProductDetailSection::codes) << "light";
        QTest::newRow("codes dark") << int(ProductDetailSection::codes) << "dark";
        QTest::newRow("taxes light") << int(ProductDetailSection::taxes) << "light";
    }
    void sectionsDrawTheirContent()
    {
        QFETCH(int, section);
        QFETCH(QString, theme);
        applyApplicationTheme(theme == QLatin1String("dark") ? Brightness::dark : Brightness::light);
        // Entries 9 and 7 share the later time and entry 4 is earlier. Sorted newest first with
        // the higher id winning, entry 9 (the CEST change) comes first.
        serveHistory(Json::array({ auditEntry(4, "2026-03-01T10:00:00-03:00"),
            auditEntry(9, "2026-03-02T10:00:00-03:00", "cest"), auditEntry(7, "2026-03-02T10:00:00-03:00") }));
        DetailWindow detail(*state_, QSize(1100, 720));
        QTRY_VERIFY(detail.content());
        // The navigation's own buttons select the section.
        const QList<QWidget *> buttons =
            detail.loader->findChildren<QWidget *>(QStringLiteral("productDetailNavigationButton"));
        QCOMPARE(buttons.size(), 4);
        // Relies on the button order matching the enum values. The click, not selectSection, is
        // what changes the section here.
        clickWidget(buttons.at(section));
        QTRY_COMPARE(detail.content()->section(), ProductDetailSection(section));
        QTRY_COMPARE(detail.loader->findChild<QWidget *>(QStringLiteral("productDetailSectionBody"))
                         ->property("section")
                         .toInt(),
            section);
        if (ProductDetailSection(section) == ProductDetailSection::history) {
            auto *rows = childNamed<PageListView>(detail.loader, QStringLiteral("productHistoryRows"));
            QCOMPARE(rows->model()->rowCount(), 3);
            // The text from the third line of the first row's accessible text on is entry 9's
            // change, CEST from 1 to 2.
            QCOMPARE(rows->model()->index(0, 0).data(Qt::AccessibleTextRole).toString().section('\n', 2),
                QStringLiteral("CEST: 1 → 2"));
        } else if (ProductDetailSection(section) == ProductDetailSection::codes) {
            // The five code values of the sample product, in display order, with "-" where it has
            // no value.
            QCOMPARE(themedTexts(detail.loader, QStringLiteral("productCodeValue")),
                QStringList({ "10001", "7890000001000", "-", "10063021", "Loja Centro" }));
        }
        QTest::qWait(50);
        QVERIFY(saveScreen(*detail.window, QStringLiteral("product-detail-section-%1-%2").arg(section).arg(theme)));
    }

    void historyWithoutEntriesShowsTheEmptyState()
    {
        // With no audit entries, the history section shows the empty-state text and builds no list
        // at all.
        serveHistory(Json::array());
        DetailWindow detail(*state_, QSize(1100, 720));
        QTRY_VERIFY(detail.content());
        detail.content()->selectSection(ProductDetailSection::history);
        QTRY_COMPARE(themedTexts(detail.loader, QStringLiteral("productDetailEmptyText")),
            QStringList { QStringLiteral("Nenhuma alteração foi registrada para este produto.") });
        QVERIFY(!detail.loader->findChild<PageListView *>());
    }

    void sortedEntries_data()
    {
        QTest::addColumn<QList<qint64>>("ids"); // in the reply's order
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QList<qint64>>("sorted");
        // Times given as oldest, newest and middle in the reply's order come out as ids 2, 3, 1.
        QTest::newRow("newest first") << QList<qint64> { 1, 2,
            3 } << QStringList { "2026-01-01T10:00:00Z", "2026-03-01T10:00:00Z", "2026-02-01T10:00:00Z" }
                                      << QList<qint64> { 2, 3, 1 };
        // All three are the same instant, since 07:00 at -03:00 equals 10:00 UTC. The order then
        // falls to the higher id first: 9, 7, 5.
        QTest::newRow("equal times by the higher id")
            << QList<qint64> { 5, 9, 7 }
            << QStringList { "2026-03-01T10:00:00Z", "2026-03-01T07:00:00-03:00", "2026-03-01T10:00:00Z" }
            << QList<qint64> { 9, 7, 5 };
    }
    void sortedEntries()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QStringList, times);
        QFETCH(QList<qint64>, sorted);
        QList<AuditLogEntry> entries;
        for (int i = 0; i < ids.size(); ++i)
            entries << AuditLogEntry::fromJson(auditEntry(ids.at(i), times.at(i).toUtf8().constData()));
        QList<qint64> order;
        for (const AuditLogEntry &entry : sortedProductAuditEntries(entries))
            order << entry.id;
        QCOMPARE(order, sorted);
    }

    void identityHeader_data()
    {
        QTest::addColumn<QString>("description");
        // An empty conformance leaves the product without conformance data at all, which gives the
        // pending-check line.
        QTest::addColumn<QString>("conformance"); // empty: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("verified");
        QTest::newRow("no conformance") << "Arroz" << QString() << "Arroz"
                                        << "Conferência integral pendente" << false;
        // A description of only spaces counts as empty and becomes the placeholder title. The
        // "correct" status is the only row drawn in the success colour.
        QTest::newRow("blank description, correct") << "   "
                                                    << "correct"
                                                    << "Produto sem descrição"
                                                    << "Correto nos 5 assuntos" << true;
        QTest::newRow("divergent") << "Arroz"
                                   << "divergent"
                                   << "Arroz"
                                   << "Com divergência" << false;
        QTest::newRow("needs review") << "Arroz"
                                      << "needs_review"
                                      << "Arroz"
                                      << "Rever descrição" << false;
        QTest::newRow("other status") << "Arroz"
                                      << "pending"
                                      << "Arroz"
                                      << "Conferência pendente" << false;
    }
    void identityHeader()
    {
        QFETCH(QString, description);
        QFETCH(QString, conformance);
        QFETCH(QString, title);
        QFETCH(QString, line);
        QFETCH(bool, verified);
        ProductIntegration product = sampleProduct();
        product.description = description;
        if (!conformance.isEmpty()) {
            ProductConformanceData data;
            data.status = conformance;
            product.conformance = data;
        }
        QWidget window;
        window.resize(1000, 300);
        // The header is built directly, without a loader or backend, so only the product's fields
        // decide what it shows.
        QWidget *header = buildProductDetailIdentityHeader(product, false, true, {}, &window);
        QCOMPARE(themedTexts(header, QStringLiteral("productDetailTitle")), QStringList { title });
        auto *conformanceText = childNamed<ThemedText>(header, QStringLiteral("productDetailConformance"));
        QCOMPARE(conformanceText->text(), line);
        QCOMPARE(conformanceText->color() == orvella(header).success, verified);
        // Only the case without conformance data is expected to list the subjects still to be
        // checked in its tooltip.
        if (conformance.isEmpty())
            QCOMPARE(conformanceText->toolTip(),
                QStringLiteral("ICMS, NCM, CEST, PIS/COFINS e IBS/CBS ainda precisam de conferência integral."));
    }

    void theHelpExplainsTheSummary()
    {
        QWidget window;
        window.resize(1000, 300);
        QWidget *header = buildProductDetailIdentityHeader(sampleProduct(), false, true, {}, &window);
        window.show();
        auto *help = childNamed<QToolButton>(header, QStringLiteral("productDetailHelp"));
        QCOMPARE(help->toolTip(), QStringLiteral("Como usar o resumo do item"));
        help->click();
        QDialog *dialog = nullptr;
        // The help dialog is created under the header, so it is looked up there once the click has
        // been handled.
        QTRY_VERIFY((dialog = header->findChild<QDialog *>(QStringLiteral("productDetailHelpDialog"))));
        QCOMPARE(childNamed<QLabel>(dialog, QStringLiteral("productDetailHelpTitle"))->text(),
            QStringLiteral("Resumo do item"));
        const QString text = childNamed<QLabel>(dialog, QStringLiteral("productDetailHelpText"))->text();
        // The help text is two paragraphs, separated by one blank line.
        QCOMPARE(text.split(QStringLiteral("\n\n")).size(), 2);
        QVERIFY(text.startsWith(QStringLiteral("Confira primeiro os avisos no Resumo")));
        // Over a low window the text scrolls and the dialog keeps its button in reach.
        QVERIFY(dialog->height() <= window.height());
        auto *scroll = childNamed<QScrollArea>(dialog, QStringLiteral("productDetailHelpScroll"));
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QVERIFY(saveScreen(*dialog, QStringLiteral("product-detail-help-low-window")));
        auto *understood = childNamed<QPushButton>(dialog, QStringLiteral("productDetailHelpClose"));
        QCOMPARE(understood->text(), QStringLiteral("Entendi"));
        // The dialog is expected to delete itself when closed, and the guard turns null once it
        // has.
        QPointer<QDialog> guard(dialog);
        understood->click();
        QTRY_VERIFY(!guard);
    }

    void copyingAnIdentifier()
    {
        QWidget window;
        window.resize(1000, 300);
        QWidget *header = buildProductDetailIdentityHeader(sampleProduct(), false, true, {}, &window);
        window.show();
        // Waits for the window to be shown on screen, so the clicks below reach the meta widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *ean = nullptr;
        QWidget *barcode = nullptr;
        // Meta widgets are told apart by their copyLabel property, not by object name, since all
        // of them share "productDetailMeta".
        for (QWidget *meta : header->findChildren<QWidget *>(QStringLiteral("productDetailMeta"))) {
            const QString label = meta->property("copyLabel").toString();
            if (label == QLatin1String("EAN"))
                ean = meta;
            else if (label == QStringLiteral("Código de barras"))
                barcode = meta;
        }
        QVERIFY(ean && barcode);
        QCOMPARE(ean->toolTip(), QStringLiteral("Copiar EAN"));
        QCOMPARE(themedTexts(barcode, QStringLiteral("productMetaValue")), QStringList { QStringLiteral("-") });
        QCOMPARE(barcode->toolTip(), QStringLiteral("Código de barras"));

        // The barcode shows "-" and has a plain tooltip, and clicking it must copy nothing. The
        // EAN copies its value and opens one toast.
        clickWidget(barcode);
        QVERIFY(clipboard_->texts().isEmpty());
        clickWidget(ean);
        QCOMPARE(clipboard_->texts(), QStringList { QStringLiteral("7890000001000") });
        QTRY_COMPARE(OAlert::openToasts().size(), 1);
        QCOMPARE(OAlert::openToasts().front()->message(), QStringLiteral("EAN copiado."));
    }

    void thePhotoCarriesTheKeyAndFallsBackToThePlaceholder_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("loaded");
        // Only the PNG row loads. A 404, bytes that only start like a PNG, a redirect and a
        // dropped connection all leave the photo on its placeholder.
        QTest::newRow("PNG") << "png" << true;
        QTest::newRow("404") << "404" << false;
        QTest::newRow("bytes that are no image") << "junk" << false;
        QTest::newRow("redirect elsewhere") << "redirect" << false;
        QTest::newRow("connection dropped") << "drop" << false;
    }
    void thePhotoCarriesTheKeyAndFallsBackToThePlaceholder()
    {
        QFETCH(QString, reply);
        QFETCH(bool, loaded);
        if (reply == QLatin1String("png"))
            backend_.on("GET", imagePath, pngReply());
        else if (reply == QLatin1String("404"))
            backend_.on("GET", imagePath, FakeReply::json(Json { { "message", "sem imagem" } }, 404));
        else if (reply == QLatin1String("junk"))
            backend_.on("GET", imagePath, [](const RecordedRequest &) {
                FakeReply junk = FakeReply::text("\x89PNG not really");
                junk.contentType = "image/png";
                return junk;
            });
        else if (reply == QLatin1String("redirect"))
            backend_.on("GET", imagePath,
                FakeReply::text("", 302).withHeader("Location", "http://127.0.0.1:5045/api/monitor/elsewhere"));
        else
            backend_.on("GET", imagePath, FakeReply::dropped());

        ProductIntegration product = sampleProduct();
        // The '+' in the code checks the query encoding: the backend must decode productCode back
        // to "A+1", not to a space.
        product.productCode = QStringLiteral("A+1");
        ProductPhoto photo(product);
        QTRY_VERIFY(photo.phase() != ProductPhoto::Phase::loading);
        QCOMPARE(photo.phase() == ProductPhoto::Phase::loaded, loaded);
        if (loaded)
            QCOMPARE(photo.image().size(), QSize(12, 10));
        const RecordedRequest sent = backend_.requestsTo(imagePath).front();
        QCOMPARE(sent.header(LocalControlHttpClient::controlKeyHeader), QByteArray("chave-de-teste"));
        QCOMPARE(sent.queryValue(QStringLiteral("branchId")), QStringLiteral("1"));
        QCOMPARE(sent.queryValue(QStringLiteral("productCode")), QStringLiteral("A+1"));
        // Settling first means any request that followed the redirect would already be recorded.
        // None may reach the other path.
        QVERIFY(backend_.settle());
        QVERIFY(backend_.requestsTo(QStringLiteral("/api/monitor/elsewhere")).empty());
        photo.resize(photo.size());
        QVERIFY(saveScreen(photo, QStringLiteral("product-photo-") + reply));
    }

    void theSampleProductAndItsConsultation_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("theme");
        QTest::newRow("wide light") << QSize(1280, 800) << "light";
        QTest::newRow("wide dark") << QSize(1280, 800) << "dark";
        QTest::newRow("narrow light") << QSize(900, 760) << "light";
        QTest::newRow("narrow dark") << QSize(900, 760) << "dark";
    }
    void theSampleProductAndItsConsultation()
    {
        QFETCH(QSize, window);
        QFETCH(QString, theme);
        applyApplicationTheme(theme == QLatin1String("dark") ? Brightness::dark : Brightness::light);
        // Routes are cleared so that the sandbox folder alone answers. serveFolder returns an
        // empty list when it took every file.
        backend_.clearRoutes();
        QCOMPARE(backend_.serveFolder(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox")), QStringList());
        QFile pageFile(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox/GET/api/monitor/products/index.json"));
        QVERIFY(pageFile.open(QIODevice::ReadOnly));
        const Json page = parseJson(pageFile.readAll());
        // The product comes from the same sandbox page the list would load, so the detail's
        // requests match the served files.
        const ProductIntegration product = ProductIntegration::fromJson(jsonAt(page, "products").at(0));
        QCOMPARE(product.productCode, QStringLiteral("10001"));

        DetailWindow detail(*state_, window, product);
        QTRY_VERIFY(detail.content());
        const ProductHistoryData &data = *detail.loader->state()->data();
        // Two tax-rule changes at the same time: the higher id comes first.
        const QList<AuditLogEntry> sorted = sortedProductAuditEntries(data.auditLogs);
        QCOMPARE(sorted.at(0).fieldName, QStringLiteral("id_calc_icms"));
        QCOMPARE(sorted.at(1).fieldName, QStringLiteral("id_figura"));
        // The photo exists only in the wide layout, so narrow rows skip waiting for it.
        if (detail.content()->wide())
            QTRY_COMPARE(detail.content()->photo()->phase(), ProductPhoto::Phase::loaded);
        QTest::qWait(50);
        const QString name = QStringLiteral("product-detail-sample-%1-%2").arg(window.width()).arg(theme);
        QVERIFY(saveScreen(*detail.window, name));

        clickWidget(childNamed<OButton>(detail.loader, QStringLiteral("productConsultNow")));
        QTRY_VERIFY(!detail.content()->consultationState()->busy());
        QVERIFY(!detail.content()->consultationState()->error());
        // A successful consultation reloads the history once, giving two audit requests.
        QCOMPARE(backend_.countOf("GET", auditPath), 2);
        QTRY_COMPARE(themedTexts(detail.loader, QStringLiteral("productConsultationMessage")),
            QStringList { QStringLiteral("Consulta concluida: nenhuma correcao pendente.") });
        QTest::qWait(50);
        QVERIFY(saveScreen(*detail.window, name + QStringLiteral("-consulted")));
        // Grabs each remaining section after the consultation, under the same name with the
        // section's number added.
        for (const ProductDetailSection section :
            { ProductDetailSection::taxes, ProductDetailSection::history, ProductDetailSection::codes }) {
            detail.content()->selectSection(section);
            QTest::qWait(50);
            QVERIFY(saveScreen(*detail.window, name + QStringLiteral("-section%1").arg(int(section))));
        }
    }

    void theDialogOpensWithTheLoader()
    {
        QWidget owner;
        owner.resize(1280, 800);
        owner.show();
        QPointer<ProductsViewState> held(state_.get());
        // Only the product and history callback are set. The dialog still has to build its loader
        // from them.
        ProductDetailContext context;
        context.product = sampleProduct();
        context.loadHistory = [held](ProductIntegration item) { return held->loadProductHistory(std::move(item)); };
        auto *dialog = new ProductDetailDialog(&owner, std::move(context));
        // With delete-on-close, the dismiss click must destroy the dialog, which the guard then
        // reports as null.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<ProductDetailDialog> guard(dialog);
        dialog->open();
        // The dialog's body is the loader itself, so the cast must succeed and its content must
        // appear once the history loads.
        auto *loader = qobject_cast<ProductHistoryLoader *>(dialog->body());
        QVERIFY(loader);
        QTRY_VERIFY(loader->content());
        QTest::qWait(50);
        QVERIFY(saveScreen(*dialog, QStringLiteral("product-detail-dialog")));
        clickWidget(childNamed<QWidget>(dialog, QStringLiteral("productDetailDismiss")));
        QTRY_VERIFY(!guard);
    }
};

VARNO_TEST_MAIN(ProductDetailTest)
#include "tst_product_detail.moc"
