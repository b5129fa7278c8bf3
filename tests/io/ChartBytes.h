// Chart documents to and from bytes in memory, for the chart-file tests.
#pragma once

#include "engine/Chart.h"
#include "io/ChartFile.h"

#include <QBuffer>
#include <QStringList>
#include <cstdint>

namespace plotiva::test {

// The chart with its data, in the binary or the text form.
inline QByteArray Store(TCustomChart& Chart, bool Text) {
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  StoreChartToStream(Chart, Buffer, true, Text);
  return Buffer.data();
}

// Loads Bytes into Chart; the messages of recoverable errors are returned.
inline QStringList Restore(TCustomChart& Chart, const QByteArray& Bytes) {
  QStringList Errors;
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  RestoreChartFromStream(Chart, Buffer, false, [&](const QString& M) {
    Errors << M;
    return true;
  });
  return Errors;
}

inline QByteArray ShortString(const QByteArray& Text) { return char(Text.size()) + Text; }
inline QByteArray Int32(std::int32_t V) { return QByteArray(reinterpret_cast<const char*>(&V), 4); }

} // namespace plotiva::test
