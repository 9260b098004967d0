#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace varno {

class LinearProgressBar;
class ThemedText;

// The setup checklist that takes the place of the screens while the ERP login
// or the service keys are missing: what is still to fill in, the status line
// and a button that opens the settings.
class VireveveRequiredView final : public QWidget {
    Q_OBJECT
public:
    explicit VireveveRequiredView(std::function<void()> onOpenSettings, QWidget *parent = nullptr);

    void setState(bool busy, const QString &statusMessage, const QStringList &missingItems);
    const QStringList &missingItems() const { return missingItems_; }

private:
    LinearProgressBar *progress_;
    ThemedText *status_;
    QVBoxLayout *itemsLayout_;
    QStringList missingItems_;
    bool itemsBuilt_ = false;
};

} // namespace varno
