#pragma once

#include "widgets/VarnoFiscalOperationPhase.h"

#include <QWidget>

namespace varno {

// The pill that tells which service routine runs: sending products,
// receiving returns, or stopped; amber while the phase is only the last one
// known (no current answer of the monitor API).
class VarnoFiscalOperationIndicator final : public QWidget {
    Q_OBJECT
public:
    VarnoFiscalOperationIndicator(
        VarnoFiscalOperationPhase phase, bool confirmed, const QString &detail, QWidget *parent = nullptr);

    void setState(VarnoFiscalOperationPhase phase, bool confirmed, const QString &detail);
    VarnoFiscalOperationPhase phase() const { return phase_; }
    bool confirmed() const { return confirmed_; }

    QString phaseTitle() const;
    QString secondLine() const;
    QColor iconColor() const;
    QColor borderColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshTexts();
    QFont titleFont() const;
    QFont lineFont() const;

    VarnoFiscalOperationPhase phase_;
    bool confirmed_;
    QString detail_;
};

} // namespace varno
