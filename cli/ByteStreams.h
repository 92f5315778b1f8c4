// Where the converter reads its input and writes its output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cli {

// A failure to open, read or write; what() names the file and the reason.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What errno says of the last failed call, for an IoError's message.
std::string ErrnoReason();

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes; 0 only at the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The total size when known in advance (a regular file).
  virtual std::optional<std::uint64_t> Size() const = 0;
  // Whether Read would return at once, with bytes or at the end: false while
  // a stream waits for its writer.
  virtual bool MoreAtOnce() { return true; }
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Write(std::string_view bytes) = 0;
};

// Reads an open file descriptor; `name` is how messages call it.
class FdSource final : public ByteSource {
 public:
  FdSource(int fd, std::string name);
  std::size_t Read(char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> Size() const override { return size_; }
  bool MoreAtOnce() override;

 private:
  int fd_;
  std::string name_;
  std::optional<std::uint64_t> size_;
};

// Writes to an open file descriptor.
class FdSink final : public ByteSink {
 public:
  FdSink(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
  std::string name_;
};

// An input file opened for reading; closed with the object.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ByteSource& source() { return source_; }

 private:
  int fd_;
  FdSource source_;
};

}  // namespace cli
