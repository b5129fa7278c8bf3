// Fixtures of the canvas tests: a screen canvas drawing into its own buffer, and
// a text map of a part of an image for pixel-exact comparisons.
#pragma once

#include "canvas/KelCanvas3D.h"
#include "canvas/RecordingCanvas.h"
#include "canvas/View3DOptions.h"
#include "support/TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace plotiva::test {

// A 2D screen canvas with a white buffer of W by H pixels and the default state.
struct TScreen {
  TScreen(int W, int H) {
    Canvas.InitWindow(nullptr, nullptr, clWhite, false, MakeRect(0, 0, W, H));
    Canvas.ResetState();
  }
  // A copy of what was drawn so far.
  QImage Snapshot() {
    Canvas.Handle()->Flush();
    return Canvas.Bitmap()->copy();
  }
  TKelCanvas3D Canvas;
};

// A recording canvas over the chart rectangle (0,0,400,300) with depth 100, in
// the default orthogonal 45-degree view (3D) or flat.
struct TRecorder {
  explicit TRecorder(bool Is3D = true) {
    Init(Is3D);
    Canvas.ResetState();
  }
  void Init(bool Is3D = true) {
    const TRect R = MakeRect(0, 0, 400, 300);
    Canvas.InitWindow(nullptr, &Options, clWhite, Is3D, R);
    Canvas.Projection(100, R, R);
  }
  // Switches to the rotated view without perspective.
  void Rotated(int Rotation, int Elevation) {
    Options.SetOrthogonal(false);
    Options.SetRotation(Rotation);
    Options.SetElevation(Elevation);
    Options.SetPerspective(0);
    Init();
  }
  // Points of the last call of Op.
  TPointArray Last(const QString& Op) const { return Canvas.CallsOf(Op).back().Points; }
  TView3DOptions Options;
  TRecordingCanvas Canvas;
};

inline TPointArray Pts(std::initializer_list<TPoint> P) {
  return TPointArray(P);
}

// One character per pixel of the rectangle (X0..X1-1, Y0..Y1-1): the legend's
// character for known colours, '?' for others.
inline std::vector<std::string> PixelMap(const QImage& Image, int X0, int Y0, int X1, int Y1,
                                         const std::map<TColor, char>& Legend) {
  std::vector<std::string> Rows;
  for (int Y = Y0; Y < Y1; ++Y) {
    std::string Row;
    for (int X = X0; X < X1; ++X) {
      const auto It = Legend.find(PixelColor(Image, X, Y));
      Row += It == Legend.end() ? '?' : It->second;
    }
    Rows.push_back(Row);
  }
  return Rows;
}

inline const std::map<TColor, char>& BasicLegend() {
  static const std::map<TColor, char> Legend = {{clWhite, '.'}, {clBlack, '#'},  {clRed, 'r'},
                                                {clBlue, 'b'},  {clYellow, 'y'}, {clLime, 'g'}};
  return Legend;
}

} // namespace plotiva::test
