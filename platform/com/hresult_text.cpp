#include "platform/com/hresult_text.h"

#include <cstdio>

namespace platform::com {
namespace {

struct Entry {
  unsigned code;
  const char* text;
};

constexpr Entry kMessages[] = {
    {0x00000000u, "The operation completed successfully."},
    {0x00000001u, "The operation completed, but did nothing or had nothing to return."},
    {0x80004001u, "Not implemented."},
    {0x80004002u, "No such interface supported."},
    {0x80004003u, "Invalid pointer."},
    {0x80004004u, "Operation aborted."},
    {0x80004005u, "Unspecified error."},
    {0x8000FFFFu, "Catastrophic failure."},
    // Dispatch.
    {0x80020001u, "Unknown interface."},
    {0x80020003u, "Member not found."},
    {0x80020004u, "Parameter not found."},
    {0x80020005u, "Type mismatch."},
    {0x80020006u, "Unknown name."},
    {0x80020007u, "No named arguments."},
    {0x80020008u, "Bad variable type."},
    {0x80020009u, "Exception occurred."},
    {0x8002000Au, "Out of present range."},
    {0x8002000Bu, "Invalid index."},
    {0x8002000Cu, "Unknown language."},
    {0x8002000Du, "Memory is locked."},
    {0x8002000Eu, "Invalid number of parameters."},
    {0x8002000Fu, "Parameter not optional."},
    {0x80020010u, "Invalid callee."},
    {0x80020011u, "Does not support a collection."},
    {0x80020012u, "Division by zero."},
    {0x8002801Du, "Library not registered."},
    {0x8002802Bu, "Element not found."},
    // Storage.
    {0x80030001u, "Unable to perform requested operation."},
    {0x80030002u, "The file could not be found."},
    {0x80030003u, "The path could not be found."},
    {0x80030004u, "There are insufficient resources to open another file."},
    {0x80030005u, "Access denied."},
    {0x80030006u, "Attempted an operation on an invalid object."},
    {0x80030008u, "There is insufficient memory available to complete the operation."},
    {0x80030009u, "Invalid pointer error."},
    {0x80030019u, "An error occurred during a seek operation."},
    {0x8003001Du, "A disk error occurred during a write operation."},
    {0x8003001Eu, "A disk error occurred during a read operation."},
    {0x80030020u, "A share violation has occurred."},
    {0x80030021u, "A lock violation has occurred."},
    {0x80030050u, "The file already exists."},
    {0x80030057u, "Invalid parameter error."},
    {0x80030070u, "There is insufficient disk space to complete the operation."},
    {0x800300FFu, "Invalid flag error."},
    // OLE, classes, registration, connection points.
    {0x80040007u, "Uninitialized object."},
    {0x80040110u, "Class does not support aggregation."},
    {0x80040111u, "The class factory cannot supply the requested class."},
    {0x80040150u, "Could not read key from registry."},
    {0x80040151u, "Could not write key to registry."},
    {0x80040154u, "Class not registered."},
    {0x800401F3u, "Invalid class string."},
    {0x800401F8u, "The library for the class could not be found."},
    {0x800401F9u, "The library for the class has an error."},
    {0x80040200u, "The connection does not exist."},
    {0x80040201u, "No more connections are allowed."},
    {0x80040202u, "The connection cannot be made."},
    // URL transfers.
    {0x800C0002u, "The URL is invalid."},
    {0x800C0003u, "No Internet session has been established."},
    {0x800C0004u, "Cannot connect to the server."},
    {0x800C0005u, "The server or proxy was not found."},
    {0x800C0006u, "The requested object was not found."},
    {0x800C0007u, "The requested data is not available."},
    {0x800C0008u, "The download has failed."},
    {0x800C0009u, "Authentication is required to access this resource."},
    {0x800C000Au, "The server could not find an acceptable media type."},
    {0x800C000Bu, "The operation timed out."},
    {0x800C000Cu, "The request was invalid."},
    {0x800C000Du, "The protocol is not known and no pluggable protocols have been entered that match."},
    {0x800C000Eu, "A security problem occurred."},
    {0x800C000Fu, "The requested data could not be loaded."},
    {0x800C0011u, "Use the default handling."},
    {0x800C0013u, "The requested option is unknown."},
    {0x800C0014u, "The redirection failed."},
    // Win32 errors as HRESULTs.
    {0x80070002u, "The system cannot find the file specified."},
    {0x80070003u, "The system cannot find the path specified."},
    {0x80070005u, "Access is denied."},
    {0x80070006u, "The handle is invalid."},
    {0x80070008u, "Not enough memory resources are available to process this command."},
    {0x8007000Eu, "Not enough memory resources are available to complete this operation."},
    {0x80070020u, "The process cannot access the file because it is being used by another process."},
    {0x80070050u, "The file exists."},
    {0x80070057u, "The parameter is incorrect."},
    {0x80070070u, "There is not enough space on the disk."},
    {0x800700B7u, "Cannot create a file when that file already exists."},
    {0x800703F1u, "The configuration registry database is corrupt."},
    {0x800703F2u, "The configuration registry key is invalid."},
    {0x800703F3u, "The configuration registry key could not be opened."},
    {0x800703F4u, "The configuration registry key could not be read."},
    {0x800703F5u, "The configuration registry key could not be written."},
    {0x800703FAu, "Illegal operation attempted on a registry key that has been marked for deletion."},
};

}  // namespace

const char* HResultMessage(HRESULT code) {
  const unsigned value = static_cast<unsigned>(code);
  for (const Entry& entry : kMessages)
    if (entry.code == value) return entry.text;
  return nullptr;
}

std::string DescribeHResult(HRESULT code) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", static_cast<unsigned>(code));
  const char* text = HResultMessage(code);
  return text != nullptr ? std::string(number) + ": " + text : std::string(number);
}

}  // namespace platform::com
