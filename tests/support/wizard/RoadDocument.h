#pragma once
// The conversion road's own document for a PDF file, which every document
// the wizard finishes must equal, and the masking of the one part of a
// document that differs from run to run.
#include <string>

namespace wizardtest {

// The RTF with its creation time's numbers set to 0: the time is the
// clock's, while the group keeps its keywords so the rest compares as it is.
std::string MaskCreationTime(std::string rtf);

// The document ConvertDocument writes for `pdf` into `output`, as the
// benchmark makes it, with its creation time masked.
std::string RoadDocument(const std::string& pdf, int mode, const std::string& output, const std::string& paper = "A4",
                         int quality = 100);

}  // namespace wizardtest
