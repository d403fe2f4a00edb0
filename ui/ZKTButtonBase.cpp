/*
 * Translates the button face styles to and from their stored names, and answers two questions
 * about a style: whether it lights up under the mouse and how wide its border is. Name lookups
 * walk two small fixed tables in order, the old names first.
 */
#include "ui/ZKTButtonBase.h"

#include <utility>

#include "platform/rtl/Filer.h"
#include "platform/rtl/StrUtils.h"

namespace {

// Each current style once, in enum order. This is the only table ZKTUserButtonStyleName searches,
// so writing a style always gives one of these names.
constexpr std::pair<const char*, TZKTUserButtonStyle> kStyleNames[] = {
    {"ubsWin31", ubsWin31},
    {"ubsWin40", ubsWin40},
    {"ubsTarvel", ubsTarvel},
    {"ubsTarvelFlat", ubsTarvelFlat},
    {"ubsFlat", ubsFlat},
    {"ubsFlatUnColored", ubsFlatUnColored},
    {"ubsNavigator", ubsNavigator},
    {"ubsExplorer", ubsExplorer},
    {"ubsExplorerColored", ubsExplorerColored},
    {"ubsIntegrated", ubsIntegrated},
    {"ubsCombo", ubsCombo},
    {"ubsOffice", ubsOffice},
    {"ubsOfficeTransp", ubsOfficeTransp},
    {"ubsWin40Ext", ubsWin40Ext},
};

// Old names map onto a current style; they are read but never written back.
constexpr std::pair<const char*, TZKTUserButtonStyle> kLegacyNames[] = {
    {"ubsWinXP", ubsWin40},
    {"ubsWinXPCombo", ubsCombo},
    {"ubsWinXPTool", ubsExplorer},
};

bool SameText(const std::string& a, const char* b) { return qf::CompareText(a, b) == 0; }

}  // namespace

bool ZKTUserButtonStyleFromName(const std::string& ident, TZKTUserButtonStyle& style, bool& ctlXP) {
  for (const auto& [name, value] : kLegacyNames) {
    if (SameText(ident, name)) {
      style = value;
      // Only the old names set ctlXP; a current name leaves it as it was.
      ctlXP = true;
      return true;
    }
  }
  for (const auto& [name, value] : kStyleNames) {
    if (SameText(ident, name)) {
      style = value;
      return true;
    }
  }
  return false;
}

std::string ZKTUserButtonStyleName(TZKTUserButtonStyle style) {
  for (const auto& [name, value] : kStyleNames)
    if (value == style) return name;
  // A value that is not in the table gives an empty name.
  return std::string();
}

void ZKTReadUserButtonStyle(qf::TReader& reader, TZKTUserButtonStyle& style, bool& ctlXP) {
  ZKTUserButtonStyleFromName(reader.ReadIdent(), style, ctlXP);
}

bool ZKTIsHotButtonStyle(TZKTUserButtonStyle style) {
  switch (style) {
    case ubsTarvel:
    case ubsTarvelFlat:
    case ubsFlat:
    case ubsNavigator:
    case ubsExplorer:
    case ubsExplorerColored:
    case ubsOffice:
    case ubsOfficeTransp: return true;
    default: return false;
  }
}

int ZKTButtonStyleBorderWidth(int style) {
  // Clearing bit 7 first makes 0x81 read as ubsWin40, which gives 2. Only ubsWin31 has the 3-pixel
  // border.
  switch (style & ~0x80) {
    case ubsWin31: return 3;
    case ubsWin40:
    case ubsTarvel:
    case ubsTarvelFlat:
    case ubsExplorer:
    case ubsIntegrated:
    case ubsWin40Ext: return 2;
    default: return 1;
  }
}

void ZKTClearFaceIndices(TZKTFaceIndices& table) { table.fill(TZKTFaceIndex{}); }
