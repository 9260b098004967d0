#pragma once

#include "features/fiscal_documents/FiscalDocumentsModels.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace varno {

class OButton;
class StatusChip;

enum class FiscalCertificateTone { success, warning, danger };

// How a branch's A1 certificate reads on its card.
struct FiscalCertificateCase {
    QString title;
    FiscalCertificateTone tone = FiscalCertificateTone::success;
    QString icon; // a Material icon name
    QString validity;
};

// Whole days from now to the end of the certificate's validity, truncated
// toward zero (less than 24 hours either side is 0); none without a date.
std::optional<qint64> fiscalCertificateDaysLeft(const FiscalDocumentsBranch &branch, const QDateTime &now);
// The card's title, tone, icon and validity line at a moment. Expiry is the
// backend's word: a past date with an ordinary status still reads valid.
FiscalCertificateCase fiscalCertificateCase(const FiscalDocumentsBranch &branch, const QDateTime &now);
QColor fiscalCertificateToneColor(const QWidget *context, FiscalCertificateTone tone);

// One branch's certificate: a card tinted with its case's colour, with the
// branch name, the case's title and the validity line; the backend's
// certificate message as tooltip. Days are counted from the injectable clock.
class FiscalCertificateStatusCard final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalCertificateStatusCard(const FiscalDocumentsBranch &branch, QWidget *parent = nullptr);
    const FiscalCertificateCase &certificateCase() const { return case_; }

private:
    FiscalCertificateCase case_;
};

// A framed box with one certificate card per branch, flowing in rows.
class FiscalCertificatesOverview final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalCertificatesOverview(const QList<FiscalDocumentsBranch> &branches, QWidget *parent = nullptr);
};

// One monitored branch: readiness, certificate message, NSU counters, last
// SEFAZ status and the button that consults it at once.
class FiscalDocumentsBranchTile final : public QWidget {
    Q_OBJECT
public:
    FiscalDocumentsBranchTile(const FiscalDocumentsBranch &branch, bool consulting, std::function<void()> onConsult,
        QWidget *parent = nullptr);
    OButton *consultButton() const { return consultButton_; }
    // The chips in order (CNPJ, UF, NSU, ...) and their labels.
    const QList<StatusChip *> &chips() const { return chips_; }
    QStringList chipLabels() const;

protected:
    bool event(QEvent *event) override;

private:
    OButton *consultButton_ = nullptr;
    QList<StatusChip *> chips_;
    QList<std::pair<StatusChip *, std::function<QColor(const QWidget *)>>> chipColors_;
};

// The monitored-branches dialog's content: a section title and one tile per
// branch, or the empty row.
class FiscalDocumentsBranchesCard final : public QWidget {
    Q_OBJECT
public:
    FiscalDocumentsBranchesCard(const QList<FiscalDocumentsBranch> &branches,
        const std::optional<QString> &consultingBranchId, std::function<void(const FiscalDocumentsBranch &)> onConsult,
        QWidget *parent = nullptr);
    QList<FiscalDocumentsBranchTile *> tiles() const { return tiles_; }

private:
    QList<FiscalDocumentsBranchTile *> tiles_;
};

} // namespace varno
