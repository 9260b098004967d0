// Every control of the kit and every shared view element in each of its
// states, in the light theme and the dark theme side by side.
//
//   kit_gallery                        opens the window
//   kit_gallery --screenshot out.png   writes both themes into one PNG and exits
//                                      (works offscreen: QT_QPA_PLATFORM=offscreen)

#include "helpers/Json.h"
#include "helpers/TextController.h"
#include "orvella_gallery/buttons/OrvellaButtons.h"
#include "orvella_gallery/feedback/OAlert.h"
#include "orvella_gallery/inputs/ODropdown.h"
#include "orvella_gallery/selection/OSwitchToggle.h"
#include "orvella_gallery/theme/Theme.h"
#include "theme/AppOrvellaTheme.h"
#include "theme/ApplicationStyle.h"
#include "widgets/InlineStates.h"
#include "widgets/LabeledDropdown.h"
#include "widgets/LabeledTextInput.h"
#include "widgets/RoutineTopicCard.h"
#include "widgets/SectionTitle.h"
#include "widgets/StatusChip.h"
#include "widgets/VarnoFiscalOperationIndicator.h"
#include "widgets/VarnoFiscalRoutineProgress.h"
#include "widgets/ViewText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCoroTimer>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <chrono>

using namespace varno;
using namespace std::chrono_literals;

namespace {

// Builds a gallery window that shows the kit's buttons, text fields, dropdowns, switches, toast
// cards, shared view elements and Qt's stock controls twice, once per theme, in two fixed-width
// panes side by side. main parses the optional --screenshot file, applies the light application
// theme and calls buildPane once per theme. buildPane fills a vertical column through the caption
// and row helpers and returns a Pane holding the field to focus and the buttons to press. After
// the window is shown, main presses every busy button, then either runs the event loop or, after a
// 400 ms timer, grabs both panes with grabPane and joins them into one PNG. paneWidth fixes each
// pane's width, and from it the window width and the screenshot height.
constexpr int paneWidth = 560;

// One theme's half of the gallery, painted in that theme's background.
class ThemePane final : public QWidget {
public:
    // The palette is set before the theme is moved into the override, because applicationPalette
    // reads the theme; swapping the two lines would build the palette from a moved-from theme.
    ThemePane(Theme theme, QWidget *parent)
        : QWidget(parent)
    {
        // Qt's controls read their texts from the palette, the rest from the
        // theme, so the pane carries both.
        setPalette(applicationPalette(theme));
        setThemeOverride(this, std::move(theme));
    }

protected:
    // A plain QWidget paints no background of its own, so the pane fills its whole rect with the
    // scaffold background resolved for this widget; that lets each pane show its own theme's
    // background whatever the application palette is.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), themeOf(this).scaffoldBackground);
    }
};

// Text of the gallery itself: headings and captions.
ThemedText *caption(const QString &text, bool heading = false)
{
    // Font and colour are passed as lambdas taking the widget, so they are resolved against the
    // pane the caption ends up in rather than at creation time. Headings use titleLarge at weight
    // 700 in the text colour, and plain captions use labelMedium in the hint colour.
    if (heading)
        return new ThemedText(
            text, [](const QWidget *w) { return themeOf(w).text.titleLarge.withWeight(700); },
            [](const QWidget *w) { return orvella(w).text; });
    return new ThemedText(
        text, [](const QWidget *w) { return themeOf(w).text.labelMedium; },
        [](const QWidget *w) { return orvella(w).textHint; });
}

// A row of controls with a caption under each.
QWidget *row(const QList<std::pair<QString, QWidget *>> &cells)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    // Zero margins keep the row's left edge flush with the rest of the column, whose own margins
    // already inset it.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (const auto &[label, widget] : cells) {
        // Each cell stacks the control over its caption, and the trailing stretch keeps a short
        // cell top-aligned next to a taller one.
        auto *cell = new QVBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(widget);
        cell->addWidget(caption(label));
        cell->addStretch();
        // Only a widget whose horizontal policy is Expanding gets stretch factor 1 and shares the
        // leftover width. A row of three 160 px line edits gives every cell factor 0, so the cells
        // keep their widths and the final stretch takes the rest.
        layout->addLayout(cell, widget->sizePolicy().horizontalPolicy() == QSizePolicy::Expanding ? 1 : 0);
    }
    // Packs the cells to the left instead of spreading them across the pane.
    layout->addStretch();
    return box;
}

// Starts the handler of a kit button as a real click does, so that it shows
// its busy look.
void pressAndHold(QWidget *button)
{
    // The point is in the button's local coordinates, and mapToGlobal supplies the matching screen
    // position that a real click event carries.
    const QPointF centre = QRectF(button->rect()).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // On release the held-buttons set is NoButton, because no button is still down once it has
    // been released.
    QMouseEvent release(
        QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers each event synchronously, press before release, so the handler has
    // started by the time this returns.
    QCoreApplication::sendEvent(button, &press);
    QCoreApplication::sendEvent(button, &release);
}

// Awaits a 24-hour single-shot timer, so the task stays suspended and a button whose handler
// returns it keeps its busy look for the life of the gallery. The timer is a local of the
// coroutine frame, so it lives across the suspension.
QCoro::Task<> neverEnding()
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(std::chrono::hours(24));
    co_await timer;
}

// Sets the "variant" dynamic property only when a variant is given, so passing nullptr leaves the
// property unset and shows the button without one.
QPushButton *pushButton(const QString &text, const char *variant = nullptr, bool enabled = true)
{
    auto *button = new QPushButton(text);
    if (variant)
        button->setProperty("variant", QString::fromLatin1(variant));
    button->setEnabled(enabled);
    return button;
}

// Returns the same widget after fixing its width, so it can be placed inline inside a row's
// initializer list.
QWidget *sized(QWidget *widget, int width)
{
    widget->setFixedWidth(width);
    return widget;
}

// Qt's own controls, which the screens build their forms and grids on, in
// the application style beside the kit's.
void addQtControls(QVBoxLayout *column, QObject *owner)
{
    column->addWidget(caption(QStringLiteral("Controles do Qt"), true));

    // One line edit in each of three states: empty showing its placeholder, holding text, and
    // disabled.
    auto *empty = new QLineEdit;
    empty->setPlaceholderText(QStringLiteral("Buscar produto"));
    auto *filled = new QLineEdit(QStringLiteral("7891000100103"));
    auto *disabledEdit = new QLineEdit(QStringLiteral("Somente leitura"));
    disabledEdit->setEnabled(false);
    column->addWidget(
        row({ { QStringLiteral("QLineEdit"), sized(empty, 160) }, { QStringLiteral("com texto"), sized(filled, 160) },
            { QStringLiteral("desabilitado"), sized(disabledEdit, 160) } }));

    // The same list fills both the plain combo and the disabled combo, so the two differ only in
    // their enabled state.
    const QStringList regimes { QStringLiteral("Simples Nacional"), QStringLiteral("Lucro Presumido"),
        QStringLiteral("Lucro Real") };
    auto *combo = new QComboBox;
    combo->addItems(regimes);
    auto *editable = new QComboBox;
    editable->setEditable(true);
    editable->addItems({ QStringLiteral("5102"), QStringLiteral("5405"), QStringLiteral("6102") });
    auto *disabledCombo = new QComboBox;
    disabledCombo->addItems(regimes);
    disabledCombo->setEnabled(false);
    column->addWidget(
        row({ { QStringLiteral("QComboBox"), sized(combo, 160) }, { QStringLiteral("editável"), sized(editable, 160) },
            { QStringLiteral("desabilitado"), sized(disabledCombo, 160) } }));

    // Range 1 to 1440 with the value 20 inside it, so the suffix is shown after a real number.
    auto *spin = new QSpinBox;
    spin->setRange(1, 1440);
    spin->setValue(20);
    spin->setSuffix(QStringLiteral(" min"));
    // A fixed date instead of the current one keeps the text identical on every run; only the
    // first date edit opens a calendar popup.
    auto *date = new QDateEdit(QDate(2026, 3, 12));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto *plainDate = new QDateEdit(QDate(2026, 3, 12));
    plainDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    column->addWidget(row({ { QStringLiteral("QSpinBox"), sized(spin, 160) },
        { QStringLiteral("QDateEdit (calendário)"), sized(date, 160) },
        { QStringLiteral("QDateEdit"), sized(plainDate, 160) } }));

    auto *checked = new QCheckBox(QStringLiteral("Ativa"));
    checked->setChecked(true);
    auto *unchecked = new QCheckBox(QStringLiteral("Pausada"));
    auto *partial = new QCheckBox(QStringLiteral("Algumas"));
    // The third box is made tristate and put in the partially checked state, so all three check
    // states appear next to the disabled one.
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto *disabledCheck = new QCheckBox(QStringLiteral("Bloqueada"));
    disabledCheck->setChecked(true);
    disabledCheck->setEnabled(false);
    auto *radio = new QRadioButton(QStringLiteral("NF-e"));
    radio->setChecked(true);
    auto *radioOff = new QRadioButton(QStringLiteral("NFC-e"));
    // Both radio buttons share one parent widget with zero margins, so they appear in a single
    // cell with one caption and, as siblings, are auto-exclusive.
    auto *radios = new QWidget;
    auto *radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    radioRow->addWidget(radio);
    radioRow->addWidget(radioOff);
    column->addWidget(row({ { QStringLiteral("QCheckBox"), checked }, { QStringLiteral("desmarcada"), unchecked },
        { QStringLiteral("parcial"), partial }, { QStringLiteral("desabilitada"), disabledCheck } }));
    column->addWidget(row({ { QStringLiteral("QRadioButton"), radios } }));

    auto *defaultButton = pushButton(QStringLiteral("Salvar"));
    // The default button is captioned as the filled look, beside buttons given the elevated and
    // text variants and one with no variant.
    defaultButton->setDefault(true);
    column->addWidget(row({ { QStringLiteral("padrão (filled)"), defaultButton },
        { QStringLiteral("elevated"), pushButton(QStringLiteral("Aplicar"), "elevated") },
        { QStringLiteral("QPushButton"), pushButton(QStringLiteral("Atualizar")) },
        { QStringLiteral("text"), pushButton(QStringLiteral("Cancelar"), "text") } }));
    // Checkable push buttons serve as chips, one checked and one not.
    auto *chip = pushButton(QStringLiteral("Pendentes"));
    chip->setCheckable(true);
    chip->setChecked(true);
    auto *chipOff = pushButton(QStringLiteral("Todos"));
    chipOff->setCheckable(true);
    // Disabled buttons are shown both with the filled variant and with no variant.
    column->addWidget(row({ { QStringLiteral("desabilitado"), pushButton(QStringLiteral("Salvar"), "filled", false) },
        { QStringLiteral("desabilitado"), pushButton(QStringLiteral("Atualizar"), nullptr, false) },
        { QStringLiteral("chip marcado"), chip }, { QStringLiteral("chip"), chipOff } }));

    auto *tabs = new QTabWidget;
    for (const QString &title : { QStringLiteral("Geral"), QStringLiteral("Filiais"), QStringLiteral("Rotinas") }) {
        auto *page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(caption(QStringLiteral("Conteúdo da aba ") + title));
        tabs->addTab(page, title);
    }
    // Index 2 is the third tab, "Rotinas".
    tabs->setTabEnabled(2, false);
    tabs->setFixedHeight(110);
    column->addWidget(tabs);
    column->addWidget(caption(QStringLiteral("QTabWidget (a terceira aba desabilitada)")));

    // The model is parented to owner, because a view does not take ownership of its model; this
    // way it is deleted with the window.
    auto *model = new QStandardItemModel(24, 4, owner);
    model->setHorizontalHeaderLabels(
        { QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Filial"), QStringLiteral("Status") });
    const QStringList statuses { QStringLiteral("Enviado"), QStringLiteral("Retornado"), QStringLiteral("Pendente") };
    // Each row r gets code 789100 + r, product number r + 1, branch 1 + r % 3, a status that
    // cycles through the three texts, and a check on odd rows. For example, r = 4 gives "789104",
    // "... 2L 5", "Filial 2", "Retornado", unchecked.
    for (int r = 0; r < 24; ++r) {
        model->setItem(r, 0, new QStandardItem(QString::number(789100 + r)));
        model->setItem(r, 1, new QStandardItem(QStringLiteral("REFRIGERANTE COLA PET 2L %1").arg(r + 1)));
        model->setItem(r, 2, new QStandardItem(QStringLiteral("Filial %1").arg(1 + r % 3)));
        auto *status = new QStandardItem(statuses.at(r % 3));
        status->setCheckable(true);
        status->setCheckState(r % 2 ? Qt::Checked : Qt::Unchecked);
        model->setItem(r, 3, status);
    }
    auto *table = new QTableView;
    table->setModel(model);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setColumnWidth(1, 220);
    // All codes have six digits, so sorting column 0 as text gives the same order as sorting it by
    // number.
    table->setSortingEnabled(true);
    table->sortByColumn(0, Qt::AscendingOrder);
    // Selection happens after sorting, so row 2 is the third row in sorted order, the one with
    // code 789102.
    table->selectRow(2);
    table->setFixedHeight(230);
    column->addWidget(table);
    column->addWidget(caption(QStringLiteral("QTableView: cabeçalho, linhas alternadas, seleção, barras de rolagem")));

    // Two top-level blocks, each with three children. Child i is labelled "C1" followed by i * 10
    // (C10, C110, C120) and counts 120 * (i + 1): 120, 240, 360.
    auto *treeModel = new QStandardItemModel(owner);
    treeModel->setHorizontalHeaderLabels({ QStringLiteral("Bloco"), QStringLiteral("Registros") });
    for (const QString &block : { QStringLiteral("Bloco C"), QStringLiteral("Bloco H") }) {
        auto *parent = new QStandardItem(block);
        for (int i = 0; i < 3; ++i)
            parent->appendRow({ new QStandardItem(QStringLiteral("C1%1").arg(i * 10)),
                new QStandardItem(QString::number(120 * (i + 1))) });
        treeModel->appendRow({ parent, new QStandardItem(QStringLiteral("360")) });
    }
    auto *tree = new QTreeView;
    tree->setModel(treeModel);
    // Expanding first makes the child row visible. The index is the second child of the first
    // block, C110 under "Bloco C", made both current and selected; the Rows flag highlights its
    // whole row.
    tree->expandAll();
    tree->setCurrentIndex(treeModel->index(1, 0, treeModel->index(0, 0)));
    tree->selectionModel()->select(
        treeModel->index(1, 0, treeModel->index(0, 0)), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->setFixedHeight(180);
    column->addWidget(tree);
    column->addWidget(caption(QStringLiteral("QTreeView")));
}

// What main needs back from a pane after building it: the pane widget to lay out, the text field
// to focus before a grab, and the busy buttons to press once the window is shown.
struct Pane {
    ThemePane *widget = nullptr;
    LabeledTextInput *focused = nullptr;
    QList<QWidget *> busy;
};

// Turns an inline JSON literal into the Json value that the routine progress widgets take.
Json activity(const char *text)
{
    return parseJson(QByteArray(text));
}

// name is both the pane's heading and, through the word "escuro", the switch that picks dark
// status colours. owner parents the text controllers and the Qt models so they live as long as the
// window.
Pane buildPane(const QString &name, Theme theme, QObject *owner)
{
    Pane pane;
    // The pane starts without a parent and is reparented when main adds it to the panes layout.
    pane.widget = new ThemePane(std::move(theme), nullptr);
    pane.widget->setFixedWidth(paneWidth);
    auto *column = new QVBoxLayout(pane.widget);
    column->setContentsMargins(20, 18, 20, 24);
    column->setSpacing(12);
    column->addWidget(caption(name, true));

    // Controllers are parented to owner, not to any field, so they outlive every widget that uses
    // them.
    const auto controller = [owner](const QString &text) { return new TextController(text, owner); };
    // A handler that does nothing, so a button counts as having an action, unlike the ones given
    // no handler or {} and captioned "sem ação".
    const auto noop = [] {};

    // Buttons.
    column->addWidget(caption(QStringLiteral("Botões"), true));
    // These three handlers return neverEnding; the buttons are kept in pane.busy so main can click
    // them after the window is shown and leave them busy.
    auto *busyButton = new OButton(QStringLiteral("Ocupado"), [] { return neverEnding(); });
    auto *busyIcon = new OIconButton(
        QStringLiteral("sync"), [] { return neverEnding(); }, QStringLiteral("Ocupado"));
    auto *busyAction = new OActionButton(
        QStringLiteral("refresh"), [] { return neverEnding(); }, QStringLiteral("Ocupado"));
    pane.busy = { busyButton, busyIcon, busyAction };
    column->addWidget(row({
        { QStringLiteral("filled"),
            new OButton(QStringLiteral("Salvar"), noop, QStringLiteral("save"), OButtonVariant::filled) },
        { QStringLiteral("sem ação"), new OButton(QStringLiteral("Salvar")) },
        { QStringLiteral("ocupado"), busyButton },
        { QStringLiteral("loading"),
            new OButton(QStringLiteral("Enviar"), noop, {}, OButtonVariant::filled, std::nullopt, true) },
    }));
    column->addWidget(row({
        { QStringLiteral("outlined"), OButton::outlined(QStringLiteral("refresh"), QStringLiteral("Atualizar"), noop) },
        { QStringLiteral("outlined sem ação"),
            OButton::outlined(QStringLiteral("refresh"), QStringLiteral("Atualizar"), {}) },
        { QStringLiteral("text"), new OButton(QStringLiteral("Cancelar"), noop, {}, OButtonVariant::text) },
    }));
    column->addWidget(row({
        { QStringLiteral("ícone"), new OIconButton(QStringLiteral("search"), noop, QStringLiteral("Buscar")) },
        { QStringLiteral("ícone ocupado"), busyIcon },
        { QStringLiteral("ação"), new OActionButton(QStringLiteral("edit"), noop, QStringLiteral("Editar")) },
        { QStringLiteral("ação sem handler"),
            new OActionButton(QStringLiteral("delete"), {}, QStringLiteral("Excluir")) },
        { QStringLiteral("ação ocupada"), busyAction },
    }));

    // Text fields.
    column->addWidget(caption(QStringLiteral("Campos de texto"), true));
    // Captures controller by reference; this is safe only because the lambda is called while
    // buildPane is still running.
    const auto field = [&](const QString &text, LabeledTextInputFields fields) {
        return new LabeledTextInput(controller(text), std::move(fields));
    };
    LabeledTextInputFields plain;
    plain.label = QStringLiteral("Habilitado");
    plain.hint = QStringLiteral("Digite aqui");
    LabeledTextInputFields focusedFields;
    focusedFields.label = QStringLiteral("Com foco");
    // Kept in the pane so grabPane can give its editor focus just before capturing.
    pane.focused = field(QStringLiteral("Filial Centro"), focusedFields);
    column->addWidget(
        row({ { QStringLiteral("vazio, com dica"), field({}, plain) }, { QStringLiteral("focado"), pane.focused } }));
    LabeledTextInputFields disabled;
    disabled.label = QStringLiteral("Desabilitado");
    disabled.enabled = false;
    LabeledTextInputFields readOnly;
    readOnly.label = QStringLiteral("Somente leitura");
    readOnly.readOnly = true;
    column->addWidget(row({ { QStringLiteral("enabled: false"), field(QStringLiteral("12.345.678/0001-90"), disabled) },
        { QStringLiteral("readOnly"), field(QStringLiteral("01:00"), readOnly) } }));
    LabeledTextInputFields reveal;
    reveal.label = QStringLiteral("Senha com revelar");
    reveal.obscureText = true;
    LabeledTextInputFields masked;
    masked.label = QStringLiteral("Senha");
    masked.obscureText = true;
    masked.allowReveal = false;
    masked.maxLength = 150;
    column->addWidget(row({ { QStringLiteral("obscureText, allowReveal"), field(QStringLiteral("segredo"), reveal) },
        { QStringLiteral("mascarado simples"), field(QStringLiteral("segredo"), masked) } }));
    LabeledTextInputFields pill;
    pill.label = QStringLiteral("Observações");
    pill.maxLines = 3;
    pill.maxLength = 200;
    // Copies pill's limits and changes only the label; the text of 200 'x' characters equals
    // maxLength 200, so this field is shown at its limit.
    LabeledTextInputFields full = pill;
    full.label = QStringLiteral("No limite");
    column->addWidget(row({ { QStringLiteral("maxLines 3, maxLength 200"),
                                field(QStringLiteral("Produtos com CST divergente devem ser revisados."), pill) },
        { QStringLiteral("200/máx."), field(QString(200, QLatin1Char('x')), full) } }));

    // Dropdowns.
    column->addWidget(caption(QStringLiteral("Listas"), true));
    // "all" is the one id that is not a branch number; both builders below test for it.
    const std::vector<QString> branches { QStringLiteral("all"), QStringLiteral("1"), QStringLiteral("2"),
        QStringLiteral("3") };
    const auto branchLabel = [](const QString &id) {
        return id == QLatin1String("all") ? QStringLiteral("Todas as filiais") : QStringLiteral("Filial ") + id;
    };
    const auto branchIcon = [](const QString &id) {
        return id == QLatin1String("all") ? QStringLiteral("round/business") : QStringLiteral("round/store");
    };
    // The change handler feeds the picked id back into setValue, so a choice made in the gallery
    // stays shown. The widget pointer is captured by value, because it outlives this call.
    const auto dropdown = [&](const QString &label, std::optional<QString> value, bool enabled) {
        LabeledDropdown<QString>::Fields fields;
        fields.label = label;
        fields.items = branches;
        fields.value = std::move(value);
        fields.labelBuilder = branchLabel;
        fields.iconBuilder = branchIcon;
        fields.enabled = enabled;
        fields.hint = QStringLiteral("Selecione a filial");
        auto *widget = new LabeledDropdown<QString>(std::move(fields));
        widget->setOnChanged([widget](const QString &id) { widget->setValue(id); });
        return widget;
    };
    column->addWidget(
        row({ { QStringLiteral("com valor"), dropdown(QStringLiteral("Filial"), QStringLiteral("all"), true) },
            { QStringLiteral("dica"), dropdown(QStringLiteral("Filial"), std::nullopt, true) } }));
    // Entries come from the same label and icon builders as the dropdowns, so the open panel shows
    // the same four rows.
    std::vector<kit::DropdownEntry> entries;
    for (const QString &id : branches)
        entries.push_back({ branchLabel(id), branchIcon(id) });
    // The panel is shown on its own with a fixed size: 250 wide, and as tall as
    // kit::dropdownPanelHeight gives for four entries and the same 320 passed to the panel.
    auto *openList = new kit::DropdownPanel(entries, 1, 320, [](int) {});
    openList->setFixedSize(250, kit::dropdownPanelHeight(int(entries.size()), 320));
    column->addWidget(
        row({ { QStringLiteral("enabled: false"), dropdown(QStringLiteral("Filial"), QStringLiteral("2"), false) },
            { QStringLiteral("lista aberta"), openList } }));

    // Switches.
    column->addWidget(caption(QStringLiteral("Interruptores"), true));
    // Same write-back pattern as the dropdowns: each toggle stores the value it reports. The fixed
    // 240 px width lines up the toggles in a row; color is passed through only when given.
    const auto toggle = [](bool value, const QString &title, const QString &subtitle, bool enabled,
                            std::optional<QColor> color = {}) {
        auto *widget = new OSwitchToggle(value, nullptr, title, subtitle, enabled, color);
        widget->setOnChanged([widget](bool next) { widget->setValue(next); });
        widget->setFixedWidth(240);
        return widget;
    };
    column->addWidget(row({ { QStringLiteral("ligado"),
                                toggle(true, QStringLiteral("Monitorando"), QStringLiteral("Filial"), true) },
        { QStringLiteral("desligado"), toggle(false, QStringLiteral("Pausada"), QStringLiteral("Filial"), true) } }));
    column->addWidget(row({ { QStringLiteral("desabilitado, ligado"), toggle(true, QStringLiteral("ICMS"), {}, false) },
        { QStringLiteral("desabilitado, desligado"),
            toggle(false, QStringLiteral("PIS/COFINS"), QStringLiteral("Sem subtítulo ativo"), false) } }));
    column->addWidget(row({ { QStringLiteral("titleColor"),
        toggle(true, QStringLiteral("Aplicar preços liberados"), {}, true, brandColor()) } }));

    // Toasts, as their cards look (a live toast is a window of its own).
    column->addWidget(caption(QStringLiteral("Avisos"), true));
    // Toast cards are added straight to the column instead of being shown as live toasts, each
    // with its own title, message, icon and accent colour.
    column->addWidget(new ONotificationCard(QStringLiteral("Aviso"),
        QStringLiteral("Falha ao salvar as configurações."), QStringLiteral("error"), QColor::fromRgba(0xFFD32F2F)));
    column->addWidget(new ONotificationCard(QStringLiteral("Aviso"),
        QStringLiteral("Informe o usuário do Vireveve antes de validar."), QStringLiteral("round/warning"),
        QColor::fromRgba(0xFFFFC107)));
    column->addWidget(new ONotificationCard(QStringLiteral("Aviso"), QStringLiteral("Configurações salvas."),
        QStringLiteral("check"), QColor::fromRgba(0xFF43A047)));
    column->addWidget(new ONotificationCard(QStringLiteral("Copiado"),
        QStringLiteral("O código do produto foi copiado para a área de transferência. Uma mensagem longa mostra "
                       "no máximo duas linhas e termina com reticências quando passa disso."),
        QStringLiteral("round/notifications_active"), brandColor()));

    // Shared view elements.
    column->addWidget(caption(QStringLiteral("Elementos compartilhados"), true));
    // Picks the status palette from the pane's name, so the dark pane must be named with "escuro",
    // as main does; any other name would put light colours into the dark pane.
    const AppOrvellaColors &colors =
        name.contains(QStringLiteral("escuro")) ? AppOrvellaColors::dark() : AppOrvellaColors::light();
    column->addWidget(row({ { QStringLiteral("success"), new StatusChip(QStringLiteral("Saudável"), colors.success) },
        { QStringLiteral("warning"), new StatusChip(QStringLiteral("Atenção"), colors.warning) },
        { QStringLiteral("danger"), new StatusChip(QStringLiteral("Parada"), colors.danger) },
        { QStringLiteral("info"), new StatusChip(QStringLiteral("Em análise"), colors.info) } }));
    column->addWidget(new SectionTitle(QStringLiteral("round/list_alt"), QStringLiteral("Notas na fila"),
        QStringLiteral("Mostra somente notas que ainda precisam de alguma acao.")));
    // Builds the same content for each topic: a section title, an interval field, an active toggle
    // and a run button. It is wrapped in a RoutineTopicCard so only the topic differs between the
    // three cards.
    const auto topicCard = [&](RoutineTopic topic, const QString &title) {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(14, 12, 14, 14);
        layout->setSpacing(10);
        layout->addWidget(new SectionTitle(
            QStringLiteral("round/schedule"), title, QStringLiteral("O tema do cartão segue o assunto.")));
        LabeledTextInputFields interval;
        interval.label = QStringLiteral("Intervalo (minutos)");
        layout->addWidget(new LabeledTextInput(controller(QStringLiteral("20")), interval));
        auto *actions = new QHBoxLayout;
        actions->addWidget(toggle(true, QStringLiteral("Ativo"), {}, true));
        actions->addStretch();
        actions->addWidget(new OButton(
            QStringLiteral("Executar agora"), [] {}, QStringLiteral("rocket_launch"), OButtonVariant::filled));
        layout->addLayout(actions);
        return new RoutineTopicCard(topic, content);
    };
    column->addWidget(topicCard(RoutineTopic::pricing, QStringLiteral("pricing")));
    column->addWidget(topicCard(RoutineTopic::documentSending, QStringLiteral("documentSending")));
    column->addWidget(topicCard(RoutineTopic::monitoring, QStringLiteral("monitoring")));

    // Shows the three phases with their flag set and a message, then the sending phase with the
    // flag cleared and no message.
    column->addWidget(new VarnoFiscalOperationIndicator(
        VarnoFiscalOperationPhase::sending, true, QStringLiteral("Envio de produtos em andamento.")));
    column->addWidget(new VarnoFiscalOperationIndicator(
        VarnoFiscalOperationPhase::receiving, true, QStringLiteral("Próxima busca às 20:00.")));
    column->addWidget(new VarnoFiscalOperationIndicator(
        VarnoFiscalOperationPhase::stopped, true, QStringLiteral("Nenhuma rotina em execução.")));
    column->addWidget(new VarnoFiscalOperationIndicator(VarnoFiscalOperationPhase::sending, false, {}));

    // Three activities: one with a status, every counter and a branch name, one with only a key
    // and two counters, and one whose status is "unavailable". The durations are 754 s (12 min 34
    // s), 65 s and -3 s.
    column->addWidget(
        new VarnoFiscalRoutineProgress(QStringLiteral("Aplicando retornos"), QStringLiteral("Conferindo itens."),
            activity(R"({"key": "varnofiscal-returns", "status": "applying", "productsTotal": 3000,
                     "productsAnalyzed": "1500", "returnedItems": 1234567, "productsChanged": 2500,
                     "productsApplied": 4000, "productsSkipped": 12, "productsFailed": 3,
                     "currentBranchName": "Loja Centro"})"),
            754s));
    column->addWidget(
        new VarnoFiscalRoutineProgress(QStringLiteral("Enviando produtos"), QStringLiteral("Enviando lote 3 de 8."),
            activity(R"({"key": "varnofiscal-sped-0200", "productsApplied": 12000, "productsSkipped": 7})"), 65s));
    column->addWidget(new VarnoFiscalRoutineProgress(QStringLiteral("Status da VarnoFiscal indisponível"),
        QStringLiteral("Não foi possível atualizar o status agora. Use Atualizar para tentar novamente."),
        activity(R"({"key": "varnofiscal-returns", "status": "unavailable"})"), -3s));

    column->addWidget(new InlineEmptyState(
        QStringLiteral("outlined/inbox"), QStringLiteral("Nenhum registro encontrado para os filtros atuais.")));
    column->addWidget(new InlineInfoState(
        QStringLiteral("outlined/info"), QStringLiteral("As alterações valem a partir da próxima rotina.")));
    column->addWidget(new InlineLoadingState(QStringLiteral("Carregando registros do bloco...")));
    // The Qt controls go last and share owner, which parents their models.
    addQtControls(column, owner);
    // The final stretch keeps everything at the top when the pane is taller than its contents.
    column->addStretch(1);
    return pane;
}

// Focus is given just before the grab, so the focused field is shown in its focused state in the
// capture.
QImage grabPane(const Pane &pane)
{

    if (pane.focused)
        pane.focused->field()->editor()->setFocus(Qt::OtherFocusReason);
    // Several event-loop passes let the focus change and any queued repaints and layout updates
    // settle before the widget is rendered.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    return pane.widget->grab().toImage();
}

} // namespace

// Sets up the application, builds both panes, and either stays open or writes the combined
// screenshot and exits with 0 on success or 1 if the file could not be written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption screenshot(
        QStringLiteral("screenshot"), QStringLiteral("Write both themes to a PNG and exit."), QStringLiteral("file"));
    parser.addOption(screenshot);
    // process handles --help and unknown options itself, by printing and exiting before any window
    // is built.
    parser.process(app);

    // The application theme is light, so Qt's own controls default to it; each pane then sets its
    // own palette and theme override on top.
    applyApplicationTheme(Brightness::light);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Kit gallery"));
    auto *content = new QWidget;
    auto *panes = new QHBoxLayout(content);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    // Both panes get the window as owner, so their controllers and models are deleted with it.
    const Pane light = buildPane(QStringLiteral("Tema claro"), AppOrvellaTheme::light(), &window);
    const Pane dark = buildPane(QStringLiteral("Tema escuro"), AppOrvellaTheme::dark(), &window);
    panes->addWidget(light.widget);
    panes->addWidget(dark.widget);
    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    auto *outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // Two panes plus 24 px of extra room.
    window.resize(2 * paneWidth + 24, 900);
    window.show();
    window.activateWindow();
    // Buttons are pressed only after show, when they are mapped and mapToGlobal gives real screen
    // positions.
    for (const Pane *pane : { &light, &dark })
        for (QWidget *button : pane->busy)
            pressAndHold(button);

    // Without --screenshot the window stays open until it is closed.
    if (!parser.isSet(screenshot))
        return app.exec();

    const QString target = parser.value(screenshot);
    // The 400 ms delay lets the window appear and the busy buttons start their busy look before
    // the capture. The lambda captures main's locals by reference, which holds because app.exec
    // runs inside main.
    QTimer::singleShot(400, &app, [&] {
        // As tall as the taller pane needs at its width, without the slack
        // of the scroll area.
        const int height = std::max(light.widget->heightForWidth(paneWidth), dark.widget->heightForWidth(paneWidth));
        // Without this the scroll area would size content to its viewport; turning it off lets
        // content keep the full height set next.
        scroll->setWidgetResizable(false);
        content->resize(2 * paneWidth, height);
        const QImage left = grabPane(light);
        const QImage right = grabPane(dark);
        // The image is as wide as both captures and as tall as the taller one; the white fill
        // covers the area below the shorter pane.
        QImage out(left.width() + right.width(), std::max(left.height(), right.height()), QImage::Format_ARGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, left);
        painter.drawImage(left.width(), 0, right);
        painter.end();
        // With no format given, QImage::save picks the format from the file's suffix, so the
        // target should end in .png.
        const bool saved = out.save(target);
        if (!saved)
            qCritical("could not write %s", qPrintable(target));
        // Leaves the event loop, so the app.exec below returns 0 when the file was written and 1
        // otherwise.
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return app.exec();
}
