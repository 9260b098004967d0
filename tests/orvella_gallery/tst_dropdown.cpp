/*
 * Tests a dropdown over QString items in two ways: pure sizing and placement functions are checked
 * against fixed numbers, and a real window drives the widget with mouse and key events.
 * DropdownWindow builds one such window per test. Its onChanged appends to picks, and its button
 * counts the clicks it really receives, so a test can tell whether a click outside the open list
 * got through. Tests open the list by clicking the trigger or calling toggle, then find rows
 * through the panel by their label text. Closing fades out, so tests wait for it with QTRY, and
 * afterwards popup() is null.
 */
#include "orvella_gallery/inputs/DropdownPlacement.h"
#include "orvella_gallery/inputs/ODropdown.h"
#include "support/TestMain.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace varno;
using namespace varno::kit;

namespace {

// Returns one single-letter string per item, counting up from 'A'; a count of 3 gives "A", "B" and
// "C", and a count of 0 gives an empty list.
QStringList letters(int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString(QChar(QLatin1Char('A').unicode() + i));
    return items;
}

// A window with a button at the top and the dropdown at a chosen height.
struct DropdownWindow {
    // Parent of the button and the dropdown, so both are deleted with the struct.
    QWidget window;
    QPushButton *button = nullptr;
    ODropdown<QString> *dropdown = nullptr;
    // Every value onChanged reported, in order; a pick that reports the current value again still
    // adds an entry.
    QStringList picks;
    // Stays 0 while the list swallows clicks meant for the button underneath.
    int buttonClicks = 0;

    // The trigger sits at x 20 and y triggerTop in window coordinates. An empty value leaves the
    // hint on the trigger, and enabled false builds a disabled dropdown.
    DropdownWindow(int itemCount, int triggerTop, std::optional<QString> value = {}, bool enabled = true)
    {
        button = new QPushButton(QStringLiteral("Outro"), &window);
        button->setGeometry(10, 10, 120, 30);
        // The lambdas capture this, which stays valid because the struct owns the window and
        // cannot be copied, since QWidget cannot be.
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++buttonClicks; });
        ODropdown<QString>::Options options;
        const QStringList names = letters(itemCount);
        options.items = std::vector<QString>(names.begin(), names.end());
        options.value = std::move(value);
        options.onChanged = [this](const QString &picked) { picks << picked; };
        // Every label is "Opção " plus the item, so rows and trigger text are matched by strings
        // such as "Opção B".
        options.labelBuilder = [](const QString &item) { return QStringLiteral("Opção ") + item; };
        options.enabled = enabled;
        options.hint = QStringLiteral("Escolha");
        dropdown = new ODropdown<QString>(std::move(options), &window);
        // The trigger is 240 by 48; the tests expect the panel to be exactly as wide as the
        // trigger.
        dropdown->setGeometry(20, triggerTop, 240, 48);
        // With the window 500 tall, a trigger at 430 leaves 22 px below it and 430 above, while
        // one at 60 leaves 392 below.
        window.resize(400, 500);
        window.show();
        window.activateWindow();
    }

    // Global rectangles let the panel, a separate popup window, be compared with the window and
    // the trigger in one coordinate system.
    QRect windowGlobal() const { return QRect(window.mapToGlobal(QPoint(0, 0)), window.size()); }
    QRect triggerGlobal() const { return QRect(dropdown->mapToGlobal(QPoint(0, 0)), dropdown->size()); }
    QRect panelGlobal() const
    {
        DropdownPanel *panel = dropdown->panel();
        // An empty QRect when no list is open.
        return panel ? QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()) : QRect();
    }
    void clickTrigger() const { QTest::mouseClick(dropdown, Qt::LeftButton); }
    // Null when the list is closed or no row carries that label.
    DropdownItem *row(const QString &text) const
    {
        if (!dropdown->panel())
            return nullptr;
        for (DropdownItem *item : dropdown->panel()->items())
            if (item->text() == text)
                return item;
        return nullptr;
    }
};

} // namespace

class DropdownTest : public QObject {
    Q_OBJECT
private slots:
    void estimateAndPanelHeights_data();
    void estimateAndPanelHeights();
    void placementPicksTheRoomierSideAndStaysInside_data();
    void placementPicksTheRoomierSideAndStaysInside();
    void pickReportsTheValueAndCloses();
    void pickingTheCurrentValueReportsItAgain();
    void triggerShowsValueOrHint();
    void escapeAndTriggerClose();
    void opensUpwardsNearTheBottomInsideTheWindow();
    void opensDownwardsWithRoomBelow();
    void clickOutsideOnlyClosesTheList();
    void disabledDropdownIgnoresClicks();
    void emptyListOpensAnEmptyPanel();
    void aSecondCloseDuringTheFadeLeavesNothingBehind_data();
    void aSecondCloseDuringTheFadeLeavesNothingBehind();
    void doubleClickOnARowIsOneChoice();
    void ownerMayDeleteTheDropdownInOnChanged();
    void keysAndHoverReachTheScreenWhileOpen();
};

// Both functions get 320 as the height cap. Each item adds 44 to the estimate: one item gives 44,
// three give 132, and ten would give 440, capped at 320. The panel adds 10 to that for one and
// three items (54, 142), is 12 when empty, and ten items are capped at 320.
void DropdownTest::estimateAndPanelHeights_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("estimate");
    QTest::addColumn<int>("panel");
    QTest::newRow("none") << 0 << 44 << 12;
    QTest::newRow("one") << 1 << 44 << 54;
    QTest::newRow("three") << 3 << 132 << 142;
    QTest::newRow("ten scroll") << 10 << 320 << 320;
}

void DropdownTest::estimateAndPanelHeights()
{
    QFETCH(int, items);
    QFETCH(int, estimate);
    QFETCH(int, panel);
    QCOMPARE(dropdownEstimatedHeight(items, 320), estimate);
    QCOMPARE(dropdownPanelHeight(items, 320), panel);
}

// Each row gives the trigger, the item count, and the expected side and panel height.
void DropdownTest::placementPicksTheRoomierSideAndStaysInside_data()
{
    QTest::addColumn<QRect>("trigger");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("upward");
    QTest::addColumn<int>("height");
    const QRect window(0, 0, 800, 600);
    // This rectangle only documents the rows; the test function builds its own.
    Q_UNUSED(window)
    // Window 800 x 600; the trigger is 48 high.
    QTest::newRow("200 from the bottom, ten items: up") << QRect(10, 352, 200, 48) << 10 << true << 320;
    // Two items need 98, which fits in the 200 below, so the list opens down even though there is
    // more room above.
    QTest::newRow("200 from the bottom, two items: down") << QRect(10, 352, 200, 48) << 2 << false << 98;
    // Below lie 302 px and above 250; neither fits 320, so the roomier side below wins and the
    // list is cut to 296.
    QTest::newRow("at the top, no room above: down, shortened") << QRect(10, 250, 200, 48) << 10 << false << 296;
    // The trigger ends at 547, leaving 52 below and 200 above, so the list opens up, cut to 192.
    QTest::newRow("near the bottom, short room above: up, shortened") << QRect(10, 200, 200, 348) << 10 << true << 192;
}

void DropdownTest::placementPicksTheRoomierSideAndStaysInside()
{
    QFETCH(QRect, trigger);
    QFETCH(int, items);
    QFETCH(bool, upward);
    QFETCH(int, height);
    const QRect window(0, 0, 800, 600);
    const DropdownPlacement placement = placeDropdown(window, trigger, items, 320);
    QCOMPARE(placement.opensUpward, upward);
    QCOMPARE(placement.panel.height(), height);
    // Whatever the side, the panel stays inside the window, keeps the trigger's width and never
    // overlaps the trigger.
    QVERIFY(window.contains(placement.panel));
    QCOMPARE(placement.panel.width(), trigger.width());
    if (upward)
        QVERIFY(placement.panel.bottom() < trigger.top());
    else
        QVERIFY(placement.panel.top() > trigger.bottom());
}

// A pick calls onChanged and closes the list, but the trigger text changes only when the owner
// calls setValue.
void DropdownTest::pickReportsTheValueAndCloses()
{
    DropdownWindow w(3, 60, QStringLiteral("A"));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    // While open, the list lives in its own visible popup window.
    QVERIFY(w.dropdown->popup() && w.dropdown->popup()->isVisible());
    QCOMPARE(w.dropdown->panel()->items().size(), 3);

    DropdownItem *row = w.row(QStringLiteral("Opção B"));
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(w.picks, QStringList { QStringLiteral("B") });
    // Closing fades out, so this waits for it; once closed, the popup is gone.
    QTRY_VERIFY(!w.dropdown->isOpen());
    QVERIFY(!w.dropdown->popup());
    // The owner decides: until it answers, the trigger keeps the old value.
    QCOMPARE(w.dropdown->triggerText(), QStringLiteral("Opção A"));
    w.dropdown->setValue(QStringLiteral("B"));
    QCOMPARE(w.dropdown->triggerText(), QStringLiteral("Opção B"));
    // B is the second of A, B and C.
    QCOMPARE(w.dropdown->currentIndex(), 1);
}

// Picking the row that is already current is still reported; picks are never filtered against the
// value.
void DropdownTest::pickingTheCurrentValueReportsItAgain()
{
    DropdownWindow w(3, 60, QStringLiteral("C"));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    DropdownItem *row = w.row(QStringLiteral("Opção C"));
    // isCurrent marks the row equal to the value given at construction.
    QVERIFY(row && row->isCurrent());
    QTest::mouseClick(row, Qt::LeftButton);
    QCOMPARE(w.picks, QStringList { QStringLiteral("C") });
    QTRY_VERIFY(!w.dropdown->isOpen());
}

void DropdownTest::triggerShowsValueOrHint()
{
    DropdownWindow w(3, 60);
    // No value was given, so the trigger shows the hint "Escolha".
    QVERIFY(w.dropdown->showsHint());
    QCOMPARE(w.dropdown->triggerText(), QStringLiteral("Escolha"));
    // A value outside the list still shows; no row is marked.
    w.dropdown->setValue(QStringLiteral("Z"));
    QCOMPARE(w.dropdown->triggerText(), QStringLiteral("Opção Z"));
    QCOMPARE(w.dropdown->currentIndex(), -1);
}

// Escape on the trigger closes the list without a pick; toggle then opens and closes it again.
void DropdownTest::escapeAndTriggerClose()
{
    DropdownWindow w(3, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    QTest::keyClick(w.dropdown, Qt::Key_Escape);
    QTRY_VERIFY(!w.dropdown->isOpen());
    QVERIFY(w.picks.isEmpty());

    w.dropdown->toggle();
    QVERIFY(w.dropdown->isOpen());
    w.dropdown->toggle();
    QTRY_VERIFY(!w.dropdown->isOpen());
}

void DropdownTest::opensUpwardsNearTheBottomInsideTheWindow()
{
    // A trigger at 430 leaves 22 px below and 430 above. Ten items at the 320 cap fit above, so
    // the list opens upward at full height.
    DropdownWindow w(10, 430);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    QVERIFY(w.dropdown->opensUpward());
    const QRect panel = w.panelGlobal();
    QVERIFY(panel.bottom() < w.triggerGlobal().top());
    QVERIFY2(w.windowGlobal().contains(panel), "the list leaves the window");
    QCOMPARE(panel.height(), 320);
    QCOMPARE(panel.width(), w.triggerGlobal().width());
}

void DropdownTest::opensDownwardsWithRoomBelow()
{
    // A trigger at 60 leaves 392 px below, which is enough for 320, so the list opens down.
    DropdownWindow w(10, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(!w.dropdown->opensUpward());
    const QRect panel = w.panelGlobal();
    QVERIFY(panel.top() > w.triggerGlobal().bottom());
    QVERIFY(w.windowGlobal().contains(panel));
}

void DropdownTest::clickOutsideOnlyClosesTheList()
{
    DropdownWindow w(3, 200);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    // A press through the window system, as a real click outside arrives.
    QWindow *handle = w.window.windowHandle();
    QVERIFY(handle);
    const QPoint onButton = w.button->geometry().center();
    // The press goes to the QWindow, so it arrives as a real click outside would; the list closes
    // and the button under it gets nothing.
    QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
    QTRY_VERIFY(!w.dropdown->isOpen());
    QCOMPARE(w.buttonClicks, 0);
    QVERIFY(w.picks.isEmpty());
    // Once closed, the button works again.
    QTest::mouseClick(handle, Qt::LeftButton, {}, onButton);
    // No wait is needed here: the click is delivered at once.
    QCOMPARE(w.buttonClicks, 1);
}

void DropdownTest::disabledDropdownIgnoresClicks()
{
    // A disabled dropdown with value B.
    DropdownWindow w(3, 60, QStringLiteral("B"), false);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    // Neither a click nor toggle opens a disabled dropdown, and its cursor shows that it is
    // blocked.
    QVERIFY(!w.dropdown->isOpen());
    w.dropdown->toggle();
    QVERIFY(!w.dropdown->isOpen());
    QCOMPARE(w.dropdown->cursor().shape(), Qt::ForbiddenCursor);
    QCOMPARE(w.dropdown->triggerText(), QStringLiteral("Opção B"));
}

void DropdownTest::emptyListOpensAnEmptyPanel()
{
    // Zero items still open a panel, 12 px tall to match the "none" row of the height table.
    DropdownWindow w(0, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    QCOMPARE(w.panelGlobal().height(), 12);
    QVERIFY(w.dropdown->panel()->items().isEmpty());
}

// The three ways a second close can arrive while the first fade runs.
void DropdownTest::aSecondCloseDuringTheFadeLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("second");
    QTest::newRow("toggle") << QStringLiteral("toggle");
    QTest::newRow("click on the trigger") << QStringLiteral("trigger");
    QTest::newRow("click outside") << QStringLiteral("outside");
}

// Esc starts the fade-out; a second close during it removes the list at
// once. The next opening stays open: nothing of the first close is left.
void DropdownTest::aSecondCloseDuringTheFadeLeavesNothingBehind()
{
    QFETCH(QString, second);
    DropdownWindow w(3, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    // Past the opening animation (a close during it removes the list at
    // once), however long a loaded machine takes to run it.
    QTRY_COMPARE(w.dropdown->popup() ? w.dropdown->popup()->windowOpacity() : -1.0, 1.0);
    w.dropdown->hideOverlay(); // what Esc does
    QVERIFY(w.dropdown->popup()); // fading out
    if (second == QLatin1String("toggle"))
        w.dropdown->toggle();
    else if (second == QLatin1String("trigger"))
        w.clickTrigger();
    else
        QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, {}, w.button->geometry().center());
    QTRY_VERIFY(!w.dropdown->isOpen());
    QVERIFY(!w.dropdown->popup());

    w.clickTrigger();
    QVERIFY(w.dropdown->isOpen());
    // Waits so that anything left over from the earlier close would have taken effect; the list
    // must still be open afterwards.
    QTest::qWait(400);
    QVERIFY(w.dropdown->isOpen());
    QVERIFY(w.dropdown->popup() && w.dropdown->popup()->isVisible());
    // In the "outside" row the second click landed on the button, and it was swallowed too.
    QCOMPARE(w.buttonClicks, 0);
}

void DropdownTest::doubleClickOnARowIsOneChoice()
{
    DropdownWindow w(3, 60, QStringLiteral("A"));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QTest::qWait(200); // past the opening animation, so the pick fades out
    // A QPointer, because the row is deleted once the list is gone.
    QPointer<DropdownItem> row = w.row(QStringLiteral("Opção B"));
    QVERIFY(row);
    QTest::mouseClick(row, Qt::LeftButton);
    QVERIFY(row && row->isVisible()); // still shown while the list fades out
    // The second click of a double click.
    QTest::mouseClick(row, Qt::LeftButton);
    // The second click during the fade is ignored, so only one pick is reported.
    QCOMPARE(w.picks, QStringList { QStringLiteral("B") });
    QTRY_VERIFY(!w.dropdown->isOpen());

    // The next opening takes a choice again.
    w.clickTrigger();
    // The new opening has new rows, so the row is looked up again.
    QTest::mouseClick(w.row(QStringLiteral("Opção C")), Qt::LeftButton);
    QCOMPARE(w.picks, (QStringList { QStringLiteral("B"), QStringLiteral("C") }));
}

// The owner rebuilds its screen from onChanged and deletes the dropdown: the
// list is not deleted inside its row's own click, and goes away after it.
void DropdownTest::ownerMayDeleteTheDropdownInOnChanged()
{
    DropdownWindow w(3, 60);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.clickTrigger();
    QPointer<QWidget> popup = w.dropdown->popup();
    QPointer<DropdownItem> row = w.row(QStringLiteral("Opção A"));
    QVERIFY(popup && row);
    bool listAliveInHandler = false;
    // This replaces the onChanged set at construction. It deletes the dropdown from inside the
    // row's click and records whether the list and the row still existed at that moment.
    w.dropdown->setOnChanged([&](const QString &) {
        delete w.dropdown;
        w.dropdown = nullptr;
        listAliveInHandler = !popup.isNull() && !row.isNull();
    });
    QTest::mouseClick(row, Qt::LeftButton);
    QVERIFY(!w.dropdown);
    QVERIFY(listAliveInHandler);
    // The popup is deleted later, after the click returns.
    QTRY_VERIFY(popup.isNull());
}

// While the list is open, typing still reaches the focused field and the
// pointer still hovers the screen beneath; only Esc and clicks are the list's.
void DropdownTest::keysAndHoverReachTheScreenWhileOpen()
{
    DropdownWindow w(3, 200);
    auto *edit = new QLineEdit(&w.window);
    edit->setGeometry(10, 60, 200, 30);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The window must be active so that key events reach the focused line edit.
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    edit->setFocus();
    // The pointer starts away from the button, so underMouse begins false.
    QTest::mouseMove(w.window.windowHandle(), QPoint(300, 20));
    QVERIFY(!w.button->underMouse());
    w.dropdown->toggle();
    QVERIFY(w.dropdown->isOpen());
    for (const char key : { 'a', 'b', 'c' })
        QTest::keyClick(w.window.windowHandle(), key);
    QCOMPARE(edit->text(), QStringLiteral("abc"));
    QVERIFY(w.dropdown->isOpen());

    QTest::mouseMove(w.window.windowHandle(), w.button->geometry().center());
    QTRY_VERIFY(w.button->underMouse());
    QVERIFY(w.dropdown->isOpen());

    // Escape closes the list and is not passed on as text to the edit.
    QTest::keyClick(w.window.windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!w.dropdown->isOpen());
    QCOMPARE(edit->text(), QStringLiteral("abc"));
}

VARNO_TEST_MAIN(DropdownTest)
#include "tst_dropdown.moc"
