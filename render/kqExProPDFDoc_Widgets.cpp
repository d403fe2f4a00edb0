// Form-field widgets, drawn on top of the page's content.
//
// Not drawn yet.
#include "render/kqExProPDFDoc.h"

void TkqExProPDFDocument::DrawFormFields(int) {}
