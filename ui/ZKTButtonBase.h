#pragma once
// The face styles of the library's small buttons and what they imply.
#include <array>
#include <cstdint>
#include <string>

enum TZKTUserButtonStyle {
  ubsWin31,
  ubsWin40,
  ubsTarvel,
  ubsTarvelFlat,
  ubsFlat,
  ubsFlatUnColored,
  ubsNavigator,
  ubsExplorer,
  ubsExplorerColored,
  ubsIntegrated,
  ubsCombo,
  ubsOffice,
  ubsOfficeTransp,
  ubsWin40Ext,
};

namespace qf {
class TReader;
}

// The style named `ident`, old names included: ubsWinXP, ubsWinXPCombo and
// ubsWinXPTool become ubsWin40, ubsCombo and ubsExplorer and set `ctlXP`.
// An unknown name gives false and leaves `style` alone.
bool ZKTUserButtonStyleFromName(const std::string& ident, TZKTUserButtonStyle& style, bool& ctlXP);
std::string ZKTUserButtonStyleName(TZKTUserButtonStyle style);
// Reads a style property from a form resource, old names included (they set
// `ctlXP`); an unknown name is read and skipped, and `style` keeps its value.
void ZKTReadUserButtonStyle(qf::TReader& reader, TZKTUserButtonStyle& style, bool& ctlXP);

// Styles that light up under the mouse.
bool ZKTIsHotButtonStyle(TZKTUserButtonStyle style);
// Width of the style's border; bit 7 of the value is ignored.
int ZKTButtonStyleBorderWidth(int style);

struct TZKTFaceIndex {
  std::int16_t ListIndex = 0;
  std::int16_t ImageIndex = 0;
};
using TZKTFaceIndices = std::array<TZKTFaceIndex, 9>;

void ZKTClearFaceIndices(TZKTFaceIndices& table);
