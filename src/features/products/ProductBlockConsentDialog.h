#pragma once

#include "features/products/ProductBlockConsent.h"
#include "features/products/ProductsHelpDialog.h"

#include <QDialog>

#include <QCoroTask>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varno {

// "Responsabilidade fiscal": the statement the backend supplied, the
// operator's full name (at most 160 characters) and the acceptance box. The
// signing button ("Assinar e bloquear" or "Assinar e liberar") is enabled
// once the box is ticked and the name has two words; it closes the dialog
// with the signature. "Cancelar" and Esc close it with none; a click
// outside does nothing. The help button opens "Como funciona esta
// confirmacao".
class ProductBlockConsentDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxNameLength = 160;
    static constexpr int maxWidth = 560;

    explicit ProductBlockConsentDialog(ProductBlockConsentRequest request, QWidget *parent = nullptr);

    // Opens the dialog over `owner` (it goes when the owner goes) and waits
    // for the operator: the signature, or nothing.
    static QCoro::Task<std::optional<ProductBlockConsent>> ask(QWidget *owner, ProductBlockConsentRequest request);

    // The signature as it stands (the trimmed name and the statement's
    // version).
    ProductBlockConsent consent() const;

    QLineEdit *nameField() const { return name_; }
    QCheckBox *acceptBox() const { return accept_; }
    QPushButton *signButton() const { return sign_; }
    QPushButton *cancelButton() const { return cancel_; }
    QLabel *counter() const { return counter_; }

    void showHelp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    ProductBlockConsentRequest request_;
    QLineEdit *name_ = nullptr;
    QCheckBox *accept_ = nullptr;
    QPushButton *sign_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QLabel *counter_ = nullptr;
};

// "Como funciona esta confirmacao", closed with "Entendi".
class ProductBlockConsentHelpDialog final : public ProductMessageDialog {
    Q_OBJECT
public:
    explicit ProductBlockConsentHelpDialog(QWidget *parent = nullptr);
    static const QString &text();
};

} // namespace varno
