#pragma once

#include "features/fiscal_documents/FiscalDocumentsFormat.h"
#include "features/fiscal_documents/FiscalDocumentsListTexts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace varno {

class FiscalDocumentsFilters;
class FiscalDocumentsGrid;
class FiscalDocumentsViewState;
class FiscalFilterActionButton;
class FiscalFilterDropdown;
class FlowLayout;
class InlineEmptyState;
class OButton;
class StatusChip;
class ThemedText;

// A small filter chip: 10 px heavy text in its tone, on the tone at 10 %,
// outlined at 35 %.
class FiscalFilterChip final : public QWidget {
    Q_OBJECT
public:
    FiscalFilterChip(const QString &text, FiscalTone tone, QWidget *parent = nullptr);
    QString text() const { return text_; }
    FiscalTone tone() const { return tone_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    QString text_;
    FiscalTone tone_;
};

// The strip above the list: the active filters as chips (following the form
// as it is typed) and the button that opens or closes the form, which
// cross-fades in while the strip's height follows.
class FiscalDocumentsFilterPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr int animationMs = 180;

    explicit FiscalDocumentsFilterPanel(FiscalDocumentsViewState &state, QWidget *parent = nullptr);

    void sync(const QList<FiscalDocumentsBranch> &branches);
    QStringList chipTexts() const;
    QList<FiscalFilterChip *> chips() const { return chips_; }
    FiscalFilterActionButton *toggleButton() const { return toggle_; }
    FiscalDocumentsFilters *form() const { return form_; }
    // Whether the form is open (or opening) on screen.
    bool formShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showForm(bool open, bool animate);
    void applyProgress(qreal eased, qreal linear);

    FiscalDocumentsViewState &state_;
    QWidget *chipBox_;
    FlowLayout *chipFlow_;
    QList<FiscalFilterChip *> chips_;
    QStringList chipLabels_;
    bool chipsShown_ = false;
    FiscalFilterActionButton *toggle_;
    QWidget *formHolder_;
    FiscalDocumentsFilters *form_;
    QGraphicsOpacityEffect *fade_;
    QVariantAnimation *animation_;
    bool open_ = false;
};

// The row under the list: the range text, the page size and the page
// buttons. It shows the values it is given and calls its handlers.
class FiscalDocumentsPagination final : public QWidget {
    Q_OBJECT
public:
    struct Values {
        qint64 page = 1;
        qint64 pageSize = 50;
        qint64 totalFiltered = 0;
        bool hasNextPage = false;
        qint64 onPage = 0;
        bool operator==(const Values &) const = default;
    };
    FiscalDocumentsPagination(std::function<void(qint64 page)> onGoToPage,
        std::function<void(qint64 pageSize)> onChangePageSize, QWidget *parent = nullptr);

    void setValues(const Values &values);
    const Values &values() const { return values_; }
    QString rangeText() const;
    FiscalFilterDropdown *pageSizeField() const { return pageSize_; }
    OButton *previousButton() const { return previous_; }
    OButton *nextButton() const { return next_; }
    StatusChip *pageChip() const { return pageChip_; }

protected:
    bool event(QEvent *event) override;

private:
    Values values_;
    std::function<void(qint64)> onGoToPage_;
    std::function<void(qint64)> onChangePageSize_;
    ThemedText *range_;
    FiscalFilterDropdown *pageSize_;
    OButton *previous_;
    StatusChip *pageChip_;
    OButton *next_;
};

// The lower card of the screen: filter panel, toolbar of counters and
// actions, the grid (or the empty message) and the pagination. It draws the
// state on sync() and calls the state's handlers; a sync updates its parts
// in place (the grid's rows are replaced only when a new page arrived).
class FiscalDocumentsListCard final : public QWidget {
    Q_OBJECT
public:
    explicit FiscalDocumentsListCard(FiscalDocumentsViewState &state, QWidget *parent = nullptr);

    void sync();

    FiscalDocumentsFilterPanel *filterPanel() const { return filterPanel_; }
    FiscalDocumentsGrid *grid() const { return grid_; }
    InlineEmptyState *emptyState() const { return empty_; }
    FiscalDocumentsPagination *pagination() const { return pagination_; }
    const FiscalDocumentsSelectionCounts &counts() const { return counts_; }
    // The toolbar's chips shown, left to right.
    QList<StatusChip *> shownChips() const;
    OButton *sendButton() const { return send_; }
    OButton *launchButton() const { return launch_; }
    OButton *xmlButton() const { return xml_; }
    OButton *danfeButton() const { return danfe_; }
    OButton *consultButton() const { return consult_; }
    OButton *branchesButton() const { return branches_; }
    OButton *refreshButton() const { return refresh_; }

private:
    FiscalDocumentsViewState &state_;
    FiscalDocumentsFilterPanel *filterPanel_;
    QList<StatusChip *> chips_;
    OButton *send_;
    OButton *launch_;
    OButton *xml_;
    OButton *danfe_;
    OButton *consult_;
    OButton *branches_;
    OButton *refresh_;
    FiscalDocumentsGrid *grid_;
    InlineEmptyState *empty_;
    FiscalDocumentsPagination *pagination_;
    FiscalDocumentsSelectionCounts counts_;
    quint64 shownRevision_ = 0;
    bool gridFilled_ = false;
};

} // namespace varno
