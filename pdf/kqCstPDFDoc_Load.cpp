// LoadFromFile: the file name, the cross-reference data, and for an encrypted
// file the passwords asked through OnPassword; then the document is read.
#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFResStrs.h"
#include "pdf/kqPDFStreamReader.h"
#include "pdf/kqPDFUtils.h"
#include "platform/rtl/FileNames.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

bool TkqCustomPDFDocument::LoadFromFile(const std::string& fileName) {
  if (isLoaded_) Reset();
  WorkFileName = qf::ExtractFileExt(fileName).empty() ? fileName + ".pdf" : fileName;
  if (!qf::FileExists(WorkFileName)) {
    throw EFileNotFound(qf::Format(std::string("%s ") + SkqFileNotFound, {WorkFileName}));
  }
  if (filename_.empty()) filename_ = WorkFileName;

  {
    // The reader and the bytes go when the reading ends; a reading that
    // fails keeps no object stream reader either.
    qf::ScopeExit release([this] {
      Reader.reset();
      fileData_.reset();
    });
    qf::ScopeFail forget([this] { ObjectStreamReader.reset(); });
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
  }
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

void TkqCustomPDFDocument::CheckEncryptionSupported() const {
  // An AES or public-key file "decrypted" with RC4 would give garbage that
  // looks like success: such files are refused before any password.
  kqCheckEncryptDict(Trailer->Encrypt.get(), ObjectStore.get());
}

int TkqCustomPDFDocument::OpenEncryption(const std::string& password) {
  // A new decryptor for every attempt; the previous one goes.
  Decryptor = std::make_unique<TkqPDFDecrypt>();
  const TkqEncryptDictInfo info =
      kqSetupDecrypt(*Decryptor, Trailer->Encrypt.get(), Trailer->ID.get(), ObjectStore.get());
  const int keyLength = info.Length == 0 ? 40 : info.Length;
  const std::int64_t p = Decryptor->P();

  Reader->Decryptor = Decryptor.get();
  Encryption->SetEnabled(true);
  Encryption->SetLevel(Decryptor->Level());
  const TkqUserPermissions fromP = PermissionsFromP(keyLength, p);
  Encryption->SetUserPermissions(fromP);
  if (!Decryptor->OpenWithPassword(*Encryption, password)) return 0;
  if (!Decryptor->OwnerAccess) {
    // The password check only takes away what /P denies, and for a 40-bit
    // file it never looks at the four permissions only 128-bit files have:
    // a user who may not print would keep high-resolution printing. The
    // user's rights are those /P grants for the key length, as above; the
    // settings stay locked.
    Encryption->CanChange = true;
    Encryption->SetUserPermissions(fromP);
    Encryption->CanChange = false;
  }
  return 1;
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
