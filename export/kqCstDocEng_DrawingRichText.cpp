// The rich-text drawing calls: the text is read once and laid out page by
// page on the page canvas, each page going on from the first character the
// one before could not hold.
#include <algorithm>

#include "export/kqCstDocEng.h"
#include "export/kqRichTextLayout.h"

void TkqCustomDocumentEngine::DrawRichText(const std::string& RichText, int StartChar, qf::TColor BackColor,
                                           int EndChar, double Left, double Top, double Right, double Bottom) {
  if (!documentOpen_ || !Canvas()) return;
  TkqRichText text;
  try {
    text = TkqRichText::Read(RichText);
  } catch (const ERichTextError& error) {
    ReportError<ERichTextError>(error.what());
    return;
  }
  const TkqFloatRect rect{ToPixelsX(Left), ToPixelsY(Top), ToPixelsX(Right), ToPixelsY(Bottom)};
  const int length = text.Length();
  const int end = EndChar < 0 || EndChar > length ? length : EndChar;
  int from = std::clamp(StartChar, 0, end);
  while (qf::TCanvas* canvas = Canvas()) {
    if (BackColor != qf::clWhite) {
      canvas->Brush().SetStyle(qf::bsSolid);
      canvas->Brush().SetColor(BackColor);
      canvas->FillRect(qf::Rect(static_cast<int>(rect.Left), static_cast<int>(rect.Top), static_cast<int>(rect.Right),
                                static_cast<int>(rect.Bottom)));
    }
    const int next = kqFormatRichText(*canvas, text, rect, from, end);
    // A page that could take nothing (a line taller than the rectangle)
    // would be followed by as many empty ones for ever.
    if (next >= end || next <= from) break;
    NewPage();
    from = next;
  }
}

void TkqCustomDocumentEngine::DrawRichTextStream(qf::TStream& Stream, int StartChar, qf::TColor BackColor, int EndChar,
                                                 double Left, double Top, double Right, double Bottom) {
  if (!documentOpen_ || !Canvas()) return;
  const std::int64_t size = Stream.Size();
  if (size < 0 || static_cast<std::uint64_t>(size) > kqMaxRichTextBytes) {
    ReportError<ERichTextError>("The rich text is too large");
    return;
  }
  std::string data(static_cast<std::size_t>(size), '\0');
  Stream.SetPosition(0);
  data.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, Stream.Read(data.data(), size))));
  DrawRichText(data, StartChar, BackColor, EndChar, Left, Top, Right, Bottom);
}
