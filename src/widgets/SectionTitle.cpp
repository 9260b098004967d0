#include "widgets/SectionTitle.h"

#include "widgets/ViewText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace varno {

namespace {
constexpr int iconSize = 22;
} // namespace

SectionTitle::SectionTitle(QString icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    icon_ = new ThemedIcon(std::move(icon), iconSize, [](const QWidget *w) { return themeOf(w).scheme.primary; },
                           this);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = makeViewLabel(this, QStringLiteral("sectionTitle"));
    title_->setText(title);
    subtitle_ = makeViewLabel(this, QStringLiteral("sectionSubtitle"));
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    column->addWidget(title_);
    column->addWidget(subtitle_);
    row->addLayout(column, 1);
    applyLook();
}

QString SectionTitle::title() const { return title_->text(); }
QString SectionTitle::subtitle() const { return subtitle_->text(); }

void SectionTitle::setTitle(const QString &title) { title_->setText(title); }

void SectionTitle::setSubtitle(const QString &subtitle)
{
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

void SectionTitle::applyLook()
{
    const Theme &theme = themeOf(this);
    const TextStyle titleStyle = theme.text.titleMedium.withWeight(800);
    styleLabel(title_, titleStyle, styleColor(titleStyle, theme));
    const QColor subtitleColor
        = theme.scheme.onSurfaceVariant.isValid() ? theme.scheme.onSurfaceVariant : theme.scheme.onSurface;
    styleLabel(subtitle_, theme.text.bodySmall, subtitleColor);
}

bool SectionTitle::event(QEvent *event)
{
    if (themeMayHaveChanged(event))
        applyLook();
    return QWidget::event(event);
}

} // namespace varno
