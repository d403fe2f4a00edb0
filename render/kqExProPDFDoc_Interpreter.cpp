// The interpreter: set-up of the Graphics for each content, the operator
// dispatch, the operand stack, the graphics-state stack and the transforms.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pdf/kqUtils.h"
#include "platform/rtl/NumberText.h"
#include "render/kqExProPDFDoc.h"
#include "render/kqRenderConsts.h"

// --- Construction

TkqPDFContentStreamParser::TkqPDFContentStreamParser(std::string content) : content_(std::move(content)) {
  // The pen and brush start as opaque black, and the pen starts 1 unit wide. The path starts empty
  // with the alternate fill mode. Each object is handed to its owning pointer right after
  // creation. Operators later change these objects in place, and SaveState clones them.
  qf::GpPen* pen = nullptr;
  qf::GdipCreatePen1(qf::MakeARGB(255, 0, 0, 0), 1.0f, qf::UnitWorld, &pen);
  Pen.reset(pen);
  qf::GpSolidFill* brush = nullptr;
  qf::GdipCreateSolidFill(qf::MakeARGB(255, 0, 0, 0), &brush);
  Brush.reset(brush);
  qf::GpPath* path = nullptr;
  qf::GdipCreatePath(qf::FillModeAlternate, &path);
  Path.reset(path);
}

// The parser is built over an empty string. SetContent supplies the text later.
std::unique_ptr<TkqPDFContentStreamParser> TkqPDFContentStreamParser::CreateEmpty() {
  return std::make_unique<TkqPDFContentStreamParser>(std::string());
}

TkqPDFContentStreamParser::~TkqPDFContentStreamParser() = default;

// Tokenizing restarts from the first byte. Operands and saved graphics states from an earlier run
// are left as they are; EndRun is what clears them.
void TkqPDFContentStreamParser::SetContent(std::string content) {
  content_ = std::move(content);
  pos_ = 0;
}

// This is null until ParseContent attaches a document.
qf::GpGraphics* TkqPDFContentStreamParser::Graphics() const { return Document ? Document->Graphics : nullptr; }

// Only a failed status is recorded, and only when a document is attached. The failure is counted
// under the document's operator failures and is named by token_, the operator being dispatched at
// the time.
void TkqPDFContentStreamParser::Checked(qf::GpStatus status) {
  if (status == qf::Ok || Document == nullptr) return;
  Document->NoteFailure(&TkqFailureCount::Operators,
                        "Operator " + token_ + ": drawing call failed (status " + std::to_string(status) + ")");
}

// --- Operands

void TkqPDFContentStreamParser::PushOperand(std::string_view token) {
  // At the cap, only the newest half of the operands survives. With a cap of 8, keep is 4: the
  // rotate moves slots 4..7 to 0..3, the count drops to 4, and the new token lands in slot 4.
  if (operandCount_ >= kqMaxOperandCount) {
    // Operands no operator took: only the top of the stack is ever read.
    const std::size_t keep = kqMaxOperandCount / 2;
    std::rotate(operands_.begin(), operands_.begin() + static_cast<std::ptrdiff_t>(operandCount_ - keep),
                operands_.begin() + static_cast<std::ptrdiff_t>(operandCount_));
    operandCount_ = keep;
  }
  // operands_ grows but never shrinks. Slots at and past operandCount_ are spare strings, and
  // assign reuses their storage.
  if (operandCount_ == operands_.size()) operands_.emplace_back();
  operands_[operandCount_++].assign(token);
}

// Swapping hands the slot's text to the caller, and the slot keeps the caller's old buffer for
// reuse. On an empty stack it returns false and leaves operand untouched.
bool TkqPDFContentStreamParser::PopOperand(std::string& operand) {
  if (operandCount_ == 0) return false;
  operand.swap(operands_[--operandCount_]);
  return true;
}

bool TkqPDFContentStreamParser::PopNumbers(int count, double* values) {
  // With too few operands the whole stack is cleared, so a malformed operator leaves nothing
  // behind for the next one.
  if (operandCount_ < static_cast<std::size_t>(count)) {
    ClearOperands();
    return false;
  }
  // For the stack "1 2 3 4" and a count of 2, first is 2. Then values[0] is 3 and values[1] is 4,
  // and the stack is left as "1 2".
  const std::size_t first = operandCount_ - static_cast<std::size_t>(count);
  // The last operand is popped first, as written from the right.
  for (int i = count; i-- > 0;) values[i] = kqStrToFloat(operands_[first + static_cast<std::size_t>(i)]);
  operandCount_ = first;
  return true;
}

// An empty stack returns false and leaves value unchanged. Otherwise the top operand is read as an
// integer, whatever its text.
bool TkqPDFContentStreamParser::PopInteger(int& value) {
  std::string operand;
  if (!PopOperand(operand)) return false;
  value = qf::StrToInt(operand);
  return true;
}

// --- Transforms

qf::XFormD TkqPDFContentStreamParser::World() const {
  // The graphics' world transform is read back into the matrix form that CTM and TextMatrix are
  // kept in.
  qf::GpMatrix matrix;
  qf::GdipGetWorldTransform(Graphics(), &matrix);
  return matrix.m;
}

void TkqPDFContentStreamParser::SetWorld(const qf::XFormD& world) {
  const qf::GpMatrix matrix(world);
  Checked(qf::GdipSetWorldTransform(Graphics(), &matrix));
}

// Prepending makes m act before the current world transform: points go through m first, then
// through the existing transform. This is how cm and the text moves compose in user space.
void TkqPDFContentStreamParser::PrependWorld(const qf::XFormD& m) {
  const qf::GpMatrix matrix(m);
  Checked(qf::GdipMultiplyWorldTransform(Graphics(), &matrix, qf::MatrixOrderPrepend));
}

// --- ParseContent

void TkqPDFContentStreamParser::ParseContent(TkqExProPDFDocument& document, std::uint8_t flags) {
  // Document is set before the guard exists, so that the guard's EndRun can reach the graphics.
  Document = &document;
  // A nested content (a form, a widget) hands the document back to the
  // parser that ran before it, on every path.
  struct CurrentParserGuard {
    TkqPDFContentStreamParser* self;
    TkqPDFContentStreamParser* previous;
    // EndRun runs first, while this parser still holds its document, and only then is the previous
    // parser put back. This happens on a normal return and on an exception leaving Run.
    ~CurrentParserGuard() {
      self->EndRun();
      self->Document->CurrentParser = previous;
    }
  } guard{this, document.CurrentParser};
  document.CurrentParser = this;
  pos_ = 0;
  // This must come before Run, because it sets the start transform and the CTM and TextMatrix that
  // the operators build on.
  SetUpGraphics(flags);
  Run();
}

void TkqPDFContentStreamParser::SetUpGraphics(std::uint8_t flags) {
  qf::GpGraphics* graphics = Graphics();
  // A new content starts with no path segment since the last move.
  SegmentSinceMove = false;
  qf::GdipSetSmoothingMode(graphics, qf::SmoothingModeAntiAlias);
  // With the page unit in points, one unit of PDF user space draws as one point.
  qf::GdipSetPageUnit(graphics, qf::UnitPoint);
  qf::GdipSetTextContrast(graphics, 4);
  qf::GdipSetPixelOffsetMode(graphics, qf::PixelOffsetModeHalf);
  qf::GdipSetPenWidth(Pen.get(), 1.0f);

  // All bits of kqParsePage must be set for this branch, and it takes priority over the form and
  // widget flags. Leaving TransformSet false makes the first cm compose with PageTransform rather
  // than prepend to it.
  if ((flags & kqParsePage) == kqParsePage) {
    if (const TkqPDFDictObject* fonts = Document->PageResourceCategory(PageNumber, "/Font")) {
      Document->LoadPageFonts(fonts);
    }
    SetWorld(PageTransform);
    TransformSet = false;
  } else if (flags & kqParseForm) {
    // Only the translation of the form's /Matrix takes effect.
    PrependWorld(qf::XFormD(1, 0, 0, 1, FormXObjectMatrix[4], -FormXObjectMatrix[5]));
    TransformSet = true;
  } else if (flags & kqParseWidget) {
    // These are references, so the normalization writes back into WidgetBox. For the box [100, 50,
    // 20, 80]: x1 becomes 20 and x2 100, and y1 becomes 80 and y2 50. After negation y1 is -80 and
    // y2 is -50, and the max is -50, so the origin is (20, -50).
    double& x1 = WidgetBox[0];
    double& y1 = WidgetBox[1];
    double& x2 = WidgetBox[2];
    double& y2 = WidgetBox[3];
    if (x1 > x2) std::swap(x1, x2);
    if (y1 < y2) std::swap(y1, y2);
    y1 = -y1;
    y2 = -y2;
    // The appearance's origin is the lower-left corner of the widget, on the
    // same start transform as the page's content.
    qf::XFormD world = qf::XFormD(1, 0, 0, 1, x1, std::max(y1, y2)).Then(PageTransform);
    // The widget's form matrix applies before the box translation. Clearing the flag keeps a later
    // widget without a matrix from reusing it.
    if (HasFormMatrix) {
      world = kqContentMatrix(FormMatrix[0], FormMatrix[1], FormMatrix[2], FormMatrix[3], FormMatrix[4], FormMatrix[5])
                  .Then(world);
      HasFormMatrix = false;
    }
    SetWorld(world);
    TransformSet = true;
  }
  // Both CTM and TextMatrix start at the resulting world transform. With no flag set, that is
  // whatever transform the graphics already held.
  CTM = World();
  TextMatrix = CTM;
}

// --- Dispatch

namespace {

// Each entry is one way of handling an operator. Several tokens share an entry: Tj, TJ and ' all
// map to ShowText, and the marked-content, compatibility and EI operators map to ClearOnly.
enum class Op {
  g,
  G,
  q,
  Q,
  Tm,
  ShowText,
  cm,
  BT,
  ET,
  Tf,
  Tr,
  rg,
  RG,
  K,
  k,
  TD,
  Td,
  TL,
  TStar,
  Tc,
  Tw,
  Do,
  m,
  l,
  S,
  s,
  BStar,
  j,
  J,
  w,
  W,
  WStar,
  n,
  d,
  M,
  fStar,
  c,
  re,
  f,
  h,
  B,
  b,
  bStar,
  i,
  y,
  v,
  Tz,
  cs,
  CS,
  SC,
  SCN,
  sc,
  scn,
  d0,
  d1,
  gs,
  Ts,
  sh,
  ID,
  ClearOnly,
};

// The table is built once, on first use. Its keys are string literals, so the string_view keys
// stay valid.
const std::unordered_map<std::string_view, Op>& Operators() {
  static const std::unordered_map<std::string_view, Op> table = {
      {"g", Op::g},           {"G", Op::G},           {"q", Op::q},           {"Q", Op::Q},
      {"Tm", Op::Tm},         {"Tj", Op::ShowText},   {"TJ", Op::ShowText},   {"'", Op::ShowText},
      {"cm", Op::cm},         {"BT", Op::BT},         {"ET", Op::ET},         {"Tf", Op::Tf},
      {"Tr", Op::Tr},         {"rg", Op::rg},         {"RG", Op::RG},         {"K", Op::K},
      {"k", Op::k},           {"TD", Op::TD},         {"Td", Op::Td},         {"TL", Op::TL},
      {"T*", Op::TStar},      {"Tc", Op::Tc},         {"Tw", Op::Tw},         {"Do", Op::Do},
      {"m", Op::m},           {"l", Op::l},           {"S", Op::S},           {"s", Op::s},
      {"B*", Op::BStar},      {"j", Op::j},           {"J", Op::J},           {"w", Op::w},
      {"W", Op::W},           {"W*", Op::WStar},      {"n", Op::n},           {"d", Op::d},
      {"M", Op::M},           {"f*", Op::fStar},      {"c", Op::c},           {"re", Op::re},
      {"f", Op::f},           {"h", Op::h},           {"B", Op::B},           {"b", Op::b},
      {"b*", Op::bStar},      {"i", Op::i},           {"y", Op::y},           {"v", Op::v},
      {"Tz", Op::Tz},         {"cs", Op::cs},         {"CS", Op::CS},         {"SC", Op::SC},
      {"SCN", Op::SCN},       {"sc", Op::sc},         {"scn", Op::scn},       {"d0", Op::d0},
      {"d1", Op::d1},         {"gs", Op::gs},         {"Ts", Op::Ts},         {"sh", Op::sh},
      {"ID", Op::ID},         {"BX", Op::ClearOnly},  {"EMC", Op::ClearOnly}, {"EX", Op::ClearOnly},
      {"BMC", Op::ClearOnly}, {"BDC", Op::ClearOnly}, {"DP", Op::ClearOnly},  {"EI", Op::ClearOnly},
      {"MP", Op::ClearOnly},
  };
  return table;
}

}  // namespace

void TkqPDFContentStreamParser::Run() {
  while (!(Document && Document->PageCut()) && NextToken(token_)) Dispatch(token_);
}

// Any token not in the table (a number, name, string or array) is pushed as an operand. Only
// operators are charged against the document's page work. When SpendPageWork refuses, the operator
// is skipped and its operands stay on the stack.
void TkqPDFContentStreamParser::Dispatch(std::string_view token) {
  const auto& table = Operators();
  const auto found = table.find(token);
  if (found == table.end()) {
    PushOperand(token);
    return;
  }
  if (Document && !Document->SpendPageWork()) return;
  double values[6];
  switch (found->second) {
    case Op::g: SetGray(false); break;
    case Op::G: SetGray(true); break;
    case Op::q: SaveState(); break;
    case Op::Q: RestoreState(); break;
    case Op::Tm: SetTextMatrix(); break;
    case Op::ShowText: ShowText(token); break;
    case Op::cm: ConcatMatrix(); break;
    case Op::BT: BeginText(); break;
    case Op::ET: EndText(); break;
    case Op::Tf: SelectFont(); break;
    case Op::Tr: SetTextRenderMode(); break;
    case Op::rg: SetRGB(false); break;
    case Op::RG: SetRGB(true); break;
    case Op::k: SetCMYK(false); break;
    case Op::K: SetCMYK(true); break;
    case Op::TD: MoveText(true); break;
    case Op::Td: MoveText(false); break;
    case Op::TL: SetTextLeading(); break;
    case Op::TStar: NextLine(); break;
    case Op::Tc: SetCharSpacing(); break;
    case Op::Tw: SetWordSpacing(); break;
    case Op::Do: DrawXObject(); break;
    case Op::m: MoveTo(); break;
    case Op::l: LineTo(); break;
    case Op::S: StrokePath(false); break;
    case Op::s: StrokePath(true); break;
    case Op::BStar: FillStrokePath(qf::FillModeAlternate, false); break;
    case Op::j: SetLineJoin(); break;
    case Op::J: SetLineCap(); break;
    case Op::w: SetLineWidth(); break;
    case Op::W: SetClip(false); break;
    case Op::WStar: SetClip(true); break;
    case Op::n: EndPath(); break;
    case Op::d: SetDash(); break;
    case Op::M: SetMiterLimit(); break;
    case Op::fStar: FillPath(qf::FillModeAlternate); break;
    case Op::c: CurveTo('c'); break;
    case Op::re: Rectangle(); break;
    case Op::f: FillPath(qf::FillModeWinding); break;
    case Op::h: ClosePath(); break;
    case Op::B: FillStrokePath(qf::FillModeWinding, false); break;
    case Op::b: FillStrokePath(qf::FillModeWinding, true); break;
    case Op::bStar: FillStrokePath(qf::FillModeAlternate, true); break;
    case Op::i: SetFlatness(); break;
    case Op::y: CurveTo('y'); break;
    case Op::v: CurveTo('v'); break;
    case Op::Tz: SetHorizontalScaling(); break;
    case Op::cs: SetColourSpace(false); break;
    case Op::CS: SetColourSpace(true); break;
    case Op::sc: SetColour(false); break;
    case Op::SC: SetColour(true); break;
    // scn and SCN first record that they were seen, then set the colour as sc and SC do.
    case Op::scn:
      SCNSeen = true;
      SetColour(false);
      break;
    case Op::SCN:
      SCNSeen = true;
      SetColour(true);
      break;
    // Type 3 glyph metrics and shadings draw nothing.
    case Op::d0: PopNumbers(2, values); break;
    case Op::d1: PopNumbers(6, values); break;
    // The shading name is popped so that it does not linger for the next operator.
    case Op::sh: {
      std::string name;
      PopOperand(name);
      break;
    }
    case Op::gs: SetExtGState(); break;
    case Op::Ts: SetTextRise(); break;
    case Op::ID: SkipInlineImage(); break;
    // These operators only discard the pending operands.
    case Op::ClearOnly: ClearOperands(); break;
  }
}

// --- End of a run

void TkqPDFContentStreamParser::EndRun() {
  // States the content saved and never restored, and a text object it left
  // open, are closed: a page's clip must not reach its widgets, nor a form's
  // the page that drew it. Restoring the oldest open state drops the later
  // ones with it.
  qf::GraphicsState oldest = 0;
  // open records whether any save, either a q or a BT, is still unrestored.
  bool open = false;
  if (!states_.empty()) {
    oldest = states_.front()->Token;
    open = true;
  }
  // When a text object is open and its token is smaller than the oldest q token, it is taken as
  // the older save.
  if (InTextObject && (!open || TextObjectToken < oldest)) {
    oldest = TextObjectToken;
    open = true;
  }
  // The restore is skipped when there is no graphics, but the bookkeeping below is still reset so
  // the parser can run again.
  if (open && Graphics() != nullptr) qf::GdipRestoreGraphics(Graphics(), oldest);
  states_.clear();
  statesNotSaved_ = 0;
  InTextObject = false;
  ClearOperands();
}

// --- Graphics-state stack

void TkqPDFContentStreamParser::SaveState() {
  // Operands written before q are discarded.
  ClearOperands();
  // Past the depth cap, q only counts. The matching Q then consumes that count instead of
  // restoring, so q and Q stay paired.
  if (states_.size() >= static_cast<std::size_t>(kqMaxGraphicsStateDepth)) {
    ++statesNotSaved_;
  } else {
    auto state = std::make_unique<TkqGraphicalState>();
    qf::GdipSaveGraphics(Graphics(), &state->Token);
    // The current objects are cloned so that later changes to the pen, brush or font do not reach
    // the saved copy.
    state->Pen = ClonePen(Pen.get());
    state->Brush = CloneBrush(Brush.get());
    state->Font = CloneFont(Font.get());
    state->FontFamily = CloneFontFamily(FontFamily.get());
    state->CTM = CTM;
    state->Text = Text;
    state->FillAlpha = FillAlpha;
    state->StrokeAlpha = StrokeAlpha;
    state->LineWidth = LineWidth;
    state->DashText = DashText;
    state->FillSpace = FillSpace;
    state->StrokeSpace = StrokeSpace;
    state->Separation = Separation;
    states_.push_back(std::move(state));
  }
  // Both alphas go back to 1 after every q, whether the state was saved or only counted.
  FillAlpha = 1;
  StrokeAlpha = 1;
}

void TkqPDFContentStreamParser::RestoreState() {
  ClearOperands();
  // Levels that were only counted are unwound before any real saved state.
  if (statesNotSaved_ > 0) {
    --statesNotSaved_;
    return;
  }
  if (states_.empty()) return;  // an unbalanced Q changes nothing
  std::unique_ptr<TkqGraphicalState> state = std::move(states_.back());
  states_.pop_back();
  // The graphics restore covers the world transform and the clip. The fields below are the
  // parser's own state, which the graphics does not hold.
  qf::GdipRestoreGraphics(Graphics(), state->Token);
  Pen = std::move(state->Pen);
  Brush = std::move(state->Brush);
  Font = std::move(state->Font);
  FontFamily = std::move(state->FontFamily);
  CTM = state->CTM;
  Text = std::move(state->Text);
  FillAlpha = state->FillAlpha;
  StrokeAlpha = state->StrokeAlpha;
  LineWidth = state->LineWidth;
  DashText = std::move(state->DashText);
  FillSpace = state->FillSpace;
  StrokeSpace = state->StrokeSpace;
  Separation = state->Separation;
}

// --- Text objects and transforms

void TkqPDFContentStreamParser::BeginText() {
  // BT saves the graphics so that ET can undo every text move made inside the object.
  qf::GdipSaveGraphics(Graphics(), &TextObjectToken);
  InTextObject = true;
  // A text object starts at the origin of the current transform.
  TextMatrix = World();
}

void TkqPDFContentStreamParser::EndText() {
  // An ET without an open BT skips the restore but still resets the world transform to CTM.
  if (InTextObject) qf::GdipRestoreGraphics(Graphics(), TextObjectToken);
  SetWorld(CTM);
  TextMatrix = CTM;
  InTextObject = false;
}

void TkqPDFContentStreamParser::ConcatMatrix() {
  double v[6];
  if (!PopNumbers(6, v)) return;
  // Any further operands under the six numbers are dropped.
  ClearOperands();
  const qf::XFormD m = kqContentMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  // The first cm of a page builds on the page's start transform.
  if (!TransformSet)
    SetWorld(m.Then(PageTransform));
  else
    PrependWorld(m);
  // CTM is read back from the graphics, so it includes the page or form transform beneath the cm.
  CTM = World();
  TextMatrix = CTM;
  TransformSet = true;
}

void TkqPDFContentStreamParser::SetTextMatrix() {
  double v[6];
  if (!PopNumbers(6, v)) return;
  // Tm replaces the earlier text matrix rather than composing with it.
  const qf::XFormD m = kqContentMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
  // Until the first cm, CTM holds the page's start transform.
  SetWorld(m.Then(TransformSet ? CTM : PageTransform));
  TextMatrix = World();
}

void TkqPDFContentStreamParser::MoveText(bool setLeading) {
  double v[2];
  if (!PopNumbers(2, v)) return;
  // TD also sets the leading to -ty, so a later T* repeats the step. "0 -14 TD" prepends a
  // translation of (0, 14) and sets Leading to 14, and T* then prepends the same (0, 14).
  if (setLeading) Text.Leading = -v[1];
  PrependWorld(qf::XFormD(1, 0, 0, 1, v[0], -v[1]));
  TextMatrix = World();
}

void TkqPDFContentStreamParser::NextLine() {
  PrependWorld(qf::XFormD(1, 0, 0, 1, 0, Text.Leading));
  TextMatrix = World();
}

void TkqPDFContentStreamParser::SetHorizontalScaling() {
  double value;
  if (!PopNumber(value)) return;
  // Kept in the text state and applied to each shown run only, so that it
  // neither compounds nor scales the line moves.
  if (value != 0) Text.HorizontalScale = value / 100;
}
