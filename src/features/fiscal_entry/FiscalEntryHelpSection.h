#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

namespace varno {

// One section of the fiscal-entry help: the icon in a tinted square, then
// the title and its lines one under the other.
class FiscalEntryHelpSection final : public QWidget {
    Q_OBJECT
public:
    FiscalEntryHelpSection(
        const QString &icon, const QString &title, const QStringList &lines, QWidget *parent = nullptr);
    const QString &title() const { return title_; }
    const QStringList &lines() const { return lines_; }

private:
    QString title_;
    QStringList lines_;
};

// Opens the help of the fiscal-entry screen, modal to the window of
// `parent`, and completes when it is closed.
QCoro::Task<> showFiscalEntryHelp(QWidget *parent);

} // namespace varno
