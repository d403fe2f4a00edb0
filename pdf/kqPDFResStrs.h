#pragma once
// The texts the PDF toolkit shows: exception messages and status texts.
// "%s" and "%d" are filled by qf::Format where the message is raised.

// --- Parser exceptions (kqPDFUtils)

inline constexpr const char* SkqUnexpectedError = "Unexpected Error";
inline constexpr const char* SkqTrailerError = "Error reading PDF trailer";
inline constexpr const char* SkqStringReadError = "Error reading PDF string (%s)";
inline constexpr const char* SkqArrayReadError = "Error reading PDF array (%s)";
inline constexpr const char* SkqNameReadError = "Error reading PDF name string (%s)";
inline constexpr const char* SkqDictionaryReadError = "Error reading PDF dictionary (%s)";
inline constexpr const char* SkqStreamReadError = "Error reading PDF stream";
inline constexpr const char* SkqInvalidObjectNo = "Invalid object number";
inline constexpr const char* SkqEndStreamError = "Expected PDF endstream";
inline constexpr const char* SkqBooleanError = "Expected boolean (%s) object";
inline constexpr const char* SkqNullObjectError = "Expected PDF null object";
inline constexpr const char* SkqOffsetError = "Error reading document. Unable to read offset";
inline constexpr const char* SkqInvalidHeader = "Invalid PDF Header (%s)";
inline constexpr const char* SkqUnsupportedVersion = "Unsupported PDF Version (%s)";
inline constexpr const char* SkqInvalidPermission = "Invalid permission in encryption dictionary";
inline constexpr const char* SkqUnexpectedObject = "Unexpected PDF object encountered";
inline constexpr const char* SkqUnsupportedFilter = "Unsupported filter";
inline constexpr const char* SkqUnsupportedFilterNamed = "Unsupported filter (%s)";
inline constexpr const char* SkqUnexpectedFilterObject = "Unexpected filter object, found (%s)";
inline constexpr const char* SkqInvalidIndex = "Index Out Of Bounds!";

// --- Reader (kqPDFStreamReader), raised as the runtime's general exception

inline constexpr const char* SkqUnexpectedStreamType = "Unexpected Stream Type";
inline constexpr const char* SkqInvalidPDFFile = "Invalid PDF File";

// What the reader's "Error reading PDF ... (%s)" messages name when no single
// character is at fault.
inline constexpr const char* SkqFoundEndOfData = "end of data";
inline constexpr const char* SkqFoundUnterminated = "unterminated";
inline constexpr const char* SkqFoundNestedTooDeeply = "nested too deeply";
