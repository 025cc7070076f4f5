#pragma once
// A played run as a JSON file: a table's sessions run as child processes, each writes its
// record, and the table reads them back. Moments (pictures) are not written.

#include <filesystem>

#include "play/play_session.hpp"

namespace brakken::play {

void write_record(const std::filesystem::path& file, const PlayRecord& record);
// Throws std::runtime_error naming the file when it is missing or not a record.
PlayRecord read_record(const std::filesystem::path& file);

}  // namespace brakken::play
