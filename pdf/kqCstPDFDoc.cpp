// The document component's lifecycle, properties, units and document
// information.
#include "pdf/kqCstPDFDoc.h"

#include <atomic>

#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Random.h"

namespace {

// Each reading takes the next number, so that keys of objects from different
// readings never meet in one store. The first document of a run is 101.
std::atomic<std::int32_t> documentCounter{100};

// The resource names of stamped content draw on the random generator.
const bool randomSeeded = [] {
  qf::Randomize();
  return true;
}();

}  // namespace

// --- TkqEMailInfo

void TkqEMailInfo::Assign(const qf::TPersistent* source) {
  const auto* other = dynamic_cast<const TkqEMailInfo*>(source);
  if (other == nullptr) {
    qf::TPersistent::Assign(source);
    return;
  }
  Host = other->Host;
  UserID = other->UserID;
  Password = other->Password;
  Attachments.Assign(&other->Attachments);
  Body.Assign(&other->Body);
  Date = other->Date;
  FromAddress = other->FromAddress;
  FromName = other->FromName;
  ReplyTo = other->ReplyTo;
  Subject = other->Subject;
  RecipientList.Assign(&other->RecipientList);
  CCList.Assign(&other->CCList);
  BCCList.Assign(&other->BCCList);
  AuthenticationRequired = other->AuthenticationRequired;
  Port = other->Port;
}

// --- Text strings

std::u16string PDFTextToWideString(const TkqCustomPDFDocument&, std::string_view text) {
  if (text.empty() || text == "()" || text == "<>") return u"";
  std::string bytes;
  if (text.front() == '<') {
    // A hex string is turned into its bytes first; the UTF-16 mark is looked
    // for in those bytes, not in the digits.
    bytes = kqHexToStr(text.substr(1, text.back() == '>' ? text.size() - 2 : text.size() - 1));
  } else if (text.front() == '(') {
    bytes = std::string(text.substr(1, text.back() == ')' ? text.size() - 2 : text.size() - 1));
  } else {
    bytes = std::string(text);
  }
  bool utf16 = false;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF) {
    bytes.erase(0, 2);
    utf16 = true;
  } else if (!bytes.empty() && bytes[0] == '\0') {
    utf16 = true;  // UTF-16 written without its mark
  }
  if (!utf16) return qf::AnsiToWide(bytes);

  std::u16string result;
  result.reserve(bytes.size() / 2);
  std::size_t i = 0;
  while (i + 1 < bytes.size()) {  // a dangling odd byte is ignored
    if (bytes[i] == '.') {
      ++i;
      continue;
    }
    result +=
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    i += 2;
  }
  return result;
}

std::string WideStringToPDFText(TkqCustomPDFDocument& document, const std::u16string& text, std::int32_t objectNumber) {
  std::string bytes = "\xFE\xFF";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit >> 8);
    bytes += static_cast<char>(unit & 0xFF);
  }
  bytes = document.EncryptOutputString(bytes, objectNumber);
  // UTF-16 and encrypted bytes hold TABs that must stay bytes.
  return kqEscapePDFString(bytes, false);
}

// --- TkqPDFInfo

TkqPDFInfo::TkqPDFInfo(TkqCustomPDFDocument* document)
    : document_(document), dict_(std::make_unique<TkqPDFDictObject>()) {}

void TkqPDFInfo::SetDict(std::unique_ptr<TkqPDFDictObject> dict) {
  dict_ = dict ? std::move(dict) : std::make_unique<TkqPDFDictObject>();
}

namespace {

// The bytes of a string object: hex digits decoded, literal content as read.
std::string StringBytes(const TkqPDFStringObject& s) {
  std::string content = s.GetContent();
  return s.IsHex ? kqHexToStr(content) : content;
}

bool HasUtf16Mark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
         static_cast<unsigned char>(bytes[1]) == 0xFF;
}

constexpr int kCreationDateField = 6;
constexpr int kModDateField = 7;

}  // namespace

std::u16string TkqPDFInfo::GetText(std::string_view key, int field) const {
  if (set_[field]) return values_[field];
  const auto* value = dynamic_cast<const TkqPDFStringObject*>(dict_->GetValueByName(key));
  if (value == nullptr) return u"";
  std::string bytes = StringBytes(*value);
  if (HasUtf16Mark(bytes)) return PDFTextToWideString(*document_, "(" + bytes + ")");
  return qf::AnsiToWide(bytes);
}

void TkqPDFInfo::SetText(std::string_view key, int field, const std::u16string& value) {
  set_[field] = true;
  values_[field] = value;
  // The information dictionary is the indirect object the trailer names.
  std::int32_t objectNumber = 0;
  if (document_->Trailer) {
    if (const auto* ref = dynamic_cast<const TkqPDFIndirectReference*>(document_->Trailer->Info.get())) {
      objectNumber = ref->ObjectNumber;
    }
  }
  std::string text = "(";
  text += WideStringToPDFText(*document_, value, objectNumber);
  text += ')';
  dict_->SetValue(key, std::make_unique<TkqPDFStringObject>(std::move(text)));
}

std::string TkqPDFInfo::CreationDate() const { return qf::WideToAnsi(GetText("/CreationDate", kCreationDateField)); }
void TkqPDFInfo::SetCreationDate(const std::string& v) {
  SetText("/CreationDate", kCreationDateField, qf::AnsiToWide(v));
}
std::string TkqPDFInfo::ModDate() const { return qf::WideToAnsi(GetText("/ModDate", kModDateField)); }
void TkqPDFInfo::SetModDate(const std::string& v) { SetText("/ModDate", kModDateField, qf::AnsiToWide(v)); }

// --- TkqCustomPDFDocument: lifecycle

TkqCustomPDFDocument::TkqCustomPDFDocument(qf::TComponent* owner)
    : TkqComponent(owner), emailInfo_(std::make_unique<TkqEMailInfo>()) {
  (void)randomSeeded;
  MeasurementUnit = muPixels;
  // Called directly: a derived class sets up its own part in its constructor.
  TkqCustomPDFDocument::InitializeDocument();
  ShowSetupDialog = true;
  MergeOptions = TkqMergeOptions{moIncludeOutlines, moIncludeFormFields};
}

TkqCustomPDFDocument::~TkqCustomPDFDocument() { TkqCustomPDFDocument::ClearDocument(); }

void TkqCustomPDFDocument::InitializeDocument() {
  DocNumber = ++documentCounter;
  isLoaded_ = false;
  isEncrypted_ = false;
  WorkFileName.clear();
  Outlines.reset();
  OutlineCount = 0;
  AcroFields.reset();
  SaveStateStreamNumber = -1;
  RestoreStateStreamNumber = -1;
  ObjectStore = std::make_unique<TkqPDFObjectStore>();
  Pages.Clear();
  XRefList.clear();
  XRefStmList.clear();
  Decryptor.reset();
  OutputEncryptor.reset();
  Encryption = std::make_unique<TkqPDFEncryptionSettings>();
  Encryption->SetEnabled(false);
  Encryption->SetLevel(el40bit);
  Encryption->SetOwnerPassword("");
  Encryption->SetUserPassword("");
  Compression = cmNone;
  ASCIIEncode = aeNone;
  PDFVersion = pvPDF14;
  Info = std::make_unique<TkqPDFInfo>(this);
  Catalog = std::make_unique<TkqPDFCatalog>();
  Trailer = std::make_unique<TkqPDFTrailer>();
}

void TkqCustomPDFDocument::ClearDocument() {
  // The walk queue, the page list, the outlines and the form fields point
  // into the store or the page list: they go first. (The form fields are
  // freed here, the one place every reset passes.)
  walkQueue_.clear();
  // The output fonts name objects of this store by number.
  OutputFonts.clear();
  AcroFields.reset();
  Outlines.reset();
  Pages.Clear();
  ObjectStreamReader.reset();
  Reader.reset();
  fileData_.reset();
  ObjectStore.reset();
  Destinations.clear();
  Trailer.reset();
  Catalog.reset();
  Info.reset();
  Encryption.reset();
  OutputEncryptor.reset();
  Decryptor.reset();
  XRefList.clear();
  XRefStmList.clear();
  heldID_.reset();
  visitedSections_.clear();
}

void TkqCustomPDFDocument::Reset() {
  ClearDocument();
  InitializeDocument();
}

// --- Properties

bool TkqCustomPDFDocument::IsOwner() const { return !Decryptor || Decryptor->OwnerAccess; }

void TkqCustomPDFDocument::SetFilename(const std::string& fileName) {
  filename_ = fileName;
  if (!fileName.empty()) LoadFromFile(fileName);
}

void TkqCustomPDFDocument::SetEMailInfo(const TkqEMailInfo* info) {
  if (info != nullptr && info != emailInfo_.get()) emailInfo_->Assign(info);
}

// --- Units

double TkqCustomPDFDocument::UnitToPoints(TkqMeasurementUnit unit, double value) {
  switch (unit) {
    case muPixels: return kqPixelsToPoints(value);
    case muInches: return value * 72;
    case muMM: return value * 2.83464;
    case muTwips: return value * 0.05;
    case muPoints:
    default: return value;
  }
}

double TkqCustomPDFDocument::PointsToUnit(TkqMeasurementUnit unit, double value) {
  switch (unit) {
    case muPixels: return kqPointsToPixels(value);
    case muInches: return value / 72;
    case muMM: return value / 2.83464;
    case muTwips: return value / 0.05;
    case muPoints:
    default: return value;
  }
}

// --- Events

void TkqCustomPDFDocument::StatusMessage(const std::string& message) {
  if (OnStatusMessage) OnStatusMessage(this, message);
}

void TkqCustomPDFDocument::Warning(const std::string& message) {
  if (OnWarning) OnWarning(this, message);
}

void TkqCustomPDFDocument::IOProgress(int percentage) {
  if (OnIOProgress) OnIOProgress(this, percentage);
}
