// Writes docs/failures.md from the failure guide, or with a file named,
// checks that the file is what the guide writes.
// Usage: failure_guide_document [DOCS-FAILURES-MD]

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "report/failure_guide.h"

int main(int argc, char** argv) {
  const std::string document = torvelin::failureGuideDocument("torvelin", torvelin::posixDocumentWords);
  if (argc < 2) {
    std::cout << document;
    return 0;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (written == document) return 0;
  std::cerr << argv[1] << " is not what the failure guide writes; where the change is meant, write it again:\n"
            << "  " << argv[0] << " > " << argv[1] << "\n";
  return 1;
}
