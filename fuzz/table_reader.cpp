// Delimited texts proposed as tables and read by the proposal, with the
// separator or the header fixed as a person might: the first byte picks the
// hints.
#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "io/TableReader.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  using namespace plotiva;
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  TTableLayoutHints Hints;
  static constexpr char16_t Separators[] = {u',', u';', u'\t', u'|', TableBlankRuns, 0};
  if (Mode & 1) Hints.Separator = Separators[(Mode >> 1) % std::size(Separators)];
  if (Mode & 16) Hints.Header = (Mode & 32) != 0;
  QByteArray Bytes(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::ReadOnly);
  try {
    const TTableSample Sample = ReadTableSample(Buffer);
    const TTableLayout Layout = ProposeTableLayout(Sample, QStringLiteral("fuzz"), Hints);
    (void)TableSampleRows(Sample, Layout, 50);
    const TTableData Table = ReadTable(Buffer, Layout, QStringLiteral("fuzz"));
    const std::size_t Rows = Table.X.size();
    for (const auto& Values : Table.Values)
      if (Values.size() != Rows) __builtin_trap();
    if (!Table.Labels.empty() && Table.Labels.size() != Rows) __builtin_trap();
  } catch (const EKelError&) {
    // Binary bytes, no rows, no numeric column: answers, not faults.
  }
  return 0;
}
