#pragma once

#include <QDialog>

namespace varno {

// The screen's help dialogs: a heading, a plain text and one closing
// button. Object names start with the given prefix: <prefix>Title,
// <prefix>Text and <prefix>Close.
class ProductMessageDialog : public QDialog {
    Q_OBJECT
public:
    ProductMessageDialog(const QString &title, const QString &text, const QString &buttonLabel,
        const QString &namePrefix, QWidget *parent = nullptr);
};

// "Como usar Produtos monitorados": what the screen shows and how its
// consultation and blocking work, with one button "Fechar".
class ProductsHelpDialog final : public ProductMessageDialog {
    Q_OBJECT
public:
    explicit ProductsHelpDialog(QWidget *parent = nullptr);

    static const QString &title();
    static const QString &text();
};

} // namespace varno
