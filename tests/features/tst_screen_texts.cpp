/*
 * Checks that labels and figures on the product and SPED screens read whole at the widths they get
 * in real windows, or else stay recoverable from their tooltips. Each test fills a widget with
 * sample data and sizes it, usually through heightForWidth so wrapped layouts get their full
 * height. It then shows the widget, waits for it to be exposed and reads back tab rects, value
 * rects, cut flags and tooltips. The support helper shownInToolTip gives the tooltip text the
 * checks compare. The helper shownApart reports which widgets failed its check through its out
 * string, and that string becomes the failure message.
 */
#include "features/products/ProductListControls.h"
#include "features/products/ProductTaxDashboardPanel.h"
#include "features/sped/SpedBlockIndex.h"
#include "features/sped/SpedConsolidationPanel.h"
#include "features/sped/SpedModuleHeader.h"
#include "helpers/TextController.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ViewText.h"

#include <QTabBar>

#include <limits>

using namespace varno;
using namespace varno::testing;

namespace {

// The largest qint64, 9223372036854775807, is 19 decimal digits, so it is the widest count a
// figure can show; each test that uses it demands the figure fit or move whole into a tooltip.
constexpr qint64 heldAtLimit = std::numeric_limits<qint64>::max();

// All four corrections entries get the same count, so every metric line on the card shows one
// number and the checks can compare each line against a single string.
ProductTaxTopicDashboardData topic(const QString &key, const QString &label, qint64 count)
{
    ProductTaxTopicDashboardData value;
    value.key = key;
    value.label = label;
    value.corrections = { count, count, count, count };
    return value;
}

} // namespace

class ScreenTextsTest : public QObject {
    Q_OBJECT

private slots:
    // The light theme is applied once before any row, so every width check measures against the
    // fonts of one theme.
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // The product list's toolbar at the widths the list has in windows 1920,
    // 1366 and 1024 wide: each tab reads whole, no scroll arrows, and the
    // tabs, the bulk buttons and the search field stand apart.
    void productTabsReadWhole_data()
    {
        // Each row's width is the list's width inside a window of the row's name: 1920 gives 1620,
        // 1366 gives 1070 and 1024 gives 740, so 300, 296 and 284 pixels go outside the list.
        QTest::addColumn<int>("width");
        QTest::newRow("1920") << 1620;
        QTest::newRow("1366") << 1070;
        QTest::newRow("1024") << 740;
    }
    void productTabsReadWhole()
    {
        QFETCH(int, width);
        TextController controller;
        // The tab callback does nothing because the test reads only layout and never switches
        // tabs.
        auto *tabs = new ProductConditionTabs([](int) {});
        auto *search = new ProductSearchField(&controller, {}, {});
        auto *bulk = new ProductBulkActions({});
        ProductListToolbar toolbar(tabs, bulk, search);
        // Six- and five-digit counts widen the tab labels, so the tabs are tested against long
        // text rather than short defaults.
        tabs->sync(ProductSummaryData::fromJson(
                       Json::parse(R"({"total": 123456, "needsReview": 65432, "applicationIssues": 11111})")),
            2);
        bulk->sync(true, false, 1234, false);
        // Height comes from heightForWidth, so a toolbar that wraps at a narrow width gets all its
        // lines before it is shown.
        toolbar.resize(width, toolbar.heightForWidth(width));
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        // QTRY retries until layout after show settles; the tab widget must end at least as wide
        // as all tabs need unelided.
        QTRY_VERIFY(tabs->width() >= tabs->wholeTabsWidth());
        QTabBar *bar = tabs->tabBar();
        // Each tab's right edge must fall inside the bar, so no tab is clipped or pushed behind
        // scroll arrows; a failure names the tab's text.
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->tabRect(i).right() < bar->width(), qPrintable(bar->tabText(i)));
        QString which;
        QVERIFY2(shownApart({ tabs, bulk, search }, &which), qPrintable(which));
        // The toolbar may grow but never ends shorter than the height it asked for at this width.
        QVERIFY(toolbar.height() >= toolbar.heightForWidth(width));
    }

    // The topic cards at the widths of windows 1280 to 1400 (one row) and
    // beside the company selector (wrapped), with small counts and with
    // counts the backend held at their limit: every metric line reads whole
    // or tells itself whole in its tooltip, and its value stays inside the
    // line.
    void taxMetricsReadWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("count");
        // Ten rows, five widths times two counts, named like "540 7" or "1150
        // 9223372036854775807"; 540 is the wrapped width beside the company selector.
        for (const int width : { 540, 990, 1040, 1100, 1150 })
            for (const qint64 count : { qint64(7), heldAtLimit })
                QTest::addRow("%d %lld", width, count) << width << count;
    }
    void taxMetricsReadWhole()
    {
        QFETCH(int, width);
        QFETCH(qint64, count);
        ProductTaxDashboardData data;
        data.topics = { topic(QStringLiteral("icms"), QStringLiteral("ICMS"), count),
            topic(QStringLiteral("pis_cofins"), QStringLiteral("PIS/COFINS"), count),
            topic(QStringLiteral("ibs_cbs"), QStringLiteral("IBS/CBS"), count) };
        // One cumulative row carries the same count, checked below against its own count rect and
        // tooltip.
        data.cumulativeChanges = { { QStringLiteral("icms"), QStringLiteral("ICMS"), count, {}, {} } };
        ProductTaxDashboardPanel panel;
        panel.sync(data, {}, std::nullopt, false);
        panel.resize(width, panel.heightForWidth(width));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // The count in plain decimal, with no grouping; for the held count the whole 19 digits
        // must follow the label in a cut line's tooltip.
        const QString number = QString::number(count);
        for (const TaxDonutCard *card : panel.cards())
            for (const TinyMetricLine *line : card->metrics()) {
                // The value rect must lie inside its line whether or not the label was cut.
                QVERIFY(line->rect().contains(line->valueRect()));
                // A cut line must start its tooltip with label, colon and number, e.g. "L: 7" for
                // label L and count 7. An uncut line with a small count must keep a non-empty
                // label.
                if (line->isCut())
                    QVERIFY2(shownInToolTip(line->toolTip()).startsWith(line->label() + QStringLiteral(": ") + number),
                        qPrintable(line->toolTip()));
                else if (count < 100)
                    QVERIFY(!line->label().isEmpty());
            }
        // Small counts leave every label its room in one row.
        if (count < 100 && panel.isOneRow())
            for (const TaxDonutCard *card : panel.cards())
                for (const TinyMetricLine *line : card->metrics())
                    QVERIFY2(!line->isCut(), qPrintable(line->label() + QString::number(line->width())));
        // Each cumulative row is checked on its own count rect and its own count().
        for (const TaxCumulativeChangeRow *row : panel.cumulativeCard()->rows()) {
            QVERIFY(row->rect().contains(row->countRect()));
            // The count counts as fitting when its width in body-small at weight 900 is no wider
            // than the count rect. Otherwise the tooltip must contain the number.
            QVERIFY(QFontMetrics(themeOf(row).text.bodySmall.withWeight(900).font())
                        .horizontalAdvance(QString::number(row->count()))
                    <= row->countRect().width()
                || shownInToolTip(row->toolTip()).contains(QString::number(row->count())));
            // A cut row must still carry some tooltip.
            if (row->isCut())
                QVERIFY(!row->toolTip().isEmpty());
        }
    }

    // The consolidation's figures, held at their limit by the engine, stay
    // inside their tiles and read whole in place or in their tooltip.
    void spedFiguresStayInTheirTiles_data()
    {
        // Two rows: a two-digit figure that fits in any tile and the largest qint64.
        QTest::addColumn<qint64>("figure");
        QTest::newRow("small") << qint64(10);
        QTest::newRow("held at the limit") << heldAtLimit;
    }
    void spedFiguresStayInTheirTiles()
    {
        QFETCH(qint64, figure);
        SpedConsolidation consolidation;
        // The same figure goes into all four fields, so the value in each checked tile can be
        // compared with one string.
        consolidation.totalBlocks = figure;
        consolidation.validBlocks = figure;
        consolidation.critiqueBlocks = figure;
        consolidation.totalCritiques = figure;
        SpedDailyConsolidationPanel panel;
        panel.setValues(4, consolidation, {}, std::nullopt);
        // Height is the larger of the size hint and heightForWidth at 1200, so the tiles are
        // squeezed below neither.
        panel.resize(1200, std::max(panel.sizeHint().height(), panel.heightForWidth(1200)));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (SpedMetricTile *tile : { panel.validTile(), panel.critiqueBlocksTile(), panel.critiquesTile() }) {
            // The value label is found by object name, and the test fails if a tile has none.
            auto *value = tile->findChild<ThemedText *>(QStringLiteral("spedTileValue"));
            QVERIFY(value);
            // The label's position is mapped into tile coordinates, so its rect is tested against
            // the tile's own rect and not the panel's.
            const QRect inTile(value->mapTo(tile, QPoint()), value->size());
            QVERIFY(tile->rect().contains(inTile));
            // A cut value must hold exactly the figure in its tooltip; an uncut one must show
            // exactly the figure, digits only with no grouping or suffix.
            if (value->isCut())
                QCOMPARE(shownInToolTip(value->toolTip()), QString::number(figure));
            else
                QCOMPARE(value->text(), QString::number(figure));
        }
    }

    // A long block name in a 200-pixel tile is cut, and the tooltip starts with the tile's title.
    // At 2000 pixels the name fits and the tooltip is empty again, so a resize alone updates it.
    void spedBlockTileTellsItsCutName()
    {
        SpedBlock block;
        block.code = QStringLiteral("C");
        block.name = QStringLiteral("Documentos fiscais I - mercadorias (ICMS/IPI) de todas as filiais");
        SpedBlockIndexTile tile;
        tile.setBlock(block, false);
        tile.resize(200, SpedBlockIndexTile::tileHeight);
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        QVERIFY(shownInToolTip(tile.toolTip()).startsWith(tile.title()));
        tile.resize(2000, SpedBlockIndexTile::tileHeight);
        QVERIFY(tile.toolTip().isEmpty());
    }

    // The SPED header at the widths it has in windows 1920 and 1366 wide:
    // where the row has room, the controls stand on one line beside the
    // title; they never overlap.
    void spedHeaderControlsShareOneLine_data()
    {
        // oneLine says whether the controls must share one line; at 1060 only the no-overlap check
        // applies.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("1920") << 1600 << true;
        QTest::newRow("1366") << 1060 << false;
    }
    void spedHeaderControlsShareOneLine()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        SpedModuleHeader header;
        SpedHeaderValues values;
        values.title = QStringLiteral("SPED ICMS/IPI");
        values.subtitle = QStringLiteral("Blocos, registros e criticas do motor SPED.");
        values.companyRoots = { { QStringLiteral("12345678"), QStringLiteral("12345678 - Mercado Exemplo") } };
        // One root, also set active, so the root selector has an entry and a selection to show.
        values.activeCnpjRoot = QStringLiteral("12345678");
        header.setValues(values);
        header.resize(width, 200);
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QList<QWidget *> controls;
        for (const char *name :
            { "spedRootSelector", "spedEngineChip", "spedRefresh", "spedConsolidate", "spedExport" })
            controls.append(header.findChild<QWidget *>(QString::fromLatin1(name)));
        // Every control must be found by its object name before any geometry is compared.
        QVERIFY(!controls.contains(nullptr));
        QWidget *title = header.findChild<QWidget *>(QStringLiteral("spedModuleTitle"));
        QString which;
        // The title joins the list so no control may cover it; QTRY retries while the header
        // finishes its layout.
        QTRY_VERIFY2(shownApart(controls + QList<QWidget *> { title }, &which), qPrintable(which));
        // Controls count as one line when each vertical centre lies within 20 pixels of the first
        // control's. A first centre at y 30 passes a control at 45 and fails one at 52.
        if (oneLine)
            for (QWidget *control : controls)
                QVERIFY2(qAbs(control->geometry().center().y() - controls.first()->geometry().center().y()) < 20,
                    qPrintable(control->objectName()));
    }
};

VARNO_TEST_MAIN(ScreenTextsTest)
#include "tst_screen_texts.moc"
