/*
 * Builds a progress box as a vertical column: a title, a linear progress bar and one text widget
 * for each Line value. All of them are fed from RoutineProgressTexts, which routineProgressTexts
 * derives from the title, message, progress document and elapsed time. The constructor and
 * setState both recompute those texts and call applyTexts. applyTexts sets each widget, hides the
 * ones with empty text and rebuilds the accessible name from the shown lines. The box itself
 * paints only its rounded background and outline.
 */
#include "widgets/VarnoFiscalRoutineProgress.h"

#include "orvella_gallery/painting/Progress.h"
#include "widgets/ViewText.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace varno {

namespace {

// The order of Line is the order in which the widgets are added, so lines_ is indexed by these
// values. lineCount is the number of lines, not a line itself.
enum Line { analysis, message, unchanged, skipped, summary, failureHint, branch, lineCount };

const QString &lineText(const RoutineProgressTexts &texts, int line)
{
    switch (line) {
    case analysis:
        return texts.analysisLine;
    case message:
        return texts.messageLine;
    case unchanged:
        return texts.unchangedLine;
    case skipped:
        return texts.skippedLine;
    case summary:
        return texts.summaryLine;
    case failureHint:
        return texts.failureHintLine;
    // branch is the default case.
    default:
        return texts.branchLine;
    }
}

} // namespace

VarnoFiscalRoutineProgress::VarnoFiscalRoutineProgress(const QString &title, const QString &message,
    const Json &progress, std::chrono::milliseconds elapsed, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    title_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.titleSmall; }, nullptr, 0, this);
    title_->setObjectName(QStringLiteral("progressTitle"));
    column->addWidget(title_);
    bar_ = new LinearProgressBar(this);
    column->addWidget(bar_);
    for (int line = 0; line < lineCount; ++line) {
        // summary and branch use the smaller body style, and every other line uses the medium one.
        const bool small = line == summary || line == branch;
        auto *label = new ThemedText(
            {}, [small](const QWidget *w) { return small ? themeOf(w).text.bodySmall : themeOf(w).text.bodyMedium; },
            nullptr, 0, this);
        label->setObjectName(QStringLiteral("progressLine"));
        column->addWidget(label);
        lines_ << label;
    }
    // Texts are applied only after every widget exists, since applyTexts indexes lines_ by all
    // Line values.
    texts_ = routineProgressTexts(title, message, progress, elapsed);
    applyTexts();
}

void VarnoFiscalRoutineProgress::setState(
    const QString &title, const QString &message, const Json &progress, std::chrono::milliseconds elapsed)
{
    texts_ = routineProgressTexts(title, message, progress, elapsed);
    applyTexts();
}

QStringList VarnoFiscalRoutineProgress::shownLines() const
{
    // The title line always comes first, even when it is empty. Only the lines below it are
    // filtered.
    QStringList shown { texts_.titleLine };
    for (int line = 0; line < lineCount; ++line)
        if (!lineText(texts_, line).isEmpty())
            shown << lineText(texts_, line);
    return shown;
}

void VarnoFiscalRoutineProgress::applyTexts()
{
    title_->setText(texts_.titleLine);
    bar_->setFraction(texts_.fraction);
    for (int line = 0; line < lineCount; ++line) {
        const QString &text = lineText(texts_, line);
        lines_[line]->setText(text);
        // Empty lines are hidden, so the layout leaves no room for them.
        lines_[line]->setVisible(!text.isEmpty());
    }
    const QString announced = shownLines().join(QLatin1Char('\n'));
    // The joined lines replace the name and raise NameChanged only when they differ, so an
    // unchanged state announces nothing.
    if (announced != accessibleName()) {
        setAccessibleName(announced);
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void VarnoFiscalRoutineProgress::paintEvent(QPaintEvent *)
{
    const Theme &theme = themeOf(this);
    // A theme without a valid surfaceContainerLow falls back to surface, and a theme without a
    // divider style falls back to outlineVariant.
    const QColor fill =
        theme.scheme.surfaceContainerLow.isValid() ? theme.scheme.surfaceContainerLow : theme.scheme.surface;
    const QColor divider = theme.divider ? theme.divider->color : theme.scheme.outlineVariant;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(divider, 1));
    painter.drawPath(shape);
}

} // namespace varno
