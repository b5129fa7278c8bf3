// The library's user-visible message texts: one table with English defaults that a
// language may replace, and a formatter that never trusts a replaced text.
#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <variant>

namespace plotiva {

// Identifiers of the message texts. Each subsystem appends its own; the English
// text of each lives in Messages.cpp.
enum class TMsg : int {
  ComponentNameExists,
  InvalidComponentName,
  CannotAssign,
  PropertyNotFound,
  ClassNotFound,
  InvalidPropertyValue,
  ListIndexOutOfBounds,
  FilterImageTooLarge,
  SeriesDeleteOutOfBounds,
  MultiplierObsolete,
  MultiplierRecompile,
  MaxPointsPerPageNegative,
  Chart3DPercentRange,
  FillSampleNumValues,
  NoValidDataSource,
  NoParentToValidateSource,
  CircularSeriesSources,
  PointerSizeNotPositive,
  MarksPercentOfTotal,
  MarksPercentOfTotalLines,
  AxisIncrementNegative,
  AxisMinimumAboveMaximum,
  AxisMaximumBelowMinimum,
  AxisLogarithmicBase,
  AxisDateTimeLogarithmic,
  AxisLogarithmicNegative,
  AxisLabelsSeparationNegative,
  LegendFirstValueNegative,
  CannotWriteFile,
  ExportPanelNotSet,
  JpegDpiInvalid,
  MailFailed,
  PictureEncodeFailed,
  PcxTooLarge,
  NoPrinter,
  PalettePlotiva,
  PaletteExcel,
  PaletteVictorian,
  PalettePastels,
  PaletteSolid,
  PaletteClassic,
  PaletteWeb,
  PaletteModern,
  PaletteRainbow,
  PaletteWinXP,
  PaletteMacOS,
  PaletteWinVista,
  PaletteGrayScale,
  PaletteOpera,
  PaletteWarm,
  PaletteCool,
  PaletteBlackIsBack,
  PaletteDefault,
  GalleryStandard,
  GalleryExtended,
  Gallery3D,
  GalleryOther,
  GalleryMaps,
  GalleryMath,
  GalleryLine,
  GalleryHorizLine,
  GalleryArea,
  GalleryPoint,
  GalleryHorizArea,
  GalleryBar,
  GalleryHorizBar,
  GalleryFastLine,
  GallerySmoothing,
  GalleryAdd,
  GallerySubtract,
  GalleryMultiply,
  GalleryDivide,
  GalleryHigh,
  GalleryLow,
  GalleryAverage,
  GalleryCustomFunction,
  GalleryMedian,
  GalleryMode,
  GallerySubset,
  GalleryCount,
  GalleryCurveFitting,
  GalleryTrend,
  GalleryExpTrend,
  GalleryCorrelation,
  GalleryCumulative,
  GallerySeries,
  GalleryFunctions,
  GallerySearch,
  GallerySearchHint,
  GallerySmooth,
  FunctionPeriodNegative,
  FunctionPeriodStalled,
  FunctionTooManyPeriods,
  PolynomialDegreeRange,
  CannotProcessFitting,
  AnswerVectorIndexRange,
  GridVisualEdit,
  GridVisualChange,
  GridVisualDelete,
  StreamReadError,
  InvalidStreamFormat,
  ParseErrorOnLine,
  ReadingPropertyError,
  IdentifierExpected,
  StringExpected,
  NumberExpected,
  CharExpected,
  InvalidBinaryValue,
  InvalidStringConstant,
  ChartFileEmpty,
  ChartFileWrongFormat,
  UnresolvedReference,
  GalleryPie,
  PieOtherText,
  PieSampleCars,
  PieSamplePhones,
  PieSampleTables,
  PieSampleMonitors,
  PieSampleLamps,
  PieSampleKeyboards,
  PieSampleBikes,
  PieSampleChairs,
  ToolCursor,
  ToolCursorLong,
  ToolColorLine,
  ToolColorLineLong,
  ToolColorBand,
  ToolColorBandLong,
  ToolNearest,
  ToolNearestLong,
  ToolDragMarks,
  ToolDragMarksLong,
  ToolMarksTip,
  ToolMarksTipLong,
  ToolRotate,
  ToolRotateLong,
  ToolAnnotation,
  ToolAnnotationLong,
  ToolAxisArrow,
  ToolAxisArrowLong,
  ToolSelector,
  ToolSelectorLong,
  ToolDrawLine,
  ToolDrawLineLong,
  ToolChartImage,
  ToolChartImageLong,
  ToolSeriesAnimation,
  ToolSeriesAnimationLong,
  ToolGridBand,
  ToolGridBandLong,
  ToolAxisScroll,
  ToolAxisScrollLong,
  ToolRectangle,
  ToolRectangleLong,
  ToolClipSeries,
  ToolClipSeriesLong,
  ToolFullScreen,
  ToolFullScreenLong,
  ToolPageNum,
  ToolPageNumLong,
  PageNumText,
  ToolDragPoint,
  ToolDragPointLong,
  // series data export
  DataCaptionIndex,
  DataCaptionText,
  DataCaptionColors,
  SpreadsheetTooManyRows,
  SpreadsheetTooManyColumns,
  // file and web data sources
  SourceTextFileDescription,
  SourceFieldIndexNotPositive,
  SourceSeriesDownloadFailed,
  SourceChartDownloadFailed,
  SourceChartNotAssigned,
  InvalidDateTime,
  AskSaveChart,
  LatestVersionInstalled,
  ClickUpdate,
  WrongVersionNumber,
  WrongVersionFile,
  LatestVersionReceived,
  CannotConnectVersion,
  CannotDownloadVersion,
  DownloadError,
  ImportingFromWeb,
  Count // not a message
};

// The current text (English unless a language replaced it).
QString MsgText(TMsg Id);
QString MsgEnglish(TMsg Id);
// Replaces the text of one message (used by the language procedures).
void SetMsgText(TMsg Id, const QString& Text);
// Restores every English text.
void ResetMsgTexts();

// One argument of a formatted text: %d takes an integer, %s anything (a number is
// written in its shortest form).
class TFormatArg {
public:
  TFormatArg(int V) : FValue(std::int64_t(V)) {}
  TFormatArg(long V) : FValue(std::int64_t(V)) {}
  TFormatArg(long long V) : FValue(std::int64_t(V)) {}
  TFormatArg(double V) : FValue(V) {}
  TFormatArg(const QString& V) : FValue(V) {}
  TFormatArg(const char* V) : FValue(QString::fromUtf8(V)) {}
  const std::variant<std::int64_t, double, QString>& Value() const { return FValue; }

private:
  std::variant<std::int64_t, double, QString> FValue;
};

// Formats a text with %s, %d and %% specifiers. Returns false (and leaves Out empty)
// when a specifier is unknown, an argument is missing or left over, or %d meets text.
bool TryFormatText(const QString& Format, std::initializer_list<TFormatArg> Args, QString& Out);

// Formats message Id with Args. A replaced text whose specifiers do not fit the
// arguments falls back to the English text, so a bad translation cannot crash.
QString FormatMsg(TMsg Id, std::initializer_list<TFormatArg> Args);

} // namespace plotiva
