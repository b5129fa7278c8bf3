#include "canvas/Picture.h"

#include "core/DefinedProperties.h"
#include "core/Exceptions.h"
#include "core/Messages.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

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

void TPicture::SetGraphic(const QImage& Value) {
  if (FGraphic.isNull() && Value.isNull()) return;
  if (FGraphic.cacheKey() == Value.cacheKey()) return;
  FGraphic = Value;
  Changed();
}

bool TPicture::LoadFromFile(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return false;
  return LoadFromStream(File);
}

bool TPicture::LoadFromStream(QIODevice& Stream) {
  QImageReader Reader(&Stream);
  QImage Image = Reader.read();
  if (Image.isNull()) return false;
  FGraphic = Image;
  Changed();
  return true;
}

bool TPicture::SaveToStream(QIODevice& Stream) const {
  if (FGraphic.isNull()) return false;
  QImageWriter Writer(&Stream, "png");
  return Writer.write(FGraphic);
}

void TPicture::AssignProperties(const TPersistent& Source) {
  TPersistent::AssignProperties(Source);
  SetGraphic(static_cast<const TPicture&>(Source).FGraphic);
}

void TPicture::Changed() {
  if (OnChange) OnChange(*this);
}

// TKelPicture ----------------------------------------------------------------------------------

TKelPicture::~TKelPicture() = default;

const TClassInfo& TKelPicture::StaticClassInfo() {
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
    Filters()->Clear();
    while (R.PeekTag() != DefinedEndTag) {
      if (R.ReadTag() != DefinedListTag) throw EReadError(MsgText(TMsg::StreamReadError));
      const QString Class = R.ReadStringProperty(QStringLiteral("ItemClass"));
      if (TKelFilter* Filter = FFilters->Add(Class))
        R.ReadProperties(*Filter);
      else
        R.SkipProperties();
    }
    R.ReadTag();
  };
  Props.push_back(std::move(Items));
}

void TKelPicture::AssignGraphic(QImage& ABitmap, const QImage& AGraphic) {
  ABitmap = AGraphic.hasAlphaChannel() ? AGraphic.convertToFormat(QImage::Format_ARGB32)
                                       : AGraphic.convertToFormat(QImage::Format_RGB32);
}

QImage TKelPicture::Filtered() {
  if (!HasFilters() || Empty()) return Graphic();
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
  IBitmap = QImage();
  TPicture::Changed();
}

} // namespace plotiva
