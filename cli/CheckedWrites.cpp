#include "cli/CheckedWrites.h"

#include <cpl_string.h>
#include <cpl_vsi_virtual.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace cli {

namespace {

// Followed by the local file's absolute path.
constexpr const char* kPrefix = "/vsiperevodchecked";

class CheckedFileSystem;

// A local file's handle whose failed writes, seeks, flushes and close are
// told to the file system.
class CheckedHandle final : public VSIVirtualHandle {
 public:
  CheckedHandle(VSIVirtualHandle* local, CheckedFileSystem& owner) : local_(local), owner_(owner) {}

  int Seek(vsi_l_offset offset, int whence) override {
    return Checked(local_->Seek(offset, whence) == 0) ? 0 : -1;
  }
  vsi_l_offset Tell() override { return local_->Tell(); }
  size_t Read(void* buffer, size_t size, size_t count) override {
    return local_->Read(buffer, size, count);
  }
  int ReadMultiRange(int ranges, void** data, const vsi_l_offset* offsets,
                     const size_t* sizes) override {
    return local_->ReadMultiRange(ranges, data, offsets, sizes);
  }
  size_t Write(const void* buffer, size_t size, size_t count) override {
    const size_t written = local_->Write(buffer, size, count);
    Checked(written == count);
    return written;
  }
  int Eof() override { return local_->Eof(); }
  int Flush() override { return Checked(local_->Flush() == 0) ? 0 : -1; }
  int Close() override {
    VSIVirtualHandle* local = local_.release();
    const int result = local->Close();
    delete local;
    return Checked(result == 0) ? 0 : -1;
  }
  int Truncate(vsi_l_offset size) override {
    return Checked(local_->Truncate(size) == 0) ? 0 : -1;
  }
  void* GetNativeFileDescriptor() override { return local_->GetNativeFileDescriptor(); }
  VSIRangeStatus GetRangeStatus(vsi_l_offset offset, vsi_l_offset length) override {
    return local_->GetRangeStatus(offset, length);
  }
  bool HasPRead() const override { return local_->HasPRead(); }
  size_t PRead(void* buffer, size_t size, vsi_l_offset offset) const override {
    return local_->PRead(buffer, size, offset);
  }
  ~CheckedHandle() override {
    if (local_) Close();
  }

 private:
  bool Checked(bool succeeded);

  std::unique_ptr<VSIVirtualHandle> local_;
  CheckedFileSystem& owner_;
};

class CheckedFileSystem final : public VSIFilesystemHandler, public CheckedWrites {
 public:
  std::string PathOf(const std::string& localPath) const override {
    return kPrefix + std::filesystem::absolute(localPath).string();
  }

  std::string Failure() const override {
    std::lock_guard lock(mutex_);
    return failure_;
  }

  void Failed(int error) {
    std::lock_guard lock(mutex_);
    if (failure_.empty()) failure_ = std::strerror(error != 0 ? error : EIO);
  }

  VSIVirtualHandle* Open(const char* path, const char* access, bool setError,
                         CSLConstList options) override {
    const char* local = Local(path);
    VSIVirtualHandle* handle = Handler(local)->Open(local, access, setError, options);
    return handle ? new CheckedHandle(handle, *this) : nullptr;
  }
  int Stat(const char* path, VSIStatBufL* stat, int flags) override {
    const char* local = Local(path);
    return Handler(local)->Stat(local, stat, flags);
  }
  int Unlink(const char* path) override {
    const char* local = Local(path);
    return Handler(local)->Unlink(local);
  }
  int Mkdir(const char* path, long mode) override {
    const char* local = Local(path);
    return Handler(local)->Mkdir(local, mode);
  }
  int Rmdir(const char* path) override {
    const char* local = Local(path);
    return Handler(local)->Rmdir(local);
  }
  char** ReadDirEx(const char* path, int maxFiles) override {
    const char* local = Local(path);
    return Handler(local)->ReadDirEx(local, maxFiles);
  }
  int Rename(const char* from, const char* to) override {
    const char* local = Local(from);
    return Handler(local)->Rename(local, Local(to));
  }
  int IsCaseSensitive(const char* path) override {
    const char* local = Local(path);
    return Handler(local)->IsCaseSensitive(local);
  }
  GIntBig GetDiskFreeSpace(const char* path) override {
    const char* local = Local(path);
    return Handler(local)->GetDiskFreeSpace(local);
  }
  int SupportsSparseFiles(const char* path) override {
    const char* local = Local(path);
    return Handler(local)->SupportsSparseFiles(local);
  }

 private:
  // The local path of a path under the prefix; the prefix alone, as GDAL
  // names the directory of a file in it, is the root.
  static const char* Local(const char* path) {
    const std::size_t length = std::strlen(kPrefix);
    if (std::strncmp(path, kPrefix, length) != 0) return path;
    return path[length] == 0 ? "/" : path + length;
  }
  static VSIFilesystemHandler* Handler(const char* local) {
    return VSIFileManager::GetHandler(local);
  }

  mutable std::mutex mutex_;
  std::string failure_;
};

bool CheckedHandle::Checked(bool succeeded) {
  if (!succeeded) owner_.Failed(errno);
  return succeeded;
}

}  // namespace

CheckedWrites& InstallCheckedWrites() {
  // GDAL's file manager owns it from here on.
  static CheckedFileSystem* const installed = [] {
    auto* system = new CheckedFileSystem;
    VSIFileManager::InstallHandler(std::string(kPrefix) + "/", system);
    return system;
  }();
  return *installed;
}

}  // namespace cli
