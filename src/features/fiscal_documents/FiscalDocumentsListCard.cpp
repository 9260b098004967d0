/*
 * Builds the fiscal documents list card: a filter panel with chips for the active filters and a
 * form that folds open and shut, a toolbar of count chips and action buttons, the documents grid
 * or an empty state in its place, and pagination. Every part reads from one
 * FiscalDocumentsViewState that is held by reference, so the state must outlive these widgets.
 * Buttons, the grid's handlers and the pagination callbacks only call into that state. The card's
 * sync() then pulls the state back into every widget; the constructor calls it once, and it must
 * be called again after each change to the state. The card's sync passes the branches on to the
 * filter panel's sync, which syncs the form in turn.
 */
#include "features/fiscal_documents/FiscalDocumentsListCard.h"

#include "features/fiscal_documents/FiscalDocumentsFilters.h"
#include "features/fiscal_documents/FiscalDocumentsGrid.h"
#include "features/fiscal_documents/FiscalDocumentsViewState.h"
#include "helpers/PlainText.h"
#include "helpers/Saturating.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "orvella_gallery/theme/Curves.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace varno {

namespace {

// The toolbar's chips, in the order they stand.
enum ListChip { shownChip, selectedChip, xmlChip, writtenChip, outsideChip, listChipCount };

// Makes a group widget whose children wrap through a FlowLayout and hands that flow back through
// the reference. The height-for-width policy makes parent layouts ask for the group's height at
// each width.
QWidget *listGroup(QWidget *parent, FlowLayout *&flow, Qt::Alignment alignment)
{
    auto *group = new QWidget(parent);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    group->setSizePolicy(policy);
    flow = new FlowLayout(group, 10, 8);
    flow->setLineAlignment(alignment);
    return group;
}

// The toolbar's row: the left group takes the free width and the right group
// stands at the right edge. When the left group's one line and the right
// group's do not fit side by side, the right group wraps first as long as the
// left group then keeps its one line; only then does the left group wrap.
class ToolbarRowLayout final : public QLayout {
public:
    // spacing_ is the gap between the left and the right group, used in every width sum below.
    explicit ToolbarRowLayout(int spacing)
        : spacing_(spacing)
    {
    }
    // The layout owns the items it was given and deletes them with itself.
    ~ToolbarRowLayout() override { qDeleteAll(items_); }
    ToolbarRowLayout(const ToolbarRowLayout &) = delete;
    ToolbarRowLayout &operator=(const ToolbarRowLayout &) = delete;

    void addItem(QLayoutItem *item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    // An index out of range gives nullptr, which QLayout treats as the end of the items.
    QLayoutItem *takeAt(int index) override
    {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    // With fewer than two items there is nothing to arrange and the size is empty. Otherwise it is
    // both groups' one-line widths plus the gap, with the height the arrangement needs at that
    // width.
    QSize sizeHint() const override
    {
        if (items_.size() < 2)
            return {};
        const int width = left()->sizeHint().width() + spacing_ + right()->sizeHint().width();
        return { width, heightForWidth(width) };
    }
    // Same sum as sizeHint but with each group's minimum width, so the row can shrink until both
    // groups have wrapped as far as they can.
    QSize minimumSize() const override
    {
        if (items_.size() < 2)
            return {};
        const int width = left()->minimumSize().width() + spacing_ + right()->minimumSize().width();
        return { width, heightForWidth(width) };
    }
    // Records the rectangle and then places both groups, through the same arrange() that
    // heightForWidth uses for measuring.
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // The first item added is the left group and the second the right one; the card adds them in
    // that order.
    QLayoutItem *left() const { return items_.at(0); }
    QLayoutItem *right() const { return items_.at(1); }

    // Picks the right group's width. Example with a 10 px gap: leftLine 300, rightLine 200,
    // rightLeast 120, left minimum 100. At width 600, 510 fits, so the result is 200. At 450,
    // 300+10+120 = 430 fits, so the result is 140: the right group wraps and the left keeps its
    // line. At 300 it is clamp(190, 120, 200) = 190. At 200 it is clamp(90, 120, 200) = 120, and
    // the left group gets 70 and wraps.
    int rightWidth(int width) const
    {
        const int leftLine = left()->sizeHint().width();
        const int rightLine = right()->sizeHint().width();
        const int rightLeast = right()->minimumSize().width();
        if (leftLine + spacing_ + rightLine <= width)
            return rightLine;
        if (leftLine + spacing_ + rightLeast <= width)
            return width - spacing_ - leftLine;
        return std::clamp(width - spacing_ - left()->minimumSize().width(), std::min(rightLeast, width), rightLine);
    }

    // Shared by measuring (apply false) and placing (apply true), so the measured height always
    // matches the placement. The max(0, …) calls keep widths from going negative when the
    // rectangle is narrower than the gap. The right group is anchored at rect.right() + 1 -
    // rightW, flush with the right edge. The row's height is the taller group's height at its
    // width.
    int arrange(const QRect &rect, bool apply) const
    {
        if (items_.size() < 2)
            return 0;
        const int rightW = std::max(0, rightWidth(rect.width()));
        const int leftW = std::max(0, rect.width() - spacing_ - rightW);
        const int leftH = left()->heightForWidth(leftW);
        const int rightH = right()->heightForWidth(rightW);
        if (apply) {
            left()->setGeometry(QRect(rect.left(), rect.top(), leftW, leftH));
            right()->setGeometry(QRect(rect.right() + 1 - rightW, rect.top(), rightW, rightH));
        }
        return std::max(leftH, rightH);
    }

    QList<QLayoutItem *> items_;
    int spacing_;
};

} // namespace

// --- filter chip -------------------------------------------------------------

FiscalFilterChip::FiscalFilterChip(const QString &text, FiscalTone tone, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , tone_(tone)
{
    // The fixed policy holds the chip at its sizeHint. The tooltip carries the full text because
    // paintEvent may elide it.
    setObjectName(QStringLiteral("fiscalFilterChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPlainToolTip(this, text);
}

// Both sizeHint and paintEvent use this font, so the measured width and the drawn text agree. It
// takes the theme's small label font and pins it to 10 px ExtraBold.
QFont FiscalFilterChip::chipFont() const
{
    QFont font = themeOf(this).text.labelSmall.font();
    font.setPixelSize(10);
    font.setWeight(QFont::ExtraBold);
    return font;
}

QSize FiscalFilterChip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    // The 12 px added to the width is the 6 px inset on each side in paintEvent; 6 px is added to
    // the height. Both are rounded up so the text is never cut.
    return { int(std::ceil(metrics.horizontalAdvance(text_) + 12)), int(std::ceil(metrics.height() + 6)) };
}

void FiscalFilterChip::paintEvent(QPaintEvent *)
{
    const QColor color = fiscalToneColor(this, tone_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px antialiased border on pixel centres inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // One tone colour gives three strengths: 10% for the fill, 35% for the border and full for the
    // text.
    painter.fillPath(shape, withOpacity(color, 0.10));
    painter.setPen(QPen(withOpacity(color, 0.35), 1));
    painter.drawPath(shape);
    const QFont font = chipFont();
    painter.setFont(font);
    painter.setPen(color);
    // The text is elided to the width minus the two 6 px insets, so a chip squeezed below its hint
    // ends in an ellipsis.
    painter.drawText(QRectF(rect()).adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
        QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width() - 12));
}

// --- filter panel ------------------------------------------------------------

FiscalDocumentsFilterPanel::FiscalDocumentsFilterPanel(FiscalDocumentsViewState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    // Lays out a header line (icon, title, chip box, toggle) above the form holder. The holder
    // starts hidden and its opacity effect stays off except while the animation runs.
    setObjectName(QStringLiteral("fiscalDocumentsFilterPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(
        new ThemedIcon(
            QStringLiteral("outlined/filter_list"), 18, [](const QWidget *w) { return orvella(w).success; }, this),
        0, Qt::AlignVCenter);
    auto *title = new ThemedText(
        QStringLiteral("Filtros"), [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(900); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    line->addWidget(title, 0, Qt::AlignVCenter);
    line->addSpacing(4);
    chipBox_ = new QWidget(this);
    chipBox_->setObjectName(QStringLiteral("fiscalFilterChips"));
    QSizePolicy chipPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    chipPolicy.setHeightForWidth(true);
    chipBox_->setSizePolicy(chipPolicy);
    chipFlow_ = new FlowLayout(chipBox_, 4, 4);
    line->addWidget(chipBox_, 1, Qt::AlignVCenter);
    // The lambdas capture a plain pointer to the state, so they rely on the state outliving this
    // panel.
    FiscalDocumentsViewState *s = &state_;
    toggle_ = new FiscalFilterActionButton(
        QStringLiteral("Mostrar filtros"), [s] { s->toggleFilters(); }, QStringLiteral("outlined/tune"), true, this);
    toggle_->setObjectName(QStringLiteral("fiscalFiltersToggle"));
    line->addWidget(toggle_, 0, Qt::AlignVCenter);
    column->addLayout(line);

    formHolder_ = new QWidget(this);
    formHolder_->setObjectName(QStringLiteral("fiscalFiltersHolder"));
    QSizePolicy holderPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    holderPolicy.setHeightForWidth(true);
    formHolder_->setSizePolicy(holderPolicy);
    auto *holderLayout = new QVBoxLayout(formHolder_);
    holderLayout->setContentsMargins(0, 8, 0, 0);
    // The form sits in a holder with an 8 px top margin, so the animation can cap the holder's
    // height without touching the form's own layout.
    form_ = new FiscalDocumentsFilters(state_, formHolder_);
    holderLayout->addWidget(form_);
    fade_ = new QGraphicsOpacityEffect(formHolder_);
    fade_->setEnabled(false);
    formHolder_->setGraphicsEffect(fade_);
    formHolder_->hide();
    column->addWidget(formHolder_);

    // The animation runs from 0 to 1 with an ease-out curve. The same 0–1 run serves both opening
    // and closing; applyProgress reverses it for closing.
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(animationMs);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(easeOutCubicCurve());
    // Height follows the eased value. Opacity follows the plain fraction of time elapsed, which is
    // 1 when the duration is zero.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal linear = animation_->duration() > 0 ? qreal(animation_->currentTime()) / animation_->duration() : 1;
        applyProgress(value.toReal(), linear);
    });
    // When the run ends the effect is switched off and the height cap lifted. Visibility is then
    // set from open_, so a closed form ends hidden instead of zero pixels tall.
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        fade_->setEnabled(false);
        formHolder_->setMaximumHeight(QWIDGETSIZE_MAX);
        formHolder_->setVisible(open_);
    });
}

// shown is the fraction of the form on screen. The full height is what the holder's layout needs
// at its current width, with a width of at least 1. Example: full 200, eased 0.25. Opening caps
// the height at 50; closing caps it at 150.
void FiscalDocumentsFilterPanel::applyProgress(qreal eased, qreal linear)
{
    const qreal shown = open_ ? eased : 1 - eased;
    const int full = formHolder_->layout()->totalHeightForWidth(std::max(1, formHolder_->width()));
    formHolder_->setMaximumHeight(int(std::lround(full * shown)));
    fade_->setOpacity(open_ ? linear : 1 - linear);
}

// Does nothing when the form is already in the asked state. A running animation is stopped, so a
// new one starts from its first frame in the new direction.
void FiscalDocumentsFilterPanel::showForm(bool open, bool animate)
{
    if (open == open_)
        return;
    open_ = open;
    animation_->stop();
    // Without animation the form jumps straight to its end state, the same state the finished
    // handler leaves.
    if (!animate) {
        fade_->setEnabled(false);
        formHolder_->setMaximumHeight(QWIDGETSIZE_MAX);
        formHolder_->setVisible(open_);
        return;
    }
    fade_->setEnabled(true);
    formHolder_->setVisible(true);
    // Applies the first frame before starting, so opening begins collapsed and closing begins at
    // full height even before the first value arrives.
    applyProgress(0, 0);
    animation_->start();
}

bool FiscalDocumentsFilterPanel::formShown() const
{
    return open_;
}

// Sets the toggle's label and icon from the state, opens or closes the form, syncs the form, then
// rebuilds the chips only when their labels changed.
void FiscalDocumentsFilterPanel::sync(const QList<FiscalDocumentsBranch> &branches)
{
    const bool expanded = state_.filtersExpanded();
    toggle_->setLabel(expanded ? QStringLiteral("Recolher") : QStringLiteral("Mostrar filtros"),
        expanded ? QStringLiteral("outlined/expand_less") : QStringLiteral("outlined/tune"));
    // Animated only once the panel is on screen; a first draw shows the form
    // as it stands.
    showForm(expanded, isVisible());
    form_->sync(branches);

    const QStringList labels = activeFiscalDocumentFilterLabels(FiscalDocumentFilterValues::of(state_), branches);
    // chipsShown_ forces the first call to build the chips, even when the labels equal the
    // still-empty stored list.
    if (labels == chipLabels_ && chipsShown_)
        return;
    chipLabels_ = labels;
    chipsShown_ = true;
    // Each old chip is taken out of the flow before it is deleted, so the layout keeps no pointer
    // to a deleted widget.
    for (FiscalFilterChip *chip : std::as_const(chips_)) {
        chipFlow_->removeWidget(chip);
        delete chip;
    }
    chips_.clear();
    // With no active filter a single placeholder chip in the soft tone stands in the box, so the
    // box never collapses to nothing.
    if (labels.isEmpty())
        chips_.append(new FiscalFilterChip(QStringLiteral("Sem filtros ativos"), FiscalTone::textSoft, chipBox_));
    for (const QString &label : labels)
        chips_.append(new FiscalFilterChip(label, FiscalTone::info, chipBox_));
    for (FiscalFilterChip *chip : std::as_const(chips_)) {
        chipFlow_->addWidget(chip);
        chip->show();
    }
    // Tells the parent layouts that the chip box's height for its width may have changed.
    chipBox_->updateGeometry();
}

// Gives the chips' texts in the order they are shown, the placeholder included.
QStringList FiscalDocumentsFilterPanel::chipTexts() const
{
    QStringList texts;
    for (const FiscalFilterChip *chip : chips_)
        texts.append(chip->text());
    return texts;
}

// Draws the panel's background: a rounded rectangle of radius 8, the surface colour at 60%
// opacity, with a 1 px border.
void FiscalDocumentsFilterPanel::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, withOpacity(colors.surface, 0.60));
    painter.setPen(QPen(colors.border, 1));
    painter.drawPath(shape);
}

// --- pagination --------------------------------------------------------------

FiscalDocumentsPagination::FiscalDocumentsPagination(
    std::function<void(qint64)> onGoToPage, std::function<void(qint64)> onChangePageSize, QWidget *parent)
    : QWidget(parent)
    , onGoToPage_(std::move(onGoToPage))
    , onChangePageSize_(std::move(onChangePageSize))
{
    setObjectName(QStringLiteral("fiscalDocumentsPagination"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    range_ = new ThemedText(
        {}, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, this);
    range_->setObjectName(QStringLiteral("fiscalDocumentsRange"));
    QSizePolicy rangePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    rangePolicy.setHeightForWidth(true);
    range_->setSizePolicy(rangePolicy);
    row->addWidget(range_, 1, Qt::AlignVCenter);
    row->addSpacing(4);

    QList<FiscalFilterChoice> sizes;
    // Each page size serves as both the shown label and the value of its choice.
    for (const qint64 size : fiscalDocumentsPageSizes)
        sizes.append({ QString::number(size), QString::number(size) });
    pageSize_ = new FiscalFilterDropdown(
        QStringLiteral("Por pagina"), sizes, QString::number(values_.pageSize),
        [this](std::optional<QString> value) {
            bool ok = false;
            // A cleared or non-numeric choice leaves ok false, and no callback is made.
            const qint64 size = value ? value->toLongLong(&ok) : 0;
            // A change to no choice is ignored.
            if (ok && onChangePageSize_)
                onChangePageSize_(size);
        },
        false, this);
    pageSize_->setObjectName(QStringLiteral("fiscalDocumentsPageSize"));
    pageSize_->setFixedWidth(150);
    row->addWidget(pageSize_, 0, Qt::AlignVCenter);

    previous_ = OButton::outlined(QStringLiteral("outlined/chevron_left"), QStringLiteral("Anterior"), [this] {
        if (onGoToPage_)
            onGoToPage_(saturatingSubtract(values_.page, 1));
    });
    previous_->setParent(this);
    previous_->setObjectName(QStringLiteral("fiscalDocumentsPrevious"));
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    pageChip_ = new StatusChip(QStringLiteral("Pagina 1"), orvella(this).info, this);
    pageChip_->setObjectName(QStringLiteral("fiscalDocumentsPageChip"));
    row->addWidget(pageChip_, 0, Qt::AlignVCenter);
    next_ = OButton::outlined(QStringLiteral("outlined/chevron_right"), QStringLiteral("Proxima"), [this] {
        if (onGoToPage_)
            onGoToPage_(saturatingAdd(values_.page, 1));
    });
    next_->setParent(this);
    next_->setObjectName(QStringLiteral("fiscalDocumentsNext"));
    row->addWidget(next_, 0, Qt::AlignVCenter);
    // Runs last so that every child it updates already exists.
    setValues(values_);
}

void FiscalDocumentsPagination::setValues(const Values &values)
{
    values_ = values;
    range_->setText(rangeText());
    pageSize_->setValue(QString::number(values_.pageSize));
    // Previous is enabled only beyond page 1. Next needs the reply's hasNextPage and a page below
    // the qint64 maximum, so saturatingAdd never has to stop at the top.
    previous_->setLogicalEnabled(values_.page > 1);
    // A page number at the very top has no next one, whatever the reply says.
    next_->setLogicalEnabled(values_.hasNextPage && values_.page < std::numeric_limits<qint64>::max());
    pageChip_->setLabel(QStringLiteral("Pagina %1").arg(values_.page));
    // The colour is applied again on each update and on theme changes in event(), because the chip
    // holds a colour value and not a theme role.
    pageChip_->setColor(orvella(this).info);
}

QString FiscalDocumentsPagination::rangeText() const
{
    // The range wording is produced elsewhere from page, page size, filtered total and the count
    // on this page.
    return fiscalDocumentsRangeText(values_.page, values_.pageSize, values_.totalFiltered, values_.onPage);
}

bool FiscalDocumentsPagination::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        pageChip_->setColor(orvella(this).info);
    return QWidget::event(event);
}

// --- list card ---------------------------------------------------------------

FiscalDocumentsListCard::FiscalDocumentsListCard(FiscalDocumentsViewState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    // Stacks the filter panel, the toolbar row, the grid with its empty state, and the pagination
    // inside one card with 16 px margins and 12 px between parts.
    setObjectName(QStringLiteral("fiscalDocumentsListCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *card = TintedBox::card(this);
    outer->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    filterPanel_ = new FiscalDocumentsFilterPanel(state_, card);
    column->addWidget(filterPanel_);

    FiscalDocumentsViewState *s = &state_;
    auto *toolbar = new ToolbarRowLayout(10);
    FlowLayout *leftFlow = nullptr;
    FlowLayout *rightFlow = nullptr;
    QWidget *left = listGroup(card, leftFlow, Qt::AlignLeft);
    left->setObjectName(QStringLiteral("fiscalDocumentsToolbarLeft"));
    QWidget *right = listGroup(card, rightFlow, Qt::AlignRight);
    right->setObjectName(QStringLiteral("fiscalDocumentsToolbarRight"));
    // Creates one chip for each ListChip value, in enum order, so sync can reach each chip by its
    // enum index.
    for (int i = 0; i < listChipCount; ++i) {
        auto *chip = new StatusChip({}, orvella(card).info, left);
        chip->setObjectName(QStringLiteral("fiscalDocumentsCountChip"));
        chips_.append(chip);
        leftFlow->addWidget(chip);
    }
    // Reparents each button into its group, names it, adds it to that group's flow and returns it
    // so it can be stored in its member.
    const auto button = [](QWidget *group, FlowLayout *flow, const QString &name, OButton *made) {
        made->setParent(group);
        made->setObjectName(name);
        flow->addWidget(made);
        return made;
    };
    send_ = button(left, leftFlow, QStringLiteral("fiscalSendToFiscalEntry"),
        new OButton(
            QStringLiteral("Enviar p/ escrituracao"),
            [s] { return s->runFiscalEntryAction(fiscal_documents::sendToFiscalEntry); },
            QStringLiteral("outlined/assignment_returned"), OButtonVariant::filled));
    send_->setToolTip(QStringLiteral("Envia os XMLs selecionados para a VarnoFiscal processar na escrituração."));
    launch_ = button(left, leftFlow, QStringLiteral("fiscalLaunchInVireveve"),
        new OButton(
            QStringLiteral("Lancar no Vireveve"),
            [s] { return s->runFiscalEntryAction(fiscal_documents::launchInVireveve); },
            QStringLiteral("outlined/playlist_add_check"), OButtonVariant::filled));
    launch_->setToolTip(
        QStringLiteral("Inclui os XMLs selecionados na escrituração e tenta lançar direto no Vireveve."));
    xml_ = button(left, leftFlow, QStringLiteral("fiscalSelectedXml"),
        OButton::outlined(QStringLiteral("outlined/description"), QStringLiteral("XML selecionadas"),
            [s] { return s->downloadSelectedDocuments(fiscal_documents::xmlFile); }));
    danfe_ = button(left, leftFlow, QStringLiteral("fiscalSelectedDanfe"),
        OButton::outlined(QStringLiteral("outlined/picture_as_pdf"), QStringLiteral("DANFE selecionadas"),
            [s] { return s->downloadSelectedDocuments(fiscal_documents::danfeFile); }));
    danfe_->setToolTip(QStringLiteral("Abre um download de DANFE para cada nota selecionada."));

    consult_ = button(right, rightFlow, QStringLiteral("fiscalConsultSefaz"),
        new OButton(
            QStringLiteral("Consultar SEFAZ"), [s] { return s->consultReadyBranches(); },
            QStringLiteral("outlined/cloud_sync"), OButtonVariant::filled));
    consult_->setToolTip(QStringLiteral("Consulta a SEFAZ em todas as filiais com certificado A1 pronto."));
    branches_ = button(right, rightFlow, QStringLiteral("fiscalMonitoredBranches"),
        OButton::outlined(QStringLiteral("outlined/store"), QStringLiteral("Filiais monitoradas"),
            [s] { s->showMonitoredBranches(); }));
    branches_->setToolTip(QStringLiteral("Abre as filiais monitoradas pelo motor fiscal."));
    refresh_ = button(right, rightFlow, QStringLiteral("fiscalRefresh"),
        OButton::outlined(QStringLiteral("outlined/refresh"), QStringLiteral("Atualizar"), [s] { s->refresh(); }));
    refresh_->setToolTip(QStringLiteral("Recarrega filiais, NSU e documentos gravados."));
    // Left must be added before right, since ToolbarRowLayout treats the first item as the left
    // group.
    toolbar->addWidget(left);
    toolbar->addWidget(right);
    column->addLayout(toolbar);

    grid_ = new FiscalDocumentsGrid(card);
    // Maps the grid's events onto state calls. The results of the details, download and manifest
    // calls are discarded, since progress comes back through the state and sync.
    grid_->setHandlers({
        .onSelectPage = [s](std::optional<bool> selected) { s->selectPage(selected); },
        .onSelectDocument = [s](const QString &key, bool selected) { s->setDocumentSelected(key, selected); },
        .onViewDetails = [s](const FiscalDocumentItem &document) { (void)s->viewDocumentDetails(document); },
        .onDownload = [s](const FiscalDocumentItem &document,
                          const QString &kind) { (void)s->downloadDocument(document, kind); },
        .onManifest = [s](const FiscalDocumentItem &document,
                          const QString &code) { (void)s->manifestDocument(document, code); },
        .onCopy = [s](const QString &text) { s->copy(text); },
    });
    // The scroll offset is read from the state and written back on every scroll, so a newly built
    // card reopens at the same place.
    grid_->setScrollOffset(state_.documentsScrollOffset());
    grid_->setOnScrolled([s](int offset) { s->setDocumentsScrollOffset(offset); });
    column->addWidget(grid_);
    empty_ = new InlineEmptyState(QStringLiteral("outlined/receipt"),
        QStringLiteral("Nenhum documento fiscal encontrado para este filtro."), card);
    empty_->setObjectName(QStringLiteral("fiscalDocumentsEmpty"));
    column->addWidget(empty_);

    pagination_ = new FiscalDocumentsPagination(
        [s](qint64 page) { s->goToDocumentsPage(page); }, [s](qint64 size) { s->changeDocumentsPageSize(size); }, card);
    column->addWidget(pagination_);
    // Fills every widget from the state before the card is first shown.
    sync();
}

// Uses isHidden, which reflects only the chip's own hidden flag, so the result is right even
// before the card is on screen. Chips come back in enum order.
QList<StatusChip *> FiscalDocumentsListCard::shownChips() const
{
    QList<StatusChip *> shown;
    for (StatusChip *chip : chips_)
        if (!chip->isHidden())
            shown.append(chip);
    return shown;
}

void FiscalDocumentsListCard::sync()
{
    const FiscalDocumentsOverview overview = state_.overviewInEffect();
    filterPanel_->sync(overview.branches);

    // The rows are replaced only when another page arrived; a selection or a
    // busy mark repaints them where they stand.
    if (!gridFilled_ || shownRevision_ != state_.overviewRevision()) {
        gridFilled_ = true;
        shownRevision_ = state_.overviewRevision();
        grid_->setDocuments(overview.documents);
    }
    // Marks (the selection, the document being manifested, the one whose details are open) are
    // passed on every sync, so they change without the rows being replaced.
    grid_->setMarks({ state_.selectedKeys(), state_.manifestingKey(), state_.detailsKey() });
    const bool empty = overview.documents.isEmpty();
    grid_->setVisible(!empty);
    empty_->setVisible(empty);

    // Counts for the chips and buttons come from the documents on this page against the selected
    // keys.
    counts_ = fiscalDocumentsSelectionCounts(overview.documents, state_.selectedKeys());
    const AppOrvellaColors &colors = orvella(this);
    const auto chip = [this](int which, bool shown, const QString &label, const QColor &color) {
        StatusChip *view = chips_[which];
        view->setLabel(label);
        view->setColor(color);
        view->setVisible(shown);
    };
    // The shown chip is always visible. The selected and XML chips appear only with a selection,
    // and the XML chip turns to the warning colour when some selected documents lack XML. Example:
    // 5 selected, 3 with XML gives "3 com XML" in warning.
    chip(shownChip, true,
        QStringLiteral("%1 exibida(s) de %2").arg(counts_.onPage).arg(overview.documentsTotalFiltered), colors.info);
    chip(selectedChip, counts_.selected > 0, QStringLiteral("%1 selecionada(s)").arg(counts_.selected), colors.success);
    chip(xmlChip, counts_.selected > 0, QStringLiteral("%1 com XML").arg(counts_.withXml),
        counts_.withXml == counts_.selected ? colors.success : colors.warning);
    chip(writtenChip, counts_.alreadyWritten > 0, QStringLiteral("%1 ja escriturada(s)").arg(counts_.alreadyWritten),
        colors.textSoft);
    // Shown only when documents with XML outnumber model 55 ones. Example: withXml 4 and model55 3
    // gives "1 fora do modelo 55".
    chip(outsideChip, counts_.withXml > counts_.model55,
        QStringLiteral("%1 fora do modelo 55").arg(counts_.withXml - counts_.model55), colors.danger);

    // While any action runs, both entry buttons are disabled, but only the running one shows its
    // busy label and spinner.
    const std::optional<QString> &running = state_.runningAction();
    const bool sending = running && *running == fiscal_documents::sendToFiscalEntry;
    const bool launching = running && *running == fiscal_documents::launchInVireveve;
    send_->setLabel(sending ? QStringLiteral("Enviando") : QStringLiteral("Enviar p/ escrituracao"));
    send_->setLoading(sending);
    send_->setLogicalEnabled(counts_.withXml > 0 && !running);
    launch_->setLabel(launching ? QStringLiteral("Lancando") : QStringLiteral("Lancar no Vireveve"));
    launch_->setLoading(launching);
    launch_->setLogicalEnabled(counts_.launchable > 0 && !running);
    xml_->setLogicalEnabled(counts_.selected > 0);
    danfe_->setLogicalEnabled(counts_.selected > 0);

    // Consulting and loading each disable their own button and switch it to a busy label.
    const bool consulting = state_.consultingAll();
    consult_->setLabel(consulting ? QStringLiteral("Consultando") : QStringLiteral("Consultar SEFAZ"));
    consult_->setLoading(consulting);
    consult_->setLogicalEnabled(!consulting);
    const bool loading = state_.loading();
    refresh_->setLabel(loading ? QStringLiteral("Atualizando") : QStringLiteral("Atualizar"));
    refresh_->setLoading(loading);
    refresh_->setLogicalEnabled(!loading);

    // A narrow card wraps the toolbar's buttons onto more lines instead of
    // cutting their labels.
    for (OButton *button : { send_, launch_, xml_, danfe_, consult_, branches_, refresh_ })
        button->setMinimumWidth(button->sizeHint().width());

    // Pagination gets the page, page size, filtered total, whether there is a next page, and the
    // count of rows on this page.
    pagination_->setValues({ overview.documentsPage, overview.documentsPageSize, overview.documentsTotalFiltered,
        overview.documentsHasNextPage, qint64(overview.documents.size()) });
}

} // namespace varno
