#include "spooler_printer.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>

#include "platform/system_error.h"

namespace torvelin::platform {
namespace {

[[noreturn]] void printerFault(std::string_view operation) { throw SystemError(operation, ErrorKind::deviceFault); }

}  // namespace

SpoolerPrinter::~SpoolerPrinter() { finish(); }

void SpoolerPrinter::start() {
  DWORD length = 0;
  ::GetDefaultPrinterW(nullptr, &length);
  if (length == 0) printerFault("GetDefaultPrinterW");
  std::wstring name(length, L'\0');
  if (!::GetDefaultPrinterW(name.data(), &length)) printerFault("GetDefaultPrinterW");
  HANDLE printer = nullptr;
  if (!::OpenPrinterW(name.data(), &printer, nullptr)) printerFault("OpenPrinterW");
  printer_ = printer;

  wchar_t documentName[] = L"Torvelin";
  wchar_t dataType[] = L"RAW";  // the spooler passes the bytes on untouched
  DOC_INFO_1W document{documentName, nullptr, dataType};
  if (::StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&document)) == 0) printerFault("StartDocPrinterW");
  documentBegun_ = true;
  if (!::StartPagePrinter(printer)) printerFault("StartPagePrinter");
  pageBegun_ = true;
}

void SpoolerPrinter::print(std::string_view bytes) {
  if (failed_) printerFault("WritePrinter");
  try {
    if (printer_ == nullptr) start();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - sent, 1u << 16));
      DWORD taken = 0;
      // WritePrinter takes a non-const buffer but only reads it.
      void* data = const_cast<char*>(bytes.data() + sent);
      if (!::WritePrinter(printer_, data, size, &taken) || taken == 0) printerFault("WritePrinter");
      sent += taken;
    }
  } catch (const SystemError&) {
    failed_ = true;
    throw;
  }
}

void SpoolerPrinter::finish() noexcept {
  if (printer_ == nullptr) return;
  if (pageBegun_) ::EndPagePrinter(printer_);
  if (documentBegun_) ::EndDocPrinter(printer_);
  ::ClosePrinter(printer_);
  printer_ = nullptr;
}

}  // namespace torvelin::platform
