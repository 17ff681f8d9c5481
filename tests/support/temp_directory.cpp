#include "support/temp_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvelin::testing {
namespace {

// Gives the owner full access again, top down, so the tree can be removed.
void restoreAccess(const std::filesystem::path& path) {
  std::error_code ignored;
  const auto status = std::filesystem::symlink_status(path, ignored);
  if (std::filesystem::is_directory(status)) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
      restoreAccess(entry.path());
    }
  }
}

}  // namespace

TempDirectory::TempDirectory() {
  std::string pattern = "/tmp/torvelin-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  restoreAccess(path_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::writeFile(const std::filesystem::path& relative, std::string_view bytes) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

CurrentDirectoryGuard::CurrentDirectoryGuard(const std::filesystem::path& directory)
    : previous_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (previous_ < 0) throw std::system_error(errno, std::generic_category(), "open .");
  if (::chdir(directory.c_str()) != 0) {
    const int error = errno;
    ::close(previous_);
    throw std::system_error(error, std::generic_category(), "chdir");
  }
}

CurrentDirectoryGuard::~CurrentDirectoryGuard() {
  if (::fchdir(previous_) != 0) std::abort();  // later tests would run in the wrong place
  ::close(previous_);
}

}  // namespace torvelin::testing
