/*
 * Builds the A1 certificate panel for a branch form and maps a certificate status to its colour,
 * chip label and message. The tinted box's fill and border, the badge icon and the validity text
 * take their colour from lambdas that call color(), which reads status_. setState therefore only
 * stores the status, updates texts and buttons, and asks the box to repaint. The constructor ends
 * with a setState call without a status, so a new panel reads "Pendente", shows the default
 * message, labels upload "Enviar A1" and locks it, and hides remove.
 */
#include "features/settings/CertificatePanel.h"

#include "features/settings/SettingsCardParts.h"
#include "helpers/Dates.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

namespace {
// Row width at which the buttons move beside the text instead of below it.
constexpr int certificateActionsBesideFrom = 760;

// Having a status is not enough: hasCertificate must be true. An "expired" status that still has a
// certificate counts as held, so it gets "Trocar A1" and a visible remove button.
bool certificateHeld(const OptionalCertificate &status)
{
    return status && status->hasCertificate;
}
} // namespace

QColor certificateColor(const QWidget *context, const OptionalCertificate &status)
{
    // Without a status the code is "missing", which matches no named case and falls through to the
    // outline colour. The ready and cnpj_mismatch colours are fixed and do not follow the theme.
    const QString code = status ? status->status : QStringLiteral("missing");
    if (code == QLatin1String("ready"))
        return QColor::fromRgba(0xFF00856F);
    const ColorScheme &scheme = themeOf(context).scheme;
    if (code == QLatin1String("expired"))
        return scheme.error;
    if (code == QLatin1String("cnpj_mismatch"))
        return QColor::fromRgba(0xFFB98212);
    return scheme.outline;
}

QString certificateChipText(const OptionalCertificate &status)
{
    // A missing status gives an empty code, so it and any unknown code both read "Pendente".
    const QString code = status ? status->status : QString();
    if (code == QLatin1String("ready"))
        return QStringLiteral("Pronto");
    if (code == QLatin1String("expired"))
        return QStringLiteral("Vencido");
    if (code == QLatin1String("cnpj_mismatch"))
        return QStringLiteral("Atencao");
    return QStringLiteral("Pendente");
}

QString certificateMessage(const OptionalCertificate &status)
{
    // A message of only spaces counts as blank and gets the default text. A non-blank message is
    // returned untrimmed.
    if (status && !status->message.trimmed().isEmpty())
        return status->message;
    return QStringLiteral("Configure o certificado digital A1 para monitorar documentos fiscais desta filial.");
}

CertificateConfigPanel::CertificateConfigPanel(PressHandler upload, PressHandler remove, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("certificatePanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Fill and border are 8% and 45% opacity of color(), evaluated at paint time, so they track
    // status_ without being rebuilt.
    box_ = new TintedBox([this](const QWidget *) { return withOpacity(color(), 0.08); },
        [this](const QWidget *) { return withOpacity(color(), 0.45); }, 10, this);
    outer->addWidget(box_);
    auto *boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(14, 12, 14, 12);
    auto *row = new ResponsiveRow(certificateActionsBesideFrom, box_);
    row->boxLayout()->setSpacing(12);
    boxLayout->addWidget(row);

    auto *info = new QWidget(row);
    auto *infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(6);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ThemedIcon(
        QStringLiteral("outlined/badge"), 20, [this](const QWidget *) { return color(); }, info));
    auto *title = new ThemedText(
        QStringLiteral("Certificado A1"), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, info);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    heading->addWidget(title);
    // The chip takes a fixed colour, not a callback, so setState and event must push color() to it
    // again.
    chip_ = new StatusChip(certificateChipText(std::nullopt), color(), info);
    chip_->setObjectName(QStringLiteral("certificateChip"));
    heading->addWidget(chip_);
    heading->addStretch(1);
    infoColumn->addLayout(heading);
    message_ = new ThemedText(
        certificateMessage(std::nullopt), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, info);
    message_->setObjectName(QStringLiteral("certificateMessage"));
    infoColumn->addWidget(message_);
    validity_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); },
        [this](const QWidget *) { return color(); }, 1, info);
    validity_->setObjectName(QStringLiteral("certificateValidity"));
    infoColumn->addWidget(validity_);
    row->boxLayout()->addWidget(info, 1);

    auto *actions = new QWidget(row);
    auto *actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(8);
    upload_ = settingsButton(QStringLiteral("certificateUpload"), QStringLiteral("Enviar A1"),
        QStringLiteral("outlined/upload_file"), OButtonVariant::outlined, std::move(upload), actions);
    remove_ = settingsButton(QStringLiteral("certificateRemove"), QStringLiteral("Remover"),
        QStringLiteral("outlined/delete"), OButtonVariant::text, std::move(remove), actions);
    actionsRow->addWidget(upload_);
    actionsRow->addWidget(remove_);
    row->boxLayout()->addWidget(actions, 0, Qt::AlignLeft);
    // Beside the text the buttons align right and centre vertically. Stacked below, they align
    // left, which is also how they are first added.
    row->setOnSwitch([row, actions](bool beside) {
        row->boxLayout()->setAlignment(actions, beside ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft);
    });
    setState(std::nullopt, false, false, false);
}

void CertificateConfigPanel::setState(const OptionalCertificate &status, bool busy, bool editUnlocked, bool removeGiven)
{
    status_ = status;
    chip_->setLabel(certificateChipText(status_));
    chip_->setColor(color());
    message_->setText(certificateMessage(status_));
    // The validity line is hidden whenever there is no status or no validTo date, so no empty line
    // takes space.
    const bool dated = status_ && status_->validTo.has_value();
    validity_->setText(dated ? QStringLiteral("Valido ate ") + dateLabel(*status_->validTo) : QString());
    validity_->setVisible(dated);
    const bool held = certificateHeld(status_);
    upload_->setLabel(held ? QStringLiteral("Trocar A1") : QStringLiteral("Enviar A1"));
    upload_->setLoading(busy);
    // Upload needs the form unlocked and no request running. Remove also needs removeGiven:
    // unlocked, not busy, held, but removeGiven false shows remove disabled.
    upload_->setLogicalEnabled(editUnlocked && !busy);
    remove_->setVisible(held);
    remove_->setLogicalEnabled(editUnlocked && removeGiven && !busy);
    // Repaint the box because its tint lambdas read the new status_.
    box_->update();
}

bool CertificateConfigPanel::event(QEvent *event)
{
    // chip_ starts null and events can arrive before the constructor creates it, hence the check.
    // The chip colour is re-pushed because the theme's error and outline colours may have changed.
    if (themeMayHaveChanged(event) && chip_)
        chip_->setColor(color());
    return QWidget::event(event);
}

} // namespace varno
