#include "io/TextSource.h"

#include "core/CodePage.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/TextFields.h"
#include "engine/Format.h"
#include "engine/PlainDecimal.h"
#include "engine/Series.h"
#include "io/Download.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <unistd.h>
#endif

namespace plotiva {

// ---- TKelSeriesSourceFile ----------------------------------------------------------------

const TClassInfo& TKelSeriesSourceFile::StaticClassInfo() {
  using K = TKelSeriesSourceFile;
  static const TClassInfo Info =
      TClassBuilder<K>("TKelSeriesSourceFile", &TKelSeriesSource::StaticClassInfo())
          .String("FileName", &K::FileName, &K::SetFileName)
          .Build();
  return Info;
}

void TKelSeriesSourceFile::SetFileName(const QString& Value) {
  if (Value == FFileName) return;
  Close();
  FFileName = Value;
}

void TKelSeriesSourceFile::Load() {
  if (!Series() || FFileName.isEmpty()) return;
  if (IsURL(FFileName))
    LoadFromURL(FFileName.trimmed());
  else
    LoadFromFile(FFileName);
}

void TKelSeriesSourceFile::LoadFromFile(const QString& AFileName) {
  QFile File(AFileName);
  if (!File.open(QIODevice::ReadOnly))
    throw EKelError(QStringLiteral("%1: %2").arg(AFileName, File.errorString()));
  LoadFromStream(File);
}

void TKelSeriesSourceFile::LoadFromURL(const QString& AURL) {
  ReadURL(
      AURL,
      [&](const TDownloadResult& R) {
        return FormatMsg(TMsg::SourceSeriesDownloadFailed, {R.Code, AURL + u' ' + R.Text});
      },
      [this](QIODevice& Stream) { LoadFromStream(Stream); });
}

double ReadSourceNumber(const QString& Text) {
  static const TKelFormatSettings Plain = TKelFormatSettings::English();
  if (const auto Value = KelStrToFloat(Text)) return *Value;
  if (const auto Value = KelStrToFloat(Text, Plain)) return *Value;
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
}

// ---- TSeriesTextField --------------------------------------------------------------------

const TClassInfo& TSeriesTextField::StaticClassInfo() {
  using F = TSeriesTextField;
  static const TClassInfo Info =
      TClassBuilder<F>("TSeriesTextField", &TCollectionItem::StaticClassInfo())
          .Integer("FieldIndex", &F::FieldIndex, &F::SetFieldIndex, std::nullopt)
          .String("FieldName", &F::FieldName, &F::SetFieldName)
          .Event("OnGetValue", &F::OnGetValue)
          .Build();
  return Info;
}

void TSeriesTextField::SetFieldIndex(int Value) {
  if (Value <= 0) throw EChartException(MsgText(TMsg::SourceFieldIndexNotPositive));
  FFieldIndex = Value;
}

// ---- TTextLines --------------------------------------------------------------------------

void TTextLines::SetText(QString Text) {
  FText = std::move(Text);
  FBytes.clear();
  FInBytes = false;
  FindBreak();
}

void TTextLines::SetFileBytes(QByteArray Bytes, qsizetype KnownAscii) {
  const TFileBytesMake Make = FileBytesMake(Bytes, KnownAscii);
  // Pieces of ill-formed UTF-8 might decode otherwise than the whole.
  if ((Make.Encoding != TFileEncoding::Utf8 && Make.Encoding != TFileEncoding::CodePage) ||
      !Make.Valid) {
    SetText(TextFromFileBytes(Bytes));
    return;
  }
  FBytes = std::move(Bytes);
  FBytes.remove(0, Make.MarkSize);
  FText.clear();
  FInBytes = true;
  FEncoding = Make.Encoding;
  FAscii = Make.Ascii;
  FindBreak();
}

void TTextLines::FindBreak() {
  const auto Has = [this](char C) { return FInBytes ? FBytes.contains(C) : FText.contains(QChar(C)); };
  FBreak = Has('\n') || !Has('\r') ? u'\n' : u'\r';
}

void TTextLines::SetLines(const QStringList& Lines) {
  SetText(Lines.isEmpty() ? QString() : Lines.join(u'\n') + u'\n');
}

qsizetype TTextLines::LineEnd(QStringView Text, qsizetype Start) const {
  const auto* Chars = reinterpret_cast<const char16_t*>(Text.data());
  qsizetype i = Start;
  while (i < Text.size() && Chars[i] != FBreak) ++i;
  return i;
}

qsizetype TTextLines::LineEnd(QLatin1StringView Text, qsizetype Start) const {
  const void* At = std::memchr(Text.data() + Start, char(FBreak), std::size_t(Text.size() - Start));
  return At ? static_cast<const char*>(At) - Text.data() : Text.size();
}

QString TTextLines::String(QLatin1StringView Piece) const {
  return TextFromBytes(QByteArrayView(Piece.data(), Piece.size()), FEncoding);
}

std::optional<QString> TTextLines::Line(int Index) const {
  const auto Find = [&](auto Text) -> std::optional<QString> {
    const qsizetype Start = LineStart(Text, Index);
    if (Start >= Text.size()) return std::nullopt;
    return String(Slice(Text, Start, LineEnd(Text, Start)));
  };
  return IsBytes() ? Find(QLatin1StringView(FBytes)) : Find(QStringView(FText));
}

std::vector<TTextLines::TRange> TTextLines::LineRanges(int First, int Count) const {
  const auto Cut = [&](auto Text) {
    std::vector<TRange> Ranges;
    qsizetype Start = LineStart(Text, First);
    for (int Left = Count; Left > 1 && Start < Text.size(); --Left) {
      // The line break nearest after an equal share of what is left.
      const qsizetype Share = Start + (Text.size() - Start) / Left;
      const qsizetype End = std::min(LineEnd(Text, std::max(Share, Start)) + 1, Text.size());
      Ranges.push_back({Start, End});
      Start = End;
    }
    Ranges.push_back({Start, Text.size()});
    return Ranges;
  };
  return IsBytes() ? Cut(QLatin1StringView(FBytes)) : Cut(QStringView(FText));
}

QString TTextLines::WholeText() const {
  return IsBytes() ? String(QLatin1StringView(FBytes)) : FText;
}

QStringList TTextLines::Lines() const {
  QStringList Result;
  ForEach(LineRanges(0, 1).front(), [&](auto Line) { Result << String(Line); });
  return Result;
}

// ---- TSeriesTextSource -------------------------------------------------------------------

namespace {

// Below this many bytes a second thread costs more than it saves.
constexpr qsizetype ConcurrentSize = qsizetype(1) << 20;

// In the locale, else with its thousands separators taken out: true with Value
// set when Text is a number.
template <class View>
bool ReadNumber(View Text, const TKelFormatSettings& Settings, double& Value) {
  if (KelReadFloat(Text, Value, Settings)) return true;
  if (!Text.contains(Settings.ThousandSeparator)) return false;
  QString Plain = Text.toString();
  Plain.remove(Settings.ThousandSeparator);
  return KelReadFloat(QStringView(Plain), Value, Settings);
}

std::optional<double> ParseNumber(QStringView Text) {
  double Value;
  if (!ReadNumber(Text, KelFormatSettings(), Value)) return std::nullopt;
  return Value;
}

bool IsNumber(QStringView Text) { return ParseNumber(Text).has_value(); }

template <class View> bool IsAscii(View Text) {
  for (qsizetype i = 0; i < Text.size(); ++i)
    if (Text[i].unicode() >= 0x80) return false;
  return true;
}

// A piece of a line as TTextLines holds it: ASCII bytes read as they are, other
// bytes as the characters they encode.
bool ReadNumber(const TTextLines&, QStringView Piece, const TKelFormatSettings& Settings,
                double& Value) {
  return ReadNumber(Piece, Settings, Value);
}
bool ReadNumber(const TTextLines& Lines, QLatin1StringView Piece, const TKelFormatSettings& Settings,
                double& Value) {
  if (Lines.IsAscii() || IsAscii(Piece)) return ReadNumber(Piece, Settings, Value);
  return ReadNumber(QStringView(Lines.String(Piece)), Settings, Value);
}

// A stream's bytes from its start, with how many of them lead as ASCII.
struct TStreamBytes {
  QByteArray Bytes;
  qsizetype Ascii = 0;
};

#ifdef __linux__
// Large files are read in two halves at once, a piece at a time, each piece
// checked for ASCII while it is still in the cache. Nothing when a half comes
// out short (the file changed meanwhile) or cannot be read.
std::optional<TStreamBytes> ReadFileHalves(QFile& File) {
  constexpr qint64 Piece = qint64(1) << 20;
  const qint64 Size = File.size();
  TStreamBytes Read{QByteArray(Size, Qt::Uninitialized)};
  char* const Data = Read.Bytes.data();
  struct THalf {
    qint64 Start, End, Ascii = 0;
    bool Whole = true;
  };
  std::array<THalf, 2> Halves{THalf{0, Size / 2}, THalf{Size / 2, Size}};
  const auto ReadHalf = [&, Handle = File.handle()](THalf& Half) {
    for (qint64 At = Half.Start; At < Half.End;) {
      ReportProgress(At - Half.Start, Half.End - Half.Start); // this thread's half only
      const ssize_t Got = ::pread(Handle, Data + At, std::size_t(std::min(Piece, Half.End - At)), At);
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) {
        Half.Whole = false;
        return;
      }
      if (Half.Ascii == At - Half.Start) Half.Ascii += AsciiPrefix(QByteArrayView(Data + At, Got));
      At += Got;
    }
  };
  std::thread Second;
  try {
    Second = std::thread(ReadHalf, std::ref(Halves[1]));
  } catch (const std::system_error&) {
    ReadHalf(Halves[1]);
  }
  // A cancel stops this half; the other is waited for before its buffer goes.
  std::exception_ptr Stopped;
  try {
    ReadHalf(Halves[0]);
  } catch (...) {
    Stopped = std::current_exception();
  }
  if (Second.joinable()) Second.join();
  if (Stopped) std::rethrow_exception(Stopped);
  if (!Halves[0].Whole || !Halves[1].Whole) return std::nullopt;
  Read.Ascii = Halves[0].Ascii == Halves[0].End ? Halves[0].End + Halves[1].Ascii : Halves[0].Ascii;
  return Read;
}
#endif

TStreamBytes ReadStreamBytes(QIODevice& Stream) {
#ifdef __linux__
  // Text mode would turn CR LF into LF: such files keep the stream's own reading.
  auto* File = qobject_cast<QFile*>(&Stream);
  if (File && File->isReadable() && !File->isTextModeEnabled() && File->handle() >= 0 &&
      File->size() >= ConcurrentSize)
    if (std::optional<TStreamBytes> Read = ReadFileHalves(*File)) return std::move(*Read);
#endif
  Stream.seek(0);
  return {Stream.readAll()};
}

// The properties of Component holding a string list, the first in name order.
const TPropInfo* FirstStringList(const TComponent& Component) {
  const TPropInfo* First = nullptr;
  for (const TPropInfo* P : Component.ClassInfo().Properties())
    if (P->Kind == TPropKind::StringList &&
        (!First || P->Name.compare(First->Name, Qt::CaseInsensitive) < 0))
      First = P;
  return First;
}

// Reads lines whose bound columns all hold plain decimals straight into their
// values, in one pass over each line: the bulk of a file of numbers. Any other
// line is left to the general reader, which gives such lines the same values.
class TPlainLineReader {
public:
  // ListOfColumn[k]: the value list that column k + 1 fills, -1 for none.
  TPlainLineReader(std::vector<int> ListOfColumn, char16_t Separator, char16_t DecimalSeparator)
      : FLists(std::move(ListOfColumn)), FSeparator(Separator), FDecimal(DecimalSeparator) {}

  // Reads the bound columns of the line Text starts with (Text may run on past
  // the line: a line break ends a column as the end does) into Values, the
  // entries of lists no column fills untouched. Returns where the last bound
  // column ends, or -1 when the line needs the general reader.
  template <class View> qsizetype Read(View Text, double* Values) const {
    const qsizetype Size = Text.size();
    qsizetype At = 0;
    for (std::size_t k = 0; k < FLists.size(); ++k) {
      if (k > 0) {
        if (At >= Size || Text[At].unicode() != FSeparator) return -1;
        ++At;
      }
      if (FLists[k] < 0) {
        for (char16_t C; At < Size && (C = Text[At].unicode()) != FSeparator && C != u'\n' && C != u'\r';)
          ++At;
        continue;
      }
      const qsizetype Length = ScanPlainDecimal(Text.sliced(At), FDecimal, Values[FLists[k]]);
      if (Length < 0) return -1;
      At += Length;
    }
    return At;
  }
  // Whether the line ends, or its columns after the bound ones start, at Stop.
  template <class View> bool ReadWhole(View Line, qsizetype Stop) const {
    return Stop == Line.size() || (Stop >= 0 && Line[Stop].unicode() == FSeparator);
  }
  char16_t Separator() const { return FSeparator; }

private:
  std::vector<int> FLists;
  char16_t FSeparator, FDecimal;
};

} // namespace

// A column the load reads: its name, its place and the field it came from
// (none for detected ones).
struct TSeriesTextSource::TFieldColumn {
  QString Name;
  int Column = 1;
  TSeriesTextField* Field = nullptr;
};

// Where a column's values go: the labels, or a value list (by its place in the
// series' lists).
struct TSeriesTextSource::TBinding {
  int Column = 1;
  TSeriesTextField* Field = nullptr;
  bool IsLabel = false;
  int List = 0;
  bool DateTime = false;
};

const TClassInfo& TSeriesTextSource::StaticClassInfo() {
  using S = TSeriesTextSource;
  static const TClassInfo Info =
      TClassBuilder<S>("TSeriesTextSource", &TKelSeriesSourceFile::StaticClassInfo())
          .Boolean("Automatic", &S::Automatic, &S::SetAutomatic, true)
          .Reference<TComponent>("DataSource", &S::DataSource, &S::SetDataSource)
          .Collection<TSeriesTextField>("Fields", [](S& Self) { return &Self.Fields(); })
          .String("FieldSeparator", &S::FieldSeparator, &S::SetFieldSeparator)
          .Integer("HeaderLines", &S::HeaderLines, &S::SetHeaderLines, 0)
          .Strings("Text", &S::Text, &S::SetText)
          .Stored([](const S& Self) { return Self.FileName().isEmpty() && !Self.DataSource(); })
          .Creatable()
          .Build();
  return Info;
}

TSeriesTextSource::TSeriesTextSource(TComponent* AOwner)
    : TKelSeriesSourceFile(AOwner),
      FFields(std::make_unique<TCollection>(
          this, TSeriesTextField::StaticClassInfo(),
          [](TCollection* C) { return std::make_unique<TSeriesTextField>(C); })) {}

TSeriesTextSource::~TSeriesTextSource() = default;

void TSeriesTextSource::SetAutomatic(bool Value) {
  if (Value == FAutomatic) return;
  FAutomatic = Value;
  Refresh();
}

void TSeriesTextSource::SetDataSource(TComponent* Value) {
  if (Value == FDataSource.Get()) return;
  if (Value && !FirstStringList(*Value))
    throw EChartException(FormatMsg(
        TMsg::NoValidDataSource, {Value->Name().isEmpty() ? Value->ClassName() : Value->Name()}));
  FDataSource = Value;
  Refresh();
}

TSeriesTextField& TSeriesTextSource::AddField(const QString& AName, int AIndex) {
  auto& Field = static_cast<TSeriesTextField&>(*FFields->Add());
  Field.SetFieldName(AName);
  Field.SetFieldIndex(AIndex);
  FAutomatic = false;
  return Field;
}

QString TSeriesTextSource::Description() const {
  return MsgText(TMsg::SourceTextFileDescription);
}

void TSeriesTextSource::Loaded() {
  if (FFields->Count() > 0) FAutomatic = false;
  TKelSeriesSourceFile::Loaded();
}

void TSeriesTextSource::Load() {
  if (!Series()) return;
  if (!FileName().isEmpty()) {
    TKelSeriesSourceFile::Load();
    return;
  }
  if (TComponent* Source = FDataSource.Get())
    if (const TPropInfo* P = FirstStringList(*Source))
      FText.SetLines(std::get<QStringList>(P->GetValue(*Source)));
  LoadLines(FText);
}

void TSeriesTextSource::LoadFromStream(QIODevice& AStream) {
  TStreamBytes Read = ReadStreamBytes(AStream);
  FText.SetFileBytes(std::move(Read.Bytes), Read.Ascii);
  LoadLines(FText);
}

void TSeriesTextSource::LoadFromStrings(const QStringList& AStrings) {
  TTextLines Lines;
  Lines.SetLines(AStrings);
  LoadLines(Lines);
}

std::vector<TSeriesTextSource::TFieldColumn>
TSeriesTextSource::DetectFields(const TTextLines& Lines, QString& Separator,
                                const std::optional<QString>& FixedSeparator,
                                std::optional<int> FixedHeader) {
  std::vector<TFieldColumn> Columns;
  if (Lines.IsEmpty()) return Columns;
  const auto SeparatorOf = [&](QStringView Line) {
    return FixedSeparator ? *FixedSeparator : KelDetectSeparator(Line);
  };
  // The header: a first line without numbers is captions; one with numbers is data.
  const QString First = *Lines.Line(0);
  const QString FirstSeparator = SeparatorOf(First);
  bool AnyNumber = false;
  for (int k = 1, n = KelNumFields(First, FirstSeparator); k <= n && !AnyNumber; ++k)
    AnyNumber = IsNumber(KelExtractField(First, k, FirstSeparator));
  FHeaderLines = FixedHeader ? *FixedHeader : AnyNumber ? 0 : 1;
  Separator = FirstSeparator;
  const std::optional<QString> SampleLine = Lines.Line(FHeaderLines);
  if (!SampleLine) return Columns;
  const QStringView Sample = *SampleLine;
  const QStringView Caption = FHeaderLines ? QStringView(First) : QStringView();
  Separator = SeparatorOf(Sample);
  const int n = KelNumFields(Sample, Separator);
  bool AllNumbers = true;
  for (int k = 1; k <= n && AllNumbers; ++k)
    AllNumbers = IsNumber(KelExtractField(Sample, k, Separator));
  const TChartSeries* Target = Series();
  if (AllNumbers && (!Target || n == Target->ValuesList().Count())) {
    for (int k = 1; k <= n; ++k)
      Columns.push_back({Target ? Target->ValuesList()[k - 1].Name()
                              : KelExtractField(Caption, k, Separator).toString(),
                       k});
    return Columns;
  }
  bool FirstNumber = true, FirstText = true;
  for (int k = 1; k <= n; ++k) {
    if (IsNumber(KelExtractField(Sample, k, Separator))) {
      Columns.push_back({FirstNumber && Target ? Target->MandatoryValueList().Name()
                                             : KelExtractField(Caption, k, Separator).toString(),
                       k});
      FirstNumber = false;
    } else if (FirstText) {
      Columns.push_back({MsgText(TMsg::DataCaptionText), k});
      FirstText = false;
    }
  }
  return Columns;
}

std::vector<TSeriesTextSource::TBinding>
TSeriesTextSource::Bind(const std::vector<TFieldColumn>& Columns) const {
  const TChartSeries& S = *Series();
  const TChartValueLists& Lists = S.ValuesList();
  const auto IndexOf = [&](const TChartValueList& List) {
    for (int i = 0; i < Lists.Count(); ++i)
      if (&Lists[i] == &List) return i;
    return 0;
  };
  std::vector<TBinding> Bindings;
  for (const TFieldColumn& Entry : Columns) {
    TBinding B{Entry.Column, Entry.Field};
    const TChartValueList* List = nullptr;
    if (Entry.Name.compare(MsgText(TMsg::DataCaptionText), Qt::CaseInsensitive) == 0) {
      B.IsLabel = true;
    } else if (Entry.Name.compare(S.NotMandatoryValueList().Name(), Qt::CaseInsensitive) == 0) {
      List = &S.NotMandatoryValueList();
    } else {
      List = &S.GetYValueList(Entry.Name);
      // Detected columns whose caption names no list of the series are left out,
      // so that they never overwrite the values.
      if (FAutomatic && List == &S.MandatoryValueList() &&
          Entry.Name.compare(List->Name(), Qt::CaseInsensitive) != 0)
        List = nullptr;
    }
    if (Entry.Field)
      Entry.Field->FieldType = B.IsLabel   ? TKelFieldType::tftText
                              : !List     ? TKelFieldType::tftNone
                              : List->DateTime() ? TKelFieldType::tftDateTime
                                                 : TKelFieldType::tftNumber;
    if (!B.IsLabel && !List) continue;
    if (List) {
      B.List = IndexOf(*List);
      B.DateTime = List->DateTime();
    }
    Bindings.push_back(B);
  }
  return Bindings;
}

void TSeriesTextSource::FixFields(const std::optional<QString>& Separator,
                                  std::optional<int> HeaderLines) {
  if (!Series()) return;
  QString Detected;
  const std::vector<TFieldColumn> Columns = DetectFields(FText, Detected, Separator, HeaderLines);
  const std::vector<TBinding> Bindings = Bind(Columns);
  FFields->Clear();
  for (const TBinding& B : Bindings)
    for (const TFieldColumn& Entry : Columns)
      if (Entry.Column == B.Column) AddField(Entry.Name, Entry.Column);
  FFieldSeparator = Detected;
  Refresh();
}

// A single line of numbers (automatic mode) gives one point per number.
bool TSeriesTextSource::LoadSingleLine(const TTextLines& Lines) {
  if (!Lines.IsSingleLine()) return false;
  const QString Line = *Lines.Line(0);
  if (Line.trimmed().isEmpty()) return false;
  FFieldSeparator = KelDetectSeparator(Line);
  const int n = KelNumFields(Line, FFieldSeparator);
  std::vector<double> Values;
  for (int k = 1; k <= n; ++k) {
    const std::optional<double> V = ParseNumber(KelExtractField(Line, k, FFieldSeparator));
    if (!V) return false;
    Values.push_back(*V);
  }
  if (n <= 1) return false;
  for (const double V : Values) Series()->AddY(V);
  return true;
}

// Rows read so far, added to the series in one go (or point by point when they
// carry labels, nulls or further values), also when the load stops half-way.
// Reading fills it without touching the series, so pieces of a text may be read
// into buffers of their own at the same time and joined in order.
class TSeriesTextSource::TRowBuffer {
public:
  TRowBuffer(TChartSeries& Series, bool PositionsGiven)
      : FSeries(Series), FPositions(PositionsGiven), FLists(Series.ValuesList().Count()),
        FValues(std::size_t(FLists)) {}

  void Reserve(std::size_t Rows) {
    for (auto& V : FValues) V.reserve(Rows);
  }
  bool PositionsGiven() const { return FPositions; }

  void Add(const std::vector<double>& Values, QString&& Label, bool Null) {
    // Labels and nulls are rare in files of numbers: kept by row number.
    if (!Label.isEmpty()) FLabels.emplace_back(FRows, std::move(Label));
    if (Null) FNulls.push_back(FRows);
    AddValues(Values.data());
  }
  // A row of values only: no label, not null.
  void AddValues(const double* Values) {
    for (int i = 0; i < FLists; ++i) FValues[std::size_t(i)].push_back(Values[i]);
    ++FRows;
  }

  // Takes the rows of Next (read from the text after this buffer's) after its own.
  void Append(TRowBuffer&& Next) {
    for (std::size_t i = 0; i < FValues.size(); ++i)
      FValues[i].insert(FValues[i].end(), Next.FValues[i].begin(), Next.FValues[i].end());
    for (auto& [Row, Label] : Next.FLabels) FLabels.emplace_back(FRows + Row, std::move(Label));
    for (const std::size_t Row : Next.FNulls) FNulls.push_back(FRows + Row);
    FRows += Next.FRows;
  }

  void Flush() {
    if (FRows == 0) return;
    TChartSeries& S = FSeries;
    const int Other = S.YMandatory ? 0 : 1;
    const int First = S.Count();
    if (!FPositions)
      for (std::size_t r = 0; r < FRows; ++r)
        FValues[std::size_t(Other)][r] = double(First + int(r));
    if (FLabels.empty() && FNulls.empty() && FLists == 2 && S.Count() == 0) {
      S.TakeArrays(std::move(FValues[0]), std::move(FValues[1]));
    } else {
      S.ReservePoints(int(FRows));
      auto Label = FLabels.begin();
      auto Null = FNulls.begin();
      for (std::size_t r = 0; r < FRows; ++r) {
        for (int i = 2; i < FLists; ++i)
          S.ValuesList()[i].SetTempValue(FValues[std::size_t(i)][r]);
        const double X = FValues[0][r], Y = FValues[1][r];
        const QString Text = Label != FLabels.end() && Label->first == r ? (Label++)->second : QString();
        if (Null != FNulls.end() && *Null == r) {
          ++Null;
          S.AddNullXY(X, Y, Text);
        } else {
          S.AddXY(X, Y, Text);
        }
      }
    }
    FRows = 0;
    for (auto& V : FValues) V.clear();
    FLabels.clear();
    FNulls.clear();
  }

private:
  TChartSeries& FSeries;
  bool FPositions;
  int FLists;
  std::size_t FRows = 0;
  std::vector<std::vector<double>> FValues;
  std::vector<std::pair<std::size_t, QString>> FLabels;
  std::vector<std::size_t> FNulls;
};

void TSeriesTextSource::LoadLines(const TTextLines& Lines) {
  TChartSeries* S = Series();
  if (!S) return;
  QString Separator = FFieldSeparator;
  std::vector<TFieldColumn> Columns;
  if (FAutomatic) {
    Columns = DetectFields(Lines, Separator);
  } else {
    for (int i = 0; i < FFields->Count(); ++i) {
      auto* Field = static_cast<TSeriesTextField*>(FFields->Item(i));
      Columns.push_back({Field->FieldName(), Field->FieldIndex(), Field});
    }
  }
  const TFieldSeparatorScope SeparatorScope(Separator);
  const std::vector<TBinding> Bindings = Bind(Columns);
  TSeriesUpdate Update(*S);
  if (LoadMode() == TSourceLoadMode::lmClear) S->Clear();
  if (FAutomatic && LoadSingleLine(Lines)) return;
  const int Other = S->YMandatory ? 0 : 1;
  const bool PositionsGiven = std::any_of(Bindings.begin(), Bindings.end(), [&](const TBinding& B) {
    return !B.IsLabel && B.List == Other;
  });
  // A separator the bytes do not hold as one: the text is read decoded.
  TTextLines Decoded;
  const bool Decode = Lines.IsBytes() && !IsAscii(QStringView(Separator));
  if (Decode) Decoded.SetText(Lines.WholeText());
  const TTextLines& Text = Decode ? Decoded : Lines;
  // Large files of bytes are read in two halves at once; handlers are called from
  // this thread only, in order.
  const bool Handlers = std::any_of(Bindings.begin(), Bindings.end(), [](const TBinding& B) {
    return B.Field && B.Field->OnGetValue;
  });
  const bool Halves = Text.IsBytes() && !Handlers && Text.Size() >= ConcurrentSize &&
                      std::thread::hardware_concurrency() > 1;
  const std::vector<TTextLines::TRange> Ranges = Text.LineRanges(FHeaderLines, Halves ? 2 : 1);
  TRowBuffer Rows(*S, PositionsGiven);
  Rows.Reserve(std::size_t(TTextLines::SizeHint({Ranges.front().Start, Ranges.back().End})));
  ReadRanges(Text, Ranges, Bindings, Separator, Rows);
}

void TSeriesTextSource::ReadRanges(const TTextLines& Lines,
                                   const std::vector<TTextLines::TRange>& Ranges,
                                   const std::vector<TBinding>& Bindings, const QString& Separator,
                                   TRowBuffer& Rows) const {
  // Each range into its own buffer, the first on this thread; a range that fails
  // keeps its rows so far and drops the ranges after it, as one pass would.
  std::vector<TRowBuffer> Later;
  std::vector<std::exception_ptr> Errors(Ranges.size());
  std::vector<std::thread> Threads;
  for (std::size_t i = 1; i < Ranges.size(); ++i) {
    Later.emplace_back(*Series(), Rows.PositionsGiven());
    Later.back().Reserve(std::size_t(TTextLines::SizeHint(Ranges[i])));
  }
  for (std::size_t i = 1; i < Ranges.size(); ++i)
    Threads.emplace_back([&, i] {
      try {
        ReadRows(Lines, Ranges[i], Bindings, Separator, Later[i - 1]);
      } catch (...) {
        Errors[i] = std::current_exception();
      }
    });
  try {
    ReadRows(Lines, Ranges[0], Bindings, Separator, Rows);
  } catch (...) {
    Errors[0] = std::current_exception();
  }
  for (std::thread& T : Threads) T.join();
  std::exception_ptr Error = Errors[0];
  for (std::size_t i = 1; i < Ranges.size() && !Error; ++i) {
    Rows.Append(std::move(Later[i - 1]));
    Error = Errors[i];
  }
  Rows.Flush(); // the points read so far stay
  if (Error) std::rethrow_exception(Error);
}

std::vector<int> TSeriesTextSource::PlainNumberColumns(const std::vector<TBinding>& Bindings) {
  std::vector<int> Lists;
  for (const TBinding& B : Bindings) {
    if (B.IsLabel || B.DateTime || (B.Field && B.Field->OnGetValue)) return {};
    const auto k = std::size_t(B.Column - 1);
    if (Lists.size() <= k) Lists.resize(k + 1, -1);
    if (Lists[k] >= 0) return {}; // one column read into two lists
    Lists[k] = B.List;
  }
  return Lists;
}

void TSeriesTextSource::ReadRows(const TTextLines& Lines, TTextLines::TRange Range,
                                 const std::vector<TBinding>& Bindings, const QString& Separator,
                                 TRowBuffer& Rows) const {
  const QByteArray SeparatorBytes = Separator.toLatin1();
  const TKelFormatSettings& Settings = KelFormatSettings();
  std::vector<double> Pending(std::size_t(Series()->ValuesList().Count()));
  int Columns = 0;
  for (const TBinding& B : Bindings) Columns = std::max(Columns, B.Column);
  std::vector<QStringView> TextFields(static_cast<std::size_t>(Columns));
  std::vector<QLatin1StringView> ByteFields(static_cast<std::size_t>(Columns));
  // The fast reader stops at the separator, so it must not be a character of a
  // number; bytes hold the decimal separator as one only when it is ASCII.
  const char16_t Decimal = Settings.DecimalSeparator.unicode();
  const char16_t Split = Separator.size() == 1 ? Separator[0].unicode() : 0;
  std::optional<TPlainLineReader> Plain;
  if (Split && Split != Decimal && Split != u'-' && !(Split >= u'0' && Split <= u'9') &&
      (!Lines.IsBytes() || Decimal < 0x80))
    if (std::vector<int> Lists = PlainNumberColumns(Bindings); !Lists.empty())
      Plain.emplace(std::move(Lists), Split, Decimal);
  std::vector<double> PlainValues(Pending.size(), 0.0);
  const auto ReadLine = [&](auto Line) {
    using View = decltype(Line);
    if (Line.isEmpty()) return;
    std::fill(Pending.begin(), Pending.end(), 0.0);
    std::vector<View>* Fields;
    if constexpr (std::is_same_v<View, QStringView>) {
      Fields = &TextFields;
      KelSplitFields(Line, Separator, *Fields);
    } else {
      Fields = &ByteFields;
      KelSplitFields(Line, QLatin1StringView(SeparatorBytes), *Fields);
    }
    QString Label;
    bool Null = true;
    for (const TBinding& B : Bindings) {
      const View Text = (*Fields)[std::size_t(B.Column - 1)];
      if (B.IsLabel) {
        Label = Lines.String(Text);
        continue;
      }
      double& Value = Pending[std::size_t(B.List)];
      if (B.Field && B.Field->OnGetValue) {
        B.Field->OnGetValue(*B.Field, Lines.String(Text), Value);
        Null = false;
      } else if (FAutomatic) {
        bool Read;
        if (B.DateTime) {
          const std::optional<double> V = KelStrToDateTimeLenient(Lines.String(Text));
          Read = V.has_value();
          if (Read) Value = *V;
        } else {
          Read = ReadNumber(Lines, Text, Settings, Value);
        }
        if (Read) {
          Null = false;
        } else {
          if (!Label.isEmpty()) Label += u' ';
          Label += Lines.String(Text);
        }
      } else if (Text.isEmpty()) {
        Null = true;
      } else if (B.DateTime) {
        Value = KelStrToDateTimeStrict(Lines.String(Text));
        Null = false;
      } else {
        Null = !ReadNumber(Lines, Text, Settings, Value);
        if (Null) Value = 0;
      }
    }
    Rows.Add(Pending, std::move(Label), Null);
  };
  if (!Plain) {
    Lines.ForEach(Range, ReadLine);
  } else if (Lines.IsBytes()) {
    // Bytes are read on from each line's start, the line's end found on the way.
    const char Break = char(Lines.Break());
    Lines.ForEachTaking(Range, [&](QLatin1StringView Rest) -> qsizetype {
      qsizetype Stop = Plain->Read(Rest, PlainValues.data());
      if (Stop < 0) return -1;
      // Columns after the bound ones are not read.
      if (Stop < Rest.size() && Rest[Stop].unicode() == Plain->Separator()) {
        const void* At = std::memchr(Rest.data() + Stop, Break, std::size_t(Rest.size() - Stop));
        Stop = At ? static_cast<const char*>(At) - Rest.data() : Rest.size();
      }
      const qsizetype BreakLength = Lines.BreakLength(Rest, Stop);
      if (BreakLength < 0) return -1;
      Rows.AddValues(PlainValues.data());
      return Stop + BreakLength;
    }, ReadLine);
  } else {
    Lines.ForEach(Range, [&](auto Line) {
      if (Plain->ReadWhole(Line, Plain->Read(Line, PlainValues.data())))
        Rows.AddValues(PlainValues.data());
      else
        ReadLine(Line);
    });
  }
}

} // namespace plotiva
