#pragma once

#include "widgets/VarnoFiscalOperationPhase.h"

#include <QStringList>
#include <QWidget>

#include <vector>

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
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Both texts broken into lines for one text width, kept until the texts
    // or the fonts change.
    struct Lines {
        int textWidth = 0;
        QStringList title;
        QStringList second;
        int titleHeight = 0;
        int blockHeight = 0;
    };
    const Lines &linesFor(int textWidth) const;
    void refreshTexts();
    QFont titleFont() const;
    QFont lineFont() const;

    VarnoFiscalOperationPhase phase_;
    bool confirmed_;
    QString detail_;
    mutable std::vector<Lines> lines_;
};

} // namespace varno
