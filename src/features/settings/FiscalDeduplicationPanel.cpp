/*
 * Builds the settings card for tax deduplication: a branch selector, ICMS and PIS/COFINS switches,
 * preview and apply buttons, a message line and a summary of the last result. The widget forwards
 * control changes and button presses to a FiscalDeduplicationPanelState it owns. It redraws
 * everything from that state in sync whenever the state emits changed or the settings source
 * reports a branch change. Apply goes through a modal dialog whose accept button is enabled only
 * while the typed text confirms. The state's toast requests are shown as alerts of the matching
 * kind.
 */
#include "features/settings/FiscalDeduplication.h"
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"

#include "helpers/PlainText.h"
#include "helpers/TextController.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ModalPanel.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/TintedBox.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace varno {

namespace {

constexpr int deduplicationOneLineWidth = 940;
constexpr int deduplicationSelectorWidth = 300;
constexpr int deduplicationMetricWidth = 110;
// The summary table builds at most this many rows; the Grupos metric still shows the full
// groupsFound.
constexpr int deduplicationShownGroups = 12;
constexpr int deduplicationDialogWidth = 420;

QLabel *deduplicationText(const QString &text, qreal scale, int weight, bool hint, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    QFont font = label->font();
    if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * scale));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    if (hint)
        label->setForegroundRole(QPalette::PlaceholderText);
    label->setWordWrap(true);
    // The Maximum vertical policy keeps a wrapped label from growing taller than its text needs.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return label;
}

// One fixed-width cell of the metric band: a small bold dimmed caption above a large black value.
QWidget *deduplicationMetric(const QString &label, const QString &value, QWidget *parent)
{
    auto *metric = new QWidget(parent);
    metric->setObjectName(QStringLiteral("deduplicationMetric"));
    metric->setFixedWidth(deduplicationMetricWidth);
    auto *column = new QVBoxLayout(metric);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(deduplicationText(label, 0.85, QFont::Bold, true, metric));
    QLabel *shown = deduplicationText(value, 1.5, QFont::Black, false, metric);
    shown->setObjectName(QStringLiteral("deduplicationMetricValue"));
    column->addWidget(shown);
    metric->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    return metric;
}

// Returns a card with a band of four metrics, then either an empty-state line or a read-only table
// of the first groups.
QWidget *deduplicationSummary(const FiscalDeduplicationResult &result, QWidget *parent)
{
    TintedBox *box = TintedBox::surface(parent);
    box->setObjectName(QStringLiteral("deduplicationSummary"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(1, 1, 1, 12);
    column->setSpacing(12);

    TintedBox *band = TintedBox::muted(box);
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *metrics = new QHBoxLayout(band);
    metrics->setContentsMargins(12, 12, 12, 12);
    metrics->setSpacing(12);
    metrics->addWidget(deduplicationMetric(QStringLiteral("Grupos"), QString::number(result.groupsFound), band));
    metrics->addWidget(deduplicationMetric(QStringLiteral("Produtos"), QString::number(result.productsMoved), band));
    metrics->addWidget(deduplicationMetric(QStringLiteral("Excluidas"), QString::number(result.rulesExcluded), band));
    // Estado reads Aplicado only when the reply's applied flag is true, otherwise Previa.
    metrics->addWidget(deduplicationMetric(
        QStringLiteral("Estado"), result.applied ? QStringLiteral("Aplicado") : QStringLiteral("Previa"), band));
    metrics->addStretch();
    column->addWidget(band);

    // An empty group list returns early, so no table or model is built.
    if (result.groups.isEmpty()) {
        auto *empty = new InlineEmptyState(QStringLiteral("outlined/check_circle"),
            QStringLiteral("Nenhuma duplicidade encontrada para os filtros atuais."), box);
        auto *padded = new QHBoxLayout;
        padded->setContentsMargins(12, 0, 12, 0);
        padded->addWidget(empty);
        column->addLayout(padded);
        return box;
    }
    // With 30 groups only the first 12 rows are built; with 5 groups all 5 are.
    const int rows = std::min<int>(int(result.groups.size()), deduplicationShownGroups);
    auto *model = new QStandardItemModel(rows, 5, box);
    model->setHorizontalHeaderLabels({ QStringLiteral("Tipo"), QStringLiteral("Filial"), QStringLiteral("Manter"),
        QStringLiteral("Excluir"), QStringLiteral("Produtos") });
    for (int row = 0; row < rows; ++row) {
        const FiscalDeduplicationGroup &group = result.groups.at(row);
        const QStringList cells { fiscalDeduplicationTaxTypeLabel(group.taxType), QString::number(group.codFilial),
            QString::number(group.survivorId), QString::number(group.duplicateRules),
            QString::number(group.productsToMove) };
        for (int cell = 0; cell < cells.size(); ++cell) {
            auto *item = new QStandardItem(cells.at(cell));
            // Cells are read-only; the table only shows what the monitor sent.
            item->setEditable(false);
            model->setItem(row, cell, item);
        }
    }
    auto *table = new QTableView(box);
    table->setObjectName(QStringLiteral("deduplicationGroups"));
    table->setModel(model);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setMinimumSectionSize(90);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->resizeColumnsToContents();
    table->setMinimumWidth(0);
    // Twelve rows at most: the table takes their height and only scrolls sideways.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height()
        + rows * table->verticalHeader()->defaultSectionSize() + 2 * table->frameWidth() + 4);
    auto *padded = new QHBoxLayout;
    padded->setContentsMargins(12, 0, 12, 0);
    padded->addWidget(table);
    column->addLayout(padded);
    return box;
}

// The card widget; its state object is a Qt child of it, so both are destroyed together.
class FiscalDeduplicationPanel final : public QWidget {
public:
    FiscalDeduplicationPanel(SettingsViewSource &source, QWidget *parent)
        : QWidget(parent)
        , source_(source)
        , state_(new FiscalDeduplicationPanelState(this))
    {
        setObjectName(QStringLiteral("fiscalMaintenanceCard"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        const SettingsCardBox box = makeSettingsCard(this);
        outer->addWidget(box.card);
        column_ = box.column;
        column_->addWidget(new SectionTitle(QStringLiteral("outlined/cleaning_services"),
            QStringLiteral("Saneamento de tributacoes duplicadas"),
            QStringLiteral("Unifica ICMS e PIS/COFINS equivalentes e exclui os cadastros repetidos."), box.card));

        auto *controls = new ResponsiveRow(deduplicationOneLineWidth, box.card);
        controls->setObjectName(QStringLiteral("deduplicationControls"));
        QBoxLayout *row = controls->boxLayout();
        row->setSpacing(12);
        // Labels come from labels_, which sync fills, so the dropdown's builders only look names
        // up and never read the source.
        selector_ = new LabeledDropdown<QString>(
            { { .labelBuilder = [this](const QString &id) { return branchLabel(id); },
                  .iconBuilder =
                      [](const QString &id) {
                          return id == QStringLiteral("all") ? QStringLiteral("outlined/domain")
                                                             : QStringLiteral("outlined/store");
                      } },
                QStringLiteral("Filial de cadastro") },
            controls);
        selector_->setObjectName(QStringLiteral("deduplicationBranch"));
        selector_->setMaximumWidth(deduplicationSelectorWidth);
        // Each pick goes straight to the state, which drops the result and message and emits
        // changed, which in turn runs sync.
        selector_->setOnChanged([this](const QString &id) { state_->setCodFilialCadastro(id); });
        row->addWidget(selector_, 0, Qt::AlignBottom);

        auto *switches = new QWidget(controls);
        auto *switchRow = new QHBoxLayout(switches);
        switchRow->setContentsMargins(0, 0, 0, 0);
        switchRow->setSpacing(12);
        icms_ = new OSwitchToggle(
            false, [this](bool on) { state_->setIncludeIcms(on); }, QStringLiteral("ICMS"), {}, switches);
        icms_->setObjectName(QStringLiteral("deduplicationIcms"));
        pisCofins_ = new OSwitchToggle(
            false, [this](bool on) { state_->setIncludePisCofins(on); }, QStringLiteral("PIS/COFINS"), {}, switches);
        pisCofins_->setObjectName(QStringLiteral("deduplicationPisCofins"));
        switchRow->addWidget(icms_);
        switchRow->addWidget(pisCofins_);
        switchRow->addStretch();
        row->addWidget(switches, 0, Qt::AlignBottom);
        row->addStretch();

        auto *buttons = new QWidget(controls);
        auto *buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(8);
        // The button receives the coroutine task that runPreview returns for the press.
        preview_ = new OButton(
            QStringLiteral("Gerar previa"), [this]() { return state_->runPreview(); },
            QStringLiteral("outlined/search"), OButtonVariant::filled, std::nullopt, false, buttons);
        preview_->setObjectName(QStringLiteral("deduplicationPreview"));
        apply_ = OButton::outlined(
            QStringLiteral("outlined/done_all"), QStringLiteral("Aplicar"),
            [this]() { return applyWithConfirmation(); }, std::nullopt, false, buttons);
        apply_->setObjectName(QStringLiteral("deduplicationApply"));
        buttonRow->addWidget(preview_);
        buttonRow->addWidget(apply_);
        buttonRow->addStretch();
        row->addWidget(buttons, 0, Qt::AlignBottom);
        column_->addWidget(controls);

        connect(state_, &FiscalDeduplicationPanelState::changed, this, [this] { sync(); });
        connect(state_, &FiscalDeduplicationPanelState::toastRequested, this,
            [this](MonitorToast kind, const QString &message) { showToast(kind, message); });
        // Only a change that includes branches rebuilds the selector; other source changes leave
        // the card as it is.
        connect(&source_, &SettingsViewSource::changed, this, [this](MonitorChanges what) {
            if (what & MonitorChange::branches)
                sync();
        });
        // The first sync fills the selector and draws the starting state, which has no result and
        // no message.
        sync();
    }

    FiscalDeduplicationPanelState *state() const { return state_; }

private:
    // A branch id missing from labels_ is shown under its own id.
    QString branchLabel(const QString &id) const
    {
        if (id == QStringLiteral("all"))
            return QStringLiteral("Todas as filiais");
        return labels_.value(id, id);
    }

    void sync()
    {
        const QString &selection = state_->codFilialCadastro();
        // all always leads the list; a repeated branch id keeps only its first entry, since the
        // labels_ check skips later ones.
        std::vector<QString> items { QStringLiteral("all") };
        // Two extra slots: one for all and one for a selection no longer listed.
        items.reserve(size_t(source_.branches().size()) + 2);
        labels_.clear();
        for (const BranchConfig &branch : source_.branches()) {
            if (labels_.contains(branch.id))
                continue;
            items.push_back(branch.id);
            labels_.insert(branch.id, branchDisplayName(branch));
        }
        // A chosen branch that has left the list stays shown, under its
        // code, since it is what the preview and the apply send; once
        // another entry is picked it is gone.
        if (selection != QStringLiteral("all") && !labels_.contains(selection))
            items.push_back(selection);
        // The items are replaced before the value is set, so the selection is always among them.
        selector_->setItems(std::move(items));
        selector_->setValue(selection);
        // While a run is in flight every input is disabled, except that apply stays logically
        // enabled during its own run, next to its loading state.
        const bool idle = !state_->busy();
        selector_->setLogicalEnabled(idle);
        icms_->setValue(state_->includeIcms());
        pisCofins_->setValue(state_->includePisCofins());
        icms_->setLogicalEnabled(idle);
        pisCofins_->setLogicalEnabled(idle);
        preview_->setLogicalEnabled(idle);
        preview_->setLoading(state_->previewing());
        preview_->setLabel(state_->previewing() ? QStringLiteral("Conferindo") : QStringLiteral("Gerar previa"));
        // Apply follows canApply, so it needs a preview with groups that is not yet applied.
        apply_->setLogicalEnabled(state_->canApply() || state_->applying());
        apply_->setLoading(state_->applying());
        apply_->setLabel(state_->applying() ? QStringLiteral("Aplicando") : QStringLiteral("Aplicar"));

        // The message row and the summary are rebuilt; the controls keep focus.
        delete message_;
        // Deleting a widget makes its QPointer read null, so when the message is blank, or there
        // is no result, no stale pointer is left behind.
        delete summary_;
        // A message made only of blanks shows no row.
        if (!state_->message().trimmed().isEmpty()) {
            message_ = new InlineInfoState(QStringLiteral("outlined/info"), state_->message(), column_->parentWidget());
            message_->setObjectName(QStringLiteral("deduplicationMessage"));
            column_->addWidget(message_);
        }
        // The summary returns only while the state holds a result; any filter change removes it at
        // the next sync.
        if (state_->result()) {
            summary_ = deduplicationSummary(*state_->result(), column_->parentWidget());
            column_->addWidget(summary_);
        }
    }

    // The confirm callback holds only a guarded pointer, so a request made after the panel is gone
    // answers no instead of opening a dialog on a deleted parent.
    QCoro::Task<> applyWithConfirmation()
    {
        QPointer<QWidget> self(this);
        // Named before it is awaited: a capturing lambda written inside the
        // co_await is destroyed twice by g++ 12.
        auto confirm = [self](const FiscalDeduplicationResult &result) -> QCoro::Task<bool> {
            if (!self)
                co_return false;
            co_return co_await confirmFiscalDeduplication(self.data(), result);
        };
        co_await state_->apply(std::move(confirm));
    }

    // Maps each toast kind to its alert; info also gets the title Aviso, and the return value of
    // the success alert is not used.
    void showToast(MonitorToast kind, const QString &message)
    {
        switch (kind) {
        case MonitorToast::error:
            OAlert::showError(this, message);
            break;
        case MonitorToast::warning:
            OAlert::showWarning(this, message);
            break;
        case MonitorToast::success:
            (void)OAlert::showSuccess(this, message);
            break;
        case MonitorToast::info:
            OAlert::showInfo(this, message, QStringLiteral("Aviso"));
            break;
        }
    }

    SettingsViewSource &source_;
    FiscalDeduplicationPanelState *state_;
    QVBoxLayout *column_ = nullptr;
    LabeledDropdown<QString> *selector_ = nullptr;
    OSwitchToggle *icms_ = nullptr;
    OSwitchToggle *pisCofins_ = nullptr;
    OButton *preview_ = nullptr;
    OButton *apply_ = nullptr;
    // QPointer reads null once the widget is destroyed, so sync's delete never reaches an already
    // freed one.
    QPointer<QWidget> message_;
    QPointer<QWidget> summary_;
    // The shown name of each listed branch id, the first branch of an id.
    QHash<QString, QString> labels_;
};

} // namespace

// So " sanear " counts, while "SANEAR!" or "SANE AR" does not.
bool fiscalDeduplicationConfirmed(const QString &typed)
{
    return typed.trimmed().toUpper() == QStringLiteral("SANEAR");
}

// The result is taken by value, so its numbers stay in the coroutine frame across the await.
QCoro::Task<bool> confirmFiscalDeduplication(QWidget *parent, FiscalDeduplicationResult result)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("deduplicationConfirmDialog"));
    dialog->setWindowTitle(QStringLiteral("Aplicar saneamento fiscal"));
    // With WA_DeleteOnClose the dialog, and the controller and widgets it parents, are freed once
    // it finishes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    QLabel *title = deduplicationText(QStringLiteral("Aplicar saneamento fiscal"), 1.4, QFont::DemiBold, false, dialog);
    column->addWidget(title);
    // The text states the reply's productsMoved and rulesExcluded, which are the numbers the apply
    // will act on.
    QLabel *text = deduplicationText(QString::number(result.productsMoved)
            + QStringLiteral(" produto(s) serao remanejados e ") + QString::number(result.rulesExcluded)
            + QStringLiteral(" tributacao(oes) serao marcadas como excluidas."),
        1.0, QFont::Normal, false, dialog);
    text->setFixedWidth(deduplicationDialogWidth);
    column->addWidget(text);
    // The typed confirmation lives and goes with the dialog.
    auto *typed = new TextController({}, dialog);
    auto *input = new LabeledTextInput(typed, { .label = QStringLiteral("Digite SANEAR"), .maxLength = 150 }, dialog);
    input->setObjectName(QStringLiteral("deduplicationConfirmText"));
    input->setFixedWidth(deduplicationDialogWidth);
    column->addWidget(input);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new OButton(
        QStringLiteral("Cancelar"), [dialog] { dialog->reject(); }, QString(), OButtonVariant::text, std::nullopt,
        false, dialog);
    cancel->setObjectName(QStringLiteral("deduplicationConfirmCancel"));
    auto *accept = new OButton(
        QStringLiteral("Aplicar"), [dialog] { dialog->accept(); }, QStringLiteral("outlined/done_all"),
        OButtonVariant::filled, std::nullopt, false, dialog);
    accept->setObjectName(QStringLiteral("deduplicationConfirmAccept"));
    // Accept starts disabled and is enabled only while the typed text passes
    // fiscalDeduplicationConfirmed; editing it back turns it off again.
    accept->setLogicalEnabled(false);
    QObject::connect(typed, &TextController::textChanged, accept,
        [accept](const QString &value) { accept->setLogicalEnabled(fiscalDeduplicationConfirmed(value)); });
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    column->addLayout(buttons);
    // open() shows the dialog window-modal and returns at once; the coroutine then waits for its
    // result code.
    dialog->open();
    const int code = co_await awaitDialogResult(dialog);
    co_return code == QDialog::Accepted;
}

// The card is the panel itself; the state it creates lives and dies with it.
QWidget *fiscalMaintenanceCard(SettingsViewSource &source, QWidget *parent)
{
    return new FiscalDeduplicationPanel(source, parent);
}

} // namespace varno
