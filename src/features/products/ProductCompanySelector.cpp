/*
 * Shows the company/branch picker of the products screen together with the tax regime each branch
 * sends to VarnoFiscal. A free function maps a raw regime to a label, a subtitle and ok/blocked
 * flags. VarnoFiscalTaxRegimeRow paints one branch with that tag, and VarnoFiscalTaxRegimeOverview
 * rebuilds its column of rows only when its branch list or scope changes. ProductCompanySelector
 * owns the dropdown, the overview, a product-count chip and the tax dashboard panel, and its
 * sync() pushes the caller's state into all of them. Dropdown choices go back out only through
 * onChoose, and the layout switches between a single row and a stack as its width crosses
 * oneRowWidth.
 */
#include "features/products/ProductCompanySelector.h"

#include "features/products/ProductTaxDashboardPanel.h"
#include "helpers/PlainText.h"
#include "models/BranchLookups.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace varno {

namespace {

// The id of the dropdown entry that stands for every branch. It is always the first item.
const QString companyAll = QStringLiteral("all");
const QColor companyRegimeBrand = QColor::fromRgba(0xFF0F7C66);
// The left column's fixed width, used only when the parts sit side by side.
constexpr int companyLeftWidth = 330;
constexpr int companyPadding = 12;
// The widest a regime tag may be; longer labels are elided.
constexpr int companyTagMaxWidth = 126;

} // namespace

QString varnoFiscalRegimeCode(const QString &regime)
{
    const QString code = regime.trimmed().toUpper();
    // Example: " sn " becomes "SN". An empty or blank regime becomes "não informado".
    return code.isEmpty() ? QStringLiteral("não informado") : code;
}

VarnoFiscalTaxRegimePresentation varnoFiscalTaxRegimePresentation(const QString &regime)
{
    // Matching uses the trimmed, upper-cased code, so "lp" and " Lp " both map to Lucro Presumido.
    const QString code = regime.trimmed().toUpper();
    if (code == QLatin1String("SN"))
        return { QStringLiteral("Simples Nacional"), QStringLiteral("Enviado à VarnoFiscal: SN"), true, false };
    if (code == QLatin1String("LP"))
        return { QStringLiteral("Lucro Presumido"), QStringLiteral("Enviado à VarnoFiscal: LP"), true, false };
    if (code == QLatin1String("LR"))
        return { QStringLiteral("Lucro Real"), QStringLiteral("Enviado à VarnoFiscal: LR"), true, false };
    // An empty code gets the only subtitle that says sending is blocked.
    if (code.isEmpty())
        return { QStringLiteral("Não informado"), QStringLiteral("Envio bloqueado: informe o regime da filial."), false,
            true };
    // Any other non-empty code is labelled as non-standard, but the subtitle still shows the code
    // as it is sent.
    return { QStringLiteral("Valor não padronizado"), QStringLiteral("Enviado à VarnoFiscal: ") + code, false, false };
}

// ---- Regime row ----

VarnoFiscalTaxRegimeRow::VarnoFiscalTaxRegimeRow(const BranchConfig &branch, QWidget *parent)
    : QWidget(parent)
    , name_(branchDisplayName(branch))
    , presentation_(varnoFiscalTaxRegimePresentation(branch.taxRegime))
{
    setObjectName(QStringLiteral("varnoFiscalTaxRegimeRow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tooltip carries the full name and label, since the painted text may be elided.
    setPlainToolTip(this, name_ + QStringLiteral(": ") + presentation_.label);
}

QColor VarnoFiscalTaxRegimeRow::accent() const
{
    const AppOrvellaColors &colors = orvella(this);
    if (presentation_.blocked)
        return colors.danger;
    // Blocked takes precedence and gives danger; otherwise ok gives success and anything else
    // gives warning.
    return presentation_.ok ? colors.success : colors.warning;
}

QSize VarnoFiscalTaxRegimeRow::sizeHint() const
{
    const TextTheme &text = themeOf(this).text;
    // A bold name line, a 1-pixel gap and the smaller subtitle line. The minimum of 24 keeps the
    // 22-pixel tag from being clipped.
    const int height = QFontMetrics(text.bodySmall.withWeight(700).font()).height() + 1
        + QFontMetrics(text.bodySmall.withSize(10.5).font()).height();
    return { 280, std::max(height, 24) };
}

void VarnoFiscalTaxRegimeRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TextTheme &text = themeOf(this).text;
    const AppOrvellaColors &colors = orvella(this);
    const QColor tone = accent();

    const QFont tagFont = text.labelSmall.withWeight(900).font();
    const QFontMetrics tagMetrics(tagFont);
    // The label's advance plus 14 pixels of padding, capped at 126; the text is then elided to fit
    // inside it.
    const int tagWidth = std::min(companyTagMaxWidth, tagMetrics.horizontalAdvance(presentation_.label) + 14);
    // The tag is right-aligned, 22 pixels high and centred vertically.
    const QRectF tag(width() - tagWidth, (height() - 22) / 2.0, tagWidth, 22);
    painter.setPen(QPen(withOpacity(tone, 0.32), 1));
    painter.setBrush(withOpacity(tone, 0.12));
    // The half-pixel inset puts the 1-pixel border on pixel centres, so it is neither blurred nor
    // clipped at the edges.
    painter.drawRoundedRect(tag.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.setFont(tagFont);
    painter.setPen(tone);
    painter.drawText(tag.adjusted(6, 0, -6, 0), Qt::AlignCenter,
        tagMetrics.elidedText(presentation_.label, Qt::ElideRight, tagWidth - 11));

    // The name and subtitle get everything left of the tag, less an 8-pixel gap. For example, a
    // 280-wide row with a 60-wide tag leaves 212.
    const int textWidth = int(tag.left()) - 8;
    const QFont nameFont = text.bodySmall.withWeight(700).font();
    const QFont subtitleFont = text.bodySmall.withSize(10.5).font();
    const int nameHeight = QFontMetrics(nameFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // Centres the two-line block vertically, using the same 1-pixel gap as sizeHint.
    const int top = (height() - nameHeight - 1 - subtitleHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(colors.text);
    painter.drawText(QRect(0, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(name_, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(presentation_.blocked ? colors.danger : colors.textHint);
    painter.drawText(QRect(0, top + nameHeight + 1, textWidth, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(subtitleFont).elidedText(presentation_.subtitle, Qt::ElideRight, textWidth));
}

// ---- Regime overview ----

VarnoFiscalTaxRegimeOverview::VarnoFiscalTaxRegimeOverview(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("varnoFiscalTaxRegimeOverview"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(10, 9, 10, 9);
    column_->setSpacing(0);
}

void VarnoFiscalTaxRegimeOverview::sync(const QList<BranchConfig> &branches, bool allCompanies)
{
    // Returns early when the same branches and scope are already shown. The first call always
    // builds, because synced_ starts false.
    if (synced_ && branches == shown_ && allCompanies == allCompanies_)
        return;
    synced_ = true;
    shown_ = branches;
    allCompanies_ = allCompanies;
    // Deletes the widgets built last time, then empties the layout separately, since the spacers
    // from addSpacing are layout items and not widgets in built_.
    for (QWidget *widget : std::as_const(built_))
        delete widget;
    built_.clear();
    // The title widget was just deleted with its heading. In the warning case it stays null, so
    // title() returns an empty string.
    title_ = nullptr;
    while (QLayoutItem *item = column_->takeAt(0))
        delete item;

    // An empty list shows only a warning row, and paintEvent switches to the warning tone.
    warning_ = branches.isEmpty();
    if (warning_) {
        auto *row = new QWidget(this);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(7);
        layout->addWidget(
            new ThemedIcon(
                QStringLiteral("round/warning_amber"), 18, [](const QWidget *w) { return orvella(w).warning; }, row),
            0, Qt::AlignTop);
        auto *text = new ThemedText(
            QStringLiteral("Nenhuma filial disponivel para conferir o regime enviado."),
            [](const QWidget *w) { return themeOf(w).text.bodySmall; },
            [](const QWidget *w) { return orvella(w).text; }, 0, row);
        text->setObjectName(QStringLiteral("varnoFiscalRegimeWarning"));
        layout->addWidget(text, 1);
        column_->addWidget(row);
        built_.append(row);
        // Repaints so the background picks up the tone chosen for this state.
        update();
        return;
    }

    auto *heading = new QWidget(this);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    headingRow->addWidget(new ThemedIcon(
        QStringLiteral("outlined/account_balance"), 17, [](const QWidget *) { return companyRegimeBrand; }, heading));
    title_ = new ThemedText(
        allCompanies ? QStringLiteral("Regime enviado à VarnoFiscal por empresa")
                     : QStringLiteral("Regime enviado à VarnoFiscal"),
        [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, heading);
    title_->setObjectName(QStringLiteral("varnoFiscalRegimeTitle"));
    headingRow->addWidget(title_, 1);
    auto *info = new ThemedIcon(
        QStringLiteral("round/info"), 16, [](const QWidget *w) { return orvella(w).textHint; }, heading);
    info->setToolTip(
        QStringLiteral("Mostra o regime tributario normalizado pelo Monitor e usado no envio para a VarnoFiscal."));
    headingRow->addWidget(info);
    column_->addWidget(heading);
    built_.append(heading);
    column_->addSpacing(7);
    // branchEntriesShown limits how many rows are built; the rest are summarised below.
    const qsizetype shownRows = std::min(branches.size(), branchEntriesShown);
    for (qsizetype i = 0; i < shownRows; ++i) {
        // Dividers go only between rows, never before the first one.
        if (i > 0) {
            auto *divider = new QWidget(this);
            divider->setFixedHeight(10);
            auto *dividerLayout = new QVBoxLayout(divider);
            dividerLayout->setContentsMargins(0, 4, 0, 5);
            auto *line = new TintedBox([](const QWidget *w) { return withOpacity(orvella(w).border, 0.72); },
                [](const QWidget *) { return QColor(Qt::transparent); }, 0, divider);
            line->setFixedHeight(1);
            dividerLayout->addWidget(line);
            column_->addWidget(divider);
            built_.append(divider);
        }
        auto *row = new VarnoFiscalTaxRegimeRow(branches.at(i), this);
        column_->addWidget(row);
        built_.append(row);
    }
    // When the cap hides branches, a note from branchesShownText reports how many are shown out of
    // the total.
    if (branches.size() > shownRows) {
        auto *more = new ThemedText(
            branchesShownText(shownRows, branches.size()),
            [](const QWidget *w) { return themeOf(w).text.bodySmall.withSize(10.5); },
            [](const QWidget *w) { return orvella(w).textHint; }, 0, this);
        more->setObjectName(QStringLiteral("varnoFiscalRegimeMore"));
        column_->addSpacing(6);
        column_->addWidget(more);
        built_.append(more);
    }
    update();
}

QString VarnoFiscalTaxRegimeOverview::title() const
{
    return title_ ? title_->text() : QString();
}

QList<VarnoFiscalTaxRegimeRow *> VarnoFiscalTaxRegimeOverview::rows() const
{
    // Rows are parented to the overview itself, so a search of direct children finds them and
    // nothing inside the heading or the dividers.
    return findChildren<VarnoFiscalTaxRegimeRow *>(Qt::FindDirectChildrenOnly);
}

void VarnoFiscalTaxRegimeOverview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Warning mode uses the warning color with a stronger border and fill; otherwise the fixed
    // regime brand color is used at lower opacity.
    const QColor tone = warning_ ? orvella(this).warning : companyRegimeBrand;
    painter.setPen(QPen(withOpacity(tone, warning_ ? 0.32 : 0.24), 1));
    painter.setBrush(withOpacity(tone, warning_ ? 0.08 : 0.055));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

// ---- Selector ----

ProductCompanySelector::ProductCompanySelector(std::function<void(const QString &)> onChoose, QWidget *parent)
    : QWidget(parent)
    , onChoose_(std::move(onChoose))
{
    setObjectName(QStringLiteral("productCompanySelector"));
    layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout_->setContentsMargins(companyPadding, companyPadding, companyPadding, companyPadding);
    layout_->setSpacing(10);

    left_ = new QWidget(this);
    left_->setObjectName(QStringLiteral("productCompanyColumn"));
    auto *column = new QVBoxLayout(left_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    LabeledDropdown<QString>::Fields fields;
    fields.label = QStringLiteral("Empresa / filial");
    // Only the "all" entry exists until sync() supplies the branches.
    fields.items = { companyAll };
    fields.value = companyAll;
    fields.maxHeight = 320;
    // Labels are read through entryLabel at call time, so they reflect the branches_ stored by the
    // latest sync().
    fields.labelBuilder = [this](const QString &id) { return entryLabel(id); };
    fields.iconBuilder = [](const QString &id) {
        return id == companyAll ? QStringLiteral("outlined/business") : QStringLiteral("outlined/storefront");
    };
    // A choice is only reported. The dropdown, overview and count change only when the caller
    // calls sync() again.
    fields.onChanged = [this](const QString &id) {
        if (onChoose_)
            onChoose_(id);
    };
    dropdown_ = new LabeledDropdown<QString>(std::move(fields), left_);
    dropdown_->setObjectName(QStringLiteral("productCompanyDropdown"));
    column->addWidget(dropdown_);
    overview_ = new VarnoFiscalTaxRegimeOverview(left_);
    column->addWidget(overview_);

    auto *summary = new QWidget(left_);
    summary->setObjectName(QStringLiteral("selectedCompanySummary"));
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(4);
    auto *chip = new TintedBox([](const QWidget *w) { return themeOf(w).scheme.surface; },
        [](const QWidget *w) { return themeOf(w).scheme.outlineVariant; }, 8, summary);
    chip->setObjectName(QStringLiteral("productCountChip"));
    auto *chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(10, 6, 12, 6);
    chipRow->setSpacing(6);
    chipRow->addWidget(new ThemedIcon(
        QStringLiteral("outlined/inventory"), 18, [](const QWidget *w) { return themeOf(w).scheme.onSurfaceVariant; },
        chip));
    count_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.labelLarge; },
        [](const QWidget *w) { return orvella(w).text; }, 1, chip);
    count_->setObjectName(QStringLiteral("productCountText"));
    chipRow->addWidget(count_);
    summaryColumn->addWidget(chip, 0, Qt::AlignLeft);
    summaryColumn->addWidget(new ThemedText(
        QStringLiteral("Dados abaixo respeitam esta empresa."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textHint; }, 0, summary));
    column->addWidget(summary);
    layout_->addWidget(left_, 0, Qt::AlignTop);

    panel_ = new ProductTaxDashboardPanel(this);
    layout_->addWidget(panel_, 1, Qt::AlignTop);
    // Starts stacked; the first resize chooses the real arrangement.
    placeParts(0);
}

QString ProductCompanySelector::entryLabel(const QString &id) const
{
    if (id == companyAll)
        return QStringLiteral("Todas as empresas");
    // The dropdown asks for every entry's label: a search of the list for
    // each would grow with the square of the branches.
    const auto at = branchIndex_.constFind(id);
    // An id missing from the index is shown as the raw id.
    if (at == branchIndex_.constEnd())
        return id;
    const BranchConfig &branch = branches_.at(*at);
    // For example, "<display name> · SN", or "<display name> · não informado" when the regime is
    // empty.
    return branchDisplayName(branch) + QStringLiteral(" · ") + varnoFiscalRegimeCode(branch.taxRegime);
}

void ProductCompanySelector::sync(const QList<BranchConfig> &branches, qint64 productCount,
    const QString &selectedBranch, const std::optional<ProductTaxDashboardData> &dashboard,
    const ProductTaxLiveProgress &live, const std::optional<QString> &dashboardMessage, bool dashboardLoading)
{
    // The id returned by validBranchSelection drives the dropdown's value, the overview's scope
    // and the filter on the regime rows.
    const QString shown = validBranchSelection(branches, selectedBranch);
    // Items and the index are rebuilt only when the branches or the shown value changed, so
    // repeated syncs leave the dropdown alone.
    if (branches != branches_ || dropdown_->dropdown()->value() != shown) {
        branches_ = branches;
        branchIndex_.clear();
        // The first of two branches with one id answers for it, as a search would.
        for (qsizetype i = 0; i < branches_.size(); ++i)
            if (!branchIndex_.contains(branches_.at(i).id))
                branchIndex_.insert(branches_.at(i).id, i);
        // The "all" entry comes first, then the branch ids in the order given.
        std::vector<QString> items { companyAll };
        for (const BranchConfig &branch : branches)
            items.push_back(branch.id);
        dropdown_->setItems(std::move(items));
        dropdown_->setValue(shown);
    }
    // With "all" selected, every branch is included; otherwise only the branches whose id matches
    // the selection.
    QList<BranchConfig> regimes;
    for (const BranchConfig &branch : branches)
        if (shown == companyAll || branch.id == shown)
            regimes.append(branch);
    overview_->sync(regimes, shown == companyAll);
    // Example: a count of 1532 shows "1532 produtos".
    count_->setText(QString::number(productCount) + QStringLiteral(" produtos"));
    // The dashboard state is handed to the panel unchanged.
    panel_->sync(dashboard, live, dashboardMessage, dashboardLoading);
}

QString ProductCompanySelector::productCountText() const
{
    return count_->text();
}

bool ProductCompanySelector::isOneRow() const
{
    return layout_->direction() == QBoxLayout::LeftToRight;
}

void ProductCompanySelector::placeParts(int innerWidth)
{
    // The parts sit side by side once the inner width reaches oneRowWidth.
    const bool row = innerWidth >= oneRowWidth;
    if (row) {
        layout_->setDirection(QBoxLayout::LeftToRight);
        layout_->setSpacing(12);
        // Fixing the width sets both the minimum and the maximum, so the stacked branch has to
        // reset both.
        left_->setFixedWidth(companyLeftWidth);
    } else {
        layout_->setDirection(QBoxLayout::TopToBottom);
        layout_->setSpacing(10);
        left_->setMinimumWidth(0);
        left_->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void ProductCompanySelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The inner width excludes both 12-pixel paddings; for example, a 900-wide selector passes
    // 876.
    placeParts(event->size().width() - 2 * companyPadding);
}

void ProductCompanySelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppOrvellaColors &colors = orvella(this);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surface);
    // The half-pixel inset keeps the 1-pixel card border crisp at every edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace varno
