/*
 * Widget tests for shared view elements: the scroll area pages use, card shadows, the topic card
 * that recolours its content, the operation indicator and the routine progress box. Each test
 * builds real widgets under the theme it needs, and every test that may leave dark on puts light
 * back so later tests start from the same colours. Tests that read pixels from a grab wait for the
 * window to be exposed first. PaintedRows is a tall probe page that adds up the height of each
 * painted rect, which lets the scroll test tell a strip repaint from a full one.
 */
#include "orvella_gallery/painting/Progress.h"
#include "support/TestMain.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/RoutineTopicCard.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/VarnoFiscalOperationIndicator.h"
#include "widgets/VarnoFiscalRoutineProgress.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace varno;
using namespace std::chrono_literals;

// Registers both enums so they can be QTest data column types.
Q_DECLARE_METATYPE(RoutineTopic)
Q_DECLARE_METATYPE(VarnoFiscalOperationPhase)

class SharedElementsTest : public QObject {
    Q_OBJECT
private slots:
    void topicCardRethemesItsSubtree_data();
    void topicCardRethemesItsSubtree();
    void indicatorTextsAndColours_data();
    void indicatorTextsAndColours();
    void progressBoxShowsTheDocument();
    void cardsCastTheThemesElevation_data();
    void cardsCastTheThemesElevation();
    void pageScrollPaintsOnlyWhatComesIntoSight_data();
    void pageScrollPaintsOnlyWhatComesIntoSight();
};

namespace {

// A tall page that counts the rows of pixels it is asked to paint.
class PaintedRows final : public QWidget {
public:
    // 6000 pixels is far taller than the 300-pixel window, so the scroll area always has room to
    // move.
    PaintedRows() { setMinimumHeight(6000); }
    // Painted rows since the last reset; the scroll test zeroes it before each step.
    int rows = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Rects of a QRegion do not overlap, so the sum is the number of pixel rows painted at the
        // page's width.
        for (const QRect &rect : event->region())
            rows += rect.height();
    }
};

} // namespace

void SharedElementsTest::pageScrollPaintsOnlyWhatComesIntoSight_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A page of the shell scrolls by moving the pixels already drawn: a step
// paints the strip that comes into sight, not the whole page, and what is
// uncovered shows the page's background.
void SharedElementsTest::pageScrollPaintsOnlyWhatComesIntoSight()
{
    QFETCH(bool, dark);
    applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
    QWidget window;
    QScrollArea *scroll = makeViewScrollArea(&window);
    auto *page = new PaintedRows;
    scroll->setWidget(page);
    // Without auto fill, uncovered pixels come from what lies behind the page, which the last
    // check expects to be the theme background.
    page->setAutoFillBackground(false); // as the screens' content
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Waits for the first full paint before counting, so the steps measure only scroll repaints.
    QTRY_VERIFY(page->rows > 0);
    const int viewport = scroll->viewport()->height();
    // Down 60, down 60, then back up 60, so both scroll directions are checked.
    for (const int step : { 60, 60, -60 }) {
        page->rows = 0;
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + step);
        QTRY_VERIFY(page->rows > 0);
        // A step may paint its own height plus 2 rows of slack; the printed count helps when it
        // fails.
        QVERIFY2(page->rows <= std::abs(step) + 2, qPrintable(QString::number(page->rows)));
        QVERIFY(page->rows < viewport);
    }
    // The top-left pixel must match the current theme's background in both themes.
    QCOMPARE(window.grab().toImage().pixelColor(10, 10).name(), orvella(page).background.name());
    applyApplicationTheme(Brightness::light);
}

void SharedElementsTest::cardsCastTheThemesElevation_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("topicCard");
    QTest::newRow("card, light") << false << false;
    QTest::newRow("card, dark") << true << false;
    QTest::newRow("routine card, light") << false << true;
    QTest::newRow("routine card, dark") << true << true;
}

// A card lies at the builder's elevation (2 in the light theme, 1 in the
// dark): its shadow shows below its box, in a margin the card keeps.
void SharedElementsTest::cardsCastTheThemesElevation()
{
    QFETCH(bool, dark);
    QFETCH(bool, topicCard);
    applyApplicationTheme(dark ? Brightness::dark : Brightness::light);
    const AppOrvellaColors colors = dark ? AppOrvellaColors::dark() : AppOrvellaColors::light();
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, colors.background);
    window.setPalette(palette);
    auto *layout = new QVBoxLayout(&window);
    // Either a topic card around an empty widget or a plain card without content.
    QWidget *card = topicCard ? static_cast<QWidget *>(new RoutineTopicCard(RoutineTopic::pricing, new QWidget))
                              : static_cast<QWidget *>(TintedBox::card(nullptr));
    card->setMinimumSize(200, 80);
    layout->addWidget(card);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QMargins margins = card->contentsMargins();
    QCOMPARE(margins.left(), 0);
    QCOMPARE(margins.top(), 0);
    // The card keeps a bottom margin for its shadow: 6 in light, 4 in dark.
    QCOMPARE(margins.bottom(), dark ? 4 : 6);
    const QImage image = window.grab().toImage();
    // bottomLeft is the last row of the card, so this point is 2 pixels into the shadow margin,
    // halfway across.
    const QPoint below = card->geometry().bottomLeft() + QPoint(card->width() / 2, -margins.bottom() + 2);
    const QColor shadow = image.pixelColor(below);
    // 4 pixels below the card, outside its geometry, where only the window background should show.
    const QColor ground = image.pixelColor(card->geometry().bottomLeft() + QPoint(card->width() / 2, 4));
    QCOMPARE(ground.name(), colors.background.name());
    // The shadow point must be darker than the plain background.
    QVERIFY2(shadow.lightness() < ground.lightness(), "no shadow below the card");
    applyApplicationTheme(Brightness::light);
}

void SharedElementsTest::topicCardRethemesItsSubtree_data()
{
    QTest::addColumn<RoutineTopic>("topic");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("primary");
    QTest::addColumn<QColor>("onPrimary");
    // Every dark row expects this same onPrimary colour.
    const QColor night = QColor::fromRgba(0xFF0B0E14);
    QTest::newRow("pricing, light") << RoutineTopic::pricing << false << QColor::fromRgba(0xFF1565C0)
                                    << QColor(Qt::white);
    QTest::newRow("pricing, dark") << RoutineTopic::pricing << true << QColor::fromRgba(0xFF90CAF9) << night;
    QTest::newRow("documents, light") << RoutineTopic::documentSending << false << QColor::fromRgba(0xFF6D28D9)
                                      << QColor(Qt::white);
    QTest::newRow("monitoring, light") << RoutineTopic::monitoring << false << QColor::fromRgba(0xFF8A5400)
                                       << QColor(Qt::white);
    QTest::newRow("monitoring, dark") << RoutineTopic::monitoring << true << QColor::fromRgba(0xFFF6C76A) << night;
}

void SharedElementsTest::topicCardRethemesItsSubtree()
{
    QFETCH(RoutineTopic, topic);
    QFETCH(bool, dark);
    QFETCH(QColor, primary);
    QFETCH(QColor, onPrimary);
    applyApplicationTheme(dark ? Brightness::dark : Brightness::light);

    // Content built apart and handed over, as screens do.
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *title = new SectionTitle(QStringLiteral("round/sell"), QStringLiteral("Preços"), QStringLiteral("Sub"));
    layout->addWidget(title);
    // A widget outside the card keeps the application's brand primary.
    QWidget outside;
    RoutineTopicCard card(topic, content);

    QCOMPARE(themeOf(title).scheme.primary, primary);
    QCOMPARE(themeOf(title).scheme.onPrimary, onPrimary);
    QCOMPARE(title->iconView()->color(), primary);
    QCOMPARE(title->titleView()->color(), primary);
    const OutlineBorder focused = themeOf(title).input.focusedBorder;
    QVERIFY(focused.side.has_value());
    QCOMPARE(focused.side->color, primary);
    QCOMPARE(focused.side->width, 1.5);
    // Outside the card nothing changes.
    QCOMPARE(themeOf(&outside).scheme.primary, brandColor());
    // The outline is translucent, with a different alpha per theme.
    QCOMPARE(card.outlineColor().alpha(), dark ? 102 : 71);

    // The card follows a theme switch without being rebuilt.
    applyApplicationTheme(dark ? Brightness::light : Brightness::dark);
    // After the switch the title takes the topic accent for the other brightness.
    QCOMPARE(themeOf(title).scheme.primary, routineTopicAccent(topic, !dark));
    applyApplicationTheme(Brightness::light);
}

void SharedElementsTest::indicatorTextsAndColours_data()
{
    QTest::addColumn<VarnoFiscalOperationPhase>("phase");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("secondLine");
    QTest::addColumn<QString>("iconSlot");
    // When unconfirmed, this notice replaces the given second line and the icon turns to the
    // warning colour.
    const QString unconfirmed = QStringLiteral("Sem confirmação atual do Monitor. Último estado conhecido.");
    QTest::newRow("sending") << VarnoFiscalOperationPhase::sending << true << "Enviando produtos"
                             << "Lote 2 de 5"
                             << "info";
    QTest::newRow("receiving") << VarnoFiscalOperationPhase::receiving << true << "Recebendo/processando retornos"
                               << "Lote 2 de 5"
                               << "success";
    QTest::newRow("stopped") << VarnoFiscalOperationPhase::stopped << true << "Parado"
                             << "Lote 2 de 5"
                             << "textSoft";
    QTest::newRow("sending, unconfirmed")
        << VarnoFiscalOperationPhase::sending << false << "Enviando produtos" << unconfirmed << "warning";
}

void SharedElementsTest::indicatorTextsAndColours()
{
    QFETCH(VarnoFiscalOperationPhase, phase);
    QFETCH(bool, confirmed);
    QFETCH(QString, title);
    QFETCH(QString, secondLine);
    QFETCH(QString, iconSlot);
    applyApplicationTheme(Brightness::light);
    const AppOrvellaColors colors = AppOrvellaColors::light();
    VarnoFiscalOperationIndicator indicator(phase, confirmed, QStringLiteral("Lote 2 de 5"));
    QCOMPARE(indicator.phaseTitle(), title);
    QCOMPARE(indicator.secondLine(), secondLine);
    // Maps the row's slot name to a colour of the light set; any other name means textSoft.
    const QColor icon = iconSlot == QLatin1String("info") ? colors.info
        : iconSlot == QLatin1String("success")            ? colors.success
        : iconSlot == QLatin1String("warning")            ? colors.warning
                                                          : colors.textSoft;
    QCOMPARE(indicator.iconColor(), icon);
    // The border marks an unconfirmed state with the warning colour.
    QCOMPARE(indicator.borderColor(), confirmed ? colors.border : colors.warning);
    // The tooltip opens with the second line, then a newline and the explanation text.
    QVERIFY(indicator.toolTip().startsWith(secondLine + QLatin1Char('\n') + QStringLiteral("Envio: prepara")));
    QCOMPARE(indicator.accessibleName(),
        title + QStringLiteral(". ")
            + (confirmed ? QStringLiteral("Estado confirmado.") : QStringLiteral("Sem confirmação atual do Monitor.")));
}

void SharedElementsTest::progressBoxShowsTheDocument()
{
    const Json applying = parseJson(R"({"status": "applying", "productsTotal": 100, "productsAnalyzed": 29,
                                        "currentBranchName": "Loja 1"})");
    // 65 s shows as "1min 05s"; the message "oculta" is hidden because the document is applying
    // with a total.
    VarnoFiscalRoutineProgress box(QStringLiteral("Aplicando retornos"), QStringLiteral("oculta"), applying, 65s);
    QCOMPARE(box.shownLines(),
        (QStringList { "Aplicando retornos · 1min 05s", "29 de 100 análises concluídas nesta etapa (29%)",
            "0 registros recebidos · 0 atualizações gravadas · 0 aplicações não concluídas", "Filial: Loja 1" }));
    QVERIFY(box.bar()->fraction().has_value());
    QVERIFY(qAbs(*box.bar()->fraction() - 0.29) < 1e-9);
    // The accessible name reads every shown line, joined with newlines.
    QCOMPARE(box.accessibleName(), box.shownLines().join(QLatin1Char('\n')));

    // The next poll: the routine sends products now; the bar turns indeterminate.
    box.setState(QStringLiteral("Enviando produtos"), QStringLiteral("Lote 1"),
        parseJson(R"({"key": "varnofiscal-sped-0200", "productsApplied": 1500})"), -2s);
    QCOMPARE(box.shownLines(),
        (QStringList {
            "Enviando produtos · 0min 00s", "Lote 1", "1500 produtos aceitos pela VarnoFiscal · 0 não enviados" }));
    QVERIFY(!box.bar()->fraction().has_value());
    // Counts the progress line texts still visible inside the box; after the switch only two
    // remain, so the analysis and branch lines of the applying state are not left showing.
    const auto visible = box.findChildren<ThemedText *>(QStringLiteral("progressLine"));
    int shown = 0;
    for (ThemedText *line : visible)
        shown += line->isVisibleTo(&box) ? 1 : 0;
    QCOMPARE(shown, 2);
}

VARNO_TEST_MAIN(SharedElementsTest)
#include "tst_shared_elements.moc"
