#pragma once

#include <QObject>
#include <QString>

namespace varno {

// The text of one form field, owned by the state that owns the setting; the
// input wrappers bind a field to it both ways.
class TextController final : public QObject {
    Q_OBJECT
public:
    explicit TextController(QString text = {}, QObject *parent = nullptr)
        : QObject(parent), text_(std::move(text)) {}

    const QString &text() const { return text_; }
    // Emits only on a real change, so a bound field never loses its caret to
    // a write of the same text.
    void setText(const QString &text)
    {
        if (text == text_)
            return;
        text_ = text;
        Q_EMIT textChanged(text_);
    }
    void clear() { setText({}); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString text_;
};

} // namespace varno
