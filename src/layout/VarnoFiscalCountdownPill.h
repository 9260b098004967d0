#pragma once

#include "layout/ShellValues.h"
#include "widgets/VarnoFiscalOperationPhase.h"

#include <QWidget>

namespace varno {

class VarnoFiscalOperationIndicator;

// The top bar's routine pill: the operation indicator with the running
// routine and its elapsed time, or the countdown to the next return check.
class VarnoFiscalCountdownPill final : public QWidget {
    Q_OBJECT
public:
    explicit VarnoFiscalCountdownPill(QWidget *parent = nullptr);

    void setRoutine(const ShellRoutine &routine);

    VarnoFiscalOperationPhase phase() const { return phase_; }
    bool confirmed() const { return confirmed_; }
    const QString &text() const { return text_; }

private:
    ShellRoutine routine_;
    VarnoFiscalOperationPhase phase_ = VarnoFiscalOperationPhase::stopped;
    bool confirmed_ = false;
    QString text_;
    VarnoFiscalOperationIndicator *indicator_;
};

} // namespace varno
