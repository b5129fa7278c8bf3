#include "canvas/FilterConvolve.h"

#include "core/Math.h"

#include <algorithm>

namespace plotiva {

namespace {

bool AllOnes(const TConvolveFilter::TWeights& W) {
  return std::all_of(W.begin(), W.end(), [](float V) { return V == 1.0f; });
}

// Computes the interior of A into a buffer from the original pixels, then writes it back.
template <class TPixel>
bool ConvolveArea(const std::vector<TPixel*>& Rows, const TRect& A,
                  const TConvolveFilter::TWeights& W) {
  const int Left = A.Left + 1, Right = A.Right - 1, Top = A.Top + 1, Bottom = A.Bottom - 1;
  if (Right < Left || Bottom < Top) return false;
  const std::size_t Width = std::size_t(Right - Left + 1);
  std::vector<TPixel> Buffer(Width * std::size_t(Bottom - Top + 1));
  const bool Average = AllOnes(W);
  double WeightSum = 0;
  for (float V : W)
    WeightSum += V;
  if (WeightSum == 0) WeightSum = 1; // weights that cancel out are not scaled
  auto Result = [&](std::uint8_t TPixel::*Channel, int x, int y) -> std::uint8_t {
    if (Average) {
      int Sum = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          Sum += Rows[std::size_t(y + dy)][x + dx].*Channel;
      return std::uint8_t(Sum / 9);
    }
    double Sum = 0;
    for (int dy = -1, k = 0; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx, ++k)
        Sum += double(W[std::size_t(k)]) * Rows[std::size_t(y + dy)][x + dx].*Channel;
    return ClampToByte(KelRound(Sum / WeightSum));
  };
  TPixel* Out = Buffer.data();
  for (int y = Top; y <= Bottom; ++y)
    for (int x = Left; x <= Right; ++x, ++Out) {
      *Out = Rows[std::size_t(y)][x]; // keeps the alpha byte of 32-bit pixels
      Out->Blue = Result(&TPixel::Blue, x, y);
      Out->Green = Result(&TPixel::Green, x, y);
      Out->Red = Result(&TPixel::Red, x, y);
    }
  bool Changed = false;
  const TPixel* In = Buffer.data();
  for (int y = Top; y <= Bottom; ++y, In += Width) {
    TPixel* Row = Rows[std::size_t(y)] + Left;
    Changed = Changed || !std::equal(In, In + Width, Row, [](const TPixel& P, const TPixel& Q) {
                return P.Blue == Q.Blue && P.Green == Q.Green && P.Red == Q.Red;
              });
    std::copy(In, In + Width, Row);
  }
  return Changed;
}

} // namespace

const TClassInfo& TConvolveFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TConvolveFilter>("TConvolveFilter", &TKelFilter::StaticClassInfo()).Build();
  return Info;
}

bool TConvolveFilter::Convolve(const TRect& A) {
  if (IsEmptyArea(A)) return false;
  return RGBA ? ConvolveArea(LinesRGBA, A, Weights) : ConvolveArea(Lines, A, Weights);
}

void TConvolveFilter::Apply(QImage& Bitmap, const TRect& R) {
  Convolve(PrepareLines(Bitmap, R));
}

// Blur -----------------------------------------------------------------------------------------

TBlurFilter::TBlurFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  Weights.fill(1.0f);
}

const TClassInfo& TBlurFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBlurFilter>("TBlurFilter", &TConvolveFilter::StaticClassInfo())
          .Integer("Amount", &TBlurFilter::Amount, &TBlurFilter::SetAmount, 1)
          .Integer("Steps", &TBlurFilter::Steps, &TBlurFilter::SetSteps, 1)
          .Creatable()
          .Build();
  return Info;
}

void TBlurFilter::SetAmount(int Value) {
  Weights[4] = float(Value);
  SetSetting(FAmount, Value);
}

void TBlurFilter::Apply(QImage& Bitmap, const TRect& R) {
  RGBA = Bitmap.depth() == 32;
  const TRect A = PrepareLines(Bitmap, R);
  // A pass that changes nothing is a fixed point: further passes would not either.
  for (int Step = 0; Step < std::min(FSteps, MaxSteps); ++Step)
    if (!Convolve(A)) break;
}

void TBlurFilter::CreateEditor(IFormCreator& Creator, std::function<void()> AChanged) {
  TKelFilter::CreateEditor(Creator, std::move(AChanged));
  Creator.AddScroll(QStringLiteral("Steps"), 1, 20);
  Creator.AddScroll(QStringLiteral("Amount"), 0, 50);
}

QString TBlurFilter::Description() const {
  return QStringLiteral("Blur");
}

// Sharpen, emboss, soften -------------------------------------------------------------------

TSharpenFilter::TSharpenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  Weights.fill(-0.125f);
  Weights[4] = 2;
}

const TClassInfo& TSharpenFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSharpenFilter>("TSharpenFilter", &TConvolveFilter::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

QString TSharpenFilter::Description() const {
  return QStringLiteral("Sharpen");
}

TEmbossFilter::TEmbossFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  Weights = {0, -1, 0, -1, 1, 1, 0, -1, 0};
}

const TClassInfo& TEmbossFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TEmbossFilter>("TEmbossFilter", &TConvolveFilter::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

QString TEmbossFilter::Description() const {
  return QStringLiteral("Emboss");
}

TSoftenFilter::TSoftenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  Weights = {0, 0, 0, 0, 1, 1, 0, 1, 1};
}

const TClassInfo& TSoftenFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSoftenFilter>("TSoftenFilter", &TConvolveFilter::StaticClassInfo())
          .Creatable()
          .Build();
  return Info;
}

QString TSoftenFilter::Description() const {
  return QStringLiteral("Antialias");
}

} // namespace plotiva
