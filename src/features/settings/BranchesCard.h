#pragma once

#include "models/BranchConfig.h"
#include "models/FiscalDocumentCertificateStatus.h"
#include "models/MonitorChanges.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace varno {

class CertificateConfigPanel;
class InlineEmptyState;
class OButton;
class OSwitchToggle;
class LabeledTextInput;
class SettingsViewSource;
class TextController;
class ThemedText;
class TileGrid;
template <typename T> class LabeledDropdown;

// The CNPJ as 00.000.000/0000-00 when it holds exactly 14 digits; otherwise
// the text as it is, or "-" when it is empty.
QString formatCnpj(const QString &text);
// CNPJ, city and UF, and "Monitorando" or "Pausada", joined by " - ".
QString branchFormSubtitle(const BranchConfig &branch);
// The card-level message about monitored branches without a key, or an
// empty text when there are none.
QString pendingKeyMessage(const QList<BranchConfig> &branches);

// A health state as a 14 px dot in its colour, with a light rim and a glow.
class StatusDot final : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(HealthState state, QWidget *parent = nullptr);
    void setState(HealthState state);
    HealthState state() const { return state_; }
    QColor color() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HealthState state_;
};

// A warning box with a key-off mark, the title in bold and the message.
class VarnoFiscalCredentialBanner final : public QWidget {
    Q_OBJECT
public:
    VarnoFiscalCredentialBanner(const QString &title, const QString &message, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString title() const;
    QString message() const;

private:
    ThemedText *title_ = nullptr;
    ThemedText *message_ = nullptr;
};

// What a branch form shows besides the source's controllers.
struct BranchFormState {
    BranchConfig branch;
    std::optional<FiscalDocumentCertificateStatus> certificate;
    bool certificateBusy = false;
    bool capturing = false;
    bool editUnlocked = false;
};

// The row that opens and closes a branch form: the status dot, the name in
// bold and the subtitle, each on one line, and the chevron. Its text is the
// branch name.
class BranchFormHeader final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BranchFormHeader(QWidget *parent = nullptr);
    void setBranch(const BranchConfig &branch);
    void setExpanded(bool expanded);
    QString subtitle() const { return subtitle_; }
    HealthState health() const { return health_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString subtitle_;
    HealthState health_ = HealthState::healthy;
    bool expanded_ = false;
    bool hovered_ = false;
};

// One branch: collapsed at first; its fields are built the first time it is
// opened and kept (with their state) while it is closed.
class BranchConfigForm final : public QWidget {
    Q_OBJECT
public:
    BranchConfigForm(SettingsViewSource &source, const BranchFormState &state, QWidget *parent = nullptr);

    const QString &branchId() const { return state_.branch.id; }
    void setState(const BranchFormState &state);
    const BranchFormState &state() const { return state_; }

    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded);
    BranchFormHeader *header() const { return header_; }
    // Null until the form is first opened.
    QWidget *body() const { return body_; }
    OSwitchToggle *monitoringSwitch() const { return monitoring_; }
    VarnoFiscalCredentialBanner *keyBanner() const { return keyBanner_; }
    CertificateConfigPanel *certificatePanel() const { return certificate_; }
    OButton *captureButton() const { return capture_; }
    TileGrid *fieldGrid() const { return fields_; }
    LabeledTextInput *field(const QString &objectName) const;
    LabeledDropdown<QString> *dropdown(const QString &objectName) const;
    ThemedText *squareMetersError() const { return squareMetersError_; }

private:
    void buildBody();
    void syncBody();
    void syncKeyBanner();
    void syncSquareMeters();
    TextController *controllerFor(const std::map<QString, std::unique_ptr<TextController>> &controllers);
    BranchConfig currentBranch() const;

    SettingsViewSource &source_;
    BranchFormState state_;
    bool expanded_ = false;
    BranchFormHeader *header_ = nullptr;
    QWidget *body_ = nullptr;
    OSwitchToggle *monitoring_ = nullptr;
    VarnoFiscalCredentialBanner *keyBanner_ = nullptr;
    CertificateConfigPanel *certificate_ = nullptr;
    TileGrid *fields_ = nullptr;
    QList<LabeledTextInput *> textFields_;
    // Shown, never edited, whatever the lock.
    QList<LabeledTextInput *> readOnlyFields_;
    QList<LabeledDropdown<QString> *> dropdowns_;
    OButton *capture_ = nullptr;
    ThemedText *squareMetersError_ = nullptr;
    QPointer<TextController> tokenController_;
    QPointer<TextController> squareMetersController_;
    // Stand-ins for a branch the source holds no controller for yet.
    std::vector<std::unique_ptr<TextController>> ownControllers_;
};

// "Chaves por filial": the branch refresh, the banner about missing keys and
// one form per branch in list order, kept by branch id across refreshes.
class BranchesCard final : public QWidget {
    Q_OBJECT
public:
    BranchesCard(SettingsViewSource &source, QWidget *parent = nullptr);

    OButton *refreshButton() const { return refresh_; }
    InlineEmptyState *emptyState() const { return empty_; }
    VarnoFiscalCredentialBanner *pendingBanner() const { return pending_; }
    QList<BranchConfigForm *> forms() const;
    BranchConfigForm *form(const QString &branchId) const;

private:
    void refresh(MonitorChanges what);
    void syncForms();

    SettingsViewSource &source_;
    OButton *refresh_ = nullptr;
    InlineEmptyState *empty_ = nullptr;
    VarnoFiscalCredentialBanner *pending_ = nullptr;
    QWidget *formsBox_ = nullptr;
    QVBoxLayout *formsLayout_ = nullptr;
    std::map<QString, BranchConfigForm *> forms_;
    QList<QString> order_;
};

} // namespace varno
