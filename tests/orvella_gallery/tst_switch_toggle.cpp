/*
 * Tests for OSwitchToggle that check when a tap or the space key reports the opposite of the shown
 * value, and which colours and sizes the row uses. The handler passed to the constructor or set
 * later with setOnChanged receives the next value. The widget keeps showing the value its owner
 * gave until setValue is called. A disabled row reports nothing, changes its cursor and draws its
 * thumb and title in fixed colours. A title colour override applies again once the row is enabled.
 */
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/Theme.h"
#include "support/TestMain.h"

using namespace varno;

class SwitchToggleTest : public QObject {
    Q_OBJECT
private slots:
    void tapReportsTheOppositeOnlyWhileEnabled_data();
    void tapReportsTheOppositeOnlyWhileEnabled();
    void rowShowsTheOwnersValueNotItsGuess();
    void disabledLook();
    void emptySubtitleTakesNoSpace();
};

void SwitchToggleTest::tapReportsTheOppositeOnlyWhileEnabled_data()
{
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QList<bool>>("reported");
    QTest::newRow("off, enabled") << false << true << QList<bool> { true };
    QTest::newRow("on, enabled") << true << true << QList<bool> { false };
    QTest::newRow("off, disabled") << false << false << QList<bool> {};
    QTest::newRow("on, disabled") << true << false << QList<bool> {};
}

// A click at x 10 lands on the title and one at x 220 lands on the switch. While enabled, each
// click reports the opposite value once, so "off, enabled" expects [true, true]. While disabled,
// neither click reports anything.
void SwitchToggleTest::tapReportsTheOppositeOnlyWhileEnabled()
{
    QFETCH(bool, value);
    QFETCH(bool, enabled);
    QFETCH(QList<bool>, reported);
    QList<bool> calls;
    OSwitchToggle toggle(
        value, [&calls](bool next) { calls << next; }, QStringLiteral("Monitorando"), QStringLiteral("Filial"),
        enabled);
    toggle.resize(240, 48);
    toggle.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toggle));

    // A tap on the title as well as on the switch itself.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(10, 24));
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(220, 24));
    // Two clicks were made, so the per-tap list is expected twice.
    QList<bool> expected = reported + reported;
    QCOMPARE(calls, expected);
    QCOMPARE(toggle.cursor().shape(), enabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor);

    // The keyboard follows the same rule.
    calls.clear();
    // The list was cleared first, so only the space key's report is counted, and it must match a
    // single tap.
    QTest::keyClick(&toggle, Qt::Key_Space);
    QCOMPARE(calls, reported);
}

void SwitchToggleTest::rowShowsTheOwnersValueNotItsGuess()
{
    bool stored = false;
    OSwitchToggle toggle(stored, nullptr, QStringLiteral("ICMS"));
    toggle.setOnChanged([&](bool next) { stored = next; });
    toggle.resize(200, 40);
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    QVERIFY(stored);
    // The tap only asked the owner. The row still shows false until the owner pushes the stored
    // value back with setValue.
    QVERIFY(!toggle.value()); // not rebuilt yet
    toggle.setValue(stored);
    QVERIFY(toggle.value());

    // Without a handler a tap changes nothing.
    OSwitchToggle silent(true, nullptr, QStringLiteral("PIS/COFINS"));
    silent.show();
    // With no handler, a tap leaves the shown value unchanged.
    QTest::mouseClick(&silent, Qt::LeftButton);
    QVERIFY(silent.value());
}

void SwitchToggleTest::disabledLook()
{
    OSwitchToggle toggle(
        true, [](bool) {}, QStringLiteral("Título"), {}, false, QColor(Qt::red));
    toggle.show();
    // QTRY_COMPARE polls because the track colour may only reach the theme's primary after a
    // delay. The row is on but disabled, and its track still uses that colour.
    QTRY_COMPARE(toggle.trackColor(), themeOf(&toggle).scheme.primary);
    QCOMPARE(toggle.thumbColor(), QColor::fromRgba(0xFFF5F5F5));
    QCOMPARE(toggle.titleColorShown(), QColor::fromRgba(0xFF9E9E9E));
    // Enabling the row brings back the red title given as the last constructor argument. Clearing
    // it with nullopt falls back to the fixed default colour.
    toggle.setLogicalEnabled(true);
    QCOMPARE(toggle.titleColorShown(), QColor(Qt::red));
    toggle.setTitleColor(std::nullopt);
    QCOMPARE(toggle.titleColorShown(), QColor::fromRgba(0xFF212121));
}

void SwitchToggleTest::emptySubtitleTakesNoSpace()
{
    OSwitchToggle withSubtitle(false, nullptr, QStringLiteral("Título"), QStringLiteral("Linha"));
    OSwitchToggle without(false, nullptr, QStringLiteral("Título"), QString());
    // Both rows have the same title and width; only the empty subtitle differs.
    QVERIFY(without.heightForWidth(300) < withSubtitle.heightForWidth(300));
}

VARNO_TEST_MAIN(SwitchToggleTest)
#include "tst_switch_toggle.moc"
