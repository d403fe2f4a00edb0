#pragma once
// Printer settings that page descriptions share with the printing system.
namespace qf {

enum TPrinterOrientation { poPortrait, poLandscape };

}  // namespace qf
