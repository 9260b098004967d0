/*
 * Turns one queued fiscal document into a card. The reason text is scanned for known phrases to
 * tell which problems it shows (fiscalEntryTileIssues); those problems choose the status label,
 * hint and action buttons (fiscalEntryTilePlan); and the tile widget builds chips, copyable lines,
 * highlighted reason lines, small facts and buttons from that plan. Each button holds a copy of
 * the document and calls the matching callback in FiscalEntryDocumentActions. Colours and the
 * reason's rich text are applied in applyColors and redone only when a key built from the theme
 * changes; the chips are coloured in the order they were added.
 */
#include "features/fiscal_entry/FiscalEntryDocumentTile.h"

#include "features/fiscal_entry/FiscalEntryStatus.h"
#include "helpers/Dates.h"
#include "helpers/Texts.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Platform.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "helpers/PlainText.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace varno {

namespace {

namespace status = fiscal_entry_status;

// A plain substring test; the needles are lowercase, so the caller passes the reason already
// lowered.
bool reasonHasAny(const QString &lowerReason, std::initializer_list<const char16_t *> needles)
{
    return std::any_of(needles.begin(), needles.end(),
        [&](const char16_t *needle) { return lowerReason.contains(QStringView(needle)); });
}

// Both conditions must hold: "custo calculado ficou maior que o preco de venda" counts, but
// "fracao" alone without "custo calculado" does not. Accented and unaccented spellings are both
// listed.
bool hasCostFractionIssue(const QString &lower)
{
    return lower.contains(u"custo calculado")
        && reasonHasAny(lower,
            { u"maior que o preco de venda", u"maior que o preço de venda", u"dobro do custo anterior",
                u"menor que metade do custo anterior", u"fracao", u"fração" });
}

// The phrases of product problems that the product-link dialog can resolve.
bool hasLinkableProductIssue(const QString &lower)
{
    return reasonHasAny(lower,
        { u"nao localizado no brevanes", u"nao possui vinculo fornecedor-produto",
            u"possui vinculo fornecedor-produto inativo", u"encontrou mais de um produto",
            u"cadastre ou vincule o produto", u"cadastre o vinculo" });
}

// "possui vinculo fornecedor-produto inativo" matches both this test and the linkable one, so such
// a reason gets both buttons and keeps the workflow's status label.
bool hasInactiveProductIssue(const QString &lower)
{
    return reasonHasAny(lower, { u"inativo/exclu", u"vinculo fornecedor-produto inativo" });
}

// "Item", a number and a colon, with optional spaces and any case; compiled once on first use.
const QRegularExpression &reasonItemMarker()
{
    static const QRegularExpression marker(
        QStringLiteral("Item\\s+\\d+\\s*:"), QRegularExpression::CaseInsensitiveOption);
    return marker;
}

// Built once on first use. The first three patterns take in the following "R$" amount, so in
// "ficou maior que o preco de venda R$ 12,50" the amount is highlighted with the phrase.
const std::array<QRegularExpression, 6> &reasonAlertPatterns()
{
    static const std::array<QRegularExpression, 6> patterns = [] {
        const auto pattern = [](const char *text) {
            return QRegularExpression(QString::fromUtf8(text), QRegularExpression::CaseInsensitiveOption);
        };
        return std::array<QRegularExpression, 6> {
            pattern("ficou maior que o pre[cç]o de venda\\s+R\\$\\s*[\\d.,]+"),
            pattern("ficou mais que o dobro do custo anterior\\s+R\\$\\s*[\\d.,]+"),
            pattern("ficou menor que metade do custo anterior\\s+R\\$\\s*[\\d.,]+"),
            pattern("nao possui custo anterior para comparacao"),
            pattern("nao possui preco de venda cadastrado"),
            pattern("ficou sem custo calculado"),
        };
    }();
    return patterns;
}

struct TileButtonLook {
    QString icon;
    OButtonVariant variant;
};

TileButtonLook tileButtonLook(FiscalEntryTileAction action)
{
    using A = FiscalEntryTileAction;
    switch (action) {
    case A::retry:
        return { QStringLiteral("outlined/replay"), OButtonVariant::outlined };
    case A::prepareOperationLink:
        return { QStringLiteral("outlined/account_tree"), OButtonVariant::filled };
    case A::release:
        return { QStringLiteral("outlined/task"), OButtonVariant::outlined };
    case A::activateProducts:
        return { QStringLiteral("outlined/toggle_on"), OButtonVariant::filled };
    case A::linkProduct:
        return { QStringLiteral("outlined/link"), OButtonVariant::filled };
    case A::adjustFraction:
        return { QStringLiteral("outlined/tune"), OButtonVariant::filled };
    case A::launch:
        return { QStringLiteral("outlined/checklist"), OButtonVariant::filled };
    case A::remove:
        return { QStringLiteral("outlined/delete"), OButtonVariant::outlined };
    }
    // Reached only for a value outside the enum's listed cases.
    return { {}, OButtonVariant::outlined };
}

// Each button gets a fixed object name so it can be found by name.
QString tileObjectName(FiscalEntryTileAction action)
{
    using A = FiscalEntryTileAction;
    switch (action) {
    case A::retry:
        return QStringLiteral("fiscalEntryTileRetry");
    case A::prepareOperationLink:
        return QStringLiteral("fiscalEntryTileLinkCfop");
    case A::release:
        return QStringLiteral("fiscalEntryTileRelease");
    case A::activateProducts:
        return QStringLiteral("fiscalEntryTileActivate");
    case A::linkProduct:
        return QStringLiteral("fiscalEntryTileLinkProduct");
    case A::adjustFraction:
        return QStringLiteral("fiscalEntryTileFraction");
    case A::launch:
        return QStringLiteral("fiscalEntryTileLaunch");
    case A::remove:
        return QStringLiteral("fiscalEntryTileRemove");
    }
    return {};
}

// Both colour roles are set, the ones a QLabel draws its text with.
void tileLabelLook(QLabel *label, const TextStyle &style, const QColor &color)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

// The FlowLayout is handed back through the out-parameter; callers add widgets to it and parent
// them to layout->parentWidget(), which is the row.
QWidget *tileFlowRow(QWidget *parent, const QString &name, int horizontal, int vertical, FlowLayout **layout)
{
    auto *row = new QWidget(parent);
    row->setObjectName(name);
    *layout = new FlowLayout(row, horizontal, vertical);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

// taxRule excludes operationLink, so the two are never both true; inactive and linkable products
// count only while the workflow waits for a product link, while costFraction is judged from the
// reason in any status.
FiscalEntryTileIssues fiscalEntryTileIssues(const FiscalEntryDocument &document)
{
    const QString lower = document.reason.toLower();
    const bool productLink = document.workflowStatus == status::waitingProductLink;
    FiscalEntryTileIssues issues;
    issues.taxRule = isFiscalEntryTaxRuleIssue(document);
    issues.operationLink = document.workflowStatus == status::waitingOperationLink && !issues.taxRule;
    issues.inactiveProduct = productLink && hasInactiveProductIssue(lower);
    issues.linkableProduct = productLink && hasLinkableProductIssue(lower);
    issues.costFraction = hasCostFractionIssue(lower);
    return issues;
}

QString fiscalEntryTileActionLabel(FiscalEntryTileAction action)
{
    using A = FiscalEntryTileAction;
    switch (action) {
    case A::retry:
        return QStringLiteral("Revalidar");
    case A::prepareOperationLink:
        return QStringLiteral("Vincular este CFOP");
    case A::release:
        return QStringLiteral("Liberar");
    case A::activateProducts:
        return QStringLiteral("Ativar produtos");
    case A::linkProduct:
        return QStringLiteral("Vincular produto");
    case A::adjustFraction:
        return QStringLiteral("Ajustar fracao");
    case A::launch:
        return QStringLiteral("Lancar no Vireveve");
    case A::remove:
        return QStringLiteral("Remover da fila");
    }
    return {};
}

FiscalEntryTilePlan fiscalEntryTilePlan(const FiscalEntryDocument &document)
{
    using A = FiscalEntryTileAction;
    const FiscalEntryTileIssues issues = fiscalEntryTileIssues(document);
    FiscalEntryTilePlan plan;
    // The "Ativar produto" label shows only when activation is the sole fix; a tax-rule problem
    // shows the waitingTaxRule label whatever the workflow status.
    if (issues.inactiveProduct && !issues.linkableProduct)
        plan.statusLabel = QStringLiteral("Ativar produto");
    else
        plan.statusLabel = fiscalEntryStatusLabel(issues.taxRule ? status::waitingTaxRule : document.workflowStatus);
    plan.serviceLabel =
        document.varnoFiscalStatus.isEmpty() ? QStringLiteral("VarnoFiscal") : document.varnoFiscalStatus;
    if (!document.mainCfop.isEmpty())
        plan.cfopLabel = QStringLiteral("CFOP ") + document.mainCfop;
    plan.releasedChip = document.manualReleased;

    // Only the operation-link and tax-rule problems carry a hint; any other document gets none and
    // the tile adds no hint box.
    if (issues.operationLink)
        plan.hint = QStringLiteral("O que fazer: vincule o CFOP ") + emptyAsDash(document.mainCfop)
            + QStringLiteral(" desta filial a uma operacao fiscal ativa do Vireveve. Depois salve o vinculo e "
                             "revalide a nota.");
    else if (issues.taxRule)
        plan.hint = QStringLiteral("O que fazer: revise as regras de ICMS de compra do cadastro dos produtos para o "
                                   "CFOP de entrada informado. Depois revalide a nota.");

    // Revalidar is always first and Remover da fila always last; Liberar disappears once the
    // document was released by hand, and the launch button appears only when the status is ready.
    plan.actions.append(A::retry);
    if (issues.operationLink)
        plan.actions.append(A::prepareOperationLink);
    if (!document.manualReleased)
        plan.actions.append(A::release);
    if (issues.inactiveProduct)
        plan.actions.append(A::activateProducts);
    if (issues.linkableProduct)
        plan.actions.append(A::linkProduct);
    if (issues.costFraction)
        plan.actions.append(A::adjustFraction);
    if (document.workflowStatus == status::ready)
        plan.actions.append(A::launch);
    plan.actions.append(A::remove);
    return plan;
}

// With fewer than two "Item n:" markers the trimmed reason stays one line. "Erro. Item 1: a Item
// 2: b" gives "Erro.", "Item 1: a" and "Item 2: b"; a blank reason gives the placeholder line.
QStringList splitFiscalEntryReasonLines(const QString &reason)
{
    const QString text = reason.trimmed();
    if (text.isEmpty())
        return { QStringLiteral("Sem motivo registrado.") };
    QList<qsizetype> starts;
    QRegularExpressionMatchIterator it = reasonItemMarker().globalMatch(text);
    while (it.hasNext())
        starts.append(it.next().capturedStart());
    if (starts.size() < 2)
        return { text };
    QStringList lines;
    const QString opening = text.left(starts.front()).trimmed();
    if (!opening.isEmpty())
        lines.append(opening);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
        const QString line = text.mid(starts[i], end - starts[i]).trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// Matches of all six patterns are gathered, ordered by start (stable, so equal starts keep pattern
// order), and one that begins inside an earlier match is skipped. "X ficou sem custo calculado Y"
// gives "X " plain, the phrase highlighted, and " Y" plain.
QList<ReasonSpan> buildReasonSpans(const QString &line)
{
    struct Found {
        qsizetype start;
        qsizetype end;
    };
    std::vector<Found> found;
    for (const QRegularExpression &pattern : reasonAlertPatterns()) {
        QRegularExpressionMatchIterator it = pattern.globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            found.push_back({ match.capturedStart(), match.capturedEnd() });
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.start < b.start; });
    QList<ReasonSpan> spans;
    qsizetype cursor = 0;
    for (const Found &match : found) {
        if (match.start < cursor)
            continue;
        if (match.start > cursor)
            spans.append({ line.mid(cursor, match.start - cursor), false });
        spans.append({ line.mid(match.start, match.end - match.start), true });
        cursor = match.end;
    }
    // An empty line still yields one empty plain span, so callers always receive at least one
    // span.
    if (cursor < line.size() || spans.isEmpty())
        spans.append({ line.mid(cursor), false });
    return spans;
}

// Highlighted text is wrapped in a span with the colour as #rrggbb and weight 800; plain text is
// added after escapedLines only.
QString reasonSpansHtml(const QList<ReasonSpan> &spans, const QColor &highlight)
{
    QString html;
    for (const ReasonSpan &span : spans) {
        const QString escaped = escapedLines(span.text);
        if (span.highlighted)
            html += QStringLiteral("<span style=\"color:%1; font-weight:800\">%2</span>")
                        .arg(highlight.name(QColor::HexRgb), escaped);
        else
            html += escaped;
    }
    return html;
}

QString fiscalEntryCardDateLabel(const std::optional<QDateTime> &date)
{
    // A timestamp at the epoch is shown as "-" like a missing or invalid date.
    if (!date || !date->isValid() || date->toMSecsSinceEpoch() == 0)
        return QStringLiteral("-");
    return dateLabel(*date);
}

QString fiscalEntryTotalLabel(const std::optional<double> &total)
{
    // Two fixed decimals: 1234.5 gives "1234.50".
    return total ? QString::number(*total, 'f', 2) : QStringLiteral("-");
}

bool sameFiscalEntryDocument(const FiscalEntryDocument &a, const FiscalEntryDocument &b)
{
    // Compares every document field used by the tile, so an unchanged document can keep its tile.
    return a.id == b.id && a.branchId == b.branchId && a.branchName == b.branchName && a.companyCnpj == b.companyCnpj
        && a.supplierCnpj == b.supplierCnpj && a.supplierName == b.supplierName && a.accessKey == b.accessKey
        && a.varnoFiscalStatus == b.varnoFiscalStatus && a.workflowStatus == b.workflowStatus && a.reason == b.reason
        && a.mainCfop == b.mainCfop && a.series == b.series && a.number == b.number && a.issueDate == b.issueDate
        && a.totalValue == b.totalValue && a.attempts == b.attempts && a.manualReleased == b.manualReleased;
}

FiscalEntryCopyableLine::FiscalEntryCopyableLine(const QString &label, const QString &shown, const QString &copied,
    const QString &noun, bool emphasised, QWidget *parent)
    : QWidget(parent)
    , copied_(copied)
    , noun_(noun)
    , emphasised_(emphasised)
    , label_(new QLabel(label + QStringLiteral(": "), this))
    , text_(new QLabel(shown, this))
    , copy_(new QToolButton(this))
{
    setObjectName(QStringLiteral("fiscalEntryCopyableLine"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    label_->setTextFormat(Qt::PlainText);
    // The emphasised line centres its label with the large text; the others pin it to the top of a
    // possibly wrapped text.
    row->addWidget(label_, 0, emphasised ? Qt::AlignVCenter : Qt::AlignTop);
    text_->setObjectName(QStringLiteral("fiscalEntryCopyableText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    // Selectable text is a whole text document per label, laid out again at
    // every height question: a queue's tile would build a dozen of them as a
    // scroll brings it near. The text becomes selectable when the pointer
    // comes over it, before any press can start a selection; set at the top
    // of a label as tall as its lines (the row centres it), it is drawn to
    // the same pixels either way.
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->installEventFilter(this);
    // An Ignored horizontal policy keeps a long key or name from widening the tile; the text wraps
    // to the width it is given.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    copy_->setObjectName(QStringLiteral("fiscalEntryCopy"));
    copy_->setAutoRaise(true);
    copy_->setIconSize(QSize(14, 14));
    copy_->setFixedSize(24, 24);
    copy_->setCursor(Qt::PointingHandCursor);
    copy_->setToolTip(QStringLiteral("Copiar ") + noun);
    connect(copy_, &QToolButton::clicked, this, &FiscalEntryCopyableLine::copy);
    row->addWidget(copy_, 0, Qt::AlignVCenter);
    applyTheme();
}

QString FiscalEntryCopyableLine::shownText() const
{
    return text_->text();
}

void FiscalEntryCopyableLine::copy()
{
    // The copied value, not the shown one: the Nota line shows "NF 123 serie 1 - Loja" but copies
    // "123". A blank value gives a warning and leaves the clipboard alone.
    const QString text = copied_.trimmed();
    if (text.isEmpty()) {
        OAlert::showWarning(this, QStringLiteral("Nada para copiar."));
        return;
    }
    platform::clipboard().setText(text);
    // The success toast is shown only while the line is visible.
    if (isVisible())
        (void)OAlert::showSuccess(this, noun_ + QStringLiteral(" copiado."));
}

void FiscalEntryCopyableLine::applyTheme()
{
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    // The fonts and palettes are rebuilt only when one of these colours or the bodySmall size
    // changes.
    const QString key = colors.text.name(QColor::HexArgb) + colors.textSoft.name(QColor::HexArgb)
        + colors.textHint.name(QColor::HexArgb) + QString::number(theme.text.bodySmall.size);
    if (key == appliedThemeKey_)
        return;
    appliedThemeKey_ = key;
    tileLabelLook(label_, theme.text.labelSmall.withWeight(700), colors.textHint);
    if (emphasised_)
        tileLabelLook(text_, theme.text.titleMedium.withWeight(900), colors.text);
    else
        tileLabelLook(text_, theme.text.bodySmall, colors.textSoft);
    // At most four lines for the note's title, two for the rest.
    text_->setMaximumHeight(QFontMetrics(text_->font()).lineSpacing() * (emphasised_ ? 4 : 2) + 2);
    copy_->setIcon(materialIcon(QStringLiteral("outlined/content_copy"), colors.textSoft));
}

bool FiscalEntryCopyableLine::eventFilter(QObject *watched, QEvent *event)
{
    // The first time the pointer enters the text it becomes selectable, and it stays so; later
    // Enter events change nothing.
    if (watched == text_ && event->type() == QEvent::Enter
        && !(text_->textInteractionFlags() & Qt::TextSelectableByMouse))
        text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return QWidget::eventFilter(watched, event);
}

bool FiscalEntryCopyableLine::event(QEvent *event)
{
    // The base class handles the event first; a theme change then reapplies the look.
    const bool handled = QWidget::event(event);
    if (themeMayHaveChanged(event))
        applyTheme();
    return handled;
}

FiscalEntryTinyFact::FiscalEntryTinyFact(const QString &icon, const QString &text, QWidget *parent)
    : QWidget(parent)
    , icon_(icon)
    , text_(text)
{
    setObjectName(QStringLiteral("fiscalEntryTinyFact"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QFont FiscalEntryTinyFact::factFont() const
{
    return themeOf(this).text.bodySmall.font();
}

QSize FiscalEntryTinyFact::sizeHint() const
{
    const QFontMetrics metrics(factFont());
    // The 14-pixel icon, a 4-pixel gap, the text and 2 pixels to spare; at least 16 tall so the
    // icon fits.
    return { 14 + 4 + metrics.horizontalAdvance(text_) + 2, std::max(16, metrics.height()) };
}

void FiscalEntryTinyFact::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor soft = orvella(this).textSoft;
    // The icon is centred vertically at the left edge; the text starts at 18, just after icon and
    // gap.
    paintMaterialIcon(painter, QRectF(0, (height() - 14) / 2.0, 14, 14), icon_, soft);
    painter.setFont(factFont());
    painter.setPen(soft);
    painter.drawText(QRect(18, 0, width() - 18, height()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

FiscalEntryDocumentTile::FiscalEntryDocumentTile(
    FiscalEntryDocument document, bool busy, FiscalEntryDocumentActions actions, QWidget *parent)
    : QWidget(parent)
    , document_(std::move(document))
    , plan_(fiscalEntryTilePlan(document_))
    , busy_(busy)
{
    using A = FiscalEntryTileAction;
    setObjectName(QStringLiteral("fiscalEntryDocumentTile"));
    setAttribute(Qt::WA_StyledBackground, false);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    const FiscalEntryDocument &d = document_;

    FlowLayout *chipsLayout = nullptr;
    column->addWidget(tileFlowRow(this, QStringLiteral("fiscalEntryTileChips"), 6, 6, &chipsLayout));
    // Chips go into chips_ in the order status, service, CFOP, released, which applyColors relies
    // on when it colours them by position.
    const auto addChip = [&](const QString &label) {
        auto *chip = new StatusChip(label, QColor(), chipsLayout->parentWidget());
        chipsLayout->addWidget(chip);
        chips_.append(chip);
    };
    addChip(plan_.statusLabel);
    addChip(plan_.serviceLabel);
    if (!plan_.cfopLabel.isEmpty())
        addChip(plan_.cfopLabel);
    if (plan_.releasedChip)
        addChip(QStringLiteral("Liberada"));

    const auto addLine = [&](const QString &label, const QString &shown, const QString &copied, const QString &noun,
                             bool emphasised) {
        auto *line = new FiscalEntryCopyableLine(label, shown, copied, noun, emphasised, this);
        column->addWidget(line);
        lines_.append(line);
    };
    addLine(QStringLiteral("Nota"),
        QStringLiteral("NF ") + emptyAsDash(d.number) + QStringLiteral(" serie ") + emptyAsDash(d.series)
            + QStringLiteral(" - ") + emptyAsDash(d.branchName),
        d.number, QStringLiteral("Numero da nota"), true);
    addLine(QStringLiteral("Chave"), d.accessKey, d.accessKey, QStringLiteral("Chave da nota"), false);
    // The two supplier lines are added together when either the CNPJ or the name is known; the
    // missing one shows "-".
    if (!d.supplierCnpj.isEmpty() || !d.supplierName.isEmpty()) {
        addLine(QStringLiteral("Fornecedor CNPJ"), emptyAsDash(d.supplierCnpj), d.supplierCnpj,
            QStringLiteral("CNPJ do fornecedor"), false);
        addLine(QStringLiteral("Fornecedor"), emptyAsDash(d.supplierName), d.supplierName,
            QStringLiteral("Razao do fornecedor"), false);
    }

    auto *reasonBox = new QVBoxLayout;
    reasonBox->setSpacing(4);
    for (const QString &line : splitFiscalEntryReasonLines(d.reason)) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("fiscalEntryReasonLine"));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        // Only the plain line is stored here; the label stays empty until applyColors sets its
        // rich text with the theme's highlight colour.
        label->setProperty("reasonLine", line);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        reasonBox->addWidget(label);
        reason_.append(label);
    }
    column->addLayout(reasonBox);

    if (!plan_.hint.isEmpty()) {
        hintText_ = plan_.hint;
        TintedBox *hint = TintedBox::tone([](const QWidget *w) { return orvella(w).warning; }, 0.08, 0.32, this);
        hint->setObjectName(QStringLiteral("fiscalEntryTileHint"));
        auto *hintLayout = new QVBoxLayout(hint);
        hintLayout->setContentsMargins(12, 10, 12, 10);
        hintLayout->addWidget(new ThemedText(
            plan_.hint, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); },
            [](const QWidget *w) { return orvella(w).text; }, 0, hint));
        column->addWidget(hint);
        hint_ = hint;
    }

    FlowLayout *factsLayout = nullptr;
    column->addWidget(tileFlowRow(this, QStringLiteral("fiscalEntryTileFacts"), 16, 6, &factsLayout));
    const auto addFact = [&](const QString &icon, const QString &text) {
        auto *fact = new FiscalEntryTinyFact(icon, text, factsLayout->parentWidget());
        factsLayout->addWidget(fact);
        facts_.append(fact);
    };
    addFact(QStringLiteral("outlined/domain"), emptyAsDash(d.companyCnpj));
    addFact(QStringLiteral("outlined/calendar_today"), fiscalEntryCardDateLabel(d.issueDate));
    addFact(QStringLiteral("outlined/payments"), fiscalEntryTotalLabel(d.totalValue));
    addFact(QStringLiteral("outlined/refresh"), QString::number(d.attempts) + QStringLiteral(" tentativa(s)"));

    FlowLayout *buttonsLayout = nullptr;
    column->addWidget(tileFlowRow(this, QStringLiteral("fiscalEntryTileButtons"), 8, 8, &buttonsLayout));
    for (const A action : plan_.actions) {
        PressHandler handler;
        // A missing callback leaves the button without a handler. The handler holds its own copy
        // of the document, so a press uses the document as the tile was built.
        const auto bind = [this](const FiscalEntryDocumentActions::Action &run) -> PressHandler {
            if (!run)
                return {};
            return [run, document = document_]() { return run(document); };
        };
        switch (action) {
        case A::retry:
            handler = bind(actions.retry);
            break;
        case A::prepareOperationLink:
            if (actions.prepareOperationLink)
                handler = [run = actions.prepareOperationLink, document = document_] { run(document); };
            break;
        case A::release:
            handler = bind(actions.release);
            break;
        case A::activateProducts:
            handler = bind(actions.activateProducts);
            break;
        case A::linkProduct:
            handler = bind(actions.linkProduct);
            break;
        case A::adjustFraction:
            handler = bind(actions.adjustFraction);
            break;
        case A::launch:
            handler = bind(actions.launch);
            break;
        case A::remove:
            handler = bind(actions.remove);
            break;
        }
        const TileButtonLook look = tileButtonLook(action);
        auto *button = new OButton(fiscalEntryTileActionLabel(action), std::move(handler), look.icon, look.variant,
            std::nullopt, false, buttonsLayout->parentWidget());
        button->setObjectName(tileObjectName(action));
        buttonsLayout->addWidget(button);
        buttons_.append(button);
        buttonActions_.append(action);
        // The launch button is kept so setBusy can switch its label and spinner.
        if (action == A::launch)
            launch_ = button;
    }
    // Called before applyColors so the launch button has its busy label and spinner from the
    // start.
    setBusy(busy);
    applyColors();
}

OButton *FiscalEntryDocumentTile::button(FiscalEntryTileAction action) const
{
    const qsizetype at = buttonActions_.indexOf(action);
    // nullptr when the plan holds no button for that action.
    return at < 0 ? nullptr : buttons_[at];
}

void FiscalEntryDocumentTile::setBusy(bool busy)
{
    busy_ = busy;
    // Busy shows only on the launch button; a tile without one just records the flag.
    if (!launch_)
        return;
    launch_->setLoading(busy);
    launch_->setLabel(busy ? QStringLiteral("Lancando") : fiscalEntryTileActionLabel(FiscalEntryTileAction::launch));
}

QStringList FiscalEntryDocumentTile::reasonLines() const
{
    QStringList lines;
    for (const QLabel *label : reason_)
        lines.append(label->property("reasonLine").toString());
    return lines;
}

QString FiscalEntryDocumentTile::hintText() const
{
    return hintText_;
}

QStringList FiscalEntryDocumentTile::factTexts() const
{
    QStringList texts;
    for (const FiscalEntryTinyFact *fact : facts_)
        texts.append(fact->text());
    return texts;
}

QColor FiscalEntryDocumentTile::statusColor() const
{
    return fiscalEntryStatusColor(this, document_.workflowStatus);
}

void FiscalEntryDocumentTile::applyColors()
{
    const AppOrvellaColors &colors = orvella(this);
    const TextStyle body = themeOf(this).text.bodyMedium;
    // A move into the other shell or the first show may leave the theme as
    // it was; the reason's rich text is then not made again.
    const QString key = colors.text.name(QColor::HexArgb) + colors.danger.name(QColor::HexArgb)
        + colors.info.name(QColor::HexArgb) + colors.success.name(QColor::HexArgb) + statusColor().name(QColor::HexArgb)
        + QString::number(body.size) + body.families.join(QLatin1Char(','));
    if (key == appliedThemeKey_)
        return;
    appliedThemeKey_ = key;
    qsizetype at = 0;
    // Coloured by position with the same conditions used when adding, so the index stays in step
    // with the chips actually present.
    chips_[at++]->setColor(statusColor());
    chips_[at++]->setColor(colors.info);
    if (!plan_.cfopLabel.isEmpty())
        chips_[at++]->setColor(brandColor());
    if (plan_.releasedChip)
        chips_[at++]->setColor(colors.success);
    for (QLabel *label : reason_) {
        tileLabelLook(label, body, colors.text);
        // The rich text is rebuilt from the stored plain line, with the danger colour for the
        // highlighted phrases.
        label->setText(reasonSpansHtml(buildReasonSpans(label->property("reasonLine").toString()), colors.danger));
    }
}

bool FiscalEntryDocumentTile::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (themeMayHaveChanged(event))
        applyColors();
    return handled;
}

void FiscalEntryDocumentTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A rounded card of radius 12 in the card colour, framed with the status colour at 28%
    // opacity.
    paintFramedRoundedBox(painter, QRectF(rect()), 12, orvella(this).card, withOpacity(statusColor(), 0.28));
}

} // namespace varno
