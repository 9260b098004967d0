/*
 * Builds four settings cards over one shared SettingsViewSource: the general routine, pricing,
 * document sending and fiscal document monitoring. Each is handed out by a factory typed as a
 * plain QWidget. Every card creates its switches, fields and buttons once in its constructor. Its
 * refresh method then reads the source and syncs checked state, labels, enabled flags and
 * read-only flags. Each card runs refresh once itself and again on the source's changed signal,
 * skipping change sets that hold nothing outside tickChanges. RoutineCard also keeps a progress
 * widget in step with activity and elapsed changes. Switch toggles go back to the source through
 * guarded setters, and responsive rows realign their items when they switch layout.
 */
#include "features/settings/RoutineCards.h"

#include "features/settings/SettingsCardParts.h"
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"
#include "models/SettingsForm.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/VarnoFiscalRoutineProgress.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace varno {

namespace {

// These are the first argument of each ResponsiveRow below.
constexpr int routineTimesRowFrom = 1040;
constexpr int routineEntryRowFrom = 920;
constexpr int routineDocumentsRowFrom = 820;
// A named switch is fixed to this width when its row is wide. When the row is stacked, the width
// limits are lifted again.
constexpr int routineSwitchWidth = 190;

// Wraps a SettingsViewSource member setter into a bool callback for a switch. The QPointer turns
// the call into a no-op if the source object has been destroyed by the time the switch fires.
std::function<void(bool)> routineSetter(SettingsViewSource &source, void (SettingsViewSource::*setter)(bool))
{
    QPointer<SettingsViewSource> guard(&source);
    return [guard, setter](bool value) {
        if (guard)
            (guard.data()->*setter)(value);
    };
}

// Side by side the row's items stand on a common bottom line and the named
// switches take their fixed width; one under another they fill the width.
void routineRowSwitched(ResponsiveRow *row, bool wide, const QList<QWidget *> &fixed)
{
    // Only widget items are realigned. Nested layouts and spacers give a null widget() and are
    // skipped. Stacked rows get the default alignment, which also clears any earlier alignment a
    // caller set on its items.
    QBoxLayout *layout = row->boxLayout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *widget = layout->itemAt(i)->widget())
            layout->setAlignment(widget, wide ? Qt::AlignBottom : Qt::Alignment());
    for (QWidget *widget : fixed) {
        if (wide)
            widget->setFixedWidth(routineSwitchWidth);
        else {
            // setFixedWidth set both the minimum and the maximum, so both must be reset to undo
            // it.
            widget->setMinimumWidth(0);
            widget->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
}

QString routineOnOff(bool on, const char *onText, const char *offText)
{
    // The chosen literal is read as UTF-8.
    return QString::fromUtf8(on ? onText : offText);
}

} // namespace

// Builds the routine card: a row of send and check times with the manual Buscar retornos and
// Enviar produtos buttons, a slot for the running routine's progress, and the tax-correction
// switch. Below these sit the fiscal entry switches and fields. locked is read once for the
// initial states; refresh recomputes the lock every time.
RoutineCard::RoutineCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("routineCard"));
    QVBoxLayout *column = settingsCardColumn(this);
    QWidget *box = column->parentWidget();
    const bool locked = !source_.editUnlocked();
    column->addWidget(new SectionTitle(QStringLiteral("outlined/schedule"), QStringLiteral("Rotina geral"),
        QStringLiteral("Horarios de envio dos produtos e de verificacao na VarnoFiscal."), box));

    times_ = new ResponsiveRow(routineTimesRowFrom, box);
    times_->setObjectName(QStringLiteral("routineTimesRow"));
    times_->boxLayout()->setSpacing(12);
    // The times stay editable whatever the lock.
    times_->boxLayout()->addWidget(
        settingsField(QStringLiteral("send0200Time1"), &source_.send0200Time1Controller(),
            { QStringLiteral("Enviar produtos - horario 1"), QStringLiteral("08:00") }, times_),
        1);
    times_->boxLayout()->addWidget(
        settingsField(QStringLiteral("send0200Time2"), &source_.send0200Time2Controller(),
            { QStringLiteral("Enviar produtos - horario 2"), QStringLiteral("18:00") }, times_),
        1);
    times_->boxLayout()->addWidget(
        settingsField(QStringLiteral("returnCheckTime"), &source_.returnCheckTimeController(),
            { QStringLiteral("Buscar retornos - horario"), QStringLiteral("01:00"), KeyboardType::datetime }, times_),
        1);
    auto *buttons = new QWidget(times_);
    auto *buttonsRow = new QHBoxLayout(buttons);
    buttonsRow->setContentsMargins(0, 0, 0, 0);
    buttonsRow->setSpacing(10);
    checkReturns_ = settingsButton(QStringLiteral("routineCheckReturns"), QStringLiteral("Buscar retornos"),
        QStringLiteral("outlined/cloud_download"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::checkProductReturnsNow), buttons);
    sendProducts_ = settingsButton(QStringLiteral("routineSendProducts"), QStringLiteral("Enviar produtos"),
        QStringLiteral("outlined/upload"), OButtonVariant::filled,
        settingsAction(source_, &SettingsViewSource::send0200Now), buttons);
    buttonsRow->addWidget(checkReturns_);
    buttonsRow->addWidget(sendProducts_);
    times_->boxLayout()->addWidget(buttons, 0);
    // routineRowSwitched resets the buttons' alignment along with every other item when the row
    // stacks, so their left alignment is set again afterwards. When wide, the buttons stand on the
    // common bottom line instead.
    times_->setOnSwitch([this, buttons](bool wide) {
        routineRowSwitched(times_, wide, {});
        if (!wide)
            times_->boxLayout()->setAlignment(buttons, Qt::AlignLeft);
    });
    // Starts in the stacked arrangement with left-aligned buttons; the switch callback above
    // handles each later change.
    routineRowSwitched(times_, false, {});
    times_->boxLayout()->setAlignment(buttons, Qt::AlignLeft);
    column->addWidget(times_);

    // An empty holder with its own layout keeps the progress widget's place under the times row.
    // syncProgress adds or removes the widget inside it.
    progressSlot_ = new QWidget(box);
    auto *progressLayout = new QVBoxLayout(progressSlot_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(progressSlot_);

    taxCorrections_ = settingsSwitch(QStringLiteral("applyTaxCorrections"), source_.applyTaxCorrectionsToItems(),
        QStringLiteral("Aplicar correcao tributaria nos itens"),
        QStringLiteral("Quando desligado, retornos VarnoFiscal nao criam nem vinculam tributacao automaticamente nos "
                       "produtos."),
        !locked, routineSetter(source_, &SettingsViewSource::onApplyTaxCorrectionsToItemsChanged), box);
    column->addWidget(taxCorrections_);
    column->addWidget(settingsNote(QStringLiteral("Os produtos serao enviados nos dois horarios definidos. Os retornos "
                                                  "serao buscados uma vez por dia, no horario configurado, e a busca "
                                                  "manual continua disponivel."),
        box));
    column->addWidget(settingsDivider(box));
    column->addWidget(new SectionTitle(QStringLiteral("outlined/receipt_long"), QStringLiteral("Escrituracao fiscal"),
        QStringLiteral("Consulta automatica de notas classificadas e parametros da janela de busca."), box));

    entryRow_ = new ResponsiveRow(routineEntryRowFrom, box);
    entryRow_->setObjectName(QStringLiteral("fiscalEntryRow"));
    entryRow_->boxLayout()->setSpacing(12);
    // Both switches start with placeholder state, empty texts and disabled. The first refresh sets
    // their real checked state, on/off labels and editability.
    fiscalEntry_ = settingsSwitch(QStringLiteral("fiscalEntryEnabled"), false, QString(), QString(), false,
        routineSetter(source_, &SettingsViewSource::onFiscalEntryEnabledChanged), entryRow_);
    automatic_ = settingsSwitch(QStringLiteral("fiscalEntryAutomatic"), false, QString(), QString(), false,
        routineSetter(source_, &SettingsViewSource::onFiscalEntryAutomaticModeChanged), entryRow_);
    entryInterval_ = settingsField(QStringLiteral("fiscalEntryInterval"), &source_.fiscalEntryIntervalController(),
        { QStringLiteral("Consultar notas a cada"), QString(), KeyboardType::number, QStringLiteral("min"), locked },
        entryRow_);
    pageSize_ = settingsField(QStringLiteral("fiscalEntryPageSize"), &source_.fiscalEntryPageSizeController(),
        { QStringLiteral("Itens por pagina"), QString(), KeyboardType::number, QString(), locked }, entryRow_);
    entryRow_->boxLayout()->addWidget(fiscalEntry_);
    entryRow_->boxLayout()->addWidget(automatic_);
    entryRow_->boxLayout()->addWidget(entryInterval_, 1);
    entryRow_->boxLayout()->addWidget(pageSize_, 1);
    // Unlike the times row, this row is not given an initial routineRowSwitched call.
    entryRow_->setOnSwitch([this](bool wide) { routineRowSwitched(entryRow_, wide, { fiscalEntry_, automatic_ }); });
    column->addWidget(entryRow_);

    // ~MonitorChanges() sets every flag, so this first pass runs both the progress sync and the
    // full sync.
    refresh(~MonitorChanges());
    connect(&source_, &SettingsViewSource::changed, this, &RoutineCard::refresh);
}

// Takes two independent steps: the progress sync runs only on activity or elapsed bits, and the
// rest runs only when some bit outside tickChanges is present. For example, a change set equal to
// tickChanges returns right after the progress step.
void RoutineCard::refresh(MonitorChanges what)
{
    if (what & (MonitorChange::activity | MonitorChange::elapsed))
        syncProgress();
    if (!(what & ~tickChanges))
        return;
    const bool unlocked = source_.editUnlocked();
    const bool ready = source_.vireveveReady();
    // Checking returns needs a ready connection, no check in progress and no other routine busy.
    // Its busy label follows only checkingProductReturns. Sending products is gated on sending0200
    // alone.
    syncSettingsButton(checkReturns_, QStringLiteral("Buscar retornos"), QStringLiteral("Buscando retornos"),
        ready && !source_.checkingProductReturns() && !source_.anyRoutineBusy(), source_.checkingProductReturns());
    syncSettingsButton(sendProducts_, QStringLiteral("Enviar produtos"), QStringLiteral("Enviando produtos"),
        ready && !source_.sending0200(), source_.sending0200());
    // The switch keeps its current title and subtitle; only its checked state and editability
    // change.
    syncSettingsSwitch(taxCorrections_, source_.applyTaxCorrectionsToItems(), taxCorrections_->title(),
        taxCorrections_->subtitle(), unlocked);
    const bool entryOn = source_.fiscalEntryEnabled();
    syncSettingsSwitch(fiscalEntry_, entryOn, routineOnOff(entryOn, "Escrituracao ligada", "Escrituracao desligada"),
        QString(), unlocked);
    const bool automatic = source_.fiscalEntryAutomaticMode();
    // Automatic mode is editable only while editing is unlocked and fiscal entry is on.
    syncSettingsSwitch(automatic_, automatic, routineOnOff(automatic, "Automatico ligado", "Automatico desligado"),
        QString(), unlocked && entryOn);
    entryInterval_->setReadOnly(!unlocked);
    pageSize_->setReadOnly(!unlocked);
}

// Covers three cases. With no routine running, it drops the widget and hides the slot. With a
// widget already present, it updates that widget in place. Otherwise it creates one. The pointer
// is nulled next to deleteLater, so the next run creates a fresh widget and never updates one
// queued for deletion.
void RoutineCard::syncProgress()
{
    if (!source_.settingsRoutineRunning()) {
        if (progress_) {
            progress_->deleteLater();
            progress_ = nullptr;
        }
        progressSlot_->hide();
        return;
    }
    if (progress_) {
        progress_->setState(
            source_.activityTitle(), source_.activityMessage(), source_.activityProgress(), source_.activityElapsed());
    } else {
        progress_ = new VarnoFiscalRoutineProgress(source_.activityTitle(), source_.activityMessage(),
            source_.activityProgress(), source_.activityElapsed(), progressSlot_);
        progress_->setObjectName(QStringLiteral("routineProgress"));
        progressSlot_->layout()->addWidget(progress_);
    }
    progressSlot_->show();
}

// Builds the pricing card: the switch for applying released prices, the approval switch and the
// check interval field. Their states come from refresh.
PricingCard::PricingCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("pricingCard"));
    QVBoxLayout *column = settingsTopicCardColumn(this, RoutineTopic::pricing);
    QWidget *box = column->parentWidget();
    column->addWidget(new SectionTitle(QStringLiteral("outlined/price_check"), QStringLiteral("Pricing"),
        QStringLiteral("Consulta precos liberados na VarnoFiscal e controla a aplicacao no Vireveve."), box));
    apply_ = settingsSwitch(QStringLiteral("applyReleasedPrices"), false, QString(), QString(), false,
        routineSetter(source_, &SettingsViewSource::onApplyReleasedProductPricesChanged), box);
    approval_ = settingsSwitch(QStringLiteral("requirePriceApproval"), false, QStringLiteral("Requer confirmacao"),
        QStringLiteral("Quando ativo, os precos retornados ficam aguardando revisao na tela Pricing antes de alterar o "
                       "Vireveve."),
        false, routineSetter(source_, &SettingsViewSource::onRequireProductPriceApprovalChanged), box);
    interval_ = settingsField(QStringLiteral("priceCheckInterval"), &source_.pricingPriceCheckIntervalController(),
        { QStringLiteral("Buscar precos a cada"), QString(), KeyboardType::number, QStringLiteral("min"),
            !source_.editUnlocked() },
        box);
    interval_->setFixedWidth(260);
    column->addWidget(apply_);
    column->addWidget(approval_);
    column->addWidget(interval_);
    refresh();
    // Passing this as the context object ends the connection when the card is destroyed, so the
    // lambda never runs on a dead card.
    connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
        if (what & ~tickChanges)
            refresh();
    });
}

void PricingCard::refresh()
{
    const bool unlocked = source_.editUnlocked();
    const bool on = source_.applyReleasedProductPrices();
    // Both the title and the subtitle follow the switch state, so the text always describes what
    // the current setting does.
    syncSettingsSwitch(apply_, on, routineOnOff(on, "Aplicacao de precos ligada", "Aplicacao de precos desligada"),
        routineOnOff(on,
            "Ligado: consulta os precos liberados pela VarnoFiscal e controla a aplicacao no Vireveve somente para a "
            "filial destino.",
            "Desligado: os precos liberados pela VarnoFiscal nao sao consultados nem aplicados no Vireveve."),
        unlocked);
    // Approval can be changed only while editing is unlocked and price application is on. Its
    // texts are kept as they were built.
    syncSettingsSwitch(
        approval_, source_.requireProductPriceApproval(), approval_->title(), approval_->subtitle(), unlocked && on);
    interval_->setReadOnly(!unlocked);
}

// Builds the document sending card: a responsive row with the on/off switch, the API address, the
// interval and the send button. Below it sit the full-load and period-resend buttons and the
// switch that leaves out documents without an access key.
DocumentsCard::DocumentsCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("documentsCard"));
    QVBoxLayout *column = settingsTopicCardColumn(this, RoutineTopic::documentSending);
    QWidget *box = column->parentWidget();
    const bool locked = !source_.editUnlocked();
    column->addWidget(new SectionTitle(QStringLiteral("outlined/send"),
        QStringLiteral("Envio de documentos fiscais - entradas e saídas"),
        QStringLiteral("Envio incremental de precos/ofertas e documentos C100/C170 de compras e vendas."), box));

    row_ = new ResponsiveRow(routineDocumentsRowFrom, box);
    row_->setObjectName(QStringLiteral("documentsSendingRow"));
    row_->boxLayout()->setSpacing(12);
    sending_ = settingsSwitch(QStringLiteral("fiscalDocumentsSending"), false, QString(), QString(), false,
        routineSetter(source_, &SettingsViewSource::onPricingEnabledChanged), row_);
    address_ = settingsField(QStringLiteral("pricingBaseUrl"), &source_.pricingBaseUrlController(),
        { QStringLiteral("Endereco da API"), varnoFiscalIntegrationUrl, std::nullopt, QString(), locked }, row_);
    interval_ = settingsField(QStringLiteral("pricingInterval"), &source_.pricingIntervalController(),
        { QStringLiteral("Enviar a cada"), QString(), KeyboardType::number, QStringLiteral("min"), locked }, row_);
    send_ = settingsButton(QStringLiteral("documentsSend"), QStringLiteral("Enviar documentos"),
        QStringLiteral("outlined/send"), OButtonVariant::filled,
        settingsAction(source_, &SettingsViewSource::sendPricingNow), row_);
    row_->boxLayout()->addWidget(sending_);
    row_->boxLayout()->addWidget(address_, 1);
    row_->boxLayout()->addWidget(interval_);
    row_->boxLayout()->addWidget(send_);
    // When wide, the interval gets a fixed width of 170. When stacked, the limits are lifted and
    // the send button is realigned left, because routineRowSwitched has just reset its alignment.
    row_->setOnSwitch([this](bool wide) {
        routineRowSwitched(row_, wide, { sending_ });
        if (wide)
            interval_->setFixedWidth(170);
        else {
            interval_->setMinimumWidth(0);
            interval_->setMaximumWidth(QWIDGETSIZE_MAX);
            row_->boxLayout()->setAlignment(send_, Qt::AlignLeft);
        }
    });
    // This row starts with only the send button aligned; routineRowSwitched runs only from the
    // switch callback.
    row_->boxLayout()->setAlignment(send_, Qt::AlignLeft);
    column->addWidget(row_);

    auto *more = new QWidget(box);
    auto *moreRow = new QHBoxLayout(more);
    moreRow->setContentsMargins(0, 0, 0, 0);
    moreRow->setSpacing(10);
    fullLoad_ = settingsButton(QStringLiteral("documentsFullLoad"), QStringLiteral("Enviar carga geral"),
        QStringLiteral("outlined/cloud_sync"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::sendFiscalDocumentsFullLoad), more);
    period_ = settingsButton(QStringLiteral("documentsResendPeriod"), QStringLiteral("Reenviar periodo"),
        QStringLiteral("outlined/date_range"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::resendFiscalDocumentsPeriod), more);
    moreRow->addWidget(fullLoad_);
    moreRow->addWidget(period_);
    moreRow->addStretch(1);
    column->addWidget(more);

    skip_ = settingsSwitch(QStringLiteral("skipWithoutAccessKey"), false, QStringLiteral("Nao enviar notas sem chave"),
        QStringLiteral("Quando ativo, documentos C100/C170 sem chave NF-e ficam fora do payload."), false,
        routineSetter(source_, &SettingsViewSource::onSkipFiscalDocumentsWithoutAccessKeyChanged), box);
    column->addWidget(skip_);
    column->addWidget(settingsNote(QStringLiteral("Este envio usa a mesma chave VarnoFiscal configurada em cada filial "
                                                  "para enviar ofertas e C100/C170 das compras e vendas da janela "
                                                  "fiscal configurada."),
        box));
    refresh();
    connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
        if (what & ~tickChanges)
            refresh();
    });
}

void DocumentsCard::refresh()
{
    const bool unlocked = source_.editUnlocked();
    const bool on = source_.pricingEnabled();
    syncSettingsSwitch(sending_, on, routineOnOff(on, "Documentos fiscais ligado", "Documentos fiscais desligado"),
        QString(), unlocked);
    // Skipping documents without a key can be changed only while editing is unlocked and sending
    // is on.
    syncSettingsSwitch(
        skip_, source_.skipFiscalDocumentsWithoutAccessKey(), skip_->title(), skip_->subtitle(), unlocked && on);
    address_->setReadOnly(!unlocked);
    interval_->setReadOnly(!unlocked);
    // One running document routine blocks all three buttons. For example, a running full load
    // makes canSend false, so all three are disabled and only the full-load button shows its busy
    // label "Enviando carga".
    const bool documentRoutine = source_.sendingPricing() || source_.sendingFiscalDocumentsFullLoad()
        || source_.resendingFiscalDocumentsPeriod();
    const bool canSend = source_.vireveveReady() && on && !documentRoutine;
    syncSettingsButton(send_, QStringLiteral("Enviar documentos"), QStringLiteral("Enviando documentos"), canSend,
        source_.sendingPricing());
    syncSettingsButton(fullLoad_, QStringLiteral("Enviar carga geral"), QStringLiteral("Enviando carga"), canSend,
        source_.sendingFiscalDocumentsFullLoad());
    syncSettingsButton(period_, QStringLiteral("Reenviar periodo"), QStringLiteral("Reenviando periodo"), canSend,
        source_.resendingFiscalDocumentsPeriod());
}

// Builds the monitoring card with its two switches; refresh sets their states and the monitoring
// switch's texts.
FiscalDocumentMonitoringCard::FiscalDocumentMonitoringCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("fiscalDocumentMonitoringCard"));
    QVBoxLayout *column = settingsTopicCardColumn(this, RoutineTopic::monitoring);
    QWidget *box = column->parentWidget();
    column->addWidget(
        new SectionTitle(QStringLiteral("outlined/sensors"), QStringLiteral("Monitoramento de documentos fiscais"),
            QStringLiteral("Consulta automaticamente NF-e e CT-e na SEFAZ para as filiais com certificado A1 valido."),
            box));
    monitoring_ = settingsSwitch(QStringLiteral("fiscalDocumentsMonitoring"), false, QString(), QString(), false,
        routineSetter(source_, &SettingsViewSource::onFiscalDocumentsMonitoringChanged), box);
    store_ = settingsSwitch(QStringLiteral("storeInManifestTables"), false,
        QStringLiteral("Guardar no Vireveve para manifestacao"),
        QStringLiteral(
            "Tambem grava os documentos monitorados nas tabelas MD-e do Vireveve quando elas existirem. Isso "
            "permite que a manifestacao e a escrituracao acompanhem o mesmo documento."),
        false, routineSetter(source_, &SettingsViewSource::onStoreInVireveveManifestTablesChanged), box);
    column->addWidget(monitoring_);
    column->addWidget(store_);
    refresh();
    connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
        if (what & ~tickChanges)
            refresh();
    });
}

void FiscalDocumentMonitoringCard::refresh()
{
    const bool unlocked = source_.editUnlocked();
    const bool on = source_.fiscalDocumentsMonitoringEnabled();
    syncSettingsSwitch(monitoring_, on,
        routineOnOff(on, "Monitoramento automatico ligado", "Monitoramento automatico desligado"),
        routineOnOff(on,
            "O motor consulta as filiais elegiveis no intervalo configurado e atualiza a tela Documentos fiscais.",
            "A consulta automatica fica pausada. A consulta manual pela tela Documentos fiscais continua disponivel."),
        unlocked);
    // Storing in the manifest tables depends only on the edit lock, not on whether monitoring is
    // on.
    syncSettingsSwitch(store_, source_.storeInVireveveManifestTables(), store_->title(), store_->subtitle(), unlocked);
}

QWidget *routineCard(SettingsViewSource &source, QWidget *parent)
{
    // Each factory returns a new card parented to parent and typed as a plain QWidget.
    return new RoutineCard(source, parent);
}

QWidget *pricingCard(SettingsViewSource &source, QWidget *parent)
{
    return new PricingCard(source, parent);
}

QWidget *documentsCard(SettingsViewSource &source, QWidget *parent)
{
    return new DocumentsCard(source, parent);
}

QWidget *fiscalDocumentMonitoringCard(SettingsViewSource &source, QWidget *parent)
{
    return new FiscalDocumentMonitoringCard(source, parent);
}

} // namespace varno
