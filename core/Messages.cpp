/*
 * Keeps the program's user-visible messages: a compile-time table of English texts indexed by
 * TMsg, a per-message current text that starts as the English one and can be replaced (for
 * translation) or reset, and a small formatter for the %s, %d and %% placeholders. FormatMsg ties
 * these together. It formats the current text first, falls back to the English text when the
 * arguments do not fit the current one, and as a last resort returns the English text unformatted.
 * All lookups take a TMsg and reject ids outside the table instead of indexing past it.
 */
#include "core/Messages.h"

#include <array>

namespace plotiva {

namespace {

// The number of messages, taken from the enum's final Count member. Table positions and valid ids
// run from 0 to MsgCount - 1.
constexpr int MsgCount = static_cast<int>(TMsg::Count);

// Each entry keeps its id beside its text, so that TableInOrder can prove at compile time that
// position i holds message i. Without the id a misplaced line would silently shift every later
// message onto the wrong id.
struct TMsgEntry {
  TMsg Id;
  const char* English;
};

// English texts, in the order of TMsg (checked at compile time below).
constexpr std::array<TMsgEntry, MsgCount> EnglishTexts = {{
    {TMsg::ComponentNameExists, "A component named %s already exists"},
    {TMsg::InvalidComponentName, "'%s' is not a valid component name"},
    {TMsg::CannotAssign, "Cannot assign a %s to a %s"},
    {TMsg::PropertyNotFound, "Property %s does not exist"},
    {TMsg::ClassNotFound, "Class %s not found"},
    {TMsg::InvalidPropertyValue, "Invalid property value"},
    {TMsg::ListIndexOutOfBounds, "List index out of bounds (%d)"},
    {TMsg::FilterImageTooLarge, "Not enough memory for a picture of %d by %d pixels"},
    {TMsg::SeriesDeleteOutOfBounds, "Series Delete: ValueIndex %d out of bounds (0 to %d)."},
    {TMsg::MultiplierObsolete, "Error: Multiplier property is obsolete."},
    {TMsg::MultiplierRecompile, "Modify KelDefs.inc (enable Multiplier) and recompile."},
    {TMsg::MaxPointsPerPageNegative, "MaxPointsPerPage must be >= 0"},
    {TMsg::Chart3DPercentRange, "3D effect percent must be between %d and %d"},
    {TMsg::FillSampleNumValues, "FillSampleValues NumValues must be > 0"},
    {TMsg::NoValidDataSource, "No valid DataSource: %s"},
    {TMsg::NoParentToValidateSource, "No ParentChart to validate DataSource"},
    {TMsg::CircularSeriesSources, "Circular Series dependences are not allowed"},
    {TMsg::PointerSizeNotPositive, "Pointer size must be greater than zero"},
    {TMsg::MarksPercentOfTotal, "%s of %s"},
    {TMsg::MarksPercentOfTotalLines, "%s\rof %s"},
    {TMsg::AxisIncrementNegative, "Axis increment must be >= 0"},
    {TMsg::AxisMinimumAboveMaximum, "Axis Minimum Value must be <= Maximum"},
    {TMsg::AxisMaximumBelowMinimum, "Axis Maximum Value must be >= Minimum"},
    {TMsg::AxisLogarithmicBase, "Axis Logarithmic Base should be <> 1 and > 0"},
    {TMsg::AxisDateTimeLogarithmic, "DateTime Axis cannot be Logarithmic"},
    {TMsg::AxisLogarithmicNegative, "Logarithmic Axis Min and Max values should be >= 0"},
    {TMsg::AxisLabelsSeparationNegative, "Labels Separation % must be greater than 0"},
    {TMsg::LegendFirstValueNegative, "First Legend Value must be > 0"},
    {TMsg::CannotWriteFile, "Cannot write '%s': %s"},
    {TMsg::ExportPanelNotSet, "Panel property is not set in Export format"},
    {TMsg::JpegDpiInvalid, "Image DPI setting failed: Invalid identifier"},
    {TMsg::MailFailed, "Can not email Plotiva. Mapi Error: %d"},
    {TMsg::PictureEncodeFailed, "The picture could not be encoded as %s"},
    {TMsg::PcxTooLarge, "A PCX picture can be at most 65535 by 65535 pixels, not %d by %d"},
    {TMsg::NoPrinter, "There is no printer to print on"},
    {TMsg::PalettePlotiva, "Plotiva"},
    {TMsg::PaletteExcel, "Excel"},
    {TMsg::PaletteVictorian, "Victorian"},
    {TMsg::PalettePastels, "Pastels"},
    {TMsg::PaletteSolid, "Solid"},
    {TMsg::PaletteClassic, "Classic"},
    {TMsg::PaletteWeb, "Web"},
    {TMsg::PaletteModern, "Modern"},
    {TMsg::PaletteRainbow, "Rainbow"},
    {TMsg::PaletteWinXP, "Win. XP"},
    {TMsg::PaletteMacOS, "Mac OS"},
    {TMsg::PaletteWinVista, "Win. Vista"},
    {TMsg::PaletteGrayScale, "Gray scale"},
    {TMsg::PaletteOpera, "Opera"},
    {TMsg::PaletteWarm, "Warm"},
    {TMsg::PaletteCool, "Cool"},
    {TMsg::PaletteBlackIsBack, "BlackIsBack"},
    {TMsg::PaletteDefault, "Default"},
    {TMsg::GalleryStandard, "Standard"},
    {TMsg::GalleryExtended, "Extended"},
    {TMsg::Gallery3D, "3D"},
    {TMsg::GalleryOther, "Other"},
    {TMsg::GalleryMaps, "Maps"},
    {TMsg::GalleryMath, "Math"},
    {TMsg::GalleryLine, "Line"},
    {TMsg::GalleryHorizLine, "Horizontal\rLine"},
    {TMsg::GalleryArea, "Area"},
    {TMsg::GalleryPoint, "Point"},
    {TMsg::GalleryHorizArea, "Horizontal\rArea"},
    {TMsg::GalleryBar, "Bar"},
    {TMsg::GalleryHorizBar, "Horizontal\rBar"},
    {TMsg::GalleryFastLine, "Fast Line"},
    {TMsg::GallerySmoothing, "Smoothing"},
    {TMsg::GalleryAdd, "Add"},
    {TMsg::GallerySubtract, "Subtract"},
    {TMsg::GalleryMultiply, "Multiply"},
    {TMsg::GalleryDivide, "Divide"},
    {TMsg::GalleryHigh, "High"},
    {TMsg::GalleryLow, "Low"},
    {TMsg::GalleryAverage, "Average"},
    {TMsg::GalleryCustomFunction, "y = f(x)"},
    {TMsg::GalleryMedian, "Median"},
    {TMsg::GalleryMode, "Mode"},
    {TMsg::GallerySubset, "Subset"},
    {TMsg::GalleryCount, "Count"},
    {TMsg::GalleryCurveFitting, "Curve Fitting"},
    {TMsg::GalleryTrend, "Trend"},
    {TMsg::GalleryExpTrend, "Exponential\rTrend"},
    {TMsg::GalleryCorrelation, "Correlation"},
    {TMsg::GalleryCumulative, "Cumulative"},
    {TMsg::GalleryFinancial, "Financial"},
    {TMsg::GalleryStats, "Stats"},
    {TMsg::GalleryMovingAverage, "Moving\rAverage"},
    {TMsg::GalleryExpMovAve, "Exp.Moving\rAverage"},
    {TMsg::GalleryExpAverage, "Exponential\rAverage"},
    {TMsg::GallerySmoothedMovAvg, "Smoothed\rMoving Average"},
    {TMsg::GalleryMomentum, "Momentum"},
    {TMsg::GalleryMomentumDiv, "Momentum\rDivision"},
    {TMsg::GalleryStdDeviation, "Standard\rDeviation"},
    {TMsg::GalleryRMS, "Root Mean\rSquare"},
    {TMsg::GallerySkewness, "Skewness"},
    {TMsg::GalleryKurtosis, "Kurtosis"},
    {TMsg::GalleryPerformance, "Performance"},
    {TMsg::GalleryVariance, "Variance"},
    {TMsg::GalleryPercentChange, "Percentage\rChange"},
    {TMsg::GallerySlope, "Slope"},
    {TMsg::GalleryCrossPoints, "Cross Points"},
    {TMsg::GalleryPerimeter, "Perimeter"},
    {TMsg::GalleryOBV, "On Balance\rVolume"},
    {TMsg::GallerySAR, "SAR"},
    {TMsg::GalleryADX, "ADX"},
    {TMsg::GalleryATR, "ATR"},
    {TMsg::GalleryRSI, "R.S.I."},
    {TMsg::GalleryCompression, "Compression"},
    {TMsg::GalleryMACD, "MACD"},
    {TMsg::GalleryMoneyFlow, "Money Flow"},
    {TMsg::GalleryRVI, "RVI"},
    {TMsg::GalleryAO, "Awesome\rOscillator"},
    {TMsg::GalleryAC, "Accelerator\rDecelerator"},
    {TMsg::GalleryAlligator, "Alligator"},
    {TMsg::GalleryGator, "Gator\rOscillator"},
    {TMsg::GalleryStochastic, "Stochastic"},
    {TMsg::GalleryBollinger, "Bollinger\rbands"},
    {TMsg::GalleryCLV, "Close Location\rValue"},
    {TMsg::GalleryPVO, "Volume\rOscillator"},
    {TMsg::GalleryCCI, "Commodity\rChannel Index"},
    {TMsg::GallerySeries, "Series"},
    {TMsg::GalleryFunctions, "Functions"},
    {TMsg::GallerySearch, "Search"},
    {TMsg::GallerySearchHint, "type to search"},
    {TMsg::GallerySmooth, "&Smooth"},
    {TMsg::FunctionPeriodNegative, "Function Period should be >= 0"},
    {TMsg::FunctionPeriodStalled, "Function Period does not advance past %s: calculation stopped"},
    {TMsg::FunctionTooManyPeriods, "More than %d empty function periods: calculation stopped"},
    {TMsg::ExpAverageWeightRange, "ExpAverage Weight must be between 0 and 1"},
    {TMsg::PolynomialDegreeRange, "Polynomial degree must be between 1 and 20"},
    {TMsg::CannotProcessFitting, "Cannot process fitting"},
    {TMsg::AnswerVectorIndexRange, "Answer Vector index must be between 1 and %d"},
    {TMsg::GridVisualEdit, "Edit"},
    {TMsg::GridVisualChange, "&Cambiar..."},
    {TMsg::GridVisualDelete, "Delete"},
    {TMsg::StreamReadError, "Stream read error"},
    {TMsg::InvalidStreamFormat, "Invalid stream format"},
    {TMsg::ParseErrorOnLine, "%s on line %d"},
    {TMsg::ReadingPropertyError, "Error reading %s%s%s: %s"},
    {TMsg::IdentifierExpected, "Identifier expected"},
    {TMsg::StringExpected, "String expected"},
    {TMsg::NumberExpected, "Number expected"},
    {TMsg::CharExpected, "'%s' expected"},
    {TMsg::InvalidBinaryValue, "Invalid binary value"},
    {TMsg::InvalidStringConstant, "Invalid string constant"},
    {TMsg::ChartFileEmpty, "Empty *.%s file"},
    {TMsg::ChartFileWrongFormat, "Wrong *.%s file format"},
    {TMsg::UnresolvedReference, "Unresolved reference to %s"},
    {TMsg::GalleryPie, "Pie"},
    {TMsg::PieOtherText, "Other"},
    {TMsg::PieSampleCars, "Cars"},
    {TMsg::PieSamplePhones, "Phones"},
    {TMsg::PieSampleTables, "Tables"},
    {TMsg::PieSampleMonitors, "Monitors"},
    {TMsg::PieSampleLamps, "Lamps"},
    {TMsg::PieSampleKeyboards, "Keyboards"},
    {TMsg::PieSampleBikes, "Bikes"},
    {TMsg::PieSampleChairs, "Chairs"},
    {TMsg::ToolCursor, "Cursor"},
    {TMsg::ToolCursorLong, "Displays draggable Cursor lines on top of Series."},
    {TMsg::ToolColorLine, "Color Line"},
    {TMsg::ToolColorLineLong, "Displays a draggable line across axes."},
    {TMsg::ToolColorBand, "Color Band"},
    {TMsg::ToolColorBandLong, "Displays a coloured rectangle (band) at the specified axis and position."},
    {TMsg::ToolNearest, "Nearest Point"},
    {TMsg::ToolNearestLong, "Displays a graphical signal when the mouse is moving near a series point."},
    {TMsg::ToolDragMarks, "Drag Marks"},
    {TMsg::ToolDragMarksLong, "Moves Series marks when dragging them with mouse."},
    {TMsg::ToolMarksTip, "Mark Tips"},
    {TMsg::ToolMarksTipLong, "Displays a tip with the mark text of the series point under the mouse."},
    {TMsg::ToolRotate, "Rotate"},
    {TMsg::ToolRotateLong, "Allows rotating Chart dragging with mouse button."},
    {TMsg::ToolAnnotation, "Annotation"},
    {TMsg::ToolAnnotationLong, "Displays custom text at any location inside Chart."},
    {TMsg::ToolAxisArrow, "Axis Arrows"},
    {TMsg::ToolAxisArrowLong, "Displays clickable arrows at axis start and ending points, to scroll axis."},
    {TMsg::ToolSelector, "Selector"},
    {TMsg::ToolSelectorLong, "Enables selecting and dragging Chart items and annotations."},
    {TMsg::ToolDrawLine, "Draw Line"},
    {TMsg::ToolDrawLineLong, "Allows drawing custom lines by dragging the mouse."},
    {TMsg::ToolChartImage, "Image"},
    {TMsg::ToolChartImageLong, "Displays a picture using the specified Series axes as boundaries."},
    {TMsg::ToolSeriesAnimation, "Series Animation"},
    {TMsg::ToolSeriesAnimationLong, "Animates Series points growing from a start value."},
    {TMsg::ToolGridBand, "Grid Band"},
    {TMsg::ToolGridBandLong, "Fills alternate axis grid intervals with two colours."},
    {TMsg::ToolAxisScroll, "Axis Scroll"},
    {TMsg::ToolAxisScrollLong, "Scrolls an axis when dragging it with the mouse."},
    {TMsg::ToolRectangle, "Rectangle"},
    {TMsg::ToolRectangleLong,
     "Displays a rectangle that can be dragged and resized with the mouse."},
    {TMsg::ToolClipSeries, "Clip Series"},
    {TMsg::ToolClipSeriesLong, "Clips the drawing of a Series to the rectangle of its axes."},
    {TMsg::ToolFullScreen, "Full Screen"},
    {TMsg::ToolFullScreenLong, "Shows the Chart maximised until the release key is pressed."},
    {TMsg::ToolPageNum, "Page Number"},
    {TMsg::ToolPageNumLong, "Displays the current page number and the page count."},
    {TMsg::PageNumText, "Page %d of %d"},
    {TMsg::ToolDragPoint, "Drag Point"},
    {TMsg::ToolDragPointLong, "Moves a Series point when dragging it with the mouse."},
    {TMsg::DataCaptionIndex, "Index"},
    {TMsg::DataCaptionText, "Text"},
    {TMsg::DataCaptionColors, "Colors"},
    {TMsg::SpreadsheetTooManyRows, "A spreadsheet holds at most %d rows, not %d"},
    {TMsg::SpreadsheetTooManyColumns, "A spreadsheet holds at most %d columns, not %d"},
    {TMsg::SourceTextFileDescription, "Text File"},
    {TMsg::SourceFieldIndexNotPositive, "SeriesText: Field index should be greater than zero."},
    {TMsg::SourceSeriesDownloadFailed, "Error code: %d downloading Series data from URL: %s"},
    {TMsg::SourceChartDownloadFailed, "Error code: %d downloading Chart from URL: %s"},
    {TMsg::SourceChartNotAssigned, "Chart not assigned. Cannot import."},
    {TMsg::InvalidDateTime, "'%s' is not a valid date and time"},
    {TMsg::AskSaveChart, "Do you want to save %s?"},
    {TMsg::LatestVersionInstalled, "You already have the latest version."},
    {TMsg::ClickUpdate, "Click the Update button to receive the latest version."},
    {TMsg::WrongVersionNumber, "Wrong version number received."},
    {TMsg::WrongVersionFile, "Wrong version file received."},
    {TMsg::LatestVersionReceived, "Latest version received. Click Ok to Install."},
    {TMsg::CannotConnectVersion, "Cannot connect to obtain current version."},
    {TMsg::CannotDownloadVersion, "Cannot download current version."},
    {TMsg::DownloadError, "Error: %d %s"},
    {TMsg::ImportingFromWeb, "Importing from Web: %s"},
    {TMsg::GalleryCandle, "Candle"},
    {TMsg::GalleryVolume, "Volume"},
    {TMsg::GalleryPointFigure, "Point & Figure"},
    {TMsg::GalleryDarvas, "Darvas"},
    {TMsg::GalleryRenko, "Renko"},
    {TMsg::GalleryKagi, "Kagi"},
    {TMsg::LegendUp, "Up"},
    {TMsg::LegendDown, "Down"},
    {TMsg::CommanderExplodeHint, "Drag a Pie Slice to Explode it"},
    {TMsg::CommanderZoomScrollHint, "Drag Left button to Zoom, Right button to Scroll"},
    {TMsg::CommanderRotateHint, "Drag %s to Rotate"},
    {TMsg::CommanderMoveHint, "Drag %s to Move"},
    {TMsg::CommanderZoomHint, "Drag %s to Zoom"},
    {TMsg::CommanderDepthHint, "Drag %s to resize 3D"},
    {TMsg::CommanderChart, "Chart"},
    {TMsg::CommanderPanel, "Panel"},
    {TMsg::CommanderRotation, "Rotation: %d° Elevation: %d°"},
    {TMsg::CommanderOffset, "Horiz.Offset: %d Vert.Offset: %d"},
    {TMsg::CommanderZoom, "Zoom: %d %%"},
    {TMsg::CommanderDepth, "3D: %d %%"},
    {TMsg::CommanderSlice, "Slice: %d Exploded: %d %%"},
    {TMsg::DBRefreshIntervalRange, "Refresh Interval must be between 0 and 60"},
    {TMsg::DBSeriesNotOwn, "Series.ParentChart is not myself!"},
    {TMsg::DBFieldNotFound, "Field '%s' not found"},
    {TMsg::DBUnknownError, "Unknown database error"},
    {TMsg::DBNoDatabaseName, "No database name given"},
    {TMsg::DBDriverNotLoaded, "Database driver not loaded: %s"},
    {TMsg::DBNoConnection, "No database connection"},
    {TMsg::DBNoStatement, "No SQL statement"},
    {TMsg::DBNoRecords, "The statement returns no records"},
    {TMsg::DBNoTableName, "No table name given"},
    {TMsg::TableNoDataRows, "no data rows found in %s"},
    {TMsg::TableNoNumericColumn, "no numeric column found in %s"},
    {TMsg::WorkbookCannotRead, "Cannot read workbook %s: %s"},
    {TMsg::WorkbookSheetNotFound, "Worksheet \"%s\" not found in %s"},
    {TMsg::WorkbookTooManyCells, "a worksheet holds more than %s cells"},
    {TMsg::WorkbookFileTooLarge, "the file is larger than %s bytes"},
    {TMsg::WorkbookUnknownKind, "not an xlsx, ods or xls workbook"},
    {TMsg::WorkbookZipNotBook, "a zip archive, but not an xlsx or ods workbook"},
    {TMsg::WorkbookBadXls, "not a readable xls workbook (error %s)"},
    {TMsg::WorkbookPassword, "the workbook is protected by a password"},
    {TMsg::WorkbookSheetUnreadable, "worksheet \"%s\" cannot be read"},
    {TMsg::WorkbookSheetNoPart, "worksheet \"%s\" has no part"},
    {TMsg::WorkbookRecordPastEnd, "the record at byte %s runs past the end"},
    {TMsg::WorkbookBrokenZip, "broken zip archive (%s)"},
    {TMsg::WorkbookPartMissing, "part %s is missing"},
    {TMsg::WorkbookPartPacking, "part %s is packed in an unknown way"},
    {TMsg::WorkbookPartUnpack, "part %s cannot be unpacked (%s)"},
    {TMsg::WorkbookPartTooLarge, "part %s unpacks to more than %s bytes"},
    {TMsg::WorkbookPartDamaged, "part %s is damaged (%s)"},
    {TMsg::WorkbookDoctype, "document type declarations are not allowed"},
    {TMsg::WorkbookBrokenXML, "broken XML in %s: %s (line %s, column %s)"},
    {TMsg::WorkbookSharedString, "refers to shared string %s of %s"},
    {TMsg::WorkbookCellTruth, "holds \"%s\" as a truth value"},
    {TMsg::WorkbookCellDate, "holds \"%s\" as a date"},
    {TMsg::WorkbookCellNumber, "holds \"%s\" as a number"},
    {TMsg::WorkbookCellValue, "holds \"%s\" as a %s value"},
    {TMsg::WorkbookUsedRangeTooLarge,
     "the used range of %s holds %s cells; at most %s are read as a table"},
    {TMsg::ExcelFileEmpty, "Excel file empty"},
    {TMsg::ExcelSheetMissing, "Excel WorkSheet must be specified"},
    {TMsg::ExcelRangeMissing, "Range must be specified. (ie: From A1 to A10)"},
    {TMsg::ExcelCell, "Cell %s %s"},
    {TMsg::ExcelCellConversion, "Cell %s: %s"},
    {TMsg::ExcelCellError, "holds the error %s"},
    {TMsg::ExcelCellFormula, "holds a formula without a computed value"},
    {TMsg::ExcelNotCellName, "\"%s\" is not a cell name (such as A1)"},
    {TMsg::ExcelRangeTooLarge, "Range %s:%s gives %s cells; at most %s are read"},
    {TMsg::XMLError, "Plotiva XML: %s"},
    {TMsg::XMLPosition, "%s (line %s, column %s)"},
    {TMsg::XMLExternalEntities, "External entities are not allowed (line %s, column %s)"},
    {TMsg::XMLEntityExpansion, "Entities expand to more than %s characters (line %s, column %s)"},
    {TMsg::XMLNoSeriesClass, "No series class for type %s"},
    {TMsg::XMLInvalidHex, "'$%s' is not a valid integer value"},
    {TMsg::XMLCannotLoad, "Cannot load %s"},
    {TMsg::XMLSeriesNotFound, "Series %s not found"},
    {TMsg::XMLEmptySeries, "Empty <series> node."},
    {TMsg::XMLNoPoints, "No <points> node."},
    {TMsg::ExpressionWrong, "Wrong expression."},
    {TMsg::ExpressionEmpty, "Expression is empty."},
    {TMsg::ExpressionTooManyPoints, "The range gives %s points, more than %s."},
    {TMsg::ExpressionNoSeries, "No Series is selected."},
    {TMsg::ExpressionZeroStep, "Step should be different than zero."},
    {TMsg::ThemePlotivaDefault, "Plotiva default"},
    {TMsg::ThemeExcel, "Microsoft® Excel"},
    {TMsg::ThemeBusiness, "Business"},
    {TMsg::ThemeWindowsXP, "Windows XP"},
    {TMsg::ThemeBlues, "Blues"},
    {TMsg::ThemeFacts, "Facts"},
    {TMsg::ThemeRandom, "Random"},
    {TMsg::ThemeSpeed, "Speed"},
    {TMsg::ThemeCurrent, "Current"},
    {TMsg::ThemeApplyChanges, "Apply Changes ?"},
    {TMsg::DataTextNotFound, "\"%s\" is not in the data"},
    {TMsg::StatusModified, "Modified"},
}};

// Walks the table and checks that each entry's Id equals its position. Swapping two lines makes,
// say, position 2 hold id 3 and fails the check. Leaving a line out also fails it: std::array
// value-initialises the missing trailing entries, whose Id is then 0 while their position is not.
// Too many lines do not compile at all.
constexpr bool TableInOrder() {
  for (int i = 0; i < MsgCount; ++i)
    if (static_cast<int>(EnglishTexts[i].Id) != i) return false;
  return true;
}
// Stops the build when the table and TMsg disagree, so MsgText and MsgEnglish can index by the
// enum value directly.
static_assert(TableInOrder(), "message table must follow the order of TMsg");

// The current texts, built from the English table on the first call and kept for the rest of the
// program in a function-local static. It is returned by reference so that SetMsgText and
// ResetMsgTexts change what later MsgText calls see. Every reader and writer goes through this
// function, so none can see the array before it is filled.
std::array<QString, MsgCount>& CurrentTexts() {
  static std::array<QString, MsgCount> Texts = [] {
    std::array<QString, MsgCount> Result;
    for (int i = 0; i < MsgCount; ++i)
      Result[i] = QString::fromUtf8(EnglishTexts[i].English);
    return Result;
  }();
  return Texts;
}

// Guards every array access. It rejects TMsg::Count itself and any value cast into the enum from
// an out-of-range integer, e.g. -1 or MsgCount + 5.
bool ValidId(TMsg Id) {
  return static_cast<int>(Id) >= 0 && static_cast<int>(Id) < MsgCount;
}

// Turns one argument into the text that replaces its placeholder. A 64-bit integer gives plain
// decimal digits, e.g. 42 gives "42". A double uses the 'g' format with 15 significant digits,
// e.g. 0.1 gives "0.1" and 1e20 gives "1e+20". Any other held value is read as the QString
// alternative.
QString ArgAsText(const TFormatArg& Arg) {
  const auto& V = Arg.Value();
  if (const auto* I = std::get_if<std::int64_t>(&V)) return QString::number(*I);
  if (const auto* D = std::get_if<double>(&V)) return QString::number(*D, 'g', 15);
  return std::get<QString>(V);
}

} // namespace

// The text currently in force for Id: the English one unless SetMsgText replaced it. An invalid id
// gives an empty QString rather than throwing.
QString MsgText(TMsg Id) {
  return ValidId(Id) ? CurrentTexts()[static_cast<int>(Id)] : QString();
}

// Always the built-in English text, unaffected by SetMsgText. It is rebuilt from the UTF-8 table
// on each call. FormatMsg relies on it as the fallback when a replaced text does not match the
// arguments. An invalid id gives an empty QString.
QString MsgEnglish(TMsg Id) {
  return ValidId(Id) ? QString::fromUtf8(EnglishTexts[static_cast<int>(Id)].English) : QString();
}

// Replaces the text used by later MsgText and FormatMsg calls for Id. An invalid id is ignored
// without an error. The text is not checked here: a replacement with the wrong placeholders only
// shows up when FormatMsg falls back to English.
void SetMsgText(TMsg Id, const QString& Text) {
  if (ValidId(Id)) CurrentTexts()[static_cast<int>(Id)] = Text;
}

// Puts every message back to its English text, undoing all SetMsgText calls at once.
void ResetMsgTexts() {
  for (int i = 0; i < MsgCount; ++i)
    CurrentTexts()[i] = QString::fromUtf8(EnglishTexts[i].English);
}

// Copies Format character by character and replaces each placeholder with the next argument in
// order. "%%" gives one percent sign, "%s" takes an argument of any kind and "%d" takes only a
// 64-bit integer. For example "Page %d of %d" with 3 and 7 gives "Page 3 of 7", and "Zoom: %d %%"
// with 150 gives "Zoom: 150 %". The call fails and returns false in these cases: a trailing '%',
// any other character after '%' (so "% must" fails), too few arguments, too many arguments, or a
// %d given a double or a string. Out is written only on success.
bool TryFormatText(const QString& Format, std::initializer_list<TFormatArg> Args, QString& Out) {
  QString Result;
  // Only a capacity hint: the format's own length plus a little room for the inserted arguments.
  // The result may still grow past it.
  Result.reserve(Format.size() + 16);
  auto Next = Args.begin();
  for (qsizetype i = 0; i < Format.size(); ++i) {
    const QChar C = Format[i];
    if (C != u'%') {
      Result += C;
      continue;
    }
    // A '%' as the last character has no specifier to read, so the format is rejected rather than
    // copied with a dangling sign.
    if (++i >= Format.size()) return false;
    const QChar Specifier = Format[i];
    if (Specifier == u'%') {
      Result += u'%';
    } else if (Specifier == u's' || Specifier == u'd') {
      // More placeholders than arguments: nothing is left to substitute, so the format is rejected
      // instead of leaving a bare "%s" in the text.
      if (Next == Args.end()) return false;
      // A %d demands an integer. A double passed for it fails here even though ArgAsText could
      // print it, while a %s would accept the same value.
      if (Specifier == u'd' && !std::holds_alternative<std::int64_t>(Next->Value())) return false;
      Result += ArgAsText(*Next++);
    } else {
      return false;
    }
  }
  // Arguments left over mean the text has fewer placeholders than the caller supplied, e.g. a
  // replaced text that dropped a "%s". Rejecting it lets FormatMsg try the English text, which
  // should use them all.
  if (Next != Args.end()) return false;
  // Result is assigned only now, so a failed attempt never leaves half-formatted text in the
  // caller's Out.
  Out = Result;
  return true;
}

// Formats Id's current text with Args. When the current text does not fit the arguments (a
// replaced text with wrong or missing placeholders), the English text is tried instead. With an
// invalid id both texts are empty: no arguments then gives an empty result, and any arguments make
// both attempts fail and end at the empty English text below.
QString FormatMsg(TMsg Id, std::initializer_list<TFormatArg> Args) {
  QString Out;
  if (TryFormatText(MsgText(Id), Args, Out)) return Out;
  if (TryFormatText(MsgEnglish(Id), Args, Out)) return Out;
  // Neither text fits the arguments, so the English text is returned with its placeholders
  // unreplaced. Callers always get some message and nothing throws.
  return MsgEnglish(Id); // a caller error; still never crash
}

} // namespace plotiva
