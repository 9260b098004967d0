#pragma once

#include "helpers/Json.h"
#include "widgets/RoutineProgressTexts.h"

#include <QWidget>

#include <chrono>

class QLabel;

namespace varno {

class LinearProgressBar;

// The progress box of the running routine: title with elapsed time, a bar
// (determinate while a step is being applied), and the counters of the
// activity document. One live region for assistive technology.
class VarnoFiscalRoutineProgress final : public QWidget {
    Q_OBJECT
public:
    VarnoFiscalRoutineProgress(const QString &title, const QString &message, const Json &progress,
                               std::chrono::milliseconds elapsed, QWidget *parent = nullptr);

    void setState(const QString &title, const QString &message, const Json &progress,
                  std::chrono::milliseconds elapsed);

    const RoutineProgressTexts &texts() const { return texts_; }
    // The lines shown, top to bottom (the title line first).
    QStringList shownLines() const;
    LinearProgressBar *bar() const { return bar_; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTexts();
    void applyLook();

    RoutineProgressTexts texts_;
    LinearProgressBar *bar_ = nullptr;
    QLabel *title_ = nullptr;
    // Below the bar, in the order the box shows them.
    QList<QLabel *> lines_;
};

} // namespace varno
