/*
 * Checks the general text helpers: blank text shown as a dash, shortening with an ellipsis, counts
 * grouped with dots, and readable labels for product field names. Each slot is data-driven and
 * compares one helper's result with an exact text.
 */
#include "helpers/Texts.h"
#include "support/TestMain.h"

#include <limits>

using namespace varno;

class TextsTest : public QObject {
    Q_OBJECT
private slots:
    void emptyAsDash_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Any text that is only whitespace, line breaks included, shows as a single dash; other
        // text comes back trimmed.
        QTest::newRow("three blanks") << "   "
                                      << "-";
        QTest::newRow("empty") << ""
                               << "-";
        QTest::newRow("line break") << "\n"
                                    << "-";
        QTest::newRow("trimmed") << "  a b "
                                 << "a b";
    }
    void emptyAsDash()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(varno::emptyAsDash(text), expected);
    }

    void shorten_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        // The text is trimmed before its length is checked, so "  abcdef  " cut at 3 gives abc...,
        // while " abc " fits and comes back trimmed without an ellipsis.
        QTest::newRow("cut after trimming") << "  abcdef  " << 3 << "abc...";
        QTest::newRow("exactly n") << "abc" << 3 << "abc";
        QTest::newRow("n after trimming") << " abc " << 3 << "abc";
        QTest::newRow("shorter") << "ab" << 3 << "ab";
        // n counts characters, not UTF-16 units. ç and ã count once each, and the emoji's
        // surrogate pair is kept whole, so a😀b cut at 2 keeps a😀.
        QTest::newRow("accents count once") << QString::fromUtf8("ação!") << 4 << QString::fromUtf8("ação...");
        QTest::newRow("pair not split") << QString::fromUtf8("a😀b") << 2 << QString::fromUtf8("a😀...");
    }
    void shorten()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(varno::shorten(text, n), expected);
    }

    void operationalCount_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        // Groups of three digits are split by dots, and the sign stays in front of the first
        // group.
        QTest::newRow("thousand") << qint64(1000) << "1.000";
        QTest::newRow("million") << qint64(1234567) << "1.234.567";
        QTest::newRow("negative") << qint64(-1234) << "-1.234";
        QTest::newRow("negative small") << qint64(-12) << "-12";
        // The lowest qint64 has no positive counterpart, so negating it would overflow; all
        // nineteen digits must still come out grouped.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-9.223.372.036.854.775.808";
    }
    void operationalCount()
    {
        QFETCH(qint64, n);
        QFETCH(QString, expected);
        QCOMPARE(formatOperationalCount(n), expected);
    }

    void productFieldLabels_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Known names are trimmed and matched, aliases included. Unknown names only have
        // underscores turned into spaces and keep their case and outer blanks.
        QTest::newRow("NCM with blanks") << "  NCM "
                                         << "NCM";
        QTest::newRow("barcode alias") << "Cod_Barra" << QString::fromUtf8("Código de barras");
        QTest::newRow("revenue nature") << "nat_rec"
                                        << "Natureza da receita";
        QTest::newRow("figure") << "id_figura"
                                << "PIS/COFINS";
        QTest::newRow("ibs") << "id_calc_ibs_cbs"
                             << "IBS/CBS";
        QTest::newRow("do not send") << "do_not_send"
                                     << "Envio para VarnoFiscal";
        QTest::newRow("cofins out") << "cofins_cst_s" << QString::fromUtf8("COFINS na saída");
        QTest::newRow("unknown keeps case") << "Preco_Venda"
                                            << "Preco Venda";
        QTest::newRow("unknown keeps blanks") << " a_b "
                                              << " a b ";
    }
    void productFieldLabels()
    {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QCOMPARE(productFieldLabel(field), expected);
    }
};

VARNO_TEST_MAIN(TextsTest)
#include "tst_texts.moc"
