// Scope guards of a chart paint: whatever a drawing step or an event handler
// throws, AutoRepaint is restored. The canvas's own scopes (element groups, clips,
// the front plane) come with this header, as every paint uses them.
#pragma once

#include "canvas/CanvasScopes.h"

namespace plotiva {

class TCanvas3D;
class TCustomKelPanel;

// Switches AutoRepaint off for the scope.
class TAutoRepaintOff {
public:
  explicit TAutoRepaintOff(TCustomKelPanel& Panel);
  TAutoRepaintOff(const TAutoRepaintOff&) = delete;
  TAutoRepaintOff& operator=(const TAutoRepaintOff&) = delete;
  ~TAutoRepaintOff();

private:
  TCustomKelPanel& FPanel;
  bool FSaved;
};

// Lets the panel draw through Canvas (not owned) for the scope; the panel's own
// canvas comes back afterwards, untouched and owned as before.
class TCanvasLoan {
public:
  TCanvasLoan(TCustomKelPanel& Panel, TCanvas3D& Canvas);
  TCanvasLoan(const TCanvasLoan&) = delete;
  TCanvasLoan& operator=(const TCanvasLoan&) = delete;
  ~TCanvasLoan();

private:
  TCustomKelPanel& FPanel;
  TCanvas3D* FSaved;
};

} // namespace plotiva
