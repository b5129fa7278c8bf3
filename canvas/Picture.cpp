/*
 * Pairs a decoded QImage with the encoded bytes it came from (FEncoded), so that files can store a
 * picture as it was read. Publish keeps a process-wide, mutex-guarded map from a JPEG picture's
 * image cache key to its bytes, which PictureJPEGBytes looks up for any unchanged copy of that
 * image. DefineProperties writes "Data" as the class name, an optional byte count and the bytes;
 * ReadData checks each length before reading it. TKelPicture adds a filter collection that is
 * created on first use and streamed as a tagged list. It also keeps a filtered bitmap that Changed
 * and the collection's changed flag invalidate.
 */
#include "canvas/Picture.h"

#include "core/DefinedProperties.h"
#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace plotiva {

// TPicture -----------------------------------------------------------------------------------

const TClassInfo& TPicture::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TPicture>("TPicture", &TPersistent::StaticClassInfo())
          .CopyRoot()
          .Creatable()
          .Build();
  return Info;
}

namespace {

// The bytes of every picture read from JPEG, by the cache key of its graphic. Copies
// of a QImage share the key until they are changed, so only the picture's own image
// and its unchanged copies find them.
struct TJPEGRegistry {
  // Every lookup, insert and erase on Bytes holds this lock.
  std::mutex Lock;
  std::unordered_map<qint64, QByteArray> Bytes;
};

TJPEGRegistry& JPEGRegistry() {
  static TJPEGRegistry Registry;
  return Registry;
}

} // namespace

// A null image returns empty without taking the lock; otherwise the stored bytes are returned as a
// copy made under the lock.
QByteArray PictureJPEGBytes(const QImage& Image) {
  if (Image.isNull()) return {};
  TJPEGRegistry& R = JPEGRegistry();
  const std::lock_guard Guard(R.Lock);
  const auto Found = R.Bytes.find(Image.cacheKey());
  return Found == R.Bytes.end() ? QByteArray() : Found->second;
}

// Clearing the graphic first makes Publish compute key 0 and erase this picture's entry, so the
// map keeps no bytes for a destroyed picture.
TPicture::~TPicture() {
  FGraphic = QImage();
  Publish();
}

void TPicture::Publish() {
  // The key is nonzero only for a non-null image whose bytes are JPEG; 0 means that nothing is
  // published.
  const qint64 Key = !FGraphic.isNull() && FEncoded.Format.compare("jpeg", Qt::CaseInsensitive) == 0
                         ? FGraphic.cacheKey()
                         : 0;
  // When the key is unchanged, the map already matches and the lock is not taken.
  if (Key == FPublishedKey) return;
  TJPEGRegistry& R = JPEGRegistry();
  const std::lock_guard Guard(R.Lock);
  // The old entry is erased before the new one is added, so a picture has at most one entry at a
  // time.
  if (FPublishedKey) R.Bytes.erase(FPublishedKey);
  if (Key) R.Bytes[Key] = FEncoded.Bytes;
  FPublishedKey = Key;
}

void TPicture::SetGraphic(const QImage& Value) {
  // Setting null over null, or a shallow copy of the same image (same cache key), changes nothing
  // and does not call OnChange.
  if (FGraphic.isNull() && Value.isNull()) return;
  if (FGraphic.cacheKey() == Value.cacheKey()) return;
  FGraphic = Value;
  // The old bytes no longer describe the image, so Encoded() will encode it again as PNG.
  FEncoded = {};
  Publish();
  Changed();
}

bool TPicture::LoadFromFile(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return false;
  return LoadFromStream(File);
}

bool TPicture::LoadFromStream(QIODevice& Stream) { return LoadFromBytes(Stream.readAll()); }

bool TPicture::LoadFromBytes(const QByteArray& Bytes, const QByteArray& Format) {
  QBuffer Buffer;
  Buffer.setData(Bytes);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer, Format);
  const QByteArray Detected = Reader.format(); // asked before reading, which forgets it
  // The size a picture claims is checked before anything is allocated for it.
  const QSize Size = Reader.size();
  // An invalid size means the codec cannot tell the size before decoding; the decoded image is
  // then checked at the next test instead.
  if (Size.isValid() && (Size.width() > MaxPictureSide || Size.height() > MaxPictureSide))
    return false;
  const QImage Image = Reader.read();
  if (Image.isNull() || Image.width() > MaxPictureSide || Image.height() > MaxPictureSide)
    return false;
  FGraphic = Image;
  FEncoded = {Detected, Bytes};
  Publish();
  Changed();
  return true;
}

// Always writes PNG, whatever format the picture was read from.
bool TPicture::SaveToStream(QIODevice& Stream) const {
  if (FGraphic.isNull()) return false;
  QImageWriter Writer(&Stream, "png");
  return Writer.write(FGraphic);
}

void TPicture::AssignProperties(const TPersistent& Source) {
  TPersistent::AssignProperties(Source);
  // Source must be a TPicture. SetGraphic clears FEncoded, so the source's bytes are copied after
  // it and published again.
  const auto& From = static_cast<const TPicture&>(Source);
  SetGraphic(From.FGraphic);
  FEncoded = From.FEncoded;
  Publish();
}

namespace {

// The graphic classes chart files name, with the codec that reads their bytes.
// Bitmaps and JPEG pictures write their byte count first; the others run to the
// end of the value.
struct TGraphicClass {
  const char* Name;
  const char* Format;
  bool Counted;
};
// Order matters: GraphicClassFor returns the first match, so the format "png" maps to TPngImage,
// and TPNGObject is found only by name.
constexpr TGraphicClass GraphicClasses[] = {
    {"TBitmap", "bmp", true},  {"TJPEGImage", "jpeg", true}, {"TPngImage", "png", false},
    {"TGIFImage", "gif", false}, {"TIcon", "ico", false},
    {"TPNGObject", "png", false}, // an older name of PNG pictures, read only
};

// Matches class names in any letter case, as files write them.
const TGraphicClass* GraphicClassNamed(const QString& Name) {
  for (const TGraphicClass& C : GraphicClasses)
    if (Name.compare(QLatin1StringView(C.Name), Qt::CaseInsensitive) == 0) return &C;
  return nullptr;
}

// Exact, case-sensitive match on the codec's format name.
const TGraphicClass* GraphicClassFor(const QByteArray& Format) {
  for (const TGraphicClass& C : GraphicClasses)
    if (Format == C.Format) return &C;
  return nullptr;
}

} // namespace

const TPicture::TEncoded& TPicture::Encoded() {
  // An empty format (image set in memory) or a format that is not in the table is replaced by PNG
  // bytes once. After that, "png" is found and later calls return the stored bytes.
  if (!FGraphic.isNull() && !GraphicClassFor(FEncoded.Format)) {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    QImageWriter Writer(&Buffer, "png");
    Writer.write(FGraphic);
    FEncoded = {"png", Buffer.data()};
  }
  return FEncoded;
}

void TPicture::DefineProperties(TDefinedProperties& Props) {
  TPersistent::DefineProperties(Props);
  // Data is stored only for a non-empty picture, so the Size and Write lambdas never meet a null
  // image.
  TDefinedProperty Data{QStringLiteral("Data"), [this] { return !Empty(); }, {}, {}};
  Data.Stream.Size = [this] {
    // Encoded() runs first, so its format is one from the table and FEncoded.Bytes is filled
    // before Size reads it. For TJPEGImage with 5000 bytes, the size is 1 + 10 + 4 + 5000 = 5015.
    const TGraphicClass& Class = *GraphicClassFor(Encoded().Format);
    return std::uint64_t(1 + std::strlen(Class.Name) + (Class.Counted ? 4 : 0) +
                         std::size_t(FEncoded.Bytes.size()));
  };
  Data.Stream.Write = [this](IDefinedWriter& W) {
    const TGraphicClass& Class = *GraphicClassFor(Encoded().Format);
    // The name is written as one length byte and then its characters, with no terminator.
    const auto NameSize = std::uint8_t(std::strlen(Class.Name));
    W.WriteBytes(&NameSize, 1);
    W.WriteBytes(Class.Name, NameSize);
    if (Class.Counted) {
      const auto Count = std::int32_t(FEncoded.Bytes.size());
      // The count is written as four bytes in the machine's byte order.
      W.WriteBytes(&Count, 4);
    }
    W.WriteBytes(FEncoded.Bytes.constData(), std::size_t(FEncoded.Bytes.size()));
  };
  Data.Stream.Read = [this](IDefinedReader& R) { ReadData(R); };
  Props.push_back(std::move(Data));
}

// Every length is checked against the value's bytes: a picture that cannot be
// read leaves this one empty and is reported once; reading goes on after it.
void TPicture::ReadData(IDefinedReader& R) {
  // Clears the picture and returns the error for the caller to throw, so every failure leaves the
  // picture empty.
  const auto Invalid = [this] {
    Clear();
    return EPropertyError(MsgText(TMsg::InvalidPropertyValue));
  };
  if (R.BytesLeft() < 1) throw Invalid();
  std::uint8_t NameSize;
  R.ReadBytes(&NameSize, 1);
  // The name length is checked against the bytes left before reading, so a short value fails
  // instead of overrunning.
  if (NameSize > R.BytesLeft()) throw Invalid();
  QByteArray Name(NameSize, Qt::Uninitialized);
  R.ReadBytes(Name.data(), NameSize);
  const TGraphicClass* Class = GraphicClassNamed(QString::fromUtf8(Name));
  if (!Class) {
    Clear();
    throw EPropertyError(FormatMsg(TMsg::ClassNotFound, {QString::fromUtf8(Name)}));
  }
  // Uncounted classes take every byte left in the value.
  std::uint64_t Size = R.BytesLeft();
  if (Class->Counted) {
    std::int32_t Count = -1;
    // With fewer than 4 bytes left, Count stays -1 and the check below rejects it.
    if (Size >= 4) R.ReadBytes(&Count, 4);
    if (Count < 0 || std::uint64_t(Count) > R.BytesLeft()) throw Invalid();
    Size = std::uint64_t(Count);
  }
  QByteArray Bytes(qsizetype(Size), Qt::Uninitialized);
  R.ReadBytes(Bytes.data(), std::size_t(Size));
  // The format comes from the class name, so bytes of another format under that name fail to
  // decode.
  if (!LoadFromBytes(Bytes, Class->Format)) throw Invalid();
  // Written back as the class it was read as.
  FEncoded.Format = Class->Format;
  // The format may have changed from the detected one, so the JPEG registration is brought up to
  // date.
  Publish();
}

void TPicture::Changed() {
  if (OnChange) OnChange(*this);
}

// TKelPicture ----------------------------------------------------------------------------------

TKelPicture::~TKelPicture() = default;

const TClassInfo& TKelPicture::StaticClassInfo() {
  // The collection is stored only when it holds filters; ExistingFilters lets the check run
  // without creating it.
  static const TClassInfo Info =
      TClassBuilder<TKelPicture>("TKelPicture", &TPicture::StaticClassInfo())
          .Collection<TFilterItems>("FilterItems", &TKelPicture::Filters)
          .Stored(&TKelPicture::HasFilters)
          .ExistsWhen(&TKelPicture::ExistingFilters, TMissingPart::Reset)
          .Creatable()
          .Build();
  return Info;
}

TFilterItems* TKelPicture::Filters() {
  if (!FFilters) {
    // Forwarding the collection's change to Changed drops the filtered cache and calls OnChange
    // when a filter is edited.
    FFilters = std::make_unique<TFilterItems>(this);
    FFilters->OnChange = [this](TCollection&) { Changed(); };
  }
  return FFilters.get();
}

void TKelPicture::DefineProperties(TDefinedProperties& Props) {
  TPicture::DefineProperties(Props);
  TDefinedProperty Items{QStringLiteral("FilterItems"), [this] { return HasFilters(); }, {}, {}};
  Items.Stream.Collection = true;
  Items.Stream.Write = [this](IDefinedWriter& W) {
    W.WriteTag(DefinedCollectionTag);
    // FFilters is not null here: Write runs only when HasFilters, the stored test, is true.
    for (int i = 0; i < FFilters->Count(); ++i) {
      const TKelFilter& Filter = *FFilters->Items(i);
      W.WriteTag(DefinedListTag);
      W.WriteStringProperty(QStringLiteral("ItemClass"), Filter.ClassName());
      W.WriteProperties(Filter);
      W.WriteTag(DefinedEndTag);
    }
    W.WriteTag(DefinedEndTag);
  };
  Items.Stream.Read = [this](IDefinedReader& R) {
    R.ReadTag(); // the collection's own tag
    // Existing filters are removed so that reading replaces the list rather than adding to it.
    Filters()->Clear();
    while (R.PeekTag() != DefinedEndTag) {
      // Any tag other than a list start means that the stream is malformed.
      if (R.ReadTag() != DefinedListTag) throw EReadError(MsgText(TMsg::StreamReadError));
      const QString Class = R.ReadStringProperty(QStringLiteral("ItemClass"));
      // Add returns null for an unregistered class; skipping its properties keeps the reader
      // aligned on the next item.
      if (TKelFilter* Filter = FFilters->Add(Class))
        R.ReadProperties(*Filter);
      else
        R.SkipProperties();
    }
    // Consumes the collection's end tag that the loop stopped at.
    R.ReadTag();
  };
  Props.push_back(std::move(Items));
}

void TKelPicture::AssignGraphic(QImage& ABitmap, const QImage& AGraphic) {
  // Filters then see only two pixel layouts: ARGB32 when there is alpha, RGB32 otherwise.
  ABitmap = AGraphic.hasAlphaChannel() ? AGraphic.convertToFormat(QImage::Format_ARGB32)
                                       : AGraphic.convertToFormat(QImage::Format_RGB32);
}

QImage TKelPicture::Filtered() {
  if (!HasFilters() || Empty()) return Graphic();
  // The cache is rebuilt when a filter has changed since the last build or when Changed has
  // cleared FCacheValid.
  if (FFilters->ChangedFlag()) FCacheValid = false;
  if (!FCacheValid) {
    AssignGraphic(IBitmap, Graphic());
    FFilters->ApplyTo(IBitmap);
    FFilters->ClearChangedFlag();
    FCacheValid = true;
  }
  return IBitmap;
}

void TKelPicture::Changed() {
  FCacheValid = false;
  // The cache is dropped before OnChange runs, so a handler that calls Filtered gets the new
  // image.
  IBitmap = QImage();
  TPicture::Changed();
}

} // namespace plotiva
