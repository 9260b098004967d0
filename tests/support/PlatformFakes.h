#pragma once

#include "platform/Dialogs.h"
#include "platform/Platform.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <mutex>
#include <variant>

namespace varno::platform {

// Environment variables held in memory, for tests that need a variable unset
// or set to a value without touching the process environment.
class FakeEnvironment final : public Environment {
public:
    FakeEnvironment() = default;
    FakeEnvironment(std::initializer_list<std::pair<const QString, QString>> values);

    std::optional<QString> variable(const QString &name) const override;
    void set(const QString &name, const QString &value);
    void unset(const QString &name);

private:
    mutable std::mutex mutex_;
    QMap<QString, QString> values_;
};

// Files held in memory, with scripted faults: a read that fails, or a read
// that takes a given time (a store on a slow network drive). Safe to use from
// a worker thread, as the blocking reads are.
class FakeFileSystem final : public FileSystem {
public:
    QByteArray readBytes(const QString &path) const override;
    QByteArray readSmallRegularFile(const QString &path, qint64 maxBytes) const override;
    // A file's stamp changes with each write of it; its time is long past.
    std::optional<FileStamp> stampOf(const QString &path) const override;
    bool exists(const QString &path) const override;
    void rename(const QString &from, const QString &to) override;
    void writeBytes(const QString &path, const QByteArray &bytes) override;
    void remove(const QString &path) override;
    QString temporaryFolder() const override { return QStringLiteral("/fake-temp"); }
    // Collects the chunks in memory and stores them as the file's contents on
    // commit (the write fails as writeBytes does under failWrites). The
    // returned write must not outlive this file system.
    std::unique_ptr<StreamedFileWrite> openStreamedWrite(const QString &path) override;
    // Folders are remembered as names; exists() knows them, and removing one
    // removes every file and folder below it.
    void createFolder(const QString &path) override;
    void removeFolder(const QString &path) override;

    // Test set-up and inspection.
    void put(const QString &path, const QByteArray &bytes);
    std::optional<QByteArray> contents(const QString &path) const;
    QStringList paths() const;
    void failReadsOf(const QString &path, bool fail = true);
    void failRenames(bool fail = true);
    void failWrites(bool fail = true);
    bool writesFail() const;
    void delayReadsOf(const QString &path, std::chrono::milliseconds delay);
    // How many reads of a path were attempted.
    int readsOf(const QString &path) const;

private:
    mutable std::mutex mutex_;
    QMap<QString, QByteArray> files_;
    QMap<QString, quint64> writes_; // the write that left each file as it is
    quint64 lastWrite_ = 0;
    QSet<QString> folders_;
    QMap<QString, bool> failingReads_;
    QMap<QString, std::chrono::milliseconds> readDelays_;
    mutable QMap<QString, int> readCounts_;
    bool failRenames_ = false;
    bool failWrites_ = false;
};

// What a screen asked of FakeDialogs.
struct DialogRequest {
    enum class Kind { confirm, pickDate, pickDateRange, openFile, saveFile, chooseFolder, promptSecret };
    Kind kind = Kind::confirm;
    QString title; // the title, or a date picker's help text
    QString text; // the confirmation's text, or the prompt's label
    QStringList labels; // the button labels, accepting one first
    QString hint; // the prompt's hint
    QString icon; // the confirming button's icon
    QList<FileFilter> filters;
    QString suggestedName; // of a save-file dialog
    QDate first; // a date picker's bounds and initial day
    QDate last;
    QDate initial;
    DateRange initialRange;
    bool hadParent = false;
};

// One answer of the script: what the operator picked, typed or pressed, or
// nothing (the dialog cancelled).
struct DialogAnswer {
    using Value = std::variant<std::monostate, bool, QDate, DateRange, PickedFile, QString>;
    Value value;
    std::optional<QString> readFailure; // an open-file answer whose file cannot be read
    int delayMs = 0; // how long the operator takes

    static DialogAnswer of(Value value)
    {
        DialogAnswer answer;
        answer.value = std::move(value);
        return answer;
    }
    static DialogAnswer cancel() { return {}; }
    static DialogAnswer yes() { return of(true); }
    static DialogAnswer no() { return of(false); }
    static DialogAnswer date(QDate day) { return of(day); }
    static DialogAnswer range(QDate start, QDate end) { return of(DateRange { start, end }); }
    static DialogAnswer file(QString name, QByteArray bytes, QString path = {})
    {
        if (path.isEmpty())
            path = QStringLiteral("/picked/") + name;
        return of(PickedFile { std::move(name), std::move(path), std::move(bytes) });
    }
    static DialogAnswer unreadableFile(QString message = QStringLiteral("read failed"))
    {
        DialogAnswer answer;
        answer.readFailure = std::move(message);
        return answer;
    }
    // A path (save file, choose folder) or a typed text (secret prompt).
    static DialogAnswer text(QString value) { return of(std::move(value)); }
    static DialogAnswer path(QString value) { return of(std::move(value)); }
    DialogAnswer &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};

// Plays a script of answers, one per dialog opened, in order, and records
// what each dialog asked. Every answer arrives on a later turn of the event
// loop, as a real dialog's does, so a caller's "still shown?" checks run. A
// dialog opened with the script used up is cancelled; an answer of the wrong
// kind for the dialog stops the test with a message.
class FakeDialogs final : public Dialogs {
public:
    FakeDialogs() = default;
    explicit FakeDialogs(QList<DialogAnswer> script)
        : script_(std::move(script))
    {
    }

    void script(DialogAnswer answer) { script_.append(std::move(answer)); }
    const QList<DialogRequest> &asked() const { return asked_; }
    const DialogRequest &lastAsked() const { return asked_.constLast(); }
    qsizetype remaining() const { return script_.size(); }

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

private:
    // Records the request and takes the next answer; the wait that follows
    // touches nothing of this object.
    DialogAnswer take(DialogRequest request);

    QList<DialogAnswer> script_;
    QList<DialogRequest> asked_;
};

// Records every address handed to the browser; answers true unless told
// otherwise (a scripted result per call, then the default).
class FakeBrowser final : public Browser {
public:
    bool openUrl(const QUrl &url) override;
    void setOpens(bool opens) { opens_ = opens; }
    void scriptResults(QList<bool> results) { results_ = std::move(results); }
    // The next opening throws an OperationError with the message, as a
    // system that fails outright rather than answering "not opened".
    void failNextWith(QString message) { failure_ = std::move(message); }
    const QList<QUrl> &opened() const { return opened_; }

private:
    QList<QUrl> opened_;
    QList<bool> results_;
    std::optional<QString> failure_;
    bool opens_ = true;
};

// A clipboard of its own, with every text put on it in order.
class FakeClipboard final : public Clipboard {
public:
    void setText(const QString &text) override { texts_.append(text); }
    QString text() const override { return texts_.isEmpty() ? QString() : texts_.constLast(); }
    const QStringList &texts() const { return texts_; }

private:
    QStringList texts_;
};

// The console's process as a test sets it up: a folder and an id, a
// launcher that records every PowerShell start and answers as told, and an
// exit that only records its code.
class FakeProcess final : public Process {
public:
    QString executableFolder() const override { return executableFolder_; }
    qint64 processId() const override { return processId_; }
    Launch startElevatedPowerShell(const QStringList &arguments) override
    {
        launches_.append(arguments);
        return launch_;
    }
    void exit(int code) override { exitCodes_.append(code); }

    void setExecutableFolder(QString folder) { executableFolder_ = std::move(folder); }
    void setProcessId(qint64 id) { processId_ = id; }
    void setLaunch(Launch result) { launch_ = result; }
    const QList<QStringList> &launches() const { return launches_; }
    const QList<int> &exitCodes() const { return exitCodes_; }

private:
    QString executableFolder_ = QStringLiteral("/fake-app");
    qint64 processId_ = 4242;
    Launch launch_ = Launch::started;
    QList<QStringList> launches_;
    QList<int> exitCodes_;
};

// Installs fakes for the life of a scope and puts the real services back.
class ScopedPlatform final {
public:
    explicit ScopedPlatform(Services fakes) { install(std::move(fakes)); }
    ~ScopedPlatform() { restoreDefaults(); }
    ScopedPlatform(const ScopedPlatform &) = delete;
    ScopedPlatform &operator=(const ScopedPlatform &) = delete;
};

} // namespace varno::platform
