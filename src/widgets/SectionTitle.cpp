/*
 * Lays out a card header as an icon beside a column with a title above a subtitle. Fonts and
 * colours come from lambdas that read the theme governing each widget, so inside a routine card
 * they take its accent. The subtitle is hidden whenever its text is empty, both in the constructor
 * and in setSubtitle.
 */
#include "widgets/SectionTitle.h"

#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

namespace {
constexpr int titleIconSize = 22;
} // namespace

SectionTitle::SectionTitle(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    icon_ = new ThemedIcon(
        icon, titleIconSize, [](const QWidget *w) { return themeOf(w).scheme.primary; }, this);
    // Top alignment keeps the icon level with the title instead of centred against both lines.
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = new ThemedText(
        title, [](const QWidget *w) { return themeOf(w).text.titleMedium.withWeight(800); }, nullptr, 0, this);
    title_->setObjectName(QStringLiteral("sectionTitle"));
    subtitle_ = new ThemedText(
        subtitle, [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) {
            const ColorScheme &scheme = themeOf(w).scheme;
            // Falls back to onSurface when the scheme leaves onSurfaceVariant unset (invalid).
            return scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface;
        },
        0, this);
    subtitle_->setObjectName(QStringLiteral("sectionSubtitle"));
    subtitle_->setVisible(!subtitle.isEmpty());
    column->addWidget(title_);
    column->addWidget(subtitle_);
    // A stretch of 1 gives the text column all the spare width.
    row->addLayout(column, 1);
}

QString SectionTitle::title() const
{
    return title_->text();
}
QString SectionTitle::subtitle() const
{
    return subtitle_->text();
}

void SectionTitle::setTitle(const QString &title)
{
    title_->setText(title);
}

void SectionTitle::setSubtitle(const QString &subtitle)
{
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

} // namespace varno
