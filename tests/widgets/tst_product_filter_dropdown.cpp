/*
 * Tests for the product filter dropdown and the compact dropdown it uses: which value is shown for
 * a given selection, how the option list is built, how a pick reaches the owner without changing
 * the shown value, and how both look in the light and dark themes. groups() gives a fixed list
 * with a repeated id, and comboTexts reads the combo's visible items in order. The light theme is
 * set before all tests and restored after the screenshot test.
 */
#include "support/ScreenGrab.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ProductFilterDropdown.h"

#include <QComboBox>
#include <QHBoxLayout>

using namespace varno;

namespace {
// The id "10" appears twice with different names; the choices test expects each id listed once,
// keeping the first name ("Mercearia").
QList<ProductFilterOption> groups()
{
    return { { QStringLiteral("10"), QStringLiteral("Mercearia") }, { QStringLiteral("20"), QStringLiteral("Bebidas") },
        { QStringLiteral("10"), QStringLiteral("Repetido") } };
}

// Collects item texts from index 0 up to count - 1; an empty combo gives an empty list.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}
} // namespace

class ProductFilterDropdownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    void shownValue_data()
    {
        QTest::addColumn<QString>("selected"); // "-": none
        QTest::addColumn<QString>("shown");
        // No selection and an id not among the options ("99") both fall back to "all"; a known id
        // ("20") and "all" are shown as given.
        QTest::newRow("none selected") << "-"
                                       << "all";
        QTest::newRow("an option") << "20"
                                   << "20";
        QTest::newRow("gone from the options") << "99"
                                               << "all";
        QTest::newRow("all") << "all"
                             << "all";
    }
    void shownValue()
    {
        QFETCH(QString, selected);
        QFETCH(QString, shown);
        // Turns the "-" marker into an empty optional, since a QString column cannot hold one.
        const std::optional<QString> id = selected == QLatin1String("-") ? std::nullopt : std::optional(selected);
        // The free function and the widget must agree: both the widget's value and the combo's
        // current item data equal the expected id.
        QCOMPARE(productFilterShownValue(id, groups()), shown);
        ProductFilterDropdown dropdown(QStringLiteral("Grupo"), id, groups(), {});
        QCOMPARE(dropdown.value(), shown);
        const QComboBox *combo = dropdown.field()->comboBox();
        QCOMPARE(combo->currentData().toString(), shown);
    }

    void choicesStartWithAllAndListEachIdOnce()
    {
        ProductFilterDropdown dropdown(QStringLiteral("Grupo"), std::nullopt, groups(), {});
        // The "all" entry comes first, then each distinct id once; the repeated "10" adds no row.
        QCOMPARE(comboTexts(dropdown.field()->comboBox()), QStringList({ "Todos", "Mercearia", "Bebidas" }));
        QCOMPARE(dropdown.field()->label(), QStringLiteral("Grupo"));
        QCOMPARE(dropdown.field()->toolTip(), QStringLiteral("Grupo"));
        // A short label and value keep the default width; the filter takes its field's.
        QCOMPARE(dropdown.field()->width(), ProductFilterDropdown::defaultWidth);
        QCOMPARE(dropdown.sizeHint().width(), ProductFilterDropdown::defaultWidth);
        QCOMPARE(dropdown.field()->height(), CompactProductDropdown::fieldHeight);
    }

    void pickingPassesTheValueAndWaitsForTheOwner()
    {
        QStringList picked;
        ProductFilterDropdown dropdown(QStringLiteral("Secao"), QStringLiteral("20"), groups(),
            [&picked](const QString &value) { picked.append(value); });
        dropdown.show();
        QComboBox *combo = dropdown.field()->comboBox();
        // Emitting activated directly simulates a user pick: index 1 is the first group, "10",
        // because index 0 holds "all".
        combo->activated(1);
        QCOMPARE(picked, QStringList({ "10" }));
        // The field keeps what its owner said until the owner answers.
        QCOMPARE(dropdown.value(), QStringLiteral("20"));
        QCOMPARE(combo->currentData().toString(), QStringLiteral("20"));
        dropdown.setOptions(QStringLiteral("10"), groups());
        QCOMPARE(combo->currentData().toString(), QStringLiteral("10"));
        // Index 0 reports the literal "all".
        combo->activated(0);
        QCOMPARE(picked, QStringList({ "10", "all" }));
    }

    void compactDropdownTooltipAndOddValue()
    {
        CompactProductDropdown dropdown(QStringLiteral("LC 224"),
            { { "all", "Todos" }, { "active", "Ativo" }, { "inactive", "Inativo" } }, QStringLiteral("x"), {},
            QStringLiteral("Filtro LC 224"));
        QCOMPARE(dropdown.value(), QStringLiteral("all"));
        QCOMPARE(dropdown.comboBox()->currentText(), QStringLiteral("Todos"));
        QCOMPARE(dropdown.toolTip(), QStringLiteral("Filtro LC 224"));
    }

    void picturesInBothThemes()
    {
        // One screenshot per theme; each pass builds its own panel so widgets take that theme's
        // colours.
        for (const Brightness brightness : { Brightness::light, Brightness::dark }) {
            applyApplicationTheme(brightness);
            QWidget panel;
            auto *row = new QHBoxLayout(&panel);
            row->setContentsMargins(16, 16, 16, 16);
            row->addWidget(new ProductFilterDropdown(QStringLiteral("Grupo"), QStringLiteral("10"), groups(), {}));
            row->addWidget(new ProductFilterDropdown(QStringLiteral("Departamento"), std::nullopt, groups(), {}));
            auto *period = new CompactProductDropdown(QStringLiteral("Periodo"),
                { { "all", "Todo historico" }, { "7d", "Ultimos 7 dias" } }, QStringLiteral("7d"), {});
            period->setFixedWidth(150);
            row->addWidget(period);
            panel.show();
            // The panel is filled with the theme background so the saved picture has the page
            // colour behind the fields.
            testing::fillBackground(panel, orvella(&panel).background);
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            QVERIFY(testing::saveScreen(panel,
                QStringLiteral("product-filter-dropdown-") + (brightness == Brightness::dark ? "dark" : "light")));
        }
        // The loop ends in dark, so light is restored for later tests.
        applyApplicationTheme(Brightness::light);
    }
};

VARNO_TEST_MAIN(ProductFilterDropdownTest)
#include "tst_product_filter_dropdown.moc"
