// XObjects: images and form XObjects drawn by Do.
//
// Not drawn yet: the name operand is taken and dropped.
#include <string>

#include "render/kqExProPDFDoc.h"

void TkqPDFContentStreamParser::DrawXObject() {
  std::string name;
  PopOperand(name);
}
