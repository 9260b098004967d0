#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTimer;

namespace varno {

class LinearProgressBar;
class OButton;
class ThemedText;

// From 1048576 bytes up, megabytes with one decimal and " MB"; below, whole
// kilobytes and " KB"; a tie rounds up, the separator is ".".
QString formatUpdateBytes(qint64 bytes);

// Where the download stands; the progress dialog listens to it.
class AppUpdateProgress final : public QObject {
    Q_OBJECT
public:
    explicit AppUpdateProgress(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    qint64 receivedBytes() const { return receivedBytes_; }
    std::optional<qint64> totalBytes() const { return totalBytes_; }
    const QString &message() const { return message_; }
    void set(qint64 receivedBytes, std::optional<qint64> totalBytes, QString message);

Q_SIGNALS:
    void changed();

private:
    qint64 receivedBytes_ = 0;
    std::optional<qint64> totalBytes_;
    QString message_;
};

// "Atualizacao disponivel": "Depois" closes it, "Atualizar agora" closes it
// and runs onUpdate once, however often it is pressed. Both are disabled
// while an installation is under way.
class AppUpdateOfferDialog final : public QDialog {
    Q_OBJECT
public:
    AppUpdateOfferDialog(const QString &version, std::function<void()> onUpdate, QWidget *parent = nullptr);
    void setInstalling(bool installing);

private:
    std::function<void()> onUpdate_;
    bool chosen_ = false;
    OButton *later_;
    OButton *update_;
};

// "Baixando atualizacao": the version, a bar (with a value once the total is
// known and not 0), the message and the sizes. The operator cannot close it:
// Esc, the close button and clicks outside do nothing; it goes when the flow
// finishes it or when its progress goes. It redraws at most once per frame,
// however often the progress changes.
class AppUpdateProgressDialog final : public QDialog {
    Q_OBJECT
public:
    AppUpdateProgressDialog(const QString &version, AppUpdateProgress *progress, QWidget *parent = nullptr);

    // Closes and deletes it.
    void finish();

    // What it shows now (after the last redraw).
    QString sizeText() const;
    QString messageText() const;
    std::optional<double> barFraction() const;

public Q_SLOTS:
    void reject() override;

private:
    void refresh();

    QPointer<AppUpdateProgress> progress_;
    QTimer *frame_;
    LinearProgressBar *bar_;
    ThemedText *message_;
    ThemedText *sizes_;
    bool finishing_ = false;
};

} // namespace varno
