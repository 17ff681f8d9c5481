#include "support/child_process.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

namespace torvelin::testing {
namespace {

constexpr uid_t nobodyUser = 65534;
constexpr gid_t nobodyGroup = 65534;

std::string dropPrivileges() {
  if (::geteuid() != 0) return {};
  if (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyGroup, nobodyGroup, nobodyGroup) != 0 ||
      ::setresuid(nobodyUser, nobodyUser, nobodyUser) != 0) {
    return "cannot become nobody: " + std::system_category().message(errno);
  }
  return {};
}

[[noreturn]] void reportAndExit(int pipe, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(pipe, text.data() + written, text.size() - written);
    if (count <= 0) ::_exit(2);
    written += static_cast<std::size_t>(count);
  }
  ::_exit(0);
}

}  // namespace

std::string runInChild(ChildUser user, const std::function<std::string()>& body) {
  int channel[2];
  if (::pipe(channel) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  const pid_t child = ::fork();
  if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (child == 0) {
    ::close(channel[0]);
    if (user == ChildUser::unprivileged) {
      if (std::string refusal = dropPrivileges(); !refusal.empty()) {
        reportAndExit(channel[1], refusal);
      }
    }
    try {
      reportAndExit(channel[1], body());
    } catch (const std::exception& error) {
      reportAndExit(channel[1], std::string("uncaught exception: ") + error.what());
    }
  }
  ::close(channel[1]);
  std::string text;
  char chunk[256];
  for (;;) {
    const ssize_t count = ::read(channel[0], chunk, sizeof chunk);
    if (count > 0) {
      text.append(chunk, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(channel[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return "child ended abnormally (status " + std::to_string(status) + "): " + text;
  }
  return text;
}

void handToUnprivilegedUser(const std::filesystem::path& directory) {
  if (::geteuid() != 0) return;
  if (::chown(directory.c_str(), nobodyUser, nobodyGroup) != 0) {
    throw std::system_error(errno, std::generic_category(), "chown");
  }
}

}  // namespace torvelin::testing
