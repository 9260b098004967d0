#pragma once

#include "helpers/Async.h"
#include "platform/Platform.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <QDialog>

#include <QCoroSignal>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QWidget;

namespace varno::platform {

// Reads a dialog's answer from the dialog itself (its children and
// properties) when it finishes. A plain function on purpose: the compiler
// this builds with destroys the temporaries of a co_await expression twice,
// so an answer handed over as a lambda that holds a shared object released
// it once too often (the period picker's range was freed while still in
// use, and the freed memory later crashed the next dialog's deletion). A
// reader holds nothing, so whatever awaits a dialog has nothing to release.
template <typename T> using DialogReader = std::optional<T> (*)(QDialog *dialog, int result);

// Opens the dialog modal to its window and waits until it closes, without an
// event loop of its own. `read` runs while the dialog still exists; a dialog
// destroyed before it finished (its window closed) gives nothing. The caller
// resumes on a later turn of the event loop, never from inside the dialog's
// own signal or destructor; the dialog is deleted after it has answered.
template <typename T> QCoro::Task<std::optional<T>> awaitDialog(QDialog *dialog, DialogReader<T> read)
{
    auto closed = Completion::create();
    auto answer = std::make_shared<std::optional<T>>();
    Completion *raw = closed.get();
    QObject::connect(dialog, &QDialog::finished, raw, [dialog, answer, read, raw](int result) {
        *answer = read(dialog, result);
        dialog->deleteLater();
        raw->settleLater();
    });
    QObject::connect(dialog, &QObject::destroyed, raw, [raw] { raw->settleLater(); });
    dialog->open();
    co_await qCoro(raw, &Completion::settled);
    co_return std::move(*answer);
}

// One entry of a file dialog's type list: "Arquivos XML" with {"xml"}.
struct FileFilter {
    QString label;
    QStringList extensions; // without the dot
};

// A file the operator picked in the open-file dialog.
struct PickedFile {
    QString name; // the file's name, without its folder
    QString path;
    QByteArray bytes;
};

// A range of whole days, first and last included.
struct DateRange {
    QDate start;
    QDate end;
    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// The native dialogs, each awaited without blocking the event loop. Every
// dialog is modal to the window of `parent` (or the active window when it is
// null). A dialog the operator cancels gives nothing (false or no value); it
// is never an error.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The operator's answer; Esc and the close button are "no". The
    // confirming button is filled and carries the Material icon named by
    // confirmIcon when one is given; the other one is a text button.
    virtual QCoro::Task<bool> confirm(QWidget *parent, QString title, QString text, QString confirmLabel,
        QString cancelLabel, QString confirmIcon = {}) = 0;
    // A date between first and last; `today` for the calendar comes from the
    // injectable clock.
    virtual QCoro::Task<std::optional<QDate>> pickDate(
        QWidget *parent, QString helpText, QDate first, QDate last, QDate initial) = 0;
    // A range of days between first and last, picked start first, end
    // second; `today` is marked from the injectable clock.
    virtual QCoro::Task<std::optional<DateRange>> pickDateRange(
        QWidget *parent, QString helpText, QDate first, QDate last, DateRange initial) = 0;
    // The chosen file's name and bytes; throws FileSystemError when the file
    // cannot be read.
    virtual QCoro::Task<std::optional<PickedFile>> openFile(
        QWidget *parent, QString title, QList<FileFilter> filters) = 0;
    // The path to write to.
    virtual QCoro::Task<std::optional<QString>> saveFile(
        QWidget *parent, QString title, QString suggestedName, QList<FileFilter> filters) = 0;
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title) = 0;
    // A masked one-line prompt (a certificate password); Enter accepts. An
    // empty text is an answer; only cancelling gives nothing.
    virtual QCoro::Task<std::optional<QString>> promptSecret(QWidget *parent, QString title, QString label,
        QString hint = {}, QString acceptLabel = QStringLiteral("Salvar"),
        QString cancelLabel = QStringLiteral("Cancelar")) = 0;
};

// The real dialogs: Qt's own, styled by the application theme's style sheet,
// each opened with open() and awaited on its finished signal, so timers and
// replies keep running while the operator decides.
class QtDialogs final : public Dialogs {
public:
    QCoro::Task<bool> confirm(QWidget *parent, QString title, QString text, QString confirmLabel, QString cancelLabel,
        QString confirmIcon = {}) override;
    QCoro::Task<std::optional<QDate>> pickDate(
        QWidget *parent, QString helpText, QDate first, QDate last, QDate initial) override;
    QCoro::Task<std::optional<DateRange>> pickDateRange(
        QWidget *parent, QString helpText, QDate first, QDate last, DateRange initial) override;
    QCoro::Task<std::optional<PickedFile>> openFile(QWidget *parent, QString title, QList<FileFilter> filters) override;
    QCoro::Task<std::optional<QString>> saveFile(
        QWidget *parent, QString title, QString suggestedName, QList<FileFilter> filters) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QWidget *parent, QString title) override;
    QCoro::Task<std::optional<QString>> promptSecret(QWidget *parent, QString title, QString label, QString hint = {},
        QString acceptLabel = QStringLiteral("Salvar"), QString cancelLabel = QStringLiteral("Cancelar")) override;
};

// The name filters of a file dialog: "Arquivos XML (*.xml)".
QStringList nameFilters(const QList<FileFilter> &filters);

// The property of a QPushButton that names its Material icon; the
// application style paints it in the button's caption colour.
inline constexpr const char *pushButtonIconProperty = "materialIcon";

// The title at the top of a dialog's body, as the console's dialogs show it
// (their window frames may not show one).
QLabel *dialogHeading(QWidget *parent, const QString &title);

} // namespace varno::platform
