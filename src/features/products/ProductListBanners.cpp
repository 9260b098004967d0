/*
 * Builds two banners for the product list. The first is a clickable review alert that reports how
 * many products wait for a description review and calls onOpen. The second is a box that follows a
 * lookup of selected products through its JSON progress documents. ProductLookupStatus::read turns
 * one document into plain fields, and the helpers in the anonymous namespace decide how numbers
 * and counts are read. ProductSelectedLookupProgress::sync passes each new document through read
 * and rewrites its labels, progress bar and results list, keeping only the results toggle's
 * checked state from one sync to the next.
 */
#include "features/products/ProductListBanners.h"

#include "helpers/Saturating.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Progress.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

namespace varno {

namespace {

// bannerItemHeight is both the height of one results row and the list's least height.
// bannerResultsMax caps the list's height however many items arrive.
constexpr int bannerItemHeight = 72;
constexpr int bannerResultsMax = 220;

QColor bannerWarning(const QWidget *widget)
{
    return orvella(widget).warning;
}

// A JSON number as a whole count: a real is cut toward zero; anything else
// (a text, null, nothing) is 0.
qint64 lookupNumber(const Json &document, const char *key)
{
    const Json &value = jsonAt(document, key);
    // An integer that exactInteger cannot give back reads as the largest qint64.
    if (value.is_number_integer())
        return exactInteger(value).value_or(std::numeric_limits<qint64>::max());
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // NaN and infinities read 0 and never reach saturatingWhole.
        if (!std::isfinite(number))
            return 0;
        return saturatingWhole(number);
    }
    return 0;
}

QString lookupCount(const Json &document, const char *key)
{
    const Json &value = jsonAt(document, key);
    // Null reads "0". Any other value is kept as jsonText renders it, so a count sent as text is
    // shown as sent and is never checked to be a number.
    return value.is_null() ? QStringLiteral("0") : jsonText(value);
}

} // namespace

// ---- Review banner ----

ProductReviewAlert::ProductReviewAlert(std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent)
    , onOpen_(std::move(onOpen))
{
    setObjectName(QStringLiteral("productReviewAlert"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Abrir a fila Revisar descrição no painel VarnoFiscal"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(
        new ThemedIcon(QStringLiteral("outlined/rate_review"), 22, bannerWarning, this), 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 1, this);
    title_->setObjectName(QStringLiteral("productReviewAlertTitle"));
    texts->addWidget(title_);
    auto *note = new ThemedText(
        QStringLiteral("A revisão é manual e esses produtos não foram alterados automaticamente."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 2, this);
    texts->addWidget(note);
    row->addLayout(texts, 1);
    auto *open = new ThemedText(
        QStringLiteral("Abrir fila de revisão"),
        [](const QWidget *w) { return themeOf(w).text.labelLarge.withWeight(700); }, bannerWarning, 1, this);
    row->addWidget(open, 0, Qt::AlignVCenter);
    row->addWidget(
        new ThemedIcon(QStringLiteral("outlined/open_in_new"), 18, bannerWarning, this), 0, Qt::AlignVCenter);
}

QString ProductReviewAlert::titleFor(qint64 count)
{
    // Only exactly 1 takes the singular. Zero and every other count, negatives included, take the
    // plural, so 0 gives "0 produtos aguardam revisão de descrição".
    if (count == 1)
        return QStringLiteral("1 produto") + QStringLiteral(" aguarda revisão de descrição");
    return QString::number(count) + QStringLiteral(" produtos") + QStringLiteral(" aguardam revisão de descrição");
}

void ProductReviewAlert::sync(qint64 count)
{
    const QString title = titleFor(count);
    title_->setText(title);
    // The whole banner is the focusable control, so its accessible name carries the count, the
    // word "manual" and the action in one string.
    setAccessibleName(
        title + QStringLiteral(" manual. ") + QStringLiteral("Abrir fila de revisão") + QStringLiteral("."));
}

QString ProductReviewAlert::title() const
{
    return title_->text();
}

void ProductReviewAlert::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor warning = orvella(this).warning;
    painter.setPen(QPen(withOpacity(warning, 0.42), 1));
    painter.setBrush(withOpacity(warning, hovered_ ? 0.16 : 0.10));
    // The rectangle is inset by half a pixel so the 1-pixel border falls on whole pixels and is
    // not clipped at the widget's edge. The fill goes from 0.10 to 0.16 opacity while hovered.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void ProductReviewAlert::mouseReleaseEvent(QMouseEvent *event)
{
    // The banner acts on release and only when the release is inside it, so a press dragged off
    // the banner opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen_)
        onOpen_();
}

void ProductReviewAlert::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and Enter open the queue like a click. Any other key, and these keys too when
    // no callback is set, go on to QWidget.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onOpen_) {
        onOpen_();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProductReviewAlert::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    // update() schedules a repaint so that paintEvent picks up the new hover tint.
    update();
    QWidget::enterEvent(event);
}

void ProductReviewAlert::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

// ---- Lookup progress ----

QString ProductLookupStatus::title() const
{
    // Only "running" and "interrupted" have their own titles. Any other status, an empty or
    // unknown one included, reads as finished.
    if (status == QLatin1String("running"))
        return QStringLiteral("Consultando selecionados na VarnoFiscal");
    if (status == QLatin1String("interrupted"))
        return QStringLiteral("Consulta dos selecionados interrompida");
    return QStringLiteral("Consulta dos selecionados concluída");
}

QString ProductLookupStatus::countsLine() const
{
    // For example, processed 3, total 10, changed "2", failed "1" and skipped "7" give "3/10
    // conferidos · 2 corrigidos · 1 com falha · 7 pendentes".
    return QString::number(processed) + QStringLiteral("/") + QString::number(total) + QStringLiteral(" conferidos · ")
        + changed + QStringLiteral(" corrigidos · ") + failed + QStringLiteral(" com falha · ") + skipped
        + QStringLiteral(" pendentes");
}

ProductLookupStatus ProductLookupStatus::read(const Json &document)
{
    ProductLookupStatus status;
    status.status = textOf(document, "status");
    status.total = lookupNumber(document, "total");
    status.processed = lookupNumber(document, "processed");
    status.changed = lookupCount(document, "changed");
    status.failed = lookupCount(document, "failed");
    status.skipped = lookupCount(document, "skipped");
    // currentProductCode stays unset unless the document has a non-null value there, which lets
    // sync tell "no current product" apart from an empty code.
    if (const Json &code = jsonAt(document, "currentProductCode"); !code.is_null())
        status.currentProductCode = jsonText(code);
    status.currentBranch = textOf(document, "currentBranch");
    // Each entry of "items" becomes one Item whose title joins the product code and branch id. The
    // item's status stays as raw text for the icon choice in sync.
    for (const Json &item : objectItems(jsonAt(document, "items")))
        status.items.append({ textOf(item, "status"),
            QStringLiteral("Produto ") + textOf(item, "productCode") + QStringLiteral(" · filial ")
                + textOf(item, "branchId"),
            textOf(item, "message") });
    return status;
}

int ProductSelectedLookupProgress::resultsHeight(qsizetype items)
{
    // The count is widened to qint64 before multiplying so a huge item count cannot overflow int,
    // and zero items still get one row's height. For example, 0 or 1 item gives 72, 2 items give
    // 144, and 4 items give 288, which is capped to 220.
    const qint64 natural = qint64(bannerItemHeight) * std::max<qsizetype>(items, 1);
    return int(std::clamp<qint64>(natural, bannerItemHeight, bannerResultsMax));
}

ProductSelectedLookupProgress::ProductSelectedLookupProgress(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productSelectedLookupProgress"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = TintedBox::surface(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    const auto textColor = [](const QWidget *w) { return orvella(w).text; };
    const auto softColor = [](const QWidget *w) { return orvella(w).textSoft; };
    title_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(600); }, textColor, 1, box);
    title_->setObjectName(QStringLiteral("productLookupTitle"));
    column->addWidget(title_);
    counts_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; }, softColor, 0, box);
    counts_->setObjectName(QStringLiteral("productLookupCounts"));
    column->addWidget(counts_);
    progress_ = new LinearProgressBar(box);
    progress_->setObjectName(QStringLiteral("productLookupProgressBar"));
    column->addWidget(progress_);
    current_ = new ThemedText(
        QString(), [](const QWidget *w) { return themeOf(w).text.bodySmall; }, softColor, 1, box);
    current_->setObjectName(QStringLiteral("productLookupCurrent"));
    column->addWidget(current_);
    column->addWidget(new ThemedText(
        QStringLiteral("Imagens preservadas. Produtos sem correção confirmada continuam pendentes."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall; }, softColor, 0, box));

    resultsToggle_ = new QToolButton(box);
    resultsToggle_->setObjectName(QStringLiteral("productLookupResultsToggle"));
    resultsToggle_->setText(QStringLiteral("Resultado por produto"));
    resultsToggle_->setCheckable(true);
    // The results section starts collapsed. sync never changes the checked state, so the user's
    // choice survives every new progress document.
    resultsToggle_->setChecked(false);
    resultsToggle_->setAutoRaise(true);
    resultsToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    resultsToggle_->setArrowType(Qt::RightArrow);
    resultsToggle_->setCursor(Qt::PointingHandCursor);
    column->addWidget(resultsToggle_, 0, Qt::AlignLeft);
    results_ = new QListWidget(box);
    results_->setObjectName(QStringLiteral("productLookupResults"));
    results_->setSelectionMode(QAbstractItemView::NoSelection);
    results_->setUniformItemSizes(true);
    results_->setIconSize(QSize(18, 18));
    results_->setVisible(false);
    column->addWidget(results_);
    connect(resultsToggle_, &QToolButton::toggled, this, [this](bool open) {
        resultsToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // The list opens only while the toggle itself is shown, so a toggle that changes state
        // while sync has hidden it leaves the list closed.
        results_->setVisible(open && !resultsToggle_->isHidden());
    });
}

void ProductSelectedLookupProgress::sync(const Json &document)
{
    const ProductLookupStatus status = ProductLookupStatus::read(document);
    title_->setText(status.title());
    counts_->setText(status.countsLine());
    // The bar shows only while the lookup runs. When it is not running, its fraction is left as
    // last set.
    progress_->setVisible(status.running());
    if (status.running())
        progress_->setFraction(status.total < 1
                ? std::nullopt
                : std::optional<double>(std::clamp(double(status.processed) / double(status.total), 0.0, 1.0)));
    // The current-product line needs both a running lookup and a code. Otherwise it is hidden and
    // emptied.
    const bool showCurrent = status.running() && status.currentProductCode.has_value();
    current_->setVisible(showCurrent);
    current_->setText(showCurrent
            ? QStringLiteral("Produto ") + *status.currentProductCode + QStringLiteral(" · ") + status.currentBranch
            : QString());

    const bool hasItems = !status.items.isEmpty();
    resultsToggle_->setVisible(hasItems);
    // The list's visibility follows the toggle's checked state kept from earlier syncs.
    results_->setVisible(hasItems && resultsToggle_->isChecked());
    // The list is rebuilt from scratch on every sync, so it mirrors only the last document's
    // items.
    results_->clear();
    const AppOrvellaColors &colors = orvella(this);
    for (const ProductLookupStatus::Item &item : status.items) {
        QString icon = QStringLiteral("outlined/info");
        QColor tone = colors.info;
        // "failed" items get the error icon in the danger colour, "changed" items get the check
        // icon in the success colour, and any other status gets the info icon.
        if (item.status == QLatin1String("failed")) {
            icon = QStringLiteral("outlined/error_outline");
            tone = colors.danger;
        } else if (item.status == QLatin1String("changed")) {
            icon = QStringLiteral("outlined/check_circle");
            tone = colors.success;
        }
        auto *entry = new QListWidgetItem(materialIcon(icon, tone), item.title + QStringLiteral("\n") + item.message);
        // Each row keeps the item's raw status under Qt::UserRole, apart from the two-line text it
        // displays.
        entry->setData(Qt::UserRole, item.status);
        results_->addItem(entry);
    }
    // The height follows the item count through resultsHeight, so 3 items give 216.
    results_->setFixedHeight(resultsHeight(status.items.size()));
}

QString ProductSelectedLookupProgress::title() const
{
    return title_->text();
}

QString ProductSelectedLookupProgress::countsText() const
{
    return counts_->text();
}

QString ProductSelectedLookupProgress::currentText() const
{
    return current_->text();
}

} // namespace varno
