#pragma once

#include "models/FiscalDocumentCertificateStatus.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace varno {

class ResponsiveRow;
class StatusChip;
class ThemedText;
class TintedBox;

using OptionalCertificate = std::optional<FiscalDocumentCertificateStatus>;

// The panel's colour by the status text: "ready" 0xFF00856F, "expired" the
// theme's error colour, "cnpj_mismatch" 0xFFB98212, anything else (or no
// entry) the theme's outline colour.
QColor certificateColor(const QWidget *context, const OptionalCertificate &status);
// "Pronto", "Vencido", "Atencao", else "Pendente".
QString certificateChipText(const OptionalCertificate &status);
// The status message, or the default text when it is blank.
QString certificateMessage(const OptionalCertificate &status);

// A branch's A1 certificate inside its form: state chip, message, validity
// and the send/replace and remove buttons (beside the text from 760 px,
// below it when narrower).
class CertificateConfigPanel final : public QWidget {
    Q_OBJECT
public:
    // upload is always given; remove is given by the form only while the
    // branch holds a certificate that no request is changing.
    CertificateConfigPanel(PressHandler upload, PressHandler remove, QWidget *parent = nullptr);

    void setState(const OptionalCertificate &status, bool busy, bool editUnlocked, bool removeGiven);

    QColor color() const { return certificateColor(this, status_); }
    StatusChip *chip() const { return chip_; }
    ThemedText *messageView() const { return message_; }
    ThemedText *validityView() const { return validity_; }
    OButton *uploadButton() const { return upload_; }
    OButton *removeButton() const { return remove_; }

protected:
    bool event(QEvent *event) override;

private:
    OptionalCertificate status_;
    TintedBox *box_ = nullptr;
    StatusChip *chip_ = nullptr;
    ThemedText *message_ = nullptr;
    ThemedText *validity_ = nullptr;
    OButton *upload_ = nullptr;
    OButton *remove_ = nullptr;
};

} // namespace varno
