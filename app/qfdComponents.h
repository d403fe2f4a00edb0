#pragma once
// The PDF document and the RTF engine as components of a form resource.
#include "export/kqRTFEng.h"
#include "render/kqPDFDoc.h"

// Does nothing; calling it keeps the tables of the two components in the
// program (a static library drops a unit nobody calls).
void LinkConversionComponentTables();
