// The table reader: proposes a TTableLayout from a sample of a delimited text
// (its first 64 KiB and its last lines) and then reads the whole text by that
// layout a piece at a time, keeping only the values.
#pragma once

#include "io/TableLayout.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

class QIODevice;

namespace plotiva {

// The bytes a proposal looks at.
struct TTableSample {
  QByteArray Head;    // the first bytes
  QByteArray Tail;    // the last bytes, from a line start; empty when Head is the whole text
  bool Whole = false; // Head holds the whole text
};

inline constexpr qsizetype TableSampleHeadBytes = 64 * 1024;
inline constexpr qsizetype TableSampleTailBytes = 8 * 1024;

// Reads the sample from a device that can seek (a file, a buffer of a download);
// leaves the device at its start.
TTableSample ReadTableSample(QIODevice& Device);
TTableSample TableSampleOf(const QByteArray& Text);

// What the person asked for instead of what the sample suggests.
struct TTableLayoutHints {
  std::optional<char16_t> Separator; // TableBlankRuns for aligned columns
  std::optional<bool> Header;        // the first line of the table is (not) a header
};

// The layout the sample suggests. Raises EKelError naming Name for a sample of
// binary bytes or without any line of text.
TTableLayout ProposeTableLayout(const TTableSample& Sample, const QString& Name,
                                const TTableLayoutHints& Hints = {});

// The first Count rows of the sample's data as the layout splits them, each cell
// as its text (unquoted and trimmed), for a preview.
std::vector<QStringList> TableSampleRows(const TTableSample& Sample, const TTableLayout& Layout,
                                         int Count);

// The values of a table: one X per row (the row's place without an X column),
// one list per series column (NaN for an empty or unreadable cell) and the labels.
struct TTableData {
  std::vector<double> X;
  std::vector<std::vector<double>> Values; // in the order of TTableLayout::SeriesColumns
  std::vector<QString> Labels;             // empty without a label column
  qint64 SkippedRows = 0;                  // rows that did not fit the table
  qsizetype Rows() const { return qsizetype(X.size()); }
};

// Reads the whole device by the layout, in pieces of a few MiB, reporting its
// progress through the bytes read (core/Progress). Raises EKelError
// naming Name when the layout has no series column ("no numeric column found in
// NAME") or no row fits the layout ("no data rows found in NAME").
TTableData ReadTable(QIODevice& Device, const TTableLayout& Layout, const QString& Name);

// The value of a cell of a column by its kind, date form, decimal mark and
// grouping: empty for a missing or unreadable cell. For tests and previews.
std::optional<double> ReadTableCell(const QString& Text, const TTableLayout& Layout, int Column);

} // namespace plotiva
