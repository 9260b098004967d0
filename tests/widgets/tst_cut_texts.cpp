/*
 * Checks that wherever a text is cut for lack of room, the operator can still read it whole,
 * either in place or in the tool tip of the widget that cut it. A one-line ThemedText and an
 * ElidedLabel are set to the same widths and must agree on whether they cut, with a tool tip only
 * while cut. Further tests check that a tool tip set by the owner is kept, that setToolTipOfCut
 * puts the cut texts ahead of the owner's text, and that product filter labels are not cut in
 * either density. initTestCase applies the light theme before any of these run.
 */
#include "layout/DenseTheme.h"
#include "support/TestMain.h"
#include "support/WidgetTexts.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ProductFilterDropdown.h"
#include "widgets/ViewText.h"

#include <QComboBox>

using namespace varno;
using namespace varno::testing;

namespace {

// Builds a ThemedText limited to one line, styled with the bodySmall style of the theme of the
// widget it is drawn in and owned by the given parent.
ThemedText *oneLine(const QString &text, QWidget *parent)
{
    return new ThemedText(
        text, [](const QWidget *w) { return themeOf(w).text.bodySmall; }, {}, 1, parent);
}

} // namespace

// Wherever a text can be cut, the operator reads it whole: in place, or in
// the tooltip of what cut it.
class CutTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { applyApplicationTheme(Brightness::light); }

    void lineIsWholeOrInItsTooltip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        // Both widgets are expected to give the same result in the cut column.
        QTest::addColumn<bool>("cut");
        const QString name = QStringLiteral("Documentos fiscais de entrada");
        QTest::newRow("room") << name << 2000 << false;
        QTest::newRow("narrow") << name << 60 << true;
        // At 40 pixels this markup is cut, and its tool tip must show the tags and the image as
        // characters.
        QTest::newRow("markup") << QStringLiteral("<b>NF</b> 1200 serie 1 <img src=\"x.png\">") << 40 << true;
    }
    void lineIsWholeOrInItsTooltip()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(bool, cut);
        QWidget host;
        ThemedText *themed = oneLine(text, &host);
        themed->setGeometry(0, 0, width, 20);
        auto *elided = new ElidedLabel(&host);
        elided->setText(text);
        elided->setGeometry(0, 30, width, 20);
        host.show();
        // Both widgets are checked only once the host is on screen with their geometries set.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(themed->isCut(), cut);
        QCOMPARE(elided->isElided(), cut);
        // A cut widget's tool tip must show the whole text, and one that is not cut must have no
        // tool tip.
        for (const QWidget *label : { static_cast<QWidget *>(themed), static_cast<QWidget *>(elided) })
            QCOMPARE(shownInToolTip(label->toolTip()), cut ? text : QString());

        // Wider again: whole in place, and the tooltip goes.
        themed->resize(2000, 20);
        // Only the ThemedText is widened, and it must drop the tool tip it set while cut.
        QVERIFY(!themed->isCut());
        QVERIFY(themed->toolTip().isEmpty());
    }

    void ownerToolTipStays()
    {
        QWidget host;
        ThemedText *themed = oneLine(QStringLiteral("Corrigidos esta semana"), &host);
        themed->setToolTip(QStringLiteral("Produtos únicos corrigidos desde segunda-feira."));
        themed->setGeometry(0, 0, 30, 20);
        // At 30 pixels the text is cut, yet the tool tip set by the owner is kept as it is and is
        // not replaced by the cut text.
        QVERIFY(themed->isCut());
        QCOMPARE(themed->toolTip(), QStringLiteral("Produtos únicos corrigidos desde segunda-feira."));
    }

    void cutTextsLeadTheOwnTooltip()
    {
        QWidget widget;
        // The cut texts come first, one per line, followed by the owner's text, with tags shown as
        // characters.
        setToolTipOfCut(&widget, { QStringLiteral("<b>Filial</b> 1"), QStringLiteral("Ultima em 02/12/2026 09:15") },
            QStringLiteral("Total do ano"));
        QCOMPARE(shownInToolTip(widget.toolTip()),
            QStringLiteral("<b>Filial</b> 1\nUltima em 02/12/2026 09:15\nTotal do ano"));
        // With no cut texts the owner's text stands alone and is compared raw, without
        // shownInToolTip.
        setToolTipOfCut(&widget, {}, QStringLiteral("Total do ano"));
        QCOMPARE(widget.toolTip(), QStringLiteral("Total do ano"));
    }

    // The classification filters of the product list (and of pricing) read
    // their label whole at the width they take, in the window's two
    // densities; a value too long for the field reads whole in its tooltip.
    void filterLabelReadsWhole_data()
    {
        QTest::addColumn<bool>("dense");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("longValue");
        // Two densities times two kinds of value times four labels give sixteen rows.
        for (const bool dense : { false, true })
            for (const bool longValue : { false, true })
                for (const char *label : { "Grupo", "Subgrupo", "Departamento", "Secao" })
                    QTest::addRow("%s %s %s", dense ? "dense" : "regular", longValue ? "long value" : "Todos", label)
                        << dense << QString::fromLatin1(label) << longValue;
    }
    void filterLabelReadsWhole()
    {
        QFETCH(bool, dense);
        QFETCH(QString, label);
        QFETCH(bool, longValue);
        QWidget host;
        // Dense rows give the host a theme derived from the inherited one through
        // denseViewportTheme.
        if (dense)
            setThemeOverride(
                &host, ThemeTransform([](const Theme &inherited) { return denseViewportTheme(inherited); }));
        auto *layout = new QHBoxLayout(&host);
        const QString value = QStringLiteral("Higiene pessoal, perfumaria e cosmeticos importados de outras filiais");
        const std::optional<QString> selected = longValue ? std::optional(QStringLiteral("7")) : std::nullopt;
        auto *filter = new ProductFilterDropdown(
            label, selected, { ProductFilterOption { QStringLiteral("7"), value } }, {}, &host);
        layout->addWidget(filter);
        // The stretch takes the spare room, so the filter keeps the width it asks for and not the
        // whole 900 pixels.
        layout->addStretch(1);
        host.resize(900, 60);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto *text = filter->field()->findChild<ThemedText *>();
        QVERIFY(text);
        QCOMPARE(text->text(), label);
        // On failure the message gives the label's width.
        QVERIFY2(!text->isCut(), qPrintable(QString::number(text->width())));
        QComboBox *values = filter->field()->comboBox();
        // The label must not be drawn over the combo box that holds the value.
        QVERIFY(!text->geometry().intersects(values->geometry()));
        if (longValue)
            QVERIFY(shownInToolTip(values->toolTip()).startsWith(value));
        else
            QCOMPARE(values->currentText(), QStringLiteral("Todos"));
    }
};

VARNO_TEST_MAIN(CutTextsTest)
#include "tst_cut_texts.moc"
