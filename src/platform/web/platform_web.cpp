// The platform of the browser page: the one place that names its classes,
// and the calls the page makes into the program.

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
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
#include "scratch_file_web.h"

namespace torvelin::platform {
namespace {

EM_JS(void, drawOnCanvas, (const std::uint8_t* rgba, int length, int width, int height, int firstRow, int rows), {
  Module.page.draw(HEAPU8.subarray(rgba, rgba + length), width, height, firstRow, rows);
});

EM_JS(void, mirrorScreenText, (const char* text), { Module.page.screenText(UTF8ToString(text)); });

EM_JS(void, ringPageBell, (), { Module.page.bell(); });

EM_JS(void, offerImage, (const char* bytes, int length), {
  Module.page.pageImage(HEAPU8.slice(bytes, bytes + length));
});

// Outside a page (the tests under node) nothing takes the files. A picked
// file's kept bytes are those of the page's own File; -1 for a file the run
// made.
EM_JS(void, offerFile, (const char* path, double pickedKept, const char* bytes, int length), {
  if (Module.page) {
    Module.page.changedFile(UTF8ToString(path), pickedKept, HEAPU8.slice(bytes, bytes + length));
  }
});

// The page's File `file`, from `offset`: the number of bytes read into
// `buffer`, or -1 where the browser cannot read it (the file changed on the
// disk since it was picked).
EM_ASYNC_JS(int, readPickedFile, (int file, double offset, std::byte* buffer, int count), {
  try {
    return await Module.pickedFiles.read(file, offset, count, (bytes, at) => HEAPU8.set(bytes, buffer + at));
  } catch (refusal) {
    return -1;
  }
});

EM_JS(void, showMessages, (const char* text, const char* directory), {
  if (Module.page) Module.page.messages(UTF8ToString(text), UTF8ToString(directory));
});

// Each piece is written before the program goes on, so that the program's
// memory is written from where it is, with no copy left behind as garbage.
EM_ASYNC_JS(void, writeMadePiece, (const char* name, const char* bytes, int length), {
  await Module.madeFiles.write(UTF8ToString(name), HEAPU8.subarray(bytes, bytes + length));
});

EM_ASYNC_JS(void, offerMade, (const char* name), {
  Module.page.madeFile(UTF8ToString(name), await Module.madeFiles.finish(UTF8ToString(name)));
});

EM_JS(void, showMadeChart, (const char* name, const char* png, int length, const char* text), {
  Module.page.chart(UTF8ToString(name), HEAPU8.slice(png, png + length), UTF8ToString(text));
});

EM_JS(void, tellFileNotMade, (const char* name, const char* why), {
  Module.page.notMade(UTF8ToString(name), UTF8ToString(why));
});

// The page acts once the program has returned, not inside its last call.
EM_JS(void, tellRunEnded, (), {
  if (Module.page) setTimeout(() => Module.page.runEnded(), 0);
});

class CanvasOnPage final : public PageCanvas {
 public:
  void draw(std::span<const std::uint8_t> rgba, int width, int height, PixelRows changed) override {
    drawOnCanvas(rgba.data(), static_cast<int>(rgba.size()), width, height, changed.first, changed.count);
  }
  void showText(std::string_view text) override { mirrorScreenText(std::string(text).c_str()); }
  void ringBell() override { ringPageBell(); }
};

// A file of the picked folder as the page holds it: a File, whose bytes are
// read from the disk when the run asks for them.
class PickedFileOnPage final : public PickedBytes {
 public:
  PickedFileOnPage(int file, std::uint64_t length) : file_(file), length_(length) {}
  std::uint64_t length() const override { return length_; }
  std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    // A read of the browser's takes a whole turn of the page: big ones.
    const auto count = static_cast<int>(std::min<std::size_t>(buffer.size(), std::size_t{1} << 24));
    const int got = readPickedFile(file_, static_cast<double>(offset), buffer.data(), count);
    if (got <= 0) throw SystemError("read", ErrorKind::deviceFault);
    return static_cast<std::size_t>(got);
  }

 private:
  int file_;
  std::uint64_t length_;
};

// Everything the page fills or reads: made before the run starts, when the
// page hands in the picked folder.
class Page final : public BrowserPage {
 public:
  PageCanvas& canvas() override { return canvas_; }
  PageKeyboard& keyboard() override { return keys_; }
  PageKeyQueue& keys() { return keys_; }
  void offerPageImage(std::string_view png) override { offerImage(png.data(), static_cast<int>(png.size())); }
  void writeMadeFile(std::string_view name, std::string_view piece) override {
    writeMadePiece(std::string(name).c_str(), piece.data(), static_cast<int>(piece.size()));
  }
  void offerMadeFile(std::string_view name) override { offerMade(std::string(name).c_str()); }
  void showChart(std::string_view name, std::string_view png, std::string_view text) override {
    showMadeChart(std::string(name).c_str(), png.data(), static_cast<int>(png.size()), std::string(text).c_str());
  }
  std::unique_ptr<ScratchFile> openScratchFile() override { return openPageScratchFile(); }
  void tellNotMade(std::string_view name, std::string_view why) override {
    tellFileNotMade(std::string(name).c_str(), std::string(why).c_str());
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
  // No one reads the console's errors as a terminal's: the page shows the
  // program's messages beside the screen once the run is over
  // (keepMessagesInView).
  bool errorIsTerminal() const override { return false; }
  bool outputIsMissing() override { return false; }
  void writeOutput(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      throw SystemError("write", ErrorKind::deviceFault);
    }
    std::fflush(stdout);
  }
  void writeErrorLine(std::string_view line) override {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  std::optional<std::string> readInputLine(const StopCheck&) override { return std::nullopt; }
};

class WebPlatform final : public Platform {
 public:
  // The run is over: the page gets the files it wrote, the log, to write to
  // the picked folder or offer for download. Nothing is handed over before.
  ~WebPlatform() override {
    for (const ChangedFile& file : thePage().folder().changedFiles()) {
      offerFile(file.path.c_str(), file.pickedKept ? static_cast<double>(*file.pickedKept) : -1.0,
                file.bytes.data(), static_cast<int>(file.bytes.size()));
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
  // its record files again.
  std::unique_ptr<FolderWatch> watchFolder(const std::string&) override {
    return std::make_unique<PageFolderWatch>(thePage().folder());
  }

  std::unique_ptr<ScratchFile> openScratchFile() override { return openPageScratchFile(); }

  // No request from outside ever ends a run here; should one come, the
  // program ends where it stands.
  [[noreturn]] void endProcess(const TerminationRequest&) override { std::abort(); }
  // The page stays open after the run and shows them beside the screen.
  bool consoleIsItsOwn() override { return false; }
  void keepMessagesInView(std::string_view messages) override {
    if (!messages.empty()) showMessages(std::string(messages).c_str(), thePage().folder().currentPath().c_str());
  }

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

// One file of the picked folder whose bytes stay with the page, as its File
// number `file` of `length` bytes.
EMSCRIPTEN_KEEPALIVE void torvelin_add_picked_file(const char* path, int file, double length) {
  torvelin::platform::thePage().folder().addPickedFile(
      path, std::make_shared<torvelin::platform::PickedFileOnPage>(file, static_cast<std::uint64_t>(length)));
}

// A file gone from the picked folder while the watch goes on.
EMSCRIPTEN_KEEPALIVE void torvelin_remove_file(const char* path) { torvelin::platform::thePage().folder().removeFile(path); }

// The page wrote the first `count` bytes handed over of the file at `path`
// into the picked folder, whose file is its File number `file` of `length`
// bytes since.
EMSCRIPTEN_KEEPALIVE void torvelin_settle_file(const char* path, int file, double length, double count) {
  torvelin::platform::thePage().folder().settle(
      path, std::make_shared<torvelin::platform::PickedFileOnPage>(file, static_cast<std::uint64_t>(length)),
      static_cast<std::uint64_t>(count));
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
