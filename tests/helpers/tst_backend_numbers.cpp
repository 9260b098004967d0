/*
 * Tests the saturating arithmetic helpers and the places that work on numbers from a backend
 * reply, checking that results stop at the qint64 or int limits instead of wrapping. It also tests
 * which texts parseDecimalText accepts as decimals. Each _data slot computes its results while it
 * adds rows, and the paired slot only compares the got column with expected, so a failing row is
 * named by its row label.
 */
#include "features/products/ProductListBanners.h"
#include "features/products/ProductModels.h"
#include "features/products/ProductTaxDashboardPanel.h"
#include "features/sped/SpedRecordsPreview.h"
#include "features/sped/SpedRecordsPreviewState.h"
#include "features/sped/SpedTexts.h"
#include "helpers/Decimals.h"
#include "helpers/Saturating.h"
#include "support/TestMain.h"

#include <limits>

using namespace varno;

namespace {
// Limits of qint64 that the rows push past; each saturated result must equal one of them.
constexpr qint64 highest = std::numeric_limits<qint64>::max();
constexpr qint64 lowest = std::numeric_limits<qint64>::min();
} // namespace

// Numbers a crafted reply can carry never overflow anywhere they are worked
// on: they are held at the limits of their type.
class BackendNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void arithmeticIsHeldAtTheLimits_data()
    {
        QTest::addColumn<qint64>("got");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("add past the top") << saturatingAdd(highest, 1) << highest;
        QTest::newRow("add past the bottom") << saturatingAdd(lowest, -1) << lowest;
        QTest::newRow("add in range") << saturatingAdd(-5, 7) << qint64(2);
        QTest::newRow("subtract past the top") << saturatingSubtract(highest, -1) << highest;
        QTest::newRow("subtract past the bottom") << saturatingSubtract(lowest, 1) << lowest;
        QTest::newRow("subtract in range") << saturatingSubtract(3, 10) << qint64(-7);
        // highest / 2 + 1 is 2^62, and twice that is 2^63, one past highest, so the product is
        // held at highest.
        QTest::newRow("multiply past the top") << saturatingMultiply(highest / 2 + 1, 2) << highest;
        // The true product of lowest and -1 is 2^63, which qint64 cannot hold, so it saturates to
        // highest rather than staying lowest.
        QTest::newRow("multiply two negatives") << saturatingMultiply(lowest, -1) << highest;
        // highest times -2 is about -2^64, well below lowest.
        QTest::newRow("multiply past the bottom") << saturatingMultiply(highest, -2) << lowest;
        // The same product with the operands swapped must saturate the same way.
        QTest::newRow("multiply past the bottom, other side") << saturatingMultiply(-2, highest) << lowest;
        QTest::newRow("multiply in range") << saturatingMultiply(-4, 6) << qint64(-24);
        // Zero times lowest is an exact zero, not a saturated value.
        QTest::newRow("multiply by zero") << saturatingMultiply(lowest, 0) << qint64(0);
        // The double 9223372036854775808.0 is exactly 2^63, one past highest, so saturatingWhole
        // holds it at highest.
        QTest::newRow("real 2^63") << saturatingWhole(9223372036854775808.0) << highest;
        // A double has a 53-bit significand, so double(highest) rounds up to 2^63 and must also be
        // held rather than converted directly.
        QTest::newRow("real LLONG_MAX as a double") << saturatingWhole(double(highest)) << highest;
        QTest::newRow("real 1e300") << saturatingWhole(1e300) << highest;
        QTest::newRow("real -1e300") << saturatingWhole(-1e300) << lowest;
        QTest::newRow("real -2^63") << saturatingWhole(-9223372036854775808.0) << lowest;
        QTest::newRow("real infinity") << saturatingWhole(std::numeric_limits<double>::infinity()) << highest;
        // NaN has no sign or size to hold at a limit, so it reads as zero.
        QTest::newRow("real NaN") << saturatingWhole(std::nan("")) << qint64(0);
        // Conversion truncates: -12.9 becomes -12, not -13.
        QTest::newRow("real cut toward zero") << saturatingWhole(-12.9) << qint64(-12);
        // The template argument picks the target type, so 1e300 is held at INT_MAX here.
        QTest::newRow("int from 1e300") << qint64(saturatingWhole<int>(1e300)) << qint64(INT_MAX);
        QTest::newRow("narrow to int") << qint64(saturatingNarrow<int>(highest)) << qint64(INT_MAX);
        QTest::newRow("narrow to int, bottom") << qint64(saturatingNarrow<int>(lowest)) << qint64(INT_MIN);
        // highest is 9223372036854775807, and that leaves 7 over a multiple of 50, so one extra
        // page holds the remainder: highest / 50 + 1.
        QTest::newRow("pages of the largest total") << pagesFor(highest, 50) << highest / 50 + 1;
        // An exact multiple gets no extra page: 100 / 50 is 2.
        QTest::newRow("pages of an exact total") << pagesFor(100, 50) << qint64(2);
        // A total of zero or below still gives one page.
        QTest::newRow("pages of nothing") << pagesFor(0, 50) << qint64(1);
        QTest::newRow("pages of a negative total") << pagesFor(lowest, 50) << qint64(1);
    }
    void arithmeticIsHeldAtTheLimits()
    {
        QFETCH(qint64, got);
        QFETCH(qint64, expected);
        QCOMPARE(got, expected);
    }

    // The sites that work on a reply's numbers, fed the crafted values.
    void craftedRepliesAtEverySite_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // Renders both sides as text so counts and labels share the got and expected columns.
        const auto n = [](qint64 value) { return QString::number(value); };

        // Both fields are far outside qint64; read must hold total at highest and processed at
        // lowest.
        const ProductLookupStatus lookup =
            ProductLookupStatus::read(Json { { "total", 1e300 }, { "processed", -1e300 } });
        QTest::newRow("consultation total of 1e300") << n(lookup.total) << n(highest);
        QTest::newRow("consultation processed of -1e300") << n(lookup.processed) << n(lowest);
        QTest::newRow("consultation total of 2^63")
            << n(ProductLookupStatus::read(Json { { "total", 9223372036854775808.0 } }).total) << n(highest);

        ProductSummaryData summary;
        summary.conformance = Json { { "correct", 1e300 } };
        QTest::newRow("conformance count of 1e300") << n(summary.conformanceCount("correct")) << n(highest);

        ProductTaxTopicDashboardData topic;
        // today + highest would be about 2^64 and must stop at highest; year is already at highest
        // and must not wrap past it.
        topic.corrections.today = highest - 1;
        topic.corrections.year = highest;
        const ProductTaxTopicDashboardData live = topicWithLiveChanges(topic, highest);
        QTest::newRow("corrections today with live changes") << n(live.corrections.today) << n(highest);
        QTest::newRow("corrections of the year with live changes") << n(live.corrections.year) << n(highest);

        // The last page of the largest total must agree with pagesFor, using the same page size as
        // the preview state.
        QTest::newRow("last records page of the largest total")
            << n(SpedRecordsPreviewState::lastPage(highest)) << n(pagesFor(highest, SpedRecordsPreviewState::pageSize));
        // The page is held to the last one: the records of that page, not a range
        // that starts at the total.
        QTest::newRow("records range at the largest page") << SpedRecordPager::rangeText(
            highest, highest) << QStringLiteral("%1-%2 de %2 registro(s)").arg(highest - 6).arg(highest);

        // validBlocks of highest against a single total block would give a percentage far past any
        // integer; the label stops at highest.
        SpedPanelFigures figures;
        figures.totalBlocks = 1;
        figures.validBlocks = highest;
        QTest::newRow("valid blocks past any file") << figures.donutLabel() << n(highest) + u'%';
    }
    void craftedRepliesAtEverySite()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    void decimalTexts_data()
    {
        // value is compared only when valid is true; the invalid rows carry 0.0 as a filler.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << QStringLiteral("1234") << true << 1234.0;
        // Surrounding blanks and a leading sign are accepted.
        QTest::newRow("signed with blanks") << QStringLiteral(" -12.5 ") << true << -12.5;
        QTest::newRow("point at the end") << QStringLiteral("+7.") << true << 7.0;
        QTest::newRow("point first") << QStringLiteral(".25") << true << 0.25;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        QTest::newRow("signed exponent") << QStringLiteral("2.5E-1") << true << 0.25;
        // A point or sign with no digit, or an exponent with no digits on one side, is rejected.
        QTest::newRow("point alone") << QStringLiteral(".") << false << 0.0;
        QTest::newRow("sign alone") << QStringLiteral("-") << false << 0.0;
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << false << 0.0;
        QTest::newRow("exponent without a number") << QStringLiteral("e5") << false << 0.0;
        // A comma is not taken as a decimal mark, and trailing units are rejected.
        QTest::newRow("comma") << QStringLiteral("1,5") << false << 0.0;
        QTest::newRow("unit") << QStringLiteral("12 kg") << false << 0.0;
        QTest::newRow("NaN") << QStringLiteral("NaN") << false << 0.0;
        // 1e400 overflows a double and is rejected rather than read as infinity.
        QTest::newRow("beyond a double") << QStringLiteral("1e400") << false << 0.0;
        // Only ASCII digits count; digits from other scripts are rejected.
        QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << false << 0.0;
        // Read in one pass: a pattern of nested digit runs backtracks on this
        // for as long as the square of its length.
        QTest::newRow("many digits and a letter") << QString(320 * 1024, u'1') + u'a' << false << 0.0;
        // The same one-pass check with a point in the middle of the long digit runs.
        QTest::newRow("many digits, a point and a letter")
            << QString(160 * 1024, u'1') + u'.' + QString(160 * 1024, u'2') + u'x' << false << 0.0;
    }
    void decimalTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        // An empty optional marks rejected text.
        const std::optional<double> read = parseDecimalText(text);
        QCOMPARE(read.has_value(), valid);
        if (valid)
            QCOMPARE(*read, value);
    }
};

VARNO_TEST_MAIN(BackendNumbersTest)
#include "tst_backend_numbers.moc"
