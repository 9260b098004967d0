#pragma once

#include <QLabel>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

namespace varno::testing {

// The texts of the labels under a widget that carry an object name, in the
// order the widget tree holds them.
inline QStringList labelTexts(const QWidget *root, const QString &objectName)
{
    QStringList texts;
    for (const QLabel *label : root->findChildren<QLabel *>(objectName))
        texts << label->text();
    return texts;
}

// The characters a tool tip shows for its text, as a person reads them: the
// tool tip reads a text that looks like markup as markup.
inline QString shownInToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    // A line break of the markup reads as one.
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The characters a label shows.
inline QString shownInLabel(const QLabel *label)
{
    const Qt::TextFormat format = label->textFormat();
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Whether the shown widgets lie apart in their window; when two overlap,
// `which` names them.
inline bool shownApart(const QList<QWidget *> &widgets, QString *which)
{
    for (int i = 0; i < widgets.size(); ++i)
        for (int j = i + 1; j < widgets.size(); ++j) {
            const QWidget *a = widgets[i];
            const QWidget *b = widgets[j];
            if (!a->isVisible() || !b->isVisible())
                continue;
            if (QRect(a->mapTo(a->window(), QPoint()), a->size())
                    .intersects(QRect(b->mapTo(b->window(), QPoint()), b->size()))) {
                *which = a->objectName() + QStringLiteral(" / ") + b->objectName();
                return false;
            }
        }
    return true;
}

} // namespace varno::testing
