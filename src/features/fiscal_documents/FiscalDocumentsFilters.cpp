/*
 * Builds the filter form over a FiscalDocumentsViewState. Each dropdown, date field and switch is
 * created with the state's current value and a handler that calls the matching setter. The text
 * fields share the state's own controllers. Every control's wide and narrow widths go into
 * widths_, and the flow layout's width callback chooses between them by the form's width. sync()
 * later pushes the state's values back into the controls, and the form's height follows its width
 * through the flow layout.
 */
#include "features/fiscal_documents/FiscalDocumentsFilters.h"

#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"

#include <QPainter>

#include <algorithm>

namespace varno {

namespace {

// The form's own sizes: body texts 11, small texts and labels 10, dense
// fields with 10 by 7 around their content.
Theme compactFilterTheme(const Theme &inherited)
{
    // Only density, the text sizes and the input settings change; everything else comes from the
    // inherited theme.
    Theme theme = inherited;
    theme.density = VisualDensity::compact;
    theme.text.bodyLarge.size = 11;
    theme.text.bodyMedium.size = 11;
    theme.text.bodySmall.size = 10;
    theme.text.labelLarge.size = 10;
    theme.text.labelMedium.size = 10;
    theme.text.labelSmall.size = 10;
    theme.input.dense = true;
    theme.input.contentPadding = QMarginsF(10, 7, 10, 7);
    return theme;
}

} // namespace

// --- form --------------------------------------------------------------------

QList<FiscalFilterChoice> fiscalBranchFilterChoices(const QList<FiscalDocumentsBranch> &branches)
{
    // "Todas" comes first with the value "all", and each branch's value is its id.
    QList<FiscalFilterChoice> choices = { { QStringLiteral("Todas"), QStringLiteral("all") } };
    for (const FiscalDocumentsBranch &branch : branches)
        choices.append({ branch.branchName, branch.branchId });
    return choices;
}

FiscalDocumentsFilters::FiscalDocumentsFilters(FiscalDocumentsViewState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("fiscalDocumentsFilters"));
    // Passes compactFilterTheme as a function of the inherited theme, rather than as a fixed
    // theme.
    setThemeOverride(this, compactFilterTheme);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets parents ask the flow layout for the height at each width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    flow_ = new FlowLayout(this, 6, 6);
    flow_->setContentsMargins(8, 8, 8, 8);
    flow_->setLineAlignment(Qt::AlignHCenter);
    // A control missing from widths_ gets -1. Wideness is tested on the line width plus the side
    // margins. For example, 964 + 8 + 8 = 980 is wide, so series takes 70. At a line width of 600,
    // 616 is narrow, so series takes 150, and branch, whose narrow width is 0, takes the whole
    // line of 600.
    flow_->setItemWidth([this](const QLayoutItem *item, int lineWidth) {
        const auto found = widths_.constFind(item->widget());
        if (found == widths_.constEnd())
            return -1;
        const QMargins margins = flow_->contentsMargins();
        const bool wide = lineWidth + margins.left() + margins.right() >= wideFrom;
        const int width = wide ? found->first : found->second;
        return width == 0 ? lineWidth : width;
    });

    // The handlers capture a raw pointer to the state, so the state must outlive the form.
    FiscalDocumentsViewState *s = &state_;
    branch_ = new FiscalFilterDropdown(
        QStringLiteral("Filial"), fiscalBranchFilterChoices({}), s->branchId(),
        [s](std::optional<QString> value) { s->setBranchFilter(std::move(value)); }, true, this);
    // An id is labelled as "Filial " plus the id, e.g. "Filial 12".
    branch_->setUnknownLabel([](const QString &id) { return QStringLiteral("Filial ") + id; });
    branch_->setObjectName(QStringLiteral("fiscalFilterBranch"));
    add(branch_, 165, 0);

    manifestation_ = new FiscalFilterDropdown(
        QStringLiteral("Manifestacao"),
        { { QStringLiteral("Todas"), QStringLiteral("all") },
            { QStringLiteral("Pendentes"), QStringLiteral("pending") },
            { QStringLiteral("Ciencia"), QStringLiteral("acknowledged") },
            { QStringLiteral("Confirmadas"), QStringLiteral("confirmed") },
            { QStringLiteral("Desconhecidas"), QStringLiteral("unknown") },
            { QStringLiteral("Nao realizadas"), QStringLiteral("not_performed") },
            { QStringLiteral("Falhas"), QStringLiteral("manifest_failed") } },
        s->manifestationStatus(), [s](std::optional<QString> value) { s->setManifestationFilter(std::move(value)); },
        true, this);
    manifestation_->setObjectName(QStringLiteral("fiscalFilterManifestation"));
    add(manifestation_, 155, 0);

    file_ = new FiscalFilterDropdown(
        QStringLiteral("Arquivo"),
        { { QStringLiteral("Todos"), QStringLiteral("all") }, { QStringLiteral("XML completo"), QStringLiteral("xml") },
            { QStringLiteral("Resumo SEFAZ"), QStringLiteral("summary") } },
        s->fileStatus(), [s](std::optional<QString> value) { s->setFileFilter(std::move(value)); }, true, this);
    file_->setObjectName(QStringLiteral("fiscalFilterFile"));
    add(file_, 120, 0);

    model_ = new FiscalFilterDropdown(
        QStringLiteral("Modelo"),
        { { QStringLiteral("Todos"), QStringLiteral("all") }, { QStringLiteral("NF-e 55"), QStringLiteral("55") },
            { QStringLiteral("CT-e 57"), QStringLiteral("57") }, { QStringLiteral("NFC-e 65"), QStringLiteral("65") } },
        s->documentModel(), [s](std::optional<QString> value) { s->setModelFilter(std::move(value)); }, true, this);
    model_->setObjectName(QStringLiteral("fiscalFilterModel"));
    add(model_, 120, 0);

    fiscalEntry_ = new FiscalFilterDropdown(
        QStringLiteral("Escrituracao"),
        { { QStringLiteral("Nao escrituradas"), QStringLiteral("not_written") },
            { QStringLiteral("Escrituradas"), QStringLiteral("written") },
            { QStringLiteral("Todas"), QStringLiteral("all") } },
        s->fiscalEntryStatus(), [s](std::optional<QString> value) { s->setFiscalEntryFilter(std::move(value)); }, true,
        this);
    fiscalEntry_->setObjectName(QStringLiteral("fiscalFilterFiscalEntry"));
    add(fiscalEntry_, 155, 0);

    periodBasis_ = new FiscalFilterDropdown(
        QStringLiteral("Periodo por"),
        { { QStringLiteral("Data de emissao"), QStringLiteral("issued") },
            { QStringLiteral("Data da escrituracao no Vireveve"), QStringLiteral("written") } },
        s->periodBasis(), [s](std::optional<QString> value) { s->setPeriodBasis(std::move(value)); }, true, this);
    periodBasis_->setObjectName(QStringLiteral("fiscalFilterPeriodBasis"));
    add(periodBasis_, 185, 0);

    start_ = new FiscalDocumentDateField(
        QStringLiteral("Data inicial"), s->periodStart(), [s](std::optional<QDate> date) { s->setPeriodStart(date); },
        this);
    start_->setObjectName(QStringLiteral("fiscalFilterStart"));
    add(start_, 130, 0);
    end_ = new FiscalDocumentDateField(
        QStringLiteral("Data final"), s->periodEnd(), [s](std::optional<QDate> date) { s->setPeriodEnd(date); }, this);
    end_->setObjectName(QStringLiteral("fiscalFilterEnd"));
    add(end_, 130, 0);

    participant_ = new FiscalFilterSwitchRow(
        QStringLiteral("Ocultar entrada do participante"), s->hideParticipantEntryDocuments(),
        [s](bool hide) { s->setHideParticipantEntryDocuments(hide); }, this);
    participant_->setObjectName(QStringLiteral("fiscalFilterHideParticipant"));
    add(participant_, 210, 0);
    events_ = new FiscalFilterSwitchRow(
        QStringLiteral("Ocultar arquivos de eventos"), s->hideEventFiles(),
        [s](bool hide) { s->setHideEventFiles(hide); }, this);
    events_->setObjectName(QStringLiteral("fiscalFilterHideEvents"));
    add(events_, 190, 0);
    summaries_ = new FiscalFilterSwitchRow(
        QStringLiteral("Ocultar resumo SEFAZ"), s->hideSefazSummaries(),
        [s](bool hide) { s->setHideSefazSummaries(hide); }, this);
    summaries_->setObjectName(QStringLiteral("fiscalFilterHideSummaries"));
    add(summaries_, 165, 0);

    // Text fields report each edit through notifyTyping and apply the filters on submit, while
    // dropdowns, dates and switches call their setters at once.
    const auto typed = [s] { s->notifyTyping(); };
    const auto submit = [s] { s->applyFilters(); };
    accessKey_ = new FiscalFilterTextField(
        QStringLiteral("Chave de acesso"), &s->accessKeyController(), true, typed, submit, this);
    accessKey_->setObjectName(QStringLiteral("fiscalFilterAccessKey"));
    add(accessKey_, 200, 0);
    issuer_ =
        new FiscalFilterTextField(QStringLiteral("Emitente/CNPJ"), &s->issuerController(), false, typed, submit, this);
    issuer_->setObjectName(QStringLiteral("fiscalFilterIssuer"));
    add(issuer_, 180, 0);
    series_ = new FiscalFilterTextField(QStringLiteral("Serie"), &s->seriesController(), false, typed, submit, this);
    series_->setObjectName(QStringLiteral("fiscalFilterSeries"));
    // Series and number keep a fixed width when narrow, while every other field with 0 takes a
    // whole line.
    add(series_, 70, 150);
    number_ = new FiscalFilterTextField(QStringLiteral("Numero"), &s->numberController(), false, typed, submit, this);
    number_->setObjectName(QStringLiteral("fiscalFilterNumber"));
    add(number_, 90, 180);

    clear_ = new FiscalFilterActionButton(
        QStringLiteral("Limpar"), [s] { s->clearFilters(); }, QStringLiteral("outlined/filter_alt_off"), true, this);
    clear_->setObjectName(QStringLiteral("fiscalFilterClear"));
    // The two buttons keep their own width at any form width.
    add(clear_, -1, -1);
    apply_ = new FiscalFilterActionButton(
        QStringLiteral("Aplicar filtros"), [s] { s->applyFilters(); }, QStringLiteral("outlined/filter_alt"), false,
        this);
    apply_->setObjectName(QStringLiteral("fiscalFilterApply"));
    add(apply_, -1, -1);
}

// The call order fixes both the flow order and the order of controls().
void FiscalDocumentsFilters::add(QWidget *control, int wideWidth, int narrowWidth)
{
    controls_.append(control);
    widths_.insert(control, { wideWidth, narrowWidth });
    flow_->addWidget(control);
}

void FiscalDocumentsFilters::sync(const QList<FiscalDocumentsBranch> &branches)
{
    const FiscalDocumentsViewState &s = state_;
    // The branch choices are rebuilt on each sync, and the state's branch id is passed along with
    // them. The text fields are not touched, since they already share the state's controllers.
    branch_->setChoices(fiscalBranchFilterChoices(branches), s.branchId());
    manifestation_->setValue(s.manifestationStatus());
    file_->setValue(s.fileStatus());
    model_->setValue(s.documentModel());
    fiscalEntry_->setValue(s.fiscalEntryStatus());
    periodBasis_->setValue(s.periodBasis());
    start_->setDate(s.periodStart());
    end_->setDate(s.periodEnd());
    participant_->filterSwitch()->setValue(s.hideParticipantEntryDocuments());
    events_->filterSwitch()->setValue(s.hideEventFiles());
    summaries_->filterSwitch()->setValue(s.hideSefazSummaries());
}

int FiscalDocumentsFilters::heightForWidth(int width) const
{
    return flow_->heightForWidth(width);
}

QSize FiscalDocumentsFilters::sizeHint() const
{
    // The preferred size is the wide layout: 980 wide, at the height the flow needs for it.
    return { wideFrom, heightForWidth(wideFrom) };
}

QSize FiscalDocumentsFilters::minimumSizeHint() const
{
    // At least 200 wide, with the height measured at the current width but never below 200. For
    // example, at a width of 150 the height is the one for 200.
    return { 200, heightForWidth(std::max(200, width())) };
}

void FiscalDocumentsFilters::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The half-pixel inset places the 1-pixel line on pixel centres. The corner radius is 8, drawn
    // in the theme's border colour.
    paintNotchedOutline(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, orvella(this).border, 1, {});
}

} // namespace varno
