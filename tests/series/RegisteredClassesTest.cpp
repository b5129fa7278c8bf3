// Guards over every registered class, driven by the class registry: a fresh
// instance writes nothing its defaults cover, Assign carries every published
// property, and every property reads and writes back through its dotted path.
// A class that cannot satisfy a guard is listed with the reason.
#include "core/ClassRegistry.h"
#include "core/Component.h"
#include "print/Registration.h"
#include "series/Registration.h"
#include "support/PropertyChecks.h"

#include <gtest/gtest.h>
#include <map>

using namespace plotiva;
using namespace plotiva::test;

namespace {

std::vector<const TClassInfo*> ConcreteClasses() {
  RegisterSeriesClasses();
  RegisterPrintClasses();
  std::vector<const TClassInfo*> Classes;
  // Test doubles that other tests of this program register are not the library's.
  const QStringList TestDoubles{"TRefusingSeries"};
  for (const TClassInfo* C : TClassRegistry::Instance().Classes())
    if (!C->IsAbstract() && !TestDoubles.contains(C->Name)) Classes.push_back(C);
  return Classes;
}

std::unique_ptr<TPersistent> Fresh(const TClassInfo& Class) {
  return Class.Factory(nullptr);
}

} // namespace

TEST(RegisteredClasses, FreshInstancesWriteNothingTheirDefaultsCover) {
  // What a fresh instance writes although nothing was set, and why.
  // Value lists always store their names ("X", "Y"): names have no default. A
  // callout's arrow is a white pen, which always writes Visible.
  const QStringList SeriesLists{"XValues.Name", "YValues.Name"};
  const QStringList PriceLists{"HighValues.Name", "LowValues.Name", "OpenValues.Name"};
  const std::map<QString, QStringList> Written = {
      // A white pen always writes Visible, so that files tell it from other pens.
      {"TWhitePen", {"Visible"}},
      // A new chart takes the palette chosen for new charts and keeps it in files.
      {"TChart", {"ColorPaletteIndex"}},
      {"TChartChart", {"ColorPaletteIndex"}},
      {"TODBCChart", {"ColorPaletteIndex"}},
      {"TChartSeries", SeriesLists},
      {"TCustomSeries", SeriesLists},
      {"TLineSeries", SeriesLists},
      {"THorizLineSeries", SeriesLists},
      {"TPointSeries", QStringList{"Marks.Callout.Arrow.Visible"} + SeriesLists},
      {"TAreaSeries", SeriesLists},
      {"THorizAreaSeries", SeriesLists},
      {"TBarSeries", QStringList{"Marks.Callout.Arrow.Visible"} + SeriesLists},
      {"THorizBarSeries", QStringList{"Marks.Callout.Arrow.Visible"} + SeriesLists},
      {"TFastLineSeries", SeriesLists},
      // The positions have no name; the values are named "Pie".
      {"TPieSeries", {"Marks.Callout.Arrow.Visible", "YValues.Name"}},
      // Price bars name their further lists too.
      {"TOHLCSeries", SeriesLists + PriceLists},
      {"TCandleSeries", SeriesLists + PriceLists},
      {"TVolumeSeries", SeriesLists},
      // A symbol's style has no default of its own per pointer: these symbols
      // always write theirs.
      {"TPointFigureSeries",
       SeriesLists + PriceLists + QStringList{"DownSymbol.Style", "UpSymbol.Style"}},
      // The boxes' blend is the series transparency, 70 for these series.
      {"TDarvasSeries", QStringList{"XValues.Name", "YValues.Name", "Transparency"} + PriceLists},
      {"TRenkoSeries", SeriesLists},
      {"TKagiSeries", SeriesLists + QStringList{"BuySymbol.Style", "SellSymbol.Style"}},
      // The lines functions draw beside their series are never in files themselves:
      // their pens, coloured apart from the series', are written with the function.
      {"TADXFunction", {"UpLinePen.Color", "DownLinePen.Color"}},
      {"TMACDFunction", {"MACDExpPen.Color", "HistogramPen.Color"}},
      {"TRVIFunction", {"SignalPen.Color"}},
      {"TAlligatorFunction", {"TeethPen.Color", "LipsPen.Color"}},
      {"TBollingerFunction", {"LowBandPen.Color"}},
  };
  for (const TClassInfo* Class : ConcreteClasses()) {
    const auto Object = Fresh(*Class);
    const auto Listed = Written.find(Class->Name);
    const QStringList Expected = Listed == Written.end() ? QStringList() : Listed->second;
    EXPECT_EQ(WrittenPaths(*Object).join(", ").toStdString(), Expected.join(", ").toStdString())
        << Class->Name.toStdString();
  }
}

TEST(RegisteredClasses, AssignCarriesEveryPublishedProperty) {
  // Classes whose Assign does not copy their published properties, and why.
  std::map<QString, QString> Exceptions = {
      {"TChart", "a whole chart is copied through the chart file, not by Assign"},
      {"TChartChart", "a whole chart is copied through the chart file, not by Assign"},
      {"TODBCChart", "a whole chart is copied through the chart file, not by Assign"},
      {"TChartLegend", "a legend's copy leaves out TextSymbolGap and Series by design"},
  };
  // A series copies by its own documented rules: the element and series-base
  // fields, its format, points and links; not its Tag, and a series of another
  // type keeps its own type settings (a line keeps its line).
  const QString SeriesReason = "series copy by their own rules: format, points and links";
  for (const char* Series :
       {"TChartSeries", "TCustomSeries", "TLineSeries", "THorizLineSeries", "TPointSeries",
        "TAreaSeries", "THorizAreaSeries", "TBarSeries", "THorizBarSeries", "TFastLineSeries",
        "TPieSeries", "TOHLCSeries", "TCandleSeries", "TVolumeSeries", "TPointFigureSeries",
        "TDarvasSeries", "TRenkoSeries", "TKagiSeries"})
    Exceptions.emplace(Series, SeriesReason);
  for (const TClassInfo* Class : ConcreteClasses()) {
    if (Exceptions.count(Class->Name)) continue;
    SCOPED_TRACE(Class->Name.toStdString());
    const auto Source = Fresh(*Class);
    const auto Target = Fresh(*Class);
    ChangeEverything(*Source);
    EXPECT_NO_THROW(Target->Assign(*Source));
    EXPECT_TRUE(SameProperties(*Source, *Target));
  }
}

TEST(RegisteredClasses, EveryPropertyReadsAndWritesBackThroughItsPath) {
  // Properties that do not read back what was written, and why.
  const std::map<QString, QString> Exceptions = {
      {"BorderStyle", "read from older files only: it shows or hides the border"},
      {"Left", "read from older files only: the host window's place, none without a host"},
      {"Top", "read from older files only: the host window's place, none without a host"},
      {"Align", "read from older files only: the host window's alignment, none without a host"},
      // An axis never lies exactly on the back plane: 0 is kept as 0.01.
      {"LeftAxis.ZPosition", "0 is kept as 0.01"},
      {"TopAxis.ZPosition", "0 is kept as 0.01"},
      {"RightAxis.ZPosition", "0 is kept as 0.01"},
      {"BottomAxis.ZPosition", "0 is kept as 0.01"},
      {"DepthAxis.ZPosition", "0 is kept as 0.01"},
      {"DepthTopAxis.ZPosition", "0 is kept as 0.01"},
      // A logarithmic scale takes no range below 0, and the depth axes span -0.5 upward.
      {"DepthAxis.Logarithmic", "refused for a range below 0"},
      {"DepthTopAxis.Logarithmic", "refused for a range below 0"},
      {"Pages.Current", "kept within the pages there are"},
      {"Page", "read from older files only: the current page, kept within the pages there are"},
      {"XValues.Multiplier", "obsolete: reads 1, writing only warns"},
      {"YValues.Multiplier", "obsolete: reads 1, writing only warns"},
      {"PieValues.Multiplier", "the Y list under the pie's name"},
      {"DateValues.Multiplier", "the X list under the price bars' name"},
      {"CloseValues.Multiplier", "the Y list under the price bars' name"},
      {"VolumeValues.Multiplier", "the Y list under the volumes' name"},
      {"HighValues.Multiplier", "obsolete: reads 1, writing only warns"},
      {"LowValues.Multiplier", "obsolete: reads 1, writing only warns"},
      {"OpenValues.Multiplier", "obsolete: reads 1, writing only warns"},
  };
  for (const TClassInfo* Class : ConcreteClasses()) {
    const auto Object = Fresh(*Class);
    ExpectPathsReadBack(*Object, Class->Name,
                        [&](const QString& Path) { return Exceptions.count(Path) > 0; });
  }
}
