// The JavaScript export: a script (optionally a whole HTML page) that rebuilds
// the chart in a browser with the program's own charting script, plotiva.js and
// plotiva-extras.js, which draw on an HTML canvas.
#pragma once

#include "export/ExportFormat.h"

#include <QStringList>

namespace plotiva {

class TChartSeries;
class TCustomAxisPanel;

// The settings of the page; plain values, so that saving needs no widget.
class TJavascriptOptions : public TKelExportOptions {
public:
  // The script variable of the chart object.
  QString ChartName = QStringLiteral("Chart1");
  // The id of the canvas element.
  QString CanvasName = QStringLiteral("Canvas1");
  // A whole HTML page around the script.
  bool DoFullPage = true;
  // The folder the page loads the two scripts from; empty: beside the page, where
  // saving to a file puts copies of them.
  QString SourceScriptPath;
  // Lines added after the legend, verbatim.
  QStringList CustomCode;
};

class TJavascriptExportFormat : public TKelExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TJavascriptExportFormat"); }
  QString Description() const override { return QStringLiteral("as &JScript"); }
  QString FileExtension() const override { return QStringLiteral("html"); }
  QString FileFilter() const override { return QStringLiteral("JScript Files (*.html)|*.html"); }
  TKelExportOptions* Options(bool = true) override { return &FOptions; }
  TJavascriptOptions* Own() { return &FOptions; }

  void SaveToStream(QIODevice& Stream) override;
  void SaveToStream(QIODevice& Stream, TKelExportOptions& AOptions) override;
  void DoCopyToClipboard() override;
  // Saving to a file with no script folder set copies the scripts beside it.
  void TargetFile(const QString& FileName) override;

  // The script (or page) lines for the current options.
  QStringList Lines(const TJavascriptOptions& AOptions);
  QStringList Lines() { return Lines(FOptions); }
  // True when the last export met a series the script cannot draw and wrote the
  // replacement script instead.
  bool EmptiedChart() const { return FEmptiedChart; }

private:
  TJavascriptOptions FOptions;
  bool FEmptiedChart = false;
};

// The script type of a series ("Line", "Pie" ...), from its class or the nearest
// listed class it derives from; empty for a type the script cannot draw.
QString JavascriptSeriesType(const TChartSeries& Series);
// Text for inside a JavaScript string between double quotes, safe in an HTML
// script element too: backslash, quotes, line breaks, U+2028/2029, control
// characters, "<", ">" and "&" as escapes.
QString JavascriptString(const QString& Text);
// Name when it is a JavaScript identifier (and no reserved word), else Fallback.
QString JavascriptIdentifier(const QString& Name, const QString& Fallback);
// Numbers in their shortest form with "." ("1.5", "NaN", "-Infinity").
QString JavascriptNumber(double Value);

// The two scripts the page loads: the copies installed beside the program (in
// its data folder), else those compiled in.
QByteArray PlotivaScript();
QByteArray PlotivaExtrasScript();

} // namespace plotiva
