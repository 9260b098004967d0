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

namespace detail {
// The waiting half of awaitDialog: only owning handles made inside it, never
// an argument of the caller's co_await expression.
template <typename T>
QCoro::Task<std::optional<T>> dialogAnswer(std::shared_ptr<Completion> closed, std::shared_ptr<std::optional<T>> answer)
{
    co_await qCoro(closed.get(), &Completion::settled);
    co_return std::move(*answer);
}
} // namespace detail

// Opens the dialog modal to its window and waits until it closes, without an
// event loop of its own. `collect` reads the answer while the dialog still
// exists; a dialog destroyed before it finished (its window closed) gives
// nothing. The caller resumes on a later turn of the event loop, never from
// inside the dialog's own signal or destructor.
//
// Not a coroutine itself: it takes its arguments apart before anything waits.
// The compiler this builds with destroys an argument of a coroutine called
// inside a co_await expression twice, and a `collect` that holds a
// shared_ptr was then released once too often (freed memory later crashed
// whatever took its place). Here the caller's temporaries are emptied at
// once, so a second destruction finds nothing to release.
template <typename T>
QCoro::Task<std::optional<T>> awaitDialog(QDialog *dialog, std::function<std::optional<T>(int)> collect)
{
    auto closed = Completion::create();
    auto answer = std::make_shared<std::optional<T>>();
    Completion *raw = closed.get();
    QObject::connect(dialog, &QDialog::finished, raw, [dialog, answer, collect = std::move(collect), raw](int result) {
        *answer = collect(result);
        dialog->deleteLater();
        raw->settleLater();
    });
    QObject::connect(dialog, &QObject::destroyed, raw, [raw] { raw->settleLater(); });
    dialog->open();
    return detail::dialogAnswer<T>(std::move(closed), std::move(answer));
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
