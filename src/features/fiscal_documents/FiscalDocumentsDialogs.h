#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"
#include "helpers/TextController.h"
#include "widgets/ModalPanel.h"

#include <functional>
#include <optional>

namespace varno {

class FiscalDocumentsBranchesCard;
class OButton;
class LabeledTextInput;

// The justification a manifestation event asks for: one multi-line field
// "Justificativa", "Cancelar" and "Continuar". The field's text lives as
// long as the dialog.
class FiscalJustificationDialog final : public ModalPanel {
    Q_OBJECT
public:
    FiscalJustificationDialog(const QString &title, QWidget *parent = nullptr);

    // The text typed when "Continuar" was pressed; none otherwise.
    const std::optional<QString> &answer() const { return answer_; }
    TextController &text() const { return *text_; }
    OButton *continueButton() const { return continue_; }
    OButton *cancelButton() const { return cancel_; }

private:
    TextController *text_;
    LabeledTextInput *field_ = nullptr;
    OButton *continue_ = nullptr;
    OButton *cancel_ = nullptr;
    std::optional<QString> answer_;
};

// The monitored-branches dialog: the branches card of the overview it was
// opened with, built once; it scrolls when the tiles do not fit.
class FiscalMonitoredBranchesDialog final : public ModalPanel {
    Q_OBJECT
public:
    FiscalMonitoredBranchesDialog(const QList<FiscalDocumentsBranch> &branches,
        const std::optional<QString> &consultingBranchId, std::function<void(const FiscalDocumentsBranch &)> onConsult,
        QWidget *parent = nullptr);
    FiscalDocumentsBranchesCard *card() const { return card_; }

private:
    FiscalDocumentsBranchesCard *card_ = nullptr;
};

} // namespace varno
