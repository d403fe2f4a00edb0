// The document against qpdf on real files. For every fixture PDF, and for the
// variants qpdf makes of it while the test runs (object and cross-reference
// streams, uncompressed, linearized, RC4 40 and 128 bit opened with the user
// and with the owner password), every object that `qpdf --json` reports and
// that the document stores must have the same kind and value: numbers,
// names, strings after decryption, array lengths, dictionary keys and values,
// and stream data after our DecodeStream against qpdf's decoded data.
//
// Besides, the objects that loading must read (the catalog walk below, a
// model written from the rules of loading, not from the code) must all be in
// the store, the pages in qpdf's order, the document information and /ID
// equal to qpdf's.
//
// What loading changes on purpose, and the test allows for:
// - Page dictionaries lose /Parent and /B and gain the inherited /Rotate,
//   /MediaBox, /Resources and /CropBox they lack (the nearest ancestor's).
// - Intermediate /Pages nodes, the catalog itself and an indirect /Kids array
//   are read and released, not stored (unless something else refers to them,
//   or an object stream holds them: every member is stored).
// - The /Info dictionary lives in the document's Info, not in the store.
// - /ViewerPreferences is read into the catalog record, not stored.
// - Catalog entries the walk does not follow (/StructTreeRoot, /PageLabels,
//   /Lang, ...) and what only they reach are not read.
// - A /Dest or /D name or string may be replaced by its destination array.
// - qpdf's JSON leaves /Length out of stream dictionaries, and /Filter and
//   /DecodeParms out when it decoded the data; a dictionary entry whose value
//   is null counts as absent on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqFilters.h"
#include "pdf/kqPDFConsts.h"
#include "pdf/kqUtils.h"
#include "tests/pdf/QpdfJson.h"
#include "tests/support/Hex.h"
#include "tests/support/Oracles.h"
#include "tests/support/QpdfTools.h"
#include "tests/support/TempFolder.h"

namespace {

using qf::testutil::ToHex;
using Value = nlohmann::json;
using testqpdf::DecodeName;
using testqpdf::Digits;
using testqpdf::Member;
using testqpdf::ObjectKey;
using testqpdf::ParseReference;
using testqpdf::Qpdf;
using testqpdf::Quote;

std::string KeyText(ObjectKey k) { return std::to_string(k.number) + " " + std::to_string(k.generation); }

bool IsNameValue(const Value* v, std::string_view name) { return v && v->is_string() && *v == name; }

// What qpdf reads from one file.
struct QpdfFile {
  Value json;
  // Each object's entry: {"value": ...} or {"stream": {"dict", "data"}}.
  std::map<ObjectKey, const Value*> objects;
  const Value* trailer = nullptr;
  std::vector<ObjectKey> pages;
  // Object number -> the object stream that holds it.
  std::map<int, int> compressed;

  // The value of an object, or of a reference to one; a stream gives its
  // dictionary. nil when missing.
  const Value* Direct(const Value* v) const {
    ObjectKey key;
    if (v == nullptr || !ParseReference(*v, key)) return v;
    auto it = objects.find(key);
    if (it == objects.end()) return nullptr;
    if (const Value* value = Member(it->second, "value")) return value;
    return Member(Member(it->second, "stream"), "dict");
  }
};

QpdfFile ReadQpdf(const std::string& jsonText, const std::string& xrefText) {
  QpdfFile q;
  q.json = Value::parse(jsonText);
  const Value* list = Member(q.json, "qpdf");
  if (list == nullptr || !list->is_array() || list->size() < 2) throw std::runtime_error("no qpdf key in the JSON");
  for (const auto& [name, entry] : (*list)[1].items()) {
    ObjectKey key;
    if (name.starts_with("obj:") && ParseReference(std::string_view(name).substr(4), key)) {
      q.objects[key] = &entry;
    } else if (name == "trailer") {
      q.trailer = Member(entry, "value");
    }
  }
  if (const Value* pages = Member(q.json, "pages"); pages && pages->is_array()) {
    for (const Value& page : *pages) {
      ObjectKey key;
      if (const Value* object = Member(page, "object"); object && ParseReference(*object, key)) q.pages.push_back(key);
    }
  }
  // Lines "12/0: compressed; stream = 5, index = 3".
  std::istringstream lines(xrefText);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = 0;
    const int number = Digits(line, at);
    constexpr std::string_view kMiddle = "/0: compressed; stream = ";
    if (number < 0 || std::string_view(line).substr(at, kMiddle.size()) != kMiddle) continue;
    at += kMiddle.size();
    const int stream = Digits(line, at);
    if (stream >= 0) q.compressed[number] = stream;
  }
  return q;
}

using Members = std::vector<std::pair<std::string, const Value*>>;

Members MembersOf(const Value& dict) {
  Members members;
  for (const auto& [key, value] : dict.items()) members.emplace_back(key, &value);
  return members;
}

const Value* MemberOf(const Members& members, std::string_view key) {
  for (const auto& [k, v] : members) {
    if (k == key) return v;
  }
  return nullptr;
}

constexpr std::string_view kInheritable[] = {"/Rotate", "/MediaBox", "/Resources", "/CropBox"};

// The objects loading must store, found by the rules of loading applied to
// qpdf's view of the file: the members of object streams (each walked unless
// it is a /Pages node), then the catalog's entries in the order the catalog
// walk reads them, with the page tree read by its own rules. Each page's
// dictionary as loading leaves it is kept for the comparison.
class LoadModel {
 public:
  explicit LoadModel(const QpdfFile& q) : q_(q) {
    const ObjectKey info = InfoKey();
    for (const auto& [number, stream] : q_.compressed) {
      if (number == info.number) continue;
      const ObjectKey key{number, 0};
      auto it = q_.objects.find(key);
      if (it == q_.objects.end() || !Expected.insert(key).second) continue;
      const Value* value = Member(it->second, "value");
      if (value && !IsNameValue(Member(value, "/Type"), "/Pages")) Walk(value);
    }
    ObjectKey root;
    const Value* rootRef = Member(q_.trailer, "/Root");
    const Value* catalog = rootRef && ParseReference(*rootRef, root) ? q_.Direct(rootRef) : nullptr;
    if (catalog == nullptr) return;
    Walk(Member(catalog, "/Metadata"));
    ObjectKey pages;
    if (const Value* ref = Member(catalog, "/Pages"); ref && ParseReference(*ref, pages)) {
      std::set<int> visited;
      PageTree(pages.number, {}, 0, visited);
    }
    Walk(Member(catalog, "/Dests"));
    for (const ObjectKey& page : PageOrder) Walk(MemberOf(Pages[page], "/Annots"));
    for (const char* key : {"/AcroForm", "/OpenAction", "/AA", "/Names"}) Walk(Member(catalog, key));
    Outlines(Member(catalog, "/Outlines"));
  }

  ObjectKey InfoKey() const {
    ObjectKey key{-1, 0};
    if (const Value* info = Member(q_.trailer, "/Info")) ParseReference(*info, key);
    return key;
  }

  std::set<ObjectKey> Expected;
  std::vector<ObjectKey> PageOrder;
  std::map<ObjectKey, Members> Pages;  // each page's dictionary after loading

 private:
  void Walk(const Value* root) {
    std::vector<const Value*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
      const Value* v = stack.back();
      stack.pop_back();
      ObjectKey key;
      if (ParseReference(*v, key)) {
        auto it = q_.objects.find(key);
        if (it == q_.objects.end() || !Expected.insert(key).second) continue;
        if (const Value* value = Member(it->second, "value")) {
          stack.push_back(value);
        } else if (const Value* dict = Member(Member(it->second, "stream"), "dict");
                   !IsNameValue(Member(dict, "/Type"), "/XRef")) {
          stack.push_back(dict);
        }
      } else if (v->is_array()) {
        for (const Value& item : *v) stack.push_back(&item);
      } else if (v->is_object()) {
        for (const Value& member : *v) stack.push_back(&member);
      }
    }
  }

  // Outline items are not stored: the document keeps its own tree of them.
  // What they refer to is loaded, apart from the links between items; a
  // title, destination or action given by reference is read as a copy, and
  // what that refers to loaded.
  void Outlines(const Value* root) {
    std::vector<const Value*> items;
    std::set<ObjectKey> seen;
    if (root) items.push_back(root);
    while (!items.empty()) {
      const Value* ref = items.back();
      items.pop_back();
      ObjectKey key;
      if (!ParseReference(*ref, key) || !seen.insert(key).second) continue;
      const Value* item = q_.Direct(ref);
      if (item == nullptr || !item->is_object()) continue;
      for (const auto& [name, value] : item->items()) {
        if (name == "/Parent" || name == "/Prev" || name == "/Last" || name == "/Count") continue;
        if (name == "/First" || name == "/Next") {
          items.push_back(&value);
        } else if (ObjectKey copied;
                   (name == "/A" || name == "/Title" || name == "/Dest") && ParseReference(value, copied)) {
          Walk(q_.Direct(&value));
        } else {
          Walk(&value);
        }
      }
    }
  }

  void PageTree(int number, const Members& inherited, int depth, std::set<int>& visited) {
    if (depth > kqMaxTreeDepth || !visited.insert(number).second) return;
    auto it = q_.objects.find({number, 0});
    const Value* node = it == q_.objects.end() ? nullptr : Member(it->second, "value");
    if (node == nullptr || !node->is_object()) return;
    if (IsNameValue(Member(node, "/Type"), "/Pages")) {
      Members attributes = inherited;
      for (std::string_view key : kInheritable) {
        const Value* value = Member(node, key);
        if (value == nullptr) continue;
        std::erase_if(attributes, [&](const auto& a) { return a.first == key; });
        attributes.emplace_back(std::string(key), value);
      }
      const Value* kids = q_.Direct(Member(node, "/Kids"));
      if (kids == nullptr || !kids->is_array()) return;
      for (const Value& kid : *kids) {
        ObjectKey kidKey;
        if (ParseReference(kid, kidKey)) PageTree(kidKey.number, attributes, depth + 1, visited);
      }
      return;
    }
    const ObjectKey key{number, 0};
    Members page;
    for (const auto& [name, value] : node->items()) {
      if (name != "/Parent" && name != "/B") page.emplace_back(name, &value);
    }
    for (const auto& [name, value] : inherited) {
      if (!MemberOf(page, name)) page.emplace_back(name, value);
    }
    Expected.insert(key);
    for (const auto& [name, value] : page) {
      if (name != "/Annots") Walk(value);
    }
    PageOrder.push_back(key);
    Pages[key] = std::move(page);
  }

  const QpdfFile& q_;
};

// Compares our objects with qpdf's values and collects every difference.
class Comparer {
 public:
  Comparer(TkqCustomPDFDocument& doc, std::vector<std::string>& errors) : doc_(doc), errors_(errors) {}

  int StreamsCompared = 0;

  void Object(const Value& q, const TkqPDFObject* ours, const std::string& path) {
    if (ours == nullptr) return Error(path, "missing");
    if (q.is_null()) {
      if (!ours->IsNull()) Error(path, "null expected, found " + std::string(ours->GetTypeName()));
    } else if (q.is_boolean()) {
      const auto* b = dynamic_cast<const TkqPDFBooleanObject*>(ours);
      if (!b || b->Value != q.get<bool>()) Error(path, "boolean " + q.dump());
    } else if (q.is_number()) {
      Number(q, ours, path);
    } else if (q.is_string()) {
      Text(q.get_ref<const std::string&>(), ours, path);
    } else if (q.is_array()) {
      const auto* array = dynamic_cast<const TkqPDFArrayObject*>(ours);
      if (array == nullptr) return Error(path, "array expected, found " + std::string(ours->GetTypeName()));
      if (array->GetCount() != static_cast<int>(q.size())) {
        return Error(path, "array of " + std::to_string(q.size()) + ", found " + std::to_string(array->GetCount()));
      }
      for (int i = 0; i < array->GetCount(); ++i) {
        Object(q[static_cast<std::size_t>(i)], array->GetItem(i), path + "[" + std::to_string(i) + "]");
      }
    } else if (q.is_object()) {
      const auto* dict = dynamic_cast<const TkqPDFDictObject*>(ours);
      if (dict == nullptr) return Error(path, "dictionary expected, found " + std::string(ours->GetTypeName()));
      Dict(MembersOf(q), *dict, path, {});
    } else {
      Error(path, "a value qpdf does not write: " + q.dump());
    }
  }

  void Dict(const Members& q, const TkqPDFDictObject& ours, const std::string& path,
            const std::set<std::string>& ignored) {
    std::map<std::string, const Value*> theirs;
    for (const auto& [key, value] : q) {
      const std::string name = key.starts_with("n:") ? DecodeName(key.substr(2)) : key;
      if (!value->is_null() && !ignored.count(name)) theirs.emplace(name, value);
    }
    std::map<std::string, const TkqPDFObject*> mine;
    for (int i = 0; i < ours.GetCount(); ++i) {
      const std::string name = DecodeName(ours.GetKey(i)->Value);
      if (!ours.GetValue(i)->IsNull() && !ignored.count(name)) mine.emplace(name, ours.GetValue(i));
    }
    for (const auto& [name, value] : theirs) {
      auto it = mine.find(name);
      if (it == mine.end()) {
        Error(path + name, "key missing");
        continue;
      }
      // A named destination may have been replaced by the destination itself.
      if ((name == "/Dest" || name == "/D") && value->is_string() && it->second->IsArray()) {
        const std::string& text = value->get_ref<const std::string&>();
        if (text.starts_with("u:") || text.starts_with("b:") || text.starts_with("/")) continue;
      }
      Object(*value, it->second, path + name);
    }
    for (const auto& [name, value] : mine) {
      if (!theirs.count(name)) Error(path + name, "key qpdf does not have");
    }
  }

  void Stream(const Value& q, const TkqPDFStreamObject& ours, const std::string& path) {
    const Value* dict = Member(q, "dict");
    const Value* data = Member(q, "data");
    if (dict == nullptr || data == nullptr || !data->is_string()) return Error(path, "qpdf gave no stream data");
    const bool qpdfDecoded = Member(dict, "/Filter") == nullptr;
    std::set<std::string> ignored = {"/Length"};
    if (qpdfDecoded) ignored.insert({"/Filter", "/DecodeParms"});
    Dict(MembersOf(*dict), *ours.Dict(), path, ignored);

    const std::string expected = testqpdf::Base64Decode(data->get_ref<const std::string&>());
    std::string mine;
    try {
      TkqPDFObjectStore* store = doc_.ObjectStore.get();
      TkqDecodeFilters filters;
      if (qpdfDecoded) filters = GetDecodeFilters(store->Dereference(ours.Dict()->GetValueByName("/Filter")), store);
      ours.Data()->SetPosition(0);
      if (filters.empty()) {
        mine.assign(reinterpret_cast<const char*>(ours.Data()->Memory()),
                    static_cast<std::size_t>(ours.Data()->Size()));
      } else {
        auto params =
            GetDecodeParams(store->Dereference(ours.Dict()->GetValueByName("/DecodeParms")), filters.size(), store);
        auto decoded = DecodeStream(*ours.Data(), filters, params);
        mine.assign(reinterpret_cast<const char*>(decoded->Memory()), static_cast<std::size_t>(decoded->Size()));
      }
    } catch (const qf::Exception& e) {
      return Error(path, "decoding failed: " + e.Message());
    }
    ++StreamsCompared;
    if (mine.size() != expected.size()) {
      return Error(path,
                   "stream data of " + std::to_string(expected.size()) + " bytes, ours " + std::to_string(mine.size()));
    }
    if (mine != expected) {
      std::size_t at = 0;
      while (mine[at] == expected[at]) ++at;
      Error(path, "stream data differs from byte " + std::to_string(at));
    }
  }

 private:
  void Error(const std::string& path, const std::string& what) { errors_.push_back(path + ": " + what); }

  void Number(const Value& q, const TkqPDFObject* ours, const std::string& path) {
    const std::string text = q.dump();
    if (q.is_number_float()) {
      const double expected = q.get<double>();
      const auto* real = dynamic_cast<const TkqPDFRealObject*>(ours);
      if (!real || std::fabs(real->Value - expected) > 1e-9 * std::max(1.0, std::fabs(expected))) {
        Error(path, "real " + text);
      }
      return;
    }
    const long long expected = q.get<long long>();
    long long value = 0;
    if (const auto* i = dynamic_cast<const TkqPDFIntegerObject*>(ours)) {
      value = i->Value;
    } else if (const auto* i64 = dynamic_cast<const TkqPDFInt64Object*>(ours)) {
      value = i64->Value;
    } else {
      return Error(path, "integer " + text + " expected, found " + std::string(ours->GetTypeName()));
    }
    if (value != expected) Error(path, "integer " + text + ", found " + std::to_string(value));
  }

  // A string value of qpdf's JSON: a reference, a name or a PDF string.
  void Text(const std::string& text, const TkqPDFObject* ours, const std::string& path) {
    ObjectKey key;
    if (ParseReference(text, key)) {
      const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(ours);
      if (!ref || ref->ObjectNumber != key.number || ref->Generation != key.generation) {
        Error(path, "reference " + text + " expected, found " + std::string(ours->GetTypeName()));
      }
      return;
    }
    if (text.starts_with("/") || text.starts_with("n:/")) {
      const std::string expected = text.starts_with("n:") ? DecodeName(text.substr(2)) : text;
      const auto* name = dynamic_cast<const TkqPDFNameObject*>(ours);
      if (!name || DecodeName(name->Value) != expected) Error(path, "name " + text);
      return;
    }
    const auto* string = dynamic_cast<const TkqPDFStringObject*>(ours);
    if (string == nullptr) return Error(path, "string expected, found " + std::string(ours->GetTypeName()));
    const std::string bytes = string->IsHex ? kqHexToStr(string->GetContent()) : string->GetContent();
    if (text.starts_with("u:")) {
      if (testqpdf::PdfTextToUtf8(bytes) != text.substr(2)) Error(path, "text " + text + ", ours " + bytes);
    } else if (text.starts_with("b:")) {
      if (ToHex(bytes) != text.substr(2)) Error(path, "bytes " + text + ", ours " + ToHex(bytes));
    } else {
      Error(path, "unknown qpdf string form " + text);
    }
  }

  TkqCustomPDFDocument& doc_;
  std::vector<std::string>& errors_;
};

// --- The cases

struct Variant {
  const char* name;
  const char* qpdfOptions;  // nil: the fixture itself
  const char* password;     // given to OnPassword
  bool owner;               // the password is the owner password
  int keyLength;            // 0: not encrypted
};

constexpr const char* kRc4_40 = "--allow-weak-crypto --encrypt user owner 40 --print=n --modify=n --";
constexpr const char* kRc4_128 =
    "--allow-weak-crypto --encrypt user owner 128 --use-aes=n --extract=n --modify=annotate --";

const Variant kVariants[] = {
    {"original", nullptr, "", false, 0},
    {"object_streams", "--object-streams=generate", "", false, 0},
    {"uncompressed", "--qdf --object-streams=disable", "", false, 0},
    {"linearized", "--linearize", "", false, 0},
    {"linearized_object_streams", "--linearize --object-streams=generate", "", false, 0},
    {"rc4_40_user", kRc4_40, "user", false, 40},
    {"rc4_40_owner", kRc4_40, "owner", true, 40},
    {"rc4_128_user", kRc4_128, "user", false, 128},
    {"rc4_128_owner", kRc4_128, "owner", true, 128},
    {"rc4_128_empty_object_streams",
     "--allow-weak-crypto --object-streams=generate --encrypt '' owner 128 --use-aes=n --", "", false, 128},
    {"rc4_40_linearized_object_streams",
     "--allow-weak-crypto --linearize --object-streams=generate --encrypt user owner 40 --", "owner", true, 40},
};

struct Case {
  std::string name;
  std::string fixture;  // below tests/fixtures
  Variant variant;
};

// GoogleTest shows a case by its name rather than by its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const char* fixture : {"cairo", "ghostscript", "libreoffice", "pdftex", "reportlab"}) {
    for (const Variant& v : kVariants) {
      cases.push_back({std::string(fixture) + "_" + v.name, std::string("pdf/") + fixture + ".pdf", v});
    }
  }
  // The security-handler fixtures, opened as they are.
  cases.push_back({"crypt_plain", "crypt/plain.pdf", kVariants[0]});
  const struct {
    const char* file;
    const char* user;
    const char* owner;
    int keyLength;
  } crypt[] = {
      {"rc4_40_user", "user40", "owner40", 40},
      {"rc4_40_empty", "", "owner40e", 40},
      {"rc4_128_user", "userpw", "ownerpw", 128},
      {"rc4_128_empty", "", "secret", 128},
  };
  for (const auto& c : crypt) {
    cases.push_back({std::string("crypt_") + c.file + "_user",
                     std::string("crypt/") + c.file + ".pdf",
                     {"user", nullptr, c.user, false, c.keyLength}});
    cases.push_back({std::string("crypt_") + c.file + "_owner",
                     std::string("crypt/") + c.file + ".pdf",
                     {"owner", nullptr, c.owner, true, c.keyLength}});
  }
  return cases;
}

// The permissions qpdf reads from the file, by the line --show-encryption
// prints for each.
TkqUserPermissions QpdfPermissions(const std::string& text, int keyLength) {
  const struct {
    const char* line;
    TkqUserPermissionsType permission;
    bool only128;
  } table[] = {
      {"print low resolution", AllowPrint, false},
      {"modify other", AllowModify, false},
      {"extract for any purpose", AllowCopy, false},
      {"modify annotations", AllowAnnotation, false},
      {"modify forms", AllowFormFill, true},
      {"extract for accessibility", AllowAccessibility, true},
      {"modify document assembly", AllowDocAssembly, true},
      {"print high resolution", AllowHighResPrint, true},
  };
  TkqUserPermissions permissions;
  for (const auto& row : table) {
    if (row.only128 && keyLength != 128) continue;
    if (text.find(std::string(row.line) + ": allowed") != std::string::npos) permissions.Include(row.permission);
  }
  return permissions;
}

class QpdfOracle : public testing::TestWithParam<Case> {};

TEST_P(QpdfOracle, LoadedObjectsMatchQpdf) {
  QF_REQUIRE_COMMANDS("qpdf");
  const Case& c = GetParam();
  const Variant& v = c.variant;
  qf::testutil::TempFolder folder("qf-oracle");
  std::string file = std::string(QF_FIXTURES_DIR) + "/" + c.fixture;
  if (v.qpdfOptions) {
    const std::string made = folder.File("variant.pdf");
    const std::string said = testqpdf::MakeVariant(file, made, v.qpdfOptions);
    ASSERT_EQ(said, "");
    file = made;
  }
  const std::string passwordAndFile = " --password=" + Quote(v.password) + " " + Quote(file);
  bool succeeded = false;
  const std::string json =
      Qpdf("--json=2 --json-key=qpdf --json-key=pages --json-stream-data=inline --decode-level=specialized" +
               passwordAndFile,
           succeeded);
  ASSERT_TRUE(succeeded);
  const std::string xref = Qpdf("--show-xref" + passwordAndFile, succeeded);
  ASSERT_TRUE(succeeded);
  const QpdfFile q = ReadQpdf(json, xref);
  ASSERT_NE(q.trailer, nullptr);

  TkqCustomPDFDocument doc(nullptr);
  doc.OnPassword = [&](qf::TObject*, std::string& given, bool& continueAsking, int tries) {
    if (tries == 0)
      given = v.password;
    else
      continueAsking = false;
  };
  ASSERT_TRUE(doc.LoadFromFile(file));
  EXPECT_LE(doc.PDFVersion, pvPDF16);
  EXPECT_EQ(doc.IsEncrypted(), v.keyLength != 0);
  if (v.keyLength != 0) {
    EXPECT_EQ(doc.IsOwner(), v.owner);
    if (v.owner) {
      EXPECT_EQ(doc.Encryption->UserPermissions(), kqAllPermissions());
    } else {
      const std::string crypt = Qpdf("--show-encryption" + passwordAndFile, succeeded);
      ASSERT_TRUE(succeeded);
      EXPECT_EQ(doc.Encryption->UserPermissions(), QpdfPermissions(crypt, v.keyLength));
    }
  }

  std::vector<std::string> errors;
  Comparer compare(doc, errors);
  const LoadModel model(q);

  // Pages: qpdf's order, each dictionary as loading leaves it.
  ASSERT_EQ(doc.PageCount(), static_cast<int>(q.pages.size()));
  std::set<ObjectKey> pageKeys;
  for (int i = 0; i < doc.PageCount(); ++i) {
    const TkqPDFIndirectObject* page = doc.Pages[i];
    const ObjectKey key{page->ObjectNumber, page->Generation};
    EXPECT_EQ(key, q.pages[static_cast<std::size_t>(i)]) << "page " << i + 1;
    pageKeys.insert(key);
  }
  EXPECT_EQ(model.PageOrder, q.pages);

  // Every stored object that qpdf knows has qpdf's kind and value.
  int compared = 0;
  for (int i = 0; i < doc.ObjectStore->Count(); ++i) {
    const TkqPDFIndirectObject* stored = doc.ObjectStore->GetObject(i);
    const ObjectKey key{stored->ObjectNumber, stored->Generation};
    const std::string path = "obj " + KeyText(key);
    auto it = q.objects.find(key);
    if (it == q.objects.end()) {
      // A form dictionary written into the catalog gets a number of its own.
      const auto* form = dynamic_cast<const TkqPDFIndirectReference*>(doc.Catalog->AcroForm.get());
      if (form == nullptr || form->ObjectNumber != key.number) {
        errors.push_back(path + ": stored, but qpdf does not know it");
      }
      continue;
    }
    ++compared;
    if (const Value* stream = Member(it->second, "stream")) {
      const auto* ours = dynamic_cast<const TkqPDFStreamObject*>(stored->Obj());
      if (ours == nullptr)
        errors.push_back(path + ": stream expected");
      else
        compare.Stream(*stream, *ours, path);
    } else if (pageKeys.count(key) && model.Pages.count(key)) {
      const auto* ours = dynamic_cast<const TkqPDFDictObject*>(stored->Obj());
      if (ours == nullptr)
        errors.push_back(path + ": page dictionary expected");
      else
        compare.Dict(model.Pages.at(key), *ours, path, {});
    } else if (const Value* value = Member(it->second, "value")) {
      compare.Object(*value, stored->Obj(), path);
    } else {
      errors.push_back(path + ": qpdf gave no value");
    }
  }

  // Everything loading must read is stored.
  for (const ObjectKey& key : model.Expected) {
    if (doc.ObjectStore->IndexOf(doc.DocNumber, key.number, static_cast<std::uint16_t>(key.generation)) < 0) {
      errors.push_back("obj " + KeyText(key) + ": not loaded");
    }
  }

  // The document information and the file identifier.
  if (const Value* info = q.Direct(Member(q.trailer, "/Info")); Member(info, "/Producer")) {
    compare.Object(*info, doc.Info->Dict(), "Info");
  }
  if (const Value* id = Member(q.trailer, "/ID")) {
    if (const Value* direct = q.Direct(id))
      compare.Object(*direct, doc.Trailer->ID.get(), "ID");
    else
      errors.push_back("ID: qpdf's reference leads nowhere");
  }

  EXPECT_GT(compared, 0);
  EXPECT_GT(compare.StreamsCompared, 0);
  std::string report;
  for (std::size_t i = 0; i < errors.size() && i < 40; ++i) report += "\n  " + errors[i];
  EXPECT_TRUE(errors.empty()) << errors.size() << " differences:" << report;
  std::printf("[ oracle   ] %s: %d objects, %d streams, %zu pages compared\n", c.name.c_str(), compared,
              compare.StreamsCompared, q.pages.size());
}

INSTANTIATE_TEST_SUITE_P(RealFiles, QpdfOracle, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<Case>& testInfo) { return testInfo.param.name; });

}  // namespace
