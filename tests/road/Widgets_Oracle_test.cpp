// Filled forms from a real producer against independent readers: the field
// values that qpdf reports are the texts and marks the page metafile shows
// at the widget rectangles, and what the appearance streams fill lies where
// mupdf's drawing trace fills.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/kqMetafileProcessor.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/MetafileSupport.h"
#include "tests/support/MupdfTrace.h"
#include "tests/support/Oracles.h"
#include "tests/support/Shell.h"
#include "tests/support/WidgetSupport.h"

namespace {

using qf::testutil::Quote;
using rendertest::DrawOp;
using rendertest::Px;
using rendertest::TextRun;

// A rectangle in device pixels with y growing downward, so top is at most bottom. Holds is
// inclusive and widens every side by slack, so a point on an edge, or up to slack beyond it,
// counts as inside.
struct DeviceRect {
  double left, top, right, bottom;
  bool Holds(double x, double y, double slack) const {
    return x >= left - slack && x <= right + slack && y >= top - slack && y <= bottom + slack;
  }
};

// qpdf's view of one field's widget.
struct QpdfField {
  std::string name;
  std::string type;
  std::string value;  // text ("u:" taken off), or a name with its slash
  std::string state;  // the widget's appearance state
  bool text = false, choice = false, checkBox = false, radio = false;
  int page = 0;  // from 1
  DeviceRect rect{};
};

// Reads the fields of `path` through `qpdf --json`, with their widget
// rectangles on a page `pageHeight` points high.
std::vector<QpdfField> QpdfFields(const std::string& path, double pageHeight) {
  int status = 0;
  const std::string text = qf::testutil::Output("qpdf --json " + Quote(path), status);
  // A failed qpdf run is reported here, but parsing still goes on with whatever text it printed.
  EXPECT_EQ(status, 0);
  const nlohmann::json json = nlohmann::json::parse(text);
  // The second entry of the "qpdf" array maps "obj:" plus an object reference to that object, and
  // the widget's /Rect is read from there.
  const nlohmann::json& objects = json.at("qpdf").at(1);
  std::vector<QpdfField> fields;
  for (const nlohmann::json& f : json.at("acroform").at("fields")) {
    QpdfField field;
    field.name = f.at("fullname").get<std::string>();
    field.type = f.at("fieldtype").get<std::string>();
    // A non-string value (a field with no value) leaves value empty.
    if (f.at("value").is_string()) field.value = f.at("value").get<std::string>();
    // Only a leading "u:" is removed: "u:Hello" becomes "Hello" and "Xu:1" stays as it is.
    if (field.value.rfind("u:", 0) == 0) field.value.erase(0, 2);
    field.state = f.at("annotation").at("appearancestate").get<std::string>();
    field.text = f.at("istext").get<bool>();
    field.choice = f.at("ischoice").get<bool>();
    field.checkBox = f.at("ischeckbox").get<bool>();
    field.radio = f.at("isradiobutton").get<bool>();
    field.page = f.at("pageposfrom1").get<int>();
    const std::string object = f.at("annotation").at("object").get<std::string>();
    const nlohmann::json& r = objects.at("obj:" + object).at("value").at("/Rect");
    const double x1 = r.at(0).get<double>(), y1 = r.at(1).get<double>();
    const double x2 = r.at(2).get<double>(), y2 = r.at(3).get<double>();
    // /Rect is in points with y upward and its corners may come in either order. min and max put
    // them in order, and subtracting from the page height flips y. On an 842-point page, [100 720
    // 200 700] gives top Px(122) and bottom Px(142).
    field.rect = {Px(std::min(x1, x2)), Px(pageHeight - std::max(y1, y2)), Px(std::max(x1, x2)),
                  Px(pageHeight - std::min(y1, y2))};
    fields.push_back(field);
  }
  return fields;
}

// A run counts when its reference point alone lies in the rectangle with a one-pixel slack, even
// if its glyphs extend past the widget.
std::vector<const TextRun*> RunsIn(const std::vector<TextRun>& runs, const DeviceRect& rect) {
  std::vector<const TextRun*> inside;
  for (const TextRun& run : runs) {
    if (rect.Holds(run.reference.x, run.reference.y, 1)) inside.push_back(&run);
  }
  return inside;
}

TEST(WidgetsOracleTest, LibreOfficeFormShowsQpdfsValuesAtTheWidgetRectangles) {
  QF_REQUIRE_COMMANDS("qpdf");
  rendertest::Document d;
  ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/libreoffice_form.pdf"));
  const TkqPageRect box = d.doc->GetPageMediaBox(muPoints, 1);
  const auto metafile = d.Render(1);
  const std::vector<TextRun> runs = rendertest::TextRunsOf(metafile->Handle());
  const rendertest::Scene scene = rendertest::SceneOf(metafile->Handle());

  // The media box's Top and Bottom may come in either order, so the absolute difference is the
  // page height used to flip qpdf's rectangles.
  const std::vector<QpdfField> fields = QpdfFields(d.path, std::fabs(box.Top - box.Bottom));
  int texts = 0, marks = 0, states = 0;
  for (const QpdfField& field : fields) {
    const std::vector<const TextRun*> inside = RunsIn(runs, field.rect);
    if (field.text || field.choice) {
      ++texts;
      // Each text or choice field must show exactly one run inside its widget, and after
      // conversion to ANSI that run must read qpdf's value.
      ASSERT_EQ(inside.size(), 1u) << field.name;
      EXPECT_EQ(qf::WideToAnsi(inside[0]->text), field.value) << field.name;
    } else if (field.checkBox) {
      ++marks;
      // A box that is on shows a mark; one that is off shows nothing.
      EXPECT_EQ(inside.size(), field.value == "/Off" ? 0u : 1u) << field.name;
    } else if (field.radio) {
      ++states;
      // The chosen button's appearance fills its dot; the other shows nothing.
      int fills = 0;
      for (const DrawOp& op : scene.Of(DrawOp::Fill)) {
        const qf::RECT b = rendertest::Bounds(op);
        // A fill counts only when both corners of its bounds lie in the widget, so a fill that
        // only overlaps the widget is not counted.
        fills += field.rect.Holds(b.left, b.top, 1) && field.rect.Holds(b.right, b.bottom, 1);
      }
      // The button whose appearance state equals the group's value is the chosen one and must show
      // exactly one fill. Every other button must show none.
      EXPECT_EQ(fills, field.state == field.value ? 1 : 0) << field.name << " " << field.state;
    }
  }
  // The fixture holds two text fields, a choice, two check boxes and a
  // group of two radio buttons.
  EXPECT_EQ(texts, 3);
  EXPECT_EQ(marks, 2);
  EXPECT_EQ(states, 2);
}

TEST(WidgetsOracleTest, TextFieldsShowQpdfsValuesThroughAppearancesAndDirectly) {
  // ReportLab writes appearance streams that show the values; LibreOffice
  // writes empty ones and asks for new appearances, so the values are drawn
  // directly.
  QF_REQUIRE_COMMANDS("qpdf");
  for (const char* file : {"reportlab.pdf", "libreoffice_form.pdf", "libreoffice.pdf"}) {
    rendertest::Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    int checked = 0;
    // Fields are read again for each page because the y flip uses that page's own height. Fields
    // of other pages are skipped by their page number.
    for (int page = 1; page <= d.doc->PageCount(); ++page) {
      const TkqPageRect box = d.doc->GetPageMediaBox(muPoints, page);
      const std::vector<TextRun> runs = rendertest::TextRunsOf(d.Render(page)->Handle());
      for (const QpdfField& field : QpdfFields(d.path, std::fabs(box.Top - box.Bottom))) {
        if (field.page != page || (!field.text && !field.choice)) continue;
        std::string shown;
        // Runs inside the widget are joined in recording order, so a value drawn as several runs
        // still compares as a whole.
        for (const TextRun* run : RunsIn(runs, field.rect)) shown += qf::WideToAnsi(run->text);
        EXPECT_EQ(shown, field.value) << file << ": " << field.name;
        ++checked;
      }
    }
    // At least one field must be checked in each file, so the test cannot pass with no fields at
    // all.
    EXPECT_GT(checked, 0) << file;
  }
}

TEST(WidgetsOracleTest, LibreOfficeFormValuesBecomeTextItemsAtTheWidgets) {
  // The other side of the metafile: the engine's processor makes the drawn
  // values text items, each inside its widget's rectangle.
  QF_REQUIRE_COMMANDS("qpdf");
  rendertest::Document d;
  ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/libreoffice_form.pdf"));
  const TkqPageRect box = d.doc->GetPageMediaBox(muPoints, 1);
  const auto metafile = d.Render(1);
  mftest::ProcessorEngine engine;
  engine.SetMeasurementUnit(TkqUnitType::muPixels);
  engine.BeginDoc();
  TkqMetafileProcessor processor(engine);
  // The processor turns the rendered metafile into document items measured in pixels, the same
  // unit the widget rectangles use.
  processor.Process(*metafile, 0, 0);
  int found = 0;
  for (const QpdfField& field : QpdfFields(d.path, std::fabs(box.Top - box.Bottom))) {
    if (!field.text && !field.choice) continue;
    bool placed = false;
    for (const TkqDocumentItem* item : *engine.CurrentItems()) {
      const auto* text = dynamic_cast<const TkqTextItem*>(item);
      if (text == nullptr || text->Lines.Count() == 0) continue;
      // Only the first line of each text item and its X, Y anchor are compared. Any one matching
      // item places the field.
      placed = placed || (qf::WideToAnsi(text->Lines.Get(0)) == field.value && field.rect.Holds(text->X, text->Y, 1));
    }
    EXPECT_TRUE(placed) << field.name << ": no text item " << field.value << " in its rectangle";
    found += placed;
  }
  engine.EndDoc();
  // Three: the two text fields and the choice counted in the first test.
  EXPECT_EQ(found, 3);
}

TEST(WidgetsOracleTest, AppearanceFillsLieWhereMupdfFills) {
  QF_REQUIRE_COMMANDS("mutool");
  for (const char* file : {"libreoffice_form.pdf", "reportlab.pdf", "libreoffice.pdf"}) {
    rendertest::Document d;
    ASSERT_TRUE(d.LoadFile(std::string(QF_FIXTURES_DIR) + "/pdf/" + file)) << file;
    const std::string out = d.folder.File("trace.xml");
    // The trace is drawn at 96 dpi, and each fill's bounds are compared with the renderer's bounds
    // within one pixel.
    ASSERT_EQ(
        qf::testutil::Run("mutool draw -q -F trace -r 96 -o " + Quote(out) + " " + Quote(d.path) + " >/dev/null 2>&1"),
        0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    const auto trace = rendertest::ParseTraceDocument(text.str());
    // One traced page per document page, so trace[page - 1] below stays in range.
    ASSERT_EQ(static_cast<int>(trace.size()), d.doc->PageCount()) << file;
    int compared = 0;
    for (int page = 1; page <= d.doc->PageCount(); ++page) {
      const rendertest::Scene scene = rendertest::SceneOf(d.Render(page)->Handle());
      for (const DrawOp& op : scene.Of(DrawOp::Fill)) {
        const qf::RECT b = rendertest::Bounds(op);
        bool found = false;
        for (const rendertest::TraceOp& t : trace[static_cast<std::size_t>(page - 1)].ops) {
          if (t.kind != rendertest::TraceOp::Fill) continue;
          // The bounding box of every point of the traced fill's outline. An outline with no
          // points leaves infinities, which never match.
          double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
          for (const auto& figure : t.outline) {
            for (const qf::DPoint& p : figure) {
              x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
            }
          }
          found = found || (std::fabs(b.left - x1) <= 1 && std::fabs(b.top - y1) <= 1 && std::fabs(b.right - x2) <= 1 &&
                            std::fabs(b.bottom - y2) <= 1);
        }
        EXPECT_TRUE(found) << file << " page " << page << ": fill at (" << b.left << "," << b.top << ")-(" << b.right
                           << "," << b.bottom << ") is not one of mupdf's";
        ++compared;
      }
    }
    std::printf("[ oracle   ] %s: %d fills compared with mupdf's\n", file, compared);
  }
}

}  // namespace
