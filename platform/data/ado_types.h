#pragma once
// ADO's type and mode numbers, shared by the automation objects and the ODBC layer.
#include <cstdint>

namespace platform::data {

// DataTypeEnum values.
enum AdoType : std::int32_t {
  adEmpty = 0,
  adSmallInt = 2,
  adInteger = 3,
  adSingle = 4,
  adDouble = 5,
  adCurrency = 6,
  adDate = 7,
  adBSTR = 8,
  adBoolean = 11,
  adVariant = 12,
  adDecimal = 14,
  adTinyInt = 16,
  adUnsignedTinyInt = 17,
  adUnsignedSmallInt = 18,
  adUnsignedInt = 19,
  adBigInt = 20,
  adUnsignedBigInt = 21,
  adGUID = 72,
  adBinary = 128,
  adChar = 129,
  adWChar = 130,
  adNumeric = 131,
  adDBDate = 133,
  adDBTime = 134,
  adDBTimeStamp = 135,
  adVarChar = 200,
  adLongVarChar = 201,
  adVarWChar = 202,
  adLongVarWChar = 203,
  adVarBinary = 204,
  adLongVarBinary = 205,
};

// ConnectModeEnum values the connection reads.
inline constexpr std::int32_t adModeUnknown = 0;
inline constexpr std::int32_t adModeRead = 1;
inline constexpr std::int32_t adModeWrite = 2;
inline constexpr std::int32_t adModeReadWrite = 3;

}  // namespace platform::data
