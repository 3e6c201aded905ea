// Sample tables written through the table library: NAME.DB from a
// description, and its primary index when the description asks for one.
#pragma once

#include <filesystem>
#include <string>

#include "platform/process/clock.h"
#include "tools/diskset/table_description.h"

namespace diskset {

// Writes NAME.DB (and NAME.PX) into `directory`, which holds no such files
// yet. The table is created as at `createdAt`, which decides the stamp its
// header carries, so the same description made at the same time gives the
// same bytes. The header names the table as NAME alone. "" on success.
std::string writeSampleTable(const std::filesystem::path& directory, const std::string& name,
                             const TableDescription& description,
                             const platform::LocalTime& createdAt);

}  // namespace diskset
