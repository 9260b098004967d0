#pragma once

#include "helpers/Json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace varno {

// The records of the fiscal-documents inbox, read from the monitor API's
// replies. No reader checks a type: whatever shape a reply has, fromJson
// gives a record (a missing or unreadable value takes its field's default).
// Dates are local time; an unreadable date is no date, never the epoch.

// One branch monitored by the fiscal engine: its A1 certificate and the state
// of its SEFAZ distribution.
struct FiscalDocumentsBranch {
    QString branchId;
    QString branchName;
    QString cnpj;
    QString uf;
    bool enabled = false;
    bool hasCertificate = false;
    QString certificateStatus = QStringLiteral("missing");
    QString certificateMessage;
    std::optional<QDateTime> certificateValidTo;
    std::optional<QString> ultNsu;
    std::optional<QString> maxNsu;
    std::optional<QString> lastStatusCode;
    std::optional<QString> lastStatusMessage;
    std::optional<QDateTime> lastDistributionAt;

    static FiscalDocumentsBranch fromJson(const Json &object);

    // Only ready branches are consulted with "Consultar SEFAZ".
    bool ready() const;

    friend bool operator==(const FiscalDocumentsBranch &, const FiscalDocumentsBranch &) = default;
};

// One document row of the overview's page.
struct FiscalDocumentItem {
    QString branchId;
    QString branchName;
    QString accessKey;
    QString documentType;
    QString documentModel;
    QString manifestationStatus = QStringLiteral("pending");
    QString issuerName;
    QString issuerCnpj;
    QString recipientCnpj;
    QString series;
    QString number;
    std::optional<QDateTime> issuedAt;
    std::optional<double> totalValue;
    std::optional<QString> nsu;
    QString mainCfop;
    bool hasXml = false;
    bool mdeStoredInVireveve = false;
    bool mdeImportedToFiscalEntry = false;
    QString fiscalEntryStatus = QStringLiteral("pending");
    std::optional<qint64> vireveveEntryId;
    std::optional<QDateTime> fiscalEntryUpdatedAt;

    static FiscalDocumentItem fromJson(const Json &object);

    // The row's key in the screen's selection: "branchId|accessKey".
    QString selectionKey() const;
    // "NF 123 serie 1", "NF 123", "NFe serie 1" or "NFe".
    QString displayNumber() const;
    bool isEventFile() const;
    // Model 55 and not an event file.
    bool canSendToFiscalEntry() const;
    bool isFiscalEntryWritten() const;
    bool isBonusCfop() const;
    // The total as money, "-" without one.
    QString valueLabel() const;
};

// One item line of a document's details.
struct FiscalDocumentDetailItem {
    qint64 itemNumber = 0;
    QString productCode;
    QString ean;
    QString description;
    QString ncm;
    QString cfop;
    QString unit;
    std::optional<double> quantity;
    std::optional<double> unitValue;
    std::optional<double> totalValue;
    QString cst;
    std::optional<double> icmsValue;

    static FiscalDocumentDetailItem fromJson(const Json &object);
};

// The details of one document, as the details dialog shows them. Unlike the
// row, a missing manifestation or fiscal-entry status reads as empty.
struct FiscalDocumentDetails {
    QString branchName;
    QString accessKey;
    QString documentModel;
    QString documentType;
    QString manifestationStatus;
    QString fiscalEntryStatus;
    QString issuerName;
    QString issuerCnpj;
    QString recipientName;
    QString recipientCnpj;
    QString series;
    QString number;
    std::optional<QDateTime> issuedAt;
    std::optional<double> totalValue;
    std::optional<QString> protocol;
    std::optional<QString> nsu;
    QString mainCfop;
    bool hasXml = false;
    QList<FiscalDocumentDetailItem> items;

    static FiscalDocumentDetails fromJson(const Json &object);

    // "Evento", "55 - NF-e", "65 - NFC-e", "57 - CT-e", "-" or the code.
    QString modelLabel() const;
    // The row's number, " - ", and the issuer (or the branch without one).
    QString displayNumber() const;
};

// The overview reply: the fiscal engine's state, the counters, the monitored
// branches and one page of documents.
struct FiscalDocumentsOverview {
    bool engineOnline = false;
    QString engineMessage;
    qint64 branchesMissingCertificate = 0;
    qint64 documentsTotal = 0;
    qint64 documentsPendingManifestation = 0;
    qint64 documentsManifested = 0;
    qint64 documentsPage = 1;
    qint64 documentsPageSize = 50;
    qint64 documentsTotalFiltered = 0;
    bool documentsHasNextPage = false;
    std::optional<QDateTime> lastDistributionAt;
    QList<FiscalDocumentsBranch> branches;
    QList<FiscalDocumentItem> documents;

    static FiscalDocumentsOverview fromJson(const Json &object);
    // What the screen shows while no overview has loaded.
    static FiscalDocumentsOverview offline(const QString &message, qint64 page, qint64 pageSize);
};

// The model field of a 44-digit access key ("55", "65", "57"); other
// characters are ignored, any other count of digits gives the empty text.
QString fiscalDocumentModelFromAccessKey(const QString &accessKey);

// "NF 123" or "NFe", then " serie 1" when there is a series.
QString fiscalDocumentNumberLabel(const QString &number, const QString &series);

} // namespace varno
