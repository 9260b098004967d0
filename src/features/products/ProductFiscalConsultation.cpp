/*
 * Runs a consultation of one product and shows its outcome in a muted box.
 * ProductVarnoFiscalConsultationState holds the busy flag, the last reply and the error text, and
 * emits changed at each step. Every ProductVarnoFiscalConsultation connected to a state clears and
 * redraws its details area on each signal, so boxes built later show what an earlier one started.
 * The button calls the state's consult, which keeps a reply only if it matches the product's
 * branch and code, and then hands it to the consulted callback. Two free functions turn a reply
 * into its endpoint lines and its checked-at line.
 */
#include "features/products/ProductFiscalConsultation.h"

#include "helpers/Dates.h"
#include "helpers/Failures.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QPointer>
#include <QVBoxLayout>

namespace varno {

namespace {

const QString consultationMismatchText =
    QStringLiteral("A resposta não corresponde a este produto. Reabra o detalhe para conferir o estado atual.");
const QString consultationFailedText = QStringLiteral("Não foi possível concluir a consulta. Reabra o detalhe para "
                                                      "conferir o estado atual antes de tentar novamente.");

ThemedText *consultationText(
    QWidget *parent, const QString &text, ThemedText::StyleOf style, ThemedText::ColorOf color, const QString &name)
{
    auto *label = new ThemedText(text, std::move(style), std::move(color), 0, parent);
    label->setObjectName(name);
    return label;
}

TextStyle consultationSmall(const QWidget *w)
{
    return themeOf(w).text.bodySmall;
}

} // namespace

ProductVarnoFiscalConsultationState::ProductVarnoFiscalConsultationState(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> ProductVarnoFiscalConsultationState::consult(
    ProductIntegration product, ProductConsult consult, ProductConsulted consulted)
{
    // A press while a consultation runs, or a missing consult function, returns at once without
    // emitting changed.
    if (busy_ || !consult)
        co_return;
    // The state can be deleted while the coroutine is suspended. self then turns null, and each
    // step after an await checks it before touching any member.
    QPointer<ProductVarnoFiscalConsultationState> self(this);
    busy_ = true;
    // Clearing the previous reply and error before the first changed lets the widget show the
    // spinner over an empty details area.
    error_.reset();
    reply_.reset();
    Q_EMIT changed();
    try {
        const Json reply = co_await consult(product);
        if (!self)
            co_return;
        // A reply that is not an object, or whose branchId or productCode differs from the
        // product's, is treated as a mismatch. It throws StateError with the mismatch text, which
        // is caught below, and reply_ stays empty.
        if (!reply.is_object() || jsonText(jsonAt(reply, "branchId")) != product.branchId
            || jsonText(jsonAt(reply, "productCode")) != product.productCode)
            throw StateError(consultationMismatchText);
        // The reply is kept and shown before consulted runs. If consulted then throws, its error
        // text appears next to the reply that is already shown.
        reply_ = reply;
        Q_EMIT changed();
        if (consulted)
            co_await consulted(reply);
    } catch (const StateError &error) {
        // StateError keeps its own message, whether that is the mismatch text or what consulted
        // throws. Any other exception becomes the generic failure text.
        if (self)
            error_ = error.message();
    } catch (...) {
        if (self)
            error_ = consultationFailedText;
    }
    if (!self)
        co_return;
    // busy_ is cleared only here, which every path that still has its state reaches, so each
    // consultation ends with exactly one last changed.
    busy_ = false;
    Q_EMIT changed();
}

ProductConsultationEndpointLines productConsultationEndpointLines(const Json &reply)
{
    ProductConsultationEndpointLines lines;
    const Json &endpoints = jsonAt(reply, "endpoints");
    if (!endpoints.is_array())
        return lines;
    for (const Json &endpoint : endpoints) {
        if (!endpoint.is_object())
            continue;
        // total counts every object, including those past the limit. Example: 60 objects give 50
        // lines in shown and a total of 60. Entries that are not objects are skipped and not
        // counted.
        if (++lines.total > productConsultationEndpointsShown)
            continue;
        // success is true only for a JSON boolean true; a missing or non-boolean value reads as a
        // failure.
        lines.shown.append(
            { jsonText(jsonAt(endpoint, "name")) + QStringLiteral(": ") + jsonText(jsonAt(endpoint, "message")),
                jsonAt(endpoint, "success").is_boolean() && jsonAt(endpoint, "success").get<bool>() });
    }
    return lines;
}

QString productConsultationCheckedLine(const Json &reply)
{
    const Json &checked = jsonAt(reply, "checkedAt");
    // A null checkedAt, or one readDate cannot parse, gives an empty string, and rebuild then adds
    // no checked line.
    if (checked.is_null())
        return {};
    const std::optional<QDateTime> time = readDate(checked);
    if (!time)
        return {};
    return QStringLiteral("Consultado em ") + formatDateTimeShort(*time);
}

ProductVarnoFiscalConsultation::ProductVarnoFiscalConsultation(ProductIntegration product, ProductConsult consult,
    ProductConsulted consulted, ProductVarnoFiscalConsultationState *state, QWidget *parent)
    : QWidget(parent)
    , product_(std::move(product))
    , consult_(std::move(consult))
    , consulted_(std::move(consulted))
    , state_(state)
{
    setObjectName(QStringLiteral("productConsultation"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::muted(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);

    auto *titleRow = new QWidget(box);
    auto *flow = new FlowLayout(titleRow, 12, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(consultationText(
        titleRow, QStringLiteral("Conferir retorno na VarnoFiscal"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, QStringLiteral("productConsultationTitle")));
    // The button's lambda holds a QPointer, so a press after the state is gone does nothing. The
    // returned task is discarded, and the state reports its progress through changed.
    QPointer<ProductVarnoFiscalConsultationState> held(state_);
    button_ = OButton::outlined(
        QStringLiteral("outlined/sync"), QStringLiteral("Consultar agora"),
        [this, held] {
            if (held)
                (void)held->consult(product_, consult_, consulted_);
        },
        std::nullopt, false, titleRow);
    button_->setObjectName(QStringLiteral("productConsultNow"));
    flow->addWidget(button_);
    auto *spinner = new CircularSpinner(titleRow, 16, 2);
    spinner->setObjectName(QStringLiteral("productConsultationSpinner"));
    flow->addWidget(spinner);
    column->addWidget(titleRow);

    column->addWidget(consultationText(
        box,
        QStringLiteral("Busca somente este produto e aplica o retorno pelo fluxo fiscal, respeitando as "
                       "configurações e validações."),
        consultationSmall, [](const QWidget *w) { return orvella(w).textSoft; },
        QStringLiteral("productConsultationHint")));

    auto *details = new QWidget(box);
    details->setObjectName(QStringLiteral("productConsultationDetails"));
    auto *detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(4);
    column->addWidget(details);
    content_ = details;

    // Every changed from the state redraws this widget. The first rebuild draws whatever the state
    // already holds, such as a reply left by a box that was rebuilt away.
    connect(state_, &ProductVarnoFiscalConsultationState::changed, this, [this] { rebuild(); });
    rebuild();
}

void ProductVarnoFiscalConsultation::rebuild()
{
    const bool busy = state_->busy();
    // While busy, the label changes and the button is logically disabled, matching the state's own
    // guard against a second consultation.
    button_->setLabel(busy ? QStringLiteral("Consultando…") : QStringLiteral("Consultar agora"));
    button_->setLogicalEnabled(!busy);
    // The spinner is found by its object name rather than kept as a member.
    if (auto *spinner = findChild<CircularSpinner *>(QStringLiteral("productConsultationSpinner")))
        spinner->setVisible(busy);

    auto *column = static_cast<QVBoxLayout *>(content_->layout());
    // Every previous detail widget is deleted before new ones are added, so the area reflects only
    // the current state.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto soft = [](const QWidget *w) { return orvella(w).textSoft; };
    const auto danger = [](const QWidget *w) { return orvella(w).danger; };
    // The error is placed before the reply, and both can show at once when consulted failed after
    // a reply was kept.
    if (const std::optional<QString> &error = state_->error())
        column->addWidget(
            consultationText(content_, *error, consultationSmall, danger, QStringLiteral("productConsultationError")));
    if (const std::optional<Json> &reply = state_->reply()) {
        const Json &message = jsonAt(*reply, "message");
        // A null or blank message falls back to "Consulta concluída.".
        const QString messageText = message.is_null() ? QString() : jsonText(message);
        column->addWidget(consultationText(
            content_, messageText.trimmed().isEmpty() ? QStringLiteral("Consulta concluída.") : messageText,
            [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); },
            [](const QWidget *w) { return orvella(w).text; }, QStringLiteral("productConsultationMessage")));
        const QString checked = productConsultationCheckedLine(*reply);
        if (!checked.isEmpty())
            column->addWidget(consultationText(
                content_, checked, consultationSmall, [](const QWidget *w) { return orvella(w).textHint; },
                QStringLiteral("productConsultationChecked")));
        const ProductConsultationEndpointLines endpoints = productConsultationEndpointLines(*reply);
        for (const ProductConsultationEndpointLine &line : endpoints.shown) {
            // Lines that succeeded use the soft colour and failed lines use the danger colour.
            ThemedText *text = consultationText(content_, line.text, consultationSmall,
                line.success ? ThemedText::ColorOf(soft) : ThemedText::ColorOf(danger),
                QStringLiteral("productConsultationEndpoint"));
            // Each line's outcome is also set as a dynamic property named success.
            text->setProperty("success", line.success);
            column->addWidget(text);
        }
        // Example: with 60 endpoint objects this adds "Mostrando 50 de 60 endpoints." under the 50
        // lines.
        if (endpoints.total > endpoints.shown.size())
            column->addWidget(consultationText(
                content_,
                QStringLiteral("Mostrando %1 de %2 endpoints.").arg(endpoints.shown.size()).arg(endpoints.total),
                consultationSmall, [](const QWidget *w) { return orvella(w).textHint; },
                QStringLiteral("productConsultationEndpointsMore")));
    }
    // When there is neither reply nor error the area is hidden, so an idle box takes no space for
    // it.
    content_->setVisible(column->count() > 0);
}

} // namespace varno
