#pragma once
// The error convention of the label's automation classes: a failing member returns an HRESULT and,
// for the module's own errors, sets the thread's error information (source = the ProgID of the
// reporting class, description = an error text). The error texts live in one table here; the
// module's string table is filled from it.
#include <map>
#include <span>
#include <string>

#include "platform/com/guid.h"

namespace label_document {

struct ErrorText {
  unsigned id;
  const char16_t* text;
};

// Ids of the error texts.
enum ErrorTextId : unsigned {
  kErrLabelGone = 10001,
  kErrAddElementFailed = 10002,
  kErrInvalidElement = 10003,
  kErrCacheModeOnly = 10004,
  kErrNoDataSource = 10005,
  kErrResetDataSourceFailed = 10006,
  kErrInvalidFormat = 10007,
  kErrElementLocked = 10008,
  kErrAddElementsForbidden = 10009,
  kErrElementNameNotSet = 10010,
  kErrElementNotFound = 10011,
  kErrCannotUpdateElement = 10012,
  kErrCannotReadProperty = 10013,
  kErrInvalidDatabaseType = 10014,
  kErrNotConnected = 10015,
  kErrCannotAccessFields = 10016,
  kErrExternalTransferFailed = 10017,
  kErrNotForCacheMode = 10018,
  kErrUnsupportedFieldType = 10019,
  kTextNotConnected = 10020,
  kErrCannotConnectField = 10021,
  kErrNotInteractiveEdit = 10022,
  kErrInvalidElementType = 10023,
  kTextNone = 10024,
  kErrPrintTimeout = 10025,
  kErrRegistryAccess = 10029,
  kErrProtocolNoNetwork = 10030,
  kErrProtocolHandler = 10031,
  kErrEntryExists = 10032,
  kErrCancelledByUser = 10034,
  kErrSecurityForbids = 10035,
  kTextTransformApplied = 10036,
  kErrNotEnoughFields = 10037,
};

// Every error text, in id order.
std::span<const ErrorText> ErrorTexts();
// The text of an id; null when the id has none.
const char16_t* FindErrorText(unsigned id);
// Adds every error text to a module string table (existing entries of those ids are replaced).
void AddErrorTexts(std::map<unsigned, std::u16string>& table);

// The description used when an id has no text.
inline constexpr const char16_t* kUnknownErrorText = u"Unknown Error";

// Sets the thread's error information for the class and returns the code: source = the ProgID
// registered for clsid (none when the class is not registered), description = the text of
// textId ("Unknown Error" when it has none), interface id GUID_NULL, no help. The code is
// 0x80040000 + textId, or `code` when a failure code is given.
HRESULT ReportError(REFCLSID clsid, unsigned textId, HRESULT code = S_OK);
// As above with a composed description (ANSI, converted with CP_ACP; null reads as empty); the
// default code is DISP_E_EXCEPTION.
HRESULT ReportError(REFCLSID clsid, const char* description, HRESULT code = S_OK);

}  // namespace label_document
