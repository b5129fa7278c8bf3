/*
 * Registers the canvas classes with the shared TClassRegistry instance after first calling
 * RegisterCoreClasses. Pens, brushes, fonts, gradients, shadows, pictures, filters and the 3D view
 * options are registered, in that order.
 */
#include "canvas/Registration.h"

#include "canvas/ChartBrush.h"
#include "canvas/ChartPen.h"
#include "canvas/Filter.h"
#include "canvas/Gradient.h"
#include "canvas/Graphics.h"
#include "canvas/KelFont.h"
#include "canvas/Picture.h"
#include "canvas/View3DOptions.h"
#include "canvas/Shadow.h"
#include "core/ClassRegistry.h"

namespace plotiva {

void RegisterCanvasClasses() {
  // The classes of the layer below are registered before any canvas class.
  RegisterCoreClasses();
  TClassRegistry& R = TClassRegistry::Instance();
  R.Register(TPen::StaticClassInfo());
  R.Register(TBrush::StaticClassInfo());
  R.Register(TFont::StaticClassInfo());
  // Each entry points at a class's static info. Entries are registered in list order.
  for (const TClassInfo* Attribute :
       {&TChartPen::StaticClassInfo(), &TChartHiddenPen::StaticClassInfo(),
        &TDottedGrayPen::StaticClassInfo(), &TDarkGrayPen::StaticClassInfo(),
        &TWhitePen::StaticClassInfo(), &TChartBrush::StaticClassInfo(),
        &TCustomKelGradient::StaticClassInfo(), &TKelGradient::StaticClassInfo(),
        &TSubGradient::StaticClassInfo(), &TKelFontGradient::StaticClassInfo(),
        &TKelShadow::StaticClassInfo(), &TKelEmboss::StaticClassInfo(),
        &TKelFont::StaticClassInfo()})
    R.Register(*Attribute);
  R.Register(TPicture::StaticClassInfo());
  R.Register(TKelPicture::StaticClassInfo());
  // Filter classes are registered by their own routine, between the picture classes and
  // TView3DOptions.
  RegisterFilterClasses();
  R.Register(TView3DOptions::StaticClassInfo());
}

} // namespace plotiva
