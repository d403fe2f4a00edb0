/*
 * Tests that reading a form resource in text form builds a tree of test components, and that
 * writing the tree back gives the same text. ReadComponentFromText fills an existing root and
 * CreateComponentFromText makes one from the class named in the text. The tests then check the
 * components' fields, the shared Log of setter and Loaded calls, and the roots that FindLoadedRoot
 * finds by name. References to another form resolve only while that form is alive, so the order in
 * which a test creates and destroys forms matters. Malformed texts must fail with their line and
 * leave the root as it was.
 */
#include "platform/rtl/FormResource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/PropertyTable.h"
#include "tests/support/forms/TestComponents.h"

namespace qf::testforms {
namespace {

// Every kind of property, a child of a child, a component without a parent,
// events on the root and on a child, and defined list and binary data.
const char* const kForm1 = R"(object Form1: TTestForm
  Tag = 7
  OnShow = FormShow
  OnRename = Rename
  object Panel1: TTestWidget
    Height = 120
    Align = alClient
    Color = clWindow
    object Button1: TTestWidget
      Tag = -3
      Width = 75
      Height = 25
      Visible = False
      Options = [toSecond, toThird]
      Color = 1193046
      Caption =
        'It''s '#233't'#233' with a line break'#13#10'and enough text to be cut in two, as' +
        ' long lines are'
      Ratio = 1.5
      Lines.Strings = (
        'one'
        ''
        'three')
      Font.Name = 'Courier'
      Font.Size = 10
      Font.Color = clBlue
      Font.Style = [tfsBold, tfsUnderline]
      Items = <
        item
          Caption = 'first'
          Value = 2
          Weight = 0.25
        end
        item
        end>
      Buddy = Panel1
      OnClick = ButtonClick
      Kinds = (
        1
        -2
        2147483647)
      Picture = {
        28000000000102030405060708090A0B0C0D0E0F101112131415161718191A1B
        1C1D1E1F2021222324252627}
    end
  end
  object Timer1: TTestWidget
    Height = 0
    Options = []
  end
end
)";

// Refers to a component of another root by form name and component name, so this text reads only
// while a root named Form1 is registered; ButtonClick must be found on the TTestForm2 being read.
const char* const kForm2 = R"(object Form2: TTestForm2
  object Other: TTestWidget
    Height = 0
    Buddy = Form1.Button1
    OnClick = ButtonClick
  end
end
)";

std::unique_ptr<TTestForm> ReadForm1() {
  auto form = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(form.get(), kForm1, "Form1.res");
  return form;
}

class FormResourceTest : public ::testing::Test {
 protected:
  // Log is shared by every test, and several tests compare all of it, so each test must start with
  // it empty.
  void SetUp() override { Log().clear(); }
};

TEST_F(FormResourceTest, EveryPropertyKindReadsAndWritesBackByteForByte) {
  auto form = ReadForm1();
  // Equality here means the writer keeps the indentation, the order of properties, the caption
  // split into two quoted pieces, the empty collection item and the binary data wrapped after 64
  // hex digits.
  EXPECT_EQ(WriteComponentToText(*form), kForm1);

  // And the values really arrived.
  TTestWidget* button = form->Button1;
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(form->Tag, 7);
  EXPECT_EQ(button->Width(), 75);
  EXPECT_FALSE(button->Visible);
  EXPECT_TRUE(button->Options == (TTestOptions{toSecond, toThird}));
  // The text's 1193046 is 0x123456, so a plain number passes through unchanged.
  EXPECT_EQ(button->Color, 0x123456);
  // The doubled quote becomes one quote, each #233 becomes the two UTF-8 bytes C3 A9, #13#10
  // becomes CR LF, and the pieces joined by '+' make one string.
  EXPECT_EQ(button->Caption,
            "It's \xC3\xA9t\xC3\xA9 with a line break\r\nand enough text to be cut in two, as long lines are");
  EXPECT_EQ(button->Ratio, 1.5);
  // The empty middle string stays a line of its own, and Text ends every line, the last one
  // included, with CR LF.
  EXPECT_EQ(button->Lines.Text(), "one\r\n\r\nthree\r\n");
  EXPECT_EQ(button->Font.Name, "Courier");
  EXPECT_EQ(button->Font.Color, 0xFF0000);
  ASSERT_EQ(button->Items.Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(button->Items.Items(0))->Weight, 0.25);
  EXPECT_EQ(button->Buddy, form->Panel1);
  EXPECT_EQ(button->Kinds, (std::vector<int>{1, -2, 2147483647}));
  // The braces hold 64 hex digits on the first line and 16 on the second, two digits per byte,
  // which makes 40 bytes.
  ASSERT_EQ(button->Picture.size(), 40u);
  EXPECT_EQ(button->Picture[39], '\x27');
  // Only Button1 is nested under Panel1 in the text; Timer1 sits directly under the form, so it is
  // not one of Panel1's Kids.
  EXPECT_EQ(form->Panel1->Kids, (std::vector<TTestContainer*>{button}));
  // The name clWindow reads as 0xFF000005; the cast turns that into the signed 32-bit value that
  // the comparison uses.
  EXPECT_EQ(form->Panel1->Color, static_cast<std::int32_t>(0xFF000005));
}

TEST_F(FormResourceTest, EventsCallTheFormsMethods) {
  auto form = ReadForm1();
  ASSERT_TRUE(form->Button1->OnClick);
  form->Button1->OnClick(form->Button1);
  form->OnShow(form.get());
  std::string name;
  // The root's 'OnRename = Rename' bound this handler, which writes its result through the string
  // reference.
  form->OnRename(form.get(), name);  // a handler with a var parameter
  EXPECT_EQ(name, "renamed by Form1");
  EXPECT_EQ(Log().back(), "FormShow Form1");
  EXPECT_EQ(Log()[Log().size() - 2], "ButtonClick Button1");
}

TEST_F(FormResourceTest, SettersSeeLoadingAndLoadedFollowsTheWholeResourceInCreationOrder) {
  auto form = ReadForm1();
  form->Button1->SetWidth(80);
  // Only Button1's Width setter logs. During the read it sees the loading state. Loaded then runs
  // once per component after the whole resource is read, from the root down in creation order, and
  // the later SetWidth(80) no longer sees loading.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Button1.Width loading", "Loaded Form1", "Loaded Panel1", "Loaded Button1",
                                             "Loaded Timer1", "Button1.Width not loading"}));
  EXPECT_FALSE(form->ComponentState().Contains(csLoading));
  EXPECT_FALSE(form->Button1->ComponentState().Contains(csReading));
}

TEST_F(FormResourceTest, OldPropertyNamesAreReadButNotWritten) {
  auto form = std::make_unique<TTestForm>(nullptr);
  // OldCaption is accepted as input and its value ends up in Caption.
  ReadComponentFromText(form.get(), "object F: TTestForm\n object B: TTestWidget\n  OldCaption = 'legacy'\n end\nend",
                        "old");
  auto* b = static_cast<TTestWidget*>(form->FindComponent("B"));
  EXPECT_EQ(b->Caption, "legacy");
  EXPECT_NE(WriteComponentToText(*form).find("  Caption = 'legacy'\n"), std::string::npos);
}

TEST_F(FormResourceTest, ReferencesAcrossFormsNeedTheNamedFormLoaded) {
  auto form1 = ReadForm1();
  auto form2 = std::make_unique<TTestForm2>(nullptr);
  // 'Buddy = Form1.Button1' resolves through the root that the earlier read registered as Form1.
  ReadComponentFromText(form2.get(), kForm2, "Form2.res");
  auto* other = static_cast<TTestWidget*>(form2->FindComponent("Other"));
  EXPECT_EQ(other->Buddy, form1->Button1);
  EXPECT_EQ(WriteComponentToText(*form2), kForm2);
  // Events bind to the methods of the form being read, not the other one.
  other->OnClick(other);
  EXPECT_EQ(Log().back(), "ButtonClick Other");

  // The lookup ignores case, so 'form1' finds the root named Form1.
  EXPECT_EQ(FindLoadedRoot("form1"), form1.get());
  // Destroying the form drops it from the lookup, so the same reference can no longer resolve.
  form1.reset();
  EXPECT_EQ(FindLoadedRoot("Form1"), nullptr);
  auto again = std::make_unique<TTestForm2>(nullptr);
  try {
    ReadComponentFromText(again.get(), kForm2, "Form2.res");
    FAIL() << "a reference to a form that is gone";
  } catch (const EReadError& e) {
    // The message gives the resource name, the line of the failing property, the component and
    // property, and the reason.
    EXPECT_EQ(e.Message(), "Form2.res, line 4: Error reading Other.Buddy: Unresolved reference to 'Form1.Button1'");
  }
  EXPECT_EQ(again->ComponentCount(), 0);
}

TEST_F(FormResourceTest, DefinedPropertiesHoldObjectBundlesAndReferences) {
  // Settings alternates two kinds of item: a parenthesised class name and key, then an
  // angle-bracket block with that object's properties. An empty block gives an object with no
  // properties set. Target names a sibling component.
  const char* const text = R"(object F: TTestForm
  object Later: TTestWidget
    Height = 0
  end
  object Faces: TTestController
    Settings = (
      (
        'TTestFont'
        'Hot')
      <
        item
          Name = 'Tahoma'
          Style = [tfsItalic]
        end>
      (
        'TTestFont'
        'Plain')
      <
        item
        end>)
    Target = Later
  end
end
)";
  auto form = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(form.get(), text, "faces");
  auto* faces = static_cast<TTestController*>(form->FindComponent("Faces"));
  ASSERT_EQ(faces->Settings.size(), 2u);
  EXPECT_EQ(faces->Settings[0].first, "Hot");
  EXPECT_EQ(faces->Settings[0].second->Name, "Tahoma");
  EXPECT_EQ(faces->Target, form->FindComponent("Later"));
  // The bundle is written back exactly as it was read, the empty block included.
  EXPECT_EQ(WriteComponentToText(*form), text);

  // An object of a class the bundle does not know is skipped with its properties.
  std::string unknown = text;
  // 11 is the length of 'TTestFont' with its quotes. Only the first occurrence is replaced, so the
  // 'Hot' entry names an unknown class while 'Plain' stays valid.
  unknown.replace(unknown.find("'TTestFont'"), 11, "'TNoFont'");
  auto other = std::make_unique<TTestForm>(nullptr);
  ReadComponentFromText(other.get(), unknown, "faces");
  faces = static_cast<TTestController*>(other->FindComponent("Faces"));
  ASSERT_EQ(faces->Settings.size(), 1u);
  EXPECT_EQ(faces->Settings[0].first, "Plain");
}

TEST_F(FormResourceTest, InheritedAndInlineComponents) {
  // TTestForm3 already holds Header before the read, so 'inherited' only sets properties on it.
  // 'inline' creates Frame1 as the owner of the components nested inside it, and Outer reaches
  // Inner through Frame1's name.
  const char* const text = R"(object F: TTestForm3
  inherited Header: TTestWidget
    Width = 5
  end
  inline Frame1: TTestWidget
    Height = 0
    object Inner: TTestWidget
      Height = 0
      Buddy = Frame1
    end
  end
  object Outer: TTestWidget
    Height = 0
    Buddy = Frame1.Inner
  end
end
)";
  auto form = std::make_unique<TTestForm3>(nullptr);
  ReadComponentFromText(form.get(), text, "inherit");
  auto* header = static_cast<TTestWidget*>(form->FindComponent("Header"));
  EXPECT_EQ(header->Width(), 5);
  auto* frame = static_cast<TTestWidget*>(form->FindComponent("Frame1"));
  ASSERT_NE(frame, nullptr);
  auto* inner = static_cast<TTestWidget*>(frame->FindComponent("Inner"));
  ASSERT_NE(inner, nullptr);  // owned by the frame, not the form
  EXPECT_EQ(form->FindComponent("Inner"), nullptr);
  EXPECT_EQ(inner->Buddy, frame);
  EXPECT_EQ(static_cast<TTestWidget*>(form->FindComponent("Outer"))->Buddy, inner);
  // Only Header's Width setter logs during the read. Loaded then runs for the root and for each
  // component in creation order, including Inner, which Frame1 owns.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Header.Width loading", "Loaded F", "Loaded Header", "Loaded Frame1",
                                             "Loaded Inner", "Loaded Outer"}));
  // Written back, the inline component keeps its kind and its children's names.
  std::string written = WriteComponentToText(*form);
  EXPECT_NE(written.find("  inline Frame1: TTestWidget\n"), std::string::npos);
  EXPECT_NE(written.find("    Buddy = Frame1.Inner\n"), std::string::npos);
  // The inherited component existed before and stays after a failed read.
  auto failed = std::make_unique<TTestForm3>(nullptr);
  std::string broken = text;
  // 14 is the length of 'Buddy = Frame1'. Its first occurrence is Inner's reference, which becomes
  // the unresolvable Nobody.
  broken.replace(broken.find("Buddy = Frame1"), 14, "Buddy = Nobody");
  EXPECT_THROW(ReadComponentFromText(failed.get(), broken, "inherit"), EReadError);
  // Frame1, Inner and Outer, made by the failed read, are removed; only Header remains.
  EXPECT_EQ(failed->ComponentCount(), 1);
  EXPECT_FALSE(failed->FindComponent("Header")->ComponentState().Contains(csLoading));
  EXPECT_NE(failed->FindComponent("Header"), nullptr);
}

TEST_F(FormResourceTest, WritingStopsAtTheNestingLimit) {
  TTestForm form(nullptr);
  form.SetName("F");
  // Children that contain themselves.
  TTestWidget* widget = new TTestWidget(&form);
  // The widget is among its own children, so writing would descend without end unless the writer
  // stops with EWriteError.
  widget->Kids.push_back(widget);
  EXPECT_THROW(WriteComponentToText(form), EWriteError);
  widget->Kids.clear();
  // An object property that leads back to its owner.
  auto* looping = new TTestLooping(&form);
  looping->SetName("L");
  EXPECT_THROW(WriteComponentToText(form), EWriteError);
}

TEST_F(FormResourceTest, ARootIsCreatedFromItsClassName) {
  // The root's class, TTestForm, comes from the first line of kForm1, and the root has no owner,
  // so the unique_ptr takes it.
  std::unique_ptr<TComponent> form(CreateComponentFromText(kForm1, "Form1.res", nullptr));
  ASSERT_NE(dynamic_cast<TTestForm*>(form.get()), nullptr);
  // Panel1, Button1 and Timer1 all count as the root's components, although Button1 is nested
  // under Panel1 in the text.
  EXPECT_EQ(form->ComponentCount(), 3);
  EXPECT_EQ(FindLoadedRoot("Form1"), form.get());
}

TEST_F(FormResourceTest, FilesRoundTrip) {
  auto form = ReadForm1();
  std::string path = ::testing::TempDir() + "formres_roundtrip.txt";
  WriteComponentResFile(path, *form);
  auto copy = std::make_unique<TTestForm>(nullptr);
  form.reset();  // the copy takes the name Form1
  ReadComponentResFile(path, copy.get());
  EXPECT_EQ(WriteComponentToText(*copy), kForm1);
  std::remove(path.c_str());
  EXPECT_THROW(ReadComponentRes("NoSuchFormResource", copy.get()), EResNotFound);
  EXPECT_FALSE(InitInheritedComponent(copy.get()));  // the program holds no TTestForm resource
}

// One malformed resource: what labels the case in failure output, line is the line the message
// must name, and message is a fragment the message must contain.
struct TBadResource {
  const char* what;
  std::string text;
  int line;
  const char* message;  // a part of the message
};

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "object W" + std::to_string(i) + ": TTestWidget\n";
  for (int i = 0; i < depth; ++i) text += "end\n";
  return "object F: TTestForm\n" + text + "end\n";
}

std::string HugeHex() {
  std::string text = "object F: TTestForm\n object B: TTestWidget\n  Picture = {\n";
  for (int i = 0; i < 10 * 1024 * 16; ++i) text += std::string(64, 'A') + "\n";
  return text + "}\n end\nend\n";
}

const std::string kHead = "object F: TTestForm\n  object B: TTestWidget\n";
const std::string kTail = "  end\nend\n";

TEST_F(FormResourceTest, MalformedResourcesFailWithTheirLineAndLeaveNothing) {
  const std::vector<TBadResource> cases = {
      {"unknown class", "object F: TTestForm\n  object X: TNoSuchClass\n  end\nend\n", 2,
       "Class TNoSuchClass not found"},
      {"constructor raises",
       "object F: TTestForm\n  object B: TTestWidget\n  end\n  object X: TTestRefusing\n  end\nend\n", 4, "Not here"},
      {"stray character", kHead + "    \x01\n" + kTail, 3, "Property name expected but character #1 found"},
      {"unknown property", kHead + "    Nope = 1\n" + kTail, 3, "Error reading B.Nope: Property Nope does not exist"},
      {"unknown nested property", kHead + "    Font.Nope = 1\n" + kTail, 3, "Property Nope does not exist"},
      {"string for integer", kHead + "    Width = 'x'\n" + kTail, 3, "Error reading B.Width: Invalid property value"},
      {"integer out of range", kHead + "    Height = 4294967296\n" + kTail, 3, "out of range"},
      {"unknown enum name", kHead + "    Align = alNowhere\n" + kTail, 3, "Invalid property value: alNowhere"},
      {"unknown set element", kHead + "    Options = [toFirst, toFourth]\n" + kTail, 3,
       "Invalid set element: toFourth"},
      {"unknown colour name", kHead + "    Color = clNoColour\n" + kTail, 3, "Invalid property value: clNoColour"},
      {"boolean as number", kHead + "    Visible = 1\n" + kTail, 3, "Invalid property value: 1"},
      {"unterminated object", "object F: TTestForm\n  Tag = 1\n", 3, "'end' expected but end of text found"},
      {"missing end of child", kHead + "    Tag = 1\nend\n", 5, "'end' expected but end of text found"},
      {"property after child", "object F: TTestForm\n object B: TTestWidget\n end\n Tag = 1\nend\n", 4,
       "'end' expected but 'Tag' found"},
      {"text after the end", "object F: TTestForm\nend\nend\n", 3, "Text after the end of the resource"},
      {"deep nesting", Nested(100), 65, "Nesting deeper than 64 levels"},
      {"10 MB of hex", HugeHex(), 3, "Binary data longer than 4194304 bytes"},
      {"odd hex digits", kHead + "    Picture = {ABC}\n" + kTail, 3, "Odd number of hexadecimal digits"},
      {"character code too large", kHead + "    Caption = #1114112\n" + kTail, 3, "Invalid character code"},
      {"lone surrogate", kHead + "    Caption = 'a'#55357'b'\n" + kTail, 3, "Unpaired surrogate"},
      {"empty character code", kHead + "    Caption = #\n" + kTail, 3, "Character code expected"},
      {"unterminated string", kHead + "    Caption = 'abc\n" + kTail, 3, "Unterminated string"},
      {"dangling plus", kHead + "    Caption = 'abc' +\n    Tag = 1\n" + kTail, 4, "String expected after '+'"},
      {"invalid UTF-8", kHead + "    Caption = 'a\xC3('\n" + kTail, 3, "not valid UTF-8"},
      {"unterminated binary", kHead + "    Picture = {0A0B\n", 3, "Binary data not terminated"},
      {"binary read past its end", kHead + "    Picture = {01}\n" + kTail, 3,
       "Error reading B.Picture: Stream read error"},
      {"wrong value in defined list", kHead + "    Kinds = (1 'two')\n" + kTail, 3,
       "Integer expected but a string found"},
      {"defined list left unread", kHead + "    OldCaption = ('a')\n" + kTail, 3, "String expected but a list found"},
      {"unresolved reference", kHead + "    Tag = 1\n    Buddy = Nowhere\n" + kTail, 4,
       "Error reading B.Buddy: Unresolved reference to 'Nowhere'"},
      {"reference of the wrong class", kHead + "    Buddy = F\n" + kTail, 3,
       "TTestForm is not of the property's class"},
      {"unknown method", kHead + "    OnClick = NoSuchHandler\n" + kTail, 3,
       "Method NoSuchHandler not found in TTestForm"},
      {"method of another signature", kHead + "    OnClick = Rename\n" + kTail, 3,
       "Method Rename does not fit the event"},
      {"duplicate name", kHead + "  end\n  object B: TTestWidget\n" + kTail, 4, "A component named B already exists"},
      {"invalid name", "object F: TTestForm\n  object 9: TTestWidget\n  end\nend\n", 2,
       "Component name or class name expected"},
      {"root of another class", "object F: TTestWidget\nend\n", 1, "describes a TTestWidget, not a TTestForm"},
      {"missing inherited component", "object F: TTestForm\n  inherited Gone: TTestWidget\n  end\nend\n", 2,
       "Inherited component Gone not found"},
      {"integer literal too large", kHead + "    Tag = 99999999999999999999\n" + kTail, 3, "Integer out of range"},
      {"float beyond a float's range", kHead + "    Items = <\n      item\n        Share = 1e300\n      end>\n" + kTail,
       5, "Error reading B.Items[0].Share: Floating point value out of range"},
      {"float overflow", kHead + "    Ratio = 1.0e999\n" + kTail, 3, "Invalid floating point number"},
      {"missing value", kHead + "    Tag =\n" + kTail, 4, "Value expected but 'end' found"},
      {"bad value in a collection item",
       kHead + "    Items = <\n      item\n      end\n      item\n        Value = 'x'\n      end>\n" + kTail, 7,
       "Error reading B.Items[1].Value: Invalid property value"},
  };
  for (const TBadResource& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since the last check demands that no Loaded call was logged.
    Log().clear();
    auto form = std::make_unique<TTestForm>(nullptr);
    std::string expectedStart = "bad.res, line " + std::to_string(c.line) + ": ";
    try {
      ReadComponentFromText(form.get(), c.text, "bad.res");
      ADD_FAILURE() << "read without error";
    } catch (const Exception& e) {
      // rfind from position 0 can only match at the front, so this checks that the message begins
      // with the resource name and line.
      EXPECT_EQ(e.Message().rfind(expectedStart, 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    // Nothing made for the resource is left, and the root is not registered.
    EXPECT_EQ(form->ComponentCount(), 0);
    EXPECT_EQ(form->Button1, nullptr);
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    EXPECT_EQ(FindLoadedRoot("F"), nullptr);
    EXPECT_TRUE(Log().empty()) << "Loaded was called";
  }
}

}  // namespace
}  // namespace qf::testforms
