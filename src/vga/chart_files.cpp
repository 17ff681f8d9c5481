#include "vga/chart_files.h"

#include <filesystem>
#include <memory>
#include <span>

#include "platform/writable_folder.h"
#include "report/report_texts.h"
#include "vga/history_chart.h"
#include "vga/page_files.h"
#include "vga/page_png.h"

namespace torvelin::vga {

ChartFiles::ChartFiles(std::string directory) : directory_(std::move(directory)) {
  try {
    absoluteDirectory_ = platform::absolutePath(directory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save charts in '" + directory_ + "': " + reasonOf(error));
  }
}

std::vector<PagePixels> ChartFiles::save(const RecordHistory& history) {
  std::unique_ptr<platform::WritableFolder> folder;
  try {
    folder = platform::openWritableFolder(absoluteDirectory_);
  } catch (const platform::SystemError& error) {
    throw Refusal("cannot save charts in '" + directory_ + "': " + reasonOf(error));
  }
  std::vector<PagePixels> pages;
  for (const ReportSection& section : reportSections) {
    const std::string name = std::string(section.key) + ".png";
    pages.push_back(rasteriseChart(chartOfSection(history, section.kind)));
    const std::string bytes = encodePagePng(pages.back());
    std::string temporary;
    try {
      temporary = folder->writeNewFile(".torvelin-chart-", std::as_bytes(std::span(bytes.data(), bytes.size())));
      folder->replace(temporary, name);
    } catch (const platform::SystemError& error) {
      if (!temporary.empty()) {
        try {
          folder->remove(temporary);
        } catch (const platform::SystemError&) {
          // The fault told is the one that matters.
        }
      }
      throw Refusal("cannot save chart '" + (std::filesystem::path(directory_) / name).string() +
                           "': " + reasonOf(error));
    }
  }
  return pages;
}

}  // namespace torvelin::vga
