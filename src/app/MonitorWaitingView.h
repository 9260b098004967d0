#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace varno {

class CircularSpinner;

// What every screen shows until the stored settings have answered: a spinner
// (left out while the backend's configuration needs recovery), the status
// line and "Tentar novamente".
class MonitorWaitingView final : public QWidget {
    Q_OBJECT
public:
    explicit MonitorWaitingView(std::function<void()> onRetry, QWidget *parent = nullptr);

    void setState(bool showSpinner, const QString &statusMessage);

protected:
    bool event(QEvent *event) override;

private:
    void applyThemeColors();

    CircularSpinner *spinner_;
    QLabel *status_;
    QPushButton *retry_;
};

} // namespace varno
