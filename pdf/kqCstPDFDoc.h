#pragma once
// The PDF document component: one PDF document read from a file, with its
// cross-reference data, object store, page list, trailer, catalog and
// document information, and the events through which it reports progress.
//
// Reading a file (LoadFromFile) goes: header and cross-reference chain, the
// security handler and passwords, object streams, then the catalog and
// everything reachable from it, read eagerly into the object store. After
// loading the file is closed; the page operations and the renderer work on
// the store alone.
//
// The class is split into files by topic: kqCstPDFDoc.cpp (lifecycle,
// properties, units, document information), kqCstPDFDoc_XRef.cpp (file
// structure), kqCstPDFDoc_Objects.cpp (object loading and lookups),
// kqCstPDFDoc_Catalog.cpp, kqCstPDFDoc_Load.cpp (LoadFromFile and passwords),
// kqCstPDFDoc_Pages.cpp (the page tree, page access and geometry),
// kqCstPDFDoc_Delete.cpp (page ranges, deletion, the XMP page count),
// kqCstPDFDoc_Outlines.cpp (named destinations, actions, outlines),
// kqCstPDFDoc_Forms.cpp (form fields and their default appearance),
// kqCstPDFDoc_Stamp.cpp (new objects, page resources and content, output
// fonts and strings) and kqCstPDFDoc_Watermark.cpp (ApplyWatermark).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pdf/kqClasses.h"
#include "pdf/kqFilters.h"
#include "pdf/kqPDFCrypt.h"
#include "pdf/kqPDFFont.h"
#include "pdf/kqPDFObjects.h"
#include "pdf/kqPDFTypes.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/List.h"
#include "platform/rtl/Set.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Graphics.h"

class TkqPDFStreamReader;
struct TkqLastDecodedObjectStream;
class TkqBaseDlg;
class TkqWatermarkTemplate;

// --- Enumerations

enum TkqMeasurementUnit { muPixels, muPoints, muInches, muMM, muTwips };
enum TkqPageLayout { plNone, plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TkqPageMode { pmNone, pmUseOutlines, pmUseThumbs, pmFullScreen, pmUseAttachments };
enum TkqMergeOptionsType { moIncludeOutlines, moIncludeFormFields, moRenameLikeNameFields };
using TkqMergeOptions = qf::TSet<TkqMergeOptionsType, 8>;
enum TkqOperation { opMerge, opAppend, opInsert, opExtract, opDelete };

// Output choices kept for the writing side.
enum TkqCompression : std::uint8_t { cmNone };
enum TkqASCIIEncode : std::uint8_t { aeNone };

// --- Exceptions of the document

class EPDFException : public qf::Exception {
 public:
  using qf::Exception::Exception;
};

#define KQ_DOCUMENT_EXCEPTION(Name)     \
  class Name : public EPDFException {   \
   public:                              \
    using EPDFException::EPDFException; \
  }

KQ_DOCUMENT_EXCEPTION(ECrossReferenceError);
KQ_DOCUMENT_EXCEPTION(EPDFFileCorruptedError);
KQ_DOCUMENT_EXCEPTION(EInvalidPageError);
KQ_DOCUMENT_EXCEPTION(EUnsupportedImageError);
KQ_DOCUMENT_EXCEPTION(EUnsupportedFontError);

// The document's own "unexpected object" error, raised by its typed lookups.
// The parser family has a class of the same name (kqPDFUtils.h); this one
// lives in a namespace named after its unit so that both can exist.
namespace kqCstPDFDoc {
KQ_DOCUMENT_EXCEPTION(EUnexpectedObjectError);
}  // namespace kqCstPDFDoc

#undef KQ_DOCUMENT_EXCEPTION

class EFileNotFound : public qf::Exception {
 public:
  using qf::Exception::Exception;
};

// --- Companion classes

// Mail settings stored with the document (nothing sends mail).
class TkqEMailInfo : public qf::TPersistent {
 public:
  void Assign(const qf::TPersistent* source) override;

  std::string Host, UserID, Password;
  qf::TStringList Attachments, Body;
  qf::TDateTime Date = 0;
  std::string FromAddress, FromName, ReplyTo, Subject;
  qf::TStringList RecipientList, CCList, BCCList;
  bool AuthenticationRequired = false;
  int Port = 25;
};

// Four numbers of a page box in their order in the array: x1, y1, x2, y2.
struct TkqPageRect {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;
};

// Width and height of a page box: x2 - x1 and y2 - y1.
struct TkqPageSize {
  double Width = 0, Height = 0;
};

// Page numbers of a range text, in the order written.
using TkqPageNumbers = std::vector<int>;

// A font the document wrote into its pages, with the objects that depend on
// the text shown through it: a subset's program, the ToUnicode map and the
// glyph widths grow with every stamp and are written again after it.
struct TkqOutputFont {
  std::unique_ptr<TkqPDFFont> Font;
  int EmbedMode = 0;       // 0 not embedded, 1 the whole program, 2 a subset
  bool Composite = false;  // /Type0 with glyph codes, else one byte per character
  std::int32_t FontObject = 0;
  std::int32_t DescendantObject = 0;  // the CIDFontType2 dictionary; 0 for a simple font
  std::int32_t FontFileObject = 0;    // /FontFile2; 0 when not embedded
  std::int32_t ToUnicodeObject = 0;   // 0 for a simple font
};

class TkqCustomPDFDocument;

// Whether a font of this character set is written as a composite font with
// glyph codes: a set of more than one byte per character, or of a code page
// other than the system's.
bool kqNeedsCompositeFont(int charset);

// --- Pages

// The document's pages in document order: page n is item n-1, read by index
// in constant time. Pages are removed by putting nil in their place and
// packing; packing moves only the items on the shorter side of the removed
// ones, so that removing page 1 after every page (the converter's loop)
// costs as little on page 1 of a long document as on its last page.
class TkqPageList {
 public:
  int Count() const { return static_cast<int>(items_.size() - head_); }
  // Index errors raise "List index out of bounds (%d)".
  TkqPDFIndirectObject* Items(int index) const { return items_[head_ + Checked(index)]; }
  TkqPDFIndirectObject* operator[](int index) const { return Items(index); }
  void Put(int index, TkqPDFIndirectObject* page);
  int Add(TkqPDFIndirectObject* page);
  // Drops the nil items; the others keep their order.
  void Pack();
  void Clear();

  auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() const { return items_.end(); }

 private:
  std::size_t Checked(int index) const;
  void NoteNil(std::size_t at);

  std::vector<TkqPDFIndirectObject*> items_;
  std::size_t head_ = 0;  // items before it were packed away
  // Where nil items may be, as positions in items_; empty when first > last.
  std::size_t nilFirst_ = SIZE_MAX;
  std::size_t nilLast_ = 0;
};

// What GetPage hands out: (MakeObjectKey of its numbers, object) pairs of
// clones, the page first. The list owns the clones.
class TkqPageObjectList : public TkqObjectList<TkqPDFIndirectObject> {
 public:
  // Adds `obj` under MakeObjectKey of its numbers; returns it.
  TkqPDFIndirectObject* Take(std::unique_ptr<TkqPDFIndirectObject> obj);
  // Whether an object with these numbers was added. Keys made by
  // MakeObjectKey can collide; this asks for the numbers themselves.
  bool Holds(std::int32_t docNumber, std::int32_t objectNumber, std::uint16_t generation) const;

 private:
  std::vector<std::unique_ptr<TkqPDFIndirectObject>> owned_;
  std::set<std::tuple<std::int32_t, std::int32_t, std::uint16_t>> numbers_;
};

// --- Outlines and form fields

// One outline item (bookmark) with its dictionary, cleaned of the links that
// the item's own fields replace. An item owns its first child and its next
// sibling, so freeing the root frees the tree.
class TkqPDFOutline : public TkqPDFIndirectObject {
 public:
  TkqPDFOutline(TkqCustomPDFDocument* document, std::unique_ptr<TkqPDFDictObject> obj, std::uint16_t generation,
                std::int32_t objectNumber, std::int32_t docNumber, const TkqPageList* pages);
  // Frees the tree below and the siblings after, in a loop.
  ~TkqPDFOutline() override;

  TkqCustomPDFDocument* Document;
  bool Collapsed = false;  // /Count below 0
  const TkqPageList* Pages;
  TkqPDFOutline* Parent = nullptr;
  std::unique_ptr<TkqPDFOutline> First;
  TkqPDFOutline* Prev = nullptr;
  std::unique_ptr<TkqPDFOutline> Next;
};

// The font of a form field's default appearance (/DA), and its colour.
class TkqFontInfo {
 public:
  // A new object with the same values and a clone of Ref.
  std::unique_ptr<TkqFontInfo> Copy() const;

  std::string ResourceName;                      // the key in the resource fonts, with its slash
  std::unique_ptr<TkqPDFIndirectReference> Ref;  // the font dictionary; nil for a direct one
  qf::TFont Font;                                // name, size (rounded) and style from the font's /BaseFont
  double Size = 0;                               // as written in the appearance text
  std::string ColorText;                         // "0 0 1 rg", "0 g"
};

// Kinds of form field (TkqAcroFormField::FieldType).
inline constexpr std::uint8_t kqPushButtonField = 0;
inline constexpr std::uint8_t kqRadioButtonField = 1;
inline constexpr std::uint8_t kqCheckBoxField = 2;
inline constexpr std::uint8_t kqTextField = 3;
inline constexpr std::uint8_t kqChoiceField = 4;
inline constexpr std::uint8_t kqSignatureField = 5;
// The kind of a field from its /FT (with its slash) and /Ff: buttons by the
// push-button and radio bits, /Tx, /Sig, and choice for anything else.
std::uint8_t kqFieldKindOf(std::string_view fieldType, std::int64_t ff);

// One interactive form field, with what its kids (widgets) added to it.
class TkqAcroFormField {
 public:
  TkqAcroFormField(TkqPDFObjectStore* store, TkqPDFIndirectObject* fieldObject)
      : Store(store), FieldObject(fieldObject) {}

  TkqPDFObjectStore* Store;
  TkqPDFIndirectObject* FieldObject;  // in the store
  std::u16string Name;                // fully qualified: parent names and this /T, joined by "."
  std::string Value;                  // /V as text
  std::string DefaultValue;           // /DV as text
  std::uint8_t FieldType = kqPushButtonField;
  std::unique_ptr<TkqFontInfo> FontInfo;
  bool ReadOnly = false;   // /Ff bit 1
  int AnnotFlags = 0;      // the widget's /F
  bool Multiline = false;  // /Ff bit 13
  int MaxLen = 0;
  qf::TStringList Options;  // option or appearance-state names
  int Ff = 0;
  std::uint8_t Quadding = 0;  // /Q
};

using TkqAcroFormFields = qf::TList<std::unique_ptr<TkqAcroFormField>>;

// A view of the document information dictionary. A property set through the
// setter reads back as set; otherwise it is read from the dictionary.
class TkqPDFInfo : public qf::TPersistent {
 public:
  explicit TkqPDFInfo(TkqCustomPDFDocument* document);

  TkqPDFDictObject* Dict() const { return dict_.get(); }
  // Frees the dictionary held and takes `dict` (nil gives an empty one).
  void SetDict(std::unique_ptr<TkqPDFDictObject> dict);

  std::u16string Title() const { return GetText("/Title", 0); }
  void SetTitle(const std::u16string& v) { SetText("/Title", 0, v); }
  std::u16string Author() const { return GetText("/Author", 1); }
  void SetAuthor(const std::u16string& v) { SetText("/Author", 1, v); }
  std::u16string Subject() const { return GetText("/Subject", 2); }
  void SetSubject(const std::u16string& v) { SetText("/Subject", 2, v); }
  std::u16string Keywords() const { return GetText("/Keywords", 3); }
  void SetKeywords(const std::u16string& v) { SetText("/Keywords", 3, v); }
  std::u16string Creator() const { return GetText("/Creator", 4); }
  void SetCreator(const std::u16string& v) { SetText("/Creator", 4, v); }
  std::u16string Producer() const { return GetText("/Producer", 5); }
  void SetProducer(const std::u16string& v) { SetText("/Producer", 5, v); }
  // Dates are single-byte text ("D:20261212...").
  std::string CreationDate() const;
  void SetCreationDate(const std::string& v);
  std::string ModDate() const;
  void SetModDate(const std::string& v);

 private:
  static constexpr int kFieldCount = 8;
  std::u16string GetText(std::string_view key, int field) const;
  void SetText(std::string_view key, int field, const std::u16string& value);

  TkqCustomPDFDocument* document_;
  std::unique_ptr<TkqPDFDictObject> dict_;
  bool set_[kFieldCount] = {};
  std::u16string values_[kFieldCount];
};

// --- The document

class TkqCustomPDFDocument : public TkqComponent {
 public:
  explicit TkqCustomPDFDocument(qf::TComponent* owner);
  ~TkqCustomPDFDocument() override;

  // Lifecycle
  virtual void InitializeDocument();
  virtual void ClearDocument();
  void Reset();

  // Reading a file. Returns IsLoaded.
  bool LoadFromFile(const std::string& fileName);
  bool TryPassword(const std::string& password);
  void ReadDocument();
  int OpenEncryption(const std::string& password);
  static TkqUserPermissions PermissionsFromP(int keyLength, std::int64_t p);

  // Published properties
  bool IsLoaded() const { return isLoaded_; }
  bool IsEncrypted() const { return isEncrypted_; }
  int PageCount() const { return GetPageCount(); }
  int GetPageCount() const { return Pages.Count(); }
  // True without a decryptor, else whether the owner password opened the file.
  bool IsOwner() const;
  const TkqPDFViewerPreferences& ViewerPreferences() const { return Catalog->ViewerPreferences(); }
  const std::string& Filename() const { return filename_; }
  // Stores the name and loads the file; an empty name is only stored.
  void SetFilename(const std::string& fileName);
  TkqEMailInfo& EMailInfo() { return *emailInfo_; }
  // Copies the settings given (the document keeps its own object).
  void SetEMailInfo(const TkqEMailInfo* info);

  bool OpenAfterSave = false;
  TkqMergeOptions MergeOptions;
  TkqMeasurementUnit MeasurementUnit = muPixels;
  TkqPDFVersion PDFVersion = pvPDF14;
  TkqPageMode PageMode = pmNone;
  TkqPageLayout PageLayout = plNone;
  TkqBaseDlg* SetupDialog = nullptr;
  bool ShowSetupDialog = true;
  bool EMailAfterSave = false;
  std::string WorkFileName;

  // Unit conversions for every size that crosses the interface.
  static double UnitToPoints(TkqMeasurementUnit unit, double value);
  static double PointsToUnit(TkqMeasurementUnit unit, double value);

  // Events; each is fired only when assigned.
  std::function<void(TkqCustomPDFDocument* sender, int percentage)> OnIOProgress;
  std::function<void(TkqCustomPDFDocument* sender, const std::string& message)> OnStatusMessage;
  std::function<void(TkqCustomPDFDocument* sender, const std::string& warning)> OnWarning;
  std::function<void(TkqCustomPDFDocument* sender, TkqOperation operation, int currentCount, int totalCount)>
      OnOperationProgress;
  std::function<void(qf::TObject* sender, std::string& password, bool& continueAsking, int tries)> OnPassword;
  std::function<void(TkqCustomPDFDocument* sender, const std::u16string& variable, std::u16string& value, int pageNo)>
      OnCalcVariables;
  std::function<void(TkqCustomPDFDocument* sender, const std::string& oldFieldName, std::string& newFieldName,
                     int pageNumber, bool& rename)>
      OnRenameField;
  qf::TNotifyEvent OnBeginRead;
  qf::TNotifyEvent OnEndRead;

  // --- File structure (header, startxref, cross-reference chain)
  void ReadHeaderAndXref(qf::TStream& stream);

  // --- Objects
  // The file offset of an object; 0 when the cross-reference data gives none.
  std::int64_t GetObjectOffset(std::int32_t objectNumber) const;
  // Typed lookups that follow references through the store and, while the
  // file is open, read what is not stored yet. nil for nil and for objects
  // that cannot be found; the unit's EUnexpectedObjectError for other kinds.
  // The result is borrowed when it is stored (or was given), owned otherwise.
  TkqMaybeOwned<TkqPDFArrayObject> ResolveArray(TkqPDFObject* obj, bool addToStore);
  TkqMaybeOwned<TkqPDFDictObject> ResolveDict(TkqPDFObject* obj, bool addToStore);
  TkqMaybeOwned<TkqPDFStringObject> ResolveString(TkqPDFObject* obj);
  TkqMaybeOwned<TkqPDFNameObject> ResolveName(TkqPDFObject* obj);
  // A clone of the direct value a reference leads to (nil when missing).
  std::unique_ptr<TkqPDFObject> LoadReferencedObject(const TkqPDFIndirectReference& ref);
  // Reads every object reachable from `obj` into the store.
  void LoadObjectReferences(TkqPDFObject* obj);
  // A clone of the named destination, nil when absent.
  std::unique_ptr<TkqPDFObject> FindDestination(std::string_view name) const;
  // " object N" for an object loaded from the file (a reference or the value
  // it leads to), empty for any other; for the texts of failures.
  std::string ObjectNumberText(const TkqPDFObject* object) const;

  // --- Pages
  // Nodes are read at the generation their references give: an object
  // updated in place by an editor has a generation above 0.
  void ReadPageTree(std::int32_t objectNumber, const TkqPDFDictObject* inherited, std::uint16_t generation = 0);
  void ReadPageTreeNode(std::int32_t objectNumber, std::uint16_t generation, const TkqPDFDictObject* inherited,
                        int depth, std::set<std::int32_t>& visited);
  // Pages are numbered from 1. Outside 1..PageCount these raise
  // EInvalidPageError "Invalid page number (%d)", except GetPageSize and
  // GetPageRect, which raise the list's index error.
  // A clone of the page and of every object it references (other pages
  // excepted), for the caller.
  virtual std::unique_ptr<TkqPageObjectList> GetPage(int pageNo);
  // Adds clones of the stored objects that `obj` references, and of what they
  // reference in turn, except pages and objects the list holds already.
  virtual void CollectReferences(TkqPageObjectList& list, const TkqPDFObject* obj);
  // /MediaBox, [0 0 612 792] when the page has none.
  TkqPageRect GetPageMediaBox(TkqMeasurementUnit unit, int pageNo) const;
  // /Rotate as written (450 stays 450), 0 when absent.
  int GetPageRotation(int pageNo) const;
  // Of /CropBox, else /MediaBox; a box written with the larger corner first
  // gives negative sizes.
  TkqPageSize GetPageSize(int pageNo, TkqMeasurementUnit unit) const;
  TkqPageRect GetPageRect(int pageNo, TkqMeasurementUnit unit) const;
  // Removes the pages of a range text ("1,3,5-12", "5-", "-3"; empty: all);
  // the others are renumbered from 1. A range error changes nothing.
  void DeletePages(const std::string& pageRange);
  // The page numbers of a range text, in the order written. Raises
  // EInvalidPageError "Invalid page range (%s)" or "Invalid page number (%d)".
  static TkqPageNumbers ParsePageRange(const std::string& range, int pageCount);
  // Takes one count off each stored object `obj` references directly.
  void ReleaseReferences(TkqPDFObject* obj);
  // Writes the page count into the XMP metadata (NPages), unfiltered. Never
  // raises: metadata it cannot read or update is left as it is.
  void UpdateXMPPageCount();
  // The catalog's /Metadata stream decoded ('' when there is none); a stream
  // whose filters fail raises their error.
  std::string GetMetadataText() const;

  // --- Named destinations, actions, outlines, form fields
  // A string or a name is looked up among the named destinations (a clone of
  // the given object when absent); an array is cloned; anything else raises
  // EUnexpectedError.
  std::unique_ptr<TkqPDFObject> ResolveDestination(const TkqPDFObject* obj) const;
  // Replaces a named /D by its destination and loads what the action names.
  void ProcessAction(TkqPDFDictObject& action);
  // The outline item `objectNumber` (generation 0) with its children and the
  // siblings after it; nil when it cannot be read.
  std::unique_ptr<TkqPDFOutline> ReadOutlineItem(std::int32_t objectNumber, TkqPDFOutline* parent, TkqPDFOutline* prev);
  // Reads the field `ref` and its kids into AcroFields (which must exist).
  void ReadFieldTree(TkqAcroFormField* parent, const std::u16string& parentName, const std::string& parentDA,
                     const TkqPDFDictObject* parentFonts, const TkqPDFIndirectReference& ref);
  void ReadFieldValue(TkqAcroFormField& field, const TkqPDFDictObject& dict);
  void ReadFieldOptions(TkqAcroFormField& field, const TkqPDFDictObject& dict);
  // The font and colour of a default-appearance text; nil when `da` is empty
  // or `fonts` is nil.
  std::unique_ptr<TkqFontInfo> ParseDefaultAppearance(const std::string& da, const TkqPDFDictObject* fonts) const;
  // Name up to the first "," or "-"; bold and italic from the words in it.
  static void SetFontFromBaseFont(std::string_view baseFont, qf::TFont& font);

  // --- Stamping into pages (kqCstPDFDoc_Stamp.cpp)
  // New stored objects take the store's next number, generation 0, and one
  // count; the references handed out name them.
  // Raises EUnsupportedImageError for a graphic that is not a bitmap,
  // metafile or JPEG image.
  std::unique_ptr<TkqPDFIndirectReference> AddImageXObject(qf::TGraphic& Graphic, const std::string& Name);
  // Opacities in percent; nil when both are 100.
  std::unique_ptr<TkqPDFIndirectReference> AddExtGState(double StrokeOpacity, double FillOpacity);
  // A font dictionary for Font: a page font of the same name and kind is
  // reused, else a new one is made (EncodingIndex into kqEncodingNames).
  std::unique_ptr<TkqPDFIndirectReference> AddFont(const qf::TFont& Font, const std::string& ResourceName,
                                                   int EmbedMode, int EncodingIndex);
  // The same, with the record of the output font; `Composite` also makes a
  // composite font of a TrueType font whose character set alone would not
  // (text beyond the code page of the set).
  TkqOutputFont* AddOutputFont(const qf::TFont& Font, const std::string& ResourceName, int EmbedMode, int EncodingIndex,
                               bool Composite);
  // The key (with its slash) of an entry of Fonts written as AddFont would
  // write Font; "" when there is none.
  void FindFontResource(const qf::TFont& Font, const TkqPDFDictObject* Fonts, std::string& ResourceName,
                        int EncodingIndex);
  void FindFontResource(const TkqPDFFont& Font, bool Composite, int EmbedMode, const TkqPDFDictObject* Fonts,
                        std::string& ResourceName, int EncodingIndex);
  // The face name without blanks, then ",Bold", ",Italic" or ",BoldItalic".
  static std::string PDFFontName(const qf::TFont& Font);
  // Adds Key -> Value to the Category dictionary of Resources unless Key is
  // there; nil Resources raises EUnexpectedError "Error inserting page resource".
  void AddPageResource(TkqPDFDictObject* Resources, std::string_view Category, const TkqPDFIndirectReference& Value,
                       const std::string& Key);
  void EnsureStateStreams();
  // Attaches NewContent to the page's /Contents, beneath the page's content
  // or (Overlay) on top of it, the page's own drawing then kept inside q/Q.
  void AddPageContent(TkqPDFDictObject& Page, const TkqPDFIndirectReference& NewContent, bool Overlay, int PageNo);
  // The page's /Resources dictionary, made when the page has none.
  TkqPDFDictObject& PageResources(TkqPDFDictObject& Page);
  // S encrypted for the object ObjectNumber (generation 0), when the
  // document's Encryption is enabled; S itself otherwise.
  std::string EncryptOutputString(const std::string& S, std::int32_t ObjectNumber);
  void MakeOutputEncryptor();
  // The stored object, else the one read at its offset (stored); RefCount + 1
  // either way. Nil when it cannot be found.
  TkqPDFIndirectObject* AddObjectByNumber(std::int32_t ObjectNumber);
  // Stores Value under a new number; the stored object.
  TkqPDFIndirectObject* AddNewObject(std::unique_ptr<TkqPDFObject> Value);
  // The output font whose dictionary is the object ObjectNumber; nil when the
  // document did not make it.
  TkqOutputFont* FindOutputFont(std::int32_t ObjectNumber) const;
  // Writes again what depends on the text shown so far: font programs, /W
  // and ToUnicode maps of the output fonts.
  void UpdateOutputFonts();
  std::vector<std::unique_ptr<TkqOutputFont>> OutputFonts;

  // --- Watermarks (kqCstPDFDoc_Watermark.cpp)
  // Stamps Template onto every page of PageRange (the syntax of
  // ParsePageRange).
  void ApplyWatermark(TkqWatermarkTemplate& Template, const std::string& PageRange);

  // --- State (public as in the component's interface to its readers)
  std::int32_t DocNumber = 0;
  std::unique_ptr<TkqPDFObjectStore> ObjectStore;
  TkqPageList Pages;
  std::unique_ptr<TkqPDFTrailer> Trailer;
  std::unique_ptr<TkqPDFInfo> Info;
  std::unique_ptr<TkqPDFCatalog> Catalog;
  std::unique_ptr<TkqPDFDecrypt> Decryptor;
  std::unique_ptr<TkqPDFEncryptionSettings> Encryption;
  std::unique_ptr<TkqPDFEncryption> OutputEncryptor;
  TkqCompression Compression = cmNone;
  TkqASCIIEncode ASCIIEncode = aeNone;
  // Cross-reference entries by object number. Sparse: a damaged file can
  // name any object number, and only those named take memory.
  TkqXRefEntries<TkqXRefItem> XRefList;
  TkqXRefEntries<TkqXRefStmItem> XRefStmList;
  // Named destinations, sorted by name once a reader filled them.
  // A destination is kept as a copy of its array, or, when the array is
  // written in a stored object that is still packed (as that object's value
  // or as the /D of it), as a packed copy of that object, read again at each
  // lookup: a document may name tens of thousands of destinations.
  struct NamedDestination {
    std::string Name;
    std::unique_ptr<TkqPDFObject> Destination;  // nil when PackedIn holds it
    std::unique_ptr<TkqPDFIndirectObject> PackedIn;
    bool InD = false;  // the array is the /D of PackedIn's value
  };
  std::vector<NamedDestination> Destinations;
  std::unique_ptr<TkqPDFOutline> Outlines;  // the root item, nil without outlines
  int OutlineCount = 0;
  // Nil until a form with /Fields is read; in field-tree order, parents
  // before their kids.
  std::unique_ptr<TkqAcroFormFields> AcroFields;
  int SaveStateStreamNumber = -1;
  int RestoreStateStreamNumber = -1;

 protected:
  // Fire the events, when assigned.
  void StatusMessage(const std::string& message);
  void Warning(const std::string& message);
  void IOProgress(int percentage);

  // --- File structure
  void ReadXRefTables(std::int64_t offset);
  void ReadXRefStreams(std::int64_t offset);
  void ReadXRefSection(std::int64_t offset);
  void ReadXRefStream(std::int64_t offset);
  // After the chain: the held /ID becomes Trailer.ID, LastObjectNumber is set.
  void FinishXRefChain();
  // False when the section at `offset` was read already or the chain is
  // longer than kqMaxXRefSections.
  bool BeginSection(std::int64_t offset);
  // The section a /Prev or /XRefStm names: a table or a stream, or (with
  // `streamOnly`) a stream.
  void ReadOlderSection(std::int64_t offset, bool streamOnly);
  // The /DecodeParms dictionary of `filter` in the chain `filters`.
  const TkqPDFDictObject* DecodeParmsFor(const TkqPDFDictObject& dict, const TkqDecodeFilters& filters,
                                         TkqDecodeFilter filter) const;
  // Refuses an encryption dictionary this handler cannot serve.
  void CheckEncryptionSupported() const;
  void TakeTrailerValues(const TkqPDFDictObject& trailer);
  std::unique_ptr<TkqPDFObject> ResolveEncryptDict(const TkqPDFObject& encrypt);
  bool StartsWithXRef(std::int64_t offset);

  // --- Objects
  // Parses the indirect object at the reader's position, with its stream
  // data; nil at position 0 and when what is there is not an indirect object.
  std::unique_ptr<TkqPDFIndirectObject> ReadIndirectObject();
  // The stored object (objectNumber, generation), else, while the file is
  // open, the one read at its offset: stored when `addToStore`, else handed to
  // `*unstored`. nil when it cannot be found or is not the object asked for.
  // Its references are not walked here: LoadReference queues them.
  TkqPDFIndirectObject* LoadObject(std::int32_t objectNumber, std::uint16_t generation, bool addToStore,
                                   std::unique_ptr<TkqPDFIndirectObject>* unstored);
  void LoadReference(const TkqPDFIndirectReference& ref);
  // Follows references for the typed lookups: the direct value, stored or
  // read; an object read and not stored is kept by `holder`. With
  // `leavePacked`, a stored object that is packed is read into a copy kept by
  // `holder` and stays packed.
  TkqPDFObject* FollowForLookup(TkqPDFObject* obj, bool addToStore, std::unique_ptr<TkqPDFIndirectObject>& holder,
                                bool leavePacked = false);
  void ReadObjectStreams();
  // A stored member of an object stream and where its text is.
  struct ObjectStreamMember {
    TkqPDFIndirectObject* Object;
    std::shared_ptr<TkqPDFObjectSource> Source;
    std::int64_t Offset;
    // Taken while the member is first parsed, for the walk of a member kept
    // packed: a page-tree node (not walked), and the references the walk
    // would meet, in its order.
    bool PageTreeNode = false;
    std::vector<std::pair<std::int32_t, std::uint16_t>> References;  // object and generation numbers
  };
  // Stores the members of the object stream `streamNumber`, each with the
  // stream as its source; `lastDecoded` is shared by the document's packed
  // object streams.
  void UnpackObjectStreamAt(std::int32_t streamNumber, std::int64_t offset,
                            const std::shared_ptr<TkqLastDecodedObjectStream>& lastDecoded,
                            std::vector<ObjectStreamMember>& members);
  // Adds where the file holds what failed to an error's message once: the
  // object (or object stream) and its byte offset.
  static void AddErrorPlace(qf::Exception& error, const std::string& what, std::int64_t offset);
  void UnpackObjectStream(std::int32_t streamNumber, const std::shared_ptr<TkqLastDecodedObjectStream>& lastDecoded,
                          std::vector<ObjectStreamMember>& members);
  void ReadCatalog();
  // Catalog entries read by the readers of outlines, destinations, name
  // trees and forms.
  void ReadDestinations(TkqPDFObject* dests);
  void ReadAcroForm(TkqPDFObject* acroForm);
  void ReadNames(TkqPDFObject* names);
  void ReadOutlines(TkqPDFObject* outlines);
  // The direct value `obj` leads to; objects read on the way are stored.
  // Nil when it cannot be found.
  TkqPDFObject* LoadStoredValue(TkqPDFObject* obj);
  // The same value for a reader that only copies from it: a stored object
  // that is still packed is read into `copy` and left packed. The
  // destination readers go through every node of a name tree once; the
  // nodes need not stay unpacked in the store after that.
  TkqPDFObject* ReadStoredValue(TkqPDFObject* obj, std::unique_ptr<TkqPDFIndirectObject>& copy);
  // The destination readers' parts; destinations are sorted by name once a
  // reader has filled them.
  void ReadDestsDictionary(const TkqPDFDictObject& dests);
  void AddDestination(std::string name, std::unique_ptr<TkqPDFObject> destination);
  // Adds the destination array `array`, which `entry` (a value of /Dests or of
  // a name-tree leaf) led to; `copy` holds what was read on the way and
  // `dict` is the dictionary whose /D the array is, nil when there is none.
  void AddDestinationArray(std::string name, const TkqPDFObject* entry, const TkqPDFIndirectObject* copy,
                           const TkqPDFDictObject* dict, const TkqPDFArrayObject& array);
  void SortDestinations();

  std::unique_ptr<TkqPDFStreamReader> Reader;
  std::unique_ptr<TkqPDFStreamReader> ObjectStreamReader;
  // The whole file, read once; the reader works on it.
  std::unique_ptr<qf::TMemoryStream> fileData_;

 private:
  // Values held while the cross-reference chain is read.
  std::unique_ptr<TkqPDFObject> heldID_;
  std::set<std::int64_t> visitedSections_;
  std::int32_t highestObjectNumber_ = -1;
  std::int32_t sizeFromTrailer_ = 0;
  // Objects whose references are still to be walked (see LoadObjectReferences).
  std::vector<TkqPDFObject*> walkQueue_;
  void WalkObject(TkqPDFObject* obj, int depth);
  // Objects met by one walk of a tree, by object number and generation.
  using VisitedObjects = std::set<std::pair<std::int32_t, std::uint16_t>>;
  void ReadNameTreeNode(const TkqPDFDictObject& node, int depth, VisitedObjects& visited);
  std::unique_ptr<TkqPDFOutline> ReadOutlineChain(std::int32_t objectNumber, std::uint16_t generation,
                                                  TkqPDFOutline* parent, TkqPDFOutline* prev, int depth,
                                                  VisitedObjects& visited);
  std::unique_ptr<TkqPDFOutline> ReadOneOutlineItem(std::int32_t objectNumber, std::uint16_t generation,
                                                    TkqPDFOutline* parent, TkqPDFOutline* prev,
                                                    std::unique_ptr<TkqPDFIndirectReference>& first,
                                                    std::unique_ptr<TkqPDFIndirectReference>& next);
  void ReadFieldNode(TkqAcroFormField* parent, const std::u16string& parentName, const std::string& parentDA,
                     const TkqPDFDictObject* parentFonts, const TkqPDFIndirectReference& ref, int depth,
                     VisitedObjects& visited);
  const TkqPDFDictObject& CheckedPage(int pageNo) const;
  TkqPDFStreamObject* MetadataStream() const;
  // Set while the /Length of a stream is read, so that a length that is
  // itself a stream does not start a chain of such reads.
  bool readingLength_ = false;

  bool isLoaded_ = false;
  bool isEncrypted_ = false;
  std::string filename_;
  std::unique_ptr<TkqEMailInfo> emailInfo_;
};

// Text of a PDF text string for the document information and field names:
// UTF-16 after FE FF (raw or as hex "FEFF"), else one character per byte.
std::u16string PDFTextToWideString(const TkqCustomPDFDocument& document, std::string_view text);
// FE FF and the UTF-16 code units, encrypted when the document's Encryption is
// enabled (for the indirect object `objectNumber`), escaped as a binary string.
std::string WideStringToPDFText(TkqCustomPDFDocument& document, const std::u16string& text, std::int32_t objectNumber);
