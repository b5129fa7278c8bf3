/*
 * Writes a chart picture by picking, from the formats MakeExportFormats offers for the panel, the
 * first whose extension matches the output name. The format is then configured through the
 * Configure overload for its actual type, found by dynamic_cast. Each overload first runs
 * CheckOptions, so a picture option that format does not take is a usage error. Then it copies
 * option values into the format's Own() settings. Choice turns a name into an enum index, and
 * Number turns text into a bounded whole number. Both raise usage errors.
 */
#include "cli/PictureOutput.h"

#include "core/Exceptions.h"
#include "export/EPSCanvas.h"
#include "export/JavascriptExport.h"
#include "export/PDFPage.h"
#include "export/PictureFormats.h"
#include "export/SVGCanvas.h"
#include "export/VMLCanvas.h"
#include "export/XAMLCanvas.h"

#include <QFileInfo>

namespace plotiva::cli {

namespace {

// CheckOptions compares PictureOptionDefs' Long names with the Taken lists below. Both are built
// from these strings, so renaming one renames both.
const QString Dpi = QStringLiteral("--dpi"), Quality = QStringLiteral("--quality"),
              Gray = QStringLiteral("--gray"), Compression = QStringLiteral("--compression"),
              Colors = QStringLiteral("--colors"), Dither = QStringLiteral("--dither"),
              Reduction = QStringLiteral("--reduction"), SvgGroups = QStringLiteral("--svg-groups"),
              SvgAntialias = QStringLiteral("--svg-antialias"),
              JsFullPage = QStringLiteral("--js-full-page"),
              JsCanvas = QStringLiteral("--js-canvas");

// The position of Text in Names (ignoring case), or a usage error listing them.
int Choice(const QString& Option, const QString& Text, const QStringList& Names) {
  // The matched position is cast straight to an enum by the callers, so each list's order fixes
  // the value. For example "--colors 8" is index 3.
  for (int i = 0; i < Names.size(); ++i)
    if (Names[i].compare(Text, Qt::CaseInsensitive) == 0) return i;
  // Only the first 100 characters of the bad text are echoed.
  throw EUsageError(QStringLiteral("bad %1 '%2', expected one of %3")
                        .arg(Option, Text.left(100), Names.join(QStringLiteral(", "))));
}

int Number(const QString& Option, const QString& Text, int Min, int Max) {
  bool Ok = false;
  // toInt rejects fractions and empty text, so "7.5" fails. The range check is inclusive at both
  // ends.
  const int Value = Text.toInt(&Ok);
  if (!Ok || Value < Min || Value > Max)
    throw EUsageError(QStringLiteral("bad %1 '%2', expected a whole number from %3 to %4")
                          .arg(Option, Text.left(100))
                          .arg(Min)
                          .arg(Max));
  return Value;
}

// The options this format takes; any other picture option given is a usage error.
void CheckOptions(const TArguments& Parsed, const QString& Extension, const QStringList& Taken) {
  // Every picture option given on the command line but not in Taken stops the save. For example
  // "--quality 80" with a .png gives "--quality does not apply to .png output".
  for (const TOptionDef& Def : PictureOptionDefs())
    if (Parsed.Has(Def.Long) && !Taken.contains(Def.Long))
      throw EUsageError(QStringLiteral("%1 does not apply to .%2 output").arg(Def.Long, Extension));
}

void Configure(TBMPExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("bmp"), {Dpi, Colors});
  if (auto V = P.Value(Dpi)) F.Own()->SetDpi(Number(Dpi, *V, 0, 3000));
  if (auto V = P.Value(Colors))
    F.Own()->SetColors(
        TKelPixelFormat(Choice(Colors, *V, {"default", "1", "4", "8", "15", "16", "24", "32"})));
}

void Configure(TJPEGExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("jpg"), {Dpi, Quality, Gray});
  if (auto V = P.Value(Dpi)) F.Own()->SetDpi(Number(Dpi, *V, 0, 3000));
  if (auto V = P.Value(Quality)) F.Own()->SetQuality(Number(Quality, *V, 1, 100));
  // Written on every JPEG save, so grayscale is off unless --gray is present.
  F.Own()->GrayScale = P.Has(Gray);
}

void Configure(TGIFExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("gif"), {Dither, Reduction});
  if (auto V = P.Value(Dither))
    F.Own()->Dither = TKelDitherMode(Choice(
        Dither, *V,
        {"nearest", "floyd-steinberg", "stucki", "sierra", "jajuni", "steve-arche", "burkes"}));
  if (auto V = P.Value(Reduction))
    F.Own()->Reduction =
        TKelColorReduction(Choice(Reduction, *V,
                                  {"none", "windows20", "windows256", "windowsgray", "monochrome",
                                   "grayscale", "netscape", "quantize", "quantize256"}));
}

void Configure(TPNGExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("png"), {Compression});
  // Compression must be 0 to 9.
  if (auto V = P.Value(Compression)) F.Own()->SetCompression(Number(Compression, *V, 0, 9));
}

void Configure(TPCXExportFormat&, const TArguments& P) {
  // Formats with no options still call CheckOptions with an empty list, so any picture option
  // given with them is refused.
  CheckOptions(P, QStringLiteral("pcx"), {});
}

void Configure(TSVGExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("svg"), {SvgGroups, SvgAntialias});
  // Both flags are set on every SVG save, so each is off unless its option is present.
  F.Own()->Groups = P.Has(SvgGroups);
  F.Own()->AntiAlias = P.Has(SvgAntialias);
}

void Configure(TPDFExportFormat&, const TArguments& P) {
  CheckOptions(P, QStringLiteral("pdf"), {});
}

void Configure(TEPSExportFormat&, const TArguments& P) {
  CheckOptions(P, QStringLiteral("eps"), {});
}

void Configure(TVMLExportFormat&, const TArguments& P) {
  CheckOptions(P, QStringLiteral("vml.html"), {});
}

void Configure(TXAMLExportFormat&, const TArguments& P) {
  CheckOptions(P, QStringLiteral("xaml"), {});
}

// The page is the script alone unless --js-full-page is given.
void Configure(TJavascriptExportFormat& F, const TArguments& P) {
  CheckOptions(P, QStringLiteral("html"), {JsFullPage, JsCanvas});
  F.Own()->DoFullPage = P.Has(JsFullPage);
  // The canvas name changes only when --js-canvas is given. Otherwise the format keeps its own.
  if (auto V = P.Value(JsCanvas)) F.Own()->CanvasName = *V;
}

template <class T> bool ConfigureAs(TKelExportFormat& Format, const TArguments& Parsed) {
  // Returns whether Format is a T, after configuring it when it is.
  auto* Typed = dynamic_cast<T*>(&Format);
  if (Typed) Configure(*Typed, Parsed);
  return Typed != nullptr;
}

} // namespace

const std::vector<TOptionDef>& PictureOptionDefs() {
  // Built once on first call and then shared. The flags --gray, --svg-groups, --svg-antialias and
  // --js-full-page carry no value name.
  static const std::vector<TOptionDef> Defs = {{Dpi, QString(), QStringLiteral("N")},
                                               {Quality, QString(), QStringLiteral("N")},
                                               {Gray},
                                               {Compression, QString(), QStringLiteral("N")},
                                               {Colors, QString(), QStringLiteral("N")},
                                               {Dither, QString(), QStringLiteral("NAME")},
                                               {Reduction, QString(), QStringLiteral("NAME")},
                                               {SvgGroups},
                                               {SvgAntialias},
                                               {JsFullPage},
                                               {JsCanvas, QString(), QStringLiteral("NAME")}};
  return Defs;
}

void SavePicture(TCustomKelPanel& Panel, const QString& Output, int Width, int Height,
                 const TArguments& Parsed) {
  RegisterExportFormats();
  // A VML page is an HTML page too: "NAME.vml.html" (or the format's ".htm") names it.
  const bool Vml = Output.endsWith(QStringLiteral(".vml.html"), Qt::CaseInsensitive);
  const QString Suffix = Vml ? QStringLiteral("htm") : QFileInfo(Output).suffix();
  // The first format with a matching extension, compared without case, is the one saved. The loop
  // ends there.
  for (const auto& Format : MakeExportFormats(&Panel)) {
    if (Format->FileExtension().compare(Suffix, Qt::CaseInsensitive) != 0) continue;
    // The || chain stops at the first type that matches. PCX is tried only when none of the others
    // matched. A format of none of these types is saved with no option check.
    if (!(ConfigureAs<TBMPExportFormat>(*Format, Parsed) ||
          ConfigureAs<TJPEGExportFormat>(*Format, Parsed) ||
          ConfigureAs<TGIFExportFormat>(*Format, Parsed) ||
          ConfigureAs<TPNGExportFormat>(*Format, Parsed) ||
          ConfigureAs<TSVGExportFormat>(*Format, Parsed) ||
          ConfigureAs<TPDFExportFormat>(*Format, Parsed) ||
          ConfigureAs<TEPSExportFormat>(*Format, Parsed) ||
          ConfigureAs<TVMLExportFormat>(*Format, Parsed) ||
          ConfigureAs<TXAMLExportFormat>(*Format, Parsed) ||
          ConfigureAs<TJavascriptExportFormat>(*Format, Parsed)))
      ConfigureAs<TPCXExportFormat>(*Format, Parsed);
    // Size is set after configuration and just before saving.
    Format->Width = Width;
    Format->Height = Height;
    Format->SaveToFile(Output);
    return;
  }
  // Reached only when no format has the extension. Path and suffix are cut to 200 and 20
  // characters in the message.
  throw EKelError(QStringLiteral("cannot write '%1': no picture format has the extension '%2'")
                      .arg(Output.left(200), Suffix.left(20)));
}

} // namespace plotiva::cli
