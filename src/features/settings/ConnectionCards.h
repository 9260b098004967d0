#pragma once

#include "features/settings/SettingsOverview.h"
#include "models/MonitorChanges.h"

#include <QList>
#include <QWidget>

namespace varno {

class CircularSpinner;
class OButton;
class LabeledTextInput;
class SettingsViewSource;
class ThemedIcon;
class ThemedText;
class TintedBox;

// The state of the last ERP validation on a box tinted in its colour: a
// spinner while validating (info, or success when already validated), a
// check when validated, a warning otherwise; the message beside it as it is.
enum class VireveveBannerTone { validatingFirst, revalidating, validated, pending };
VireveveBannerTone vireveveBannerTone(bool validated, bool validating);

class VireveveValidationBanner final : public QWidget {
    Q_OBJECT
public:
    VireveveValidationBanner(bool validated, bool validating, const QString &message, QWidget *parent = nullptr);
    void setState(bool validated, bool validating, const QString &message);

    VireveveBannerTone tone() const { return tone_; }
    QColor toneColor() const;
    QString message() const;
    bool showsSpinner() const;

private:
    VireveveBannerTone tone_ = VireveveBannerTone::pending;
    TintedBox *box_ = nullptr;
    CircularSpinner *spinner_ = nullptr;
    ThemedIcon *mark_ = nullptr;
    ThemedText *message_ = nullptr;
};

// "Conexao Vireveve": the banner, where the connection comes from, and the
// ERP login as two masked fields without reveal.
class VireveveCard final : public QWidget {
    Q_OBJECT
public:
    VireveveCard(SettingsViewSource &source, QWidget *parent = nullptr);
    VireveveValidationBanner *banner() const { return banner_; }
    LabeledTextInput *userField() const { return user_; }
    LabeledTextInput *passwordField() const { return password_; }

private:
    void refresh(MonitorChanges what);

    SettingsViewSource &source_;
    VireveveValidationBanner *banner_ = nullptr;
    LabeledTextInput *user_ = nullptr;
    LabeledTextInput *password_ = nullptr;
};

struct SettingsDiagnosticsInput {
    QList<BranchConfig> branches;
    bool vireveveReady = false;
    bool validatingVireveve = false;
    bool anyRoutineBusy = false;
    QString statusMessage;
};
// "Vireveve", "Filiais", "Chaves VarnoFiscal" and "Comunicacao".
QList<SettingsCheckTileData> settingsDiagnosticsTiles(const SettingsDiagnosticsInput &input);

// "Diagnostico": the checklist tiles and the four support buttons.
class DiagnosticsCard final : public QWidget {
    Q_OBJECT
public:
    DiagnosticsCard(SettingsViewSource &source, QWidget *parent = nullptr);
    QList<SettingsCheckTile *> tiles() const { return tiles_; }
    QList<OButton *> buttons() const { return { save_, refresh_, products_, documents_ }; }

private:
    void refresh();

    SettingsViewSource &source_;
    QList<SettingsCheckTile *> tiles_;
    OButton *save_ = nullptr;
    OButton *refresh_ = nullptr;
    OButton *products_ = nullptr;
    OButton *documents_ = nullptr;
};

} // namespace varno
