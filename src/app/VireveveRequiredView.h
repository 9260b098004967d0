#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace varno {

class LinearProgressBar;

// The setup checklist that takes the place of the screens while the ERP login
// or the service keys are missing: what is still to fill in, the status line
// and a button that opens the settings.
class VireveveRequiredView final : public QWidget {
    Q_OBJECT
public:
    explicit VireveveRequiredView(std::function<void()> onOpenSettings, QWidget *parent = nullptr);

    void setState(bool busy, const QString &statusMessage, const QStringList &missingItems);
    const QStringList &missingItems() const { return missingItems_; }

protected:
    bool event(QEvent *event) override;

private:
    void applyLook();

    QLabel *title_;
    QLabel *subtitle_;
    QLabel *pendingHeading_;
    LinearProgressBar *progress_;
    QLabel *status_;
    QVBoxLayout *itemsLayout_;
    QList<QLabel *> itemLabels_;
    QStringList missingItems_;
    bool itemsBuilt_ = false;
};

} // namespace varno
