#pragma once
// The console when standard output is not the terminal: the screen text goes
// to standard output as plain characters with CR LF line ends, and prompts
// read their lines from standard input. The screen is still kept as the
// display would show it.

#include <optional>
#include <string>

#include "console/page_sink.h"
#include "console/prompting_console.h"
#include "screen/glyph_encoding.h"
#include "platform/standard_streams.h"
#include "platform/stop_requests.h"

namespace torvelin {

class PlainConsole final : public PromptingConsole {
 public:
  // Without a display (a terminal that would not be set up), the text still
  // goes to standard output, but setting the screen up fails.
  enum class Display { Text, Unavailable };

  // `stopRequests`, where given, brings Ctrl+C (as Break), suspend and the
  // requests that end the run to the keyboard checks and the prompts.
  // `pages`, where given, receives the screen at every prompt.
  // `terminalGlyphs`, where given, is the character set of a terminal that
  // shows the text as it comes (TERM=dumb): every byte but the printable
  // ASCII ones and the line moves goes out as its glyph, so that the text
  // holds no control sequence.
  explicit PlainConsole(platform::StandardStreams& streams, Display display = Display::Text,
                        platform::StopRequestWatch* stopRequests = nullptr, PageSink* pages = nullptr,
                        std::optional<GlyphEncoding> terminalGlyphs = std::nullopt)
      : PromptingConsole(pages),
        streams_(streams),
        display_(display),
        stopRequests_(stopRequests),
        terminalGlyphs_(std::move(terminalGlyphs)) {}

  void prepareScreen() override;
  void clearScreen() override;
  void setColour(int colour) override;
  void writeScreenLine(std::string_view text) override;
  void writeScreenRow(const ReportRow& row) override;
  void checkKeyboard() override { actOnSignals(); }
  void restoreDisplay() override { flush(); }

  bool isInteractive() const override { return false; }
  void discardTypeAhead() override {}
  void waitForKeyPress() override {}
  void writeAfterRestore(std::string_view) override {}
  bool displayRefused() const override { return outputRefused_; }

 private:
  void write(std::string_view text) override;
  void writeLineEnd() override;
  std::string readEntry() override;
  // The text as the terminal is to show it: see terminalGlyphs.
  void sendShown(std::string_view text);
  void send(std::string_view bytes);
  void flush();
  void actOnSignals();

  platform::StandardStreams& streams_;
  Display display_;
  platform::StopRequestWatch* stopRequests_;
  std::optional<GlyphEncoding> terminalGlyphs_;
  bool lineBegun_ = false;
  std::string pending_;  // written in one go at a prompt, at the end, or when it grows
  bool outputRefused_ = false;
};

}  // namespace torvelin
