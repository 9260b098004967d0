#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "widgets/ModalPanel.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace varno {

class FiscalEntryFractionDialogState;
class LinearProgressBar;
class OButton;
class LabeledTextInput;
class ThemedText;
template <typename T> class LabeledDropdown;

// The frame of the two dialogs that fix a queued document: the title, a thin
// progress bar in place of the content while it loads, the scrolling
// content, the error line in danger, and "Cancelar" with the saving button.
// While saving, Esc, a click outside and the window's close do nothing, like
// the disabled "Cancelar". It closes accepted with the save's text, and its
// state is told when it closes.
class FiscalEntryDocumentDialog : public ModalPanel {
    Q_OBJECT
public:
    // The save's confirmation, once it closed after a save.
    const std::optional<QString> &savedText() const { return savedText_; }
    OButton *cancelButton() const { return cancel_; }
    OButton *saveButton() const { return save_; }
    LinearProgressBar *loadingBar() const { return loadingBar_; }
    ThemedText *errorLine() const { return error_; }

    void reject() override;
    void done(int result) override;

protected:
    FiscalEntryDocumentDialog(const QString &title, const QString &saveIcon, int contentWidth, QWidget *parent);

    // The state the dialog shows, a child of the dialog: the note line of
    // its document goes first into the content, its saved() closes the
    // dialog, and its save runs from the saving button.
    void bindState(FiscalEntryFractionDialogState *state, PressHandler onSave);

    // Where the content goes, between the note line and the error line.
    QWidget *body() const { return body_; }
    QVBoxLayout *bodyLayout() const { return bodyLayout_; }
    QWidget *scroller() const;

    struct Frame {
        bool loading = false;
        bool saving = false;
        bool canSave = false;
        QString saveLabel;
        std::optional<QString> error;
    };
    void showFrame(const Frame &frame);

    // The dropdown of the supplier items, which holds their indexes 0 to
    // count - 1: the chosen one, whether it takes a choice now, and hidden
    // when there are none.
    static void presentItemDropdown(
        LabeledDropdown<int> *dropdown, qsizetype count, const std::optional<int> &chosen, bool enabled);

private:
    QWidget *scroll_ = nullptr;
    QWidget *body_ = nullptr;
    QVBoxLayout *bodyLayout_ = nullptr;
    LinearProgressBar *loadingBar_ = nullptr;
    ThemedText *error_ = nullptr;
    OButton *cancel_ = nullptr;
    OButton *save_ = nullptr;
    FiscalEntryFractionDialogState *state_ = nullptr;
    std::optional<QString> savedText_;
    bool closed_ = false;
};

// Opens the dialog modal over the window of its parent and waits until it
// closes: the save's text, or nothing when the operator left it.
QCoro::Task<std::optional<QString>> runFiscalEntryDocumentDialog(FiscalEntryDocumentDialog *dialog);

// The text as tall as its width asks, and no taller.
ThemedText *fittedDialogText(ThemedText *text);

// A one-line text in textSoft (bodyMedium), or bold in the text colour.
ThemedText *fiscalEntryDialogText(const QString &text, bool bold, QWidget *parent);

// The row the two dialogs share: the fraction field, taking the free width,
// and the 180 wide "Tipo" dropdown (M multiplies, D divides).
class FiscalEntryFractionRow final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryFractionRow(TextController *fraction, std::function<void(const QString &)> onType, QWidget *parent);
    void present(const QString &type, bool enabled);
    LabeledTextInput *field() const { return field_; }
    LabeledDropdown<QString> *typeDropdown() const { return type_; }

private:
    LabeledTextInput *field_;
    LabeledDropdown<QString> *type_;
};

} // namespace varno
