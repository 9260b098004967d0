#pragma once

#include "features/products/ProductDetailBody.h"
#include "features/products/ProductFiscalConsultation.h"
#include "features/products/ProductModels.h"
#include "features/products/ProductTaxModels.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QBoxLayout;

namespace varno {

class ProductPhoto;

// Loads what the product detail shows (throws; the loader shows it).
using ProductHistoryLoad = std::function<QCoro::Task<ProductHistoryData>(ProductIntegration)>;

// The detail loader's state: the product shown (replaced by the product of a
// consultation's reply), the data of the last good load, the error of the
// last load and a loading flag that only the first load sets, so that a
// reload keeps the content on screen.
class ProductHistoryLoaderState final : public QObject {
    Q_OBJECT
public:
    ProductHistoryLoaderState(ProductIntegration product, ProductHistoryLoad loadHistory, QObject *parent = nullptr);

    const ProductIntegration &product() const { return product_; }
    const std::optional<ProductHistoryData> &data() const { return data_; }
    const std::optional<QString> &error() const { return error_; }
    bool loading() const { return loading_; }

    // Loads the history of the product shown; true when it arrived. Never
    // throws. Of two loads under way, only the newer one is kept.
    QCoro::Task<bool> load();
    // After a consultation: takes the reply's product and reloads; throws
    // StateError when the reload failed, and FormatError, before any reload,
    // when the reply's product does not decode.
    QCoro::Task<> consulted(Json reply);

    static QString reloadFailedText();

Q_SIGNALS:
    void changed();

private:
    ProductIntegration product_;
    ProductHistoryLoad loadHistory_;
    std::optional<ProductHistoryData> data_;
    std::optional<QString> error_;
    bool loading_ = true;
    quint64 loadSequence_ = 0;
};

// The detail's frame once something is to be shown: the identity header, the
// section navigation beside (from 920 wide) or above the section body, and
// the footer. The selected section and the consultation box's state stay
// while the data and the product are replaced.
class ProductHistoryContent final : public QWidget {
    Q_OBJECT
public:
    ProductHistoryContent(ProductIntegration product, bool compact, ProductHistoryData data,
        std::function<void()> close, ProductConsult consult, ProductConsulted consulted, QWidget *parent = nullptr);

    void setData(ProductIntegration product, ProductHistoryData data);
    ProductDetailSection section() const { return section_; }
    void selectSection(ProductDetailSection section);
    bool wide() const { return wide_; }
    ProductVarnoFiscalConsultationState *consultationState() const { return consultation_; }
    ProductPhoto *photo() const { return photo_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void requestRebuild();
    void rebuild();
    bool windowIsWide() const;
    void watchWindow();

    ProductIntegration product_;
    bool compact_;
    ProductHistoryData data_;
    std::function<void()> close_;
    ProductConsult consult_;
    ProductConsulted consulted_;
    ProductDetailSection section_ = ProductDetailSection::summary;
    bool wide_ = false;
    bool rebuildPending_ = false;
    QPointer<QWidget> watchedWindow_;
    ProductVarnoFiscalConsultationState *consultation_ = nullptr;
    ProductPhoto *photo_ = nullptr;
    QBoxLayout *column_ = nullptr;
    QWidget *header_ = nullptr;
    QWidget *main_ = nullptr;
};

// The product detail's loader: a spinner while the first load runs, then the
// content (also after a later failed load) or, when the first load failed,
// the failure view.
class ProductHistoryLoader final : public QWidget {
    Q_OBJECT
public:
    ProductHistoryLoader(ProductIntegration product, bool compact, ProductHistoryLoad loadHistory,
        ProductConsult consult, std::function<void()> close, QWidget *parent = nullptr);

    ProductHistoryLoaderState *state() const { return state_; }
    ProductHistoryContent *content() const { return content_; }

private:
    void sync();

    bool compact_;
    ProductConsult consult_;
    std::function<void()> close_;
    ProductHistoryLoaderState *state_;
    QWidget *shown_ = nullptr;
    ProductHistoryContent *content_ = nullptr;
};

} // namespace varno
