#include "platform/named_temporary_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "error_posix.h"

namespace torvelin::platform {
namespace {

class PosixNamedTemporaryFile final : public NamedTemporaryFile {
 public:
  explicit PosixNamedTemporaryFile(std::string path) : path_(std::move(path)) {}
  ~PosixNamedTemporaryFile() override { ::unlink(path_.c_str()); }
  const std::string& path() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<NamedTemporaryFile> makeNamedTemporaryFile(std::string_view kind) {
  const char* const folder = ::getenv("TMPDIR");
  // mkstemp takes no suffix: the name ends in its six letters.
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/torvelin-";
  name += kind;
  name += "-XXXXXX";
  const int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) failWith("mkstemp", errno);
  ::close(descriptor);
  return std::make_unique<PosixNamedTemporaryFile>(std::move(name));
}

}  // namespace torvelin::platform
