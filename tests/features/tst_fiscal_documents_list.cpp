#include "api/LocalControlHttpClient.h"
#include "features/FiscalDocumentsTestSupport.h"
#include "features/fiscal_documents/FiscalDocumentsFilters.h"
#include "features/fiscal_documents/FiscalDocumentsListCard.h"
#include "features/fiscal_documents/FiscalDocumentsView.h"
#include "helpers/Clock.h"
#include "support/FakeBackend.h"
#include "support/TestMain.h"

using namespace varno;
using namespace varno::testing;

namespace {
const QString overviewPath = QStringLiteral("/api/monitor/fiscal-documents/overview");
}

class FiscalDocumentsListTest : public QObject {
    Q_OBJECT
    FakeBackend backend_;

private slots:
    void initTestCase()
    {
        QVERIFY(backend_.start());
        setLocalMonitorHttp(std::make_unique<LocalControlHttpClient>());
    }
    void toggleOpensTheForm()
    {
        backend_.on("GET", overviewPath, FakeReply::json(Json { { "engineOnline", true } }));
        FiscalDocumentsView view;
        view.resize(1280, 900);
        view.show();
        QTRY_VERIFY(!view.state().loading());
        auto *toggle = view.listCard()->filterPanel()->toggleButton();
        qDebug() << toggle->geometry() << toggle->isVisible() << toggle->canPress();
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(view.state().filtersExpanded());
        QTRY_VERIFY(view.listCard()->filterPanel()->form()->isVisible());
    }
};

VARNO_TEST_MAIN(FiscalDocumentsListTest)
#include "tst_fiscal_documents_list.moc"
