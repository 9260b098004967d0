/*
 * Builds the fiscal documents screen's certificate and branch widgets and the rules behind them.
 * fiscalCertificateCase turns a branch's certificate status and end date into a title, tone, icon
 * and validity line; FiscalCertificateStatusCard draws one case, and FiscalCertificatesOverview
 * flows cards for the first branchEntriesShown branches with a count line under them.
 * FiscalDocumentsBranchTile shows a branch's readiness, NSU chips and consult button and recolours
 * its chips when the theme may have changed; FiscalDocumentsBranchesCard flows the tiles and
 * routes each consult press back with its branch. Colours are functions of a widget, so they
 * follow the theme they are shown in.
 */
#include "features/fiscal_documents/FiscalCertificates.h"

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QEvent>

#include <algorithm>

namespace varno {

namespace {

// The card's allowed width range; the overview fixes each card at 300, inside it.
constexpr int certificateCardMinWidth = 250;
constexpr int certificateCardMaxWidth = 360;
// Every branch tile has this fixed width, so the flow layout fits as many per line as the width
// allows.
constexpr int branchTileWidth = 390;

using ToneOf = std::function<QColor(const QWidget *)>;

// Returns a colour function, not a colour, so each widget resolves the tone against its own theme
// whenever it paints.
ToneOf certificateToneOf(FiscalCertificateTone tone)
{
    return [tone](const QWidget *w) { return fiscalCertificateToneColor(w, tone); };
}

ThemedText *certificateLine(QWidget *parent, const QString &text, ThemedText::StyleOf style, ToneOf color)
{
    auto *line = new ThemedText(text, std::move(style), std::move(color), 1, parent);
    // Ignored lets the layout decide the width instead of the text's length, so a long name cannot
    // widen the card.
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return line;
}

// Under a list that draws only the first branches: how many there are.
void addBranchesShownLine(QBoxLayout *column, QWidget *parent, qsizetype shown, qsizetype total, const QString &name)
{
    // Nothing is added when every branch is drawn; e.g. 3 shown of 5 adds branchesShownText(3, 5),
    // 5 of 5 adds nothing.
    if (total <= shown)
        return;
    ThemedText *more = certificateLine(
        parent, branchesShownText(shown, total), [](const QWidget *w) { return themeOf(w).text.labelSmall; },
        [](const QWidget *w) { return orvella(w).textSoft; });
    more->setObjectName(name);
    column->addWidget(more);
}

bool isPresent(const std::optional<QString> &text)
{
    // An absent value and an empty string are treated alike.
    return text && !text->isEmpty();
}

} // namespace

std::optional<qint64> fiscalCertificateDaysLeft(const FiscalDocumentsBranch &branch, const QDateTime &now)
{
    // No end date gives no count, which later keeps a certificate from reading as expiring.
    // Example: 36 hours left is 129600 / 86400 = 1; 12 hours past the end is -43200 / 86400 = 0,
    // so both sides of the end read 0.
    if (!branch.certificateValidTo)
        return std::nullopt;
    // Integer division truncates toward zero, on both sides of the end.
    return now.secsTo(*branch.certificateValidTo) / 86400;
}

FiscalCertificateCase fiscalCertificateCase(const FiscalDocumentsBranch &branch, const QDateTime &now)
{
    // Normalised so " Expired " still matches "expired".
    const QString status = branch.certificateStatus.trimmed().toLower();
    const bool missing = !branch.hasCertificate || status == QLatin1String("missing");
    const bool expired = status == QLatin1String("expired");
    const bool mismatch = status == QLatin1String("cnpj_mismatch");
    const bool failed = status == QLatin1String("error");
    const bool problem = expired || mismatch || failed;
    const auto days = fiscalCertificateDaysLeft(branch, now);
    // The window is 0 to 30 days inclusive: 30 days gives warning, 31 gives valid; a negative
    // count is outside the window, so without an "expired" status the title reads valid.
    const bool expiring = !problem && !missing && days && *days >= 0 && *days <= 30;

    FiscalCertificateCase result;
    // The title checks missing first: a branch without a certificate whose status is "expired" is
    // titled "Sem certificado A1".
    if (missing)
        result.title = QStringLiteral("Sem certificado A1");
    else if (expired)
        result.title = QStringLiteral("Certificado A1 vencido");
    else if (mismatch)
        result.title = QStringLiteral("CNPJ do A1 divergente");
    else if (failed)
        result.title = QStringLiteral("Erro no certificado A1");
    else if (expiring)
        result.title = QStringLiteral("A1 vence em breve");
    else
        result.title = QStringLiteral("Certificado A1 válido");

    // Colour and icon look at the problem statuses before the missing case.
    if (problem) {
        // For that same branch the tone is danger and the icon "error", while the title still says
        // the certificate is missing.
        result.tone = FiscalCertificateTone::danger;
        result.icon = QStringLiteral("error");
    } else if (missing) {
        result.tone = FiscalCertificateTone::warning;
        result.icon = QStringLiteral("key_off");
    } else {
        result.tone = expiring ? FiscalCertificateTone::warning : FiscalCertificateTone::success;
        result.icon = QStringLiteral("verified");
    }
    // The validity line depends only on the end date, not on the status.
    result.validity = branch.certificateValidTo
        ? QStringLiteral("Válido até ") + formatCertificateDate(*branch.certificateValidTo)
        : QStringLiteral("Validade não disponível");
    return result;
}

QColor fiscalCertificateToneColor(const QWidget *context, FiscalCertificateTone tone)
{
    const AppOrvellaColors &colors = orvella(context);
    // success, and any value not listed, fall through to the success colour.
    switch (tone) {
    case FiscalCertificateTone::warning:
        return colors.warning;
    case FiscalCertificateTone::danger:
        return colors.danger;
    case FiscalCertificateTone::success:
        break;
    }
    return colors.success;
}

FiscalCertificateStatusCard::FiscalCertificateStatusCard(const FiscalDocumentsBranch &branch, QWidget *parent)
    : QWidget(parent)
    , case_(fiscalCertificateCase(branch, Clock::now()))
{
    setObjectName(QStringLiteral("fiscalCertificateStatusCard"));
    setMinimumWidth(certificateCardMinWidth);
    setMaximumWidth(certificateCardMaxWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setPlainToolTip(this, branch.certificateMessage);
    const ToneOf tone = certificateToneOf(case_.tone);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::tone(tone, 0.08, 0.35, this);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Icon, title and tint all use the same tone function, so they change colour together.
    row->addWidget(new ThemedIcon(case_.icon, 22, tone, box), 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    ThemedText *name = certificateLine(
        box, branch.branchName, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; });
    name->setObjectName(QStringLiteral("certificateBranchName"));
    ThemedText *title = certificateLine(
        box, case_.title, [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); }, tone);
    title->setObjectName(QStringLiteral("certificateTitle"));
    ThemedText *validity = certificateLine(
        box, case_.validity, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; });
    validity->setObjectName(QStringLiteral("certificateValidity"));
    column->addWidget(name);
    column->addWidget(title);
    column->addWidget(validity);
    row->addLayout(column, 1);
}

FiscalCertificatesOverview::FiscalCertificatesOverview(const QList<FiscalDocumentsBranch> &branches, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalCertificatesOverview"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *frame = TintedBox::surface(this);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ThemedIcon(
        QStringLiteral("outlined/key"), 18, [](const QWidget *w) { return themeOf(w).scheme.primary; }, frame));
    auto *title = new ThemedText(
        QStringLiteral("Certificados A1 por filial"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, frame);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(title);
    ThemedText *hint = certificateLine(
        frame, QStringLiteral("Situação e validade para consulta SEFAZ."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; });
    header->addWidget(hint, 1);
    column->addLayout(header);

    auto *cards = new QWidget(frame);
    cards->setObjectName(QStringLiteral("certificateCards"));
    auto *flow = new FlowLayout(cards, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    // Only the first entries get cards; the line below tells how many were left out.
    const qsizetype shown = std::min(branches.size(), branchEntriesShown);
    for (qsizetype i = 0; i < shown; ++i) {
        auto *card = new FiscalCertificateStatusCard(branches.at(i), cards);
        card->setFixedWidth(300);
        flow->addWidget(card);
    }
    column->addWidget(cards);
    addBranchesShownLine(column, frame, shown, branches.size(), QStringLiteral("certificateCardsMore"));
}

FiscalDocumentsBranchTile::FiscalDocumentsBranchTile(
    const FiscalDocumentsBranch &branch, bool consulting, std::function<void()> onConsult, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalDocumentsBranchTile"));
    setFixedWidth(branchTileWidth);
    // As tall as the tallest tile of its line, its content at the top.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    const bool ready = branch.ready();
    const ToneOf accent = [ready](const QWidget *w) { return ready ? orvella(w).success : orvella(w).warning; };
    const ToneOf soft = [](const QWidget *w) { return orvella(w).textSoft; };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::tone(accent, 0.06, 0.35, this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new ThemedIcon(QStringLiteral("outlined/storefront"), 20, accent, box));
    ThemedText *name = certificateLine(
        box, branch.branchName, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; });
    name->setObjectName(QStringLiteral("branchTileName"));
    header->addWidget(name, 1);
    auto *readiness =
        new StatusChip(ready ? QStringLiteral("Pronta") : QStringLiteral("Pendente"), accent(parent), box);
    chipColors_.append({ readiness, accent });
    readiness->setObjectName(QStringLiteral("branchTileReadiness"));
    header->addWidget(readiness);
    column->addLayout(header);

    if (!branch.certificateMessage.isEmpty()) {
        auto *message = new ThemedText(
            branch.certificateMessage, [](const QWidget *w) { return themeOf(w).text.bodySmall; }, soft, 2, box);
        message->setObjectName(QStringLiteral("branchTileCertificateMessage"));
        column->addWidget(message);
    }

    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // Only the detail chips go into chips_, so chipLabels never includes the readiness chip.
    const auto addChip = [&](const QString &label, const ToneOf &color) {
        auto *chip = new StatusChip(label, color(parent), chips);
        chips_.append(chip);
        chipColors_.append({ chip, color });
        flow->addWidget(chip);
    };
    addChip(branch.cnpj, soft);
    if (!branch.uf.isEmpty())
        addChip(branch.uf, soft);
    // An absent or empty last NSU is shown as "NSU 0"; the chip is always present.
    addChip(QStringLiteral("NSU ") + (isPresent(branch.ultNsu) ? *branch.ultNsu : QStringLiteral("0")), soft);
    if (isPresent(branch.maxNsu))
        addChip(QStringLiteral("Max ") + *branch.maxNsu, soft);
    if (isPresent(branch.lastStatusCode))
        addChip(*branch.lastStatusCode, [](const QWidget *w) { return orvella(w).info; });
    if (branch.lastDistributionAt)
        addChip(formatDateTimeShort(*branch.lastDistributionAt), soft);
    column->addWidget(chips);

    if (isPresent(branch.lastStatusMessage)) {
        auto *status = new ThemedText(
            *branch.lastStatusMessage, [](const QWidget *w) { return themeOf(w).text.bodySmall; }, soft, 2, box);
        status->setObjectName(QStringLiteral("branchTileStatusMessage"));
        column->addWidget(status);
    }

    // The press stays empty unless the branch is ready, no consult is running for it and a handler
    // exists, so the button does nothing otherwise.
    PressHandler press;
    if (ready && !consulting && onConsult)
        press = PressHandler(std::move(onConsult));
    consultButton_ = new OButton(consulting ? QStringLiteral("Consultando") : QStringLiteral("Consultar SEFAZ"),
        std::move(press), QStringLiteral("cloud_sync"), OButtonVariant::filled, std::nullopt, consulting, box);
    consultButton_->setObjectName(QStringLiteral("branchTileConsult"));
    consultButton_->setToolTip(
        QStringLiteral("Consulta a distribuicao DFe da SEFAZ usando o certificado A1 desta filial."));
    column->addWidget(consultButton_, 0, Qt::AlignLeft);
    // Takes the extra height the Expanding policy can give the tile.
    column->addStretch(1);
}

QStringList FiscalDocumentsBranchTile::chipLabels() const
{
    QStringList labels;
    // Labels come out in insertion order: CNPJ, UF if any, NSU, then Max, status code and date
    // when present.
    for (const StatusChip *chip : chips_)
        labels.append(chip->label());
    return labels;
}

bool FiscalDocumentsBranchTile::event(QEvent *event)
{
    // StatusChip keeps the colour it was given: the tile gives its chips the
    // colours of the theme it is shown in.
    if (themeMayHaveChanged(event))
        for (const auto &[chip, color] : std::as_const(chipColors_))
            chip->setColor(color(this));
    // Always passed on, so the base widget still handles the event after recolouring.
    return QWidget::event(event);
}

FiscalDocumentsBranchesCard::FiscalDocumentsBranchesCard(const QList<FiscalDocumentsBranch> &branches,
    const std::optional<QString> &consultingBranchId, std::function<void(const FiscalDocumentsBranch &)> onConsult,
    QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fiscalDocumentsBranchesCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(new SectionTitle(QStringLiteral("outlined/store"), QStringLiteral("Filiais monitoradas"),
        QStringLiteral("Certificado A1, ultimo NSU e consulta manual."), this));
    if (branches.isEmpty()) {
        column->addWidget(new InlineEmptyState(QStringLiteral("outlined/store"),
            QStringLiteral("Nenhuma filial carregada para documentos fiscais."), this));
        // With no branches the card has only the title and the empty state, and tiles_ stays
        // empty.
        return;
    }
    auto *tiles = new QWidget(this);
    tiles->setObjectName(QStringLiteral("branchTiles"));
    auto *flow = new FlowLayout(tiles, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const FiscalDocumentsBranch &branch : branches.first(std::min(branches.size(), branchEntriesShown))) {
        // Only the tile whose branch id matches is marked as consulting; no id marks none.
        const bool consulting = consultingBranchId && *consultingBranchId == branch.branchId;
        auto *tile = new FiscalDocumentsBranchTile(
            branch, consulting,
            [onConsult, branch] {
                if (onConsult)
                    onConsult(branch);
            },
            tiles);
        tiles_.append(tile);
        flow->addWidget(tile);
    }
    column->addWidget(tiles);
    // The number of tiles built is the number shown, which the count line compares with the full
    // list.
    addBranchesShownLine(column, this, tiles_.size(), branches.size(), QStringLiteral("branchTilesMore"));
}

} // namespace varno
