/*
 * Builds the top of the fiscal-entry screen: a ResponsiveRow with a SectionTitle on one side and a
 * FlowLayout of five OButtons on the other, each button wired to a handler moved out of Handlers.
 * The screen pushes its busy state through setFlags; equal flags are dropped, and new ones reach
 * apply, which sets each button's spinner and label and disables the buttons whose work would
 * clash. The row's switch callback changes line alignment and size policies whenever the row flips
 * between side by side and stacked.
 */
#include "features/fiscal_entry/FiscalEntryHeader.h"

#include "widgets/FlowLayout.h"
#include "widgets/ResponsiveRow.h"
#include "widgets/SectionTitle.h"

#include <QBoxLayout>

namespace varno {

namespace {

// Every header button is made the same way and given an object name so it can be found by name
// later; the handler is moved in, so each Handlers member is used once.
OButton *headerButton(QWidget *parent, const QString &name, const QString &label, const QString &icon,
    OButtonVariant variant, PressHandler handler)
{
    auto *button = new OButton(label, std::move(handler), icon, variant, std::nullopt, false, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

FiscalEntryHeader::FiscalEntryHeader(Handlers handlers, QWidget *parent)
    : QWidget(parent)
    , row_(new ResponsiveRow(wideFrom, this))
{
    setObjectName(QStringLiteral("fiscalEntryHeader"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(row_);
    // Gap of 16 between the title and the button box, whether they sit side by side or stacked.
    row_->boxLayout()->setSpacing(16);

    titleBox_ = new SectionTitle(QStringLiteral("outlined/receipt"), QStringLiteral("Escrituracao Fiscal"),
        QStringLiteral("Notas classificadas pela VarnoFiscal, vinculos de operacao e validacoes antes do lancamento "
                       "no Vireveve."),
        row_);
    titleBox_->setObjectName(QStringLiteral("fiscalEntryTitle"));
    buttonsBox_ = new QWidget(row_);
    buttonsBox_->setObjectName(QStringLiteral("fiscalEntryHeaderButtons"));
    buttons_ = new FlowLayout(buttonsBox_, 8, 8);
    buttons_->setContentsMargins(0, 0, 0, 0);

    sync_ = headerButton(buttonsBox_, QStringLiteral("fiscalEntrySync"), QStringLiteral("Consultar classificadas"),
        QStringLiteral("outlined/cloud_sync"), OButtonVariant::filled, std::move(handlers.sync));
    upload_ =
        headerButton(buttonsBox_, QStringLiteral("fiscalEntryUploadXml"), QStringLiteral("Enviar XML a VarnoFiscal"),
            QStringLiteral("outlined/upload_file"), OButtonVariant::outlined, std::move(handlers.uploadXml));
    upload_->setToolTip(QStringLiteral("Envia o XML para o Coletor XML da VarnoFiscal (POST /coletor/xml) para "
                                       "processamento antes da escrituração."));
    launch_ =
        headerButton(buttonsBox_, QStringLiteral("fiscalEntryLaunchXml"), QStringLiteral("Importar XML no Vireveve"),
            QStringLiteral("outlined/checklist"), OButtonVariant::filled, std::move(handlers.launchXml));
    launch_->setToolTip(QStringLiteral("Seleciona um XML local e tenta gravar a entrada fiscal diretamente no "
                                       "Vireveve, sem passar pelo Coletor XML."));
    refresh_ = headerButton(buttonsBox_, QStringLiteral("fiscalEntryRefresh"), QStringLiteral("Atualizar"),
        QStringLiteral("outlined/refresh"), OButtonVariant::outlined, std::move(handlers.refresh));
    help_ = headerButton(buttonsBox_, QStringLiteral("fiscalEntryHelp"), QStringLiteral("Ajuda"),
        QStringLiteral("outlined/help"), OButtonVariant::outlined, std::move(handlers.help));
    // The order added here is the order the buttons flow and wrap in: sync, upload, launch,
    // refresh, help.
    for (OButton *button : { sync_, upload_, launch_, refresh_, help_ })
        buttons_->addWidget(button);

    row_->boxLayout()->addWidget(titleBox_, 1, Qt::AlignTop);
    row_->boxLayout()->addWidget(buttonsBox_, 2, Qt::AlignTop);
    // Side by side, the title takes one third and the buttons, aligned to the
    // right, the other two; the widths then follow the stretch alone.
    row_->setOnSwitch([this](bool wide) {
        // Wrapped lines of buttons hug the right edge beside the title and start at the left edge
        // when they sit under it.
        buttons_->setLineAlignment(wide ? Qt::AlignRight : Qt::AlignLeft);
        const QSizePolicy::Policy policy = wide ? QSizePolicy::Ignored : QSizePolicy::Preferred;
        titleBox_->setSizePolicy(policy, QSizePolicy::Preferred);
        buttonsBox_->setSizePolicy(policy, QSizePolicy::Preferred);
    });
    // Runs once here because default Flags equal flags_, so setFlags alone would never give the
    // buttons their first labels.
    apply();
}

bool FiscalEntryHeader::isWide() const
{
    return row_->isRow();
}

void FiscalEntryHeader::setFlags(const Flags &flags)
{
    // Repeated calls with the same flags change nothing, so the screen may call this on every
    // state change.
    if (flags == flags_)
        return;
    flags_ = flags;
    apply();
}

// Sync and launch are never disabled here, only shown busy; upload is disabled while syncing or
// launching, refresh while uploading or launching. Example: syncing alone gives sync its spinner
// and "Consultando", disables upload and leaves refresh and launch usable.
void FiscalEntryHeader::apply()
{
    const Flags &f = flags_;
    sync_->setLoading(f.syncing);
    sync_->setLabel(f.syncing ? QStringLiteral("Consultando") : QStringLiteral("Consultar classificadas"));

    upload_->setLoading(f.uploading);
    upload_->setLogicalEnabled(!(f.syncing || f.launching));
    upload_->setLabel(f.uploading ? QStringLiteral("Enviando XML") : QStringLiteral("Enviar XML a VarnoFiscal"));

    launch_->setLoading(f.launching);
    launch_->setLabel(f.launching ? QStringLiteral("Lancando entrada") : QStringLiteral("Importar XML no Vireveve"));

    refresh_->setLoading(f.loading);
    refresh_->setLogicalEnabled(!(f.uploading || f.launching));
    refresh_->setLabel(f.loading ? QStringLiteral("Atualizando") : QStringLiteral("Atualizar"));
}

} // namespace varno
