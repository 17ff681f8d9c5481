#include "printer_web.h"

#include <emscripten.h>

namespace torvelin::platform {
namespace {

EM_JS(void, printOnPanel, (const char* bytes, int length), {
  Module.page.print(HEAPU8.slice(bytes, bytes + length));
});

}  // namespace

void PanelPrinter::print(std::string_view bytes) {
  if (bytes.empty()) return;
  printOnPanel(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace torvelin::platform
