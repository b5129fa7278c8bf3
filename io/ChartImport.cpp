/*
 * Registers the stored properties of the chart link and import classes, and loads a chart document
 * from a file, a stream or a URL into the linked chart. File and URL loading both end in
 * LoadFromStream. It raises when no chart is linked, calls OnLoading, replaces the chart's
 * contents, puts back the saved position and size as the flags ask, then calls OnLoaded.
 * TChartWebSource adds a stored URL that Execute loads.
 */
#include "io/ChartImport.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Chart.h"
#include "io/ChartFile.h"
#include "io/Download.h"

#include <QFile>
#include <QScopeGuard>

namespace plotiva {

const TClassInfo& TCustomChartLink::StaticClassInfo() {
  using L = TCustomChartLink;
  static const TClassInfo Info =
      TClassBuilder<L>("TCustomChartLink", &TComponent::StaticClassInfo())
          .Reference<TCustomChart>("Chart", &L::Chart, &L::SetChart)
          .Build();
  return Info;
}

const TClassInfo& TImportChart::StaticClassInfo() {
  using I = TImportChart;
  static const TClassInfo Info =
      TClassBuilder<I>("TImportChart", &TCustomChartLink::StaticClassInfo())
          .Boolean("KeepPosition", &I::KeepPosition, &I::SetKeepPosition, true)
          .Boolean("KeepSize", &I::KeepSize, &I::SetKeepSize, true)
          .Event("OnLoaded", &I::OnLoaded)
          .Event("OnLoading", &I::OnLoading)
          .Creatable()
          .Build();
  return Info;
}

void TImportChart::LoadFromFile(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(FileName, File.errorString()));
  LoadFromStream(File);
}

void TImportChart::LoadFromStream(QIODevice& Stream) {
  TCustomChart* Target = Chart();
  if (!Target) throw EChartException(MsgText(TMsg::SourceChartNotAssigned));
  if (OnLoading) OnLoading(*this);
  IKelPanelHost* Host = Target->Host();
  // Without a host the position is a zero point, which is never applied because the guard also
  // checks Host.
  const TPoint Position = Host ? Host->ControlPosition() : TPoint{};
  const int Width = Target->Width(), Height = Target->Height();
  {
    // The bounds come back however the reading ends.
    const auto PutBack = qScopeGuard([&] {
      if (Host && (FKeepPosition || FKeepSize)) Host->SetControlAlign(TControlAlign::alNone);
      if (Host && FKeepPosition) Host->SetControlPosition(Position);
      if (FKeepSize) Target->SetBounds(Width, Height);
    });
    // When reading throws, the guard still restores the bounds, and OnLoaded is skipped as the
    // exception passes on.
    RestoreChartFromStream(*Target, Stream);
  }
  if (OnLoaded) OnLoaded(*this);
}

void TImportChart::LoadFromURL(const QString& URL) {
  ReadURL(
      URL,
      [&](const TDownloadResult& R) {
        // The message gets the result's code, followed by the URL and the result's text, each on
        // its own line.
        return FormatMsg(TMsg::SourceChartDownloadFailed, {R.Code, u'\n' + URL + u'\n' + R.Text});
      },
      [this](QIODevice& Stream) { LoadFromStream(Stream); });
}

const TClassInfo& TChartWebSource::StaticClassInfo() {
  using W = TChartWebSource;
  static const TClassInfo Info =
      TClassBuilder<W>("TChartWebSource", &TImportChart::StaticClassInfo())
          .String("URL", &W::URL, &W::SetURL)
          .Creatable()
          .Build();
  return Info;
}

void TChartWebSource::Execute() {
  // An empty URL does nothing: no events fire and no error is raised.
  if (!FURL.isEmpty()) LoadFromURL(FURL);
}

} // namespace plotiva
