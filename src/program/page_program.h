#pragma once
// The browser page: the report as the VGA page on the page's canvas, each
// page of the run offered as the same PNG image --save-pages writes, and the
// records and their history offered once the run is over. The page has no
// command line and no folder of the player's to save anything in.

#include "platform/browser_page.h"
#include "program/program_parts.h"
#include "vga/page_raster.h"

namespace torvelin {

// A page that cannot be encoded is not offered; the run goes on.
class OfferedPages final : public PageSink {
 public:
  explicit OfferedPages(platform::BrowserPage& page) : page_(page) {}
  void savePage(const ScreenModel& screen) noexcept override;

 private:
  platform::BrowserPage& page_;
  PagePixels pixels_;
};

class PageProgram final : public ProgramParts {
 public:
  explicit PageProgram(platform::Platform& system);

  // The page's canvas is there as soon as the page is.
  void claimDisplay() override {}
  // Every page is offered; the page has no --save-pages to ask for them.
  PageSink* pagesKeptByDisplay() override { return &offered_; }
  std::unique_ptr<Console> openConsole(PageSink* pages) override;
  std::unique_ptr<WatchDisplay> openWatchDisplay() override;
  // The page shows a failure's words beside its canvas.
  bool showsFailureWords() override { return false; }
  bool showsPages() override { return true; }
  std::unique_ptr<SavedPages> savePagesIn(const std::string& directory) override;
  std::unique_ptr<HistoryCharts> chartsIn(const std::string& directory) override;
  std::unique_ptr<LeagueCharts> leagueChartsIn(const std::string& directory) override;
  // The page shows them beside its screen once the run is over, a failure's
  // words and what its address means among them.
  bool messagesReadAsTold() override { return true; }
  // The page says what the log it offers holds: the report whole, or up to
  // a failure or a break.
  void reportEnded(const RunEnding& ending) override;

 private:
  OfferedPages offered_;
};

}  // namespace torvelin
