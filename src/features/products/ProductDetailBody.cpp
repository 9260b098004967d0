/*
 * Builds the parts of the product detail view: the section navigation, the identity header, each
 * section's body and the empty and failure states. The navigation is either a horizontal strip
 * that scrolls sideways or a vertical rail with an optional photo at the bottom, and each of its
 * buttons reports its section through onSelect. The header shows the description, a conformance
 * line and the identifiers, and each identifier copies its value when clicked.
 * buildProductDetailSectionBody chooses the body for the selected section, sorting the audit log
 * once for the summary and the history. The whole body is a ProductHistoryLoader built from the
 * context.
 */
#include "features/products/ProductDetailBody.h"

#include "features/products/ProductDetailDialog.h"
#include "features/products/ProductHistoryLoader.h"
#include "features/products/ProductPhoto.h"
#include "features/products/ProductSummarySection.h"
#include "features/products/ProductsHelpDialog.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/painting/Painting.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "platform/Platform.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/AuditLogTimelineRow.h"
#include "widgets/FlowLayout.h"
#include "widgets/PageListView.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace varno {

namespace {

using ColorOf = std::function<QColor(const QWidget *)>;
using StyleOf = std::function<TextStyle(const QWidget *)>;

// Style and colour are passed as functions of the widget, not as fixed values. The object name is
// set only when one is given, so unnamed labels keep Qt's empty default.
ThemedText *detailText(QWidget *parent, const QString &text, StyleOf style, ColorOf color, int maxLines = 0,
    const QString &name = QString())
{
    auto *label = new ThemedText(text, std::move(style), std::move(color), maxLines, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// These helpers are the StyleOf and ColorOf functions used across the file. Each one reads the
// theme of the widget it receives, starting from bodySmall at weights 700 and 800, or the text,
// soft and hint colours.
TextStyle detailSmall(const QWidget *w)
{
    return themeOf(w).text.bodySmall;
}
TextStyle detailSmallBold(const QWidget *w)
{
    return themeOf(w).text.bodySmall.withWeight(700);
}
TextStyle detailSmallHeavy(const QWidget *w)
{
    return themeOf(w).text.bodySmall.withWeight(800);
}
QColor detailTextColor(const QWidget *w)
{
    return orvella(w).text;
}
QColor detailSoftColor(const QWidget *w)
{
    return orvella(w).textSoft;
}
QColor detailHintColor(const QWidget *w)
{
    return orvella(w).textHint;
}

// A scroll area without a frame whose page keeps the theme's background.
QScrollArea *detailScrollArea(QWidget *parent, Qt::Orientation orientation)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the page follow the viewport's size, so a vertical page wraps to
    // the visible width.
    scroll->setWidgetResizable(true);
    // With no fill on the viewport, whatever is painted behind the area shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // A vertical area never scrolls sideways. A horizontal strip never scrolls up or down and
    // shows its bar only when the buttons overflow.
    if (orientation == Qt::Vertical) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    return scroll;
}

// The section's page inside a vertical scroll area, with the body's margins.
QVBoxLayout *detailScrollingPage(QScrollArea *scroll, bool compact)
{
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    // Compact pages use margins of 16 sideways and 14 vertically; the others use 22 and 18.
    const int margin = compact ? 16 : 22;
    column->setContentsMargins(margin, compact ? 14 : 18, margin, compact ? 14 : 18);
    // Spacing is zero, so callers set every gap with addSpacing.
    column->setSpacing(0);
    // The page becomes the scroll area's widget, and callers reach it later through
    // scroll->widget().
    scroll->setWidget(page);
    return column;
}

// A 1 px line in the border colour.
class ProductDetailLine final : public QWidget {
public:
    ProductDetailLine(Qt::Orientation orientation, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("productDetailDivider"));
        // Only the thickness is fixed, so the line stretches along its length with the layout.
        if (orientation == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), orvella(this).border);
    }
};

// Where a click copies an identifier: a value that is not blank is copied
// with its label, a blank one offers nothing.
class ProductCopyArea final : public QWidget {
public:
    ProductCopyArea(QString label, QString value, bool withTooltip, QWidget *parent)
        : QWidget(parent)
        , label_(std::move(label))
        , value_(std::move(value))
    {
        // The hand cursor and the "Copiar" tooltip appear only when there is something to copy. A
        // blank value gets the bare label as its tooltip, or no tooltip if withTooltip is false.
        if (copyable())
            setCursor(Qt::PointingHandCursor);
        if (withTooltip)
            setToolTip(copyable() ? QStringLiteral("Copiar ") + label_ : label_);
        // The copyLabel property exposes the label, so each area can be found by the field it
        // copies.
        setProperty("copyLabel", label_);
    }

    // A value made only of whitespace counts as blank.
    bool copyable() const { return !value_.trimmed().isEmpty(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The copy happens only on a left-button release inside the widget, so a press that is
        // dragged out and released elsewhere copies nothing. The base handler still runs in every
        // case.
        if (event->button() == Qt::LeftButton && copyable() && rect().contains(event->position().toPoint()))
            copyProductInfo(this, label_, value_);
        QWidget::mouseReleaseEvent(event);
    }

private:
    QString label_;
    QString value_;
};

QString detailShownValue(const QString &value)
{
    const QString trimmed = value.trimmed();
    // Blank values are shown as "-", and others are shown trimmed; for example "  7891 " is shown
    // as "7891". The copy areas keep the raw value, so "-" is never copied.
    return trimmed.isEmpty() ? QStringLiteral("-") : trimmed;
}

const QList<std::pair<QString, QString>> productIdentifierRows(const ProductIntegration &product)
{
    // Five label and value pairs in a fixed order. The header metas and the codes card both
    // iterate this list, so they show the same identifiers in the same order.
    return { { QStringLiteral("Código interno"), product.productCode }, { QStringLiteral("EAN"), product.ean },
        { QStringLiteral("Código de barras"), product.barcode }, { QStringLiteral("NCM"), product.ncm },
        { QStringLiteral("Filial"), product.branchName } };
}

// ----- Navigation -------------------------------------------------------------

class ProductDetailNavigationButton final : public QWidget {
public:
    ProductDetailNavigationButton(const ProductDetailNavigationItem &item, bool selected, bool horizontal,
        std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , item_(item)
        , selected_(selected)
        , horizontal_(horizontal)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("productDetailNavigationButton"));
        // The selected and title properties let each button be found and its state read by
        // property.
        setProperty("selected", selected);
        setProperty("title", item.title);
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // The subtitle is drawn only in the rail, so in the strip it is offered as a tooltip
        // instead.
        setToolTip(horizontal ? item.subtitle : QString());
        // In the strip each button keeps its hinted width; in the rail it stretches to the rail's
        // width.
        setSizePolicy(horizontal ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics title(themeOf(this).text.bodySmall.withWeight(800).font());
        if (horizontal_)
            return QSize(12 + 18 + 8 + title.horizontalAdvance(item_.title) + 14, 36);
        const QFontMetrics subtitle(themeOf(this).text.bodySmall.font());
        // The rail height always leaves room for two subtitle lines, even when the subtitle fits
        // on one, so every rail button has the same height.
        return QSize(productDetailRailWidth - 20, 10 + title.height() + 2 + 2 * subtitle.height() + 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppOrvellaColors &colors = orvella(this);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        // Selected buttons get a 10% brand tint. Hovered ones get a 5% text tint, or 10% while
        // pressed, and the rest stay transparent.
        if (selected_)
            painter.fillPath(path, withOpacity(brandColor(), 0.10));
        else if (underMouse())
            painter.fillPath(path, withOpacity(colors.text, pressed_ ? 0.10 : 0.05));
        const QColor iconColor = selected_ ? brandColor() : colors.textSoft;
        const QColor titleColor = selected_ ? colors.text : colors.textSoft;
        const QFont titleFont = themeOf(this).text.bodySmall.withWeight(800).font();
        const qreal icon = 18;
        painter.setFont(titleFont);
        painter.setPen(titleColor);
        if (horizontal_) {
            paintMaterialIcon(painter, QRectF(12, (height() - icon) / 2, icon, icon), item_.icon, iconColor);
            // The title box starts after the icon and its 8 px gap and stops 10 px from the right
            // edge, with no eliding in the strip.
            painter.drawText(QRectF(12 + icon + 8, 0, width() - 12 - icon - 8 - 10, height()),
                Qt::AlignVCenter | Qt::AlignLeft, item_.title);
            return;
        }
        paintMaterialIcon(painter, QRectF(12, (height() - icon) / 2, icon, icon), item_.icon, iconColor);
        const qreal textLeft = 12 + icon + 10;
        const qreal textWidth = width() - textLeft - 8;
        const QFontMetricsF titleMetrics(titleFont);
        const QFont subtitleFont = themeOf(this).text.bodySmall.font();
        const QFontMetricsF subtitleMetrics(subtitleFont);
        // The subtitle wraps onto a second line in the narrow rail.
        const QStringList subtitle = elidedLines(item_.subtitle, subtitleFont, textWidth, 2);
        // The height uses the number of subtitle lines actually produced, one or two, so the title
        // and subtitle block stays vertically centred.
        const qreal textHeight = titleMetrics.height() + 2 + subtitle.size() * subtitleMetrics.height();
        const qreal top = (height() - textHeight) / 2;
        painter.drawText(QRectF(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(item_.title, Qt::ElideRight, textWidth));
        paintLines(painter, subtitle, subtitleFont, colors.textHint, QPointF(textLeft, top + titleMetrics.height() + 2),
            subtitleMetrics.height());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Only a left press is recorded, and it makes the button repaint in its pressed tint.
        if (event->button() == Qt::LeftButton) {
            pressed_ = true;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap needs a left press on this button followed by a left release inside it. Releasing
        // outside, or releasing without a press here, does nothing.
        const bool tapped =
            pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        // pressed_ is cleared and the button repainted on every release, before the callback runs.
        pressed_ = false;
        update();
        if (tapped && onTap_)
            onTap_();
    }

private:
    ProductDetailNavigationItem item_;
    bool selected_;
    bool horizontal_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

// ----- Identity header --------------------------------------------------------

// A 58 (46 compact) square tinted with the brand colour, holding the
// inventory icon.
class ProductIdentityBadge final : public QWidget {
public:
    ProductIdentityBadge(bool compact, QWidget *parent)
        : QWidget(parent)
        , compact_(compact)
    {
        // Fixed at 46 or 58 square, with a 24 or 30 icon centred in a rounded square of radius 12.
        setFixedSize(compact ? 46 : 58, compact ? 46 : 58);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(path, withOpacity(brandColor(), 0.12));
        const qreal icon = compact_ ? 24 : 30;
        paintMaterialIcon(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
            QStringLiteral("outlined/inventory_2"), brandColor());
    }

private:
    bool compact_;
};

// A fully rounded pill tinted with its colour: a check-circle icon and the label.
class ProductStatusPill final : public QWidget {
public:
    ProductStatusPill(QString label, QColor color, QWidget *parent)
        : QWidget(parent)
        , label_(std::move(label))
        , color_(color)
    {
        setObjectName(QStringLiteral("productStatusPill"));
        setProperty("label", label_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(pillFont());
        // Width is 10 of padding, 13 for the icon, 5 of gap, the label and 11 more; for example a
        // 40 px label gives 79. The height is at least 24, or the font height plus 10 if that is
        // larger.
        return QSize(10 + 13 + 5 + metrics.horizontalAdvance(label_) + 11, std::max(24, metrics.height() + 10));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF box(rect());
        // A corner radius of half the height rounds both ends fully.
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(path, withOpacity(color_, 0.10));
        paintMaterialIcon(
            painter, QRectF(10, (height() - 13) / 2.0, 13, 13), QStringLiteral("outlined/check_circle"), color_);
        painter.setFont(pillFont());
        painter.setPen(color_);
        // The text starts at x = 28, which is 10 + 13 + 5, just after the icon.
        painter.drawText(QRectF(28, 0, width() - 28 - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, label_);
    }

private:
    QFont pillFont() const { return themeOf(this).text.bodySmall.withWeight(800).font(); }
    QString label_;
    QColor color_;
};

QWidget *productDetailMeta(QWidget *parent, const QString &label, const QString &value)
{
    // Each meta is a copy area with a tooltip. Clicking it copies the raw value, while the label
    // and the shown value ("-" when blank) each take one line.
    auto *meta = new ProductCopyArea(label, value, true, parent);
    meta->setObjectName(QStringLiteral("productDetailMeta"));
    auto *column = new QVBoxLayout(meta);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(detailText(meta, label, detailSmallBold, detailHintColor, 1, QStringLiteral("productMetaLabel")));
    column->addWidget(detailText(
        meta, detailShownValue(value), detailSmallHeavy, detailTextColor, 1, QStringLiteral("productMetaValue")));
    return meta;
}

QToolButton *headerIconButton(QWidget *parent, const QString &icon, const QString &tooltip, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // The icon is tinted with the parent's soft text colour once, when the button is created.
    button->setIcon(materialIcon(icon, orvella(parent).textSoft));
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(38, 38);
    button->setToolTip(tooltip);
    // The tooltip also serves as the accessible name, because the button has no text.
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// ----- Shared pieces ------------------------------------------------------------

const QList<ProductDetailNavigationItem> &productDetailNavigationItems()
{
    // Built once on first use. The order of this list is the order of the buttons in both the
    // strip and the rail.
    static const QList<ProductDetailNavigationItem> items = {
        { ProductDetailSection::summary, QStringLiteral("outlined/info"), QStringLiteral("Resumo"),
            QStringLiteral("Visão geral do produto") },
        { ProductDetailSection::taxes, QStringLiteral("outlined/receipt_long"), QStringLiteral("Tributação"),
            QStringLiteral("ICMS, PIS/COFINS, IBS/CBS") },
        { ProductDetailSection::history, QStringLiteral("outlined/history"), QStringLiteral("Histórico"),
            QStringLiteral("Últimas alterações") },
        { ProductDetailSection::codes, QStringLiteral("outlined/qr_code_scanner"), QStringLiteral("Códigos"),
            QStringLiteral("EAN, NCM e classificações") },
    };
    return items;
}

QList<AuditLogEntry> sortedProductAuditEntries(QList<AuditLogEntry> entries)
{
    // Newest entries come first by occurredAt, and equal times fall back to the higher id first;
    // for example ids 4 and 7 at the same moment give 7 before 4. The list is taken by value, so
    // the caller's copy stays unsorted.
    std::stable_sort(entries.begin(), entries.end(), [](const AuditLogEntry &a, const AuditLogEntry &b) {
        if (a.occurredAt != b.occurredAt)
            return a.occurredAt > b.occurredAt;
        return a.id > b.id;
    });
    return entries;
}

ProductConformanceLine productConformanceLine(const ProductIntegration &product)
{
    // With no conformance data at all, the line reads as pending and its tooltip lists the
    // subjects still to be checked.
    if (!product.conformance)
        return { QStringLiteral("Conferência integral pendente"), false,
            QStringLiteral("ICMS, NCM, CEST, PIS/COFINS e IBS/CBS ainda precisam de conferência integral.") };
    const ProductConformanceData &conformance = *product.conformance;
    const QString &status = conformance.status;
    // Any status other than the three handled below keeps this pending text and the data's detail
    // as its tooltip.
    ProductConformanceLine line { QStringLiteral("Conferência pendente"), false, conformance.detail() };
    // Only "correct" marks the line as verified, which turns it to the success colour in the
    // header. "divergent" and "needs_review" change only the text.
    if (status == QLatin1String("correct")) {
        line.text = QStringLiteral("Correto nos 5 assuntos");
        line.verified = true;
    } else if (status == QLatin1String("divergent")) {
        line.text = QStringLiteral("Com divergência");
    } else if (status == QLatin1String("needs_review")) {
        line.text = QStringLiteral("Rever descrição");
    }
    return line;
}

const QString &productDetailHelpText()
{
    // Built once on first use and shared by every help dialog.
    static const QString text = QStringLiteral(
        "Confira primeiro os avisos no Resumo: eles mostram o motivo da revisão ou pendência e como resolver. Uma "
        "revisão solicitada pela VarnoFiscal deve ser tratada no painel VarnoFiscal. Em Retornos por assunto, confira "
        "os motivos, campos e datas registrados. Pendente de tratativa não significa que todos os tributos estão "
        "ausentes; sem retorno registrado não confirma ausência no Vireveve. Problemas no cadastro ou na aplicação "
        "devem ser conferidos no Vireveve conforme a orientação apresentada. Uma rejeição só é confirmada quando "
        "informada no motivo; um risco de rejeição exige conferência fiscal.\n\n"
        "Use Tributação para conferir a situação do cadastro e os parâmetros atuais. Se estiver excluído, corrija o "
        "vínculo do produto no Vireveve com um cadastro ativo validado pelo responsável fiscal. Use Histórico para "
        "ver alterações e Códigos para consultar identificadores. Consultar agora busca o retorno atual somente deste "
        "produto na VarnoFiscal e aplica correções pelo fluxo fiscal existente, respeitando as configurações e "
        "validações. Aguarde o resultado e confira os avisos e a tributação atualizada. Sem retorno ou com falha na "
        "consulta, a pendência não é considerada resolvida.");
    return text;
}

void copyProductInfo(const QWidget *context, const QString &label, const QString &value)
{
    const QString trimmed = value.trimmed();
    // A blank value copies nothing and shows no alert.
    if (trimmed.isEmpty())
        return;
    // The QPointer lets the success alert appear only if the context widget still exists after the
    // clipboard has been written.
    QPointer<const QWidget> shown(context);
    platform::clipboard().setText(trimmed);
    if (shown)
        (void)OAlert::showSuccess(shown, label + QStringLiteral(" copiado."));
}

QWidget *productDetailDivider(Qt::Orientation orientation, QWidget *parent)
{
    return new ProductDetailLine(orientation, parent);
}

// ----- Navigation -------------------------------------------------------------

QWidget *buildProductDetailNavigation(ProductDetailSection selected, bool horizontal,
    std::function<void(ProductDetailSection)> onSelect, ProductPhoto *photo, QWidget *parent)
{
    // The helper captures by reference and is used only inside this call. The tap lambda copies
    // onSelect and the section, so it stays valid after this function returns, and a null onSelect
    // makes a tap do nothing.
    const auto buttonFor = [&](const ProductDetailNavigationItem &item, QWidget *holder) {
        const ProductDetailSection section = item.section;
        return new ProductDetailNavigationButton(
            item, item.section == selected, horizontal,
            [onSelect, section] {
                if (onSelect)
                    onSelect(section);
            },
            holder);
    };
    if (horizontal) {
        QScrollArea *scroll = detailScrollArea(parent, Qt::Horizontal);
        scroll->setObjectName(QStringLiteral("productDetailNavigation"));
        scroll->setProperty("horizontal", true);
        auto *strip = new QWidget(scroll);
        strip->setAutoFillBackground(false);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(6);
        for (const ProductDetailNavigationItem &item : productDetailNavigationItems())
            row->addWidget(buttonFor(item, strip));
        // The trailing stretch keeps the buttons packed to the left when the strip is wider than
        // they are.
        row->addStretch(1);
        scroll->setWidget(strip);
        // The height is the strip's height plus the scroll bar's height, so a bar that appears
        // never covers the buttons.
        scroll->setFixedHeight(strip->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
        scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return scroll;
    }
    auto *rail = new QWidget(parent);
    rail->setObjectName(QStringLiteral("productDetailNavigation"));
    rail->setProperty("horizontal", false);
    auto *column = new QVBoxLayout(rail);
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(5);
    for (const ProductDetailNavigationItem &item : productDetailNavigationItems())
        column->addWidget(buttonFor(item, rail));
    // The stretch sits before the photo, which pushes the photo to the bottom of the rail.
    column->addStretch(1);
    if (photo) {
        // Reparenting hides a widget in Qt, so the photo has to be shown again explicitly.
        photo->setParent(rail);
        column->addWidget(photo, 0, Qt::AlignHCenter);
        photo->show();
    }
    return rail;
}

// ----- Identity header --------------------------------------------------------

QWidget *buildProductDetailIdentityHeader(
    const ProductIntegration &product, bool compact, bool wide, std::function<void()> close, QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("productDetailHeader"));
    auto *row = new QHBoxLayout(header);
    // Compact headers use tighter margins and a tighter gap between the badge and the text column.
    row->setContentsMargins(compact ? 16 : 22, compact ? 12 : 18, compact ? 10 : 16, compact ? 12 : 16);
    row->setSpacing(compact ? 12 : 16);
    row->addWidget(new ProductIdentityBadge(compact, header), 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *caption = detailText(
        header, QStringLiteral("PRODUTO"),
        [](const QWidget *w) {
            TextStyle style = themeOf(w).text.bodySmall.withWeight(800);
            style.letterSpacing = 0.5;
            return style;
        },
        detailHintColor, 1, QStringLiteral("productDetailCaption"));
    column->addWidget(caption);
    const QString description =
        product.description.trimmed().isEmpty() ? QStringLiteral("Produto sem descrição") : product.description;
    column->addWidget(detailText(
        header, description, [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(800); },
        detailTextColor, wide ? 2 : 4, QStringLiteral("productDetailTitle")));
    const ProductConformanceLine conformance = productConformanceLine(product);
    ThemedText *conformanceText = detailText(
        header, conformance.text,
        [](const QWidget *w) { return themeOf(w).text.bodySmall.withSize(12).withWeight(600); },
        conformance.verified ? ColorOf([](const QWidget *w) { return orvella(w).success; }) : ColorOf(detailSoftColor),
        1, QStringLiteral("productDetailConformance"));
    conformanceText->setToolTip(conformance.tooltip);
    column->addWidget(conformanceText);

    auto *metas = new QWidget(header);
    metas->setObjectName(QStringLiteral("productDetailMetas"));
    auto *flow = new FlowLayout(metas, compact ? 10 : 16, 6);
    flow->setContentsMargins(0, 4, 0, 0);
    for (const auto &[label, value] : productIdentifierRows(product))
        flow->addWidget(productDetailMeta(metas, label, value));
    column->addWidget(metas);
    row->addLayout(column, 1);

    // The status pills appear only in the wide layout. The first pill shows active or inactive
    // according to the product's flag, and "Monitorado" is always added.
    if (wide) {
        auto *pills = new QHBoxLayout;
        pills->setSpacing(8);
        pills->addWidget(product.activeInVireveve
                ? new ProductStatusPill(QStringLiteral("Ativo"), QColor(0xFF159A77), header)
                : new ProductStatusPill(QStringLiteral("Inativo"), QColor(0xFF8C5A16), header));
        pills->addWidget(new ProductStatusPill(QStringLiteral("Monitorado"), QColor(0xFF0F7E8A), header));
        row->addLayout(pills);
        row->setAlignment(pills, Qt::AlignTop);
    }

    QToolButton *help = headerIconButton(header, QStringLiteral("outlined/help_outline"),
        QStringLiteral("Como usar o resumo do item"), QStringLiteral("productDetailHelp"));
    QObject::connect(help, &QToolButton::clicked, header, [header] {
        // A new help dialog is built on each click, parented to the header, and deleted when it
        // closes, so repeated clicks do not pile up dialogs.
        auto *dialog = new ProductMessageDialog(QStringLiteral("Resumo do item"), productDetailHelpText(),
            QStringLiteral("Entendi"), QStringLiteral("productDetailHelp"), header);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    row->addWidget(help, 0, Qt::AlignTop);
    QToolButton *closeButton = headerIconButton(header, QStringLiteral("outlined/close"),
        QStringLiteral("Fechar detalhes"), QStringLiteral("productDetailDismiss"));
    // The close callback is copied into the lambda; if it is null, clicking the button does
    // nothing.
    QObject::connect(closeButton, &QToolButton::clicked, header, [close] {
        if (close)
            close();
    });
    row->addWidget(closeButton, 0, Qt::AlignTop);
    return header;
}

// ----- Section body -------------------------------------------------------------

QWidget *buildProductDetailSectionBody(const ProductDetailBodyInputs &inputs, QWidget *parent)
{
    // The audit log is sorted once here and reused by both the summary and the history.
    const QList<AuditLogEntry> sorted = sortedProductAuditEntries(inputs.data.auditLogs);
    QWidget *body = nullptr;
    switch (inputs.section) {
    case ProductDetailSection::summary: {
        ProductSummaryInputs summary;
        summary.product = inputs.product;
        summary.sortedEntries = sorted;
        summary.rules = inputs.data.taxDetails.rules;
        summary.returnTopics = inputs.data.returnTopics;
        summary.returnTopicsError = inputs.data.returnTopicsError;
        summary.compact = inputs.compact;
        summary.showHistory = inputs.showHistory;
        summary.buildConsultation = inputs.buildConsultation;
        body = buildProductSummarySection(summary, parent);
        break;
    }
    case ProductDetailSection::taxes: {
        // Only the taxes section is wrapped in a scrolling page here; the other sections build
        // their own containers.
        QScrollArea *scroll = detailScrollArea(parent, Qt::Vertical);
        QVBoxLayout *column = detailScrollingPage(scroll, inputs.compact);
        column->addWidget(buildProductTaxesSection(inputs.data.taxDetails.rules, scroll->widget()));
        column->addStretch(1);
        body = scroll;
        break;
    }
    case ProductDetailSection::history:
        body = buildProductHistorySection(sorted, parent);
        break;
    case ProductDetailSection::codes:
        body = buildProductCodesSection(inputs.product, parent);
        break;
    }
    // Every section gets the same object name, plus its section value as an int property, so the
    // current body can be found and identified.
    body->setObjectName(QStringLiteral("productDetailSectionBody"));
    body->setProperty("section", int(inputs.section));
    return body;
}

QWidget *buildProductHistorySection(const QList<AuditLogEntry> &sortedEntries, QWidget *parent)
{
    // With no entries, the section shows a centred message instead of an empty list.
    if (sortedEntries.isEmpty())
        return buildProductDetailEmptyState(QStringLiteral("outlined/history_toggle_off"),
            QStringLiteral("Nenhuma alteração foi registrada para este produto."), parent);
    QScrollArea *scroll = detailScrollArea(parent, Qt::Vertical);
    QVBoxLayout *column = detailScrollingPage(scroll, false);
    auto *list = new PageListView(scroll->widget());
    list->setObjectName(QStringLiteral("productHistoryRows"));
    // The model is parented to the list, so it is deleted together with it.
    auto *model = new AuditLogModel(list);
    model->setRecords(sortedEntries);
    list->setItemDelegate(new AuditLogDelegate(list, 8));
    list->setModel(model);
    column->addWidget(list);
    column->addStretch(1);
    return scroll;
}

QWidget *buildProductCodesSection(const ProductIntegration &product, QWidget *parent)
{
    QScrollArea *scroll = detailScrollArea(parent, Qt::Vertical);
    QVBoxLayout *column = detailScrollingPage(scroll, false);
    QWidget *page = scroll->widget();
    column->addWidget(detailText(
        page, QStringLiteral("Códigos e classificações"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(900); }, detailTextColor, 0,
        QStringLiteral("productCodesTitle")));
    column->addSpacing(2);
    column->addWidget(detailText(page, QStringLiteral("Informações atuais do cadastro no Vireveve."), detailSmall,
        detailSoftColor, 0, QStringLiteral("productCodesSubtitle")));
    column->addSpacing(14);

    TintedBox *card = TintedBox::surface(page);
    card->setObjectName(QStringLiteral("productCodesCard"));
    auto *rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // Dividers go only between rows, so the five identifiers get four dividers.
    bool first = true;
    for (const auto &[label, value] : productIdentifierRows(product)) {
        if (!first)
            rows->addWidget(productDetailDivider(Qt::Horizontal, card));
        first = false;
        // Each row copies its value when clicked but has no tooltip, unlike the header metas.
        auto *rowArea = new ProductCopyArea(label, value, false, card);
        rowArea->setObjectName(QStringLiteral("productCodesRow"));
        auto *row = new QHBoxLayout(rowArea);
        row->setContentsMargins(14, 11, 14, 11);
        row->setSpacing(12);
        row->addWidget(
            detailText(rowArea, label, detailSmall, detailSoftColor, 1, QStringLiteral("productCodeLabel")), 1);
        ThemedText *shown = detailText(
            rowArea, detailShownValue(value), detailSmallHeavy, detailTextColor, 1, QStringLiteral("productCodeValue"));
        // The value is aligned to the right on one line, with the label taking the stretch on the
        // left.
        shown->setAlignment(Qt::AlignRight);
        shown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        row->addWidget(shown, 0);
        rows->addWidget(rowArea);
    }
    column->addWidget(card);
    column->addStretch(1);
    return scroll;
}

QWidget *buildProductDetailEmptyState(const QString &icon, const QString &message, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("productDetailEmptyState"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    // The stretches above and below keep the icon and the message centred vertically.
    column->addStretch(1);
    column->addWidget(new ThemedIcon(icon, 34, detailHintColor, box), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    ThemedText *text =
        detailText(box, message, detailSmall, detailSoftColor, 0, QStringLiteral("productDetailEmptyText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

QWidget *buildProductDetailFailure(std::function<void()> close, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("productDetailFailure"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    column->addWidget(
        new ThemedIcon(QStringLiteral("outlined/error_outline"), 36, detailHintColor, box), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    ThemedText *failure = detailText(
        box, QStringLiteral("Não foi possível carregar os detalhes do produto."),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); }, detailTextColor, 0,
        QStringLiteral("productDetailFailureText"));
    failure->setAlignment(Qt::AlignHCenter);
    column->addWidget(failure);
    column->addSpacing(14);
    // The "Fechar" button calls close only if one was given, so a null callback makes the button
    // do nothing.
    auto *button = new OButton(
        QStringLiteral("Fechar"),
        [close] {
            if (close)
                close();
        },
        QStringLiteral("outlined/close"), OButtonVariant::filled, std::nullopt, false, box);
    button->setObjectName(QStringLiteral("productDetailFailureClose"));
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

QWidget *buildProductDetailBody(const ProductDetailContext &context, QWidget *parent)
{
    // The body is a ProductHistoryLoader built from the context's product, compact flag and
    // callbacks. The caller gets it back as a plain widget named productDetailBody.
    auto *loader = new ProductHistoryLoader(
        context.product, context.compact, context.loadHistory, context.consult, context.close, parent);
    loader->setObjectName(QStringLiteral("productDetailBody"));
    return loader;
}

} // namespace varno
