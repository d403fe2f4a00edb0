#pragma once
// The middle layer of the document class chain, and the records of a page's
// fonts that the renderer fills while it draws a page.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pdf/kqCstPDFDoc.h"
#include "pdf/kqPDFFont.h"
#include "platform/rtl/List.h"

// One font of a page's /Font resources as the renderer reads it. The
// constructor sets the values below; the output-font part it derives from
// stays empty.
class TkqPDFFontObject : public TkqPDFFont {
 public:
  int LastChar = 255;
  int FirstChar = 32;
  std::string FamilyName;    // the /BaseFont name reduced by the renderer
  std::string ResourceName;  // the key in the /Font dictionary, such as "/F1"
  std::string Subtype;       // "/TrueType", "/Type1", "/Type0", "/Type3"
  bool Bold = false;
  bool Italic = false;
  std::vector<int> Widths;  // /Widths, index 0 = FirstChar (or the first CID of /W)
  int FirstCID = 0;
  int MissingWidth = 0;
  // 0 no font program; 1 an embedded program; 2 an embedded subset.
  std::uint8_t FontProgramKind = 0;
  bool Installed = false;
  std::string InstalledName;
  void* Data = nullptr;  // borrowed; the renderer's own per-font data
};

// The page's font records. The list owns them: Clear frees every record.
class TkqPDFFontList {
 public:
  int Count() const { return items_.Count(); }
  // The record at `index`; the list-index error outside 0..Count-1.
  TkqPDFFontObject* GetItem(int index) const { return items_[index].get(); }
  TkqPDFFontObject* Add(std::unique_ptr<TkqPDFFontObject> font) {
    TkqPDFFontObject* added = font.get();
    items_.Add(std::move(font));
    return added;
  }
  void Clear() { items_.Clear(); }

 private:
  qf::TList<std::unique_ptr<TkqPDFFontObject>> items_;
};

class TkqExPDFDocument;

// Published for a later rename of attachments; nothing fires it in the converter.
using TkqChangeAttachmentNameEvent =
    std::function<void(TkqExPDFDocument* sender, const std::string& oldName, std::string& newName)>;

class TkqExPDFDocument : public TkqCustomPDFDocument {
 public:
  explicit TkqExPDFDocument(qf::TComponent* owner);
  ~TkqExPDFDocument() override;

  // Frees the extra objects and the form fields (both left nil), then what
  // the base frees.
  void ClearDocument() override;
  // What the base sets up, and an empty extra-object list.
  void InitializeDocument() override;

  // Stamps Text with its inline tags (<B>, <I>, <U>, <StrikeOut>, <FONT
  // SIZE FACE COLOR CHARSET> and their closing tags) onto the pages of
  // PageRange, starting at (X, Y) in the document's unit, Y from the top of
  // the page. The unit is the same afterwards, whatever happens.
  virtual void InsertFormattedText(const std::u16string& Text, const std::string& PageRange, double X, double Y);
  // The same onto every page.
  virtual void InsertFormattedTextAll(const std::u16string& Text, double X, double Y);

  TkqChangeAttachmentNameEvent OnAttachmentNameChange;
  // Objects the document adds of its own; it owns them. Nil between
  // ClearDocument and InitializeDocument.
  std::unique_ptr<qf::TList<std::unique_ptr<TkqPDFIndirectObject>>> ExtraObjects;
};
