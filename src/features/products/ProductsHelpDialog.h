#pragma once

#include <QDialog>

namespace varno {

// "Como usar Produtos monitorados": what the screen shows and how its
// consultation and blocking work, with one button "Fechar".
class ProductsHelpDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ProductsHelpDialog(QWidget *parent = nullptr);

    static const QString &title();
    static const QString &text();
};

} // namespace varno
