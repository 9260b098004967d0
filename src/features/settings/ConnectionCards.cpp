/*
 * Builds the ERP connection card and the diagnostics card of the settings view. Both read
 * SettingsViewSource and update from its changed signal. The validation banner reduces two flags
 * to one of four tones; its colour, and whether it shows the spinner or the icon, follow from that
 * tone. VireveveCard updates only the parts a change flag touches. DiagnosticsCard rebuilds a
 * snapshot of the source, turns it into four tile descriptions through settingsDiagnosticsTiles,
 * and sets the enabled and busy state of its four buttons from the same snapshot.
 */
#include "features/settings/ConnectionCards.h"

#include "features/settings/SettingsCardParts.h"
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

// Validating takes precedence. For example, validated true and validating true gives revalidating;
// validated false and validating false gives pending.
VireveveBannerTone vireveveBannerTone(bool validated, bool validating)
{
    if (validating)
        return validated ? VireveveBannerTone::revalidating : VireveveBannerTone::validatingFirst;
    return validated ? VireveveBannerTone::validated : VireveveBannerTone::pending;
}

VireveveValidationBanner::VireveveValidationBanner(
    bool validated, bool validating, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("vireveveValidationBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The tint reads toneColor() through a lambda, so after tone_ changes an update() repaints it
    // in the new colour.
    box_ = TintedBox::tone([this](const QWidget *) { return toneColor(); }, 0.10, 0.35, this);
    outer->addWidget(box_);
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Both the spinner and the icon are created here; setState keeps exactly one of them visible.
    spinner_ = new CircularSpinner(box_, 16, 2);
    mark_ = new ThemedIcon(
        QString(), 20, [this](const QWidget *) { return toneColor(); }, box_);
    message_ = new ThemedText(
        message, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).text; }, 0, box_);
    message_->setObjectName(QStringLiteral("vireveveValidationMessage"));
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    row->addWidget(message_, 1, Qt::AlignVCenter);
    // The constructor calls setState to apply the starting tone, the spinner or icon visibility
    // and the colours.
    setState(validated, validating, message);
}

void VireveveValidationBanner::setState(bool validated, bool validating, const QString &message)
{
    tone_ = vireveveBannerTone(validated, validating);
    message_->setText(message);
    // The spinner is shown for validatingFirst and revalidating; the icon is shown for validated
    // and pending.
    const bool spinning = showsSpinner();
    spinner_->setVisible(spinning);
    // The spinner gets its colour set directly, unlike the icon, whose colour lambda reads tone_.
    spinner_->setColor(toneColor());
    mark_->setVisible(!spinning);
    // The warning icon is also set while validating, but the icon is hidden then, so on screen it
    // appears only for pending.
    mark_->setIcon(tone_ == VireveveBannerTone::validated ? QStringLiteral("round/check_circle")
                                                          : QStringLiteral("round/warning_amber"));
    // Box and icon colours come from lambdas, so they must be repainted after tone_ changes.
    box_->update();
    mark_->update();
}

QColor VireveveValidationBanner::toneColor() const
{
    const AppOrvellaColors &colors = orvella(this);
    // pending breaks out to the warning colour, which also serves as the fallback for any value
    // outside the switch.
    switch (tone_) {
    case VireveveBannerTone::validatingFirst:
        return colors.info;
    case VireveveBannerTone::revalidating:
    case VireveveBannerTone::validated:
        return colors.success;
    case VireveveBannerTone::pending:
        break;
    }
    return colors.warning;
}

QString VireveveValidationBanner::message() const
{
    return message_->text();
}

bool VireveveValidationBanner::showsSpinner() const
{
    return tone_ == VireveveBannerTone::validatingFirst || tone_ == VireveveBannerTone::revalidating;
}

VireveveCard::VireveveCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("vireveveCard"));
    QVBoxLayout *column = settingsCardColumn(this);
    QWidget *box = column->parentWidget();
    column->addWidget(new SectionTitle(QStringLiteral("outlined/storage"), QStringLiteral("Conexao Vireveve"),
        QStringLiteral("Usada para ler o Vireveve e abrir o banco de apoio do monitor."), box));
    banner_ = new VireveveValidationBanner(
        source_.vireveveReady(), source_.validatingVireveve(), source_.vireveveStatusMessage(), box);
    column->addWidget(banner_);
    auto *origin = new InlineInfoState(QStringLiteral("outlined/folder_open"),
        QStringLiteral("Host, porta e banco sao carregados automaticamente de C:\\Brevan\\Vireveve\\conexao.xml. "
                       "Informe apenas o usuario e a senha do Vireveve."),
        box);
    origin->setObjectName(QStringLiteral("vireveveOrigin"));
    column->addWidget(origin);

    auto *fields = new ResponsiveRow(560, box);
    fields->boxLayout()->setSpacing(12);
    // The lock is read once here; refresh() re-applies it on navigation changes.
    const bool locked = !source_.editUnlocked();
    // One field set serves both inputs: masked, no reveal, at most 150 characters, read-only when
    // locked. Only the label changes between the two.
    LabeledTextInputFields login;
    login.obscureText = true;
    login.allowReveal = false;
    login.maxLength = 150;
    login.readOnly = locked;
    login.label = QStringLiteral("Usuario");
    user_ = new LabeledTextInput(&source_.vireveveUserController(), login, fields);
    user_->setObjectName(QStringLiteral("vireveveUser"));
    login.label = QStringLiteral("Senha");
    password_ = new LabeledTextInput(&source_.virevevePasswordController(), login, fields);
    password_->setObjectName(QStringLiteral("virevevePassword"));
    fields->boxLayout()->addWidget(user_, 1);
    fields->boxLayout()->addWidget(password_, 1);
    column->addWidget(fields);

    connect(&source_, &SettingsViewSource::changed, this, &VireveveCard::refresh);
}

void VireveveCard::refresh(MonitorChanges what)
{
    // The banner reacts to connection or navigation changes. Read-only state follows the edit
    // lock, which changes only with navigation.
    if (what & (MonitorChange::connection | MonitorChange::navigation))
        banner_->setState(source_.vireveveReady(), source_.validatingVireveve(), source_.vireveveStatusMessage());
    if (what & MonitorChange::navigation) {
        user_->setReadOnly(!source_.editUnlocked());
        password_->setReadOnly(!source_.editUnlocked());
    }
}

QList<SettingsCheckTileData> settingsDiagnosticsTiles(const SettingsDiagnosticsInput &input)
{
    const SettingsBranchCounts counts = settingsBranchCounts(input.branches);
    QList<SettingsCheckTileData> tiles;
    tiles.append({ QStringLiteral("outlined/storage"), QStringLiteral("Vireveve"), input.statusMessage,
        input.vireveveReady, input.validatingVireveve });
    // Example: three branches with two monitored gives "2 de 3 filial(is) monitorada(s)." and a
    // passing first flag, because at least one branch is monitored.
    tiles.append({ QStringLiteral("outlined/store"), QStringLiteral("Filiais"),
        input.branches.isEmpty()
            ? QStringLiteral("Nenhuma filial carregada.")
            : QStringLiteral("%1 de %2 filial(is) monitorada(s).").arg(counts.monitored).arg(input.branches.size()),
        counts.monitored >= 1, false });
    // With no monitored branch, withoutKey is zero, so the message claims keys are filled but the
    // first flag is false because monitored is zero.
    tiles.append({ QStringLiteral("outlined/key"), QStringLiteral("Chaves VarnoFiscal"),
        counts.withoutKey > 0 ? QStringLiteral("%1 filial(is) monitorada(s) sem chave.").arg(counts.withoutKey)
                              : QStringLiteral("Filiais monitoradas com chave preenchida."),
        counts.monitored >= 1 && counts.withoutKey == 0, false });
    // The flags are mirrored: an idle backend passes, and a busy one is reported through the
    // second flag.
    tiles.append({ QStringLiteral("outlined/cloud_sync"), QStringLiteral("Comunicacao"),
        input.anyRoutineBusy ? QStringLiteral("Backend trabalhando agora.")
                             : QStringLiteral("Backend ocioso para novas solicitacoes."),
        !input.anyRoutineBusy, input.anyRoutineBusy });
    return tiles;
}

DiagnosticsCard::DiagnosticsCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("diagnosticsCard"));
    QVBoxLayout *column = settingsCardColumn(this);
    QWidget *box = column->parentWidget();
    column->addWidget(new SectionTitle(QStringLiteral("outlined/fact_check"), QStringLiteral("Diagnostico"),
        QStringLiteral("Checklist rapido para validar se a voriderado pode trabalhar sem surpresas."), box));
    auto *grid = new TileGrid(settingsOverviewColumns, box);
    grid->setSpacingFor([](int) { return 12; });
    // Exactly four tiles are created, one for each entry settingsDiagnosticsTiles returns.
    // refresh() indexes tiles_ by position, so the two counts must stay equal.
    for (int i = 0; i < 4; ++i) {
        auto *tile = new SettingsCheckTile({}, grid);
        tiles_.append(tile);
        grid->addTile(tile);
    }
    column->addWidget(grid);

    auto *buttons = new QWidget(box);
    auto *flow = new FlowLayout(buttons, 10, 10);
    save_ = settingsButton(QStringLiteral("diagnosticsSave"), QStringLiteral("Validar e salvar"),
        QStringLiteral("outlined/verified"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::saveSettings), buttons);
    refresh_ = settingsButton(QStringLiteral("diagnosticsRefreshBranches"), QStringLiteral("Atualizar filiais"),
        QStringLiteral("outlined/refresh"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::refreshBranchesFromVireveve), buttons);
    products_ = settingsButton(QStringLiteral("diagnosticsSendProducts"), QStringLiteral("Enviar produtos agora"),
        QStringLiteral("outlined/upload"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::send0200Now), buttons);
    documents_ = settingsButton(QStringLiteral("diagnosticsSendDocuments"), QStringLiteral("Enviar documentos agora"),
        QStringLiteral("outlined/send"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::sendPricingNow), buttons);
    for (OButton *button : { save_, refresh_, products_, documents_ })
        flow->addWidget(button);
    column->addWidget(buttons);
    // The first fill happens before the signal is connected, so the card is never shown empty.
    refresh();

    connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
        // Changes made up only of tickChanges bits are ignored; any other bit triggers a full
        // refresh.
        if (what & ~tickChanges)
            refresh();
    });
}

void DiagnosticsCard::refresh()
{
    SettingsDiagnosticsInput input;
    input.branches = source_.branches();
    input.vireveveReady = source_.vireveveReady();
    input.validatingVireveve = source_.validatingVireveve();
    input.anyRoutineBusy = source_.anyRoutineBusy();
    input.statusMessage = source_.vireveveStatusMessage();
    const QList<SettingsCheckTileData> tiles = settingsDiagnosticsTiles(input);
    // Tiles whose data are unchanged are not reset, so they do no redundant update.
    for (int i = 0; i < tiles.size(); ++i)
        if (!(tiles_[i]->data() == tiles[i]))
            tiles_[i]->setData(tiles[i]);

    // Both send buttons need a ready ERP connection and at least one monitored branch. The
    // documents button also needs pricing enabled.
    const bool readyToSend = input.vireveveReady && settingsBranchCounts(input.branches).monitored >= 1;
    const bool validating = input.validatingVireveve;
    // Each call passes the idle label, the busy label and two flags. Save's first flag is false
    // and its second true while the connection is being validated.
    syncSettingsButton(
        save_, QStringLiteral("Validar e salvar"), QStringLiteral("Validando conexao"), !validating, validating);
    // Refreshing branches is blocked during validation and while a branch refresh is already
    // running.
    syncSettingsButton(refresh_, QStringLiteral("Atualizar filiais"), QStringLiteral("Atualizando filiais"),
        !validating && !source_.refreshingBranches(), source_.refreshingBranches());
    syncSettingsButton(products_, QStringLiteral("Enviar produtos agora"), QStringLiteral("Enviando produtos"),
        readyToSend && !source_.sending0200(), source_.sending0200());
    syncSettingsButton(documents_, QStringLiteral("Enviar documentos agora"), QStringLiteral("Enviando documentos"),
        readyToSend && source_.pricingEnabled() && !source_.sendingPricing(), source_.sendingPricing());
}

// Factory that returns the card as a plain QWidget.
QWidget *vireveveCard(SettingsViewSource &source, QWidget *parent)
{
    return new VireveveCard(source, parent);
}

QWidget *diagnosticsCard(SettingsViewSource &source, QWidget *parent)
{
    return new DiagnosticsCard(source, parent);
}

} // namespace varno
