#include "features/sped/SpedRecordsPreview.h"

#include "theme/AppOrvellaTheme.h"
#include "widgets/ViewText.h"

#include <QVBoxLayout>

namespace varno {

// Until the records editor stands here, its place says so.
SpedRecordsPreview::SpedRecordsPreview(SpedRecordsPreviewInputs inputs, QWidget *parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("spedRecordsPreview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ThemedText(
        QStringLiteral("Em construcao"), [](const QWidget *w) { return themeOf(w).text.bodySmall; },
        [](const QWidget *w) { return orvella(w).textSoft; }, 0, this));
}

SpedRecordsPreview::~SpedRecordsPreview() = default;

void SpedRecordsPreview::setInputs(SpedRecordsPreviewInputs inputs)
{
    inputs_ = std::move(inputs);
}

} // namespace varno
