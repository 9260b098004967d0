#pragma once

#include <QWidget>

class QVBoxLayout;

namespace varno {

class DeveloperSignature;

// The place of the body in a shell: the body fills it but for a thin row at
// the bottom, where the developer credit line stands at the right, and the
// top bar's soft shadow falls over its upper edge.
class ShellBodyHost final : public QWidget {
    Q_OBJECT
public:
    explicit ShellBodyHost(QWidget *parent = nullptr);

    void setBody(QWidget *body);
    QWidget *body() const { return body_; }
    // Lets go of the body, which stays a child until another host takes it.
    QWidget *takeBody();
    DeveloperSignature *signature() const { return signature_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void reserveSignatureRow();

    QVBoxLayout *layout_;
    QWidget *body_ = nullptr;
    QWidget *shadow_;
    DeveloperSignature *signature_;
};

// A 1-pixel line in the border colour.
class ShellDivider final : public QWidget {
    Q_OBJECT
public:
    explicit ShellDivider(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace varno
