// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the failure guide in the words of the Windows programs, for the
// zip's failures.txt: the Markdown docs/failures.md is made from, in
// Windows terms.
// Usage: make_failure_guide OUTPUT.md

#include <fstream>
#include <iostream>

#include "report/failure_guide.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_failure_guide OUTPUT.md\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << torvelin::failureGuideDocument("torvelin.exe", torvelin::windowsDocumentWords);
  file.close();
  if (!file) {
    std::cerr << "make_failure_guide: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
