/*
 * Drives the product list screen's building blocks through Qt Test. It covers the company selector
 * and its tax regime overview, the tax dashboard cards, the list controls (pagination, bulk
 * actions, search, tabs, filters, the review alert and lookup progress), the cell text helpers,
 * the table model and view, and the block consent dialog. The helpers in the anonymous namespace
 * build products, branches and dashboard topics from fixed defaults, so expected strings such as
 * "Produto 10" or EAN "78910" follow from the helper code alone. TableCalls turns the table's
 * callbacks into short strings, so a test can compare the order of clicks as one list. Each
 * data-driven test has a matching _data slot that feeds it one row at a time, and the two tests
 * that switch to the dark theme set the light theme back before they return.
 */
#include "features/products/ProductBlockConsentDialog.h"
#include "features/products/ProductCompanySelector.h"
#include "features/products/ProductListBanners.h"
#include "features/products/ProductListControls.h"
#include "features/products/ProductListPanel.h"
#include "features/products/ProductTable.h"
#include "features/products/ProductTableCells.h"
#include "features/products/ProductTaxDashboardPanel.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "support/PlatformFakes.h"
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/ProductFilterDropdown.h"
#include "widgets/ViewText.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

using namespace varno;
using namespace varno::testing;

namespace {

// Builds an active product in branch "1" whose description, EAN and barcode are derived from the
// code. For example, code "10" gives description "Produto 10" and EAN and barcode "78910". The
// tests key products as branch id and product code joined by a bar, so every helper product is
// keyed "1|<code>", as in "1|A" or "1|3".
ProductIntegration product(const QString &code, bool active = true)
{
    ProductIntegration value;
    value.productCode = code;
    value.branchId = QStringLiteral("1");
    value.branchName = QStringLiteral("Loja Centro");
    value.description = QStringLiteral("Produto ") + code;
    value.ean = QStringLiteral("789") + code;
    value.ncm = QStringLiteral("10063021");
    // The barcode copies the EAN, so the wide codes line shows the same digits twice unless a test
    // changes one of them.
    value.barcode = value.ean;
    // Passing false makes an inactive product. The table and cell tests then expect it to be
    // unselectable and unblockable, and to carry the inactive tooltip.
    value.activeInVireveve = active;
    return value;
}

// Uses the name as both name and trade name. The regime is stored exactly as given, so tests can
// pass blanks, surrounding spaces and lower case to the normalisation code.
BranchConfig branch(const QString &id, const QString &name, const QString &regime)
{
    BranchConfig value;
    value.id = id;
    value.name = name;
    value.tradeName = name;
    value.taxRegime = regime;
    return value;
}

// Corrections are stored in period order: today, week, month, year. The dashboard tests read the
// metric lines back in the same order.
ProductTaxTopicDashboardData topic(
    const QString &key, const QString &label, qint64 today, qint64 week, qint64 month, qint64 year)
{
    ProductTaxTopicDashboardData value;
    value.key = key;
    value.label = label;
    value.corrections = { today, week, month, year };
    return value;
}

// Reads the horizontal header text of every column, in column order, so a whole layout can be
// compared as one list. Columns without a label come back as empty strings.
QStringList tableLabels(const ProductTableModel &model)
{
    QStringList labels;
    for (int column = 0; column < model.columnCount(); ++column)
        labels.append(model.headerData(column, Qt::Horizontal).toString());
    return labels;
}

// Records what the table hands back.
struct TableCalls {
    // One entry per callback, in call order. For example, "select A 0" means product A was
    // unticked and "block A 1" means it was blocked. QString::arg has no bool overload, so the
    // flag is promoted to int and prints as 1 or 0.
    QStringList calls;
    // Every lambda captures this, so the TableCalls must outlive any table built from these
    // handlers. Each test declares its TableCalls before the table, so it is destroyed after the
    // table.
    ProductTableHandlers handlers()
    {
        return {
            .toggleSelection = [this](const ProductIntegration &p,
                                   bool on) { calls << QStringLiteral("select %1 %2").arg(p.productCode).arg(on); },
            .selectAll = [this](bool on) { calls << QStringLiteral("page %1").arg(on); },
            .setBlocked = [this](const ProductIntegration &p,
                              bool on) { calls << QStringLiteral("block %1 %2").arg(p.productCode).arg(on); },
            .showHistory = [this](const ProductIntegration &p) { calls << QStringLiteral("detail ") + p.productCode; },
            .openReview = [this] { calls << QStringLiteral("review"); },
        };
    }
};

// Maps the logical column to its current model column through columnOf, because the set of columns
// changes with layout and tab. It then returns the centre of that cell's visual rect, which is the
// point the tests click or ask a tooltip for.
QPoint cellCentre(ProductTableView *view, int row, ProductTableColumn column)
{
    return view->visualRect(view->model()->index(row, view->productModel()->columnOf(column))).center();
}

} // namespace

// The QtTest runner calls initTestCase once, then runs every private slot in declaration order. A
// slot that has a _data partner runs once per row of that partner.
class ProductsListTest : public QObject {
    Q_OBJECT

private slots:
    // Starts from the light palette so that the accent comparisons and the first screenshots use
    // the light colours.
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    // ---- Company selector ----

    void regimePresentation_data()
    {
        // Columns: the raw regime text, the normalised code, the label and subtitle shown, and the
        // two flags. The flags are compared as the presentation's third and fourth fields.
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("blocked");
        QTest::newRow("SN") << "SN"
                            << "SN"
                            << "Simples Nacional"
                            << "Enviado à VarnoFiscal: SN" << true << false;
        // Surrounding blanks are trimmed and the text is uppercased, so " lp " becomes "LP" and
        // maps to Lucro Presumido.
        QTest::newRow("lp with blanks") << " lp "
                                        << "LP"
                                        << "Lucro Presumido"
                                        << "Enviado à VarnoFiscal: LP" << true << false;
        QTest::newRow("LR") << "lr"
                            << "LR"
                            << "Lucro Real"
                            << "Enviado à VarnoFiscal: LR" << true << false;
        // A blank regime has no code, so a placeholder code and label are shown. It is not ok, and
        // it is the only row here that blocks sending.
        QTest::newRow("empty") << "  "
                               << "não informado"
                               << "Não informado"
                               << "Envio bloqueado: informe o regime da filial." << false << true;
        // An unrecognised but non-empty value such as "mei" still gets an uppercased code and a
        // normal send subtitle. It is flagged neither ok nor blocked, which the selector renders
        // as a warning.
        QTest::newRow("MEI") << "mei"
                             << "MEI"
                             << "Valor não padronizado"
                             << "Enviado à VarnoFiscal: MEI" << false << false;
    }
    void regimePresentation()
    {
        QFETCH(QString, regime);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, subtitle);
        QFETCH(bool, ok);
        QFETCH(bool, blocked);
        // The presentation is compared as a whole struct, so the brace order must match its
        // fields: label, subtitle, ok, blocked. QCOMPARE also requires the struct to support
        // equality.
        QCOMPARE(varnoFiscalRegimeCode(regime), code);
        QCOMPARE(varnoFiscalTaxRegimePresentation(regime),
            (VarnoFiscalTaxRegimePresentation { label, subtitle, ok, blocked }));
    }

    void companySelectorShowsTheValidChoiceAndItsRegimes()
    {
        // An empty pick callback is enough here because this test never picks from the dropdown.
        ProductCompanySelector selector({});
        const QList<BranchConfig> branches = { branch("1", "Loja Centro", "SN"), branch("2", "Loja Norte", " lp "),
            branch("4", "Deposito", ""), branch("5", "Quiosque", "MEI") };
        // A branch that left the list shows every company.
        selector.sync(branches, 12345, QStringLiteral("9"), std::nullopt, {}, std::nullopt, false);
        // A current branch id that is missing from the branch list falls back to the "all" value.
        QCOMPARE(selector.dropdown()->dropdown()->value(), std::optional<QString>(QStringLiteral("all")));
        QCOMPARE(selector.dropdown()->dropdown()->triggerText(), QStringLiteral("Todas as empresas"));
        // Items are "all" followed by the branch ids in the order they were given; ids are not
        // re-sorted.
        QCOMPARE(selector.dropdown()->dropdown()->items(), std::vector<QString>({ "all", "1", "2", "4", "5" }));
        // Entry labels join the branch name and the normalised code, so the raw " lp " of branch 2
        // appears as "LP".
        QCOMPARE(selector.entryLabel("2"), QStringLiteral("Loja Norte · LP"));
        // A blank regime shows the placeholder code after the separator rather than an empty
        // suffix.
        QCOMPARE(selector.entryLabel("4"), QStringLiteral("Deposito · não informado"));
        // An id with no matching branch returns the id itself as its label.
        QCOMPARE(selector.entryLabel("7"), QStringLiteral("7"));
        QCOMPARE(selector.regimeOverview()->title(), QStringLiteral("Regime enviado à VarnoFiscal por empresa"));
        const QList<VarnoFiscalTaxRegimeRow *> rows = selector.regimeOverview()->rows();
        // With "all" chosen, there is one regime row per branch: four branches give four rows, in
        // input order.
        QCOMPARE(rows.size(), 4);
        const AppOrvellaColors &colors = orvella(&selector);
        QCOMPARE(rows.at(1)->presentation().label, QStringLiteral("Lucro Presumido"));
        // Row accents follow the presentation flags. LP is ok and gets the success colour. The
        // blank regime blocks and gets danger. MEI is neither ok nor blocked and gets warning.
        QCOMPARE(rows.at(1)->accent(), colors.success);
        QCOMPARE(rows.at(2)->accent(), colors.danger);
        QCOMPARE(rows.at(3)->accent(), colors.warning);
        // The product count is printed without a thousands separator, so 12345 stays "12345".
        QCOMPARE(selector.productCountText(), QStringLiteral("12345 produtos"));

        // Choosing branch "2" narrows the overview to that branch's single row and drops the
        // per-company phrase from the title. The trigger shows the same text as that branch's
        // entry label.
        selector.sync(branches, 3, QStringLiteral("2"), std::nullopt, {}, std::nullopt, false);
        QCOMPARE(selector.dropdown()->dropdown()->triggerText(), QStringLiteral("Loja Norte · LP"));
        QCOMPARE(selector.regimeOverview()->title(), QStringLiteral("Regime enviado à VarnoFiscal"));
        QCOMPARE(selector.regimeOverview()->rows().size(), 1);

        // With no branches, the dropdown keeps only "all" and the overview switches to its warning
        // state.
        selector.sync({}, 0, QStringLiteral("all"), std::nullopt, {}, std::nullopt, false);
        QCOMPARE(selector.dropdown()->dropdown()->items(), std::vector<QString>({ "all" }));
        QVERIFY(selector.regimeOverview()->showsWarning());
    }

    // Thousands of branches: every one is a choice, the regimes show the
    // first rows and say how many there are.
    void companySelectorWithManyBranches()
    {
        ProductCompanySelector selector({});
        QList<BranchConfig> branches;
        // 3000 branches, all with the SN regime, numbered from 1.
        for (int i = 1; i <= 3000; ++i)
            branches << branch(QString::number(i), QStringLiteral("Loja %1").arg(i), "SN");
        selector.sync(branches, 0, QStringLiteral("all"), std::nullopt, {}, std::nullopt, false);
        // 3001 items: the "all" entry plus one per branch, so the dropdown keeps every branch.
        QCOMPARE(selector.dropdown()->dropdown()->items().size(), size_t(3001));
        QCOMPARE(selector.entryLabel("2999"), QStringLiteral("Loja 2999 · SN"));
        // The regime overview stops at 200 rows and reports the cap and the total in its "more"
        // text, found by object name.
        QCOMPARE(selector.regimeOverview()->rows().size(), 200);
        auto *more = selector.regimeOverview()->findChild<ThemedText *>(QStringLiteral("varnoFiscalRegimeMore"));
        QVERIFY(more);
        QCOMPARE(more->text(), QStringLiteral("Mostrando 200 de 3000 filiais."));
    }

    void companySelectorPicksGoToTheScreen()
    {
        QStringList picked;
        // Picked ids are collected in order so the click below can be checked against branch "1".
        ProductCompanySelector selector([&picked](const QString &id) { picked << id; });
        selector.sync(
            { branch("1", "Loja Centro", "SN") }, 0, QStringLiteral("all"), std::nullopt, {}, std::nullopt, false);
        selector.show();
        // The panel opens asynchronously, so the QTRY wait polls until it exists before the click.
        selector.dropdown()->dropdown()->toggle();
        QTRY_VERIFY(selector.dropdown()->dropdown()->panel());
        // Item 0 is the "all" entry, so item 1 is branch "1".
        QTest::mouseClick(selector.dropdown()->dropdown()->panel()->items().at(1), Qt::LeftButton);
        QTRY_COMPARE(picked, QStringList({ "1" }));
    }

    void companySelectorStacksBelowItsBreakpoint_data()
    {
        // The breakpoint is an inner width of 1080. At 1079 the selector stays stacked; at exactly
        // 1080 it lays out in one row.
        QTest::addColumn<int>("innerWidth");
        QTest::addColumn<bool>("row");
        QTest::newRow("1079") << 1079 << false;
        QTest::newRow("1080") << 1080 << true;
    }
    void companySelectorStacksBelowItsBreakpoint()
    {
        QFETCH(int, innerWidth);
        QFETCH(bool, row);
        ProductCompanySelector selector({});
        // The test adds 24 px to the inner width when resizing, so the outer widths tried are 1103
        // and 1104.
        selector.resize(innerWidth + 24, 600);
        selector.show();
        // Layout settles after show, hence QTRY instead of a direct compare.
        QTRY_COMPARE(selector.isOneRow(), row);
    }

    // ---- Tax indicators ----

    void dashboardFillsTheMissingTopics()
    {
        ProductTaxDashboardData dashboard;
        // Two topics share the key "icms" and no IBS/CBS topic is given. This checks both that
        // duplicates collapse and that a missing topic is filled in.
        dashboard.topics = { topic("icms", "ICMS", 1, 2, 3, 4), topic("pis_cofins", "PIS/COFINS", 0, 1, 1, 1),
            topic("icms", "ICMS", 2, 10, 40, 100) };
        ProductTaxCumulativeChangeData ncm;
        ncm.key = QStringLiteral("ncm");
        ncm.label = QStringLiteral("NCM");
        ncm.count = 7;
        ncm.lastChangedAt = QDateTime(QDate(2026, 3, 10), QTime(12, 6), Qt::UTC);
        // Only NCM has a cumulative change: 7 changes at 12:06 UTC.
        dashboard.cumulativeChanges = { ncm };

        ProductTaxLiveProgress live;
        // The live count is 3, and it applies only to the icms topic.
        live.counts = { { QStringLiteral("icms"), 3 } };
        ProductTaxDashboardPanel panel;
        panel.sync(dashboard, live, std::nullopt, false);
        // A dashboard with no message does not show the notice.
        QVERIFY(!panel.showsNotice());
        QStringList labels;
        for (const TaxDonutCard *card : panel.cards())
            labels << card->label();
        // There are three cards in a fixed order, and the IBS/CBS card is added even though no
        // topic supplied it.
        QCOMPARE(labels, QStringList({ "ICMS", "PIS/COFINS", "IBS/CBS" }));
        // The later icms topic wins, with the live count in every period.
        QList<qint64> icms;
        for (const TinyMetricLine *line : panel.cards().at(0)->metrics())
            icms << line->count();
        // The later icms topic's 2, 10, 40, 100 plus the live 3 gives 5, 13, 43, 103. The earlier
        // 1, 2, 3, 4 is discarded.
        QCOMPARE(icms, QList<qint64>({ 5, 13, 43, 103 }));
        // The badge shows the live count with a plus sign. Topics without a live count keep their
        // badge hidden.
        QVERIFY(!panel.cards().at(0)->badge()->isHidden());
        QCOMPARE(panel.cards().at(0)->badge()->text(), QStringLiteral("+3"));
        QVERIFY(panel.cards().at(1)->badge()->isHidden());
        // The filled-in IBS/CBS card shows zero in every period.
        for (const TinyMetricLine *line : panel.cards().at(2)->metrics())
            QCOMPARE(line->count(), 0);

        // The rows list the three topics first, then NCM and CEST. CEST appears even though only
        // NCM came as a cumulative change.
        const QList<TaxCumulativeChangeRow *> rows = panel.cumulativeCard()->rows();
        QStringList rowLabels;
        for (const TaxCumulativeChangeRow *row : rows)
            rowLabels << row->label();
        QCOMPARE(rowLabels, QStringList({ "ICMS", "PIS/COFINS", "IBS/CBS", "NCM", "CEST" }));
        // The ICMS row counts the 3 live changes and reports that it is updating now.
        QCOMPARE(rows.at(0)->count(), 3);
        QCOMPARE(rows.at(0)->status(), QStringLiteral("Atualizando agora"));
        // PIS/COFINS has no live count and no cumulative entry, so it reports that none are
        // registered.
        QCOMPARE(rows.at(1)->status(), QStringLiteral("Nenhuma alteracao registrada"));
        // NCM takes its count of 7 from the cumulative change data.
        QCOMPARE(rows.at(3)->count(), 7);
        // On the local clock, like the send and return dates.
        QCOMPARE(rows.at(3)->status(), QStringLiteral("Ultima em 10/03/2026 09:06"));
        // With no send or return time, both texts fall back to their none-registered wording.
        QCOMPARE(panel.cumulativeCard()->lastSentText(), QStringLiteral("Nenhum envio registrado"));
        QCOMPARE(panel.cumulativeCard()->lastReturnedText(), QStringLiteral("Nenhum retorno registrado"));

        dashboard.lastProductSentAt = QDateTime(QDate(2026, 3, 10), QTime(11, 0), Qt::UTC);
        // Syncs again with an empty live progress. The check below reads only the sent text: 11:00
        // UTC shows as 08:00, the same shift as the NCM row's 12:06 to 09:06.
        panel.sync(dashboard, {}, std::nullopt, false);
        // The send and return dates in local time (the tests run in Sao Paulo).
        QCOMPARE(panel.cumulativeCard()->lastSentText(), QStringLiteral("10/03/2026 08:00"));
    }

    void liveChangesAddToEveryPeriod_data()
    {
        QTest::addColumn<qint64>("live");
        QTest::addColumn<QList<qint64>>("shown");
        // Zero adds nothing, so the stored 2, 10, 40, 100 pass through unchanged.
        QTest::newRow("none") << qint64(0) << QList<qint64>({ 2, 10, 40, 100 });
        // A negative live count is ignored rather than subtracted: -4 still gives 2, 10, 40, 100.
        QTest::newRow("negative") << qint64(-4) << QList<qint64>({ 2, 10, 40, 100 });
        // A live count of 3 is added to every period: 5, 13, 43, 103.
        QTest::newRow("three") << qint64(3) << QList<qint64>({ 5, 13, 43, 103 });
    }
    void liveChangesAddToEveryPeriod()
    {
        QFETCH(qint64, live);
        QFETCH(QList<qint64>, shown);
        // topicWithLiveChanges returns an adjusted copy. The input here is a temporary, and the
        // checks also confirm that the label is kept.
        const ProductTaxTopicDashboardData changed = topicWithLiveChanges(topic("icms", "ICMS", 2, 10, 40, 100), live);
        QCOMPARE(QList<qint64>({ changed.corrections.today, changed.corrections.week, changed.corrections.month,
                     changed.corrections.year }),
            shown);
        QCOMPARE(changed.label, QStringLiteral("ICMS"));
    }

    void dashboardMessageAloneShowsTheNotice()
    {
        ProductTaxDashboardPanel panel;
        // There is no dashboard data, only a message, so the notice replaces the cards and shows
        // the message word for word.
        panel.sync(
            std::nullopt, {}, QStringLiteral("Os indicadores consolidados nao puderam ser carregados agora."), false);
        QVERIFY(panel.showsNotice());
        QCOMPARE(panel.noticeText(), QStringLiteral("Os indicadores consolidados nao puderam ser carregados agora."));
        // Before the first load: the cards with zeros.
        panel.sync(std::nullopt, {}, std::nullopt, true);
        QVERIFY(!panel.showsNotice());
        // While loading, the panel targets 0.62 opacity. A received dashboard, even an empty one,
        // brings the target back to 1.0.
        QCOMPARE(panel.targetOpacity(), 0.62);
        panel.sync(ProductTaxDashboardData {}, {}, std::nullopt, false);
        QCOMPARE(panel.targetOpacity(), 1.0);
    }

    void dashboardWrapsItsCardsBelow760()
    {
        ProductTaxDashboardPanel panel;
        panel.sync(ProductTaxDashboardData {}, {}, std::nullopt, false);
        // Sizes the panel with heightForWidth so the wrapped layout gets the height it asks for.
        // 759 is one pixel below the 760 breakpoint.
        panel.resize(759, panel.heightForWidth(759));
        panel.show();
        // Below 760, the topic cards take the fixed wrapped width and the cumulative card moves to
        // a lower row.
        QTRY_COMPARE(panel.cards().at(0)->width(), ProductTaxDashboardPanel::wrappedCardWidth);
        QVERIFY(panel.cumulativeCard()->y() > panel.cards().at(0)->y());
        panel.resize(760, panel.heightForWidth(760));
        // At 760, the cumulative card shares the cards' row and height.
        QTRY_VERIFY(panel.cumulativeCard()->y() == panel.cards().at(0)->y());
        QCOMPARE(panel.cumulativeCard()->height(), panel.cards().at(0)->height());
        // In one row, the cumulative card is about twice a topic card's width, allowing 2 px of
        // rounding.
        QVERIFY(qAbs(panel.cumulativeCard()->width() - 2 * panel.cards().at(0)->width()) <= 2);
    }

    // ---- List controls ----

    void paginationTexts_data()
    {
        // The page is zero-based as input but one-based in text: page 2 of 3 shows "Pagina 3 de
        // 3".
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        // 120 products at 50 per page: the third page covers 101-120, and only previous is
        // enabled.
        QTest::newRow("third of three") << qint64(120) << 2 << 3 << "101-120 de 120 produtos"
                                        << "Pagina 3 de 3" << true << false;
        // An empty list still reports one page and a 0-0 range, with both buttons disabled.
        QTest::newRow("none") << qint64(0) << 0 << 1 << "0-0 de 0 produtos"
                              << "Pagina 1 de 1" << false << false;
        // 51 products make two pages. The first covers 1-50, and only next is enabled.
        QTest::newRow("first of two") << qint64(51) << 0 << 2 << "1-50 de 51 produtos"
                                      << "Pagina 1 de 2" << false << true;
        // 150 products: page index 1 covers 51-100, and both directions are enabled.
        QTest::newRow("middle") << qint64(150) << 1 << 3 << "51-100 de 150 produtos"
                                << "Pagina 2 de 3" << true << true;
    }
    void paginationTexts()
    {
        QFETCH(qint64, total);
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QString, range);
        QFETCH(QString, pageText);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QList<int> wanted;
        // The callback receives the zero-based page the operator asked for.
        ProductPagination pagination([&wanted](int to) { wanted << to; });
        pagination.sync(page, pages, total);
        QCOMPARE(pagination.rangeText(), range);
        QCOMPARE(pagination.pageText(), pageText);
        QCOMPARE(pagination.previousButton()->logicalEnabled(), previous);
        QCOMPARE(pagination.nextButton()->logicalEnabled(), next);
        // Both buttons are clicked in every row. Disabled buttons must not call back, so the
        // expected list holds only the enabled directions, previous before next.
        pagination.show();
        QTest::mouseClick(pagination.previousButton(), Qt::LeftButton);
        QTest::mouseClick(pagination.nextButton(), Qt::LeftButton);
        QList<int> expected;
        if (previous)
            expected << page - 1;
        if (next)
            expected << page + 1;
        QCOMPARE(wanted, expected);
    }

    void bulkActionsEnabling_data()
    {
        QTest::addColumn<bool>("hasSelectable");
        QTest::addColumn<bool>("allSelected");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<bool>("pageEnabled");
        QTest::addColumn<bool>("othersEnabled");
        QTest::addColumn<QString>("pageTooltip");
        // Nothing selectable on the page and nothing selected: every button is disabled.
        QTest::newRow("all inactive") << false << false << 0 << false << false << false << "Marcar pagina";
        QTest::newRow("some selected") << true << false << 2 << false << true << true << "Marcar pagina";
        // When the whole page is selected, the page button's tooltip switches to the untick
        // wording.
        QTest::newRow("page selected") << true << true << 3 << false << true << true << "Desmarcar pagina";
        // A running lookup disables every button but keeps the tooltip of the current page state.
        QTest::newRow("lookup running") << true << true << 3 << true << false << false << "Desmarcar pagina";
        // A selection kept from other pages enables block, unblock and consult, even though this
        // page has nothing selectable.
        QTest::newRow("other pages only") << false << false << 1 << false << false << true << "Marcar pagina";
    }
    void bulkActionsEnabling()
    {
        QFETCH(bool, hasSelectable);
        QFETCH(bool, allSelected);
        QFETCH(int, selected);
        QFETCH(bool, lookup);
        QFETCH(bool, pageEnabled);
        QFETCH(bool, othersEnabled);
        QFETCH(QString, pageTooltip);
        QStringList calls;
        // The handlers record their calls as text. The designated initialisers must follow the
        // member order of the handlers struct.
        ProductBulkActions bulk({ .selectAll = [&](bool on) { calls << QStringLiteral("page %1").arg(on); },
            .setBlocked = [&](bool on) { calls << QStringLiteral("block %1").arg(on); },
            .consult = [&] { calls << QStringLiteral("consult"); } });
        bulk.sync(hasSelectable, allSelected, selected, lookup);
        QCOMPARE(bulk.selectPageButton()->logicalEnabled(), pageEnabled);
        QCOMPARE(bulk.selectPageButton()->toolTip(), pageTooltip);
        for (const OActionButton *button : { bulk.blockButton(), bulk.unblockButton(), bulk.consultButton() })
            QCOMPARE(button->logicalEnabled(), othersEnabled);
        // The count text is the raw selected count followed by " selecionados", for 0 and 1 as
        // well.
        QCOMPARE(bulk.countText(), QString::number(selected) + QStringLiteral(" selecionados"));
        bulk.show();
        for (OActionButton *button :
            { bulk.selectPageButton(), bulk.blockButton(), bulk.unblockButton(), bulk.consultButton() })
            QTest::mouseClick(button, Qt::LeftButton);
        QStringList expected;
        // The page button asks for the opposite of its current state, so a fully selected page
        // yields "page 0".
        if (pageEnabled)
            expected << QStringLiteral("page %1").arg(!allSelected);
        // Block and unblock both go through setBlocked, with true and false respectively; consult
        // follows them.
        if (othersEnabled)
            expected << "block 1"
                     << "block 0"
                     << "consult";
        QTRY_COMPARE(calls, expected);
    }

    void searchFieldFollowsTheText()
    {
        TextController controller;
        QStringList edits;
        int clears = 0;
        // Takes two callbacks: one called per edit with the full text, one called when the clear
        // button is pressed.
        ProductSearchField field(
            &controller, [&](const QString &text) { edits << text; }, [&] { ++clears; });
        field.show();
        QCOMPARE(field.width(), ProductSearchField::emptyWidth);
        QVERIFY(field.clearButton()->isHidden());
        // Typing two blanks reports each intermediate text in turn: " " then "  ".
        QTest::keyClicks(field.lineEdit(), QStringLiteral("  "));
        QCOMPARE(edits, QStringList({ " ", "  " }));
        // Text made only of blanks keeps the empty width and leaves the clear button hidden.
        QCOMPARE(field.width(), ProductSearchField::emptyWidth);
        // The screen answers every edit by storing it in the controller.
        controller.setText(QStringLiteral("  "));
        // The controller already holds the two blanks, so one more key makes the text non-blank.
        // Storing that text in the controller widens the field and shows the clear button.
        QTest::keyClicks(field.lineEdit(), QStringLiteral("7"));
        controller.setText(field.lineEdit()->text());
        QCOMPARE(field.width(), ProductSearchField::filledWidth);
        QVERIFY(!field.clearButton()->isHidden());
        QCOMPARE(field.clearButton()->toolTip(), QStringLiteral("Limpar busca"));
        QVERIFY(saveScreen(field, QStringLiteral("products-search-field")));
        // The cursor sits at 1. Setting the text the field already shows must leave it there
        // rather than jump to the end.
        field.lineEdit()->setCursorPosition(1);
        controller.setText(QStringLiteral("  7"));
        QCOMPARE(field.lineEdit()->cursorPosition(), 1);
        // The clear button calls the clear callback once; the QTRY allows a queued delivery.
        QTest::mouseClick(field.clearButton(), Qt::LeftButton);
        QTRY_COMPARE(clears, 1);
        // A text cleared by the screen is no edit of the operator.
        edits.clear();
        // controller.clear empties the line edit without an edit callback, and the field shrinks
        // back to the empty width.
        controller.clear();
        QCOMPARE(field.lineEdit()->text(), QString());
        QVERIFY(edits.isEmpty());
        QCOMPARE(field.width(), ProductSearchField::emptyWidth);
    }

    void conditionTabsShowTheCounts()
    {
        QList<int> selected;
        // The callback receives the index of a tab the operator chose.
        ProductConditionTabs tabs([&selected](int tab) { selected << tab; });
        ProductSummaryData summary;
        summary.total = 120;
        summary.needsReview = 14;
        summary.applicationIssues = 9;
        // sync selects tab 2 without calling back. Only the later setCurrentIndex(1) reaches the
        // callback.
        tabs.sync(summary, 2);
        // Summary data without conformance falls back to the unavailable text.
        QCOMPARE(tabs.conformanceText(), QStringLiteral("Conferência integral indisponível"));
        // Each tab label joins its name and count with a colon: total 120, review 14, application
        // issues 9.
        QCOMPARE(tabs.tabBar()->tabText(0), QStringLiteral("Todos: 120"));
        QCOMPARE(tabs.tabBar()->tabText(1), QStringLiteral("Revisar descrição: 14"));
        QCOMPARE(tabs.tabBar()->tabText(2), QStringLiteral("Pendências de aplicação: 9"));
        QCOMPARE(tabs.tabBar()->currentIndex(), 2);
        QVERIFY(selected.isEmpty());
        tabs.tabBar()->setCurrentIndex(1);
        QCOMPARE(selected, QList<int>({ 1 }));

        // With conformance parsed from JSON, the line gives the correct count with the number of
        // required topics (five here), then the divergent, review and pending counts, joined by
        // bullets.
        summary = ProductSummaryData::fromJson(Json::parse(R"({"total": 120, "conformance": {
            "requiredTopics": ["icms", "ncm", "cest", "pis_cofins", "ibs_cbs"], "correct": 61, "divergent": 8,
            "needsReview": 14, "pending": 37, "total": 120}})"));
        tabs.sync(summary, 0);
        QCOMPARE(tabs.conformanceText(),
            QStringLiteral("Conferência atual: 61 corretos nos 5 assuntos • 8 com divergência • 14 rever descrição • "
                           "37 pendentes"));
    }

    // The conformance line wraps in the 500 px of the tabs: its last count
    // shows, and the toolbar takes the height it needs.
    void theConformanceLineShowsWhole()
    {
        TextController controller;
        // The three parts are created on the heap and handed to the toolbar, which lays them out
        // together.
        ProductConditionTabs *tabs = new ProductConditionTabs([](int) {});
        ProductSearchField *search = new ProductSearchField(&controller, {}, {});
        ProductBulkActions *bulk = new ProductBulkActions({});
        ProductListToolbar toolbar(tabs, bulk, search);
        // Six-digit counts make the conformance line long enough to wrap within the tabs' width.
        tabs->sync(ProductSummaryData::fromJson(Json::parse(R"({"total": 777828, "conformance": {
            "requiredTopics": ["icms", "ncm", "cest", "pis_cofins", "ibs_cbs"], "correct": 123456, "divergent": 654321,
            "needsReview": 14, "pending": 37, "total": 777828}})")),
            0);
        // At 1584 px, the toolbar still lays out in one row even though the line wraps.
        toolbar.resize(1584, toolbar.heightForWidth(1584));
        toolbar.show();
        QVERIFY(toolbar.isOneRow());
        auto *line = tabs->findChild<ThemedText *>(QStringLiteral("productConformanceLine"));
        QVERIFY(line);
        // The last count must still be present, so the long line is not cut short. On failure, the
        // message prints the actual text.
        QVERIFY2(line->text().endsWith(QStringLiteral("37 pendentes")), qPrintable(line->text()));
        const int oneLine = QFontMetrics(line->textFont()).height();
        // A needed height above one and a half font lines at the tabs' width shows that the line
        // wraps onto at least a second line.
        QVERIFY(line->heightForWidth(ProductListToolbar::tabsWidth) > oneLine * 3 / 2);
        // The line's actual height covers what it needs for its width, so no wrapped line is
        // clipped.
        QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()));
        // The tabs end inside the toolbar, so the toolbar grew to fit the wrapped line.
        QVERIFY(tabs->geometry().bottom() < toolbar.height());
    }

    // Each compact filter is as wide as its label and the value shown need.
    void compactFiltersTakeTheWidthTheirTextsNeed()
    {
        const QList<ProductFilterOption> options { { QStringLiteral("7"), QStringLiteral("Higiene e perfumaria") } };
        // The starting value "7" shows the long department name, which needs more than the default
        // width.
        ProductFilterDropdown department(QStringLiteral("Departamento"), QStringLiteral("7"), options, {});
        department.show();
        CompactProductDropdown *field = department.field();
        QCOMPARE(field->value(), QStringLiteral("7"));
        QVERIFY(field->neededWidth() > ProductFilterDropdown::defaultWidth);
        // The field sizes itself to exactly its needed width.
        QCOMPARE(field->width(), field->neededWidth());
        // The outer dropdown follows its field's width once layout settles.
        QTRY_COMPARE(department.width(), field->width());
        // A short value keeps the field's own width.
        department.setOptions(std::nullopt, options);
        QCOMPARE(field->value(), QStringLiteral("all"));
        QCOMPARE(field->width(), std::max(field->neededWidth(), int(ProductFilterDropdown::defaultWidth)));
    }

    void reviewAlertTitles()
    {
        int opened = 0;
        ProductReviewAlert alert([&opened] { ++opened; });
        // The singular and plural titles differ in both noun and verb: 1 produto aguarda, 3
        // produtos aguardam.
        alert.sync(1);
        QCOMPARE(alert.title(), QStringLiteral("1 produto aguarda revisão de descrição"));
        alert.sync(3);
        QCOMPARE(alert.title(), QStringLiteral("3 produtos aguardam revisão de descrição"));
        // The accessible name adds the action to the title, and the tooltip names the queue that
        // opens.
        QCOMPARE(alert.accessibleName(),
            QStringLiteral("3 produtos aguardam revisão de descrição manual. Abrir fila de revisão."));
        QCOMPARE(alert.toolTip(), QStringLiteral("Abrir a fila Revisar descrição no painel VarnoFiscal"));
        alert.show();
        // A click on the alert itself opens the queue exactly once.
        QTest::mouseClick(&alert, Qt::LeftButton);
        QCOMPARE(opened, 1);
    }

    void lookupProgressReadsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("indeterminate");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("items");
        // Running with total 0 shows an indeterminate bar. The current text joins the product code
        // and the branch id.
        QTest::newRow("running without a total")
            << QByteArray(R"({"status":"running","total":0,"currentProductCode":"A1","currentBranch":"1"})")
            << "Consultando selecionados na VarnoFiscal"
            << "0/0 conferidos · 0 corrigidos · 0 com falha · 0 pendentes" << true << true << "Produto A1 · 1" << 0;
        // Numbers are read loosely: 2.9 counts as 2, null as 0, and the string "1" in skipped as
        // 1, shown as the pending count. A null current product leaves the current text empty.
        QTest::newRow("running halfway") << QByteArray(
            R"({"status":"running","total":4,"processed":2.9,"changed":1,"failed":null,"skipped":"1",)"
            R"("currentProductCode":null})")
                                         << "Consultando selecionados na VarnoFiscal"
                                         << "2/4 conferidos · 1 corrigidos · 0 com falha · 1 pendentes" << true << false
                                         << "" << 0;
        // With the interrupted status, the bar is hidden and the counts read 0/0 even though total
        // is the string "3". The single failed item becomes one result.
        QTest::newRow("interrupted") << QByteArray(R"({"status":"interrupted","total":"3","items":[{"status":"failed",)"
                                                   R"("productCode":"A1","branchId":"1","message":"Sem EAN"}]})")
                                     << "Consulta dos selecionados interrompida"
                                     << "0/0 conferidos · 0 corrigidos · 0 com falha · 0 pendentes" << false << false
                                     << "" << 1;
        // Five objects and one number in items give five results, so the non-object entry is not
        // counted.
        QTest::newRow("done") << QByteArray(R"({"status":"done","total":5,"processed":5,"items":[{},{},{},{},{}, 7]})")
                              << "Consulta dos selecionados concluída"
                              << "5/5 conferidos · 0 corrigidos · 0 com falha · 0 pendentes" << false << false << ""
                              << 5;
    }
    void lookupProgressReadsTheDocument()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, title);
        QFETCH(QString, counts);
        QFETCH(bool, bar);
        QFETCH(bool, indeterminate);
        QFETCH(QString, current);
        QFETCH(int, items);
        ProductSelectedLookupProgress progress;
        progress.sync(parseJson(document));
        QCOMPARE(progress.title(), title);
        QCOMPARE(progress.countsText(), counts);
        // Checks whether the bar is visible. When it is visible, also checks whether it has no
        // fraction, which is how an indeterminate bar is represented.
        QCOMPARE(!progress.progressBar()->isHidden(), bar);
        if (bar)
            QCOMPARE(!progress.progressBar()->fraction().has_value(), indeterminate);
        QCOMPARE(progress.currentText(), current);
        QCOMPARE(!progress.resultsToggle()->isHidden(), items > 0);
        QCOMPARE(progress.results()->count(), items);
        // Collapsed until the operator opens it.
        QVERIFY(progress.results()->isHidden());
        // Opening the results gives 72 px for a single item and 220 px for more than one.
        if (items > 0) {
            progress.resultsToggle()->click();
            QVERIFY(!progress.results()->isHidden());
            QCOMPARE(progress.results()->height(), items == 1 ? 72 : 220);
        }
    }

    // ---- Cells ----

    void returnTopicStatuses_data()
    {
        // The expected colours are ARGB values for the light and dark themes respectively.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("light");
        QTest::addColumn<QRgb>("dark");
        // corrected and checked share the same colours but have different labels.
        QTest::newRow("corrected") << "corrected"
                                   << "Corrigido" << 0xFF087A3Bu << 0xFF3DDC84u;
        QTest::newRow("checked") << "checked"
                                 << "Aplicação registrada" << 0xFF087A3Bu << 0xFF3DDC84u;
        // attention and received share the amber pair; no_return has its own label and colours.
        QTest::newRow("attention") << "attention"
                                   << "Atenção" << 0xFFB45309u << 0xFFFBBF24u;
        QTest::newRow("received") << "received"
                                  << "Retorno recebido; conferência pendente" << 0xFFB45309u << 0xFFFBBF24u;
        QTest::newRow("no_return") << "no_return"
                                   << "Sem detalhe registrado" << 0xFF92400Eu << 0xFFF59E0Bu;
        // The capitalised "Corrected" does not match "corrected", so it falls back to the
        // undefined label and its colours.
        QTest::newRow("capital") << "Corrected"
                                 << "Indefinido" << 0xFF475569u << 0xFFCBD5E1u;
    }
    void returnTopicStatuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QRgb, light);
        QFETCH(QRgb, dark);
        QCOMPARE(returnTopicStatusLabel(status), label);
        QCOMPARE(returnTopicColor(status, false).rgba(), light);
        QCOMPARE(returnTopicColor(status, true).rgba(), dark);
    }

    void taxChipsAndIdentityTexts()
    {
        ProductIntegration item = product(QStringLiteral("10"));
        item.icmsDescription = QStringLiteral("ICMS 18%");
        // A blank return status is read as no_return, and a padded one is trimmed to its plain
        // value.
        item.icmsReturnStatus = QStringLiteral("  ");
        item.pisCofinsReturnStatus = QStringLiteral(" corrected ");
        const QList<ProductTaxChip> chips = productTaxChips(item);
        QCOMPARE(chips.at(0).status, QStringLiteral("no_return"));
        // A chip tooltip puts the topic and status label on the first line and the registered
        // description on the second.
        QCOMPARE(chips.at(0).tooltip(), QStringLiteral("ICMS: Sem detalhe registrado\nCadastro atual: ICMS 18%"));
        QCOMPARE(chips.at(1).status, QStringLiteral("corrected"));
        // A topic without a registered description shows "-".
        QCOMPARE(chips.at(1).description, QStringLiteral("-"));
        // The wide line uses long labels with " - " and includes the barcode. The compact line
        // uses short labels with " | ", omits the barcode, and shows "-" for the cleared EAN.
        QCOMPARE(productCodesLine(item, ProductTableMode::wide),
            QStringLiteral("Codigo 10 - EAN 78910 - NCM 10063021 - Barras 78910"));
        item.ean.clear();
        QCOMPARE(productCodesLine(item, ProductTableMode::compact), QStringLiteral("Cod 10 | EAN - | NCM 10063021"));
        // The identity tooltip lists the description, the compact codes line, and one line per tax
        // topic with its description or "-".
        QCOMPARE(productIdentityTooltip(item, ProductTableMode::compact),
            QStringLiteral("Produto 10\nCod 10 | EAN - | NCM 10063021\nICMS: ICMS 18%\nPIS/COFINS: -\nIBS/CBS: -"));
        // No sent time shows "-", while no received time shows the waiting text.
        QCOMPARE(sentTimeLabel(std::nullopt), QStringLiteral("-"));
        QCOMPARE(receivedTimeLabel(std::nullopt), QStringLiteral("Aguardando retorno"));
        // A local time is formatted as day/month/year hour:minute, with zero padding.
        QCOMPARE(sentTimeLabel(QDateTime(QDate(2026, 3, 5), QTime(9, 7))), QStringLiteral("05/03/2026 09:07"));
    }

    void rowCellsFollowTheGuidance_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("issue");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opensReview");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<int>("wideKind");
        QTest::addColumn<QStringList>("overflow");
        using Kind = ProductWideChanges::Kind;
        // needs_review opens the review from the row action and adds a review entry to the
        // overflow. The compact cell falls back to the no-changes text.
        QTest::newRow("review") << "needs_review" << false << ""
                                << "Rever descrição" << true << "Sem alteracoes" << int(Kind::review)
                                << QStringList({ "Ver detalhes", "Rever descrição" });
        // With the completion kind, the action opens the review path under a different label, and
        // the compact text says no detailed reason arrived.
        QTest::newRow("completion") << "application_issue" << true << "varnofiscal_requires_completion"
                                    << "Abrir VarnoFiscal" << true
                                    << "Complemento necessário na VarnoFiscal: O Monitor não recebeu um motivo "
                                       "detalhado para esta pendência."
                                    << int(Kind::applicationIssue) << QStringList({ "Ver detalhes" });
        // Another issue kind turns the action into "Ver motivo" without opening review. The
        // needs_review condition still adds the review entry to the overflow.
        QTest::newRow("rule deleted, also review")
            << "needs_review" << true << "vireveve_tax_rule_deleted"
            << "Ver motivo" << false
            << "Tributação excluída vinculada ao produto: O Monitor não recebeu um motivo detalhado para esta "
               "pendência."
            << int(Kind::applicationIssue) << QStringList({ "Ver detalhes", "Rever descrição" });
        // An unrecognised issue kind gets the unconfirmed-origin text in the compact cell.
        QTest::newRow("unknown kind")
            << "application_issue" << true << "Vireveve_application_failed"
            << "Ver motivo" << false
            << "Origem da pendência não confirmada: O Monitor não recebeu um motivo detalhado "
               "para esta pendência."
            << int(Kind::applicationIssue) << QStringList({ "Ver detalhes" });
        // A correct product with no issue gets the plain details action and only "Ver detalhes" in
        // the overflow.
        QTest::newRow("plain") << "correct" << false << ""
                               << "Detalhes" << false << "Sem alteracoes" << int(Kind::none)
                               << QStringList({ "Ver detalhes" });
    }
    void rowCellsFollowTheGuidance()
    {
        QFETCH(QString, condition);
        QFETCH(bool, issue);
        QFETCH(QString, kind);
        QFETCH(QString, action);
        QFETCH(bool, opensReview);
        QFETCH(QString, compact);
        QFETCH(int, wideKind);
        QFETCH(QStringList, overflow);
        ProductIntegration item = product(QStringLiteral("1"));
        // The condition is parsed from a JSON string through the same API parser used for fetched
        // data.
        item.condition = productConditionFromApi(Json(condition.toStdString()));
        item.hasApplicationIssue = issue;
        item.applicationIssueKind = kind;
        QCOMPARE(productRowAction(item).label, action);
        QCOMPARE(productRowAction(item).opensReview, opensReview);
        QCOMPARE(productCompactChanges(item).text, compact);
        // The enum is compared as an int because the data column holds an int.
        QCOMPARE(int(productWideChanges(item).kind), wideKind);
        QStringList entries;
        for (const ProductOverflowEntry &entry : productOverflowEntries(item))
            entries << entry.label;
        QCOMPARE(entries, overflow);
    }

    void changesCellTexts()
    {
        ProductIntegration item = product(QStringLiteral("1"));
        // Three changes are given, but both the compact and the wide cell show only the first two.
        item.changes = { QStringLiteral("NCM: 1 -> 2"), QStringLiteral("CEST: - -> 3"),
            QStringLiteral("ICMS: 00 -> 60") };
        // The compact cell joins the changes with " | " and is not marked soft.
        QCOMPARE(productCompactChanges(item).text, QStringLiteral("NCM: 1 -> 2 | CEST: - -> 3"));
        QVERIFY(!productCompactChanges(item).soft);
        // The wide cell prefixes each change with "- ".
        QCOMPARE(productWideChanges(item).lines, QStringList({ "- NCM: 1 -> 2", "- CEST: - -> 3" }));
        item.changes.clear();
        // With no changes, the user action is trimmed and shown in the soft style.
        item.userAction = QStringLiteral("  Conferir cadastro  ");
        QCOMPARE(productCompactChanges(item).text, QStringLiteral("Conferir cadastro"));
        QVERIFY(productCompactChanges(item).soft);
        // needs_review takes priority over the user action. It gives the no-changes text in the
        // compact cell and a review reason in the wide cell.
        item.condition = ProductCondition::needsReview;
        QCOMPARE(productCompactChanges(item).text, QStringLiteral("Sem alteracoes"));
        QCOMPARE(productWideChanges(item).reason,
            QStringLiteral("A VarnoFiscal solicitou a revisão da descrição deste produto."));
        item.hasApplicationIssue = true;
        // A cBenef issue with no ICMS return builds the reason from the rule sentence followed by
        // the missing-return sentence. The compact tooltip reuses the wide tooltip.
        item.applicationIssueKind = QStringLiteral("vireveve_icms_cbenef_required");
        item.icmsReturnStatus = QStringLiteral("no_return");
        const ProductWideChanges wide = productWideChanges(item);
        QCOMPARE(wide.reason,
            QStringLiteral("A regra de ICMS deste produto tem condições sem cBenef no Vireveve. Ainda não há retorno "
                           "de ICMS registrado para este produto."));
        QVERIFY(wide.nextStep.startsWith(QStringLiteral("Próximo passo: Solicite à VarnoFiscal")));
        QVERIFY(wide.tooltip.startsWith(QStringLiteral("cBenef pendente na regra de ICMS\n\nMotivo: ")));
        QCOMPARE(productCompactChanges(item).tooltip, wide.tooltip);
    }

    void conformanceAndBlockCells()
    {
        ProductIntegration item = product(QStringLiteral("1"));
        // Without conformance data, the cell shows the pending label and the unavailable tooltip.
        QCOMPARE(productConformanceCell(item).label, QStringLiteral("Conferência pendente"));
        QCOMPARE(productConformanceCell(item).tooltip,
            QStringLiteral("A conferência integral dos cinco assuntos ainda não está disponível."));
        // The divergent status maps to the danger tone. Topics without data are listed as pending
        // in the tooltip, ICMS first.
        item.conformance = ProductConformanceData::fromJson(Json::parse(R"({"status":"divergent"})"));
        QCOMPARE(productConformanceCell(item).label, QStringLiteral("Com divergência"));
        QCOMPARE(productConformanceCell(item).tone, ProductTone::danger);
        QVERIFY(productConformanceCell(item).tooltip.startsWith(QStringLiteral("ICMS: conferência pendente\n")));
        // For an active product, the block tooltip depends only on the blocked flag.
        QCOMPARE(productBlockTooltip(item, false), QStringLiteral("Enviar normalmente"));
        QCOMPARE(productBlockTooltip(item, true), QStringLiteral("Nao enviar este item"));
        // An inactive product shows as blocked even when it is not, and its tooltip names the
        // inactivity instead.
        item.activeInVireveve = false;
        QVERIFY(productBlockShownOn(item, false));
        QCOMPARE(productBlockTooltip(item, true), QStringLiteral("Produto inativo no Vireveve"));
    }

    // ---- Table ----

    void columnsPerTabAndLayout_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("labels");
        // Compact layout, all-products tab: eleven columns, including the changes and branch
        // columns.
        QTest::newRow("compact, all") << false << 0
                                      << QStringList({ "", "Produto", "LC", "Conferência", "Alteracoes", "Envio",
                                             "Recebimento", "Filial", "Bloq.", "Acao", "" });
        // The review tab drops the changes column and leaves ten.
        QTest::newRow("compact, review") << false << 1
                                         << QStringList({ "", "Produto", "LC", "Conferência", "Envio", "Recebimento",
                                                "Filial", "Bloq.", "Acao", "" });
        // Wide layout, issues tab: "Motivo" takes the changes column's place and the branch column
        // is gone.
        QTest::newRow("wide, issues") << true << 2
                                      << QStringList({ "", "Produto", "LC", "Conferência", "Motivo", "Envio",
                                             "Recebimento", "Bloq.", "Acao", "" });
    }
    void columnsPerTabAndLayout()
    {
        QFETCH(bool, wide);
        QFETCH(int, tab);
        QFETCH(QStringList, labels);
        ProductTableModel model;
        // The tester checks the model's invariants on every change and reports failures through
        // QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProducts({ product("1"), product("2", false) });
        // The two flags say whether the review tab or the issues tab is open; tab 0 sets neither.
        model.setLayout(wide ? ProductTableMode::wide : ProductTableMode::compact, tab == 1, tab == 2);
        QCOMPARE(tableLabels(model), labels);
        QCOMPARE(model.rowCount(), 2);
        const int branchColumn = model.columnOf(ProductTableColumn::branch);
        // columnOf returns -1 for a column absent from the layout. The wide layout has no branch
        // column, while the compact one shows the branch name.
        if (!wide)
            QCOMPARE(model.index(0, branchColumn).data().toString(), QStringLiteral("Loja Centro"));
        else
            QCOMPARE(branchColumn, -1);
        // Row 1 is inactive, so its block cell carries the inactivity tooltip.
        QCOMPARE(model.index(1, model.columnOf(ProductTableColumn::block)).data(Qt::ToolTipRole).toString(),
            QStringLiteral("Produto inativo no Vireveve"));
    }

    void keyChangesUpdateOnlyTheirRows()
    {
        ProductTableModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<ProductIntegration> page;
        for (int i = 0; i < 50; ++i)
            page.append(product(QString::number(i)));
        model.setProducts(page);
        // The spies start after the first setProducts, so that call's reset is not counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        // Selecting key "1|3" touches only row 3. The second call keeps that selection and blocks
        // "1|7", touching only row 7. That gives exactly two dataChanged signals and no reset.
        model.setKeys({ QStringLiteral("1|3") }, {});
        model.setKeys({ QStringLiteral("1|3") }, { QStringLiteral("1|7") });
        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 3);
        QCOMPARE(changes.at(1).at(0).toModelIndex().row(), 7);
        QVERIFY(model.isSelected(3));
        QVERIFY(model.isBlocked(7));
        // The same page again is no new page.
        model.setProducts(page);
        QCOMPARE(resets.count(), 0);
    }

    void tableClicksGoToTheirHandlers()
    {
        TableCalls calls;
        ProductDataTable table(calls.handlers());
        ProductIntegration review = product("R");
        review.condition = ProductCondition::needsReview;
        table.setTable(ProductTableMode::compact, 1500, false, false, { product("A"), product("I", false), review },
            { QStringLiteral("1|A") }, {});
        table.resize(1200, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        ProductTableView *view = table.view();
        QWidget *viewport = view->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 0, ProductTableColumn::selection));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 1, ProductTableColumn::selection));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 0, ProductTableColumn::block));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 1, ProductTableColumn::block));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 0, ProductTableColumn::conformance));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cellCentre(view, 1, ProductTableColumn::product));
        // Takes the centre of the action's own hit rect inside the cell rather than the centre of
        // the cell.
        const QRect reviewAction = view->hitAt(cellCentre(view, 2, ProductTableColumn::action)).rect;
        QTest::mouseClick(viewport, Qt::LeftButton, {}, reviewAction.center());
        // Clicking A's checkbox unticks it and I's checkbox does nothing. A's block cell blocks it
        // and I's does nothing. The conformance and product cells open details, and R's action
        // opens the review.
        QCOMPARE(calls.calls, QStringList({ "select A 0", "block A 1", "detail A", "detail I", "review" }));

        // An inactive page: the header checkbox cannot tick.
        QVERIFY(table.header()->checkboxEnabled());
        // With A selected and R not, the header checkbox is enabled but not ticked.
        QVERIFY(!table.header()->checkboxTicked());
        // A page of inactive products only disables the header checkbox, and a click on it calls
        // nothing.
        table.setTable(ProductTableMode::compact, 1500, false, false, { product("I", false) }, {}, {});
        QVERIFY(!table.header()->checkboxEnabled());
        calls.calls.clear();
        QTest::mouseClick(table.header(), Qt::LeftButton, {}, table.header()->checkboxRect().center());
        QVERIFY(calls.calls.isEmpty());
        // Once every selectable row (A) is selected, the header ticks despite the inactive row,
        // and clicking it unticks the page.
        table.setTable(ProductTableMode::compact, 1500, false, false, { product("A"), product("I", false) },
            { QStringLiteral("1|A") }, {});
        QVERIFY(table.header()->checkboxTicked());
        QTest::mouseClick(table.header(), Qt::LeftButton, {}, table.header()->checkboxRect().center());
        QCOMPARE(calls.calls, QStringList({ "page 0" }));
    }

    void overflowMenuOffersTheReview()
    {
        TableCalls calls;
        ProductDataTable table(calls.handlers());
        ProductIntegration review = product("R");
        review.condition = ProductCondition::needsReview;
        table.setTable(ProductTableMode::compact, 1500, false, false, { review }, {}, {});
        // The test takes ownership of the returned menu through unique_ptr.
        std::unique_ptr<QMenu> menu(table.view()->overflowMenu(0, nullptr));
        QStringList labels;
        for (const QAction *action : menu->actions())
            labels << action->text();
        // The needs_review row offers details and review, in that order.
        QCOMPARE(labels, QStringList({ "Ver detalhes", "Rever descrição" }));
        // Triggering the menu actions calls the same handlers as clicking the cells.
        menu->actions().at(0)->trigger();
        menu->actions().at(1)->trigger();
        QCOMPARE(calls.calls, QStringList({ "detail R", "review" }));
    }

    void wideTableTooltipsAndRowHeights()
    {
        TableCalls calls;
        ProductDataTable table(calls.handlers());
        ProductIntegration tall = product("T");
        // A 150-character description, a long ICMS description and an issue message make row 1
        // taller than the base row.
        tall.description = QString(150, QLatin1Char('x'));
        tall.icmsDescription = QStringLiteral("ICMS 18% tributado com reducao de base de calculo para produtos da "
                                              "cesta basica conforme convenio");
        tall.hasApplicationIssue = true;
        tall.applicationIssueMessage = QStringLiteral("Regra sem cBenef para a UF de destino.");
        table.setTable(ProductTableMode::wide, 1800, false, false, { product("A"), tall, product("I", false) }, {}, {});
        table.resize(1400, 700);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        ProductTableView *view = table.view();
        // Wide rows are 104 px or taller, the header is 44 px, and the view is exactly as wide as
        // the wide columns added up.
        QCOMPARE(view->rowHeight(0), 104);
        QVERIFY(view->rowHeight(1) >= 104);
        QCOMPARE(table.header()->height(), 44);
        QCOMPARE(view->width(), productTableColumnsWidth(ProductTableMode::wide, false));

        // Somewhere in the identity cell a tax chip answers with its own tooltip.
        bool foundChip = false;
        // Column 1 is the identity cell. Scanning it every 2 px at 20 px from the left finds a
        // chip without depending on the chip's exact position.
        const QRect cell = view->visualRect(view->model()->index(0, 1));
        for (int y = cell.top(); y < cell.bottom() && !foundChip; y += 2) {
            const QPoint point(cell.left() + 20, y);
            if (view->hitAt(point).kind == ProductTableView::Hit::Kind::taxChip) {
                foundChip = true;
                QCOMPARE(view->toolTipAt(point), QStringLiteral("ICMS: Sem detalhe registrado\nCadastro atual: -"));
            }
        }
        QVERIFY(foundChip);
        // Near the cell's top-left corner no chip is hit, so the product's identity tooltip shows
        // instead.
        QCOMPARE(view->toolTipAt(cell.topLeft() + QPoint(2, 2)),
            productIdentityTooltip(product("A"), ProductTableMode::wide));
        QCOMPARE(view->toolTipAt(cellCentre(view, 0, ProductTableColumn::overflow)),
            QStringLiteral("Mais acoes do produto"));
        // The inactive row's block cell gives the inactivity tooltip, matching the model's tooltip
        // role.
        QCOMPARE(view->toolTipAt(cellCentre(view, 2, ProductTableColumn::block)),
            QStringLiteral("Produto inativo no Vireveve"));
        // An issue message without a kind gives the unconfirmed-origin tooltip, followed by the
        // message as the reason.
        QVERIFY(view->toolTipAt(cellCentre(view, 1, ProductTableColumn::changes))
                    .startsWith(QStringLiteral("Origem da pendência não confirmada\n\nMotivo: Regra sem cBenef")));
        QVERIFY(saveScreen(table, QStringLiteral("products-table-wide")));
    }

    void sandboxPageInBothLayouts()
    {
        // Reads the sandbox fixture for the products endpoint. The directory comes from a
        // compile-time macro joined to the literal.
        QFile file(QStringLiteral(VARNO_FIXTURES_DIR "/sandbox/GET/api/monitor/products/index.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ProductPageData page = ProductPageData::fromJson(parseJson(file.readAll()));
        const QSet<QString> blocked = { QStringLiteral("1|10022"), QStringLiteral("4|10057") };
        // Covers four theme and layout combinations, each with a fresh table and model tester.
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            for (const ProductTableMode mode : { ProductTableMode::compact, ProductTableMode::wide }) {
                TableCalls calls;
                ProductDataTable table(calls.handlers());
                QAbstractItemModelTester tester(table.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
                const bool wide = mode == ProductTableMode::wide;
                table.setTable(
                    mode, wide ? 1900 : 1560, false, false, page.products, { QStringLiteral("1|10001") }, blocked);
                table.resize(wide ? 1900 : 1560, 900);
                table.show();
                QVERIFY(QTest::qWaitForWindowExposed(&table));
                QCOMPARE(table.model()->rowCount(), 50);
                for (int row = 0; row < 50; ++row)
                    QVERIFY(wide ? table.view()->rowHeight(row) >= 104 : table.view()->rowHeight(row) == 36);
                QVERIFY(saveScreen(table,
                    QStringLiteral("products-table-") + (wide ? "wide-" : "compact-")
                        + (brightness == Brightness::dark ? "dark" : "light")));
            }
        }
        // Sets the light theme back so that later tests see the colours they expect.
        applyApplicationTheme(Brightness::light);
    }

    void layoutModeAndTableWidth_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("area");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("tableWidth");
        // In these rows, wide needs both a window at least 1080 px tall and an area of at least
        // 1584 px. An area of 1583, or a height of 1079, stays compact.
        QTest::newRow("full HD") << QSize(1920, 1080) << 1584 << true << 1800;
        QTest::newRow("narrow area") << QSize(1920, 1080) << 1583 << false << 1583;
        QTest::newRow("short window") << QSize(2560, 1079) << 2000 << false << 2000;
        // The table width is the area widened to a floor: wide is never below 1800 and compact
        // never below 1500, so a laptop's 1000 becomes 1500.
        QTest::newRow("laptop") << QSize(1280, 800) << 1000 << false << 1500;
        QTest::newRow("large") << QSize(2560, 1440) << 2200 << true << 2200;
    }
    void layoutModeAndTableWidth()
    {
        QFETCH(QSize, window);
        QFETCH(int, area);
        QFETCH(bool, wide);
        QFETCH(int, tableWidth);
        const ProductTableMode mode = ProductListPanel::modeFor(window, area);
        QCOMPARE(mode == ProductTableMode::wide, wide);
        QCOMPARE(ProductListPanel::tableWidthFor(mode, area), tableWidth);
    }

    void scrollPositionsSurviveANewPage()
    {
        TableCalls calls;
        ProductDataTable table(calls.handlers());
        QList<ProductIntegration> first;
        QList<ProductIntegration> second;
        for (int i = 0; i < 50; ++i) {
            first.append(product(QString::number(i)));
            second.append(product(QString::number(100 + i)));
        }
        table.setTable(ProductTableMode::compact, 1500, false, false, first, {}, {});
        table.resize(900, 400);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Scrolls to 300 vertically and 200 horizontally before loading a page with different
        // products.
        table.verticalController()->setValue(300);
        table.horizontalController()->setValue(200);
        table.setTable(ProductTableMode::compact, 1500, false, false, second, { QStringLiteral("1|101") }, {});
        // Both offsets survive the new page instead of resetting to the top-left.
        QCOMPARE(table.verticalController()->value(), 300);
        QCOMPARE(table.horizontalController()->value(), 200);
        // The model now holds the second page, which starts at product 100.
        QCOMPARE(table.model()->product(0).productCode, QStringLiteral("100"));
        // The cells' tooltips wake sooner than the platform's.
        QCOMPARE(
            table.view()->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, table.view()->viewport()), 350);
    }

    void selectedCellsCopyToTheClipboard()
    {
        auto clipboard = std::make_shared<platform::FakeClipboard>();
        // The fake clipboard is installed for the rest of this scope, so the copy lands where the
        // test can read it.
        platform::ScopedPlatform installed({ .clipboard = clipboard });
        TableCalls calls;
        ProductDataTable table(calls.handlers());
        ProductIntegration first = product("A");
        first.sentAt = QDateTime(QDate(2026, 3, 5), QTime(9, 7));
        table.setTable(ProductTableMode::compact, 1500, false, false, { first, product("B") }, {}, {});
        table.resize(1200, 300);
        table.show();
        ProductTableView *view = table.view();
        const int sent = view->productModel()->columnOf(ProductTableColumn::sent);
        const int received = view->productModel()->columnOf(ProductTableColumn::received);
        // Selects the sent and received cells of both rows as one rectangular block.
        view->selectionModel()->select(QItemSelection(view->model()->index(0, sent), view->model()->index(1, received)),
            QItemSelectionModel::Select);
        QTest::keySequence(view, QKeySequence::Copy);
        // Rows are separated by a newline and cells by a tab. Product B has no sent time, so it
        // copies "-".
        QCOMPARE(clipboard->texts(), QStringList({ "05/03/2026 09:07\tAguardando retorno\n-\tAguardando retorno" }));
        // A drag selects without opening the detail.
        QVERIFY(calls.calls.isEmpty());
    }

    // ---- Consent dialog ----

    void signingNeedsTwoWordsAndTheBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("enabled");
        // A single word is not enough, even with the box ticked.
        QTest::newRow("one word") << "Maria" << true << false;
        QTest::newRow("two words") << "Maria Silva" << true << true;
        // Any whitespace separates words, including runs of blanks and a tab.
        QTest::newRow("several blanks") << "  Maria    Silva " << true << true;
        QTest::newRow("a tab") << "Maria\tSilva" << true << true;
        QTest::newRow("box alone") << "" << true << false;
        // A full name without the ticked box keeps signing disabled.
        QTest::newRow("name alone") << "Maria Silva" << false << false;
        QTest::newRow("blanks") << "   " << true << false;
    }
    void signingNeedsTwoWordsAndTheBox()
    {
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(bool, enabled);
        // The free function and the dialog's sign button must agree on every row.
        QCOMPARE(productBlockSignatureComplete(name, ticked), enabled);
        // The request holds the products, a flag for block rather than release, the term version
        // and the statement text.
        ProductBlockConsentDialog dialog(
            { { product("10022") }, true, QStringLiteral("v1"), QStringLiteral("Declaro.") });
        dialog.nameField()->setText(name);
        dialog.acceptBox()->setChecked(ticked);
        QCOMPARE(dialog.signButton()->isEnabled(), enabled);
    }

    void consentDialogTextsAndLimit()
    {
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            ProductBlockConsentDialog dialog({ { product("10022") }, true, QStringLiteral("termo-1"),
                QStringLiteral("Declaro que conferi a classificacao fiscal destes produtos e assumo a responsabilidade "
                               "pela alteracao do envio.") });
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // The dialog stays within its maximum width in both themes.
            QVERIFY(dialog.width() <= ProductBlockConsentDialog::maxWidth);
            QCOMPARE(dialog.findChild<QLabel *>("productBlockConsentSentence")->text(),
                QStringLiteral("Voce vai bloquear o envio do produto 10022 para a VarnoFiscal."));
            QCOMPARE(dialog.signButton()->text(), QStringLiteral("Assinar e bloquear"));
            QCOMPARE(dialog.nameField()->placeholderText(), QStringLiteral("Digite seu nome para assinar"));
            // The name field takes focus after showing; the QTRY allows for deferred focus.
            QTRY_VERIFY(dialog.nameField()->hasFocus());
            QTest::keyClicks(dialog.nameField(), QStringLiteral("Maria da Silva"));
            // The counter shows typed characters over the 160 limit: "Maria da Silva" is 14
            // characters.
            QCOMPARE(dialog.counter()->text(), QStringLiteral("14/160"));
            dialog.acceptBox()->setChecked(true);
            QVERIFY(saveScreen(dialog,
                QStringLiteral("products-block-consent-") + (brightness == Brightness::dark ? "dark" : "light")));
            dialog.nameField()->clear();
            // Typing 161 characters leaves 160 in the field, and the counter stops at 160/160.
            QTest::keyClicks(dialog.nameField(), QString(161, QLatin1Char('a')));
            QCOMPARE(dialog.nameField()->text().size(), 160);
            QCOMPARE(dialog.counter()->text(), QStringLiteral("160/160"));
        }
        applyApplicationTheme(Brightness::light);
        // With the flag false and three products, the dialog uses the release wording and the
        // plural count.
        ProductBlockConsentDialog several(
            { { product("1"), product("2"), product("3") }, false, QStringLiteral("v"), QStringLiteral("s") });
        QCOMPARE(several.findChild<QLabel *>("productBlockConsentSentence")->text(),
            QStringLiteral("Voce vai liberar o envio de 3 produtos para a VarnoFiscal."));
        QCOMPARE(several.signButton()->text(), QStringLiteral("Assinar e liberar"));
    }

    void consentDialogGivesTheSignature()
    {
        QWidget owner;
        owner.resize(1280, 800);
        owner.show();
        std::optional<ProductBlockConsent> given;
        bool finished = false;
        ProductBlockConsentRequest request;
        request.products = { product("1") };
        request.version = QStringLiteral(" v7 ");
        request.statement = QStringLiteral("Declaro.");
        // The coroutine awaits the dialog's answer, stores it, and flags completion so the test
        // can wait for it.
        const auto ask = [&]() -> QCoro::Task<> {
            given = co_await ProductBlockConsentDialog::ask(&owner, request);
            finished = true;
        };
        // The returned task is kept in a local while the dialog is driven.
        auto asking = ask();
        ProductBlockConsentDialog *dialog = nullptr;
        // The dialog is found as a child of owner once it is visible.
        QTRY_VERIFY((dialog = owner.findChild<ProductBlockConsentDialog *>()) && dialog->isVisible());
        dialog->nameField()->setText(QStringLiteral("  Maria  Silva "));
        dialog->acceptBox()->setChecked(true);
        QTest::mouseClick(dialog->signButton(), Qt::LeftButton);
        QTRY_VERIFY(finished);
        // The consent trims only the outer blanks of the name and version, so the inner double
        // blank is kept.
        QCOMPARE(given, std::optional<ProductBlockConsent>(ProductBlockConsent { "Maria  Silva", "v7" }));

        finished = false;
        auto cancelling = ask();
        QTRY_VERIFY((dialog = owner.findChild<ProductBlockConsentDialog *>()) && dialog->isVisible());
        // Cancelling ends the wait with no consent.
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(finished);
        QVERIFY(!given.has_value());
    }

    void consentHelpDialog()
    {
        ProductBlockConsentDialog dialog({ { product("1") }, true, QStringLiteral("v"), QStringLiteral("s") });
        dialog.show();
        // The help button opens a help dialog found among the consent dialog's children.
        dialog.findChild<QToolButton *>("productBlockConsentHelp")->click();
        auto *help = dialog.findChild<ProductBlockConsentHelpDialog *>();
        QVERIFY(help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Como funciona esta confirmacao"));
        QVERIFY(help->findChild<QLabel *>("productBlockConsentHelpText")
                    ->text()
                    .startsWith(QStringLiteral("A lista de bloqueio decide quais produtos")));
        QCOMPARE(help->findChild<QPushButton *>("productBlockConsentHelpClose")->text(), QStringLiteral("Entendi"));
    }
};

// The moc include that follows supplies the meta-object code that Q_OBJECT needs for a class
// defined in a .cpp file.
VARNO_TEST_MAIN(ProductsListTest)
#include "tst_products_list.moc"
