/*
 * Builds the two dialogs of the console's own update and the byte texts they show.
 * AppUpdateProgress only holds values and emits changed on each set(). AppUpdateProgressDialog
 * listens to it, merges bursts of changes through a single-shot 16 ms timer into one refresh, and
 * closes through finish() when the progress object is destroyed. AppUpdateOfferDialog runs its
 * onUpdate callback at most once. Both dialogs are modal and delete themselves on close.
 */
#include "app/ApplicationUpdateDialogs.h"

#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/painting/Progress.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QTimer>

namespace varno {

namespace {

// One megabyte as 2^20 bytes; also the boundary between the MB and the KB form.
constexpr qint64 updateBytesPerMegabyte = 1048576;

ThemedText *updateDialogHeading(const QString &title, QWidget *parent)
{
    auto *heading = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(600); },
        [](const QWidget *w) { return orvella(w).text; }, 0, parent);
    heading->setObjectName(QStringLiteral("appUpdateTitle"));
    return heading;
}

ThemedText *updateDialogText(const QString &text, const QString &name, bool small, QWidget *parent)
{
    auto *label = new ThemedText(
        text, [small](const QWidget *w) { return small ? themeOf(w).text.bodySmall : themeOf(w).text.bodyMedium; },
        [small](const QWidget *w) { return small ? orvella(w).textSoft : orvella(w).text; }, 0, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

QString formatUpdateBytes(qint64 bytes)
{
    // Negative counts show as "0 KB".
    bytes = std::max<qint64>(bytes, 0);
    if (bytes >= updateBytesPerMegabyte) {
        // Tenths of a megabyte, half up, without overflowing near 2^63.
        const qint64 whole = bytes / updateBytesPerMegabyte;
        const qint64 rest = bytes % updateBytesPerMegabyte;
        // Example: 1572864 bytes gives whole 1, rest 524288, (5242880 + 524288) / 1048576 = 5, so
        // 15 tenths and "1.5 MB"; exactly 1048576 gives "1.0 MB".
        const qint64 tenths = whole * 10 + (rest * 10 + updateBytesPerMegabyte / 2) / updateBytesPerMegabyte;
        return QStringLiteral("%1.%2 MB").arg(tenths / 10).arg(tenths % 10);
    }
    // Rounds half up to whole kilobytes: 1536 bytes gives (1536 + 512) / 1024 = 2, "2 KB"; 511
    // bytes gives "0 KB".
    return QStringLiteral("%1 KB").arg((bytes + 512) / 1024);
}

void AppUpdateProgress::set(qint64 receivedBytes, std::optional<qint64> totalBytes, QString message)
{
    receivedBytes_ = receivedBytes;
    totalBytes_ = totalBytes;
    message_ = std::move(message);
    // Emitted on every call, even with unchanged values; the dialog limits how often it redraws.
    Q_EMIT changed();
}

AppUpdateOfferDialog::AppUpdateOfferDialog(const QString &version, std::function<void()> onUpdate, QWidget *parent)
    : QDialog(parent)
    , onUpdate_(std::move(onUpdate))
{
    setObjectName(QStringLiteral("appUpdateOfferDialog"));
    setWindowTitle(QStringLiteral("Atualizacao disponivel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(updateDialogHeading(QStringLiteral("Atualizacao disponivel"), this));
    auto *text = updateDialogText(QStringLiteral("Versao ") + version
            + QStringLiteral(" do VorideradoVarno disponivel. O app baixa, valida o SHA256 e reinicia ao concluir."),
        QStringLiteral("appUpdateOfferText"), false, this);
    text->setFixedWidth(380);
    layout->addWidget(text);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    // The buttons capture a guarded pointer, so a click handled after the dialog is deleted does
    // nothing.
    QPointer<AppUpdateOfferDialog> self(this);
    later_ = new OButton(
        QStringLiteral("Depois"),
        [self] {
            if (self)
                self->reject();
        },
        QString(), OButtonVariant::text, std::nullopt, false, this);
    later_->setObjectName(QStringLiteral("appUpdateLater"));
    update_ = new OButton(
        QStringLiteral("Atualizar agora"),
        [self] {
            if (!self || self->chosen_)
                return;
            self->chosen_ = true;
            // Copied out before accept() closes the dialog and marks it for deletion, so the
            // callback runs from a local copy.
            const std::function<void()> onUpdate = self->onUpdate_;
            self->accept();
            if (onUpdate)
                onUpdate();
        },
        QStringLiteral("system_update"), OButtonVariant::filled, std::nullopt, false, this);
    update_->setObjectName(QStringLiteral("appUpdateNow"));
    actions->addWidget(later_);
    actions->addWidget(update_);
    layout->addLayout(actions);
}

void AppUpdateOfferDialog::setInstalling(bool installing)
{
    // The flow calls this again on each of its changes, so both buttons track whether an
    // installation is running.
    later_->setLogicalEnabled(!installing);
    update_->setLogicalEnabled(!installing);
}

AppUpdateProgressDialog::AppUpdateProgressDialog(const QString &version, AppUpdateProgress *progress, QWidget *parent)
    : QDialog(parent)
    , progress_(progress)
    , frame_(new QTimer(this))
{
    setObjectName(QStringLiteral("appUpdateProgressDialog"));
    setWindowTitle(QStringLiteral("Baixando atualizacao"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    // Without the close hint the title bar offers no close; Esc still reaches reject(), which is
    // overridden below.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->setSpacing(12);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *icon = new ThemedIcon(
        QStringLiteral("download"), 22, [](const QWidget *w) { return orvella(w).brand; }, this);
    icon->setFixedSize(22, 22);
    titleRow->addWidget(icon, 0, Qt::AlignVCenter);
    titleRow->addWidget(updateDialogHeading(QStringLiteral("Baixando atualizacao"), this), 1, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    auto *content = new QWidget(this);
    content->setFixedWidth(340);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);
    column->addWidget(
        updateDialogText(QStringLiteral("Versao ") + version, QStringLiteral("appUpdateVersion"), false, content));
    bar_ = new LinearProgressBar(content);
    bar_->setObjectName(QStringLiteral("appUpdateBar"));
    column->addWidget(bar_);
    message_ = updateDialogText({}, QStringLiteral("appUpdateMessage"), false, content);
    column->addWidget(message_);
    sizes_ = updateDialogText({}, QStringLiteral("appUpdateSizes"), true, content);
    column->addWidget(sizes_);
    layout->addWidget(content);

    // Progress may change thousands of times a second; the texts and the
    // bar follow at most once per frame.
    frame_->setSingleShot(true);
    // About one frame at 60 Hz; a burst of changes produces one refresh at most 16 ms after the
    // first of them.
    frame_->setInterval(16);
    connect(frame_, &QTimer::timeout, this, &AppUpdateProgressDialog::refresh);
    if (progress) {
        connect(progress, &AppUpdateProgress::changed, this, [this] {
            // An active timer is not restarted, so steady progress still redraws every 16 ms
            // instead of being postponed without end.
            if (!frame_->isActive())
                frame_->start();
        });
        // Losing the progress closes the dialog, because nothing would update it any more.
        connect(progress, &QObject::destroyed, this, &AppUpdateProgressDialog::finish);
    }
    // Shows the values the progress holds at construction, before any change arrives.
    refresh();
}

void AppUpdateProgressDialog::refresh()
{
    // Once the progress is gone, the last texts and bar stay as they were.
    if (!progress_)
        return;
    const qint64 received = progress_->receivedBytes();
    const std::optional<qint64> total = progress_->totalBytes();
    // Example: 524288 of 1048576 bytes gives 0.5 and "512 KB de 1.0 MB"; an unknown or zero total
    // gives no fraction, and the sizes read "… baixados".
    bar_->setFraction(total && *total != 0 ? std::optional<double>(double(received) / double(*total)) : std::nullopt);
    message_->setText(progress_->message());
    sizes_->setText(total ? formatUpdateBytes(received) + QStringLiteral(" de ") + formatUpdateBytes(*total)
                          : formatUpdateBytes(received) + QStringLiteral(" baixados"));
}

void AppUpdateProgressDialog::finish()
{
    if (finishing_)
        return;
    // Set before close(): QDialog's close event calls reject(), which refuses while finishing_ is
    // false, so this order lets the close go through. The guard also makes a second call, from the
    // flow and from the destroyed progress, do nothing.
    finishing_ = true;
    // Stopped so that no pending refresh runs while the dialog is closing.
    frame_->stop();
    close();
}

QString AppUpdateProgressDialog::sizeText() const
{
    return sizes_->text();
}

QString AppUpdateProgressDialog::messageText() const
{
    return message_->text();
}

std::optional<double> AppUpdateProgressDialog::barFraction() const
{
    return bar_->fraction();
}

void AppUpdateProgressDialog::reject()
{
    // Esc and the window's close button end here; only finish() closes it.
    if (finishing_)
        QDialog::reject();
}

} // namespace varno
