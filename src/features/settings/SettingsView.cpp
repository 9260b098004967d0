/*
 * Builds the settings screen as one scrolling page: a heading with help and close buttons, the
 * overview band, the tabs and a save row, stacked in a single column. SettingsView gives the tabs
 * their contentFor and extendContent, choosing the cards from the tab index and the source's lock
 * state. It listens to the source's changed signal to pass lock changes to the tabs and to refresh
 * the save button. Close and save call the source's coroutines through a QPointer guard, and
 * margins and spacing follow the theme's density.
 */
#include "features/settings/SettingsView.h"

#include "features/MonitorScreens.h"
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsOverview.h"
#include "features/settings/SettingsTabs.h"
#include "features/settings/SettingsViewSource.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "platform/Dialogs.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ModalPanel.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

namespace {

constexpr int settingsHelpWidth = 560;
constexpr int settingsHelpTextMaxHeight = 440;

// An already finished task, returned by the button callbacks when the source is gone, so each of
// them returns a task on every path.
QCoro::Task<> settingsViewNothing()
{
    co_return;
}

// The screen's heading: the title in a large bold style, the subtitle muted.
QWidget *settingsSectionHeader(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("settingsHeader"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *heading = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.headlineSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, box);
    heading->setObjectName(QStringLiteral("settingsTitle"));
    auto *note = new ThemedText(
        subtitle, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, box);
    note->setObjectName(QStringLiteral("settingsSubtitle"));
    column->addWidget(heading);
    column->addWidget(note);
    return box;
}

bool settingsDense(const QWidget *widget)
{
    return themeOf(widget).density == VisualDensity::compact;
}

} // namespace

SettingsView::SettingsView(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("settingsView"));
    scroll_ = makeViewScrollArea(this);
    page_ = new QWidget(scroll_);
    page_->setObjectName(QStringLiteral("settingsPage"));
    pageLayout_ = new QVBoxLayout(page_);

    // Header: title, help and close.
    auto *header = new QWidget(page_);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(8);
    headerRow->addWidget(
        settingsSectionHeader(QStringLiteral("Configurar voriderado"),
            QStringLiteral("Use este formulario para ajustar as chaves por filial e a rotina geral."), header),
        1);
    help_ = new OActionButton(
        QStringLiteral("outlined/help_outline"), [this] { showSettingsHelp(this); }, QStringLiteral("Como usar"),
        header);
    help_->setObjectName(QStringLiteral("settingsHelpButton"));
    // source_ is a reference that cannot tell if the source was destroyed; the buttons' callbacks
    // check this guard instead and then do nothing.
    QPointer<SettingsViewSource> guard(&source_);
    close_ = new OActionButton(
        QStringLiteral("round/close"), [guard] { return guard ? guard->closeSettings() : settingsViewNothing(); },
        QStringLiteral("Fechar configuracao"), header);
    close_->setObjectName(QStringLiteral("settingsCloseButton"));
    close_->setAccessibleName(QStringLiteral("Fechar configuracao"));
    help_->setAccessibleName(QStringLiteral("Como usar"));
    headerRow->addWidget(help_, 0, Qt::AlignTop);
    headerRow->addWidget(close_, 0, Qt::AlignTop);
    pageLayout_->addWidget(header);

    overview_ = new SettingsOverviewBand(source_, page_);
    pageLayout_->addWidget(overview_);

    // The tabs start with the current lock state; later changes come through sourceChanged.
    tabs_ = new SettingsTabs(
        source_.editUnlocked(), [this](int index, QWidget *host) { return contentFor(index, host); },
        [this](int index, QWidget *content) { return extendContent(index, content); }, page_);
    pageLayout_->addWidget(tabs_);

    // The save button, only while editing is unlocked.
    saveRow_ = new QWidget(page_);
    saveRow_->setObjectName(QStringLiteral("settingsSaveRow"));
    auto *saveLayout = new QHBoxLayout(saveRow_);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->addStretch(1);
    save_ = new OButton(
        QStringLiteral("Salvar configuracao"),
        [guard] { return guard ? guard->saveSettings() : settingsViewNothing(); }, QStringLiteral("outlined/save"),
        OButtonVariant::filled, std::nullopt, false, saveRow_);
    save_->setObjectName(QStringLiteral("settingsSaveButton"));
    saveLayout->addWidget(save_);
    pageLayout_->addWidget(saveRow_);
    // The closing stretch keeps the column at the top when the page is taller than its content.
    pageLayout_->addStretch(1);

    scroll_->setWidget(page_);
    page_->setAutoFillBackground(false);
    // Density and the save row are set once here; afterwards theme events redo the density and
    // source changes redo the save row.
    applyDensity();
    syncSaveButton();

    connect(&source_, &SettingsViewSource::changed, this, &SettingsView::sourceChanged);
}

void SettingsView::sourceChanged(MonitorChanges what)
{
    // Only a navigation change updates the lock state of the tabs; a connection change can start
    // or end the Vireveve check, which the save button shows.
    if (what & MonitorChange::navigation)
        tabs_->setEditUnlocked(source_.editUnlocked());
    if (what & (MonitorChange::navigation | MonitorChange::connection))
        syncSaveButton();
}

void SettingsView::syncSaveButton()
{
    saveRow_->setVisible(source_.editUnlocked());
    const bool validating = source_.validatingVireveve();
    // While the Vireveve check runs, the button shows its label and loading state and is kept from
    // being used, so a second save cannot start.
    save_->setLabel(validating ? QStringLiteral("Conferindo Vireveve") : QStringLiteral("Salvar configuracao"));
    save_->setLoading(validating);
    save_->setLogicalEnabled(!validating);
}

QWidget *SettingsView::contentFor(int index, QWidget *parent)
{
    auto *content = new QWidget(parent);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // While locked, every index yields only the rules card; the "lockedFiscal" mark lets
    // extendContent recognise this content later.
    if (!source_.editUnlocked()) {
        column->addWidget(fiscalRulesCard(source_, content));
        content->setProperty("lockedFiscal", true);
        return content;
    }
    switch (index) {
    case 0:
        column->addWidget(vireveveCard(source_, content));
        column->addWidget(branchesCard(source_, content));
        break;
    case 1:
        column->addWidget(routineCard(source_, content));
        column->addWidget(pricingCard(source_, content));
        column->addWidget(documentsCard(source_, content));
        column->addWidget(fiscalDocumentMonitoringCard(source_, content));
        break;
    case settingsFiscalTab:
        column->addWidget(fiscalRulesCard(source_, content));
        column->addWidget(fiscalMaintenanceCard(source_, content));
        column->addWidget(lc224Card(source_, content));
        break;
    // Only index 3 reaches here while unlocked, since availableSettingsTabs offers 0 to 3.
    default:
        column->addWidget(diagnosticsCard(source_, content));
        break;
    }
    return content;
}

bool SettingsView::extendContent(int index, QWidget *content)
{
    // Lifting the lock on "Fiscal" keeps the rules card (and what is typed in
    // it) and adds the other two below it.
    if (index != settingsFiscalTab || !source_.editUnlocked() || !content->property("lockedFiscal").toBool())
        return false;
    // contentFor always gives its content a QVBoxLayout; this check returns false, so the content
    // is rebuilt, if the layout is anything else.
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    if (!column)
        return false;
    column->addWidget(fiscalMaintenanceCard(source_, content));
    column->addWidget(lc224Card(source_, content));
    // Clearing the mark keeps a second unlock from adding the two cards twice.
    content->setProperty("lockedFiscal", false);
    return true;
}

bool SettingsView::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyDensity();
    return QWidget::event(event);
}

void SettingsView::applyDensity()
{
    // Guards calls that arrive before the constructor has created the layout.
    if (!pageLayout_)
        return;
    const bool dense = settingsDense(this);
    // Compact density gives margins 16, 14, 16, 16 and spacing 12; any other density gives 24, 20,
    // 24, 24 and 16.
    pageLayout_->setContentsMargins(dense ? 16 : 24, dense ? 14 : 20, dense ? 16 : 24, dense ? 16 : 24);
    pageLayout_->setSpacing(dense ? 12 : 16);
}

const QString &SettingsHelpDialog::title()
{
    static const QString value = QStringLiteral("Como usar a configuracao");
    return value;
}

const QStringList &SettingsHelpDialog::paragraphs()
{
    static const QStringList value {
        QStringLiteral(
            "Use esta tela para validar o Vireveve, configurar as filiais e definir as rotinas automaticas."),
        QStringLiteral("Na aba Rotinas, informe dois horarios para enviar produtos e um horario diario para buscar os "
                       "retornos da VarnoFiscal. Use sempre o formato HH:mm, por exemplo 01:00."),
        QStringLiteral("Buscar retornos e Enviar produtos executam as rotinas manualmente. A correcao tributaria so e "
                       "aplicada aos itens quando a opcao correspondente estiver ligada."),
        QStringLiteral(
            "Na aba Filiais, Capturar token Varno busca o token da filial no Vireveve e grava imediatamente, "
            "substituindo a chave salva. Ao iniciar o servico, a busca automatica so preenche chaves vazias. "
            "Se nao houver token na origem, a chave atual e preservada."),
        QStringLiteral("Se o salvamento for bloqueado, confira a conexao, as chaves das filiais e os horarios. Ao "
                       "salvar, a nova programacao passa a valer no backend."),
    };
    return value;
}

SettingsHelpDialog::SettingsHelpDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("settingsHelpDialog"));
    setWindowTitle(title());
    setModal(true);
    setFixedWidth(settingsHelpWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(16);
    QLabel *heading = platform::dialogHeading(this, title());
    heading->setObjectName(QStringLiteral("settingsHelpTitle"));
    column->addWidget(heading);
    auto *scroll = new ModalScrollArea(this);
    // Paragraphs are joined with a blank line and shown as plain text, so no markup in them is
    // read.
    auto *body = new QLabel(paragraphs().join(QStringLiteral("\n\n")));
    body->setObjectName(QStringLiteral("settingsHelpText"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->setContent(body);
    // Text taller than 440 px scrolls inside the dialog instead of growing it.
    scroll->setMaximumHeight(settingsHelpTextMaxHeight);
    column->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *understood = buttons->addButton(QStringLiteral("Entendi"), QDialogButtonBox::AcceptRole);
    understood->setObjectName(QStringLiteral("settingsHelpClose"));
    understood->setDefault(true);
    connect(understood, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(buttons);

    // The dialog takes its height before the text has its width: measured
    // with its final font at the width it will have, the text shows whole
    // while it fits. The scroll bar may be shown for a moment while the
    // dialog is laid out; measured beside it, the text still fits once the
    // bar is taken away.
    ensurePolished();
    const QMargins margins = column->contentsMargins();
    // The text width is the fixed 560 px less the 24 px margins on each side and one scroll bar's
    // width, as the style reports it.
    const int textWidth = settingsHelpWidth - margins.left() - margins.right()
        - scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    // The scroll area asks for the text's full height at that width, capped at 440; shorter text
    // then shows without a scroll bar.
    scroll->setMinimumHeight(std::min(body->heightForWidth(textWidth), settingsHelpTextMaxHeight));
}

SettingsHelpDialog *showSettingsHelp(QWidget *parent)
{
    // Parenting to the top-level window centres the dialog over it; open shows it window-modal
    // without blocking, and WA_DeleteOnClose frees it once it is closed.
    auto *dialog = new SettingsHelpDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QWidget *buildSettingsView(SettingsViewSource &source, QWidget *parent)
{
    return new SettingsView(source, parent);
}

} // namespace varno
