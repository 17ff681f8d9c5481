#include "vga/chart_files.h"

#include <filesystem>
#include <memory>
#include <span>

#include "platform/writable_folder.h"
#include "report/report_texts.h"
#include "vga/page_files.h"
#include "vga/page_png.h"

namespace torvelin::vga {
namespace {

std::string chartName(const ReportSection& section) { return std::string(section.key) + ".png"; }

// Each name removed, as far as it can be: the fault told is the one that
// matters.
void removeQuietly(platform::WritableFolder& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    try {
      folder.remove(name);
    } catch (const platform::SystemError&) {
    }
  }
}

}  // namespace

ChartFiles::ChartFiles(std::string directory) : directory_(std::move(directory)) {
  try {
    absoluteDirectory_ = platform::absolutePath(directory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save charts in '" + directory_ + "': " + reasonOf(error));
  }
}

std::string ChartFiles::inDirectory(std::string_view name) const {
  return (std::filesystem::path(directory_) / name).string();
}

std::vector<PagePixels> ChartFiles::save(const ChartedHistory& history) {
  std::unique_ptr<platform::WritableFolder> folder;
  try {
    folder = platform::openWritableFolder(absoluteDirectory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save charts in '" + directory_ + "': " + reasonOf(error));
  }
  std::vector<PagePixels> pages;
  std::vector<std::string> temporaries;
  for (const ReportSection& section : reportSections) {
    pages.push_back(rasteriseChart(chartOfSection(history, section.kind)));
    const std::string bytes = encodePagePng(pages.back());
    try {
      temporaries.push_back(
          folder->writeNewFile(".torvelin-chart-", std::as_bytes(std::span(bytes.data(), bytes.size()))));
    } catch (const platform::SystemError& error) {
      removeQuietly(*folder, temporaries);
      throw Refusal("cannot save chart '" + inDirectory(chartName(section)) + "': " + reasonOf(error));
    }
  }
  std::size_t placed = 0;
  try {
    const DirectoryHeld held(*folder);
    try {
      for (; placed < reportSections.size(); ++placed) {
        folder->replace(temporaries[placed], chartName(reportSections[placed]));
      }
    } catch (const platform::SystemError&) {
      // Some of this run's charts stand beside some of an earlier run's:
      // none is better than a mix.
      if (placed > 0) {
        std::vector<std::string> names;
        for (const ReportSection& section : reportSections) names.push_back(chartName(section));
        removeQuietly(*folder, names);
      }
      throw;
    }
  } catch (const platform::SystemError& error) {
    removeQuietly(*folder, std::vector(temporaries.begin() + static_cast<std::ptrdiff_t>(placed), temporaries.end()));
    const std::size_t failed = std::min(placed, reportSections.size() - 1);
    throw Refusal("cannot save chart '" + inDirectory(chartName(reportSections[failed])) + "': " + reasonOf(error));
  }
  return pages;
}

}  // namespace torvelin::vga
