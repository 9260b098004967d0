/*
 * Checks the pure helpers and the table model behind the pricing screen: money formatting, lenient
 * reading of numbers and returns from JSON, option labels, status colours, countdown text, per-row
 * action buttons and the returns model's columns. Each slot calls a helper directly, mostly with
 * table-driven data, so no backend or widget is needed. Only emptyModelPassesTheTester builds a
 * PricingViewState and a PricingReturnsModel over it.
 */
#include "features/pricing/PricingModels.h"
#include "features/pricing/PricingReturnsGrid.h"
#include "features/pricing/PricingViewState.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaColors.h"

#include <QAbstractItemModelTester>

using namespace varno;

class PricingModelsTest : public QObject {
    Q_OBJECT
private slots:
    void moneyText_data()
    {
        // The expected text uses a comma as the decimal separator, exactly two decimals, no
        // thousands grouping, and the sign after the prefix. 0.125 rounds up to 0,13, while -0.001
        // rounds to zero and prints with no minus sign.
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 12.0 << "R$ 12,00";
        QTest::newRow("rounds half up") << 0.125 << "R$ 0,13";
        QTest::newRow("negative") << -3.456 << "R$ -3,46";
        QTest::newRow("no grouping") << 1234567.891 << "R$ 1234567,89";
        QTest::newRow("zero") << 0.0 << "R$ 0,00";
        QTest::newRow("tiny negative") << -0.001 << "R$ 0,00";
    }
    void moneyText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(money(value), text);
    }

    void readsPricingDoubles_data()
    {
        // Real JSON numbers are read as they are, and text with either a comma or a point as the
        // decimal mark is accepted. Everything else gives zero, including text with both a
        // thousands point and a decimal comma such as "1.234,56".
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << QByteArray("12") << 12.0;
        QTest::newRow("real") << QByteArray("12.75") << 12.75;
        QTest::newRow("comma text") << QByteArray("\"12,5\"") << 12.5;
        QTest::newRow("thousands text") << QByteArray("\"1.234,56\"") << 0.0;
        QTest::newRow("point text") << QByteArray("\"7.25\"") << 7.25;
        QTest::newRow("words") << QByteArray("\"abc\"") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("bool") << QByteArray("true") << 0.0;
    }
    void readsPricingDoubles()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, value);
        QCOMPARE(readPricingDouble(parseJson(json)), value);
    }

    void readsAReturnLeniently()
    {
        // Fields arrive in the wrong JSON types on purpose: id as text, branch name and product
        // code as numbers, the previous price as comma text, and a returnedAt that cannot be
        // parsed.
        const auto item = PricingPriceReturn::fromJson(parseJson(R"({"id":"42","branchName":7,"productCode":123,
            "previousPrice":"10,00","releasedPrice":12.5,"status":"awaiting_review","returnedAt":"nao",
            "message":"x"})"));
        QCOMPARE(item.id, 42);
        QCOMPARE(item.branchName, QStringLiteral("7"));
        // With no description, the label falls back to "Produto " plus the code.
        QCOMPARE(item.productLabel(), QStringLiteral("Produto 123"));
        QCOMPARE(item.previousPrice, 10.0);
        QCOMPARE(item.releasedPrice, 12.5);
        QVERIFY(item.awaitingReview());
        // An unparseable returnedAt leaves the optional empty instead of failing the whole item.
        QVERIFY(!item.returnedAt);
        QCOMPARE(item.badgeLabel(), QStringLiteral("Pendente"));
        PricingPriceReturn other;
        other.status = QStringLiteral("rejected");
        // A rejected status gets the "Processado" badge.
        QCOMPARE(other.badgeLabel(), QStringLiteral("Processado"));
        // A non-object JSON value yields a default item with id 0 rather than an error.
        QCOMPARE(PricingPriceReturn::fromJson(Json::array()).id, 0);
    }

    void optionLabels_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label");
        // The option list holds code 10 with a description, code 20 first with blank text and then
        // with text, and code 30 with empty text. A non-blank description that differs from the id
        // wins after trimming. Otherwise the first non-blank option for the id is used, and when
        // there is none the id itself is returned.
        QTest::newRow("own description") << "10"
                                         << "  Mercearia "
                                         << "Mercearia";
        QTest::newRow("description equals id") << "10"
                                               << "10"
                                               << "Cereais";
        QTest::newRow("empty description") << "20"
                                           << ""
                                           << "Bebidas";
        QTest::newRow("blank option skipped, id") << "30"
                                                  << " "
                                                  << "30";
        QTest::newRow("unknown id") << "99"
                                    << ""
                                    << "99";
    }
    void optionLabels()
    {
        QFETCH(QString, id);
        QFETCH(QString, description);
        QFETCH(QString, label);
        const QList<ProductFilterOption> options { { "10", "Cereais" }, { "20", "  " }, { "20", "Bebidas" },
            { "30", "" } };
        QCOMPARE(pricingOptionDescription(options, id, description), label);
    }

    void statusColours()
    {
        const AppOrvellaColors colors = AppOrvellaColors::light();
        QCOMPARE(pricingStatusIndicatorColor("applied_automatic", colors), colors.success);
        QCOMPARE(pricingStatusIndicatorColor("approved_manual", colors), colors.success);
        // Awaiting review uses a fixed orange instead of a palette colour, and failed uses the
        // soft text colour.
        QCOMPARE(pricingStatusIndicatorColor("awaiting_review", colors), QColor(0xFF, 0x8A, 0x00));
        QCOMPARE(pricingStatusIndicatorColor("rejected", colors), colors.danger);
        QCOMPARE(pricingStatusIndicatorColor("failed", colors), colors.textSoft);
    }

    void countdownTexts_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Time prints as minutes and seconds, each padded to two digits, with minutes never folded
        // into hours: 3601 gives 60:01, and negative values clamp to 00:00.
        QTest::newRow("start") << qint64(299) << "04:59";
        QTest::newRow("day") << qint64(1440 * 60) << "1440:00";
        QTest::newRow("negative") << qint64(-3) << "00:00";
        QTest::newRow("hour") << qint64(3601) << "60:01";
    }
    void countdownTexts()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(pricingCountdownText(seconds), text);
    }

    void actionButtonsFollowTheStatus()
    {
        const AppOrvellaColors colors = AppOrvellaColors::light();
        PricingPriceReturn pending;
        pending.status = QStringLiteral("awaiting_review");
        // With all three flags false, a pending item gets approve, reject and remove buttons.
        // Setting the second flag below makes the reject button busy and disables all three.
        auto buttons = pricingActionButtons(QRect(0, 0, 132, 42), pending, false, false, false, colors);
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0].tooltip, QStringLiteral("Aprovar preco"));
        QCOMPARE(buttons[1].tooltip, QStringLiteral("Rejeitar preco"));
        QCOMPARE(buttons[2].tooltip, QStringLiteral("Excluir registro da tela Pricing"));
        QVERIFY(buttons[2].outlined && !buttons[0].outlined);
        // QRect::right is left + width − 1, so left − right − 1 counts the empty pixels between
        // approve and reject, which here is 5.
        QCOMPARE(buttons[1].rect.left() - buttons[0].rect.right() - 1, 5);
        buttons = pricingActionButtons(QRect(0, 0, 132, 42), pending, false, true, false, colors);
        QVERIFY(buttons[1].busy);
        for (const auto &button : buttons)
            QVERIFY(!button.enabled);
        PricingPriceReturn done;
        done.status = QStringLiteral("applied_automatic");
        // An automatically applied item offers only the remove button.
        buttons = pricingActionButtons(QRect(0, 0, 132, 42), done, false, false, false, colors);
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0].kind, PricingCompactActionButton::Kind::remove);
    }

    void columnsAddUp()
    {
        int total = 0;
        for (int column = 0; column < PricingReturnsModel::columnTotal; ++column)
            total += PricingReturnsModel::columnWidth(column);
        // The column widths sum to 1564 px, so changing any width means updating this total.
        QCOMPARE(total, 1564);
        QCOMPARE(PricingReturnsModel::columnLabel(PricingReturnsModel::differenceColumn), QStringLiteral("Dif."));
        QVERIFY(PricingReturnsModel::rightAligned(PricingReturnsModel::previousPriceColumn));
        QVERIFY(!PricingReturnsModel::rightAligned(PricingReturnsModel::productColumn));
    }

    void emptyModelPassesTheTester()
    {
        PricingViewState state;
        PricingReturnsModel model(state);
        // The tester checks model invariants as the model changes, and sync on an empty state must
        // not break them.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 12);
        model.sync();
    }
};

VARNO_TEST_MAIN(PricingModelsTest)
#include "tst_pricing_models.moc"
