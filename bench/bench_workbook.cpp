// Reading workbooks: a sheet of numbers from an xlsx of many rows, and a few
// cells of an ods whose single elements repeat over the largest sheet.
#include "io/Workbook.h"

#include <benchmark/benchmark.h>
#include <zip.h>

namespace {

using namespace plotiva;

// A zip archive in memory holding the given parts, packed.
QByteArray ZipOf(const std::vector<std::pair<const char*, QByteArray>>& Parts) {
  // The error record is set up before libzip uses it and released with zip_error_fini at the end.
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t* Buffer = zip_source_buffer_create(nullptr, 0, 0, &Error);
  // zip_close frees the source that the archive was opened on; the extra reference keeps Buffer
  // alive so the written archive can be read back.
  zip_source_keep(Buffer);
  zip_t* Zip = zip_open_from_source(Buffer, ZIP_TRUNCATE, &Error);
  for (const auto& [Name, Bytes] : Parts) {
    // With freep 0, libzip neither copies nor frees the data, so each part's bytes must stay alive
    // until zip_close writes the archive.
    zip_source_t* Part = zip_source_buffer(Zip, Bytes.constData(), zip_uint64_t(Bytes.size()), 0);
    zip_file_add(Zip, Name, Part, ZIP_FL_ENC_UTF_8);
  }
  // Closing the archive writes the packed result into Buffer.
  zip_close(Zip);
  // The buffer is reopened for reading; seeking to the end and back gives the archive's size.
  zip_source_open(Buffer);
  zip_source_seek(Buffer, 0, SEEK_END);
  const zip_int64_t Size = zip_source_tell(Buffer);
  zip_source_seek(Buffer, 0, SEEK_SET);
  // The bytes are left uninitialised because the read below fills them.
  QByteArray Result(qsizetype(Size), Qt::Uninitialized);
  zip_source_read(Buffer, Result.data(), zip_uint64_t(Size));
  zip_source_close(Buffer);
  // Freeing drops the reference taken by zip_source_keep.
  zip_source_free(Buffer);
  zip_error_fini(&Error);
  return Result;
}

QByteArray XlsxOfRows(int Rows) {
  QByteArray Sheet = "<worksheet><sheetData>";
  // Each row r holds three numeric cells, A to C: r, r * 0.5 and r % 97. For example, row 100
  // holds 100, 50 and 3.
  for (int r = 1; r <= Rows; ++r)
    Sheet += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c><c r=\"B%1\"><v>%2</v></c>"
                            "<c r=\"C%1\"><v>%3</v></c></row>")
                 .arg(r)
                 .arg(r * 0.5)
                 .arg(r % 97)
                 .toLatin1();
  Sheet += "</sheetData></worksheet>";
  // The workbook lists the single sheet "S" that the benchmark opens by name.
  return ZipOf({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\"/></sheets></workbook>"},
                {"xl/worksheets/sheet1.xml", Sheet}});
}

void BM_ReadXlsxSheet(benchmark::State& State) {
  const QByteArray Book = XlsxOfRows(int(State.range(0)));
  for (auto _ : State) {
    const auto Workbook = OpenWorkbook(Book, QStringLiteral("bench"));
    // Reading one cell keeps the parsed workbook in use.
    benchmark::DoNotOptimize(Workbook->Sheet(QStringLiteral("S")).At({10, 2}).Value);
  }
  // Three cells per row are counted as items.
  State.SetItemsProcessed(State.iterations() * State.range(0) * 3);
}
BENCHMARK(BM_ReadXlsxSheet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadRepeatedOds(benchmark::State& State) {
  // One cell, repeated over 1,048,576 rows and 16,384 columns, covers the whole sheet with the
  // value 9; only 15 cells are read below.
  const QByteArray Content =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:"
      "spreadsheet>"
      "<table:table table:name=\"Huge\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell table:number-columns-repeated=\"16384\" office:value-type=\"float\" "
      "office:value=\"9\"/></table:table-row></table:table></office:spreadsheet></office:body>"
      "</office:document-content>";
  const QByteArray Book = ZipOf(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", Content}});
  for (auto _ : State) {
    const auto Workbook = OpenWorkbook(Book, QStringLiteral("bench"));
    const TWorksheetCells& Cells = Workbook->Sheet(QStringLiteral("Huge"));
    double Sum = 0;
    // Every cell read lies inside the repeated cell, whose value is 9.
    for (int Row = 0; Row < 5; ++Row)
      for (int Column = 0; Column < 3; ++Column)
        Sum += Cells.At({Row, Column}).Value;
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_ReadRepeatedOds)->Unit(benchmark::kMicrosecond);

} // namespace
