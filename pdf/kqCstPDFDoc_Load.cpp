// LoadFromFile: the file name, the cross-reference data, and for an encrypted
// file the passwords asked through OnPassword; then the document is read.
#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqPDFUtils.h"
#include "pdf/kqUtils.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Format.h"

bool TkqCustomPDFDocument::LoadFromFile(const std::string& fileName) {
  if (isLoaded_) Reset();
  WorkFileName = qf::ExtractFileExt(fileName).empty() ? fileName + ".pdf" : fileName;
  if (!qf::FileExists(WorkFileName)) {
    throw EFileNotFound(qf::Format(std::string("%s ") + SkqFileNotFound, {WorkFileName}));
  }
  if (filename_.empty()) filename_ = WorkFileName;

  try {
    // The file is read once, whole, and closed at once: the reader works on
    // the bytes in memory.
    {
      qf::TFileStream file(WorkFileName, qf::fmOpenRead | qf::fmShareDenyNone);
      fileData_ = std::make_unique<qf::TMemoryStream>();
      fileData_->LoadFromStream(file);
    }
    ReadHeaderAndXref(*fileData_);

    if (!isEncrypted_) {
      ReadDocument();
    } else if (OnPassword) {
      std::string password;
      bool continueAsking = true;
      bool opened = false;
      for (int tries = 0; !opened && continueAsking; ++tries) {
        OnPassword(this, password, continueAsking, tries);
        if (continueAsking) {
          opened = TryPassword(password);
        } else {
          Reset();
        }
      }
    } else if (!TryPassword("")) {
      // A file no password opened is not a loaded document.
      Reset();
    }
  } catch (...) {
    Reader.reset();
    ObjectStreamReader.reset();
    fileData_.reset();
    throw;
  }
  Reader.reset();
  fileData_.reset();
  return isLoaded_;
}

bool TkqCustomPDFDocument::TryPassword(const std::string& password) {
  if (isEncrypted_ && OpenEncryption(password) == 0) return false;
  ReadDocument();
  return true;
}

void TkqCustomPDFDocument::ReadDocument() {
  if (OnBeginRead) OnBeginRead(this);
  // Object streams are unpacked only now, once an encrypted file's key is
  // known: their data is encrypted like any stream's.
  if (!XRefStmList.empty()) ReadObjectStreams();
  ReadCatalog();
  isLoaded_ = true;
  StatusMessage(qf::Format(SkqDocumentReadComplete, {PageCount()}));
  if (OnEndRead) OnEndRead(this);
}

namespace {

const TkqPDFDictObject& EncryptDict(const TkqPDFTrailer& trailer) {
  const auto* dict = dynamic_cast<const TkqPDFDictObject*>(trailer.Encrypt.get());
  if (dict == nullptr) throw EPDFFileCorruptedError(SkqFileCorrupted);
  return *dict;
}

std::int64_t IntegerOr(const TkqPDFObject* obj, std::int64_t fallback) {
  if (obj == nullptr) return fallback;
  if (obj->IsInteger()) return static_cast<const TkqPDFIntegerObject*>(obj)->Value;
  if (obj->IsInt64()) return static_cast<const TkqPDFInt64Object*>(obj)->Value;
  return fallback;
}

std::string NameOf(const TkqPDFObject* obj) {
  const auto* name = dynamic_cast<const TkqPDFNameObject*>(obj);
  return name ? name->Value : std::string();
}

TkqEncryptDictInfo EncryptInfo(const TkqPDFDictObject& dict) {
  TkqEncryptDictInfo info;
  info.Filter = NameOf(dict.GetValueByName("/Filter"));
  info.V = static_cast<int>(IntegerOr(dict.GetValueByName("/V"), 0));
  info.R = static_cast<int>(IntegerOr(dict.GetValueByName("/R"), 0));
  info.Length = static_cast<int>(IntegerOr(dict.GetValueByName("/Length"), 0));
  // The crypt filter that streams use, when the dictionary names one.
  const std::string stmF = NameOf(dict.GetValueByName("/StmF"));
  if (const auto* cf = dynamic_cast<const TkqPDFDictObject*>(dict.GetValueByName("/CF")); cf && !stmF.empty()) {
    if (const auto* filter = dynamic_cast<const TkqPDFDictObject*>(cf->GetValueByName(stmF))) {
      info.CFM = NameOf(filter->GetValueByName("/CFM"));
    }
  }
  return info;
}

}  // namespace

void TkqCustomPDFDocument::CheckEncryptionSupported() const {
  // An AES or public-key file "decrypted" with RC4 would give garbage that
  // looks like success: such files are refused before any password.
  std::string refused = kqUnsupportedEncryption(EncryptInfo(EncryptDict(*Trailer)));
  if (!refused.empty()) throw EUnsupportedFilterError(refused);
}

int TkqCustomPDFDocument::OpenEncryption(const std::string& password) {
  Decryptor = std::make_unique<TkqPDFDecrypt>();
  if (const auto* id = dynamic_cast<const TkqPDFArrayObject*>(Trailer->ID.get()); id && id->GetCount() > 0) {
    if (const auto* first = dynamic_cast<const TkqPDFStringObject*>(id->GetItem(0))) {
      // The identifier's bytes: hex digits decoded, a literal string as read.
      Decryptor->SetFileID(first->IsHex ? kqHexToStr(first->GetContent()) : first->GetContent());
    }
  }
  const TkqPDFDictObject& dict = EncryptDict(*Trailer);
  const auto* owner = dynamic_cast<const TkqPDFStringObject*>(dict.GetValueByName("/O"));
  const auto* user = dynamic_cast<const TkqPDFStringObject*>(dict.GetValueByName("/U"));
  Decryptor->SetOwnerKey(owner ? owner->Value : std::string());
  Decryptor->SetUserKey(user ? user->Value : std::string());

  const TkqPDFObject* pValue = dict.GetValueByName("/P");
  std::int64_t p = 0;
  if (pValue != nullptr && pValue->IsInteger()) {
    p = static_cast<const TkqPDFIntegerObject*>(pValue)->Value;
  } else if (pValue != nullptr && pValue->IsInt64()) {
    p = static_cast<const TkqPDFInt64Object*>(pValue)->Value;
  } else {
    throw EInvalidPermission();
  }
  Decryptor->SetPermissionValue(p);
  const int keyLength = static_cast<int>(IntegerOr(dict.GetValueByName("/Length"), 40));
  kqSetupDecrypt(*Decryptor, EncryptInfo(dict));

  Reader->Decryptor = Decryptor.get();
  Encryption->SetEnabled(true);
  Encryption->SetLevel(Decryptor->Level());
  Encryption->SetUserPermissions(PermissionsFromP(keyLength, p));
  return Decryptor->OpenWithPassword(*Encryption, password) ? 1 : 0;
}

TkqUserPermissions TkqCustomPDFDocument::PermissionsFromP(int keyLength, std::int64_t p) {
  auto bit = [p](int n) { return ((p >> (n - 1)) & 1) != 0; };
  TkqUserPermissions permissions;
  if (bit(3)) permissions.Include(AllowPrint);
  if (bit(4)) permissions.Include(AllowModify);
  if (bit(5)) permissions.Include(AllowCopy);
  if (bit(6)) permissions.Include(AllowAnnotation);
  if (keyLength == 128) {
    if (bit(9)) permissions.Include(AllowFormFill);
    if (bit(10)) permissions.Include(AllowAccessibility);
    if (bit(11)) permissions.Include(AllowDocAssembly);
    if (bit(12)) permissions.Include(AllowHighResPrint);
  }
  return permissions;
}
