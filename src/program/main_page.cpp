// The browser page's program: the same report on the page's canvas, run once
// the page has the game's folder.

#include <memory>

#include "platform/platform.h"
#include "program/page_program.h"
#include "program/run_program.h"

int main(int argc, char** argv) {
  const std::unique_ptr<torvelin::platform::Platform> system = torvelin::platform::makePlatform();
  torvelin::PageProgram program(*system);
  return torvelin::runProgram(program, argc, argv);
}
