#pragma once

#include <QString>

#include <exception>

namespace varno {

// Reduces the ERP's sequence-table errors to one notice; any other text comes
// back unchanged.
QString vireveveSequenceNotice(const QString &text);

// The text shown when a request to the backend, or an ERP check through it,
// failed. Takes whatever a catch block holds; never throws.
QString formatConnectionError(const std::exception &error);
QString formatConnectionError(std::exception_ptr error);

} // namespace varno
