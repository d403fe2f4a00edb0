#pragma once
// Showing a long path in a narrow place.
#include <string>

namespace qf {

class TCanvas;

// `fileName` as it fits into `maxWidth` pixels of `canvas`'s font: leading
// folders give way to ".../" one by one (drive-less paths keep their leading
// "/" out of the count); when even ".../name" is too wide, that is returned.
std::string MinimizeName(const std::string& fileName, TCanvas& canvas, int maxWidth);

}  // namespace qf
