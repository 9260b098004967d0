#pragma once

#include "features/fiscal_entry/FiscalEntryModels.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace varno {

class StatusChip;

// What a document's status and reason say is wrong with it.
struct FiscalEntryTileIssues {
    bool taxRule = false; // waits for an ICMS / product tax rule
    bool operationLink = false; // its received CFOP has no operation yet
    bool inactiveProduct = false; // an item is inactive or deleted in the ERP
    bool linkableProduct = false; // an item can be linked to a supplier product
    bool costFraction = false; // the cost worked out from the supplier fraction looks wrong
};
FiscalEntryTileIssues fiscalEntryTileIssues(const FiscalEntryDocument &document);

// The buttons a tile may offer, in the order it shows them.
enum class FiscalEntryTileAction {
    retry,
    prepareOperationLink,
    release,
    activateProducts,
    linkProduct,
    adjustFraction,
    launch,
    remove,
};
QString fiscalEntryTileActionLabel(FiscalEntryTileAction action);

// Everything a tile shows that depends on the document's status and reason.
struct FiscalEntryTilePlan {
    QString statusLabel; // the first chip; coloured by the raw workflow status
    QString serviceLabel; // the service's own status, or "VarnoFiscal"
    QString cfopLabel; // "CFOP 5102"; empty: no chip
    bool releasedChip = false;
    QString hint; // empty: no hint box
    QList<FiscalEntryTileAction> actions;
};
FiscalEntryTilePlan fiscalEntryTilePlan(const FiscalEntryDocument &document);

// The reason cut before each "Item n:" marker when it has two or more of
// them; a blank reason reads "Sem motivo registrado.".
QStringList splitFiscalEntryReasonLines(const QString &reason);

// One piece of a reason line: plain, or a cost alert to highlight.
struct ReasonSpan {
    QString text;
    bool highlighted = false;
    friend bool operator==(const ReasonSpan &, const ReasonSpan &) = default;
};
QList<ReasonSpan> buildReasonSpans(const QString &line);
// The spans as rich text: each escaped, the highlighted ones extra bold in
// the highlight colour.
QString reasonSpansHtml(const QList<ReasonSpan> &spans, const QColor &highlight);

// dd/MM/yyyy of the date as the model holds it; "-" for none and for the
// epoch instant.
QString fiscalEntryCardDateLabel(const std::optional<QDateTime> &date);
// The total with two decimals and a point; "-" for none.
QString fiscalEntryTotalLabel(const std::optional<double> &total);

// Whether two documents show the same tile (every field the same).
bool sameFiscalEntryDocument(const FiscalEntryDocument &a, const FiscalEntryDocument &b);

// The screen's handlers a tile's buttons call with their document; all but
// the prefill run a task during which the button spins.
struct FiscalEntryDocumentActions {
    using Action = std::function<QCoro::Task<>(const FiscalEntryDocument &)>;
    Action retry;
    Action release;
    Action activateProducts;
    Action linkProduct;
    Action adjustFraction;
    std::function<void(const FiscalEntryDocument &)> prepareOperationLink;
    Action launch;
    Action remove;
};

// A labelled value with a copy button: "Nota: NF 123 serie 1 - Loja".
class FiscalEntryCopyableLine final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryCopyableLine(const QString &label, const QString &shown, const QString &copied, const QString &noun,
        bool emphasised, QWidget *parent = nullptr);

    QString shownText() const;
    QToolButton *copyButton() const { return copy_; }
    // Puts the trimmed value on the clipboard and says so; "Nada para
    // copiar." when it is blank.
    void copy();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();

    QString copied_;
    QString noun_;
    bool emphasised_;
    QString appliedThemeKey_;
    QLabel *label_;
    QLabel *text_;
    QToolButton *copy_;
};

// A small icon and a short text in the soft colour.
class FiscalEntryTinyFact final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryTinyFact(const QString &icon, const QString &text, QWidget *parent = nullptr);
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont factFont() const;

    QString icon_;
    QString text_;
};

// One queued document: its chips, the copyable lines, the reason (cost
// alerts highlighted), the hint, the facts and the buttons that fit it.
class FiscalEntryDocumentTile final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryDocumentTile(
        FiscalEntryDocument document, bool busy, FiscalEntryDocumentActions actions, QWidget *parent = nullptr);

    const FiscalEntryDocument &document() const { return document_; }
    const FiscalEntryTilePlan &plan() const { return plan_; }
    // The launch button reads "Lancando" and spins while the document's
    // products are being activated.
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    QList<StatusChip *> chips() const { return chips_; }
    QList<FiscalEntryCopyableLine *> lines() const { return lines_; }
    QStringList reasonLines() const;
    QString hintText() const;
    QStringList factTexts() const;
    QList<OButton *> buttons() const { return buttons_; }
    OButton *button(FiscalEntryTileAction action) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyColors();
    QColor statusColor() const;

    FiscalEntryDocument document_;
    FiscalEntryTilePlan plan_;
    bool busy_;
    QString appliedThemeKey_;
    QList<StatusChip *> chips_;
    QList<FiscalEntryCopyableLine *> lines_;
    QList<QLabel *> reason_;
    QWidget *hint_ = nullptr;
    QString hintText_;
    QList<FiscalEntryTinyFact *> facts_;
    QList<OButton *> buttons_;
    QList<FiscalEntryTileAction> buttonActions_;
    OButton *launch_ = nullptr;
};

} // namespace varno
