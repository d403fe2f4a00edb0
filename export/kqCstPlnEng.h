#pragma once
// The base of engines that write flowing word-processor documents: a table
// of contents kept while a document is open, preferences with hyperlinks on
// or off, and the scanner that finds web addresses, mail addresses and file
// paths in running text for the writers' hyperlinks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/kqCstDocEng.h"

class TkqPlainSheetPreferences : public TkqPreferences {
 public:
  explicit TkqPlainSheetPreferences(qf::TComponent* owner = nullptr) : TkqPreferences(owner) {}
  void Assign(const qf::TPersistent* source) override;

  // Whether writers turn the links found in text into hyperlinks.
  bool ActiveHyperLinks = true;
};

// One entry of the table of contents: a place on a page, or a link.
struct TkqTOCItem {
  std::u16string Title;
  int PageNo = 0;
  // -1 for a top-level entry.
  int ParentIndex = -1;
  // Where on the page the entry points.
  double Top = 0;
  // Set instead of PageNo and Top for link entries.
  std::string Link;
};

class TkqCustomPlainsheetEngine : public TkqCustomDocumentEngine {
 public:
  explicit TkqCustomPlainsheetEngine(qf::TComponent* AOwner) : TkqCustomDocumentEngine(AOwner) {}

  // The table of contents lives as long as the document.
  void BeginDoc() override;
  void EndDoc() override;

  // Appends an entry and returns its index; -1, adding nothing, without a
  // document, with a parent that is neither -1 nor an existing entry, or
  // with a page outside 1..PageCount.
  int AddTOCItem(const std::u16string& Title, int ParentIndex, double Top, int PageNo);
  // The same for an entry that points at a link.
  int AddTOCLinkItem(const std::u16string& Title, int ParentIndex, const std::string& Link);
  // The entries made so far; nil without a document.
  const std::vector<std::unique_ptr<TkqTOCItem>>* TOC() const { return toc_.get(); }

  TkqPlainSheetPreferences& Preferences() const;
  void SetPreferences(const TkqPlainSheetPreferences& value) { Preferences().Assign(&value); }
  TkqPreferencesClass GetPreferencesClass() const override;

  // Looks for the next link in Text from index Pos: a web address
  // ("http://", "ftp://", "www."), a mail address (an "@" with a name before
  // it and a "." in the domain after it) or a path ("C:\..."). The earliest
  // one wins. On a find, Pos moves to its first character, Link holds it
  // (never empty) and the result is true; otherwise Link is empty, Pos stays
  // and the result is false. A caller goes on from Pos + Link's length, so
  // each call moves forward. Addresses run over the characters
  // %&+-./0-9:=?@A-Z_a-z; a path runs to a blank, a control character, '"',
  // '*', '?', '|' or the end.
  static bool FindNextLink(std::string_view Text, std::size_t& Pos, std::string& Link);
  static bool FindNextLink(std::u16string_view Text, std::size_t& Pos, std::u16string& Link);

 private:
  bool MayAddTOCItem(int ParentIndex) const;
  std::unique_ptr<std::vector<std::unique_ptr<TkqTOCItem>>> toc_;
};
