// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Whether a new state of the record files can be the game's last word, or
// may be a file caught while the game is still writing it. A pause of the
// game's longer than the quiet time looks like the end of its writing, so
// each changed file's shape is weighed against its earlier version's:
//
// - A game that writes a file afresh (truncating it first) leaves, at any
//   moment, the first bytes of the new file. Where its last line ends with
//   a line end, nine lines of it are whole: the records a report takes from
//   it are the last ones, however slowly the game writes.
// - A last line without the line end its earlier version had is a line
//   still being written.
// - A game that writes over the file in place leaves the new bytes before
//   the old ones, at the file's old length; and a file whose earlier version
//   had no line end at its end either tells nothing by its end. Nothing in
//   the bytes tells such a file done: it is taken once it has stayed so for
//   the settling time.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"
#include "watch/record_snapshot.h"

namespace torvelin {

// The bytes of a record file of up to this many are kept with its shape.
inline constexpr std::size_t shapeBytesKept = 4096;

struct RecordFileShape {
  std::uint64_t length = 0;
  bool endsWithLineEnd = false;  // its last byte a carriage return or a line feed
  std::string bytes;             // all of them, where there are no more than shapeBytesKept
  bool operator==(const RecordFileShape&) const = default;
};

// Each track's record file in the order of the track table; none where it
// could not be read.
using RecordShapes = std::array<std::optional<RecordFileShape>, trackCount>;

// The shapes of the sixteen record files through `files`, from the game's
// folder, the current directory; the current directory stays as it was.
RecordShapes readRecordShapes(platform::FileSystem& files);

enum class Settling {
  settled,        // every changed file is whole
  beingWritten,   // a last line lost its line end: the game is in it
  undecided,      // whole, or written in place: only time tells
};

// How the state `now` in shapes `nowShapes` settles after `before` in
// `beforeShapes`: the least settled of the files that differ.
Settling settlingOf(const RecordSnapshot& before, const RecordShapes& beforeShapes, const RecordSnapshot& now,
                    const RecordShapes& nowShapes);

// Whether the state `caught`, read between `before` and `after`, can be a
// file caught half-way through being written: the first bytes of its
// `after` alone, or followed by the rest of its `before` at the length that
// leaves (written over in place). Such a state is no state of the game's,
// and is dropped; any other is one, and is kept. Files too long for their
// bytes to be kept are taken as states.
bool caughtHalfWay(const RecordShapes& before, const RecordShapes& caught, const RecordShapes& after);

}  // namespace torvelin
