// The published PDF document component.
#include "render/kqPDFDoc.h"

TkqPDFDocument::TkqPDFDocument(qf::TComponent* owner) : TkqExProPDFDocument(owner) {}
