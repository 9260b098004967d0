#include "features/fiscal_entry/FiscalEntrySupplierFractionDialog.h"

#include "api/LocalControlHttpClient.h"
#include "api/PathSegment.h"
#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "helpers/JsonReaders.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPointer>

namespace varno {

using namespace std::chrono_literals;

namespace {

constexpr auto fractionLoadTimeout = 30s;
constexpr auto fractionSaveTimeout = 120s;

} // namespace

FiscalEntrySupplierFractionDialogState::FiscalEntrySupplierFractionDialogState(
    FiscalEntryDocument document, QObject *parent)
    : QObject(parent)
    , document_(std::move(document))
    , fraction_(new TextController({}, this))
{
}

QUrl FiscalEntrySupplierFractionDialogState::fractionsUrl() const
{
    return apiUrl(QStringLiteral("/api/monitor/fiscal-entry/documents/") + pathSegment(QString::number(document_.id))
        + QStringLiteral("/supplier-fractions"));
}

void FiscalEntrySupplierFractionDialogState::setError(const QString &text)
{
    errorText_ = text;
    Q_EMIT changed();
}

void FiscalEntrySupplierFractionDialogState::selectItem(std::optional<int> index)
{
    if (index && (*index < 0 || *index >= items_.size()))
        index.reset();
    selected_ = index;
    if (index) {
        const FiscalEntrySupplierFractionItem &item = items_.at(*index);
        fraction_->setText(formatFractionInput(item.fraction));
        fractionType_ = item.fractionType.toUpper() == QLatin1String("D") ? QStringLiteral("D") : QStringLiteral("M");
    } else {
        fraction_->clear();
        fractionType_ = QStringLiteral("M");
    }
    Q_EMIT changed();
}

void FiscalEntrySupplierFractionDialogState::setFractionType(const QString &type)
{
    fractionType_ = type.isEmpty() ? QStringLiteral("M") : type;
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntrySupplierFractionDialogState::loadItems()
{
    QPointer<FiscalEntrySupplierFractionDialogState> self(this);
    const auto live = [&self] { return self && !self->closed_; };
    loading_ = true;
    errorText_.reset();
    Q_EMIT changed();
    try {
        const Json body = co_await getFiscalEntryDialogList(fractionsUrl(), fractionLoadTimeout);
        if (!live())
            co_return;
        items_ = readObjectList(body, FiscalEntrySupplierFractionItem::fromJson);
        selectItem(items_.isEmpty() ? std::nullopt : std::optional<int>(0));
    } catch (...) {
        if (live())
            errorText_ = fiscalEntryDialogErrorText(std::current_exception());
    }
    if (!live())
        co_return;
    loading_ = false;
    Q_EMIT changed();
}

QCoro::Task<> FiscalEntrySupplierFractionDialogState::save()
{
    QPointer<FiscalEntrySupplierFractionDialogState> self(this);
    const auto live = [&self] { return self && !self->closed_; };
    if (saving_ || loading_)
        co_return;
    if (!selected_) {
        setError(QStringLiteral("Selecione o produto do fornecedor."));
        co_return;
    }
    const std::optional<double> fraction = parsePositiveDecimal(fraction_->text());
    if (!fraction) {
        setError(QStringLiteral("Informe uma fracao maior que zero."));
        co_return;
    }
    saving_ = true;
    errorText_.reset();
    Q_EMIT changed();
    Json body = Json::object();
    body["supplierCode"] = items_.at(*selected_).supplierCode.toStdString();
    body["fraction"] = *fraction;
    body["fractionType"] = fractionType_.toStdString();
    try {
        const QString confirmation = co_await postFiscalEntryDialogSave(
            fractionsUrl(), std::move(body), fractionSaveTimeout, QStringLiteral("Fracao atualizada."));
        if (!live())
            co_return;
        saving_ = false;
        Q_EMIT saved(confirmation);
        co_return;
    } catch (...) {
        if (live())
            errorText_ = fiscalEntryDialogErrorText(std::current_exception());
    }
    if (!live())
        co_return;
    saving_ = false;
    Q_EMIT changed();
}

FiscalEntrySupplierFractionDialog::FiscalEntrySupplierFractionDialog(FiscalEntryDocument document, QWidget *parent)
    : FiscalEntryDocumentDialog(QStringLiteral("Ajustar fracao do fornecedor"), QStringLiteral("tune"), 680, parent)
    , state_(new FiscalEntrySupplierFractionDialogState(std::move(document), this))
{
    setObjectName(QStringLiteral("fiscalEntrySupplierFractionDialog"));
    QWidget *content = body();
    FiscalEntrySupplierFractionDialogState *state = state_;
    auto *note = fiscalEntryDialogText(fiscalEntryDialogNoteLine(state->document()), true, content);
    note->setObjectName(QStringLiteral("fiscalEntryDialogNote"));
    bodyLayout()->addWidget(note);

    LabeledDropdown<int>::Fields itemFields;
    itemFields.label = QStringLiteral("Produto do fornecedor");
    itemFields.labelBuilder = [state](const int &index) {
        if (index < 0 || index >= state->items().size())
            return QString();
        const FiscalEntrySupplierFractionItem &item = state->items().at(index);
        return item.supplierCode + QStringLiteral(" - ") + item.description;
    };
    itemFields.onChanged = [state](const int &index) { state->selectItem(index); };
    itemDropdown_ = new LabeledDropdown<int>(std::move(itemFields), content);
    itemDropdown_->setObjectName(QStringLiteral("fractionItemDropdown"));
    bodyLayout()->addWidget(itemDropdown_);

    linkedProduct_ = fiscalEntryDialogText({}, false, content);
    linkedProduct_->setObjectName(QStringLiteral("fractionLinkedProduct"));
    bodyLayout()->addWidget(linkedProduct_);

    fractionRow_ = new FiscalEntryFractionRow(
        &state->fractionController(), [state](const QString &type) { state->setFractionType(type); }, content);
    bodyLayout()->addWidget(fractionRow_);

    empty_ = fiscalEntryDialogText(
        QStringLiteral("Nenhum vinculo ativo em import_produto foi encontrado para os itens desta nota."), false,
        content);
    empty_->setObjectName(QStringLiteral("fractionEmpty"));
    bodyLayout()->addWidget(empty_);

    setOnSave([state] { return state->save(); });
    connect(state_, &FiscalEntrySupplierFractionDialogState::changed, this, [this] { redraw(); });
    connect(state_, &FiscalEntrySupplierFractionDialogState::saved, this,
        [this](const QString &confirmation) { finishWith(confirmation); });
    redraw();
    (void)state_->loadItems();
}

void FiscalEntrySupplierFractionDialog::redraw()
{
    const FiscalEntrySupplierFractionDialogState &state = *state_;
    const bool hasItems = !state.items().isEmpty();
    std::vector<int> indexes;
    for (int i = 0; i < state.items().size(); ++i)
        indexes.push_back(i);
    itemDropdown_->setItems(std::move(indexes));
    itemDropdown_->setValue(state.selectedIndex());
    itemDropdown_->setLogicalEnabled(!state.saving());
    itemDropdown_->setVisible(hasItems);
    if (state.selectedIndex()) {
        const FiscalEntrySupplierFractionItem &item = state.items().at(*state.selectedIndex());
        linkedProduct_->setText(QStringLiteral("Produto Vireveve: ") + QString::number(item.productCode)
            + QStringLiteral(" - ") + item.productDescription);
    }
    linkedProduct_->setVisible(hasItems && state.selectedIndex().has_value());
    fractionRow_->present(state.fractionType(), !state.saving());
    fractionRow_->setVisible(hasItems);
    empty_->setVisible(!hasItems);
    showFrame({ .loading = state.loading(),
        .saving = state.saving(),
        .canSave = state.selectedIndex().has_value(),
        .saveLabel = state.saving() ? QStringLiteral("Salvando") : QStringLiteral("Salvar fracao"),
        .error = state.errorText() });
}

QCoro::Task<std::optional<QString>> openFiscalEntrySupplierFractionDialog(QWidget *parent, FiscalEntryDocument document)
{
    QPointer<FiscalEntrySupplierFractionDialog> dialog(
        new FiscalEntrySupplierFractionDialog(std::move(document), parent));
    dialog->open();
    co_await awaitDialogResult(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QString> saved = dialog->savedText();
    dialog->deleteLater();
    co_return saved;
}

} // namespace varno
