/*
 * Shows the signing dialog for a block-list change and turns its outcome into an optional
 * signature. The constructor lays out a fixed title row, then a scrolling column with the
 * sentence, the backend's statement, the name field, a character counter, the acceptance box and
 * an audit note, and then the buttons. It sizes the dialog to fit its parent window. sync() keeps
 * the counter and the sign button's enabled state in step with the name and the box. ask() builds
 * the dialog over its owner, awaits it, and reads consent() only when the result is Accepted.
 */
#include "features/products/ProductBlockConsentDialog.h"

#include "orvella_gallery/painting/MaterialIcon.h"
#include "platform/Dialogs.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/TintedBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace varno {

namespace {

// Plain-text format keeps the backend's statement from being read as rich text. Word wrap makes
// the label's height depend on width, which the height estimate at the end of the constructor
// relies on.
QLabel *consentText(QWidget *parent, const QString &text, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *consentIcon(QWidget *parent, const QString &icon, const QColor &color, int size)
{
    auto *label = new QLabel(parent);
    // The pixmap is rendered at the parent's device pixel ratio so it stays sharp on dense
    // screens, while the label keeps the logical size.
    label->setPixmap(materialPixmap(icon, color, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// Only the WindowText role of a copy of the label's palette is changed, so the other roles keep
// their values.
void tintLabel(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ProductBlockConsentDialog::ProductBlockConsentDialog(ProductBlockConsentRequest request, QWidget *parent)
    : QDialog(parent)
    , request_(std::move(request))
{
    setObjectName(QStringLiteral("productBlockConsentDialog"));
    setWindowTitle(QStringLiteral("Responsabilidade fiscal"));
    setModal(true);
    const AppOrvellaColors &colors = orvella(this);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(consentIcon(this, QStringLiteral("outlined/gavel"), brandColor(), 24));
    QLabel *heading = platform::dialogHeading(this, QStringLiteral("Responsabilidade fiscal"));
    heading->setObjectName(QStringLiteral("productBlockConsentTitle"));
    titleRow->addWidget(heading, 1);
    auto *help = new QToolButton(this);
    help->setObjectName(QStringLiteral("productBlockConsentHelp"));
    help->setAutoRaise(true);
    help->setIcon(materialIcon(QStringLiteral("outlined/help_outline"), colors.textSoft));
    help->setIconSize(QSize(20, 20));
    help->setToolTip(QStringLiteral("Como usar"));
    help->setAccessibleName(QStringLiteral("Como usar"));
    help->setCursor(Qt::PointingHandCursor);
    connect(help, &QToolButton::clicked, this, [this] { showHelp(); });
    titleRow->addWidget(help);
    outer->addLayout(titleRow);

    // The content scrolls when the window is short; the actions stay below.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("productBlockConsentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("productBlockConsentContent"));
    content->setAutoFillBackground(false);
    // Neither the content nor the viewport fills its background, so the dialog's own background
    // shows behind the scrolled column.
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    // The 4-pixel right margin keeps text off a vertical scroll bar. The same 4 is subtracted when
    // the natural height is measured below.
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);

    column->addWidget(consentText(content, productBlockConsentSentence(request_.products, request_.block),
        QStringLiteral("productBlockConsentSentence")));

    auto *statementBox = TintedBox::surface(content);
    statementBox->setObjectName(QStringLiteral("productBlockConsentStatementBox"));
    auto *statementLayout = new QVBoxLayout(statementBox);
    statementLayout->setContentsMargins(12, 10, 12, 10);
    QLabel *statement = consentText(statementBox, request_.statement, QStringLiteral("productBlockConsentStatement"));
    // The statement can be selected and copied, but not edited.
    statement->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statementLayout->addWidget(statement);
    column->addWidget(statementBox);

    QLabel *nameLabel = consentText(
        content, QStringLiteral("Nome completo do responsavel"), QStringLiteral("productBlockConsentNameLabel"));
    column->addWidget(nameLabel);
    name_ = new QLineEdit(content);
    name_->setObjectName(QStringLiteral("productBlockConsentName"));
    name_->setPlaceholderText(QStringLiteral("Digite seu nome para assinar"));
    // Typing and pasting stop at maxNameLength (160), the same bound the counter shows.
    name_->setMaxLength(maxNameLength);
    name_->setAccessibleName(nameLabel->text());
    name_->addAction(materialIcon(QStringLiteral("outlined/edit"), colors.textSoft), QLineEdit::LeadingPosition);
    nameLabel->setBuddy(name_);
    column->addWidget(name_);
    counter_ = consentText(content, QString(), QStringLiteral("productBlockConsentCounter"));
    counter_->setAlignment(Qt::AlignRight);
    QFont counterFont = counter_->font();
    counterFont.setPixelSize(12);
    counter_->setFont(counterFont);
    tintLabel(counter_, colors.textHint);
    column->addWidget(counter_);

    accept_ = new QCheckBox(QStringLiteral("Li, compreendi e concordo com a declaracao acima."), content);
    accept_->setObjectName(QStringLiteral("productBlockConsentAccept"));
    column->addWidget(accept_);

    QLabel *note = consentText(content,
        QStringLiteral("A assinatura, o termo aceito, a filial, os produtos e a data/hora serao registrados na "
                       "auditoria."),
        QStringLiteral("productBlockConsentNote"));
    QFont noteFont = note->font();
    noteFont.setPixelSize(12);
    note->setFont(noteFont);
    tintLabel(note, colors.textSoft);
    column->addWidget(note);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto *buttons = new QDialogButtonBox(this);
    // Both buttons use ActionRole, so the box connects neither of them to accept or reject. The
    // explicit connections below decide what each click does.
    cancel_ = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::ActionRole);
    cancel_->setObjectName(QStringLiteral("productBlockConsentCancel"));
    // With autoDefault off, focusing Cancel does not take over Enter from the sign button.
    cancel_->setAutoDefault(false);
    sign_ = buttons->addButton(productBlockSignLabel(request_.block), QDialogButtonBox::ActionRole);
    sign_->setObjectName(QStringLiteral("productBlockConsentSign"));
    sign_->setProperty("variant", QStringLiteral("filled"));
    // As the default button, Sign is what Enter in the name field presses.
    sign_->setDefault(true);
    sign_->setIcon(materialIcon(QStringLiteral("outlined/edit"), themeOf(this).scheme.onPrimary));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Repeats the check that sync() uses to enable the button, so accept() only ever follows a
    // complete signature.
    connect(sign_, &QPushButton::clicked, this, [this] {
        if (productBlockSignatureComplete(name_->text(), accept_->isChecked()))
            accept();
    });
    outer->addWidget(buttons);

    connect(name_, &QLineEdit::textChanged, this, [this] { sync(); });
    connect(accept_, &QCheckBox::toggled, this, [this] { sync(); });
    // Runs once before any edit, so the counter starts at "0/160" and the sign button starts
    // disabled.
    sync();

    // At most 560 wide and as tall as the content, inside the window; the
    // content scrolls when the window is shorter.
    const QWidget *window = parent ? parent->window() : nullptr;
    // Example: a 1000-wide window gives min(952, 560) = 560. A 300-wide window gives 252, which is
    // raised to 320. With no parent window, the width is 560.
    const int width = window ? qBound(320, window->width() - 48, maxWidth) : maxWidth;
    const QMargins margins = outer->contentsMargins();
    // The dialog width minus the outer side margins (24 each) and the column's 4-pixel right
    // margin: for example, 560 - 48 - 4 = 508.
    const int contentWidth = width - margins.left() - margins.right() - 4;
    // Adds the outer margins, the title row, the wrapped column at that width, the buttons and the
    // two gaps between the three parts.
    const int natural = margins.top() + titleRow->sizeHint().height() + outer->spacing()
        + column->totalHeightForWidth(contentWidth) + outer->spacing() + buttons->sizeHint().height()
        + margins.bottom();
    // With a parent window, the height may use that window's height less 48. Without one, the
    // natural height stands.
    const int available = window ? window->height() - 48 : natural;
    setMaximumWidth(maxWidth);
    // The natural height is capped by the available space but kept at 240 or more. For example, a
    // natural 700 in a 600-tall window gives 552, and the column scrolls.
    resize(width, qMax(240, qMin(natural, available)));
}

void ProductBlockConsentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Deferring the focus to the next event-loop turn lets it land after showing completes. Using
    // name_ as the timer's context drops the call if the field is destroyed first.
    QTimer::singleShot(0, name_, [field = name_] { field->setFocus(Qt::OtherFocusReason); });
}

void ProductBlockConsentDialog::sync()
{
    // Counts the untrimmed text, so leading and trailing spaces show in the count even though
    // consent() drops them.
    counter_->setText(QString::number(name_->text().size()) + QStringLiteral("/") + QString::number(maxNameLength));
    sign_->setEnabled(productBlockSignatureComplete(name_->text(), accept_->isChecked()));
}

ProductBlockConsent ProductBlockConsentDialog::consent() const
{
    // The version comes from the request, not from any widget; both values are trimmed here.
    return { name_->text().trimmed(), request_.version.trimmed() };
}

void ProductBlockConsentDialog::showHelp()
{
    auto *help = new ProductBlockConsentHelpDialog(this);
    // The help dialog deletes itself when closed. open() does not block, so showHelp returns at
    // once.
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->open();
}

QCoro::Task<std::optional<ProductBlockConsent>> ProductBlockConsentDialog::ask(
    QWidget *owner, ProductBlockConsentRequest request)
{
    // The owner becomes the dialog's Qt parent, which is why the dialog goes when the owner goes.
    auto *dialog = new ProductBlockConsentDialog(std::move(request), owner);
    co_return co_await platform::awaitDialog<ProductBlockConsent>(
        dialog, [](QDialog *shown, int result) -> std::optional<ProductBlockConsent> {
            auto *consent = qobject_cast<ProductBlockConsentDialog *>(shown);
            // Any result other than Accepted, or a dialog that is not of this class, yields
            // nullopt instead of a signature.
            if (result != QDialog::Accepted || !consent)
                return std::nullopt;
            return consent->consent();
        });
}

const QString &ProductBlockConsentHelpDialog::text()
{
    // Built once on first use, and returned by reference to the same static string every time.
    static const QString value = QStringLiteral(
        "A lista de bloqueio decide quais produtos nao serao enviados para classificacao na VarnoFiscal. Para alterar "
        "essa lista, informe o nome do responsavel e aceite o termo. Sem os dois campos a alteracao nao e salva. O "
        "registro fica disponivel na auditoria do produto.");
    return value;
}

// Because text() is static, it can be called while the base class is still being initialised.
ProductBlockConsentHelpDialog::ProductBlockConsentHelpDialog(QWidget *parent)
    : ProductMessageDialog(QStringLiteral("Como funciona esta confirmacao"), text(), QStringLiteral("Entendi"),
        QStringLiteral("productBlockConsentHelp"), parent)
{
}

} // namespace varno
