#pragma once

#include "features/MonitorScreens.h"

#include <QWidget>

class QScrollArea;

namespace varno {

class FiscalDocumentsListCard;
class FiscalDocumentsSummary;
class FiscalDocumentsViewState;
class ViewRebuild;

// The fiscal-documents screen: a vertically scrolling column with the summary
// card and, 16 below it, the list card, drawn from its state object, which
// loads the overview as soon as the screen is built. Each change of the
// state updates both cards in place, once per turn of the event loop.
class FiscalDocumentsView final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsView(QWidget *parent = nullptr);
    ~FiscalDocumentsView() override;

    FiscalDocumentsViewState &state() const { return *state_; }
    FiscalDocumentsSummary *summary() const { return summary_; }
    FiscalDocumentsListCard *listCard() const { return listCard_; }
    QScrollArea *scrollArea() const { return scroll_; }
    // Draws the state now (a change of the state asks for it on the next
    // turn of the event loop).
    void sync();

private:
    FiscalDocumentsViewState *state_;
    QScrollArea *scroll_ = nullptr;
    FiscalDocumentsSummary *summary_ = nullptr;
    FiscalDocumentsListCard *listCard_ = nullptr;
    ViewRebuild *rebuild_ = nullptr;
};

} // namespace varno
