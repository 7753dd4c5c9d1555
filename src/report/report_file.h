#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace hestrel {

// A report file's bytes, whole and unchanged. Throws "Cannot open file <path>".
std::string readReportFile(const std::string& path);

// Replaces the file at `path` by exactly `bytes`, never damaging what was there: the bytes go to
// a temporary file in the same folder, which is flushed to disk and then renamed over the
// target. A symbolic link is followed (its target is replaced, the link stays); the new file
// keeps the old one's permission bits. A target that may not be written, a missing folder or a
// path through a file throws "Cannot create file <path>" and a failed write "Stream write
// error"; either way the old file stays as it was and no temporary file is left.
void writeReportFile(const std::string& path, std::string_view bytes);

// The same safe replacement for a file that is written piece by piece (a PDF): `write` gets the
// open temporary file and returns false when a write failed, which throws "Stream write error".
void replaceFile(const std::string& path, const std::function<bool(int fd)>& write);

namespace file_faults {
// Lets a test stand in for the system's write(2), to fail as a full disk does; nullptr restores
// the real one.
using WriteCall = ssize_t (*)(int fd, const void* data, size_t size);
void setWriteCall(WriteCall call);
}  // namespace file_faults

}  // namespace hestrel
