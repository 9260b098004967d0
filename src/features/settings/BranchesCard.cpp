/*
 * Builds the settings card that shows one collapsible form per branch and keeps those forms in
 * step with the settings source. BranchesCard listens to the source's changed signal. syncForms
 * reuses each form by branch id, gives it a fresh BranchFormState, deletes the forms of branches
 * that are gone, and relays the layout only when the id order changed. Each BranchConfigForm shows
 * only a clickable header until it is first expanded, then builds its fields on text controllers
 * taken from the source. Button actions look their branch up again by id when pressed.
 */
#include "features/settings/BranchesCard.h"

#include "features/settings/CertificatePanel.h"
#include "features/settings/SettingsCardParts.h"
#include "features/settings/SettingsCards.h"
#include "features/settings/SettingsViewSource.h"
#include "models/SettingsDocument.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"
#include "widgets/StateColor.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>

namespace varno {

namespace {

// Diameter of the solid dot; branchDotBox is the diameter of its translucent halo and the fixed
// widget size.
constexpr int branchDotSize = 14;
constexpr int branchDotBox = 22;
constexpr int branchHeaderPaddingX = 14;
constexpr int branchHeaderPaddingY = 10;
// Fixed width of the monitoring switch, so it sits at the right edge of its row at the same size
// in every form.
constexpr int branchMonitoringWidth = 180;

// Column count for the field grid, chosen from the available width: 950 gives 3, 700 gives 2, and
// 400 gives 1.
int branchFieldColumns(int width)
{
    if (width >= 900)
        return 3;
    return width >= 560 ? 2 : 1;
}

InputFormatter branchUpperCase()
{
    // Ignores the previous text and upper-cases whatever the edit produced, so "sp" typed into UF
    // becomes "SP".
    return [](const QString &, const QString &after) { return after.toUpper(); };
}

// Wraps a per-branch action in a press handler that, at press time, finds the branch with this id
// in the source's current list. It then passes that fresh copy to `call`, not the copy the form
// was built from.
template <typename F> PressHandler branchAction(SettingsViewSource &source, const QString &branchId, F call)
{
    QPointer<SettingsViewSource> guard(&source);
    return PressHandler([guard, branchId, call]() -> QCoro::Task<> {
        // The source may have been destroyed while the form still exists; the QPointer turns the
        // press into a no-op instead of a dangling call.
        if (!guard)
            return settingsNoAction();
        for (const BranchConfig &branch : guard->branches())
            if (branch.id == branchId)
                return call(*guard, branch);
        // Also reached when the branch was removed from the source after the button was built.
        return settingsNoAction();
    });
}

// The dot with its rim and glow, centred on a point.
void paintStatusDot(QPainter &painter, const QPointF &centre, const QColor &color, const QColor &rim)
{
    // The halo is drawn first at 22% opacity over the full 22-pixel box. The 14-pixel dot is then
    // drawn on top with a 2-pixel rim.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color, 0.22));
    painter.drawEllipse(centre, branchDotBox / 2.0, branchDotBox / 2.0);
    painter.setPen(QPen(withOpacity(rim, 0.85), 2));
    painter.setBrush(color);
    painter.drawEllipse(centre, branchDotSize / 2.0, branchDotSize / 2.0);
}

} // namespace

// Keeps only ASCII digits and formats exactly 14 of them as a CNPJ: "12345678000199" or
// "12.345.678/0001-99" both give "12.345.678/0001-99". Any other digit count returns the input
// unchanged, and empty input returns "-".
QString formatCnpj(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    if (digits.size() == 14)
        return digits.left(2) + u'.' + digits.mid(2, 3) + u'.' + digits.mid(5, 3) + u'/' + digits.mid(8, 4) + u'-'
            + digits.mid(12, 2);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Joins the formatted CNPJ, "city/UF" (or just the city when UF is blank) and the monitoring state
// with " - ". A branch with no CNPJ or city gives only "Monitorando" or "Pausada", because the
// state part is always appended.
QString branchFormSubtitle(const BranchConfig &branch)
{
    QStringList parts;
    if (!branch.cnpj.trimmed().isEmpty())
        parts << formatCnpj(branch.cnpj);
    const QString city = branch.city.trimmed();
    const QString uf = branch.uf.trimmed();
    if (!city.isEmpty())
        parts << (uf.isEmpty() ? city : city + u'/' + uf);
    parts << (branch.enabled ? QStringLiteral("Monitorando") : QStringLiteral("Pausada"));
    return parts.join(QStringLiteral(" - "));
}

// Lists monitored branches whose token alias is blank; disabled branches never count. With five
// such branches A to E the text reads "5 filial(is) …: A, B, C e mais 2. Envios…". No matches give
// an empty string, which the card uses to hide its banner.
QString pendingKeyMessage(const QList<BranchConfig> &branches)
{
    QStringList names;
    for (const BranchConfig &branch : branches)
        if (branch.enabled && branch.tokenAlias.trimmed().isEmpty())
            names << branch.name;
    if (names.isEmpty())
        return {};
    QString message = QString::number(names.size())
        + QStringLiteral(" filial(is) monitorada(s) sem chave VarnoFiscal configurada: ")
        + names.mid(0, 3).join(QStringLiteral(", "));
    if (names.size() > 3)
        message += QStringLiteral(" e mais ") + QString::number(names.size() - 3);
    return message + QStringLiteral(". Envios e consultas dessa filial vao falhar ate a chave ser preenchida e salva.");
}

// The fixed 22-pixel size makes room for the halo around the 14-pixel dot.
StatusDot::StatusDot(HealthState state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("statusDot"));
    setFixedSize(branchDotBox, branchDotBox);
}

void StatusDot::setState(HealthState state)
{
    // An unchanged state skips the repaint.
    if (state == state_)
        return;
    state_ = state;
    update();
}

QColor StatusDot::color() const
{
    return stateColor(this, state_);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // White rim here; the form header passes its surface colour instead.
    paintStatusDot(painter, QRectF(rect()).center(), color(), Qt::white);
}

// Warning banner: a tinted box holding a key icon on the left and a bold title over a softer
// message on the right. The title is fixed at construction; only the message can change later.
VarnoFiscalCredentialBanner::VarnoFiscalCredentialBanner(const QString &title, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("credentialBanner"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::tone([](const QWidget *w) { return orvella(w).warning; }, 0.10, 0.40, this);
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Aligned to the top so the icon stays beside the title when the message wraps over several
    // lines.
    row->addWidget(
        new ThemedIcon(
            QStringLiteral("outlined/key_off"), 20, [](const QWidget *w) { return orvella(w).warning; }, box),
        0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(800); },
        [](const QWidget *w) { return orvella(w).text; }, 0, box);
    message_ = new ThemedText(
        message, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, box);
    message_->setObjectName(QStringLiteral("credentialBannerMessage"));
    texts->addWidget(title_);
    texts->addWidget(message_);
    // Stretch 1 lets the text column take all width left over by the icon, so long messages wrap
    // instead of widening the banner.
    row->addLayout(texts, 1);
}

void VarnoFiscalCredentialBanner::setMessage(const QString &message)
{
    message_->setText(message);
}

QString VarnoFiscalCredentialBanner::title() const
{
    return title_->text();
}

QString VarnoFiscalCredentialBanner::message() const
{
    return message_->text();
}

// Built as a QAbstractButton so it emits clicked and gets button focus handling, while painting
// its own content. WA_Hover is needed for the HoverEnter and HoverLeave events handled in event().
BranchFormHeader::BranchFormHeader(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("branchFormHeader"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The subtitle is derived before the comparison so that a change in CNPJ, city, UF or enabled
// state is noticed even when the name stays the same. When the name, subtitle and health are all
// unchanged, nothing is stored and no repaint happens.
void BranchFormHeader::setBranch(const BranchConfig &branch)
{
    const QString subtitle = branchFormSubtitle(branch);
    if (text() == branch.name && subtitle == subtitle_ && health_ == branch.health)
        return;
    setText(branch.name);
    subtitle_ = subtitle;
    health_ = branch.health;
    // Screen readers get the same subtitle line that is painted under the name.
    setAccessibleDescription(subtitle_);
    update();
}

void BranchFormHeader::setExpanded(bool expanded)
{
    // No equality guard; every call repaints so the chevron always matches.
    expanded_ = expanded;
    update();
}

// Height is twice the vertical padding plus the larger of the two text lines (title height + 2 +
// body height) and the dot box. For example, 18 + 2 + 16 = 36 gives 20 + 36 = 56. Width 320 is
// only a preferred value.
QSize BranchFormHeader::sizeHint() const
{
    const Theme &theme = themeOf(this);
    const int lines = QFontMetrics(theme.text.titleSmall.withWeight(800).font()).height() + 2
        + QFontMetrics(theme.text.bodySmall.font()).height();
    return { 320, branchHeaderPaddingY * 2 + std::max(lines, branchDotBox) };
}

QSize BranchFormHeader::minimumSizeHint() const
{
    // Keeps the full height but allows narrowing to 120 pixels; the painted text elides to fit.
    return { 120, sizeHint().height() };
}

bool BranchFormHeader::event(QEvent *event)
{
    // Only the hover flag and a repaint change here; the event still goes on to the base class
    // below.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        hovered_ = event->type() == QEvent::HoverEnter;
        update();
    } else if (themeMayHaveChanged(event)) {
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void BranchFormHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme &theme = themeOf(this);
    const AppOrvellaColors &colors = orvella(this);
    // Rounded background with radius 10, drawn first so the dot and text paint over it.
    if (hovered_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surfaceMuted);
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    paintStatusDot(painter, QPointF(branchHeaderPaddingX + branchDotBox / 2.0, height() / 2.0),
        stateColor(this, health_), colors.surface);
    // Horizontal layout: the dot centre sits at 14 + 11 = 25, text starts at 14 + 22 + 12 = 48,
    // and the chevron takes 22 pixels before the right padding. At a width of 400 the text gets
    // 400 − 48 − 14 − 22 − 8 = 308 pixels.
    const int chevron = 22;
    const int left = branchHeaderPaddingX + branchDotBox + 12;
    const int textWidth = width() - left - branchHeaderPaddingX - chevron - 8;
    const QFont titleFont = theme.text.titleSmall.withWeight(800).font();
    const QFont subtitleFont = theme.text.bodySmall.font();
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // Centres the two-line block (title, 2-pixel gap, subtitle) as a whole, not each line
    // separately.
    const int top = (height() - titleMetrics.height() - 2 - subtitleMetrics.height()) / 2;
    painter.setFont(titleFont);
    painter.setPen(colors.text);
    painter.drawText(QRect(left, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(text(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(colors.textSoft);
    painter.drawText(QRect(left, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
    paintMaterialIcon(painter,
        QRectF(width() - branchHeaderPaddingX - chevron, (height() - chevron) / 2.0, chevron, chevron),
        expanded_ ? QStringLiteral("round/expand_less") : QStringLiteral("round/expand_more"), colors.textSoft);
}

// Only the header is built here. The body with all its fields is built on first expansion, so a
// card with many collapsed branches stays light.
BranchConfigForm::BranchConfigForm(SettingsViewSource &source, const BranchFormState &state, QWidget *parent)
    : QWidget(parent)
    , source_(source)
    , state_(state)
{
    setObjectName(QStringLiteral("branchConfigForm"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::surface(this);
    box->setObjectName(QStringLiteral("branchFormBox"));
    outer->addWidget(box);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    header_ = new BranchFormHeader(box);
    header_->setBranch(state_.branch);
    column->addWidget(header_);
    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
}

void BranchConfigForm::setState(const BranchFormState &state)
{
    // Before the first expansion only the header is updated; buildBody later reads the stored
    // state_, so nothing is lost.
    state_ = state;
    header_->setBranch(state_.branch);
    if (body_)
        syncBody();
}

void BranchConfigForm::setExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    // After the first build the body is only hidden and shown again, never rebuilt, so typed text
    // and controller connections survive collapsing.
    expanded_ = expanded;
    if (expanded_ && !body_)
        buildBody();
    if (body_)
        body_->setVisible(expanded_);
    header_->setExpanded(expanded_);
}

// Prefers the source's controller for this branch id, so edits go into the source's state. Without
// one, a fresh empty controller is created and owned by this form. Each call without a match adds
// another one, which lives as long as the form.
TextController *BranchConfigForm::controllerFor(const std::map<QString, std::unique_ptr<TextController>> &controllers)
{
    if (TextController *controller = branchController(controllers, state_.branch.id))
        return controller;
    ownControllers_.push_back(std::make_unique<TextController>());
    return ownControllers_.back().get();
}

// The source's latest copy of this branch, falling back to the copy last given in setState when
// the id is no longer listed.
BranchConfig BranchConfigForm::currentBranch() const
{
    for (const BranchConfig &branch : source_.branches())
        if (branch.id == state_.branch.id)
            return branch;
    return state_.branch;
}

void BranchConfigForm::buildBody()
{
    // The body joins the same tinted box as the header, below it in that box's column.
    QWidget *box = header_->parentWidget();
    body_ = new QWidget(box);
    body_->setObjectName(QStringLiteral("branchFormBody"));
    auto *column = new QVBoxLayout(body_);
    column->setContentsMargins(14, 4, 14, 16);
    column->setSpacing(12);
    box->layout()->addWidget(body_);
    const QString id = state_.branch.id;
    // Read once while building; later changes of the unlock state reach the widgets through
    // syncBody.
    const bool locked = !state_.editUnlocked;

    auto *switchRow = new QHBoxLayout;
    switchRow->addStretch(1);
    // Callbacks capture the source through a QPointer plus the branch id, not the form, so a stale
    // switch or dropdown cannot touch a destroyed source.
    QPointer<SettingsViewSource> guard(&source_);
    monitoring_ = settingsSwitch(
        QStringLiteral("branchMonitoring"), state_.branch.enabled, QString(), QStringLiteral("Filial"), true,
        [guard, id](bool value) {
            if (guard)
                guard->setBranchMonitoring(id, value);
        },
        body_);
    monitoring_->setFixedWidth(branchMonitoringWidth);
    switchRow->addWidget(monitoring_);
    column->addLayout(switchRow);

    keyBanner_ = new VarnoFiscalCredentialBanner(QStringLiteral("Chave VarnoFiscal nao configurada"),
        QStringLiteral("Esta filial esta monitorada, mas nao tem chave VarnoFiscal. O backend vai mostrar falha de "
                       "credencial nos envios e consultas ate a chave ser preenchida e salva."),
        body_);
    keyBanner_->setObjectName(QStringLiteral("branchKeyBanner"));
    column->addWidget(keyBanner_);

    certificate_ = new CertificateConfigPanel(
        branchAction(source_, id,
            [](SettingsViewSource &s, const BranchConfig &b) { return s.uploadFiscalDocumentCertificate(b); }),
        branchAction(source_, id,
            [](SettingsViewSource &s, const BranchConfig &b) { return s.deleteFiscalDocumentCertificate(b); }),
        body_);
    column->addWidget(certificate_);

    // Column count follows branchFieldColumns, with 12-pixel spacing at every width.
    fields_ = new TileGrid(branchFieldColumns, body_);
    fields_->setSpacingFor([](int) { return 12; });
    // Captures by reference and is only called during this build. Each field it makes is recorded
    // in textFields_, so syncBody can toggle read-only and field() can find it by object name.
    auto text = [&](const char *name, const BranchTextControllers &controllers, const QString &label,
                    std::optional<KeyboardType> keyboard = std::nullopt, bool upperCase = false,
                    const QString &hint = {}) {
        SettingsFieldOptions options { label, hint, keyboard, QString(), locked };
        // Through the kit's formatter, which keeps the caret where it was.
        if (upperCase)
            options.formatters.push_back(branchUpperCase());
        LabeledTextInput *input =
            settingsField(QString::fromLatin1(name), controllerFor(controllers), options, fields_);
        textFields_.append(input);
        return input;
    };
    // Dropdown builder. Each dropdown is recorded in dropdowns_ so syncBody can enable it and
    // select its value by object name.
    auto choice = [&](const char *name, const QString &label, std::vector<QString> items,
                      std::function<QString(const QString &)> labelOf, std::function<void(const QString &)> onChanged) {
        typename LabeledDropdown<QString>::Fields options;
        options.label = label;
        options.items = std::move(items);
        options.labelBuilder = std::move(labelOf);
        options.onChanged = std::move(onChanged);
        options.enabled = !locked;
        auto *dropdown = new LabeledDropdown<QString>(std::move(options), fields_);
        dropdown->setObjectName(QString::fromLatin1(name));
        dropdowns_.append(dropdown);
        return dropdown;
    };
    fields_->addTile(text("branchName", source_.branchNameControllers(), QStringLiteral("Nome da filial")));
    fields_->addTile(text("branchCnpj", source_.branchCnpjControllers(), QStringLiteral("CNPJ"), KeyboardType::number));

    // The key, masked with a reveal control and no length limit, with its capture below.
    auto *keyBox = new QWidget(fields_);
    // The key field is built directly rather than through `text` because it needs masking with a
    // reveal control. tokenController_ is kept because the key banner watches its text.
    keyBox->setObjectName(QStringLiteral("branchTokenBox"));
    auto *keyColumn = new QVBoxLayout(keyBox);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->setSpacing(8);
    LabeledTextInputFields keyFields;
    keyFields.label = QStringLiteral("Chave VarnoFiscal");
    keyFields.obscureText = true;
    keyFields.allowReveal = true;
    keyFields.readOnly = locked;
    tokenController_ = controllerFor(source_.branchTokenAliasControllers());
    auto *key = new LabeledTextInput(tokenController_, std::move(keyFields), keyBox);
    key->setObjectName(QStringLiteral("branchToken"));
    textFields_.append(key);
    keyColumn->addWidget(key);
    // The capture action goes through branchAction, so it uses the branch as the source holds it
    // at press time.
    capture_ = settingsButton(QStringLiteral("branchCaptureToken"), QStringLiteral("Capturar token Varno"),
        QStringLiteral("outlined/download"), OButtonVariant::outlined,
        branchAction(source_, id, [](SettingsViewSource &s, const BranchConfig &b) { return s.captureVarnoToken(b); }),
        keyBox);
    keyColumn->addWidget(capture_, 0, Qt::AlignLeft);
    keyColumn->addWidget(settingsNote(QStringLiteral("Busca a chave desta filial no Vireveve e salva no monitor. A "
                                                     "captura automática preenche apenas chaves vazias ao iniciar o "
                                                     "backend ou validar e salvar a conexão."),
        keyBox));
    fields_->addTile(keyBox);

    auto *sizeBox = new QWidget(fields_);
    auto *sizeColumn = new QVBoxLayout(sizeBox);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->setSpacing(4);
    // Kept so the error line below can be shown or hidden on every edit of the size.
    squareMetersController_ = controllerFor(source_.branchSquareMetersControllers());
    LabeledTextInput *size = settingsField(QStringLiteral("branchSquareMeters"), squareMetersController_,
        { QStringLiteral("Tamanho da loja"), QString(), KeyboardType::decimal, QStringLiteral("m2"), locked }, sizeBox);
    textFields_.append(size);
    sizeColumn->addWidget(size);
    squareMetersError_ = new ThemedText(
        QStringLiteral("Informe a metragem como numero, por exemplo 420,5."),
        [](const QWidget *w) { return themeOf(w).text.bodySmall.withWeight(600); },
        [](const QWidget *w) { return orvella(w).danger; }, 0, sizeBox);
    squareMetersError_->setObjectName(QStringLiteral("branchSquareMetersError"));
    sizeColumn->addWidget(squareMetersError_);
    fields_->addTile(sizeBox);

    fields_->addTile(choice("branchEntryOrigin", QStringLiteral("Entrada padrao"),
        { QStringLiteral("ED"), QStringLiteral("EI"), QStringLiteral("ES"), QStringLiteral("BO"),
            QStringLiteral("TR") },
        entryOriginLabel, [guard, id](const QString &code) {
            if (guard)
                guard->setBranchDefaultEntryOrigin(id, code);
        }));
    fields_->addTile(choice("branchOutputScenario", QStringLiteral("Cenario de saida"),
        { QStringLiteral("SNC"), QStringLiteral("SAC"), QStringLiteral("SAS"), QStringLiteral("SVC") },
        outputScenarioLabel, [guard, id](const QString &code) {
            if (guard)
                guard->setBranchDefaultOutputScenario(id, code);
        }));
    // The settings keep no city: what would be typed here is lost at the next
    // start, so it is shown as the ERP reports it and not edited.
    LabeledTextInput *city = text("branchCity", source_.branchCityControllers(), QStringLiteral("Cidade"));
    // Taken out of textFields_ so the unlock loop in syncBody never makes it editable, and kept in
    // readOnlyFields_ so field() still finds it.
    textFields_.removeOne(city);
    city->setReadOnly(true);
    readOnlyFields_.append(city);
    fields_->addTile(city);
    // UF is upper-cased as typed; the SPED profile below is too, with "A" as its hint.
    fields_->addTile(text("branchUf", source_.branchUfControllers(), QStringLiteral("UF"), std::nullopt, true));
    fields_->addTile(text("branchMunicipalCode", source_.branchMunicipalCodeControllers(),
        QStringLiteral("Codigo do municipio"), KeyboardType::number));
    fields_->addTile(text(
        "branchStateRegistration", source_.branchStateRegistrationControllers(), QStringLiteral("Inscricao estadual")));
    fields_->addTile(choice("branchTaxRegime", QStringLiteral("Regime tributario"),
        { QString(), QStringLiteral("SN"), QStringLiteral("LP"), QStringLiteral("LR") }, taxRegimeLabel,
        [guard, id](const QString &code) {
            if (guard)
                guard->setBranchTaxRegime(id, code);
        }));
    fields_->addTile(text("branchSpedProfile", source_.branchSpedProfileControllers(), QStringLiteral("Perfil do SPED"),
        std::nullopt, true, QStringLiteral("A")));
    fields_->addTile(text("branchActivityType", source_.branchActivityTypeControllers(),
        QStringLiteral("Tipo de atividade"), KeyboardType::number));
    fields_->addTile(text("branchStreet", source_.branchStreetControllers(), QStringLiteral("Logradouro")));
    fields_->addTile(text("branchNumber", source_.branchNumberControllers(), QStringLiteral("Numero")));
    fields_->addTile(text("branchDistrict", source_.branchDistrictControllers(), QStringLiteral("Bairro")));
    // Every branch works in production; a choice here changes nothing.
    LabeledDropdown<QString> *environment = choice(
        "branchEnvironment", QStringLiteral("Ambiente"), { QStringLiteral("producao"), QStringLiteral("homologacao") },
        [](const QString &code) {
            return code == QLatin1String("homologacao") ? QStringLiteral("Homologacao") : QStringLiteral("Producao");
        },
        [](const QString &) {});
    // Set once here; syncBody never assigns this dropdown a value, though it is enabled and
    // disabled with the others.
    environment->setValue(QStringLiteral("producao"));
    fields_->addTile(environment);
    column->addWidget(fields_);

    // Connected after every widget exists, then one syncBody applies the current state to the
    // freshly built fields.
    connect(tokenController_, &TextController::textChanged, this, &BranchConfigForm::syncKeyBanner);
    connect(squareMetersController_, &TextController::textChanged, this, &BranchConfigForm::syncSquareMeters);
    syncBody();
}

void BranchConfigForm::syncBody()
{
    const BranchConfig &branch = state_.branch;
    const bool unlocked = state_.editUnlocked;
    // The switch's text follows the branch's saved enabled flag, not a local toggle.
    syncSettingsSwitch(monitoring_, branch.enabled,
        branch.enabled ? QStringLiteral("Monitorando") : QStringLiteral("Pausada"), QStringLiteral("Filial"), true);
    syncKeyBanner();
    // The certificate panel's last argument is true only when a certificate is held and no
    // certificate operation for this branch is running.
    const bool held = state_.certificate && state_.certificate->hasCertificate;
    certificate_->setState(state_.certificate, state_.certificateBusy, unlocked, held && !state_.certificateBusy);
    // While a capture runs, the button shows loading and is disabled; when locked it is disabled
    // too.
    capture_->setLoading(state_.capturing);
    capture_->setLogicalEnabled(unlocked && !state_.capturing);
    for (LabeledTextInput *input : std::as_const(textFields_))
        input->setReadOnly(!unlocked);
    for (LabeledDropdown<QString> *dropdown : std::as_const(dropdowns_))
        dropdown->setLogicalEnabled(unlocked);
    // Stored codes go through the normalize helpers before being selected in the dropdowns.
    if (auto *origin = dropdown(QStringLiteral("branchEntryOrigin")))
        origin->setValue(normalizeEntryOriginText(branch.defaultEntryOrigin));
    if (auto *scenario = dropdown(QStringLiteral("branchOutputScenario")))
        scenario->setValue(normalizeOutputScenarioText(branch.defaultOutputScenario));
    if (auto *regime = dropdown(QStringLiteral("branchTaxRegime")))
        regime->setValue(normalizeTaxRegimeText(branch.taxRegime));
    syncSquareMeters();
}

void BranchConfigForm::syncKeyBanner()
{
    // Null until the body is built; textChanged can only reach here afterwards, but syncBody's
    // callers do not check.
    if (!keyBanner_)
        return;
    // Reads the live controller text rather than the saved branch, so the banner disappears as
    // soon as a key is typed. It shows only for monitored branches with a blank key.
    const bool empty = !tokenController_ || tokenController_->text().trimmed().isEmpty();
    keyBanner_->setVisible(state_.branch.enabled && empty);
}

void BranchConfigForm::syncSquareMeters()
{
    // The error line is visible only while the current text fails squareMetersTextIsValid; with no
    // controller it stays hidden.
    if (squareMetersError_)
        squareMetersError_->setVisible(
            squareMetersController_ && !squareMetersTextIsValid(squareMetersController_->text()));
}

LabeledTextInput *BranchConfigForm::field(const QString &objectName) const
{
    // Searches editable fields first, then the read-only city field; an unknown name, or a body
    // not yet built, gives nullptr.
    for (const QList<LabeledTextInput *> *inputs : { &textFields_, &readOnlyFields_ })
        for (LabeledTextInput *input : *inputs)
            if (input->objectName() == objectName)
                return input;
    return nullptr;
}

LabeledDropdown<QString> *BranchConfigForm::dropdown(const QString &objectName) const
{
    for (LabeledDropdown<QString> *dropdown : dropdowns_)
        if (dropdown->objectName() == objectName)
            return dropdown;
    return nullptr;
}

BranchesCard::BranchesCard(SettingsViewSource &source, QWidget *parent)
    : QWidget(parent)
    , source_(source)
{
    setObjectName(QStringLiteral("branchesCard"));
    // settingsCardColumn supplies the card's column layout; its parent widget is the inner box
    // that every part below is placed in.
    QVBoxLayout *column = settingsCardColumn(this);
    QWidget *box = column->parentWidget();
    // The header row uses 560 as its responsive breakpoint for the title and the refresh button.
    auto *header = new ResponsiveRow(560, box);
    header->boxLayout()->setSpacing(12);
    header->boxLayout()->addWidget(new SectionTitle(QStringLiteral("outlined/key"), QStringLiteral("Chaves por filial"),
                                       QStringLiteral("Cada CNPJ pode usar uma chave propria da VarnoFiscal."), header),
        1);
    refresh_ = settingsButton(QStringLiteral("branchesRefresh"), QStringLiteral("Atualizar dados das filiais"),
        QStringLiteral("outlined/refresh"), OButtonVariant::outlined,
        settingsAction(source_, &SettingsViewSource::refreshBranchesFromVireveve), header);
    header->boxLayout()->addWidget(refresh_, 0, Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(header);
    empty_ = new InlineEmptyState(QStringLiteral("outlined/store"),
        QStringLiteral(
            "Nenhuma filial carregada. Depois que o Vireveve estiver conectado, as empresas reais aparecerao "
            "aqui."),
        box);
    empty_->setObjectName(QStringLiteral("branchesEmpty"));
    column->addWidget(empty_);
    pending_ = new VarnoFiscalCredentialBanner(QStringLiteral("Chave VarnoFiscal pendente"), QString(), box);
    pending_->setObjectName(QStringLiteral("branchesPendingKeys"));
    column->addWidget(pending_);
    formsBox_ = new QWidget(box);
    formsLayout_ = new QVBoxLayout(formsBox_);
    formsLayout_->setContentsMargins(0, 0, 0, 0);
    formsLayout_->setSpacing(12);
    column->addWidget(formsBox_);
    // All change bits are set, so the first refresh passes every check and builds the forms.
    refresh(~MonitorChanges());
    connect(&source_, &SettingsViewSource::changed, this, &BranchesCard::refresh);
}

void BranchesCard::refresh(MonitorChanges what)
{
    // Returns when every set bit belongs to tickChanges, so periodic ticks never touch the card.
    if (!(what & ~tickChanges))
        return;
    // The button is disabled while the connection is being validated or branches are refreshing,
    // and shows its loading label only during the refresh.
    syncSettingsButton(refresh_, QStringLiteral("Atualizar dados das filiais"), QStringLiteral("Atualizando filiais"),
        !source_.validatingVireveve() && !source_.refreshingBranches(), source_.refreshingBranches());
    // Forms are resynced only for branch, data, operation or navigation changes; other changes
    // update just the button.
    if (what & (MonitorChange::branches | MonitorChange::data | MonitorChange::operations | MonitorChange::navigation))
        syncForms();
}

void BranchesCard::syncForms()
{
    const QList<BranchConfig> &branches = source_.branches();
    empty_->setVisible(branches.isEmpty());
    const QString pending = pendingKeyMessage(branches);
    pending_->setMessage(pending);
    pending_->setVisible(!pending.isEmpty());
    formsBox_->setVisible(!branches.isEmpty());

    // Certificate, busy and capture data are read once and passed into every form's state.
    const QList<FiscalDocumentCertificateStatus> &certificates = source_.certificates();
    const QSet<QString> &certificateBusy = source_.certificateBusyBranchIds();
    const QSet<QString> &captures = source_.tokenCaptureBranchIds();
    const bool unlocked = source_.editUnlocked();
    // The first certificate of each branch, found without a scan per branch.
    QHash<QString, const FiscalDocumentCertificateStatus *> certificateOf;
    // Only the first status per branch id is kept; later duplicates are ignored.
    certificateOf.reserve(certificates.size());
    for (const FiscalDocumentCertificateStatus &certificate : certificates)
        if (!certificateOf.contains(certificate.branchId))
            certificateOf.insert(certificate.branchId, &certificate);
    QList<QString> order;
    order.reserve(branches.size());
    std::map<QString, BranchConfigForm *> kept;
    for (const BranchConfig &branch : branches) {
        // A duplicate branch id is skipped; the first entry in the list gets the form.
        if (kept.count(branch.id))
            continue; // one form per id
        BranchFormState state;
        state.branch = branch;
        if (const FiscalDocumentCertificateStatus *certificate = certificateOf.value(branch.id, nullptr))
            state.certificate = *certificate;
        state.certificateBusy = certificateBusy.contains(branch.id);
        state.capturing = captures.contains(branch.id);
        state.editUnlocked = unlocked;
        BranchConfigForm *form = nullptr;
        // A reused form is moved out of forms_, so after the loop forms_ holds only forms of
        // branches that are gone.
        if (auto found = forms_.find(branch.id); found != forms_.end()) {
            form = found->second;
            forms_.erase(found);
            form->setState(state);
        } else {
            // New forms are parented to formsBox_ but enter the layout only below; a new id always
            // changes the order, so they are always added.
            form = new BranchConfigForm(source_, state, formsBox_);
        }
        kept.emplace(branch.id, form);
        order.append(branch.id);
    }
    // A gone form leaves the order, so the layout is filled anew below.
    for (auto &[id, form] : forms_) {
        // Hidden at once because deleteLater destroys the widget only when control returns to the
        // event loop.
        form->hide();
        form->deleteLater();
    }
    forms_ = std::move(kept);
    // Unchanged order leaves the layout alone, so a plain data update causes no relayout.
    if (order != order_) {
        // Emptied from the end and filled again in the new order: a removal
        // by widget searches the whole layout, once per form.
        while (formsLayout_->count() > 0)
            delete formsLayout_->takeAt(formsLayout_->count() - 1);
        // Every id in order has a form in forms_, so at() cannot throw here.
        for (const QString &id : std::as_const(order))
            formsLayout_->addWidget(forms_.at(id));
        order_ = order;
    }
}

// Forms in layout order; relies on syncForms keeping every id of order_ in forms_.
QList<BranchConfigForm *> BranchesCard::forms() const
{
    QList<BranchConfigForm *> list;
    for (const QString &id : order_)
        list.append(forms_.at(id));
    return list;
}

// Returns nullptr for an id with no form, including duplicates skipped by syncForms.
BranchConfigForm *BranchesCard::form(const QString &branchId) const
{
    const auto found = forms_.find(branchId);
    return found == forms_.end() ? nullptr : found->second;
}

QWidget *branchesCard(SettingsViewSource &source, QWidget *parent)
{
    return new BranchesCard(source, parent);
}

} // namespace varno
