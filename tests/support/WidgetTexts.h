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

} // namespace varno::testing
