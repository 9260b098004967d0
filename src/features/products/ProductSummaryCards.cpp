/*
 * Builds the cards of a product's summary, each constructed once from its inputs and never updated
 * afterwards. Text styles and colours are passed as functions of a widget, so every line and icon
 * reads the theme through the widget it sits in. The helpers in the anonymous namespace supply
 * those functions and assemble the recurring pieces: a named line, a round icon badge, a divider,
 * and the caption, headline and line stack. The pending summary creates one pending notice per
 * entry of productPendingNotices.
 */
#include "features/products/ProductSummaryCards.h"

#include "features/products/VarnoFiscalPanel.h"
#include "helpers/Dates.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/SelectableText.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QBoxLayout>
#include <QPainter>

namespace varno {

namespace {

// Label of every notice's details toggle. It stays the same whether the details are open or
// closed, and only the icon changes.
const QString summaryDetailsLabel = QStringLiteral("Ver detalhes das condições");

TextStyle summarySmall(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall;
}

TextStyle summarySmallBold(const QWidget *widget)
{
    return themeOf(widget).text.bodySmall.withWeight(700);
}

TextStyle summaryBody(const QWidget *widget)
{
    return themeOf(widget).text.bodyMedium;
}

QColor summaryText(const QWidget *widget)
{
    return orvella(widget).text;
}

QColor summaryTextSoft(const QWidget *widget)
{
    return orvella(widget).textSoft;
}

QColor summaryTextHint(const QWidget *widget)
{
    return orvella(widget).textHint;
}

// Gives the line an object name. Several lines share a name, for example both productNoticeLabel
// captions of a notice.
ThemedText *summaryLine(
    const QString &text, ThemedText::StyleOf style, ThemedText::ColorOf color, const char *objectName, QWidget *parent)
{
    auto *line = new ThemedText(text, std::move(style), std::move(color), 0, parent);
    line->setObjectName(QString::fromLatin1(objectName));
    return line;
}

// A 1 px line across the box in the border colour.
class SummaryDivider final : public QWidget {
public:
    explicit SummaryDivider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Fills the whole 1 px rect with the border colour on each paint, read through this
        // widget's theme.
        painter.fillRect(rect(), orvella(this).border);
    }
};

// A round badge of a tone holding an icon in another (or the same) colour.
QWidget *summaryBadge(
    const QString &icon, ThemedText::ColorOf tone, double opacity, ThemedText::ColorOf iconColor, QWidget *parent)
{
    // The fill is the tone at the given opacity and the border is transparent, so the badge shows
    // only its tint.
    auto *badge = new TintedBox([tone, opacity](const QWidget *w) { return withOpacity(tone(w), opacity); },
        [](const QWidget *) { return QColor(Qt::transparent); }, 19, parent);
    badge->setFixedSize(38, 38);
    auto *layout = new QVBoxLayout(badge);
    // 9 px on each side of the 20 px icon gives exactly the 38 px size: 9 + 20 + 9 = 38.
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addWidget(new ThemedIcon(icon, 20, std::move(iconColor), badge));
    return badge;
}

// The caption, headline and line beside a card's badge.
QVBoxLayout *summaryCardTexts(const QString &caption, const QString &headline, const QString &line, QWidget *parent)
{
    // The layout is returned without a parent, and the caller's addLayout adopts it. The texts
    // themselves are parented to `parent` straight away.
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(summaryLine(caption, summarySmallBold, summaryTextHint, "summaryCardCaption", parent));
    texts->addWidget(summaryLine(
        headline, [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(900); }, summaryText,
        "summaryCardHeadline", parent));
    texts->addWidget(summaryLine(line, summarySmall, summaryTextSoft, "summaryCardLine", parent));
    return texts;
}

// Only danger gets its own colour; every other tone is drawn in the warning colour.
ThemedText::ColorOf noticeToneColor(ProductNoticeTone tone)
{
    if (tone == ProductNoticeTone::danger)
        return [](const QWidget *w) { return orvella(w).danger; };
    return [](const QWidget *w) { return orvella(w).warning; };
}

} // namespace

// ---- Pending notices ----

ProductPendingNotice::ProductPendingNotice(const ProductPendingNoticeData &notice, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productPendingNotice"));
    // The tone is resolved once into a colour function that is shared by the box's fill, its
    // border and the heading icon.
    const ThemedText::ColorOf tone = noticeToneColor(notice.tone);
    auto *outer = new QVBoxLayout(this);
    // The bottom margin of 16 separates stacked notices, because the pending summary's column has
    // no spacing.
    outer->setContentsMargins(0, 0, 0, 16);
    // The same tone at 6% for the fill and 35% for the border keeps the box light while its
    // outline stays visible.
    auto *box = new TintedBox([tone](const QWidget *w) { return withOpacity(tone(w), 0.06); },
        [tone](const QWidget *w) { return withOpacity(tone(w), 0.35); }, 8, this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new ThemedIcon(QStringLiteral("outlined/warning_amber"), 21, tone, box), 0, Qt::AlignTop);
    heading->addWidget(summaryLine(
                           notice.title, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); },
                           summaryText, "productNoticeTitle", box),
        1);
    column->addLayout(heading);

    column->addSpacing(6);
    column->addWidget(
        summaryLine(QStringLiteral("Motivo"), summarySmallBold, summaryTextSoft, "productNoticeLabel", box));
    auto *reason = new SelectableText(notice.reason, summaryBody, summaryText, box);
    reason->setObjectName(QStringLiteral("productNoticeReason"));
    column->addWidget(reason);

    column->addSpacing(6);
    column->addWidget(
        summaryLine(QStringLiteral("Como resolver"), summarySmallBold, summaryTextSoft, "productNoticeLabel", box));
    auto *howTo = new SelectableText(notice.howTo, summaryBody, summaryText, box);
    howTo->setObjectName(QStringLiteral("productNoticeHowTo"));
    column->addWidget(howTo);

    // Details that are only whitespace count as none, which leaves detailToggle_ and detailText_
    // null.
    if (!notice.detail.trimmed().isEmpty()) {
        column->addSpacing(4);
        detailText_ = new SelectableText(notice.detail, summarySmall, summaryTextSoft, box);
        detailText_->setObjectName(QStringLiteral("productNoticeDetail"));
        detailText_->setVisible(false);
        // Created with an empty handler because the handler set below needs the button's own
        // pointer, which exists only after construction.
        detailToggle_ = new OButton(summaryDetailsLabel, {}, QStringLiteral("outlined/expand_more"),
            OButtonVariant::text, std::nullopt, false, box);
        detailToggle_->setObjectName(QStringLiteral("productNoticeDetailToggle"));
        OButton *toggle = detailToggle_;
        SelectableText *detail = detailText_;
        // Captures the two children instead of this; both are children of box, so they live as
        // long as the button that runs the handler.
        detailToggle_->setOnPressed([toggle, detail] {
            // Hidden means closed. A press on closed details opens them and shows expand_less, and
            // a press on open ones closes them and shows expand_more.
            const bool open = detail->isHidden();
            detail->setVisible(open);
            toggle->setIcon(open ? QStringLiteral("outlined/expand_less") : QStringLiteral("outlined/expand_more"));
        });
        column->addWidget(detailToggle_, 0, Qt::AlignLeft);
        column->addWidget(detailText_);
    }

    if (notice.reviewLink) {
        column->addSpacing(4);
        // Created only for notices with reviewLink set; the handler passes box to the
        // review-opening call.
        reviewLink_ = new OButton(
            QStringLiteral("Abrir Rever descrição na VarnoFiscal"), [box] { openVarnoFiscalProductReview(box); },
            QStringLiteral("outlined/open_in_new"), OButtonVariant::text, std::nullopt, false, box);
        reviewLink_->setObjectName(QStringLiteral("productNoticeReviewLink"));
        column->addWidget(reviewLink_, 0, Qt::AlignLeft);
    }
}

ProductPendingSummary::ProductPendingSummary(const ProductIntegration &product, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productPendingSummary"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds one notice per entry, in the order productPendingNotices gives them. With no entries
    // the widget stays empty, with zero margins.
    for (const ProductPendingNoticeData &notice : productPendingNotices(product)) {
        auto *view = new ProductPendingNotice(notice, this);
        notices_.append(view);
        column->addWidget(view);
    }
}

// ---- Return topics ----

ProductReturnTopicsSummary::ProductReturnTopicsSummary(
    const QList<ProductReturnTopic> &topics, const std::optional<QString> &error, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productReturnTopicsSummary"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = TintedBox::surface(this);
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(4);
    column->addWidget(summaryLine(
        QStringLiteral("Retornos da VarnoFiscal por assunto"),
        [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); }, summaryText, "productTopicsTitle",
        box));
    column->addWidget(summaryLine(
        QStringLiteral("Pendente de tratativa indica uma revisão solicitada pela VarnoFiscal. Não informa, por si só, "
                       "quais tributos estão faltando. Sem retorno registrado também não significa que o cadastro no "
                       "Vireveve esteja vazio."),
        summarySmall, summaryTextSoft, "productTopicsHint", box));
    column->addSpacing(6);

    // A load error replaces everything below the hint, so no topic is shown even when the list has
    // entries.
    if (error) {
        column->addWidget(summaryLine(
            *error, summaryBody, [](const QWidget *w) { return orvella(w).warning; }, "productTopicsError", box));
        return;
    }
    // Reached only when there is no error.
    if (topics.isEmpty()) {
        column->addWidget(summaryLine(QStringLiteral("Não há detalhes de retorno registrados para este produto."),
            summaryBody, summaryTextSoft, "productTopicsEmpty", box));
        return;
    }
    for (const ProductReturnTopic &topic : topics) {
        // Each topic, the first one included, starts with a divider, which also separates the
        // first topic from the hint above.
        column->addSpacing(4);
        column->addWidget(new SummaryDivider(box));
        column->addSpacing(6);
        // A topic labelled "X" with status "checked" reads "X · Aplicação registrada"; an unknown
        // status gives the fallback text.
        column->addWidget(summaryLine(
            topic.label + QStringLiteral(" · ") + productReturnTopicStatusText(topic.status),
            [](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(700); }, summaryText,
            "productTopicStatus", box));
        if (topic.receivedAt)
            column->addWidget(summaryLine(QStringLiteral("Recebido em ") + formatDateTimeShort(*topic.receivedAt),
                summarySmall, summaryTextHint, "productTopicReceived", box));
        // Trimmed, so a message of only whitespace adds no line.
        const QString message = topic.message.trimmed();
        if (!message.isEmpty()) {
            auto *text = new SelectableText(message, summaryBody, summaryText, box);
            text->setObjectName(QStringLiteral("productTopicMessage"));
            column->addWidget(text);
        }
        // Details are added as given, one line each, without trimming and without skipping blank
        // ones.
        for (const QString &detail : topic.details) {
            auto *line = new SelectableText(detail, summarySmall, summaryTextSoft, box);
            line->setObjectName(QStringLiteral("productTopicDetail"));
            column->addWidget(line);
        }
    }
}

// ---- Newest change ----

LatestProductChangeCard::LatestProductChangeCard(
    const std::optional<AuditLogEntry> &entry, std::function<void()> showHistory, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("latestProductChangeCard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *box = new TintedBox([](const QWidget *w) { return orvella(w).surfaceMuted; },
        [](const QWidget *w) { return orvella(w).border; }, 10, this);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(summaryBadge(
                       QStringLiteral("outlined/history"), [](const QWidget *) { return brandColor(); }, 0.13,
                       [](const QWidget *) { return brandColor(); }, box),
        0, Qt::AlignVCenter);
    // Without an entry the card still shows, with a fixed headline and a line saying the shown
    // data are the current values.
    const QString headline = entry ? latestChangeHeadline(*entry) : QStringLiteral("Sem alteração registrada");
    const QString line = entry ? formatDateTimeShort(entry->occurredAt)
                               : QStringLiteral("Os dados exibidos são os valores atuais do Vireveve.");
    row->addLayout(summaryCardTexts(QStringLiteral("Última alteração"), headline, line, box), 1);
    // showHistory becomes the button's press handler, and the card never calls it itself.
    historyButton_ = new OButton(QStringLiteral("Ver histórico"), PressHandler(std::move(showHistory)),
        QStringLiteral("outlined/history"), OButtonVariant::text, std::nullopt, false, box);
    historyButton_->setObjectName(QStringLiteral("latestChangeShowHistory"));
    row->addWidget(historyButton_, 0, Qt::AlignVCenter);
}

// ---- LC 224 ----

Lc224ProductStatusCard::Lc224ProductStatusCard(bool lc224Active, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lc224ProductStatusCard"));
    setToolTip(QStringLiteral("Status informado pelo cadastro do produto no Vireveve."));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A fixed colour that does not depend on the theme, used for the marked state's fill, border
    // and accent.
    const QColor marked = QColor::fromRgba(0xFF159A77);
    // When marked, the box uses the fixed colour at 7% for the fill and 35% for the border. When
    // not marked, it uses the theme's muted surface and border, as the newest-change card does.
    TintedBox *box = lc224Active ? new TintedBox([marked](const QWidget *) { return withOpacity(marked, 0.07); },
                         [marked](const QWidget *) { return withOpacity(marked, 0.35); }, 10, this)
                                 : new TintedBox([](const QWidget *w) { return orvella(w).surfaceMuted; },
                                     [](const QWidget *w) { return orvella(w).border; }, 10, this);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    // Both branches are wrapped in ColorOf because the conditional operator needs one common type
    // for a lambda and a function.
    const ThemedText::ColorOf accent = lc224Active ? ThemedText::ColorOf([marked](const QWidget *) { return marked; })
                                                   : ThemedText::ColorOf(summaryTextHint);
    // The same accent colours both the badge tint and the icon, at opacity 0.13 when marked and
    // 0.10 when not.
    row->addWidget(
        summaryBadge(lc224Active ? QStringLiteral("outlined/check_circle") : QStringLiteral("outlined/remove_circle"),
            accent, lc224Active ? 0.13 : 0.10, accent, box),
        0, Qt::AlignVCenter);
    row->addLayout(summaryCardTexts(QStringLiteral("LC 224/2025"),
                       lc224Active ? QStringLiteral("Marcado para a LC 224/2025")
                                   : QStringLiteral("Não marcado para a LC 224/2025"),
                       lc224Active ? QStringLiteral("Este produto participa do relatório da LC 224/2025.")
                                   : QStringLiteral("Este produto não participa do relatório da LC 224/2025."),
                       box),
        1);
}

} // namespace varno
