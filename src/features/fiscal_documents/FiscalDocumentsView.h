#pragma once

#include "features/MonitorScreens.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace varno {

class FiscalDocumentsViewState;
class ViewRebuild;

// The fiscal-documents screen: a vertically scrolling column drawn from its
// state object, which loads the overview as soon as the screen is built. The
// cards are drawn afresh from the state on each of its changes.
class FiscalDocumentsView final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsView(QWidget *parent = nullptr);
    ~FiscalDocumentsView() override;

    FiscalDocumentsViewState &state() const { return *state_; }

private:
    void rebuildCards();

    FiscalDocumentsViewState *state_;
    QScrollArea *scroll_ = nullptr;
    QWidget *content_ = nullptr;
    QVBoxLayout *contentLayout_ = nullptr;
    QWidget *cards_ = nullptr;
    ViewRebuild *rebuild_ = nullptr;
};

} // namespace varno
