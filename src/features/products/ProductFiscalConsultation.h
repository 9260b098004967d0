#pragma once

#include "features/products/ProductModels.h"
#include "helpers/Json.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

class OButton;

// Asks the classification service about one product now (throws).
using ProductConsult = std::function<QCoro::Task<Json>(ProductIntegration)>;
// What the detail does with a consultation's reply: takes its product and
// reloads (throws StateError when the reload fails).
using ProductConsulted = std::function<QCoro::Task<>(Json)>;

// The consultation box's own state: busy, the last reply and the error
// text. It outlives the box's widgets, which the detail rebuilds whenever its
// data change, and goes when the summary section is left.
class ProductVarnoFiscalConsultationState final : public QObject {
    Q_OBJECT
public:
    explicit ProductVarnoFiscalConsultationState(QObject *parent = nullptr);

    bool busy() const { return busy_; }
    const std::optional<Json> &reply() const { return reply_; }
    const std::optional<QString> &error() const { return error_; }

    // Runs one consultation of the product; ignored while one runs. Never
    // throws: failures become the error text.
    QCoro::Task<> consult(ProductIntegration product, ProductConsult consult, ProductConsulted consulted);

Q_SIGNALS:
    void changed();

private:
    bool busy_ = false;
    std::optional<Json> reply_;
    std::optional<QString> error_;
};

// The endpoint lines of a reply: the name, ": " and the message of each
// object of "endpoints", with whether it succeeded. A line is a widget: only
// the first productConsultationEndpointsShown are made, and `total` counts
// the objects of the list ("Mostrando 50 de 20000 endpoints." under them).
struct ProductConsultationEndpointLine {
    QString text;
    bool success = false;
};
inline constexpr qsizetype productConsultationEndpointsShown = 50;
struct ProductConsultationEndpointLines {
    QList<ProductConsultationEndpointLine> shown;
    qsizetype total = 0;
};
ProductConsultationEndpointLines productConsultationEndpointLines(const Json &reply);
// "Consultado em " and the local short date of "checkedAt"; empty when it is
// absent or unreadable.
QString productConsultationCheckedLine(const Json &reply);

// The box from which the operator consults the product at the service, drawn
// from its state.
class ProductVarnoFiscalConsultation final : public QWidget {
    Q_OBJECT
public:
    ProductVarnoFiscalConsultation(ProductIntegration product, ProductConsult consult, ProductConsulted consulted,
        ProductVarnoFiscalConsultationState *state, QWidget *parent = nullptr);

    OButton *button() const { return button_; }

private:
    void rebuild();

    ProductIntegration product_;
    ProductConsult consult_;
    ProductConsulted consulted_;
    ProductVarnoFiscalConsultationState *state_;
    QWidget *content_ = nullptr;
    OButton *button_ = nullptr;
};

} // namespace varno
