// torvelin-vga: the same report as torvelin, on the VGA page in a window of
// its own.

#include <memory>

#include "platform/platform.h"
#include "program/run_program.h"
#include "program/window_program.h"

int main(int argc, char** argv) {
  const std::unique_ptr<torvelin::platform::Platform> system = torvelin::platform::makePlatform();
  torvelin::WindowProgram program(*system);
  return torvelin::runProgram(program, argc, argv);
}
