// torvelin: run in the game's directory, it reports the lap records of every
// track to the screen and appends the same report to torvelin.txt.

#include <memory>

#include "platform/platform.h"
#include "program/run_program.h"
#include "program/terminal_program.h"

int main(int argc, char** argv) {
  const std::unique_ptr<torvelin::platform::Platform> system = torvelin::platform::makePlatform();
  torvelin::TerminalProgram program(*system);
  return torvelin::runProgram(program, argc, argv);
}
