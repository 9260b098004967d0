/*
 * Builds placeholder screens. A shared helper makes a page with the view's title and a fixed note
 * centred in it. Each view builder ignores its branch list, callbacks and module data and returns
 * that page, titled by monitorViewTitle for its MonitorView.
 */
#include "app/MonitorScreens.h"

#include "app/MonitorViewTitles.h"
#include "theme/ApplicationStyle.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace varno {

QWidget *buildScreenUnderConstruction(const QString &title, QWidget *parent)
{
    // The page is owned by parent through Qt's parent-child rule; with a null parent the caller
    // must delete it.
    auto *screen = new QWidget(parent);
    screen->setObjectName(QStringLiteral("screenUnderConstruction"));
    auto *layout = new QVBoxLayout(screen);
    // The stretch here and the one added after the labels split the spare height evenly, so the
    // title and note sit vertically centred.
    layout->addStretch();
    auto *heading = new QLabel(title, screen);
    heading->setObjectName(QStringLiteral("screenTitle"));
    // The title font is derived from the label's current font at 1.4 times its size, then made
    // bold.
    QFont font = scaledFont(heading->font(), 1.4);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    auto *note = new QLabel(QStringLiteral("Em construcao"), screen);
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addStretch();
    return screen;
}

// Each slot below is replaced by its screen's own view when that is built.

QWidget *buildProductsView(const QList<BranchConfig> &, RefreshMonitorData, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::products), parent);
}

QWidget *buildPricingView(QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::pricing), parent);
}

QWidget *buildFiscalEntryView(const QList<BranchConfig> &, RefreshMonitorData, FinishActivity, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::fiscalEntry), parent);
}

QWidget *buildFiscalDocumentsView(QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::fiscalDocuments), parent);
}

QWidget *buildSpedView(SpedModuleKind module, const QList<BranchConfig> &, QWidget *parent)
{
    // SpedModuleKind::icmsIpi maps to the ICMS/IPI title, and every other kind maps to the
    // Contribuições one.
    return buildScreenUnderConstruction(
        monitorViewTitle(module == SpedModuleKind::icmsIpi ? MonitorView::spedIcmsIpi : MonitorView::spedContribuicoes),
        parent);
}

QWidget *buildSettingsView(SettingsViewSource &, QWidget *parent)
{
    return buildScreenUnderConstruction(monitorViewTitle(MonitorView::settings), parent);
}

} // namespace varno
