#pragma once
// Element type codes and the keywords of their lines in the label text format.
#include "platform/com/types.h"

namespace label_document {

enum ElementType : LONG {
  kElementNone = 0,
  kElementLabel = 1,        // PDLabel, "LABEL"
  kElementText = 2,         // PDText, "TEXT"
  kElementSimpleShape = 3,  // PDSimpleShape, "SHAPE"
  kElementSymbol = 4,       // PDSymbol, "SYMBOL"
  kElementImage = 5,        // PDImage, "IMAGE"
  kElementBarCode = 6,      // PDBarCode, "BARCODE"
  kElementPolygon = 7,      // PDPolygon, "POLY": declared only, never created
};

constexpr LONG kFirstElementType = kElementLabel;
constexpr LONG kLastElementType = kElementPolygon;

// The keyword of a type code (1..7); null for any other code.
const char* ElementKeyword(LONG type);
// The type code of a keyword, compared without regard to case in the system ANSI code page;
// kElementNone when it names no element.
ElementType ElementTypeFromKeyword(const char* keyword);

}  // namespace label_document
