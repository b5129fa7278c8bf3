// The picture export formats (BMP, JPEG, GIF, PNG, PCX) and their options. The
// metafile format records the chart for the screen, preview and printing but is not
// offered as a file format (no writer of the file kind exists here).
#pragma once

#include "canvas/Filter.h"
#include "export/ColorReduction.h"
#include "export/ExportFormat.h"
#include "export/PictureWriters.h"

#include <QByteArray>
#include <memory>

namespace plotiva {

// ---- options --------------------------------------------------------------------------

class TEMFOptions : public TKelExportOptions {
public:
  bool Enhanced = true;
};

class TBMPOptions : public TKelExportOptions {
public:
  TBMPOptions() : Filters(std::make_unique<TFilterItems>()) {}
  TKelPixelFormat Colors() const { return FColors; }
  void SetColors(TKelPixelFormat Value) { FColors = Value; }
  bool Monochrome = false;
  int Dpi() const { return FDpi; }
  void SetDpi(int Value) { FDpi = std::clamp(Value, 0, 3000); }
  // Applied to the picture before it is stored.
  std::unique_ptr<TFilterItems> Filters;

private:
  TKelPixelFormat FColors = TKelPixelFormat::pfDevice;
  int FDpi = 0;
};

enum class TKelJPEGPerformance { jpBestQuality, jpBestSpeed };

class TKelJPEGOptions : public TKelExportOptions {
public:
  int Quality() const { return FQuality; }
  void SetQuality(int Value) { FQuality = std::clamp(Value, 1, 100); }
  bool GrayScale = false;
  // Best quality: full colour resolution and the exact transform.
  TKelJPEGPerformance Performance = TKelJPEGPerformance::jpBestQuality;
  int Dpi() const { return FDpi; }
  void SetDpi(int Value) { FDpi = std::clamp(Value, 0, 3000); }

private:
  int FQuality = 95;
  int FDpi = 0;
};

class TKelGIFOptions : public TKelExportOptions {
public:
  TKelDitherMode Dither = TKelDitherMode::dmNearest;
  TKelColorReduction Reduction = TKelColorReduction::rmQuantize256;
  // Colour bits of rmQuantize (1..8).
  int ReductionBits() const { return FReductionBits; }
  void SetReductionBits(int Value) { FReductionBits = std::clamp(Value, 1, 8); }

private:
  int FReductionBits = 8;
};

class TKelPNGOptions : public TKelExportOptions {
public:
  int Compression() const { return FCompression; }
  void SetCompression(int Value) { FCompression = std::clamp(Value, 0, 9); }
  TKelPixelFormat PixelFormat = TKelPixelFormat::pfDevice;

private:
  int FCompression = 9;
};

class TPCXOptions : public TKelExportOptions {
public:
  bool HasControls() const override { return false; }
};

// ---- formats ---------------------------------------------------------------------------

// A format that encodes a bitmap of the panel in memory with its options of class O.
template <class O> class TKelPictureFormat : public TKelExportFormat {
public:
  using TOptions = O;
  void SaveToStream(QIODevice& Stream) override { Write(Stream, *Own()); }
  void SaveToStream(QIODevice& Stream, TKelExportOptions& AOptions) override {
    auto* Typed = dynamic_cast<O*>(&AOptions);
    Write(Stream, Typed ? *Typed : *Own());
  }
  TKelExportOptions* Options(bool Check = true) override {
    if (!FOptions && Check) FOptions = std::make_unique<O>();
    return FOptions.get();
  }
  O* Own() { return static_cast<O*>(Options(true)); }
  // The file's bytes with these options (Panel, Width and Height set).
  virtual QByteArray Encode(const O& AOptions) = 0;

protected:
  // The panel's picture at the export size with the panel colour behind it.
  QImage PanelBitmap(TKelPixelFormat Format = TKelPixelFormat::pfDevice, int Dpi = 0);

private:
  void Write(QIODevice& Stream, const O& AOptions);
  std::unique_ptr<O> FOptions;
};

class TBMPExportFormat : public TKelPictureFormat<TBMPOptions> {
public:
  static QString ClassName() { return QStringLiteral("TBMPExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override { return QStringLiteral("bmp"); }
  QString FileFilter() const override;
  TKelGraphicClass GraphicClass() const override { return TKelGraphicClass::gcBitmap; }
  QByteArray Encode(const TBMPOptions& AOptions) override;
  // The bitmap the file holds, filters applied.
  QImage Bitmap(const TBMPOptions& AOptions);
};

class TJPEGExportFormat : public TKelPictureFormat<TKelJPEGOptions> {
public:
  static QString ClassName() { return QStringLiteral("TJPEGExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override { return QStringLiteral("jpg"); }
  QString FileFilter() const override;
  TKelGraphicClass GraphicClass() const override { return TKelGraphicClass::gcJPEG; }
  QByteArray Encode(const TKelJPEGOptions& AOptions) override;
  void DoCopyToClipboard() override;
  int Quality() { return Own()->Quality(); }
  void SetQuality(int Value) { Own()->SetQuality(Value); }
};

class TGIFExportFormat : public TKelPictureFormat<TKelGIFOptions> {
public:
  static QString ClassName() { return QStringLiteral("TGIFExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override { return QStringLiteral("gif"); }
  QString FileFilter() const override;
  TKelGraphicClass GraphicClass() const override { return TKelGraphicClass::gcGIF; }
  QByteArray Encode(const TKelGIFOptions& AOptions) override;
  void DoCopyToClipboard() override;
};

class TPNGExportFormat : public TKelPictureFormat<TKelPNGOptions> {
public:
  static QString ClassName() { return QStringLiteral("TPNGExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override { return QStringLiteral("PNG"); }
  QString FileFilter() const override;
  TKelGraphicClass GraphicClass() const override { return TKelGraphicClass::gcPNG; }
  QByteArray Encode(const TKelPNGOptions& AOptions) override;
};

class TPCXExportFormat : public TKelPictureFormat<TPCXOptions> {
public:
  static QString ClassName() { return QStringLiteral("TPCXExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override { return QStringLiteral("pcx"); }
  QString FileFilter() const override;
  QByteArray Encode(const TPCXOptions& AOptions) override;
};

// Records the panel for the screen, preview and printing. Not registered: there is
// no writer of metafile files; SVG and PDF are the vector exports.
class TEMFExportFormat : public TKelExportFormat {
public:
  static QString ClassName() { return QStringLiteral("TEMFExportFormat"); }
  QString Description() const override;
  QString FileExtension() const override;
  QString FileFilter() const override;
  TKelGraphicClass GraphicClass() const override { return TKelGraphicClass::gcMetafile; }
  // Enhanced takes the first of two indexes, plain the second.
  int FilterIndex() const override;
  void AssignFilterIndex(int& Counter) override;
  bool MatchesFilterIndex(int Index) override;
  // There is no file writer: raises.
  void SaveToStream(QIODevice& Stream) override;
  TKelExportOptions* Options(bool Check = true) override;
  bool Enhanced() const { return !FOptions || FOptions->Enhanced; }

private:
  int FFirstIndex = 0;
  std::unique_ptr<TEMFOptions> FOptions;
};

} // namespace plotiva
