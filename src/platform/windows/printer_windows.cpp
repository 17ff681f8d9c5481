#include "printer_windows.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

[[noreturn]] void printerFault(std::string_view operation) { throw SystemError(operation, ErrorKind::deviceFault); }

// The spooler's calls, from winspool.drv loaded when the echo first prints.
// Loading it at start-up would load the window system with it, and Windows
// calls no console control handler of such a program for logging off and
// shutting down.
struct SpoolerCalls {
  decltype(&::GetDefaultPrinterW) getDefaultPrinter;
  decltype(&::OpenPrinterW) openPrinter;
  decltype(&::StartDocPrinterW) startDocument;
  decltype(&::StartPagePrinter) startPage;
  decltype(&::WritePrinter) write;
  decltype(&::EndPagePrinter) endPage;
  decltype(&::EndDocPrinter) endDocument;
  decltype(&::ClosePrinter) close;
};

template <typename Call>
void find(HMODULE library, const char* name, Call& call) {
  const FARPROC found = ::GetProcAddress(library, name);
  if (found == nullptr) printerFault(name);
  // void (*)() converts to and from every function pointer type.
  call = reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

// Loaded once and kept for the rest of the process.
const SpoolerCalls& spooler() {
  static const SpoolerCalls calls = [] {
    const HMODULE library = ::LoadLibraryW(L"winspool.drv");
    if (library == nullptr) printerFault("LoadLibraryW winspool.drv");
    SpoolerCalls loaded{};
    find(library, "GetDefaultPrinterW", loaded.getDefaultPrinter);
    find(library, "OpenPrinterW", loaded.openPrinter);
    find(library, "StartDocPrinterW", loaded.startDocument);
    find(library, "StartPagePrinter", loaded.startPage);
    find(library, "WritePrinter", loaded.write);
    find(library, "EndPagePrinter", loaded.endPage);
    find(library, "EndDocPrinter", loaded.endDocument);
    find(library, "ClosePrinter", loaded.close);
    return loaded;
  }();
  return calls;
}

}  // namespace

WindowsSpoolerPrinter::~WindowsSpoolerPrinter() { finish(); }

void WindowsSpoolerPrinter::start() {
  const SpoolerCalls& calls = spooler();
  DWORD length = 0;
  calls.getDefaultPrinter(nullptr, &length);
  if (length == 0) printerFault("GetDefaultPrinterW");
  std::wstring name(length, L'\0');
  if (!calls.getDefaultPrinter(name.data(), &length)) printerFault("GetDefaultPrinterW");
  HANDLE printer = nullptr;
  if (!calls.openPrinter(name.data(), &printer, nullptr)) printerFault("OpenPrinterW");
  printer_ = printer;

  wchar_t documentName[] = L"Torvelin";
  wchar_t dataType[] = L"RAW";  // the spooler passes the bytes on untouched
  DOC_INFO_1W document{documentName, nullptr, dataType};
  if (calls.startDocument(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) printerFault("StartDocPrinterW");
  documentBegun_ = true;
  if (!calls.startPage(printer)) printerFault("StartPagePrinter");
  pageBegun_ = true;
}

void WindowsSpoolerPrinter::print(std::string_view bytes) {
  if (failed_) printerFault("WritePrinter");
  try {
    if (printer_ == nullptr) start();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - sent, 1u << 16));
      DWORD taken = 0;
      // WritePrinter takes a non-const buffer but only reads it.
      void* data = const_cast<char*>(bytes.data() + sent);
      if (!spooler().write(printer_, data, size, &taken) || taken == 0) printerFault("WritePrinter");
      sent += taken;
    }
  } catch (const SystemError&) {
    failed_ = true;
    throw;
  }
}

void WindowsSpoolerPrinter::finish() noexcept {
  if (printer_ == nullptr) return;
  const SpoolerCalls& calls = spooler();
  if (pageBegun_) calls.endPage(printer_);
  if (documentBegun_) calls.endDocument(printer_);
  calls.close(printer_);
  printer_ = nullptr;
}

}  // namespace torvelin::platform
