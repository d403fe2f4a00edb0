#pragma once
// The screen as the system sees it. Resolution is fixed at 96 pixels per inch
// on every machine, headless or not, so that every conversion gives the same
// result everywhere.
namespace qf {

class TScreen {
 public:
  int PixelsPerInch = 96;
};

TScreen& Screen();

}  // namespace qf
