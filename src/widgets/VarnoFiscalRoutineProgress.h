#pragma once

#include "helpers/Json.h"
#include "widgets/RoutineProgressTexts.h"

#include <QWidget>

#include <chrono>

namespace varno {

class LinearProgressBar;
class ThemedText;

// The progress box of the running routine: title with elapsed time, a bar
// (determinate while a step is being applied), and the counters of the
// activity document. One live region for assistive technology.
class VarnoFiscalRoutineProgress final : public QWidget {
    Q_OBJECT
public:
    VarnoFiscalRoutineProgress(const QString &title, const QString &message, const Json &progress,
        std::chrono::milliseconds elapsed, QWidget *parent = nullptr);

    void setState(
        const QString &title, const QString &message, const Json &progress, std::chrono::milliseconds elapsed);

    const RoutineProgressTexts &texts() const { return texts_; }
    // The lines shown, top to bottom (the title line first).
    QStringList shownLines() const;
    LinearProgressBar *bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTexts();

    RoutineProgressTexts texts_;
    LinearProgressBar *bar_ = nullptr;
    ThemedText *title_ = nullptr;
    // Below the bar, in the order the box shows them.
    QList<ThemedText *> lines_;
};

} // namespace varno
