/*
 * Draws a fixed picture of a desktop application's window with its menus open along the path to
 * the ICMS apportionment, and places it beside or under explanatory texts and a chip trail of that
 * same path. SpedIcmsApuracaoGuide builds a tinted box holding a ResponsiveRow, which contains a
 * text column (heading, two paragraphs and a flow of chips) followed by the picture. The row
 * decides from its own width whether the picture sits beside the texts, and pictureBeside reports
 * that choice. SpedIcmsApuracaoPicture keeps no state beyond its fixed size and repaints
 * everything from the current theme on each paintEvent. The guide's event override recolors the
 * required chip, whose color is read from the theme only once, at construction.
 */
#include "features/sped/SpedIcmsApuracaoGuide.h"

#include "features/sped/SpedTexts.h"
#include "orvella_gallery/painting/MaterialIcon.h"
#include "orvella_gallery/theme/ColorMath.h"
#include "theme/AppOrvellaTheme.h"
#include "widgets/FlowLayout.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/StatusChip.h"
#include "widgets/TintedBox.h"
#include "widgets/ViewText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace varno {

namespace {
// Corner radius of the picture's frame. It is used both for the clip path that bounds the fill and
// for the outline stroked at the end, so the two edges meet.
constexpr qreal guidePictureRadius = 10;

// Body text at the given weight in the theme's text color. Font and color are passed as lambdas
// over a widget rather than as values read here.
ThemedText *guideText(const QString &text, int weight, QWidget *parent)
{
    return new ThemedText(
        text, [weight](const QWidget *w) { return themeOf(w).text.bodyMedium.withWeight(weight); },
        [](const QWidget *w) { return orvella(w).text; }, 0, parent);
}

// One row of the drawn menu: its label, highlighted when it is the step.
void paintGuideMenuRow(QPainter &painter, const QRectF &row, const QString &label, bool step, bool chevron,
    const QFont &font, const QColor &text, const QColor &accent)
{
    // The highlight is inset 3 px on each side and 1 px vertically, so it stays inside the menu's
    // rounded border.
    if (step) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, 0.16));
        painter.drawRoundedRect(row.adjusted(3, 1, -3, -1), 4, 4);
    }
    painter.setFont(font);
    painter.setPen(step ? accent : text);
    // The right inset of 18 px leaves room for the 14 px chevron, which spans from row.right() -
    // 18 to row.right() - 4.
    painter.drawText(row.adjusted(10, 0, -18, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    if (chevron)
        paintMaterialIcon(painter, QRectF(row.right() - 18, row.center().y() - 7, 14, 14),
            QStringLiteral("outlined/chevron_right"), step ? accent : text);
}
} // namespace

SpedIcmsApuracaoPicture::SpedIcmsApuracaoPicture(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedIcmsGuidePicture"));
    // The size is fixed at 360 by 216. Every offset in paintEvent is an absolute number of pixels
    // chosen for this box.
    setFixedSize(pictureWidth, pictureHeight);
    // The accessible name spells out the menu path, because the painted labels are not readable by
    // assistive tools.
    setAccessibleName(QStringLiteral("Fiscal > Apuracao de ICMS > Apuracao do ICMS"));
}

void SpedIcmsApuracaoPicture::paintEvent(QPaintEvent *)
{
    const AppOrvellaColors &colors = orvella(this);
    const Theme &theme = themeOf(this);
    const QColor accent = spedOrange();
    const QColor ink = colors.text;
    const QColor soft = colors.textSoft;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts the 1 px outline stroked on this path at the end onto pixel
    // centers inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, guidePictureRadius, guidePictureRadius);
    // Everything up to restore() is clipped to the rounded frame. The outline is stroked after
    // restore(), so the clip does not cut it.
    painter.save();
    painter.setClipPath(shape);
    painter.fillRect(frame, colors.surface);

    // Title bar with the window's three dots and name.
    const QRectF titleBar(frame.left(), frame.top(), frame.width(), 26);
    painter.fillRect(titleBar, withOpacity(colors.border, 0.55));
    // The three title-bar dots use two fixed colors with the accent between them.
    const QColor dots[] = { QColor::fromRgba(0xFFD4473C), accent, QColor::fromRgba(0xFF0F7C66) };
    for (int i = 0; i < 3; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots[i]);
        // The dots' centers fall at 14, 28 and 42 px from the left with a radius of 4, so the
        // rightmost dot ends at 46, before the title text that starts at 60.
        painter.drawEllipse(QPointF(titleBar.left() + 14 + i * 14, titleBar.center().y()), 4, 4);
    }
    const QFont small = theme.text.labelSmall.font();
    painter.setFont(small);
    painter.setPen(soft);
    painter.drawText(
        titleBar.adjusted(60, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vireveve ERP"));

    // Menu bar: Fiscal is the open entry.
    const QRectF menuBar(frame.left(), titleBar.bottom(), frame.width(), 24);
    painter.fillRect(menuBar, colors.surfaceMuted);
    const QFont menuFont = theme.text.labelMedium.font();
    painter.setFont(menuFont);
    const QString entries[] = { QStringLiteral("Cadastros"), QStringLiteral("Fiscal"), QStringLiteral("Estoque"),
        QStringLiteral("Relatorios") };
    // Entries are laid out left to right, each box its text advance plus 16 px, with 4 px gaps.
    // The Fiscal box is remembered to anchor the first open menu beneath it.
    qreal x = menuBar.left() + 8;
    QRectF fiscalEntry;
    const QFontMetricsF menuMetrics(menuFont);
    for (const QString &entry : entries) {
        const QRectF item(x, menuBar.top() + 3, menuMetrics.horizontalAdvance(entry) + 16, menuBar.height() - 6);
        const bool open = entry == u"Fiscal";
        if (open) {
            fiscalEntry = item;
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(accent, 0.18));
            painter.drawRoundedRect(item, 4, 4);
        }
        painter.setPen(open ? accent : ink);
        painter.drawText(item, Qt::AlignCenter, entry);
        x = item.right() + 4;
    }

    // The work area behind the menus, with the E110 lines still blank.
    const QRectF work(
        frame.left() + 12, menuBar.bottom() + 10, frame.width() - 24, frame.bottom() - menuBar.bottom() - 20);
    painter.setPen(QPen(withOpacity(colors.border, 0.9), 1));
    painter.setBrush(withOpacity(colors.surfaceMuted, 0.5));
    painter.drawRoundedRect(work, 6, 6);
    painter.setFont(small);
    const QString ledger[] = { QStringLiteral("E110  Debitos"), QStringLiteral("E110  Creditos"),
        QStringLiteral("E110  ICMS a recolher") };
    for (int i = 0; i < 3; ++i) {
        // The ledger lines are anchored to the work area's bottom. Their tops sit at bottom - 58,
        // -41 and -24, each 16 px tall, so the last ends 8 px above the bottom.
        const QRectF line(work.left() + 12, work.bottom() - 58 + i * 17, work.width() - 24, 16);
        painter.setPen(soft);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, ledger[i]);
        painter.setPen(QPen(withOpacity(soft, 0.5), 1, Qt::DashLine));
        // A dashed 70 px blank at the line's right end stands for the missing value.
        painter.drawLine(QPointF(line.right() - 70, line.bottom() - 3), QPointF(line.right(), line.bottom() - 3));
    }

    // The open menus, the step of each highlighted, as wide as their rows
    // and kept inside the picture (a smaller type where the font runs wide).
    const QString firstRows[] = { QStringLiteral("Livros fiscais"), QStringLiteral("Notas de entrada"),
        QStringLiteral("Apuracao de ICMS"), QStringLiteral("Obrigacoes") };
    const QString secondRows[] = { QStringLiteral("Apuracao do ICMS"), QStringLiteral("Apuracao do IPI") };
    const qreal rowHeight = 22;
    QFont rowFont = menuFont;
    qreal firstWidth = 0;
    qreal secondWidth = 0;
    // Steps the row font down one pixel at a time, from its pixel size (12 when the font is sized
    // in points, since pixelSize() is then -1) to 8. It stops once both menus side by side,
    // overlapping by 4 px, fit in the frame width less 20. If even 8 px does not fit, the 8 px
    // widths are kept.
    for (qreal size = rowFont.pixelSize() > 0 ? rowFont.pixelSize() : 12; size >= 8; size -= 1) {
        rowFont.setPixelSize(int(size));
        const QFontMetricsF rowMetrics(rowFont);
        firstWidth = 0;
        secondWidth = 0;
        for (const QString &row : firstRows)
            firstWidth = std::max(firstWidth, rowMetrics.horizontalAdvance(row) + 34);
        for (const QString &row : secondRows)
            secondWidth = std::max(secondWidth, rowMetrics.horizontalAdvance(row) + 26);
        if (firstWidth + secondWidth - 4 <= frame.width() - 20)
            break;
    }
    // The first menu starts under Fiscal, moves left when the pair would pass frame.right() - 10,
    // and never starts left of frame.left() + 10. Example: with a frame right edge of 359.5 and
    // widths 150 and 130, the limit is 359.5 - 10 - 280 + 4 = 73.5.
    const qreal firstLeft =
        std::max(frame.left() + 10, std::min(fiscalEntry.left(), frame.right() - 10 - firstWidth - secondWidth + 4));
    const QRectF firstMenu(firstLeft, menuBar.bottom(), firstWidth, rowHeight * 4 + 8);
    // The submenu overlaps the first menu by 4 px. Its top lines up with row 2, Apuracao de ICMS,
    // whose chevron opens it: firstMenu.top() + 4 + 2 * rowHeight.
    const QRectF secondMenu(firstMenu.right() - 4, firstMenu.top() + 4 + rowHeight * 2, secondWidth, rowHeight * 2 + 8);
    for (const QRectF &menu : { firstMenu, secondMenu }) {
        painter.setPen(QPen(colors.border, 1));
        painter.setBrush(colors.card);
        painter.drawRoundedRect(menu, 6, 6);
    }
    // Row 2 is both the highlighted step and the only row with a chevron.
    for (int i = 0; i < 4; ++i)
        paintGuideMenuRow(painter,
            QRectF(firstMenu.left(), firstMenu.top() + 4 + i * rowHeight, firstMenu.width(), rowHeight), firstRows[i],
            i == 2, i == 2, rowFont, ink, accent);
    // In the submenu only row 0 is the step, and no row gets a chevron.
    for (int i = 0; i < 2; ++i)
        paintGuideMenuRow(painter,
            QRectF(secondMenu.left(), secondMenu.top() + 4 + i * rowHeight, secondMenu.width(), rowHeight),
            secondRows[i], i == 0, false, rowFont, ink, accent);

    // A pointer on the last step.
    const QPointF tip(secondMenu.left() + secondMenu.width() * 0.7, secondMenu.top() + 4 + rowHeight * 0.6);
    // An arrow-cursor outline traced from offsets to the tip. It has a white stroke over a dark
    // fill.
    QPainterPath pointer;
    pointer.moveTo(tip);
    pointer.lineTo(tip + QPointF(0, 16));
    pointer.lineTo(tip + QPointF(4.5, 12));
    pointer.lineTo(tip + QPointF(8, 19));
    pointer.lineTo(tip + QPointF(10.5, 18));
    pointer.lineTo(tip + QPointF(7, 11));
    pointer.lineTo(tip + QPointF(12, 11));
    pointer.closeSubpath();
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawPath(pointer);
    // Drops the clip before the frame outline is stroked over the edge.
    painter.restore();

    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

SpedIcmsApuracaoGuide::SpedIcmsApuracaoGuide(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("spedIcmsGuide"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TintedBox *box = TintedBox::tone([](const QWidget *) { return spedOrange(); }, 0.08, 0.32, this);
    outer->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    inner->setContentsMargins(16, 14, 16, 16);

    // Below pictureBesideFromWidth the row stacks the picture under the texts.
    row_ = new ResponsiveRow(pictureBesideFromWidth, box);
    row_->boxLayout()->setSpacing(16);
    inner->addWidget(row_);

    auto *texts = new QWidget(row_);
    texts->setObjectName(QStringLiteral("spedIcmsGuideTexts"));
    auto *column = new QVBoxLayout(texts);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(
        new ThemedIcon(
            QStringLiteral("outlined/account_balance_wallet"), 22, [](const QWidget *) { return spedOrange(); }, texts),
        0, Qt::AlignTop);
    heading->addWidget(new ThemedText(
                           QStringLiteral("Gerar apuracao do ICMS no Vireveve ERP"),
                           [](const QWidget *w) { return themeOf(w).text.titleSmall.withWeight(700); },
                           [](const QWidget *w) { return orvella(w).text; }, 0, texts),
        1);
    column->addLayout(heading);
    column->addWidget(guideText(
        QStringLiteral("O bloco E usa os valores da apuracao do ICMS. Durante o mes a consolidacao pode servir como "
                       "previa, mas para gerar o SPED final a apuracao precisa ser calculada no fechamento do periodo, "
                       "depois dos documentos do mes estarem completos."),
        400, texts));
    column->addWidget(
        guideText(QStringLiteral("Se o registro E110 aparecer sem debitos, creditos ou ICMS a recolher, "
                                 "gere ou revise essa apuracao no Vireveve ERP antes de transmitir o arquivo."),
            600, texts));

    auto *chips = new QWidget(texts);
    chips->setObjectName(QStringLiteral("spedIcmsGuideChips"));
    auto *flow = new FlowLayout(chips, 6, 6);
    // The chip's color is passed as a value taken from the current theme, so event() has to
    // reapply it after a theme change.
    required_ = new StatusChip(QStringLiteral("Obrigatorio no SPED final"), orvella(this).danger, chips);
    required_->setObjectName(QStringLiteral("spedIcmsGuideRequired"));
    flow->addWidget(required_);
    const QString path[] = { QStringLiteral("Fiscal"), QStringLiteral("Apuracao de ICMS"),
        QStringLiteral("Apuracao do ICMS") };
    // Chevrons are added only before the second and third chips, so the three path chips get two
    // separators.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            flow->addWidget(new ThemedIcon(
                QStringLiteral("outlined/chevron_right"), 18, [](const QWidget *) { return spedOrange(); }, chips));
        flow->addWidget(new StatusChip(path[i], spedOrange(), chips));
    }
    column->addWidget(chips);
    column->addStretch(1);
    // The texts take the spare width. The picture is added with stretch 0 and aligned to the top
    // left, so it keeps its fixed size in either layout.
    row_->boxLayout()->addWidget(texts, 1);

    picture_ = new SpedIcmsApuracaoPicture(row_);
    row_->boxLayout()->addWidget(picture_, 0, Qt::AlignTop | Qt::AlignLeft);
}

bool SpedIcmsApuracaoGuide::event(QEvent *event)
{
    // Child-added events reach this override while the constructor is still building children,
    // before required_ exists. The null check covers those.
    if (themeMayHaveChanged(event) && required_)
        required_->setColor(orvella(this).danger);
    return QWidget::event(event);
}

bool SpedIcmsApuracaoGuide::pictureBeside() const
{
    // Follows the orientation the ResponsiveRow last chose from its width.
    return row_->isRow();
}

} // namespace varno
