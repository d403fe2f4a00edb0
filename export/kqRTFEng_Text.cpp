// The RTF engine's text: character formats, escaping, hyperlink fields and
// the positioned text frames of etPositionalAccuracy.
#include <algorithm>
#include <cmath>

#include "export/kqDocUtils.h"
#include "export/kqRTFEng.h"
#include "export/kqRTFSyntax.h"

using kqRTF::Exact;
using kqRTF::Group;
using kqRTF::Twips;
using kqRTF::Word;

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
  auto it = std::search(text.begin(), text.end(), part.begin(), part.end(),
                        [](char16_t a, char16_t b) { return LowerAscii(a) == LowerAscii(b); });
  return it != text.end();
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && ContainsNoCase(text.substr(0, prefix.size()), prefix);
}

// Only ASCII can come out of the escaping, so the page variables can be
// replaced on the escaped text through the engine's wide-string hook.
std::u16string WidenAscii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::string NarrowAscii(std::u16string_view s) {
  std::string result;
  result.reserve(s.size());
  for (char16_t c : s) result += c < 0x80 ? static_cast<char>(c) : '?';
  return result;
}

}  // namespace

// --- Escaping

std::string TkqRTFEngine::Escape(std::string_view S) { return kqRTF::Escape(S); }

std::string TkqRTFEngine::EscapeUnicode(std::u16string_view W) { return kqRTF::EscapeUnicode(W); }

// --- Character formats

std::string TkqRTFEngine::Format(const qf::TFont& Font) {
  std::string result =
      Word("f", FontIndex(Font)) + Word("cf", ColorIndex(Font.Color())) + Word("fs", std::max(2, Font.Size() * 2));
  const qf::TFontStyles style = Font.Style();
  if (style.Contains(qf::fsBold)) result += " \\b";
  if (style.Contains(qf::fsItalic)) result += " \\i";
  if (style.Contains(qf::fsStrikeOut)) result += " \\strike";
  if (style.Contains(qf::fsUnderline)) result += " \\ul";
  return result;
}

std::string TkqRTFEngine::Shading(const qf::TBrush& Brush) {
  if ((qf::ColorToRGB(Brush.Color()) & 0xFFFFFF) == 0xFFFFFF) return "";
  std::string word;
  if (Brush.Style() == qf::bsSolid) {
    word = "\\chshdng10000";
  } else if (const char* hatch = HatchName(Brush.Style())) {
    word = std::string("\\chbgdk") + hatch;
  } else {
    return "";
  }
  return word + Word("chcfpat", ColorIndex(Brush.Color()));
}

// --- Hyperlinks

std::string TkqRTFEngine::Links(std::u16string_view Text) {
  if (!Preferences().ActiveHyperLinks) return EscapeUnicode(Text);
  // Links are looked for in the text itself, not in its escaped form, so
  // that escapes are never taken for parts of a path.
  std::string result;
  std::size_t done = 0, pos = 0;
  std::u16string link;
  while (pos < Text.size() && FindNextLink(Text, pos, link)) {
    result += EscapeUnicode(Text.substr(done, pos - done));
    std::u16string target = link;
    std::u16string prefix;
    if (StartsWithNoCase(link, u"http:") || StartsWithNoCase(link, u"ftp:")) {
      // The scheme is there already.
    } else if (link.find(u'@') != std::u16string::npos) {
      prefix = u"mailto:";
    } else if (link.find(u":\\") != std::u16string::npos) {
      // Inside the field instruction a backslash stands for itself only
      // when doubled.
      target.clear();
      for (char16_t c : link) {
        target += c;
        if (c == u'\\') target += c;
      }
    } else {
      prefix = u"http://";
    }
    const std::string instruction =
        Group("\\*\\fldinst " + Group("HYPERLINK \"" + EscapeUnicode(prefix + target) + "\""));
    const std::string shown = Group("\\ul" + Word("cf", ColorIndex(0xFF0000)) + " " + EscapeUnicode(link));
    result += Group("\\field" + instruction + Group("\\fldrslt " + shown));
    // FindNextLink never gives an empty link, so the scan moves on.
    pos += link.size();
    done = pos;
  }
  result += EscapeUnicode(Text.substr(std::min(done, Text.size())));
  return result;
}

std::string TkqRTFEngine::EncodeItemText(const TkqTextItem& Item, std::u16string Text) {
  // The text of a PDF page is the document's own: what looks like an engine
  // variable in it stays as it is.
  return EncodeText(std::move(Text), Item.Flags[kqTextFromMetafile] != 1);
}

std::string TkqRTFEngine::EncodeText(std::u16string Text, bool MayHoldVariables) {
  // Every variable starts with "<%"; a text without one is left alone at
  // no cost.
  const bool mayHoldVariables = MayHoldVariables && Text.find(u"<%") != std::u16string::npos;
  if (mayHoldVariables) Text = ReplaceVariables(Text, false);
  std::string result = Links(Text);
  // Page numbers are put in after the escaping: in headers and footers they
  // are RTF fields, which must not be escaped as text.
  if (mayHoldVariables && Preferences().CalculateVariables() && result.find("<%") != std::string::npos) {
    result = NarrowAscii(ReplacePageVariables(WidenAscii(result)));
  }
  return result;
}

// --- Fitting text to the page's advances

TkqRTFEngine::FontMeasures& TkqRTFEngine::Measures(const qf::TFont& Font) {
  std::string key = Font.Name() + '\x1f' + std::to_string(Font.Charset()) + '\x1f' + std::to_string(Font.Size());
  for (qf::TFontStyle style : {qf::fsBold, qf::fsItalic}) key += Font.Style().Contains(style) ? '1' : '0';
  return measures_[key];
}

std::vector<double> TkqRTFEngine::CharPoints(const qf::TFont& Font, std::u16string_view Text) {
  std::unordered_map<char16_t, double>& known = Measures(Font).Points;
  std::u16string missing;
  for (char16_t c : Text) {
    if (!known.count(c) && missing.find(c) == std::u16string::npos) missing += c;
  }
  if (!missing.empty()) {
    const std::vector<double> measured = kqMeasureCharPoints(Font, missing);
    for (std::size_t i = 0; i < missing.size(); ++i) known[missing[i]] = measured[i];
  }
  std::vector<double> points;
  points.reserve(Text.size());
  for (char16_t c : Text) points.push_back(known[c]);
  return points;
}

std::string TkqRTFEngine::FittedText(const qf::TFont& Font, bool MayHoldVariables, std::u16string_view Text,
                                     const double* Advances, TextFit& Fit) {
  std::vector<double> natural = CharPoints(Font, Text);
  // The page's advances; one beyond any page counts as none.
  std::vector<double> dx(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) dx[i] = std::isfinite(Advances[i]) ? Advances[i] : 0;
  const double em = 20.0 * std::max(Font.Size(), 1);  // twips
  std::string out;
  bool afterWord = false;  // a control word needs its delimiting blank
  auto word = [&](const std::string& control) {
    out += control;
    afterWord = true;
  };
  if (!Fit.KerningOff) {
    // Pair kerning would move characters by amounts the measure leaves out.
    word("\\kerning0");
    Fit.KerningOff = true;
  }
  // Readers do not narrow characters by negative spacing reliably (not the
  // last of a run, never past its ink): text that the stand-in family makes
  // wider than the page is narrowed by scaling its characters instead, to
  // no more than the room it has. Spacing then only widens.
  // A run of blanks goes out as its first blank (below).
  double page = Fit.Lag, width = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    page += dx[i] * TwipsPerUnit;
    if (i == 0 || Text[i] != u' ' || Text[i - 1] != u' ') width += natural[i] * 20;
  }
  int scale = 100;
  if (width > page && page > 0) scale = std::max(50, static_cast<int>(std::floor(100 * page / width)));
  if (scale != Fit.Scale) {
    word(Word("charscalex", scale));
    Fit.Scale = scale;
  }
  for (double& points : natural) points *= scale / 100.0;
  // How much a word may be spaced out: a little, unless the page itself
  // spaces its letters out (a heading set with wide tracking).
  double wordsPage = 0, wordsWidth = 0;
  int wordsCharacters = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u' ') continue;
    wordsPage += dx[i] * TwipsPerUnit;
    wordsWidth += natural[i] * 20;
    if (!IsLowSurrogate(Text[i])) ++wordsCharacters;
  }
  const double tracking = wordsCharacters > 0 ? (wordsPage - wordsWidth) / wordsCharacters : 0;
  // Readers space characters out by 1584 points at most.
  constexpr double kMostSpacing = 31680.0;
  const double mostInWords = std::min(tracking > 0.1 * em ? tracking + 0.05 * em : 0.05 * em, kMostSpacing);

  // Word by word and blanks by blanks: each takes the spacing that ends it
  // where the page ends it. A word is spaced out a little at most (letters
  // further apart read as words of their own); the blanks after it take
  // what is left, as justified text does. What one leaves over (rounding
  // included) is made up by the next, so the error never adds up along the
  // line.
  for (std::size_t start = 0; start < Text.size();) {
    const bool blank = Text[start] == u' ';
    std::size_t end = start;
    double advance = 0, naturalWidth = 0;
    int characters = 0;
    for (; end < Text.size() && (Text[end] == u' ') == blank; ++end) {
      advance += dx[end] * TwipsPerUnit;
      naturalWidth += natural[end] * 20;
      if (!IsLowSurrogate(Text[end])) ++characters;
    }
    // A run of blanks goes out as one blank spaced to the run's whole
    // advance: LibreOffice sets spaced blanks that follow one another
    // wider than their spacing says (twice the spacing each, and more),
    // where a single one comes out exact.
    const int blanks = characters;
    if (blank && blanks > 1) {
      naturalWidth = natural[start] * 20;
      characters = 1;
    }
    const double wanted = characters > 0 ? (Fit.Lag + advance - naturalWidth) / characters : 0.0;
    const double mostInBlanks = std::min(2 * em * blanks, kMostSpacing);
    const int spacing = static_cast<int>(std::lround(std::clamp(wanted, 0.0, blank ? mostInBlanks : mostInWords)));
    if (spacing != Fit.Spacing) {
      word(Word("expndtw", spacing));
      Fit.Spacing = spacing;
    }
    if (afterWord) out += ' ';
    afterWord = false;
    out += blank ? std::string(" ") : EncodeText(std::u16string(Text.substr(start, end - start)), MayHoldVariables);
    Fit.Lag += advance - naturalWidth - static_cast<double>(characters) * spacing;
    start = end;
  }
  return out;
}

// --- Positioned text

std::size_t TkqRTFEngine::PositionHash::operator()(const Position& p) const noexcept {
  std::size_t h = std::hash<std::u16string>()(p.text);
  h ^= std::hash<double>()(p.x) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h ^= std::hash<double>()(p.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

bool TkqRTFEngine::AlreadyWritten(const std::u16string& Text, double X, double Y) {
  return !writtenItems_.insert(Position{Text, X, Y}).second;
}

void TkqRTFEngine::AddToLine(TkqTextItem& Item, const std::u16string& Text) {
  FontMeasures& measures = Measures(Item.Font);
  if (measures.Ascent < 0) measures.Ascent = kqFontAscent(Item.Font);
  const double baseline = Item.Y + measures.Ascent;
  const double em = std::max(Item.Font.Size(), 1) * 20 / TwipsPerUnit;  // engine pixels
  // A part joins the line when it is drawn where the line ends, give or
  // take a wide word space, on the same baseline in a font of about the
  // same size: a raised or lowered smaller font (an index, a footnote
  // mark) keeps its own frame and place.
  const double gap = Item.X - line_.End;
  const bool joins = line_.Open && line_.Band == CurrentBand() && std::abs(Item.Font.Size() - line_.Size) <= 1 &&
                     std::abs(baseline - line_.Baseline) <= 0.25 * em && gap >= -0.1 * em && gap <= em;
  LinePart part;
  part.Font = std::make_unique<qf::TFont>();
  part.Font->Assign(&Item.Font);
  // The shading's colour is asked before the font's (see ColorIndex).
  const std::string shading = Shading(Item.Brush);
  part.Format = Format(Item.Font) + shading;
  part.MayHoldVariables = Item.Flags[kqTextFromMetafile] != 1;
  part.Text = Text;
  for (std::size_t i = 0; i < Text.size(); ++i) part.Dx.push_back(std::isfinite(Item.Dx[i]) ? Item.Dx[i] : 0);
  line_.End = Item.X;
  for (double dx : part.Dx) line_.End += dx;
  if (joins) {
    LinePart& previous = line_.Parts.back();
    if (gap >= 0.1 * em && previous.Text.back() == u' ') {
      // A blank ends the line already: it takes the gap, and the text gets
      // no blank the page does not have.
      previous.Dx.back() += gap;
    } else if (gap >= 0.1 * em && part.Text.front() == u' ') {
      part.Dx.front() += gap;
    } else if (gap >= 0.1 * em) {
      // The page leaves a word space between the parts: a blank stands for
      // it, for whoever reads the text, spaced to end where it ends. Spacing
      // widens a blank but does not narrow it, so it goes with the part
      // whose font has the narrower blank.
      if (CharPoints(*part.Font, u" ")[0] <= CharPoints(*previous.Font, u" ")[0]) {
        part.Text.insert(part.Text.begin(), u' ');
        part.Dx.insert(part.Dx.begin(), gap);
      } else {
        previous.Text += u' ';
        previous.Dx.push_back(gap);
      }
    } else {
      previous.Dx.back() += gap;
    }
    line_.Top = std::min(line_.Top, Item.Y);
  } else {
    CloseLine();
    line_.Open = true;
    line_.Band = CurrentBand();
    line_.Top = Item.Y;
    line_.X = Item.X;
    line_.Baseline = baseline;
    line_.Size = Item.Font.Size();
  }
  line_.Parts.push_back(std::move(part));
}

void TkqRTFEngine::CloseLine() {
  if (!line_.Open) return;
  line_.Open = false;
  std::string frame = "{\\pard\\pvpg\\phpg" + Twips("posy", line_.Top) + Twips("posx", line_.X) + "\\overlay" +
                      line_.Parts.front().Format + " ";
  TextFit lineFit;
  for (std::size_t k = 0; k < line_.Parts.size(); ++k) {
    const LinePart& part = line_.Parts[k];
    if (k == 0) {
      // The first part stands in the frame itself: the paragraph mark takes
      // its format.
      frame += FittedText(*part.Font, part.MayHoldVariables, part.Text, part.Dx.data(), lineFit);
      continue;
    }
    // The others each in a group, its format set anew (\plain: nothing of
    // the first part's, its weight say, carries over); how far the text
    // lags carries on.
    TextFit fit;
    fit.Lag = lineFit.Lag;
    frame += Group("\\plain" + part.Format + " " +
                   FittedText(*part.Font, part.MayHoldVariables, part.Text, part.Dx.data(), fit));
    lineFit.Lag = fit.Lag;
  }
  line_.Parts.clear();
  AppendToBand(line_.Band, frame + "\\par}");
}

void TkqRTFEngine::RenderTextItem(TkqTextItem& Item) {
  if (Item.Lines.Count() == 0) return;
  const std::u16string text = Item.Text();
  const Position here{text, Item.X, Item.Y};
  if (RemoveDuplicates && AlreadyWritten(text, Item.X, Item.Y)) return;
  // The same string drawn again at the same place makes text look bold.
  if (hasLast_ && last_ == here) return;
  last_ = here;
  hasLast_ = true;

  if (Item.Angle != 0) {
    if (std::unique_ptr<qf::TBitmap> picture = MakeRotatedTextBitmap(Item)) RenderGraphic(*picture, Item.X, Item.Y);
    return;
  }
  // Text with the page's advances, unclipped, goes into lines.
  if (!Item.Clipped && !text.empty() && Item.Dx.size() >= text.size()) {
    AddToLine(Item, text);
    return;
  }

  // The shading's colour is asked before the font's (see ColorIndex).
  const std::string shading = Shading(Item.Brush);
  std::string frame = "{\\pard\\pvpg\\phpg" + Twips("posy", Item.Y) + Twips("posx", Item.X) + "\\overlay" +
                      Format(Item.Font) + shading + " ";
  std::u16string shown = text;
  if (Item.Clipped) {
    const TkqFloatRect& clip = Item.ClipRect;
    const double width = std::fabs(clip.Right - clip.Left);
    frame += Exact("absh", ToTwips(std::fabs(clip.Bottom - clip.Top))) + Twips("absw", width) + " ";
    // Characters are taken while what is taken so far is narrower than the
    // clip, measured in the text's own font; a surrogate pair stays whole.
    const std::vector<int> widths = kqMeasureCharWidths(Item.Font, text);
    std::size_t taken = 0;
    double used = 0;
    while (taken < text.size() && used < width) {
      const std::size_t length = IsHighSurrogate(text[taken]) && taken + 1 < text.size() ? 2 : 1;
      for (std::size_t k = 0; k < length; ++k) used += widths[taken + k];
      taken += length;
    }
    shown = text.substr(0, taken);
  }
  if (Item.Dx.size() >= shown.size()) {
    TextFit fit;
    frame += FittedText(Item.Font, Item.Flags[kqTextFromMetafile] != 1, shown, Item.Dx.data(), fit);
  } else {
    frame += EncodeItemText(Item, shown);
  }
  WriteText(frame + "\\par}");
}
