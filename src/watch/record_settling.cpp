// SPDX-License-Identifier: GPL-2.0-or-later
#include "watch/record_settling.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/system_error.h"
#include "vocabulary/entry_names.h"

namespace torvelin {
namespace {

// Reads one file to its end and keeps its length, its last byte's kind and, if short enough, its
// bytes. A fault in opening, reading or closing gives none, so one unreadable file does not stop
// the other tracks.
std::optional<RecordFileShape> shapeOf(platform::FileSystem& files, const std::string& path) {
  try {
    const platform::FileHandle file =
        withNamesMatched(files, path, [&files](const std::string& matched) { return files.openReadOnly(matched); });
    RecordFileShape shape;
    std::array<std::byte, recordReadBufferBytes> buffer{};
    try {
      while (const std::size_t got = files.read(file, buffer)) {
        // Once the total passes shapeBytesKept the bytes are dropped, and stay dropped because
        // length only grows: 4000 bytes and then 200 more leave length 4200 with bytes empty,
        // which allKept tells by the mismatch.
        if (shape.length + got <= shapeBytesKept) {
          shape.bytes.append(reinterpret_cast<const char*>(buffer.data()), got);
        } else {
          shape.bytes.clear();
        }
        shape.length += got;
        // A read of zero bytes ends the loop, so got is at least 1 here. The last block's answer
        // stands; an empty file keeps false.
        const auto last = static_cast<char>(buffer[got - 1]);
        shape.endsWithLineEnd = last == '\r' || last == '\n';
      }
    } catch (const platform::SystemError&) {
      files.close(file);
      return std::nullopt;
    }
    files.close(file);
    return shape;
  } catch (const platform::SystemError&) {
    return std::nullopt;
  }
}

// `caught` as the first bytes of `after`, alone (a file written afresh) or
// with the rest of `before` (a file written over in place).
bool mixOf(const std::string& caught, const std::string& before, const std::string& after) {
  if (caught.size() < after.size() && after.starts_with(caught)) return true;
  const std::size_t common = std::min(caught.size(), after.size());
  const std::size_t split =
      static_cast<std::size_t>(std::mismatch(caught.begin(), caught.begin() + static_cast<std::ptrdiff_t>(common),
                                             after.begin())
                                   .first -
                               caught.begin());
  // With before ABCDEF, after ABXYEF and caught ABXDEF, split is 3 and the tail DEF equals that of
  // before, so it is a mix. The min keeps substr within before when the new bytes already run past
  // its end.
  return caught.size() == std::max(before.size(), split) &&
         std::string_view(caught).substr(split) == std::string_view(before).substr(std::min(split, before.size()));
}

bool allKept(const std::optional<RecordFileShape>& shape) {
  return shape && shape->bytes.size() == shape->length;
}

}  // namespace

// One track's file caught half-way is enough. A file equal to its earlier or later shape proves
// nothing, and one that was missing or too long to keep at any of the three reads is passed over.
bool caughtHalfWay(const RecordShapes& before, const RecordShapes& caught, const RecordShapes& after) {
  for (std::size_t track = 0; track < trackCount; ++track) {
    const std::optional<RecordFileShape>& was = before[track];
    const std::optional<RecordFileShape>& held = caught[track];
    const std::optional<RecordFileShape>& is = after[track];
    if (held == was || held == is) continue;
    if (allKept(was) && allKept(held) && allKept(is) && mixOf(held->bytes, was->bytes, is->bytes)) return true;
  }
  return false;
}

// The paths are relative, so the game's folder must be current when this is called.
RecordShapes readRecordShapes(platform::FileSystem& files) {
  RecordShapes shapes;
  for (std::size_t track = 0; track < trackCount; ++track) {
    std::string path(trackTable()[track].directory);
    std::ranges::replace(path, '\\', '/');
    shapes[track] = shapeOf(files, path + "/" + std::string(recordFileName));
  }
  return shapes;
}

// A file of 200 bytes ending in a line end that becomes 120 without one is beingWritten, 200 with
// one is undecided, and 205 with one is settled.
Settling settlingOf(const RecordSnapshot& before, const RecordShapes& beforeShapes, const RecordSnapshot& now,
                    const RecordShapes& nowShapes) {
  Settling settling = Settling::settled;
  for (std::size_t track = 0; track < trackCount; ++track) {
    const std::optional<RecordFileShape>& was = beforeShapes[track];
    const std::optional<RecordFileShape>& is = nowShapes[track];
    if (before.files[track] == now.files[track] && was == is) continue;
    if (!is || !was) {
      settling = std::max(settling, Settling::undecided);
    } else if (was->endsWithLineEnd && !is->endsWithLineEnd) {
      // Returned at once, since it must outweigh an undecided file already met, and std::max would
      // prefer undecided by the order of the enum.
      return Settling::beingWritten;
    } else if (!is->endsWithLineEnd || is->length == was->length) {
      settling = std::max(settling, Settling::undecided);
    }
  }
  return settling;
}

}  // namespace torvelin
