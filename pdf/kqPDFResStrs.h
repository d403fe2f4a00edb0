/*
 * Fixed texts, one constant each, for the errors that the PDF parser, the document and the
 * stamping code raise, and for the progress messages shown while a file is read.
 */
#pragma once
// The texts the PDF toolkit shows: exception messages and status texts.
// "%s" and "%d" are filled by qf::Format where the message is raised.

// --- Parser exceptions (kqPDFUtils)

inline constexpr const char* SkqUnexpectedError = "Unexpected Error";
// ReadTrailer fails with this when no "t" follows the position, when the word there is not
// "trailer", or when what follows it is not a dictionary.
inline constexpr const char* SkqTrailerError = "Error reading PDF trailer";
// For the reader, "%s" is the character found instead of "(" or "<", or one of the Found texts
// below.
inline constexpr const char* SkqStringReadError = "Error reading PDF string (%s)";
inline constexpr const char* SkqArrayReadError = "Error reading PDF array (%s)";
inline constexpr const char* SkqNameReadError = "Error reading PDF name string (%s)";
inline constexpr const char* SkqDictionaryReadError = "Error reading PDF dictionary (%s)";
inline constexpr const char* SkqStreamReadError = "Error reading PDF stream";
// Raised when data must be decrypted while the reader's current object number or generation is
// still unset (-1).
inline constexpr const char* SkqInvalidObjectNo = "Invalid object number";
// Also raised when neither the declared length nor a search of the data finds "endstream".
inline constexpr const char* SkqEndStreamError = "Expected PDF endstream";
// "%s" is the keyword expected, "true" or "false", when the characters there spell something else.
inline constexpr const char* SkqBooleanError = "Expected boolean (%s) object";
inline constexpr const char* SkqNullObjectError = "Expected PDF null object";
// FindStartXRef fails with this when no digits follow "startxref", or when they do not fit an int.
inline constexpr const char* SkqOffsetError = "Error reading document. Unable to read offset";
// "%s" is the first seven characters of the first token, which must be "%PDF-1.".
inline constexpr const char* SkqInvalidHeader = "Invalid PDF Header (%s)";
// The minor digit after "%PDF-1." must be 0..6; "%s" is the whole token, e.g. "%PDF-1.7".
inline constexpr const char* SkqUnsupportedVersion = "Unsupported PDF Version (%s)";
inline constexpr const char* SkqInvalidPermission = "Invalid permission in encryption dictionary";
// Also raised for an indirect object nested kqMaxObjectNesting deep.
inline constexpr const char* SkqUnexpectedObject = "Unexpected PDF object encountered";
inline constexpr const char* SkqUnsupportedFilter = "Unsupported filter";
inline constexpr const char* SkqUnsupportedFilterNamed = "Unsupported filter (%s)";
inline constexpr const char* SkqUnexpectedFilterObject = "Unexpected filter object, found (%s)";
// Raised for an index outside the range of an array or dictionary (0..Count-1, or 0..Count when
// inserting).
inline constexpr const char* SkqInvalidIndex = "Index Out Of Bounds!";

// --- The document (kqCstPDFDoc)

inline constexpr const char* SkqFileCorrupted = "File is corrupted";
inline constexpr const char* SkqFileNotFound = "File Not Found";
inline constexpr const char* SkqInvalidObjectNumberInPDF = "Invalid Object number in PDF (%d)";
inline constexpr const char* SkqStreamInsideArray = "Stream Object found inside Array!";
inline constexpr const char* SkqInvalidPageNumber = "Invalid page number (%d)";
inline constexpr const char* SkqInvalidPageRange = "Invalid page range (%s)";
inline constexpr const char* SkqPagesDeleted = "%d pages deleted";

// Stamping into pages (kqCstPDFDoc_Stamp)
inline constexpr const char* SkqUnsupportedImage = "Unsupported image format (%s)";
inline constexpr const char* SkqUnsupportedFont = "Unsupported Font (%s)";
inline constexpr const char* SkqErrorInsertingResource = "Error inserting page resource";
inline constexpr const char* SkqUnexpectedContentObject = "Unexpected content object for page %d";
// Status messages while a file is read.
inline constexpr const char* SkqReadingXRefTable = "Reading Cross-Reference Table";
inline constexpr const char* SkqReadingXRefStreamTable = "Reading Cross-Reference Stream Table";
inline constexpr const char* SkqTraversingPages = "Traversing Pages...";
inline constexpr const char* SkqProcessingDestinations = "Processing Destinations";
inline constexpr const char* SkqProcessingAnnotations = "Processing Annotations...";
inline constexpr const char* SkqAcroFormsProcessed = "AcroForms Processed";
inline constexpr const char* SkqProcessingNameTree = "Processing Name Tree...";
inline constexpr const char* SkqReadingOutlines = "Reading Outlines...";
inline constexpr const char* SkqDocumentReadComplete = "Document read complete. Pages read = %d";

// --- Reader (kqPDFStreamReader), raised as the runtime's general exception

inline constexpr const char* SkqUnexpectedStreamType = "Unexpected Stream Type";
// FindStartXRef raises SkqUnexpectedStreamType when the source is neither a memory stream nor a
// handle stream, and raises this one when no whole-word "startxref" is found.
inline constexpr const char* SkqInvalidPDFFile = "Invalid PDF File";

// What the reader's "Error reading PDF ... (%s)" messages name when no single
// character is at fault.
inline constexpr const char* SkqFoundEndOfData = "end of data";
// Used for a string whose closing delimiter, or the character after a backslash, is missing at the
// end of the data.
inline constexpr const char* SkqFoundUnterminated = "unterminated";
// Array and dictionary reads use this once kqMaxObjectNesting containers enclose them.
inline constexpr const char* SkqFoundNestedTooDeeply = "nested too deeply";
