// The platform of the browser page: the one place that names its classes,
// and the calls the page makes into the program.

#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/browser_page.h"
#include "platform/platform.h"
#include "platform/system_error.h"
#include "clock_web.h"
#include "file_system_web.h"
#include "folder_watch_web.h"
#include "keyboard_web.h"
#include "printer_web.h"

namespace torvelin::platform {
namespace {

EM_JS(void, drawOnCanvas, (const std::uint8_t* rgba, int length, int width, int height), {
  Module.page.draw(HEAPU8.subarray(rgba, rgba + length), width, height);
});

EM_JS(void, ringPageBell, (), { Module.page.bell(); });

EM_JS(void, offerImage, (const char* bytes, int length), {
  Module.page.pageImage(HEAPU8.slice(bytes, bytes + length));
});

// Outside a page (the tests under node) nothing takes the files.
EM_JS(void, offerFile, (const char* path, const char* bytes, int length), {
  if (Module.page) Module.page.changedFile(UTF8ToString(path), HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, offerMadeFile, (const char* name, const char* bytes, int length), {
  Module.page.madeFile(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});

// The page acts once the program has returned, not inside its last call.
EM_JS(void, tellRunEnded, (), {
  if (Module.page) setTimeout(() => Module.page.runEnded(), 0);
});

class CanvasOnPage final : public PageCanvas {
 public:
  void draw(std::span<const std::uint8_t> rgba, int width, int height) override {
    drawOnCanvas(rgba.data(), static_cast<int>(rgba.size()), width, height);
  }
  void ringBell() override { ringPageBell(); }
};

// Everything the page fills or reads: made before the run starts, when the
// page hands in the picked folder.
class Page final : public BrowserPage {
 public:
  PageCanvas& canvas() override { return canvas_; }
  PageKeyboard& keyboard() override { return keys_; }
  PageKeyQueue& keys() { return keys_; }
  void offerPageImage(std::string_view png) override { offerImage(png.data(), static_cast<int>(png.size())); }
  void offerFile(std::string_view name, std::string_view bytes) override {
    offerMadeFile(std::string(name).c_str(), bytes.data(), static_cast<int>(bytes.size()));
  }
  FileSystem& folderAfterRun() override {
    folder_.returnToTop();
    return folder_;
  }
  MemoryFileSystem& folder() { return folder_; }

 private:
  CanvasOnPage canvas_;
  PageKeyQueue keys_;
  MemoryFileSystem folder_;
};

Page& thePage() {
  static Page page;
  return page;
}

// The page has no signals: nothing asks a run to stop from outside it, and
// closing the tab ends everything at once.
class NoStopRequests final : public StopRequestWatch {
 public:
  StopRequests take() override { return {}; }
  void suspendProcess() override {}
};

// The browser's console takes the rare text the program writes outside its
// screen; no answer is ever read from it, since the page has a keyboard.
class ConsoleStreams final : public StandardStreams {
 public:
  bool inputIsTerminal() const override { return true; }
  bool outputIsTerminal() const override { return true; }
  // No one reads the console's errors as a terminal's: the failure shows on
  // the canvas, where the player is.
  bool errorIsTerminal() const override { return false; }
  void writeOutput(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      throw SystemError("write", ErrorKind::deviceFault);
    }
    std::fflush(stdout);
  }
  std::optional<std::string> readInputLine(const StopCheck&) override { return std::nullopt; }
};

class WebPlatform final : public Platform {
 public:
  // The run is over: the page gets the files it wrote, the log, to write to
  // the picked folder or offer for download. Nothing is handed over before.
  ~WebPlatform() override {
    for (const auto& [path, bytes] : thePage().folder().changedFiles()) {
      offerFile(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    }
    tellRunEnded();
  }

  FileSystem& files() override { return thePage().folder(); }
  Clock& clock() override { return clock_; }
  StandardStreams& streams() override { return streams_; }
  StopRequestWatch& watchStopRequests() override { return requests_; }
  bool terminalShowsScreen() override { return false; }
  std::unique_ptr<CharacterSet> terminalCharacterSet() override {
    throw SystemError("terminal", ErrorKind::badHandle);
  }
  Terminal openTerminal() override { throw SystemError("terminal", ErrorKind::badHandle); }
  std::unique_ptr<Printer> openPrinter() override { return std::make_unique<PanelPrinter>(); }
  // The watch's path is the picked folder's tracks folder; the page reads
  // the whole folder again.
  std::unique_ptr<FolderWatch> watchFolder(const std::string&) override {
    return std::make_unique<PageFolderWatch>();
  }

  // No request from outside ever ends a run here; should one come, the
  // program ends where it stands.
  [[noreturn]] void endProcess(const TerminationRequest&) override { std::abort(); }
  // The page stays open after the run: nothing shown goes away with it.
  void keepMessagesInView(std::string_view) override {}

 private:
  BrowserClock clock_;
  ConsoleStreams streams_;
  NoStopRequests requests_;
};

}  // namespace

BrowserPage& browserPage() { return thePage(); }

// The page starts the program with no arguments.
std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::unique_ptr<Platform> makePlatform() { return std::make_unique<WebPlatform>(); }

}  // namespace torvelin::platform

// The page's calls into the program.
extern "C" {

// One file of the picked folder, before the run starts.
EMSCRIPTEN_KEEPALIVE void torvelin_add_file(const char* path, const char* bytes, int length) {
  torvelin::platform::thePage().folder().addFile(path, std::string_view(bytes, static_cast<std::size_t>(length)));
}

// One directory of the picked folder, for one that holds none of the files
// brought in.
EMSCRIPTEN_KEEPALIVE void torvelin_add_directory(const char* path) {
  torvelin::platform::thePage().folder().addDirectory(path);
}

// One keydown of the page; 1 when the page must keep it from the browser.
EMSCRIPTEN_KEEPALIVE int torvelin_key_down(const char* key, const char* code, int modifiers, int repeated) {
  return torvelin::platform::thePage().keys().press(key, code, static_cast<unsigned>(modifiers), repeated != 0) ? 1
                                                                                                              : 0;
}

}
