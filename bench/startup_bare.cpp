// A bare Qt Widgets window of the console's size, the yardstick for the
// console's own start: its first frame, then the same products page asked of
// the monitor, parsed by Qt's own reader and shown in a table (see
// StartMarks).

#include "FirstFrame.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTableWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StartMarks<QStackedWidget> marks(QStringLiteral("bareTable"), QStringLiteral("/api/monitor/products?"));
    app.installEventFilter(&marks);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QStackedWidget window;
    window.resize(1280, 800);
    window.show();
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(
        QNetworkRequest(QUrl(QStringLiteral("http://localhost:5038/api/monitor/products?page=0&pageSize=50"))));
    QObject::connect(reply, &QNetworkReply::finished, &window, [reply, &window] {
        const QJsonArray products =
            QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("products")).toArray();
        auto *table = new QTableWidget(int(products.size()), 4, &window);
        table->setObjectName(QStringLiteral("bareTable"));
        for (int row = 0; row < products.size(); ++row) {
            const QJsonObject product = products[row].toObject();
            int column = 0;
            for (const char *key : { "code", "description", "ean", "branch" })
                table->setItem(row, column++, new QTableWidgetItem(product.value(QLatin1String(key)).toString()));
        }
        window.addWidget(table);
        window.setCurrentWidget(table);
        reply->deleteLater();
    });
    return app.exec();
}
