#pragma once

#include <QString>

#include <exception>
#include <string>

namespace varno {

// Failures raised inside asynchronous operations. Each user action catches
// them at its top and turns them into the Portuguese text its screen shows.
class Failure : public std::exception {
public:
    explicit Failure(QString message)
        : message_(std::move(message))
        , utf8_(message_.toStdString())
    {
    }
    const char *what() const noexcept override { return utf8_.c_str(); }
    const QString &message() const noexcept { return message_; }
    // The text form of the failure as the operator's messages quote it.
    virtual QString text() const { return message_; }

private:
    QString message_;
    std::string utf8_;
};

// A whole-operation limit ran out before the operation finished.
class TimeoutError final : public Failure {
public:
    explicit TimeoutError(QString message = QStringLiteral("Future not completed"))
        : Failure(std::move(message))
    {
    }
    QString text() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

// The request never got a reply: refused, reset or aborted connection.
class ConnectionError final : public Failure {
public:
    using Failure::Failure;
    QString text() const override { return QStringLiteral("ClientException: ") + message(); }
};

// A plain failure raised with a message ("Exception: " and the message).
class OperationError final : public Failure {
public:
    using Failure::Failure;
    QString text() const override { return QStringLiteral("Exception: ") + message(); }
};

// A JSON value of the wrong type, or a body that is not JSON.
class FormatError final : public Failure {
public:
    using Failure::Failure;
    QString text() const override { return QStringLiteral("FormatException: ") + message(); }
};

// A request the screen refuses to send because its own state forbids it
// (no branch chosen, an id that cannot go into a path).
class StateError final : public Failure {
public:
    using Failure::Failure;
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

// The text form of whatever an operation threw, for messages that quote it.
QString failureText(std::exception_ptr error);
QString failureText(const std::exception &error);

// What a log line may say of a failure: its kind, and its message only where
// that never quotes a reply (a format error names the fault and its byte
// position, a time-out and a lost connection the transport's own words). A
// refusal's message is the reply's body, which can carry a secret.
QString failureLogText(std::exception_ptr error);
QString failureLogText(const std::exception &error);

} // namespace varno
