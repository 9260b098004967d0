/*
 * Builds the dashboard screen: an owner summary box, a lock panel and a panel of branch tiles,
 * stacked in a scroll area. Any change of data rebuilds the whole content widget from the held
 * branches, diagnostics and lock, swaps it into the scroll area and restores the vertical scroll
 * position. Labels that show how long ago something happened are registered with a
 * RelativeTimeLabels object. Each comes with the times it depends on and a function that
 * recomputes its text through the summary functions. The registry is cleared at each rebuild
 * before the new labels are tracked.
 */
#include "features/dashboard/DashboardView.h"

#include "features/dashboard/DashboardSummary.h"
#include "helpers/Texts.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FlowLayout.h"
#include "widgets/InlineStates.h"
#include "widgets/RelativeTimeLabels.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/StateColor.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewLabels.h"
#include "widgets/ViewRebuild.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QHash>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace varno {

namespace {

using ColorOf = std::function<QColor(const QWidget *)>;

// A round badge tinted with a tone, holding an icon.
class RoundBadge final : public QWidget {
public:
    // Tone and icon colour are functions of the widget, called on each paint.
    RoundBadge(QString icon, ColorOf tone, ColorOf iconColor, QWidget *parent)
        : QWidget(parent)
        , icon_(std::move(icon))
        , tone_(std::move(tone))
        , iconColor_(std::move(iconColor))
    {
        setFixedSize(32, 32);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The circle is the tone at 18 percent opacity, with no outline.
        painter.setBrush(withOpacity(tone_(this), 0.18));
        painter.drawEllipse(QRectF(rect()));
        // An 18 px icon placed 7 px in from each edge is centred in the 32 px badge.
        paintMaterialIcon(painter, QRectF(7, 7, 18, 18), icon_, iconColor_(this));
    }

private:
    QString icon_;
    ColorOf tone_;
    ColorOf iconColor_;
};

// Builds a muted box with a label, a bold value and a detail line that is left out when empty.
// When valueOut is given, it receives the value label so the caller can track it.
QWidget *metric(
    QWidget *parent, const QString &label, const QString &value, const QString &detail, QLabel **valueOut = nullptr)
{
    auto *box = TintedBox::muted(parent);
    box->setObjectName(QStringLiteral("dashboardMetric"));
    const Theme &theme = themeOf(parent);
    const AppOrvellaColors &colors = orvella(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addWidget(viewLabel(box, label, theme.text.labelSmall, colors.textSoft, false));
    QLabel *valueLabel = viewLabel(box, value, theme.text.labelLarge.withWeight(800), colors.text, false);
    valueLabel->setObjectName(QStringLiteral("metricValue"));
    column->addWidget(valueLabel);
    if (valueOut)
        *valueOut = valueLabel;
    if (!detail.isEmpty())
        column->addWidget(viewLabel(box, detail, theme.text.labelSmall, colors.textSoft, false));
    return box;
}

QWidget *ownerSummaryBox(QWidget *parent, const QList<BranchConfig> &branches, const OwnerSummary &summary,
    RelativeTimeLabels &relativeTimes)
{
    // The warning flag picks the tone, the tint strengths, the badge icon and both texts.
    const bool warning = summary.warning();
    const ColorOf tone = warning ? ColorOf([](const QWidget *w) { return orvella(w).warning; })
                                 : ColorOf([](const QWidget *w) { return orvella(w).success; });
    TintedBox *box = TintedBox::tone(tone, warning ? 0.12 : 0.10, warning ? 0.45 : 0.35, parent);
    box->setObjectName(QStringLiteral("ownerSummary"));
    const Theme &theme = themeOf(parent);
    const AppOrvellaColors &colors = orvella(parent);
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(16, 14, 16, 14);
    auto *row = new ResponsiveRow(760, box);
    row->boxLayout()->setSpacing(14);
    outer->addWidget(row);

    auto *texts = new QWidget(row);
    auto *textsRow = new QHBoxLayout(texts);
    textsRow->setContentsMargins(0, 0, 0, 0);
    textsRow->setSpacing(12);
    textsRow->addWidget(warning ? new RoundBadge(
                            QStringLiteral("filled/priority_high"), tone,
                            [](const QWidget *w) { return themeOf(w).scheme.secondary; }, texts)
                                : new RoundBadge(
                                    QStringLiteral("filled/check"), tone,
                                    [](const QWidget *w) { return themeOf(w).scheme.primary; }, texts),
        0, Qt::AlignTop);
    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    QLabel *title = viewLabel(texts,
        warning ? QStringLiteral("Há avisos nos resultados operacionais")
                : QStringLiteral("Cadastro de filiais carregado"),
        theme.text.titleSmall.withWeight(800), colors.text);
    title->setObjectName(QStringLiteral("ownerSummaryTitle"));
    textColumn->addWidget(title);
    QLabel *subtitle = viewLabel(texts,
        warning ? QString::number(summary.attentionCount) + QStringLiteral(" filial(is) com atenção.")
                : QStringLiteral("Veja os resultados de envio e aplicação por filial."),
        theme.text.bodyMedium, theme.scheme.onSurfaceVariant);
    subtitle->setObjectName(QStringLiteral("ownerSummarySubtitle"));
    textColumn->addWidget(subtitle);
    textColumn->addStretch(1);
    textsRow->addLayout(textColumn, 1);
    row->boxLayout()->addWidget(texts, 1);

    auto *metrics = new QWidget(row);
    auto *flow = new FlowLayout(metrics, 8, 8);
    const QString unchecked = QStringLiteral("Não verificado");
    // Shows enabled branches over all branches, so 3 of 5 enabled reads 3/5.
    flow->addWidget(metric(metrics, QStringLiteral("Filiais"),
        QStringLiteral("%1/%2").arg(summary.enabledBranchCount).arg(summary.branchCount), {}));
    // Totals appear only when every branch has a checked diagnostic, so a sum over only some
    // branches is never shown as the whole.
    flow->addWidget(metric(metrics, QStringLiteral("Documentos pendentes"),
        summary.allChecked ? QString::number(summary.pendingDocumentTotal) : unchecked, {}));
    flow->addWidget(metric(metrics, QStringLiteral("Falhas de aplicação (30 dias)"),
        summary.allChecked ? formatOperationalCount(summary.failedApplicationTotal) : unchecked, {}));
    QLabel *lastSync = nullptr;
    flow->addWidget(metric(
        metrics, QStringLiteral("Cadastro carregado"), summary.lastSyncValue, summary.lastSyncDetail, &lastSync));
    // The last-read label depends on every branch's read time. The lambda holds its own copy of
    // the list, so the text is recomputed from the branches of this build.
    QList<QDateTime> syncTimes;
    for (const BranchConfig &branch : branches)
        syncTimes.append(branch.lastSync);
    relativeTimes.track(lastSync, syncTimes, [branches] { return lastSyncValue(branches); });
    // When laid out as a row, the metrics align to the right; otherwise they align to the left.
    row->setOnSwitch([flow](bool isRow) { flow->setLineAlignment(isRow ? Qt::AlignRight : Qt::AlignLeft); });
    row->boxLayout()->addWidget(metrics, 1);
    return box;
}

QWidget *lockPanel(QWidget *parent, const VarnoFiscalLockStatus &lock, RelativeTimeLabels &relativeTimes)
{
    // An active lock is shown in the warning tone, a free one in the success tone.
    const ColorOf tone = lock.isActive ? ColorOf([](const QWidget *w) { return orvella(w).warning; })
                                       : ColorOf([](const QWidget *w) { return orvella(w).success; });
    TintedBox *box = TintedBox::tone(tone, 0.10, 0.35, parent);
    box->setObjectName(QStringLiteral("lockPanel"));
    const Theme &theme = themeOf(parent);
    const LockPanelTexts texts = lockPanelTexts(lock);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(
        new ThemedIcon(lock.isActive ? QStringLiteral("outlined/lock_clock") : QStringLiteral("outlined/lock_open"), 22,
            tone, box),
        0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *title = viewLabel(box, texts.title, theme.text.titleSmall.withWeight(800), orvella(parent).text);
    title->setObjectName(QStringLiteral("lockTitle"));
    column->addWidget(title);
    // "Ultimo sinal" tells how long ago the lock's heartbeat was.
    QList<QDateTime> heartbeat;
    // The list stays empty when the lock has no heartbeat.
    if (lock.heartbeatAt)
        heartbeat.append(*lock.heartbeatAt);
    QLabel *first = viewLabel(box, texts.firstLine, theme.text.bodyMedium, theme.scheme.onSurfaceVariant);
    first->setObjectName(QStringLiteral("lockFirstLine"));
    column->addWidget(first);
    // The text is recomputed from a copy of the lock, so the whole first line, message or facts,
    // is rebuilt each time.
    relativeTimes.track(first, heartbeat, [lock] { return lockPanelTexts(lock).firstLine; });
    // A second line exists only when the lock has a message and the facts are not empty.
    if (!texts.secondLine.isEmpty()) {
        QLabel *second = viewLabel(box, texts.secondLine, theme.text.bodyMedium, theme.scheme.onSurfaceVariant);
        second->setObjectName(QStringLiteral("lockSecondLine"));
        column->addWidget(second);
        relativeTimes.track(second, heartbeat, [lock] { return lockPanelTexts(lock).secondLine; });
    }
    row->addLayout(column, 1);
    return box;
}

QWidget *stateBadge(QWidget *parent, HealthState state, const QString &label)
{
    const ColorOf tone = [state](const QWidget *w) { return stateColor(w, state); };
    TintedBox *box = TintedBox::tone(tone, 0.12, 0.28, parent);
    box->setObjectName(QStringLiteral("stateBadge"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 8, 3);
    row->addWidget(
        viewLabel(box, label, themeOf(parent).text.labelSmall.withWeight(800), stateColor(parent, state), false));
    // Fixed both ways so the badge keeps its size hint beside the elided name.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

// When labelOut is given, it receives the chip's text label.
QWidget *tinyInfoChip(QWidget *parent, const QString &icon, const QString &label, QLabel **labelOut = nullptr)
{
    auto *box = TintedBox::muted(parent);
    box->setObjectName(QStringLiteral("tinyInfoChip"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(5);
    row->addWidget(new ThemedIcon(
        icon, 14, [](const QWidget *w) { return orvella(w).textSoft; }, box));
    QLabel *text =
        viewLabel(box, label, themeOf(parent).text.labelSmall.withWeight(700), orvella(parent).textSoft, false);
    row->addWidget(text);
    if (labelOut)
        *labelOut = text;
    return box;
}

QWidget *branchTile(
    QWidget *parent, const BranchConfig &branch, const BranchDiagnostic *diagnostic, RelativeTimeLabels &relativeTimes)
{
    // Every tile text, and the health state that colours the tile, comes from branchTileTexts.
    const BranchTileTexts texts = branchTileTexts(branch, diagnostic);
    const HealthState state = texts.state;
    TintedBox *box = TintedBox::tone([state](const QWidget *w) { return stateColor(w, state); }, 0.06, 0.35, parent);
    box->setObjectName(QStringLiteral("branchTile"));
    // Ignored horizontally, so the tile's width comes from the grid rather than from its contents'
    // size hint.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const Theme &theme = themeOf(parent);
    const AppOrvellaColors &colors = orvella(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    first->addWidget(new ThemedIcon(
        QStringLiteral("outlined/storefront"), 18, [state](const QWidget *w) { return stateColor(w, state); }, box));
    // An eliding label lets a long branch name shorten instead of widening the tile.
    auto *name = new ElidedLabel(box);
    name->setObjectName(QStringLiteral("branchTileName"));
    name->setTextFont(theme.text.labelLarge.withWeight(800).font());
    name->setText(branch.name);
    first->addWidget(name, 1);
    first->addWidget(stateBadge(box, state, texts.badge));
    column->addLayout(first);
    column->addWidget(viewLabel(box, branch.cnpj, theme.text.bodySmall, colors.textSoft));
    auto *chips = new QWidget(box);
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->addWidget(tinyInfoChip(chips, QStringLiteral("outlined/key"), texts.keyChip));
    QLabel *sync = nullptr;
    flow->addWidget(tinyInfoChip(chips, QStringLiteral("outlined/schedule"), texts.syncChip, &sync));
    // tinyInfoChip has set sync, since its address was passed.
    sync->setObjectName(QStringLiteral("branchTileSync"));
    // The read time is captured by value, so the chip's text is recomputed from this branch's
    // time.
    relativeTimes.track(sync, { branch.lastSync }, [lastSync = branch.lastSync] { return syncChipText(lastSync); });
    flow->addWidget(tinyInfoChip(chips, QStringLiteral("outlined/description"), texts.documentsChip));
    flow->addWidget(tinyInfoChip(chips, QStringLiteral("outlined/rule"), texts.applicationsChip));
    column->addWidget(chips);
    // The diagnostic's trimmed summary shows at most two lines and is left out when empty.
    if (!texts.summary.isEmpty()) {
        QLabel *summary = viewLabel(box, texts.summary, theme.text.bodySmall, colors.textSoft);
        summary->setObjectName(QStringLiteral("branchTileSummary"));
        limitLines(summary, 2);
        column->addWidget(summary);
    }
    return box;
}

QWidget *branchPanel(QWidget *parent, const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
    RelativeTimeLabels &relativeTimes)
{
    TintedBox *card = TintedBox::card(parent);
    card->setObjectName(QStringLiteral("branchHealthPanel"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(new SectionTitle(QStringLiteral("outlined/storefront"), QStringLiteral("Filiais cadastradas"),
        QStringLiteral("Cadastro da filial e resultados operacionais registrados."), card));
    // Without branches, the panel holds only the empty state and no grid.
    if (branches.isEmpty()) {
        column->addWidget(new InlineEmptyState(QStringLiteral("outlined/storefront"),
            QStringLiteral("Nenhuma filial real carregada. Valide o Vireveve para "
                           "iniciar a leitura das empresas."),
            card));
        return card;
    }
    // Of two diagnostics of one branch the later wins.
    QHash<QString, const BranchDiagnostic *> byBranch;
    // The pointers refer into diagnostics and are used only while this build runs.
    for (const BranchDiagnostic &diagnostic : diagnostics)
        byBranch.insert(diagnostic.branchId, &diagnostic);
    // The grid is given branchTileColumns, which maps a width to 1, 2 or 3 columns.
    auto *grid = new TileGrid(branchTileColumns, card);
    grid->setObjectName(QStringLiteral("branchTiles"));
    // A tile is a dozen widgets, and widgets cost more than their number to
    // paint (each one looks at its siblings).
    const qsizetype shown = std::min(branches.size(), branchEntriesShown);
    // Only the first shown branches, in list order, get tiles.
    for (qsizetype i = 0; i < shown; ++i)
        grid->addTile(branchTile(grid, branches.at(i), byBranch.value(branches.at(i).id, nullptr), relativeTimes));
    column->addWidget(grid);
    // When tiles were cut, a line tells how many of the branches are shown.
    if (branches.size() > shown) {
        QLabel *more = viewLabel(card, branchesShownText(shown, branches.size()), themeOf(card).text.labelSmall,
            orvella(card).textSoft, true);
        more->setObjectName(QStringLiteral("branchTilesMore"));
        column->addWidget(more);
    }
    return card;
}

} // namespace

DashboardView::DashboardView(
    QList<BranchConfig> branches, QList<BranchDiagnostic> diagnostics, VarnoFiscalLockStatus lock, QWidget *parent)
    : QWidget(parent)
    , branches_(std::move(branches))
    , diagnostics_(std::move(diagnostics))
    , lock_(std::move(lock))
{
    setObjectName(QStringLiteral("dashboardView"));
    // The scroll area must exist before the first rebuild, which swaps content into it.
    scroll_ = makeViewScrollArea(this);
    // Owned by this view and kept across rebuilds; only its entries are cleared.
    relativeTimes_ = new RelativeTimeLabels(this);
    // Parented to this view and given the same rebuild callback.
    new ViewRebuild(this, [this] { rebuild(); });
    rebuild();
}

void DashboardView::setDashboardData(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
    const VarnoFiscalLockStatus &lockStatus)
{
    // Identical data leaves the existing widgets and their state untouched.
    if (branches == branches_ && diagnostics == diagnostics_ && lockStatus == lock_)
        return;
    branches_ = branches;
    diagnostics_ = diagnostics;
    lock_ = lockStatus;
    rebuild();
}

void DashboardView::rebuild()
{
    // Read before the content is replaced; 0 when there is no vertical bar.
    const int scrolled = scroll_->verticalScrollBar() ? scroll_->verticalScrollBar()->value() : 0;
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("dashboardContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    // Cleared before the new sections register their labels, so the registry never holds labels of
    // the content deleted below.
    relativeTimes_->clear();
    column->addWidget(ownerSummaryBox(content, branches_, ownerSummary(branches_, diagnostics_), *relativeTimes_));
    column->addWidget(lockPanel(content, lock_, *relativeTimes_));
    column->addWidget(branchPanel(content, branches_, diagnostics_, *relativeTimes_));
    column->addStretch(1);
    // takeWidget hands back the old content, which is deleted only after the new content is fully
    // built.
    delete scroll_->takeWidget();
    scroll_->setWidget(content);
    // The new content does not fill its background, so the view's background shows through.
    scroll_->widget()->setAutoFillBackground(false);
    // QScrollBar::setValue clamps to the bar's current range, so a position beyond it stops at the
    // nearest end.
    scroll_->verticalScrollBar()->setValue(scrolled);
}

QWidget *buildDashboardView(const QList<BranchConfig> &branches, const QList<BranchDiagnostic> &diagnostics,
    const VarnoFiscalLockStatus &lockStatus, QWidget *parent)
{
    // The slot returns the view as a plain QWidget parented to parent.
    return new DashboardView(branches, diagnostics, lockStatus, parent);
}

} // namespace varno
