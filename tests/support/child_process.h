#pragma once
// Running a piece of a test in a child process: for permission checks, which
// root would pass regardless, and for limits that must not touch the test
// program itself.

#include <filesystem>
#include <functional>
#include <string>

namespace torvelin::testing {

enum class ChildUser { same, unprivileged };

// Runs `body` in a forked child and returns the text it returned, or a text
// naming how it went wrong. With ChildUser::unprivileged, a child of root
// first becomes the user and group "nobody" (65534) without supplementary
// groups, so that file permissions bind it.
std::string runInChild(ChildUser user, const std::function<std::string()>& body);

// Lets an unprivileged child create and change what lies in `directory`.
void handToUnprivilegedUser(const std::filesystem::path& directory);

}  // namespace torvelin::testing
