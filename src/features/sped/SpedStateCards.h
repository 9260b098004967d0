#pragma once

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

namespace varno {

class OButton;
class ThemedText;

// The three cards that stand in for the module's data: a load under way, no
// blocks from the engine, and a failure with its retry.
class SpedLoadingCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString text = QStringLiteral("Carregando dados reais do motor SPED...");
    explicit SpedLoadingCard(QWidget *parent = nullptr);
};

class SpedEmptyCard final : public QWidget {
    Q_OBJECT
public:
    static inline const QString text =
        QStringLiteral("O motor SPED nao retornou blocos para este modulo. Nenhum dado demonstrativo foi exibido.");
    explicit SpedEmptyCard(QWidget *parent = nullptr);
};

class SpedErrorCard final : public QWidget {
    Q_OBJECT
public:
    SpedErrorCard(std::function<QCoro::Task<>()> onRetry, QWidget *parent = nullptr);
    void setMessage(const QString &message);
    QString message() const;
    OButton *retryButton() const { return retry_; }

private:
    ThemedText *message_ = nullptr;
    OButton *retry_ = nullptr;
};

} // namespace varno
