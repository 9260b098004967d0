/*
 * Builds the two modal panels of the fiscal-documents screen. The justification panel holds a
 * title, a multi-line field bound to its own TextController, and two buttons. Only "Continuar"
 * copies the text into answer_ before accepting, so a cancel or any other close leaves the answer
 * empty. The monitored-branches panel puts a branches card inside a scroll area and passes the
 * branches, the branch being consulted and the consult callback straight to the card.
 */
#include "features/fiscal_documents/FiscalDocumentsDialogs.h"

#include "features/fiscal_documents/FiscalCertificates.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>

namespace varno {

FiscalJustificationDialog::FiscalJustificationDialog(const QString &title, QWidget *parent)
    : ModalPanel(parent, QSize(520, 420), 24)
    , text_(new TextController({}, this))
{
    setObjectName(QStringLiteral("fiscalJustificationDialog"));
    QWidget *card = panel();
    auto *column = new QVBoxLayout;
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    panelLayout()->addLayout(column);
    auto *heading = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, card);
    heading->setObjectName(QStringLiteral("justificationTitle"));
    column->addWidget(heading);
    LabeledTextInputFields fields;
    fields.label = QStringLiteral("Justificativa");
    // The field shows at most five lines.
    fields.maxLines = 5;
    field_ = new LabeledTextInput(text_, std::move(fields), card);
    field_->setObjectName(QStringLiteral("justificationField"));
    column->addWidget(field_);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    cancel_ = new OButton(
        QStringLiteral("Cancelar"), [this] { reject(); }, QString(), OButtonVariant::text, std::nullopt, false, card);
    cancel_->setObjectName(QStringLiteral("justificationCancel"));
    continue_ = new OButton(
        QStringLiteral("Continuar"),
        [this] {
            // The text is copied when the button is pressed, then the dialog is accepted. Later
            // edits do not reach the answer.
            answer_ = text_->text();
            accept();
        },
        QString(), OButtonVariant::filled, std::nullopt, false, card);
    continue_->setObjectName(QStringLiteral("justificationContinue"));
    buttons->addWidget(cancel_);
    buttons->addWidget(continue_);
    column->addLayout(buttons);
    // Focus starts in the field, so typing can begin at once.
    field_->setFocus();
}

FiscalMonitoredBranchesDialog::FiscalMonitoredBranchesDialog(const QList<FiscalDocumentsBranch> &branches,
    const std::optional<QString> &consultingBranchId, std::function<void(const FiscalDocumentsBranch &)> onConsult,
    QWidget *parent)
    : ModalPanel(parent, QSize(980, 720), 24)
{
    setObjectName(QStringLiteral("fiscalMonitoredBranchesDialog"));
    auto *scroll = new ModalScrollArea(panel());
    scroll->setObjectName(QStringLiteral("monitoredBranchesScroll"));
    auto *body = new QWidget(scroll);
    // As tall as its content at its width: the scroll would otherwise keep it
    // at least as tall as its texts wrapped to their narrowest, taller than the
    // panel fitted to it, and show a bar for nothing.
    body->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(4, 4, 4, 4);
    // The consult callback moves into the card, so its tiles call it directly. The branch being
    // consulted is whatever it was when the dialog was built.
    card_ = new FiscalDocumentsBranchesCard(branches, consultingBranchId, std::move(onConsult), body);
    column->addWidget(card_);
    // The body becomes the scroll area's content, and the scroll area then fills the panel.
    scroll->setContent(body);
    panelLayout()->addWidget(scroll);
}

} // namespace varno
