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
  std::vector<NamedChart> charts;
  for (const ReportSection& section : reportSections) {
    charts.push_back({chartName(section), rasteriseChart(chartOfSection(history, section.kind))});
  }
  save(charts);
  std::vector<PagePixels> pages;
  for (NamedChart& chart : charts) pages.push_back(std::move(chart.pixels));
  return pages;
}

void ChartFiles::save(const std::vector<NamedChart>& charts) {
  std::unique_ptr<platform::WritableFolder> folder;
  try {
    folder = platform::openWritableFolder(absoluteDirectory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save charts in '" + directory_ + "': " + reasonOf(error));
  }
  std::vector<std::string> temporaries;
  for (const NamedChart& chart : charts) {
    const std::string bytes = encodePagePng(chart.pixels);
    try {
      temporaries.push_back(
          folder->writeNewFile(".torvelin-chart-", std::as_bytes(std::span(bytes.data(), bytes.size()))));
    } catch (const platform::SystemError& error) {
      removeQuietly(*folder, temporaries);
      throw Refusal("cannot save chart '" + inDirectory(chart.name) + "': " + reasonOf(error));
    }
  }
  std::size_t placed = 0;
  try {
    const DirectoryHeld held(*folder);
    try {
      for (; placed < charts.size(); ++placed) folder->replace(temporaries[placed], charts[placed].name);
    } catch (const platform::SystemError&) {
      // Some of this run's charts stand beside some of an earlier run's:
      // none is better than a mix.
      if (placed > 0) {
        std::vector<std::string> names;
        for (const NamedChart& chart : charts) names.push_back(chart.name);
        removeQuietly(*folder, names);
      }
      throw;
    }
  } catch (const platform::SystemError& error) {
    removeQuietly(*folder, std::vector(temporaries.begin() + static_cast<std::ptrdiff_t>(placed), temporaries.end()));
    const std::size_t failed = std::min(placed, charts.size() - 1);
    throw Refusal("cannot save chart '" + inDirectory(charts[failed].name) + "': " + reasonOf(error));
  }
}

}  // namespace torvelin::vga
