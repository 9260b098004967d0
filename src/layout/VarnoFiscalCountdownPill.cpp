/*
 * Wraps one operation indicator in a zero-margin row and turns each ShellRoutine into the
 * indicator's phase, confirmation flag and text. setRoutine keeps the last routine and ignores a
 * repeat of it. The constructor therefore seeds a title that no real routine has before its first
 * call, which makes even the empty routine draw once.
 */
#include "layout/VarnoFiscalCountdownPill.h"

#include "layout/ShellFormats.h"
#include "widgets/VarnoFiscalOperationIndicator.h"

#include <QHBoxLayout>

namespace varno {

namespace {
// duration_cast truncates toward zero, so 1999 ms becomes 1 s and a countdown shows whole seconds
// only.
std::chrono::seconds wholeSeconds(std::chrono::milliseconds value)
{
    return std::chrono::duration_cast<std::chrono::seconds>(value);
}
} // namespace

VarnoFiscalCountdownPill::VarnoFiscalCountdownPill(QWidget *parent)
    : QWidget(parent)
    , indicator_(new VarnoFiscalOperationIndicator(VarnoFiscalOperationPhase::stopped, false, QString(), this))
{
    setObjectName(QStringLiteral("varnoFiscalCountdownPill"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(indicator_);
    // The pill takes the indicator's width cap so the row never grows past what the indicator
    // allows.
    setMaximumWidth(indicator_->maximumWidth());
    routine_.title = QStringLiteral("\n"); // differs from any real routine, so the first call draws
    setRoutine(ShellRoutine {});
}

void VarnoFiscalCountdownPill::setRoutine(const ShellRoutine &routine)
{
    // An equal routine returns early, so ticks that carry the same values leave the text and
    // indicator untouched.
    if (routine == routine_)
        return;
    routine_ = routine;
    RoutinePillInput input;
    input.countdown = wholeSeconds(routine.countdown);
    input.title = routine.title;
    input.message = routine.message;
    input.elapsed = wholeSeconds(routine.elapsed);
    input.running = routine.running;
    text_ = routinePillText(input);
    // A routine with no activity key is read with an empty key.
    phase_ = operationPhaseFromActivity(routine.running, routine.activityKey.value_or(QString()));
    confirmed_ = routine.statusAvailable;
    indicator_->setState(phase_, confirmed_, text_);
}

} // namespace varno
