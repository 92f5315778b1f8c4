// GDAL's local files under a prefix that remembers the first write that
// failed. GDAL's text and FlatGeobuf drivers write through buffered files and
// do not look at what their writes, seeks and closes return: a full disk
// reaches nobody. Written through this, the run can ask.
#pragma once

#include <string>

namespace cli {

class CheckedWrites {
 public:
  virtual ~CheckedWrites() = default;
  // The GDAL path of a local file, written through the check.
  virtual std::string PathOf(const std::string& localPath) const = 0;
  // Why the first write that failed failed ("No space left on device"), or
  // empty while none has.
  virtual std::string Failure() const = 0;
};

// The process's one instance, made and handed to GDAL on first use.
CheckedWrites& InstallCheckedWrites();

}  // namespace cli
