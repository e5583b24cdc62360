#pragma once
// The download zone of a file, kept in the extended attribute user.Zone.Identifier with the
// text "[ZoneTransfer]\nZoneId=<n>\n".
#include <string>

namespace platform::fs {

enum class ZoneResult { kDone, kFailed, kUnsupported /* the file system keeps no xattrs */ };

ZoneResult WriteZoneIdentifier(const std::string& path, int zone);
// kFailed also when the file has no zone attribute.
ZoneResult RemoveZoneIdentifier(const std::string& path);
// The zone, or -1 when the file has none or it cannot be read.
int ReadZoneIdentifier(const std::string& path);

}  // namespace platform::fs
