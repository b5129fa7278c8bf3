// Pictures: the platform picture holding an image, and the chart picture that shows
// its image through a list of filters.
#pragma once

#include "canvas/Filter.h"
#include "core/Component.h"

#include <QIODevice>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace plotiva {

// A picture of any format the image codecs read. Empty until an image is set or loaded.
class TPicture : public TPersistent {
  KEL_CLASS_INFO()
public:
  explicit TPicture(std::function<void(TPicture&)> AOnChange = {})
      : OnChange(std::move(AOnChange)) {}
  ~TPicture() override;

  // Called after every change of the image (and, for chart pictures, of the filters).
  std::function<void(TPicture&)> OnChange;

  const QImage& Graphic() const { return FGraphic; }
  void SetGraphic(const QImage& Value);
  bool Empty() const { return FGraphic.isNull(); }
  int Width() const { return FGraphic.width(); }
  int Height() const { return FGraphic.height(); }
  void Clear() { SetGraphic(QImage()); }

  // Return false and keep the current image when the data is not a readable picture.
  // The bytes read are kept, so that files store the picture as it came.
  bool LoadFromFile(const QString& FileName);
  bool LoadFromStream(QIODevice& Stream);
  // Writes the image as PNG; false when there is none or writing failed.
  bool SaveToStream(QIODevice& Stream) const;

  // The encoded picture: the codec's format name ("png", "jpeg", ...) and the bytes.
  struct TEncoded {
    QByteArray Format;
    QByteArray Bytes;
  };
  // The bytes the image was read from; an image set in memory, or read in a
  // format chart files do not name, is encoded as PNG (once, until it changes).
  const TEncoded& Encoded();
  // Decodes Bytes in Format (any format when empty); false, and nothing changed,
  // when they are not a picture of at most MaxPictureSide pixels a side.
  bool LoadFromBytes(const QByteArray& Bytes, const QByteArray& Format = {});

  // "Data" in files: the graphic's class name, then its encoded bytes (bitmaps and
  // JPEG pictures with their byte count first).
  void DefineProperties(TDefinedProperties& Props) override;

  static constexpr int MaxPictureSide = 8192;

protected:
  virtual void Changed();
  // The image is not a table property: copied here after the table's properties.
  void AssignProperties(const TPersistent& Source) override;

private:
  void ReadData(IDefinedReader& Reader);
  // Keeps PictureJPEGBytes in step with the image and its bytes.
  void Publish();

  QImage FGraphic;
  TEncoded FEncoded;
  qint64 FPublishedKey = 0;
};

// The JPEG bytes a picture was read from, for an image that is (a shallow copy of)
// that picture's graphic; empty for any other image. Vector exports pass JPEG
// pictures through unchanged.
QByteArray PictureJPEGBytes(const QImage& Image);

// The picture of chart elements (backgrounds, brush images, font pictures): its image
// can pass through Filters before it is drawn.
class TKelPicture : public TPicture {
  KEL_CLASS_INFO()
public:
  using TPicture::TPicture;
  ~TKelPicture() override;

  // Created on first read; stored only when it holds filters.
  TFilterItems* Filters();
  const TFilterItems* ExistingFilters() const { return FFilters.get(); }
  bool HasFilters() const { return FFilters && FFilters->Count() > 0; }

  // The image after every enabled filter, cached until the image or a filter changes;
  // the image itself when there are no filters, a null image when there is none.
  QImage Filtered();
  // The image as a bitmap that filters can work on.
  static void AssignGraphic(QImage& ABitmap, const QImage& AGraphic);
  // Tells the owner to draw again.
  void Repaint() { Changed(); }
  // "FilterItems" in files: each filter with its class name, so that it is made
  // again of that class; a filter class nobody registered is left out.
  void DefineProperties(TDefinedProperties& Props) override;

protected:
  void Changed() override;

private:
  std::unique_ptr<TFilterItems> FFilters;
  QImage IBitmap;
  bool FCacheValid = false;
};

} // namespace plotiva
