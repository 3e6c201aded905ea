/*
 * Decides from the relative names alone how each file of a group travels, without opening any. A
 * file that fits neither special case falls through to the archive, so none is dropped. The input
 * order is kept within each list.
 */
#include "tools/diskset/group_content.h"

#include "tools/diskset/pieces.h"

namespace diskset {
namespace {

bool isDosNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-$#&!%'(){}@^~").find(c) != std::string_view::npos;
}

bool isDosNamePart(std::string_view part, size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (char c : part) {
    if (!isDosNameCharacter(c)) return false;
  }
  return true;
}

bool topLevel(std::string_view file) { return file.find('/') == std::string_view::npos; }

}  // namespace

bool isDosName(std::string_view name) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos) return isDosNamePart(name, 8);
  // Only the first dot separates the parts: in "A.B.C" the second part is "B.C", whose dot is no
  // allowed character, so it fails, as does "NAME." with its empty ending.
  return isDosNamePart(name.substr(0, dot), 8) && isDosNamePart(name.substr(dot + 1), 3);
}

GroupContent classifyGroupFiles(const std::vector<std::string>& files) {
  GroupContent content;
  for (const std::string& file : files) {
    if (topLevel(file) && file.ends_with(kTableSuffix)) {
      content.tables.push_back(file.substr(0, file.size() - kTableSuffix.size()));
    } else if (topLevel(file) && file.ends_with(".EXE") && isDosName(file) && splittable(file)) {
      content.loose.push_back(file);
    } else {
      content.archiveMembers.push_back(file);
    }
  }
  return content;
}

}  // namespace diskset
