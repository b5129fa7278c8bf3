// Series data as a worksheet of binary spreadsheet records, written byte by byte
// as the record layout fixes it.
#pragma once

#include "io/DataExport.h"

namespace plotiva {

// Binary spreadsheet records (a single worksheet stream).
class TSeriesDataXLS : public TSeriesData {
  KEL_CLASS_INFO()
public:
  TSeriesDataXLS(TCustomAxisPanel* AChart, TChartSeries* ASeries);

  // Records have no text form.
  QString AsString() override { return QString(); }
  // Raises, writing nothing, when the sheet would need more rows or columns than
  // its record fields hold.
  void SaveToStream(QIODevice& Stream) override;

  static constexpr int MaxRows = 65535;
  static constexpr int MaxColumns = 256;

private:
  int ColumnCount() const;
  // The cell's number: the value as the pattern shows it, when one applies.
  double CellValue(const TChartSeries& S, double Value) const;
};

} // namespace plotiva
