/*
 * Builds the frame shared by the fiscal-entry fix-up dialogs and drives it from a
 * FiscalEntryFractionDialogState. The constructor lays out the title, progress bar, scrolling
 * body, error line and the two buttons; a subclass then calls bindState, which puts the note line
 * first in the body, gives the save button its handler and closes the dialog accepted when the
 * state emits saved(). showFrame maps one snapshot of loading, saving and error onto the widgets
 * and refits the panel. done() tells the state once that the dialog closed, and
 * runFiscalEntryDocumentDialog opens it, waits and returns savedText.
 */
#include "features/fiscal_entry/FiscalEntryDocumentDialog.h"

#include "features/fiscal_entry/FiscalEntryDialogSupport.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPointer>

namespace varno {

namespace {

// Used on both sides of the column and added twice to the content width when sizing the panel.
constexpr int documentDialogPadding = 24;

} // namespace

ThemedText *fittedDialogText(ThemedText *text)
{
    // Its height is the one its width asks; the three-line minimum a text
    // keeps for narrow rows would open gaps in the dialog's column.
    text->setMinimumSize(1, 1);
    return text;
}

FiscalEntryDocumentDialog::FiscalEntryDocumentDialog(
    const QString &title, const QString &saveIcon, int contentWidth, QWidget *parent)
    : ModalPanel(parent, QSize(contentWidth + 2 * documentDialogPadding, 900), 24)
{
    QWidget *card = panel();
    auto *column = new QVBoxLayout;
    column->setContentsMargins(documentDialogPadding, 22, documentDialogPadding, 18);
    column->setSpacing(16);
    panelLayout()->addLayout(column);

    auto *heading = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, card);
    heading->setObjectName(QStringLiteral("fiscalEntryDialogTitle"));
    fittedDialogText(heading);
    column->addWidget(heading);

    loadingBar_ = new LinearProgressBar(card);
    loadingBar_->setObjectName(QStringLiteral("fiscalEntryDialogLoading"));
    column->addWidget(loadingBar_);

    auto *scroll = new ModalScrollArea(card);
    scroll->setObjectName(QStringLiteral("fiscalEntryDialogScroll"));
    // The body is parented to the scroll area before setContent takes it; subclasses add their
    // rows through bodyLayout_.
    body_ = new QWidget(scroll);
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(12);
    scroll->setContent(body_);
    scroll_ = scroll;
    column->addWidget(scroll, 1);

    error_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(700); },
        [](const QWidget *w) { return orvella(w).danger; }, 0, card);
    error_->setObjectName(QStringLiteral("fiscalEntryDialogError"));
    fittedDialogText(error_);
    column->addWidget(error_);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    // Cancel goes through reject(), so it is refused while a save runs even if the button were
    // enabled.
    cancel_ = new OButton(
        QStringLiteral("Cancelar"), [this] { reject(); }, QString(), OButtonVariant::text, std::nullopt, false, card);
    cancel_->setObjectName(QStringLiteral("fiscalEntryDialogCancel"));
    // Created with no label and no handler: showFrame sets the label and bindState the handler.
    save_ = new OButton(QString(), {}, saveIcon, OButtonVariant::filled, std::nullopt, false, card);
    save_->setObjectName(QStringLiteral("fiscalEntryDialogSave"));
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    column->addLayout(actions);
}

QWidget *FiscalEntryDocumentDialog::scroller() const
{
    return scroll_;
}

void FiscalEntryDocumentDialog::bindState(FiscalEntryFractionDialogState *state, PressHandler onSave)
{
    state_ = state;
    auto *note = fiscalEntryDialogText(fiscalEntryDialogNoteLine(state->document()), true, body_);
    note->setObjectName(QStringLiteral("fiscalEntryDialogNote"));
    bodyLayout_->addWidget(note);
    save_->setOnPressed(std::move(onSave));
    // savedText_ is set before accept() so runFiscalEntryDocumentDialog finds the confirmation
    // when the dialog's result arrives; the connection is tied to this dialog's lifetime.
    connect(state, &FiscalEntryFractionDialogState::saved, this, [this](const QString &confirmation) {
        savedText_ = confirmation;
        accept();
    });
}

void FiscalEntryDocumentDialog::reject()
{
    // Esc, a click outside and the close button all end here, so a running save cannot be
    // abandoned by closing the dialog.
    if (state_ && state_->saving())
        return;
    ModalPanel::reject();
}

void FiscalEntryDocumentDialog::done(int result)
{
    // closed_ makes the state hear of the close only once even if done() is called again; after
    // it, the state's Liveness turns false and late replies leave it alone.
    if (!closed_) {
        closed_ = true;
        if (state_)
            state_->close();
    }
    ModalPanel::done(result);
}

void FiscalEntryDocumentDialog::showFrame(const Frame &frame)
{
    // While loading, the bar replaces the content and the error line stays hidden even if an error
    // is set.
    loadingBar_->setVisible(frame.loading);
    scroll_->setVisible(!frame.loading);
    error_->setText(frame.error.value_or(QString()));
    error_->setVisible(!frame.loading && frame.error.has_value());
    cancel_->setLogicalEnabled(!frame.saving);
    save_->setLabel(frame.saveLabel);
    save_->setLoading(frame.saving);
    // Save takes a press only when the subclass says the choice is complete and nothing is loading
    // or saving.
    save_->setLogicalEnabled(frame.canSave && !frame.saving && !frame.loading);
    // The panel takes the height of what it shows now, and again once the
    // content's own layouts have caught up with what was shown or hidden.
    bodyLayout_->invalidate();
    bodyLayout_->activate();
    refit();
    // The queued second refit runs after the layout requests of widgets just shown or hidden have
    // been processed.
    QMetaObject::invokeMethod(this, &ModalPanel::refit, Qt::QueuedConnection);
}

void FiscalEntryDocumentDialog::presentItemDropdown(
    LabeledDropdown<int> *dropdown, qsizetype count, const std::optional<int> &chosen, bool enabled)
{
    std::vector<int> indexes;
    for (int i = 0; i < count; ++i)
        indexes.push_back(i);
    dropdown->setItems(std::move(indexes));
    dropdown->setValue(chosen);
    dropdown->setLogicalEnabled(enabled);
    dropdown->setVisible(count > 0);
}

// open() does not block; the coroutine awaits the result instead. If the dialog was deleted
// meanwhile, nothing is returned; otherwise the text is copied out before deleteLater schedules
// its deletion.
QCoro::Task<std::optional<QString>> runFiscalEntryDocumentDialog(FiscalEntryDocumentDialog *shown)
{
    QPointer<FiscalEntryDocumentDialog> dialog(shown);
    dialog->open();
    co_await awaitDialogResult(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<QString> saved = dialog->savedText();
    dialog->deleteLater();
    co_return saved;
}

ThemedText *fiscalEntryDialogText(const QString &text, bool bold, QWidget *parent)
{
    if (bold)
        return fittedDialogText(new ThemedText(
            text, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); },
            [](const QWidget *w) { return orvella(w).text; }, 0, parent));
    return fittedDialogText(new ThemedText(
        text, [](const QWidget *w) { return themeOf(w).text.bodyMedium; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, parent));
}

// The field stretches with factor 1 while the dropdown keeps a fixed 180 width; the dropdown
// starts on "M" until present() sets the state's type.
FiscalEntryFractionRow::FiscalEntryFractionRow(
    TextController *fraction, std::function<void(const QString &)> onType, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    LabeledTextInputFields fields;
    fields.label = QStringLiteral("Fracao / qtde por caixa");
    fields.keyboardType = KeyboardType::decimal;
    field_ = new LabeledTextInput(fraction, std::move(fields), this);
    field_->setObjectName(QStringLiteral("fractionField"));
    row->addWidget(field_, 1);

    LabeledDropdown<QString>::Fields typeFields;
    typeFields.label = QStringLiteral("Tipo");
    typeFields.items = { QStringLiteral("M"), QStringLiteral("D") };
    typeFields.value = QStringLiteral("M");
    typeFields.labelBuilder = [](const QString &type) { return fiscalEntryFractionTypeLabel(type); };
    typeFields.onChanged = std::move(onType);
    type_ = new LabeledDropdown<QString>(std::move(typeFields), this);
    type_->setObjectName(QStringLiteral("fractionTypeDropdown"));
    type_->setFixedWidth(180);
    row->addWidget(type_, 0);
}

// Only the type and the enabled marks are set here; the field's text comes from the shared
// TextController.
void FiscalEntryFractionRow::present(const QString &type, bool enabled)
{
    type_->setValue(type);
    type_->setLogicalEnabled(enabled);
    field_->setLogicalEnabled(enabled);
}

} // namespace varno
