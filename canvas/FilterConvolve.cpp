/*
 * Runs 3 by 3 convolutions over the row table that TKelFilter::PrepareLines fills, on 24-bit or
 * 32-bit pixels as RGBA selects. Apply prepares the rows and the clipped area, and Convolve picks
 * the table. ConvolveArea computes the area's interior into a buffer before writing anything back,
 * so every result is built from unchanged neighbours. All-ones weights take an integer average;
 * other weights take a rounded weighted sum divided by the weight total. Blur repeats passes until
 * one changes nothing, and the other filters differ only in the weights their constructors set.
 */
#include "canvas/FilterConvolve.h"

#include "core/Math.h"

#include <algorithm>

namespace plotiva {

namespace {

// Exact comparison with 1.0f, so a weight of 0.999 already leaves the fast integer average.
bool AllOnes(const TConvolveFilter::TWeights& W) {
  return std::all_of(W.begin(), W.end(), [](float V) { return V == 1.0f; });
}

// Computes the interior of A into a buffer from the original pixels, then writes it back.
template <class TPixel>
bool ConvolveArea(const std::vector<TPixel*>& Rows, const TRect& A,
                  const TConvolveFilter::TWeights& W) {
  // The area shrinks by one pixel on every side, because each computed pixel reads one row and one
  // column beyond itself; the outer frame stays as it was. A 3 by 3 area yields one pixel, and an
  // area 2 wide yields none, so it returns false.
  const int Left = A.Left + 1, Right = A.Right - 1, Top = A.Top + 1, Bottom = A.Bottom - 1;
  if (Right < Left || Bottom < Top) return false;
  const std::size_t Width = std::size_t(Right - Left + 1);
  // Results go here first, because writing them straight into the rows would feed already
  // convolved pixels to the next rows and columns.
  std::vector<TPixel> Buffer(Width * std::size_t(Bottom - Top + 1));
  const bool Average = AllOnes(W);
  double WeightSum = 0;
  for (float V : W)
    WeightSum += V;
  // For example, weights summing to zero give raw sums that are only clamped. The emboss weights
  // sum to -1, so their sums change sign before clamping.
  if (WeightSum == 0) WeightSum = 1; // weights that cancel out are not scaled
  TPixel* Out = Buffer.data();
  for (int y = Top; y <= Bottom; ++y) {
    // The rows above, at and below y. Row indexes from y - 1 to y + 1 stay inside the table
    // because A comes clipped from PrepareLines and Top and Bottom are already moved inwards.
    const TPixel* Around[3] = {Rows[std::size_t(y - 1)], Rows[std::size_t(y)],
                               Rows[std::size_t(y + 1)]};
    for (int x = Left; x <= Right; ++x, ++Out) {
      *Out = Around[1][x]; // keeps the alpha byte of 32-bit pixels
      // Integer path: the nine values are summed and divided by 9 with truncation. Nine values of
      // 100 give 900 / 9 = 100, and a sum of 899 gives 99.
      if (Average) {
        int Blue = 0, Green = 0, Red = 0;
        for (const TPixel* Row : Around)
          for (const TPixel* P = Row + x - 1; P <= Row + x + 1; ++P) {
            Blue += P->Blue;
            Green += P->Green;
            Red += P->Red;
          }
        Out->Blue = std::uint8_t(Blue / 9);
        Out->Green = std::uint8_t(Green / 9);
        Out->Red = std::uint8_t(Red / 9);
        continue;
      }
      double Blue = 0, Green = 0, Red = 0;
      for (int k = 0; k < 9; ++k) {
        // k runs row by row over the neighbourhood. k = 5 gives Around[1][x + 1], the right
        // neighbour, weighted by w5.
        const TPixel& P = Around[k / 3][x - 1 + k % 3];
        const double Weight = W[std::size_t(k)];
        Blue += Weight * P.Blue;
        Green += Weight * P.Green;
        Red += Weight * P.Red;
      }
      // KelRound rounds the scaled sum, and ClampToByte keeps overshooting kernels such as sharpen
      // within 0..255.
      Out->Blue = ClampToByte(KelRound(Blue / WeightSum));
      Out->Green = ClampToByte(KelRound(Green / WeightSum));
      Out->Red = ClampToByte(KelRound(Red / WeightSum));
    }
  }
  // Only blue, green and red are compared, so a pass counts as unchanged even if alpha differs.
  // Every row is copied back whether or not it changed.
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
  // An empty area returns false, so Blur stops its passes at once.
  return RGBA ? ConvolveArea(LinesRGBA, A, Weights) : ConvolveArea(Lines, A, Weights);
}

void TConvolveFilter::Apply(QImage& Bitmap, const TRect& R) {
  // The result of Convolve is not needed here, since only Blur repeats passes.
  Convolve(PrepareLines(Bitmap, R));
}

// Blur -----------------------------------------------------------------------------------------

TBlurFilter::TBlurFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // All ones with the default Amount of 1 select the integer average.
  Weights.fill(1.0f);
}

const TClassInfo& TBlurFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TBlurFilter>("TBlurFilter", &TConvolveFilter::StaticClassInfo())
          .Integer("Amount", &TBlurFilter::Amount, &TBlurFilter::SetAmount, 1)
          .Integer("Steps", &TBlurFilter::Steps, &TBlurFilter::SetSteps, 1)
          .Description("Blur")
          .EditScroll("Steps", 1, 20)
          .EditScroll("Amount", 0, 50)
          .Creatable()
          .Build();
  return Info;
}

void TBlurFilter::SetAmount(int Value) {
  // The centre weight follows Amount, and any value other than 1 moves Blur to the weighted path.
  // Amount 0 leaves the eight neighbours only, with a weight sum of 8.
  Weights[4] = float(Value);
  SetSetting(FAmount, Value);
}

void TBlurFilter::Apply(QImage& Bitmap, const TRect& R) {
  // Blur chooses the row format from the bitmap itself, overriding whatever RGBA was set before.
  RGBA = Bitmap.depth() == 32;
  const TRect A = PrepareLines(Bitmap, R);
  // A pass that changes nothing is a fixed point: further passes would not either.
  for (int Step = 0; Step < std::min(FSteps, MaxSteps); ++Step)
    if (!Convolve(A)) break;
}

// Sharpen, emboss, soften -------------------------------------------------------------------

TSharpenFilter::TSharpenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // Eight neighbours at -0.125 sum to -1, and the centre 2 brings the total to 1, so flat areas
  // keep their values.
  Weights.fill(-0.125f);
  Weights[4] = 2;
}

const TClassInfo& TSharpenFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSharpenFilter>("TSharpenFilter", &TConvolveFilter::StaticClassInfo())
          .Description("Sharpen")
          .Creatable()
          .Build();
  return Info;
}

TEmbossFilter::TEmbossFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  Weights = {0, -1, 0, -1, 1, 1, 0, -1, 0};
}

const TClassInfo& TEmbossFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TEmbossFilter>("TEmbossFilter", &TConvolveFilter::StaticClassInfo())
          .Description("Emboss")
          .Creatable()
          .Build();
  return Info;
}

TSoftenFilter::TSoftenFilter(TCollection* Collection) : TConvolveFilter(Collection) {
  // The weights w4, w5, w7 and w8 sum to 4, giving the rounded mean of the four pixels.
  Weights = {0, 0, 0, 0, 1, 1, 0, 1, 1};
}

const TClassInfo& TSoftenFilter::StaticClassInfo() {
  static const TClassInfo Info =
      TClassBuilder<TSoftenFilter>("TSoftenFilter", &TConvolveFilter::StaticClassInfo())
          .Description("Antialias")
          .Creatable()
          .Build();
  return Info;
}

} // namespace plotiva
