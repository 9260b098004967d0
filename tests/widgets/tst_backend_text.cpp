/*
 * Checks that text from a reply, which may carry tags, images and links, reaches the operator as
 * the literal characters in tool tips and labels. A data-driven test sends plain and markup
 * strings through plainToolTip and reads them back with shownInToolTip. Other tests put markup
 * into the product and fiscal document models, the certificate card, the tax regime row, the
 * operation indicator, an elided label, a message bar and the waiting view, then compare what
 * their tool tip or label would show. The last test opens a real tooltip in the light and dark
 * themes, checks its label, saves a screenshot and leaves the light theme applied.
 */
#include "app/MonitorWaitingView.h"
#include "features/fiscal_documents/FiscalCertificates.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/products/ProductCompanySelector.h"
#include "features/products/ProductTable.h"
#include "helpers/PlainText.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ElidedLabel.h"
#include "widgets/MessageBar.h"
#include "widgets/VarnoFiscalOperationIndicator.h"

#include <QToolTip>

using namespace varno;
using namespace varno::testing;

namespace {

// Markup a reply could carry: a tag that would vanish, an image that would
// be loaded from the disk, and a link.
const QString boldDescription = QStringLiteral("<b>ARROZ</b> TIPO 1\nPacote 5 kg\nlinha 3");
const QString image = QStringLiteral("<img src=\"/path/to/file.png\">");
const QString anchor = QStringLiteral("<a href=\"http://exemplo\">Abrir</a>");

} // namespace

class BackendTextTest : public QObject {
    Q_OBJECT
private slots:
    // The rows cover text that rich-text detection or escaping could alter: leading tags, blanks
    // before a tag, an entity that is already escaped, quotes and ampersands inside a paragraph,
    // and the empty string.
    void toolTipShowsTheCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "Loja Centro";
        QTest::newRow("plain lines") << "linha 1\nlinha 2";
        QTest::newRow("leading tag and lines") << boldDescription;
        QTest::newRow("image") << image;
        QTest::newRow("anchor") << anchor;
        QTest::newRow("blanks before a tag") << "  <i>x</i>  y";
        QTest::newRow("entity") << "a &lt;b&gt; c";
        QTest::newRow("ampersand and quotes") << "<p>\"A\" & 'B'</p>";
        QTest::newRow("empty") << "";
    }
    void toolTipShowsTheCharacters()
    {
        QFETCH(QString, text);
        // The round trip must give back the exact characters, so the "entity" row must show the
        // literal "&lt;b&gt;" and not "<b>".
        QCOMPARE(shownInToolTip(plainToolTip(text)), text);
        // A text that the tool tip shows as it is stays untouched.
        if (!Qt::mightBeRichText(text))
            QCOMPARE(plainToolTip(text), text);
    }

    void screensShowMarkupAsCharacters()
    {
        ProductIntegration product;
        product.branchId = QStringLiteral("1");
        product.productCode = QStringLiteral("42");
        product.description = boldDescription;
        product.changes = { image + QStringLiteral(" | ") + anchor };
        ProductTableModel products;
        products.setProducts({ product });
        products.setLayout(ProductTableMode::compact, false, false);
        const QString productTip =
            products.index(0, products.columnOf(ProductTableColumn::product)).data(Qt::ToolTipRole).toString();
        // Only the start is checked, since more follows the description and its newline in this
        // tooltip.
        QVERIFY(shownInToolTip(productTip).startsWith(boldDescription + QLatin1Char('\n')));
        // The changes column joins its entries with " | ", and the image and link must both show
        // as written.
        QCOMPARE(
            shownInToolTip(
                products.index(0, products.columnOf(ProductTableColumn::changes)).data(Qt::ToolTipRole).toString()),
            image + QStringLiteral(" | ") + anchor);

        FiscalDocumentItem document;
        document.accessKey = image;
        FiscalDocumentsTableModel documents;
        documents.setDocuments({ document });
        // The access key becomes the tool tip of the key column, here with an image tag in it.
        QCOMPARE(shownInToolTip(documents.index(0, fiscal_grid::keyColumn).data(Qt::ToolTipRole).toString()), image);

        FiscalDocumentsBranch branch;
        branch.branchId = QStringLiteral("1");
        branch.certificateMessage = boldDescription;
        FiscalCertificateStatusCard certificate(branch);
        QCOMPARE(shownInToolTip(certificate.toolTip()), boldDescription);

        BranchConfig company;
        company.id = QStringLiteral("1");
        company.tradeName = QStringLiteral("<b>Loja</b> Centro");
        VarnoFiscalTaxRegimeRow regime(company);
        // The trade name leads the row's tool tip, followed by ": ", with its tags kept as
        // characters.
        QVERIFY(shownInToolTip(regime.toolTip()).startsWith(QStringLiteral("<b>Loja</b> Centro: ")));

        // The routine indicator of the top bar: the detail carries the
        // activity's title, product code and module labels.
        const QString detail = QStringLiteral("Produto atual: <b>X</b> (cod. ") + image + QStringLiteral(")");
        VarnoFiscalOperationIndicator indicator(VarnoFiscalOperationPhase::receiving, true, detail);
        QVERIFY(shownInToolTip(indicator.toolTip()).startsWith(detail + QLatin1Char('\n')));

        ElidedLabel cut;
        // 40 by 20 is too narrow for this text, and isElided is checked first, so the comparison
        // below is made on the tool tip of a label that was actually cut.
        cut.resize(40, 20);
        cut.setText(boldDescription + image);
        QVERIFY(cut.isElided());
        QCOMPARE(shownInToolTip(cut.toolTip()), boldDescription + image);
    }

    void labelsShowMarkupAsCharacters()
    {
        QWidget window;
        window.resize(800, 600);
        // The bar is checked for null before it is read.
        MessageBar *bar = MessageBar::show(&window, image + anchor);
        QVERIFY(bar);
        QCOMPARE(shownInLabel(bar), image + anchor);

        MonitorWaitingView waiting([] {});
        waiting.setState(false, boldDescription);
        // The status label is looked up by its object name, and exactly one must match, so the
        // check cannot pass on some other label.
        const QList<QLabel *> labels = waiting.findChildren<QLabel *>(QStringLiteral("waitingStatus"));
        QCOMPARE(labels.size(), 1);
        QCOMPARE(shownInLabel(labels.front()), boldDescription);

        // The test owns the returned label and deletes it after the check.
        QLabel *plain = plainLabel(image);
        QCOMPARE(shownInLabel(plain), image);
        delete plain;
    }

    // A tooltip holding markup, as the operator sees it, in both themes.
    void screenshots()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            QWidget panel;
            panel.setGeometry(100, 100, 480, 200);
            panel.show();
            // The panel must be on screen before a tool tip can be shown at a point mapped from
            // it.
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            const QString text = boldDescription + QLatin1Char('\n') + image + QLatin1Char(' ') + anchor;
            QToolTip::showText(panel.mapToGlobal(QPoint(20, 20)), plainToolTip(text), &panel);
            QWidget *tip = nullptr;
            // QTRY_VERIFY reruns the lambda until a visible top-level widget named qtooltip_label
            // exists, because the tool tip may appear only after events are processed.
            QTRY_VERIFY((tip = [] {
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
                        return widget;
                return static_cast<QWidget *>(nullptr);
            }()));
            // The label of the shown tip must hold the text unchanged, including its newline,
            // image tag and link.
            QCOMPARE(shownInLabel(qobject_cast<QLabel *>(tip)), text);
            const QString name = brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light");
            QVERIFY(testing::saveScreen(*tip, QStringLiteral("tooltip-markup-") + name));
            // The tip is hidden before the next pass, so a visible tip from the light pass cannot
            // be found and saved as the dark one.
            QToolTip::hideText();
        }
        // The loop ends on the dark theme, so the light theme is applied again afterwards.
        applyApplicationTheme(Brightness::light);
    }
};

VARNO_TEST_MAIN(BackendTextTest)
#include "tst_backend_text.moc"
