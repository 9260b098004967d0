/*
 * Shows the platform's dialogs with Qt widgets. Each QtDialogs coroutine builds a QDialog or
 * QFileDialog under the caller's window, awaits it through awaitDialog and passes an extractor
 * that turns the dialog and its closing result into an optional answer; anything but an accept
 * gives no answer, or false for a confirmation. Both date pickers share one frame of help text,
 * chosen-date label, calendar and buttons. The range picker keeps its state in a shared object and
 * mirrors it onto dialog properties, because its extractor sees only the dialog.
 */
#include "platform/Dialogs.h"

#include "helpers/Async.h"
#include "helpers/Clock.h"
#include "helpers/Dates.h"
#include "helpers/PlainText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <QCoroSignal>

#include <functional>
#include <memory>

namespace varno::platform {
namespace {

// Where the period picker keeps the range picked so far.
constexpr const char *rangeStartProperty = "pickedRangeStart";
// Dynamic property names on the dialog window, written by the range picker's redraw and read by
// its extractor.
constexpr const char *rangeEndProperty = "pickedRangeEnd";

const QLocale &dialogLocale()
{
    // Built once; gives the calendars their month and day names.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// The window a dialog belongs to: the parent's, or whichever is active.
QWidget *dialogOwner(QWidget *parent)
{
    // The top-level window, so the dialog is modal to the whole window and not to a child widget.
    if (parent)
        return parent->window();
    // An open modal dialog comes before the active window, so a dialog opened from inside another
    // stacks above it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QDialog *newDialog(QWidget *parent, const QString &title)
{
    auto *dialog = new QDialog(dialogOwner(parent));
    dialog->setObjectName(QStringLiteral("platformDialog"));
    dialog->setWindowTitle(title);
    // Kept alive after closing, since the extractors read the dialog's children and properties
    // once it has its result.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    return dialog;
}

// The two buttons of a dialog, the other one first and the accepting one at
// the end, whatever order the system's own dialogs use: the accepting one is
// the default (the filled button of the theme); the other one and Esc reject.
QDialogButtonBox *dialogButtons(QDialog *dialog, const QString &acceptLabel, const QString &cancelLabel)
{
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *cancel = buttons->addButton(cancelLabel, QDialogButtonBox::ActionRole);
    cancel->setObjectName(QStringLiteral("dialogCancel"));
    // So Enter never presses Cancel when it holds the focus; the accepting button stays the
    // default.
    cancel->setAutoDefault(false);
    QPushButton *accept = buttons->addButton(acceptLabel, QDialogButtonBox::ActionRole);
    accept->setObjectName(QStringLiteral("dialogAccept"));
    accept->setDefault(true);
    // Filled whatever holds the focus: the box's action role alone would
    // draw it outlined.
    accept->setProperty("variant", QStringLiteral("filled"));
    // Wired by hand, because ActionRole buttons are not tied to the box's accepted or rejected
    // signals.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, dialog, &QDialog::accept);
    return buttons;
}

QLabel *dialogText(QWidget *parent, const QString &text, const QString &name)
{
    QLabel *label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

QCalendarWidget *dialogCalendar(QWidget *parent, QDate first, QDate last)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QStringLiteral("dialogCalendar"));
    calendar->setLocale(dialogLocale());
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Sunday first, with no week numbers and single-letter day names.
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // Weekends in the same colour as the other days.
    for (const Qt::DayOfWeek day : { Qt::Saturday, Qt::Sunday }) {
        QTextCharFormat format = calendar->weekdayTextFormat(day);
        // Uses the palette's text colour, overriding the calendar's own weekend format.
        format.setForeground(calendar->palette().color(QPalette::Text));
        calendar->setWeekdayTextFormat(day, format);
    }
    // An invalid bound leaves that side of the calendar open.
    if (first.isValid())
        calendar->setMinimumDate(first);
    if (last.isValid())
        calendar->setMaximumDate(last);
    return calendar;
}

QDate dialogClampedDate(QDate date, QDate first, QDate last)
{
    // An invalid date becomes today, and is then clamped: with first on 1 March, 10 February
    // becomes 1 March.
    if (!date.isValid())
        date = Clock::now().date();
    if (first.isValid() && date < first)
        date = first;
    if (last.isValid() && date > last)
        date = last;
    return date;
}

// Today as the injectable clock has it, so a test that moves the clock sees
// the same day marked as the operator would.
void markCalendarToday(QCalendarWidget *calendar)
{
    // Starts from today's existing format, so other attributes already set for that day are kept.
    QTextCharFormat today = calendar->dateTextFormat(Clock::now().date());
    today.setFontWeight(QFont::Bold);
    today.setFontUnderline(true);
    today.setForeground(calendar->palette().color(QPalette::Highlight));
    calendar->setDateTextFormat(Clock::now().date(), today);
}

// The frame both date pickers share: the help text, the chosen day in large
// type, the calendar within its bounds, and OK / Cancelar.
struct DatePickerFrame {
    QDialog *dialog;
    QLabel *chosen;
    QCalendarWidget *calendar;
    QDialogButtonBox *buttons;
};

DatePickerFrame datePickerFrame(QWidget *parent, const QString &helpText, QDate first, QDate last)
{
    // The help text is also the window title.
    QDialog *dialog = newDialog(parent, helpText);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(10);
    layout->addWidget(dialogText(dialog, helpText, QStringLiteral("dialogHelpText")));
    auto *chosen = dialogText(dialog, {}, QStringLiteral("dialogChosenDate"));
    // The chosen date stays on one line, in 20 px type.
    chosen->setWordWrap(false);
    QFont large = chosen->font();
    large.setPixelSize(20);
    chosen->setFont(large);
    layout->addWidget(chosen);
    QCalendarWidget *calendar = dialogCalendar(dialog, first, last);
    layout->addWidget(calendar);
    QDialogButtonBox *buttons = dialogButtons(dialog, QStringLiteral("OK"), QStringLiteral("Cancelar"));
    layout->addWidget(buttons);
    return { dialog, chosen, calendar, buttons };
}

QFileDialog *newFileDialog(QWidget *parent, const QString &title, const QList<FileFilter> &filters)
{
    auto *dialog = new QFileDialog(dialogOwner(parent), title);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // With no filters the dialog keeps its own default.
    if (!filters.isEmpty())
        dialog->setNameFilters(nameFilters(filters));
    return dialog;
}

std::optional<QString> firstSelectedPath(QDialog *shown, int result)
{
    auto *dialog = qobject_cast<QFileDialog *>(shown);
    // No answer when the dialog is not a file dialog, was not accepted, or has no selection.
    if (result != QDialog::Accepted || !dialog || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog->selectedFiles().constFirst();
    // An empty selected path counts as no answer as well.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

QLabel *dialogHeading(QWidget *parent, const QString &title)
{
    auto *heading = new QLabel(title, parent);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    // Plain text, so a title containing markup characters is shown as written.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    return heading;
}

QStringList nameFilters(const QList<FileFilter> &filters)
{
    QStringList names;
    for (const FileFilter &filter : filters) {
        QStringList patterns;
        for (const QString &extension : filter.extensions)
            patterns.append(QStringLiteral("*.") + extension);
        // An empty label gets the fixed default label; a filter labelled Sheets with extensions
        // csv and xlsx gives "Sheets (*.csv *.xlsx)".
        const QString label = filter.label.isEmpty() ? QStringLiteral("Arquivos") : filter.label;
        names.append(QStringLiteral("%1 (%2)").arg(label, patterns.join(QLatin1Char(' '))));
    }
    return names;
}

QCoro::Task<bool> QtDialogs::confirm(
    QWidget *parent, QString title, QString text, QString confirmLabel, QString cancelLabel, QString confirmIcon)
{
    QDialog *dialog = newDialog(parent, title);
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    if (!title.isEmpty())
        layout->addWidget(dialogHeading(dialog, title));
    layout->addWidget(dialogText(dialog, text, QStringLiteral("dialogText")));
    QDialogButtonBox *buttons = dialogButtons(dialog, confirmLabel, cancelLabel);
    // A confirmation's way out is a text button beside the filled answer.
    buttons->findChild<QPushButton *>(QStringLiteral("dialogCancel"))->setProperty("variant", QStringLiteral("text"));
    // The icon property is set only when an icon was named.
    if (!confirmIcon.isEmpty())
        buttons->findChild<QPushButton *>(QStringLiteral("dialogAccept"))
            ->setProperty(pushButtonIconProperty, confirmIcon);
    layout->addWidget(buttons);
    const auto answer = co_await awaitDialog<bool>(
        dialog, [](QDialog *, int result) { return std::optional<bool>(result == QDialog::Accepted); });
    co_return answer.value_or(false);
}

QCoro::Task<std::optional<QDate>> QtDialogs::pickDate(
    QWidget *parent, QString helpText, QDate first, QDate last, QDate initial)
{
    const auto [dialog, chosen, calendar, buttons] = datePickerFrame(parent, helpText, first, last);
    // Clamped into the bounds; an invalid initial date means today.
    const QDate start = dialogClampedDate(initial, first, last);
    calendar->setSelectedDate(start);
    // Shows the month that holds the starting day.
    calendar->setCurrentPage(start.year(), start.month());
    markCalendarToday(calendar);
    chosen->setText(dateLabel(start));
    // The label is the connection's context, so the connection goes with it.
    QObject::connect(calendar, &QCalendarWidget::selectionChanged, chosen,
        [chosen, calendar] { chosen->setText(dateLabel(calendar->selectedDate())); });
    // Activating a day, by double-click or Enter, accepts at once.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    co_return co_await awaitDialog<QDate>(dialog, [](QDialog *shown, int result) -> std::optional<QDate> {
        // Found by object name, since the extractor captures nothing and gets only the dialog.
        const auto *picked = shown->findChild<QCalendarWidget *>(QStringLiteral("dialogCalendar"));
        if (result != QDialog::Accepted || !picked || !picked->selectedDate().isValid())
            return std::nullopt;
        return picked->selectedDate();
    });
}

QCoro::Task<std::optional<DateRange>> QtDialogs::pickDateRange(
    QWidget *parent, QString helpText, QDate first, QDate last, DateRange initial)
{
    const auto [dialog, chosen, calendar, buttons] = datePickerFrame(parent, helpText, first, last);
    QPushButton *accept = buttons->findChild<QPushButton *>(QStringLiteral("dialogAccept"));

    // The first click starts a range, the second one ends it (or starts it
    // again when it falls before the start).
    auto range = std::make_shared<DateRange>();
    // The initial range is used only when both ends are valid and ordered; each end is clamped on
    // its own.
    if (initial.start.isValid() && initial.end.isValid() && initial.start <= initial.end) {
        range->start = dialogClampedDate(initial.start, first, last);
        range->end = dialogClampedDate(initial.end, first, last);
    }
    const QTextCharFormat plain;
    auto redraw = [calendar, chosen, accept, range, plain] {
        // A null date clears every date format, so the old range leaves no marks; today is marked
        // again before the wash is merged on top.
        calendar->setDateTextFormat(QDate(), plain);
        markCalendarToday(calendar);
        if (range->start.isValid()) {
            // With only a start picked, that single day is highlighted.
            const QDate end = range->end.isValid() ? range->end : range->start;
            QTextCharFormat inside;
            // A wash of the brand colour, so the days stay readable in both themes.
            QColor wash = calendar->palette().color(QPalette::Highlight);
            // A translucent highlight, 28 % opaque.
            wash.setAlphaF(0.28f);
            inside.setBackground(wash);
            // Inclusive of both ends: 5 to 7 March marks three days.
            for (QDate day = range->start; day <= end; day = day.addDays(1)) {
                QTextCharFormat format = calendar->dateTextFormat(day);
                format.merge(inside);
                calendar->setDateTextFormat(day, format);
            }
        }
        chosen->setText(dateLabel(range->start) + QStringLiteral(" – ") + dateLabel(range->end));
        // Accepting needs both ends of the range.
        accept->setEnabled(range->start.isValid() && range->end.isValid());
        // The answer is read from the dialog when it closes.
        QWidget *owner = calendar->window();
        owner->setProperty(rangeStartProperty, range->start);
        owner->setProperty(rangeEndProperty, range->end);
    };
    QObject::connect(calendar, &QCalendarWidget::clicked, dialog, [range, redraw](QDate day) {
        // Clicks 10, then 5, then 12, then 20 give start 10; start 5 (before the start); range 5
        // to 12; then start 20 again, as a finished range restarts.
        if (!range->start.isValid() || range->end.isValid() || day < range->start) {
            range->start = day;
            range->end = QDate();
        } else {
            range->end = day;
        }
        redraw();
    });
    // The page opens on the range's start, or else on today clamped into the bounds.
    const QDate page = range->start.isValid() ? range->start : dialogClampedDate({}, first, last);
    calendar->setSelectedDate(page);
    calendar->setCurrentPage(page.year(), page.month());
    // Draws the initial range and writes the properties before the dialog is shown, so an accept
    // without clicks still finds a range.
    redraw();
    co_return co_await awaitDialog<DateRange>(dialog, [](QDialog *shown, int result) -> std::optional<DateRange> {
        // Read back from the dialog's properties, not from the shared range, which the extractor
        // cannot reach.
        const DateRange picked { shown->property(rangeStartProperty).toDate(),
            shown->property(rangeEndProperty).toDate() };
        if (result != QDialog::Accepted || !picked.start.isValid() || !picked.end.isValid())
            return std::nullopt;
        return picked;
    });
}

QCoro::Task<std::optional<PickedFile>> QtDialogs::openFile(QWidget *parent, QString title, QList<FileFilter> filters)
{
    QFileDialog *dialog = newFileDialog(parent, title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The same extractor serves the open, save and folder dialogs.
    const auto path = co_await awaitDialog<QString>(dialog, &firstSelectedPath);
    if (!path)
        co_return std::nullopt;
    // Read through the platform so that an unreadable file reports its
    // FileSystemError as every other read does.
    QByteArray bytes = files().readBytes(*path);
    // The display name is the file name alone; the full path and its bytes go with it.
    co_return PickedFile { QFileInfo(*path).fileName(), *path, std::move(bytes) };
}

QCoro::Task<std::optional<QString>> QtDialogs::saveFile(
    QWidget *parent, QString title, QString suggestedName, QList<FileFilter> filters)
{
    QFileDialog *dialog = newFileDialog(parent, title, filters);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The first extension of the first filter becomes the suffix the dialog adds when the typed
    // name has none.
    if (!filters.isEmpty() && !filters.constFirst().extensions.isEmpty())
        dialog->setDefaultSuffix(filters.constFirst().extensions.constFirst());
    // Preselects the suggested name in the dialog.
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    co_return co_await awaitDialog<QString>(dialog, &firstSelectedPath);
}

QCoro::Task<std::optional<QString>> QtDialogs::chooseFolder(QWidget *parent, QString title)
{
    QFileDialog *dialog = newFileDialog(parent, title, {});
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    // Only folders are listed; the answer is the chosen folder's path.
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    co_return co_await awaitDialog<QString>(dialog, &firstSelectedPath);
}

QCoro::Task<std::optional<QString>> QtDialogs::promptSecret(
    QWidget *parent, QString title, QString label, QString hint, QString acceptLabel, QString cancelLabel)
{
    QDialog *dialog = newDialog(parent, title);
    dialog->setMinimumWidth(360);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);
    if (!title.isEmpty()) {
        layout->addWidget(dialogHeading(dialog, title));
        layout->addSpacing(8);
    }
    // The label row is left out entirely when empty.
    if (!label.isEmpty())
        layout->addWidget(dialogText(dialog, label, QStringLiteral("dialogLabel")));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("dialogSecretField"));
    // Password echo, so the typed text is never shown.
    field->setEchoMode(QLineEdit::Password);
    field->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    field->setPlaceholderText(hint);
    layout->addWidget(field);
    layout->addSpacing(8);
    layout->addWidget(dialogButtons(dialog, acceptLabel, cancelLabel));
    // Enter in the field answers with its text, as the default button does.
    QObject::connect(field, &QLineEdit::returnPressed, dialog, &QDialog::accept);
    // Focus in the field, so typing goes straight into it.
    field->setFocus();
    co_return co_await awaitDialog<QString>(dialog, [](QDialog *shown, int result) -> std::optional<QString> {
        auto *secret = shown->findChild<QLineEdit *>(QStringLiteral("dialogSecretField"));
        if (result != QDialog::Accepted || !secret)
            return std::nullopt;
        QString text = secret->text();
        // The field is emptied once read, so the secret does not stay in the widget; the returned
        // copy is the answer.
        secret->clear();
        return text;
    });
}

} // namespace varno::platform
