#pragma once

#include "models/CfopPendingRule.h"

#include <QCoroTask>

#include <QList>
#include <QWidget>

#include <functional>

namespace varno {

class CircularSpinner;
class FlowLayout;
class OActionButton;
class OButton;
class ThemedIcon;
class ThemedText;
class TintedBox;

// The pending CFOP rules above the CFOP rules: what no row covers yet, each
// with "Criar regra sugerida", and the reload of the list.
class PendingCfopRulesPanel final : public QWidget {
    Q_OBJECT
public:
    PendingCfopRulesPanel(std::function<QCoro::Task<>()> refresh, QWidget *parent = nullptr);
    void showRules(const QList<CfopPendingRule> &rules, bool loading, bool enabled,
        const std::function<void(const CfopPendingRule &)> &create);

    QString title() const;
    int tileCount() const;
    QList<OButton *> createButtons() const { return createButtons_; }

private:
    void rebuildTiles();

    TintedBox *box_ = nullptr;
    ThemedIcon *icon_ = nullptr;
    ThemedText *title_ = nullptr;
    ThemedText *subtitle_ = nullptr;
    OActionButton *refresh_ = nullptr;
    CircularSpinner *spinner_ = nullptr;
    QWidget *tiles_ = nullptr;
    FlowLayout *flow_ = nullptr;
    ThemedText *more_ = nullptr;
    bool hasRules_ = false;
    bool styled_ = false;
    QList<CfopPendingRule> shownRules_;
    QList<OButton *> createButtons_;
    std::function<void(const CfopPendingRule &)> create_;
};

} // namespace varno
