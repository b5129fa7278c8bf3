/*
 * Implements the raster export formats on one template that draws the panel at the export size,
 * encodes it in memory with the format's options and writes the bytes. A metafile format with no
 * file writer sits alongside them. Each concrete format supplies Encode. SaveToStream uses the
 * options passed in when they are of the format's own type, and otherwise the format's lazily
 * created ones. JPEG and GIF also put their encoded bytes and a decoded image on the clipboard
 * together.
 */
#include "export/PictureFormats.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "engine/Panel.h"
#include "export/PanelPicture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIODevice>
#include <QMimeData>

namespace plotiva {

namespace {

// The encoded picture under its own type, and as an image for programs that take
// only images.
void CopyEncodedPicture(const QByteArray& Bytes, const QString& MimeType, const QImage& Image) {
  auto* Data = new QMimeData; // the clipboard takes it
  Data->setData(MimeType, Bytes);
  // Both representations go into one QMimeData, so a paste can pick either.
  Data->setImageData(Image);
  QGuiApplication::clipboard()->setMimeData(Data);
}

} // namespace

template <class O> QImage TKelPictureFormat<O>::PanelBitmap(TKelPixelFormat Format, int Dpi) {
  // PictureRect and the panel's Color decide the size and background; the pixel format and dpi are
  // forwarded untouched.
  return KelCreateBitmap(*Panel, Panel->Color(), PictureRect(), Format, Dpi);
}

template <class O> void TKelPictureFormat<O>::Write(QIODevice& Stream, const O& AOptions) {
  const QByteArray Bytes = Encode(AOptions);
  // A short write is reported with the lower-cased extension, so the PNG format's "PNG" appears as
  // "png".
  if (Stream.write(Bytes) != Bytes.size())
    throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {FileExtension().toLower()}));
}

// The member definitions live in this file, so each options type used by a format is instantiated
// here explicitly.
template class TKelPictureFormat<TBMPOptions>;
template class TKelPictureFormat<TKelJPEGOptions>;
template class TKelPictureFormat<TKelGIFOptions>;
template class TKelPictureFormat<TKelPNGOptions>;
template class TKelPictureFormat<TPCXOptions>;

// ---- BMP ------------------------------------------------------------------------------

QString TBMPExportFormat::Description() const {
  return QStringLiteral("as &Bitmap");
}

QString TBMPExportFormat::FileFilter() const {
  return QStringLiteral("Bitmaps (*.bmp)|*.bmp");
}

QImage TBMPExportFormat::Bitmap(const TBMPOptions& AOptions) {
  QImage Result = PanelBitmap(TKelPixelFormat::pfDevice, AOptions.Dpi());
  // Filters work on full colour; the colour depth is applied last.
  AOptions.Filters->ApplyTo(Result);
  // Monochrome takes precedence over the Colors setting.
  if (AOptions.Monochrome) return ConvertToMonochrome(Result);
  return ConvertToPixelFormat(Result, AOptions.Colors());
}

QByteArray TBMPExportFormat::Encode(const TBMPOptions& AOptions) {
  // The same choice picks the stored bit depth: pf1bit for monochrome, otherwise Colors.
  return EncodeBMP(Bitmap(AOptions),
                   AOptions.Monochrome ? TKelPixelFormat::pf1bit : AOptions.Colors());
}

// ---- JPEG -----------------------------------------------------------------------------

QString TJPEGExportFormat::Description() const {
  return QStringLiteral("as &JPEG");
}

QString TJPEGExportFormat::FileFilter() const {
  return QStringLiteral("JPEG files (*.jpg)|*.jpg");
}

QByteArray TJPEGExportFormat::Encode(const TKelJPEGOptions& AOptions) {
  // Drawn as 24-bit; the writer's BestQuality flag follows the jpBestQuality setting.
  return EncodeJPEG(PanelBitmap(TKelPixelFormat::pf24bit), AOptions.Quality(), AOptions.GrayScale,
                    AOptions.Dpi(), AOptions.Performance == TKelJPEGPerformance::jpBestQuality);
}

void TJPEGExportFormat::DoCopyToClipboard() {
  const QByteArray Bytes = Encode(*Own());
  // The JPEG is decoded back, so programs that accept only images still get the same compressed
  // result.
  CopyEncodedPicture(Bytes, QStringLiteral("image/jpeg"), QImage::fromData(Bytes, "jpeg"));
}

// ---- GIF ------------------------------------------------------------------------------

QString TGIFExportFormat::Description() const {
  return QStringLiteral("as &GIF");
}

QString TGIFExportFormat::FileFilter() const {
  return QStringLiteral("GIF files (*.gif)|*.gif");
}

QByteArray TGIFExportFormat::Encode(const TKelGIFOptions& AOptions) {
  // Uses the default device format. The palette comes from the chosen reduction and bit count,
  // then the pixels are mapped to it with the dither mode.
  const QImage Bitmap = PanelBitmap();
  const QVector<QRgb> Palette =
      ReductionPalette(Bitmap, AOptions.Reduction, AOptions.ReductionBits());
  return EncodeGIF(MapToPalette(Bitmap, Palette, AOptions.Dither));
}

void TGIFExportFormat::DoCopyToClipboard() {
  const QByteArray Bytes = Encode(*Own());
  CopyEncodedPicture(Bytes, QStringLiteral("image/gif"), QImage::fromData(Bytes, "gif"));
}

// ---- PNG ------------------------------------------------------------------------------

QString TPNGExportFormat::Description() const {
  return QStringLiteral("as &PNG");
}

QString TPNGExportFormat::FileFilter() const {
  return QStringLiteral("PNG files (*.png)|*.png");
}

QByteArray TPNGExportFormat::Encode(const TKelPNGOptions& AOptions) {
  return EncodePNG(PanelBitmap(AOptions.PixelFormat), AOptions.Compression());
}

// ---- PCX ------------------------------------------------------------------------------

QString TPCXExportFormat::Description() const {
  return QStringLiteral("as PC&X");
}

QString TPCXExportFormat::FileFilter() const {
  return QStringLiteral("PCX files (*.pcx)|*.pcx");
}

QByteArray TPCXExportFormat::Encode(const TPCXOptions&) {
  // Checked before drawing: a picture the format cannot describe is never made.
  if (Width > 0xFFFF || Height > 0xFFFF)
    throw EKelError(FormatMsg(TMsg::PcxTooLarge, {Width, Height}));
  return EncodePCX(PanelBitmap(TKelPixelFormat::pf24bit));
}

// ---- metafile -------------------------------------------------------------------------

QString TEMFExportFormat::Description() const {
  return QStringLiteral("as &Metafile");
}

QString TEMFExportFormat::FileExtension() const {
  return Enhanced() ? QStringLiteral("emf") : QStringLiteral("wmf");
}

QString TEMFExportFormat::FileFilter() const {
  return QStringLiteral("Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

int TEMFExportFormat::FilterIndex() const {
  return Enhanced() ? FFirstIndex : FFirstIndex + 1;
}

void TEMFExportFormat::AssignFilterIndex(int& Counter) {
  // Takes two consecutive indexes: with Counter at 4, enhanced gets 5, plain gets 6, and Counter
  // ends at 6.
  FFirstIndex = ++Counter;
  ++Counter;
}

bool TEMFExportFormat::MatchesFilterIndex(int Index) {
  // Picking the second index creates the options if needed and clears Enhanced; the first index
  // leaves the flag as it was.
  if (Index == FFirstIndex + 1) static_cast<TEMFOptions*>(Options(true))->Enhanced = false;
  return Index == FFirstIndex || Index == FFirstIndex + 1;
}

void TEMFExportFormat::SaveToStream(QIODevice&) {
  // Always raises, naming the current extension, emf or wmf.
  throw EKelError(FormatMsg(TMsg::PictureEncodeFailed, {FileExtension()}));
}

TKelExportOptions* TEMFExportFormat::Options(bool Check) {
  // Without Check, a missing options object is returned as null rather than created.
  if (!FOptions && Check) FOptions = std::make_unique<TEMFOptions>();
  return FOptions.get();
}

} // namespace plotiva
