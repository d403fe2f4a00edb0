#include "app/qfdMain.h"

#include <cmath>
#include <utility>

#include "pdf/kqConsts.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Process.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// The wizard's paper list, compared exactly and in this order.
void SetPaperSize(TkqRTFEngine& engine, const std::string& text) {
  static const std::pair<const char*, TkqPaperSize> kPapers[] = {
      {"A3", TkqPaperSize::A3},        {"A4", TkqPaperSize::A4}, {"A5", TkqPaperSize::A5},
      {"B4", TkqPaperSize::B4},        {"B5", TkqPaperSize::B5}, {"ISO-B4", TkqPaperSize::ISOB4},
      {"Letter", TkqPaperSize::Letter}};
  for (const auto& [name, size] : kPapers) {
    if (text == name) {
      engine.Page().SetPaperSize(size);
      return;
    }
  }
}

}  // namespace

void SetUpConversionEngine(TkqRTFEngine& engine) {
  engine.SetMeasurementUnit(TkqUnitType::muMM);
  engine.SetReferencePoint(rpBand);
  qf::TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  font.SetCharset(qf::RUSSIAN_CHARSET);
  engine.SetFont(font);
  engine.ImageSettings().SetSourceDPI(96);
  engine.ImageSettings().SetOutputImageFormat(ifJPEG);
  engine.ImageSettings().ImagePixelFormat = qf::pfDevice;
  engine.Page().BinNumber = 0;
  TkqRTFPreferences& preferences = engine.Preferences();
  preferences.SetOpenAfterCreate(false);
  preferences.SetProcessAfterEachPage(true);
  preferences.SetShowSetupDialog(false);
  preferences.GraphicDataInBinary = true;
}

void ApplyConversionOptions(TkqRTFEngine& engine, const TqfdConversionOptions& options) {
  qf::HDC screen = qf::GetDC(nullptr);
  engine.SetInputXRes(qf::GetDeviceCaps(screen, qf::LOGPIXELSX));
  engine.SetInputYRes(qf::GetDeviceCaps(screen, qf::LOGPIXELSY));
  qf::ReleaseDC(nullptr, screen);
  engine.SetInputYRes(ConversionInputYRes(engine.InputYRes()));

  engine.DocumentEncodingType = options.Mode == 1 ? etPositionalAccuracy : etEaseOfEditing;
  engine.Preferences().MetafileAsImage = options.Mode == 3;
  SetPaperSize(engine, options.PaperSize);
  engine.ImageSettings().SetJPEGQuality(options.JPEGQuality);
}

bool LoadConversionDocument(TkqPDFDocument& document, const std::string& fileName) {
  bool loaded = false;
  try {
    loaded = document.LoadFromFile(fileName);
    qf::EmptyWorkingSet();
  } catch (const std::exception& e) {
    if (document.OnWarning) document.OnWarning(&document, e.what());
    return false;
  }
  return loaded && document.PageCount() > 0;
}

void SetConversionOrientation(TkqRTFEngine& engine, TkqPDFDocument& document) {
  const TkqPageSize size = document.GetPageSize(1, muPoints);
  double width = std::abs(size.Width), height = std::abs(size.Height);
  const int turn = ((document.GetPageRotation(1) % 360) + 360) % 360;
  if (turn == 90 || turn == 270) std::swap(width, height);
  engine.Page().SetOrientation(width > height ? qf::poLandscape : qf::poPortrait);
}

void BeginConversion(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName) {
  // The engine writes FileName + "." + FileExtension.
  const std::string extension = qf::ExtractFileExt(outputName);
  engine.FileExtension = extension.empty() ? std::string() : extension.substr(1);
  engine.SetFileName(outputName);
  SetConversionOrientation(engine, document);
  engine.DestroyComponents();
  engine.BeginDoc();
}

bool ConvertNextPage(TkqRTFEngine& engine, TkqPDFDocument& document, int pageIndex) {
  SetConversionOrientation(engine, document);
  // BeginDoc opened the first page.
  if (pageIndex > 0) engine.NewPage();
  engine.SetActivePage(engine.PageCount());
  // Each page is drawn as page 1 of what is left of the document: what is
  // told while it is drawn names its place in the whole document.
  const auto told = document.OnWarning;
  const std::string page = "Page " + std::to_string(pageIndex + 1) + ": ";
  if (told) {
    document.OnWarning = [&told, &page](TkqCustomPDFDocument* sender, const std::string& text) {
      told(sender, page + text);
    };
  }
  bool drawn = true;
  try {
    document.RenderPage(1, *engine.Canvas(), 1, 0);
  } catch (const std::exception& e) {
    drawn = false;
    if (document.OnWarning) document.OnWarning(&document, e.what());
  } catch (...) {
    drawn = false;
  }
  document.OnWarning = told;  // every failure of the drawing was caught above
  document.DeletePages("1");
  qf::EmptyWorkingSet();
  return drawn;
}

TqfdConversionResult ConvertDocument(TkqRTFEngine& engine, TkqPDFDocument& document, const std::string& outputName) {
  TqfdConversionResult result;
  // A failure ends the document it leaves open, as an aborted one; the
  // first failure is the one to report (ScopeFail drops a second).
  qf::ScopeFail abort([&engine] {
    if (!engine.DocumentOpen()) return;
    engine.SetAbortPending(true);
    engine.EndDoc();
  });
  const int total = document.PageCount();
  BeginConversion(engine, document, outputName);
  for (int done = 0; done < total; ++done) {
    if (!ConvertNextPage(engine, document, done)) ++result.FailedPages;
    result.Failures += document.PageFailures;
    ++result.Pages;
  }
  engine.EndDoc();
  // The engine processes each page's recording as the next page opens,
  // and the last one at EndDoc.
  result.Failures += engine.Failures;
  return result;
}
