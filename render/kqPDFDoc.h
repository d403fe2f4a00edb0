#pragma once
// The published PDF document component: the last class of the document
// chain, the one the wizard's form carries. It adds nothing of its own.
#include "render/kqExProPDFDoc.h"

class TkqPDFDocument : public TkqExProPDFDocument {
 public:
  explicit TkqPDFDocument(qf::TComponent* owner);
};
