#pragma once

#include "features/sped/SpedModels.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace varno {

// What the chosen block's card hands its records editor.
struct SpedRecordsPreviewInputs {
    SpedBlock block;
    // "icms-ipi" or "contribuicoes".
    QString moduleKey;
    std::optional<QString> cnpjRoot;
    // Awaited after each saved or restored field: the module screen's reload.
    std::function<QCoro::Task<>()> onChanged;
};

// One page of the chosen block's records, a table per record code, edited
// in place. The block detail keeps one editor and hands it newer inputs, so
// that the page on screen and what the operator typed survive a reload.
class SpedRecordsPreview final : public QWidget {
    Q_OBJECT
public:
    explicit SpedRecordsPreview(SpedRecordsPreviewInputs inputs, QWidget *parent = nullptr);
    ~SpedRecordsPreview() override;

    void setInputs(SpedRecordsPreviewInputs inputs);
    const SpedRecordsPreviewInputs &inputs() const { return inputs_; }

private:
    SpedRecordsPreviewInputs inputs_;
};

} // namespace varno
