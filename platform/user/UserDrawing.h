#pragma once
// The drawing helpers of the windowing library in the original platform's
// shape: 3D edges, the check-box and radio-button glyphs, the focus
// rectangle and formatted text. They draw on any device context of the
// drawing layer with its calls, so they work the same on a raster DC and
// into a metafile. Colours come from the system colour table (SysColors.h).
#include "platform/gdi/Gdi.h"

namespace qf {

// ---- DrawEdge ----

enum : UINT {
  BDR_RAISEDOUTER = 0x0001,
  BDR_SUNKENOUTER = 0x0002,
  BDR_RAISEDINNER = 0x0004,
  BDR_SUNKENINNER = 0x0008,
  BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER,
  BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER,
  BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
  EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
  EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
};

enum : UINT {
  BF_LEFT = 0x0001,
  BF_TOP = 0x0002,
  BF_RIGHT = 0x0004,
  BF_BOTTOM = 0x0008,
  BF_TOPLEFT = BF_TOP | BF_LEFT,
  BF_TOPRIGHT = BF_TOP | BF_RIGHT,
  BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT,
  BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT,
  BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM,
  BF_DIAGONAL = 0x0010,
  BF_MIDDLE = 0x0800,  // fill the inside
  BF_SOFT = 0x1000,    // the lighter top-left colour outside (buttons)
  BF_ADJUST = 0x2000,  // shrink the rectangle to the inside of the edge
  BF_FLAT = 0x4000,    // one colour per layer: shadow outside, face inside
  BF_MONO = 0x8000,    // one colour per layer: window frame outside, window inside
};

// Draws the layers of `edge` (outer, then inner, each one pixel wide) along
// the sides of `rect` that `flags` names. Each layer paints its top and left
// sides in one colour, then its bottom and right sides in the other, so the
// top-right and bottom-left corner pixels take the bottom-right colour. An
// absent layer takes no room. Diagonal edges are not drawn (FALSE).
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// ---- DrawFrameControl ----

enum : UINT { DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4, DFC_POPUPMENU = 5 };
enum : UINT {
  DFCS_BUTTONCHECK = 0x0000,
  DFCS_BUTTONRADIOIMAGE = 0x0001,
  DFCS_BUTTONRADIOMASK = 0x0002,
  DFCS_BUTTONRADIO = 0x0004,
  DFCS_BUTTON3STATE = 0x0008,
  DFCS_BUTTONPUSH = 0x0010,
  DFCS_SCROLLUP = 0x0000,
  DFCS_SCROLLDOWN = 0x0001,
  DFCS_SCROLLLEFT = 0x0002,
  DFCS_SCROLLRIGHT = 0x0003,
  DFCS_SCROLLCOMBOBOX = 0x0005,
  DFCS_INACTIVE = 0x0100,
  DFCS_PUSHED = 0x0200,
  DFCS_CHECKED = 0x0400,
  DFCS_TRANSPARENT = 0x0800,
  DFCS_HOT = 0x1000,
  DFCS_ADJUSTRECT = 0x2000,
  DFCS_FLAT = 0x4000,
  DFCS_MONO = 0x8000,
};

// Draws a button part: a check box or radio button glyph in the square of
// the smaller side of `rect`, centred in it (the classic 13 x 13 look; the
// radio glyph is 12 x 12 at the square's top left for squares of 12 and 13
// and scaled for others), or a push-button face filling `rect`. The check
// box frame is a sunken edge (DFCS_FLAT and DFCS_MONO: the flat and mono
// edges); a flat radio button has one shadow ring, a mono one a window-frame
// ring. Inactive and pushed glyphs have a face-coloured well, and an
// inactive mark is in the shadow colour. Pixels of the square outside the
// round radio glyph are left as they were. DFC_SCROLL draws a push-button
// face filling `rect` with a solid arrow centred on it (DFCS_SCROLLCOMBOBOX
// points down), moved a pixel down and right when pushed, and in the
// shadow colour over a highlight copy when inactive. Other control types
// are not drawn (FALSE).
BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);

// ---- DrawFocusRect ----

// Inverts every other pixel of the one-pixel frame of `rect` by the DC's
// text and background colours (a monochrome pattern: pixels whose x + y is
// odd take the background colour, the others the text colour, XORed onto
// what is there), so drawing it twice restores the picture. With a black
// text colour and a white background the dots are a plain inversion.
BOOL DrawFocusRect(HDC dc, const RECT* rect);

// ---- DrawText ----

enum : UINT {
  DT_TOP = 0x00000000,
  DT_LEFT = 0x00000000,
  DT_CENTER = 0x00000001,
  DT_RIGHT = 0x00000002,
  DT_VCENTER = 0x00000004,
  DT_BOTTOM = 0x00000008,
  DT_WORDBREAK = 0x00000010,
  DT_SINGLELINE = 0x00000020,
  DT_EXPANDTABS = 0x00000040,
  DT_TABSTOP = 0x00000080,
  DT_NOCLIP = 0x00000100,
  DT_EXTERNALLEADING = 0x00000200,
  DT_CALCRECT = 0x00000400,
  DT_NOPREFIX = 0x00000800,
  DT_INTERNAL = 0x00001000,
  DT_EDITCONTROL = 0x00002000,
  DT_PATH_ELLIPSIS = 0x00004000,
  DT_END_ELLIPSIS = 0x00008000,
  DT_MODIFYSTRING = 0x00010000,
  DT_RTLREADING = 0x00020000,
  DT_WORD_ELLIPSIS = 0x00040000,
  DT_NOFULLWIDTHCHARBREAK = 0x00080000,
  DT_HIDEPREFIX = 0x00100000,
  DT_PREFIXONLY = 0x00200000,
};

struct DRAWTEXTPARAMS {
  UINT cbSize = sizeof(DRAWTEXTPARAMS);
  int iTabLength = 0;  // in average character widths
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;  // out: characters processed
};

// Formats `text` (`count` characters, or up to a NUL when count is -1) in
// `rect` with the DC's font, text colour and background mode, and draws it
// (or with DT_CALCRECT only measures it, setting rect's right and bottom).
// Returns the height of the text (one line for no text, which measures as
// an empty rectangle); with DT_VCENTER or DT_BOTTOM on a single line, the
// offset from rect's top to the bottom of the text. 0 on failure.
//
// Lines end at CR, LF or CR LF (unless DT_SINGLELINE; a break at the end
// of the text starts no empty line). A vertically centred line keeps an odd
// spare pixel above it. DT_WORDBREAK breaks
// them after the last space that fits; a word wider than the line stays
// whole unless DT_EDITCONTROL is given, which breaks it after its last
// character that fits and also leaves out a last line that would be cut
// at the bottom. "&" underlines the next character, "&&" shows one "&" and a
// "&" at the end shows itself
// (DT_NOPREFIX: no such processing; DT_HIDEPREFIX: no underline;
// DT_PREFIXONLY: the underline alone). DT_EXPANDTABS sets tab stops every
// eight average character widths (DT_TABSTOP: bits 8 to 15 of the format
// give the number; they are then no flags). DT_END_ELLIPSIS shortens the
// last line, when it does not fit, to its longest start that fits with
// "..." after it (other lines are cut at the edge); DT_WORD_ELLIPSIS does so
// to every line. DT_PATH_ELLIPSIS takes the characters out of the middle
// of a line instead, keeping
// the file name after the last "\" or "/" (with neither, "..." goes before
// the whole text). DT_RTLREADING is accepted.
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);
int DrawTextExW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
// The byte forms read the text in the code page of the selected font's
// charset, as the other byte-string text calls do (1252 for ANSI fonts).
int DrawTextA(HDC dc, const char* text, int count, RECT* rect, UINT format);
int DrawTextExA(HDC dc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// ---- sounds ----

// There is no system sound to play; the call succeeds silently.
inline BOOL MessageBeep(UINT) { return TRUE; }

}  // namespace qf
