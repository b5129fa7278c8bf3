// The readers of each workbook format, which OpenWorkbook chooses between, and
// what they share.
#pragma once

#include "core/Exceptions.h"
#include "io/Workbook.h"

namespace plotiva {

// xlsx or ods: a zip archive of XML parts.
std::unique_ptr<TWorkbook> OpenZipWorkbook(const QByteArray& Bytes, const QString& Name);
// xls: a compound file, read from the file at Path.
std::unique_ptr<TWorkbook> OpenCompoundWorkbook(const QString& Path, const QString& Name);
// The single worksheet of records the data export writes.
std::unique_ptr<TWorkbook> OpenRecordWorkbook(const QByteArray& Bytes, const QString& Name);

// "Cannot read workbook NAME: MESSAGE".
EKelError WorkbookError(const QString& Name, const QString& Message);

// A date-time of an ISO 8601 text ("2024-02-29", with "T" or a blank before an
// optional "12:30:00"), or of a time alone ("12:30:00" as a fraction of a day).
std::optional<double> WorkbookDateTime(const QString& Text);

} // namespace plotiva
